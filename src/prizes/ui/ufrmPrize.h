#pragma once

#include "app/ui/uVirtualTreeHelper.h"
#include "store/DataChanges.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TfrmPrizeEdit;

// The prize list: every tier in draw order, the draw options, and the operations on the tiers. A
// resizable window that is not modal; a dialog, so that Enter presses 刷新 and screen readers know it.
class TFrmPrize : public QDialog
{
public:
    TFrmPrize();
    ~TFrmPrize() override;

    void SetEditor(TfrmPrizeEdit* editor) { m_editor = editor; }
    // Announces what it changes; follows the tiers the editor saves and, while open, the winners anyone
    // changes, so its drawn counts follow the draw.
    void WatchChanges(DataChanges& changes);
    // Fills the grid again when the window is up; the selected tier stays selected.
    void RefreshIfShown();
    [[nodiscard]] TVirtualTreeAdapter& Adapter() noexcept { return *m_adapter; }

    void btnRefreshClick();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void btnCleanLuckyClick();
    void btnCleanAllClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void CreateLayout();
    void ConnectHandlers();
    void tmrAutoHideTimer();
    void SetupPrizeColumns();
    void LoadDrawOptions();
    void cbbPrizeSortChange();
    void chkNotAllowRepeatClick();
    void edtExcludedGroupsChange();
    // A draw option the settings file refused: said as the settings window says it, the choice shown again.
    void ReportSettingsWriteFailure();
    // Shows an outcome in the red message line (lblMsg), cleared by tmrAutoHide.
    void SetMessageLine(const QString& text);
    void StartAutoHide();
    [[nodiscard]] QStringList CurrentRowCells() const;
    void Refresh();
    void Changed(DataChangeSet what);

    QLabel* lbl2 = nullptr;
    QComboBox* cbbPrizeSort = nullptr;
    QCheckBox* chkNotAllowRepeat = nullptr;
    QLabel* lblExcluded = nullptr;
    QLineEdit* edtExcludedGroups = nullptr; // 不参与任何奖项的组别
    QPushButton* btnCleanLucky = nullptr;
    QPushButton* btnCleanAll = nullptr;
    QLabel* lbl1 = nullptr;
    TVirtualStringTree* vst = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnMoveUp = nullptr;
    QPushButton* btnMoveDown = nullptr;
    QTimer* tmrAutoHide = nullptr;

    std::unique_ptr<TVirtualTreeAdapter> m_adapter;
    TfrmPrizeEdit* m_editor = nullptr;
    DataChanges* m_changes = nullptr;
    bool m_loadingDrawOptions = false;
};
