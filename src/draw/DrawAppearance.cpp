#include "draw/DrawAppearance.h"

#include "app/ConfigKeys.h"
#include "app/IniHelper.h"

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
    title.fontSize = FontSizeOrDefault(ReadNumber(keys.fontSize, fontSize), fontSize);
    title.fontColor = ReadText(keys.fontColor, fontColor);
    title.top = ReadNumber(keys.top, 0);
    title.bottom = ReadNumber(keys.bottom, 0);
    title.left = ReadNumber(keys.left, 0);
    title.right = ReadNumber(keys.right, 0);
    return title;
}

} // namespace

int FontSizeOrDefault(qint32 size, int defaultSize)
{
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
    return look;
}
