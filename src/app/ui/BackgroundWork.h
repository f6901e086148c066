#pragma once

#include <QEventLoop>

#include <atomic>
#include <exception>
#include <optional>
#include <thread>

// Runs work on a thread of its own while this thread's events go on, so that the window stays responsive
// during a long read; returns work's result or raises what work raised. The caller keeps its own
// controls from starting the work again meanwhile. cancel, when given, is set when the program ends before
// the work is done, so that work that watches it stops instead of holding the program's end.
template <typename Work> auto RunInBackground(Work work, std::atomic_bool* cancel = nullptr) -> decltype(work())
{
    using Result = decltype(work());
    QEventLoop loop;
    std::optional<Result> result;
    std::exception_ptr failure;
    std::atomic_bool done{false};
    // Joined however this function is left.
    std::jthread worker([&] {
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The loop also ends when the application quits; the thread is always waited for.
    loop.exec();
    if (!done && cancel)
        *cancel = true;
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}
