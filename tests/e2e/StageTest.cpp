// What the audience sees is what is stored, with the other windows of the program changing the tiers
// under the draw: the prize editor between rounds, the prize list during a roll. Driven through the
// real windows with keys and clicks.
#include "draw/ui/RoundBoard.h"
#include "program/ProgramWindows.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/DrawMenu.h"
#include "support/StageWindows.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Stage : public testing::Test, protected StageWindows
{
protected:
    Stage()
    {
        EXPECT_TRUE(InsertPrize(SqlLiteral(QStringLiteral("一等奖")), QStringLiteral("10"), QStringLiteral("5"),
                                SqlLiteral(QString()), SqlLiteral(QString()), QStringLiteral("1")));
        EXPECT_TRUE(InsertPrize(SqlLiteral(QStringLiteral("二等奖")), QStringLiteral("3"), QStringLiteral("3"),
                                SqlLiteral(QString()), SqlLiteral(QString()), QStringLiteral("2")));
        EXPECT_TRUE(ExecSql(QStringLiteral("insert into tb_Name(Title) with recursive c(x) as (select 1 union all "
                                           "select x + 1 from c where x < 30) select '员工' || x from c"),
                            DatabaseFile));
        OpenStage();
    }

    // One roll: start, let the timer draw, stop. Returns the names on screen at the stop.
    QStringList Round()
    {
        Space();
        EXPECT_TRUE(WaitUntil([this] { return !m_windows->frmMain.Session().RoundSet().isEmpty(); }));
        const QStringList onScreen = OnScreen();
        Space();
        return onScreen;
    }
    // The round's names while the board shows one, else the draw area's text by lines.
    QStringList OnScreen() const
    {
        if (auto* board = m_windows->frmMain.findChild<TRoundBoard*>(QStringLiteral("boardRound")); board->isVisible())
            return board->Names();
        return m_windows->frmMain.findChild<QLabel*>(QStringLiteral("lblLucky"))
            ->text()
            .split(u'\n', Qt::SkipEmptyParts);
    }
    static int Holders(int tierId)
    {
        return SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID = %1").arg(tierId),
                           DatabaseFile)
            .GetFieldValByName(QStringLiteral("N"))
            .toInt();
    }
    QString Status() const { return m_windows->frmMain.findChild<QLabel*>(QStringLiteral("lblCurrentPrize"))->text(); }
};

} // namespace

// 一等奖 lowered from 10 places to 5 in the prize editor after its first round of 5: the stage moves on
// to 二等奖 instead of storing 5 more.
TEST_F(Stage, PlacesLoweredInTheEditorBetweenRounds)
{
    Space();
    ASSERT_EQ(Round().size(), 5u);
    ASSERT_EQ(Holders(1), 5);

    TFrmPrize& list = m_windows->frmPrize;
    list.show();
    list.Adapter().SelectRow(0, true);
    QTimer::singleShot(0, [] {
        QWidget* editor = QApplication::activeModalWidget();
        ASSERT_NE(editor, nullptr);
        editor->findChild<QLineEdit*>(QStringLiteral("edtAllNum"))->setText(QStringLiteral("5"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
    });
    QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("btnEdit")), Qt::LeftButton);
    list.close();
    ASSERT_EQ(SelectTable(QStringLiteral("select AllNum from tb_Prize where id = 1"), DatabaseFile)
                  .GetFieldValByName(QStringLiteral("AllNum")),
              QStringLiteral("5"));

    QApplication::setActiveWindow(&m_windows->frmMain);
    Space(); // shows 二等奖 as it is now; nothing rolls
    EXPECT_EQ(m_windows->frmMain.Session().State(), DrawState::Ready);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("准备抽取 二等奖"))) << Status().toStdString();
    EXPECT_EQ(Round().size(), 3u);
    EXPECT_EQ(Holders(1), 5);
    EXPECT_EQ(Holders(2), 3);
}

