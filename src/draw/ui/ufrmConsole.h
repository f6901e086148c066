#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class TFrmMain;

// The operator's console: with a second screen, the stage goes to the hall and this window stays with the
// operator. It shows what the hall sees (a live preview), the tier and round under way, the tier that comes
// next and the status line, and it has a button for the space bar, for cancelling a roll and for every item
// of the stage's menu, so the operator never needs the mouse on the projector. When the screen the settings
// name for the stage is not connected, it offers to move the stage to another one.
class TfrmConsole : public QWidget
{
public:
    explicit TfrmConsole(TFrmMain& stage);

    // Brings what it shows up to date (also every quarter of a second while it is shown).
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void RefreshPreview();
    void RefreshScreens();
    void btnSpaceClick();
    void btnMoveStageClick();

    TFrmMain& m_stage;
    QLabel* imgPreview = nullptr;
    QLabel* lblTier = nullptr;
    QLabel* lblRound = nullptr;
    QLabel* lblNextTier = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnSpace = nullptr;
    QPushButton* btnCancelRound = nullptr;
    QWidget* pnlMenu = nullptr;
    QWidget* pnlScreens = nullptr;
    QLabel* lblScreenMissing = nullptr;
    QComboBox* cbbScreens = nullptr;
    QPushButton* btnMoveStage = nullptr;
    QTimer* tmrRefresh = nullptr;
    QString m_nextTierKey; // what the next tier was read for: it is read again only when that changes
};
