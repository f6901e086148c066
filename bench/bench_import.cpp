// Target 2: bulk work near the disk's limit. 100,000 pasted lines through the import (into an empty list
// and into 100,000 existing names) and 1,000,000 generated numbers, each against its floor: the same
// existence tests and inserts through the same engine in one transaction. Every repetition runs the pair
// side by side on fresh copies of the same database, so a drift of the disk falls on both; the figure is
// the median ratio. Also the longest pause between processed events during the runs.
#include "BenchSupport.h"
#include "BenchWindows.h"

#include "app/TextHelper.h"
#include "participants/NameImport.h"
#include "participants/NumberGenerator.h"
#include "store/SqliteHelper.h"

#include "participants/ui/ufrmCreateNum.h"
#include "participants/ui/ufrmName.h"
#include "participants/ui/ufrmNameImport.h"
#include "store/DataChanges.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

QString g_template[2]; // the database with 0 and with 100,000 participants

// Lets pending events run, and keeps the longest time between two such moments.
class GapRecorder final : public IUserInterface
{
public:
    void ShowMessage(const QString& text) override { m_inner.ShowMessage(text); }
    void ShowInfo(const QString& text) override { m_inner.ShowInfo(text); }
    void ShowError(const QString& text) override { m_inner.ShowError(text); }
    bool AskYesNo(const QString& text) override { return m_inner.AskYesNo(text); }
    int AskErrorChoice(const QString& text, const QStringList& buttons) override
    {
        return m_inner.AskErrorChoice(text, buttons);
    }
    void ProcessPendingEvents() override
    {
        Mark();
        QCoreApplication::processEvents();
    }
    void Start()
    {
        m_longestMs = 0;
        m_since.start();
    }
    void Mark()
    {
        m_longestMs = std::max(m_longestMs, static_cast<double>(m_since.nsecsElapsed()) / 1e6);
        m_since.start();
    }
    [[nodiscard]] double LongestMs() const { return m_longestMs; }

private:
    BenchUserInterface m_inner;
    QElapsedTimer m_since;
    double m_longestMs = 0;
};

GapRecorder g_ui;

void FreshDatabase(int existing)
{
    const QString path = AppFilePath(DatabaseFile);
    QFile::remove(path);
    QFile::copy(g_template[existing > 0 ? 1 : 0], path);
}

// The floor: the same existence tests and inserts in one transaction, straight on the engine.
void Floor(const QStringList& titles)
{
    ProgramDatabase db;
    db.Execute(QStringLiteral("begin"));
    PreparedStatement exists(db, QStringLiteral("select 1 from tb_Name where Lower(Title) = ?1 limit 1"));
    PreparedStatement insert(db, QStringLiteral("insert into tb_Name(Title) values(?1)"));
    for (const QString& title : titles) {
        exists.BindText(1, LowerAscii(title));
        if (!exists.Step()) {
            insert.BindText(1, title);
            (void)insert.Step();
        }
    }
    db.Execute(QStringLiteral("commit"));
}

