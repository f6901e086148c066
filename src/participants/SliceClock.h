#pragma once

#include <QElapsedTimer>

#include <algorithm>

// When a bulk run (the import, the number generator) ends its slice. The window gets its pending events
// between slices, so a slice and its commit together should stay well under 100 ms: a slice ends after
// 5,000 lines or when its work reaches 80 ms less what the last commit took (at least 10 ms of work), so a
// list that makes commits slow gets shorter slices.
class SliceClock
{
public:
    static constexpr int MaxLines = 5000;
    static constexpr qint64 PauseBudgetMs = 80;
    static constexpr qint64 MinWorkMs = 10;

    SliceClock() { m_timer.start(); }

    // Counts one more line; true when the slice is full.
    [[nodiscard]] bool LineDone() { return ++m_lines >= MaxLines || m_timer.elapsed() >= m_workMs; }
    // Call when the slice's commit begins; the next slice starts at Restart().
    void CommitStarts() { m_commit.start(); }
    void Restart()
    {
        m_workMs = std::max(MinWorkMs, PauseBudgetMs - m_commit.elapsed());
        m_lines = 0;
        m_timer.restart();
    }

private:
    QElapsedTimer m_timer;
    QElapsedTimer m_commit;
    qint64 m_workMs = PauseBudgetMs;
    int m_lines = 0;
};
