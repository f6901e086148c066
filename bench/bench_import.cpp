// Target 2: one imported or generated line against one autocommit insert on an open connection, with
// 0, 10,000 and 100,000 participants already in the list.
#include "BenchSupport.h"

#include "participants/NameImport.h"
#include "participants/NumberGenerator.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int g_existing = -1;
int g_serial = 0;

// Brings the list to the size the benchmark asks for (sizes only grow across the run).
void EnsureParticipants(int existing)
{
    if (g_existing >= existing)
        return;
    const ResultTable count = SelectTable(QStringLiteral("select count(*) as N from tb_Name"), DatabaseFile);
    const int now = count.GetFieldValByName(QStringLiteral("N")).toInt();
    if (now < existing)
        AddParticipants(existing - now, QStringLiteral("existing-%1-").arg(existing));
    g_existing = existing;
}

void ImportOneLine(benchmark::State& state)
{
    EnsureParticipants(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const ImportCounts counts = ImportNames({QStringLiteral("导入 %1").arg(++g_serial)}, {});
        benchmark::DoNotOptimize(counts.saved);
    }
}

void GenerateOneNumber(benchmark::State& state)
{
    EnsureParticipants(static_cast<int>(state.range(0)));
    NumberParams params;
    params.prefix = QStringLiteral("G");
    params.removeEnabled = false;
    for (auto _ : state) {
        params.startNum = params.endNum = ++g_serial;
        const GenerateCounts counts = GenerateNumbers(params, {});
        benchmark::DoNotOptimize(counts.saved);
    }
}

void AutocommitInsert(benchmark::State& state)
{
    EnsureParticipants(static_cast<int>(state.range(0)));
    DatabaseConnection connection;
    connection.Open(AppFilePath(DatabaseFile), DatabaseKey());
    for (auto _ : state)
        connection.Execute(QStringLiteral("insert into tb_Name(Title) values('insert %1')").arg(++g_serial));
}

// Each size in turn: the baseline, then the two runs measured against it.
void Register()
{
    for (const int existing : {0, 10000, 100000}) {
        for (const auto& [name, function] : {std::pair{"AutocommitInsert", &AutocommitInsert},
                                             std::pair{"ImportOneLine", &ImportOneLine},
                                             std::pair{"GenerateOneNumber", &GenerateOneNumber}}) {
            benchmark::RegisterBenchmark(name, function)
                ->Arg(existing)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(0.5)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchUserInterface ui;
    InstallUserInterface(&ui);
    BenchFolder folder;
    Register();
    std::printf("existence test plan: %s\n",
                qPrintable(QueryPlan(QStringLiteral(" select Title\r\n from tb_Name\r\n where Lower(Title) = 'x'\r\n"))));
    std::vector<Target> targets;
    for (const char* size : {"0", "10000", "100000"}) {
        const std::string arg = std::string("/") + size;
        targets.push_back({std::string("import, per line, ") + size + " existing / insert", "ImportOneLine" + arg,
                           "AutocommitInsert" + arg, 1.5});
        targets.push_back({std::string("generation, per number, ") + size + " existing / insert",
                           "GenerateOneNumber" + arg, "AutocommitInsert" + arg, 1.5});
    }
    return RunBenchmarks(argc, argv, targets);
}
