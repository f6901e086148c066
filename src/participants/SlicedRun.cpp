#include "participants/SlicedRun.h"

#include "app/UserInterface.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// Another of the program's connections waiting for the lock (it retries at least every 100 ms) goes
// before the next slice takes it again; never for longer than that connection would wait.
void StepAsideForWaitingWriters()
{
    QElapsedTimer aside;
    aside.start();
    while (OtherThreadWaitedForALockWithin(150) && aside.elapsed() < DatabaseBusyTimeoutMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

void RunInSlices(qint64 count, const std::function<void(qint64 index, ParticipantSlices& slices)>& step,
                 const std::function<void()>& sliceCommitted, const std::function<void()>& published)
{
    std::mutex lock;
    std::condition_variable news;
    bool finished = false;
    qint64 commits = 0;
    std::exception_ptr failure;
    std::atomic<bool> abandoned{false}; // the calling thread failed: the slice in hand is rolled back
    std::thread worker([&] {
        try {
            MarkBulkWriterThread();
            ParticipantSlices slices;
            QElapsedTimer work;
            work.start();
            int linesInSlice = 0;
            for (qint64 index = 0; index < count && !abandoned; ++index) {
                step(index, slices);
                const bool last = index + 1 == count;
                if (++linesInSlice < SliceMaxLines && work.elapsed() < SliceMaxWorkMs && !last)
                    continue;
                slices.Commit();
                {
                    const std::lock_guard guard(lock);
                    sliceCommitted();
                    ++commits;
                }
                news.notify_one();
                StepAsideForWaitingWriters();
                linesInSlice = 0;
                work.restart();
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
    // The calling thread shows each commit and runs pending events at least every few milliseconds until
    // the run ends; the worker's result is read only after it is joined.
    qint64 shown = 0;
    try {
        for (bool done = false; !done;) {
            {
                std::unique_lock guard(lock);
                news.wait_for(guard, std::chrono::milliseconds(SliceWaitStepMs),
                              [&] { return finished || commits != shown; });
                if (commits != shown) {
                    shown = commits;
                    published();
                }
                done = finished;
            }
            ProcessPendingEvents();
        }
    } catch (...) {
        abandoned = true;
        worker.join();
        throw;
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
