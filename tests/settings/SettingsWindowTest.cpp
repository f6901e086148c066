/*
 * Drives the settings window through its named child widgets and checks three things: what it
 * shows, what it writes to the settings file, and how it relays changes to a draw window. The
 * fixture makes a temporary program folder with an empty background folder, builds a draw window
 * and a settings window, and links them so a saved change re-applies the draw window's appearance.
 * Tests read the settings file back either as raw bytes, to prove nothing was written, or key by
 * key. A recording interface stands in for message boxes, so each refusal can be counted and its
 * text compared.
 */
#include "app/ColourNames.h"
#include "app/IniHelper.h"
#include "draw/DrawOptions.h"
#include "draw/DrawRecord.h"
#include "draw/StageLayout.h"
#include "draw/ui/ufrmMain.h"
#include "settings/SettingsRules.h"
#include "settings/ui/ufrmSetting.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SettingsWindow : public testing::Test
{
protected:
    SettingsWindow()
    {
        // The background list is filled from this folder, so it must exist before the window is
        // first shown.
        QDir().mkpath(m_folder.DataPath(QStringLiteral("背景图片")));
        // The callback is how a saved change reaches the draw window; the layout test checks that
        // the title moves after a change.
        m_setting.SetDrawWindow(&m_draw, [this] { m_draw.ApplyAppearance(); });
    }
    // Widgets are found by object name, so renaming a widget breaks only the lookups here.
    template <typename T> T* In(const char* name) { return m_setting.findChild<T*>(QString::fromLatin1(name)); }
    QByteArray Config() { return ReadFile(m_folder.DataPath(QStringLiteral("Config.ini"))); }
    static QString Read(const char* key)
    {
        return IniReadString(ConfigSection, QString::fromLatin1(key), QStringLiteral("<none>"), ConfigFile);
    }
    void Background(const char* name, qint64 bytes)
    {
        WriteFile(m_folder.DataPath(QStringLiteral("背景图片/") + QString::fromUtf8(name)), QByteArray(bytes, 'x'));
    }
    void ChooseBackground(const char* name)
    {
        auto* list = In<QComboBox>("cbbBackgroundPicList");
        const int index = list->findText(QString::fromUtf8(name));
        list->setCurrentIndex(index);
        // Qt's setCurrentIndex does not emit activated, which fires only on a user choice, so the
        // signal is raised by hand to take the same path as a click.
        Q_EMIT list->activated(index);
    }

    // Members are built in declaration order and destroyed in reverse, so the folder exists before
    // either window is made and outlives both.
    TempExeFolder m_folder;
    // Every message box the code under test raises is appended to m_ui.shown, and the tests count
    // and read those entries.
    RecordingUserInterface m_ui;
    TFrmMain m_draw{1};
    TfrmSetting m_setting;
};

} // namespace

