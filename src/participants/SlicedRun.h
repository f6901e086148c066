#pragma once

#include "app/AppError.h"
#include "app/FileFailure.h"
#include "store/DatabaseConnection.h"
#include "store/LuckyHelper.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

// A bulk run (the import, the number generator) over count lines in slices, each slice one transaction
// (ParticipantSlices, a connection of the run's own). The lines are worked on a thread of their own while
// the calling thread keeps running pending events (the window paints and answers throughout); step(index,
// slices) handles one line inside the open slice on that thread. Slices follow the data: one ends after
// SliceMaxLines lines or SliceMaxWorkMs of work, so 100,000 names take a few commits and a crash loses at
// most one slice. After each commit, sliceCommitted() runs on the working thread and then published() on
// the calling thread, both under the run's lock (so that what the first keeps, the second may read).
// A DatabaseError (any AppError) propagates with the failing slice rolled back.
// One bulk run writes at a time: a run started while another runs (from a window, inside the first's
// pending events) calls waiting() on the calling thread once, waits for the first to end and then runs;
// meanwhile the first's commits are still published.
// A stop request (stop, set on the calling thread, 取消 in the window) ends the run after the slice in hand
// is committed: what was committed stays, nothing after it is done.
void RunInSlices(qint64 count, const std::function<void(qint64 index, ParticipantSlices& slices)>& step,
                 const std::function<void()>& sliceCommitted, const std::function<void()>& published,
                 const std::function<void()>& waiting = {}, const std::atomic<bool>* stop = nullptr);

// What a run's window says while its run waits for another to end.
inline const QString WaitingForOtherRunText = QStringLiteral("正在等待上一个导入完成…");

inline constexpr int SliceMaxLines = 50000;
inline constexpr qint64 SliceMaxWorkMs = 1000;
// How long the calling thread may go without running pending events while it waits.
inline constexpr int SliceWaitStepMs = 15;

// RunInSlices over counts.total lines keeping the run's counts: step(index, slices, pending) counts one
// line in pending, and pending becomes the committed counts (reported to progress) only once its slice
// is committed. A failure raises AppError(abortText(the engine's reason, the lines committed)).
template <typename Counts>
Counts RunCountedSlices(Counts committed, const std::function<void(const Counts&)>& progress,
                        const std::function<void(qint64 index, ParticipantSlices& slices, Counts& pending)>& step,
                        const std::function<QString(const QString& reason, qint64 done)>& abortText,
                        const std::function<void()>& waiting = {}, const std::atomic<bool>* stop = nullptr)
{
    Counts pending = committed;
    Counts atCommit = committed; // kept on the working thread at each commit, read on the calling thread
    try {
        RunInSlices(
            committed.total,
            [&](qint64 index, ParticipantSlices& slices) {
                step(index, slices, pending);
                ++pending.done;
            },
            [&] { atCommit = pending; },
            [&] {
                committed = atCommit;
                if (progress)
                    progress(committed);
            },
            waiting, stop);
    } catch (const DatabaseError& e) {
        throw AppError(abortText(FileFailureText(e.Reason()), committed.done));
    }
    return committed;
}
