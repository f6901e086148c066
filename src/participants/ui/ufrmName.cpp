/*
 * Shows the participants in a grid, with a column of buttons for its operations. The button table
 * drives three steps: creating the buttons, placing them and connecting them. LoadNameList reads
 * on the GUI thread straight into the grid. ReloadInBackground reads on m_reader and posts its
 * rows to ShowReloaded, which shows them only if m_loadSerial has not moved on since. Each edit
 * calls a store helper, then Changed to tell other DataChanges subscribers, then reloads the list.
 */
#include "participants/ui/ufrmName.h"

#include "app/ExeFolder.h"
#include "app/UserInterface.h"
#include "app/ui/Controls.h"
#include "app/ui/OperatorScreen.h"
#include "app/ui/ToolWindow.h"
#include "app/ui/Wiring.h"
#include "participants/NameList.h"
#include "participants/ui/ufrmCreateNum.h"
#include "participants/ui/ufrmNameImport.h"
#include "store/DataChanges.h"
#include "store/Groups.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QDateTime>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <map>

namespace {

// The buttons are 100 pixels wide and centred in this width, so each sits (133 - 100) / 2 = 16
// pixels from the left.
constexpr int OperationWidth = 133;

} // namespace

namespace {

// The operation buttons, top to bottom.
struct OperationButton
{
    // The object name, which is also the key into m_buttons, so each name in the table must be
    // distinct.
    const char* name;
    const char* caption;
    // The y position in pixels inside gbOperation; the buttons are placed by geometry, not by a
    // layout.
    int top;
    int icon;
    // The member that the button's clicked signal calls.
    void (TfrmName::*handler)();
};
// The table gives the visual order from top to bottom; the tab order is set separately in
// CreateLayout.
const OperationButton OperationButtons[] = {
    {"btnSearch", "查找", 28, 8, &TfrmName::btnSearchClick},
    {"btnAllName", "全部名单", 65, 0, &TfrmName::btnAllNameClick},
    {"btnLucky", "中奖名单", 103, 12, &TfrmName::btnLuckyClick},
    {"btnAdd", "新增", 140, 1, &TfrmName::btnAddClick},
    {"btnDelete", "删除", 177, 2, &TfrmName::btnDeleteClick},
    {"btnClean", "清空全部名单", 214, 4, &TfrmName::btnCleanClick},
    {"btnCleanAllLucky", "清空中奖记录", 252, 4, &TfrmName::btnCleanAllLuckyClick},
    {"btnAutoCreate", "生成号码", 289, 5, &TfrmName::btnAutoCreateClick},
    {"btnImport", "导入名单", 326, 6, &TfrmName::btnImportClick},
    {"btnExportAll", "导出全部名单", 364, 7, &TfrmName::btnExportAllClick},
    {"btnExportLucky", "导出中奖名单", 401, 7, &TfrmName::btnExportLuckyClick},
    {"btnGroups", "设置组别…", 438, 3, &TfrmName::btnGroupsClick},
};

} // namespace

TfrmName::TfrmName()
{
    PrepareToolWindow(this, "TfrmName", QStringLiteral("设置名单"), ToolWindowKind::Resizable);
    CreateControls();
    CreateLayout();
    ConnectHandlers();

    // FormCreate
    m_adapter = std::make_unique<TVirtualTreeAdapter>(vst, true);
    // Comes after the adapter is made, because InitNameColumns adds the columns through it.
    InitNameColumns();
    // Only column 2, the name, opens for editing, and never while the data is read-only.
    vst->SetEditing([](int, int column) { return column == 2 && !DataReadOnly(); });
    vst->SetNewText(
        [this](int row, int column, const QString& text) { RunHandler([&] { vstNewText(row, column, text); }); });
}

