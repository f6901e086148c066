#pragma once

#include "app/ui/uVirtualTreeHelper.h"
#include "draw/Forfeits.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class DataChanges;
class DrawSession;

// 弃奖重抽: the current winners, the most recently drawn first, filtered as one types; "弃奖" records that
// the selected winner gives up the prize and lets the draw give the place again. Below, the forfeits so
// far, which can be exported.
class TfrmForfeit : public QDialog
{
public:
    TfrmForfeit();
    ~TfrmForfeit() override;

    // The draw whose rolls a forfeit must wait for, and which takes the freed place in its next round.
    void SetDrawSession(DrawSession* session) { m_session = session; }
    // Announces its forfeits; while open, shows at once what any other window or the draw changed.
    void WatchChanges(DataChanges& changes);
    // Reads the winners and the forfeits again; a failed read keeps the rows shown.
    void FillGrids();
    // The same while the window is open.
    void RefreshIfShown();
    void btnForfeitClick();
    void btnExportClick();
    [[nodiscard]] TVirtualTreeAdapter& Winners() noexcept { return *m_winners; }
    [[nodiscard]] TVirtualTreeAdapter& Forfeits() noexcept { return *m_forfeits; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void CreateLayout();
    void ConnectHandlers();
    void edtSearchChange();

    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    TVirtualStringTree* vstWinners = nullptr;
    QPushButton* btnForfeit = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lblForfeits = nullptr;
    TVirtualStringTree* vstForfeits = nullptr;
    QPushButton* btnExport = nullptr;

    std::unique_ptr<TVirtualTreeAdapter> m_winners;
    std::unique_ptr<TVirtualTreeAdapter> m_forfeits;
    std::vector<Forfeits::Winner> m_allWinners;
    DrawSession* m_session = nullptr;
    DataChanges* m_changes = nullptr;
};
