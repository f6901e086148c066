// A whole event on a fresh Data folder, driven through the real windows with key and mouse events as
// the operator would: tiers entered in the prize editor, names imported and generated, the draw from
// the first space press to the results listing, the winners exported. Then the database, the settings
// file and the exported file are checked byte by byte.
#include "app/IniHelper.h"
#include "app/ui/StretchImage.h"
#include "program/ProgramWindows.h"
#include "store/SqliteHelper.h"
#include "support/DrawMenu.h"
#include "support/OperatorSteps.h"
#include "support/StageWindows.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <set>

using Operator::Click;
using Operator::In;
using Operator::Type;

namespace {

class Event : public testing::TestWithParam<bool>, protected StageWindows
{
protected:
    Event()
    {
        m_folder.AddAssets({VARNELO_TEST_CUES, "奖品图片/一等奖.jpg"});
        OpenStage();
    }

    // Opens the draw window's popup menu with a right click and clicks one of its items.
    void Menu(const char* item) { ChooseDrawMenuItem(m_windows->frmMain, item); }
    // Acts on the next modal dialog once it is open (the operator's hands inside exec()).
    static void WhenModal(std::function<void(QWidget*)> act)
    {
        QTimer::singleShot(0, [act = std::move(act)] { act(QApplication::activeModalWidget()); });
    }

    void EnterTiers()
    {
        Menu("NPrize");
        TFrmPrize& list = m_windows->frmPrize;
        EXPECT_TRUE(list.isVisible());
        if (!m_repeatsAllowed) {
            auto* sort = In<QComboBox>(&list, "cbbPrizeSort");
            sort->setFocus();
            EXPECT_EQ(sort->currentIndex(), 1) << "a fresh install shows the order the draw takes";
            QTest::keyClick(sort, Qt::Key_Up);   // "从后面奖项开始抽奖（小奖 -> 大奖）": desc
            QTest::keyClick(sort, Qt::Key_Down); // "从前面奖项开始抽奖（大奖 -> 小奖）": asc
        } else {
            QTest::mouseClick(In<QCheckBox>(&list, "chkNotAllowRepeat"), Qt::LeftButton);
        }
        WhenModal([this](QWidget* dialog) {
            ASSERT_EQ(dialog, &m_windows->frmPrizeEdit);
            const std::tuple<const char*, const char*, const char*, const char*> tiers[] = {
                {"一等奖", "1", "1", "笔记本电脑"}, {"二等奖", "3", "2", ""}, {"Tom's 三等奖", "5", "5", "礼品卡"}};
            for (const auto& [title, all, per, prize] : tiers) {
                Type(dialog, "edtTitle", QString::fromUtf8(title));
                Type(dialog, "edtAllNum", QString::fromLatin1(all));
                Type(dialog, "edtPerNum", QString::fromLatin1(per));
                Type(dialog, "edtPrizeTitle", QString::fromUtf8(prize));
                Click(dialog, "btnSave");
                EXPECT_EQ(In<QLabel>(dialog, "lblMsg")->text(), QStringLiteral("新增成功！"));
            }
            Click(dialog, "btnCancel");
        });
        Click(&list, "btnAdd");
        EXPECT_EQ(list.Adapter().RowCount(), 3);
        list.close();
    }

    void EnterNames()
    {
        Menu("NName");
        TfrmName& names = m_windows->frmName;
        EXPECT_TRUE(names.isVisible());
        Click(&names, "btnImport");
        TfrmNameImport& import = m_windows->frmNameImport;
        auto* text = In<QPlainTextEdit>(&import, "mmName");
        text->setFocus();
        text->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("张三\r\n李四\r\n\r\n王五\t\r\n张三\r\nO'Neil\r\n"));
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(In<QLabel>(&import, "lblRowCount")->text(), QStringLiteral("6"));
        Click(&import, "btnImport");
        EXPECT_EQ(In<QLabel>(&import, "lblSaveCount")->text(), QStringLiteral("4"));
        EXPECT_EQ(In<QLabel>(&import, "lblRepeatCount")->text(), QStringLiteral("1"));
        EXPECT_EQ(In<QLabel>(&import, "lblEmptyCount")->text(), QStringLiteral("1"));
        ImportStaffList(import);
        import.close();

