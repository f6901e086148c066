#pragma once

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

// The draw window's defaults for the look of the draw screen. The settings window shows other defaults
// for some of the same keys (SettingsWindowDefaults below: "宋体" and 30 points where the draw window takes
// Tahoma and 35): the two readers have always differed, and a settings file without these keys must keep
// looking as it did in each, so each reader keeps its own defaults.
namespace DrawDefaults {
inline const QString MainTitleText = QStringLiteral("Varnelo抽奖软件");
inline constexpr int MainTitleFontSize = 35;
inline const QString MainTitleFontColor = QStringLiteral("clWhite");
inline const QString SubTitleText = QStringLiteral("抽奖仪式");
inline constexpr int SubTitleFontSize = 25;
inline const QString SubTitleFontColor = QStringLiteral("clYellow");
inline const QString Font = QStringLiteral("Tahoma");
inline constexpr int LuckyFontSize = 35;
inline const QString LuckyFontColor = QStringLiteral("clYellow");
// Past what any screen shows; rendering glyphs of millions of points exhausts memory.
inline constexpr int LargestFontSize = 400;
} // namespace DrawDefaults

// What the settings window shows for a key the settings file lacks, as the text its controls take.
namespace SettingsWindowDefaults {
inline const QString MainTitleText = DrawDefaults::MainTitleText;
inline const QString MainTitleFontSize = QStringLiteral("30");
inline const QString MainTitleFontColor = DrawDefaults::MainTitleFontColor;
inline const QString SubTitleText = DrawDefaults::SubTitleText;
inline const QString SubTitleFontSize = QStringLiteral("25");
inline const QString SubTitleFontColor = DrawDefaults::SubTitleFontColor;
inline const QString Font = QStringLiteral("宋体");
inline const QString LuckyFontSize = QStringLiteral("30");
inline const QString LuckyFontColor = DrawDefaults::LuckyFontColor;
inline const QString Padding = QStringLiteral("0");
} // namespace SettingsWindowDefaults

struct TitleAppearance
{
    QString text;
    QString font; // empty: the desktop's font
    int fontSize = 0;
    QString fontColor; // a colour name or value as written; the window resolves it
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

// The look of the draw screen as the settings file gives it, with the draw window's defaults.
struct DrawAppearance
{
    QString backgroundPic;
    TitleAppearance mainTitle;
    TitleAppearance subTitle;
    QString luckyFont;
    int luckyFontSize = 0;
    QString luckyFontColor;
    QString stageScreen;       // a screen's name; empty: the screen the window is on
    QRect stageScreenGeometry; // where that screen was; invalid when unknown
};

// A screen as the system gives it.
struct ScreenInfo
{
    QString name;
    QRect geometry;
};

// The screen the stage goes to, by its index in screens: the one the settings name; else the one where the
// named screen was, at the same place and size (the same projector under another name); none when the
// settings name none or neither is connected.
[[nodiscard]] std::optional<qsizetype> ChooseStageScreen(const QString& name, QRect geometry,
                                                         const std::vector<ScreenInfo>& screens);

// The settings' text of a screen's place and size, and back (invalid when the text is not one).
[[nodiscard]] QString ScreenGeometryText(QRect geometry);
[[nodiscard]] QRect ScreenGeometryFromText(const QString& text);

// Writes the stage's screen: its name and where it is (an invalid geometry writes none); false when the
// settings file refused either.
[[nodiscard]] bool WriteStageScreen(const QString& name, QRect geometry);

// What the operator's console says when the screen the settings name is not connected.
[[nodiscard]] QString MissingStageScreenText(const QString& name, QRect geometry);

[[nodiscard]] DrawAppearance ReadDrawAppearance();

// A font size as the settings give it: no number or not positive counts as the default; sizes past
// DrawDefaults::LargestFontSize are capped.
[[nodiscard]] int FontSizeOrDefault(qint32 size, int defaultSize);
