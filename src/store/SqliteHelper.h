#pragma once

#include "store/DatabaseConnection.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>

// The database every operation opens, relative to ExeFolder.
inline const QString DatabaseFile = QStringLiteral("Data/Data.dll");

// The key every open passes; a build setting, the same for the program and the database tool.
[[nodiscard]] QByteArray DatabaseKey();

// A text value as SQL: between single quotes with every inner single quote doubled. The engine's
// parser stops at a NUL character, so a text holding NULs is spelled as a concatenation with char(0).
[[nodiscard]] QString SqlLiteral(const QString& text);

// Statement text from fixed fragments: each fragment followed by CR LF, the last one included.
[[nodiscard]] QString SqlLines(std::initializer_list<QString> lines);

[[nodiscard]] QString AppFilePath(const QString& relativePath);

// The program's database (below ExeFolder) opened with the key for one operation, and closed when the
// operation ends, on every path. Raises DatabaseError.
class ProgramDatabase : public DatabaseConnection
{
public:
    explicit ProgramDatabase(const QString& databaseFile = DatabaseFile)
    {
        Open(AppFilePath(databaseFile), DatabaseKey());
    }
};

[[nodiscard]] ResultTable SelectTable(const QString& sql, const QString& databaseFile);
// Runs a statement; a failure is shown (SaveFailureText) and returns false.
bool ExecSql(const QString& sql, const QString& databaseFile);
// A statement's failure as its box shows it: "保存失败：", the reason in Chinese, the engine's text after it
// (without the statement while the stage is up).
[[nodiscard]] QString SaveFailureText(const DatabaseError& e);
// Runs a query and hands each row to the callback as the engine produces it, without copying the whole
// result first: for lists of a million rows. Raises as SelectTable does.
void ForEachRow(const QString& sql, const std::function<void(const PreparedStatement& row)>& callback,
                const QString& databaseFile);
// The same, with started called once the query has run its first step and before any row is handed over:
// opening, keying, a lock and a damaged schema have all been met by then, so a caller may leave what it
// shows untouched until the query is known to run.
void ForEachRow(const QString& sql, const std::function<void()>& started,
                const std::function<void(const PreparedStatement& row)>& callback, const QString& databaseFile);
[[nodiscard]] bool RecordExists(const QString& table, const QString& column, const QString& value, bool ignoreCase);
[[nodiscard]] qint32 SelectMax(const QString& table, const QString& column, const QString& databaseFile);
[[nodiscard]] qint32 SelectMaxPlusOne(const QString& table, const QString& column, const QString& databaseFile);
void MoveRowUp(const QString& table, const QString& column, const QString& id, const QString& value);
void MoveRowDown(const QString& table, const QString& column, const QString& id, const QString& value);
