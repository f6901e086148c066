// The sealed list and the record: the document's exact bytes, the hash chain written with each stored
// round, forfeit, edit and restart, and the checker that recomputes an export (and names the first entry
// that does not agree).
#include "app/ConfigKeys.h"
#include "draw/DrawFixture.h"
#include "draw/DrawOptions.h"
#include "draw/DrawRecord.h"
#include "draw/Forfeits.h"
#include "draw/RecordCheck.h"
#include "draw/RecordExport.h"
#include "draw/RecordFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace {
using namespace RecordFiles;

// A forger's record: the first winner of the third line (the first round) replaced by another of the 30,
// and the chain after it written anew.
QByteArray WithAWinnerReplaced(QList<QByteArray> lines)
{
    const QByteArray no =
        QByteArray::number(Entry(lines[2]).value(QStringLiteral("winners")).toArray().at(0).toArray().at(0).toInt());
    lines[2].replace("\"winners\":[[" + no + ",", "\"winners\":[[" + QByteArray::number(no.toInt() % 30 + 1) + ",");
    return Rechained(lines, 3);
}

class Record : public Draw
{
protected:
    // Two tiers of 3, 30 names, one round of each, exported: seal roll round roll round.
    QString ExportTwoRounds()
    {
        AddTier(QStringLiteral("一等奖"), 3, 3);
        AddTier(QStringLiteral("二等奖"), 3, 3);
        AddNames(30);
        m_session.OnSpaceKey();
        (void)Round();
        (void)Round();
        return Export();
    }
    QString Export()
    {
        RecordExport::ExportTo(m_out.path());
        return m_out.path();
    }
    QTemporaryDir m_out;
};

} // namespace

// The document as the format defines it: tabs, LF, numbers by the bytes of the names the stage shows, a
// backslash escaped, the groups kept out of every tier, each tier's scope and each person's groups (empty
// when none); its fingerprint is what sha256sum gives for those bytes.
TEST_F(Record, TheSealedDocumentIsExactlyTheFormatAndItsFingerprint)
{
    ASSERT_TRUE(IniWriteString(ConfigSection, ConfigKeys::MainTitle.text, QStringLiteral("年会 2026"), ConfigFile));
    ASSERT_TRUE(DrawOptions::WriteExcludedGroups({QStringLiteral("领导")}));
    AddTier(QStringLiteral("一等奖"), 2, 1, QStringLiteral("iPhone"));
    AddTier(QStringLiteral("二等奖"), 3, 3);
    ExecSql(QStringLiteral("update tb_Prize set Scope = '仅:正式员工' where Title = '二等奖'"), DatabaseFile);
    for (const QString& name : {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("a\tb"),
                                QStringLiteral("back\\slash"), QStringLiteral("尾 ")})
        ASSERT_TRUE(AddParticipant(SqlLiteral(name)));
    // As a cell may hold them: full-width and plain semicolons, blanks around a name.
    ExecSql(QStringLiteral("update tb_Name set Groups = '正式员工；研发部 ' where Title = '张三'"), DatabaseFile);
    ExecSql(QStringLiteral("update tb_Name set Groups = '领导' where Title = '李四'"), DatabaseFile);
    DrawRecord::SealNow();
    const DrawRecord::Contents contents = DrawRecord::ReadContents();
    ASSERT_EQ(contents.documents.size(), 1);
    EXPECT_EQ(contents.documents[0], QByteArray("VARNELO-DRAW 1\n"
                                                "活动\t年会 2026\n"
                                                "规则\t每人最多中奖一次\n"
                                                "模式\t随机\n"
                                                "不参与\t领导\n"
                                                "奖项\t1\t一等奖\tiPhone\t2\t1\t全部\n"
                                                "奖项\t2\t二等奖\t\t3\t3\t仅:正式员工\n"
                                                "参与\t1\ta b\t\n"
                                                "参与\t2\tback\\u005Cslash\t\n"
                                                "参与\t3\t尾 \t\n"
                                                "参与\t4\t张三\t正式员工;研发部\n"
                                                "参与\t5\t李四\t领导\n"));
    // sha256sum of those bytes, by an independent tool.
    const QByteArray fingerprint = "a8e96e1039d6667a2561957b13794925d34b702fd01088019b21984a4487f993";
    const QList<QByteArray> lines = RecordLines(contents.record);
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject seal = Entry(lines[0]);
    EXPECT_EQ(seal.value(QStringLiteral("type")).toString(), QStringLiteral("seal"));
    EXPECT_EQ(seal.value(QStringLiteral("prev")).toString().toLatin1(), DrawRecord::FirstPrev);
    EXPECT_EQ(seal.value(QStringLiteral("list_sha256")).toString().toLatin1(), fingerprint);
    EXPECT_EQ(seal.value(QStringLiteral("participants")).toInt(), 5);
    EXPECT_EQ(seal.value(QStringLiteral("tiers")).toInt(), 2);
    EXPECT_EQ(seal.value(QStringLiteral("mode")).toString(), QStringLiteral("随机"));
    EXPECT_EQ(DrawRecord::CurrentShortFingerprint(), QStringLiteral("A8E9 6E10 39D6 667A"));
    EXPECT_EQ(RecordExport::SealedSummary(),
              QStringLiteral("名单已封存 · 5 人 · 2 个奖项 · 每人最多中奖一次 · 指纹 A8E9 6E10 39D6 667A"));

    DrawRecord::SealNow(); // sealed once: nothing more is written
    EXPECT_EQ(RecordLines(DrawRecord::ReadContents().record).size(), 1);
}