void TfrmName::CreateControls()
{
    gbName = new QGroupBox(QStringLiteral("已录入名单"), this);
    gbName->setObjectName(QStringLiteral("gbName"));
    vst = new TVirtualStringTree(gbName);
    vst->setObjectName(QStringLiteral("vst"));
    vst->setAccessibleName(QStringLiteral("已录入名单"));
    gbOperation = new QGroupBox(QStringLiteral("操作"), this);
    gbOperation->setObjectName(QStringLiteral("gbOperation"));
    gbOperation->setFixedWidth(OperationWidth);
    for (const OperationButton& b : OperationButtons)
        m_buttons[QString::fromLatin1(b.name)] = NamedButton(gbOperation, b.name, QString::fromUtf8(b.caption), b.icon);
    // Enter shows the full list.
    m_buttons[QStringLiteral("btnAllName")]->setDefault(true);
}

void TfrmName::CreateLayout()
{
    auto* nameLayout = new QVBoxLayout(gbName);
    nameLayout->addWidget(vst);
    // With x = 16 and the width at 100, each button stays centred in the fixed-width box.
    for (const OperationButton& b : OperationButtons)
        m_buttons[QString::fromLatin1(b.name)]->setGeometry((OperationWidth - 100) / 2, b.top, 100, 25);
    // Tab order: all, winners, the two exports, search, add, delete, clear, generate, import, clear winners.
    const char* const tabOrder[] = {"btnAllName",    "btnLucky",  "btnExportAll",     "btnExportLucky",
                                    "btnSearch",     "btnAdd",    "btnDelete",        "btnClean",
                                    "btnAutoCreate", "btnImport", "btnCleanAllLucky", "btnGroups"};
    // Chains neighbouring pairs: the 12 names give 11 setTabOrder calls.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(m_buttons[QString::fromLatin1(tabOrder[i - 1])], m_buttons[QString::fromLatin1(tabOrder[i])]);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(gbName, 1);
    layout->addWidget(gbOperation);
    // Resized before centring, so the window is centred at its final size.
    resize(864, 500);
    CentreOnDesktop(this);
}

void TfrmName::ConnectHandlers()
{
    for (const OperationButton& b : OperationButtons)
        OnEvent(m_buttons[QString::fromLatin1(b.name)], &QPushButton::clicked, this, b.handler);
    OnEvent(vst, &QAbstractItemView::clicked, this, &TfrmName::vstClick);
}

TfrmName::~TfrmName()
{
    // Joins the reader before any member goes, because its thread uses this.
    StopReloading();
}

void TfrmName::InitNameColumns()
{
    // Columns are rebuilt from nothing each time. Later code relies on the indexes: 1 is id, 2 is
    // the name, 3 the prize, 4 the groups.
    m_adapter->ClearColumns();
    const TGridUpdate update(*m_adapter);
    m_adapter->AddColumn(QStringLiteral("序号"), 70, true);
    // Hidden; an empty id marks a row added by btnAdd that is not stored yet.
    m_adapter->AddColumn(QStringLiteral("id"), 30, false);
    m_adapter->AddColumn(QStringLiteral("抽奖显示内容(不能重复)"), 300, true);
    m_adapter->AddColumn(QStringLiteral("中奖奖项"), 150, true);
    // Shown (and exported) only while someone holds a group: a list without groups looks as it always did.
    m_adapter->AddColumn(QStringLiteral("组别"), 150, m_groupsShown);
}

void TfrmName::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the buttons that change data are disabled; search, the views, the exports and 设置组别…
    // stay usable.
    EnableUnlessReadOnly({m_buttons[QStringLiteral("btnAdd")], m_buttons[QStringLiteral("btnDelete")],
                          m_buttons[QStringLiteral("btnClean")], m_buttons[QStringLiteral("btnCleanAllLucky")],
                          m_buttons[QStringLiteral("btnAutoCreate")], m_buttons[QStringLiteral("btnImport")]});
    // Every show reads the full list, whichever view was shown before.
    RunHandler([this] { LoadNameList(false); });
}

void TfrmName::WatchChanges(DataChanges& changes)
{
    m_changes = &changes;
    changes.Subscribe(this, DataChange::Participants | DataChange::Winners, [this] {
        // A hidden window does not reload here; showEvent reads the list again when it next
        // appears.
        if (isVisible())
            ReloadInBackground();
    });
}

