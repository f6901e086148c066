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

    // sheets: the file's sheets with anything in them (a text file's one), chosen the one shown first; a
    // workbook with several lets the operator choose (hidden ones marked). A sheet's title and empty rows
    // above its header are left out. decision: how a text file was read, shown beside its name; reread lets
    // the operator choose another encoding (none for a workbook). What the rows do not show by themselves is
    // said, and hidden rows are left out unless the operator ticks them in.
    TfrmImportColumn(QList<ListSheet> sheets, int chosen, const QString& fileName, const TextDecision& decision,
                     Reread reread, QWidget* parent);

    // The rows of the sheet chosen from its header down, as last read (another encoding may have been
    // chosen), without the hidden rows unless they were ticked in.
    [[nodiscard]] ListRows Rows() const;

    // The columns ticked, in the order they were ticked.
    [[nodiscard]] const QList<int>& Columns() const noexcept { return m_picked; }
    [[nodiscard]] bool SkipFirstRow() const;
    // The column chosen as 组别 (from 0), or -1.
    [[nodiscard]] int GroupsColumn() const;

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
    void SelectSheet(int index);
    void cbbSheetChange(int index);

    ListRows m_rows;
    QString m_fileName;
    TextDecision m_decision;
    Reread m_reread;
    QList<int> m_picked;
    QStringList m_repeated; // the names the current choice repeats
    QList<ListSheet> m_sheets;
    int m_sheetIndex = 0;
    ListFileNotes m_notes;
    qsizetype m_firstRowNumber = 1;
    QComboBox* cbbSheet = nullptr;
    QCheckBox* chkHidden = nullptr;
    QLabel* lblNotes = nullptr;
    QLabel* lblFile = nullptr;
    QComboBox* cbbEncoding = nullptr;
    QListWidget* lstColumns = nullptr;
    QCheckBox* chkHeader = nullptr;
    QComboBox* cbbGroups = nullptr; // the column that holds each person's groups: 无, A, B …
    QTableWidget* tblPreview = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblRepeat = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
