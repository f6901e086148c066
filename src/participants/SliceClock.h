#pragma once

#include <QElapsedTimer>

// When a bulk run (the import, the number generator) ends its slice: after about 80 ms or 5,000 lines,
// whichever comes first. The window gets its pending events between slices, so it never waits longer
// than a slice and its commit.
class SliceClock
{
public:
    static constexpr int MaxLines = 5000;
    static constexpr qint64 MaxMilliseconds = 80;

    SliceClock() { m_timer.start(); }

    // Counts one more line; true when the slice is full.
    [[nodiscard]] bool LineDone() { return ++m_lines >= MaxLines || m_timer.elapsed() >= MaxMilliseconds; }
    void Restart()
    {
        m_lines = 0;
        m_timer.restart();
    }

private:
    QElapsedTimer m_timer;
    int m_lines = 0;
};
