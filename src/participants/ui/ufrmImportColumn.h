#pragma once

#include "participants/ListFile.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;

// Asks which columns of a file with several columns make the names: a preview of its first rows, the
// columns (one, or several joined with a space in the order they are ticked, such as 部门 + 姓名 to tell
// two 张伟 apart), and whether the first row holds the column titles. Names the choice would repeat are
// named before the import.
class TfrmImportColumn : public QDialog
{
public:
    static constexpr int PreviewRows = 20;
    static constexpr int MaxColumns = OfferedColumns;

    // encoding: how a text file was read, shown beside its name (empty for a workbook).
    TfrmImportColumn(const ListRows& rows, const QString& fileName, const QString& encoding, QWidget* parent);

    // The columns ticked, in the order they were ticked.
    [[nodiscard]] const QList<int>& Columns() const noexcept { return m_picked; }
    [[nodiscard]] bool SkipFirstRow() const;

private:
    void CreateControls(const QString& fileName, const QString& encoding);
    void CreateLayout();
    void ConnectHandlers();
    void FillPreview();
    void lstColumnsItemChanged(QListWidgetItem* item);
    void ToggleColumn(int column);
    void ShowChoice();
    void btnOKClick();

    const ListRows& m_rows;
    QList<int> m_picked;
    QStringList m_repeated; // the names the current choice repeats
    QLabel* lblFile = nullptr;
    QListWidget* lstColumns = nullptr;
    QCheckBox* chkHeader = nullptr;
    QTableWidget* tblPreview = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblRepeat = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
