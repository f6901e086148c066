// Target 1: open + key + a one-row query through the program's per-operation path, against the same
// query through an unkeyed open of a file with the same schema and size.
#include "BenchSupport.h"

#include "store/DatabaseSchema.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>

namespace {

QString g_plain;

void KeyedSelect(benchmark::State& state)
{
    for (auto _ : state) {
        const ResultTable table = SelectTable(QStringLiteral("select count(*) as N from tb_Prize"), DatabaseFile);
        benchmark::DoNotOptimize(table.Count());
    }
}
BENCHMARK(KeyedSelect)->Unit(benchmark::kMillisecond)->UseRealTime();

void UnkeyedSelect(benchmark::State& state)
{
    for (auto _ : state) {
        DatabaseConnection connection;
        connection.Open(g_plain, QByteArray());
        const ResultTable table = connection.Query(QStringLiteral("select count(*) as N from tb_Prize"));
        benchmark::DoNotOptimize(table.Count());
    }
}
BENCHMARK(UnkeyedSelect)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    return RunBenchmarks(argc, argv, {{"keyed open + one-row query / unkeyed", "KeyedSelect", "UnkeyedSelect", 3.0}});
}