TEST_F(SettingsWindow, DefaultsShowAndNothingIsWrittenUntilAChange)
{
    // A section the window does not own gives the file known content, so the byte comparisons
    // below can detect any write.
    ASSERT_TRUE(IniWriteString(QStringLiteral("Other"), QStringLiteral("k"), QStringLiteral("v"), ConfigFile));
    const QByteArray before = Config();
    m_setting.show();
    EXPECT_TRUE(m_setting.SettingsLoaded());
    EXPECT_EQ(In<QLineEdit>("edtMainTitle")->text(), QStringLiteral("Varnelo抽奖软件"));
    EXPECT_EQ(In<QLineEdit>("edtSubTitle")->text(), QStringLiteral("抽奖仪式"));
    EXPECT_EQ(In<QComboBox>("cbbMainTitleFontSize")->currentText(), QStringLiteral("30"));
    EXPECT_EQ(In<QComboBox>("cbbSubTitleFontSize")->currentText(), QStringLiteral("25"));
    EXPECT_EQ(In<QComboBox>("cbbLuckyFontSize")->currentText(), QStringLiteral("30"));
    EXPECT_EQ(In<TColourBox>("clrbxMainTitleFontColor")->ColourText(), QStringLiteral("clWhite"));
    EXPECT_EQ(In<TColourBox>("clrbxSubTitleFontColor")->ColourText(), QStringLiteral("clYellow"));
    EXPECT_EQ(In<QLineEdit>("edtSubTitleBottom")->text(), QStringLiteral("0"));
    EXPECT_EQ(In<QLabel>("lblFileSize")->text(), QStringLiteral("0 KB"));
    EXPECT_EQ(In<TColourBox>("clrbxLuckyFontColor")->count(), 50);
    // The field shows the Data folder under the temporary program folder, with native separators.
    EXPECT_EQ(In<QLineEdit>("edtDataFolder")->text(),
              QDir::toNativeSeparators(m_folder.Path() + QStringLiteral("Data")))
        << "the Data folder in use";
    EXPECT_EQ(Config(), before);

    // A second showing keeps one list of sizes.
    m_setting.hide();
    m_setting.show();
    // Showing the window again must not append the size list a second time: 56 entries, the last
    // being 70, match FontSizeList.
    EXPECT_EQ(In<QComboBox>("cbbMainTitleFontSize")->count(), 56);
    EXPECT_EQ(In<QComboBox>("cbbMainTitleFontSize")->itemText(55), QStringLiteral("70"));
    EXPECT_EQ(Config(), before);
}

TEST_F(SettingsWindow, AChangeSavesAllItsKeysAndRelaysTheDrawWindow)
{
    m_draw.show();
    // Lets the draw window finish showing and laying out before the title's position is read.
    QApplication::processEvents();
    auto* title = m_draw.findChild<QLabel*>(QStringLiteral("lblMainTitle"));
    // Before any change, the title sits at a base top of 65, scaled by the stage scale.
    EXPECT_EQ(title->y(), StageLayout::Scaled(65, m_draw.StageScale()));
    m_setting.show();
    In<QLineEdit>("edtSubTitleBottom")->setText(QStringLiteral("9"));
    In<QLineEdit>("edtMainTitle")->setText(QStringLiteral("  年会  "));
    In<QLineEdit>("edtMainTitleTop")->setText(QStringLiteral("12"));
    EXPECT_EQ(In<QLineEdit>("edtMainTitle")->text(), QStringLiteral("  年会  ")) << "the field keeps its blanks";
    // The field keeps the typed blanks, but the saved value is trimmed.
    EXPECT_EQ(Read("MainTitle"), QStringLiteral("年会"));
    EXPECT_EQ(Read("SubTitleBottom"), QStringLiteral("9"));
    // The raw file holds the key as SubTitlebottom, yet Read with SubTitleBottom found it above,
    // so key lookup here ignores case.
    EXPECT_TRUE(Config().contains("SubTitlebottom=9"));
    EXPECT_EQ(title->text(), QStringLiteral("年会"));
    // The top offset of 12 is added to the base 65 before scaling.
    EXPECT_EQ(title->y(), StageLayout::Scaled(65 + 12, m_draw.StageScale())) << "the draw window is laid out anew";
    // The message line carries the save time as hh:mm:ss.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^在 \\d\\d:\\d\\d:\\d\\d 保存成功！ $"))
                    .match(In<QLabel>("lblMsg")->text())
                    .hasMatch());
    const QStringList keys{QStringLiteral("BackgroundPic"),      QStringLiteral("MainTitle"),
                           QStringLiteral("MainTitleFont"),      QStringLiteral("MainTitleFontSize"),
                           QStringLiteral("MainTitleFontColor"), QStringLiteral("MainTitleTop"),
                           QStringLiteral("MainTitleBottom"),    QStringLiteral("MainTitleLeft"),
                           QStringLiteral("MainTitleRight"),     QStringLiteral("SubTitle"),
                           QStringLiteral("SubTitleFont"),       QStringLiteral("SubTitleFontSize"),
                           QStringLiteral("SubTitleFontColor"),  QStringLiteral("SubTitleTop"),
                           QStringLiteral("SubTitlebottom"),     QStringLiteral("SubTitleLeft"),
                           QStringLiteral("SubTitleRight"),      QStringLiteral("LuckyFont"),
                           QStringLiteral("LuckyFontSize"),      QStringLiteral("LuckyFontColor"),
                           QStringLiteral("StageScreen"),        QStringLiteral("StageScreenGeometry"),
                           QStringLiteral("DrawMode"),           QStringLiteral("RevealSecretAtSeed")};
    QStringList written;
    // Each line with an "=" after its first character contributes the text before it; the section
    // header and blank lines are skipped, leaving the keys in file order.
    for (const QByteArray& line : Config().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            written << QString::fromUtf8(line.left(eq));
    }
    EXPECT_EQ(written, keys)
        << "the twenty keys in table order, then the stage's screen and its place, then the draw's mode";
}

