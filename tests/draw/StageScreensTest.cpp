// The stage as the hall sees it, on a rehearsal laptop, a projector and a 4K wall: every round fits or
// is paged, never over the titles, the prize panel or the status band; the stage keeps to the screen the
// settings give it, the operator's windows keep off it, and an unplugged screen does not end the event.
#include "draw/StageScreens.h"
#include "app/IniHelper.h"
#include "app/ui/OperatorScreen.h"
#include "app/ui/StretchImage.h"
#include "draw/DrawAppearance.h"
#include "draw/StageLayout.h"
#include "draw/ui/ListingLabel.h"
#include "draw/ui/RoundBoard.h"
#include "draw/ui/ufrmConsole.h"
#include "draw/ui/ufrmMain.h"
#include "settings/ui/ufrmSetting.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Names as a staff list has them: two to four characters, some with a department or a staff number
// (plain: the names alone).
QStringList StaffNames(int count, std::uint64_t seed, bool plain = false)
{
    static const char* const surnames[] = {"王", "李", "张", "刘", "陈", "欧阳", "司马", "杜", "黄", "周"};
    static const char* const given[] = {"萱", "建国", "晓明", "子涵", "一", "思远", "雨桐", "浩然", "嘉怡", "伟"};
    static const char* const suffixes[] = {"", "", "", "（财务部）", "（研发中心）", " A", ""};
    std::mt19937_64 random(seed);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(surnames[random() % 10]) + QString::fromUtf8(given[random() % 10]);
        names << (plain ? name : name + QString::fromUtf8(suffixes[random() % 7]) + QString::number(i));
    }
    return names;
}

QStringList Longest(QStringList names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.toUtf8().size() > b.toUtf8().size(); });
    return names.mid(0, 48);
}

class StageScreens : public testing::Test
{
protected:
    StageScreens()
    {
        SetScreens(TestScreens());
        m_frm->SetGuards(StageGuards::Off());
    }
    ~StageScreens() override
    {
        m_frm.reset();
        SetScreens(TestScreens());
    }

    static void Set(const QString& key, const QString& value)
    {
        ASSERT_TRUE(IniWriteString(ConfigSection, key, value, ConfigFile));
    }
    // The stage full screen on the named screen.
    void ShowOn(const char* screen)
    {
        Set(QStringLiteral("StageScreen"), QString::fromLatin1(screen));
        m_frm->show();
        QApplication::processEvents();
        m_frm->ToggleFullScreen();
        QApplication::processEvents();
    }
    TRoundBoard* Board() const { return m_frm->findChild<TRoundBoard*>(QStringLiteral("boardRound")); }
    QRect Geometry(const char* name) const { return m_frm->findChild<QWidget*>(QString::fromLatin1(name))->geometry(); }
    // What a name may never cover.
    std::vector<std::pair<const char*, QRect>> Forbidden() const
    {
        std::vector<std::pair<const char*, QRect>> rects;
        for (const char* name : {"lblMainTitle", "lblSubTitle", "lblPrizeTitle", "imgPrizePic", "imgBottom"})
            rects.emplace_back(name, Geometry(name));
        return rects;
    }
    // Turns through every page: the round's names that were on screen, each checked where it was drawn.
    QSet<int> CheckEveryPage(const QString& trace)
    {
        TRoundBoard* board = Board();
        const QRect area = m_frm->DrawArea();
        const auto forbidden = Forbidden();
        QSet<int> seen;
        for (int page = 0; page < board->Grid().pages; ++page) {
            for (int i = 0; i < board->Names().size(); ++i) {
                const QRect at = board->NameRect(i).translated(board->pos());
                if (at.isEmpty())
                    continue;
                seen.insert(i);
                EXPECT_TRUE(area.contains(at)) << trace.toStdString() << " name " << i;
                for (const auto& [name, rect] : forbidden)
                    EXPECT_FALSE(at.intersects(rect)) << trace.toStdString() << " name " << i << " meets " << name;
            }
            board->TurnPage(1);
        }
        EXPECT_EQ(board->Page(), 0) << "the pages turn round";
        return seen;
    }

    TempExeFolder m_folder;
    RecordingUserInterface m_ui;
    std::unique_ptr<TFrmMain> m_frm = std::make_unique<TFrmMain>(7);
};

} // namespace

