#include "app/AppError.h"
#include "app/IniHelper.h"
#include "app/ui/ColourHelper.h"
#include "app/ui/StretchImage.h"
#include "draw/DrawFixture.h"
#include "draw/DrawRecord.h"
#include "draw/RecordExport.h"
#include "draw/StageLayout.h"
#include "draw/ui/CuePlayers.h"
#include "draw/ui/RecordPdf.h"
#include "draw/ui/RoundBoard.h"
#include "draw/ui/ufrmConsole.h"
#include "draw/ui/ufrmHallNumbers.h"
#include "draw/ui/ufrmMain.h"
#include "store/DataChanges.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/DrawMenu.h"
#include "support/OperatorSteps.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QAudioDevice>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

class FrmMain : public testing::Test
{
protected:
    FrmMain()
    {
        m_folder.AddAssets({VARNELO_TEST_CUES});
        m_frm->SetGuards(StageGuards::Off()); // the keys of these tests come as fast as they like
    }

    QLabel* Label(const char* name) { return m_frm->findChild<QLabel*>(QString::fromLatin1(name)); }
    QAction* Item(const char* name) { return m_frm->findChild<QAction*>(QString::fromLatin1(name)); }
    QTimer* Timer(const char* name) { return m_frm->findChild<QTimer*>(QString::fromLatin1(name)); }
    static void Set(const char* key, const char* value)
    {
        ASSERT_TRUE(IniWriteString(ConfigSection, QString::fromLatin1(key), QString::fromUtf8(value), ConfigFile));
    }
    void Show()
    {
        m_frm->show();
        QApplication::processEvents();
    }
    // Holds the music's thread, as the media framework can, until release is set; true once it is held.
    bool HoldMusicThread(const std::atomic<bool>& release)
    {
        const auto held = std::make_shared<std::atomic<bool>>(false);
        m_frm->Music().RunOnMusicThread([held, &release] {
            *held = true;
            while (!release)
                QThread::msleep(10);
        });
        return WaitUntil([held] { return held->load(); });
    }
    // A new draw window, as at the next start of the program.
    void Reopen()
    {
        m_frm = std::make_unique<TFrmMain>(42);
        m_frm->SetGuards(StageGuards::Off());
    }
    [[nodiscard]] int ScreenWidth() const { return m_frm->screen()->geometry().width(); }
    // A length of the 1080-pixel design on the test's screen; a settings size in points as pixels.
    [[nodiscard]] int Px(int designPixels) const { return StageLayout::Scaled(designPixels, m_frm->StageScale()); }
    [[nodiscard]] int FontPx(int points) const { return StageLayout::FontPixels(points, m_frm->StageScale()); }
    [[nodiscard]] TRoundBoard* Board() const { return m_frm->findChild<TRoundBoard*>(QStringLiteral("boardRound")); }
    // How many pixels of the round's board on screen (the window's backing store, what the frames left) differ
    // from the board painted afresh.
    [[nodiscard]] int BoardPixelsUnlikeAFreshPaint() const
    {
        const QImage onScreen =
            m_frm->screen()->grabWindow(m_frm->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage afresh = m_frm->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (onScreen.size() != afresh.size())
            return onScreen.width() * onScreen.height(); // all of it
        const QRect board = Board()->geometry();
        int differing = 0;
        for (int y = board.top(); y <= board.bottom(); ++y) {
            for (int x = board.left(); x <= board.right(); ++x)
                differing += onScreen.pixel(x, y) != afresh.pixel(x, y) ? 1 : 0;
        }
        return differing;
    }

    TempExeFolder m_folder;
    RecordingUserInterface m_ui;
    std::unique_ptr<TFrmMain> m_frm = std::make_unique<TFrmMain>(42);
};

QColor Colour(QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

TEST_F(FrmMain, StartsIdleWithItsCaptionsMenuAndTimers)
{
    EXPECT_EQ(m_frm->windowTitle(), QStringLiteral("Varnelo抽奖软件  V2.0"));
    EXPECT_EQ(Label("lblCurrentPrize")->text(), QStringLiteral("Varnelo抽奖软件"));
    EXPECT_EQ(Label("lblLucky")->text(), QStringLiteral("请按空格键开始抽奖"));
    EXPECT_EQ(Label("lblTips")->text(), QStringLiteral("所有功能尽在右键菜单中"));
    EXPECT_FALSE(Label("lblMainTitle")->isVisibleTo(m_frm.get()));

    QStringList captions;
    for (QAction* action : m_frm->findChild<QMenu*>(QStringLiteral("pmMain"))->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + u'=' + action->text());
    EXPECT_EQ(captions, (QStringList{
                            QStringLiteral("NPrize=第一步：设置奖项"),
                            QStringLiteral("NName=第二步：设置名单 "),
                            QStringLiteral("NOpenPrizeTask=第三步：开始抽奖"),
                            QStringLiteral("-"),
                            QStringLiteral("NShowLuckyName=显示中奖名单"),
                            QStringLiteral("NForfeit=弃奖重抽…"),
                            QStringLiteral("NReturnBack=返回抽奖界面"),
                            QStringLiteral("NCancelRound=中止本轮"),
                            QStringLiteral("NExportLucky=导出中奖名单"),
                            QStringLiteral("NPrizeAgain=重新开始抽奖"),
                            QStringLiteral("-"),
                            QStringLiteral("NSealList=封存并公示名单…"),
                            QStringLiteral("NExportRecord=导出抽奖记录…"),
                            QStringLiteral("NShowNotice=显示名单公示"),
                            QStringLiteral("NVerifyRecord=验证抽奖记录…"),
                            QStringLiteral("NCloseReveal=结束并公开"),
                            QStringLiteral("-"),
                            QStringLiteral("NFullWindow=进入全屏显示(&ESC)"),
                            QStringLiteral("NSetting=系统设置"),
                            QStringLiteral("NConsole=控制台"),
                            QStringLiteral("-"),
                            QStringLiteral("NCloseAll=退出程序"),
                        }));
    EXPECT_TRUE(Item("NShowLuckyName")->isEnabled());
    EXPECT_FALSE(Item("NReturnBack")->isEnabled());
    EXPECT_TRUE(Item("NReturnBack")->icon().isNull());
    EXPECT_FALSE(Item("NPrize")->icon().isNull());
    for (int i = 0; i < 13; ++i)
        EXPECT_FALSE(m_frm->ButtonIcon(i).isNull()) << i;

    EXPECT_EQ(Timer("tmrPreview")->interval(), 100);
    EXPECT_EQ(Timer("tmrLucky")->interval(), 20);
    EXPECT_TRUE(Timer("tmrTime")->isActive());
    EXPECT_TRUE(Timer("tmrClearMemory")->isActive());
    EXPECT_FALSE(Timer("tmrPreview")->isActive());
}

TEST_F(FrmMain, TheDefaultAppearance)
{
    Show();
    QLabel* main = Label("lblMainTitle");
    QLabel* sub = Label("lblSubTitle");
    QLabel* lucky = Label("lblLucky");
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->text(), QStringLiteral("Varnelo抽奖软件"));
    EXPECT_EQ(main->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(main->font().pixelSize(), FontPx(35));
    EXPECT_TRUE(main->font().bold());
    EXPECT_EQ(Colour(main), QColor(Qt::white));
    EXPECT_EQ(main->pos(), QPoint((ScreenWidth() - main->width()) / 2, Px(65)));
    EXPECT_EQ(sub->text(), QStringLiteral("抽奖仪式"));
    EXPECT_EQ(sub->font().pixelSize(), FontPx(25));
    EXPECT_TRUE(sub->font().bold());
    EXPECT_EQ(Colour(sub), QColor(Qt::yellow));
    EXPECT_EQ(sub->y(), Px(123));
    EXPECT_EQ(lucky->font().pixelSize(), FontPx(35));
    EXPECT_EQ(Colour(lucky), QColor(Qt::yellow));
    EXPECT_TRUE(lucky->isVisible());
    EXPECT_LE(
        (lucky->geometry().center() - QPoint(m_frm->width() / 2, m_frm->DrawArea().center().y())).manhattanLength(), 1)
        << "the prompt stands under the titles' middle, half-way down the draw area";
    EXPECT_TRUE(m_frm->DrawArea().contains(lucky->geometry())) << "clear of the prize panel";
    EXPECT_TRUE(m_frm->Session().NotAllowRepeat());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(Label("lblTime")->text()).hasMatch());
}

TEST_F(FrmMain, OffsetsFontsAndColoursFromTheSettings)
{
    Set("MainTitle", "年会");
    Set("MainTitleTop", "10");
    Set("MainTitleBottom", "30");
    Set("MainTitleLeft", "20");
    Set("MainTitleFontSize", "40");
    Set("MainTitleFontColor", "$000000FF");
    Set("SubTitleBottom", "3");
    Set("SubTitleRight", "7");
    Set("SubTitleFontColor", "clbtnface");
    Set("LuckyFontColor", "65280");
    Set("LuckyFontSize", "abc");
    Set("NotAllowRepeat", "False");
    Show();
    QLabel* main = Label("lblMainTitle");
    EXPECT_EQ(main->text(), QStringLiteral("年会"));
    EXPECT_EQ(main->pos(), QPoint((ScreenWidth() - main->width()) / 2 + Px(20), Px(65 + 10 - 30)));
    EXPECT_EQ(main->font().pixelSize(), FontPx(40));
    EXPECT_EQ(Colour(main), QColor(255, 0, 0));
    QLabel* sub = Label("lblSubTitle");
    EXPECT_EQ(sub->pos(), QPoint((ScreenWidth() - sub->width()) / 2 - Px(7), Px(123 - 3)));
    EXPECT_EQ(Colour(sub), SystemColour(QStringLiteral("clBtnFace")));
    EXPECT_EQ(Colour(Label("lblLucky")), QColor(0, 255, 0));
    EXPECT_EQ(Label("lblLucky")->font().pixelSize(), FontPx(35)) << "a size that is no number counts as the default";
    EXPECT_FALSE(m_frm->Session().NotAllowRepeat());
}

// One setting that cannot be used (a colour naming nothing, a background that is no picture, a prize
// picture that cannot be read) is reported once and replaced by its default; every other setting is
// applied and the stage keeps working: titles, draw area, status line.
TEST_F(FrmMain, OneBadSettingAmongGoodOnesIsReportedAndTheRestApplied)
{
    WriteFile(m_folder.DataPath(QStringLiteral("背景图片/空.png")), QByteArray());
    WriteFile(m_folder.DataPath(QStringLiteral("奖品图片/坏.jpg")), QByteArray("not a picture"));
    Set("BackgroundPic", "空.png");
    Set("MainTitle", "年会");
    Set("SubTitle", "新的副标题");
    Set("SubTitleFontColor", "clNotAColour");
    Set("LuckyFontColor", "clLime");
    Set("NotAllowRepeat", "False");
    auto* background = m_frm->findChild<StretchImage*>(QStringLiteral("imgBg"));
    const qint64 builtin = background->Picture().cacheKey();
    Show();
    // The background is read on a thread of its own: its report comes when the read has failed.
    EXPECT_TRUE(WaitUntil([this] { return m_ui.shown.size() >= 2; }));
    QStringList errors;
    for (const auto& shown : m_ui.shown)
        errors << shown.text;
    errors.sort();
    ASSERT_EQ(errors.size(), 2) << errors.join(u'|').toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("无法读取图片文件：\n") +
                                     m_folder.DataPath(QStringLiteral("背景图片/空.png"))));
    EXPECT_EQ(errors[1], QStringLiteral("配置文件中 SubTitleFontColor 的颜色值无效：\"clNotAColour\""));
    QLabel* sub = Label("lblSubTitle");
    EXPECT_EQ(sub->text(), QStringLiteral("新的副标题"));
    EXPECT_EQ(Colour(sub), QColor(Qt::yellow)) << "the key's default";
    EXPECT_GE(sub->width(), sub->sizeHint().width()) << "the label holds its whole text";
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(Label("lblMainTitle")->text(), QStringLiteral("年会"));
    EXPECT_EQ(Colour(Label("lblLucky")), QColor(0, 255, 0));
    EXPECT_TRUE(Label("lblLucky")->isVisible());
    EXPECT_FALSE(m_frm->Session().NotAllowRepeat()) << "settings after the bad ones are applied";
    EXPECT_EQ(background->Picture().cacheKey(), builtin) << "the built-in background";

    // Saved again from the settings window: nothing new to report.
    m_frm->ApplyAppearance();
    QTest::qWait(200);
    EXPECT_EQ(m_ui.shown.size(), 2u);

    AddTier(QStringLiteral("一等奖"), 2, 1, QStringLiteral("电视"), QStringLiteral("坏.jpg"));
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("张三"))));
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_TRUE(Label("lblCurrentPrize")->text().startsWith(QStringLiteral("准备抽取 一等奖"))) << "the status line";
    EXPECT_EQ(m_frm->Session().State(), DrawState::Ready);
    ASSERT_TRUE(WaitUntil([this] { return m_ui.shown.size() == 3u; }));
    EXPECT_TRUE(m_ui.shown.back().text.contains(QStringLiteral("坏.jpg")));
}