// A dialog opened from a tool window while the names roll (the prize editor, the number generator, the
// file dialog of 从文件导入…) is modal to that window only: a space on the stage still stops the names.
TEST_F(Stage, ADialogOpenedDuringTheRollNeverTakesTheStop)
{
    Space();
    struct Case
    {
        const char* what;
        QWidget* window;
        const char* button;
    };
    const Case cases[] = {
        {"the prize editor", &m_windows->frmPrize, "btnAdd"},
        {"the number generator", &m_windows->frmName, "btnAutoCreate"},
        {"the file dialog of the import", &m_windows->frmNameImport, "btnFromFile"},
    };
    int rounds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Space();
        ASSERT_TRUE(WaitUntil([this] { return !m_windows->frmMain.Session().RoundSet().isEmpty(); }));
        c.window->show();
        bool stopped = false;
        QTimer::singleShot(100, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            EXPECT_NE(dialog, nullptr);
            // The key as the system delivers it: to a window a modal dialog blocks, it never arrives.
            QTest::keyClick(m_windows->frmMain.windowHandle(), Qt::Key_Space);
            QApplication::processEvents();
            stopped = !m_windows->frmMain.Session().RollRunning();
            if (dialog)
                dialog->close();
        });
        QTest::mouseClick(c.window->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        c.window->hide();
        EXPECT_TRUE(stopped) << "the names kept rolling";
        rounds += stopped ? 1 : 0;
        EXPECT_EQ(Holders(1) + Holders(2), std::min(rounds, 2) * 5 + std::max(rounds - 2, 0) * 3)
            << "the round stopped is stored";
        QApplication::setActiveWindow(&m_windows->frmMain);
    }
}

// 一等奖 deleted in the prize list while its names roll: the stop stores nothing and says why.
TEST_F(Stage, TierDeletedInThePrizeListDuringTheRoll)
{
    Space();
    Space();
    ASSERT_TRUE(WaitUntil([this] { return !m_windows->frmMain.Session().RoundSet().isEmpty(); }));

    TFrmPrize& list = m_windows->frmPrize;
    list.show();
    list.Adapter().SelectRow(0, true);
    m_ui.answers = {true};
    QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("btnDelete")), Qt::LeftButton);
    list.close();
    ASSERT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Prize"), DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N")),
              QStringLiteral("1"));

    QApplication::setActiveWindow(&m_windows->frmMain);
    m_ui.shown.clear();
    Space();
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID is not null"), DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N")),
              QStringLiteral("0"));
    ASSERT_FALSE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.shown.front().text, QStringLiteral("奖项已被修改或删除，本轮结果未保存，请重新抽取。"));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("准备抽取 二等奖")));
    EXPECT_EQ(OnScreen(), QStringList{QStringLiteral("请按空格键开始抽奖")});
}

// Two rows of one title and a title holding a line break: each drawn name is one line on stage and
// stores one row.
TEST_F(Stage, NamesFromAnotherToolShowAndStoreOneRowEach)
{
    ASSERT_TRUE(ExecSql(QStringLiteral("delete from tb_Name"), DatabaseFile));
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Name(Title) values ('同名'), ('同名'), ('同名'), "
                                       "('上' || char(13) || char(10) || '下'), ('甲')"),
                        DatabaseFile));
    Space();
    const QStringList onScreen = Round();
    EXPECT_EQ(onScreen.size(), 5u) << onScreen.join(u'|').toStdString();
    EXPECT_EQ(onScreen.count(QStringLiteral("同名")), 3) << "three people of one name, each with a number of their own";
    EXPECT_TRUE(onScreen.contains(QStringLiteral("上  下")));
    EXPECT_EQ(Holders(1), 5);
}

// The prize list open beside the stage: its drawn counts follow every stored round, and it is filled
// again whenever it is shown.
TEST_F(Stage, ThePrizeListFollowsTheDraw)
{
    TFrmPrize& list = m_windows->frmPrize;
    list.show();
    list.Adapter().SelectRow(1, true);
    ASSERT_EQ(list.Adapter().Cell(5, 0), QStringLiteral("0"));
    QApplication::setActiveWindow(&m_windows->frmMain);
    Space();
    ASSERT_EQ(Round().size(), 5u);
    EXPECT_EQ(list.Adapter().Cell(5, 0), QStringLiteral("5"));
    EXPECT_EQ(list.findChild<TVirtualStringTree*>(QStringLiteral("vst"))->FocusedRow(), 1) << "the selection stays";
    list.close();

    ASSERT_EQ(Round().size(), 5u);
    list.show();
    EXPECT_EQ(list.Adapter().Cell(5, 0), QStringLiteral("10"));
}

