#include "app/XlsxWriter.h"
#include "participants/ListFile.h"
#include "participants/NameImport.h"
#include "participants/NumberGenerator.h"
#include "participants/ui/ufrmCreateNum.h"
#include "participants/ui/ufrmImportColumn.h"
#include "participants/ui/ufrmName.h"
#include "participants/ui/ufrmNameImport.h"
#include "store/DataChanges.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/OperatorSteps.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

using Operator::AnswerNextDialog;
using Operator::AnswerWhenShown;
using Operator::Click;
using Operator::In;

namespace {

class NameWindows : public testing::Test
{
protected:
    NameWindows()
    {
        m_name.SetHelpers(&m_import, &m_createNum);
        m_name.WatchChanges(m_changes);
        m_import.AnnounceChanges(m_changes);
        m_createNum.AnnounceChanges(m_changes);
    }
    // The list reads what other windows changed on a thread of its own: what it shows once read.
    void WaitForTheList()
    {
        ASSERT_TRUE(WaitUntil([this] { return !m_name.Reloading(); }, 10000));
    }
    QStringList Column(int column)
    {
        WaitForTheList();
        QStringList cells;
        for (int row = 0; row < m_name.Adapter().RowCount(); ++row)
            cells << m_name.Adapter().Cell(column, row);
        return cells;
    }
    // Types a new text into the name cell of a row, as the in-place editor would hand it over.
    void EditName(int row, const QString& text)
    {
        auto* grid = In<TVirtualStringTree>(&m_name, "vst");
        grid->model()->setData(grid->model()->index(row, grid->Model().ViewColumn(2)), text, Qt::EditRole);
        QApplication::processEvents();
    }
    // The import window's file button, answered with a file.
    void ImportFile(const QString& path)
    {
        AnswerNextDialog([path](QWidget* box) {
            auto* dialog = qobject_cast<QFileDialog*>(box);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("名单文件 (*.txt *.csv *.xlsx)")});
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        Click(&m_import, "btnFromFile");
    }

    TempExeFolder m_folder;
    RecordingUserInterface m_ui;
    DataChanges m_changes;
    TfrmNameImport m_import;
    TfrmName m_name;
    TfrmCreateNum m_createNum;
};

} // namespace

TEST_F(NameWindows, AddRenameDeleteInTheGrid)
{
    m_name.show();
    EXPECT_EQ(In<QGroupBox>(&m_name, "gbName")->title(), QStringLiteral("已录入名单 - 共 0 个参选人"));

    Click(&m_name, "btnAdd");
    Click(&m_name, "btnAdd");
    EXPECT_EQ(m_name.Adapter().RowCount(), 2);
    EditName(1, QStringLiteral("abc"));
    EXPECT_EQ(Column(2), QStringList{QStringLiteral("abc")}) << "the unnamed first row is dropped by the reload";
    EXPECT_EQ(In<TVirtualStringTree>(&m_name, "vst")->FocusedRow(), 0);

    EditName(0, QStringLiteral("ABC"));
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(m_ui.shown[0].text, QStringLiteral("抽奖名单已存在！"));
    EXPECT_EQ(Column(2), QStringList{QStringLiteral("abc")});

    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, Sort) values('一等奖', 1, 1, 1)"),
                        DatabaseFile));
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = 1"), DatabaseFile));
    m_name.LoadNameList(false);
    EditName(0, QStringLiteral("O'Neil"));
    EXPECT_EQ(Column(2), QStringList{QStringLiteral("O'Neil")});
    EXPECT_EQ(Column(3), QStringList{QStringLiteral("一等奖")}) << "a rename keeps the prize";

    // An unsaved row: the question names nothing and no statement is sent.
    Click(&m_name, "btnAdd");
    m_ui.answers = {true};
    Click(&m_name, "btnDelete");
    EXPECT_EQ(m_ui.shown.back().text, QStringLiteral("删除后不能恢复，是否确定删除： ？"));
    EXPECT_EQ(Column(2), QStringList{QStringLiteral("O'Neil")});

    m_name.Adapter().SelectRow(0, true);
    m_ui.answers = {true};
    Click(&m_name, "btnDelete");
    EXPECT_EQ(m_name.Adapter().RowCount(), 0);
}

TEST_F(NameWindows, ViewsSearchAndClearing)
{
    for (const char* name : {"Anna", "Bob", "Carla", "Dan"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromLatin1(name))));
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, Sort) values('二等奖', 1, 1, 1)"),
                        DatabaseFile));
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = 1 where Title in ('Bob', 'Anna')"), DatabaseFile));
    m_name.show();
    EXPECT_EQ(Column(0),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));

    AnswerNextDialog([](QWidget* box) {
        auto* input = qobject_cast<QInputDialog*>(box);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->windowTitle(), QStringLiteral("请输入抽奖显示内容"));
        EXPECT_EQ(input->labelText(), QStringLiteral("关键字："));
        input->setTextValue(QStringLiteral("A"));
        input->accept();
    });
    Click(&m_name, "btnSearch");
    EXPECT_EQ(In<TVirtualStringTree>(&m_name, "vst")->FocusedRow(), 3) << "the last name holding a or A";

    Click(&m_name, "btnLucky");
    EXPECT_EQ(Column(2), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bob")}));
    EXPECT_EQ(In<QGroupBox>(&m_name, "gbName")->title(), QStringLiteral("已录入名单 - 共 2 个参选人"));

    m_ui.answers = {true};
    Click(&m_name, "btnCleanAllLucky");
    EXPECT_EQ(Column(3), (QStringList{QString(), QString(), QString(), QString()}));
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Forfeit(NameID, Title) values(1, 'x')"), DatabaseFile));
    const auto forfeits = [] {
        return SelectTable(QStringLiteral("select count(*) as N from tb_Forfeit"), DatabaseFile)
            .GetFieldValByName(QStringLiteral("N"));
    };
    m_ui.answers = {false};
    Click(&m_name, "btnClean");
    EXPECT_EQ(m_name.Adapter().RowCount(), 4);
    EXPECT_EQ(forfeits(), QStringLiteral("1"));
    m_ui.answers = {true};
    Click(&m_name, "btnClean");
    EXPECT_TRUE(m_ui.shown.back().text.endsWith(QStringLiteral("（包括弃奖记录）")));
    EXPECT_EQ(m_name.Adapter().RowCount(), 0);
    EXPECT_EQ(forfeits(), QStringLiteral("0")) << "the forfeits go with the names";
}

