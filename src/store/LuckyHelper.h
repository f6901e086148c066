#pragma once

#include "store/SqliteHelper.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The domain statements on prize tiers and participants. Each opens the database, runs one statement
// and closes it; the result is ExecSql's (false after the failure was shown). Values passed bare
// (ids, counts, order values) are the texts the caller holds; titles marked "quoted" must already be
// SqlLiteral texts.

// The scope is written as the sealed list writes it ("全部", "仅:A;B", "除:C"), quoted; empty: 全部 for a new
// tier, unchanged for an edited one.
bool InsertPrize(const QString& quotedTitle, const QString& allNum, const QString& perNum,
                 const QString& quotedPrizeTitle, const QString& quotedPicName, const QString& sort,
                 const QString& quotedScope = QString());
bool UpdatePrize(const QString& id, const QString& quotedTitle, const QString& allNum, const QString& perNum,
                 const QString& quotedPrizeTitle, const QString& quotedPicName, const QString& quotedScope = QString());
// Gives these participants the groups (joined with ";"; empty for none), all or none of them. Reports a
// failure as the other writes do and returns false.
bool SetParticipantGroups(const QList<qint64>& ids, const QString& groups);
// Every group someone in the list holds, each once, sorted.
[[nodiscard]] QStringList ExistingGroups();
// How many hold each group, by group.
[[nodiscard]] std::vector<std::pair<QString, qint64>> GroupHeadCounts();
bool DeletePrize(const QString& id);
// The prize list's 删除: the tier and its winners' prizes in one transaction.
bool DeletePrizeAndItsWinners(const QString& id);
bool ClearPrizeWinners(const QString& prizeId);
bool DeleteAllPrizes();
bool ClearAllWinners();
// The restart of the draw: every prize and every forfeit record cleared in one transaction. A forfeit
// belongs to the winners it was given up among: it never outlives them.
// alsoStore runs in the same transaction, after the clearing.
bool ClearAllWinnersAndForfeits(const std::function<void(DatabaseConnection&)>& alsoStore = {});
// Every tier, every prize and every forfeit record cleared in one transaction.
bool DeleteAllPrizesWinnersAndForfeits();

// True when a participant's title equals the text ignoring the case of A to Z. Raises on failure.
[[nodiscard]] bool NameExists(const QString& text);
bool AddParticipant(const QString& quotedTitle);

bool RenameParticipant(const QString& id, const QString& quotedTitle);
bool DeleteParticipant(const QString& id);
bool DeleteAllParticipants();
// Every participant and every forfeit record deleted in one transaction.
bool DeleteAllParticipantsAndForfeits();

// A tier's AllNum or PerNum as stored: a positive whole number written in decimal digits that fits 32 bits.
// Anything else (2.5, "abc", 0, 3000000000, empty) is no usable count.
[[nodiscard]] std::optional<qint32> TierCount(const QString& storedText);

// What became of one round's winners.
struct RoundCommit
{
    enum class Outcome
    {
        Stored,              // every winner holds the tier now
        TierChanged,         // the tier changed meanwhile (gone, or fewer places): nothing was stored
        ParticipantsChanged, // a drawn participant was deleted or given a prize meanwhile: nothing was stored
        Failed,              // the engine refused (locked, full, read-only, ...): nothing was stored
    };
    Outcome outcome = Outcome::Stored;
    QString reason; // Failed: the engine's words
};

// Stores a round in one transaction that waits for no other writer: the tier must still exist with usable
// figures and at least as many free places as the round adds; every drawn participant must still exist and,
// when repeats are not allowed, still hold no prize. Then each participant row takes the tier, exactly one
// row per winner. All or nothing.
// alsoStore runs in the same transaction once the winners hold the tier; when it answers false nothing is
// stored and the outcome is ParticipantsChanged.
[[nodiscard]] RoundCommit CommitRoundWinners(qint64 prizeId, const QList<qint64>& participantIds, bool notAllowRepeat,
                                             const std::function<bool(DatabaseConnection&)>& alsoStore = {});

// Runs work on a connection of its own inside one write transaction that waits for no other writer,
// committed when work returns normally and rolled back when it raises. Raises DatabaseError.
void InWriteTransaction(const std::function<void(DatabaseConnection&)>& work);

// Adds participants in slices, each slice one transaction on one open connection, so that a bulk run
// costs about one disk commit per slice instead of one per line, and a kill loses at most the slice in
// flight. Within a slice every title is tested (ignoring the case of A to Z) and inserted in order, so a
// title repeated inside a slice is a repeat, exactly as with one commit per line.
class ParticipantSlices
{
public:
    // Opens the database; raises DatabaseError.
    ParticipantSlices();
    // A slice still open is rolled back.
    ~ParticipantSlices();
    ParticipantSlices(const ParticipantSlices&) = delete;
    ParticipantSlices& operator=(const ParticipantSlices&) = delete;

    // Whether a participant of the title exists, this slice's additions included. Raises DatabaseError.
    [[nodiscard]] bool Exists(const QString& title);
    // Stores the title unless it exists; true when stored. Raises DatabaseError.
    bool AddIfNew(const QString& title, const QString& groups = QString());
    // Ends the slice: everything added since the last commit is stored. Raises DatabaseError (the slice is
    // then rolled back).
    void Commit();

private:
    void BeginIfNeeded();

    std::unique_ptr<ProgramDatabase> m_db;
    std::unique_ptr<PreparedStatement> m_exists;
    std::unique_ptr<PreparedStatement> m_insert;
    bool m_inSlice = false;
};

// A winner gives up the prize (弃奖): in one transaction the participant's prize is cleared and a forfeit
// row records the title, the tier's id and title and the local time. False when the participant no
// longer holds that tier (nothing changed). Raises DatabaseError.
// alsoStore runs in the same transaction, after the change.
bool ForfeitWinner(qint64 participantId, qint64 prizeId, const QDateTime& when,
                   const std::function<void(DatabaseConnection&)>& alsoStore = {});
// Whether any participant holds a prize. Raises on failure.
[[nodiscard]] bool AnyWinner();
// The pool's rule: no forfeited participant is ever drawn until the record is cleared.
inline const QString NotForfeited = QStringLiteral(" id not in (select NameID from tb_Forfeit) ");
