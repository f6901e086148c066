// The stage with music playing through a sound output (run by ./dev bench with a PulseAudio null sink):
// the real draw window (offscreen) driven by the space bar at an operator's pace (and a hurried one), 16 presses (tier,
// roll, stop, ...), each changing the cue that plays. Measured: the longest pause between processed events and the
// longest press, once with our own music and once with all four cue files broken (empty or random bytes) — a broken cue
// once held the stage about a second at every cue change. And what the hall hears: the sink's monitor recorded
// (parec) while 20 presses roll and stop; for each press, the delay until its cue's music sounds.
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
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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
        frm.SetGuards(StageGuards::Off()); // every press counts, as fast as the pace goes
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

// The recording: 16-bit stereo at 44,100 Hz; a 10 ms window above this RMS holds sound (a silent sink gives 0).
constexpr qint64 Rate = 44100;
constexpr qint64 Window = 441;
constexpr double Audible = 30.0;

double Rms(const QByteArray& pcm, qint64 frame)
{
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    double sum = 0;
    for (qint64 i = 2 * frame; i < 2 * (frame + Window); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / (2 * Window));
}

// From a press (a frame of the recording) to the first sound of its cue: the music it ends may sound on for
// a moment (the first 100 ms are skipped while they hold sound); none heard before the next press counts as
// that long.
double CueDelayMs(const QByteArray& pcm, qint64 press, qint64 next)
{
    const qint64 frames = pcm.size() / 4 - Window;
    next = std::min(next, frames);
    qint64 at = press;
    while (at < std::min(next, press + Rate / 10) && Rms(pcm, at) > Audible)
        at += Window / 4;
    for (; at < next; at += Window / 4) {
        if (Rms(pcm, at) > Audible)
            return static_cast<double>(at - press) * 1000.0 / Rate;
    }
    return static_cast<double>(next - press) * 1000.0 / Rate;
}

void Pace(int ms)
{
    QEventLoop pace;
    QTimer::singleShot(ms, Qt::PreciseTimer, &pace, &QEventLoop::quit);
    pace.exec();
}

// 20 presses through the real draw window (10 rolls, each stopped), the sink's monitor recorded meanwhile.
void CueToSound(benchmark::State& state)
{
    for (auto _ : state) {
        PutCues(false);
        ExecSql(QStringLiteral("update tb_Name set PrizeID = null"), DatabaseFile);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("hall.raw"));
        QProcess recorder;
        recorder.setStandardOutputFile(file);
        recorder.start(QStringLiteral("parec"),
                       {QStringLiteral("-d"), QStringLiteral("hall.monitor"), QStringLiteral("--format=s16le"),
                        QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"), QStringLiteral("--raw"),
                        QStringLiteral("--latency-msec=10")});
        if (!recorder.waitForStarted()) {
            state.SkipWithError("parec did not start");
            return;
        }
        const auto now = [&file] { return QFileInfo(file).size() / 4; };
        TFrmMain frm(1);
        frm.SetGuards(StageGuards::Off());
        frm.show();
        Pace(2000);
        PressSpace(frm); // the tier shows
        Pace(500);
        std::vector<qint64> presses;
        for (int i = 0; i < 20; ++i) {
            presses.push_back(now());
            PressSpace(frm);
            Pace(i % 2 == 0 ? 1000 : 1600); // a roll, then the stop's music plays out
        }
        presses.push_back(now());
        recorder.terminate();
        recorder.waitForFinished();
        QFile in(file);
        const QByteArray pcm = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        std::vector<double> delays;
        for (std::size_t i = 0; i + 1 < presses.size(); ++i)
            delays.push_back(CueDelayMs(pcm, presses[i], presses[i + 1]));
        std::sort(delays.begin(), delays.end());
        state.counters["median_ms"] = delays[delays.size() / 2];
        state.counters["p95_ms"] = delays[(delays.size() * 95 + 99) / 100 - 1];
        state.counters["longest_ms"] = delays.back();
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
BENCHMARK(CueToSound)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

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
          "longest_pause_ms"},
         {"20 presses: cue to sound, median (ms)", "CueToSound", "", 300.0, "median_ms"},
         {"20 presses: cue to sound, 95th percentile (ms)", "CueToSound", "", 300.0, "p95_ms"}});
}
