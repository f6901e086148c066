#pragma once

#include <QDialog>

#include <atomic>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TUpDown;
class DataChanges;

// Generates numbered participants over a range, with width, prefix, suffix and an exclusion.
class TfrmCreateNum : public QDialog
{
public:
    TfrmCreateNum();
    ~TfrmCreateNum() override;

    // Where a run announces the participants it stored, also after a failure part-way.
    void AnnounceChanges(DataChanges& changes) { m_changes = &changes; }
    void UpdatePreview();
    // When the width box is left, it shows the width the preview and the run use.
    void edtFixLongExit();
    void btnOKClick();
    // 取消, Esc, the window's close button: during a run they stop it (after the slice in hand) and the
    // window closes once it has stopped, saying how far it came.
    void reject() override;

private:
    void CreateControls();
    void CreateLayout();
    void ConnectHandlers();
    void chkRemoveStrClick();

    QGroupBox* grp1 = nullptr;
    QLineEdit* edtStartNum = nullptr;
    TUpDown* udStartNum = nullptr;
    QLineEdit* edtEndNum = nullptr;
    TUpDown* udEndNum = nullptr;
    QLineEdit* edtPrefix = nullptr;
    QLineEdit* edtSuffix = nullptr;
    QCheckBox* chkRemoveStr = nullptr;
    QLineEdit* edtRemoveStr = nullptr;
    QLineEdit* edtFixLong = nullptr;
    TUpDown* udFixLong = nullptr;
    QLabel* lblFixLongLimit = nullptr;
    QLabel* lblPreviewData = nullptr;
    QLabel* lblSaveCount = nullptr;
    QLabel* lblRepeatCount = nullptr;
    QLabel* lblRemoveCount = nullptr;
    QProgressBar* pbRun = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    DataChanges* m_changes = nullptr;
    bool m_running = false;
    std::atomic<bool> m_stopRun{false};
};
