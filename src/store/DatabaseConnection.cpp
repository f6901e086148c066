/*
 * Wraps an engine library reached through Engine()'s entry points: a connection opens a file,
 * installs a busy wait and optionally applies a key derived per file. Query steps a statement to
 * its end and copies every row into a ResultTable, while PreparedStatement keeps one compiled
 * statement for repeated binding and stepping. Lock waiting is shared through thread-local flags
 * and one atomic timestamp, so a bulk writer can learn whether other threads had to wait. Every
 * engine failure ends in Raise, which throws a DatabaseError carrying the engine's code and
 * message.
 */
#include "store/DatabaseConnection.h"

#include "app/FileFailure.h"
#include "app/TextHelper.h"
#include "store/KeyDerivation.h"
#include "store/Sqlite3.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

// A statement that reads rows: what the engine's busy failure of a query is reported as depends on it.
bool IsQuery(const QString& sql)
{
    // Only the first six characters after trimming are compared, so "  Select x" gives "select"; a
    // WITH statement counts as a query, and one starting with an SQL comment does not.
    const QString start = sql.trimmed().left(6).toLower();
    return start.startsWith(u"select") || start.startsWith(u"with");
}

// The declared type must match a whole word ignoring case, so "INT" or "VARCHAR(20)" falls through
// to Text.
ColumnKind KindOfDeclaredType(const QString& declared)
{
    const QString type = declared.toUpper();
    if (type == u"INTEGER" || type == u"BOOLEAN")
        return ColumnKind::Integer;
    if (type == u"NUMERIC" || type == u"FLOAT" || type == u"DOUBLE" || type == u"REAL")
        return ColumnKind::Real;
    if (type == u"BLOB")
        return ColumnKind::Blob;
    return ColumnKind::Text;
}

// Used only for columns without a declared type, such as an expression; the kind comes from the
// first row's value.
ColumnKind KindOfStorageClass(int type)
{
    switch (type) {
    case SQLITE_INTEGER:
        return ColumnKind::Integer;
    case SQLITE_FLOAT:
        return ColumnKind::Real;
    case SQLITE_BLOB:
        return ColumnKind::Blob;
    case SQLITE_NULL:
        return ColumnKind::Null;
    default:
        return ColumnKind::Text;
    }
}

