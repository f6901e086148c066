#pragma once

#include <QByteArray>
#include <QString>

// True when the bytes are valid UTF-8 (an empty text is).
[[nodiscard]] bool IsValidUtf8(const QByteArray& bytes);

// A whole file's text: by its byte-order mark when it has one (UTF-8, UTF-16 LE or BE), otherwise UTF-8
// when every byte sequence is valid UTF-8, otherwise GB18030 (a superset of GBK, what Windows tools write
// on a Chinese system). The mark is not part of the text.
[[nodiscard]] QString DecodeText(const QByteArray& bytes);

// Text in GB18030 and back: every character has a GB18030 form, and valid GB18030 bytes decode
// to the same characters they were written from.
[[nodiscard]] QString DecodeGb18030(const QByteArray& bytes);
[[nodiscard]] QByteArray EncodeGb18030(const QString& text);
