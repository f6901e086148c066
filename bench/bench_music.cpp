// The stage with music playing through a sound output (run by ./dev bench with a PulseAudio null sink):
// the real draw window (offscreen) driven by the space bar at an operator's pace (and a hurried one), 16 presses (tier,
// roll, stop, ...), each changing the cue that plays. Measured: the longest pause between processed events and the
// longest press, once with our own music and once with all four cue files broken (empty or random bytes) — a broken cue
// once held the stage about a second at every cue change.
#include "BenchSupport.h"
#include "BenchWindows.h"

#include "app/ExeFolder.h"
#include "store/SqliteHelper.h"

#include <QAudioDevice>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

#include <cstdio>

namespace {

constexpr int Presses = 16;

void PutCues(bool broken)
{
    const QString music = ExeFolder() + QString::fromUtf8(MusicFolder);
    int n = 0;
    for (const DrawCue cue : {DrawCue::Start, DrawCue::Roll, DrawCue::Stop, DrawCue::Results}) {
        const QString target = TFrmMain::CuePath(cue);
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!broken) {
            QFile::copy(QStringLiteral(VARNELO_BENCH_MUSIC "/") + target.mid(music.size()), target);
            continue;
        }
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            continue;
        // Empty, then noise of growing lengths.
        QByteArray bytes(n == 0 ? 0 : 4096 << n, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7919 + 13 * n) % 251);
        out.write(bytes);
        ++n;
    }
}

// paceMs: between two presses; 400 as fast as an operator goes, 100 a hurried one.
void SixteenPresses(benchmark::State& state, bool broken, int paceMs)
{
    for (auto _ : state) {
        state.PauseTiming();
        PutCues(broken);
        ExecSql(QStringLiteral("update tb_Name set PrizeID = null"), DatabaseFile);
        state.ResumeTiming();
        TFrmMain frm(1);
        frm.SetGuards({0, 0});
        PauseProbe probe;
        frm.show();
        double longestPress = 0;
        for (int i = 0; i < Presses; ++i) {
            QElapsedTimer press;
            press.start();
            PressSpace(frm);
            longestPress = std::max(longestPress, static_cast<double>(press.nsecsElapsed()) / 1e6);
            QEventLoop pace; // an idle event loop, as the program's own
            QTimer::singleShot(paceMs, &pace, &QEventLoop::quit);
            pace.exec();
        }
        probe.Stop();
        state.counters["longest_pause_ms"] = probe.LongestMs();
        state.counters["longest_press_ms"] = longestPress;
    }
}

void OurMusic(benchmark::State& state)
{
    SixteenPresses(state, false, 400);
}
void BrokenCueFiles(benchmark::State& state)
{
    SixteenPresses(state, true, static_cast<int>(state.range(0)));
}
BENCHMARK(OurMusic)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BrokenCueFiles)->Arg(400)->Arg(100)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    OffscreenBench bench(argc, argv);
    if (QMediaDevices::audioOutputs().isEmpty()) {
        std::fprintf(stderr, "bench_music: no sound output (./dev bench starts a null sink for it)\n");
        return 1;
    }
    AddTier(QStringLiteral("一等奖"), 1000, 10);
    AddParticipants(2000, QStringLiteral("员工"));
    return RunBenchmarks(
        argc, argv,
        {{"16 cue changes, our music: longest pause (ms)", "OurMusic", "", 100.0, "longest_pause_ms"},
         {"16 cue changes, broken cue files: longest pause (ms)", "BrokenCueFiles/400", "", 100.0, "longest_pause_ms"},
         {"16 cue changes 100 ms apart, broken cue files: longest pause (ms)", "BrokenCueFiles/100", "", 100.0,
          "longest_pause_ms"}});
}