void TfrmName::Changed(DataChangeSet what)
{
    // Until WatchChanges has run, changes go unannounced.
    if (m_changes)
        m_changes->Notify(what, this);
}

namespace {

// One row of the list as the query gives it: the row's number, the id (hidden), the name, the prize.
// Whether the row's person holds any group.
bool AppendNameRow(std::vector<TGridData>& rows, const PreparedStatement& row)
{
    // The row's 1-based position: the first row read gets "1". Query column 2 is not used.
    const QString number = QString::number(rows.size() + 1);
    const QString id = QString::number(row.ColumnInteger(0));
    const QString title = row.ColumnText(1);
    const QString prize = row.ColumnText(3);
    const QString groups = row.ColumnText(4);
    rows.emplace_back(std::initializer_list<QStringView>{number, id, title, prize, groups});
    // Callers put this call before "|| anyGroups", so short-circuiting never skips appending a
    // row.
    return !groups.isEmpty();
}

// From this many rows on, a reload empties the grid before it reads.
constexpr int ClearBeforeReloadRows = 100000;

// A reload that is no longer wanted ends its read early.
struct ReloadStopped
{
};

} // namespace

void TfrmName::SetCaption()
{
    // The caption now gives a real count, so the grid no longer counts as emptied for a reload.
    m_clearedForReload = false;
    gbName->setTitle(QStringLiteral("已录入名单 - 共 ") + QString::number(m_adapter->RowCount()) +
                     QStringLiteral(" 个参选人"));
}

void TfrmName::LoadNameList(bool winnersOnly)
{
    // Stopping the reader and raising the serial makes ShowReloaded ignore any rows a reload
    // already posted.
    StopReloading();
    ++m_loadSerial;
    // Read a row at a time straight into the grid's rows, the old rows gone first: a million names never
    // exist twice in memory. The old rows go only once the query has run its first step, so a database
    // that cannot be read leaves the list as it was.
    std::vector<TGridData> rows;
    bool anyGroups = false;
    bool cleared = false;
    try {
        ForEachRow(
            NameListSql(winnersOnly),
            [&] {
                m_adapter->Clear();
                cleared = true;
            },
            [&](const PreparedStatement& row) { anyGroups = AppendNameRow(rows, row) || anyGroups; }, DatabaseFile);
    } catch (...) {
        // Failed part-way through a damaged file: the caption says the list could not be read.
        if (cleared)
            gbName->setTitle(ReadFailedCaption);
        // Rethrown so the caller reports the failure. If the grid was already emptied, the caption
        // says so.
        throw;
    }
    // Set only after a successful read, so background reloads repeat the last view that was shown.
    m_winnersOnly = winnersOnly;
    // Comes before the append, because toggling the column empties the grid.
    ShowGroupsColumn(anyGroups);
    {
        const TGridUpdate update(*m_adapter);
        m_adapter->AppendRows(std::move(rows));
    }
    SetCaption();
}

void TfrmName::StopReloading() noexcept
{
    if (!m_reader.joinable())
        return;
    // The reader checks this flag at each row. It is reset after the join so the next reader
    // starts fresh.
    m_stopReading = true;
    m_reader.join();
    m_stopReading = false;
}

