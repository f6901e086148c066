// The sealed list and the record: the document's exact bytes, the hash chain written with each stored
// round, forfeit, edit and restart, and the checker that recomputes an export (and names the first entry
// that does not agree).
#include "app/ConfigKeys.h"
#include "draw/DrawFixture.h"
#include "draw/DrawRecord.h"
#include "draw/Forfeits.h"
#include "draw/RecordCheck.h"
#include "draw/RecordExport.h"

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

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QList<QByteArray> RecordLines(const QByteArray& record)
{
    QList<QByteArray> lines = record.split('\n');
    lines.removeLast();
    return lines;
}

QJsonObject Entry(const QByteArray& line)
{
    return QJsonDocument::fromJson(line).object();
}

// The lines again as one record, every prev from line `from` on written anew: a forger who rewrote the
// chain after changing a line.
QByteArray Rechained(QList<QByteArray> lines, qsizetype from)
{
    for (qsizetype i = std::max<qsizetype>(from, 1); i < lines.size(); ++i) {
        const QByteArray prev = QCryptographicHash::hash(lines[i - 1], QCryptographicHash::Sha256).toHex();
        const qsizetype at = lines[i].indexOf("\"prev\":\"") + 8;
        lines[i].replace(at, 64, prev);
    }
    return lines.join('\n') + '\n';
}

#ifndef _WIN32 // Debian's chromium, which ./dev installs
// What the page says of the folder beside it, read by a real headless browser: the verdict line, or the
// self-test line.
QString PageSays(const QString& folder, const QString& query, const char* element)
{
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    EXPECT_FALSE(browser.isEmpty()) << "./dev installs chromium";
    if (browser.isEmpty())
        return QString();
    QTemporaryDir profile;
    QProcess process;
    process.start(
        browser,
        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
         QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
         QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
         QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path(),
         QStringLiteral("--allow-file-access-from-files"), QStringLiteral("--virtual-time-budget=30000"),
         QStringLiteral("--dump-dom"),
         QUrl::fromLocalFile(QDir(folder).filePath(RecordExport::VerifierPageFileName)).toString(QUrl::FullyEncoded) +
             query});
    EXPECT_TRUE(process.waitForFinished(120000));
    const QString dom = QString::fromUtf8(process.readAllStandardOutput());
    const qsizetype at = dom.indexOf(QStringLiteral("id=\"%1\"").arg(QString::fromLatin1(element)));
    if (at < 0)
        return QString();
    const qsizetype from = dom.indexOf(u'>', at) + 1;
    return dom.mid(from, dom.indexOf(u'<', from) - from);
}

#endif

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
// backslash and the blank ending a line escaped; its fingerprint is what sha256sum gives for those bytes.
TEST_F(Record, TheSealedDocumentIsExactlyTheFormatAndItsFingerprint)
{
    ASSERT_TRUE(IniWriteString(ConfigSection, ConfigKeys::MainTitle.text, QStringLiteral("年会 2026"), ConfigFile));
    AddTier(QStringLiteral("一等奖"), 2, 1, QStringLiteral("iPhone"));
    AddTier(QStringLiteral("二等奖"), 3, 3);
    for (const QString& name : {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("a\tb"),
                                QStringLiteral("back\\slash"), QStringLiteral("尾 ")})
        ASSERT_TRUE(AddParticipant(SqlLiteral(name)));
    DrawRecord::SealNow();
    const DrawRecord::Contents contents = DrawRecord::ReadContents();
    ASSERT_EQ(contents.documents.size(), 1);
    EXPECT_EQ(contents.documents[0], QByteArray("VARNELO-DRAW 1\n"
                                                "活动\t年会 2026\n"
                                                "规则\t每人最多中奖一次\n"
                                                "模式\t随机\n"
                                                "奖项\t1\t一等奖\tiPhone\t2\t1\n"
                                                "奖项\t2\t二等奖\t\t3\t3\n"
                                                "参与\t1\ta b\n"
                                                "参与\t2\tback\\u005Cslash\n"
                                                "参与\t3\t尾\\u0020\n"
                                                "参与\t4\t张三\n"
                                                "参与\t5\t李四\n"));
    // sha256sum of those bytes, by an independent tool.
    const QByteArray fingerprint = "7e70f1fbc4b6a989ba776ce741ae554f5d80c34d98f976cb45ca434ef9e1d7e7";
    const QList<QByteArray> lines = RecordLines(contents.record);
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject seal = Entry(lines[0]);
    EXPECT_EQ(seal.value(QStringLiteral("type")).toString(), QStringLiteral("seal"));
    EXPECT_EQ(seal.value(QStringLiteral("prev")).toString().toLatin1(), DrawRecord::FirstPrev);
    EXPECT_EQ(seal.value(QStringLiteral("list_sha256")).toString().toLatin1(), fingerprint);
    EXPECT_EQ(seal.value(QStringLiteral("participants")).toInt(), 5);
    EXPECT_EQ(seal.value(QStringLiteral("tiers")).toInt(), 2);
    EXPECT_EQ(seal.value(QStringLiteral("mode")).toString(), QStringLiteral("随机"));
    EXPECT_EQ(DrawRecord::CurrentShortFingerprint(), QStringLiteral("7E70 F1FB C4B6 A989"));
    EXPECT_EQ(RecordExport::SealedSummary(),
              QStringLiteral("名单已封存 · 5 人 · 2 个奖项 · 每人最多中奖一次 · 指纹 7E70 F1FB C4B6 A989"));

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
              QStringLiteral("[[21,\"新来的\"]]").toUtf8());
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
             d.replace("\tp17\n", "\tp71\n");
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
              QStringLiteral("自检：select(1…10, 00…1f, 3) = 2,6,4"));
    EXPECT_EQ(PageSays(folder, QStringLiteral("?auto"), "verdict"), RecordCheck::ConsistentText);

    const QString recordPath = QDir(folder).filePath(DrawRecord::RecordFileName);
    WriteAll(recordPath, WithAWinnerReplaced(RecordLines(ReadAll(recordPath))));
    const RecordCheck::Report tool = RecordCheck::CheckFolder(folder);
    ASSERT_EQ(tool.failedEntry, 3);
    EXPECT_EQ(PageSays(folder, QStringLiteral("?auto"), "verdict"), tool.lines.back());
}
#endif
