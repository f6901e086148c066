#pragma once

#include "participants/ListFile.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// Asks which column of a file with several columns holds the names: a preview of its first rows, the
// column, and whether the first row holds the column titles.
class TfrmImportColumn : public QDialog
{
public:
    static constexpr int PreviewRows = 20;
    // The columns offered: a row of thousands of commas would otherwise fill the window with them.
    static constexpr int MaxColumns = 256;

    TfrmImportColumn(const ListRows& rows, const QString& fileName, QWidget* parent);

    [[nodiscard]] int Column() const;
    [[nodiscard]] bool SkipFirstRow() const;

private:
    void CreateControls(const QString& fileName);
    void CreateLayout();
    void ConnectHandlers();
    void FillPreview();
    void ShowChoice();

    const ListRows& m_rows;
    QLabel* lblFile = nullptr;
    QComboBox* cbbColumn = nullptr;
    QCheckBox* chkHeader = nullptr;
    QTableWidget* tblPreview = nullptr;
    QLabel* lblCount = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
