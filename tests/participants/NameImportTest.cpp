#include "participants/NameImport.h"
#include "app/XlsxWriter.h"
#include "participants/ListFile.h"
#include "participants/NameList.h"
#include "participants/NumberGenerator.h"
#include "participants/SlicedRun.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace {

QStringList Titles()
{
    ResultTable rows = SelectTable(QStringLiteral("select Title from tb_Name order by id"), DatabaseFile);
    QStringList titles;
    for (; !rows.Eof(); rows.Next())
        titles << rows.GetFieldValByName(QStringLiteral("Title"));
    return titles;
}

} // namespace

TEST(NameImport, LinesOfAPastedText)
{
    const std::pair<const char16_t*, QStringList> cases[] = {
        {u"", {}},
        {u"a", {QStringLiteral("a")}},
        {u"a\r\n", {QStringLiteral("a")}},
        {u"a\r\n\r\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {u"a\nb\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {u"a\rb", {QStringLiteral("a"), QStringLiteral("b")}},
        {u"\r\n", {QString()}},
        {u"a\r\n\n", {QStringLiteral("a"), QString()}},
        {u"x\ty\tz\r\n", {QStringLiteral("x\ty\tz")}},
        // Every other Unicode line break, alone or before a CR LF; a no-break space is no break.
        {u"zhao\u2028qian\u2029sun", {QStringLiteral("zhao"), QStringLiteral("qian"), QStringLiteral("sun")}},
        {u"a\u0085b\vc\fd", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {u"a\u2028\r\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {u"a\u00a0b\u2028", {QString::fromUtf16(u"a\u00a0b")}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(SplitImportLines(QString::fromUtf16(text)), lines) << QString::fromUtf16(text).toStdString();
}

TEST(NameImport, EachNameIsStoredOnceAndCountedOnce)
{
    TempExeFolder folder;
    RecordingUserInterface ui;
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("Zhang"))));
    const QStringList lines = SplitImportLines(QString::fromUtf16(
        u" a \r\nA\r\n\r\n \t \r\n\u3000\u3000\r\n\tx\ty\t\r\nO'Neil\r\nzhang\r\n😀 \"q\"\r\nO'Neil\r\n"));
    std::vector<ImportCounts> reports;
    const ImportCounts counts = ImportNames(lines, [&](const ImportCounts& c) { reports.push_back(c); });
    EXPECT_EQ(counts.saved, 5);
    EXPECT_EQ(counts.repeated, 3);
    EXPECT_EQ(counts.empty, 2);
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Zhang"), QStringLiteral("a"), QStringLiteral("\u3000\u3000"),
                                     QStringLiteral("x y"), QStringLiteral("O'Neil"), QStringLiteral("😀 \"q\"")}));
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front().saved + reports.front().repeated + reports.front().empty, 0);
    EXPECT_EQ(reports.back().saved, 5);
    EXPECT_EQ(reports.back().done, static_cast<int>(lines.size()));
    EXPECT_GE(ui.pendingEventRuns, 1) << "pending events run while the lines are stored";

    // The same text again stores nothing.
    const ImportCounts again = ImportNames(lines, {});
    EXPECT_EQ(again.saved, 0);
    EXPECT_EQ(again.repeated, 8);
    EXPECT_TRUE(ui.shown.empty());
}

