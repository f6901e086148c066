#include "app/ChineseCodePages.h"

#include <gtest/gtest.h>

namespace {

// The standard's bytes, written out: what a file from any Windows or Linux tool holds.
struct Case
{
    const char* what;
    ChineseCodePage page;
    QByteArray bytes;
    QString text;
};

} // namespace

TEST(ChineseCodePages, BothDirectionsByTheStandardsBytes)
{
    const Case cases[] = {
        {"GBK characters", ChineseCodePage::Windows936, QByteArray::fromHex("d5c5c8fd"), QStringLiteral("张三")},
        {"Windows' euro", ChineseCodePage::Windows936, QByteArray::fromHex("80"), QStringLiteral("€")},
        {"GB18030's euro", ChineseCodePage::Gb18030, QByteArray::fromHex("a2e3"), QStringLiteral("€")},
        // Four-byte forms: a character outside the basic plane (a rare name character) and an emoji.
        {"U+20000", ChineseCodePage::Gb18030, QByteArray::fromHex("95328236"), QString::fromUcs4(U"\U00020000")},
        {"an emoji", ChineseCodePage::Gb18030, QByteArray::fromHex("9439fc36"), QString::fromUcs4(U"\U0001F600")},
        {"ASCII", ChineseCodePage::Gb18030, QByteArray("Anna 01\r\n"), QStringLiteral("Anna 01\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeChinese(c.bytes, c.page), c.text);
        EXPECT_EQ(EncodeChinese(c.text, c.page), c.bytes);
    }
}

TEST(ChineseCodePages, WhatCannotBeReadOrWritten)
{
    // A lead byte with no second byte of its range, and bytes no character starts with.
    EXPECT_EQ(DecodeChinese(QByteArray::fromHex("8120d5c5ff"), ChineseCodePage::Gb18030),
              QStringLiteral("\uFFFD 张\uFFFD"));
    EXPECT_EQ(DecodeChinese(QByteArray::fromHex("d5"), ChineseCodePage::Windows936), QStringLiteral("\uFFFD"));
    // GBK has no form for these: each becomes one "?".
    EXPECT_EQ(EncodeChinese(QString::fromUcs4(U"张\U0001F600한"), ChineseCodePage::Windows936),
              QByteArray::fromHex("d5c5") + "??");
    EXPECT_EQ(EncodeChinese(QString(), ChineseCodePage::Gb18030), QByteArray());
}