// A compiled statement, finalized on every path.
class Statement
{
public:
    // Takes over the statement; the destructor finalizes it.
    explicit Statement(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    // Never throws: the library may already be released when a statement is dropped during unwinding.
    ~Statement()
    {
        // Skipped once the library is unloaded, since its entry points can no longer be called.
        if (m_stmt && EngineLibraryLoaded())
            Engine().finalize(m_stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    [[nodiscard]] sqlite3_stmt* get() const noexcept { return m_stmt; }

private:
    sqlite3_stmt* m_stmt;
};

} // namespace

// Returns true after moving even when the step passes the last row, so a caller checks Eof before
// reading.
bool ResultTable::Next() noexcept
{
    if (Eof())
        return false;
    ++m_cursor;
    return true;
}

// Values lie row after row: with 3 columns, cursor 2 and column 1, the index is 2*3+1 = 7; nothing
// checks the column.
const QVariant& ResultTable::Value(int column) const
{
    return m_values[static_cast<std::size_t>(m_cursor) * static_cast<std::size_t>(m_names.size()) +
                    static_cast<std::size_t>(column)];
}

// The empty check comes before the name lookup, so an empty result reports emptiness even for a
// wrong name; the first name matching without ASCII case wins.
QString ResultTable::GetFieldValByName(const QString& name) const
{
    if (m_rowCount == 0)
        throw DatabaseError(QStringLiteral("Field ") + name + QStringLiteral(" Not found. Empty dataset"));
    int column = -1;
    for (int i = 0; i < m_names.size(); ++i) {
        if (SameTextIgnoringAsciiCase(m_names[i], name)) {
            column = i;
            break;
        }
    }
    if (column < 0)
        throw DatabaseError(QStringLiteral("Field not found in dataset: ") + name);
    if (Eof())
        throw DatabaseError(QStringLiteral("Table is at End of File"));

    const QVariant& value = Value(column);
    // A NULL in an Integer or Real column reads as "0", in Text or Blob as empty text; a Null-kind
    // column always gives empty text.
    switch (m_kinds[static_cast<std::size_t>(column)]) {
    case ColumnKind::Integer:
        return value.isValid() ? QString::number(value.toLongLong()) : QStringLiteral("0");
    case ColumnKind::Real:
        return value.isValid() ? FloatToGeneralText(value.toDouble()) : QStringLiteral("0");
    case ColumnKind::Text:
        return value.isValid() ? value.toString() : QString();
    case ColumnKind::Blob:
        return value.isValid() ? QString::fromUtf8(value.toByteArray()) : QString();
    case ColumnKind::Null:
        break;
    }
    return QString();
}

// A NULL returns 0 before the kind is checked, so a NULL in a Text column gives 0 instead of
// throwing; a Real is cut toward zero, so 2.9 gives 2.
qint64 ResultTable::FieldAsInteger(int column) const
{
    if (Eof())
        throw DatabaseError(QStringLiteral("Table is at End of File"));
    const QVariant& value = Value(column);
    if (!value.isValid())
        return 0;
    switch (m_kinds.at(static_cast<std::size_t>(column))) {
    case ColumnKind::Integer:
        return value.toLongLong();
    case ColumnKind::Real:
        return static_cast<qint64>(value.toDouble());
    default:
        throw DatabaseError(QStringLiteral("Not an integer or numeric field"));
    }
}

namespace {

// A steady clock, so a change of the wall clock does not shift the recorded wait times.
std::int64_t SteadyMilliseconds() noexcept
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The start value lies far in the past, so OtherThreadWaitedForALockWithin is false until some
// thread actually waits.
thread_local bool t_bulkWriter = false;
thread_local int t_noLockWait = 0;
std::atomic<std::int64_t> g_lastOtherWait{-1'000'000};

// The engine's own waiting (its busy time-out's steps), up to DatabaseBusyTimeoutMs in all, noting when a
// thread other than a bulk run's waited.
int WaitForLock(void* /*context*/, int attempt)
{
    static constexpr std::array<int, 12> Steps{1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    // Each entry is the sum of the steps before it, i.e. the time already slept before that
    // attempt.
    static constexpr std::array<int, 12> Before{0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
    const auto at = static_cast<std::size_t>(std::min<int>(attempt, static_cast<int>(Steps.size()) - 1));
    // Attempt 3 has waited 8 ms; past the table each attempt adds the last step, so attempt 14
    // gives 228 + 3*100 = 528 ms.
    const int waited = Before[at] + (attempt > static_cast<int>(at) ? (attempt - static_cast<int>(at)) * Steps[at] : 0);
    // Inside a NoLockWait scope the engine gets its busy failure at once, yet the wait is still
    // recorded.
    if (t_noLockWait > 0) {
        g_lastOtherWait = SteadyMilliseconds(); // a bulk run steps aside for the next try all the same
        return 0;
    }
    // The last step is trimmed so that the total never exceeds DatabaseBusyTimeoutMs; once nothing
    // is left, 0 makes the engine report busy.
    const int step = std::min(Steps[at], DatabaseBusyTimeoutMs - waited);
    if (step <= 0)
        return 0;
    // A bulk writer's own waits are not recorded, so the timestamp tells it only of other threads.
    if (!t_bulkWriter)
        g_lastOtherWait = SteadyMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(step));
    return 1;
}

} // namespace

void MarkBulkWriterThread() noexcept
{
    t_bulkWriter = true;
}

// A counter, so NoLockWait scopes can nest on one thread.
NoLockWait::NoLockWait() noexcept
{
    ++t_noLockWait;
}

NoLockWait::~NoLockWait()
{
    --t_noLockWait;
}

bool LockedNow(const DatabaseError& failure)
{
    // Decided by the engine's message text, not by its result code.
    return failure.Reason().contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
           failure.Reason().contains(QLatin1String("database table is locked"), Qt::CaseInsensitive);
}

bool OtherThreadWaitedForALockWithin(int milliseconds) noexcept
{
    // For example, with a window of 500 ms and the last wait 300 ms ago, the result is true.
    return SteadyMilliseconds() - g_lastOtherWait.load() <= milliseconds;
}

void DatabaseConnection::Open(const QString& fileName, const QByteArray& key)
{
    // Closing first means a reopen drops the previous handle instead of leaking it.
    Close();
    const EngineEntryPoints& engine = Engine();
    m_fileName = fileName;
    const int result = engine.open(fileName.toUtf8().constData(), &m_db);
    if (result != SQLITE_OK) {
        if (!m_db)
            throw DatabaseError(QStringLiteral("Failed to open database \"%1\" : unknown error")
                                    .arg(QDir::toNativeSeparators(fileName)));
        // The message is read before Close, since closing frees the handle it belongs to.
        const QString message = QString::fromUtf8(engine.errmsg(m_db));
        Close();
        throw DatabaseError(
            QStringLiteral("Failed to open database \"%1\" : %2").arg(QDir::toNativeSeparators(fileName), message),
            message);
    }
    // Another connection's lock (a second window's statement, another tool reading the file) is waited
    // for a while instead of failing the operation at once.
    if (engine.busy_handler)
        engine.busy_handler(m_db, &WaitForLock, nullptr);
    else
        engine.busy_timeout(m_db, DatabaseBusyTimeoutMs);
    // An empty key leaves the database unencrypted.
    if (key.isEmpty())
        return;
    if (!engine.key) {
        Close();
        throw DatabaseError(QStringLiteral("Loaded SQLite library does not support database encryption"));
    }
    // The key given to the engine depends on the file name as well as the key.
    const QByteArray engineKey = EngineKeyFor(fileName, key);
    if (engine.key(m_db, engineKey.constData(), static_cast<int>(engineKey.size())) != SQLITE_OK) {
        // Raise always throws; catching it here closes the connection, so a failed key leaves no
        // half-open handle.
        try {
            Raise(QStringLiteral("Cannot encrypt database"), QString());
        } catch (...) {
            Close();
            throw;
        }
    }
}

QString DatabaseError::OperatorText(bool stageUp) const
{
    // When stageUp is set, the text without the SQL is preferred if Raise recorded one.
    return DatabaseFailureReason(Reason()) + QStringLiteral("\n\n") +
           (stageUp && !m_withoutSql.isEmpty() ? m_withoutSql : Text());
}

// Raise always throws. With an engine error it builds three texts: the full one with the SQL, the
// engine's reason, and the head plus reason without the SQL. Without a handle or an error code,
// only message is thrown.
void DatabaseConnection::Raise(const QString& message, const QString& sql) const
{
    const EngineEntryPoints& engine = Engine();
    const int code = m_db ? engine.errcode(m_db) : SQLITE_OK;
    const char* engineMessage = code != SQLITE_OK ? engine.errmsg(m_db) : nullptr;
    if (code != SQLITE_OK && engineMessage) {
        const QString reason = QString::fromUtf8(engineMessage);
        const QString head =
            message + QStringLiteral(".\rError [%1]: %2.\r").arg(QString::number(code), ResultCodeText(code));
        throw DatabaseError(head + QStringLiteral("\"%1\": %2").arg(sql, reason), reason, head + reason);
    }
    throw DatabaseError(message);
}

// The returned statement is the caller's to finalize, through Statement or PreparedStatement.
sqlite3_stmt* DatabaseConnection::Prepare(const QString& sql) const
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("Database is not open"));
    sqlite3_stmt* stmt = nullptr;
    // Length -1 lets the engine read up to the terminator that utf16() provides.
    if (const int result = Engine().prepare16_v2(m_db, sql.utf16(), -1, &stmt, nullptr); result != SQLITE_OK) {
        // The low byte of an extended result code is the primary code, so any kind of busy result
        // matches.
        if (stmt)
            Engine().finalize(stmt);
        // A query that cannot read the schema for another connection's lock fails as a query does.
        if ((result & 0xff) == SQLITE_BUSY && IsQuery(sql))
            throw DatabaseError(QStringLiteral("Could not prepare SQL statement"),
                                QString::fromUtf8(Engine().errmsg(m_db)));
        Raise(QStringLiteral("Error executing SQL"), sql);
    }
    // The engine succeeds with no statement for text holding no SQL, such as whitespace only.
    if (!stmt)
        Raise(QStringLiteral("Could not prepare SQL statement"), sql);
    return stmt;
}

void DatabaseConnection::Execute(const QString& sql)
{
    const EngineEntryPoints& engine = Engine();
    const Statement statement(Prepare(sql));
    // A statement that yields a row is also not SQLITE_DONE and ends in Raise.
    if (engine.step(statement.get()) != SQLITE_DONE) {
        engine.reset(statement.get());
        Raise(QStringLiteral("Error executing SQL statement"), sql);
    }
}

int DatabaseConnection::Changes() const
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("Database is not open"));
    // The number of rows changed by the most recently finished statement on this connection.
    return Engine().changes(m_db);
}

