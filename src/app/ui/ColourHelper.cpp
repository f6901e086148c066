/*
 * Turns settings colour texts into QColor values: a system colour name is looked up in the
 * application's palette at each call, and a number is split into its red, green and blue bytes.
 */
#include "app/ui/ColourHelper.h"

#include "app/AppError.h"
#include "app/ColourNames.h"

#include <QApplication>
#include <QPalette>

#include <map>

QColor SystemColour(const QString& name)
{
    using R = QPalette::ColorRole;
    struct Role
    {
        QPalette::ColorGroup group;
        R role;
    };
    // Built once. Each name maps to a palette group and role, and several names share a role. The
    // lookup is exact, so the case must match.
    static const std::map<QString, Role> roles{
        {QStringLiteral("clActiveBorder"), {QPalette::Active, R::Window}},
        {QStringLiteral("clActiveCaption"), {QPalette::Active, R::Highlight}},
        {QStringLiteral("clAppWorkSpace"), {QPalette::Active, R::Mid}},
        {QStringLiteral("clBackground"), {QPalette::Active, R::Dark}},
        {QStringLiteral("clBtnFace"), {QPalette::Active, R::Button}},
        {QStringLiteral("clBtnHighlight"), {QPalette::Active, R::Light}},
        {QStringLiteral("clBtnShadow"), {QPalette::Active, R::Mid}},
        {QStringLiteral("clBtnText"), {QPalette::Active, R::ButtonText}},
        {QStringLiteral("clCaptionText"), {QPalette::Active, R::HighlightedText}},
        {QStringLiteral("clGradientActiveCaption"), {QPalette::Active, R::Highlight}},
        {QStringLiteral("clGradientInactiveCaption"), {QPalette::Inactive, R::Midlight}},
        {QStringLiteral("clGrayText"), {QPalette::Disabled, R::Text}},
        {QStringLiteral("clHighlight"), {QPalette::Active, R::Highlight}},
        {QStringLiteral("clHighlightText"), {QPalette::Active, R::HighlightedText}},
        {QStringLiteral("clHotLight"), {QPalette::Active, R::Link}},
        {QStringLiteral("clInactiveBorder"), {QPalette::Inactive, R::Midlight}},
        {QStringLiteral("clInactiveCaption"), {QPalette::Inactive, R::Mid}},
        {QStringLiteral("clInactiveCaptionText"), {QPalette::Inactive, R::WindowText}},
        {QStringLiteral("clInfoBk"), {QPalette::Active, R::ToolTipBase}},
        {QStringLiteral("clInfoText"), {QPalette::Active, R::ToolTipText}},
        {QStringLiteral("clMenu"), {QPalette::Active, R::Window}},
        {QStringLiteral("clMenuBar"), {QPalette::Active, R::Window}},
        {QStringLiteral("clMenuHighlight"), {QPalette::Active, R::Highlight}},
        {QStringLiteral("clMenuText"), {QPalette::Active, R::WindowText}},
        {QStringLiteral("clScrollBar"), {QPalette::Active, R::Midlight}},
        {QStringLiteral("cl3DDkShadow"), {QPalette::Active, R::Shadow}},
        {QStringLiteral("cl3DLight"), {QPalette::Active, R::Midlight}},
        {QStringLiteral("clWindow"), {QPalette::Active, R::Base}},
        {QStringLiteral("clWindowFrame"), {QPalette::Active, R::Shadow}},
        {QStringLiteral("clWindowText"), {QPalette::Active, R::Text}},
    };
    const auto it = roles.find(name);
    // A name missing from the map gives an invalid QColor.
    if (it == roles.end())
        return QColor();
    // Read from the current palette each time, so a palette change shows on the next call.
    return QApplication::palette().color(it->second.group, it->second.role);
}

QColor ColourFromText(const QString& text, const QString& key)
{
    // ParseColourText decides between a system entry and a plain number; no result means the text
    // was neither.
    const auto value = ParseColourText(text);
    if (!value)
        throw AppError(QStringLiteral("配置文件中 %1 的颜色值无效：\"%2\"").arg(key, text));
    // A system entry is found by its index into ColourEntries, and its name is then looked up in
    // the palette.
    if (value->systemIndex >= 0)
        return SystemColour(QString::fromLatin1(ColourEntries()[static_cast<std::size_t>(value->systemIndex)].name));
    return ColourOfValue(value->value);
}

QColor ColourOfValue(quint32 value)
{
    // The top byte is ignored. For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF,
    // that is (0, 128, 255).
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}