void TfrmName::ReloadInBackground()
{
    StopReloading();
    const quint64 serial = ++m_loadSerial;
    const QString sql = NameListSql(m_winnersOnly);
    // A long list is not kept while its successor is read: two copies of a million names would double
    // the memory. The caption says what goes on meanwhile.
    if (m_adapter->RowCount() >= ClearBeforeReloadRows) {
        m_adapter->Clear();
        m_clearedForReload = true;
        gbName->setTitle(QStringLiteral("已录入名单 - 正在读取…"));
    }
    // The thread uses copies of serial and sql, and touches no widget; it only reads
    // m_stopReading.
    m_reader = std::thread([this, serial, sql] {
        // A shared pointer, because the queued lambda must be copyable; ShowReloaded then moves
        // the vector out.
        auto rows = std::make_shared<std::vector<TGridData>>();
        bool anyGroups = false;
        QString failure;
        try {
            ForEachRow(
                sql,
                [&](const PreparedStatement& row) {
                    if (m_stopReading.load(std::memory_order_relaxed))
                        throw ReloadStopped();
                    anyGroups = AppendNameRow(*rows, row) || anyGroups;
                },
                DatabaseFile);
        } catch (const ReloadStopped&) {
            // A stopped reload posts nothing.
            return;
        } catch (const AppError& e) {
            failure = e.OperatorText(StageUp());
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        // Queued, so ShowReloaded runs on the GUI thread, where the grid may be touched.
        QMetaObject::invokeMethod(
            this,
            [this, serial, rows, anyGroups, failure] { ShowReloaded(serial, std::move(*rows), anyGroups, failure); },
            Qt::QueuedConnection);
    });
}

void TfrmName::ShowReloaded(quint64 serial, std::vector<TGridData> rows, bool anyGroups, const QString& failure)
{
    if (serial != m_loadSerial)
        return; // a later load showed its own rows
    // The thread has already posted and is ending, so the join is short and Reloading() turns
    // false.
    if (m_reader.joinable())
        m_reader.join(); // it has handed over its rows and is ending
    if (!failure.isEmpty()) {
        // A long list was emptied before the read: the operator must not read it as empty.
        if (m_clearedForReload)
            gbName->setTitle(ReadFailedCaption);
        else
            SetCaption();
        // Choice 0 is 重新读取, which starts a fresh reload; any other choice keeps what is shown.
        if (AskErrorChoice(ReadFailedText + failure, {QStringLiteral("重新读取"), QStringLiteral("关闭")}) == 0)
            ReloadInBackground();
        return;
    }
    m_clearedForReload = false;
    // The old rows go only now that the new ones are read, unless they went before the read.
    m_adapter->Clear();
    ShowGroupsColumn(anyGroups);
    {
        const TGridUpdate update(*m_adapter);
        m_adapter->AppendRows(std::move(rows));
    }
    SetCaption();
}

void TfrmName::ShowGroupsColumn(bool shown)
{
    // Skipped when unchanged, because a rebuild empties the grid.
    if (shown == m_groupsShown)
        return;
    m_groupsShown = shown;
    m_adapter->Clear();
    InitNameColumns();
}

void TfrmName::vstClick(const QModelIndex& index)
{
    const QModelIndex focused = vst->currentIndex();
    // A click opens the focused cell's editor unless it is in column 0. SetEditing still allows
    // only column 2.
    if (index.isValid() && focused.isValid() && focused.column() != 0)
        vst->edit(focused);
}

void TfrmName::vstNewText(int row, int, const QString& text)
{
    // The row may have gone between the edit and its commit.
    if (row < 0 || row >= m_adapter->RowCount())
        return;
    // Names must be unique, whether the row is being added or renamed.
    if (NameExists(text)) {
        ShowError(QStringLiteral("抽奖名单已存在！"));
        return;
    }
    // No id means the row came from btnAdd, so the text adds a participant instead of renaming
    // one.
    const QString id = m_adapter->Cell(1, row);
    if (id.isEmpty()) {
        if (AddParticipant(SqlLiteral(text)))
            Changed(DataChange::Participants);
        LoadNameList(false);
        // The full list is read again, then its last row is selected.
        m_adapter->SelectLastRow();
    } else {
        if (RenameParticipant(id, SqlLiteral(text)))
            Changed(DataChange::Participants);
        LoadNameList(false);
    }
}

void TfrmName::btnGroupsClick()
{
    QList<qint64> ids;
    // SelectedRow returns a negative value past the last selected row, which ends the loop.
    for (int i = 0;; ++i) {
        const int row = m_adapter->SelectedRow(i);
        if (row < 0)
            break;
        // Unsaved rows have no id and are left out.
        if (const QString id = m_adapter->Cell(1, row); !id.isEmpty())
            ids << id.toLongLong();
    }
    if (ids.isEmpty()) {
        ShowError(QStringLiteral("请先在名单中选中要设置组别的人（可按住 Ctrl 或 Shift 多选）"));
        return;
    }
    const int focused = vst->FocusedRow();
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("设置组别"));
    dialog.setLabelText(
        QStringLiteral("所选 %1 人的组别（多个组别用分号隔开；留空为不属于任何组别）：").arg(ids.size()));
    // Prefilled with the focused row's groups, or left empty when no row has focus.
    dialog.setTextValue(focused >= 0 ? m_adapter->Cell(4, focused) : QString());
    if (OperatorScreen::ExecBeside(dialog, this) != QDialog::Accepted)
        return;
    // Every selected person gets the same normalized groups; an empty text removes their groups.
    if (SetParticipantGroups(ids, Groups::Normalized(dialog.textValue())))
        Changed(DataChange::Participants);
    // Stays on whichever view was shown.
    LoadNameList(m_winnersOnly);
}