ResultTable DatabaseConnection::Query(const QString& sql)
{
    const EngineEntryPoints& engine = Engine();
    const Statement statement(Prepare(sql));
    sqlite3_stmt* stmt = statement.get();

    ResultTable table;
    int columns = 0;
    for (;;) {
        const int result = engine.step(stmt);
        if (result == SQLITE_DONE)
            break;
        // A busy step fails in the same way as Prepare's busy path, without the SQL text.
        if (result == SQLITE_BUSY)
            throw DatabaseError(QStringLiteral("Could not prepare SQL statement"),
                                QString::fromUtf8(engine.errmsg(m_db)));
        if (result != SQLITE_ROW) {
            engine.reset(stmt);
            Raise(QStringLiteral("Could not retrieve data"), sql);
        }
        // Names and kinds are fixed from the first row, so a result with no rows has no names and
        // GetFieldValByName reports it as empty.
        if (table.m_rowCount == 0) {
            columns = engine.column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                table.m_names.append(QString::fromUtf16(static_cast<const char16_t*>(engine.column_name16(stmt, c))));
                const auto* declared = static_cast<const char16_t*>(engine.column_decltype16(stmt, c));
                table.m_kinds.push_back(declared ? KindOfDeclaredType(QString::fromUtf16(declared))
                                                 : KindOfStorageClass(engine.column_type(stmt, c)));
            }
        }
        for (int c = 0; c < columns; ++c) {
            QVariant value;
            // A NULL is stored as an invalid QVariant whatever the kind; other values are read by
            // the column's kind, so a number in a TEXT column comes back as text.
            if (engine.column_type(stmt, c) != SQLITE_NULL) {
                switch (table.m_kinds[static_cast<std::size_t>(c)]) {
                case ColumnKind::Integer:
                    value = static_cast<qlonglong>(engine.column_int64(stmt, c));
                    break;
                case ColumnKind::Real:
                    value = engine.column_double(stmt, c);
                    break;
                case ColumnKind::Blob: {
                    const auto* bytes = static_cast<const char*>(engine.column_blob(stmt, c));
                    value = QByteArray(bytes, engine.column_bytes(stmt, c));
                    break;
                }
                case ColumnKind::Text: {
                    const auto* text = static_cast<const QChar*>(engine.column_text16(stmt, c));
                    // The byte count is halved to give UTF-16 code units.
                    value = QString(text, engine.column_bytes16(stmt, c) / 2);
                    break;
                }
                case ColumnKind::Null:
                    break;
                }
            }
            table.m_values.push_back(std::move(value));
        }
        ++table.m_rowCount;
    }
    // The first row is current straight after Query.
    table.m_cursor = 0;
    return table;
}

