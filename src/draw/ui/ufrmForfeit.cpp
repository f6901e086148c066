/*
 * Lets the operator record that a winner gives up a prize, and lists the forfeits so far. The
 * constructor builds the controls and layout, then wraps both tree views in grid adapters with
 * their columns. FillGrids runs when the dialog is shown and when the subscribed data changes
 * while it is visible. It reads the winners and forfeit records, keeps the winners in m_allWinners
 * and lets edtSearchChange fill the winners grid with those matching the search. btnForfeitClick
 * checks the draw session, asks for confirmation and calls GiveUp. It then announces the change,
 * refills both grids and tells the session.
 */
#include "draw/ui/ufrmForfeit.h"

#include "app/UserInterface.h"
#include "app/ui/Controls.h"
#include "app/ui/ToolWindow.h"
#include "app/ui/Wiring.h"
#include "draw/DrawSession.h"
#include "draw/Forfeits.h"
#include "participants/NameList.h"
#include "store/DataChanges.h"
#include "store/LuckyHelper.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmForfeit::TfrmForfeit()
{
    PrepareToolWindow(this, "TfrmForfeit", QStringLiteral("弃奖重抽"), ToolWindowKind::Resizable);
    CreateControls();
    CreateLayout();
    ConnectHandlers();

    m_winners = std::make_unique<TVirtualTreeAdapter>(vstWinners, false);
    {
        const TGridUpdate update(*m_winners);
        m_winners->AddColumn(QStringLiteral("奖项"), 160, true);
        m_winners->AddColumn(QStringLiteral("姓名"), 220, true);
        // Columns 2 and 3 hold the winner's id and prize id, which btnForfeitClick reads back. The
        // column order must match the SetCell indexes in edtSearchChange.
        m_winners->AddColumn(QStringLiteral("id"), 30, false);
        m_winners->AddColumn(QStringLiteral("PrizeID"), 30, false);
    }
    m_forfeits = std::make_unique<TVirtualTreeAdapter>(vstForfeits, true);
    {
        const TGridUpdate update(*m_forfeits);
        m_forfeits->AddColumn(QStringLiteral("姓名"), 190, true);
        m_forfeits->AddColumn(QStringLiteral("奖项"), 140, true);
        m_forfeits->AddColumn(QStringLiteral("时间"), 170, true);
    }
}

TfrmForfeit::~TfrmForfeit() = default;

void TfrmForfeit::CreateControls()
{
    lblSearch = new QLabel(QStringLiteral("查找:"), this);
    edtSearch = NamedEdit(this, "edtSearch");
    edtSearch->setPlaceholderText(QStringLiteral("输入姓名或奖项"));
    vstWinners = new TVirtualStringTree(this);
    vstWinners->setObjectName(QStringLiteral("vstWinners"));
    vstWinners->setAccessibleName(QStringLiteral("当前中奖名单"));
    vstWinners->setSelectionMode(QAbstractItemView::SingleSelection);
    btnForfeit = NamedButton(this, "btnForfeit", QStringLiteral("弃奖"), 2);
    btnClose = NamedButton(this, "btnClose", QStringLiteral("关闭"));
    lblForfeits = NamedLabel(this, "lblForfeits", QStringLiteral("已弃奖"));
    vstForfeits = new TVirtualStringTree(this);
    vstForfeits->setObjectName(QStringLiteral("vstForfeits"));
    vstForfeits->setAccessibleName(QStringLiteral("已弃奖"));
    btnExport = NamedButton(this, "btnExport", QStringLiteral("导出"), 7);
}

void TfrmForfeit::CreateLayout()
{
    CaptionFor(lblSearch, edtSearch);
    auto* search = new QHBoxLayout;
    search->addWidget(lblSearch);
    search->addWidget(edtSearch, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnForfeit);
    buttons->addWidget(btnClose);
    auto* forfeitsHeader = new QHBoxLayout;
    forfeitsHeader->addWidget(lblForfeits);
    forfeitsHeader->addStretch();
    forfeitsHeader->addWidget(btnExport);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(vstWinners, 3);
    layout->addLayout(buttons);
    layout->addLayout(forfeitsHeader);
    layout->addWidget(vstForfeits, 2);
    resize(560, 560);
    CentreOnDesktop(this);
}

