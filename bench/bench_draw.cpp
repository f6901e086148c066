// Target 3, on the real draw window (offscreen) with 100,000 participants: the space press that starts
// a roll until the first set is painted; one tick of 100 names; a stop committing 100 winners against
// 100 autocommit updates on an open connection.
#include "BenchSupport.h"

#include "BenchWindows.h"
#include "store/SqliteHelper.h"

namespace {

TFrmMain* g_frm = nullptr;

void SpaceToFirstSet(benchmark::State& state)
{
    TimeSpaceToFirstSet(state, *g_frm);
}
BENCHMARK(SpaceToFirstSet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void RollTickOf100(benchmark::State& state)
{
    TimeRollTick(state, *g_frm);
}
BENCHMARK(RollTickOf100)->Unit(benchmark::kMillisecond)->UseRealTime();

void StopCommitting100(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        g_frm->Session().LoadCurrentPrize();
        // A press while the names are still read ahead waits for them instead of starting the roll.
        while (g_frm->Session().PoolPreparing())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        PressSpace(*g_frm);
        g_frm->StopRollTimer();
        g_frm->Session().RollTick();
        if (!g_frm->Session().RollRunning()) {
            state.SkipWithError("the press did not start a roll");
            break;
        }
        state.ResumeTiming();
        PressSpace(*g_frm); // stops the roll: commits the 100 names on screen
        state.PauseTiming();
        if (g_frm->Session().RollRunning() || g_frm->Session().State() != DrawState::Ready) {
            state.SkipWithError("the press did not store the round");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(StopCommitting100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void AutocommitUpdates100(benchmark::State& state)
{
    ProgramDatabase connection;
    int serial = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            connection.Execute(QStringLiteral("update tb_Name set PrizeID = 1 where Title = 'P%1'").arg(++serial));
    }
}
BENCHMARK(AutocommitUpdates100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    OffscreenBench bench(argc, argv);
    AddTier(QStringLiteral("一等奖"), 100000, 100);
    AddParticipants(100000, QStringLiteral("P"));
    TFrmMain frm(1);
    frm.SetGuards(StageGuards::Off()); // the benchmark presses keys as fast as it likes
    g_frm = &frm;
    frm.show();
    QApplication::processEvents();
    return RunBenchmarks(
        argc, argv,
        {{"space press to the first set on screen (ms)", "SpaceToFirstSet", "", 150},
         {"one tick of 100 names (ms)", "RollTickOf100", "", 5},
         {"stop committing 100 / 100 autocommit updates", "StopCommitting100", "AutocommitUpdates100", 2.0}});
}
