#pragma once

#include "participants/ListFile.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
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

    // Reads the file again in another encoding (a text file only): the rows, and how they were read.
    using Reread = std::function<ListRows(TextEncoding, TextDecision&)>;

    // decision: how a text file was read, shown beside its name; reread lets the operator choose another
    // encoding (none for a workbook). notes: what the rows do not show by themselves (hidden rows are left
    // out unless the operator ticks them in); firstRowNumber: the file's number of the first row, from 1.
    TfrmImportColumn(ListRows rows, const QString& fileName, const TextDecision& decision, Reread reread,
                     QWidget* parent, ListFileNotes notes = {}, qsizetype firstRowNumber = 1);

    // The rows as last read (another encoding may have been chosen), without the hidden rows unless they
    // were ticked in.
    [[nodiscard]] ListRows Rows() const;

    // The columns ticked, in the order they were ticked.
    [[nodiscard]] const QList<int>& Columns() const noexcept { return m_picked; }
    [[nodiscard]] bool SkipFirstRow() const;

private:
    void CreateControls();
    void ShowFileLine();
    void FillColumns();
    void cbbEncodingChange(int index);
    void CreateLayout();
    void ConnectHandlers();
    void FillPreview();
    void lstColumnsItemChanged(QListWidgetItem* item);
    void ToggleColumn(int column);
    void ShowChoice();
    void btnOKClick();
    void ShowNotes();

    ListRows m_rows;
    QString m_fileName;
    TextDecision m_decision;
    Reread m_reread;
    QList<int> m_picked;
    QStringList m_repeated; // the names the current choice repeats
    ListFileNotes m_notes;
    qsizetype m_firstRowNumber = 1;
    QCheckBox* chkHidden = nullptr;
    QLabel* lblNotes = nullptr;
    QLabel* lblFile = nullptr;
    QComboBox* cbbEncoding = nullptr;
    QListWidget* lstColumns = nullptr;
    QCheckBox* chkHeader = nullptr;
    QTableWidget* tblPreview = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblRepeat = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
