/*
 * Implements the program's grid. TGridData packs a row's cells into one string, and TGridModel
 * holds those rows with the column list, mapping view columns to all-column indexes.
 * TVirtualStringTree is the table view over the model, and TVirtualTreeAdapter is the
 * table-of-text interface windows drive, sorting on header clicks and batching changes between
 * BeginUpdate and EndUpdate. An edit in a cell reaches the window's handler through a queued call
 * from setData, which itself never changes a row. The export functions read the model's visible
 * columns and hand them, a row at a time, to the workbook or GBK text writers.
 */
#include "app/ui/uVirtualTreeHelper.h"

#include "app/GridText.h"
#include "app/UserInterface.h"
#include "app/XlsxWriter.h"
#include "app/ui/OperatorScreen.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Draws cells without the focus rectangle.
class NoFocusDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The copy drops only the focus flag; selection and hover states still paint as usual.
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

} // namespace

// ---- TGridData ----

namespace {

// A count or an end as two UTF-16 units.
void AppendNumber(QString& data, qsizetype value)
{
    // Low 16 bits first, then the next 16, so the two units carry 32 bits; e.g. 70000 is stored as
    // 4464 then 1.
    data += QChar(static_cast<char16_t>(value & 0xFFFF));
    data += QChar(static_cast<char16_t>((value >> 16) & 0xFFFF));
}

qsizetype NumberAt(const QString& data, qsizetype at)
{
    // Reverses AppendNumber: the unit at 'at' is the low half, the one after it the high half.
    return static_cast<qsizetype>(data[at].unicode()) | (static_cast<qsizetype>(data[at + 1].unicode()) << 16);
}

} // namespace

TGridData::TGridData(std::initializer_list<QStringView> cells)
{
    // Cells beyond CellCount in the list are dropped before packing.
    Assign(std::vector<QStringView>(cells.begin(), std::min(cells.end(), cells.begin() + CellCount)));
}

qsizetype TGridData::Count() const
{
    // An empty string is the row with no cells, which is what both a default row and a row of only
    // empty cells hold.
    return m_data.isEmpty() ? 0 : NumberAt(m_data, 0);
}

qsizetype TGridData::End(qsizetype index) const
{
    // The ends follow the two-unit count, two units each, and are measured from the start of the
    // text part.
    return NumberAt(m_data, 2 + 2 * index);
}

QStringView TGridData::CellView(int index) const
{
    const qsizetype count = Count();
    // A cell at or beyond the stored count reads as empty, so an unwritten column needs no special
    // case.
    if (index < 0 || index >= count)
        return {};
    // The text starts after the count and the count ends; e.g. cells "ab", "", "cde" give count 3,
    // ends 2, 2, 5, and text at unit 8, so cell 2 is units 10 to 12.
    const qsizetype text = 2 + 2 * count;
    const qsizetype begin = index == 0 ? 0 : End(index - 1);
    return QStringView(m_data).sliced(text + begin, End(index) - begin);
}

void TGridData::Assign(const std::vector<QStringView>& cells)
{
    qsizetype count = static_cast<qsizetype>(cells.size());
    while (count > 0 && cells[static_cast<std::size_t>(count - 1)].isEmpty())
        --count; // empty cells at the end take nothing
    QString data;
    if (count > 0) {
        qsizetype length = 0;
        for (qsizetype i = 0; i < count; ++i)
            length += cells[static_cast<std::size_t>(i)].size();
        // The exact final length is reserved, so building the row takes one allocation.
        data.reserve(2 + 2 * count + length);
        AppendNumber(data, count);
        qsizetype end = 0;
        for (qsizetype i = 0; i < count; ++i)
            AppendNumber(data, end += cells[static_cast<std::size_t>(i)].size());
        for (qsizetype i = 0; i < count; ++i)
            data += cells[static_cast<std::size_t>(i)];
    }
    // With every cell empty, m_data becomes empty and Count reads 0.
    m_data = std::move(data);
}