TEST_F(FrmMain, BackgroundAndPrizePicturesComeOnlyFromTheirFolders)
{
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(m_folder.DataPath(QStringLiteral("背景图片/红.png"))));
    ASSERT_TRUE(red.save(m_folder.DataPath(QStringLiteral("奖品图片/prize.jpg"))));
    ASSERT_TRUE(red.save(m_folder.Path() + QStringLiteral("outside.png")));
    auto* background = m_frm->findChild<StretchImage*>(QStringLiteral("imgBg"));
    const qint64 builtin = background->Picture().cacheKey();

    Set("BackgroundPic", "../../outside.png");
    Show();
    EXPECT_EQ(background->Picture().cacheKey(), builtin);
    Set("BackgroundPic", "红.png");
    m_frm->ApplyAppearance();
    EXPECT_TRUE(WaitUntil([&] { return background->Picture().size() == QSize(40, 30); }));

    auto* picture = m_frm->findChild<StretchImage*>(QStringLiteral("imgPrizePic"));
    QLabel* title = Label("lblPrizeTitle");
    m_frm->ShowPrizePanel(QStringLiteral("一等奖"), QStringLiteral("  "), QStringLiteral("prize.jpg"));
    EXPECT_EQ(title->text(), QStringLiteral("奖项：一等奖"));
    EXPECT_TRUE(WaitUntil([&] { return !picture->Picture().isNull(); }));
    EXPECT_EQ(picture->y(), title->geometry().bottom() + Px(5));
    m_frm->ShowPrizePanel(QStringLiteral("二等奖"), QStringLiteral("电视"), QStringLiteral("../outside.png"));
    EXPECT_EQ(title->text(), QStringLiteral("奖项：二等奖\n奖品：电视"));
    EXPECT_TRUE(picture->Picture().isNull());
    m_frm->ShowPrizePanel(QStringLiteral("二等奖"),
                          QStringLiteral("华为 MateBook X Pro 2026 笔记本电脑（32GB + 2TB，典藏版）"), QString());
    EXPECT_LE(title->width(), picture->width()) << "a long prize name wraps inside the panel";
    EXPECT_GT(title->height(), 3 * title->fontMetrics().height());
    m_frm->ShowPrizePanel(QStringLiteral("三等奖"), QString(), QStringLiteral("missing.jpg"));
    EXPECT_TRUE(picture->Picture().isNull());
    EXPECT_TRUE(m_ui.shown.empty());

    WriteFile(m_folder.DataPath(QStringLiteral("奖品图片/broken.jpg")), "not a picture");
    m_frm->ShowPrizePanel(QStringLiteral("x"), QString(), QStringLiteral("broken.jpg"));
    EXPECT_TRUE(picture->Picture().isNull());
    EXPECT_EQ(title->text(), QStringLiteral("奖项：x"));
    ASSERT_TRUE(WaitUntil([this] { return m_ui.shown.size() == 1u; }));
    EXPECT_TRUE(picture->Picture().isNull());
    EXPECT_TRUE(m_ui.shown[0].text.startsWith(QStringLiteral("无法读取图片文件：")));
}