// Both exports, through the save dialog, as the draw window's menu runs the winners export.
TEST_F(NameWindows, ExportsThroughTheSaveDialog)
{
    for (const char* name : {"张三", "李四"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, Sort) values('一等奖', 1, 1, 1)"),
                        DatabaseFile));
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = 1 where Title = '李四'"), DatabaseFile));
    QTemporaryDir dir;
    QString proposed;
    const auto saveAs = [&](const QString& name) {
        AnswerNextDialog([&proposed, path = dir.path() + u'/' + name](QWidget* box) {
            auto* dialog = qobject_cast<QFileDialog*>(box);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("txt"));
            proposed = dialog->selectedFiles().value(0);
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    saveAs(QStringLiteral("lucky"));
    m_name.btnExportLuckyClick(); // the window itself stays hidden
    EXPECT_FALSE(m_name.isVisible());
    EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith(QStringLiteral("中奖名单"))) << proposed.toStdString();
    const QByteArray header = QByteArray::fromHex("d0f2bac5") + "\t" +
                              GbkBytes(QStringLiteral("抽奖显示内容(不能重复)")) + "\t" +
                              QByteArray::fromHex("d6d0bdb1bdb1cfee") + "\t\r\n";
    EXPECT_EQ(ReadFile(dir.path() + QStringLiteral("/lucky.txt")),
              header + "1\t" + QByteArray::fromHex("c0eecbc4") + "\t" + QByteArray::fromHex("d2bbb5c8bdb1") + "\t\r\n");

    saveAs(QStringLiteral("all.txt"));
    Click(&m_name, "btnExportAll");
    EXPECT_EQ(ReadFile(dir.path() + QStringLiteral("/all.txt")),
              header + "1\t" + QByteArray::fromHex("d5c5c8fd") + "\t\t\r\n" + "2\t" + QByteArray::fromHex("c0eecbc4") +
                  "\t" + QByteArray::fromHex("d2bbb5c8bdb1") + "\t\r\n");
}

TEST_F(NameWindows, TheImportCountsAndReloadsTheList)
{
    m_name.show(); // the import is opened from the name list
    auto* text = In<QPlainTextEdit>(&m_import, "mmName");
    EXPECT_EQ(In<QLabel>(&m_import, "lblRowCount")->text(), QStringLiteral("4"));
    text->setPlainText(QStringLiteral(" a \nA\n\nb\tc\n"));
    EXPECT_EQ(In<QLabel>(&m_import, "lblRowCount")->text(), QStringLiteral("4"));
    bool importEnabledDuringRun = false;
    m_ui.onPendingEvents = [&] { importEnabledDuringRun |= In<QPushButton>(&m_import, "btnImport")->isEnabled(); };
    Click(&m_import, "btnImport");
    m_ui.onPendingEvents = nullptr;
    EXPECT_FALSE(importEnabledDuringRun);
    EXPECT_TRUE(In<QPushButton>(&m_import, "btnImport")->isEnabled());
    EXPECT_EQ(In<QLabel>(&m_import, "lblSaveCount")->text(), QStringLiteral("2"));
    EXPECT_EQ(In<QLabel>(&m_import, "lblRepeatCount")->text(), QStringLiteral("1"));
    EXPECT_EQ(In<QLabel>(&m_import, "lblEmptyCount")->text(), QStringLiteral("1"));
    EXPECT_EQ(Column(2), (QStringList{QStringLiteral("a"), QStringLiteral("b c")}))
        << "the name list was reloaded; a TAB inside a name is a space";

    Click(&m_import, "btnClean");
    EXPECT_EQ(text->toPlainText(), QString());
    EXPECT_EQ(In<QLabel>(&m_import, "lblRowCount")->text(), QStringLiteral("0"));
    EXPECT_EQ(In<QLabel>(&m_import, "lblSaveCount")->text(), QStringLiteral("2"));
}

TEST_F(NameWindows, TheNumberGeneratorPreviewsAndRuns)
{
    m_name.show(); // the generator is opened from the name list
    auto* preview = In<QLabel>(&m_createNum, "lblPreviewData");
    EXPECT_EQ(preview->text(), QStringLiteral("001 - 100"));
    In<QLineEdit>(&m_createNum, "edtEndNum")->setText(QStringLiteral("1000"));
    EXPECT_EQ(In<QLineEdit>(&m_createNum, "edtFixLong")->text(), QStringLiteral("4"));
    EXPECT_EQ(preview->text(), QStringLiteral("0001 - 1000"));
    In<QLineEdit>(&m_createNum, "edtPrefix")->setText(QStringLiteral(" NO. "));
    EXPECT_EQ(preview->text(), QStringLiteral("NO.0001 - NO.1000"));
    In<QLineEdit>(&m_createNum, "edtPrefix")->clear();

    In<QLineEdit>(&m_createNum, "edtStartNum")->setText(QStringLiteral("99999999999"));
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_TRUE(m_ui.shown[0].text.startsWith(QStringLiteral("无效的数字")));
    EXPECT_EQ(preview->text(), QStringLiteral("0001 - 1000"));
    Click(&m_createNum, "btnOK");
    EXPECT_EQ(m_ui.shown.size(), 2u) << "nothing is generated from an invalid box";
    EXPECT_EQ(In<QLabel>(&m_createNum, "lblSaveCount")->text(), QStringLiteral("0"));

    auto* exclusion = In<QCheckBox>(&m_createNum, "chkRemoveStr");
    QTest::mouseClick(exclusion, Qt::LeftButton);
    EXPECT_FALSE(In<QLineEdit>(&m_createNum, "edtRemoveStr")->isEnabled());
    QTest::mouseClick(exclusion, Qt::LeftButton);
    EXPECT_TRUE(In<QLineEdit>(&m_createNum, "edtRemoveStr")->isEnabled());

    In<QLineEdit>(&m_createNum, "edtStartNum")->setText(QStringLiteral("994"));
    Click(&m_createNum, "btnOK");
    EXPECT_EQ(In<QLabel>(&m_createNum, "lblSaveCount")->text(), QStringLiteral("6"));
    EXPECT_EQ(In<QLabel>(&m_createNum, "lblRemoveCount")->text(), QStringLiteral("1"));
    EXPECT_EQ(Column(2), (QStringList{QStringLiteral("0995"), QStringLiteral("0996"), QStringLiteral("0997"),
                                      QStringLiteral("0998"), QStringLiteral("0999"), QStringLiteral("1000")}));
    // The labels keep the last run's values until each counter first changes.
    QStringList seen;
    m_ui.onPendingEvents = [&] { seen << In<QLabel>(&m_createNum, "lblSaveCount")->text(); };
    Click(&m_createNum, "btnOK");
    m_ui.onPendingEvents = nullptr;
    EXPECT_TRUE(seen.startsWith(QStringLiteral("6")));
    EXPECT_EQ(In<QLabel>(&m_createNum, "lblSaveCount")->text(), QStringLiteral("0"));
    EXPECT_EQ(In<QLabel>(&m_createNum, "lblRepeatCount")->text(), QStringLiteral("6"));
}

