/*
 * Runs the prize-tier window: a grid of tiers with buttons to add, edit, delete and reorder them,
 * the draw options (tier order, one win per person, groups left out), and two buttons that clear
 * records. The constructor builds the controls, lays them out and wires the handlers, then sets up
 * eleven grid columns and loads the options and the tiers; each show fills the grid again.
 * Handlers that change data refill the grid and report the change through the DataChanges given to
 * WatchChanges, whose subscriptions in turn refresh this window. Short results go to lblMsg, which
 * tmrAutoHide clears three seconds after it starts.
 */
#include "prizes/ui/ufrmPrize.h"

#include "app/IniHelper.h"
#include "app/UserInterface.h"
#include "app/ui/Controls.h"
#include "app/ui/OperatorScreen.h"
#include "app/ui/ToolWindow.h"
#include "app/ui/Wiring.h"
#include "draw/DrawOptions.h"
#include "prizes/ui/ufrmPrizeEdit.h"
#include "store/DataChanges.h"
#include "store/Groups.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "store/ui/LuckyHelperGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TFrmPrize::TFrmPrize()
{
    PrepareToolWindow(this, "TFrmPrize", QStringLiteral("设置奖项"), ToolWindowKind::Resizable);
    CreateControls();
    CreateLayout();
    ConnectHandlers();

    // FormCreate
    m_adapter = std::make_unique<TVirtualTreeAdapter>(vst, true);
    m_adapter->SortOnHeaderClick = false;
    SetupPrizeColumns();
    // Started here, the timer clears lblMsg three seconds after construction and then stops
    // itself.
    tmrAutoHide->start();
    RunHandler([this] {
        LoadDrawOptions();
        FillPrizeGrid(*m_adapter);
    });
}

void TFrmPrize::CreateControls()
{
    lbl2 = new QLabel(QStringLiteral("设置抽奖顺序："), this);
    // Item order matters: index 0 is the descending order (later tiers first), which
    // LoadDrawOptions and cbbPrizeSortChange map to and from.
    cbbPrizeSort = NamedList(this, "cbbPrizeSort");
    cbbPrizeSort->addItems(
        {QStringLiteral("从后面奖项开始抽奖（小奖 -> 大奖）"), QStringLiteral("从前面奖项开始抽奖（大奖 -> 小奖）")});
    chkNotAllowRepeat = new QCheckBox(QStringLiteral("限制每人只能中奖一次（不允许重复中奖）"), this);
    chkNotAllowRepeat->setObjectName(QStringLiteral("chkNotAllowRepeat"));
    lblExcluded = new QLabel(QStringLiteral("不参与任何奖项的组别："), this);
    edtExcludedGroups = NamedEdit(this, "edtExcludedGroups");
    edtExcludedGroups->setPlaceholderText(QStringLiteral("无（多个组别用分号隔开，如：领导;嘉宾）"));
    edtExcludedGroups->setToolTip(
        QStringLiteral("这些组别的人留在名单中，但不参与任何奖项的抽取；抽奖现场和名单公示都会显示"));
    btnCleanLucky = NamedButton(this, "btnCleanLucky", QStringLiteral("只清空全部中奖记录"), 4);
    btnCleanAll = NamedButton(this, "btnCleanAll", QStringLiteral("清空全部奖项和中奖记录"), 2);
    lbl1 = new QLabel(QStringLiteral("已设置的奖项（请按奖品大小从上到下排序）"), this);
    vst = new TVirtualStringTree(this);
    vst->setObjectName(QStringLiteral("vst"));
    vst->setAccessibleName(QStringLiteral("已设置的奖项"));
    lblMsg = NamedLabel(this, "lblMsg");
    lblMsg->setStyleSheet(QStringLiteral("color: red;"));
    btnRefresh = NamedButton(this, "btnRefresh", QStringLiteral("刷新"), 0);
    btnRefresh->setDefault(true);
    btnAdd = NamedButton(this, "btnAdd", QStringLiteral("增加"), 1);
    btnEdit = NamedButton(this, "btnEdit", QStringLiteral("修改"), 3);
    btnDelete = NamedButton(this, "btnDelete", QStringLiteral("删除"), 2);
    btnMoveUp = NamedButton(this, "btnMoveUp", QStringLiteral("上移"), 9);
    btnMoveDown = NamedButton(this, "btnMoveDown", QStringLiteral("下移"), 10);
    tmrAutoHide = new QTimer(this);
    tmrAutoHide->setObjectName(QStringLiteral("tmrAutoHide"));
    // 3000 ms: how long a message stays in lblMsg.
    tmrAutoHide->setInterval(3000);
}

