// Target 4: the name list window with 100,000 participants: loading, peak memory, header-click sort.
#include "BenchSupport.h"

#include "BenchWindows.h"

#include <cstdio>

namespace {

// The window both benchmarks measure; main points this at its own window before RunBenchmarks, so
// neither benchmark may run before that.
TfrmName* g_list = nullptr;

void LoadNameList100k(benchmark::State& state)
{
    TimeNameListLoad(state, *g_list);
}
BENCHMARK(LoadNameList100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void HeaderClickSort100k(benchmark::State& state)
{
    TimeHeaderClickSort(state, *g_list);
}
BENCHMARK(HeaderClickSort100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

} // namespace

int main(int argc, char** argv)
{
    OffscreenBench bench(argc, argv);
    // The participants are stored before the window is built and shown, so the peak printed below
    // covers the window holding all 100,000.
    AddParticipants(100000, QStringLiteral("参选人 "));
    TfrmName list;
    g_list = &list;
    list.show();
    QApplication::processEvents();
    // This first peak is read after the show and one pass of events, before any benchmark has run.
    std::printf("peak memory with 100,000 participants shown: %.1f MB (limit 150 MB)\n", PeakMemoryMB());
    const int result = RunBenchmarks(argc, argv,
                                     {{"name list load of 100,000 (ms)", "LoadNameList100k", "", 1000},
                                      {"header-click sort of 100,000 (ms)", "HeaderClickSort100k", "", 1000}});
    const double peak = PeakMemoryMB();
    std::printf("peak memory after the runs: %.1f MB (limit 150 MB) %s\n", peak, peak <= 150 ? "met" : "MISSED");
    // The exit code is 1 if the benchmark run failed or the peak exceeded 150 MB.
    return result != 0 || peak > 150 ? 1 : 0;
}