// Text copied from web pages and spreadsheets carries no-break spaces: every character is kept as pasted,
// and a line of them is a name, not an empty line.
TEST_F(NameWindows, TheImportKeepsNoBreakSpaces)
{
    const QString nbsp(QChar(0x00A0));
    auto* text = In<QPlainTextEdit>(&m_import, "mmName");
    text->setPlainText(QStringLiteral("张") + nbsp + QStringLiteral("三\n") + nbsp + nbsp + QStringLiteral("\n李四"));
    Click(&m_import, "btnImport");
    EXPECT_EQ(In<QLabel>(&m_import, "lblSaveCount")->text(), QStringLiteral("3"));
    EXPECT_EQ(In<QLabel>(&m_import, "lblEmptyCount")->text(), QStringLiteral("0"));
    const ResultTable rows = SelectTable(QStringLiteral("select count(*) as N from tb_Name where Title in (") +
                                             SqlLiteral(QStringLiteral("张") + nbsp + QStringLiteral("三")) + u',' +
                                             SqlLiteral(nbsp + nbsp) + QStringLiteral(")"),
                                         DatabaseFile);
    EXPECT_EQ(rows.GetFieldValByName(QStringLiteral("N")), QStringLiteral("2"));
}

// The width box is the operator's while they type in it (end 100, width selected, "10" typed: 10, not
// 30), and a width beyond what a ticket number takes counts as the widest one.
TEST_F(NameWindows, TheWidthBoxIsNeverRewrittenUnderTheCaret)
{
    m_createNum.show();
    QApplication::setActiveWindow(&m_createNum);
    auto* width = In<QLineEdit>(&m_createNum, "edtFixLong");
    auto* preview = In<QLabel>(&m_createNum, "lblPreviewData");
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("10"));
    EXPECT_EQ(width->text(), QStringLiteral("10"));
    EXPECT_EQ(preview->text(), QStringLiteral("0000000001 - 0000000100"));
    QTest::keyClicks(width, QStringLiteral("9"));
    EXPECT_EQ(width->text(), QStringLiteral("10")) << "two digits at most";
    width->setText(QStringLiteral("99"));
    EXPECT_EQ(preview->text(), QString(19, u'0') + QStringLiteral("1 - ") + QString(17, u'0') + QStringLiteral("100"));
    EXPECT_TRUE(In<QLabel>(&m_createNum, "lblFixLongLimit")->text().contains(QStringLiteral("20")));
}

// Leaving the width box shows the width the preview and the run use: "1" typed with end 100 becomes "3",
// and "99" the widest width a ticket number takes.
TEST_F(NameWindows, TheWidthBoxShowsTheWidthInUseWhenLeft)
{
    m_createNum.show();
    QApplication::setActiveWindow(&m_createNum);
    auto* width = In<QLineEdit>(&m_createNum, "edtFixLong");
    const std::pair<const char*, const char*> cases[] = {{"1", "3"}, {"99", "20"}, {"5", "5"}};
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, QString::fromLatin1(typed));
        EXPECT_EQ(width->text(), QString::fromLatin1(typed)) << "never rewritten while typed in";
        In<QLineEdit>(&m_createNum, "edtStartNum")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(width->text(), QString::fromLatin1(shown));
    }
    EXPECT_EQ(In<QLabel>(&m_createNum, "lblPreviewData")->text(), QStringLiteral("00001 - 00100"));
}

// A line or paragraph separator (Shift+Enter, pasted text) ends a name as a line break does: the counter
// counts what the box shows, and each line is one participant.
TEST_F(NameWindows, EveryLineBreakEndsAName)
{
    auto* text = In<QPlainTextEdit>(&m_import, "mmName");
    text->setPlainText(QStringLiteral("zhao\u2028qian\nsun\u2029li"));
    EXPECT_EQ(In<QLabel>(&m_import, "lblRowCount")->text(), QStringLiteral("4"));
    Click(&m_import, "btnImport");
    EXPECT_EQ(In<QLabel>(&m_import, "lblSaveCount")->text(), QStringLiteral("4"));
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Name"), DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N")),
              QStringLiteral("4"));
}

