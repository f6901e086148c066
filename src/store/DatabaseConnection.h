#pragma once

#include "app/AppError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;
struct sqlite3_stmt;

// Raised by the connection layer and by ResultTable; carries the text shown to the user.
class DatabaseError : public AppError
{
public:
    // withoutSql: the text with the statement left out, when the text quotes one.
    explicit DatabaseError(QString text, QString engineReason = QString(), QString withoutSql = QString())
        : AppError(std::move(text)), m_engineReason(std::move(engineReason)), m_withoutSql(std::move(withoutSql))
    {
    }

    // The engine's own words for the failure ("database is locked"), or the whole text when it gave none.
    [[nodiscard]] const QString& Reason() const noexcept { return m_engineReason.isEmpty() ? Text() : m_engineReason; }
    // The Chinese reason first ("文件被其他程序占用，请关闭其他程序后重试"), the engine's text after it; on the
    // stage without the statement.
    [[nodiscard]] QString OperatorText(bool stageUp) const override;

private:
    QString m_engineReason;
    QString m_withoutSql;
};

// How long an operation waits for another connection's lock before it fails.
inline constexpr int DatabaseBusyTimeoutMs = 3000;

// A bulk run's thread takes the write lock slice after slice; so that a connection of the program waiting
// for it (the stage storing a round) is not passed over, the run marks its thread, and after each commit
// steps aside while another thread's connection has waited for a lock within the last few milliseconds.
void MarkBulkWriterThread() noexcept;
[[nodiscard]] bool OtherThreadWaitedForALockWithin(int milliseconds) noexcept;

// Within this scope the thread's statements do not wait for another connection's lock: one that meets a
// lock fails at once with the engine's "database is locked" (LockedNow tells it), and the program's bulk
// runs step aside as for a waiting connection. For the stage, which must never stand still on a press.
class NoLockWait
{
public:
    NoLockWait() noexcept;
    ~NoLockWait();
    NoLockWait(const NoLockWait&) = delete;
    NoLockWait& operator=(const NoLockWait&) = delete;
};
[[nodiscard]] bool LockedNow(const DatabaseError& failure);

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
    friend class PreparedStatement;
    friend class IntegerFunction;

    // Compiles the first statement of sql; raises the compile errors.
    [[nodiscard]] sqlite3_stmt* Prepare(const QString& sql) const;
    // Raises message with the engine's detail for the connection's current result code.
    [[noreturn]] void Raise(const QString& message, const QString& sql) const;

    QString m_fileName;
    sqlite3* m_db = nullptr;
};

// A statement compiled once and run many times on an open connection, its text values bound rather than
// written into the SQL; finalized on every path. For bulk work, where compiling per row would dominate.
class PreparedStatement
{
public:
    PreparedStatement(DatabaseConnection& connection, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Binds text to parameter ?index (from 1), after a reset of the previous run.
    void BindText(int index, const QString& text);
    void BindInteger(int index, qint64 value);
    // Binds UTF-8 bytes without a copy: they must stay unchanged until the statement is finalized or bound again.
    void BindUtf8(int index, QByteArrayView text);
    // A temporary would be gone before the statement reads it.
    void BindUtf8(int index, QByteArray&& text) = delete;
    // Runs one step: true when it produced a row, false when the statement is done. Raises on failure.
    bool Step();
    // The current row's value of a column (from 0): as an integer, and as text (NULL: empty text).
    [[nodiscard]] qint64 ColumnInteger(int column) const;
    [[nodiscard]] bool ColumnIsNull(int column) const;
    [[nodiscard]] QString ColumnText(int column) const;
    // The stored UTF-8 bytes of a text column, valid until the next step.
    [[nodiscard]] QByteArrayView ColumnUtf8(int column) const;

private:
    DatabaseConnection& m_connection;
    QString m_sql;
    sqlite3_stmt* m_stmt;
    bool m_needsReset = false;
};

// A function of one integer that the connection's SQL can call by name while this object lives: lets one
// statement apply a mapping held in memory to every row. A value the mapping does not know gives NULL.
class IntegerFunction
{
public:
    using Mapping = std::function<std::optional<qint64>(qint64)>;
    IntegerFunction(DatabaseConnection& connection, const char* name, Mapping mapping);
    ~IntegerFunction();
    IntegerFunction(const IntegerFunction&) = delete;
    IntegerFunction& operator=(const IntegerFunction&) = delete;

private:
    static void Call(sqlite3_context* context, int count, sqlite3_value** values);

    DatabaseConnection& m_connection;
    const char* m_name;
    Mapping m_mapping;
};