// Rounds of 1 to 1,000 at settings sizes from 36 to 70 points on the three screens, of names with and
// without departments: every name is on the stage or on one of its pages, inside the draw area and clear
// of the titles, the panel and the band, at no less than the legible floor and no more than the settings'
// size. A round in pages shares its names evenly: no page is a stub.
TEST_F(StageScreens, EveryRoundFitsEveryScreen)
{
    for (const bool plain : {false, true}) {
        const QStringList pool = StaffNames(1000, 11, plain);
        const QStringList widest = Longest(pool);
        for (const TestScreen& screen : TestScreens()) {
            for (const int points : {36, 50, 70}) {
                Set(QStringLiteral("LuckyFontSize"), QString::number(points));
                m_frm = std::make_unique<TFrmMain>(7);
                ShowOn(screen.name);
                ASSERT_EQ(m_frm->geometry(), screen.geometry);
                m_frm->ShowPrizePanel(QStringLiteral("二等奖"), QStringLiteral("华为 MateBook X Pro 笔记本电脑"),
                                      QString());
                const double scale = m_frm->StageScale();
                EXPECT_DOUBLE_EQ(scale, screen.geometry.height() / 1080.0);
                const int floor = StageLayout::Scaled(StageLayout::FloorPixels, scale);
                for (const int count : {1, 10, 50, 200, 1000}) {
                    const QString trace = QStringLiteral("%1 at %2 pt, a round of %3%4")
                                              .arg(QLatin1String(screen.name))
                                              .arg(points)
                                              .arg(count)
                                              .arg(plain ? QStringLiteral(" plain names") : QString());
                    m_frm->PrepareRound(count, widest);
                    m_frm->ShowRoundSet(pool.mid(0, count).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
                    const QSet<int> seen = CheckEveryPage(trace);
                    EXPECT_EQ(seen.size(), count) << trace.toStdString();
                    EXPECT_GE(Board()->TextPixels(), floor) << trace.toStdString();
                    EXPECT_LE(Board()->TextPixels(), StageLayout::FontPixels(points, scale)) << trace.toStdString();
                    EXPECT_EQ(Board()->PageText().isEmpty(), Board()->Grid().pages == 1);
                    if (const StageLayout::RoundGrid& grid = Board()->Grid(); grid.pages > 1) {
                        const int last = count - (grid.pages - 1) * grid.PerPage();
                        EXPECT_GE(2 * last, grid.PerPage()) << trace.toStdString() << ": pages share the round";
                    }
                }
            }
        }
    }
}

// The roll keeps every cell where it is: new names of other widths do not move the grid.
TEST_F(StageScreens, CellsKeepTheirPlaceForTheWholeRoll)
{
    ShowOn("projector");
    const QStringList pool = StaffNames(400, 5);
    m_frm->PrepareRound(10, Longest(pool));
    const StageLayout::RoundGrid grid = Board()->Grid();
    for (int tick = 0; tick < 5; ++tick) {
        m_frm->ShowRoundSet(pool.mid(tick * 10, 10).join(QStringLiteral("\r\n")));
        EXPECT_EQ(Board()->Grid().cell, grid.cell);
        EXPECT_EQ(Board()->Grid().columns, grid.columns);
        EXPECT_EQ(Board()->Grid().fontPixels, grid.fontPixels);
        EXPECT_TRUE(Board()->IsAnimating()) << "each tick slides its names in";
    }
    EXPECT_TRUE(WaitUntil([this] { return !Board()->IsAnimating(); })) << "between ticks nothing is painted";
}

// A lone winner becomes a card: the name far larger than in the roll, about a quarter of the screen high
// at most, with the tier and the prize beneath, all inside the draw area.
TEST_F(StageScreens, ALoneWinnerIsShownAsACard)
{
    for (const TestScreen& screen : TestScreens()) {
        m_frm = std::make_unique<TFrmMain>(7);
        ShowOn(screen.name);
        m_frm->ShowPrizePanel(QStringLiteral("特等奖"), QStringLiteral("汽车"), QString());
        m_frm->PrepareRound(1, {QStringLiteral("欧阳思远（研发中心）12")});
        m_frm->ShowRoundSet(QStringLiteral("张伟\r\n"));
        const int rolling = Board()->TextPixels();
        m_frm->RevealWinners();
        EXPECT_TRUE(Board()->IsCard());
        EXPECT_GE(Board()->TextPixels(), 2 * rolling) << screen.name;
        EXPECT_LE(Board()->TextPixels(), screen.geometry.height() / 4) << screen.name;
        const QRect card = Board()->NameRect(0).translated(Board()->pos());
        EXPECT_TRUE(m_frm->DrawArea().contains(card)) << screen.name;
        for (const auto& [name, rect] : Forbidden())
            EXPECT_FALSE(card.intersects(rect)) << screen.name << " card meets " << name;
        EXPECT_TRUE(WaitUntil([this] { return !Board()->IsAnimating(); })) << "the mark settles within a second";
    }
}

// A card on the wall, then the wall is unplugged: the card is sized again for the laptop it lands on.
TEST_F(StageScreens, ACardFollowsTheStageToASmallerScreen)
{
    ShowOn("wall");
    m_frm->ShowPrizePanel(QStringLiteral("特等奖"), QStringLiteral("汽车"), QString());
    m_frm->PrepareRound(1, {QStringLiteral("欧阳思远")});
    m_frm->ShowRoundSet(QStringLiteral("欧阳思远\r\n"));
    m_frm->RevealWinners();
    ASSERT_TRUE(Board()->IsCard());
    SetScreens({TestScreens()[0]});
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(m_frm->geometry(), ScreenNamed("laptop")->geometry());
    EXPECT_LE(Board()->TextPixels(), 768 / 4);
    EXPECT_TRUE(m_frm->DrawArea().contains(Board()->NameRect(0).translated(Board()->pos())));
}

// A round in pages: ← and → turn them, and after the stop they turn by themselves.
TEST_F(StageScreens, ARoundInPagesTurnsByKeyAndByItself)
{
    ShowOn("laptop");
    const QStringList pool = StaffNames(1000, 3);
    m_frm->PrepareRound(1000, Longest(pool));
    m_frm->ShowRoundSet(pool.join(QStringLiteral("\r\n")));
    const int pages = Board()->Grid().pages;
    ASSERT_GT(pages, 1);
    EXPECT_EQ(Board()->PageText(), QStringLiteral("第 1/%1 页").arg(pages));
    EXPECT_FALSE(Board()->IsTurningPages()) << "not while the names roll";
    QTest::keyClick(m_frm.get(), Qt::Key_Right);
    EXPECT_EQ(Board()->PageText(), QStringLiteral("第 2/%1 页").arg(pages));
    QTest::keyClick(m_frm.get(), Qt::Key_Left);
    QTest::keyClick(m_frm.get(), Qt::Key_Left);
    EXPECT_EQ(Board()->PageText(), QStringLiteral("第 %1/%1 页").arg(pages));
    m_frm->RevealWinners();
    EXPECT_TRUE(Board()->IsTurningPages());

    // The next round starts on its first page, and its pages wait for its stop.
    m_frm->PrepareRound(1000, Longest(pool));
    m_frm->ShowRoundSet(pool.join(QStringLiteral("\r\n")));
    EXPECT_EQ(Board()->Page(), 0);
    EXPECT_FALSE(Board()->IsTurningPages());
    m_frm->ShowPrompt(QStringLiteral("请按空格键开始抽奖"));
    EXPECT_FALSE(Board()->IsTurningPages()) << "the prompt ends the pages";
}

// The stage goes full screen on the screen the settings name and stays there through Esc; the other
// windows open on another screen.
TEST_F(StageScreens, TheStageKeepsItsScreenAndTheOperatorTheOther)
{
    ShowOn("projector");
    EXPECT_EQ(m_frm->geometry(), ScreenNamed("projector")->geometry());
    QTest::keyClick(m_frm.get(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(m_frm->IsFullScreenPresentation());
    EXPECT_EQ(m_frm->screen(), ScreenNamed("projector")) << "out of full screen, on the same screen";
    QTest::keyClick(m_frm.get(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(m_frm->geometry(), ScreenNamed("projector")->geometry());

    QWidget settings;
    settings.resize(400, 300);
    m_frm->SetPeers({nullptr, nullptr, &settings, nullptr, {}});
    m_frm->findChild<QAction*>(QStringLiteral("NSetting"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(settings.isVisible());
    EXPECT_NE(settings.screen(), ScreenNamed("projector"));
    EXPECT_FALSE(settings.frameGeometry().intersects(ScreenNamed("projector")->geometry()));

    // A box is the stage's child (the active window's): unplaced, it would be centred over the stage.
    QDialog box(m_frm.get());
    box.resize(300, 120);
    OperatorScreen::Place(&box);
    box.show();
    QApplication::processEvents();
    EXPECT_TRUE(ScreenNamed("laptop")->geometry().contains(box.geometry())) << "boxes too";
    box.hide();
    // A dialog nobody placed (a save dialog over the results) goes there as it shows.
    QDialog unplaced(m_frm.get());
    unplaced.resize(300, 120);
    unplaced.show();
    QApplication::processEvents();
    EXPECT_TRUE(ScreenNamed("laptop")->geometry().contains(unplaced.geometry())) << "every window as it shows";
    unplaced.hide();
    m_frm->SetPeers({});
}

// With two screens the operator's console stands on the other screen: what the hall sees, the tier and round
// under way, the next tier, the status line, and a button for the space bar, for cancelling and for every
// item of the menu. The draw runs from it without a mouse on the projector.
TEST_F(StageScreens, TheOperatorsConsoleRunsTheDrawFromTheOtherScreen)
{
    AddTier(QStringLiteral("一等奖"), 2, 1);
    AddTier(QStringLiteral("二等奖"), 1, 1);
    for (const char* name : {"张三", "李四", "王五", "赵六"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    ShowOn("projector");
    TfrmConsole& console = m_frm->Console();
    ASSERT_TRUE(WaitUntil([&] { return console.isVisible(); }));
    EXPECT_FALSE(console.frameGeometry().intersects(ScreenNamed("projector")->geometry()));
    const auto label = [&](const char* name) { return console.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    const auto button = [&](const char* name) {
        return console.findChild<QAbstractButton*>(QString::fromLatin1(name));
    };
    for (QAction* action : m_frm->MenuActions()) {
        if (!action->isSeparator() && action->objectName() != QStringLiteral("NCancelRound") &&
            action->objectName() != QStringLiteral("NConsole")) {
            EXPECT_NE(button(("btn" + action->objectName().toStdString()).c_str()), nullptr)
                << action->objectName().toStdString();
        }
    }

    QTest::mouseClick(button("btnSpace"), Qt::LeftButton);
    console.Refresh();
    EXPECT_EQ(m_frm->Session().State(), DrawState::Ready);
    EXPECT_EQ(label("lblTier"), QStringLiteral("一等奖"));
    EXPECT_EQ(label("lblNextTier"), QStringLiteral("下一个奖项：二等奖"));
    EXPECT_EQ(label("lblStatus"), QStringLiteral("状态：") + m_frm->StatusText());
    EXPECT_EQ(button("btnSpace")->text(), QStringLiteral("开始抽奖 (空格)"));

    QTest::mouseClick(button("btnSpace"), Qt::LeftButton);
    ASSERT_TRUE(m_frm->Session().RollRunning());
    EXPECT_EQ(button("btnSpace")->text(), QStringLiteral("停止 (空格)"));
    EXPECT_TRUE(button("btnCancelRound")->isEnabled());
    EXPECT_FALSE(button("btnNPrizeAgain")->isEnabled()) << "the menu's state, mirrored";
    QTest::mouseClick(button("btnCancelRound"), Qt::LeftButton);
    EXPECT_EQ(m_frm->StatusText(), RollCancelledStatus);

    // A presenter's clicker aimed at the console: its space reaches the stage.
    QTest::keyClick(&console, Qt::Key_Space);
    ASSERT_TRUE(m_frm->Session().RollRunning());
    ASSERT_TRUE(WaitUntil([this] { return !m_frm->Session().RoundSet().isEmpty(); }));
    QTest::mouseClick(button("btnSpace"), Qt::LeftButton);
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) from tb_Name where PrizeID is not null"), DatabaseFile)
                  .FieldAsInteger(0),
              1);
    ASSERT_TRUE(WaitUntil([&] {
        const QPixmap preview = console.findChild<QLabel*>(QStringLiteral("imgPreview"))->pixmap();
        return !preview.isNull() && preview.width() > 100;
    })) << "the live preview";

    // One screen: no console.
    SetScreens({TestScreens()[1]});
    QApplication::processEvents();
    EXPECT_TRUE(WaitUntil([&] { return !console.isVisible(); }));
}

// At the venue the projector comes up under another name: the stage finds it by its place and size. When
// the named screen is not there at all, the console says so and moves the stage where the operator says.
TEST_F(StageScreens, TheStageScreenIsFoundByPlaceAndTheConsoleOffersToMoveIt)
{
    Set(QStringLiteral("StageScreen"), QStringLiteral("HDMI-9"));
    Set(QStringLiteral("StageScreenGeometry"), ScreenGeometryText(ScreenNamed("projector")->geometry()));
    m_frm->show();
    QApplication::processEvents();
    m_frm->ToggleFullScreen();
    QApplication::processEvents();
    EXPECT_EQ(m_frm->geometry(), ScreenNamed("projector")->geometry()) << "the same place and size";
    EXPECT_FALSE(m_frm->StageScreenMissing());

    Set(QStringLiteral("StageScreenGeometry"), QStringLiteral("0,0,1280,720"));
    m_frm->ApplyAppearance();
    ASSERT_TRUE(m_frm->StageScreenMissing());
    TfrmConsole& console = m_frm->Console();
    ASSERT_TRUE(WaitUntil([&] { return console.isVisible(); }));
    console.Refresh();
    EXPECT_TRUE(console.findChild<QWidget*>(QStringLiteral("pnlScreens"))->isVisible());
    EXPECT_EQ(console.findChild<QLabel*>(QStringLiteral("lblScreenMissing"))->text(),
              MissingStageScreenText(QStringLiteral("HDMI-9"), QRect(0, 0, 1280, 720)));
    auto* screens = console.findChild<QComboBox*>(QStringLiteral("cbbScreens"));
    screens->setCurrentIndex(screens->findData(QStringLiteral("wall")));
    QTest::mouseClick(console.findChild<QPushButton*>(QStringLiteral("btnMoveStage")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(m_frm->geometry(), ScreenNamed("wall")->geometry());
    EXPECT_EQ(IniReadString(ConfigSection, QStringLiteral("StageScreen"), QString(), ConfigFile),
              QStringLiteral("wall"));
    EXPECT_EQ(IniReadString(ConfigSection, QStringLiteral("StageScreenGeometry"), QString(), ConfigFile),
              ScreenGeometryText(ScreenNamed("wall")->geometry()));
    EXPECT_FALSE(console.findChild<QWidget*>(QStringLiteral("pnlScreens"))->isVisible());
}

// With one screen the operator's windows open above the full-screen stage, never behind it.
TEST_F(StageScreens, OnOneScreenTheOtherWindowsOpenAboveTheStage)
{
    SetScreens({TestScreens()[1]});
    ShowOn("projector");
    QWidget nameList;
    m_frm->SetPeers({nullptr, &nameList, nullptr, nullptr, {}});
    m_frm->findChild<QAction*>(QStringLiteral("NName"))->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(nameList.windowHandle());
    EXPECT_EQ(nameList.windowHandle()->transientParent(), m_frm->windowHandle());
    m_frm->SetPeers({});
}

// The projector's cable is pulled in the middle of the event: the stage moves to a screen that is left,
// laid out for it, and the draw goes on.
TEST_F(StageScreens, TheStageSurvivesItsScreenGoingAway)
{
    AddTier(QStringLiteral("一等奖"), 2, 2);
    for (const QString& name : StaffNames(5, 9))
        ASSERT_TRUE(AddParticipant(SqlLiteral(name)));
    ShowOn("wall");
    ASSERT_EQ(m_frm->geometry(), ScreenNamed("wall")->geometry());
    SetScreens({TestScreens()[0], TestScreens()[1]});
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_NE(m_frm->screen(), nullptr);
    const QScreen* now = m_frm->screen();
    EXPECT_EQ(m_frm->geometry(), now->geometry()) << "full screen on the screen that is left";
    EXPECT_DOUBLE_EQ(m_frm->StageScale(), now->geometry().height() / 1080.0);
    EXPECT_TRUE(m_frm->rect().contains(m_frm->DrawArea()));

    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(m_frm.get(), Qt::Key_Space);
        if (press == 1) {
            ASSERT_TRUE(WaitUntil([this] { return !m_frm->Session().RoundSet().isEmpty(); }));
        }
    }
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID = 1"), DatabaseFile)
                  .FieldAsInteger(0),
              2);
    EXPECT_TRUE(Board()->IsRevealed());
}

// 舞台显示屏 in the settings: the screens by name and size; a choice moves the stage at once, and a screen
// the settings name that is not connected is kept listed while the stage stays where it is.
TEST_F(StageScreens, TheSettingsChooseTheStageScreen)
{
    ShowOn("laptop");
    TfrmSetting settings;
    settings.SetDrawWindow(m_frm.get(), [this] { m_frm->ApplyAppearance(); });
    m_frm->SetPeers({nullptr, nullptr, &settings, nullptr, {}});
    m_frm->findChild<QAction*>(QStringLiteral("NSetting"))->trigger();
    QApplication::processEvents();
    EXPECT_NE(settings.screen(), ScreenNamed("laptop")) << "not over the stage";
    auto* screens = settings.findChild<QComboBox*>(QStringLiteral("cbbStageScreen"));
    ASSERT_EQ(screens->count(), 4);
    EXPECT_EQ(screens->currentData().toString(), QStringLiteral("laptop"));
    EXPECT_EQ(screens->itemText(3), QStringLiteral("wall（3840×2160）"));

    screens->setCurrentIndex(3);
    QApplication::processEvents();
    EXPECT_EQ(IniReadString(ConfigSection, QStringLiteral("StageScreen"), QString(), ConfigFile),
              QStringLiteral("wall"));
    EXPECT_EQ(m_frm->geometry(), ScreenNamed("wall")->geometry()) << "the stage moved, still full screen";
    EXPECT_DOUBLE_EQ(m_frm->StageScale(), 2.0);
    settings.hide();

    // The operator's own screen chosen for the stage: the settings window makes way.
    settings.show();
    QApplication::processEvents();
    const QScreen* operatorScreen = QGuiApplication::screenAt(settings.geometry().center());
    const int own = screens->findData(operatorScreen->name());
    ASSERT_GT(own, 0);
    screens->setCurrentIndex(own);
    QApplication::processEvents();
    EXPECT_EQ(m_frm->geometry(), operatorScreen->geometry()) << "the stage went there";
    EXPECT_FALSE(settings.frameGeometry().intersects(m_frm->geometry())) << "not behind the stage";
    settings.hide();

    Set(QStringLiteral("StageScreen"), QStringLiteral("HDMI-2"));
    m_frm->findChild<QAction*>(QStringLiteral("NSetting"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(screens->currentText(), QStringLiteral("HDMI-2（未连接）"));
    EXPECT_EQ(m_frm->StageScreen(), m_frm->screen()) << "a missing screen leaves the stage where it is";
    m_frm->SetPeers({});
}

// The results of 250 winners on the projector: each tier's winners in columns across the stage, so that
// the whole listing passes in about two minutes at the scroll's 50 pixels a second; a tier of one stays
// a single centred name.
TEST_F(StageScreens, TheResultsStandInColumns)
{
    ShowOn("projector");
    const QStringList names = StaffNames(250, 21);
    ResultsListing listing{QStringLiteral("年会"), {}, QString()};
    const int sizes[] = {1, 9, 40, 200};
    qsizetype next = 0;
    for (const int size : sizes) {
        listing.tiers.push_back(
            {QStringLiteral("奖项（%1名）").arg(size), QStringLiteral("（奖品：电视）"), names.mid(next, size)});
        next += size;
    }
    m_frm->ShowResults(listing);
    auto* shown = m_frm->findChild<TListingLabel*>(QStringLiteral("lblLucky"));
    EXPECT_EQ(shown->ColumnsOfTier(0), 1);
    EXPECT_GE(shown->ColumnsOfTier(3), 3) << "names with departments, three across at the least";
    EXPECT_LE(shown->width(), m_frm->width());
    EXPECT_LE(shown->height() / 50, 130) << "seconds for the listing to pass";
    for (const QString& name : names)
        EXPECT_TRUE(shown->text().contains(u'\n' + name + u'\n')) << name.toStdString();
}