// The mode is chosen before sealing; once the list is sealed the box shows the sealed mode and cannot change
// it, while the secret's early reveal can still be chosen.
TEST_F(SettingsWindow, TheDrawModeIsChosenBeforeSealingOnly)
{
    m_setting.show();
    auto* mode = In<QCheckBox>("chkPublicSeed");
    ASSERT_TRUE(mode->isEnabled());
    mode->setChecked(true);
    // The checked box writes its mode at once, before any seal exists.
    EXPECT_EQ(Read("DrawMode"), QStringLiteral("公开种子"));
    EXPECT_TRUE(In<QLabel>("lblModeHelp")->text().contains(QStringLiteral("最后一位可能与人串通")));
    m_setting.hide();
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("张三"))));
    // Sealing needs at least one participant, hence the one added just above.
    DrawRecord::SealNow();
    ASSERT_TRUE(DrawOptions::WritePublicSeed(false)); // another copy of the settings file says otherwise
    m_setting.show();
    // After sealing, the box follows the mode stored with the seal, not the settings file.
    EXPECT_TRUE(mode->isChecked()) << "the sealed list's mode";
    EXPECT_FALSE(mode->isEnabled());
    In<QCheckBox>("chkRevealAtSeed")->setChecked(true);
    EXPECT_EQ(Read("RevealSecretAtSeed"), QStringLiteral("True"));
    // The reveal option still saves, but the disabled box leaves the false written above
    // untouched.
    EXPECT_EQ(Read("DrawMode"), QStringLiteral("随机")) << "a greyed box writes nothing";
}

TEST_F(SettingsWindow, LoadingAHandEditedFileSavesNothing)
{
    m_setting.show();
    In<QLineEdit>("edtMainTitle")->setText(QStringLiteral("first"));
    m_setting.hide();
    // These edits are made while the window is hidden, so the next show must load them without
    // writing anything back.
    ASSERT_TRUE(IniWriteString(ConfigSection, QStringLiteral("MainTitle"), QStringLiteral("  by hand  "), ConfigFile));
    ASSERT_TRUE(IniWriteString(ConfigSection, QStringLiteral("MainTitleFontSize"), QStringLiteral("12"), ConfigFile));
    ASSERT_TRUE(
        IniWriteString(ConfigSection, QStringLiteral("SubTitleFontColor"), QStringLiteral("$00FF0000"), ConfigFile));
    const QByteArray edited = Config();
    m_setting.show();
    EXPECT_EQ(Config(), edited);
    // The value shown is 15; pressing Save then writes 15, so the file takes on the offered size.
    EXPECT_EQ(In<QComboBox>("cbbMainTitleFontSize")->currentText(), QStringLiteral("15")) << "12 is not offered";
    // The stored number is shown by name, and the save below writes the name back in place of the
    // number.
    EXPECT_EQ(In<TColourBox>("clrbxSubTitleFontColor")->currentText(), QStringLiteral("clBlue"));
    QTest::mouseClick(In<QPushButton>("btnSave"), Qt::LeftButton);
    EXPECT_EQ(Read("MainTitleFontSize"), QStringLiteral("15"));
    EXPECT_EQ(Read("MainTitle"), QStringLiteral("by hand"));
    EXPECT_EQ(Read("SubTitleFontColor"), QStringLiteral("clBlue"));

    // A number that names no colour is kept as it is.
    ASSERT_TRUE(
        IniWriteString(ConfigSection, QStringLiteral("LuckyFontColor"), QStringLiteral("$00123456"), ConfigFile));
    m_setting.hide();
    m_setting.show();
    QTest::mouseClick(In<QPushButton>("btnSave"), Qt::LeftButton);
    // With no matching name, the number is written back exactly as it was read, as
    // ColourSettingText also shows for 0x00123456.
    EXPECT_EQ(Read("LuckyFontColor"), QStringLiteral("$00123456"));
}