void TfrmForfeit::ConnectHandlers()
{
    OnEvent(edtSearch, &QLineEdit::textChanged, this, &TfrmForfeit::edtSearchChange);
    OnEvent(btnForfeit, &QPushButton::clicked, this, &TfrmForfeit::btnForfeitClick);
    // Closing only hides the dialog; it stays alive and fills again on the next show.
    OnEvent(btnClose, &QPushButton::clicked, this, &QWidget::hide);
    OnEvent(btnExport, &QPushButton::clicked, this, &TfrmForfeit::btnExportClick);
}

void TfrmForfeit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The forfeit button's enabled state is checked again on every show, and the grids are reread
    // each time.
    EnableUnlessReadOnly({btnForfeit});
    RunHandler([this] { FillGrids(); });
}

void TfrmForfeit::WatchChanges(DataChanges& changes)
{
    m_changes = &changes;
    // Changes are only read while the dialog is visible, because RefreshIfShown skips a hidden
    // dialog and the next show rereads everything anyway.
    changes.Subscribe(this, DataChange::Winners | DataChange::Participants | DataChange::Prizes,
                      [this] { RefreshIfShown(); });
}

void TfrmForfeit::RefreshIfShown()
{
    if (isVisible())
        FillGrids();
}

void TfrmForfeit::FillGrids()
{
    // Both lists are read before either grid is touched: a failed read leaves the window as it was.
    std::vector<Forfeits::Winner> winners = Forfeits::ReadWinners();
    std::vector<TGridData> rows;
    for (const Forfeits::Record& record : Forfeits::ReadRecords()) {
        TGridData& cells = rows.emplace_back();
        cells.SetCell(0, record.name);
        cells.SetCell(1, record.prize);
        cells.SetCell(2, record.time);
    }

    // State is replaced only after both reads have returned. Reapplying the search keeps the
    // current filter on the new winners.
    m_allWinners = std::move(winners);
    edtSearchChange();
    m_forfeits->Clear();
    const TGridUpdate update(*m_forfeits);
    m_forfeits->AppendRows(std::move(rows));
}

void TfrmForfeit::edtSearchChange()
{
    // The search key is worked out once per change and tested against each cached winner; the
    // database is not read here.
    const QString key = Forfeits::SearchKey(edtSearch->text());
    m_winners->Clear();
    std::vector<TGridData> rows;
    for (const Forfeits::Winner& winner : m_allWinners) {
        if (!Forfeits::Matches(winner, key))
            continue;
        TGridData& cells = rows.emplace_back();
        cells.SetCell(0, winner.prize);
        cells.SetCell(1, winner.name);
        cells.SetCell(2, winner.id);
        cells.SetCell(3, winner.prizeId);
    }
    const TGridUpdate update(*m_winners);
    m_winners->AppendRows(std::move(rows));
}

void TfrmForfeit::btnForfeitClick()
{
    // Returns when no row has the focus (negative row).
    const int row = vstWinners->FocusedRow();
    if (row < 0)
        return;
    // Without a session there is no rolling check, and no AfterForfeit call either.
    if (m_session && !m_session->ForfeitAllowed()) {
        ShowError(Forfeits::WhileRollingText);
        return;
    }
    if (!AskYesNo(Forfeits::Question(m_winners->Cell(1, row), m_winners->Cell(0, row))))
        return;
    // The ids come back from the grid as text and are converted to 64-bit integers for GiveUp.
    const bool given = Forfeits::GiveUp(m_winners->Cell(2, row).toLongLong(), m_winners->Cell(3, row).toLongLong(),
                                        QDateTime::currentDateTime());
    // Other windows are told only when the forfeit was actually recorded.
    if (given && m_changes)
        m_changes->Notify(DataChange::Winners, this);
    // The grids are refilled in both cases: on failure the data changed elsewhere, so the operator
    // sees the current rows under the error.
    FillGrids();
    if (!given) {
        ShowError(Forfeits::ChangedText);
        return;
    }
    // The session is told only after a successful forfeit.
    if (m_session)
        m_session->AfterForfeit();
}

void TfrmForfeit::btnExportClick()
{
    // Without a suffix: the dialog adds the one of the type chosen.
    ExportGridThroughDialog(vstForfeits, QStringLiteral("弃奖名单_") + ExportStamp(QDateTime::currentDateTime()));
}
