/*
 * Opens the program's keyed database for each call, builds statement text from fragments and
 * quoted literals, and runs queries, statements and row-order swaps on it. Every helper that
 * touches the database constructs its own ProgramDatabase, so no connection is shared between
 * calls. SqlLiteral and SqlLines produce the text that RecordExists and the row-moving functions
 * hand to the query helpers.
 */
#include "store/SqliteHelper.h"

#include "DatabaseKey.h"
#include "app/ExeFolder.h"
#include "app/FileFailure.h"
#include "app/TextHelper.h"
#include "app/UserInterface.h"

QByteArray DatabaseKey()
{
    return QByteArray(VarneloDatabaseKey);
}

// Example: it's becomes 'it''s', and a, NUL, b becomes ('a'||char(0)||'b'); the parentheses keep
// the concatenation one operand wherever the literal is placed.
QString SqlLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    if (!quoted.contains(QChar(u'\0')))
        return u'\'' + quoted + u'\'';
    quoted.replace(QChar(u'\0'), QStringLiteral("'||char(0)||'"));
    return QStringLiteral("('") + quoted + QStringLiteral("')");
}

QString SqlLines(std::initializer_list<QString> lines)
{
    QString sql;
    for (const QString& line : lines)
        sql += line + QStringLiteral("\r\n");
    return sql;
}

QString AppFilePath(const QString& relativePath)
{
    return ExeFolder() + relativePath;
}

ResultTable SelectTable(const QString& sql, const QString& databaseFile)
{
    ProgramDatabase connection(databaseFile);
    return connection.Query(sql);
}

void ForEachRow(const QString& sql, const std::function<void(const PreparedStatement& row)>& callback,
                const QString& databaseFile)
{
    ForEachRow(sql, {}, callback, databaseFile);
}

// The first Step runs before started, so an error from it raises before the caller is told
// anything. started is still called when that step finds no row. The connection stays open until
// the last callback returns.
void ForEachRow(const QString& sql, const std::function<void()>& started,
                const std::function<void(const PreparedStatement& row)>& callback, const QString& databaseFile)
{
    ProgramDatabase connection(databaseFile);
    PreparedStatement rows(connection, sql);
    bool more = rows.Step();
    if (started)
        started();
    for (; more; more = rows.Step())
        callback(rows);
}

QString SaveFailureText(const DatabaseError& e)
{
    return QStringLiteral("保存失败：") + e.OperatorText(StageUp());
}

// The connection is opened before the try, so a failure to open raises to the caller instead of
// being shown.
bool ExecSql(const QString& sql, const QString& databaseFile)
{
    ProgramDatabase connection(databaseFile);
    try {
        connection.Execute(sql);
    } catch (const DatabaseError& e) {
        ShowMessage(SaveFailureText(e));
        return false;
    } catch (const AppError& e) {
        ShowMessage(e.Text());
        return false;
    }
    return true;
}

bool RecordExists(const QString& table, const QString& column, const QString& value, bool ignoreCase)
{
    // Example: column Name, value Anna and ignoreCase give where Lower(Name) = 'anna'. LowerAscii
    // lowers the value on this side, and the engine lowers the column.
    const QString where =
        ignoreCase ? QStringLiteral(" where Lower(") + column + QStringLiteral(") = ") + SqlLiteral(LowerAscii(value))
                   : QStringLiteral(" where ") + column + QStringLiteral(" = ") + SqlLiteral(value);
    // Reads DatabaseFile whatever database the other helpers are given.
    const ResultTable result = SelectTable(
        SqlLines({QStringLiteral(" select ") + column, QStringLiteral(" from ") + table, where}), DatabaseFile);
    return result.Count() > 0;
}

qint32 SelectMax(const QString& table, const QString& column, const QString& databaseFile)
{
    const ResultTable result =
        SelectTable(QStringLiteral("select max(") + column + QStringLiteral(")  from ") + table, databaseFile);
    return static_cast<qint32>(result.FieldAsInteger(0));
}

// Example: a column whose largest value is 7 gives 8.
qint32 SelectMaxPlusOne(const QString& table, const QString& column, const QString& databaseFile)
{
    return SelectMax(table, column, databaseFile) + 1;
}

namespace {

// The row that holds the neighbouring order value takes this row's value, then this row takes the
// neighbour's; step is "-1" or "+1" and the engine does the arithmetic.
void SwapWithNeighbour(const QString& table, const QString& column, const QString& id, const QString& value,
                       const QString& step)
{
    // Example: row id 12 at order 3 moving up. First the row at 2 is set to 3, so two rows briefly
    // hold 3. The second statement then picks this row by id, not by value, and sets it to 2.
    ExecSql(SqlLines({QStringLiteral(" update ") + table, QStringLiteral(" set    ") + column + u'=' + value,
                      QStringLiteral(" where  ") + column + u'=' + value + step}),
            DatabaseFile);
    ExecSql(SqlLines({QStringLiteral(" update ") + table, QStringLiteral(" set    ") + column + u'=' + value + step,
                      QStringLiteral(" where id =") + id}),
            DatabaseFile);
}

} // namespace

void MoveRowUp(const QString& table, const QString& column, const QString& id, const QString& value)
{
    // An order of 1 or less is already first.
    if (StrToInt(value) <= 1)
        return;
    SwapWithNeighbour(table, column, id, value, QStringLiteral("-1"));
}

void MoveRowDown(const QString& table, const QString& column, const QString& id, const QString& value)
{
    // A row holding the largest order is already last.
    if (SelectMax(table, column, DatabaseFile) == StrToInt(value))
        return;
    SwapWithNeighbour(table, column, id, value, QStringLiteral("+1"));
}