// A whole event: rounds, a forfeit and its redraw, people added, renamed and removed after sealing, a
// restart. Every stored round has its entry in the chain, the stage shows each round's mark, and the
// export checks out: the checker recomputes every round.
TEST_F(Record, AWholeEventIsRecordedAndItsExportChecksOut)
{
    AddTier(QStringLiteral("一等奖"), 2, 1, QStringLiteral("iPhone"));
    AddTier(QStringLiteral("二等奖"), 6, 3);
    AddNames(20);
    m_session.OnSpaceKey();
    const QStringList first = Round();
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(m_view.recordMark.startsWith(QStringLiteral("记录 3 · "))) << m_view.recordMark.toStdString();
    EXPECT_FALSE(m_view.fingerprint.isEmpty());

    // Changes after sealing, by the name list: an addition, a rename, a removal.
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("新来的"))));
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set Title = '改名了' where Title = 'p7'"), DatabaseFile));
    ASSERT_TRUE(ExecSql(QStringLiteral("delete from tb_Name where Title = 'p8'"), DatabaseFile));
    (void)Round();

    // The first winner gives up the prize; the place is drawn again.
    const qint64 winner =
        SelectTable(QStringLiteral("select id from tb_Name where Title = ") + SqlLiteral(first[0]), DatabaseFile)
            .FieldAsInteger(0);
    ASSERT_TRUE(Forfeits::GiveUp(winner, 1, QDateTime::currentDateTime()));
    m_session.AfterForfeit();
    (void)Round();
    (void)Round();
    (void)Round();

    QStringList types;
    const QList<QByteArray> lines = RecordLines(DrawRecord::ReadContents().record);
    for (const QByteArray& line : lines)
        types << Entry(line).value(QStringLiteral("type")).toString();
    EXPECT_EQ(types.join(u' '), QStringLiteral("seal roll round edit roll round forfeit roll round roll round "
                                               "roll round"));
    const QJsonObject edit = Entry(lines[3]);
    EXPECT_EQ(QJsonDocument(edit.value(QStringLiteral("added")).toArray()).toJson(QJsonDocument::Compact),
              QStringLiteral("[[21,\"新来的\",\"\"]]").toUtf8());
    EXPECT_EQ(edit.value(QStringLiteral("removed")).toArray().size(), 1);
    EXPECT_EQ(edit.value(QStringLiteral("renamed")).toArray().at(0).toArray().at(1).toString(),
              QStringLiteral("改名了"));
    const QJsonObject redraw = Entry(lines[8]);
    EXPECT_EQ(redraw.value(QStringLiteral("tier")).toInt(), 1);
    EXPECT_EQ(redraw.value(QStringLiteral("round")).toInt(), 3) << "a redraw counts as the tier's next round";

    const RecordCheck::Report report = RecordCheck::CheckFolder(Export());
    EXPECT_EQ(report.verdict, RecordCheck::Verdict::Consistent) << report.lines.join(u'\n').toStdString();
    EXPECT_EQ(report.lines.back(), RecordCheck::ConsistentText);
    // The printed record: every round with its entry's mark and winners, the forfeit, the change, the head,
    // the method and the signature lines.
    const QString printed = RecordExport::ReportHtml();
    for (const QByteArray& line : lines) {
        const QJsonObject entry = Entry(line);
        if (entry.value(QStringLiteral("type")).toString() != u"round")
            continue;
        const QJsonArray drawn = entry.value(QStringLiteral("winners")).toArray().at(0).toArray();
        EXPECT_TRUE(printed.contains(QStringLiteral("%1 %2").arg(drawn.at(0).toInt()).arg(drawn.at(1).toString())));
    }
    for (const QString& part :
         {QStringLiteral("弃奖：序号"), QStringLiteral("名单或奖项变更：新增 1 人，删除 1 人，改名 1 人"),
          QStringLiteral("certutil -hashfile 名单公示.txt SHA256"), QStringLiteral("公证员："),
          QStringLiteral("工会代表："), QStringLiteral("操作员："),
          QString::fromLatin1(QCryptographicHash::hash(lines.back(), QCryptographicHash::Sha256).toHex())})
        EXPECT_TRUE(printed.contains(part)) << part.toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_out.filePath(QStringLiteral("名单公示-2.txt"))));
    EXPECT_TRUE(QFileInfo::exists(m_out.filePath(QStringLiteral("中奖名单.xlsx"))));

    // 重新开始抽奖: the record keeps every earlier entry and says from where they are void.
    m_ui.answers = {true};
    m_session.MenuRestartDraw();
    const QList<QByteArray> after = RecordLines(DrawRecord::ReadContents().record);
    ASSERT_EQ(after.size(), lines.size() + 1);
    EXPECT_EQ(Entry(after.back()).value(QStringLiteral("type")).toString(), QStringLiteral("restart"));
    (void)Round();
    EXPECT_EQ(RecordCheck::CheckFolder(Export()).verdict, RecordCheck::Verdict::Consistent);
}

