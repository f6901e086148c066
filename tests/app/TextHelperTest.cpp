/*
 * Tests the text helpers the program reads and writes values with. Integer text is parsed into an
 * optional 32-bit value, and a throwing form raises a ConvertError. Text is trimmed and lowercased
 * for ASCII only, and reals are turned into general-format text. Each table-driven test runs all
 * its cases in one loop, traced by its input.
 */
#include "app/TextHelper.h"
#include "app/AppError.h"

#include <gtest/gtest.h>

TEST(TextHelper, IntegerTextAsTheProgramReadsIt)
{
    struct Case
    {
        const char16_t* text;
        std::optional<qint32> expected;
    };
    // Hex is written as $ or 0x. "$FFFFFFFF" fills all 32 bits and reads as -1, while "$100000000"
    // needs 33 bits and "2147483648" is INT32_MAX+1, so both fail. Leading blanks are accepted;
    // trailing blanks and full-width digits are not.
    const Case cases[] = {
        {u"35", 35},
        {u"-7", -7},
        {u"+7", 7},
        {u"  12", 12},
        {u"$1F", 31},
        {u"0x1f", 31},
        {u"0X1F", 31},
        {u"$FFFFFFFF", -1},
        {u"2147483647", INT32_MAX},
        {u"-2147483648", INT32_MIN},
        {u"2147483648", std::nullopt},
        {u"", std::nullopt},
        {u"12 ", std::nullopt},
        {u"yes", std::nullopt},
        {u"1.5", std::nullopt},
        {u"$", std::nullopt},
        {u"0x", std::nullopt},
        {u"$100000000", std::nullopt},
        {u"１２", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(TryStrToInt(QString::fromUtf16(c.text)), c.expected);
    }
}

TEST(TextHelper, StrToIntRaisesThePlatformText)
{
    try {
        (void)StrToInt(QStringLiteral("abc"));
        FAIL() << "no error raised";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("'abc' is not a valid integer value"));
    }
}

TEST(TextHelper, TrimRemovesControlsAndBlanksOnly)
{
    EXPECT_EQ(TrimControl(u"\t  张三 \r\n"), QStringLiteral("张三"));
    // U+3000 survives while \x01 goes in the next line, so only ASCII blanks and control
    // characters are trimmed.
    EXPECT_EQ(TrimControl(u"\u3000张三\u3000"), QStringLiteral("\u3000张三\u3000"));
    EXPECT_EQ(TrimControl(u" \x01 "), QString());
    EXPECT_EQ(LowerAscii(QStringLiteral("ABC Äé Z")), QStringLiteral("abc Äé z"));
}

TEST(TextHelper, RealsInGeneralFormat)
{
    struct Case
    {
        double value;
        const char* expected;
    };
    // 0.1+0.2 and 1/3 come out to 15 significant digits. A 15-digit integer stays plain, but 1e15
    // switches to E form, and so does anything below 0.00001.
    const Case cases[] = {
        {5.0, "5"},
        {2.5, "2.5"},
        {-0.125, "-0.125"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1.5e-7, "1.5E-7"},
        {0.0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FloatToGeneralText(c.value), QString::fromLatin1(c.expected));
    }
}
