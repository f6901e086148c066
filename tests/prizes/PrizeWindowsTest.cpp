/*
 * Drives the prize list window and its modal editor through their named child widgets, and checks
 * what reaches the database, the settings file and the recording user interface. The fixture puts
 * one small picture in the prize-picture folder. Create builds both windows, hands the editor to
 * the list and joins both to one DataChanges object, so a save in the editor shows up in the list.
 * Tests that open the editor modally queue their steps with a zero-delay single-shot timer before
 * the click, because the click returns only after the dialog closes and the queued steps run
 * inside the dialog's own event loop.
 */
#include "app/IniHelper.h"
#include "app/ui/StretchImage.h"
#include "prizes/ui/ufrmPrize.h"
#include "prizes/ui/ufrmPrizeEdit.h"
#include "store/DataChanges.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/OperatorSteps.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using Operator::In;

namespace {

class PrizeWindows : public testing::Test
{
protected:
    PrizeWindows()
    {
        // The folder holds only car.png, so the editor's picture list has car.png plus the
        // no-picture entry.
        QDir().mkpath(m_folder.DataPath(QStringLiteral("奖品图片")));
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.save(m_folder.DataPath(QStringLiteral("奖品图片/car.png")));
    }
    // Create can be called again within a test: reassigning the pointers destroys the old windows,
    // and the new ones read the settings file as it is now.
    void Create()
    {
        m_list = std::make_unique<TFrmPrize>();
        m_editor = std::make_unique<TfrmPrizeEdit>();
        m_list->SetEditor(m_editor.get());
        m_list->WatchChanges(m_changes);
        m_editor->AnnounceChanges(m_changes);
    }
    void Type(const char* field, const QString& text) { Operator::Type(m_editor.get(), field, text); }
    void Paste(const char* field, const QString& text) { Operator::Paste(m_editor.get(), field, text); }
    QString EditorMessage() { return In<QLabel>(m_editor.get(), "lblMsg")->text(); }
    QString ListMessage() { return In<QLabel>(m_list.get(), "lblMsg")->text(); }
    void Save() { Operator::Click(m_editor.get(), "btnSave"); }
    // The picture is chosen by its text. With the default empty text, findText finds no entry and
    // gives -1, so the combo is left with no current item and the tier is saved with an empty
    // picture.
    void AddTier(const QString& title, const char* all, const char* per, const QString& picture = QString())
    {
        m_editor->SetAddMode(true);
        m_editor->show();
        Type("edtTitle", title);
        Type("edtAllNum", QString::fromLatin1(all));
        Type("edtPerNum", QString::fromLatin1(per));
        auto* pictures = In<QComboBox>(m_editor.get(), "cbbPicName");
        pictures->setCurrentIndex(pictures->findText(picture));
        Save();
    }
    // Reads every row of one list column through the adapter, in row order, as text.
    QStringList Column(int column)
    {
        QStringList cells;
        for (int row = 0; row < m_list->Adapter().RowCount(); ++row)
            cells << m_list->Adapter().Cell(column, row);
        return cells;
    }
    void Click(const char* button) { Operator::Click(m_list.get(), button); }
    // Reads the raw bytes so tests can check the exact keys and the CRLF line endings.
    QByteArray Config() { return ReadFile(m_folder.DataPath(QStringLiteral("Config.ini"))); }

    TempExeFolder m_folder;
    RecordingUserInterface m_ui;
    DataChanges m_changes;
    // The windows are declared last, so they are destroyed before the DataChanges object and the
    // temporary folder they use.
    std::unique_ptr<TFrmPrize> m_list;
    std::unique_ptr<TfrmPrizeEdit> m_editor;
};

} // namespace

