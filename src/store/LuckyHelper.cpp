/*
 * Reads and writes the lottery's prize tiers, participants, winners and forfeit records in the
 * program's SQLite database. Single-statement writes build SQL text from the caller's pieces and
 * pass it to Run. Writes that must change several tables go through RunTogether, which wraps them
 * in one ImmediateTransaction that rolls back unless Commit is reached. CommitRoundWinners and
 * ForfeitWinner make their checks and their updates inside one such transaction, so nothing can
 * change between the two. ParticipantSlices keeps one connection and two prepared statements open
 * across many additions and opens a transaction lazily on first use.
 */
#include "store/LuckyHelper.h"

#include "store/SqliteHelper.h"

#include "store/Groups.h"

#include "app/FileFailure.h"
#include "app/TextHelper.h"
#include "app/UserInterface.h"

#include <QStringList>

#include <map>

namespace {

// Joins the pieces with SqlLines and runs them through ExecSql on DatabaseFile, outside any
// transaction; the result is ExecSql's.
bool Run(std::initializer_list<QString> lines)
{
    return ExecSql(SqlLines(lines), DatabaseFile);
}

// A write transaction that waits for no other writer: rolled back unless committed, also when a statement
// failed.
class ImmediateTransaction
{
public:
    // Begins in the constructor, so if begin throws no object exists and no rollback is sent for a
    // transaction that never opened.
    explicit ImmediateTransaction(DatabaseConnection& connection) : m_connection(connection)
    {
        m_connection.Execute(QStringLiteral("begin immediate"));
    }
    ~ImmediateTransaction()
    {
        if (m_committed)
            return;
        // The destructor also runs while an exception unwinds, so a rollback error is swallowed
        // instead of being thrown a second time.
        try {
            m_connection.Execute(QStringLiteral("rollback"));
        } catch (const AppError&) {
            // The engine rolls back by itself when it could not (closing the connection ends it too).
        }
    }
    ImmediateTransaction(const ImmediateTransaction&) = delete;
    ImmediateTransaction& operator=(const ImmediateTransaction&) = delete;

    void Commit()
    {
        m_connection.Execute(QStringLiteral("commit"));
        // Set only after commit returns, so a commit that throws still gets a rollback attempt
        // from the destructor.
        m_committed = true;
    }

private:
    // Every user here declares the connection just before the transaction, so the connection
    // outlives it and is still open when the destructor runs.
    DatabaseConnection& m_connection;
    bool m_committed = false;
};

// Statements that change together or not at all, on one connection; a failure is shown as ExecSql shows it.
bool RunTogether(std::initializer_list<QString> statements,
                 const std::function<void(DatabaseConnection&)>& alsoStore = {})
{
    // A throw from any statement or from alsoStore leaves the try block, whose locals are
    // destroyed first, so the rollback is done before the message is shown.
    try {
        ProgramDatabase db;
        ImmediateTransaction transaction(db);
        for (const QString& statement : statements)
            db.Execute(statement);
        if (alsoStore)
            alsoStore(db);
        transaction.Commit();
    } catch (const DatabaseError& e) {
        ShowMessage(SaveFailureText(e));
        return false;
    } catch (const AppError& e) {
        ShowMessage(e.Text());
        return false;
    }
    return true;
}

// Removes every forfeit record: the forfeited participants can be drawn again.
const QString ClearForfeitsStatement = QStringLiteral(" delete from tb_Forfeit ");

} // namespace

// The texts are pasted between commas in column order. For example, 'Gold', 3, 1, sort 2 and an
// empty scope give values('Gold',3,1,...,2,null); an empty scope stores SQL null.
bool InsertPrize(const QString& quotedTitle, const QString& allNum, const QString& perNum,
                 const QString& quotedPrizeTitle, const QString& quotedPicName, const QString& sort,
                 const QString& quotedScope)
{
    return Run({QStringLiteral(" insert into tb_Prize(Title,AllNum,PerNum,PrizeTitle,PicName,Sort,Scope)"),
                QStringLiteral("values(") + quotedTitle + u',' + allNum + u',' + perNum + u',' + quotedPrizeTitle +
                    u',' + quotedPicName + u',' + sort + u',' +
                    (quotedScope.isEmpty() ? QStringLiteral("null") : quotedScope) + u')'});
}

