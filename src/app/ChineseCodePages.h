#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The two Chinese code pages the program's files are written in, the same on every system: GB18030 (every
// character has a form in it) and Windows' code page 936 (GBK, with the euro sign at 0x80), what Windows
// tools on a Chinese system write. Bytes that form no character read as U+FFFD; a character code page 936
// cannot hold is written as "?".
enum class ChineseCodePage
{
    Gb18030,
    Windows936,
};

[[nodiscard]] QString DecodeChinese(QByteArrayView bytes, ChineseCodePage page);
[[nodiscard]] QByteArray EncodeChinese(QStringView text, ChineseCodePage page);