        WhenModal([](QWidget* dialog) {
            Type(dialog, "edtEndNum", QStringLiteral("12"));
            Type(dialog, "edtPrefix", QStringLiteral("A"));
            Click(dialog, "btnOK");
            EXPECT_EQ(In<QLabel>(dialog, "lblSaveCount")->text(), QStringLiteral("11"));
            EXPECT_EQ(In<QLabel>(dialog, "lblRemoveCount")->text(), QStringLiteral("1"));
            Click(dialog, "btnCancel");
        });
        Click(&names, "btnAutoCreate");
        ASSERT_TRUE(WaitUntil([&] { return !names.Reloading(); })) << "the list shows what was added";
        EXPECT_EQ(names.Adapter().RowCount(), 17);
        names.close();
    }

    // HR's list has two 张伟: imported with 部门 + 姓名, both can win.
    void ImportStaffList(TfrmNameImport& import)
    {
        const QString path = m_exportDir.path() + QStringLiteral("/员工.csv");
        WriteFile(path, QStringLiteral("姓名,部门\r\n张伟,财务部\r\n张伟,人事部\r\n").toUtf8());
        WhenModal([path](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            files->selectFile(path);
            QMetaObject::invokeMethod(files, "accept");
        });
        // The picker comes once the file is read on its own thread.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll] {
            auto* picker = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!picker || picker->objectName() != QStringLiteral("TfrmImportColumn"))
                return;
            poll->stop();
            poll->deleteLater();
            EXPECT_FALSE(In<QLabel>(picker, "lblRepeat")->text().isEmpty()) << "the names alone repeat 张伟";
            auto* columns = In<QListWidget>(picker, "lstColumns");
            columns->item(0)->setCheckState(Qt::Unchecked);
            columns->item(1)->setCheckState(Qt::Checked);
            columns->item(0)->setCheckState(Qt::Checked);
            Click(picker, "btnOK");
        });
        poll->start(5);
        Click(&import, "btnFromFile");
        EXPECT_EQ(In<QPlainTextEdit>(&import, "mmName")->toPlainText(), QStringLiteral("财务部 张伟\n人事部 张伟"));
        Click(&import, "btnImport");
        EXPECT_EQ(In<QLabel>(&import, "lblSaveCount")->text(), QStringLiteral("2"));
    }

    // Presses space through every round until the all-drawn question, then shows the results.
    void Draw()
    {
        QApplication::setActiveWindow(&m_windows->frmMain);
        DrawSession& session = m_windows->frmMain.Session();
        Space();
        ASSERT_EQ(session.State(), DrawState::Ready);
        for (int press = 0; press < 200 && session.State() == DrawState::Ready; ++press) {
            Space();
            QTest::qWait(150); // the roll timer draws sets
            const QStringList onScreen = session.RoundSet();
            Space();
            for (const QString& name : onScreen)
                m_drawn[name]++;
            if (m_forfeited.isEmpty() && !onScreen.isEmpty())
                Forfeit(); // the first winner is not in the hall
        }
        ASSERT_EQ(session.State(), DrawState::AllDrawn);
        // The question comes with the next press, not over the last winners.
        EXPECT_NE(m_ui.shown.back().text, QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？"));
        m_ui.answers = {true};
        Space();
        EXPECT_EQ(m_ui.shown.back().text, QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？"));
        EXPECT_EQ(session.State(), DrawState::Results);
    }

    // 弃奖重抽 from the menu: the only winner so far gives up 一等奖; the draw offers the place again.
    void Forfeit()
    {
        Menu("NForfeit");
        TfrmForfeit& window = m_windows->frmForfeit;
        ASSERT_TRUE(window.isVisible());
        ASSERT_EQ(window.Winners().RowCount(), 1);
        m_forfeited = window.Winners().Cell(1, 0);
        window.Winners().SelectRow(0, true);
        m_ui.answers = {true};
        Click(&window, "btnForfeit");
        EXPECT_EQ(window.Forfeits().RowCount(), 1);
        window.close();
        QApplication::setActiveWindow(&m_windows->frmMain);
        EXPECT_EQ(m_windows->frmMain.Session().Title(), QStringLiteral("一等奖")) << "its place is drawn again";
    }

    QByteArray ExportWinners()
    {
        const QString path = m_exportDir.path() + QStringLiteral("/中奖名单.txt");
        WhenModal([path](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            files->selectFile(path);
            QMetaObject::invokeMethod(files, "accept");
        });
        Menu("NExportLucky");
        EXPECT_FALSE(m_windows->frmName.isVisible());
        return ReadFile(path);
    }

    QTemporaryDir m_exportDir;
    const bool m_repeatsAllowed = GetParam();
    std::map<QString, int> m_drawn;
    QString m_forfeited;
};

} // namespace