// Who may be drawn for a tier: its scope, the groups kept out of every tier, the repeat rule and a forfeit,
// read from the database as the draw reads them.
TEST_F(Record, EachScopeMakesItsPool)
{
    AddNames(8);
    for (const auto& [title, groups] :
         {std::pair{"p1", "正式员工"}, std::pair{"p2", "正式员工;研发部"}, std::pair{"p3", "实习生"},
          std::pair{"p4", "领导"}, std::pair{"p5", "正式员工;领导"}, std::pair{"p6", "正式员工x"}})
        ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set Groups = '%1' where Title = '%2'")
                                .arg(QString::fromUtf8(groups), QString::fromLatin1(title)),
                            DatabaseFile));
    // p7 holds a prize, p8 gave one up.
    AddTier(QStringLiteral("一等奖"), 1, 1);
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = (select id from tb_Prize) where Title = 'p7'"),
                        DatabaseFile));
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Forfeit(NameID) select id from tb_Name where Title = 'p8'"),
                        DatabaseFile));
    struct Case
    {
        const char* scope;
        const char* excluded;
        bool once;
        const char* pool;
    };
    const Case cases[] = {
        {"全部", "", true, "p1 p2 p3 p4 p5 p6"},     {"全部", "", false, "p1 p2 p3 p4 p5 p6 p7"},
        {"仅:正式员工", "", true, "p1 p2 p5"}, // a group is matched whole: not 正式员工x
        {"仅:实习生;研发部", "", true, "p2 p3"},     {"除:正式员工", "", true, "p3 p4 p6"},
        {"全部", "领导", true, "p1 p2 p3 p6"},       {"仅:正式员工", "领导", false, "p1 p2"},
        {"除:实习生", "领导;研发部", true, "p1 p6"}, {"仅:无此组", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scope) + " / " + c.excluded);
        const CandidatePool pool = ReadCandidatePool(
            {c.once, Groups::ParseScope(QString::fromUtf8(c.scope)), Groups::Split(QString::fromUtf8(c.excluded))});
        QStringList names;
        for (qsizetype i = 0; i < pool.Size(); ++i)
            names << pool.Name(i);
        names.sort();
        EXPECT_EQ(names.join(u' '), QString::fromUtf8(c.pool));
        // The checker's own test of each person gives the same pool.
        QStringList checked;
        ResultTable rows =
            SelectTable(QStringLiteral("select Title, ifnull(Groups, '') as G, ifnull(PrizeID, '') as P, "
                                       "exists(select 1 from tb_Forfeit f where f.NameID = n.id) as F "
                                       "from tb_Name n order by Title"),
                        DatabaseFile);
        for (; !rows.Eof(); rows.Next()) {
            if (rows.GetFieldValByName(QStringLiteral("F")) == u"1" ||
                (c.once && !rows.GetFieldValByName(QStringLiteral("P")).isEmpty()))
                continue;
            if (Groups::Eligible(Groups::Split(rows.GetFieldValByName(QStringLiteral("G"))),
                                 Groups::ParseScope(QString::fromUtf8(c.scope)),
                                 Groups::Split(QString::fromUtf8(c.excluded))))
                checked << rows.GetFieldValByName(QStringLiteral("Title"));
        }
        EXPECT_EQ(checked, names);
    }
}