// A statement that fails (here a trigger refusing one name, standing for a full disk or a lock) rolls its
// slice back and stops the run; the message says how many lines were stored before it, and they are
// exactly the lines before that slice. Importing the same text again stores only what is missing.
TEST(NameImport, AFailureRollsItsSliceBackAndStopsTheRun)
{
    TempExeFolder folder;
    RecordingUserInterface ui;
    ASSERT_TRUE(ExecSql(QStringLiteral("create trigger refuse before insert on tb_Name when new.Title = 'bad' "
                                       "begin select raise(abort, 'refused'); end"),
                        DatabaseFile));
    // The refused line lies in the third slice at the latest.
    constexpr int Lines = 2 * SliceMaxLines + 20000;
    constexpr int Bad = 2 * SliceMaxLines + 10000;
    QStringList lines;
    for (int i = 1; i <= Lines; ++i)
        lines << (i == Bad ? QStringLiteral("bad") : QStringLiteral("n%1").arg(i));
    ImportCounts shown;
    const QString error = ErrorText([&] { (void)ImportNames(lines, [&](const ImportCounts& c) { shown = c; }); });
    const int stored = SelectTable(QStringLiteral("select count(*) as N from tb_Name"), DatabaseFile)
                           .GetFieldValByName(QStringLiteral("N"))
                           .toInt();
    EXPECT_EQ(error,
              QStringLiteral("导入中止：refused\n已经保存了前 %1 行，其后的名单没有保存，请重新导入。").arg(stored));
    EXPECT_GE(stored, SliceMaxLines) << "the slices before the failing one are kept";
    EXPECT_LT(stored, Bad) << "the failing slice is rolled back";
    EXPECT_EQ(shown.done, stored) << "the counters show committed lines only";
    EXPECT_EQ(shown.saved, stored);
    EXPECT_EQ(Titles().mid(0, 3), (QStringList{QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n3")}));
    EXPECT_EQ(Titles().back(), QStringLiteral("n%1").arg(stored)) << "the stored lines are the first ones";

    ASSERT_TRUE(ExecSql(QStringLiteral("drop trigger refuse"), DatabaseFile));
    const ImportCounts again = ImportNames(lines, {});
    EXPECT_EQ(again.saved, Lines - stored);
    EXPECT_EQ(again.repeated, stored);
}

// The generator's failure is the import's: the slices before it stay, the message says how far it got,
// and a second run fills in the rest.
TEST(NumberGenerator, AFailureRollsItsSliceBackAndStopsTheRun)
{
    TempExeFolder folder;
    RecordingUserInterface ui;
    constexpr int Numbers = 2 * SliceMaxLines + 20000;
    constexpr int Bad = 2 * SliceMaxLines + 10000;
    ASSERT_TRUE(ExecSql(QStringLiteral("create trigger refuse before insert on tb_Name when new.Title = '%1' "
                                       "begin select raise(abort, 'refused'); end")
                            .arg(Bad),
                        DatabaseFile));
    NumberParams params;
    params.startNum = 1;
    params.endNum = Numbers;
    params.fixLong = 1;
    params.removeEnabled = false;
    GenerateCounts shown;
    const QString error =
        ErrorText([&] { (void)GenerateNumbers(params, [&](const GenerateCounts& c) { shown = c; }); });
    const QStringList titles = Titles();
    EXPECT_EQ(error, QStringLiteral("生成号码中止：refused\n已经处理了前 %1 个号码，其后的号码没有保存，请重新生成。")
                         .arg(titles.size()));
    EXPECT_GE(titles.size(), SliceMaxLines);
    EXPECT_LT(titles.size(), Bad);
    EXPECT_EQ(shown.saved, titles.size()) << "the counters show committed numbers only";
    // Filled to the width of the range's end (6 digits).
    EXPECT_EQ(titles.back(), QStringLiteral("%1").arg(titles.size(), 6, 10, QChar(u'0')))
        << "the first numbers, in order";

    ASSERT_TRUE(ExecSql(QStringLiteral("drop trigger refuse"), DatabaseFile));
    const GenerateCounts again = GenerateNumbers(params, {});
    EXPECT_EQ(again.saved, Numbers - titles.size());
    EXPECT_EQ(Titles().size(), Numbers);
}

TEST(NumberGenerator, WidthsAndTexts)
{
    EXPECT_EQ(EffectiveWidth(3, 100), 3);
    EXPECT_EQ(EffectiveWidth(3, 1000), 4);
    EXPECT_EQ(EffectiveWidth(20, 5), 20);
    EXPECT_EQ(EffectiveWidth(9999999, 5), MaxNumberWidth) << "a width past any ticket number is capped";
    EXPECT_EQ(EffectiveWidth(3, 2147483647), 10);
    EXPECT_EQ(FormatNumberText(5, 20, QString(), QString()), QString(19, u'0') + u'5');
    EXPECT_EQ(FormatNumberText(1234, 3, QStringLiteral("A"), QStringLiteral("号")), QStringLiteral("A1234号"));
    EXPECT_EQ(FormatNumberText(7, 3, QString(), QString()), QStringLiteral("007"));
    EXPECT_EQ(NumberBoxValue(QStringLiteral(" 12 ")), 12);
    for (const char* bad : {"", "abc", "2147483648", "1 2", "$10"})
        EXPECT_TRUE(
            ErrorText([&] { (void)NumberBoxValue(QString::fromLatin1(bad)); }).startsWith(QStringLiteral("无效的数字")))
            << bad;
}

TEST(NumberGenerator, RunsOverTheRange)
{
    TempExeFolder folder;
    RecordingUserInterface ui;
    struct Case
    {
        const char* name;
        NumberParams params;
        int saved, repeated, removed;
        const char* first;
        const char* last;
    };
    NumberParams initial;
    NumberParams wide = initial;
    wide.startNum = 998;
    wide.endNum = 1000;
    NumberParams reversed = initial;
    reversed.startNum = 5;
    reversed.endNum = 4;
    NumberParams prefixed = initial;
    prefixed.prefix = QStringLiteral("A4");
    prefixed.endNum = 10;
    NumberParams all = initial;
    all.removeEnabled = false;
    all.startNum = 40;
    all.endNum = 41;
    NumberParams thirteen = initial;
    thirteen.removeStr = QStringLiteral("13");
    thirteen.prefix = QStringLiteral("T");
    thirteen.startNum = 112;
    thirteen.endNum = 131;
    const Case cases[] = {
        {"the initial settings", initial, 81, 0, 19, "001", "100"},
        {"the same again", initial, 0, 81, 19, nullptr, nullptr},
        {"width grows with the end", wide, 3, 0, 0, "0998", "1000"},
        {"end below start", reversed, 0, 0, 0, nullptr, nullptr},
        {"a prefix holding the excluded digit", prefixed, 0, 0, 10, nullptr, nullptr},
        {"exclusion off", all, 2, 0, 0, "040", "041"},
        {"one string, not a set of digits", thirteen, 17, 0, 3, "T112", "T129"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = static_cast<int>(Titles().size());
        const GenerateCounts counts = GenerateNumbers(c.params, {});
        EXPECT_EQ(counts.saved, c.saved);
        EXPECT_EQ(counts.repeated, c.repeated);
        EXPECT_EQ(counts.removed, c.removed);
        const QStringList added = Titles().mid(before);
        EXPECT_EQ(added.size(), c.saved);
        if (c.first) {
            EXPECT_EQ(added.front(), QString::fromLatin1(c.first));
            EXPECT_EQ(added.back(), QString::fromLatin1(c.last));
        }
    }
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("a001"))));
    NumberParams upper = initial;
    upper.prefix = QStringLiteral("A");
    upper.endNum = 1;
    EXPECT_EQ(GenerateNumbers(upper, {}).repeated, 1);
    EXPECT_TRUE(ui.shown.empty());
}

TEST(NameList, QueryAndFileNameStamp)
{
    EXPECT_TRUE(NameListSql(true).contains(QStringLiteral(" where n.PrizeID is not null \r\n order by p.id asc \r\n")));
    EXPECT_TRUE(NameListSql(false).endsWith(
        QStringLiteral(" left join tb_Prize p on n.PrizeID = p.id \r\n order by n.id asc \r\n")));
    EXPECT_EQ(ExportStamp(QDateTime(QDate(2015, 9, 12), QTime(14, 30, 5))), QStringLiteral("2015-09-12_143005"));
}

// The operator's round trip: a name list exported as a workbook and imported again stores the same names.
TEST(ListFileImport, AnExportedWorkbookImportsTheSameNames)
{
    TempExeFolder folder;
    const QStringList names{QStringLiteral("001"), QStringLiteral("张 小凡"), QStringLiteral("Ann\u00A0Lee"),
                            QStringLiteral("李四（财务部）")};
    const QString path = folder.Path() + QStringLiteral("names.xlsx");
    WriteGridXlsx(path, QStringList{QStringLiteral("序号"), QStringLiteral("抽奖显示内容(不能重复)")},
                  static_cast<int>(names.size()), [&](int row) {
                      return QStringList{QString::number(row + 1), names[row]};
                  });
    const ListRows rows = ReadListFile(path);
    ASSERT_TRUE(FirstRowIsHeader(rows));
    const ImportCounts counts = ImportNames(SplitImportLines(ListColumnText(rows, NameColumn(rows), true)), nullptr);
    EXPECT_EQ(counts.saved, names.size());
    EXPECT_EQ(Titles(), names);
}

// While a bulk run takes the write lock slice after slice, a write of the window's own thread (the stage
// storing a round) waits for the current slice only: the run steps aside before it takes the lock again.
TEST(NameImport, AWriteDuringTheRunIsNotPassedOver)
{
    TempExeFolder folder;
    RecordingUserInterface ui;
    bool sliceShown = false;
    bool tried = false;
    bool written = false;
    // Right after the first slice is shown, while the run holds its second.
    ui.onPendingEvents = [&] {
        if (!sliceShown || tried)
            return;
        tried = true;
        written = AddParticipant(SqlLiteral(QStringLiteral("from the stage")));
    };
    // Slow lines, so that the run holds slices of SliceMaxWorkMs for longer than a write waits.
    constexpr int Lines = 50;
    RunInSlices(
        Lines,
        [](qint64 index, ParticipantSlices& slices) {
            (void)slices.AddIfNew(QStringLiteral("n%1").arg(index));
            QThread::msleep((DatabaseBusyTimeoutMs + 2 * SliceMaxWorkMs) / Lines);
        },
        [] {}, [&] { sliceShown = true; });
    EXPECT_TRUE(tried);
    EXPECT_TRUE(written) << "the write was refused as locked";
    EXPECT_EQ(Titles().size(), Lines + 1);
}

// The stage storing a round while a long run works waits for the run's current line, not for the rest of
// its slice: the run ends the slice at the next line it sees the wait.
TEST(NameImport, AWriteDuringTheRunWaitsForOneLineNotTheSlice)
{
    TempExeFolder folder;
    RecordingUserInterface ui;
    std::atomic<int> linesDone{0};
    int linesDuringTheWrite = -1;
    bool sliceShown = false;
    ui.onPendingEvents = [&] {
        if (!sliceShown || linesDuringTheWrite >= 0)
            return;
        const int before = linesDone;
        EXPECT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("from the stage"))));
        linesDuringTheWrite = linesDone - before;
    };
    // A slice of slow lines lasts SliceMaxWorkMs: about 50 lines of 20 ms.
    constexpr int Lines = 150;
    RunInSlices(
        Lines,
        [&](qint64 index, ParticipantSlices& slices) {
            (void)slices.AddIfNew(QStringLiteral("n%1").arg(index));
            QThread::msleep(20);
            ++linesDone;
        },
        [] {}, [&] { sliceShown = true; });
    EXPECT_GE(linesDuringTheWrite, 0);
    EXPECT_LE(linesDuringTheWrite, 20) << "the write waited for the rest of the slice";
    EXPECT_EQ(Titles().size(), Lines + 1);
}