// Pictures up to 20 MB are taken (a key visual of today is 300 KB to 2 MB); a larger one is refused with a
// box, the choice before it comes back, and the message line says why, never 保存成功. The other settings
// go on saving.
TEST_F(SettingsWindow, ALargerPictureIsRefusedAndTheChoiceBeforeItComesBack)
{
    // 20 MB is 20 × 1024 × 1024 = 20971520 bytes; "exact" is exactly that size, and "over" is one
    // byte larger.
    constexpr qint64 limit = 20LL * 1024 * 1024;
    Background("exact.jpg", limit);
    Background("over.jpg", limit + 1);
    m_setting.show();
    ChooseBackground("exact.jpg");
    // 20971520 / 1024 = 20480 KB, so a file of exactly the limit is accepted.
    EXPECT_EQ(In<QLabel>("lblFileSize")->text(), QStringLiteral("20480 KB"));
    EXPECT_EQ(Read("BackgroundPic"), QStringLiteral("exact.jpg"));
    EXPECT_TRUE(m_ui.shown.empty());

    ChooseBackground("over.jpg");
    ASSERT_EQ(m_ui.shown.size(), 1u);
    // 20971521 bytes / 1048576 ≈ 20.000001 MB, which prints as 20.0 with one decimal, so the text
    // reads as if it were equal to the limit.
    EXPECT_EQ(m_ui.shown[0].text, QStringLiteral("背景图片文件太大（20.0 MB），不能大于 20 MB！"));
    EXPECT_EQ(In<QComboBox>("cbbBackgroundPicList")->currentText(), QStringLiteral("exact.jpg")) << "undone";
    EXPECT_EQ(In<QLabel>("lblFileSize")->text(), QStringLiteral("20480 KB"));
    EXPECT_EQ(Read("BackgroundPic"), QStringLiteral("exact.jpg"));
    EXPECT_FALSE(In<QLabel>("lblMsg")->text().contains(QStringLiteral("保存成功")));
    EXPECT_TRUE(In<QLabel>("lblMsg")->text().startsWith(QStringLiteral("背景图片没有更换：")));

    In<QLineEdit>("edtMainTitle")->setText(QStringLiteral("x"));
    // The refusal is not repeated, because the setting still holds the accepted picture.
    EXPECT_EQ(m_ui.shown.size(), 1u) << "the refusal does not come back with every change";
    EXPECT_EQ(Read("MainTitle"), QStringLiteral("x"));
    EXPECT_TRUE(In<QLabel>("lblMsg")->text().contains(QStringLiteral("保存成功")));

    // The picture the settings hold grows over the limit: the next save refuses it, undoes it to none,
    // and saves the rest.
    Background("exact.jpg", limit + 1);
    In<QLineEdit>("edtMainTitle")->setText(QStringLiteral("y"));
    EXPECT_EQ(m_ui.shown.size(), 2u);
    EXPECT_EQ(Read("BackgroundPic"), QString());
    EXPECT_EQ(Read("MainTitle"), QStringLiteral("y"));
    EXPECT_FALSE(In<QLabel>("lblMsg")->text().contains(QStringLiteral("保存成功")));

    QTest::mouseClick(m_setting.findChild<QPushButton*>(QStringLiteral("btnRefreshBackgroundPicList")), Qt::LeftButton);
    QTest::mouseClick(In<QPushButton>("btnSave"), Qt::LeftButton);
    EXPECT_EQ(Read("BackgroundPic"), QString());
    EXPECT_EQ(In<QLabel>("lblFileSize")->text(), QStringLiteral("0 KB"));
    // A name that climbs out of the background folder gets a size of 0 rather than being measured.
    EXPECT_EQ(BackgroundSizeKB(QStringLiteral("../背景图片/exact.jpg")), 0) << "names stay inside the folder";
}

