/*
 * Tests the grid layer: single rows of TGridData, then a TVirtualTreeAdapter driving a shown
 * TVirtualStringTree through header sorting, selection, file export and accessibility. The
 * GridAdapter fixture builds three columns (序号, a hidden id, 姓名) and sets up a
 * QAbstractItemModelTester on the grid's model. For the length of each test it routes that
 * tester's warnings into a list, and the destructor fails the test if any arrived. Fill, Column
 * and ClickHeader let each test refill the rows, read a column back in its current order and sort
 * the way a user does.
 */
#include "app/GridText.h"
#include "app/ui/uVirtualTreeHelper.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What Qt's model checker reported while a test ran.
QStringList g_modelProblems;
// Kept so that messages of other categories still reach it, and so it can be reinstalled when the
// test ends.
QtMessageHandler g_previousHandler = nullptr;

// Only the model tester's category is collected; everything else goes on to the previous handler,
// so ordinary output is not swallowed.
void RecordModelProblems(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QLatin1StringView(context.category) == QLatin1StringView("qt.modeltest"))
        g_modelProblems << message;
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

class GridAdapter : public testing::Test
{
protected:
    // The grid is shown so its header has real section geometry for ClickHeader's clicks; the id
    // column is added with false, which makes it hidden, as ViewColumn(1) being -1 shows below.
    GridAdapter()
    {
        g_modelProblems.clear();
        g_previousHandler = qInstallMessageHandler(RecordModelProblems);
        m_adapter.ClearColumns();
        m_adapter.BeginUpdate();
        m_adapter.AddColumn(QStringLiteral("序号"), 70, true);
        m_adapter.AddColumn(QStringLiteral("id"), 30, false);
        m_adapter.AddColumn(QStringLiteral("姓名"), 120, true);
        m_adapter.EndUpdate();
        m_grid.resize(400, 300);
        m_grid.show();
    }
    // Cells are written by their index among all columns, hidden ones included, so a row of three
    // texts fills 序号, id and 姓名.
    void Fill(const QList<QStringList>& rows)
    {
        m_adapter.Clear();
        const TGridUpdate update(m_adapter);
        m_adapter.AddRows(static_cast<int>(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                m_adapter.SetCell(c, r, rows[r][c]);
    }
    // Reads through the adapter, so the result follows the grid's current sort order, not the fill
    // order.
    QStringList Column(int column) const
    {
        QStringList cells;
        for (int row = 0; row < m_adapter.RowCount(); ++row)
            cells << m_adapter.Cell(column, row);
        return cells;
    }
    // A click on the header of a column (its index among all columns).
    void ClickHeader(int column)
    {
        QHeaderView* header = m_grid.horizontalHeader();
        // ViewColumn maps an index among all columns to its shown position; a hidden column gives
        // -1 and has no section to click, hence the assert.
        const int shown = m_grid.Model().ViewColumn(column);
        ASSERT_GE(shown, 0);
        // The click lands 5 pixels inside the section, at the header's vertical middle, so it hits
        // that section and not its neighbour's edge.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(shown) + 5, header->height() / 2));
    }

    // The handler is restored before the check, so a failure message is not itself routed into the
    // list.
    ~GridAdapter() override
    {
        qInstallMessageHandler(g_previousHandler);
        EXPECT_TRUE(g_modelProblems.isEmpty()) << g_modelProblems.join(u'\n').toStdString();
    }

    // Declared first because the tester and the adapter below take its address, and members are
    // constructed in declaration order.
    TVirtualStringTree m_grid;
    // Checks every change of the grid's model against Qt's rules for models.
    QAbstractItemModelTester m_tester{&m_grid.Model(), QAbstractItemModelTester::FailureReportingMode::Warning};
    TVirtualTreeAdapter m_adapter{&m_grid, true};
};

} // namespace

// A row keeps every cell it was given, whatever is written later: cells out of order, empty cells between
// and after written ones, long and non-Latin texts, cells beyond the last.
TEST(GridData, CellsKeepTheirTextsWhateverIsWrittenAfter)
{
    // 70000 characters is more than 65535, the most a 16-bit length can hold.
    const QString longText(70000, QChar(u'长')); // beyond what two bytes could count
    TGridData row({QStringLiteral("1"), QStringLiteral("42"), QStringLiteral("杜萱（财务部）A00000")});
    EXPECT_EQ(row.Cell(2), QStringLiteral("杜萱（财务部）A00000"));
    EXPECT_EQ(row.Cell(3), QString()) << "beyond the cells given";
    row.SetCell(5, longText);
    row.SetCell(0, QStringLiteral("100"));
    row.SetCell(2, QString());
    // Both indexes are out of range, and the expected list shows such writes change nothing.
    row.SetCell(TGridData::CellCount, QStringLiteral("no such cell"));
    row.SetCell(-1, QStringLiteral("no such cell"));
    // Cell 0 was overwritten, 1 kept, 2 emptied, 3 and 4 never written, 5 holds the long text;
    // every later cell up to CellCount reads empty.
    const QStringList expected = {
        QStringLiteral("100"), QStringLiteral("42"), QString(), QString(), QString(), longText};
    for (int i = 0; i < TGridData::CellCount; ++i)
        EXPECT_EQ(row.Cell(i), i < expected.size() ? expected[i] : QString()) << "cell " << i;
    row.SetCell(5, QString());
    EXPECT_EQ(row.Cell(1), QStringLiteral("42"));
    EXPECT_EQ(row.Cell(5), QString());
    EXPECT_EQ(TGridData().Cell(0), QString());
}

TEST_F(GridAdapter, HeaderClicksSortWithOneFlippingDirection)
{
    Fill({{QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("c")},
          {QStringLiteral("2"), QStringLiteral("12"), QStringLiteral("A")},
          {QStringLiteral("10"), QStringLiteral("13"), QStringLiteral("b")}});
    // The first click sorts descending, and by number: 10, 2, 1, where a descending text order
    // would give 2, 10, 1.
    ClickHeader(0);
    EXPECT_EQ(Column(0), (QStringList{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(Column(1), (QStringList{QStringLiteral("13"), QStringLiteral("12"), QStringLiteral("11")}))
        << "hidden cells move with their rows";
    ClickHeader(0);
    EXPECT_EQ(Column(0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10")}));
    ClickHeader(2); // the direction is the header's, not the column's: descending again
    EXPECT_EQ(Column(2), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("A")}));
    EXPECT_EQ(m_grid.horizontalHeader()->sortIndicatorSection(), m_grid.Model().ViewColumn(2));
    // The mark points down for this descending sort: Qt paints its AscendingOrder mark pointing down.
    EXPECT_EQ(m_grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    // A refill is not sorted again, even though the header still shows a sort mark.
    Fill({{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("10")}});
    EXPECT_EQ(Column(0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10")}))
        << "refilling shows the fill order";

    m_adapter.SortOnHeaderClick = false;
    ClickHeader(0);
    EXPECT_EQ(Column(0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10")}));
}

// A header click orders the rows exactly as CompareCells orders their cells, whole numbers, decimals that
// differ by half or less, and texts mixed.
TEST_F(GridAdapter, AHeaderSortIsCompareCellsOrder)
{
    const QStringList cells = {QStringLiteral("10"),  QStringLiteral("9"),   QStringLiteral("9.4"),
                               QStringLiteral("9.6"), QStringLiteral("abc"), QStringLiteral("ABD"),
                               QStringLiteral("2"),   QStringLiteral("2.5"), QStringLiteral("张三"),
                               QStringLiteral(""),    QStringLiteral("1e3"), QStringLiteral("100000000000000000"),
                               QStringLiteral("3"),   QStringLiteral("0.5")};
    QList<QStringList> rows;
    for (qsizetype i = 0; i < cells.size(); ++i)
        rows << QStringList{QString::number(i + 1), QString::number(i), cells[i]};
    Fill(rows);
    // Only one header click per pass: the first gives descending and, since the refill keeps the
    // header's direction, the second gives ascending.
    for (const bool descending : {true, false}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        ClickHeader(2); // 姓名
        QStringList expected = cells;
        // With a stable sort, cells that CompareCells calls equal keep their fill order, so there
        // is a single expected column for each direction.
        std::stable_sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
            return descending ? CompareCells(a, b) > 0 : CompareCells(a, b) < 0;
        });
        EXPECT_EQ(Column(2), expected);
        Fill(rows); // the same starting order for both directions
    }
}

TEST_F(GridAdapter, CellsRowsAndSelection)
{
    Fill({{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("Anna")},
          {QStringLiteral("2"), QStringLiteral("8"), QStringLiteral("Bob")},
          {QStringLiteral("3"), QStringLiteral("9"), QStringLiteral("Carla")}});
    // Column 51, column -1 and row 3 are out of range and ignored; column 50 is the last one that
    // takes a cell.
    m_adapter.SetCell(51, 0, QStringLiteral("x"));
    m_adapter.SetCell(-1, 0, QStringLiteral("x"));
    m_adapter.SetCell(0, 3, QStringLiteral("x"));
    m_adapter.SetCell(50, 1, QStringLiteral("last cell"));
    EXPECT_EQ(m_adapter.Cell(50, 1), QStringLiteral("last cell"));
    EXPECT_EQ(m_adapter.Cell(51, 0), QString());
    EXPECT_EQ(m_adapter.RowCount(), 3);
    EXPECT_EQ(m_grid.Model().ViewColumn(1), -1) << "the hidden column";
    EXPECT_EQ(m_grid.columnWidth(m_grid.Model().ViewColumn(2)), 120);
    EXPECT_EQ(m_adapter.FindRow(2, QStringLiteral("a"), true), 2);
    EXPECT_EQ(m_adapter.FindRow(51, QStringLiteral("a"), true), -1);

    m_adapter.SelectRow(-1, true);
    EXPECT_EQ(m_grid.FocusedRow(), -1);
    // SelectLastRow adds row 2 to the selection without dropping row 1; SelectedRow(n) gives the
    // n-th selected row, or -1 past the last.
    m_adapter.SelectRow(1, true);
    m_adapter.SelectLastRow();
    EXPECT_EQ(m_grid.FocusedRow(), 2);
    EXPECT_EQ(m_adapter.SelectedRow(0), 1);
    EXPECT_EQ(m_adapter.SelectedRow(1), 2);
    m_adapter.SelectRow(1, false);
    EXPECT_EQ(m_adapter.SelectedRow(0), 2);
    EXPECT_EQ(m_adapter.SelectedRow(1), -1);

    // On an empty grid SelectLastRow selects nothing; the view keeps its 2 shown columns and the
    // model its 3 defined ones.
    m_adapter.Clear();
    m_adapter.SelectLastRow();
    EXPECT_EQ(m_adapter.RowCount(), 0);
    EXPECT_EQ(m_grid.model()->columnCount(), 2) << "columns stay";
    EXPECT_EQ(m_grid.Model().Columns().size(), 3u);
}

TEST_F(GridAdapter, TheExportWritesVisibleColumnsInIndexOrder)
{
    RecordingUserInterface ui;
    Fill({{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("Anna")},
          {QStringLiteral("2"), QStringLiteral("8"), QString()}});
    // Moving the section changes only the screen order; the export still writes the columns by
    // their index.
    m_grid.horizontalHeader()->moveSection(2, 0); // dragged on screen
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/名单.txt");
    ExportGridToFile(&m_grid, path);
    // The hidden id column is left out; each line ends with a tab and then CRLF, and an empty cell
    // stays an empty field.
    const QByteArray expected =
        QByteArray::fromHex("d0f2bac5") + "\t" + QByteArray::fromHex("d0d5c3fb") + "\t\r\n1\tAnna\t\r\n2\t\t\r\n";
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_TRUE(ui.shown.empty());

    WriteFile(path, "keep");
    // The file already exists, so the user is asked first; the recorder's default No leaves the
    // file as it was.
    ExportGridToFile(&m_grid, path); // the recorder answers No
    EXPECT_EQ(ReadFile(path), QByteArray("keep"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("该文件已经存在，要覆盖吗？"));
    ui.answers = {true};
    ExportGridToFile(&m_grid, path);
    EXPECT_EQ(ReadFile(path), expected);
}

// A hidden column (an id) is no column of the view: a screen reader's table has the visible columns
// only, with their titles, and an edit in a visible cell reaches the window by that column's index.
TEST_F(GridAdapter, HiddenColumnsAreNoCellsOfTheView)
{
    // The accessible table counts only the shown columns: view column 1 is 姓名, because the id
    // column has no place in it.
    Fill({{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("Anna")}});
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&m_grid);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->columnCount(), 2);
    EXPECT_EQ(table->tableInterface()->columnDescription(1), QStringLiteral("姓名"));
    EXPECT_EQ(table->tableInterface()->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("Anna"));

    std::vector<int> edited;
    // Both callbacks receive the column's index among all columns, so an edit at view column 1
    // must arrive as column 2.
    m_grid.SetEditing([](int, int column) { return column == 2; });
    m_grid.SetNewText([&](int, int column, const QString&) { edited.push_back(column); });
    EXPECT_TRUE(m_grid.model()->flags(m_grid.model()->index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(m_grid.model()->flags(m_grid.model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(m_grid.model()->setData(m_grid.model()->index(0, 1), QStringLiteral("Anne"), Qt::EditRole));
    // Pending events are processed before the check, so the recorded column is read after any
    // queued delivery has run.
    QApplication::processEvents();
    EXPECT_EQ(edited, std::vector<int>{2});
}