TEST_F(PrizeWindows, TheDrawOptionsAndTheirDefaults)
{
    Create();
    // A fresh install: the list shows the order the draw takes (ascending, the first tier first).
    EXPECT_EQ(In<QComboBox>(m_list.get(), "cbbPrizeSort")->currentIndex(), 1);
    EXPECT_TRUE(In<QCheckBox>(m_list.get(), "chkNotAllowRepeat")->isChecked());
    // Only the check box value is written at creation; the sort order is not written until it is
    // chosen.
    EXPECT_EQ(Config(), QByteArray("[Main]\r\nNotAllowRepeat=True\r\n")) << "the check box writes at creation";

    auto* sort = In<QComboBox>(m_list.get(), "cbbPrizeSort");
    sort->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a user's
    // pick would. The pick writes "asc".
    Q_EMIT sort->activated(1);
    // The click unchecks the box, which writes "False".
    QTest::mouseClick(In<QCheckBox>(m_list.get(), "chkNotAllowRepeat"), Qt::LeftButton);
    EXPECT_EQ(IniReadString(ConfigSection, QStringLiteral("PrizeSort"), QString(), ConfigFile), QStringLiteral("asc"));
    EXPECT_EQ(IniReadString(ConfigSection, QStringLiteral("NotAllowRepeat"), QString(), ConfigFile),
              QStringLiteral("False"));

    // Only "DESC" selects entry 0; "ASC", an empty value and an unknown value all fall back to
    // entry 1.
    const std::pair<const char*, int> cases[] = {{"DESC", 0}, {"ASC", 1}, {"", 1}, {"x", 1}};
    for (const auto& [value, entry] : cases) {
        ASSERT_TRUE(IniWriteString(ConfigSection, QStringLiteral("PrizeSort"), QString::fromLatin1(value), ConfigFile));
        Create();
        EXPECT_EQ(In<QComboBox>(m_list.get(), "cbbPrizeSort")->currentIndex(), entry) << value;
        // The box stays unchecked after each rebuild because "False" was written by the click
        // above.
        EXPECT_FALSE(In<QCheckBox>(m_list.get(), "chkNotAllowRepeat")->isChecked());
    }
}