void TFrmPrize::CreateLayout()
{
    CaptionFor(lbl2, cbbPrizeSort);
    auto* options = new QHBoxLayout;
    options->addWidget(lbl2);
    options->addWidget(cbbPrizeSort);
    options->addSpacing(12);
    options->addWidget(chkNotAllowRepeat);
    options->addStretch();
    options->addWidget(btnCleanLucky);
    options->addWidget(btnCleanAll);
    CaptionFor(lblExcluded, edtExcludedGroups);
    auto* excluded = new QHBoxLayout;
    excluded->addWidget(lblExcluded);
    excluded->addWidget(edtExcludedGroups, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblMsg, 1);
    for (QPushButton* button : {btnRefresh, btnAdd, btnEdit, btnDelete, btnMoveUp, btnMoveDown})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(excluded);
    layout->addWidget(lbl1);
    layout->addWidget(vst, 1);
    layout->addLayout(buttons);
    resize(960, 540);
    CentreOnDesktop(this);
}

void TFrmPrize::ConnectHandlers()
{
    OnEvent(btnRefresh, &QPushButton::clicked, this, &TFrmPrize::btnRefreshClick);
    OnEvent(btnAdd, &QPushButton::clicked, this, &TFrmPrize::btnAddClick);
    OnEvent(btnEdit, &QPushButton::clicked, this, &TFrmPrize::btnEditClick);
    OnEvent(btnDelete, &QPushButton::clicked, this, &TFrmPrize::btnDeleteClick);
    OnEvent(btnMoveUp, &QPushButton::clicked, this, &TFrmPrize::btnMoveUpClick);
    OnEvent(btnMoveDown, &QPushButton::clicked, this, &TFrmPrize::btnMoveDownClick);
    OnEvent(btnCleanLucky, &QPushButton::clicked, this, &TFrmPrize::btnCleanLuckyClick);
    OnEvent(btnCleanAll, &QPushButton::clicked, this, &TFrmPrize::btnCleanAllClick);
    OnEvent(vst, &QAbstractItemView::doubleClicked, this, &TFrmPrize::btnEditClick);
    // Only the operator's choice writes the order; the check box writes whenever its state changes.
    OnEvent(cbbPrizeSort, &QComboBox::activated, this, &TFrmPrize::cbbPrizeSortChange);
    OnEvent(chkNotAllowRepeat, &QCheckBox::toggled, this, &TFrmPrize::chkNotAllowRepeatClick);
    OnEvent(edtExcludedGroups, &QLineEdit::editingFinished, this, &TFrmPrize::edtExcludedGroupsChange);
    OnEvent(tmrAutoHide, &QTimer::timeout, this, &TFrmPrize::tmrAutoHideTimer);
}

void TFrmPrize::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Checked on every show; btnRefresh is not in the list, so it is left as it is.
    EnableUnlessReadOnly({btnAdd, btnEdit, btnDelete, btnMoveUp, btnMoveDown, btnCleanLucky, btnCleanAll, cbbPrizeSort,
                          chkNotAllowRepeat, edtExcludedGroups});
    // Refilled on each show because, while hidden, winner and participant changes do not refresh
    // the grid (see WatchChanges).
    RunHandler([this] { FillPrizeGrid(*m_adapter); });
}

void TFrmPrize::WatchChanges(DataChanges& changes)
{
    m_changes = &changes;
    // A tier the editor saved shows at once (the editor is opened from this window); the drawn counts
    // are read again only while the window is up.
    changes.Subscribe(this, DataChange::Prizes, [this] { Refresh(); });
    changes.Subscribe(this, DataChange::Winners | DataChange::Participants, [this] { RefreshIfShown(); });
}

void TFrmPrize::Changed(DataChangeSet what)
{
    // With no DataChanges given, changes go unreported; this window passes itself as the sender.
    if (m_changes)
        m_changes->Notify(what, this);
}

void TFrmPrize::RefreshIfShown()
{
    if (isVisible())
        Refresh();
}

