/*
 * Builds the pool of participants who may be drawn. Repeat and forfeit rules are applied in SQL
 * and group rules in code, and the result is either counted or loaded into a CandidatePool.
 * PoolPreparer runs that load on its own thread and records the database state when the load
 * starts. Take returns the loaded pool only if the rule and that state are unchanged. Start
 * abandons any earlier read, Take joins the reader, and the destructor abandons the read.
 */
#include "draw/PoolPreparer.h"

#include "app/AppError.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// Whether a row's groups (the stored cell) pass the rule. A million rows hold a handful of different cells:
// each is judged once, and a run of rows with the same cell costs a comparison each.
class GroupTest
{
public:
    // Everyone is true for scope All with no exclusions. The Groups column is then left out of the
    // statement, and Admits is never called.
    explicit GroupTest(const PoolRule& rule)
        : m_rule(rule), m_everyone(rule.scope.kind == Groups::Scope::Kind::All && rule.excluded.isEmpty())
    {
    }
    [[nodiscard]] bool Everyone() const noexcept { return m_everyone; }
    [[nodiscard]] bool Admits(QByteArrayView cell)
    {
        // Rows tend to repeat the previous row's cell, so the last match is checked before
        // scanning the cache.
        if (m_last < m_judged.size() && m_judged[m_last].first == cell)
            return m_judged[m_last].second;
        for (std::size_t i = 0; i < m_judged.size(); ++i) {
            if (m_judged[i].first == cell) {
                m_last = i;
                return m_judged[i].second;
            }
        }
        const bool admitted = Groups::Eligible(Groups::Split(QString::fromUtf8(cell)), m_rule.scope, m_rule.excluded);
        // At most 256 cells are cached. A cell beyond that is judged again each time it appears,
        // and m_last keeps pointing at its last cached match.
        if (m_judged.size() < MaxJudged) {
            m_judged.emplace_back(cell.toByteArray(), admitted);
            m_last = m_judged.size() - 1;
        }
        return admitted;
    }

private:
    static constexpr std::size_t MaxJudged = 256;
    // Only a reference is kept, so the rule must outlive this object. Both callers pass their own
    // parameter.
    const PoolRule& m_rule;
    bool m_everyone;
    std::vector<std::pair<QByteArray, bool>> m_judged;
    std::size_t m_last = 0;
};

// The rows that may be drawn before the groups are tested, with what to select of them and, when the rule
// tests groups, each row's groups as the last column.
std::unique_ptr<PreparedStatement> PoolStatement(ProgramDatabase& db, const GroupTest& groups, bool notAllowRepeat,
                                                 const QString& select)
{
    const QString from = QStringLiteral(" from tb_Name ");
    // Nobody who gave up a prize is drawn again, whatever the repeat rule.
    const QString notForfeited = QStringLiteral(" where") + NotForfeited;
    // Null and '' both count as holding no prize. The unary + keeps SQLite from using an index on
    // PrizeID for this term.
    const QString noPrize = QStringLiteral(" and (+PrizeID is null or +PrizeID = '') ");
    // Groups is appended after the selected columns. It is column 1 for CountPool's "select id"
    // and column 3 for ReadCandidatePool.
    QStringList lines{groups.Everyone() ? select : select + QStringLiteral(", Groups "), from, notForfeited};
    if (notAllowRepeat)
        lines << noPrize;
    return std::make_unique<PreparedStatement>(db, lines.join(QStringLiteral("\r\n")));
}

} // namespace

qint64 CountPool(const PoolRule& rule)
{
    GroupTest groups(rule);
    ProgramDatabase db;
    const std::unique_ptr<PreparedStatement> rows =
        PoolStatement(db, groups, rule.notAllowRepeat, QStringLiteral(" select id "));
    qint64 count = 0;
    while (rows->Step()) {
        if (groups.Everyone() || groups.Admits(rows->ColumnUtf8(1)))
            ++count;
    }
    return count;
}