// 弃奖重抽 through the real menu and window: the winner who is not in the hall gives up the prize, the
// stage at once offers the free place, and the next round draws one name that is not the forfeited one.
TEST_F(Stage, AWinnerGivesUpThePrizeAndThePlaceIsDrawnAgain)
{
    TFrmMain& main = m_windows->frmMain;
    auto* forfeitItem = main.findChild<QAction*>(QStringLiteral("NForfeit"));
    QMenu* menu = OpenDrawMenu(main);
    EXPECT_FALSE(forfeitItem->isEnabled()) << "nobody holds a prize yet";
    menu->close();

    Space();
    const QStringList first = Round();
    ASSERT_EQ(first.size(), 5u);
    Space(); // a roll runs
    menu = OpenDrawMenu(main);
    EXPECT_FALSE(forfeitItem->isEnabled()) << "not during a roll";
    menu->close();
    ASSERT_TRUE(WaitUntil([this] { return !m_windows->frmMain.Session().RoundSet().isEmpty(); }));
    Space(); // the second round of 一等奖 is stored: it is full
    ASSERT_EQ(Holders(1), 10);
    ASSERT_EQ(m_windows->frmMain.Session().Title(), QStringLiteral("二等奖"));

    ChooseDrawMenuItem(main, "NForfeit");
    TfrmForfeit& window = m_windows->frmForfeit;
    ASSERT_TRUE(window.isVisible());
    ASSERT_EQ(window.Winners().RowCount(), 10);
    window.findChild<QLineEdit*>(QStringLiteral("edtSearch"))->setText(first[0]);
    ASSERT_GE(window.Winners().RowCount(), 1);
    const QString name = window.Winners().Cell(1, 0);
    auto* forfeitButton = window.findChild<QPushButton*>(QStringLiteral("btnForfeit"));
    // Nothing selected: nothing is asked or changed; No: nothing changes.
    const std::size_t shownBefore = m_ui.shown.size();
    QTest::mouseClick(forfeitButton, Qt::LeftButton);
    EXPECT_EQ(m_ui.shown.size(), shownBefore);
    window.Winners().SelectRow(0, true);
    m_ui.answers = {false};
    QTest::mouseClick(forfeitButton, Qt::LeftButton);
    EXPECT_EQ(m_ui.shown.size(), shownBefore + 1);
    EXPECT_EQ(Holders(1), 10);
    EXPECT_EQ(window.Forfeits().RowCount(), 0);
    m_ui.answers = {true};
    QTest::mouseClick(forfeitButton, Qt::LeftButton);
    EXPECT_EQ(m_ui.shown.back().text,
              QStringLiteral("确定 ") + name + QStringLiteral(" 放弃 一等奖 吗？该奖项将重新抽取一名。"));
    EXPECT_EQ(Holders(1), 9);
    EXPECT_EQ(window.Forfeits().RowCount(), 1);
    EXPECT_EQ(window.Forfeits().Cell(0, 0), name);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("准备抽取 一等奖，本轮抽取 1 名"))) << Status().toStdString();
    window.findChild<QLineEdit*>(QStringLiteral("edtSearch"))->clear();
    ASSERT_EQ(window.Winners().RowCount(), 9);

    // The window stays open while the place is drawn again: the new winner shows in it at once.
    QApplication::setActiveWindow(&main);
    const QStringList again = Round();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0], name);
    EXPECT_EQ(Holders(1), 10);
    EXPECT_EQ(window.Winners().RowCount(), 10);
    window.close();
    EXPECT_TRUE(Status().startsWith(QStringLiteral("一等奖 第2轮 / 总2轮 中奖 1 名"))) << Status().toStdString();
    EXPECT_EQ(main.Session().Title(), QStringLiteral("二等奖"));
}
