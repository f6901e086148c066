#pragma once

#include "participants/ui/uVirtualTreeHelper.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class DataChanges;
class TFrmMain;

// 弃奖重抽: the current winners, the most recently drawn first, filtered as one types; "弃奖" records that
// the selected winner gives up the prize and lets the draw give the place again. Below, the forfeits so
// far, which can be exported.
class TfrmForfeit : public QDialog
{
public:
    TfrmForfeit();
    ~TfrmForfeit() override;

    void SetDrawWindow(TFrmMain* draw) { m_draw = draw; }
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
    // One winner as read: participant id, name, tier id and title.
    struct Winner
    {
        QString id;
        QString name;
        QString prizeId;
        QString prize;
    };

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
    std::vector<Winner> m_allWinners;
    TFrmMain* m_draw = nullptr;
    DataChanges* m_changes = nullptr;
};
