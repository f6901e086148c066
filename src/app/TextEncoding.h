#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// True when the bytes are valid UTF-8 (an empty text is).
[[nodiscard]] bool IsValidUtf8(const QByteArray& bytes);

// How a file's text was read: the encoding's name as the operator knows it, and the places where no
// character could be read (shown as U+FFFD), with the line of the first.
struct TextDecision
{
    QString encoding;
    qsizetype badBytes = 0;     // places: bad bytes side by side count once
    qsizetype firstBadLine = 0; // from 1; 0 when every byte was read
};

// A whole file's text, decided by the evidence of its bytes: its byte-order mark when it has one (UTF-8,
// UTF-16 LE or BE); UTF-16 without a mark when its zero bytes fall on one side of the byte pairs; UTF-8
// when every byte sequence is valid UTF-8, and also when a few bytes are not among many valid UTF-8
// characters (those few become U+FFFD); otherwise GB18030 (a superset of GBK, what Windows tools write on
// a Chinese system). The mark is not part of the text.
// The encodings an operator can choose instead of the decision, in the order TextEncodingNames lists them.
enum class TextEncoding
{
    Auto,
    Utf8,
    Gb18030,
    Utf16Le,
    Utf16Be,
};
[[nodiscard]] QStringList TextEncodingNames();

// chosen: Auto decides as above; any other reads the whole file in that encoding.
[[nodiscard]] QString DecodeText(const QByteArray& bytes, TextDecision* decision = nullptr,
                                 TextEncoding chosen = TextEncoding::Auto);
// The decision as the picker shows it: "UTF-8", or "UTF-8（第 5 行有 1 处无法识别的字节）".
[[nodiscard]] QString TextDecisionText(const TextDecision& decision);

// Text in GB18030 and back: every character has a GB18030 form, and valid GB18030 bytes decode
// to the same characters they were written from.
[[nodiscard]] QString DecodeGb18030(const QByteArray& bytes);
[[nodiscard]] QByteArray EncodeGb18030(const QString& text);

// One line of a file a Chinese Windows machine wrote: UTF-8 when it is valid UTF-8 (a line another tool
// added), otherwise the code page Windows uses (936: GBK with the euro sign at 0x80), or GB18030 when that
// reads more of it.
[[nodiscard]] QString DecodeWindowsChineseLine(const QByteArray& line);