TEST_F(FrmMain, TheDrawAreaPlacements)
{
    Show();
    QLabel* lucky = Label("lblLucky");
    // A round's names go to the board over the draw area, below both titles; the prompt gives way to it.
    m_frm->PrepareRound(2, {QStringLiteral("张三")});
    m_frm->ShowRoundSet(QStringLiteral("张三\r\n李四\r\n"));
    EXPECT_EQ(Board()->Names(), QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_EQ(Board()->geometry(), m_frm->DrawArea());
    EXPECT_GT(m_frm->DrawArea().top(), Label("lblSubTitle")->geometry().bottom());
    EXPECT_TRUE(Board()->isVisible());
    EXPECT_FALSE(lucky->isVisible());
    m_frm->ShowPrompt(QStringLiteral("请按空格键开始抽奖"));
    EXPECT_FALSE(Board()->isVisible());
    EXPECT_TRUE(Board()->Names().isEmpty());
    EXPECT_TRUE(lucky->isVisible());
    EXPECT_LE(
        (lucky->geometry().center() - QPoint(m_frm->width() / 2, m_frm->DrawArea().center().y())).manhattanLength(), 1);
    lucky->move(lucky->x(), 17);
    m_frm->ShowResults({QStringLiteral("标题"),
                        {{QStringLiteral("一等奖（1名）"), QString(), {QStringLiteral("很长很长的一行文字")}}},
                        QString()});
    EXPECT_EQ(lucky->pos(), QPoint((m_frm->width() - lucky->width()) / 2, 17));
    m_frm->SetStatusText(QStringLiteral("准备抽取 一等奖"));
    QLabel* status = Label("lblCurrentPrize");
    EXPECT_EQ(status->x(), (m_frm->width() - status->width()) / 2);

    // A long tier title: the line stays between the clock and the hint, cut with "…"; the whole text is kept.
    const QString longStatus = TierStatusText(QString(80, u'奖'), 3, 1, 4, 0, 10);
    m_frm->SetStatusText(longStatus);
    EXPECT_EQ(m_frm->StatusText(), longStatus);
    EXPECT_TRUE(status->text().endsWith(QChar(0x2026)));
    EXPECT_GT(status->x(), Label("lblTime")->geometry().right());
    EXPECT_LT(status->geometry().right(), Label("lblTips")->x());
}

// Settings saved while the results scroll bring the titles back above the listing (it passes beneath).
TEST_F(FrmMain, SavingTheSettingsDuringTheResultsShowsTheTitlesAboveTheListing)
{
    Show();
    m_frm->ShowResults(
        {QStringLiteral("标题"), {{QStringLiteral("一等奖（1名）"), QString(), {QStringLiteral("张三")}}}, QString()});
    m_frm->SetTitlesVisible(false);
    ASSERT_FALSE(Label("lblMainTitle")->isVisible());
    Set("MainTitle", "新的标题");
    m_frm->ApplyAppearance();
    for (const char* title : {"lblMainTitle", "lblSubTitle"}) {
        SCOPED_TRACE(title);
        QLabel* label = Label(title);
        EXPECT_TRUE(label->isVisible());
        const QWidgetList stack = m_frm->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_GE(stack.indexOf(Label("lblLucky")), 0);
        EXPECT_GT(stack.indexOf(label), stack.indexOf(Label("lblLucky"))) << "drawn over the listing";
    }
    EXPECT_EQ(Label("lblMainTitle")->text(), QStringLiteral("新的标题"));
    EXPECT_TRUE(Label("lblLucky")->isVisible()) << "the listing goes on";
}

TEST_F(FrmMain, TheListingScrollsUpAndReentersFromTheBottom)
{
    Show();
    QLabel* lucky = Label("lblLucky");
    m_frm->ShowResults({QStringLiteral("a"), {}, QString()});
    lucky->move(lucky->x(), 100);
    m_frm->StartScrollTimer();
    ASSERT_TRUE(WaitUntil([&] { return lucky->y() < 100; }));
    EXPECT_GT(lucky->y(), 90) << "one pixel a step";
    lucky->move(lucky->x(), -lucky->height());
    ASSERT_TRUE(WaitUntil([&] { return lucky->y() > 0; })) << "re-entered from the bottom";
    const int bandTop = m_frm->height() - Px(60);
    EXPECT_LE(lucky->y(), bandTop) << "from the top of the status band, not from under it";
    EXPECT_GT(lucky->y(), bandTop - 20);
    m_frm->StopScrollTimer();

    // Never over the status band: what the band shows is the same with the listing in it or hidden.
    lucky->move(lucky->x(), bandTop - 4);
    const QRect band(0, bandTop, m_frm->width(), Px(60));
    const QImage withListing = m_frm->grab(band).toImage();
    lucky->hide();
    const QImage without = m_frm->grab(band).toImage();
    EXPECT_EQ(withListing, without);
}

TEST_F(FrmMain, EscapeTogglesTheFullScreenInEveryState)
{
    AddTier(QStringLiteral("一等奖"), 1, 1);
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("张三"))));
    Show();
    m_ui.answers = {true};
    const DrawState states[] = {DrawState::Idle, DrawState::Ready, DrawState::Rolling, DrawState::AllDrawn,
                                DrawState::Results};
    for (const DrawState state : states) {
        ASSERT_EQ(m_frm->Session().State(), state);
        const bool before = m_frm->IsFullScreenPresentation();
        QTest::keyClick(m_frm.get(), Qt::Key_Escape);
        EXPECT_NE(m_frm->IsFullScreenPresentation(), before);
        EXPECT_EQ(Item("NFullWindow")->text(),
                  before ? QStringLiteral("进入全屏显示(&ESC)") : QStringLiteral("退出全屏显示(&ESC)"));
        EXPECT_EQ(m_frm->Session().State(), state) << "Esc does not reach the draw";
        if (state == DrawState::Rolling)
            QTest::qWait(150);
        QTest::keyClick(m_frm.get(), Qt::Key_Space);
    }
}

