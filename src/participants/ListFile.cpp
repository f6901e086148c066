#include "participants/ListFile.h"

#include "app/AppError.h"
#include "app/TextEncoding.h"
#include "app/TextHelper.h"
#include "participants/NameImport.h"
#include "participants/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

// A list file is text of a few MB at most (a million names with their departments are about 30 MB); one
// far larger is refused instead of filling the memory. The bound is on the bytes actually read: a file's
// size says nothing of one that grows while it is read.
constexpr qint64 MaxTextFileBytes = qint64{64} * 1024 * 1024;

constexpr qsizetype MaxListLines = 2'000'000;
// A name is a few characters, with a department a few dozen; a cell of thousands is no list (a text or a
// damaged file), and one line of megabytes would hold the window that shows it.
constexpr qsizetype MaxCellCharacters = 4096;

ListRows RefuseOverlongCells(const QString& path, ListRows rows)
{
    for (qsizetype row = 0; row < rows.size(); ++row) {
        for (qsizetype column = 0; column < rows[row].size(); ++column) {
            if (rows[row][column].size() > MaxCellCharacters)
                throw AppError(QStringLiteral("第 %1 行第 %2 列的内容太长（超过 %3 个字符），不像是名单：%4")
                                   .arg(row + 1)
                                   .arg(column + 1)
                                   .arg(MaxCellCharacters)
                                   .arg(QDir::toNativeSeparators(path)));
        }
    }
    return rows;
}

[[noreturn]] void TooLargeFile(const QString& path)
{
    throw AppError(QStringLiteral("文件太大，无法导入：%1\n名单文件最大 64 MB。").arg(QDir::toNativeSeparators(path)));
}

void StopIfCancelled(const std::atomic_bool* cancelled)
{
    if (cancelled && cancelled->load())
        throw ReadCancelled();
}

QByteArray ReadWholeFile(const QString& path, const std::atomic_bool* cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法打开文件：%1\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    if (file.size() > MaxTextFileBytes)
        TooLargeFile(path);
    // A megabyte at a time, so that a cancel is seen while a long read goes on.
    constexpr qint64 Chunk = qint64{1024} * 1024;
    QByteArray bytes;
    for (;;) {
        StopIfCancelled(cancelled);
        const QByteArray part = file.read(Chunk);
        if (file.error() != QFileDevice::NoError)
            throw AppError(
                QStringLiteral("无法读取文件：%1\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        bytes += part;
        if (bytes.size() > MaxTextFileBytes)
            TooLargeFile(path);
        if (part.isEmpty())
            return bytes;
    }
}

// Whether every line that holds anything is one cell in double quotes (a one-column sheet saved as text
// with its text cells quoted).
bool EveryLineQuoted(const QString& text)
{
    bool any = false;
    for (const QString& line : SplitImportLines(text)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.size() < 2 || !trimmed.startsWith(u'"') || !trimmed.endsWith(u'"'))
            return false;
        any = true;
    }
    return any;
}

// Whether a header cell titles the column of names ("姓名", "Name", our exports' "抽奖显示内容" …).
bool IsNameColumnTitle(const QString& cell)
{
    // The last is the title of the name column in the program's own exports.
    static const std::array<QString, 4> words = {QStringLiteral("姓名"), QStringLiteral("名字"), QStringLiteral("名单"),
                                                 QStringLiteral("抽奖显示内容")};
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return cell.contains(word); }) ||
           cell.contains(QStringLiteral("name"), Qt::CaseInsensitive);
}

