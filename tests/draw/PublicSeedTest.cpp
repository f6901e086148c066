// 公开种子模式: the golden vector (written apart from the program by tests/data/public-seed/make.py) checked by the
// program, the script the export carries and the page in a real browser; a whole event with fresh numbers and
// a skipped one; a kill during a roll; and the forgeries the mode must catch.
#include "draw/PublicSeed.h"
#include "draw/DrawFixture.h"
#include "draw/DrawOptions.h"
#include "draw/DrawRecord.h"
#include "draw/Forfeits.h"
#include "draw/RecordCheck.h"
#include "draw/RecordExport.h"
#include "draw/RecordFiles.h"
#include "draw/Selection.h"

#include <QJsonArray>

#include <chrono>
#include <future>
#include <thread>

#include <functional>

static void InitRecordResources()
{
    Q_INIT_RESOURCE(verify);
}

namespace {

using namespace RecordFiles;

const QString GoldenFolder = QStringLiteral(VARNELO_TEST_DATA "/public-seed");

// What 复算.py says of a folder, and its exit code; -1 when Python could not run it.
std::pair<int, QString> ScriptSays(const QString& folder)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    EXPECT_FALSE(python.isEmpty()) << "./dev installs python3";
    QProcess process;
    process.start(python, {QDir(folder).filePath(RecordExport::RecomputeScriptFileName), folder});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QString()};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// A folder holding the golden vector's files beside the page and the script, as an export would.
void CopyGolden(const QString& to)
{
    InitRecordResources();
    for (const QString& name : {DrawRecord::DocumentFileName, DrawRecord::RecordFileName})
        WriteAll(QDir(to).filePath(name), ReadAll(QDir(GoldenFolder).filePath(name)));
    WriteAll(QDir(to).filePath(RecordExport::VerifierPageFileName), ReadAll(QStringLiteral(":/record/verify.html")));
    WriteAll(QDir(to).filePath(RecordExport::RecomputeScriptFileName),
             ReadAll(QStringLiteral(":/record/recompute.py")));
}

PublicSeed::Card Card(const char* by, const QStringList& numbers)
{
    return {QString::fromUtf8(by), numbers};
}

HallAnswer Hall()
{
    return {{Card("公证员", {QStringLiteral("3"), QStringLiteral("17"), QStringLiteral("42")}),
             Card("工会代表", {QStringLiteral("8")}), Card("来宾", {QStringLiteral("123456")})},
            false};
}

class PublicSeedDraw : public Draw
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DrawOptions::WritePublicSeed(true));
        m_session.SetMinimumRollTime(0);
    }
    // The presses before the first roll: the seal shows the 公示 page, then the hall's numbers are typed.
    void SealAndTakeHall()
    {
        m_session.OnSpaceKey(); // the first tier
        m_session.OnSpaceKey();
        EXPECT_TRUE(m_view.log.contains(QStringLiteral("notice"))) << "the 公示 page comes first";
        EXPECT_FALSE(m_view.rollTimer);
        m_view.hallAnswers = {Hall()};
        m_session.OnSpaceKey();
        EXPECT_TRUE(m_view.log.contains(QStringLiteral("ask hall numbers")));
        EXPECT_TRUE(m_view.drawArea.startsWith(QStringLiteral("现场数字\n3 · 17 · 42 ｜ 8 ｜ 123456")))
            << m_view.drawArea.toStdString();
        EXPECT_FALSE(m_view.rollTimer) << "the hall sees its numbers before anything rolls";
    }
    QList<QByteArray> Lines() { return RecordLines(DrawRecord::ReadContents().record); }
    // A whole round; the winners are the stored round's (the names that rolled were a show).
    QStringList Drawn()
    {
        (void)Round();
        QStringList names;
        for (const QJsonValue winner : Entry(Lines().back()).value(QStringLiteral("winners")).toArray())
            names << winner.toArray().at(1).toString();
        return names;
    }
    QString Export()
    {
        RecordExport::ExportTo(m_out.path());
        return m_out.path();
    }
    QTemporaryDir m_out;
};

} // namespace