// A run that fails part-way (the database gone, or held by another program) shows its own box with the
// counts it reached and leaves the program running; the open name list keeps the rows it showed and
// says why it could not read them again. (The program once ended here without a word.)
TEST_F(NameWindows, AFailedRunShowsItsBoxAndTheListKeepsItsRows)
{
    enum class Run
    {
        Import,
        Generator
    };
    enum class Fault
    {
        Gone,
        Locked
    };
    const std::pair<Run, Fault> cases[] = {{Run::Import, Fault::Gone},
                                           {Run::Generator, Fault::Gone},
                                           {Run::Import, Fault::Locked},
                                           {Run::Generator, Fault::Locked}};
    const QString database = m_folder.DataPath(QStringLiteral("Data.dll"));
    const QString aside = m_folder.DataPath(QStringLiteral("aside.dll"));
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("甲"))));
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("乙"))));
    m_name.show();
    for (const auto& [run, fault] : cases) {
        SCOPED_TRACE(static_cast<int>(run) * 2 + static_cast<int>(fault));
        m_name.LoadNameList(false);
        ASSERT_EQ(Column(2), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        std::unique_ptr<ProgramDatabase> holder;
        if (fault == Fault::Gone) {
            ASSERT_TRUE(QFile::rename(database, aside));
        } else {
            holder = std::make_unique<ProgramDatabase>();
            holder->Execute(QStringLiteral("begin exclusive"));
        }
        m_ui.shown.clear();
        if (run == Run::Import) {
            In<QPlainTextEdit>(&m_import, "mmName")->setPlainText(QStringLiteral("丙\n丁"));
            Click(&m_import, "btnImport");
            EXPECT_EQ(In<QLabel>(&m_import, "lblSaveCount")->text(), QStringLiteral("0"));
        } else {
            In<QLineEdit>(&m_createNum, "edtStartNum")->setText(QStringLiteral("1"));
            In<QLineEdit>(&m_createNum, "edtEndNum")->setText(QStringLiteral("3"));
            Click(&m_createNum, "btnOK");
            EXPECT_EQ(In<QLabel>(&m_createNum, "lblSaveCount")->text(), QStringLiteral("0"));
        }
        WaitForTheList();
        ASSERT_EQ(m_ui.shown.size(), 2u) << "the run's box, then the list's";
        EXPECT_TRUE(m_ui.shown[0].text.contains(QStringLiteral("中止"))) << m_ui.shown[0].text.toStdString();
        EXPECT_EQ(m_ui.shown[1].kind, QStringLiteral("choice")) << "the list's box offers to read again";
        EXPECT_TRUE(m_ui.shown[1].text.startsWith(TfrmName::ReadFailedText)) << m_ui.shown[1].text.toStdString();
        EXPECT_EQ(Column(2), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")})) << "the rows stay";
        EXPECT_EQ(In<QGroupBox>(&m_name, "gbName")->title(), QStringLiteral("已录入名单 - 共 2 个参选人"));
        EXPECT_TRUE(In<QPushButton>(&m_import, "btnImport")->isEnabled());
        EXPECT_TRUE(In<QPushButton>(&m_createNum, "btnOK")->isEnabled());
        holder.reset();
        if (fault == Fault::Gone) {
            QFile::remove(database); // the empty file the engine leaves where it looked
            ASSERT_TRUE(QFile::rename(aside, database));
        }
    }

    // The list's own buttons: a failed query leaves the rows and the caption as they were.
    ASSERT_TRUE(QFile::rename(database, aside));
    m_ui.shown.clear();
    Click(&m_name, "btnLucky");
    EXPECT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(Column(2), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_EQ(In<QGroupBox>(&m_name, "gbName")->title(), QStringLiteral("已录入名单 - 共 2 个参选人"));
    QFile::remove(database);
    ASSERT_TRUE(QFile::rename(aside, database));
}

// A file with several columns: the picker previews 20 rows, proposes the name column and the title row,
// and what the operator picks lands in the text box, one name per line.
TEST_F(NameWindows, AFileWithColumnsAsksForTheNameColumn)
{
    QTemporaryDir dir;
    QString csv = QStringLiteral("工号,姓名,部门\r\n");
    for (int row = 1; row <= 30; ++row)
        csv += QStringLiteral("%1,员工%1,\"部门,%1\"\r\n").arg(row, 3, 10, QChar(u'0'));
    const QString path = dir.filePath(QStringLiteral("staff.csv"));
    WriteFile(path, GbkBytes(csv));
    auto* text = In<QPlainTextEdit>(&m_import, "mmName");

    const auto pick = [&](int column, bool header, bool accept) {
        AnswerWhenShown<TfrmImportColumn>([=, this](TfrmImportColumn* picker) {
            EXPECT_EQ(picker->Columns(), QList<int>{1}) << "the column titled 姓名";
            EXPECT_TRUE(In<QCheckBox>(picker, "chkHeader")->isChecked());
            EXPECT_EQ(In<QTableWidget>(picker, "tblPreview")->rowCount(), TfrmImportColumn::PreviewRows);
            EXPECT_EQ(In<QTableWidget>(picker, "tblPreview")->item(1, 2)->text(), QStringLiteral("部门,001"));
            auto* columns = In<QListWidget>(picker, "lstColumns");
            columns->item(1)->setCheckState(Qt::Unchecked);
            columns->item(column)->setCheckState(Qt::Checked);
            In<QCheckBox>(picker, "chkHeader")->setChecked(header);
            Click(picker, accept ? "btnOK" : "btnCancel");
        });
        ImportFile(path);
    };
    pick(1, true, false);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("张   小凡\n林惊羽\n陆   雪琪\n碧瑶")) << "a cancel changes nothing";
    pick(1, true, true);
    EXPECT_EQ(SplitImportLines(text->toPlainText()).size(), 30);
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("员工001\n员工002\n")));
    EXPECT_EQ(In<QLabel>(&m_import, "lblRowCount")->text(), QStringLiteral("30"));
    pick(0, false, true);
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("工号\n001\n002\n")));
    EXPECT_TRUE(In<QPushButton>(&m_import, "btnFromFile")->isEnabled());
    EXPECT_FALSE(text->isReadOnly());

    // A damaged workbook is a message naming the file; the text box keeps what it had.
    const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
    WriteFile(broken, "PK\x03\x04 not really a workbook");
    const QString before = text->toPlainText();
    ImportFile(broken);
    ASSERT_FALSE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.shown.back().kind, QStringLiteral("error"));
    EXPECT_TRUE(m_ui.shown.back().text.contains(QStringLiteral("broken.xlsx"))) << m_ui.shown.back().text.toStdString();
    EXPECT_EQ(text->toPlainText(), before);
    EXPECT_TRUE(In<QPushButton>(&m_import, "btnImport")->isEnabled());
}