void DatabaseConnection::Close() noexcept
{
    if (m_db && EngineLibraryLoaded())
        Engine().close(m_db);
    // Calling Close twice does nothing the second time.
    m_db = nullptr;
}

// The statement is compiled here; Prepare's DatabaseError leaves the constructor.
PreparedStatement::PreparedStatement(DatabaseConnection& connection, const QString& sql)
    : m_connection(connection), m_sql(sql), m_stmt(connection.Prepare(sql))
{
}

PreparedStatement::~PreparedStatement()
{
    if (m_stmt && EngineLibraryLoaded())
        Engine().finalize(m_stmt);
}

void PreparedStatement::BindInteger(int index, qint64 value)
{
    const EngineEntryPoints& engine = Engine();
    // The first bind after a Step resets the statement so it can run again; a reset keeps the
    // earlier bindings.
    if (m_needsReset) {
        engine.reset(m_stmt);
        m_needsReset = false;
    }
    if (engine.bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_connection.Raise(QStringLiteral("Could not bind a value"), m_sql);
}

void PreparedStatement::BindText(int index, const QString& text)
{
    const EngineEntryPoints& engine = Engine();
    if (m_needsReset) {
        engine.reset(m_stmt);
        m_needsReset = false;
    }
    // The engine copies the text (SQLITE_TRANSIENT).
    const auto transient = reinterpret_cast<void (*)(void*)>(static_cast<std::intptr_t>(-1));
    if (engine.bind_text16(m_stmt, index, text.utf16(), static_cast<int>(text.size() * 2), transient) != SQLITE_OK)
        m_connection.Raise(QStringLiteral("Could not bind a value"), m_sql);
}

void PreparedStatement::BindUtf8(int index, QByteArrayView text)
{
    const EngineEntryPoints& engine = Engine();
    if (m_needsReset) {
        engine.reset(m_stmt);
        m_needsReset = false;
    }
    // SQLITE_STATIC: the caller keeps the bytes; a large text is not copied once more.
    if (engine.bind_text(m_stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()), nullptr) !=
        SQLITE_OK)
        m_connection.Raise(QStringLiteral("Could not bind a value"), m_sql);
}

