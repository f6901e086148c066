#pragma once

// The window steps the benchmarks time, shared by the programs that drive the real windows (offscreen).
#include "draw/ui/ufrmMain.h"
#include "participants/ui/ufrmName.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

// The start of a benchmark program on the real windows: the offscreen platform, the application, the
// user interface that answers every question, and a fresh program folder (ExeFolder points at it).
struct OffscreenPlatform
{
    OffscreenPlatform() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
};
struct OffscreenBench : OffscreenPlatform
{
    OffscreenBench(int& argc, char** argv) : app(argc, argv) { InstallUserInterface(&ui); }
    ~OffscreenBench() { InstallUserInterface(nullptr); }
    OffscreenBench(const OffscreenBench&) = delete;
    OffscreenBench& operator=(const OffscreenBench&) = delete;

    QApplication app;
    BenchUserInterface ui;
    BenchFolder folder;
};

// A timer that wants to run every millisecond: the longest pause between processed events while it runs
// (from its start to Stop, or to the last read) is how long the window could not answer.
class PauseProbe
{
public:
    PauseProbe()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_since.start();
        m_timer.start();
    }
    // Ends the probe; the pause running at that moment counts.
    void Stop()
    {
        Tick();
        m_timer.stop();
    }
    [[nodiscard]] double LongestMs() const noexcept { return m_longestMs; }

private:
    void Tick()
    {
        m_longestMs = std::max(m_longestMs, static_cast<double>(m_since.nsecsElapsed()) / 1e6);
        m_since.start();
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longestMs = 0;
};

inline void PressSpace(TFrmMain& draw)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&draw, &press);
}

inline void PaintNow(TFrmMain& draw)
{
    draw.repaint();
    QApplication::processEvents();
}

// The space press that starts a roll until its first set is painted. The operator presses seconds after
// the tier is shown: the names read ahead meanwhile are ready (the wait is not timed).
inline void TimeSpaceToFirstSet(benchmark::State& state, TFrmMain& draw)
{
    for (auto _ : state) {
        state.PauseTiming();
        draw.Session().LoadCurrentPrize();
        draw.StopRollTimer();
        while (draw.Session().PoolPreparing())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
        PressSpace(draw);
        draw.Session().RollTick();
        PaintNow(draw);
    }
}

// The same press the moment the tier is shown, before the names read ahead are in: the worst case.
inline void TimeSpaceAtOnceToFirstSet(benchmark::State& state, TFrmMain& draw)
{
    for (auto _ : state) {
        state.PauseTiming();
        draw.Session().LoadCurrentPrize();
        draw.StopRollTimer();
        state.ResumeTiming();
        PressSpace(draw);
        draw.Session().RollTick();
        PaintNow(draw);
    }
}

// One tick of the running roll with its repaint.
inline void TimeRollTick(benchmark::State& state, TFrmMain& draw)
{
    draw.Session().LoadCurrentPrize();
    PressSpace(draw);
    draw.StopRollTimer();
    for (auto _ : state) {
        draw.Session().RollTick();
        PaintNow(draw);
    }
}

inline void TimeNameListLoad(benchmark::State& state, TfrmName& list)
{
    for (auto _ : state) {
        list.LoadNameList(false);
        QApplication::processEvents();
    }
}

// Header clicks on the numbers, then the names.
inline void TimeHeaderClickSort(benchmark::State& state, TfrmName& list)
{
    QHeaderView* header = list.Adapter().Grid()->horizontalHeader();
    int column = 0;
    for (auto _ : state) {
        Q_EMIT header->sectionClicked(column);
        column = 1 - column; // the numbers and the names: the hidden id is no header section
        QApplication::processEvents();
    }
}