// Whether a header cell titles a column a staff list has beside the names (numbers, departments, contacts).
bool IsOtherColumnTitle(const QString& cell)
{
    static const std::array<QString, 16> chinese = {
        QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("工号"), QStringLiteral("号码"),
        QStringLiteral("部门"), QStringLiteral("单位"), QStringLiteral("公司"), QStringLiteral("职位"),
        QStringLiteral("职务"), QStringLiteral("岗位"), QStringLiteral("电话"), QStringLiteral("手机"),
        QStringLiteral("邮箱"), QStringLiteral("备注"), QStringLiteral("性别"), QStringLiteral("奖项")};
    static const std::array<QString, 8> english = {
        QStringLiteral("id"),   QStringLiteral("no"),    QStringLiteral("no."),   QStringLiteral("number"),
        QStringLiteral("dept"), QStringLiteral("email"), QStringLiteral("phone"), QStringLiteral("department")};
    const QString trimmed = cell.trimmed();
    return std::any_of(chinese.begin(), chinese.end(), [&](const QString& word) { return trimmed.contains(word); }) ||
           std::any_of(english.begin(), english.end(),
                       [&](const QString& word) { return trimmed.compare(word, Qt::CaseInsensitive) == 0; });
}

} // namespace

ListRows ParseCsv(QStringView text)
{
    return ParseDelimited(text, u',');
}

ListRows ParseDelimited(QStringView text, QChar delimiter)
{
    ListRows rows;
    QStringList row;
    QString field;
    bool quoted = false;   // inside a quoted part of the field
    bool lineOpen = false; // something of the current line has been read
    const qsizetype size = text.size();
    const auto endField = [&] {
        row.append(field);
        field.clear();
    };
    const auto endRow = [&] {
        endField();
        rows.append(row);
        row.clear();
        lineOpen = false;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"') {
                field += c;
            } else if (i + 1 < size && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            endRow();
            continue;
        }
        lineOpen = true;
        if (c == delimiter)
            endField();
        else if (c == u'"' && field.isEmpty())
            quoted = true;
        else
            field += c;
    }
    // A last line without its line break (or a quote never closed) still counts.
    if (lineOpen || quoted || !field.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

ListRows ReadListFile(const QString& path, TextDecision* decision, TextEncoding encoding,
                      const std::atomic_bool* cancelled, ListFileNotes* notes)
{
    if (notes)
        *notes = ListFileNotes();
    // Only a file: a device, a pipe or a folder (also behind a link named list.txt) never ends or never
    // starts, and reading it would hold the window or fill the memory.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw AppError(QStringLiteral("不是名单文件，无法导入：%1\n只能导入磁盘上的普通文件。")
                           .arg(QDir::toNativeSeparators(path)));
    const QString suffix = info.suffix().toLower();
    if (suffix == u"xlsx")
        return ReadXlsxFirstSheet(path, cancelled, notes);
    if (suffix == u"xls" || suffix == u"et")
        throw AppError(QStringLiteral("不能直接导入旧格式的工作簿：%1\n请在 Excel 或 WPS 中另存为 .xlsx 后再导入。")
                           .arg(QDir::toNativeSeparators(path)));
    if (suffix != u"txt" && suffix != u"csv")
        throw AppError(QStringLiteral("只能导入 txt、csv 或 xlsx 名单文件：%1").arg(QDir::toNativeSeparators(path)));
    const QString text = DecodeText(ReadWholeFile(path, cancelled), decision, encoding);
    StopIfCancelled(cancelled);
    // Two million lines at most (a list of a million names fits twice): each line becomes a row of its
    // own, and a file of millions of tiny lines would cost many times its size.
    if (std::max(text.count(u'\n'), text.count(u'\r')) > MaxListLines)
        throw AppError(QStringLiteral("文件的行数太多，无法导入：%1\n名单文件最多 %2 行。")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(MaxListLines));
    if (suffix == u"csv") {
        ListRows rows = ParseCsv(text);
        StopIfCancelled(cancelled);
        return RefuseOverlongCells(path, std::move(rows));
    }
    // A text file with TABs is a table (Excel's and LibreOffice's "text" exports, our own text export with
    // every cell followed by a TAB), read by the CSV rules with TAB between the cells: a quoted cell may
    // hold TABs, line breaks and doubled quotes. So is a list whose every line is one quoted cell.
    if (text.contains(u'\t') || EveryLineQuoted(text)) {
        ListRows rows = ParseDelimited(text, u'\t');
        for (QStringList& cells : rows) {
            if (cells.size() > 1 && cells.back().isEmpty())
                cells.removeLast();
        }
        StopIfCancelled(cancelled);
        return RefuseOverlongCells(path, std::move(rows));
    }
    // One row a line, split as a pasted text is (without a list of the lines besides the rows).
    ListRows rows;
    rows.reserve(CountImportLines(text));
    ForEachImportLine(text, [&](QStringView line) { rows.append(QStringList{line.toString()}); });
    StopIfCancelled(cancelled);
    return RefuseOverlongCells(path, std::move(rows));
}

