#pragma once

#include <QString>

// Every key of the settings file's section "Main", once, in the order of the settings file's table.
// No other file spells a key name.
namespace ConfigKeys {

// The keys of one title on the draw screen.
struct TitleKeys
{
    QString text;
    QString font;
    QString fontSize;
    QString fontColor;
    QString top;             // offset added downwards
    QString bottom;          // offset subtracted (upwards), as the draw window reads it
    QString left;            // offset added to the right
    QString right;           // offset subtracted (leftwards)
    QString bottomAsWritten; // the same offset as the settings window writes it
};

inline const QString BackgroundPic = QStringLiteral("BackgroundPic");
inline const TitleKeys MainTitle{
    QStringLiteral("MainTitle"),          QStringLiteral("MainTitleFont"),  QStringLiteral("MainTitleFontSize"),
    QStringLiteral("MainTitleFontColor"), QStringLiteral("MainTitleTop"),   QStringLiteral("MainTitleBottom"),
    QStringLiteral("MainTitleLeft"),      QStringLiteral("MainTitleRight"), QStringLiteral("MainTitleBottom"),
};
// The settings window has always written the subtitle's upward offset as "SubTitlebottom"; existing
// files hold that spelling, so it stays (key names are matched without regard to case).
inline const TitleKeys SubTitle{
    QStringLiteral("SubTitle"),          QStringLiteral("SubTitleFont"),  QStringLiteral("SubTitleFontSize"),
    QStringLiteral("SubTitleFontColor"), QStringLiteral("SubTitleTop"),   QStringLiteral("SubTitleBottom"),
    QStringLiteral("SubTitleLeft"),      QStringLiteral("SubTitleRight"), QStringLiteral("SubTitlebottom"),
};
inline const QString LuckyFont = QStringLiteral("LuckyFont");
inline const QString LuckyFontSize = QStringLiteral("LuckyFontSize");
inline const QString LuckyFontColor = QStringLiteral("LuckyFontColor");
inline const QString PrizeSort = QStringLiteral("PrizeSort");
inline const QString NotAllowRepeat = QStringLiteral("NotAllowRepeat");
// The groups kept out of every tier (不参与任何奖项的组别), joined with ";".
inline const QString ExcludedGroups = QStringLiteral("ExcludedGroups");
// How the next seal draws: "公开种子" (winners follow from numbers called out in the hall) or "随机".
inline const QString DrawMode = QStringLiteral("DrawMode");
// In 公开种子: the machine's secret goes public as soon as the hall's numbers are in.
inline const QString RevealSecretAtSeed = QStringLiteral("RevealSecretAtSeed");
// The screen the draw is shown on, by the name the system gives it; empty: the screen the window is on.
inline const QString StageScreen = QStringLiteral("StageScreen");
// Where that screen was, "left,top,width,height" of the desktop: a projector that comes up under another
// name at the venue is found again by its place and size.
inline const QString StageScreenGeometry = QStringLiteral("StageScreenGeometry");

} // namespace ConfigKeys