void TfrmName::btnAddClick()
{
    // The blank row is stored only once a name is typed into it, through vstNewText.
    m_adapter->AddRows(1);
    m_adapter->SelectLastRow();
}

void TfrmName::btnDeleteClick()
{
    const int row = vst->FocusedRow();
    if (row < 0)
        return;
    if (!AskYesNo(QStringLiteral("删除后不能恢复，是否确定删除：") + m_adapter->Cell(2, row) + QStringLiteral(" ？")))
        return;
    const QString id = m_adapter->Cell(1, row);
    // A row with no id is not in the database; the reload below simply drops it.
    if (!id.isEmpty() && DeleteParticipant(id))
        Changed(DataChange::Participants | DataChange::Winners);
    LoadNameList(false);
}

void TfrmName::btnCleanClick()
{
    if (!AskYesNo(QStringLiteral("将清空全部名单，且不能恢复，是否继续清空？（包括弃奖记录）")))
        return;
    if (DeleteAllParticipantsAndForfeits())
        Changed(DataChange::Participants | DataChange::Winners);
    LoadNameList(false);
}

void TfrmName::btnCleanAllLuckyClick()
{
    if (!AskYesNo(QStringLiteral("将清空全部中奖记录，且不能恢复，是否继续清空？（包括弃奖记录）")))
        return;
    // Only the winners change; the list of names stays.
    if (ClearAllWinnersAndForfeits())
        Changed(DataChange::Winners);
    LoadNameList(false);
}

void TfrmName::btnAllNameClick()
{
    LoadNameList(false);
}

void TfrmName::btnLuckyClick()
{
    LoadNameList(true);
}

void TfrmName::btnSearchClick()
{
    bool ok = false;
    const QString keyword = QInputDialog::getText(this, QStringLiteral("请输入抽奖显示内容"),
                                                  QStringLiteral("关键字："), QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    // Searches the name column and selects the row found.
    m_adapter->SelectRow(m_adapter->FindRow(2, keyword, true), true);
}

void TfrmName::btnImportClick()
{
    // Does nothing until SetHelpers has given the import window.
    if (!m_import)
        return;
    m_import->show();
    m_import->raise();
    m_import->activateWindow();
}

void TfrmName::btnAutoCreateClick()
{
    if (m_createNum)
        OperatorScreen::ExecBeside(*m_createNum, this);
}

void TfrmName::btnExportAllClick()
{
    // Reads the full list first so the file holds every row, whatever view was shown.
    LoadNameList(false);
    ExportGridThroughDialog(vst, QStringLiteral("全部名单") + ExportStamp(QDateTime::currentDateTime()));
}

void TfrmName::btnExportLuckyClick()
{
    // The winners' export switches the grid to the winner view before writing.
    LoadNameList(true);
    ExportGridThroughDialog(vst, QStringLiteral("中奖名单") + ExportStamp(QDateTime::currentDateTime()));
}