TEST(PublicSeedVector, TheProgramTheScriptAndThePageAgreeOnTheGoldenVector)
{
    // The hashes of the method, against the values make.py printed.
    const QByteArray fingerprint =
        QByteArray::fromHex("9c55e3f73bd37dff421b1bf869c3e98795b63e11d0f0a0e0d155e35325d87d06");
    const QByteArray seed =
        PublicSeed::Seed(fingerprint, QByteArray(32, '\x01'), QStringLiteral("3.17.42./8./123456./"));
    EXPECT_EQ(seed.toHex(), "525bf6046ec07f58a011d87f15636ba3d1f0de93c6d94f182248ac70ec875afd");
    const QByteArray key = PublicSeed::RoundKey(seed, 1, 1);
    EXPECT_EQ(key.toHex(), "6ad1058c007afd0d4ea82569e8f2c83c8c361cb815a69c247cd614a89fa0a6eb");
    EXPECT_EQ(DrawSelection::select({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, key, 3), (std::vector<qint64>{2, 5, 7}));
    EXPECT_EQ(PublicSeed::HallString({Card("a", {QStringLiteral("3"), QStringLiteral("17"), QStringLiteral("42")}),
                                      Card("b", {QStringLiteral("8")}), Card("c", {QStringLiteral("123456")})}),
              QStringLiteral("3.17.42./8./123456./"));

    QTemporaryDir folder;
    CopyGolden(folder.path());
    const RecordCheck::Report report = RecordCheck::CheckFolder(folder.path());
    EXPECT_EQ(report.verdict, RecordCheck::Verdict::Consistent) << report.lines.join(u'\n').toStdString();
#ifndef _WIN32 // Debian's python3 and chromium, which ./dev installs
    const auto [code, said] = ScriptSays(folder.path());
    EXPECT_EQ(code, 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("一等奖 第 1 轮 中奖序号 2 5 7"))) << said.toStdString();
    EXPECT_EQ(PageSays(folder.path(), QStringLiteral("?auto"), "verdict"), RecordCheck::ConsistentText);
#endif
}

