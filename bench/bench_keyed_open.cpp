// One-row query through the program's per-operation path (open + key + query + close) against the same
// query on an unkeyed file of the same schema.
#include "app/ExeFolder.h"
#include "store/DatabaseSchema.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* g_dir = nullptr;

void KeyedSelect(benchmark::State& state)
{
    for (auto _ : state) {
        const ResultTable table = SelectTable(QStringLiteral("select count(*) as N from tb_Prize"), DatabaseFile);
        benchmark::DoNotOptimize(table.Count());
    }
}
BENCHMARK(KeyedSelect)->Unit(benchmark::kMillisecond);

void UnkeyedSelect(benchmark::State& state)
{
    const QString plain = g_dir->path() + QStringLiteral("/plain.db");
    for (auto _ : state) {
        DatabaseConnection connection;
        connection.Open(plain, QByteArray());
        const ResultTable table = connection.Query(QStringLiteral("select count(*) as N from tb_Prize"));
        benchmark::DoNotOptimize(table.Count());
    }
}
BENCHMARK(UnkeyedSelect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    QDir(dir.path()).mkdir(QStringLiteral("Data"));
    SetExeFolder(dir.path());
    if (!LoadEngineLibrary(QStringLiteral(VARNELO_BENCH_ENGINE)))
        return 1;
    CreateDatabase(dir.path() + QStringLiteral("/Data/Data.dll"));
    {
        DatabaseConnection plain;
        plain.Open(dir.path() + QStringLiteral("/plain.db"), QByteArray());
        plain.Execute(QStringLiteral("create table tb_Prize (id integer primary key, Sort integer)"));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    UnloadEngineLibrary();
    return 0;
}
