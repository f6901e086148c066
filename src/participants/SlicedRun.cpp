#include "participants/SlicedRun.h"

#include "app/UserInterface.h"

#include <QElapsedTimer>

#include <algorithm>

void RunInSlices(qint64 count, const std::function<void(qint64 index, ParticipantSlices& slices)>& step,
                 const std::function<void()>& committed)
{
    ParticipantSlices slices;
    QElapsedTimer work;
    QElapsedTimer commit;
    qint64 workBudgetMs = SlicePauseBudgetMs;
    int linesInSlice = 0;
    work.start();
    for (qint64 index = 0; index < count; ++index) {
        step(index, slices);
        const bool last = index + 1 == count;
        if (++linesInSlice < SliceMaxLines && work.elapsed() < workBudgetMs && !last)
            continue;
        commit.start();
        slices.Commit();
        committed();
        workBudgetMs = std::max(SliceMinWorkMs, SlicePauseBudgetMs - commit.elapsed());
        linesInSlice = 0;
        work.restart();
        ProcessPendingEvents();
    }
}