// A company list with two 张伟: the name column alone would keep one of them out of the draw, so the
// picker names the repeats and asks before it goes on; 部门 ticked before 姓名 makes "财务部 张伟" and
// "人事部 张伟", in the order ticked. The template the import offers reads back as such a list.
TEST_F(NameWindows, SameNamesAreToldApartByTheColumnsPicked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("staff.csv"));
    WriteFile(path,
              QStringLiteral("姓名,部门,工号\r\n张伟,财务部,A01\r\n李娜,人事部,A02\r\n张伟,人事部,A03\r\n").toUtf8());
    auto* text = In<QPlainTextEdit>(&m_import, "mmName");
    const QString before = text->toPlainText();
    QString warning;
    AnswerWhenShown<TfrmImportColumn>([&, this](TfrmImportColumn* picker) {
        warning = In<QLabel>(picker, "lblRepeat")->text();
        m_ui.answers = {false}; // not with the repeats
        Click(picker, "btnOK");
        EXPECT_TRUE(picker->isVisible()) << "the picker stays for another choice";
        auto* columns = In<QListWidget>(picker, "lstColumns");
        columns->item(0)->setCheckState(Qt::Unchecked);
        columns->item(1)->setCheckState(Qt::Checked);
        columns->item(0)->setCheckState(Qt::Checked);
        EXPECT_EQ(picker->Columns(), (QList<int>{1, 0}));
        EXPECT_EQ(In<QLabel>(picker, "lblRepeat")->text(), QString());
        EXPECT_EQ(In<QLabel>(picker, "lblCount")->text(), QStringLiteral("将导入 B + A 列的 3 行，例如：财务部 张伟"));
        Click(picker, "btnOK");
    });
    ImportFile(path);
    EXPECT_EQ(
        warning,
        QStringLiteral("所选列中有 1 个重复的名字，重复的人将不能参加抽奖：张伟；可以再选择 工号 或 部门 列来区分"));
    ASSERT_FALSE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.shown.front().text, warning + QStringLiteral("。\n\n是否仍然导入所选的列？"));
    EXPECT_NE(text->toPlainText(), before);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("财务部 张伟\n人事部 李娜\n人事部 张伟"));
    Click(&m_import, "btnImport");
    EXPECT_EQ(In<QLabel>(&m_import, "lblSaveCount")->text(), QStringLiteral("3"));

    // The template: saved where the operator says, its titles the ones the picker knows.
    const QString templatePath = dir.filePath(QStringLiteral("名单模板.xlsx"));
    AnswerNextDialog([&](QWidget* box) {
        auto* dialog = qobject_cast<QFileDialog*>(box);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(templatePath);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    Click(&m_import, "btnTemplate");
    const ListRows rows = ReadListFile(templatePath);
    EXPECT_EQ(rows, (ListRows{{QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("工号"),
                               QStringLiteral("组别")}}));
    EXPECT_TRUE(FirstRowIsHeader(rows));
    EXPECT_EQ(m_ui.shown.back().kind, QStringLiteral("info"));
}

// A workbook with a 组别 column: the picker offers it as the groups' column (chosen by its title), each line
// of the box carries its person's groups, and the import stores them; a line without a mark has none. The
// name list shows them and gives the selected people other groups.
TEST_F(NameWindows, AGroupsColumnGivesEachPersonTheirGroups)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("staff.xlsx"));
    const QList<QStringList> cells = {
        {QStringLiteral("张伟"), QStringLiteral("财务部"), QStringLiteral("正式员工")},
        {QStringLiteral("李娜"), QStringLiteral("人事部"), QStringLiteral("实习生；领导 ")},
        {QStringLiteral("王芳"), QStringLiteral("人事部"), QString()}};
    WriteGridXlsx(path, {QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("组别")}, 3,
                  [&](int row) { return cells[row]; });
    AnswerWhenShown<TfrmImportColumn>([&](TfrmImportColumn* picker) {
        EXPECT_EQ(In<QComboBox>(picker, "cbbGroups")->currentIndex(), 3) << "the column titled 组别";
        EXPECT_EQ(picker->GroupsColumn(), 2);
        EXPECT_EQ(picker->Columns(), QList<int>{0});
        Click(picker, "btnOK");
    });
    ImportFile(path);
    EXPECT_EQ(In<QPlainTextEdit>(&m_import, "mmName")->toPlainText(),
              QStringLiteral("张伟 【组别：正式员工】\n李娜 【组别：实习生;领导】\n王芳"));
    Click(&m_import, "btnImport");
    EXPECT_EQ(In<QLabel>(&m_import, "lblSaveCount")->text(), QStringLiteral("3"));
    m_name.show();
    EXPECT_EQ(Column(2), (QStringList{QStringLiteral("张伟"), QStringLiteral("李娜"), QStringLiteral("王芳")}));
    EXPECT_EQ(Column(4), (QStringList{QStringLiteral("正式员工"), QStringLiteral("实习生;领导"), QString()}));

    // 设置组别… for the two selected, typed as anyone would.
    m_name.Adapter().SelectRow(1, true);
    m_name.Adapter().SelectRow(2, true);
    AnswerNextDialog([](QWidget* box) {
        auto* input = qobject_cast<QInputDialog*>(box);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->labelText(), QStringLiteral("所选 2 人的组别（多个组别用分号隔开；留空为不属于任何组别）："));
        input->setTextValue(QStringLiteral(" 正式员工 ；研发部;"));
        input->accept();
    });
    Click(&m_name, "btnGroups");
    EXPECT_EQ(Column(4), (QStringList{QStringLiteral("正式员工"), QStringLiteral("正式员工;研发部"),
                                      QStringLiteral("正式员工;研发部")}));
    EXPECT_EQ(ExistingGroups(), (QStringList{QStringLiteral("正式员工"), QStringLiteral("研发部")}));
}

