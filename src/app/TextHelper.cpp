/*
 * Parses and formats the program's text forms: signed decimal or hexadecimal integers, ASCII-only
 * case handling and trimming, general-format reals, one-line stage names and short name lists.
 * Each function stands alone, and StrToInt is the only one that throws, built on TryStrToInt.
 */
#include "app/TextHelper.h"

#include "app/AppError.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::optional<qint32> TryStrToInt(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces are skipped, not tabs, and trailing blanks make the text invalid.
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    // A sign may precede the hex prefix, so "-$10" gives -16.
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digits after it, is no integer.
    if (i >= n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // The check after each digit keeps value inside qint64, and 4294967295 passes here only to
        // be refused later as decimal.
        if (value > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    if (base == 16) {
        // Hexadecimal fills all 32 bits, so $FFFFFFFF is -1 as the platform reads it.
        const auto bits = static_cast<quint32>(value);
        const auto signedValue = static_cast<qint32>(bits);
        // Negating the 32 bits gives "-$1" as -1 and "-$FFFFFFFF" as 1.
        return negative ? static_cast<qint32>(0U - bits) : signedValue;
    }
    if (negative)
        value = -value;
    // Decimal must fit qint32, so "-2147483648" passes and "2147483648" does not.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<qint32>(value);
}

qint32 StrToInt(const QString& text)
{
    if (const auto value = TryStrToInt(text))
        return *value;
    throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QString TrimControl(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Codes up to 32 include tabs, line breaks and NUL as well as space.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString LowerAscii(QString text)
{
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

bool SameTextIgnoringAsciiCase(QStringView a, QStringView b)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; };
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i].unicode()) != lower(b[i].unicode()))
            return false;
    }
    return true;
}

QString FloatToGeneralText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0.0)
        return QStringLiteral("0");

    // Round to 15 significant digits first; the exponent of the rounded value decides the notation.
    char buffer[64];
    // %.14e gives one digit before the point and 14 after (15 significant digits), so 123.456
    // gives 1.23456000000000e+02.
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    QString mantissaText = QString::fromLatin1(buffer);
    const qsizetype ePos = mantissaText.indexOf(u'e');
    const int exponent = mantissaText.sliced(ePos + 1).toInt();
    QString digits = mantissaText.left(ePos);
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits.remove(0, 1);
    digits.remove(u'.');
    // With trailing zeros removed, that example leaves digits 123456 with exponent 2.
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString out;
    // The 0.00001 test uses the unrounded value, and an exponent of 15 or more, as for 1e15, goes
    // scientific.
    if (exponent < 15 && std::fabs(value) >= 0.00001) {
        if (exponent < 0) {
            // For 0.00123 the exponent is -3, giving "0." then two zeros then 123.
            out = QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
        } else if (digits.size() <= exponent + 1) {
            // For 1.5e3 the digits are 15 with exponent 3, padded to 1500.
            out = digits + QString(exponent + 1 - digits.size(), u'0');
        } else {
            // For digits 123456 with exponent 2 the point goes after three digits, giving 123.456.
            out = digits.left(exponent + 1) + u'.' + digits.sliced(exponent + 1);
        }
    } else {
        out = digits.left(1);
        if (digits.size() > 1)
            out += u'.' + digits.sliced(1);
        // The exponent has no plus sign or padding, so 1.5e-7 gives 1.5E-7.
        out += u'E' + QString::number(exponent);
    }
    return negative ? u'-' + out : out;
}

QString StageText(QString text)
{
    for (QChar& c : text) {
        // Characters are replaced one for one, so the length and positions stay the same.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

QString FirstNames(const QStringList& names)
{
    constexpr qsizetype Shown = 3;
    QString text = names.mid(0, Shown).join(QStringLiteral("、"));
    if (names.size() > Shown)
        text += QStringLiteral("…");
    return text;
}
