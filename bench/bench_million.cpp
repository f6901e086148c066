// A draw at 1,000,000 participants (a promotion's ticket numbers, a whole company), the tier scoped to a
// group of 900,000: the space press that starts a roll until the first set is painted, one tick of 100
// names, and the name list window loading, searching and sorting the million; the process's peak memory
// with the list shown.
#include "BenchSupport.h"

#include "BenchWindows.h"
#include "draw/DrawRecord.h"
#include "draw/PoolPreparer.h"
#include "draw/RecordCheck.h"
#include "draw/RecordExport.h"
#include "draw/Selection.h"
#include "store/SqliteHelper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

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
             {"drop index if exists ix_Name_SerialNo", "update tb_Name set SerialNo = null",
              "create index ix_Name_SerialNo on tb_Name (SerialNo)", "delete from tb_Record",
              "delete from tb_SealedList", "update tb_RecordState set ListChanged = 0, NextSerialNo = 1"})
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

// An export of the million and 300 rounds of 100, each round's pool, key and winners as the stage writes
// them, checked by the tool (varnelo-verify's check) and by 验证.html in headless chromium.
QString g_export;

void MakeExportOf300Rounds()
{
    if (!g_export.isEmpty())
        return;
    DrawRecord::SealNow();
    // The tier's pool as the stage reads it: whoever the benchmarks before stored stays out.
    const CandidatePool candidates =
        ReadCandidatePool({true, Groups::ParseScope(QStringLiteral("仅:正式员工")), QStringList()});
    std::vector<qint64> pool;
    for (qsizetype i = 0; i < candidates.Size(); ++i)
        pool.push_back(candidates.SerialNo(i));
    std::sort(pool.begin(), pool.end());
    const QString tier = QStringLiteral("一等奖");
    for (int rounds = 0; rounds < 300; ++rounds) {
        const QByteArray key = DrawSelection::NewKey();
        const std::vector<qint64> chosen = DrawSelection::select(pool, key, 100);
        QStringList numbers;
        for (const qint64 no : chosen)
            numbers << QString::number(no);
        std::map<qint64, QString> names;
        ForEachRow(
            QStringLiteral("select SerialNo, Title from tb_Name where SerialNo in (") + numbers.join(u',') + u')',
            [&names](const PreparedStatement& row) { names[row.ColumnInteger(0)] = row.ColumnText(1); }, DatabaseFile);
        std::vector<std::pair<qint64, QString>> winners;
        for (const qint64 no : chosen)
            winners.emplace_back(no, names[no]);
        DrawRecord::WithRecord([&](DrawRecord::RecordBook& book) {
            const int round = book.NextRound(1);
            (void)book.Append(
                DrawRecord::Entry(QStringLiteral("roll")).Add("tier", 1).Add("tier_title", tier).Add("round", round),
                1);
            (void)book.Append(DrawRecord::Entry(QStringLiteral("round"))
                                  .Add("tier", 1)
                                  .Add("tier_title", tier)
                                  .Add("round", round)
                                  .Add("pool_size", static_cast<qint64>(pool.size()))
                                  .Add("pool_sha256", QString::fromLatin1(DrawRecord::PoolSha256Hex(pool)))
                                  .Add("k", static_cast<qint64>(winners.size()))
                                  .Add("key", QString::fromLatin1(key.toHex()))
                                  .AddJson("winners", DrawRecord::NumberedNames(winners)),
                              1);
        });
        const std::set<qint64> won(chosen.cbegin(), chosen.cend());
        std::erase_if(pool, [&won](qint64 no) { return won.count(no) > 0; });
    }
    static QTemporaryDir folder;
    RecordExport::ExportTo(folder.path());
    g_export = folder.path();
}

void VerifyExport1M(benchmark::State& state)
{
    MakeExportOf300Rounds();
    for (auto _ : state) {
        const RecordCheck::Report report = RecordCheck::CheckFolder(g_export);
        if (report.verdict != RecordCheck::Verdict::Consistent)
            state.SkipWithError(qPrintable(report.lines.join(u'\n')));
    }
}
BENCHMARK(VerifyExport1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void VerifyPage1M(benchmark::State& state)
{
    MakeExportOf300Rounds();
    for (auto _ : state) {
        QTemporaryDir profile;
        QProcess browser;
        QElapsedTimer clock;
        clock.start();
        browser.start(QStringLiteral("chromium"),
                      {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                       QStringLiteral("--user-data-dir=") + profile.path(),
                       QStringLiteral("--allow-file-access-from-files"), QStringLiteral("--virtual-time-budget=600000"),
                       QStringLiteral("--dump-dom"),
                       QUrl::fromLocalFile(QDir(g_export).filePath(RecordExport::VerifierPageFileName))
                               .toString(QUrl::FullyEncoded) +
                           QStringLiteral("?auto")});
        if (!browser.waitForFinished(600000))
            state.SkipWithError("chromium did not finish");
        state.SetIterationTime(static_cast<double>(clock.elapsed()) / 1000.0);
        if (!QString::fromUtf8(browser.readAllStandardOutput()).contains(RecordCheck::ConsistentText))
            state.SkipWithError("the page did not say 结论：全部一致");
    }
}
BENCHMARK(VerifyPage1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
    // Everyone holds a group and the tier draws from one of them: the pool's read tests every row's groups.
    (void)ExecSql(QStringLiteral("update tb_Name set Groups = case when id % 10 = 0 then '实习生' "
                                 "else '正式员工;研发部' end"),
                  DatabaseFile);
    (void)ExecSql(QStringLiteral("update tb_Prize set Scope = '仅:正式员工'"), DatabaseFile);
    TFrmMain draw(1);
    draw.SetGuards(StageGuards::Off()); // the benchmark presses keys as fast as it likes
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
                       {"search of 1,000,000 (ms)", "Search1M", "", 2000},
                       {"verifying 1,000,000 and 300 rounds, the tool (ms)", "VerifyExport1M", "", 10000},
                       {"verifying 1,000,000 and 300 rounds, 验证.html in chromium (ms)", "VerifyPage1M", "", 60000}});
    const double peak = PeakMemoryMB();
    std::printf("peak memory with 1,000,000 participants shown: %.1f MB (limit 400 MB) %s\n", peak,
                peak <= 400 ? "met" : "MISSED");
    return result != 0 || peak > 400 ? 1 : 0;
}