// A whole event with scopes: tiers draw only from their scope, a person given a group between rounds joins
// that scope, the stage shows each tier's scope, and the export checks out, by the tool and the page.
TEST_F(Record, AnEventWithScopesChecksOut)
{
    AddNames(12);
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set Groups = '正式员工' where Title in ('p1','p2','p3','p4')"),
                        DatabaseFile));
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set Groups = '领导' where Title = 'p5'"), DatabaseFile));
    ASSERT_TRUE(DrawOptions::WriteExcludedGroups({QStringLiteral("领导")}));
    AddTier(QStringLiteral("特等奖"), 3, 1);
    AddTier(QStringLiteral("阳光奖"), 2, 1);
    ASSERT_TRUE(
        ExecSql(QStringLiteral("update tb_Prize set Scope = '仅:正式员工' where Title = '特等奖'"), DatabaseFile));
    ASSERT_TRUE(
        ExecSql(QStringLiteral("update tb_Prize set Scope = '除:正式员工' where Title = '阳光奖'"), DatabaseFile));
    m_session.OnSpaceKey();
    EXPECT_EQ(m_view.scope, QStringLiteral("参与范围：正式员工"));
    const QStringList staff{QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("p4"),
                            QStringLiteral("p9")};
    QStringList first = Round();
    EXPECT_EQ(m_view.scope, QStringLiteral("参与范围：正式员工（4 人）"));
    // p9 becomes staff between rounds: the record takes the change in, and p9 is in the next pool.
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set Groups = '正式员工' where Title = 'p9'"), DatabaseFile));
    first += Round();
    EXPECT_EQ(m_view.scope, QStringLiteral("参与范围：正式员工（4 人）")) << "4 left of 5 after one winner";
    first += Round();
    for (const QString& name : first)
        EXPECT_TRUE(staff.contains(name)) << name.toStdString();
    QStringList second = Round();
    second += Round();
    for (const QString& name : second)
        EXPECT_FALSE(staff.contains(name) || name == u"p5") << name.toStdString();

    const QList<QByteArray> lines = RecordLines(DrawRecord::ReadContents().record);
    QJsonArray regrouped;
    for (const QByteArray& line : lines) {
        if (Entry(line).value(QStringLiteral("type")).toString() == u"edit")
            regrouped = Entry(line).value(QStringLiteral("regrouped")).toArray();
    }
    ASSERT_EQ(regrouped.size(), 1);
    EXPECT_EQ(regrouped.at(0).toArray().at(1).toString(), QStringLiteral("正式员工"));
    const QString folder = Export();
    const RecordCheck::Report report = RecordCheck::CheckFolder(folder);
    EXPECT_EQ(report.verdict, RecordCheck::Verdict::Consistent) << report.lines.join(u'\n').toStdString();
#ifndef _WIN32
    EXPECT_EQ(PageSays(folder, QStringLiteral("?auto"), "verdict"), RecordCheck::ConsistentText);
#endif
    // A forger who widens a scope in the published list: the fingerprint no longer matches.
    QFile document(QDir(folder).filePath(DrawRecord::DocumentFileName));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    QByteArray widened = document.readAll();
    document.close();
    widened.replace(QStringLiteral("\t仅:正式员工\n").toUtf8(), QStringLiteral("\t全部\n").toUtf8());
    WriteAll(document.fileName(), widened);
    EXPECT_EQ(RecordCheck::CheckFolder(folder).verdict, RecordCheck::Verdict::Inconsistent);
}