TEST_P(Event, FromTheFirstTierToTheExportedWinners)
{
    EnterTiers();
    EnterNames();
    Draw();
    const QByteArray exported = ExportWinners();

    // The database: every tier full, each winner holding one tier.
    ResultTable tiers = SelectTable(QStringLiteral("select Title, AllNum, PerNum, PrizeTitle, Sort, HadNum from "
                                                   "vb_Prize_HadNum order by Sort"),
                                    DatabaseFile);
    QStringList tierRows;
    for (; !tiers.Eof(); tiers.Next()) {
        QStringList cells;
        for (const char* column : {"Title", "AllNum", "PerNum", "PrizeTitle", "Sort", "HadNum"})
            cells << tiers.GetFieldValByName(QString::fromLatin1(column));
        tierRows << cells.join(u'|');
    }
    EXPECT_EQ(tierRows, (QStringList{QStringLiteral("一等奖|1|1|笔记本电脑|1|1"), QStringLiteral("二等奖|3|2||2|3"),
                                     QStringLiteral("Tom's 三等奖|5|5|礼品卡|3|5")}));
    ResultTable names =
        SelectTable(QStringLiteral("select Title, count(*) as N from tb_Name group by Title"), DatabaseFile);
    EXPECT_EQ(names.Count(), 17) << "every name stored once, both 张伟 among them";
    for (; !names.Eof(); names.Next())
        EXPECT_EQ(names.GetFieldValByName(QStringLiteral("N")), QStringLiteral("1"));
    if (!m_repeatsAllowed) {
        for (const auto& [name, times] : m_drawn)
            EXPECT_EQ(times, 1) << name.toStdString() << " drawn twice without repeats";
        EXPECT_EQ(m_drawn.size(), 10u) << "nine winners and the one who gave up 一等奖";
    }
    // The forfeit: recorded once, and its participant holds nothing, whatever the repeat rule.
    ASSERT_FALSE(m_forfeited.isEmpty());
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Forfeit f join tb_Name n on n.id = f.NameID "
                                         "where n.PrizeID is null and f.PrizeTitle = '一等奖' and n.Title = ") +
                              SqlLiteral(m_forfeited),
                          DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N")),
              QStringLiteral("1"));

    // The settings file, byte by byte: only what the prize list wrote.
    EXPECT_EQ(ReadFile(m_folder.DataPath(QStringLiteral("Config.ini"))),
              m_repeatsAllowed ? QByteArray("[Main]\r\nNotAllowRepeat=False\r\n")
                               : QByteArray("[Main]\r\nNotAllowRepeat=True\r\nPrizeSort=asc\r\n"));

    // The exported file: the winners by prize id, as the name list's winners view shows them.
    ResultTable winners =
        SelectTable(QStringLiteral("select n.Title as NameTitle, p.Title as PrizeTitle from tb_Name n "
                                   "left join tb_Prize p on n.PrizeID = p.id where n.PrizeID is not "
                                   "null order by p.id asc"),
                    DatabaseFile);
    QByteArray expected = GbkBytes(QStringLiteral("序号\t抽奖显示内容(不能重复)\t中奖奖项\t\r\n"));
    for (int row = 1; !winners.Eof(); winners.Next(), ++row)
        expected +=
            GbkBytes(QString::number(row) + u'\t' + winners.GetFieldValByName(QStringLiteral("NameTitle")) + u'\t' +
                     winners.GetFieldValByName(QStringLiteral("PrizeTitle")) + QStringLiteral("\t\r\n"));
    EXPECT_EQ(exported, expected);
    EXPECT_EQ(winners.Count(), 9);
    for (const auto& shown : m_ui.shown)
        EXPECT_EQ(shown.kind, QStringLiteral("question")) << shown.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(RepeatRule, Event, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("RepeatsAllowed") : std::string("NoRepeats");
                         });
