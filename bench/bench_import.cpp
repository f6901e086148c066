// Target 2: one imported or generated line against one autocommit insert on an already open connection,
// with 0, 10,000 and 100,000 participants in the list. Each iteration times one line and one insert
// side by side, so drifts of the disk's commit time fall on both.
#include "BenchSupport.h"

#include "participants/NameImport.h"
#include "participants/NumberGenerator.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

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

void AgainstInsert(benchmark::State& state, const std::function<void()>& oneLine)
{
    EnsureParticipants(static_cast<int>(state.range(0)));
    DatabaseConnection connection;
    connection.Open(AppFilePath(DatabaseFile), DatabaseKey());
    qint64 lineNs = 0;
    qint64 insertNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        oneLine();
        lineNs += timer.nsecsElapsed();
        timer.start();
        connection.Execute(QStringLiteral("insert into tb_Name(Title) values('insert %1')").arg(++g_serial));
        insertNs += timer.nsecsElapsed();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["line_ms"] = static_cast<double>(lineNs) / iterations / 1e6;
    state.counters["insert_ms"] = static_cast<double>(insertNs) / iterations / 1e6;
    state.counters["ratio"] = static_cast<double>(lineNs) / static_cast<double>(insertNs);
}

void ImportLine(benchmark::State& state)
{
    AgainstInsert(state, [] { (void)ImportNames({QStringLiteral("导入 %1").arg(++g_serial)}, {}); });
}

void GenerateNumber(benchmark::State& state)
{
    NumberParams params;
    params.prefix = QStringLiteral("G");
    params.removeEnabled = false;
    AgainstInsert(state, [&params] {
        params.startNum = params.endNum = ++g_serial;
        (void)GenerateNumbers(params, {});
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchUserInterface ui;
    InstallUserInterface(&ui);
    BenchFolder folder;
    std::printf(
        "existence test plan: %s\n",
        qPrintable(QueryPlan(QStringLiteral(" select Title\r\n from tb_Name\r\n where Lower(Title) = 'x'\r\n"))));
    std::vector<Target> targets;
    for (const int existing : {0, 10000, 100000}) {
        const std::string size = std::to_string(existing);
        for (const auto& [name, function, what] :
             {std::tuple{"ImportLine", &ImportLine, "import, per line"},
              std::tuple{"GenerateNumber", &GenerateNumber, "generation, per number"}}) {
            benchmark::RegisterBenchmark(name, function)
                ->Arg(existing)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(1.0)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
            targets.push_back({std::string(what) + ", " + size + " existing / autocommit insert",
                               std::string(name) + "/" + size, "", 1.5, "ratio"});
        }
    }
    return RunBenchmarks(argc, argv, targets);
}