QList<ListSheet> ReadListFileSheets(const QString& path, TextDecision* decision, TextEncoding encoding,
                                    const std::atomic_bool* cancelled)
{
    if (QFileInfo(path).suffix().toLower() == u"xlsx" && QFileInfo(path).isFile())
        return ReadXlsxSheets(path, cancelled);
    ListSheet sheet;
    sheet.rows = ReadListFile(path, decision, encoding, cancelled, &sheet.notes);
    return {sheet};
}

bool SheetHasCells(const ListSheet& sheet)
{
    return std::any_of(sheet.rows.cbegin(), sheet.rows.cend(), [](const QStringList& row) {
        return std::any_of(row.cbegin(), row.cend(), [](const QString& cell) { return !cell.trimmed().isEmpty(); });
    });
}

int LikeliestListSheet(const QList<ListSheet>& sheets)
{
    int mostRows = -1;
    int firstFilled = -1;
    for (int i = 0; i < sheets.size(); ++i) {
        if (!SheetHasCells(sheets[i]))
            continue;
        if (firstFilled < 0)
            firstFilled = i;
        if (sheets[i].hidden)
            continue;
        const ListRows rows = DropTitlesAboveHeader(sheets[i].rows);
        if (ColumnCount(rows) > 1 && FirstRowIsHeader(rows))
            return i;
        if (mostRows < 0 || sheets[i].rows.size() > sheets[mostRows].rows.size())
            mostRows = i;
    }
    return mostRows >= 0 ? mostRows : firstFilled;
}

QString EmptyListFileText(const QString& path)
{
    return QStringLiteral("文件中没有名单：%1\n文件（或它的每个工作表）是空的。").arg(QDir::toNativeSeparators(path));
}

int ColumnCount(const ListRows& rows)
{
    qsizetype widest = 0;
    for (const QStringList& row : rows)
        widest = std::max(widest, row.size());
    return static_cast<int>(widest);
}

int NameColumn(const ListRows& rows)
{
    if (rows.isEmpty())
        return 0;
    const QStringList& first = rows.front();
    const auto end = first.begin() + std::min<qsizetype>(first.size(), OfferedColumns);
    const auto found = std::find_if(first.begin(), end, IsNameColumnTitle);
    return found == end ? 0 : static_cast<int>(found - first.begin());
}

bool FirstRowIsHeader(const ListRows& rows)
{
    if (rows.isEmpty())
        return false;
    const QStringList& first = rows.front();
    const auto end = first.begin() + std::min<qsizetype>(first.size(), OfferedColumns);
    return std::any_of(first.begin(), end,
                       [](const QString& cell) { return IsNameColumnTitle(cell) || IsOtherColumnTitle(cell); });
}

bool FirstRowIsNameTitle(const ListRows& rows)
{
    if (rows.isEmpty() || rows.front().size() != 1)
        return false;
    static const std::array<QString, 7> titles = {QStringLiteral("姓名"),  QStringLiteral("名字"),
                                                  QStringLiteral("名单"),  QStringLiteral("name"),
                                                  QStringLiteral("names"), QStringLiteral("抽奖显示内容(不能重复)"),
                                                  QStringLiteral("参选人")};
    const QString cell = rows.front().front().trimmed();
    return std::any_of(titles.begin(), titles.end(),
                       [&](const QString& title) { return cell.compare(title, Qt::CaseInsensitive) == 0; });
}

