#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TUpDown;
class TfrmName;

// Generates numbered participants over a range, with width, prefix, suffix and an exclusion.
class TfrmCreateNum : public QDialog
{
public:
    TfrmCreateNum();

    void SetNameList(TfrmName* nameList) { m_nameList = nameList; }
    void UpdatePreview();
    void btnOKClick();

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
    TfrmName* m_nameList = nullptr;
};
