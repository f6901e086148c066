// The program killed (SIGKILL) at random moments of a draw, an import and a settings save: afterwards
// the program starts again, the database is sound, every winner and name stored before the kill is
// there exactly once, and the settings file is complete and readable.
#include "app/IniHelper.h"
#include "draw/DrawOptions.h"
#include "draw/DrawRecord.h"
#include "draw/PublicSeed.h"
#include "draw/RecordCheck.h"
#include "participants/NameImport.h"
#include "participants/SlicedRun.h"
#include "startup/DataFolderLock.h"
#include "startup/Startup.h"
#include "store/LuckyHelper.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <set>

namespace {

class Crash : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InsertPrize(SqlLiteral(QStringLiteral("一等奖")), QStringLiteral("100000"), QStringLiteral("5"),
                                SqlLiteral(QString()), SqlLiteral(QString()), QStringLiteral("1")));
        ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Name(Title) with recursive c(x) as (select 1 union all "
                                           "select x + 1 from c where x < 3000) select '参选人' || x from c"),
                            DatabaseFile));
    }

    // Starts the driver, lets it run for a random while, kills it and returns what it reported.
    QStringList RunAndKill(const char* scenario, int maxMs)
    {
        QProcess driver;
        driver.start(QStringLiteral(VARNELO_CRASH_DRIVER), {m_folder.Path(), QString::fromLatin1(scenario)});
        EXPECT_TRUE(driver.waitForStarted());
        QThread::msleep(300 + m_random.bounded(static_cast<quint32>(maxMs)));
        driver.kill(); // SIGKILL
        driver.waitForFinished();
        return QString::fromUtf8(driver.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Starts the driver, waits until it reports a line starting with first, lets it run for a random
    // while more, kills it and returns what it reported: the kill falls inside the work, however slow
    // the start.
    QStringList RunUntilThenKill(const char* scenario, const QString& first, int maxMs)
    {
        QProcess driver;
        driver.start(QStringLiteral(VARNELO_CRASH_DRIVER), {m_folder.Path(), QString::fromLatin1(scenario)});
        EXPECT_TRUE(driver.waitForStarted());
        QByteArray output;
        QElapsedTimer waited;
        waited.start();
        while (!output.contains(first.toUtf8()) && waited.elapsed() < 60000 && driver.state() == QProcess::Running) {
            driver.waitForReadyRead(100);
            output += driver.readAllStandardOutput();
        }
        EXPECT_TRUE(output.contains(first.toUtf8())) << "the driver never reported " << first.toStdString();
        QThread::msleep(m_random.bounded(static_cast<quint32>(maxMs)));
        driver.kill(); // SIGKILL
        driver.waitForFinished();
        output += driver.readAllStandardOutput();
        return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
    }

    // What a fresh start of the program does first: bind the engine and read the database.
    void StartsAgain()
    {
        UnloadEngineLibrary();
        EXPECT_EQ(PrepareDataAndEngine(), QString());
        const ResultTable check = SelectTable(QStringLiteral("pragma integrity_check"), DatabaseFile);
        EXPECT_EQ(check.GetFieldValByName(QStringLiteral("integrity_check")), QStringLiteral("ok"));
    }

    static int TitleCount(const QString& title, bool winnersOnly)
    {
        return SelectTable(QStringLiteral("select count(*) as N from tb_Name where Title = ") + SqlLiteral(title) +
                               (winnersOnly ? QStringLiteral(" and PrizeID is not null") : QString()),
                           DatabaseFile)
            .GetFieldValByName(QStringLiteral("N"))
            .toInt();
    }

    TempExeFolder m_folder;
    RecordingUserInterface m_ui;
    QRandomGenerator m_random{20261213};
};

} // namespace

