#pragma once

#include "app/FileIdentity.h"
#include "draw/CandidatePool.h"
#include "store/Groups.h"

#include <QStringList>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

class ProgramDatabase;

// The names that look widest, which the stage measures to size a round's cells.
inline constexpr qsizetype WidestNamesMeasured = 48;

// What decides who may be drawn for a tier: the repeat rule, the tier's scope and the groups kept out of
// every tier.
struct PoolRule
{
    bool notAllowRepeat = true;
    Groups::Scope scope;
    QStringList excluded;
    bool operator==(const PoolRule&) const = default;
};

// Who may be drawn: every participant who has not given up a prize and whose groups the rule admits, and
// with the repeat rule on only those who hold none. Read straight from the statement into the pool, then put
// in canonical order (by number in the sealed list), the order the draw selects in. stop, when it turns
// true, ends the read early with what was read so far.
[[nodiscard]] CandidatePool ReadCandidatePool(const PoolRule& rule, const std::atomic<bool>* stop = nullptr);

// How many the rule admits now, without reading their names.
[[nodiscard]] qint64 CountPool(const PoolRule& rule);

// A pool read ahead, with the names the stage measures.
struct PreparedPool
{
    CandidatePool pool;
    QStringList widestNames;
};

// The next roll's candidates, read on a thread of its own (with its own connection) while the stage waits
// for the press, so that a million names are ready before it comes. What it read is handed over only when
// nothing was committed to the database since the read began, by this program or another (the engine's
// data version, watched on a connection kept for it), and the file is the same (its size and time: a copy
// put in its place); otherwise the caller reads the pool again itself.
class PoolPreparer
{
public:
    PoolPreparer();
    ~PoolPreparer();
    PoolPreparer(const PoolPreparer&) = delete;
    PoolPreparer& operator=(const PoolPreparer&) = delete;

    // Starts reading the pool under the rule; a read still going is abandoned. A failure to start is no
    // error: the press then reads the pool itself, and says why when that fails too.
    void Start(const PoolRule& rule) noexcept;
    // Whether a read is still going.
    [[nodiscard]] bool Reading() const noexcept;
    // How many the read under that scope and those excluded groups found, once it is done (and before it is
    // taken).
    [[nodiscard]] std::optional<qsizetype> ReadSize(const Groups::Scope& scope,
                                                    const QStringList& excluded) const noexcept;
    // The pool read under the rule, when one was read in full and is still what the database holds; it is
    // handed over once.
    [[nodiscard]] std::optional<PreparedPool> Take(const PoolRule& rule) noexcept;

private:
    // What tells one state of the database from another.
    struct DatabaseState
    {
        qint64 dataVersion = 0;
        qint64 fileSize = 0;
        qint64 fileModifiedMs = 0;
        std::optional<FileIdentity> file; // a copy moved over the file keeps its size and time, not this
        bool operator==(const DatabaseState&) const = default;
    };
    void Abandon() noexcept;
    // Waits until the read is done.
    void Wait() noexcept;
    [[nodiscard]] std::optional<DatabaseState> State() noexcept;

    std::unique_ptr<ProgramDatabase> m_watch;
    std::optional<FileIdentity> m_watchedFile; // the file m_watch has open
    std::optional<DatabaseState> m_began;      // when the read began
    PoolRule m_rule;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    // Written by the reader, read once it is joined.
    std::optional<PreparedPool> m_read;
};