// Sort is never touched, and Scope is set only when quotedScope is not empty, so an empty one
// keeps the stored scope.
bool UpdatePrize(const QString& id, const QString& quotedTitle, const QString& allNum, const QString& perNum,
                 const QString& quotedPrizeTitle, const QString& quotedPicName, const QString& quotedScope)
{
    return Run({QStringLiteral(" update tb_Prize set"),
                QStringLiteral(" Title = ") + quotedTitle + QStringLiteral(",  AllNum =") + allNum + u',',
                QStringLiteral(" PerNum = ") + perNum + u',',
                QStringLiteral(" PrizeTitle=") + quotedPrizeTitle + QStringLiteral(", PicName= ") + quotedPicName +
                    (quotedScope.isEmpty() ? QString() : QStringLiteral(", Scope = ") + quotedScope),
                QStringLiteral(" where id=") + id});
}

// One prepared statement is rebound for each id inside InWriteTransaction, so all rows change or
// none do. nullif stores empty groups as null, which GroupHeadCounts skips.
bool SetParticipantGroups(const QList<qint64>& ids, const QString& groups)
{
    try {
        InWriteTransaction([&](DatabaseConnection& db) {
            PreparedStatement update(db, QStringLiteral("update tb_Name set Groups = nullif(?1, '') where id = ?2"));
            for (const qint64 id : ids) {
                update.BindText(1, groups);
                update.BindInteger(2, id);
                (void)update.Step();
            }
        });
    } catch (const DatabaseError& e) {
        ShowMessage(SaveFailureText(e));
        return false;
    }
    return true;
}

// Rows are grouped by the whole stored cell, and each cell's count is added to every group
// Groups::Split yields from it. For example, 3 rows whose cell splits into A and B plus 2 rows of
// B give A 3 and B 5. The map merges the names and sorts them.
std::vector<std::pair<QString, qint64>> GroupHeadCounts()
{
    // Each distinct cell once, then its groups: a million rows hold a handful of different cells.
    std::map<QString, qint64> counts;
    ProgramDatabase db;
    PreparedStatement cells(db, QStringLiteral("select Groups, count(*) from tb_Name where ifnull(Groups, '') <> '' "
                                               "group by Groups"));
    while (cells.Step()) {
        for (const QString& group : Groups::Split(cells.ColumnText(0)))
            counts[group] += cells.ColumnInteger(1);
    }
    return {counts.cbegin(), counts.cend()};
}

QStringList ExistingGroups()
{
    QStringList groups;
    for (const auto& [group, count] : GroupHeadCounts())
        groups << group;
    return groups;
}

// The tier and every PrizeID pointing at it go in one transaction, so no winner is left naming a
// missing tier; forfeit rows stay.
bool DeletePrizeAndItsWinners(const QString& id)
{
    return RunTogether({SqlLines({QStringLiteral(" delete from tb_Prize "), QStringLiteral(" where id =") + id}),
                        SqlLines({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null "),
                                  QStringLiteral(" where PrizeID =") + id})});
}

bool DeletePrize(const QString& id)
{
    return Run({QStringLiteral(" delete from tb_Prize "), QStringLiteral(" where id =") + id});
}

bool ClearPrizeWinners(const QString& prizeId)
{
    return Run({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null "),
                QStringLiteral(" where PrizeID =") + prizeId});
}

bool DeleteAllPrizes()
{
    return Run({QStringLiteral(" delete from tb_Prize ")});
}