// The holders the record's entries leave, by their numbers in the sealed list.
static std::set<qint64> RecordedHolders()
{
    std::set<qint64> holders;
    const QList<QByteArray> lines = DrawRecord::ReadContents().record.split('\n');
    for (const QByteArray& line : lines) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        const QString type = entry.value(QStringLiteral("type")).toString();
        if (type == u"round") {
            for (const QJsonValue winner : entry.value(QStringLiteral("winners")).toArray())
                holders.insert(winner.toArray().at(0).toInteger());
        } else if (type == u"forfeit") {
            holders.erase(entry.value(QStringLiteral("no")).toInteger());
        } else if (type == u"restart") {
            holders.clear();
        } else if (type == u"edit") {
            for (const char* key : {"released", "removed"}) {
                for (const QJsonValue no : entry.value(QString::fromLatin1(key)).toArray())
                    holders.erase(no.toInteger());
            }
        }
    }
    return holders;
}

static std::set<qint64> StoredHolders()
{
    std::set<qint64> holders;
    ForEachRow(
        QStringLiteral("select SerialNo from tb_Name where ifnull(PrizeID, '') <> ''"),
        [&holders](const PreparedStatement& row) { holders.insert(row.ColumnInteger(0)); }, DatabaseFile);
    return holders;
}

TEST_F(Crash, KilledDuringTheDraw)
{
    int committed = 0;
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        for (const QString& line : RunAndKill("draw", 1200)) {
            if (!line.startsWith(QStringLiteral("committed ")))
                continue;
            for (const QString& name : line.split(u' ', Qt::SkipEmptyParts).mid(1)) {
                EXPECT_EQ(TitleCount(name, true), 1) << name.toStdString();
                ++committed;
            }
        }
        StartsAgain();
        // Each stored round and its entry in the record: both or neither, and the record checks out.
        EXPECT_EQ(RecordedHolders(), StoredHolders());
        const DrawRecord::Contents contents = DrawRecord::ReadContents();
        const RecordCheck::Report report = RecordCheck::Check(contents.documents, contents.record);
        EXPECT_EQ(report.verdict, RecordCheck::Verdict::Consistent) << report.lines.join(u'\n').toStdString();
    }
    EXPECT_GT(committed, 0);
    const ResultTable duplicates = SelectTable(
        QStringLiteral("select count(*) as N from (select Title from tb_Name group by Title having count(*) > 1)"),
        DatabaseFile);
    EXPECT_EQ(duplicates.GetFieldValByName(QStringLiteral("N")), QStringLiteral("0"));
}

// 公开种子: kills at any moment of the draw never let a round come out other than the seed gives it; once the
// secret is made public every round recomputes, the ones drawn again after a kill included.
TEST_F(Crash, KilledDuringAPublicSeedDraw)
{
    ASSERT_TRUE(DrawOptions::WritePublicSeed(true));
    DrawRecord::SealNow();
    DrawRecord::WithRecord([](DrawRecord::RecordBook& book) {
        const QByteArray asked = PublicSeed::AppendAsked(book, false);
        ASSERT_TRUE(PublicSeed::AppendSeed(book,
                                           {{QStringLiteral("公证员"), {QStringLiteral("3"), QStringLiteral("17")}},
                                            {QStringLiteral("来宾"), {QStringLiteral("8")}}},
                                           false, asked));
    });
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        (void)RunAndKill("draw", 1200);
        StartsAgain();
        EXPECT_EQ(RecordedHolders(), StoredHolders());
    }
    DrawRecord::WithRecord([](DrawRecord::RecordBook& book) { PublicSeed::AppendClose(book); });
    const DrawRecord::Contents contents = DrawRecord::ReadContents();
    EXPECT_TRUE(contents.record.contains("\"type\":\"round\"")) << "some round was stored";
    const RecordCheck::Report report = RecordCheck::Check(contents.documents, contents.record);
    EXPECT_EQ(report.verdict, RecordCheck::Verdict::Consistent) << report.lines.join(u'\n').toStdString();
}