TEST_F(FrmMain, ACompleteDrawByKeysToTheScrollingResults)
{
    AddTier(QStringLiteral("一等奖"), 3, 2, QStringLiteral("笔记本电脑"));
    AddTier(QStringLiteral("二等奖"), 1, 1);
    for (const char* name : {"张三", "李四", "王五", "赵六", "O'Neil"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    Show();
    QLabel* status = Label("lblCurrentPrize");
    QLabel* lucky = Label("lblLucky");

    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    // The window is the test screen's 800 pixels wide: the line may show cut, the text is whole.
    EXPECT_EQ(m_frm->StatusText(), QStringLiteral("准备抽取 一等奖，本轮抽取 2 名（第1轮 / 总2轮，已抽0名 / 共 3名）"));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("准备抽取 一等奖，本轮")));
    EXPECT_FALSE(Item("NShowLuckyName")->isEnabled());
    EXPECT_EQ(Label("lblPrizeTitle")->text(), QStringLiteral("奖项：一等奖\n奖品：笔记本电脑"));

    QStringList drawn;
    for (int round = 0; round < 3; ++round) {
        QTest::keyClick(m_frm.get(), Qt::Key_Space);
        EXPECT_TRUE(status->text().startsWith(QStringLiteral("正在抽取")));
        EXPECT_TRUE(Timer("tmrPreview")->isActive());
        QTest::qWait(350); // a few real ticks of the roll timer
        const QStringList onScreen = Board()->Names();
        EXPECT_FALSE(onScreen.isEmpty());
        drawn += onScreen;
        QTest::keyClick(m_frm.get(), Qt::Key_Space);
        EXPECT_FALSE(Timer("tmrPreview")->isActive());
    }
    EXPECT_EQ(drawn.size(), 4);
    EXPECT_EQ(m_frm->Session().State(), DrawState::AllDrawn);
    EXPECT_TRUE(m_ui.shown.empty()) << "nothing is asked over the last winners";
    EXPECT_EQ(Label("lblPrizeTitle")->text(), QStringLiteral("奖项：二等奖")) << "the last round's tier stays";
    EXPECT_TRUE(Item("NShowLuckyName")->isEnabled());

    m_ui.answers = {true};
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    ASSERT_FALSE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.shown.back().text, QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？"));
    EXPECT_EQ(m_frm->Session().State(), DrawState::Results);
    EXPECT_TRUE(lucky->text().startsWith(QStringLiteral("Varnelo抽奖软件\n抽奖结果\n")));
    for (const QString& name : drawn)
        EXPECT_TRUE(lucky->text().contains(u'\n' + name + u'\n')) << name.toStdString();
    EXPECT_FALSE(Label("lblMainTitle")->isVisible());
    EXPECT_FALSE(status->isVisible());
    EXPECT_TRUE(Timer("tmrLucky")->isActive());
    EXPECT_TRUE(Item("NReturnBack")->isEnabled());

    // A click on the listing stops the scroll; leaving it starts it again.
    QTest::mouseClick(lucky, Qt::LeftButton);
    EXPECT_FALSE(Timer("tmrLucky")->isActive());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(lucky, &leave);
    EXPECT_TRUE(Timer("tmrLucky")->isActive());

    Item("NReturnBack")->trigger();
    EXPECT_EQ(lucky->text(), QStringLiteral("请按空格键开始抽奖"));
    EXPECT_TRUE(Label("lblMainTitle")->isVisible());
    EXPECT_FALSE(Item("NReturnBack")->isEnabled());

    // Nothing but the draw's own questions was shown: the cues played without a complaint.
    for (const auto& shown : m_ui.shown)
        EXPECT_EQ(shown.kind, QStringLiteral("question")) << shown.text.toStdString();
}

// Each cue has a player of its own, given its file once: cues and stops asked for as fast as keys and
// menus can, from the window's first moment on, never replace a source (Qt's GStreamer player can
// deadlock when a source is replaced while its decoder is being set up) and never hang.
TEST_F(FrmMain, EachCueKeepsItsOwnPlayerAndFile)
{
    Show();
    const std::pair<DrawCue, const char*> cues[] = {{DrawCue::Start, "MediaPlayer1"},
                                                    {DrawCue::Roll, "MediaPlayer2"},
                                                    {DrawCue::Stop, "MediaPlayer3"},
                                                    {DrawCue::Results, "MediaPlayer4"}};
    const auto sources = [&] {
        QList<QUrl> urls;
        for (const auto& [cue, name] : cues) {
            QMediaPlayer* player = m_frm->Music().Player(cue);
            urls << (player ? player->source() : QUrl());
            if (player) {
                EXPECT_EQ(player->objectName(), QString::fromLatin1(name));
            }
        }
        return urls;
    };
    QList<QUrl> expected;
    for (const auto& [cue, name] : cues)
        expected << QUrl::fromLocalFile(TFrmMain::CuePath(cue));
    // (The fixture adds the music after making the window: the players come with the first cues.)
    m_frm->PlayCue(DrawCue::Results);
    EXPECT_FALSE(m_frm->Music().Settled(DrawCue::Results)) << "its music has only begun to load";
    for (int step = 0; step < 200; ++step) {
        m_frm->PlayCue(cues[step % 4].first);
        if (step % 7 == 0)
            m_frm->StopMusic();
        if (step % 10 == 0)
            QApplication::processEvents();
    }
    EXPECT_EQ(sources(), expected) << "each cue's own file, never replaced";
    for (const auto& [cue, name] : cues) {
        EXPECT_TRUE(WaitUntil([this, cue = cue] {
            QMediaPlayer* player = m_frm->Music().Player(cue);
            return player && player->mediaStatus() != QMediaPlayer::LoadingMedia;
        })) << name;
    }
    // A player counts as settled (sought and stopped as usual) only a while after its music has loaded.
    EXPECT_TRUE(WaitUntil([this] { return m_frm->Music().Settled(DrawCue::Results); }));
}