TEST(PublicSeedVector, TypedNumbersAreDigitsOfSixAtMost)
{
    const struct
    {
        const char* typed;
        std::optional<QStringList> numbers;
    } cases[] = {
        {"3 17 42", QStringList{QStringLiteral("3"), QStringLiteral("17"), QStringLiteral("42")}},
        {" 8，9、10 ", QStringList{QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")}},
        {"007", QStringList{QStringLiteral("007")}}, // as written: the card's digits, not their value
        {"1234567", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PublicSeed::ParseNumbers(QString::fromUtf8(c.typed)), c.numbers) << c.typed;
}

// A whole event: the seal and its page, the hall's numbers, rounds whose winners are the seed's, a forfeit
// redrawn after a fresh number, another redrawn without one, the close; the export checks out by the tool,
// the script and the page, and nothing is drawn after the close.
TEST_F(PublicSeedDraw, AWholeEventChecksOutEverywhere)
{
    AddTier(QStringLiteral("一等奖"), 2, 1);
    AddTier(QStringLiteral("二等奖"), 6, 3);
    AddNames(20);
    SealAndTakeHall();
    const QStringList first = Drawn();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(m_view.statuses.count(PublicSeed::RollingStatus), 1) << "the roll is a show";
    (void)Round();

    // A forfeit: the next press asks the hall for a fresh number first.
    const auto idOf = [](const QString& title) {
        return SelectTable(QStringLiteral("select id from tb_Name where Title = ") + SqlLiteral(title), DatabaseFile)
            .FieldAsInteger(0);
    };
    const qint64 tierOne =
        SelectTable(QStringLiteral("select id from tb_Prize where Title = '一等奖'"), DatabaseFile).FieldAsInteger(0);
    ASSERT_TRUE(Forfeits::GiveUp(idOf(first[0]), tierOne, QDateTime::currentDateTime()));
    m_session.AfterForfeit();
    m_view.hallAnswers = {HallAnswer{{Card("来宾", {QStringLiteral("5")})}, false}};
    m_session.OnSpaceKey();
    EXPECT_TRUE(m_view.log.contains(QStringLiteral("ask fresh number")));
    EXPECT_FALSE(m_view.rollTimer);
    const QStringList redrawn = Drawn();
    ASSERT_EQ(redrawn.size(), 1);

    // Another forfeit, redrawn without a fresh number: the record says so.
    ASSERT_TRUE(Forfeits::GiveUp(idOf(redrawn[0]), tierOne, QDateTime::currentDateTime()));
    m_session.AfterForfeit();
    m_view.hallAnswers = {HallAnswer{{}, true}};
    m_session.OnSpaceKey();
    EXPECT_EQ(m_view.status, SkippedStatus);
    (void)Round();
    (void)Round();
    (void)Round();

    QStringList types;
    for (const QByteArray& line : Lines())
        types << Entry(line).value(QStringLiteral("type")).toString();
    EXPECT_EQ(types.join(u' '), QStringLiteral("seal hall_asked seed roll round roll round forfeit hall_asked seed "
                                               "roll round forfeit hall_asked reseed_skipped roll round roll round "
                                               "roll round"));

    m_ui.answers = {true};
    m_session.MenuCloseAndReveal();
    const QJsonObject close = Entry(Lines().back());
    EXPECT_EQ(close.value(QStringLiteral("type")).toString(), QStringLiteral("close"));
    ProgramDatabase db;
    const QByteArray secret = *PublicSeed::StoredSecret(db);
    EXPECT_EQ(close.value(QStringLiteral("secret")).toString().toLatin1(), secret.toHex());
    EXPECT_TRUE(m_view.drawArea.contains(PublicSeed::ShortHex(secret))) << m_view.drawArea.toStdString();
    EXPECT_EQ(m_view.recordMark, DrawRecord::HeadMark());

    const QString folder = Export();
    const QByteArray document = ReadAll(QDir(folder).filePath(DrawRecord::DocumentFileName));
    EXPECT_TRUE(document.contains(("\n模式\t公开种子\n承诺\t" + PublicSeed::Commitment(secret).toHex() + '\n')));
    const RecordCheck::Report report = RecordCheck::CheckFolder(folder);
    EXPECT_EQ(report.verdict, RecordCheck::Verdict::Consistent) << report.lines.join(u'\n').toStdString();
    EXPECT_TRUE(report.lines.join(u'\n').contains(PublicSeed::SkippedReport));
#ifndef _WIN32
    const auto [code, said] = ScriptSays(folder);
    EXPECT_EQ(code, 0) << said.toStdString();
    EXPECT_EQ(PageSays(folder, QStringLiteral("?auto"), "verdict"), RecordCheck::ConsistentText);
#endif
    EXPECT_TRUE(RecordExport::ReportHtml().contains(PublicSeed::Caveat.toHtmlEscaped()));

    // After the close nothing more is drawn, not even a place set free again.
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = null where PrizeID is not null and id = "
                                       "(select min(id) from tb_Name where PrizeID is not null)"),
                        DatabaseFile));
    m_session.LoadCurrentPrize();
    m_session.OnSpaceKey();
    EXPECT_FALSE(m_view.rollTimer);
    EXPECT_EQ(m_view.status, PublicSeed::ClosedStatus);
    EXPECT_NE(Entry(Lines().back()).value(QStringLiteral("type")).toString(), QStringLiteral("roll"));
}

