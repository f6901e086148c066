// Several windows open at once over the same rows: whatever one window or the draw stores or clears, every
// other open window shows at once, and the forfeits go with the winners they belong to.
#include "app/ExeFolder.h"
#include "program/ProgramWindows.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/DrawMenu.h"
#include "support/OperatorSteps.h"
#include "support/StageWindows.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using Operator::Click;

namespace {

class Changes : public testing::Test, protected StageWindows
{
protected:
    Changes()
    {
        AddTier(QStringLiteral("一等奖"), 4, 2);
        EXPECT_TRUE(ExecSql(QStringLiteral("insert into tb_Name(Title) with recursive c(x) as (select 1 union all "
                                           "select x + 1 from c where x < 10) select '员工' || x from c"),
                            DatabaseFile));
        OpenStage();
    }

    // Loads the tier when needed, then one roll stopped after its first names.
    void StoreRound()
    {
        QApplication::setActiveWindow(&m_windows->frmMain);
        if (m_windows->frmMain.Session().State() != DrawState::Ready)
            Space();
        ASSERT_EQ(m_windows->frmMain.Session().State(), DrawState::Ready);
        Space();
        ASSERT_TRUE(WaitUntil([this] { return !m_windows->frmMain.Session().RoundSet().isEmpty(); }));
        Space();
    }
    // What the open windows show: the name list's prize column, the prize list's drawn count, the winners
    // in the forfeits window.
    // The name list once it has read what changed (it reads on a thread of its own).
    [[nodiscard]] TVirtualTreeAdapter& NameList()
    {
        EXPECT_TRUE(WaitUntil([this] { return !m_windows->frmName.Reloading(); }));
        return m_windows->frmName.Adapter();
    }
    [[nodiscard]] int NameListWinners()
    {
        int winners = 0;
        const TVirtualTreeAdapter& names = NameList();
        for (int row = 0; row < names.RowCount(); ++row)
            winners += names.Cell(3, row).isEmpty() ? 0 : 1;
        return winners;
    }
    [[nodiscard]] QString PrizeListDrawn() const { return m_windows->frmPrize.Adapter().Cell(5, 0); }
    [[nodiscard]] int ForfeitWinners() const { return m_windows->frmForfeit.Winners().RowCount(); }
    static int Count(const char* table)
    {
        return SelectTable(QStringLiteral("select count(*) as N from ") + QString::fromLatin1(table), DatabaseFile)
            .GetFieldValByName(QStringLiteral("N"))
            .toInt();
    }
};

} // namespace

TEST_F(Changes, EveryOpenWindowShowsTheStoredRows)
{
    m_windows->frmName.show();
    m_windows->frmPrize.show();
    m_windows->frmForfeit.show();
    ASSERT_EQ(NameListWinners(), 0);

    // A round stored on the stage.
    StoreRound();
    EXPECT_EQ(NameListWinners(), 2);
    EXPECT_EQ(PrizeListDrawn(), QStringLiteral("2"));
    EXPECT_EQ(ForfeitWinners(), 2);

    // The name list clears the winners.
    m_ui.answers = {true};
    Click(&m_windows->frmName, "btnCleanAllLucky");
    EXPECT_EQ(PrizeListDrawn(), QStringLiteral("0"));
    EXPECT_EQ(ForfeitWinners(), 0);

    // The prize list clears them.
    StoreRound();
    ASSERT_EQ(NameListWinners(), 2);
    m_ui.answers = {true};
    Click(&m_windows->frmPrize, "btnCleanLucky");
    EXPECT_EQ(NameListWinners(), 0);
    EXPECT_EQ(ForfeitWinners(), 0);

    // The draw starts again.
    StoreRound();
    ASSERT_EQ(ForfeitWinners(), 2);
    m_ui.answers = {true};
    ChooseDrawMenuItem(m_windows->frmMain, "NPrizeAgain");
    EXPECT_EQ(NameListWinners(), 0);
    EXPECT_EQ(PrizeListDrawn(), QStringLiteral("0"));
    EXPECT_EQ(ForfeitWinners(), 0);

    // An import and a number run add names; the name list shows them.
    m_windows->frmNameImport.findChild<QPlainTextEdit*>(QStringLiteral("mmName"))
        ->setPlainText(QStringLiteral("新人甲\n新人乙"));
    Click(&m_windows->frmNameImport, "btnImport");
    EXPECT_EQ(NameList().RowCount(), 12);
    m_windows->frmCreateNum.findChild<QLineEdit*>(QStringLiteral("edtEndNum"))->setText(QStringLiteral("3"));
    Click(&m_windows->frmCreateNum, "btnOK");
    EXPECT_EQ(NameList().RowCount(), 15);

    // The prize list clears everything: the name list loses the prizes, the forfeits window the winners.
    StoreRound();
    ASSERT_EQ(NameListWinners(), 2);
    m_ui.answers = {true};
    Click(&m_windows->frmPrize, "btnCleanAll");
    EXPECT_EQ(NameListWinners(), 0);
    EXPECT_EQ(ForfeitWinners(), 0);
    for (const auto& shown : m_ui.shown) { // this folder has no music
        if (!shown.text.startsWith(QStringLiteral("无法播放音乐"))) {
            EXPECT_NE(shown.kind, QStringLiteral("error")) << shown.text.toStdString();
        }
    }
}