void TFrmPrize::Refresh()
{
    // The operator's selected tier stays selected.
    const int row = vst->FocusedRow();
    // Column 1 holds the tier's id; a bare row number could point at another tier once rows are
    // added, removed or reordered.
    const QString id = row >= 0 ? m_adapter->Cell(1, row) : QString();
    FillPrizeGrid(*m_adapter);
    // If the tier is gone, nothing is selected.
    if (const int again = id.isEmpty() ? -1 : m_adapter->FindRow(1, id, false); again >= 0)
        m_adapter->SelectRow(again, true);
}

void TFrmPrize::tmrAutoHideTimer()
{
    lblMsg->clear();
    // Each start gives one clear, then the timer waits until a handler starts it again.
    tmrAutoHide->stop();
}

TFrmPrize::~TFrmPrize() = default;

void TFrmPrize::SetupPrizeColumns()
{
    m_adapter->ClearColumns();
    const TGridUpdate update(*m_adapter);
    // Eleven columns: CurrentRowCells reads exactly these, and handlers index them as 1 id, 2 tier
    // name, 8 sort value; id, 排序 and 范围 are hidden.
    const std::tuple<const char*, int, bool> columns[] = {
        {"序号", 70, true},     {"id", 30, false},       {"奖项名称", 140, true}, {"中奖名额", 80, true},
        {"每次抽取", 80, true}, {"已抽取", 80, true},    {"奖品名称", 150, true}, {"奖品图片", 150, true},
        {"排序", 45, false},    {"参与范围", 160, true}, {"范围", 45, false},
    };
    for (const auto& [title, width, visible] : columns)
        m_adapter->AddColumn(QString::fromUtf8(title), width, visible);
}

void TFrmPrize::LoadDrawOptions()
{
    // setCurrentIndex emits no activated, so loading does not write the order back.
    cbbPrizeSort->setCurrentIndex(DrawOptions::Descending(DrawOptions::ReadPrizeSort()) ? 0 : 1);
    // The check box writes what it shows when it changes, loading included; only the operator's own change
    // is worth a box when the file refuses it.
    m_loadingDrawOptions = true;
    // setChecked emits toggled only on a real change, and chkNotAllowRepeatClick then writes back
    // the value just read; a failure there is not reported while the flag is set.
    chkNotAllowRepeat->setChecked(DrawOptions::ReadNotAllowRepeat());
    // setText emits no editingFinished, so loading writes no groups.
    edtExcludedGroups->setText(Groups::Join(DrawOptions::ReadExcludedGroups()));
    m_loadingDrawOptions = false;
}

void TFrmPrize::ReportSettingsWriteFailure()
{
    if (m_loadingDrawOptions)
        return;
    ShowError(IniWriteFailureText(ConfigFile));
    // The list shows what the draw will take, not what could not be saved.
    LoadDrawOptions();
}

void TFrmPrize::cbbPrizeSortChange()
{
    if (!DrawOptions::WriteDescending(cbbPrizeSort->currentIndex() == 0))
        ReportSettingsWriteFailure();
}

void TFrmPrize::edtExcludedGroupsChange()
{
    const QStringList groups = Groups::Split(edtExcludedGroups->text());
    // The box shows the normalised list before the comparison, so it keeps that form even when
    // nothing is saved.
    edtExcludedGroups->setText(Groups::Join(groups));
    // editingFinished also fires when focus leaves an unchanged box; an unchanged list writes
    // nothing and notifies no one.
    if (groups == DrawOptions::ReadExcludedGroups())
        return;
    if (!DrawOptions::WriteExcludedGroups(groups)) {
        ReportSettingsWriteFailure();
        return;
    }
    lblMsg->setText(groups.isEmpty() ? QStringLiteral("所有组别都参与抽奖")
                                     : QStringLiteral("不参与任何奖项：") + groups.join(QStringLiteral("、")));
    tmrAutoHide->start();
    // Reported as a Prizes change, and only after the write succeeded.
    Changed(DataChange::Prizes);
}

void TFrmPrize::chkNotAllowRepeatClick()
{
    if (!DrawOptions::WriteNotAllowRepeat(chkNotAllowRepeat->isChecked()))
        ReportSettingsWriteFailure();
}

void TFrmPrize::SetMessageLine(const QString& text)
{
    lblMsg->setText(text);
}

void TFrmPrize::StartAutoHide()
{
    // A running hide timer keeps its time.
    if (!tmrAutoHide->isActive())
        tmrAutoHide->start();
}