// A cue file that is missing is reported once, after the step has run: the winners are still stored.
TEST_F(FrmMain, AMissingCueNeverCostsAWinner)
{
    ASSERT_TRUE(QFile::remove(m_folder.DataPath(QStringLiteral("抽奖音乐/end/end.mp3"))));
    AddTier(QStringLiteral("一等奖"), 2, 1);
    for (const char* name : {"张三", "李四"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    Show();
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    for (int round = 0; round < 2; ++round) {
        QTest::keyClick(m_frm.get(), Qt::Key_Space);
        ASSERT_TRUE(WaitUntil([this] { return !m_frm->Session().RoundSet().isEmpty(); })) << "the roll timer draws";
        QTest::keyClick(m_frm.get(), Qt::Key_Space);
    }
    QApplication::processEvents();
    const ResultTable winners =
        SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID is not null"), DatabaseFile);
    EXPECT_EQ(winners.GetFieldValByName(QStringLiteral("N")), QStringLiteral("2"));
    int errors = 0;
    for (const auto& shown : m_ui.shown) {
        if (shown.kind == QStringLiteral("error")) {
            ++errors;
            EXPECT_TRUE(shown.text.contains(QStringLiteral("end.mp3")));
        }
    }
    EXPECT_EQ(errors, 1);
}

// The music tests run twice: without a sound output, and with the null sink the tests start for them
// (PULSE_SERVER names it). That second run proves nothing unless the player sees the output.
TEST_F(FrmMain, TheSoundOutputIsThereWhenOneIsGiven)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        GTEST_SKIP() << "no sound output given to this run";
    EXPECT_FALSE(QMediaDevices::audioOutputs().isEmpty());
}

// The media framework can hold its own thread (a deadlock seen while a player loads its file): the music
// plays on a thread of its own, the stage never waits for it, and the next cue after the thread stopped
// answering plays from a new one.
TEST_F(FrmMain, AHeldMusicThreadNeverHoldsTheStage)
{
    Show();
    std::atomic<bool> release{false};
    ASSERT_TRUE(HoldMusicThread(release));
    QElapsedTimer clock;
    clock.start();
    m_frm->PlayCue(DrawCue::Roll);
    m_frm->StopMusic();
    EXPECT_LT(clock.elapsed(), 1000) << "the stage does not wait for the music";
    EXPECT_EQ(m_frm->Music().Restarts(), 0) << "not held long enough yet";
    QTest::qWait(static_cast<int>(CuePlayers::StuckMilliseconds) + 300);
    m_frm->PlayCue(DrawCue::Stop);
    EXPECT_EQ(m_frm->Music().Restarts(), 1);
    EXPECT_TRUE(WaitUntil([this] { return m_frm->Music().Player(DrawCue::Stop) != nullptr; }))
        << "the new thread has the cue's player";
    release = true;
    QTest::qWait(300); // the held thread comes free, ends and frees its players
}

// A thread held at the last cue there is (the results listing's music, asked for once): no next cue comes to
// replace it, so the watch does, and the new thread plays that cue; the silence after a stop comes back the
// same way. Without a sound output the cue is still the one the thread holds as current.
TEST_F(FrmMain, TheCueOfAHeldMusicThreadComesBackWithoutAnotherCue)
{
    Show();
    for (const std::optional<DrawCue> wanted : {std::optional<DrawCue>(DrawCue::Results), std::optional<DrawCue>()}) {
        const int restarts = m_frm->Music().Restarts();
        std::atomic<bool> release{false};
        ASSERT_TRUE(HoldMusicThread(release));
        if (wanted)
            m_frm->PlayCue(*wanted);
        else
            m_frm->StopMusic();
        ASSERT_TRUE(WaitUntil([&] { return m_frm->Music().Restarts() == restarts + 1; },
                              static_cast<int>(CuePlayers::StuckMilliseconds) + 3000))
            << "the held thread is replaced without another cue";
        EXPECT_EQ(m_frm->Music().Current(), wanted);
        if (wanted && !QMediaDevices::audioOutputs().isEmpty()) {
            EXPECT_TRUE(WaitUntil([this] {
                const QMediaPlayer* player = m_frm->Music().Player(DrawCue::Results);
                return player != nullptr && player->playbackState() == QMediaPlayer::PlayingState;
            })) << "the results' music plays again";
        }
        release = true;
        QTest::qWait(300); // the held thread comes free, ends and frees its players
        EXPECT_EQ(m_frm->Music().Restarts(), restarts + 1) << "one new thread for one held one";
    }
}

// Cue files that are not music (empty, random bytes): each is reported once, in Chinese with the player's
// words as a detail, its player is never stopped or played again (with a sound output it was asked to play
// once, before its failure was known), and the draw stores its winners.
TEST_F(FrmMain, ABrokenCueIsReportedOnceAndLeftAlone)
{
    WriteFile(TFrmMain::CuePath(DrawCue::Roll), QByteArray());
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    WriteFile(TFrmMain::CuePath(DrawCue::Stop), noise);
    AddTier(QStringLiteral("一等奖"), 3, 1);
    for (const char* name : {"张三", "李四", "王五"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    Show();
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    const auto reports = [this](const char* file) {
        int count = 0;
        for (const auto& shown : m_ui.shown)
            count += shown.text.contains(QString::fromLatin1(file)) ? 1 : 0;
        return count;
    };
    const auto round = [this] {
        QTest::keyClick(m_frm.get(), Qt::Key_Space);
        ASSERT_TRUE(WaitUntil([this] { return !m_frm->Session().RoundSet().isEmpty(); }));
        QTest::keyClick(m_frm.get(), Qt::Key_Space);
    };
    round();
    // Both broken files have spoken before the next round.
    ASSERT_TRUE(WaitUntil([&] { return reports("worldcup.mp3") > 0 && reports("end.mp3") > 0; }, 15000));
    // From here on, nothing may touch the broken players.
    int touched = 0;
    for (const DrawCue cue : {DrawCue::Roll, DrawCue::Stop}) {
        QMediaPlayer* player = m_frm->Music().Player(cue);
        ASSERT_NE(player, nullptr);
        QObject::connect(player, &QMediaPlayer::playbackStateChanged, m_frm.get(), [&touched] { ++touched; });
        QObject::connect(player, &QMediaPlayer::positionChanged, m_frm.get(), [&touched] { ++touched; });
    }
    round();
    round();
    QTest::qWait(300);
    EXPECT_EQ(reports("worldcup.mp3"), 1);
    EXPECT_EQ(reports("end.mp3"), 1);
    for (const auto& shown : m_ui.shown) {
        if (shown.text.contains(QStringLiteral(".mp3"))) {
            EXPECT_TRUE(shown.text.contains(QStringLiteral("音乐文件已损坏"))) << shown.text.toStdString();
        }
    }
    EXPECT_EQ(touched, 0) << "left alone";
    for (const DrawCue cue : {DrawCue::Roll, DrawCue::Stop})
        QObject::disconnect(m_frm->Music().Player(cue), nullptr, m_frm.get(), nullptr);
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID is not null"), DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N")),
              QStringLiteral("3"));
}

// A system that plays no music at all (no MP3 decoder: Windows "N" editions, Wine) fails every cue file the
// same way: that is said once, in the computer's terms, never as a box blaming each good file; the draw
// goes on in silence.
TEST_F(FrmMain, EveryMusicFileFailingTheSameWayIsSaidOnceAsTheComputers)
{
    for (const DrawCue cue : {DrawCue::Start, DrawCue::Roll, DrawCue::Stop, DrawCue::Results})
        WriteFile(TFrmMain::CuePath(cue), QByteArray("not music"));
    Reopen(); // the music files are looked at as the window is made
    AddTier(QStringLiteral("一等奖"), 1, 1);
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("张三"))));
    Show();
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    ASSERT_TRUE(WaitUntil([&] { return !m_ui.shown.empty(); }, 15000));
    QTest::keyClick(m_frm.get(), Qt::Key_Space); // a stop: the draw goes on
    QTest::qWait(500);
    ASSERT_EQ(m_ui.shown.size(), 1u) << m_ui.shown[0].text.toStdString();
    EXPECT_EQ(m_ui.shown[0].text, CannotPlayMusicText);
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) from tb_Name where PrizeID is not null"), DatabaseFile)
                  .FieldAsInteger(0),
              1);
}

// One broken file among good ones is named with its reason: that one is the file's fault.
TEST_F(FrmMain, OneBrokenMusicFileIsNamed)
{
    WriteFile(TFrmMain::CuePath(DrawCue::Roll), QByteArray("not music"));
    Reopen();
    Show();
    ASSERT_TRUE(WaitUntil([&] { return !m_ui.shown.empty(); }, 15000));
    QTest::qWait(500);
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_TRUE(m_ui.shown[0].text.startsWith(QStringLiteral("无法播放音乐：\n") +
                                              QDir::toNativeSeparators(TFrmMain::CuePath(DrawCue::Roll))))
        << m_ui.shown[0].text.toStdString();
}