bool ClearAllWinners()
{
    return Run({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null ")});
}

// alsoStore runs after both clearings; if it throws, the clearing is rolled back too.
bool ClearAllWinnersAndForfeits(const std::function<void(DatabaseConnection&)>& alsoStore)
{
    return RunTogether({SqlLines({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null ")}),
                        ClearForfeitsStatement},
                       alsoStore);
}

bool DeleteAllPrizesWinnersAndForfeits()
{
    return RunTogether({QStringLiteral(" delete from tb_Prize "),
                        SqlLines({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null ")}),
                        ClearForfeitsStatement});
}

bool NameExists(const QString& text)
{
    return RecordExists(QStringLiteral("tb_Name"), QStringLiteral("Title"), text, true);
}

bool AddParticipant(const QString& quotedTitle)
{
    return Run({QStringLiteral(" insert into tb_Name(Title) "), QStringLiteral(" values(") + quotedTitle + u')'});
}

bool RenameParticipant(const QString& id, const QString& quotedTitle)
{
    return Run({QStringLiteral(" update tb_Name set "), QStringLiteral(" Title =") + quotedTitle,
                QStringLiteral(" where id =") + id});
}

// SqlLines appends the where clause to ClearForfeitsStatement, which narrows it to this
// participant's forfeit rows.
bool DeleteParticipant(const QString& id)
{
    // The participant's forfeit records go too: they name a row that no longer exists.
    return RunTogether({SqlLines({QStringLiteral(" delete from tb_Name "), QStringLiteral(" where id =") + id}),
                        SqlLines({ClearForfeitsStatement, QStringLiteral(" where NameID =") + id})});
}

bool DeleteAllParticipantsAndForfeits()
{
    return RunTogether({QStringLiteral(" delete from tb_Name "), ClearForfeitsStatement});
}

bool DeleteAllParticipants()
{
    return Run({QStringLiteral(" delete from tb_Name ")});
}

// The digit test comes before conversion, so "+3", " 3", "2.5" and "1e3" are refused here. "0" and
// "000" convert but fail the lower bound of 1.
std::optional<qint32> TierCount(const QString& storedText)
{
    if (storedText.isEmpty())
        return std::nullopt;
    for (const QChar c : storedText) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const std::optional<qint32> value = TryStrToInt(storedText);
    if (!value || *value < 1)
        return std::nullopt;
    return value;
}

namespace {

// What the round found in the database inside its transaction: whether it may be stored, and if not,
// whether the tier or the drawn participants changed.
RoundCommit::Outcome RoundStillFits(DatabaseConnection& db, const QString& prize, const QString& idList,
                                    qsizetype winners, bool notAllowRepeat)
{
    constexpr RoundCommit::Outcome Fits = RoundCommit::Outcome::Stored;
    // AllNum is cast to text so that TierCount judges the stored form: a real 2.5 becomes "2.5"
    // and a null becomes '', and both are refused. HadNum counts the current holders of the tier.
    const ResultTable tier = db.Query(SqlLines(
        {QStringLiteral(" select ifnull(cast(AllNum as text), '') as AllNumText, "),
         QStringLiteral(" (select count(*) from tb_Name where PrizeID = ") + prize + QStringLiteral(") as HadNum "),
         QStringLiteral(" from tb_Prize where id = ") + prize}));
    if (tier.Count() == 0)
        return RoundCommit::Outcome::TierChanged;
    const std::optional<qint32> allNum = TierCount(tier.GetFieldValByName(QStringLiteral("AllNumText")));
    if (!allNum)
        return RoundCommit::Outcome::TierChanged;
    // For example, AllNum 10 with 7 holders leaves 3 free places; the value is negative when more
    // participants hold the tier than AllNum allows.
    const qint64 freePlaces = *allNum - tier.FieldAsInteger(1);

    // Summing a condition counts the rows where it is true, and ifnull turns the null sum over no
    // rows into 0. Only NewHolders, the participants not already holding this tier, take new
    // places.
    const ResultTable drawn = db.Query(SqlLines(
        {QStringLiteral(" select count(*) as Found, "),
         QStringLiteral(" ifnull(sum(PrizeID is null or PrizeID = ''), 0) as HoldNothing, "),
         QStringLiteral(" ifnull(sum(PrizeID is null or PrizeID <> ") + prize + QStringLiteral("), 0) as NewHolders "),
         QStringLiteral(" from tb_Name where id in (") + idList + u')'}));
    // in (...) matches each row once, so a deleted id, or an id listed twice, makes Found smaller
    // than winners.
    if (drawn.FieldAsInteger(0) != winners)
        return RoundCommit::Outcome::ParticipantsChanged; // a participant was deleted
    if (notAllowRepeat && drawn.FieldAsInteger(1) != winners)
        return RoundCommit::Outcome::ParticipantsChanged; // someone took a participant meanwhile
    // With 3 free places, 2 new holders fit; 4 new holders give TierChanged.
    return drawn.FieldAsInteger(2) <= freePlaces ? Fits : RoundCommit::Outcome::TierChanged;
}

} // namespace

void InWriteTransaction(const std::function<void(DatabaseConnection&)>& work)
{
    ProgramDatabase db;
    ImmediateTransaction transaction(db);
    work(db);
    transaction.Commit();
}

RoundCommit CommitRoundWinners(qint64 prizeId, const QList<qint64>& participantIds, bool notAllowRepeat,
                               const std::function<bool(DatabaseConnection&)>& alsoStore)
{
    if (participantIds.isEmpty())
        return {};
    const QString prize = QString::number(prizeId);
    QStringList ids;
    ids.reserve(participantIds.size());
    for (const qint64 id : participantIds)
        ids.append(QString::number(id));
    try {
        ProgramDatabase db;
        ImmediateTransaction transaction(db);
        // Each early return leaves the scope uncommitted, and the transaction's destructor rolls
        // the round back.
        if (const RoundCommit::Outcome found =
                RoundStillFits(db, prize, ids.join(u','), participantIds.size(), notAllowRepeat);
            found != RoundCommit::Outcome::Stored)
            return {found, QString()};
        for (const QString& id : ids) {
            db.Execute(SqlLines({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = ") + prize,
                                 QStringLiteral(" where id = ") + id}));
            // Each update must hit exactly one row; any other count abandons the whole round.
            if (db.Changes() != 1)
                return {RoundCommit::Outcome::TierChanged, QString()};
        }
        // alsoStore already sees the winners updated on this connection; a false answer rolls
        // everything back.
        if (alsoStore && !alsoStore(db))
            return {RoundCommit::Outcome::ParticipantsChanged, QString()};
        transaction.Commit();
    } catch (const DatabaseError& e) {
        // Only DatabaseError becomes Failed with its Reason; any other exception propagates after
        // the rollback.
        return {RoundCommit::Outcome::Failed, e.Reason()};
    }
    return {};
}

ParticipantSlices::ParticipantSlices() : m_db(std::make_unique<ProgramDatabase>())
{
    // The same test as NameExists: SQLite's lower() lowers A to Z only, and the Lower(Title) index serves it.
    m_exists = std::make_unique<PreparedStatement>(*m_db, QStringLiteral("select 1 from tb_Name where Lower(Title) = "
                                                                         "?1 limit 1"));
    m_insert = std::make_unique<PreparedStatement>(
        *m_db, QStringLiteral("insert into tb_Name(Title, Groups) values(?1, nullif(?2, ''))"));
}

ParticipantSlices::~ParticipantSlices()
{
    // Both statements are released before the rollback and before the connection itself.
    m_exists.reset();
    m_insert.reset();
    if (m_inSlice) {
        try {
            m_db->Execute(QStringLiteral("rollback"));
        } catch (const AppError&) {
            // Closing the connection ends the transaction all the same.
        }
    }
}

// A slice starts with the first Exists or AddIfNew after a commit; an object that adds nothing
// never opens a transaction.
void ParticipantSlices::BeginIfNeeded()
{
    if (m_inSlice)
        return;
    m_db->Execute(QStringLiteral("begin immediate"));
    m_inSlice = true;
}

bool ParticipantSlices::Exists(const QString& title)
{
    BeginIfNeeded();
    m_exists->BindText(1, LowerAscii(title));
    return m_exists->Step();
}

// The test and the insert share the open slice, so "Ann" and then "ANN" in one slice store only
// the first.
bool ParticipantSlices::AddIfNew(const QString& title, const QString& groups)
{
    if (Exists(title))
        return false;
    m_insert->BindText(1, title);
    m_insert->BindText(2, groups);
    (void)m_insert->Step();
    return true;
}

void ParticipantSlices::Commit()
{
    if (!m_inSlice)
        return;
    try {
        m_db->Execute(QStringLiteral("commit"));
    } catch (const AppError&) {
        // The rollback's own error is ignored. The slice is marked closed so the next call begins
        // a new one, and the commit error is rethrown.
        try {
            m_db->Execute(QStringLiteral("rollback"));
        } catch (const AppError&) {
        }
        m_inSlice = false;
        throw;
    }
    m_inSlice = false;
}

// Joining the participant to the tier it holds, filtered on both ids, writes a forfeit row only
// while that holding still exists.
bool ForfeitWinner(qint64 participantId, qint64 prizeId, const QDateTime& when,
                   const std::function<void(DatabaseConnection&)>& alsoStore)
{
    ProgramDatabase db;
    ImmediateTransaction transaction(db);
    const QString id = QString::number(participantId);
    const QString prize = QString::number(prizeId);
    db.Execute(SqlLines({QStringLiteral(" insert into tb_Forfeit(NameID, Title, PrizeID, PrizeTitle, ForfeitTime) "),
                         QStringLiteral(" select n.id, n.Title, p.id, p.Title, ") +
                             SqlLiteral(when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
                         QStringLiteral(" from tb_Name n join tb_Prize p on p.id = n.PrizeID "),
                         QStringLiteral(" where n.id = ") + id + QStringLiteral(" and n.PrizeID = ") + prize}));
    // Returning here leaves the transaction uncommitted, so the destructor rolls it back.
    if (db.Changes() != 1)
        return false;
    db.Execute(SqlLines({QStringLiteral(" update tb_Name set PrizeID = null "), QStringLiteral(" where id = ") + id}));
    if (alsoStore)
        alsoStore(db);
    transaction.Commit();
    return true;
}

bool AnyWinner()
{
    // A PrizeID of '' counts as no prize, as in RoundStillFits' HoldNothing.
    return SelectTable(QStringLiteral("select 1 from tb_Name where PrizeID is not null and PrizeID <> '' limit 1"),
                       DatabaseFile)
               .Count() > 0;
}