// A text file with bytes its encoding could not read opens the picker, which says how it was read and
// lets the operator read it in another encoding.
TEST_F(NameWindows, TheEncodingOfATextFileCanBeChosen)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 1; i <= 12; ++i)
        bytes += QStringLiteral("员工%1\n").arg(i).toUtf8();
    bytes += "\xE5\xBC";
    const QString path = dir.filePath(QStringLiteral("names.txt"));
    WriteFile(path, bytes);
    QStringList fileLines;
    AnswerWhenShown<TfrmImportColumn>([&, this](TfrmImportColumn* picker) {
        auto* encodings = In<QComboBox>(picker, "cbbEncoding");
        ASSERT_TRUE(encodings->isVisibleTo(picker));
        fileLines << In<QLabel>(picker, "lblFile")->text();
        const auto choose = [&](int index) {
            encodings->setCurrentIndex(index);
            Q_EMIT encodings->activated(index);
        };
        choose(2); // GB18030（GBK）
        fileLines << In<QLabel>(picker, "lblFile")->text();
        EXPECT_NE(In<QTableWidget>(picker, "tblPreview")->item(0, 0)->text(), QStringLiteral("员工1"));
        choose(1); // UTF-8
        EXPECT_EQ(In<QTableWidget>(picker, "tblPreview")->item(0, 0)->text(), QStringLiteral("员工1"));
        Click(picker, "btnOK");
    });
    ImportFile(path);
    ASSERT_EQ(fileLines.size(), 2);
    EXPECT_TRUE(fileLines[0].endsWith(QStringLiteral("编码：UTF-8（第 13 行有 1 处无法识别的字节）")))
        << fileLines[0].toStdString();
    EXPECT_TRUE(fileLines[1].contains(QStringLiteral("编码：GB18030（GBK）"))) << fileLines[1].toStdString();
    EXPECT_TRUE(In<QPlainTextEdit>(&m_import, "mmName")->toPlainText().startsWith(QStringLiteral("员工1\n员工2\n")));
}

// While a long file is read, the file button cancels the read: the box keeps what it had, nothing is
// said, and the button is the file button again.
TEST_F(NameWindows, ALongReadCanBeCancelled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    QByteArray line = QStringLiteral("员工名字很长的一行，财务部门，工号 A000001\n").toUtf8(); // a million lines
    WriteFile(path, line.repeated(60 * 1024 * 1024 / line.size()));
    auto* text = In<QPlainTextEdit>(&m_import, "mmName");
    const QString before = text->toPlainText();
    auto* fromFile = In<QPushButton>(&m_import, "btnFromFile");
    const QString caption = fromFile->text();
    bool cancelled = false;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (fromFile->text() != QStringLiteral("取消读取"))
            return;
        poll->stop();
        poll->deleteLater();
        EXPECT_TRUE(fromFile->isEnabled());
        QTest::mouseClick(fromFile, Qt::LeftButton);
        cancelled = true;
    });
    poll->start(1);
    ImportFile(path);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(text->toPlainText(), before);
    EXPECT_TRUE(m_ui.shown.empty());
    EXPECT_EQ(fromFile->text(), caption);
    EXPECT_TRUE(In<QPushButton>(&m_import, "btnImport")->isEnabled());
}

// A list file dropped onto the text box is read like one chosen with the button; a one-column workbook
// loses its title row; plain text dropped is inserted as text.
TEST_F(NameWindows, AListFileDroppedOntoTheTextBox)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.xlsx"));
    const QStringList names{QStringLiteral("001"), QStringLiteral("张三")};
    WriteGridXlsx(path, {QStringLiteral("姓名")}, 2, [&](int row) { return QStringList{names[row]}; });
    auto* text = In<QPlainTextEdit>(&m_import, "mmName");
    m_import.show();
    const auto drop = [&](QMimeData& data) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text->viewport(), &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text->viewport(), &dropped);
        return dropped.isAccepted();
    };
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path)});
    EXPECT_TRUE(drop(file));
    EXPECT_TRUE(WaitUntil([&] { return text->toPlainText() == QStringLiteral("001\n张三"); }))
        << text->toPlainText().toStdString();

    text->clear();
    QMimeData plain;
    plain.setText(QStringLiteral("王五"));
    EXPECT_TRUE(drop(plain));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("王五"));
}

// The exports offer a workbook beside the text file; choosing it writes the same header and rows.
TEST_F(NameWindows, ExportsAsAWorkbook)
{
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("007"))));
    m_name.LoadNameList(false);
    QTemporaryDir dir;
    AnswerNextDialog([&dir](QWidget* box) {
        auto* dialog = qobject_cast<QFileDialog*>(box);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(),
                  (QStringList{QStringLiteral("txt文件(*.txt)"), QStringLiteral("Excel 工作簿 (*.xlsx)")}));
        // As the operator's choice in the dialog's list of types does.
        dialog->selectNameFilter(QStringLiteral("Excel 工作簿 (*.xlsx)"));
        Q_EMIT dialog->filterSelected(QStringLiteral("Excel 工作簿 (*.xlsx)"));
        dialog->selectFile(dir.filePath(QStringLiteral("all")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    Click(&m_name, "btnExportAll");
    EXPECT_EQ(ReadListFile(dir.filePath(QStringLiteral("all.xlsx"))),
              (ListRows{{QStringLiteral("序号"), QStringLiteral("抽奖显示内容(不能重复)"), QStringLiteral("中奖奖项")},
                        {QStringLiteral("1"), QStringLiteral("007")}}));
}

// A reload for another window's change reads on a thread of its own; a load of the list's own that comes
// after it (a name added here) is what stays on screen, never the rows read before it.
TEST_F(NameWindows, AReloadReadBeforeTheWindowsOwnLoadIsNotShown)
{
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("甲"))));
    m_name.show();
    m_name.LoadNameList(false);
    m_changes.Notify(DataChange::Participants); // an import elsewhere: the list reads again
    ASSERT_TRUE(m_name.Reloading());
    QThread::msleep(300); // the read is done and its rows wait for the window's event loop
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("乙"))));
    m_name.LoadNameList(false);
    QApplication::processEvents();
    EXPECT_EQ(Column(2), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_EQ(In<QGroupBox>(&m_name, "gbName")->title(), QStringLiteral("已录入名单 - 共 2 个参选人"));
}

// A long list emptied for a reload that then fails is not shown as an empty list: the caption says the
// list could not be read, the box says why (in Chinese first, the reader's query text after it) and
// offers to read again, which brings the rows back once the other program lets go.
TEST_F(NameWindows, AFailedReloadOfALongListSaysSoAndOffersToReadAgain)
{
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Name(Title) with recursive n(i) as (select 1 union all "
                                       "select i + 1 from n where i < 100000) select 'p' || i from n"),
                        DatabaseFile));
    m_name.show();
    m_name.LoadNameList(false);
    ASSERT_EQ(m_name.Adapter().RowCount(), 100000);
    auto holder = std::make_unique<ProgramDatabase>();
    holder->Execute(QStringLiteral("begin exclusive"));
    m_ui.shown.clear();
    m_ui.choices = {0}; // 重新读取, once the other program has let go
    m_ui.beforeChoice = [&] {
        EXPECT_EQ(In<QGroupBox>(&m_name, "gbName")->title(), TfrmName::ReadFailedCaption);
        holder.reset();
    };
    m_changes.Notify(DataChange::Participants);
    WaitForTheList();
    WaitForTheList();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].kind, QStringLiteral("choice"));
    EXPECT_EQ(m_ui.shown[0].text,
              TfrmName::ReadFailedText + QStringLiteral("文件被其他程序占用，请关闭其他程序后重试\n\n"
                                                        "Could not prepare SQL statement"));
    EXPECT_EQ(m_name.Adapter().RowCount(), 100000);
    EXPECT_EQ(In<QGroupBox>(&m_name, "gbName")->title(), QStringLiteral("已录入名单 - 共 100000 个参选人"));
}