// Every clearing of the winners clears the forfeits in the same step, and its question says so: a
// forfeited person is not left out of a new draw with nothing on screen to say why.
TEST_F(Changes, ClearingTheWinnersClearsTheForfeits)
{
    struct Case
    {
        QWidget* window;
        const char* button;
        const char* question;
    };
    const Case cases[] = {
        {&m_windows->frmName, "btnCleanAllLucky", "将清空全部中奖记录，且不能恢复，是否继续清空？（包括弃奖记录）"},
        {&m_windows->frmPrize, "btnCleanLucky", "将清空全部中奖记录，且不能恢复，是否继续清空？（包括弃奖记录）"},
        {&m_windows->frmPrize, "btnCleanAll", "将清空全部奖项和中奖记录，且不能恢复，是否继续清空？（包括弃奖记录）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (Count("tb_Prize") == 0)
            AddTier(QStringLiteral("一等奖"), 4, 2);
        ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = (select max(id) from tb_Prize) "
                                           "where Title in ('员工1', '员工2')"),
                            DatabaseFile));
        const qint64 prize = SelectTable(QStringLiteral("select max(id) as P from tb_Prize"), DatabaseFile)
                                 .GetFieldValByName(QStringLiteral("P"))
                                 .toLongLong();
        const qint64 first = SelectTable(QStringLiteral("select id from tb_Name where Title = '员工1'"), DatabaseFile)
                                 .GetFieldValByName(QStringLiteral("id"))
                                 .toLongLong();
        ASSERT_TRUE(ForfeitWinner(first, prize, QDateTime::currentDateTime()));
        ASSERT_EQ(Count("tb_Forfeit"), 1);

        // No: nothing changes.
        m_ui.shown.clear();
        m_ui.answers = {false};
        Click(c.window, c.button);
        ASSERT_EQ(m_ui.shown.size(), 1u);
        EXPECT_EQ(m_ui.shown[0].text, QString::fromUtf8(c.question));
        EXPECT_EQ(Count("tb_Forfeit"), 1);

        m_ui.answers = {true};
        Click(c.window, c.button);
        EXPECT_EQ(Count("tb_Forfeit"), 0);
        EXPECT_EQ(
            SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID is not null"), DatabaseFile)
                .GetFieldValByName(QStringLiteral("N")),
            QStringLiteral("0"));
    }
}

// The right click opens the menu at once and asks the database nothing: with the file gone, no box comes
// before the menu, and 弃奖重抽… follows what the session stored and cleared.
TEST_F(Changes, TheMenuOpensWithoutAskingTheDatabase)
{
    TFrmMain& main = m_windows->frmMain;
    auto* forfeitItem = main.findChild<QAction*>(QStringLiteral("NForfeit"));
    QMenu* menu = OpenDrawMenu(main);
    EXPECT_FALSE(forfeitItem->isEnabled()) << "nobody holds a prize yet";
    menu->close();

    StoreRound();
    const QString database = m_folder.DataPath(QStringLiteral("Data.dll"));
    const QString aside = m_folder.DataPath(QStringLiteral("aside.dll"));
    ASSERT_TRUE(QFile::rename(database, aside));
    m_ui.shown.clear();
    menu = OpenDrawMenu(main);
    EXPECT_TRUE(m_ui.shown.empty()) << m_ui.shown.front().text.toStdString();
    EXPECT_TRUE(forfeitItem->isEnabled()) << "the round just stored has winners";
    menu->close();
    QFile::remove(database);
    ASSERT_TRUE(QFile::rename(aside, database));

    m_ui.answers = {true};
    ChooseDrawMenuItem(main, "NPrizeAgain");
    menu = OpenDrawMenu(main);
    EXPECT_FALSE(forfeitItem->isEnabled()) << "the restart cleared every winner";
    menu->close();

    // Winners another window stores or clears are followed too.
    StoreRound();
    m_ui.answers = {true};
    Click(&m_windows->frmName, "btnCleanAllLucky");
    menu = OpenDrawMenu(main);
    EXPECT_FALSE(forfeitItem->isEnabled());
    menu->close();
}

// A Data folder on a read-only disk opens to be viewed: what would write is greyed out in every window,
// what reads and exports stays.
TEST_F(Changes, OnAReadOnlyFolderWhatWritesIsGreyed)
{
    SetDataReadOnly(true);
    const std::pair<QWidget*, std::vector<const char*>> writers[] = {
        {&m_windows->frmName, {"btnAdd", "btnDelete", "btnClean", "btnCleanAllLucky", "btnAutoCreate", "btnImport"}},
        {&m_windows->frmPrize,
         {"btnAdd", "btnEdit", "btnDelete", "btnMoveUp", "btnMoveDown", "btnCleanLucky", "btnCleanAll", "cbbPrizeSort",
          "chkNotAllowRepeat"}},
        {&m_windows->frmSetting, {"btnSave"}},
        {&m_windows->frmForfeit, {"btnForfeit"}},
    };
    for (const auto& [window, names] : writers) {
        window->show();
        QApplication::processEvents();
        for (const char* name : names) {
            auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_FALSE(control->isEnabled()) << window->objectName().toStdString() << " " << name;
        }
        window->hide();
    }
    for (const char* reader : {"btnAllName", "btnLucky", "btnSearch", "btnExportAll", "btnExportLucky"})
        EXPECT_TRUE(m_windows->frmName.findChild<QWidget*>(QString::fromLatin1(reader))->isEnabled()) << reader;
    QMenu* menu = OpenDrawMenu(m_windows->frmMain);
    EXPECT_FALSE(m_windows->frmMain.findChild<QAction*>(QStringLiteral("NPrizeAgain"))->isEnabled());
    menu->close();
    SetDataReadOnly(false);
}