// A kill while names roll, and a new start: the round is drawn again and its winners are the same.
TEST_F(PublicSeedDraw, AKillDuringTheRollGivesTheSameWinnersAfterARestart)
{
    AddTier(QStringLiteral("一等奖"), 5, 5);
    AddNames(30);
    SealAndTakeHall();
    m_session.OnSpaceKey(); // the roll's entry is written: this is where the program dies
    m_session.RollTick();
    ASSERT_TRUE(m_session.RollRunning());
    const QString saved = m_folder.Path() + QStringLiteral("/before-stop.dll");
    const QString database = m_folder.DataPath(QStringLiteral("Data.dll"));
    ASSERT_TRUE(QFile::copy(database, saved));
    m_session.OnSpaceKey();
    const std::map<QString, QString> won = Holdings();
    ASSERT_EQ(Holders(QStringLiteral("一等奖")), 5);

    // The database as the kill left it, and a new program on it.
#ifdef _WIN32
    if (!QFile::remove(database))
        GTEST_SKIP() << "Windows keeps a file the program has open from being replaced";
#else
    ASSERT_TRUE(QFile::remove(database));
#endif
    ASSERT_TRUE(QFile::copy(saved, database));
    RecordingDrawView view;
    DrawSession again(view, 7);
    again.SetMinimumRollTime(0);
    again.LoadCurrentPrize();
    again.OnSpaceKey();
    again.RollTick();
    again.OnSpaceKey();
    EXPECT_EQ(Holdings(), won) << "the same five hold the prize";
    const DrawRecord::Contents contents = DrawRecord::ReadContents();
    const RecordCheck::Report report = RecordCheck::Check(contents.documents, contents.record);
    EXPECT_EQ(report.verdict, RecordCheck::Verdict::CannotRecompute) << "before the close the secret is the machine's";
    EXPECT_TRUE(report.lines.last().contains(QStringLiteral("机器承诺从未公开"))) << report.lines.last().toStdString();
}

