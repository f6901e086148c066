/*
 * Reads the draw screen's look from the settings file, and chooses, stores and reports the screen
 * the stage goes on. ReadDrawAppearance fills each text and number from its key, falls back to the
 * draw window's defaults, and passes every font size through FontSizeOrDefault. The stage's screen
 * is kept as a name and a geometry in text form. ChooseStageScreen matches these against the
 * connected screens, WriteStageScreen stores them, and ScreenGeometryText and
 * ScreenGeometryFromText convert between the rectangle and its text.
 */
#include "draw/DrawAppearance.h"

#include "app/ConfigKeys.h"
#include "app/IniHelper.h"

#include <QStringList>

#include <algorithm>

namespace {

QString ReadText(const QString& key, const QString& defaultValue)
{
    return IniReadString(ConfigSection, key, defaultValue, ConfigFile);
}

qint32 ReadNumber(const QString& key, qint32 defaultValue)
{
    return IniReadInteger(ConfigSection, key, defaultValue, ConfigFile);
}

TitleAppearance ReadTitle(const ConfigKeys::TitleKeys& keys, const QString& text, int fontSize,
                          const QString& fontColor)
{
    TitleAppearance title;
    title.text = ReadText(keys.text, text);
    title.font = ReadText(keys.font, DrawDefaults::Font);
    // The title's own default size stands in both for a missing key and for a value that is not
    // positive.
    title.fontSize = FontSizeOrDefault(ReadNumber(keys.fontSize, fontSize), fontSize);
    title.fontColor = ReadText(keys.fontColor, fontColor);
    // Padding is not checked: a missing key reads as 0, and negative values pass through as they
    // are.
    title.top = ReadNumber(keys.top, 0);
    title.bottom = ReadNumber(keys.bottom, 0);
    title.left = ReadNumber(keys.left, 0);
    title.right = ReadNumber(keys.right, 0);
    return title;
}

} // namespace

int FontSizeOrDefault(qint32 size, int defaultSize)
{
    // Example: 0 or -5 give the default, 900 gives 400, and 36 stays 36.
    return size <= 0 ? defaultSize : std::min(size, DrawDefaults::LargestFontSize);
}

DrawAppearance ReadDrawAppearance()
{
    DrawAppearance look;
    look.backgroundPic = ReadText(ConfigKeys::BackgroundPic, QString());
    look.mainTitle = ReadTitle(ConfigKeys::MainTitle, DrawDefaults::MainTitleText, DrawDefaults::MainTitleFontSize,
                               DrawDefaults::MainTitleFontColor);
    look.subTitle = ReadTitle(ConfigKeys::SubTitle, DrawDefaults::SubTitleText, DrawDefaults::SubTitleFontSize,
                              DrawDefaults::SubTitleFontColor);
    look.luckyFont = ReadText(ConfigKeys::LuckyFont, DrawDefaults::Font);
    look.luckyFontSize = FontSizeOrDefault(ReadNumber(ConfigKeys::LuckyFontSize, DrawDefaults::LuckyFontSize),
                                           DrawDefaults::LuckyFontSize);
    look.luckyFontColor = ReadText(ConfigKeys::LuckyFontColor, DrawDefaults::LuckyFontColor);
    look.stageScreen = ReadText(ConfigKeys::StageScreen, QString());
    look.stageScreenGeometry = ScreenGeometryFromText(ReadText(ConfigKeys::StageScreenGeometry, QString()));
    return look;
}

std::optional<qsizetype> ChooseStageScreen(const QString& name, QRect geometry, const std::vector<ScreenInfo>& screens)
{
    // Without a name no screen is chosen, even when a geometry is stored.
    if (name.isEmpty())
        return std::nullopt;
    // The name wins over the geometry, and the first screen with that name is taken.
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (screens[i].name == name)
            return static_cast<qsizetype>(i);
    }
    // An invalid stored geometry never matches. A valid one matches only a screen at exactly the
    // same place with exactly the same size.
    if (!geometry.isValid())
        return std::nullopt;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (screens[i].geometry == geometry)
            return static_cast<qsizetype>(i);
    }
    return std::nullopt;
}

QString ScreenGeometryText(QRect geometry)
{
    // Example: a screen at x 1920, y 0, 1280 by 720 gives "1920,0,1280,720", which
    // ScreenGeometryFromText reads back to the same rectangle.
    return QStringLiteral("%1,%2,%3,%4")
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height());
}

QRect ScreenGeometryFromText(const QString& text)
{
    const QStringList parts = text.split(u',');
    // Exactly four comma-separated parts are needed: "1920,0,1280", a fifth part or empty text
    // gives an invalid rectangle.
    if (parts.size() != 4)
        return {};
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    const QRect geometry(values[0], values[1], values[2], values[3]);
    // A zero or negative size counts as no geometry: "0,0,0,720" gives an invalid rectangle.
    return geometry.width() > 0 && geometry.height() > 0 ? geometry : QRect();
}

bool WriteStageScreen(const QString& name, QRect geometry)
{
    // Both keys are written even when the first write fails, so the result reports a refusal of
    // either one.
    const bool named = IniWriteString(ConfigSection, ConfigKeys::StageScreen, name, ConfigFile);
    const bool placed = IniWriteString(ConfigSection, ConfigKeys::StageScreenGeometry,
                                       geometry.isValid() ? ScreenGeometryText(geometry) : QString(), ConfigFile);
    return named && placed;
}

QString MissingStageScreenText(const QString& name, QRect geometry)
{
    QString text = QStringLiteral("设置的抽奖显示屏 ") + name;
    // The size appears in the message only when a geometry was stored.
    if (geometry.isValid())
        text += QStringLiteral("（%1×%2）").arg(geometry.width()).arg(geometry.height());
    return text + QStringLiteral(" 没有连接：可以把抽奖画面移到另一个显示屏");
}
