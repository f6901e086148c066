// Lists from files: 100,000 rows read from a text file, a GBK CSV and workbooks (shared and inline
// strings), and the same file through the import window until its names are in the text box, with the
// longest pause between processed events while it loads; 100,000 rows exported as a workbook and as text.
#include "BenchWindows.h"

#include "app/GridText.h"
#include "app/XlsxWriter.h"
#include "participants/ListFile.h"
#include "participants/ui/ufrmNameImport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringEncoder>
#include <QTimer>

#include <xlsxwriter.h>

#include <functional>

namespace {

constexpr int Rows = 100000;

QString g_folder;

QString RowName(int row)
{
    return QStringLiteral("参选人%1（部门%2）").arg(row).arg(row % 37);
}

QString FilePath(const char* name)
{
    return g_folder + u'/' + QString::fromLatin1(name);
}

void MakeFiles()
{
    QString text;
    QString csv = QStringLiteral("工号,姓名,部门\r\n");
    for (int row = 1; row <= Rows; ++row) {
        text += RowName(row) + QStringLiteral("\r\n");
        csv += QStringLiteral("%1,%2,\"部门,%3\"\r\n").arg(row, 6, 10, QChar(u'0')).arg(RowName(row)).arg(row % 37);
    }
    QStringEncoder gbk("GBK");
    const auto write = [](const char* name, const QByteArray& bytes) {
        QFile file(FilePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    };
    write("names.txt", text.toUtf8());
    write("staff.csv", gbk.encode(csv));
    // Inline strings, as the program's own export writes them.
    WriteGridXlsx(FilePath("inline.xlsx"), {QStringLiteral("工号"), QStringLiteral("姓名")}, Rows, [](int row) {
        return QStringList{QString::number(row + 1), RowName(row + 1)};
    });
    WriteGridXlsx(FilePath("one-column.xlsx"), {QStringLiteral("姓名")}, Rows,
                  [](int row) { return QStringList{RowName(row + 1)}; });
    // Shared strings, as spreadsheet programs write them.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(FilePath("shared.xlsx")).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_write_string(sheet, 0, 0, "工号", nullptr);
    worksheet_write_string(sheet, 0, 1, "姓名", nullptr);
    for (int row = 1; row <= Rows; ++row) {
        worksheet_write_number(sheet, static_cast<lxw_row_t>(row), 0, row, nullptr);
        worksheet_write_string(sheet, static_cast<lxw_row_t>(row), 1, RowName(row).toUtf8().constData(), nullptr);
    }
    workbook_close(workbook);
}

void ReadFile100k(benchmark::State& state, const char* name)
{
    for (auto _ : state) {
        const ListRows rows = ReadListFile(FilePath(name));
        if (rows.size() != Rows + (QString::fromLatin1(name).endsWith(u"txt") ? 0 : 1))
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.size());
    }
}

// An export of 100,000 rows of three columns, as a workbook and as the text file beside it.
void Export100k(benchmark::State& state, bool workbook)
{
    const QStringList titles{QStringLiteral("序号"), QStringLiteral("抽奖显示内容(不能重复)"),
                             QStringLiteral("中奖奖项")};
    const auto cells = [](int row) { return QStringList{QString::number(row + 1), RowName(row + 1), QString()}; };
    for (auto _ : state) {
        if (workbook)
            WriteGridXlsx(FilePath("export.xlsx"), titles, Rows, cells);
        else
            WriteGridText(FilePath("export.txt"), titles, Rows, cells);
    }
}

// The import window's load of a file, again and again, until arrived() says the names are there; a timer
// that wants to run every millisecond records the longest pause between processed events meanwhile.
void LoadThroughWindow(benchmark::State& state, const char* file,
                       const std::function<bool(TfrmNameImport&, QPlainTextEdit&)>& arrived)
{
    TfrmNameImport import;
    import.show();
    auto* text = import.findChild<QPlainTextEdit*>(QStringLiteral("mmName"));
    double longest = 0;
    for (auto _ : state) {
        text->clear();
        PauseProbe probe;
        import.LoadListFile(FilePath(file));
        QApplication::processEvents();
        probe.Stop();
        longest = std::max(longest, probe.LongestMs());
        if (!arrived(import, *text))
            state.SkipWithError("the names did not arrive");
    }
    state.counters["longest_gap_ms"] = longest;
    text->clear();
}

// A one-column workbook of 100,000 names until they are in the text box.
void WindowLoad100k(benchmark::State& state)
{
    LoadThroughWindow(state, "one-column.xlsx",
                      [](TfrmNameImport&, QPlainTextEdit& text) { return text.blockCount() == Rows; });
}

// A list just under the limits (1,990,000 lines of a realistic staff list) through the
// import window until its names are ready to import (held beside the box, which shows their start): the
// time, the longest pause between processed events, and the process's peak memory (measured first, before
// the other benchmarks use any).
void WindowLoadLargest(benchmark::State& state)
{
    constexpr int Lines = 1'990'000;
    constexpr int Chunk = 100'000;
    {
        QFile file(FilePath("largest.txt"));
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write the list");
        // Written a chunk at a time, so that the list made here does not count in the peak.
        for (int written = 0; written < Lines; written += Chunk) {
            const QStringList names = RealisticNames(std::min(Chunk, Lines - written), 20261214u + written);
            file.write((names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        }
    }
    LoadThroughWindow(state, "largest.txt", [](TfrmNameImport& import, QPlainTextEdit&) {
        // The list is held beside the box, which shows its start: the count says it is all there.
        return import.findChild<QLabel*>(QStringLiteral("lblRowCount"))->text() == QString::number(Lines);
    });
    state.counters["peak_mb"] = PeakMemoryMB();
    QFile::remove(FilePath("largest.txt"));
}

} // namespace

int main(int argc, char** argv)
{
    OffscreenBench bench(argc, argv);
    g_folder = bench.folder.Path();
    benchmark::RegisterBenchmark("WindowLoadLargest", WindowLoadLargest)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(1);
    MakeFiles();
    for (const char* name : {"names.txt", "staff.csv", "inline.xlsx", "shared.xlsx"})
        benchmark::RegisterBenchmark((std::string("Read100k/") + name).c_str(), ReadFile100k, name)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    for (const bool workbook : {true, false})
        benchmark::RegisterBenchmark(workbook ? "Export100k/xlsx" : "Export100k/txt", Export100k, workbook)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("WindowLoad100k", WindowLoad100k)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    return RunBenchmarks(
        argc, argv,
        {{"read 100,000 lines of text (ms)", "Read100k/names.txt", "", 1000.0},
         {"read 100,000 rows of a GBK CSV (ms)", "Read100k/staff.csv", "", 1000.0},
         {"read 100,000 rows of a workbook, inline strings (ms)", "Read100k/inline.xlsx", "", 2000.0},
         {"read 100,000 rows of a workbook, shared strings (ms)", "Read100k/shared.xlsx", "", 2000.0},
         {"export of 100,000 rows as a workbook (ms)", "Export100k/xlsx", "", 3000.0},
         {"export of 100,000 rows as text (ms)", "Export100k/txt", "", 3000.0},
         {"100,000 names from a workbook into the import box (ms)", "WindowLoad100k", "", 3000.0},
         {"longest pause between events during that load (ms)", "WindowLoad100k", "", 100.0, "longest_gap_ms"},
         {"1,990,000 lines of a staff list through the import window (ms)", "WindowLoadLargest", "", 20000.0},
         {"longest pause between events during that load (ms)", "WindowLoadLargest", "", 100.0, "longest_gap_ms"},
         {"peak memory of that load (MB)", "WindowLoadLargest", "", 500.0, "peak_mb"}});
}