// The forgeries the mode must catch, each named by the tool at its entry, and refused by the script and the
// page alike: a commitment never kept, a hall number changed, another secret, a fresh number tied to the
// wrong entry.
TEST_F(PublicSeedDraw, ForgeriesAreFoundByTheToolTheScriptAndThePage)
{
    AddTier(QStringLiteral("一等奖"), 3, 1);
    AddNames(10);
    SealAndTakeHall();
    const QStringList first = Drawn();
    const qint64 tier = SelectTable(QStringLiteral("select id from tb_Prize"), DatabaseFile).FieldAsInteger(0);
    const qint64 winner =
        SelectTable(QStringLiteral("select id from tb_Name where Title = ") + SqlLiteral(first[0]), DatabaseFile)
            .FieldAsInteger(0);
    ASSERT_TRUE(Forfeits::GiveUp(winner, tier, QDateTime::currentDateTime()));
    m_session.AfterForfeit();
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("新来的")))); // a second version of the document
    m_view.hallAnswers = {HallAnswer{{Card("来宾", {QStringLiteral("77")})}, false}};
    m_session.OnSpaceKey();
    (void)Drawn();
    m_ui.answers = {true};
    m_session.MenuCloseAndReveal();
    const QString folder = Export();
    const QString recordPath = QDir(folder).filePath(DrawRecord::RecordFileName);
    const QString secondPath = QDir(folder).filePath(DrawRecord::DocumentFileNameOf(2));
    const QList<QByteArray> lines = RecordLines(ReadAll(recordPath));
    const QByteArray second = ReadAll(secondPath);
    QStringList types;
    for (const QByteArray& line : lines)
        types << Entry(line).value(QStringLiteral("type")).toString();
    ASSERT_EQ(types.join(u' '),
              QStringLiteral("seal hall_asked seed roll round forfeit edit hall_asked seed roll round close"));
    ASSERT_EQ(RecordCheck::CheckFolder(folder).verdict, RecordCheck::Verdict::Consistent);

    const auto replaced = [&](QList<QByteArray> l, qsizetype line, const QByteArray& from, const QByteArray& to) {
        EXPECT_TRUE(l[line].contains(from)) << from.toStdString();
        l[line].replace(from, to);
        return Rechained(l, line + 1);
    };
    const auto hashOf = [&lines](qsizetype line) {
        return QCryptographicHash::hash(lines[line], QCryptographicHash::Sha256).toHex();
    };
    const QByteArray secret = Entry(lines[11]).value(QStringLiteral("secret")).toString().toLatin1();
    // The second version with another machine's commitment, and the record naming it.
    const QByteArray commitment = PublicSeed::Commitment(QByteArray(32, 'x')).toHex();
    QByteArray forgedSecond = second;
    forgedSecond.replace(PublicSeed::Commitment(QByteArray::fromHex(secret)).toHex(), commitment);
    const QByteArray forgedSha = QCryptographicHash::hash(forgedSecond, QCryptographicHash::Sha256).toHex();
    const QByteArray secondSha = QCryptographicHash::hash(second, QCryptographicHash::Sha256).toHex();
    const struct
    {
        const char* what;
        QByteArray record;
        QByteArray second; // the document's second version as given
        RecordCheck::Verdict verdict;
        qint64 entry;
    } cases[] = {
        {"the commitment never kept (the close dropped)", (lines.mid(0, 11)).join('\n') + '\n', second,
         RecordCheck::Verdict::CannotRecompute, 0},
        {"a hall number changed, the chain rewritten", replaced(lines, 2, "3.17.42./", "3.17.43./"), second,
         RecordCheck::Verdict::Inconsistent, 5},
        {"another secret revealed, the chain rewritten", replaced(lines, 11, secret, QByteArray(64, 'a')), second,
         RecordCheck::Verdict::Inconsistent, 3},
        {"a fresh number tied to another entry", replaced(lines, 8, hashOf(6), hashOf(0)), second,
         RecordCheck::Verdict::Inconsistent, 9},
        {"another commitment in a later version of the list", replaced(lines, 6, secondSha, forgedSha), forgedSecond,
         RecordCheck::Verdict::Inconsistent, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(recordPath, c.record);
        WriteAll(secondPath, c.second);
        const RecordCheck::Report report = RecordCheck::CheckFolder(folder);
        EXPECT_EQ(report.verdict, c.verdict) << report.lines.join(u'\n').toStdString();
        EXPECT_EQ(report.failedEntry, c.entry) << report.lines.join(u'\n').toStdString();
#ifndef _WIN32
        EXPECT_EQ(ScriptSays(folder).first, static_cast<int>(c.verdict));
        EXPECT_EQ(PageSays(folder, QStringLiteral("?auto"), "verdict"), report.lines.back()) << "the page agrees";
#endif
    }
}