// 取消 during a generation stops it after the slice in hand: the numbers after it are never stored, the
// window says how far it came and closes.
TEST_F(NameWindows, CancelDuringAGenerationStopsItAndSaysHowFarItCame)
{
    m_createNum.show();
    In<QLineEdit>(&m_createNum, "edtStartNum")->setText(QStringLiteral("1"));
    In<QLineEdit>(&m_createNum, "edtEndNum")->setText(QStringLiteral("400000"));
    In<QCheckBox>(&m_createNum, "chkRemoveStr")->setChecked(false);
    bool cancelled = false;
    m_ui.onPendingEvents = [&] {
        if (cancelled || In<QLabel>(&m_createNum, "lblSaveCount")->text() == u"0")
            return;
        cancelled = true;
        Click(&m_createNum, "btnCancel"); // the first slice is in
        EXPECT_TRUE(m_createNum.isVisible()) << "the window stays until the run has stopped";
    };
    Click(&m_createNum, "btnOK");
    m_ui.onPendingEvents = nullptr;
    ASSERT_TRUE(cancelled);
    const qint64 stored = SelectTable(QStringLiteral("select count(*) from tb_Name"), DatabaseFile).FieldAsInteger(0);
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, 400000) << "the run went on after 取消";
    ASSERT_FALSE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.shown.back().kind, QStringLiteral("info"));
    EXPECT_EQ(m_ui.shown.back().text, GenerationStoppedText(stored, stored));
    EXPECT_FALSE(m_createNum.isVisible());
    EXPECT_EQ(In<QLabel>(&m_createNum, "lblSaveCount")->text(), QString::number(stored));
}

// A one-column list whose first line reads as a title other than the few exact ones (员工姓名, 参会人员,
// "姓名：", Employee, 工号) is asked about: 是 leaves it out, 否 keeps it as a name. A list whose first line is
// a name is asked nothing.
TEST_F(NameWindows, AOneColumnListWithATitleAsksAboutIt)
{
    QTemporaryDir dir;
    auto* text = In<QPlainTextEdit>(&m_import, "mmName");
    for (const char* title : {"员工姓名", "参会人员", "姓名：", "Employee", "工号"}) {
        SCOPED_TRACE(title);
        const QString path = dir.filePath(QStringLiteral("list.txt"));
        WriteFile(path, (QString::fromUtf8(title) + QStringLiteral("\r\n张伟\r\n李娜\r\n")).toUtf8());
        for (const bool leaveOut : {true, false}) {
            m_ui.shown.clear();
            m_ui.answers = {leaveOut};
            ImportFile(path);
            ASSERT_EQ(m_ui.shown.size(), 1u);
            EXPECT_EQ(m_ui.shown[0].text, TitleRowQuestion(QString::fromUtf8(title)));
            EXPECT_EQ(text->toPlainText(), leaveOut ? QStringLiteral("张伟\n李娜")
                                                    : QString::fromUtf8(title) + QStringLiteral("\n张伟\n李娜"));
        }
    }
    for (const char* first : {"张伟", "员工001（财务部）"}) {
        SCOPED_TRACE(first);
        const QString names = dir.filePath(QStringLiteral("names.txt"));
        WriteFile(names, (QString::fromUtf8(first) + QStringLiteral("\r\n李娜\r\n")).toUtf8());
        m_ui.shown.clear();
        ImportFile(names);
        EXPECT_TRUE(m_ui.shown.empty()) << "a name with a title's word and its figures is a name";
        EXPECT_EQ(text->toPlainText(), QString::fromUtf8(first) + QStringLiteral("\n李娜"));
    }
}