// A scope that holds fewer people than the places left cannot be drawn: the stage says so and nothing rolls.
TEST_F(Record, AScopeTooSmallForItsPlacesIsNotDrawn)
{
    AddNames(6);
    ASSERT_TRUE(
        ExecSql(QStringLiteral("update tb_Name set Groups = '特邀' where Title in ('p1','p2','p3')"), DatabaseFile));
    AddTier(QStringLiteral("特等奖"), 5, 5);
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Prize set Scope = '仅:特邀'"), DatabaseFile));
    m_session.OnSpaceKey();
    m_session.OnSpaceKey();
    EXPECT_FALSE(m_session.RollRunning());
    EXPECT_EQ(m_view.StatusText(), QStringLiteral("本奖项参与范围只有 3 人，名额 5"));
    EXPECT_EQ(RecordLines(DrawRecord::ReadContents().record).size(), 0) << "no roll is recorded";
    // One person is a scope too, visible as such.
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Prize set AllNum = 1, PerNum = 1"), DatabaseFile));
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set Groups = '' where Title in ('p2','p3')"), DatabaseFile));
    m_session.LoadCurrentPrize();
    EXPECT_EQ(Round(), QStringList{QStringLiteral("p1")});
    EXPECT_EQ(m_view.scope, QStringLiteral("参与范围：特邀（1 人）"));
}

// Whoever changes the list while names roll (another program on the file), the round is not stored and
// no round entry is written: the record never holds a round drawn from a list it does not know.
TEST_F(Record, AListChangedDuringTheRollStoresNeitherTheRoundNorItsEntry)
{
    AddTier(QStringLiteral("一等奖"), 3, 3);
    AddNames(10);
    m_session.OnSpaceKey();
    m_session.OnSpaceKey();
    m_session.RollTick();
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Name(Title) values ('闯入者')"), DatabaseFile));
    m_session.OnSpaceKey();
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 0);
    ASSERT_FALSE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.shown.back().text, ParticipantsChangedText);
    const QByteArray record = DrawRecord::ReadContents().record;
    EXPECT_FALSE(record.contains("\"type\":\"round\""));
    EXPECT_TRUE(RecordExport::ReportHtml().contains(QStringLiteral("开始滚动，没有停止")))
        << "the printed record shows it";

    // The next roll takes the change in first, and its round checks out.
    (void)Round();
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 3);
    EXPECT_EQ(RecordCheck::CheckFolder(Export()).verdict, RecordCheck::Verdict::Consistent);
}

// The results listing ends with the record's head, as the last reveal showed the last entry.
TEST_F(Record, TheResultsListingShowsTheHead)
{
    AddTier(QStringLiteral("一等奖"), 1, 1);
    AddNames(3);
    m_session.OnSpaceKey();
    (void)Round();
    const QString lastMark = m_view.recordMark;
    m_ui.answers = {true};
    m_session.OnSpaceKey();
    ASSERT_EQ(m_session.State(), DrawState::Results);
    EXPECT_EQ(lastMark, DrawRecord::HeadMark());
    EXPECT_TRUE(m_view.drawArea.endsWith(QStringLiteral("\r") + lastMark + QStringLiteral("\r")))
        << m_view.drawArea.toStdString();
}

// Prizes taken back and forfeits cleared outside a round (the prize list's 清空, the name list's 清空中奖记录)
// are recorded before the next roll, so the people they free may win again and the checker agrees.
TEST_F(Record, PrizesAndForfeitsClearedInTheListsAreRecorded)
{
    AddTier(QStringLiteral("一等奖"), 3, 3);
    AddNames(4);
    m_session.OnSpaceKey();
    (void)Round();
    ASSERT_TRUE(ClearPrizeWinners(QStringLiteral("1")));
    m_session.LoadCurrentPrize();
    const QStringList second = Round();
    const qint64 winner =
        SelectTable(QStringLiteral("select id from tb_Name where Title = ") + SqlLiteral(second[0]), DatabaseFile)
            .FieldAsInteger(0);
    ASSERT_TRUE(Forfeits::GiveUp(winner, 1, QDateTime::currentDateTime()));
    ASSERT_TRUE(ClearAllWinnersAndForfeits()); // as the name list's 清空 does it, without a restart
    m_session.LoadCurrentPrize();
    (void)Round();
    const QList<QByteArray> lines = RecordLines(DrawRecord::ReadContents().record);
    QStringList types;
    for (const QByteArray& line : lines)
        types << Entry(line).value(QStringLiteral("type")).toString();
    ASSERT_EQ(types.join(u' '), QStringLiteral("seal roll round edit roll round forfeit edit roll round"));
    EXPECT_EQ(Entry(lines[3]).value(QStringLiteral("released")).toArray().size(), 3);
    EXPECT_EQ(Entry(lines[7]).value(QStringLiteral("released")).toArray().size(), 2);
    EXPECT_EQ(Entry(lines[7]).value(QStringLiteral("restored")).toArray().size(), 1);
    EXPECT_EQ(Entry(lines.back()).value(QStringLiteral("pool_size")).toInt(), 4) << "everyone may win again";
    const RecordCheck::Report report = RecordCheck::CheckFolder(Export());
    EXPECT_EQ(report.verdict, RecordCheck::Verdict::Consistent) << report.lines.join(u'\n').toStdString();
}