void TGridData::SetCell(int index, const QString& value)
{
    // Indexes outside 0 to CellCount - 1 are ignored.
    if (index < 0 || index >= CellCount)
        return;
    const qsizetype count = Count();
    // An empty value past the last stored cell would change nothing, so the row is left as it is.
    if (index >= count && value.isEmpty())
        return;
    // The cells are copied out first: the views point into the string being replaced.
    std::vector<QString> cells;
    // The row grows to index + 1 cells when the write lands past its end, the gap cells empty;
    // Assign then trims trailing empties, so clearing the last cell shrinks the row.
    cells.reserve(static_cast<std::size_t>(std::max<qsizetype>(count, index + 1)));
    for (int i = 0; i < std::max<qsizetype>(count, index + 1); ++i)
        cells.push_back(i == index ? value : Cell(i));
    Assign(std::vector<QStringView>(cells.begin(), cells.end()));
}

// ---- TGridModel ----

int TGridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TGridModel::columnCount(const QModelIndex& parent) const
{
    // The view sees only visible columns.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int TGridModel::SourceColumn(int viewColumn) const
{
    return viewColumn >= 0 && viewColumn < static_cast<int>(m_shown.size())
               ? m_shown[static_cast<std::size_t>(viewColumn)]
               : -1;
}

int TGridModel::ViewColumn(int column) const
{
    const auto found = std::find(m_shown.begin(), m_shown.end(), column);
    // Linear search, bounded by CellCount entries.
    return found == m_shown.end() ? -1 : static_cast<int>(found - m_shown.begin());
}

QVariant TGridModel::data(const QModelIndex& index, int role) const
{
    // Only the text roles answer; every other role falls to the view's defaults.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // The view column is mapped to its all-column index before the row is read.
    return Row(index.row()).Cell(SourceColumn(index.column()));
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const int column = SourceColumn(section);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && column >= 0)
        return m_columns[static_cast<std::size_t>(column)].title;
    return {};
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The window's predicate gets the all-column index; with no predicate set, no cell is
    // editable.
    if (index.isValid() && m_editing && m_editing(index.row(), SourceColumn(index.column())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Without a handler, edits are refused and the editor's text is dropped.
    if (!index.isValid() || role != Qt::EditRole || !m_newText)
        return false;
    const QString text = value.toString();
    const int column = SourceColumn(index.column());
    // Unchanged text is no edit, so the handler is not called.
    if (text == Row(index.row()).Cell(column))
        return false;
    // Handled once the editor has closed, since the handler may refill the grid.
    QMetaObject::invokeMethod(
        this,
        [this, row = index.row(), column, text] {
            if (m_newText)
                m_newText(row, column, text);
        },
        Qt::QueuedConnection);
    // The row itself changes only if the handler writes it.
    return true;
}

void TGridModel::ClearRows()
{
    beginResetModel();
    m_rows.clear();
    // shrink_to_fit also gives back the capacity of a large list, not just its elements.
    m_rows.shrink_to_fit();
    endResetModel();
}

void TGridModel::ClearColumns()
{
    beginResetModel();
    m_columns.clear();
    m_shown.clear();
    endResetModel();
}

int TGridModel::AddColumn(const TGridColumn& column)
{
    // Capped at CellCount, since each column's cells live in a TGridData slot.
    if (m_columns.size() >= static_cast<std::size_t>(TGridData::CellCount))
        return -1;
    const int at = static_cast<int>(m_columns.size());
    // A hidden column gets an index but no view column, so the view needs no insert signals.
    if (!column.visible) {
        m_columns.push_back(column);
        return at;
    }
    const int shownAt = static_cast<int>(m_shown.size());
    // The new view column goes after the visible ones; e.g. with columns 0 shown and 1 hidden, a
    // new shown column gets index 2 and view column 1.
    beginInsertColumns(QModelIndex(), shownAt, shownAt);
    m_columns.push_back(column);
    m_shown.push_back(at);
    endInsertColumns();
    return at;
}

void TGridModel::AddRows(int count)
{
    if (count <= 0)
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + count - 1);
    // Each new row is an empty TGridData, an empty string.
    m_rows.resize(m_rows.size() + static_cast<std::size_t>(count));
    endInsertRows();
}

void TGridModel::AppendRows(std::vector<TGridData>&& rows)
{
    if (rows.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    // An empty grid takes over the vector whole instead of moving rows one by one.
    if (m_rows.empty())
        m_rows = std::move(rows);
    else
        m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void TGridModel::SetCell(int row, int column, const QString& value)
{
    if (column < 0 || column >= TGridData::CellCount || row < 0 || row >= rowCount())
        return;
    m_rows[static_cast<std::size_t>(row)].SetCell(column, value);
    // While suspended, the change waits for Resume's single full-range dataChanged.
    if (!m_suspended && columnCount() > 0)
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TGridModel::Suspend()
{
    m_suspended = true;
}

void TGridModel::Resume()
{
    m_suspended = false;
    // Resume reports the whole table changed, whatever was touched inside the suspension.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TGridModel::SortRows(int column, Qt::SortOrder order)
{
    const int count = rowCount();
    // Each cell's text is found and its number read once, not at every comparison; whole numbers (row
    // numbers, ids, tickets) compare as integers, which is what CompareCellNumbers' rounding comes to for
    // them, without its costly rounding. The order is CompareCells' own.
    struct Key
    {
        QStringView text;
        long double number = 0;
        qint64 whole = 0;
        bool numeric = false;
        bool isWhole = false;
    };
    std::vector<Key> keys(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        Key& key = keys[static_cast<std::size_t>(row)];
        key.text = Row(row).CellView(column);
        if (const std::optional<long double> number = CellNumber(key.text)) {
            key.numeric = true;
            key.number = *number;
            // A bound of 9e15 keeps the conversion to qint64 well inside its range; e.g. "42"
            // compares as the integer 42, while "4.5" stays non-whole and goes through
            // CompareCellNumbers.
            key.isWhole = *number < 9e15L && *number == std::truncl(*number);
            key.whole = key.isWhole ? static_cast<qint64>(*number) : 0;
        }
    }
    std::vector<int> byCell(static_cast<std::size_t>(count));
    std::iota(byCell.begin(), byCell.end(), 0);
    // stable_sort keeps rows with equal keys in their current order.
    std::stable_sort(byCell.begin(), byCell.end(), [&](int a, int b) {
        const Key& x = keys[static_cast<std::size_t>(a)];
        const Key& y = keys[static_cast<std::size_t>(b)];
        int result = 0;
        // Two whole numbers compare as integers. A whole number against a non-whole one still
        // compares numerically, while a number against text, or two texts, compare as text.
        if (x.isWhole && y.isWhole)
            result = x.whole < y.whole ? -1 : (x.whole > y.whole ? 1 : 0);
        else if (x.numeric && y.numeric)
            result = CompareCellNumbers(x.number, y.number);
        else
            result = CompareCellTexts(x.text, y.text);
        // Descending tests result > 0 instead of negating the ascending test, so equal keys stay
        // unordered and the sort stays stable.
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    });
    // The keys' views point into m_rows, which is about to be moved, so they are released first.
    keys = {};
    // Views are told before the rows move, and the persistent indexes are remapped before
    // layoutChanged.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newPosition(static_cast<std::size_t>(count));
    std::vector<TGridData> sorted;
    sorted.reserve(static_cast<std::size_t>(count));
    for (int position = 0; position < count; ++position) {
        const int old = byCell[static_cast<std::size_t>(position)];
        // newPosition maps each old row to its place after the sort; e.g. byCell 2, 0, 1 gives
        // newPosition[2] = 0, [0] = 1, [1] = 2.
        newPosition[static_cast<std::size_t>(old)] = position;
        sorted.push_back(std::move(m_rows[static_cast<std::size_t>(old)]));
    }
    m_rows = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& at : before)
        after.append(index(newPosition[static_cast<std::size_t>(at.row())], at.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- TVirtualStringTree ----

TVirtualStringTree::TVirtualStringTree(QWidget* parent) : QTableView(parent), m_model(new TGridModel(this))
{
    // The grid owns its model and delegate as Qt children.
    setModel(m_model);
    setItemDelegate(new NoFocusDelegate(this));

    QFont cellFont = font();
    cellFont.setPointSize(10);
    setFont(cellFont);
    setShowGrid(true);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts only on a click in an already selected cell or on the edit key, never on a
    // double click.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    // Rows have a fixed 22-pixel height, so the view places them without measuring each one.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);

    QHeaderView* header = horizontalHeader();
    header->setFixedHeight(25);
    header->setFont(cellFont);
    // Dragging a header reorders only the header's visual order; the view and model column indexes
    // stay the same.
    header->setSectionsMovable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    // The sort mark appears only once a header click sorts, in HeaderClicked.
    header->setSortIndicatorShown(false);
    header->setSectionsClickable(true);
}

int TVirtualStringTree::FocusedRow() const
{
    // Qt makes the first row current when the grid takes the focus, without selecting or highlighting
    // it: only a row the operator can see selected counts.
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()) ? current.row() : -1;
}

// A cell whose text does not fit shows it in a tooltip.
bool TVirtualStringTree::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QString text = index.data().toString();
            const QRect cell = visualRect(index);
            // The 8 pixels leave room for the cell's padding: text whose advance plus 8 exceeds
            // the cell width counts as cut off.
            if (fontMetrics().horizontalAdvance(text) + 8 > cell.width()) {
                QToolTip::showText(help->globalPos(), text, viewport(), cell);
                return true;
            }
        }
        // A tooltip request over a fitting cell or over empty space hides any showing tooltip and
        // is consumed, so no default tooltip appears.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTableView::viewportEvent(event);
}

// A middle click selects the row as a left click would.
void TVirtualStringTree::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            // The middle click adds the row to the selection without clearing other rows, and it
            // is not passed on to the view.
            setCurrentIndex(index);
            selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        return;
    }
    QTableView::mousePressEvent(event);
}

// ---- TVirtualTreeAdapter ----

TVirtualTreeAdapter::TVirtualTreeAdapter(TVirtualStringTree* grid, bool sortOnHeaderClick)
    : SortOnHeaderClick(sortOnHeaderClick), m_grid(grid)
{
    // The grid is the connection's context, so the link ends with the grid; the captured adapter
    // has to stay alive as long as the grid can emit clicks.
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid,
                     [this](int column) { HeaderClicked(column); });
}

void TVirtualTreeAdapter::Clear()
{
    m_grid->Model().ClearRows();
}

void TVirtualTreeAdapter::BeginUpdate()
{
    // Only the outermost BeginUpdate freezes painting and suspends the model; nested calls just
    // count.
    if (m_updateDepth++ == 0) {
        m_grid->setUpdatesEnabled(false);
        m_grid->Model().Suspend();
    }
}

void TVirtualTreeAdapter::EndUpdate()
{
    // An unmatched EndUpdate is ignored; only the call closing the outermost BeginUpdate resumes
    // the model and painting.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    m_grid->Model().Resume();
    m_grid->setUpdatesEnabled(true);
}

void TVirtualTreeAdapter::ClearColumns()
{
    m_grid->Model().ClearColumns();
}

void TVirtualTreeAdapter::AddColumn(const QString& title, int width, bool visible)
{
    const int column = m_grid->Model().AddColumn({title, width, visible});
    // A hidden column, or one refused at the limit (-1), has no view column; its width then stays
    // only in the model.
    if (const int shown = m_grid->Model().ViewColumn(column); shown >= 0)
        m_grid->setColumnWidth(shown, width);
}

void TVirtualTreeAdapter::AddRows(int count)
{
    m_grid->Model().AddRows(count);
}

void TVirtualTreeAdapter::AppendRows(std::vector<TGridData>&& rows)
{
    m_grid->Model().AppendRows(std::move(rows));
}

int TVirtualTreeAdapter::RowCount() const
{
    return m_grid->Model().rowCount();
}

void TVirtualTreeAdapter::SetCell(int column, int row, const QString& value)
{
    // Argument order flips: the adapter takes column first, the model row first.
    m_grid->Model().SetCell(row, column, value);
}

QString TVirtualTreeAdapter::Cell(int column, int row) const
{
    const TGridModel& model = m_grid->Model();
    // An out-of-range row reads as empty text; an out-of-range column is empty through CellView.
    if (row < 0 || row >= model.rowCount())
        return QString();
    return model.Row(row).Cell(column);
}

int TVirtualTreeAdapter::FindRow(int column, const QString& text, bool partial) const
{
    // A column at or past CellCount matches no row.
    if (column >= TGridData::CellCount)
        return -1;
    const TGridModel& model = m_grid->Model();
    return FindLastMatch(
        model.rowCount(), [&](int row) { return model.Row(row).Cell(column); }, text, partial);
}

void TVirtualTreeAdapter::SelectRow(int row, bool selected)
{
    TGridModel& model = m_grid->Model();
    if (row < 0 || row >= model.rowCount())
        return;
    const QModelIndex index = model.index(row, 0);
    // The current index moves without touching the selection (NoUpdate). The row is then selected
    // or deselected on its own, so other selected rows stay as they are.
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_grid->scrollTo(index);
    m_grid->selectionModel()->select(index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                QItemSelectionModel::Rows);
}

void TVirtualTreeAdapter::SelectLastRow()
{
    // On an empty grid this asks for row -1, which SelectRow ignores.
    SelectRow(RowCount() - 1, true);
}

int TVirtualTreeAdapter::SelectedRow(int number) const
{
    QModelIndexList rows = m_grid->selectionModel()->selectedRows();
    // Sorting by row makes number count selected rows from the top of the grid.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return number >= 0 && number < rows.size() ? rows[number].row() : -1;
}

void TVirtualTreeAdapter::HeaderClicked(int column)
{
    if (!SortOnHeaderClick || column < 0)
        return;
    // One direction for the whole header, flipping at every click; it starts ascending, so the
    // first click sorts descending.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSortIndicatorShown(true);
    // Qt's header draws its "ascending" mark pointing down: the mark is given the other order, so that it
    // points up for an ascending sort and down for a descending one.
    header->setSortIndicator(column, m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The clicked view column is mapped to the all-column index the model sorts by.
    m_grid->Model().SortRows(m_grid->Model().SourceColumn(column), m_sortOrder);
}

void ExportGridToFile(const TVirtualStringTree* grid, const QString& path)
{
    // The overwrite question is asked here, because the dialog is set not to ask it.
    if (QFileInfo::exists(path) && !AskYesNo(QStringLiteral("该文件已经存在，要覆盖吗？")))
        return;
    const TGridModel& model = grid->Model();
    std::vector<int> visible;
    QStringList titles;
    // Hidden columns are left out of both the titles and each row.
    for (std::size_t i = 0; i < model.Columns().size(); ++i) {
        if (model.Columns()[i].visible) {
            visible.push_back(static_cast<int>(i));
            titles << model.Columns()[i].title;
        }
    }
    // Builds one row's visible cells each time a writer asks for that row.
    const auto cellsOfRow = [&](int row) {
        QStringList cells;
        for (const int column : visible)
            cells << model.Row(row).Cell(column);
        return cells;
    };
    // The suffix picks the format, ignoring case; any other name is written as text.
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        WriteGridXlsx(path, titles, model.rowCount(), cellsOfRow);
        return;
    }
    // The text format is GBK: a name it cannot hold is said before it turns into "?".
    if (const QStringList lost = CellsGbkCannotHold(model.rowCount(), cellsOfRow);
        !lost.isEmpty() && !AskYesNo(GbkLossQuestion(lost)))
        return;
    WriteGridText(path, titles, model.rowCount(), cellsOfRow);
}

void ExportGridThroughDialog(TVirtualStringTree* grid, const QString& defaultFileName)
{
    // The draw window exports through a grid whose window is hidden: the dialog then belongs to
    // whatever window the operator is using.
    QWidget* owner = grid->window()->isVisible() ? grid->window() : QApplication::activeWindow();
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The text file stays the first choice; the workbook is offered beside it.
    const QString workbookFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");
    dialog.setNameFilters({QStringLiteral("txt文件(*.txt)"), workbookFilter});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Changing the filter changes the suffix added to a name typed without one.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, workbookFilter](const QString& filter) {
        dialog.setDefaultSuffix(filter == workbookFilter ? QStringLiteral("xlsx") : QStringLiteral("txt"));
    });
    // ExportGridToFile asks about overwriting instead, the same question for either file type.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(defaultFileName);
    // A cancelled dialog, or one with no file chosen, writes nothing.
    if (OperatorScreen::ExecBeside(dialog, owner) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ExportGridToFile(grid, dialog.selectedFiles().front());
}
