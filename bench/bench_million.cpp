// A draw at 1,000,000 participants (a promotion's ticket numbers, a whole company): the space press that
// starts a roll until the first set is painted, one tick of 100 names, and the name list window loading,
// searching and sorting the million; the process's peak memory with the list shown.
#include "BenchSupport.h"

#include "BenchWindows.h"
#include "draw/DrawRecord.h"
#include "store/SqliteHelper.h"

#include <cstdio>

namespace {

TFrmMain* g_draw = nullptr;
TfrmName* g_list = nullptr;

// Sealing the million: numbering everyone, the document and its fingerprint, the seal's entry. Each
// iteration starts from an unsealed list; the last leaves it sealed for the draws below.
void Seal1M(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* statement :
             {"update tb_Name set SerialNo = null", "delete from tb_Record", "delete from tb_SealedList",
              "update tb_RecordState set ListChanged = 0, NextSerialNo = 1"})
            (void)ExecSql(QString::fromLatin1(statement), DatabaseFile);
        state.ResumeTiming();
        DrawRecord::SealNow();
    }
}
BENCHMARK(Seal1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void SpaceToFirstSet1M(benchmark::State& state)
{
    TimeSpaceToFirstSet(state, *g_draw);
}
BENCHMARK(SpaceToFirstSet1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void SpaceAtOnceToFirstSet1M(benchmark::State& state)
{
    TimeSpaceAtOnceToFirstSet(state, *g_draw);
}
BENCHMARK(SpaceAtOnceToFirstSet1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void RollTickOf100At1M(benchmark::State& state)
{
    TimeRollTick(state, *g_draw);
}
BENCHMARK(RollTickOf100At1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadNameList1M(benchmark::State& state)
{
    TimeNameListLoad(state, *g_list);
}
BENCHMARK(LoadNameList1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void HeaderClickSort1M(benchmark::State& state)
{
    TimeHeaderClickSort(state, *g_list);
}
BENCHMARK(HeaderClickSort1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void Search1M(benchmark::State& state)
{
    int serial = 0;
    for (auto _ : state) {
        // What 查找 does with the typed text: the last row holding it, selected and scrolled to.
        static const QStringList wanted = RealisticNames(64, 7);
        const int row = g_list->Adapter().FindRow(2, wanted[++serial % wanted.size()], true);
        g_list->Adapter().SelectRow(row, true);
        QApplication::processEvents();
    }
}
BENCHMARK(Search1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    OffscreenBench bench(argc, argv);
    AddTier(QStringLiteral("一等奖"), 1000000, 100);
    AddParticipantNames(RealisticNames(1000000, 2026)); // a whole company's staff list
    TFrmMain draw(1);
    draw.SetGuards({0, 0}); // the benchmark presses keys as fast as it likes
    g_draw = &draw;
    draw.show();
    TfrmName list;
    g_list = &list;
    list.show();
    QApplication::processEvents();
    const int result =
        RunBenchmarks(argc, argv,
                      {{"sealing 1,000,000: numbers, document, fingerprint (ms)", "Seal1M", "", 2000},
                       {"space press to the first set, 1,000,000 (ms)", "SpaceToFirstSet1M", "", 150},
                       {"space press the moment the tier shows, 1,000,000 (ms)", "SpaceAtOnceToFirstSet1M", "", 500},
                       {"one tick of 100 names, 1,000,000 (ms)", "RollTickOf100At1M", "", 5},
                       {"name list load of 1,000,000 (ms)", "LoadNameList1M", "", 2000},
                       {"header-click sort of 1,000,000 (ms)", "HeaderClickSort1M", "", 1000},
                       {"search of 1,000,000 (ms)", "Search1M", "", 2000}});
    const double peak = PeakMemoryMB();
    std::printf("peak memory with 1,000,000 participants shown: %.1f MB (limit 400 MB) %s\n", peak,
                peak <= 400 ? "met" : "MISSED");
    return result != 0 || peak > 400 ? 1 : 0;
}