// The stage keeps stray input away: closing it is asked about; a stop in the first second of a roll is
// ignored (the roll goes on); a key in the moment after the stage took the keyboard back from another
// window is ignored (typing meant for that window).
TEST_F(FrmMain, StrayInputNeverEndsTheEventOrStoresARound)
{
    AddTier(QStringLiteral("一等奖"), 3, 1);
    for (const char* name : {"张三", "李四", "王五"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    Show();
    m_ui.answers = {false};
    m_frm->close();
    ASSERT_FALSE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.shown.back().text, QStringLiteral("确定要退出抽奖程序吗？"));
    EXPECT_TRUE(m_frm->isVisible()) << "No keeps the event going";

    m_frm->SetGuards({1000, 0, 0, 0});
    const auto space = [this] { QTest::keyClick(m_frm.get(), Qt::Key_Space); };
    space(); // the tier
    space(); // the roll
    ASSERT_EQ(m_frm->Session().State(), DrawState::Rolling);
    space(); // at once: a stray press
    EXPECT_EQ(m_frm->Session().State(), DrawState::Rolling) << "the roll goes on";
    QTest::qWait(1100);
    space();
    EXPECT_NE(m_frm->Session().State(), DrawState::Rolling) << "a stop after the first second is a stop";

    m_frm->SetGuards({0, 500, 0, 0});
    QDialog other;
    other.show();
    QApplication::setActiveWindow(&other);
    other.close();
    QApplication::setActiveWindow(m_frm.get());
    ASSERT_TRUE(m_frm->isActiveWindow());
    const DrawState before = m_frm->Session().State();
    space();
    EXPECT_EQ(m_frm->Session().State(), before) << "typing meant for the closed window";
    QTest::qWait(600);
    space();
    EXPECT_NE(m_frm->Session().State(), before);

    m_ui.answers = {true};
    m_frm->close();
    EXPECT_FALSE(m_frm->isVisible());
}

// A held space (X repeats it 25 times a second; a presenter's clicker that sticks) is one press: its
// repeats neither stop the roll it started nor start the next, on the stage or through the console.
TEST_F(FrmMain, AHeldSpaceIsOnePress)
{
    AddTier(QStringLiteral("一等奖"), 10, 1);
    for (const char* name : {"张三", "李四", "王五"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    Show();
    QTest::keyClick(m_frm.get(), Qt::Key_Space); // the tier
    ASSERT_EQ(m_frm->Session().State(), DrawState::Ready);
    const auto hold = [](QWidget* target, int repeats) {
        QKeyEvent first(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(target, &first);
        for (int i = 0; i < repeats; ++i) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QApplication::sendEvent(target, &release);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QApplication::sendEvent(target, &press);
            QTest::qWait(10);
        }
        QKeyEvent last(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(target, &last);
    };
    for (QWidget* target : {static_cast<QWidget*>(m_frm.get()), static_cast<QWidget*>(&m_frm->Console())}) {
        SCOPED_TRACE(target->objectName().toStdString());
        hold(target, 30);
        EXPECT_EQ(m_frm->Session().State(), DrawState::Rolling) << "the repeats stopped the roll";
        hold(target, 30);
        EXPECT_EQ(m_frm->Session().State(), DrawState::Ready);
        EXPECT_EQ(SelectTable(QStringLiteral("select count(*) from tb_Name where PrizeID is not null"), DatabaseFile)
                      .FieldAsInteger(0),
                  target == m_frm.get() ? 1 : 2)
            << "one round for one press";
    }
}

// Typing that reaches the stage (a font name meant for a window just closed) starts nothing: a space within a
// second of another printable key is a word's gap. Backspace, or 中止本轮, cancels a roll without storing
// anything; 重新开始抽奖 is greyed while names roll.
// 封存并公示名单… seals the list and shows the 公示 page over the stage: the summary with the fingerprint the
// corner keeps, every tier with its figures; the key that dismisses it does nothing else.
TEST_F(FrmMain, SealingShowsTheNoticeAndItsKeyStartsNothing)
{
    AddTier(QStringLiteral("一等奖"), 2, 1, QStringLiteral("笔记本电脑"));
    AddTier(QStringLiteral("二等奖"), 6, 3);
    for (const char* name : {"张三", "李四", "王五"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    Show();
    QTest::keyClick(m_frm.get(), Qt::Key_Space); // the tier
    ASSERT_EQ(m_frm->Session().State(), DrawState::Ready);
    EXPECT_FALSE(Label("lblFingerprint")->isVisible()) << "nothing sealed yet";
    OpenDrawMenu(*m_frm)->close();
    Item("NSealList")->trigger();
    QLabel* notice = Label("lblNotice");
    ASSERT_TRUE(notice->isVisible());
    const QString fingerprint = DrawRecord::CurrentShortFingerprint();
    EXPECT_TRUE(notice->text().contains(QStringLiteral("名单已封存 · 3 人 · 2 个奖项 · 每人最多中奖一次 · 指纹 ") +
                                        fingerprint));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("一等奖（笔记本电脑）：名额 2 人，每轮 1 人，参与 3 人")));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("二等奖：名额 6 人，每轮 3 人，参与 3 人")));
    EXPECT_EQ(Label("lblFingerprint")->text(), QStringLiteral("指纹 ") + fingerprint);
    EXPECT_TRUE(notice->geometry().bottom() < m_frm->height() - Px(60)) << "clear of the status band";

    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(m_frm->Session().State(), DrawState::Ready) << "the space that dismissed the page rolled nothing";
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    EXPECT_EQ(m_frm->Session().State(), DrawState::Rolling);
}

// The hall's numbers: what the box takes and what it refuses, with the reason in the box itself.
TEST_F(FrmMain, TheHallNumbersBoxTakesThreeToFiveCardsOrOneFreshNumber)
{
    const struct
    {
        bool fresh;
        std::vector<std::pair<const char*, const char*>> rows; // who, the card's numbers
        const char* problem;                                   // empty: taken
        const char* hall;
    } cases[] = {
        {false, {{"公证员", "3 17 42"}, {"工会代表", "8"}}, "请输入 3 至 5 位来宾报的数，现在只有 2 位。", ""},
        {false,
         {{"公证员", "3"}, {"工会代表", "1234567"}, {"来宾", "9"}},
         "第 2 行的数字无效：每个数是 1 至 6 位数字，用空格隔开。",
         ""},
        {false, {{"公证员", "3"}, {"工会代表", "8"}, {"", "9"}}, "请填写第 3 行的报数人。", ""},
        {false, {{"公证员", "3 17 42"}, {"工会代表", "8"}, {"来宾", "123456"}}, "", "3.17.42./8./123456./"},
        {true, {{"来宾", "5"}}, "", "5./"},
        {true, {}, "请输入至少一位来宾报的数。", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        TFrmHallNumbers box(nullptr, c.fresh);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            box.findChild<QLineEdit*>(QStringLiteral("edtBy%1").arg(i + 1))
                ->setText(QString::fromUtf8(c.rows[i].first));
            box.findChild<QLineEdit*>(QStringLiteral("edtNumbers%1").arg(i + 1))
                ->setText(QString::fromUtf8(c.rows[i].second));
        }
        box.accept();
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lblProblem"))->text(), QString::fromUtf8(c.problem));
        EXPECT_EQ(box.result() == QDialog::Accepted, *c.problem == '\0');
        if (*c.problem == '\0') {
            EXPECT_EQ(PublicSeed::HallString(box.Answer()->cards), QString::fromUtf8(c.hall));
        }
    }
    TFrmHallNumbers fresh(nullptr, true);
    fresh.findChild<QPushButton*>(QStringLiteral("btnSkip"))->click();
    ASSERT_TRUE(fresh.Answer());
    EXPECT_TRUE(fresh.Answer()->skip);
    EXPECT_EQ(TFrmHallNumbers(nullptr, false).findChild<QPushButton*>(QStringLiteral("btnSkip")), nullptr)
        << "the first numbers cannot be skipped";
}

// 公开种子 on the stage: the press that seals shows the 公示 page, the next opens the box, the numbers show
// large, and only then do names roll.
TEST_F(FrmMain, ThePublicSeedModeAsksTheHallAfterTheNotice)
{
    Set("DrawMode", "公开种子");
    AddTier(QStringLiteral("一等奖"), 3, 3);
    for (const char* name : {"张三", "李四", "王五", "赵六"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    Show();
    QTest::keyClick(m_frm.get(), Qt::Key_Space); // the tier
    QTest::keyClick(m_frm.get(), Qt::Key_Space); // sealed
    QLabel* notice = Label("lblNotice");
    ASSERT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(QStringLiteral("公开种子模式 · 机器承诺 "))) << notice->text().toStdString();
    QTest::keyClick(m_frm.get(), Qt::Key_Space); // the page goes
    const int names = Label("lblLucky")->font().pixelSize();
    Operator::AnswerWhenShown<TFrmHallNumbers>([](TFrmHallNumbers* box) {
        const char* const rows[][2] = {{"公证员", "3 17 42"}, {"工会代表", "8"}, {"来宾", "123456"}};
        for (int i = 0; i < 3; ++i) {
            box->findChild<QLineEdit*>(QStringLiteral("edtBy%1").arg(i + 1))->setText(QString::fromUtf8(rows[i][0]));
            box->findChild<QLineEdit*>(QStringLiteral("edtNumbers%1").arg(i + 1))
                ->setText(QString::fromUtf8(rows[i][1]));
        }
        box->accept();
    });
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    EXPECT_TRUE(Label("lblLucky")->text().contains(QStringLiteral("3 · 17 · 42 ｜ 8 ｜ 123456")))
        << Label("lblLucky")->text().toStdString();
    EXPECT_GT(Label("lblLucky")->font().pixelSize(), names) << "larger than the names";
    EXPECT_TRUE(m_frm->DrawArea().contains(Label("lblLucky")->geometry())) << "and within the draw area";
    EXPECT_EQ(m_frm->Session().State(), DrawState::Ready);
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    EXPECT_EQ(m_frm->Session().State(), DrawState::Rolling);
    m_frm->Session().CancelRoll();
    EXPECT_EQ(Label("lblLucky")->font().pixelSize(), names) << "the prompt at the names' size again";
}

// The printed record is a PDF of A4 pages.
TEST_F(FrmMain, ThePrintedRecordIsAPdf)
{
    AddTier(QStringLiteral("一等奖"), 2, 1);
    for (const char* name : {"张三", "李四", "王五"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    DrawRecord::SealNow();
    QTemporaryDir folder;
    const QString path = folder.filePath(RecordExport::ReportFileName);
    WriteRecordPdf(path, RecordExport::ReportHtml());
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 595"));
}

TEST_F(FrmMain, TypingStartsNothingAndARollCanBeCancelled)
{
    AddTier(QStringLiteral("一等奖"), 2, 1);
    for (const char* name : {"张三", "李四", "王五"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    Show();
    QApplication::processEvents();
    EXPECT_FALSE(m_frm->Console().isVisible()) << "one screen: no console";
    m_frm->SetGuards({0, 0, 0, 1000});
    QTest::keyClick(m_frm.get(), Qt::Key_Space); // the tier
    ASSERT_EQ(m_frm->Session().State(), DrawState::Ready);
    QTest::keyClicks(m_frm.get(), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(m_frm->Session().State(), DrawState::Ready) << "the spaces of a typed name start no roll";
    QTest::qWait(1100);
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    ASSERT_EQ(m_frm->Session().State(), DrawState::Rolling) << "a space on its own is a command";
    QTest::qWait(250); // a few ticks: names on screen

    QMenu* menu = OpenDrawMenu(*m_frm);
    EXPECT_FALSE(Item("NPrizeAgain")->isEnabled());
    EXPECT_TRUE(Item("NCancelRound")->isEnabled());
    for (const char* item : {"NOpenPrizeTask", "NShowLuckyName", "NPrize", "NName", "NExportLucky", "NSetting",
                             "NCloseAll", "NSealList", "NExportRecord", "NVerifyRecord", "NShowNotice"})
        EXPECT_FALSE(Item(item)->isEnabled()) << item << ": ignored or taking the keys while names roll";
    // The roll sealed the list: its fingerprint stays in the corner, clear of the names.
    EXPECT_TRUE(Label("lblFingerprint")->isVisible());
    EXPECT_TRUE(Label("lblFingerprint")->text().startsWith(QStringLiteral("指纹 ")));
    EXPECT_FALSE(Label("lblFingerprint")->geometry().intersects(Board()->geometry()));
    menu->close();
    QTest::keyClick(m_frm.get(), Qt::Key_Backspace);
    EXPECT_EQ(m_frm->Session().State(), DrawState::Ready);
    EXPECT_FALSE(Timer("tmrPreview")->isActive());
    EXPECT_FALSE(Board()->isVisible()) << "the rolling names are gone";
    EXPECT_EQ(Label("lblLucky")->text(), DrawPrompt);
    EXPECT_EQ(Label("lblCurrentPrize")->text(), RollCancelledStatus);
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) from tb_Name where PrizeID is not null"), DatabaseFile)
                  .FieldAsInteger(0),
              0);
    OpenDrawMenu(*m_frm)->close();
    EXPECT_TRUE(Item("NPrizeAgain")->isEnabled());
    EXPECT_FALSE(Item("NCancelRound")->isEnabled());
    for (const char* item : {"NOpenPrizeTask", "NPrize", "NName", "NExportLucky", "NSetting", "NCloseAll", "NSealList",
                             "NExportRecord", "NVerifyRecord"})
        EXPECT_TRUE(Item(item)->isEnabled()) << item;

    QTest::qWait(1100);
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    ASSERT_EQ(m_frm->Session().State(), DrawState::Rolling);
    QTest::qWait(250);
    ChooseDrawMenuItem(*m_frm, "NCancelRound");
    EXPECT_EQ(m_frm->Session().State(), DrawState::Ready);
    EXPECT_EQ(Label("lblCurrentPrize")->text(), RollCancelledStatus);
}

#ifndef _WIN32 // this machine's sqlcipher command-line client holds the file
// Another program holding the file at the stop: every box the stage shows says first in Chinese what
// happened and never puts a statement on the projector, whether the round could not be stored (and is
// given up) or was stored and the tier could not be read again after it.
TEST_F(FrmMain, TheStagesFailureBoxesSayWhatHappenedInChineseWithoutSql)
{
    AddTier(QStringLiteral("一等奖"), 3, 1);
    for (const char* name : {"张三", "李四", "王五", "赵六"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    const QString database = m_folder.DataPath(QStringLiteral("Data.dll"));
    DataChanges changes;
    m_frm->WatchChanges(changes);
    Show();
    const auto roll = [this] {
        QTest::keyClick(m_frm.get(), Qt::Key_Space);
        ASSERT_EQ(m_frm->Session().State(), DrawState::Rolling);
        QTest::qWait(150);
    };
    const auto expectReadable = [this] {
        ASSERT_FALSE(m_ui.shown.empty());
        for (const auto& box : m_ui.shown) {
            EXPECT_GT(box.text.front().unicode(), 0x2E80) << "Chinese first: " << box.text.toStdString();
            EXPECT_FALSE(box.text.contains(QStringLiteral("select"), Qt::CaseInsensitive)) << box.text.toStdString();
            EXPECT_FALSE(box.text.contains(QStringLiteral("update"), Qt::CaseInsensitive)) << box.text.toStdString();
        }
    };
    QTest::keyClick(m_frm.get(), Qt::Key_Space); // the tier

    // The round is given up while the other program holds the whole file.
    roll();
    {
        ForeignTransaction holder(database, ForeignHold);
        m_ui.shown.clear();
        QTest::keyClick(m_frm.get(), Qt::Key_Space); // no choice scripted: 放弃本轮
        ASSERT_EQ(m_ui.shown.size(), 1u) << "one box for one failure";
        expectReadable();
    }

    // Stored; then, before the tier is read again, the other program takes the file.
    std::unique_ptr<ForeignTransaction> holder;
    const QObject listWindow; // another window that follows the winners
    changes.Subscribe(&listWindow, DataChange::Winners,
                      [&] { holder = std::make_unique<ForeignTransaction>(database, ForeignHold); });
    roll();
    m_ui.shown.clear();
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    ASSERT_TRUE(holder);
    holder.reset();
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) from tb_Name where PrizeID is not null"), DatabaseFile)
                  .FieldAsInteger(0),
              1);
    ASSERT_EQ(m_ui.shown.size(), 1u);
    expectReadable();
    EXPECT_TRUE(m_ui.shown[0].text.startsWith(QStringLiteral("文件被其他程序占用，请关闭其他程序后重试\n\n")))
        << m_ui.shown[0].text.toStdString();
}
#endif

// The prompt, a lone winner's card and a single column of names stand under the titles' middle (the draw
// area itself ends at the prize panel); a main title longer than the screen is wide is made smaller; the
// names are spoken to screen readers, the winners once marked.
TEST_F(FrmMain, TheStageIsCentredUnderTheTitlesAndSpokenToScreenReaders)
{
    Set("MainTitle", QString(60, QChar(0x5E74)).toUtf8().constData());
    AddTier(QStringLiteral("一等奖"), 1, 1, QStringLiteral("电视"));
    AddTier(QStringLiteral("二等奖"), 3, 3);
    for (const char* name : {"张三", "李四", "王五", "赵六"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    Show();
    const int middle = m_frm->width() / 2;
    QLabel* title = Label("lblMainTitle");
    EXPECT_GE(title->x(), 0);
    EXPECT_LE(title->geometry().right(), m_frm->width()) << "the long title fits the screen";
    QLabel* prompt = Label("lblLucky");
    EXPECT_NEAR(prompt->geometry().center().x(), middle, 2);

    const auto round = [this] {
        QTest::keyClick(m_frm.get(), Qt::Key_Space);
        EXPECT_TRUE(WaitUntil([this] { return !m_frm->Session().RoundSet().isEmpty(); }));
        QTest::keyClick(m_frm.get(), Qt::Key_Space);
    };
    QTest::keyClick(m_frm.get(), Qt::Key_Space); // the tier
    round();
    ASSERT_TRUE(Board()->IsCard());
    // Centred under the titles, or as near as the panel lets it (a name as wide as the area ends at its edge).
    const QRect card = Board()->NameRect(0).translated(Board()->pos());
    const QRect area = Board()->geometry();
    EXPECT_TRUE(area.contains(card));
    EXPECT_TRUE(std::abs(card.center().x() - middle) <= 2 || card.right() >= area.right() - 1)
        << card.center().x() << " " << middle;
    EXPECT_GT(card.center().x(), area.center().x()) << "not at the middle of the area left of the panel";
    const QString winner = Board()->Names().front();
    EXPECT_EQ(Board()->accessibleName(),
              QStringLiteral("中奖者：") + winner + QStringLiteral("，奖项：一等奖，奖品：电视"));

    round();
    ASSERT_EQ(Board()->Names().size(), 3);
    EXPECT_EQ(Board()->accessibleName(),
              QStringLiteral("中奖者（3 名）：") + Board()->Names().join(QStringLiteral("、")));
}

// A title of 60 points would run over the subtitle at its usual place: the subtitle goes just below it.
TEST_F(FrmMain, ALargeTitleNeverCoversTheSubtitle)
{
    Set("MainTitleFontSize", "60");
    Set("SubTitleFontSize", "40");
    Show();
    const QRect main = Label("lblMainTitle")->geometry();
    const QRect sub = Label("lblSubTitle")->geometry();
    EXPECT_FALSE(main.intersects(sub)) << main.bottom() << " / " << sub.top();
    EXPECT_GT(sub.top(), main.bottom());
}

// A tier drawn from a scope says so under its panel, for the hall to read: the scope at once, its head
// count as soon as the names read ahead are in; the panel stays clear of the draw area.
TEST_F(FrmMain, ATiersScopeShowsUnderItsPanel)
{
    AddTier(QStringLiteral("特等奖"), 1, 1);
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Prize set Scope = '仅:正式员工'"), DatabaseFile));
    for (const char* name : {"张三", "李四", "王五", "赵六"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set Groups = '正式员工' where Title <> '赵六'"), DatabaseFile));
    Show();
    QTest::keyClick(m_frm.get(), Qt::Key_Space);
    QLabel* panel = Label("lblPrizeTitle");
    EXPECT_TRUE(panel->text().startsWith(QStringLiteral("奖项：特等奖\n参与范围：正式员工")))
        << panel->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->text().endsWith(QStringLiteral("（3 人）")); }, 5000))
        << panel->text().toStdString();
    EXPECT_LE(panel->geometry().right(), m_frm->width());
    EXPECT_FALSE(panel->geometry().intersects(Board()->geometry()));
    // The tier shown again after someone joined the scope: the count is the new read's, never the last one's.
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set Groups = '正式员工'"), DatabaseFile));
    m_frm->Session().LoadCurrentPrize();
    EXPECT_FALSE(panel->text().endsWith(QStringLiteral("（3 人）"))) << panel->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->text().endsWith(QStringLiteral("（4 人）")); }, 5000))
        << panel->text().toStdString();
}

// A roll repaints only the part of the board its names pass through: what the screen shows once the names
// rest must be the stage painted afresh, with no trace of a longer name that left a cell (names of 2 to 16
// characters, over the background picture), in the first round and in a round of pages after a stop (whose
// page marker the roll must show).
TEST_F(FrmMain, WhatARollLeavesOnScreenIsTheStagePaintedAfresh)
{
    AddTier(QStringLiteral("一等奖"), 400, 200);
    for (int i = 0; i < 500; ++i) {
        const QString name = QString(2 + (i * 7) % 15, QChar(0x5F20 + i % 9));
        ASSERT_TRUE(AddParticipant(SqlLiteral(name + QString::number(i))));
    }
    Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frm.get()));
    QTest::keyClick(m_frm.get(), Qt::Key_Space); // the tier
    for (int round = 1; round <= 2; ++round) {
        if (round == 2) {
            Timer("tmrPreview")->start();
            QTest::keyClick(m_frm.get(), Qt::Key_Space); // the stop: stored and marked
            ASSERT_TRUE(WaitUntil([this] { return Board()->IsRevealed() && !Board()->IsAnimating(); }));
        }
        QTest::keyClick(m_frm.get(), Qt::Key_Space); // the roll
        ASSERT_TRUE(WaitUntil([this] { return m_frm->Session().State() == DrawState::Rolling; }));
        ASSERT_TRUE(WaitUntil([this] { return !m_frm->Session().RoundSet().isEmpty(); }));
        QTest::qWait(700);           // several ticks slide
        Timer("tmrPreview")->stop(); // the names come to rest where the last tick put them
        ASSERT_TRUE(WaitUntil([this] { return !Board()->IsAnimating(); }));
        QApplication::processEvents();
        ASSERT_FALSE(Board()->PageText().isEmpty()) << "a round in pages";
        EXPECT_EQ(BoardPixelsUnlikeAFreshPaint(), 0)
            << "round " << round << ": pixels of the board that differ from a fresh paint";
    }
}

// Under load a tick's names can come while the last tick's are still sliding, or before the last tick's
// first frame: the names two ticks back, halfway out of their cells or still at rest, and wider than both
// newer sets, must not stay on screen.
TEST_F(FrmMain, NamesLeftHalfwayByATickThatCameEarlyAreWipedToo)
{
    Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frm.get()));
    TRoundBoard* board = Board();
    const auto names = [](int length, char16_t first) {
        QStringList set;
        for (int i = 0; i < 12; ++i)
            set << QString(length, QChar(first + i));
        return set.join(u'\n');
    };
    // The third set comes at once after the second set's first frame (when that frame moved the names), or
    // before any frame of the second.
    struct ThirdSetOnTheFirstFrame : QObject
    {
        TRoundBoard* board = nullptr;
        std::function<void()> third;
        bool painted = false;
        bool sent = false;
        bool eventFilter(QObject* /*watched*/, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                if (board->IsAnimating()) { // a frame of the slide, not the one at rest
                    sent = true;
                    QTimer::singleShot(0, board, third);
                }
            }
            return false;
        }
    };
    for (const bool aFrameBetween : {true, false}) {
        SCOPED_TRACE(aFrameBetween ? "a frame of the slide between" : "no frame between");
        ThirdSetOnTheFirstFrame thirdSet;
        thirdSet.board = board;
        thirdSet.third = [&] { m_frm->ShowRoundSet(names(2, u'张')); };
        // A machine too slow for a frame within the slide gets more tries.
        for (int attempt = 0; attempt < 5 && !thirdSet.sent; ++attempt) {
            m_frm->PrepareRound(12, names(14, u'王').split(u'\n'));
            m_frm->ShowRoundSet(names(14, u'王'));
            ASSERT_TRUE(WaitUntil([board] { return !board->IsAnimating(); }));
            QApplication::processEvents();
            if (!aFrameBetween) {
                m_frm->ShowRoundSet(names(2, u'李'));
                thirdSet.third();
                thirdSet.sent = true;
                break;
            }
            thirdSet.painted = false;
            board->installEventFilter(&thirdSet);
            m_frm->ShowRoundSet(names(2, u'李'));
            ASSERT_TRUE(WaitUntil([&] { return thirdSet.painted; }));
            board->removeEventFilter(&thirdSet);
        }
        ASSERT_TRUE(thirdSet.sent) << "no frame of a slide came before the slide's end";
        ASSERT_TRUE(WaitUntil([&] { return board->Names().front().startsWith(u'张') && !board->IsAnimating(); }));
        QApplication::processEvents();
        EXPECT_EQ(BoardPixelsUnlikeAFreshPaint(), 0) << "pixels of the board that differ from a fresh paint";
    }
}