// A second bulk run started from a window while the first runs (the generator saved during a long import)
// waits for the first, saying so, and then stores everything; the first's counters keep moving meanwhile
// though its loop is below the second's on the stack.
TEST(NameImport, ASecondBulkRunWaitsForTheFirstAndBothStoreEverything)
{
    TempExeFolder folder;
    RecordingUserInterface ui;
    constexpr int Lines = 50;
    int outerPublished = 0;
    int outerPublishedDuringInner = 0;
    bool innerRunning = false;
    bool started = false;
    int waitingSaid = 0;
    int innerPublished = 0;
    ui.onPendingEvents = [&] {
        if (outerPublished == 0 || started)
            return;
        started = true;
        innerRunning = true;
        RunInSlices(
            3, [](qint64 index, ParticipantSlices& slices) { (void)slices.AddIfNew(QStringLiteral("g%1").arg(index)); },
            [] {}, [&] { ++innerPublished; }, [&] { ++waitingSaid; });
        innerRunning = false;
    };
    // Slow lines: the first run holds the write lock, slice after slice, for longer than a write waits.
    RunInSlices(
        Lines,
        [](qint64 index, ParticipantSlices& slices) {
            (void)slices.AddIfNew(QStringLiteral("n%1").arg(index));
            QThread::msleep((DatabaseBusyTimeoutMs + 2 * SliceMaxWorkMs) / Lines);
        },
        [] {},
        [&] {
            ++outerPublished;
            if (innerRunning)
                ++outerPublishedDuringInner;
        });
    ASSERT_TRUE(started);
    EXPECT_EQ(waitingSaid, 1);
    EXPECT_GE(innerPublished, 1);
    EXPECT_GE(outerPublishedDuringInner, 1) << "the first run's counters froze while the second waited";
    EXPECT_EQ(Titles().size(), Lines + 3);
}

// A window opened during a run (a modal dialog, an event loop of its own) keeps the run's loop from coming
// back until it closes: the run's counters keep moving meanwhile.
TEST(NameImport, TheCountersKeepMovingWhileAWindowOpenedDuringTheRunIsOpen)
{
    TempExeFolder folder;
    RecordingUserInterface ui;
    constexpr int Lines = 40;
    int published = 0;
    int publishedInTheWindow = -1;
    ui.onPendingEvents = [&] {
        if (published == 0 || publishedInTheWindow >= 0)
            return;
        const int before = published;
        QEventLoop window;
        QTimer::singleShot(2 * SliceMaxWorkMs + 500, &window, &QEventLoop::quit);
        window.exec();
        publishedInTheWindow = published - before;
    };
    RunInSlices(
        Lines,
        [](qint64 index, ParticipantSlices& slices) {
            (void)slices.AddIfNew(QStringLiteral("n%1").arg(index));
            QThread::msleep(4 * SliceMaxWorkMs / Lines);
        },
        [] {}, [&] { ++published; });
    EXPECT_GE(publishedInTheWindow, 1) << "the counters froze while the window was open";
    EXPECT_EQ(Titles().size(), Lines);
}
