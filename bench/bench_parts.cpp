/*
 * Splits the cost of reading the draw pool from 100,000 stored participants. The same query for
 * rows not yet won is timed whole, without its random order, and narrowed to Title with and
 * without that order. The plan of the narrowed query is printed, and copying fetched titles into a
 * list and a set is timed on its own. No limits are checked.
 */
#include "BenchSupport.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include <QCoreApplication>
#include <QSet>
namespace {
// PoolQueryNoOrder drops the order clause by matching this exact piece, spaces included, so
// changing its text here would leave the order in.
const QString poolSql = SqlLines({QStringLiteral(" select * "), QStringLiteral(" from tb_Name "), QStringLiteral(" where PrizeID is null or PrizeID = '' "), QStringLiteral(" order by random() ")});
// DoNotOptimize on the row count keeps the query's result in use.
void PoolQuery(benchmark::State& s){ for (auto _: s) benchmark::DoNotOptimize(SelectTable(poolSql, DatabaseFile).Count()); }
BENCHMARK(PoolQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
void PoolQueryNoOrder(benchmark::State& s){ QString q = poolSql; q.replace(QStringLiteral(" order by random() "), QString()); for (auto _: s) benchmark::DoNotOptimize(SelectTable(q, DatabaseFile).Count()); }
BENCHMARK(PoolQueryNoOrder)->Unit(benchmark::kMillisecond)->UseRealTime();
void TitleOnly(benchmark::State& s){ for (auto _: s) benchmark::DoNotOptimize(SelectTable(QStringLiteral("select Title from tb_Name where PrizeID is null or PrizeID = '' order by random()"), DatabaseFile).Count()); }
BENCHMARK(TitleOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
void TitleNoOrder(benchmark::State& s){ for (auto _: s) benchmark::DoNotOptimize(SelectTable(QStringLiteral("select Title from tb_Name where PrizeID is null or PrizeID = ''"), DatabaseFile).Count()); }
BENCHMARK(TitleNoOrder)->Unit(benchmark::kMillisecond)->UseRealTime();
// The loop does nothing; the plan is printed once, after it.
void Plan(benchmark::State& s){ for (auto _: s) {} std::printf("%s\n", qPrintable(QueryPlan(QStringLiteral("select Title from tb_Name where PrizeID is null or PrizeID = ''")))); }
BENCHMARK(Plan)->Iterations(1);
// Only the copying is timed, because the query runs once before the loop; the set is sized to the
// row count up front.
void CopyOut(benchmark::State& s){ ResultTable t = SelectTable(poolSql, DatabaseFile); for (auto _: s) { QStringList l; QSet<QString> d; d.reserve(t.Count()); ResultTable c = t; for (; !c.Eof(); c.Next()) { l.append(c.GetFieldValByName(QStringLiteral("Title"))); d.insert(l.back()); } benchmark::DoNotOptimize(l.size()); } }
BENCHMARK(CopyOut)->Unit(benchmark::kMillisecond)->UseRealTime();
}
// The bench user interface and folder are set up before the participants are added, and the empty
// list gives RunBenchmarks no limits to check.
int main(int argc, char** argv){ QCoreApplication app(argc, argv); BenchUserInterface ui; InstallUserInterface(&ui); BenchFolder f; AddParticipants(100000, QStringLiteral("P")); return RunBenchmarks(argc, argv, {}); }
