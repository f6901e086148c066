#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Text from fuzzer bytes, as UTF-8 (invalid sequences become U+FFFD, as pasted text would).
inline QString FuzzText(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Stops the run with a message when an invariant fails.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            __builtin_trap();                                                                                          \
    } while (false)
