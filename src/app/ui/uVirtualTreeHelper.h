#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QTableView>

#include <functional>
#include <initializer_list>
#include <vector>

// The text cells every grid row carries: 51 of them, indexed 0 to 50 by column index. A row is one string:
// the cells' ends, then their text, up to the highest cell written, so a list of a million names takes one
// allocation a row and a few bytes beyond its text.
class TGridData
{
public:
    static constexpr int CellCount = 51;

    TGridData() = default;
    // A row of the given cells, from index 0.
    explicit TGridData(std::initializer_list<QStringView> cells);

    // A cell's text, valid while the row is not changed.
    [[nodiscard]] QStringView CellView(int index) const;
    [[nodiscard]] QString Cell(int index) const { return CellView(index).toString(); }
    void SetCell(int index, const QString& value);

private:
    [[nodiscard]] qsizetype Count() const;
    [[nodiscard]] qsizetype End(qsizetype index) const;
    void Assign(const std::vector<QStringView>& cells);

    // [count][end of cell 0]...[end of cell count - 1][the cells' text], each count and end two UTF-16
    // units (low, high), the ends measured from the start of the text.
    QString m_data;
};

struct TGridColumn
{
    QString title;
    int width = 0;
    bool visible = true;
};

// The rows of one grid in display order, and its columns. Cells and columns are addressed by their
// index among all columns everywhere in the program; the view (and a screen reader) sees only the visible
// columns, so a hidden one (an id) is no cell at all there.
class TGridModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    [[nodiscard]] const std::vector<TGridColumn>& Columns() const noexcept { return m_columns; }
    // A view column's index among all columns, and back (-1 when the column is hidden or absent).
    [[nodiscard]] int SourceColumn(int viewColumn) const;
    [[nodiscard]] int ViewColumn(int column) const;
    [[nodiscard]] const TGridData& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }

    // The changes, each with its begin/end signals. A cell change outside a suspension repaints its row;
    // inside one, nothing repaints until the suspension ends.
    void ClearRows();
    void ClearColumns();
    // Appends a column unless all TGridData::CellCount are there; returns its index or -1.
    int AddColumn(const TGridColumn& column);
    void AddRows(int count);
    void AppendRows(std::vector<TGridData>&& rows);
    void SetCell(int row, int column, const QString& value);
    void Suspend();
    void Resume();
    // Stable sort of the rows by one column's cells (CompareCells); focus and selection stay with their rows.
    void SortRows(int column, Qt::SortOrder order);

    void SetEditing(std::function<bool(int row, int column)> editing) { m_editing = std::move(editing); }
    void SetNewText(std::function<void(int row, int column, const QString& text)> newText)
    {
        m_newText = std::move(newText);
    }

private:
    std::vector<TGridColumn> m_columns;
    std::vector<int> m_shown; // the visible columns, in order
    std::vector<TGridData> m_rows;
    std::function<bool(int row, int column)> m_editing;
    std::function<void(int row, int column, const QString& text)> m_newText;
    bool m_suspended = false; // inside BeginUpdate/EndUpdate: one refresh at the end
};

// The grid control: a flat table whose rows carry TGridData.
class TVirtualStringTree : public QTableView
{
public:
    explicit TVirtualStringTree(QWidget* parent = nullptr);

    [[nodiscard]] TGridModel& Model() noexcept { return *m_model; }
    [[nodiscard]] const TGridModel& Model() const noexcept { return *m_model; }

    // In-place editing: the window decides which cells may be edited and receives the accepted text.
    void SetEditing(std::function<bool(int row, int column)> editing) { m_model->SetEditing(std::move(editing)); }
    void SetNewText(std::function<void(int row, int column, const QString& text)> newText)
    {
        m_model->SetNewText(std::move(newText));
    }

    // The focused row when it is selected, or -1.
    [[nodiscard]] int FocusedRow() const;

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TGridModel* m_model;
};

// Drives one grid as a table of text: columns, rows, cells, header-click sort, search and selection.
class TVirtualTreeAdapter
{
public:
    TVirtualTreeAdapter(TVirtualStringTree* grid, bool sortOnHeaderClick);
    TVirtualTreeAdapter(const TVirtualTreeAdapter&) = delete;
    TVirtualTreeAdapter& operator=(const TVirtualTreeAdapter&) = delete;

    bool SortOnHeaderClick;

    void Clear();
    void BeginUpdate();
    void EndUpdate();
    void ClearColumns();
    void AddColumn(const QString& title, int width, bool visible);
    void AddRows(int count);
    // Appends rows already filled, in one change: for lists read a row at a time.
    void AppendRows(std::vector<TGridData>&& rows);
    [[nodiscard]] int RowCount() const;
    void SetCell(int column, int row, const QString& value);
    [[nodiscard]] QString Cell(int column, int row) const;
    [[nodiscard]] int FindRow(int column, const QString& text, bool partial) const;
    void SelectRow(int row, bool selected);
    void SelectLastRow();
    // The row of the ANum-th selected row (0-based, in display order), or -1.
    [[nodiscard]] int SelectedRow(int number) const;
    [[nodiscard]] TVirtualStringTree* Grid() const noexcept { return m_grid; }

private:
    void HeaderClicked(int column);

    TVirtualStringTree* m_grid;
    int m_updateDepth = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// BeginUpdate for a scope: the grid repaints again however the scope is left.
class TGridUpdate
{
public:
    explicit TGridUpdate(TVirtualTreeAdapter& adapter) : m_adapter(adapter) { m_adapter.BeginUpdate(); }
    ~TGridUpdate() { m_adapter.EndUpdate(); }
    TGridUpdate(const TGridUpdate&) = delete;
    TGridUpdate& operator=(const TGridUpdate&) = delete;

private:
    TVirtualTreeAdapter& m_adapter;
};

// Asks for a file name and writes the grid's visible columns: tab-separated GBK text (the first choice)
// or an Excel workbook.
void ExportGridThroughDialog(TVirtualStringTree* grid, const QString& defaultFileName);

// The export to a chosen path, as a workbook when its name ends with .xlsx, otherwise as text: asks
// before replacing an existing file; errors raise AppError.
void ExportGridToFile(const TVirtualStringTree* grid, const QString& path);