double Seconds(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void Pair(benchmark::State& state, int existing, const QStringList& titles, const std::function<void()>& run)
{
    double ratio = 0;
    double gap = 0;
    for (auto _ : state) {
        FreshDatabase(existing);
        g_ui.Start();
        const double ours = Seconds(run);
        g_ui.Mark();
        gap = g_ui.LongestMs();
        FreshDatabase(existing);
        const double floor = Seconds([&] { Floor(titles); });
        ratio = ours / floor;
        state.counters["ours_s"] = ours;
        state.counters["floor_s"] = floor;
    }
    state.counters["ratio"] = ratio;
    state.counters["longest_gap_ms"] = gap;
}

// Ascending names insert at the end of the indexes: the easy case, kept beside the realistic one.
QStringList AscendingLines()
{
    QStringList lines;
    lines.reserve(100000);
    for (int i = 1; i <= 100000; ++i)
        lines << QStringLiteral("导入的参选人 %1").arg(i);
    return lines;
}

// range(0): the participants already there; range(1): 0 a realistic staff list, 1 ascending names.
void Import100k(benchmark::State& state)
{
    static const QStringList realistic = RealisticNames(100000, 2026);
    static const QStringList ascending = AscendingLines();
    const int existing = static_cast<int>(state.range(0));
    const QStringList& lines = state.range(1) == 0 ? realistic : ascending;
    Pair(state, existing, lines, [&lines] { (void)ImportNames(lines, {}); });
}

// The numbers the generator makes from 1 to 1,000,000 with the prefix G.
const QStringList& GeneratedNumbers()
{
    static const QStringList numbers = [] {
        QStringList texts;
        texts.reserve(1000000);
        const int width = EffectiveWidth(3, 1000000);
        for (int n = 1; n <= 1000000; ++n)
            texts << FormatNumberText(n, width, QStringLiteral("G"), QString());
        return texts;
    }();
    return numbers;
}

void Generate1M(benchmark::State& state)
{
    NumberParams params;
    params.startNum = 1;
    params.endNum = 1000000;
    params.prefix = QStringLiteral("G");
    params.removeEnabled = false;
    Pair(state, 0, GeneratedNumbers(), [&params] { (void)GenerateNumbers(params, {}); });
}

// What a run through the real windows took: from the click to its result painted (seconds), the longest
// pause of the event loop until the open name list showed the new rows (a timer that wants to run every
// millisecond), and the time from the run's end to those rows shown (ms).
struct WindowRun
{
    double seconds = 0;
    double longestGapMs = 0;
    double listShownMs = 0;
};

WindowRun ClickThrough(QPushButton* button, TfrmName& list)
{
    WindowRun result;
    PauseProbe probe;
    QElapsedTimer run;
    run.start();
    button->click();
    QApplication::processEvents();
    result.seconds = static_cast<double>(run.nsecsElapsed()) / 1e9;
    // The open list reads the new rows on its own thread; the probe runs on until they are shown.
    QElapsedTimer reloading;
    reloading.start();
    while (list.Reloading())
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    result.listShownMs = static_cast<double>(reloading.nsecsElapsed()) / 1e6;
    probe.Stop();
    result.longestGapMs = probe.LongestMs();
    return result;
}

void ReportWindowRun(benchmark::State& state, const WindowRun& run, double floorSeconds)
{
    state.counters["ratio"] = run.seconds / floorSeconds;
    state.counters["longest_gap_ms"] = run.longestGapMs;
    state.counters["list_shown_ms"] = run.listShownMs;
}

// The operator's import: a staff list pasted into the import window and 导入 clicked, with the name list
// open.
void WindowImport100k(benchmark::State& state)
{
    static const QStringList realistic = RealisticNames(100000, 2026);
    static const QString pasted = realistic.join(u'\n');
    const int existing = static_cast<int>(state.range(0));
    DataChanges changes;
    TfrmNameImport import;
    import.AnnounceChanges(changes);
    TfrmName list;
    list.WatchChanges(changes);
    for (auto _ : state) {
        state.PauseTiming();
        FreshDatabase(existing);
        list.show();
        list.LoadNameList(false);
        import.show();
        import.findChild<QPlainTextEdit*>(QStringLiteral("mmName"))->setPlainText(pasted);
        QApplication::processEvents();
        state.ResumeTiming();
        const WindowRun run = ClickThrough(import.findChild<QPushButton*>(QStringLiteral("btnImport")), list);
        state.PauseTiming();
        FreshDatabase(existing);
        ReportWindowRun(state, run, Seconds([&] { Floor(realistic); }));
        state.ResumeTiming();
    }
}

// The operator's number run: 1 to 1,000,000 saved from the generator window, with the name list open.
void WindowGenerate1M(benchmark::State& state)
{
    DataChanges changes;
    TfrmCreateNum generator;
    generator.AnnounceChanges(changes);
    TfrmName list;
    list.WatchChanges(changes);
    const auto box = [&](const char* name) { return generator.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    for (auto _ : state) {
        state.PauseTiming();
        FreshDatabase(0);
        list.show();
        list.LoadNameList(false);
        generator.show();
        box("edtStartNum")->setText(QStringLiteral("1"));
        box("edtEndNum")->setText(QStringLiteral("1000000"));
        box("edtPrefix")->setText(QStringLiteral("G"));
        generator.findChild<QCheckBox*>(QStringLiteral("chkRemoveStr"))->setChecked(false);
        QApplication::processEvents();
        state.ResumeTiming();
        const WindowRun run = ClickThrough(generator.findChild<QPushButton*>(QStringLiteral("btnOK")), list);
        state.PauseTiming();
        FreshDatabase(0);
        ReportWindowRun(state, run, Seconds([&] { Floor(GeneratedNumbers()); }));
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallUserInterface(&g_ui);
    BenchFolder folder;
    std::printf(
        "existence test plan: %s\n",
        qPrintable(QueryPlan(QStringLiteral(" select Title\r\n from tb_Name\r\n where Lower(Title) = 'x'\r\n"))));
    g_template[0] = folder.Path() + QStringLiteral("/empty.db");
    QFile::copy(AppFilePath(DatabaseFile), g_template[0]);
    // The names already there are a staff list too (another seed), in the order it was imported.
    AddParticipantNames(RealisticNames(100000, 1999));
    g_template[1] = folder.Path() + QStringLiteral("/100k.db");
    QFile::copy(AppFilePath(DatabaseFile), g_template[1]);

    for (const int existing : {0, 100000})
        for (const int kind : {0, 1})
            benchmark::RegisterBenchmark("Import100k", Import100k)
                ->Args({existing, kind})
                ->Unit(benchmark::kSecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("WindowImport100k", WindowImport100k)
        ->Arg(0)
        ->Arg(100000)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("WindowGenerate1M", WindowGenerate1M)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(2)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("Generate1M", Generate1M)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    return RunBenchmarks(
        argc, argv,
        {{"import of a 100,000 staff list into 0 / floor", "Import100k/0/0", "", 1.5, "ratio"},
         {"import of a 100,000 staff list into 100,000 / floor", "Import100k/100000/0", "", 1.5, "ratio"},
         {"import of 100,000 ascending names into 0 / floor", "Import100k/0/1", "", 1.5, "ratio"},
         {"import of 100,000 ascending names into 100,000 / floor", "Import100k/100000/1", "", 1.5, "ratio"},
         {"through the window: staff list into 0 / floor", "WindowImport100k/0", "", 1.5, "ratio"},
         {"through the window: staff list into 100,000 / floor", "WindowImport100k/100000", "", 1.5, "ratio"},
         {"through the window: longest pause, into 0 (ms)", "WindowImport100k/0", "", 50.0, "longest_gap_ms"},
         {"through the window: longest pause, into 100,000 (ms)", "WindowImport100k/100000", "", 50.0,
          "longest_gap_ms"},
         {"the open name list showing the 200,000 after it (ms)", "WindowImport100k/100000", "", 2000.0,
          "list_shown_ms"},
         {"through the window: generation of 1,000,000 / floor", "WindowGenerate1M", "", 3.0, "ratio"},
         {"through the window: longest pause, generation (ms)", "WindowGenerate1M", "", 50.0, "longest_gap_ms"},
         {"the open name list showing the 1,000,000 after it (ms)", "WindowGenerate1M", "", 3000.0, "list_shown_ms"},
         {"generation of 1,000,000 / floor", "Generate1M", "", 3.0, "ratio"},
         {"longest pause between events, staff list into 0 (ms)", "Import100k/0/0", "", 50.0, "longest_gap_ms"},
         {"longest pause between events, staff list into 100,000 (ms)", "Import100k/100000/0", "", 50.0,
          "longest_gap_ms"},
         {"longest pause between events, generation (ms)", "Generate1M", "", 50.0, "longest_gap_ms"}});
}
