/*
 * Tests how settings text becomes the draw window's look and how the stage screen is picked. The
 * first test writes a Config.ini [Main] section for each case, reads it back with
 * ReadDrawAppearance and checks the fields. The second matches a saved screen name and geometry
 * against the connected screens, then checks the geometry text round trip and the missing-screen
 * message.
 */
#include "draw/DrawAppearance.h"
#include "app/IniHelper.h"
#include "draw/DrawOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

// The settings file as written by hand or by an older copy → the look the draw window applies.
TEST(DrawAppearance, SettingsTextBecomesTheLookWithTheDrawWindowsDefaults)
{
    struct Case
    {
        const char* settings; // the [Main] section's lines, or nullptr for no file
        std::function<void(const DrawAppearance&)> check;
    };
    const Case cases[] = {
        {nullptr,
         [](const DrawAppearance& a) {
             EXPECT_EQ(a.backgroundPic, QString());
             EXPECT_EQ(a.mainTitle.text, QStringLiteral("Varnelo抽奖软件"));
             EXPECT_EQ(a.mainTitle.font, QStringLiteral("Tahoma"));
             EXPECT_EQ(a.mainTitle.fontSize, 35);
             EXPECT_EQ(a.mainTitle.fontColor, QStringLiteral("clWhite"));
             EXPECT_EQ(a.subTitle.text, QStringLiteral("抽奖仪式"));
             EXPECT_EQ(a.subTitle.fontSize, 25);
             EXPECT_EQ(a.subTitle.fontColor, QStringLiteral("clYellow"));
             EXPECT_EQ(a.luckyFontSize, 35);
             EXPECT_EQ(a.luckyFontColor, QStringLiteral("clYellow"));
             EXPECT_TRUE(DrawOptions::ReadNotAllowRepeat());
         }},
        {"LuckyFontSize=0\r\nMainTitleFontSize=-4\r\nSubTitleFontSize=abc\r\n",
         [](const DrawAppearance& a) {
             EXPECT_EQ(a.luckyFontSize, 35);
             EXPECT_EQ(a.mainTitle.fontSize, 35);
             EXPECT_EQ(a.subTitle.fontSize, 25);
         }},
        {"LuckyFontSize=100000\r\nMainTitleFontSize=$20\r\nSubTitleFontSize=401\r\n",
         [](const DrawAppearance& a) {
             EXPECT_EQ(a.luckyFontSize, 400);
             EXPECT_EQ(a.mainTitle.fontSize, 32);
             EXPECT_EQ(a.subTitle.fontSize, 400);
         }},
        {"MainTitleFontColor=clNotAColour\r\nLuckyFontColor=$000000FF\r\nSubTitleFont=\r\n",
         [](const DrawAppearance& a) {
             EXPECT_EQ(a.mainTitle.fontColor, QStringLiteral("clNotAColour")) << "the window reports it";
             EXPECT_EQ(a.luckyFontColor, QStringLiteral("$000000FF"));
             EXPECT_EQ(a.subTitle.font, QString()) << "empty: the desktop's font";
         }},
        {"SubTitlebottom=7\r\nSubTitleTop=3\r\nMainTitleLeft=-20\r\nMainTitleRight=x\r\nNotAllowRepeat=False\r\n"
         "BackgroundPic=红.jpg\r\nMainTitle=年会\r\n",
         [](const DrawAppearance& a) {
             EXPECT_EQ(a.subTitle.bottom, 7) << "the settings window's spelling is read";
             EXPECT_EQ(a.subTitle.top, 3);
             EXPECT_EQ(a.mainTitle.left, -20);
             EXPECT_EQ(a.mainTitle.right, 0);
             EXPECT_FALSE(DrawOptions::ReadNotAllowRepeat());
             EXPECT_EQ(a.backgroundPic, QStringLiteral("红.jpg"));
             EXPECT_EQ(a.mainTitle.text, QStringLiteral("年会"));
         }},
    };
    TempExeFolder folder(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no file");
        const QString path = folder.DataPath(QStringLiteral("Config.ini"));
        // The file is removed before every case so one case's lines cannot carry into the next; a
        // nullptr case leaves no file at all.
        QFile::remove(path);
        if (c.settings)
            WriteFile(path, QByteArray("[Main]\r\n") + c.settings);
        c.check(ReadDrawAppearance());
    }
}

// The stage's screen: by its name; a projector that comes up under another name at the venue is found by
// its place and size; nothing when the settings name none or it is not connected.
TEST(StageScreenChoice, ByNameElseByPlaceAndSize)
{
    // A laptop panel sits at the origin, and a 1920×1080 projector sits to its right at x=1366.
    const std::vector<ScreenInfo> screens = {{QStringLiteral("eDP-1"), QRect(0, 0, 1366, 768)},
                                             {QStringLiteral("HDMI-2"), QRect(1366, 0, 1920, 1080)}};
    const QRect projector(1366, 0, 1920, 1080);
    struct Case
    {
        const char* name;
        QRect geometry;
        std::optional<qsizetype> chosen;
    };
    const Case cases[] = {
        {"HDMI-2", projector, 1},
        {"eDP-1", projector, 0},                             // the name wins
        {"HDMI-1", projector, 1},                            // renamed at the venue
        {"HDMI-1", QRect(1366, 0, 1280, 720), std::nullopt}, // another projector: not guessed
        {"HDMI-1", QRect(), std::nullopt},
        {"", projector, std::nullopt}, // none named: the window's own screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseStageScreen(QString::fromLatin1(c.name), c.geometry, screens), c.chosen);
    }
    EXPECT_EQ(ScreenGeometryFromText(ScreenGeometryText(projector)), projector);
    // No text, three fields, letters, zero width and negative height each give an invalid
    // rectangle.
    for (const char* bad : {"", "1,2,3", "a,b,c,d", "0,0,0,1080", "0,0,1920,-5"})
        EXPECT_FALSE(ScreenGeometryFromText(QString::fromLatin1(bad)).isValid()) << bad;
    EXPECT_EQ(MissingStageScreenText(QStringLiteral("HDMI-1"), projector),
              QStringLiteral("设置的抽奖显示屏 HDMI-1（1920×1080） 没有连接：可以把抽奖画面移到另一个显示屏"));
}
