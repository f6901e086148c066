#include "draw/PoolPreparer.h"

#include "app/AppError.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// The rows the rule admits, with what to select of them. The groups' test is written with parameters: a
// group's name is never part of the statement.
std::unique_ptr<PreparedStatement> PoolStatement(ProgramDatabase& db, const PoolRule& rule, const QString& select)
{
    const QString from = QStringLiteral(" from tb_Name ");
    // Nobody who gave up a prize is drawn again, whatever the repeat rule.
    const QString notForfeited = QStringLiteral(" where") + NotForfeited;
    const QString noPrize = QStringLiteral(" and (+PrizeID is null or +PrizeID = '') ");
    const Groups::Condition groups = Groups::SqlCondition(rule.scope, rule.excluded, 1);
    QStringList lines{select, from, notForfeited};
    if (rule.notAllowRepeat)
        lines << noPrize;
    if (!groups.sql.isEmpty())
        lines << QStringLiteral(" and ") + groups.sql;
    auto statement = std::make_unique<PreparedStatement>(db, lines.join(QStringLiteral("\r\n")));
    for (qsizetype i = 0; i < groups.values.size(); ++i)
        statement->BindText(static_cast<int>(i + 1), groups.values[i]);
    return statement;
}

} // namespace

qint64 CountPool(const PoolRule& rule)
{
    ProgramDatabase db;
    const std::unique_ptr<PreparedStatement> count = PoolStatement(db, rule, QStringLiteral(" select count(*) "));
    return count->Step() ? count->ColumnInteger(0) : 0;
}

CandidatePool ReadCandidatePool(const PoolRule& rule, const std::atomic<bool>* stop)
{
    CandidatePool pool;
    ProgramDatabase db;
    const std::unique_ptr<PreparedStatement> statement =
        PoolStatement(db, rule, QStringLiteral(" select id, Title, ifnull(SerialNo, 0) "));
    PreparedStatement& rows = *statement;
    for (qsizetype read = 0; rows.Step(); ++read) {
        if (stop && read % 4096 == 0 && stop->load(std::memory_order_relaxed))
            break;
        const QByteArrayView title = rows.ColumnUtf8(1);
        pool.Append(rows.ColumnInteger(0), rows.ColumnInteger(2), title.data(), title.size());
    }
    pool.PutInCanonicalOrder();
    return pool;
}

PoolPreparer::PoolPreparer() = default;

PoolPreparer::~PoolPreparer()
{
    Abandon();
}

void PoolPreparer::Abandon() noexcept
{
    if (m_reader.joinable()) {
        m_stop = true;
        m_reader.join();
    }
    m_stop = false;
    m_done = false;
    m_read.reset();
    m_began.reset();
}

std::optional<PoolPreparer::DatabaseState> PoolPreparer::State() noexcept
{
    try {
        const QFileInfo file(AppFilePath(DatabaseFile));
        const std::optional<FileIdentity> identity = IdentityOfFile(file.filePath());
        // A file put in the database's place: its versions are read from it, not from the one moved away.
        if (m_watch && identity != m_watchedFile)
            m_watch.reset();
        if (!m_watch) {
            m_watch = std::make_unique<ProgramDatabase>();
            m_watchedFile = identity;
        }
        PreparedStatement version(*m_watch, QStringLiteral("PRAGMA data_version"));
        if (!version.Step())
            return std::nullopt;
        return DatabaseState{version.ColumnInteger(0), file.size(), file.lastModified().toMSecsSinceEpoch(), identity};
    } catch (const AppError&) {
        m_watch.reset();
    }
    return std::nullopt;
}

void PoolPreparer::Start(const PoolRule& rule) noexcept
{
    Abandon();
    m_began = State();
    if (!m_began)
        return;
    try {
        m_rule = rule;
        m_reader = std::thread([this, rule] {
            try {
                PreparedPool read{ReadCandidatePool(rule, &m_stop), {}};
                read.widestNames = read.pool.WidestNames(WidestNamesMeasured);
                if (!m_stop)
                    m_read = std::move(read);
            } catch (const std::exception&) {
                // Nothing is handed over: the press reads the pool itself and reports what fails.
            }
            m_done = true;
        });
    } catch (const std::system_error&) {
        m_began.reset();
    }
}

bool PoolPreparer::Reading() const noexcept
{
    return m_reader.joinable() && !m_done;
}

void PoolPreparer::Wait() noexcept
{
    if (m_reader.joinable())
        m_reader.join();
}

std::optional<qsizetype> PoolPreparer::ReadSize() const noexcept
{
    if (!m_reader.joinable() || !m_done || !m_read)
        return std::nullopt;
    return m_read->pool.Size();
}

std::optional<PreparedPool> PoolPreparer::Take(const PoolRule& rule) noexcept
{
    Wait();
    std::optional<PreparedPool> read = std::exchange(m_read, std::nullopt);
    const std::optional<DatabaseState> began = std::exchange(m_began, std::nullopt);
    m_done = false;
    if (!read || !began || !(rule == m_rule) || State() != began)
        return std::nullopt;
    return read;
}
