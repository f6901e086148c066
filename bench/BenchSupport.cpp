/*
 * Shared helpers for the benchmark programs: a user interface that prints instead of asking, a
 * temporary program folder holding a fresh database, SQL helpers that fill tiers and participants,
 * readings of the process's memory and processor time, and a runner that checks figures against
 * limits. BenchFolder has to be built before the helpers that pass DatabaseFile, since it sets the
 * program folder and creates the database inside it. RunBenchmarks runs the registered benchmarks
 * through RecordingReporter, which stores times and counters under each run's plain name, and then
 * looks every Target up in those maps.
 */
#include "BenchSupport.h"

#include "app/ExeFolder.h"
#include "store/DatabaseSchema.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <random>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <set>

void BenchUserInterface::ShowMessage(const QString& text)
{
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
}

void BenchUserInterface::ShowError(const QString& text)
{
    std::fprintf(stderr, "error: %s\n", qPrintable(text));
}

void BenchUserInterface::ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

BenchFolder::BenchFolder()
{
    // The Data folder must exist before the engine link and the database file are placed in it.
    QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
    // The program folder is set first, so the engine load and the database creation below refer to
    // the temporary directory.
    SetExeFolder(m_dir.path());
    const QString engine = m_dir.path() + QStringLiteral("/Data/qoxel.so");
    QFile::link(QStringLiteral(VARNELO_BENCH_ENGINE), engine);
    // A benchmark cannot run without the engine, so the process stops here.
    if (!LoadEngineLibrary(engine))
        std::abort();
    CreateDatabase(m_dir.path() + QStringLiteral("/Data/Data.dll"));
}

QString AddParticipantsSql(int count, const QString& prefix)
{
    // The recursive CTE counts from 1 to count, so count 3 with prefix P inserts P1, P2 and P3.
    // The seed row 1 is always produced, so a count below 1 still inserts prefix1.
    return QStringLiteral("insert into tb_Name(Title) with recursive c(x) as (select 1 union all select x + 1 from c "
                          "where x < %1) select %2 || x from c")
        .arg(count)
        .arg(SqlLiteral(prefix));
}

void AddParticipants(int count, const QString& prefix)
{
    ExecSql(AddParticipantsSql(count, prefix), DatabaseFile);
}

void AddTier(const QString& title, int allNum, int perNum)
{
    // The new tier's Sort is one above the current highest, or 1 when tb_Prize is empty.
    ExecSql(
        QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) values(%1, %2, %3, '', "
                       "'', (select ifnull(max(Sort), 0) + 1 from tb_Prize))")
            .arg(SqlLiteral(title))
            .arg(allNum)
            .arg(perNum),
        DatabaseFile);
}

QString QueryPlan(const QString& sql)
{
    ResultTable plan = SelectTable(QStringLiteral("explain query plan ") + sql, DatabaseFile);
    QStringList lines;
    // One detail string per plan step, joined with "; " into a single line.
    for (; !plan.Eof(); plan.Next())
        lines << plan.GetFieldValByName(QStringLiteral("detail"));
    return lines.join(QStringLiteral("; "));
}

double PeakMemoryMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is read as kilobytes, so dividing by 1024 gives megabytes.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

namespace {

// A run's name without its options (real_time, iterations:N, min_time:...), arguments kept.
std::string PlainName(const std::string& name)
{
    std::string plain;
    std::size_t start = 0;
    // Splits the name on '/' and drops option parts, which are parts containing ':' or
    // real_time/manual_time. For example, "SpaceToFirstSet/iterations:10/real_time" becomes
    // "SpaceToFirstSet" and "Import100k/0/0/repeats:3" becomes "Import100k/0/0".
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part != "real_time" && part != "manual_time" && part.find(':') == std::string::npos)
            plain += (plain.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return plain;
}

// Keeps each benchmark's real time per iteration, in milliseconds.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the benchmark; without, its single run.
        for (const Run& run : runs) {
            const std::string name = PlainName(run.run_name.str());
            // A median overwrites any time that an iteration run already stored, and the name is
            // marked so that later iteration runs of it are ignored.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                timesMs[name] = run.GetAdjustedRealTime() * Milliseconds(run.time_unit);
                for (const auto& [counter, value] : run.counters)
                    counters[name + "#" + counter] = value.value;
                medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians.count(name)) {
                // Accumulated real time is in seconds: 0.5 s over 10 iterations gives 50 ms per
                // iteration.
                timesMs[name] = run.real_accumulated_time * 1000.0 / static_cast<double>(run.iterations);
                for (const auto& [counter, value] : run.counters)
                    counters[name + "#" + counter] = value.value;
            }
        }
        // The usual console output is still printed.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> timesMs;
    std::map<std::string, double> counters;

