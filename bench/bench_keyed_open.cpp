// Target 1: open + key + a one-row query through the program's per-operation path, against the same
// query through an unkeyed open of a file with the same schema and size.
#include "BenchSupport.h"

#include "store/DatabaseSchema.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

QString g_plain;

// Keyed and unkeyed alternate inside one loop, so a drift of the machine falls on both; the figure is
// the median over repetitions of the ratio of their times.
void KeyedAgainstUnkeyed(benchmark::State& state)
{
    qint64 keyedNs = 0;
    qint64 unkeyedNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        {
            const ResultTable table = SelectTable(QStringLiteral("select count(*) as N from tb_Prize"), DatabaseFile);
            benchmark::DoNotOptimize(table.Count());
        }
        keyedNs += timer.nsecsElapsed();
        timer.start();
        {
            DatabaseConnection connection;
            connection.Open(g_plain, QByteArray());
            const ResultTable table = connection.Query(QStringLiteral("select count(*) as N from tb_Prize"));
            benchmark::DoNotOptimize(table.Count());
        }
        unkeyedNs += timer.nsecsElapsed();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["keyed_ms"] = static_cast<double>(keyedNs) / iterations / 1e6;
    state.counters["unkeyed_ms"] = static_cast<double>(unkeyedNs) / iterations / 1e6;
    state.counters["ratio"] = static_cast<double>(keyedNs) / static_cast<double>(unkeyedNs);
}
BENCHMARK(KeyedAgainstUnkeyed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchUserInterface ui;
    InstallUserInterface(&ui);
    BenchFolder folder;
    AddTier(QStringLiteral("一等奖"), 10, 1);
    AddParticipants(1000, QStringLiteral("P"));
    g_plain = folder.Path() + QStringLiteral("/plain.db");
    {
        DatabaseConnection plain;
        plain.Open(g_plain, QByteArray());
        CreateSchema(plain);
        plain.Execute(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, Sort) values('一等奖', 10, 1, 1)"));
        plain.Execute(AddParticipantsSql(1000, QStringLiteral("P")));
    }
    return RunBenchmarks(argc, argv,
                         {{"keyed open + one-row query / unkeyed", "KeyedAgainstUnkeyed", "", 3.0, "ratio"}});
}