ListFileNotes ListFileNotes::From(qsizetype first) const
{
    ListFileNotes shifted;
    shifted.rowsWithFormulasWithoutResult = rowsWithFormulasWithoutResult;
    for (const qsizetype row : hiddenRows) {
        if (row >= first)
            shifted.hiddenRows.append(row - first);
    }
    for (const qsizetype line : linesWithLostCharacters) {
        if (line >= first)
            shifted.linesWithLostCharacters.append(line - first);
    }
    return shifted;
}

QString ListFileNotesText(const ListFileNotes& notes, qsizetype firstRowNumber)
{
    QStringList said;
    if (!notes.hiddenRows.isEmpty())
        said << QStringLiteral("有 %1 行在表格中是隐藏的，勾选“包括隐藏的行”才导入它们").arg(notes.hiddenRows.size());
    if (notes.rowsWithFormulasWithoutResult > 0)
        said << QStringLiteral(
                    "有 %1 行的公式没有保存计算结果，这些格子导入时是空的；请在 Excel 或 WPS 中打开并保存后再导入")
                    .arg(notes.rowsWithFormulasWithoutResult);
    if (!notes.linesWithLostCharacters.isEmpty()) {
        QStringList numbers;
        for (qsizetype i = 0; i < std::min<qsizetype>(notes.linesWithLostCharacters.size(), 10); ++i)
            numbers << QString::number(notes.linesWithLostCharacters[i] + firstRowNumber);
        said << QStringLiteral("第 %1%2 行有无法识别的字符（显示为 \uFFFD）")
                    .arg(numbers.join(QStringLiteral("、")),
                         notes.linesWithLostCharacters.size() > 10
                             ? QStringLiteral(" 等 %1").arg(notes.linesWithLostCharacters.size())
                             : QString());
    }
    return said.join(QStringLiteral("；"));
}

ListRows WithoutRows(const ListRows& rows, const QList<qsizetype>& left)
{
    if (left.isEmpty())
        return rows;
    const QSet<qsizetype> out(left.cbegin(), left.cend());
    ListRows kept;
    kept.reserve(rows.size() - left.size());
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (!out.contains(row))
            kept.append(rows[row]);
    }
    return kept;
}

qsizetype TitleRowsAboveHeader(const ListRows& rows)
{
    const auto filled = [](const QStringList& row) {
        return std::count_if(row.begin(), row.begin() + std::min<qsizetype>(row.size(), OfferedColumns),
                             [](const QString& cell) { return !cell.trimmed().isEmpty(); });
    };
    // A sheet's title (often merged across the table: its first cell holds it) and empty rows stand above
    // the header; the header is the first row with cells of its own that name columns.
    constexpr qsizetype LookedAt = 10;
    for (qsizetype row = 0; row < std::min(rows.size(), LookedAt); ++row) {
        if (filled(rows[row]) >= 2)
            return row > 0 && FirstRowIsHeader(ListRows{rows[row]}) ? row : 0;
    }
    return 0;
}

ListRows DropTitlesAboveHeader(ListRows rows)
{
    rows.remove(0, TitleRowsAboveHeader(rows));
    return rows;
}

bool FirstRowLooksLikeTitle(const ListRows& rows)
{
    if (rows.isEmpty() || rows.front().size() != 1)
        return false;
    const QString cell = rows.front().front().trimmed();
    // A title is a few words without figures; a line holding digits or running long is a name (with its
    // department, its number) even where it has a title's word in it.
    if (cell.isEmpty() || cell.size() > 12 ||
        std::any_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.isDigit(); }))
        return false;
    // Words a list's title has and a name has not: 员工姓名, 参会人员, "姓名：", Employee, 工号 …
    static const std::array<QString, 7> chinese = {
        QStringLiteral("人员"), QStringLiteral("员工"), QStringLiteral("成员"), QStringLiteral("参会"),
        QStringLiteral("参加"), QStringLiteral("抽奖"), QStringLiteral("名册")};
    static const std::array<QString, 8> english = {QStringLiteral("employee"),     QStringLiteral("employees"),
                                                   QStringLiteral("staff"),        QStringLiteral("member"),
                                                   QStringLiteral("members"),      QStringLiteral("participant"),
                                                   QStringLiteral("participants"), QStringLiteral("attendee")};
    return IsNameColumnTitle(cell) || IsOtherColumnTitle(cell) || cell.endsWith(u':') || cell.endsWith(u'：') ||
           std::any_of(chinese.begin(), chinese.end(), [&](const QString& word) { return cell.contains(word); }) ||
           std::any_of(english.begin(), english.end(),
                       [&](const QString& word) { return cell.compare(word, Qt::CaseInsensitive) == 0; });
}

