#include "draw/ui/ufrmForfeit.h"

#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "app/ui/Controls.h"
#include "app/ui/ToolWindow.h"
#include "app/ui/Wiring.h"
#include "draw/DrawOptions.h"
#include "draw/DrawSession.h"
#include "draw/ui/ufrmMain.h"
#include "participants/NameList.h"
#include "store/DataChanges.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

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
    OnEvent(btnClose, &QPushButton::clicked, this, &QWidget::hide);
    OnEvent(btnExport, &QPushButton::clicked, this, &TfrmForfeit::btnExportClick);
}

void TfrmForfeit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EnableUnlessReadOnly({btnForfeit});
    RunHandler([this] { FillGrids(); });
}

void TfrmForfeit::WatchChanges(DataChanges& changes)
{
    m_changes = &changes;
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
    // The most recently drawn first: the tiers against the draw order, the later rows of a tier first.
    const QString against = DrawOptions::AgainstPrizeSort(DrawOptions::ReadPrizeSort());
    // Both lists are read before either grid is touched: a failed read leaves the window as it was.
    std::vector<Winner> winners;
    ForEachRow(
        SqlLines({QStringLiteral(" select n.id, n.Title, p.id as PrizeID, p.Title as PrizeTitle "),
                  QStringLiteral(" from tb_Name n join tb_Prize p on p.id = n.PrizeID "),
                  QStringLiteral(" order by p.Sort ") + against + QStringLiteral(", n.id desc ")}),
        [&winners](const PreparedStatement& row) {
            winners.push_back({QString::number(row.ColumnInteger(0)), row.ColumnText(1),
                               QString::number(row.ColumnInteger(2)), row.ColumnText(3)});
        },
        DatabaseFile);
    std::vector<TGridData> rows;
    ForEachRow(
        QStringLiteral("select Title, PrizeTitle, ForfeitTime from tb_Forfeit order by id desc"),
        [&rows](const PreparedStatement& row) {
            TGridData& cells = rows.emplace_back();
            for (int column = 0; column < 3; ++column)
                cells.SetCell(column, row.ColumnText(column));
        },
        DatabaseFile);

    m_allWinners = std::move(winners);
    edtSearchChange();
    m_forfeits->Clear();
    const TGridUpdate update(*m_forfeits);
    m_forfeits->AppendRows(std::move(rows));
}

void TfrmForfeit::edtSearchChange()
{
    // Filters as one types: the winners whose name or tier holds the text (A to Z without case).
    const QString wanted = LowerAscii(edtSearch->text().trimmed());
    m_winners->Clear();
    std::vector<TGridData> rows;
    for (const Winner& winner : m_allWinners) {
        if (!wanted.isEmpty() && !LowerAscii(winner.name).contains(wanted) &&
            !LowerAscii(winner.prize).contains(wanted))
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
    const int row = vstWinners->FocusedRow();
    if (row < 0)
        return;
    if (m_draw && !m_draw->Session().ForfeitAllowed()) {
        ShowError(QStringLiteral("正在抽奖，请在本轮结束后再弃奖。"));
        return;
    }
    const QString name = m_winners->Cell(1, row);
    const QString prize = m_winners->Cell(0, row);
    if (!AskYesNo(QStringLiteral("确定 ") + name + QStringLiteral(" 放弃 ") + prize +
                  QStringLiteral(" 吗？该奖项将重新抽取一名。")))
        return;
    const bool given = ForfeitWinner(m_winners->Cell(2, row).toLongLong(), m_winners->Cell(3, row).toLongLong(),
                                     QDateTime::currentDateTime());
    if (given && m_changes)
        m_changes->Notify(DataChange::Winners, this);
    FillGrids();
    if (!given) {
        ShowError(QStringLiteral("这条中奖记录已经改变，没有弃奖，请重新选择。"));
        return;
    }
    if (m_draw)
        m_draw->Session().AfterForfeit();
}

void TfrmForfeit::btnExportClick()
{
    // Without a suffix: the dialog adds the one of the type chosen.
    ExportGridThroughDialog(vstForfeits, QStringLiteral("弃奖名单_") + ExportStamp(QDateTime::currentDateTime()));
}