// The script the export carries gives a verdict, never a traceback, for records that are not what it expects.
TEST_F(PublicSeedDraw, TheScriptGivesAVerdictForAnyRecord)
{
#ifdef _WIN32
    GTEST_SKIP() << "the script runs on Debian's python3 (./dev installs it), not on the Windows build";
#endif
    AddTier(QStringLiteral("一等奖"), 2, 2);
    AddNames(6);
    SealAndTakeHall();
    (void)Drawn();
    m_ui.answers = {true};
    m_session.MenuCloseAndReveal();
    const QString folder = Export();
    const QString recordPath = QDir(folder).filePath(DrawRecord::RecordFileName);
    const QList<QByteArray> lines = RecordLines(ReadAll(recordPath));
    ASSERT_EQ(ScriptSays(folder).first, 0);
    const auto with = [&lines](qsizetype at, const QByteArray& from, const QByteArray& to) {
        QList<QByteArray> l = lines;
        l[at].replace(from, to);
        return Rechained(l, at + 1);
    };
    const struct
    {
        const char* what;
        QByteArray record;
    } cases[] = {
        {"numbers as a number", with(2, "\"hall\":\"3.17.42./8./123456./\"", "\"hall\":3")},
        {"a line that is an array",
         [&] {
             QList<QByteArray> l = lines;
             l.insert(1, "[1,2]");
             return l.join('\n') + '\n';
         }()},
        {"a tier as a fraction", with(4, "\"tier\":1,", "\"tier\":1.5,")},
        {"a tier as true", with(4, "\"tier\":1,", "\"tier\":true,")},
        {"a line that is no JSON", with(3, "{", "{{")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(recordPath, c.record);
        const auto [code, said] = ScriptSays(folder);
        EXPECT_TRUE(code == 1 || code == 2) << code;
        EXPECT_FALSE(said.contains(QStringLiteral("Traceback"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("结论："))) << said.toStdString();
        EXPECT_NE(RecordCheck::CheckFolder(folder).verdict, RecordCheck::Verdict::Consistent);
    }
}

// A change to the list while the box for the numbers is open (by another window or program): the numbers
// are refused and asked for anew, and the record shows the second ask.
TEST_F(PublicSeedDraw, AChangeWhileTheNumbersAreTypedRefusesThem)
{
    AddTier(QStringLiteral("一等奖"), 2, 2);
    AddNames(6);
    m_session.OnSpaceKey();
    m_session.OnSpaceKey(); // sealed, the page shown
    m_view.whileAsked = [] { ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("后来的")))); };
    m_view.hallAnswers = {Hall()};
    m_session.OnSpaceKey();
    ASSERT_FALSE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.shown.back().text, PublicSeed::ChangedWhileAskedText);
    EXPECT_EQ(m_view.drawArea, DrawPrompt) << "no numbers on the stage";
    m_view.whileAsked = nullptr;
    m_view.hallAnswers = {Hall()};
    m_session.OnSpaceKey();
    (void)Drawn();
    QStringList types;
    for (const QByteArray& line : Lines())
        types << Entry(line).value(QStringLiteral("type")).toString();
    EXPECT_EQ(types.join(u' '), QStringLiteral("seal hall_asked edit hall_asked seed roll round"));
    m_ui.answers = {true};
    m_session.MenuCloseAndReveal();
    const RecordCheck::Report report = RecordCheck::CheckFolder(Export());
    EXPECT_EQ(report.verdict, RecordCheck::Verdict::Consistent) << report.lines.join(u'\n').toStdString();
    EXPECT_TRUE(report.lines.join(u'\n').contains(QStringLiteral("记录 4：") + PublicSeed::AskedAgainReport))
        << report.lines.join(u'\n').toStdString();
}

// An event that wants everyone able to compute everything at once: the secret goes public with the hall's
// numbers, and the record checks out before any close.
TEST_F(PublicSeedDraw, TheSecretCanGoPublicWithTheHallsNumbers)
{
    ASSERT_TRUE(DrawOptions::WriteRevealAtSeed(true));
    AddTier(QStringLiteral("一等奖"), 2, 2);
    AddNames(8);
    SealAndTakeHall();
    ProgramDatabase db;
    const QByteArray secret = *PublicSeed::StoredSecret(db);
    EXPECT_EQ(Entry(Lines().back()).value(QStringLiteral("secret")).toString().toLatin1(), secret.toHex());
    EXPECT_TRUE(
        m_view.drawArea.endsWith(QStringLiteral("机器秘密 ") + PublicSeed::ShortHex(secret) + QStringLiteral(" …")))
        << m_view.drawArea.toStdString();
    (void)Drawn();
    const QString folder = Export();
    const RecordCheck::Report report = RecordCheck::CheckFolder(folder);
    EXPECT_EQ(report.verdict, RecordCheck::Verdict::Consistent) << report.lines.join(u'\n').toStdString();
#ifndef _WIN32
    EXPECT_EQ(ScriptSays(folder).first, 0);
#endif
}

