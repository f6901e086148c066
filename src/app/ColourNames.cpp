/*
 * Holds the fifty entries of the colour lists and converts between a colour's settings text and
 * its value. Parsing tries each entry name without regard to case, then falls back to an integer.
 * A system name yields its position in the table, and any other match yields its packed RGB value.
 * Writing goes the other way: the first non-system entry with an equal value gives its name, and
 * any other value becomes "$" with eight hex digits.
 */
#include "app/ColourNames.h"

#include "app/TextHelper.h"

namespace {

// Packs red into the lowest byte, green into the next and blue into the third. For example,
// Rgb(0xA6, 0xCA, 0xF0) is 0xF0CAA6.
constexpr quint32 Rgb(quint32 r, quint32 g, quint32 b)
{
    return r | (g << 8) | (b << 16);
}

// The position in this array is meaningful: the system colours sit at indices 20 to 49, and
// ParseColourText hands that index back as systemIndex, so reordering entries changes what a
// stored index means.
constexpr std::array<ColourEntry, 50> Entries{{
    {"clBlack", false, Rgb(0, 0, 0)},
    {"clMaroon", false, Rgb(128, 0, 0)},
    {"clGreen", false, Rgb(0, 128, 0)},
    {"clOlive", false, Rgb(128, 128, 0)},
    {"clNavy", false, Rgb(0, 0, 128)},
    {"clPurple", false, Rgb(128, 0, 128)},
    {"clTeal", false, Rgb(0, 128, 128)},
    {"clGray", false, Rgb(128, 128, 128)},
    {"clSilver", false, Rgb(192, 192, 192)},
    {"clRed", false, Rgb(255, 0, 0)},
    {"clLime", false, Rgb(0, 255, 0)},
    {"clYellow", false, Rgb(255, 255, 0)},
    {"clBlue", false, Rgb(0, 0, 255)},
    {"clFuchsia", false, Rgb(255, 0, 255)},
    {"clAqua", false, Rgb(0, 255, 255)},
    {"clWhite", false, Rgb(255, 255, 255)},
    {"clMoneyGreen", false, Rgb(0xC0, 0xDC, 0xC0)},
    {"clSkyBlue", false, Rgb(0xA6, 0xCA, 0xF0)},
    {"clCream", false, Rgb(0xFF, 0xFB, 0xF0)},
    {"clMedGray", false, Rgb(0xA0, 0xA0, 0xA4)},
    {"clActiveBorder", true, 0},
    {"clActiveCaption", true, 0},
    {"clAppWorkSpace", true, 0},
    {"clBackground", true, 0},
    {"clBtnFace", true, 0},
    {"clBtnHighlight", true, 0},
    {"clBtnShadow", true, 0},
    {"clBtnText", true, 0},
    {"clCaptionText", true, 0},
    {"clGradientActiveCaption", true, 0},
    {"clGradientInactiveCaption", true, 0},
    {"clGrayText", true, 0},
    {"clHighlight", true, 0},
    {"clHighlightText", true, 0},
    {"clHotLight", true, 0},
    {"clInactiveBorder", true, 0},
    {"clInactiveCaption", true, 0},
    {"clInactiveCaptionText", true, 0},
    {"clInfoBk", true, 0},
    {"clInfoText", true, 0},
    {"clMenu", true, 0},
    {"clMenuBar", true, 0},
    {"clMenuHighlight", true, 0},
    {"clMenuText", true, 0},
    {"clScrollBar", true, 0},
    {"cl3DDkShadow", true, 0},
    {"cl3DLight", true, 0},
    {"clWindow", true, 0},
    {"clWindowFrame", true, 0},
    {"clWindowText", true, 0},
}};

} // namespace

const std::array<ColourEntry, 50>& ColourEntries()
{
    return Entries;
}

std::optional<ColourValue> ParseColourText(const QString& text)
{
    const QString lowered = LowerAscii(text);
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        // Each entry's name is lowered on every call, so the match ignores case on both sides; the
        // table is searched linearly, in table order.
        if (lowered == LowerAscii(QString::fromLatin1(Entries[i].name))) {
            if (Entries[i].system)
                return ColourValue{static_cast<int>(i), 0};
            return ColourValue{-1, Entries[i].value};
        }
    }
    // The text is read as a number only when no name matched. The int is cast to quint32 modulo
    // 2^32, so -1 becomes 0xFFFFFFFF.
    if (const auto number = TryStrToInt(text))
        return ColourValue{-1, static_cast<quint32>(*number)};
    return std::nullopt;
}

QString ColourSettingText(quint32 value)
{
    // System entries are skipped because their stored 0 is not a colour. A value of 0 therefore
    // writes as "clBlack".
    for (const ColourEntry& entry : ColourEntries()) {
        if (!entry.system && entry.value == value)
            return QString::fromLatin1(entry.name);
    }
    // A value with no name is padded to eight hex digits and uppercased. For example, 0x123456
    // gives "$00123456".
    return QStringLiteral("$%1").arg(value, 8, 16, QChar(u'0')).toUpper();
}