// Tampered exports: each is found, and the first entry that does not agree is named.
TEST_F(Record, ATamperedExportIsFoundAndTheEntryNamed)
{
    const QString folder = ExportTwoRounds();
    const QString recordPath = QDir(folder).filePath(DrawRecord::RecordFileName);
    const QString documentPath = QDir(folder).filePath(DrawRecord::DocumentFileName);
    const QByteArray record = ReadAll(recordPath);
    const QByteArray document = ReadAll(documentPath);
    const QList<QByteArray> lines = RecordLines(record); // seal roll round roll round
    ASSERT_EQ(lines.size(), 5);
    ASSERT_EQ(RecordCheck::CheckFolder(folder).verdict, RecordCheck::Verdict::Consistent);

    struct Case
    {
        const char* what;
        std::function<QByteArray()> record;
        std::function<QByteArray()> document;
        qint64 entry;
    };
    const Case cases[] = {
        {"a changed byte",
         [&] {
             QList<QByteArray> l = lines;
             l[1].replace("\"time\":\"2", "\"time\":\"3");
             return l.join('\n') + '\n';
         },
         [&] { return document; }, 3},
        {"two lines swapped",
         [&] {
             QList<QByteArray> l = lines;
             l.swapItemsAt(3, 4);
             return l.join('\n') + '\n';
         },
         [&] { return document; }, 4},
        {"a line dropped",
         [&] {
             QList<QByteArray> l = lines;
             l.removeAt(1);
             return l.join('\n') + '\n';
         },
         [&] { return document; }, 2},
        {"a winner replaced, the chain rewritten", [&] { return WithAWinnerReplaced(lines); }, [&] { return document; },
         3},
        {"a list line edited", [&] { return record; },
         [&] {
             QByteArray d = document;
             d.replace("\tp17\t\n", "\tp71\t\n");
             return d;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(recordPath, c.record());
        WriteAll(documentPath, c.document());
        const RecordCheck::Report report = RecordCheck::CheckFolder(folder);
        EXPECT_EQ(report.verdict, RecordCheck::Verdict::Inconsistent) << report.lines.join(u'\n').toStdString();
        EXPECT_EQ(report.failedEntry, c.entry) << report.lines.join(u'\n').toStdString();
        EXPECT_TRUE(report.lines.back().startsWith(QStringLiteral("结论：不一致。记录 %1：").arg(c.entry)))
            << report.lines.back().toStdString();
#ifndef _WIN32
        EXPECT_EQ(PageSays(folder, QStringLiteral("?auto"), "verdict"), report.lines.back()) << "the page agrees";
#endif
    }
    WriteAll(recordPath, record);
    QFile::remove(documentPath);
    EXPECT_EQ(RecordCheck::CheckFolder(folder).verdict, RecordCheck::Verdict::CannotRecompute) << "no document";
}

#ifndef _WIN32 // Debian's chromium, which ./dev installs

// The page the export carries, in a real headless browser: the published vector, a good export, and a
// forged one (a winner replaced and the chain written anew) named at the entry the tool names.
TEST_F(Record, TheVerifierPageAgreesWithTheToolInARealBrowser)
{
    const QString folder = ExportTwoRounds();
    EXPECT_EQ(PageSays(folder, QStringLiteral("?selftest"), "selftest"),
              QStringLiteral("自检：select(1…10, 00…1f, 3) = 2,6,4；公开种子 1…10 = 2,5,7"));
    EXPECT_EQ(PageSays(folder, QStringLiteral("?auto"), "verdict"), RecordCheck::ConsistentText);

    const QString recordPath = QDir(folder).filePath(DrawRecord::RecordFileName);
    WriteAll(recordPath, WithAWinnerReplaced(RecordLines(ReadAll(recordPath))));
    const RecordCheck::Report tool = RecordCheck::CheckFolder(folder);
    ASSERT_EQ(tool.failedEntry, 3);
    EXPECT_EQ(PageSays(folder, QStringLiteral("?auto"), "verdict"), tool.lines.back());
}
#endif
