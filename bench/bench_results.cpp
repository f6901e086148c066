// The results listing at the end of a large event: 5,000 winners scrolling on the real draw window
// (offscreen). The scroll moves one pixel every 20 ms; the figures are how far the listing falls behind
// that speed and how much of a core the scrolling takes.
#include "BenchSupport.h"
#include "BenchWindows.h"

#include "draw/ui/ufrmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

namespace {

TFrmMain* g_frm = nullptr;

void ScrollOf5000Winners(benchmark::State& state)
{
    ResultsListing listing{QStringLiteral("年会"), {}, QString()};
    for (int tier = 1; tier <= 10; ++tier) {
        ResultsListing::Tier winners{QStringLiteral("第%1等奖（500名）").arg(tier), QString(), {}};
        for (int i = 1; i <= 500; ++i)
            winners.winners << QStringLiteral("参选人%1-%2").arg(tier).arg(i);
        listing.tiers.push_back(std::move(winners));
    }
    QLabel* lucky = g_frm->findChild<QLabel*>(QStringLiteral("lblLucky"));
    constexpr int Seconds = 4;
    for (auto _ : state) {
        g_frm->ShowResults(listing);
        lucky->move(lucky->x(), 0);
        QApplication::processEvents();
        const int startTop = lucky->y();
        const double cpuStart = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        g_frm->StartScrollTimer();
        QEventLoop loop; // an idle event loop, as the program's own
        QTimer::singleShot(Seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        g_frm->StopScrollTimer();
        const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
        const double pixelsPerSecond = (startTop - lucky->y()) / elapsed;
        state.counters["pixels_per_second"] = pixelsPerSecond;
        state.counters["speed_shortfall"] = std::max(0.0, 1.0 - pixelsPerSecond / 50.0);
        state.counters["cpu_per_second"] = (CpuSeconds() - cpuStart) / elapsed;
    }
}
BENCHMARK(ScrollOf5000Winners)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    OffscreenBench bench(argc, argv);
    TFrmMain frm(1);
    g_frm = &frm;
    frm.show();
    QApplication::processEvents();
    return RunBenchmarks(
        argc, argv,
        {{"results of 5,000: shortfall from the set scroll speed", "ScrollOf5000Winners", "", 0.05, "speed_shortfall"},
         {"results of 5,000: share of a core while scrolling", "ScrollOf5000Winners", "", 0.25, "cpu_per_second"}});
}