TEST_F(SettingsWindow, AColourThatNamesNothingStopsTheLoad)
{
    ASSERT_TRUE(
        IniWriteString(ConfigSection, QStringLiteral("MainTitleFontColor"), QStringLiteral("purple-ish"), ConfigFile));
    // SubTitle is loaded after the colour key, so if the load stops at the bad colour, this value
    // never reaches the field.
    ASSERT_TRUE(IniWriteString(ConfigSection, QStringLiteral("SubTitle"), QStringLiteral("never read"), ConfigFile));
    const QByteArray before = Config();
    m_setting.show();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].text, QStringLiteral("配置文件中 MainTitleFontColor 的颜色值无效：\"purple-ish\""));
    EXPECT_FALSE(m_setting.SettingsLoaded());
    EXPECT_NE(In<QLineEdit>("edtSubTitle")->text(), QStringLiteral("never read"));
    In<QLineEdit>("edtMainTitle")->setText(QStringLiteral("typed"));
    // The load did not finish, so typing in a field writes nothing.
    EXPECT_EQ(Config(), before) << "changes do not save until a load completes";
}

TEST(SettingsRules, ColoursAsWrittenAndTheFailureText)
{
    // Colour numbers that match a name are written as that name; any other number is written as a
    // $-prefixed hexadecimal literal.
    EXPECT_EQ(ColourSettingText(0x00FFFFFF), QStringLiteral("clWhite"));
    EXPECT_EQ(ColourSettingText(0x00F0CAA6), QStringLiteral("clSkyBlue"));
    EXPECT_EQ(ColourSettingText(0x00123456), QStringLiteral("$00123456"));
    EXPECT_EQ(FontSizeList().size(), 56);
    EXPECT_EQ(SaveFailureText(QStringLiteral("AppError"), QStringLiteral("x")),
              QStringLiteral("异常类名 Exception class：AppError\r异常信息 Exception Information：x"));
}

// A small file can hold a picture far too large to show: its pixel size, read from the header without
// decoding, is refused as well.
TEST_F(SettingsWindow, APictureTooLargeToShowIsRefusedByItsPixelSize)
{
    // A valid PNG of 20000 × 20000 one-bit pixels in under 100 bytes: its header, a short image data
    // chunk and the end mark.
    const QByteArray huge = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200004e2000004e200100000000cb0b7b940000000c49444154789c6360a03d00"
        "000064000186643c350000000049454e44ae426082");
    // The file is tiny, so only its pixel size can trigger the refusal.
    WriteFile(m_folder.DataPath(QStringLiteral("背景图片/huge.png")), huge);
    QImage fine(640, 400, QImage::Format_RGB32);
    fine.fill(Qt::darkRed);
    ASSERT_TRUE(fine.save(m_folder.DataPath(QStringLiteral("背景图片/fine.png"))));
    m_setting.show();
    ChooseBackground("huge.png");
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].text,
              QStringLiteral("背景图片的尺寸太大（20000 × 20000 像素），不能大于 8000 × 8000 像素！"));
    // No background was ever saved, so the key is still absent after the refusal.
    EXPECT_EQ(Read("BackgroundPic"), QStringLiteral("<none>")) << "nothing saved";
    ChooseBackground("fine.png");
    // A picture within both limits raises no further box.
    EXPECT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(Read("BackgroundPic"), QStringLiteral("fine.png"));
}