TEST_F(PrizeWindows, ADrawOptionTheSettingsFileRefusesIsSaidAndNotShownAsChosen)
{
    const QString path = m_folder.DataPath(QStringLiteral("Config.ini"));
    WriteFile(path, "[Main]\r\nNotAllowRepeat=True\r\n");
    // Leaves the settings file readable but not writable.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    Create();
    // The first test shows creation writes the check box value, yet over a refused file creation
    // shows nothing.
    EXPECT_TRUE(m_ui.shown.empty()) << "creating the list over a refused file says nothing";

    auto* sort = In<QComboBox>(m_list.get(), "cbbPrizeSort");
    sort->setCurrentIndex(0);
    Q_EMIT sort->activated(0);
    QTest::mouseClick(In<QCheckBox>(m_list.get(), "chkNotAllowRepeat"), Qt::LeftButton);

    // Two refused writes, one from the sort pick and one from the click, give two error boxes,
    // each naming the file with native separators.
    ASSERT_EQ(m_ui.shown.size(), 2U);
    for (const auto& shown : m_ui.shown) {
        EXPECT_EQ(shown.kind, QStringLiteral("error"));
        EXPECT_EQ(shown.text, QStringLiteral("无法写入配置文件，设置没有保存：\n") + QDir::toNativeSeparators(path));
    }
    // Neither control keeps the refused choice: the combo goes back to entry 1, the box stays
    // checked and the file bytes are unchanged.
    EXPECT_EQ(sort->currentIndex(), 1) << "the order the draw will take";
    EXPECT_TRUE(In<QCheckBox>(m_list.get(), "chkNotAllowRepeat")->isChecked());
    EXPECT_EQ(Config(), QByteArray("[Main]\r\nNotAllowRepeat=True\r\n"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(PrizeWindows, AddMoveDeleteAndClear)
{
    Create();
    EXPECT_EQ(m_list->Adapter().RowCount(), 0);
    // With no rows, the row buttons do nothing and show no box.
    Click("btnMoveUp"); // nothing focused: nothing happens
    Click("btnDelete");
    EXPECT_TRUE(m_ui.shown.empty());

    AddTier(QStringLiteral("一等奖"), "1", "1", QStringLiteral("car.png"));
    EXPECT_EQ(EditorMessage(), QStringLiteral("新增成功！"));
    // After an add, the title is emptied while the total field shows "1".
    EXPECT_TRUE(m_editor->isVisible()) << "the editor stays open for the next tier";
    EXPECT_EQ(In<QLineEdit>(m_editor.get(), "edtTitle")->text(), QString());
    EXPECT_EQ(In<QLineEdit>(m_editor.get(), "edtAllNum")->text(), QStringLiteral("1"));
    AddTier(QStringLiteral("二等奖"), "10", "3");
    // The quote in the title and the no-picture entry both go through the SQL literal path; the
    // no-picture entry is stored as an empty picture name.
    AddTier(QStringLiteral("Tom's 三等奖"), "5", "5", QStringLiteral("不显示奖品图片"));
    m_editor->hide();
    EXPECT_EQ(Column(2),
              (QStringList{QStringLiteral("一等奖"), QStringLiteral("二等奖"), QStringLiteral("Tom's 三等奖")}));
    EXPECT_EQ(Column(7), (QStringList{QStringLiteral("car.png"), QString(), QString()}));
    EXPECT_EQ(Column(8), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(Column(0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    // Up moves the tier and the selection follows the position.
    m_list->Adapter().SelectRow(2, true);
    // Moving the third tier up swaps its sort with the second tier's, and the focus follows to row
    // 1.
    Click("btnMoveUp");
    EXPECT_EQ(Column(2),
              (QStringList{QStringLiteral("一等奖"), QStringLiteral("Tom's 三等奖"), QStringLiteral("二等奖")}));
    EXPECT_EQ(In<TVirtualStringTree>(m_list.get(), "vst")->FocusedRow(), 1);
    Click("btnMoveDown");
    EXPECT_EQ(Column(2),
              (QStringList{QStringLiteral("一等奖"), QStringLiteral("二等奖"), QStringLiteral("Tom's 三等奖")}));
    EXPECT_EQ(In<TVirtualStringTree>(m_list.get(), "vst")->FocusedRow(), 2);
    // Moving the last tier down leaves the sorts 1, 2, 3 unchanged and clears the focus to -1.
    Click("btnMoveDown"); // the last tier: nothing is written and nothing stays selected
    EXPECT_EQ(Column(8), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(In<TVirtualStringTree>(m_list.get(), "vst")->FocusedRow(), -1);

    // Deleting a tier clears its winners.
    for (const char* name : {"张三", "李四"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    // Both participants are made winners of the second tier, so deleting it must clear them.
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = 2"), DatabaseFile));
    m_list->Adapter().SelectRow(1, true);
    // With no answers queued, the confirmation is answered No: the row stays and the list message
    // is unchanged.
    Click("btnDelete"); // No
    EXPECT_EQ(m_list->Adapter().RowCount(), 3);
    EXPECT_EQ(m_ui.shown.back().text,
              QStringLiteral("删除奖项的同时删除该奖项的中奖记录，且不能恢复，是否确定删除：二等奖 ？"));
    EXPECT_EQ(ListMessage(), QString());
    m_ui.answers = {true};
    Click("btnDelete");
    EXPECT_EQ(ListMessage(), QStringLiteral("删除成功！"));
    EXPECT_EQ(Column(2), (QStringList{QStringLiteral("一等奖"), QStringLiteral("Tom's 三等奖")}));
    // count(PrizeID) counts only non-null values, so 0 shows that no name still points at a tier.
    EXPECT_EQ(SelectTable(QStringLiteral("select count(PrizeID) as N from tb_Name"), DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N")),
              QStringLiteral("0"));

    // A gap: the moved tier takes the free number.
    m_list->Adapter().SelectRow(1, true);
    // After the delete the sorts are 1 and 3. Moving the second tier up gives it the free number 2
    // instead of swapping, so the list reads 1, 2.
    Click("btnMoveUp");
    EXPECT_EQ(Column(8), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

    // Everything cleared: the next tier starts again at 1.
    m_ui.answers = {true};
    Click("btnCleanAll");
    EXPECT_EQ(ListMessage(), QStringLiteral("清空成功！"));
    EXPECT_EQ(m_list->Adapter().RowCount(), 0);
    AddTier(QStringLiteral("新一等奖"), "2", "1");
    // After a clear, sort numbering starts again at 1.
    EXPECT_EQ(Column(8), QStringList{QStringLiteral("1")});
}

TEST_F(PrizeWindows, EditingGoesThroughTheModalEditor)
{
    Create();
    AddTier(QStringLiteral("一等奖"), "3", "1", QStringLiteral("car.png"));
    m_editor->hide();
    m_list->Adapter().SelectRow(0, true);
    // Queued before the click, since btnEdit opens the editor modally and Click returns only after
    // it closes.
    QTimer::singleShot(0, [this] {
        // In edit mode the save button reads 修改, and the fields and picture are loaded from the
        // selected row.
        EXPECT_EQ(In<QPushButton>(m_editor.get(), "btnSave")->text(), QStringLiteral("修改"));
        EXPECT_EQ(In<QLineEdit>(m_editor.get(), "edtTitle")->text(), QStringLiteral("一等奖"));
        EXPECT_EQ(In<QComboBox>(m_editor.get(), "cbbPicName")->currentText(), QStringLiteral("car.png"));
        Type("edtTitle", QStringLiteral("特等奖"));
        Type("edtAllNum", QStringLiteral("4"));
        Save();
    });
    Click("btnEdit");
    EXPECT_FALSE(m_editor->isVisible()) << "a successful edit closes the editor";
    EXPECT_EQ(Column(2), QStringList{QStringLiteral("特等奖")});
    EXPECT_EQ(Column(3), QStringList{QStringLiteral("4")});
    // The tier's sort number is unchanged by the edit.
    EXPECT_EQ(Column(8), QStringList{QStringLiteral("1")}) << "an edit keeps the order";
    EXPECT_EQ(In<QLineEdit>(m_editor.get(), "edtTitle")->text(), QString()) << "closing resets the fields";
}

// The places-drawn check is for the tier being edited: a tier opened before (saved or cancelled, from the
// button or a double click) is never the one a new tier is compared with.
TEST_F(PrizeWindows, ANewTierIsNeverComparedWithTheWinnersOfOneOpenedBefore)
{
    Create();
    AddTier(QStringLiteral("一等奖"), "5", "5");
    m_editor->hide();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("p") + QString::number(i))));
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = 1"), DatabaseFile));
    m_list->Adapter().SelectRow(0, true);
    // Opens the editor for tier 1 and cancels it, so the add that follows starts after an edit
    // that was opened.
    QTimer::singleShot(0, [this] { m_editor->reject(); });
    Click("btnEdit"); // opened and cancelled
    QTimer::singleShot(0, [this] {
        // After a cancelled edit, btnAdd opens the editor in add mode again.
        EXPECT_EQ(In<QPushButton>(m_editor.get(), "btnSave")->text(), QStringLiteral("增加"));
        Type("edtTitle", QStringLiteral("二等奖"));
        Type("edtAllNum", QStringLiteral("1"));
        Type("edtPerNum", QStringLiteral("1"));
        Save();
        // The new tier's total of 1 is not checked against the 5 places drawn for tier 1.
        EXPECT_EQ(EditorMessage(), QStringLiteral("新增成功！"));
        // Rejecting closes the add dialog so the blocked click can return.
        m_editor->reject();
    });
    Click("btnAdd");
    EXPECT_EQ(Column(2), (QStringList{QStringLiteral("一等奖"), QStringLiteral("二等奖")}));

    // The edited tier itself still keeps its drawn places.
    m_list->Adapter().SelectRow(0, true);
    QTimer::singleShot(0, [this] {
        Type("edtAllNum", QStringLiteral("4"));
        Type("edtPerNum", QStringLiteral("1"));
        Save();
        // A total of 4 is below tier 1's 5 drawn places, so the edit is refused and the rows keep
        // totals 5 and 1.
        EXPECT_EQ(EditorMessage(), QStringLiteral("该奖项已经抽取 5 名，中奖名额不能小于 5"));
        m_editor->reject();
    });
    Click("btnEdit");
    EXPECT_EQ(Column(3), (QStringList{QStringLiteral("5"), QStringLiteral("1")}));
}

TEST_F(PrizeWindows, TheEditorExplainsAndRefuses)
{
    Create();
    m_editor->show();
    // The editor is made the active window so the key events sent later reach the focused field.
    QApplication::setActiveWindow(m_editor.get());
    EXPECT_EQ(In<QLabel>(m_editor.get(), "lblPrizeTimes")->text(), QStringLiteral("暂无说明"));
    Type("edtAllNum", QStringLiteral("10"));
    Type("edtPerNum", QStringLiteral("3"));
    EXPECT_EQ(In<QLabel>(m_editor.get(), "lblPrizeTimes")->text(),
              QStringLiteral("该奖项分成 4 次抽取：前 3 次每次抽取 3 个名额，最后一次抽取 1 个名额！"));
    // A zero per-draw count puts its message in the editor's label at once, before any save.
    Type("edtPerNum", QStringLiteral("0"));
    EXPECT_EQ(EditorMessage(), QStringLiteral("每次抽取名额不能为0！"));

    // Letters typed into a count are dropped; with a pasted one, or an emptied field, the description says
    // the setting is wrong, and no box comes until a save.
    auto* perNum = In<QLineEdit>(m_editor.get(), "edtPerNum");
    perNum->setFocus();
    perNum->setText(QStringLiteral("2"));
    // The typed letter is dropped, so "2" followed by "a5" becomes "25".
    QTest::keyClicks(perNum, QStringLiteral("a5"));
    EXPECT_EQ(perNum->text(), QStringLiteral("25"));
    m_ui.shown.clear();
    perNum->selectAll();
    QTest::keyClick(perNum, Qt::Key_Backspace);
    EXPECT_EQ(perNum->text(), QString());
    EXPECT_EQ(In<QLabel>(m_editor.get(), "lblPrizeTimes")->text(), QStringLiteral("设置有误"));
    EXPECT_EQ(EditorMessage(), QString());
    // Pasting gets past the key filter, so "3x" reaches the field; while typing, only the
    // description reacts.
    Paste("edtPerNum", QStringLiteral("3x"));
    EXPECT_EQ(In<QLabel>(m_editor.get(), "lblPrizeTimes")->text(), QStringLiteral("设置有误"));
    EXPECT_TRUE(m_ui.shown.empty()) << "no box while typing";
    Type("edtTitle", QStringLiteral("x"));
    Type("edtAllNum", QStringLiteral("5"));
    m_ui.shown.clear();
    // On save, the unparsable count raises a box naming the field and its text, and nothing
    // reaches the list.
    Save();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].text, QStringLiteral("每次抽取名额不是有效的整数：3x"));
    EXPECT_EQ(m_list->Adapter().RowCount(), 0) << "nothing is saved";

    Type("edtPerNum", QStringLiteral("6"));
    // A per-draw count of 6 is more than the total of 5, so the message is shown and focus moves
    // to the total field.
    Save();
    EXPECT_EQ(EditorMessage(), QStringLiteral("总中奖名额不能小于每次抽取名额！"));
    EXPECT_TRUE(In<QLineEdit>(m_editor.get(), "edtAllNum")->hasFocus());
    Type("edtTitle", QString());
    Save();
    EXPECT_EQ(EditorMessage(), QStringLiteral("请输入奖项名称！"));

    // The picture list holds the folder's files and the no-picture entry last; a name from the
    // database that leads outside the folder shows no picture.
    auto* pictures = In<QComboBox>(m_editor.get(), "cbbPicName");
    EXPECT_EQ(pictures->count(), 2);
    EXPECT_EQ(pictures->itemText(1), QStringLiteral("不显示奖品图片"));
    // Of the nine values, the eighth is the picture name; a path leading out of the folder leaves
    // no current entry and an empty preview.
    m_editor->LoadPrizeForEdit({QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("t"), QStringLiteral("1"),
                                QStringLiteral("1"), QStringLiteral("0"), QString(),
                                QStringLiteral("../奖品图片/car.png"), QStringLiteral("1")});
    EXPECT_EQ(pictures->currentIndex(), -1);
    EXPECT_TRUE(m_editor->findChild<StretchImage*>(QStringLiteral("imgPrize"))->Picture().isNull());
    m_editor->LoadPrizeForEdit({QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("t"), QStringLiteral("1"),
                                QStringLiteral("1"), QStringLiteral("0"), QString(), QStringLiteral("car.png"),
                                QStringLiteral("1")});
    EXPECT_EQ(pictures->currentText(), QStringLiteral("car.png"));
    EXPECT_FALSE(m_editor->findChild<StretchImage*>(QStringLiteral("imgPrize"))->Picture().isNull());
}

// A prize picture over the limits (20 MB, 8,000 pixels each way) is refused when chosen and the choice
// before it comes back; a large one within them is shown, read at the preview's size.
TEST_F(PrizeWindows, APictureOverTheLimitsIsRefusedAndTheChoiceBeforeItComesBack)
{
    // One byte over 20 MiB: 20 × 1024 × 1024 + 1 = 20971521 bytes, which is shown as "20.0 MB" in
    // the refusal. The content is not an image, so only the size is checked.
    WriteFile(m_folder.DataPath(QStringLiteral("奖品图片/huge.jpg")), QByteArray(20LL * 1024 * 1024 + 1, 'x'));
    // 8000 pixels wide is on the limit and so is accepted.
    QImage wide(8000, 600, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    ASSERT_TRUE(wide.save(m_folder.DataPath(QStringLiteral("奖品图片/wide.png"))));
    Create();
    m_editor->SetAddMode(true);
    m_editor->show();
    auto* pictures = In<QComboBox>(m_editor.get(), "cbbPicName");
    auto* preview = m_editor->findChild<StretchImage*>(QStringLiteral("imgPrize"));
    // Picks an entry as a user would, by setting the index and emitting activated, and fails if
    // the name is not in the list.
    const auto choose = [&](const char* name) {
        const int index = pictures->findText(QString::fromLatin1(name));
        ASSERT_GE(index, 0) << name;
        pictures->setCurrentIndex(index);
        Q_EMIT pictures->activated(index);
    };
    choose("wide.png");
    EXPECT_FALSE(preview->Picture().isNull());
    // The preview holds an image scaled down to the widget, not the full 8000-pixel original.
    EXPECT_LE(preview->Picture().width(), preview->width()) << "read at the preview's size";
    choose("huge.jpg");
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].text, QStringLiteral("奖品图片文件太大（20.0 MB），不能大于 20 MB！"));
    // After the refusal, the choice made before it, wide.png, is current again, and a save stores
    // it.
    EXPECT_EQ(pictures->currentText(), QStringLiteral("wide.png"));
    Type("edtTitle", QStringLiteral("一等奖"));
    Save();
    ASSERT_EQ(m_list->Adapter().RowCount(), 1);
    EXPECT_EQ(Column(7), QStringList{QStringLiteral("wide.png")});
}

TEST_F(PrizeWindows, ARunningHideTimerKeepsItsTime)
{
    Create();
    auto* timer = In<QTimer>(m_list.get(), "tmrAutoHide");
    EXPECT_TRUE(timer->isActive()) << "on from creation";
    Click("btnRefresh");
    EXPECT_EQ(ListMessage(), QStringLiteral("刷新成功！"));
    // Refreshing does not restart a running timer: after a 30 ms wait and a second refresh, less
    // time remains than before.
    const int first = timer->remainingTime();
    QTest::qWait(30);
    Click("btnRefresh");
    EXPECT_LT(timer->remainingTime(), first);
}

// The grid taking the keyboard focus makes its first row current without selecting it: nothing is
// highlighted, so the row buttons act on nothing.
TEST_F(PrizeWindows, RowButtonsActOnlyOnAVisiblySelectedRow)
{
    Create();
    AddTier(QStringLiteral("一等奖"), "1", "1");
    AddTier(QStringLiteral("二等奖"), "2", "1");
    m_editor->hide();
    m_list->show();
    QApplication::setActiveWindow(m_list.get());
    auto* grid = In<TVirtualStringTree>(m_list.get(), "vst");
    grid->clearSelection();
    grid->setFocus();
    // What taking the focus does on its own: the first row current, nothing selected.
    grid->selectionModel()->setCurrentIndex(grid->model()->index(0, 2), QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(grid->selectionModel()->selectedRows().isEmpty());
    // FocusedRow reports -1 when no row is selected, even though one is current.
    EXPECT_EQ(grid->FocusedRow(), -1);
    // A Yes is queued so a delete would go ahead if it acted; that no box is shown proves each
    // button did nothing.
    m_ui.answers = {true};
    for (const char* button : {"btnMoveDown", "btnMoveUp", "btnDelete", "btnEdit"}) {
        SCOPED_TRACE(button);
        Click(button);
        EXPECT_EQ(Column(2), (QStringList{QStringLiteral("一等奖"), QStringLiteral("二等奖")}));
        EXPECT_EQ(Column(8), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_FALSE(m_editor->isVisible());
        EXPECT_TRUE(m_ui.shown.empty());
    }
}

// Enter presses the list's default button, 刷新, as it does in the dialogs.
TEST_F(PrizeWindows, EnterRefreshesTheList)
{
    Create();
    m_list->show();
    QApplication::setActiveWindow(m_list.get());
    // The tier is written straight to the database without going through the editor, so the list
    // does not show it until a refresh.
    ASSERT_TRUE(InsertPrize(SqlLiteral(QStringLiteral("外部")), QStringLiteral("1"), QStringLiteral("1"),
                            SqlLiteral(QString()), SqlLiteral(QString()), QStringLiteral("1")));
    EXPECT_EQ(m_list->Adapter().RowCount(), 0);
    In<TVirtualStringTree>(m_list.get(), "vst")->setFocus();
    // Return on the grid triggers the list's default button, which reloads the rows.
    QTest::keyClick(In<TVirtualStringTree>(m_list.get(), "vst"), Qt::Key_Return);
    EXPECT_EQ(m_list->Adapter().RowCount(), 1);
    EXPECT_EQ(ListMessage(), QStringLiteral("刷新成功！"));
}

// A tier's scope is chosen from the groups that exist, shown in its line of the list and brought back by the
// editor; 仅 with no group is refused. The groups kept out of every tier are written to the settings,
// cleaned as typed.
TEST_F(PrizeWindows, AScopeIsChosenFromTheGroupsThatExist)
{
    // Name B belongs to two groups separated by ';', so the editor's group list holds the two
    // distinct groups.
    for (const auto& [title, groups] : {std::pair{"A", "正式员工"}, std::pair{"B", "实习生;正式员工"}})
        ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Name(Title, Groups) values('%1', '%2')")
                                .arg(QString::fromLatin1(title), QString::fromUtf8(groups)),
                            DatabaseFile));
    Create();
    m_editor->SetAddMode(true);
    m_editor->show();
    auto* groups = In<QListWidget>(m_editor.get(), "lstScopeGroups");
    ASSERT_EQ(groups->count(), 2);
    EXPECT_EQ(groups->item(0)->text() + u' ' + groups->item(1)->text(), QStringLiteral("实习生 正式员工"));
    // Scope entry 0 needs no group, so the group list is disabled.
    EXPECT_FALSE(groups->isEnabled()) << "全部 needs no group";
    Type("edtTitle", QStringLiteral("特等奖"));
    // Entry 1 with no group checked is refused and nothing is saved.
    In<QComboBox>(m_editor.get(), "cbbScope")->setCurrentIndex(1);
    Save();
    EXPECT_EQ(EditorMessage(), QStringLiteral("请勾选参与范围的组别"));
    EXPECT_EQ(m_list->Adapter().RowCount(), 0);
    groups->item(1)->setCheckState(Qt::Checked);
    Save();
    EXPECT_EQ(EditorMessage(), QStringLiteral("新增成功！"));
    Type("edtTitle", QStringLiteral("阳光奖"));
    // Entry 2, with both groups checked, excludes them.
    In<QComboBox>(m_editor.get(), "cbbScope")->setCurrentIndex(2);
    groups->item(1)->setCheckState(Qt::Checked);
    groups->item(0)->setCheckState(Qt::Checked);
    Save();
    m_editor->hide();
    // The list joins a tier's groups with 、 after the scope word, while the database stores the
    // word, a colon and the groups joined by ';'.
    EXPECT_EQ(Column(9), (QStringList{QStringLiteral("仅 正式员工"), QStringLiteral("除 实习生、正式员工")}));
    EXPECT_EQ(SelectTable(QStringLiteral("select group_concat(Scope, '|') as S from tb_Prize"), DatabaseFile)
                  .GetFieldValByName(QStringLiteral("S")),
              QStringLiteral("仅:正式员工|除:实习生;正式员工"));

    m_list->Adapter().SelectRow(0, true);
    // Captures by reference to reach the groups list from inside the modal editor.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(In<QComboBox>(m_editor.get(), "cbbScope")->currentIndex(), 1);
        EXPECT_EQ(groups->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(groups->item(0)->checkState(), Qt::Unchecked);
        m_editor->reject();
    });
    Click("btnEdit");

    auto* excluded = In<QLineEdit>(m_list.get(), "edtExcludedGroups");
    // The text mixes a space, a full-width semicolon and a trailing ';'; editingFinished is
    // emitted directly, as leaving the field would.
    Operator::Type(m_list.get(), "edtExcludedGroups", QStringLiteral("领导 ；嘉宾;"));
    Q_EMIT excluded->editingFinished();
    // Spaces are trimmed, the full-width semicolon is treated as a separator and the empty
    // trailing entry is dropped.
    EXPECT_EQ(excluded->text(), QStringLiteral("领导;嘉宾"));
    EXPECT_TRUE(Config().contains(QStringLiteral("ExcludedGroups=领导;嘉宾").toUtf8())) << Config().toStdString();
}