private:
    static double Milliseconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1.0;
        case benchmark::kSecond:
            return 1e3;
        }
        return 1.0;
    }
    std::set<std::string> medians;
};

} // namespace

int RunBenchmarks(int argc, char** argv, const std::vector<Target>& targets)
{
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-58s %12s %10s  %s\n", "target", "figure", "limit", "");
    bool allMet = true;
    for (const Target& t : targets) {
        // A counter target reads "measured#counter" from counters, for example "Generate1M#ratio".
        // Any other target reads the time per iteration.
        const auto& source = t.counter.empty() ? reporter.timesMs : reporter.counters;
        const auto measured = source.find(t.counter.empty() ? t.measured : t.measured + "#" + t.counter);
        // A figure that was never reported, for example because of a filter, is skipped and does
        // not count as missed.
        if (measured == source.end())
            continue;
        double figure = measured->second;
        const bool ratio = !t.baseline.empty() || !t.counter.empty();
        if (!t.baseline.empty()) {
            const auto baseline = reporter.timesMs.find(t.baseline);
            if (baseline == reporter.timesMs.end())
                continue;
            // The time is divided by the baseline's time: 30 ms over 15 ms gives 2.0, which meets
            // a limit of 2.0.
            figure /= baseline->second;
        }
        const bool met = figure <= t.limit;
        allMet = allMet && met;
        std::printf("%-58s %11.3f%s %9.2f%s  %s\n", t.what.c_str(), figure, ratio ? "x " : "ms", t.limit,
                    ratio ? "x " : "ms", met ? "met" : "MISSED");
    }
    // The exit status is 1 if any target that was found misses its limit.
    return allMet ? 0 : 1;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time are added in seconds and microseconds separately, then combined.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QStringList RealisticNames(int count, unsigned seed)
{
    static const QString surnames = QStringLiteral(
        "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟"
        "谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
    static const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华建国文辉玲萍红鹏"
                                                "飞宇浩然子轩梓涵欣怡思雨雪梅志强晓东海燕丹宁萱琳晨阳博文嘉怡佳琪");
    static const QStringList departments = {QStringLiteral("财务部"),   QStringLiteral("销售部"),
                                            QStringLiteral("研发中心"), QStringLiteral("人力资源部"),
                                            QStringLiteral("市场部"),   QStringLiteral("行政部")};
    std::mt19937 random(seed);
    const auto pick = [&](int size) { return static_cast<int>(random() % static_cast<unsigned>(size)); };
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name = surnames[pick(static_cast<int>(surnames.size()))];
        // Two characters in all (30 %), three (60 %) or four (10 %).
        const int roll = pick(10);
        // A roll of 0–2 gives one given character, 3–8 gives two, and 9 gives three.
        const int givenCount = roll < 3 ? 1 : (roll < 9 ? 2 : 3);
        for (int k = 0; k < givenCount; ++k)
            name += given[pick(static_cast<int>(given.size()))];
        const int suffix = pick(10);
        // A suffix of 0 adds only a department, 1 adds a department and a staff number, 2–3 add
        // only a staff number, and 4–9 add nothing.
        if (suffix < 2)
            name += QStringLiteral("（%1）").arg(departments[pick(static_cast<int>(departments.size()))]);
        if (suffix >= 1 && suffix < 4)
            name += QStringLiteral("%1%2").arg(QChar(u'A' + pick(4))).arg(pick(100000), 5, 10, QChar(u'0'));
        names << name;
    }
    return names;
}

void AddParticipantNames(const QStringList& names)
{
    ProgramDatabase db;
    // All names are inserted in one transaction with a single prepared statement, rebinding
    // parameter 1 for each name. The result of each step is discarded.
    db.Execute(QStringLiteral("begin"));
    PreparedStatement insert(db, QStringLiteral("insert into tb_Name(Title) values(?1)"));
    for (const QString& name : names) {
        insert.BindText(1, name);
        (void)insert.Step();
    }
    db.Execute(QStringLiteral("commit"));
}