CandidatePool ReadCandidatePool(const PoolRule& rule, const std::atomic<bool>* stop)
{
    CandidatePool pool;
    GroupTest groups(rule);
    ProgramDatabase db;
    const std::unique_ptr<PreparedStatement> statement =
        PoolStatement(db, groups, rule.notAllowRepeat, QStringLiteral(" select id, Title, ifnull(SerialNo, 0) "));
    PreparedStatement& rows = *statement;
    for (qsizetype read = 0; rows.Step(); ++read) {
        // Stop is checked at rows 0, 4096, 8192 and so on. A stop raised just after row 0 is
        // therefore noticed at row 4096, and the rows read before it stay in the pool.
        if (stop && read % 4096 == 0 && stop->load(std::memory_order_relaxed))
            break;
        if (!groups.Everyone() && !groups.Admits(rows.ColumnUtf8(3)))
            continue;
        const QByteArrayView title = rows.ColumnUtf8(1);
        // A null SerialNo arrives as 0 through ifnull.
        pool.Append(rows.ColumnInteger(0), rows.ColumnInteger(2), title.data(), title.size());
    }
    // The pool is put in canonical order even after an early stop.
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
        // Setting m_stop lets the reader break at its next check, and the join then waits for it.
        // Once the flags are cleared, the read pool and start state are dropped, so a later Take
        // returns nothing.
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
        // SQLite's data_version changes when another connection commits. The watch connection is
        // kept open so that successive values are comparable; this program's own commits on other
        // connections count too.
        PreparedStatement version(*m_watch, QStringLiteral("PRAGMA data_version"));
        if (!version.Step())
            return std::nullopt;
        return DatabaseState{version.ColumnInteger(0), file.size(), file.lastModified().toMSecsSinceEpoch(), identity};
    } catch (const AppError&) {
        // The connection is dropped after a failure, so the next call opens a fresh one.
        m_watch.reset();
    }
    return std::nullopt;
}

void PoolPreparer::Start(const PoolRule& rule) noexcept
{
    Abandon();
    // The state is taken before the thread starts, so any commit made during the read shows up at
    // Take.
    m_began = State();
    if (!m_began)
        return;
    try {
        m_rule = rule;
        m_reader = std::thread([this, rule] {
            try {
                PreparedPool read{ReadCandidatePool(rule, &m_stop), {}};
                read.widestNames = read.pool.WidestNames(WidestNamesMeasured);
                // A stopped read hands over nothing, rather than a partial pool.
                if (!m_stop)
                    m_read = std::move(read);
            } catch (const std::exception&) {
                // Nothing is handed over: the press reads the pool itself and reports what fails.
            }
            // m_done is also set after a failure, so Reading turns false either way.
            m_done = true;
        });
    } catch (const std::system_error&) {
        // Without m_began, Take returns nothing and the press reads the pool itself.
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

std::optional<qsizetype> PoolPreparer::ReadSize(const Groups::Scope& scope, const QStringList& excluded) const noexcept
{
    // Only scope and excluded are compared, not notAllowRepeat. The count is available once the
    // read is done, and only until Take.
    if (!m_reader.joinable() || !m_done || !m_read || !(scope == m_rule.scope) || excluded != m_rule.excluded)
        return std::nullopt;
    return m_read->pool.Size();
}

std::optional<PreparedPool> PoolPreparer::Take(const PoolRule& rule) noexcept
{
    // Joining first makes m_read safe to read here. After this, Reading is false.
    Wait();
    std::optional<PreparedPool> read = std::exchange(m_read, std::nullopt);
    const std::optional<DatabaseState> began = std::exchange(m_began, std::nullopt);
    m_done = false;
    // The whole rule must match, and State must match the start state. For example, a round stored
    // between Start and Take changes data_version, so the caller reads the pool again.
    if (!read || !began || !(rule == m_rule) || State() != began)
        return std::nullopt;
    return read;
}
