#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TfrmName;

// Imports a pasted list of participants, one per line, with live counters.
class TfrmNameImport : public QDialog
{
public:
    TfrmNameImport();

    void SetNameList(TfrmName* nameList) { m_nameList = nameList; }
    void btnImportClick();
    void btnCleanClick();

private:
    void mmNameChange();

    QLabel* lbl1 = nullptr;
    QLabel* lblRowCount = nullptr;
    QPlainTextEdit* mmName = nullptr;
    QLabel* lblSaveCount = nullptr;
    QLabel* lblRepeatCount = nullptr;
    QLabel* lblEmptyCount = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnClean = nullptr;
    TfrmName* m_nameList = nullptr;
};