// The press after the last round offers 结束并公开 before the results; the results come at the next press.
TEST_F(PublicSeedDraw, TheLastRoundOffersTheClose)
{
    AddTier(QStringLiteral("一等奖"), 2, 2);
    AddNames(6);
    SealAndTakeHall();
    (void)Drawn();
    m_ui.answers = {true};
    m_session.OnSpaceKey();
    EXPECT_EQ(Entry(Lines().back()).value(QStringLiteral("type")).toString(), QStringLiteral("close"));
    EXPECT_EQ(m_view.status, PublicSeed::ClosedStatus);
    ASSERT_FALSE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.shown.back().text, CloseQuestionText(true, false));
    m_session.OnSpaceKey();
    EXPECT_EQ(m_ui.shown.back().text, QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？")) << "no second offer";
}

// A secret swapped in the database after the seal changes nothing that was committed to: later versions of
// the list keep the sealed commitment, and the secret revealed at the end then fails every checker.
TEST_F(PublicSeedDraw, ASecretSwappedAfterTheSealIsFound)
{
    AddTier(QStringLiteral("一等奖"), 2, 1);
    AddNames(6);
    SealAndTakeHall();
    ASSERT_TRUE(
        ExecSql(QStringLiteral("update tb_SealSecret set Secret = '") + QString(64, u'a') + u'\'', DatabaseFile));
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("新来的"))));
    m_view.hallAnswers = {Hall()};
    m_session.OnSpaceKey(); // the change asks the hall again first
    (void)Drawn();
    (void)Drawn();
    m_ui.answers = {true};
    m_session.MenuCloseAndReveal();
    const DrawRecord::Contents contents = DrawRecord::ReadContents();
    ASSERT_EQ(contents.documents.size(), 2);
    const auto commitmentOf = [](const QByteArray& document) {
        return document.mid(document.indexOf("承诺\t"), 64 + 7);
    };
    EXPECT_EQ(commitmentOf(contents.documents[1]), commitmentOf(contents.documents[0]));
    const QString folder = Export();
    const RecordCheck::Report report = RecordCheck::CheckFolder(folder);
    EXPECT_EQ(report.verdict, RecordCheck::Verdict::Inconsistent) << report.lines.join(u'\n').toStdString();
    EXPECT_TRUE(report.lines.back().contains(QStringLiteral("公开的机器秘密与名单公示中的承诺不符")));
#ifndef _WIN32
    EXPECT_EQ(ScriptSays(folder).first, 1);
#endif
}

// Another program holding the file when the numbers are typed: the write waits for it instead of dropping
// the numbers and asking the hall again.
TEST_F(PublicSeedDraw, NumbersTypedWhileAnotherProgramWritesAreKept)
{
    AddTier(QStringLiteral("一等奖"), 2, 2);
    AddNames(6);
    m_session.OnSpaceKey();
    m_session.OnSpaceKey(); // sealed, the page shown
    // The other program: a connection of its own on a thread of its own, holding the file for a moment.
    std::promise<void> holding; // outlives the thread, which sets it
    std::thread other;
    m_view.whileAsked = [&other, &holding] {
        other = std::thread([&holding] {
            ProgramDatabase holder;
            holder.Execute(QStringLiteral("begin exclusive"));
            holding.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        });
        holding.get_future().wait();
    };
    m_view.hallAnswers = {Hall()};
    m_session.OnSpaceKey();
    EXPECT_EQ(m_view.log.count(QStringLiteral("ask hall numbers")), 1);
    EXPECT_TRUE(m_view.statuses.contains(WaitingForFileStatus)) << "the file was held when the numbers came";
    EXPECT_EQ(m_view.status, HallTakenStatus);
    if (other.joinable())
        other.join();
    EXPECT_EQ(Entry(Lines().back()).value(QStringLiteral("type")).toString(), QStringLiteral("seed"));
}