TEST_F(Crash, KilledDuringAnImport)
{
    int saved = 0;
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        for (const QString& line : RunAndKill("import", 1200)) {
            const QString name = line.section(u' ', 1);
            EXPECT_EQ(TitleCount(name, false), 1) << name.toStdString();
            ++saved;
        }
        StartsAgain();
    }
    EXPECT_GT(saved, 0);
    const ResultTable duplicates = SelectTable(
        QStringLiteral(
            "select count(*) as N from (select Lower(Title) from tb_Name group by Lower(Title) having count(*) > 1)"),
        DatabaseFile);
    EXPECT_EQ(duplicates.GetFieldValByName(QStringLiteral("N")), QStringLiteral("0"));
}

// A long import killed part-way: what it reported as committed is stored, at most the slice in flight is
// lost, the stored names are the list's first lines in order, and importing the same list again stores
// exactly what is missing.
TEST_F(Crash, KilledDuringALongImport)
{
    const auto stored = [] {
        QStringList titles;
        ResultTable rows =
            SelectTable(QStringLiteral("select Title from tb_Name where Title like '批量%' order by id"), DatabaseFile);
        for (; !rows.Eof(); rows.Next())
            titles << rows.GetFieldValByName(QStringLiteral("Title"));
        return titles;
    };
    QStringList list;
    for (int i = 0; i < 200000; ++i)
        list << QStringLiteral("批量%1").arg(i, 6, 10, QChar(u'0'));
    int reported = 0;
    qsizetype previous = 0;
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        // Each run imports the whole list again: the lines stored before are repeats.
        qsizetype lastReport = 0;
        for (const QString& line : RunUntilThenKill("bulk", QStringLiteral("committed-lines "), 600)) {
            if (line.startsWith(QStringLiteral("committed-lines ")))
                lastReport = line.section(u' ', 1).toInt();
        }
        reported += static_cast<int>(lastReport);
        StartsAgain();
        const QStringList titles = stored();
        EXPECT_GE(titles.size(), std::max(previous, lastReport)) << "every line counted as committed is stored";
        // One slice may have been committed just before the kill, unreported.
        EXPECT_LE(titles.size(), std::max(previous, lastReport + SliceMaxLines)) << "the slice in flight is lost";
        EXPECT_EQ(titles, list.mid(0, titles.size())) << "the list's first lines, in order";
        previous = titles.size();
    }
    EXPECT_GT(reported, 0) << "a kill fell inside the runs";

    const QStringList before = stored();
    const ImportCounts again = ImportNames(list, {});
    EXPECT_EQ(again.saved, list.size() - before.size());
    EXPECT_EQ(again.repeated, before.size());
    EXPECT_EQ(stored(), list);
}

TEST_F(Crash, KilledDuringSettingsSaves)
{
    const QString path = m_folder.DataPath(QStringLiteral("Config.ini"));
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        const QStringList lines = RunAndKill("settings", 1200);
        StartsAgain();
        if (lines.isEmpty())
            continue;
        // Every line of the file is whole, and every key of a complete save is there.
        const QString text = QString::fromUtf8(ReadFile(path));
        EXPECT_TRUE(text.startsWith(QStringLiteral("[Main]\r\n"))) << text.left(200).toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        for (const char* key :
             {"BackgroundPic", "MainTitle", "MainTitleFontColor", "SubTitlebottom", "LuckyFontColor", "NotAllowRepeat"})
            EXPECT_NE(IniReadString(ConfigSection, QString::fromLatin1(key), QStringLiteral("<missing>"), ConfigFile),
                      QStringLiteral("<missing>"))
                << key;
        EXPECT_TRUE(IniReadString(ConfigSection, QStringLiteral("MainTitle"), QString(), ConfigFile)
                        .startsWith(QStringLiteral("年会 ")));
    }
}