bool PreparedStatement::Step()
{
    const EngineEntryPoints& engine = Engine();
    // Set before stepping, so the next bind resets whatever this step returns.
    m_needsReset = true;
    const int result = engine.step(m_stmt);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // A query (a statement with result columns) fails as Query does; any other statement as Execute does.
    const bool query = engine.column_count(m_stmt) > 0;
    // The message is read before the reset.
    const QString reason = QString::fromUtf8(engine.errmsg(m_connection.m_db));
    engine.reset(m_stmt);
    m_needsReset = false;
    if (query && result == SQLITE_BUSY)
        throw DatabaseError(QStringLiteral("Could not prepare SQL statement"), reason);
    m_connection.Raise(
        query ? QStringLiteral("Could not retrieve data") : QStringLiteral("Error executing SQL statement"), m_sql);
}

qint64 PreparedStatement::ColumnInteger(int column) const
{
    // Valid only after Step returned true; the engine converts a non-integer value.
    return Engine().column_int64(m_stmt, column);
}

bool PreparedStatement::ColumnIsNull(int column) const
{
    return Engine().column_type(m_stmt, column) == SQLITE_NULL;
}

QString PreparedStatement::ColumnText(int column) const
{
    // The stored UTF-8 converted by Qt: much faster than the engine's own UTF-16 conversion.
    const EngineEntryPoints& engine = Engine();
    const auto* text = reinterpret_cast<const char*>(engine.column_text(m_stmt, column));
    // NULL and empty text both give an empty QString.
    return text ? QString::fromUtf8(text, engine.column_bytes(m_stmt, column)) : QString();
}

QByteArrayView PreparedStatement::ColumnUtf8(int column) const
{
    const EngineEntryPoints& engine = Engine();
    const auto* text = reinterpret_cast<const char*>(engine.column_text(m_stmt, column));
    // The view points into the engine's memory and is valid only until the next step, reset or
    // finalize.
    return text ? QByteArrayView(text, engine.column_bytes(m_stmt, column)) : QByteArrayView();
}

IntegerFunction::IntegerFunction(DatabaseConnection& connection, const char* name, Mapping mapping)
    : m_connection(connection), m_name(name), m_mapping(std::move(mapping))
{
    // The object itself is passed as user data, so Call can find its mapping; a failed
    // registration throws.
    if (Engine().create_function(connection.m_db, name, 1, SQLITE_UTF8, this, &IntegerFunction::Call, nullptr,
                                 nullptr) != SQLITE_OK)
        connection.Raise(QStringLiteral("Could not register a function"), QString::fromLatin1(name));
}

IntegerFunction::~IntegerFunction()
{
    // Registering the name with no functions removes it from the connection.
    if (m_connection.m_db && EngineLibraryLoaded())
        (void)Engine().create_function(m_connection.m_db, m_name, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}

void IntegerFunction::Call(sqlite3_context* context, int count, sqlite3_value** values)
{
    const EngineEntryPoints& engine = Engine();
    const auto* self = static_cast<const IntegerFunction*>(engine.user_data(context));
    // An argument that is not stored as an integer, such as the text '7', or a mapping that
    // returns nothing makes the result NULL.
    const std::optional<qint64> mapped = count == 1 && engine.value_type(values[0]) == SQLITE_INTEGER
                                             ? self->m_mapping(engine.value_int64(values[0]))
                                             : std::nullopt;
    if (mapped)
        engine.result_int64(context, *mapped);
    else
        engine.result_null(context);
}