// What a file's rows do not show by themselves brings the picker, also for one column: hidden rows (left
// out unless ticked in), formulas without a stored result, lines with bytes the encoding could not read.
TEST_F(NameWindows, ThePickerSaysWhatTheRowsHide)
{
    QTemporaryDir dir;
    const QString workbook = dir.filePath(QStringLiteral("hidden.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(workbook).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const char* names[] = {"张伟", "离职甲", "离职乙", "李娜"};
    for (lxw_row_t row = 0; row < 4; ++row)
        worksheet_write_string(sheet, row, 0, names[row], nullptr);
    lxw_row_col_options hidden{};
    hidden.hidden = LXW_TRUE;
    worksheet_set_row_opt(sheet, 1, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    worksheet_set_row_opt(sheet, 2, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    auto* text = In<QPlainTextEdit>(&m_import, "mmName");
    for (const bool tickedIn : {false, true}) {
        AnswerWhenShown<TfrmImportColumn>([=, this](TfrmImportColumn* picker) {
            auto* include = In<QCheckBox>(picker, "chkHidden");
            EXPECT_FALSE(include->isHidden());
            EXPECT_EQ(include->text(), QStringLiteral("包括 2 个隐藏的行"));
            EXPECT_FALSE(include->isChecked());
            EXPECT_TRUE(In<QLabel>(picker, "lblNotes")->text().startsWith(QStringLiteral("有 2 行在表格中是隐藏的")));
            include->setChecked(tickedIn);
            Click(picker, "btnOK");
        });
        ImportFile(workbook);
        EXPECT_EQ(text->toPlainText(),
                  tickedIn ? QStringLiteral("张伟\n离职甲\n离职乙\n李娜") : QStringLiteral("张伟\n李娜"));
    }

    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    WriteFile(bad, QStringLiteral("张伟\n李娜\n王芳\n赵强\n").toUtf8() + "\xB3\n");
    QString notes;
    AnswerWhenShown<TfrmImportColumn>([&, this](TfrmImportColumn* picker) {
        notes = In<QLabel>(picker, "lblNotes")->text();
        EXPECT_TRUE(In<QCheckBox>(picker, "chkHidden")->isHidden());
        Click(picker, "btnOK");
    });
    ImportFile(bad);
    EXPECT_EQ(notes, QStringLiteral("第 5 行有无法识别的字符（显示为 \uFFFD）"));
}

// The list on another sheet: a first sheet "说明" with one sentence (also hidden), the list on "名单". The
// picker offers the sheets, the list's preselected, hidden ones marked, empty ones left out; an empty
// workbook says so.
TEST_F(NameWindows, TheListOnAnotherSheetIsOfferedAndPreselected)
{
    QTemporaryDir dir;
    const auto book = [&](const char* name, bool firstHidden, bool emptyFirst) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* first = workbook_add_worksheet(workbook, emptyFirst ? "Sheet1" : "说明");
        if (!emptyFirst)
            worksheet_write_string(first, 0, 0, "请在“名单”工作表中填写参加抽奖的员工", nullptr);
        lxw_worksheet* list = workbook_add_worksheet(workbook, emptyFirst ? "Sheet2" : "名单");
        worksheet_write_string(list, 0, 0, "姓名", nullptr);
        worksheet_write_string(list, 0, 1, "部门", nullptr);
        worksheet_write_string(list, 1, 0, "张伟", nullptr);
        worksheet_write_string(list, 1, 1, "财务部", nullptr);
        worksheet_write_string(list, 2, 0, "李娜", nullptr);
        worksheet_write_string(list, 2, 1, "销售部", nullptr);
        workbook_add_worksheet(workbook, "空");
        if (firstHidden) {
            worksheet_activate(list);
            worksheet_hide(first);
        }
        EXPECT_EQ(workbook_close(workbook), LXW_NO_ERROR);
        return path;
    };
    auto* text = In<QPlainTextEdit>(&m_import, "mmName");
    struct Case
    {
        const char* file;
        bool firstHidden;
        bool emptyFirst;
        QStringList offered;
    };
    const Case cases[] = {
        {"two.xlsx", false, false, {QStringLiteral("说明"), QStringLiteral("名单")}},
        {"hidden.xlsx", true, false, {QStringLiteral("说明（隐藏）"), QStringLiteral("名单")}},
        {"empty-first.xlsx", false, true, {QStringLiteral("Sheet2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QStringList offered;
        AnswerWhenShown<TfrmImportColumn>([&, this](TfrmImportColumn* picker) {
            auto* sheets = In<QComboBox>(picker, "cbbSheet");
            for (int i = 0; i < sheets->count(); ++i)
                offered << sheets->itemText(i);
            EXPECT_EQ(sheets->isHidden(), sheets->count() < 2);
            EXPECT_EQ(picker->Columns(), QList<int>{0}) << "the column titled 姓名 of the list's sheet";
            Click(picker, "btnOK");
        });
        ImportFile(book(c.file, c.firstHidden, c.emptyFirst));
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("张伟\n李娜"));
    }

    // Choosing the other sheet in the picker imports that one.
    AnswerWhenShown<TfrmImportColumn>([this](TfrmImportColumn* picker) {
        auto* sheets = In<QComboBox>(picker, "cbbSheet");
        sheets->setCurrentIndex(0);
        QMetaObject::invokeMethod(sheets, "activated", Q_ARG(int, 0));
        In<QCheckBox>(picker, "chkHeader")->setChecked(false);
        Click(picker, "btnOK");
    });
    ImportFile(dir.filePath(QStringLiteral("two.xlsx")));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("请在“名单”工作表中填写参加抽奖的员工"));

    // Nothing in any sheet: said, and the box keeps what it had.
    const QString empty = dir.filePath(QStringLiteral("empty.xlsx"));
    lxw_workbook* workbook = workbook_new(QFile::encodeName(empty).constData());
    workbook_add_worksheet(workbook, nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    m_ui.shown.clear();
    ImportFile(empty);
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].text, EmptyListFileText(empty));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("请在“名单”工作表中填写参加抽奖的员工"));
}

// A list longer than the box holds cheaply is kept beside it: the box shows its start, read-only, the
// line count and a note say the whole list is there, the import stores all of it, and 清空 lets the box
// be edited again.
TEST_F(NameWindows, AVeryLongListIsHeldBesideTheBoxAndImportedWhole)
{
    QTemporaryDir dir;
    constexpr qsizetype Lines = TfrmNameImport::HoldListAboveLines + 1;
    QByteArray bytes;
    for (qsizetype line = 1; line <= Lines; ++line)
        bytes += "p" + QByteArray::number(line) + "\r\n";
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    WriteFile(path, bytes);
    ImportFile(path);
    auto* text = In<QPlainTextEdit>(&m_import, "mmName");
    EXPECT_EQ(text->blockCount(), TfrmNameImport::HeldPreviewLines + 1) << "the start, and the empty last line";
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("p1\np2\n")));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(In<QLabel>(&m_import, "lblRowCount")->text(), QString::number(Lines));
    EXPECT_FALSE(In<QLabel>(&m_import, "lblHeld")->isHidden());
    EXPECT_TRUE(In<QLabel>(&m_import, "lblHeld")->text().startsWith(QStringLiteral("文件中的名单共 %1 行").arg(Lines)));

    Click(&m_import, "btnImport");
    EXPECT_EQ(In<QLabel>(&m_import, "lblSaveCount")->text(), QString::number(Lines));
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) from tb_Name"), DatabaseFile).FieldAsInteger(0), Lines);
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) from tb_Name where Title = 'p%1'").arg(Lines), DatabaseFile)
                  .FieldAsInteger(0),
              1)
        << "the last line, far past what the box shows";

    Click(&m_import, "btnClean");
    EXPECT_FALSE(text->isReadOnly());
    EXPECT_TRUE(In<QLabel>(&m_import, "lblHeld")->isHidden());
    text->setPlainText(QStringLiteral("新人"));
    EXPECT_EQ(In<QLabel>(&m_import, "lblRowCount")->text(), QStringLiteral("1"));
}
