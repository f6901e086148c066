#pragma once

#include <QByteArray>
#include <QString>

// The encodings of the text files operators bring: what Windows tools write (GBK, without any mark),
// what web pages and newer tools write (UTF-8, with or without a mark) and UTF-16 with its mark.
enum class TextEncoding
{
    Utf8,
    Utf8Bom,
    Utf16Le,
    Utf16Be,
    Gb18030,
};

// The encoding of a whole file: its byte-order mark when it has one, otherwise UTF-8 when every byte
// sequence is valid UTF-8, otherwise GB18030 (a superset of GBK).
[[nodiscard]] TextEncoding DetectTextEncoding(const QByteArray& bytes);

// True when the bytes are valid UTF-8 (an empty text is).
[[nodiscard]] bool IsValidUtf8(const QByteArray& bytes);

// The file's text in its detected encoding, without the byte-order mark.
[[nodiscard]] QString DecodeText(const QByteArray& bytes);

// Text in GB18030 and back: every character has a GB18030 form, and valid GB18030 bytes decode
// to the same characters they were written from.
[[nodiscard]] QString DecodeGb18030(const QByteArray& bytes);
[[nodiscard]] QByteArray EncodeGb18030(const QString& text);
