#pragma once

#include "app/AppError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Raised by the connection layer and by ResultTable; carries the text shown to the user.
class DatabaseError : public AppError
{
public:
    explicit DatabaseError(QString text, QString engineReason = QString())
        : AppError(std::move(text)), m_engineReason(std::move(engineReason))
    {
    }

    // The engine's own words for the failure ("database is locked"), or the whole text when it gave none.
    [[nodiscard]] const QString& Reason() const noexcept { return m_engineReason.isEmpty() ? Text() : m_engineReason; }

private:
    QString m_engineReason;
};

// How long an operation waits for another connection's lock before it fails.
inline constexpr int DatabaseBusyTimeoutMs = 3000;

// The database every operation opens, relative to ExeFolder.
inline const QString DatabaseFile = QStringLiteral("Data/Data.dll");

// The key every open passes; a build setting, the same for the program and the database tool.
[[nodiscard]] QByteArray DatabaseKey();

enum class ColumnKind
{
    Integer,
    Real,
    Text,
    Blob,
    Null, // no declared type and NULL in the first row: every value reads as empty text
};

// The complete rows of one query, copied into memory before the connection closes.
class ResultTable
{
public:
    [[nodiscard]] int Count() const noexcept { return m_rowCount; }
    [[nodiscard]] bool Eof() const noexcept { return m_cursor >= m_rowCount; }
    bool Next() noexcept;

    // The current row's value of a column (name matched ignoring ASCII case), as text.
    [[nodiscard]] QString GetFieldValByName(const QString& name) const;
    // The current row's value of the column at an index, as an integer.
    [[nodiscard]] qint64 FieldAsInteger(int column) const;

    [[nodiscard]] const QStringList& ColumnNames() const noexcept { return m_names; }
    [[nodiscard]] ColumnKind Kind(int column) const { return m_kinds.at(static_cast<std::size_t>(column)); }

private:
    friend class DatabaseConnection;

    [[nodiscard]] const QVariant& Value(int column) const;

    QStringList m_names;
    std::vector<ColumnKind> m_kinds;
    std::vector<QVariant> m_values; // row after row; an invalid QVariant is NULL
    int m_rowCount = 0;
    int m_cursor = 0;
};

// One open, keyed engine connection. Lives inside one operation and closes on every path.
class DatabaseConnection
{
public:
    DatabaseConnection() = default;
    ~DatabaseConnection() { Close(); }
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    void Open(const QString& fileName, const QByteArray& key);
    // Compiles and runs the first statement of sql to completion.
    void Execute(const QString& sql);
    // Rows changed by the latest statement.
    [[nodiscard]] int Changes() const;
    // Compiles the first statement of sql and copies all its rows.
    [[nodiscard]] ResultTable Query(const QString& sql);
    void Close() noexcept;

private:
    // Compiles the first statement of sql; raises the compile errors.
    [[nodiscard]] sqlite3_stmt* Prepare(const QString& sql) const;
    // Raises message with the engine's detail for the connection's current result code.
    [[noreturn]] void Raise(const QString& message, const QString& sql) const;

    QString m_fileName;
    sqlite3* m_db = nullptr;
};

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
[[nodiscard]] bool RecordExists(const QString& table, const QString& column, const QString& value, bool ignoreCase);
[[nodiscard]] qint32 SelectMax(const QString& table, const QString& column, const QString& databaseFile);
[[nodiscard]] qint32 SelectMaxPlusOne(const QString& table, const QString& column, const QString& databaseFile);
void MoveRowUp(const QString& table, const QString& column, const QString& id, const QString& value);
void MoveRowDown(const QString& table, const QString& column, const QString& id, const QString& value);
