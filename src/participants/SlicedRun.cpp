#include "participants/SlicedRun.h"

#include "app/UserInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One bulk run writes at a time: a second one (the generator saved while an import runs) waits for the
// first to end instead of fighting it for the lock slice after slice. The worker holds it for its run.
std::timed_mutex g_bulkWriter;

// The runs whose calling threads are on the stack. A second run starts from inside the first's event
// processing, so the first's loop cannot come back until the second ends: every loop shows the commits
// of every run, so that both windows' counters keep moving.
struct ActiveRun
{
    std::mutex* lock;
    const qint64* commits;
    qint64 shown;
    const std::function<void()>* published;
    bool publishing;            // published() runs: a timer that fires inside it waits for the next time
    std::exception_ptr failure; // a published() that failed outside the run's own loop, raised by it
};
std::vector<ActiveRun*> g_activeRuns; // the calling (window) thread's only
constexpr int PublishEveryMs = 100;
// A wait for the lock this recent is a connection still waiting (the engine retries at least every 100 ms).
constexpr int StepAsideWithinMs = 150;

void PublishNewCommits(ActiveRun& run)
{
    if (run.publishing)
        return;
    const std::lock_guard guard(*run.lock);
    if (*run.commits == run.shown)
        return;
    run.shown = *run.commits;
    run.publishing = true;
    const auto done = qScopeGuard([&] { run.publishing = false; });
    (*run.published)();
}

// Outside the run's own loop: a failure is kept for the loop to raise.
void PublishKeepingFailure(ActiveRun& run)
{
    try {
        PublishNewCommits(run);
    } catch (...) {
        if (!run.failure)
            run.failure = std::current_exception();
    }
}

void PublishEveryRun(ActiveRun& own)
{
    for (ActiveRun* run : std::vector<ActiveRun*>(g_activeRuns)) {
        if (run == &own)
            PublishNewCommits(*run);
        else
            PublishKeepingFailure(*run);
    }
}

// Another of the program's connections waiting for the lock (it retries at least every 100 ms) goes
// before the next slice takes it again; never for longer than that connection would wait.
void StepAsideForWaitingWriters()
{
    QElapsedTimer aside;
    aside.start();
    while (OtherThreadWaitedForALockWithin(StepAsideWithinMs) && aside.elapsed() < DatabaseBusyTimeoutMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Waits for the bulk writer's place; false when the run was abandoned or stopped meanwhile.
bool TakeBulkWriterPlace(std::unique_lock<std::timed_mutex>& place, const std::atomic<bool>& abandoned,
                         const std::atomic<bool>* stop)
{
    while (!abandoned && !(stop && *stop)) {
        if (place.try_lock_for(std::chrono::milliseconds(50)))
            return true;
    }
    return false;
}

} // namespace

void RunInSlices(qint64 count, const std::function<void(qint64 index, ParticipantSlices& slices)>& step,
                 const std::function<void()>& sliceCommitted, const std::function<void()>& published,
                 const std::function<void()>& waiting, const std::atomic<bool>* stop)
{
    std::mutex lock;
    std::condition_variable news;
    bool finished = false;
    bool waitingForOther = false;
    qint64 commits = 0;
    std::exception_ptr failure;
    std::atomic<bool> abandoned{false}; // the calling thread failed: the slice in hand is rolled back
    std::thread worker([&] {
        try {
            MarkBulkWriterThread();
            std::unique_lock place(g_bulkWriter, std::defer_lock);
            if (!place.try_lock()) {
                {
                    const std::lock_guard guard(lock);
                    waitingForOther = true;
                }
                news.notify_one();
            }
            if (place.owns_lock() || TakeBulkWriterPlace(place, abandoned, stop)) {
                ParticipantSlices slices;
                QElapsedTimer work;
                work.start();
                int linesInSlice = 0;
                for (qint64 index = 0; index < count && !abandoned; ++index) {
                    step(index, slices);
                    const bool last = index + 1 == count;
                    // Another of the program's connections waiting (the stage storing a round) ends the slice
                    // at this line: it waits for one line, not for the rest of the slice.
                    if (++linesInSlice < SliceMaxLines && work.elapsed() < SliceMaxWorkMs && !last &&
                        !OtherThreadWaitedForALockWithin(StepAsideWithinMs))
                        continue;
                    slices.Commit();
                    {
                        const std::lock_guard guard(lock);
                        sliceCommitted();
                        ++commits;
                    }
                    news.notify_one();
                    if (stop && *stop)
                        break;
                    StepAsideForWaitingWriters();
                    linesInSlice = 0;
                    work.restart();
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard guard(lock);
            finished = true;
        }
        news.notify_one();
    });
    // The calling thread shows each commit (of this run and of any run it was started inside) and runs
    // pending events at least every few milliseconds until the run ends; the worker's result is read only
    // after it is joined.
    ActiveRun own{&lock, &commits, 0, &published, false, nullptr};
    g_activeRuns.push_back(&own);
    const auto leave = qScopeGuard([&] { std::erase(g_activeRuns, &own); });
    // A window opened inside the run (a modal dialog's own event loop) keeps the loop below from coming
    // back: a timer publishes the commits meanwhile.
    QTimer publisher;
    publisher.setInterval(PublishEveryMs);
    QObject::connect(&publisher, &QTimer::timeout, [&own] { PublishKeepingFailure(own); });
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        publisher.start();
    bool toldWaiting = false;
    try {
        for (bool done = false; !done;) {
            bool tellWaiting = false;
            {
                std::unique_lock guard(lock);
                news.wait_for(guard, std::chrono::milliseconds(SliceWaitStepMs),
                              [&] { return finished || commits != own.shown || (waitingForOther && !toldWaiting); });
                done = finished;
                tellWaiting = waitingForOther && !toldWaiting;
            }
            if (tellWaiting) {
                toldWaiting = true;
                if (waiting)
                    waiting();
            }
            PublishEveryRun(own);
            if (own.failure)
                std::rethrow_exception(own.failure);
            ProcessPendingEvents();
        }
    } catch (...) {
        abandoned = true;
        worker.join();
        throw;
    }
    worker.join();
    if (own.failure)
        std::rethrow_exception(own.failure);
    if (failure)
        std::rethrow_exception(failure);
}
