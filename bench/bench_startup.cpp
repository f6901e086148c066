// Target 5: from process start to the draw window shown (the slide-in not counted). Each iteration starts
// this program again as a child that builds the program's windows and reports its own elapsed time.
#include "BenchSupport.h"

#include "app/ExeFolder.h"
#include "program/Program.h"
#include "program/ProgramWindows.h"
#include "program/VarneloApplication.h"
#include "startup/Startup.h"

#include <QFile>
#include <QProcess>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// This executable's own path. Each iteration starts it again with "--child".
QString g_self;
// The prepared benchmark folder. It reaches each child through the VARNELO_BENCH_FOLDER
// environment variable.
QString g_folder;

// Milliseconds since this process started, from the kernel's record of its start.
double SinceProcessStart()
{
    // Returns -1 when either file cannot be opened.
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray fields = stat.readAll();
    // The command name in /proc/self/stat is wrapped in parentheses and may hold spaces, so the
    // split starts two characters past the last ")". Index 0 is then the process state, and index
    // 19 is the start time in clock ticks since boot.
    const QList<QByteArray> afterName = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
    const double started = afterName.value(19).toDouble() / static_cast<double>(sysconf(_SC_CLK_TCK));
    // The first value of /proc/uptime is seconds since boot. For example, a start of 12345 ticks
    // at 100 ticks per second is 123.45 s; with an uptime of 124.00 s, the result is 550 ms.
    const double now = uptime.readAll().split(' ').value(0).toDouble();
    return (now - started) * 1000.0;
}

// Runs only in the child process. It returns 1 without printing when PrepareDataAndEngine reports
// a message; otherwise it prints one line with the elapsed milliseconds for the parent to read.
int Child(int argc, char** argv)
{
    VarneloApplication app(argc, argv);
    BenchUserInterface ui;
    InstallUserInterface(&ui);
    PrepareApplication();
    SetExeFolder(qEnvironmentVariable("VARNELO_BENCH_FOLDER"));
    if (!PrepareDataAndEngine().isEmpty())
        return 1;
    ProgramWindows windows;
    windows.frmMain.show();
    // show() alone does not mean the window is on screen, so this waits until a native window
    // exists and is exposed, blocking up to 5 ms per pass.
    while (!windows.frmMain.windowHandle() || !windows.frmMain.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Forces a synchronous paint, so the first frame's cost falls inside the measured time.
    windows.frmMain.repaint();
    std::printf("%.1f\n", SinceProcessStart());
    return 0;
}

void StartToDrawWindow(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("VARNELO_BENCH_FOLDER"), g_folder);
        child.setProcessEnvironment(environment);
        child.start(g_self, {QStringLiteral("--child")});
        // Waits up to 30 seconds for the child. Its trimmed standard output is then read as the
        // figure.
        child.waitForFinished(30000);
        const double ms = child.readAllStandardOutput().trimmed().toDouble();
        total += ms;
        // With manual time, the reported time is the child's own figure rather than the parent's
        // wall time around the process.
        state.SetIterationTime(ms / 1000.0);
    }
    // The mean over the five iterations.
    state.counters["ms"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(StartToDrawWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Child mode is chosen before any application object exists, because the child builds its own
    // VarneloApplication.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    // The folder, one tier and 1000 participants are prepared once, before any child starts.
    BenchFolder folder;
    g_folder = folder.Path();
    AddTier(QStringLiteral("一等奖"), 10, 1);
    AddParticipants(1000, QStringLiteral("P"));
    return RunBenchmarks(argc, argv, {{"process start to the draw window shown (ms)", "StartToDrawWindow", "", 1000}});
}