QString TitleRowQuestion(const QString& cell)
{
    return QStringLiteral("名单的第一行“%1”像是标题，不是名字。\n\n选择“是”不导入这一行；选择“否”把它也作为名字导入。")
        .arg(cell.trimmed());
}

namespace {

// A row's cell as one line of the import box: a line break inside it becomes a space, so that one cell
// stays one participant. A row without that column gives an empty line.
QString CellOnOneLine(const QStringList& row, int column)
{
    QString cell = column >= 0 && column < row.size() ? row[column] : QString();
    cell.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    cell.replace(u'\r', u' ');
    cell.replace(u'\n', u' ');
    return cell;
}

} // namespace

QString ListColumnText(const ListRows& rows, int column, bool skipFirstRow)
{
    // Made in one piece: two million lines as a list of their own would cost as much again.
    qsizetype length = 0;
    for (qsizetype i = skipFirstRow ? 1 : 0; i < rows.size(); ++i)
        length += (column >= 0 && column < rows[i].size() ? rows[i][column].size() : 0) + 1;
    QString text;
    text.reserve(length);
    for (qsizetype i = skipFirstRow ? 1 : 0; i < rows.size(); ++i) {
        if (i > (skipFirstRow ? 1 : 0))
            text += u'\n';
        text += CellOnOneLine(rows[i], column);
    }
    return text;
}

int GroupsColumnOf(const ListRows& rows)
{
    const QStringList first = rows.value(0);
    for (qsizetype column = 0; column < first.size(); ++column) {
        if (first[column].simplified() == u"组别")
            return static_cast<int>(column);
    }
    return -1;
}

QString ListColumnsText(const ListRows& rows, const QList<int>& columns, bool skipFirstRow, int groupsColumn)
{
    if (columns.size() == 1 && groupsColumn < 0)
        return ListColumnText(rows, columns.front(), skipFirstRow);
    QStringList lines;
    lines.reserve(rows.size());
    QStringList parts;
    for (qsizetype i = skipFirstRow ? 1 : 0; i < rows.size(); ++i) {
        parts.clear();
        for (const int column : columns) {
            const QString cell = TrimControl(CellOnOneLine(rows[i], column));
            if (!cell.isEmpty())
                parts.append(cell);
        }
        QString line = parts.join(u' ');
        if (groupsColumn >= 0 && !line.isEmpty())
            line += GroupsMark(CellOnOneLine(rows[i], groupsColumn));
        lines.append(line);
    }
    return lines.join(u'\n');
}

QStringList RepeatedNames(const QStringList& lines)
{
    QHash<QString, int> seen; // folded name -> times seen
    seen.reserve(lines.size());
    QStringList repeated;
    for (const QString& line : lines) {
        const QString name = CleanName(SplitGroupsMark(line).name);
        if (name.isEmpty())
            continue;
        if (++seen[LowerAscii(name)] == 2)
            repeated.append(name);
    }
    return repeated;
}

QString RepeatedNamesWarning(const QStringList& repeated)
{
    return QStringLiteral("所选列中有 %1 个重复的名字，重复的人将不能参加抽奖：%2；可以再选择 工号 或 部门 列来区分")
        .arg(repeated.size())
        .arg(FirstNames(repeated));
}
