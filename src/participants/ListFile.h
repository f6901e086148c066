#pragma once

#include "app/AppError.h"
#include "app/TextEncoding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// A list of participants as a file holds it: rows of cells (a text file has one cell per line).
using ListRows = QList<QStringList>;

// The files the import window reads, by their name's ending (case ignored): .txt one name per line (a
// text file holding TABs, such as our own text export, is read as TAB-separated columns by the CSV rules;
// so is one whose every line is a quoted cell), .csv
// comma-separated fields, .xlsx the first worksheet. Text files are decoded as DecodeText decides for the
// whole file. Raises AppError naming the file when it cannot be read, is not what its name says, or is of
// another kind (an old .xls workbook gets a hint to save it as .xlsx).
// decision, when given, tells how a text file's text was read (nothing for a workbook).
// A read the operator cancelled (or the program ending meanwhile): nothing to show.
class ReadCancelled : public AppError
{
public:
    ReadCancelled() : AppError(QStringLiteral("已取消读取")) {}
};

// What a file's rows do not show by themselves, for the operator to decide on.
struct ListFileNotes
{
    QList<qsizetype> hiddenRows;                 // rows a workbook hides, as indexes into the rows
    qsizetype rowsWithFormulasWithoutResult = 0; // rows with a formula whose result was never stored
    QList<qsizetype> linesWithLostCharacters;    // lines holding bytes the text's encoding could not read
    [[nodiscard]] bool Any() const
    {
        return !hiddenRows.isEmpty() || rowsWithFormulasWithoutResult > 0 || !linesWithLostCharacters.isEmpty();
    }
    // The same notes for the rows from first on (the rows above it left out).
    [[nodiscard]] ListFileNotes From(qsizetype first) const;
};

// One worksheet of a workbook (a text file is one sheet without a name).
struct ListSheet
{
    QString name;
    bool hidden = false;
    ListRows rows;
    ListFileNotes notes;
};

// Every sheet of a list file: a workbook's worksheets in order, a text file's one sheet. Read and refused
// as ReadListFile reads and refuses.
[[nodiscard]] QList<ListSheet> ReadListFileSheets(const QString& path, TextDecision* decision = nullptr,
                                                  TextEncoding encoding = TextEncoding::Auto,
                                                  const std::atomic_bool* cancelled = nullptr);
// Whether a sheet holds anything at all.
[[nodiscard]] bool SheetHasCells(const ListSheet& sheet);
// The sheet that looks most like the list: the first visible one whose header names columns, else the
// visible one with the most rows, else the first with anything in it. -1 when every sheet is empty.
[[nodiscard]] int LikeliestListSheet(const QList<ListSheet>& sheets);
// What the import says of a file with nothing to import.
[[nodiscard]] QString EmptyListFileText(const QString& path);

// The picker's words for the notes: the hidden rows, the formulas without a result, the lines that lost
// characters (their numbers as the file counts them, from 1); empty when there is nothing to say.
[[nodiscard]] QString ListFileNotesText(const ListFileNotes& notes, qsizetype firstRowNumber);
// The rows without the hidden ones.
[[nodiscard]] ListRows WithoutRows(const ListRows& rows, const QList<qsizetype>& left);

// encoding: how a text file is read (Auto: as DecodeText decides). cancelled, when given, is looked at
// while the file is read and parsed: once it is set the read stops with ReadCancelled.
// notes, when given, gets what the rows do not show by themselves.
[[nodiscard]] ListRows ReadListFile(const QString& path, TextDecision* decision = nullptr,
                                    TextEncoding encoding = TextEncoding::Auto,
                                    const std::atomic_bool* cancelled = nullptr, ListFileNotes* notes = nullptr);

// RFC 4180 fields: comma-separated, a field in double quotes may hold commas, line breaks and doubled
// quotes. Lines end with CR LF, LF or CR; an empty line is a row of one empty cell; a final line break
// adds no row.
[[nodiscard]] ListRows ParseCsv(QStringView text);
// The same rules with another character between the cells (TAB for text files).
[[nodiscard]] ListRows ParseDelimited(QStringView text, QChar delimiter);

// The columns a list's choices look at and offer: a row of thousands of commas would otherwise fill the
// window with them and make every look at the titles slow.
inline constexpr int OfferedColumns = 256;

// The number of columns of the widest row.
[[nodiscard]] int ColumnCount(const ListRows& rows);

// The column that holds the names, among the first OfferedColumns: the first whose first-row cell names it (姓名, 名字,
// 名单, "name" in any case, or the title of the name column of our own exports), otherwise the first.
[[nodiscard]] int NameColumn(const ListRows& rows);

// True when the first row reads as column titles: one of its cells names a column (the words above or
// a common column title such as 序号, 工号 or 部门).
[[nodiscard]] bool FirstRowIsHeader(const ListRows& rows);

// True when a one-column list starts with nothing but a title of the names (姓名, 名字, 名单, name, 参选人
// or our export's title, the whole cell): that row can be left out without asking.
[[nodiscard]] bool FirstRowIsNameTitle(const ListRows& rows);
// The rows from the header down, when a title (a merged cell reads as its first cell) and empty rows
// stand above the header: the first row of the first ten with two cells or more, when that row names
// columns. Otherwise the rows as they are.
[[nodiscard]] ListRows DropTitlesAboveHeader(ListRows rows);
// How many rows DropTitlesAboveHeader leaves out.
[[nodiscard]] qsizetype TitleRowsAboveHeader(const ListRows& rows);
// True when a one-column list starts with what reads as a title rather than a name (a column's title as
// the header test knows them, words such as 人员 or Employee, a cell ending in a colon): the operator is
// asked (TitleRowQuestion) whether to leave it out.
[[nodiscard]] bool FirstRowLooksLikeTitle(const ListRows& rows);
[[nodiscard]] QString TitleRowQuestion(const QString& cell);

// The cells of one column, one per line as the import box takes them; a line break inside a cell
// becomes a space, so that one cell stays one participant. Rows without that column give empty lines.
[[nodiscard]] QString ListColumnText(const ListRows& rows, int column, bool skipFirstRow);

// The same for several columns, in the order given (部门 + 姓名: "财务部 张伟"): each row's cells, trimmed,
// joined with one space; an empty cell adds nothing. One column is exactly ListColumnText. A groups column
// (from 0; -1 for none) ends each line whose cell holds groups with their mark (GroupsMark).
[[nodiscard]] QString ListColumnsText(const ListRows& rows, const QList<int>& columns, bool skipFirstRow,
                                      int groupsColumn = -1);
// The column whose title (the first row) is 组别, or -1.
[[nodiscard]] int GroupsColumnOf(const ListRows& rows);

// The names that more than one line holds, each once, in the order their first repeat comes: lines are
// cleaned (CleanName) and compared ignoring the case of A to Z, as the import does; empty lines are none.
[[nodiscard]] QStringList RepeatedNames(const QStringList& lines);

// The warning before a list with repeated names is imported: the people behind a repeat cannot win.
[[nodiscard]] QString RepeatedNamesWarning(const QStringList& repeated);
