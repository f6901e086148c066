#pragma once

#include "app/AppError.h"
#include "app/FileFailure.h"
#include "store/DatabaseConnection.h"
#include "store/LuckyHelper.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// A bulk run (the import, the number generator) over count lines in slices, each slice one transaction
// (ParticipantSlices). step(index, slices) handles one line inside the open slice; after each slice is
// committed, committed() is called and pending events run. The window thus never waits longer than a
// slice and its commit: a slice ends after 5,000 lines or when its work reaches 80 ms less what the last
// commit took (at least 10 ms of work), so a list that makes commits slow gets shorter slices.
// A DatabaseError propagates with the failing slice rolled back.
void RunInSlices(qint64 count, const std::function<void(qint64 index, ParticipantSlices& slices)>& step,
                 const std::function<void()>& committed);

inline constexpr int SliceMaxLines = 5000;
inline constexpr qint64 SlicePauseBudgetMs = 80;
inline constexpr qint64 SliceMinWorkMs = 10;

// RunInSlices over counts.total lines keeping the run's counts: step(index, slices, pending) counts one
// line in pending, and pending becomes the committed counts (reported to progress) only once its slice
// is committed. A failure raises AppError(abortText(the engine's reason, the lines committed)).
template <typename Counts>
Counts RunCountedSlices(Counts committed, const std::function<void(const Counts&)>& progress,
                        const std::function<void(qint64 index, ParticipantSlices& slices, Counts& pending)>& step,
                        const std::function<QString(const QString& reason, qint64 done)>& abortText)
{
    Counts pending = committed;
    try {
        RunInSlices(
            committed.total,
            [&](qint64 index, ParticipantSlices& slices) {
                step(index, slices, pending);
                ++pending.done;
            },
            [&] {
                committed = pending;
                if (progress)
                    progress(committed);
            });
    } catch (const DatabaseError& e) {
        throw AppError(abortText(FileFailureText(e.Reason()), committed.done));
    }
    return committed;
}
