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

// While one of these lives, the operations on its database file share one connection, opened at the
// first of them and closed when the scope ends; outside any scope every operation opens its own. A bulk
// run opens one scope per line, so each line is still stored, on its own, before the next is tested.
class SharedConnectionScope
{
public:
    explicit SharedConnectionScope(const QString& databaseFile);
    ~SharedConnectionScope();
    SharedConnectionScope(const SharedConnectionScope&) = delete;
    SharedConnectionScope& operator=(const SharedConnectionScope&) = delete;

private:
    QString m_path;
    DatabaseConnection m_connection;
    bool m_open = false;
    SharedConnectionScope* m_outer;
    friend class OperationConnection;
};

// A text value as SQL: between single quotes with every inner single quote doubled. The engine's
// parser stops at a NUL character, so a text holding NULs is spelled as a concatenation with char(0).
[[nodiscard]] QString SqlLiteral(const QString& text);

// Statement text from fixed fragments: each fragment followed by CR LF, the last one included.
[[nodiscard]] QString SqlLines(std::initializer_list<QString> lines);

[[nodiscard]] QString AppFilePath(const QString& relativePath);

[[nodiscard]] ResultTable SelectTable(const QString& sql, const QString& databaseFile);
bool ExecSql(const QString& sql, const QString& databaseFile);
// Runs a query and hands each row to the callback as the engine produces it, without copying the whole
// result first: for lists of a million rows. Raises as SelectTable does.
void ForEachRow(const QString& sql, const std::function<void(const PreparedStatement& row)>& callback,
                const QString& databaseFile);
[[nodiscard]] bool RecordExists(const QString& table, const QString& column, const QString& value, bool ignoreCase);
[[nodiscard]] qint32 SelectMax(const QString& table, const QString& column, const QString& databaseFile);
[[nodiscard]] qint32 SelectMaxPlusOne(const QString& table, const QString& column, const QString& databaseFile);
void MoveRowUp(const QString& table, const QString& column, const QString& id, const QString& value);
void MoveRowDown(const QString& table, const QString& column, const QString& id, const QString& value);