// A kill at any moment right after the stop of a round of a thousand names leaves the whole round
// stored or none of it.
TEST_F(Crash, KilledRightAfterAStopOfAThousandNames)
{
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Prize set PerNum = 1000"), DatabaseFile));
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Name(Title) with recursive c(x) as (select 3001 union all "
                                       "select x + 1 from c where x < 10000) select '参选人' || x from c"),
                        DatabaseFile));
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(run);
        QProcess driver;
        driver.start(QStringLiteral(VARNELO_CRASH_DRIVER), {m_folder.Path(), QStringLiteral("draw")});
        ASSERT_TRUE(driver.waitForStarted());
        QByteArray output;
        while (!output.contains("stopping 1000")) {
            ASSERT_TRUE(driver.waitForReadyRead(30000)) << output.toStdString();
            output += driver.readAllStandardOutput();
        }
        QThread::msleep(m_random.bounded(100U));
        driver.kill();
        driver.waitForFinished();
        StartsAgain();
        const int stored =
            SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID is not null"), DatabaseFile)
                .GetFieldValByName(QStringLiteral("N"))
                .toInt();
        EXPECT_EQ(stored % 1000, 0) << stored << " winners stored";
    }
}

// One copy of the program per Data folder: a second start leaves at once, touching nothing, and the
// lock of a killed copy does not keep the next start out.
TEST_F(Crash, ASecondCopyOnTheSameDataFolderStopsAtOnce)
{
    const QString heldText =
        QStringLiteral("抽奖程序已经在使用这个数据文件夹：") + QDir::cleanPath(m_folder.DataPath(QString()));
    const auto refused = [&] {
        QProcess second;
        second.start(QStringLiteral(VARNELO_CRASH_DRIVER), {m_folder.Path(), QStringLiteral("draw")});
        EXPECT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(heldText));
        EXPECT_TRUE(second.readAllStandardOutput().isEmpty()) << "it drew nothing";
    };
    const QByteArray database = ReadFile(m_folder.DataPath(QStringLiteral("Data.dll")));
    {
        DataFolderLock running; // this process stands for a copy that runs
        ASSERT_EQ(running.Acquire(), QString());
        refused();
        EXPECT_EQ(ReadFile(m_folder.DataPath(QStringLiteral("Data.dll"))), database);
        EXPECT_FALSE(QFileInfo::exists(m_folder.DataPath(QStringLiteral("Config.ini"))));
    }

    QProcess first;
    first.start(QStringLiteral(VARNELO_CRASH_DRIVER), {m_folder.Path(), QStringLiteral("draw")});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(first.waitForReadyRead(30000));
    refused();
    first.kill();
    first.waitForFinished();

    QProcess afterTheKill;
    afterTheKill.start(QStringLiteral(VARNELO_CRASH_DRIVER), {m_folder.Path(), QStringLiteral("draw")});
    ASSERT_TRUE(afterTheKill.waitForReadyRead(30000)) << afterTheKill.readAllStandardError().toStdString();
    EXPECT_TRUE(afterTheKill.readAllStandardOutput().startsWith("stopping"));
    afterTheKill.kill();
    afterTheKill.waitForFinished();
}

// A kill during a forfeit leaves the winner or the forfeit, never neither and never both.
TEST_F(Crash, KilledDuringAForfeit)
{
    int forfeits = 0;
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        for (const QString& line : RunAndKill("forfeit", 1200)) {
            const QStringList parts = line.split(u' ');
            if (parts.size() != 3 || parts[0] != u"forfeiting")
                continue;
            const QString holds =
                SelectTable(QStringLiteral("select ifnull(PrizeID, '') as P from tb_Name where id = ") + parts[1],
                            DatabaseFile)
                    .GetFieldValByName(QStringLiteral("P"));
            const int records =
                SelectTable(QStringLiteral("select count(*) as N from tb_Forfeit where NameID = ") + parts[1],
                            DatabaseFile)
                    .GetFieldValByName(QStringLiteral("N"))
                    .toInt();
            const bool winner = holds == parts[2] && records == 0;
            const bool forfeited = holds.isEmpty() && records == 1;
            EXPECT_TRUE(winner || forfeited)
                << line.toStdString() << " holds '" << holds.toStdString() << "' records " << records;
            forfeits += forfeited ? 1 : 0;
        }
        StartsAgain();
    }
    EXPECT_GT(forfeits, 0);
}