QStringList TFrmPrize::CurrentRowCells() const
{
    const int row = vst->FocusedRow();
    // No focused row gives an empty list, which every caller takes as nothing to do.
    if (row < 0)
        return {};
    QStringList cells;
    // 11 is the column count set in SetupPrizeColumns.
    for (int column = 0; column < 11; ++column)
        cells << m_adapter->Cell(column, row);
    return cells;
}

void TFrmPrize::btnRefreshClick()
{
    FillPrizeGrid(*m_adapter);
    SetMessageLine(QStringLiteral("刷新成功！"));
    // A timer already running keeps its time, so this message can vanish before three seconds
    // pass.
    StartAutoHide();
}

void TFrmPrize::btnAddClick()
{
    if (!m_editor)
        return;
    // Set on every open, since the one editor serves both adding and editing.
    m_editor->SetAddMode(true);
    OperatorScreen::ExecBeside(*m_editor, this);
}

void TFrmPrize::btnEditClick()
{
    const QStringList cells = CurrentRowCells();
    if (cells.isEmpty() || !m_editor)
        return;
    // The editor gets all eleven cells of the focused row, in grid column order.
    m_editor->LoadPrizeForEdit(cells);
    m_editor->SetAddMode(false);
    OperatorScreen::ExecBeside(*m_editor, this);
}

void TFrmPrize::btnDeleteClick()
{
    const QStringList cells = CurrentRowCells();
    if (cells.isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("删除奖项的同时删除该奖项的中奖记录，且不能恢复，是否确定删除：") + cells[2] +
                  QStringLiteral(" ？")))
        return;
    // cells[1] is the id; the name in cells[2] only appears in the question.
    if (DeletePrizeAndItsWinners(cells[1])) {
        // Winners are reported too, since their records go with the tier.
        Changed(DataChange::Prizes | DataChange::Winners);
        SetMessageLine(QStringLiteral("删除成功！"));
        FillPrizeGrid(*m_adapter);
    } else {
        SetMessageLine(QStringLiteral("删除失败！"));
    }
}

void TFrmPrize::btnMoveUpClick()
{
    // Taken before the refill, which rebuilds the rows.
    const int row = vst->FocusedRow();
    const QStringList cells = CurrentRowCells();
    if (cells.isEmpty())
        return;
    // Moves by the id (column 1) and the current sort value (column 8).
    MoveRowUp(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), cells[1], cells[8]);
    Changed(DataChange::Prizes);
    FillPrizeGrid(*m_adapter);
    // Row 0 has no row above: -1 fails the test and nothing is selected after the refill.
    if (row - 1 >= 0)
        m_adapter->SelectRow(row - 1, true);
}

void TFrmPrize::btnMoveDownClick()
{
    const int row = vst->FocusedRow();
    const QStringList cells = CurrentRowCells();
    if (cells.isEmpty())
        return;
    MoveRowDown(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), cells[1], cells[8]);
    Changed(DataChange::Prizes);
    FillPrizeGrid(*m_adapter);
    // On the last row, row + 1 equals RowCount, so nothing past the end is selected.
    if (row + 1 < m_adapter->RowCount())
        m_adapter->SelectRow(row + 1, true);
}

void TFrmPrize::btnCleanLuckyClick()
{
    if (!AskYesNo(QStringLiteral("将清空全部中奖记录，且不能恢复，是否继续清空？（包括弃奖记录）")))
        return;
    // Only winners are reported: the tiers stay, and the refill updates their drawn counts.
    if (ClearAllWinnersAndForfeits()) {
        Changed(DataChange::Winners);
        SetMessageLine(QStringLiteral("清空成功！"));
        FillPrizeGrid(*m_adapter);
    } else {
        SetMessageLine(QStringLiteral("清空失败！"));
    }
    StartAutoHide();
}

void TFrmPrize::btnCleanAllClick()
{
    if (!AskYesNo(QStringLiteral("将清空全部奖项和中奖记录，且不能恢复，是否继续清空？（包括弃奖记录）")))
        return;
    if (DeleteAllPrizesWinnersAndForfeits()) {
        // Both kinds are reported, since tiers and winners are both gone.
        Changed(DataChange::Prizes | DataChange::Winners);
        SetMessageLine(QStringLiteral("清空成功！"));
        FillPrizeGrid(*m_adapter);
    } else {
        SetMessageLine(QStringLiteral("清空失败！"));
    }
    StartAutoHide();
}
