/*
 * Exercises the prize and participant store against a fresh keyed database made in a temporary
 * program folder. The fixture's helpers run SQL through the same SelectTable and ExecSql paths as
 * the program, and flatten each result row into the requested columns joined by "|", so expected
 * results can be given as short string lists. The tests cover numbering and ordering rules, how
 * winners are counted through the vb_Prize_HadNum view, which indexes the list queries use, and
 * whether the file opens in the sqlcipher client.
 */
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class Lucky : public testing::Test
{
protected:
    static QStringList Rows(const QString& sql, const QStringList& columns)
    {
        // Reads every row until Eof; each cell is read by column name, so a column missing from
        // the result yields whatever GetFieldValByName returns for it.
        ResultTable table = SelectTable(sql, DatabaseFile);
        QStringList rows;
        for (; !table.Eof(); table.Next()) {
            QStringList cells;
            for (const QString& column : columns)
                cells << table.GetFieldValByName(column);
            rows << cells.join(u'|');
        }
        return rows;
    }
    static QStringList HadNum()
    {
        return Rows(QStringLiteral(" select * \r\n from vb_Prize_HadNum \r\n order by sort asc \r\n"),
                    {QStringLiteral("Title"), QStringLiteral("HadNum")});
    }
    static QString CurrentTier()
    {
        // Picks the first prize in Sort order that still has places left; with no such prize,
        // value(0) returns an empty string.
        const QStringList rows = Rows(SqlLines({QStringLiteral(" select * "), QStringLiteral(" from vb_Prize_HadNum "),
                                                QStringLiteral(" where AllNum > HadNum "),
                                                QStringLiteral(" order by Sort asc"), QStringLiteral(" limit 1 ")}),
                                      {QStringLiteral("Title")});
        return rows.value(0);
    }
    static void AddPrize(const QString& title, int allNum, int perNum)
    {
        ASSERT_TRUE(InsertPrize(
            SqlLiteral(title), QString::number(allNum), QString::number(perNum), SqlLiteral(QString()),
            SqlLiteral(QString()),
            QString::number(SelectMaxPlusOne(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), DatabaseFile))));
    }
    static void Commit(const QString& prizeId, const QString& title)
    {
        // The update matches by title, so every participant sharing that title gets the prize.
        ASSERT_TRUE(ExecSql(SqlLines({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = ") + prizeId,
                                      QStringLiteral(" where Title =") + SqlLiteral(title)}),
                            DatabaseFile));
    }

    TempExeFolder m_folder;
    RecordingUserInterface m_ui;
};

} // namespace

TEST_F(Lucky, PrizesGetOrderValuesAndIdsAreNeverReused)
{
    AddPrize(QStringLiteral("一等奖"), 1, 1);
    AddPrize(QStringLiteral("二等奖"), 2, 1);
    // Deleting prize 2 leaves Sort values 1 and 2 for the remaining prizes: the highest Sort is
    // then 1, so 三等奖 gets 2 while its id is 3, not 2.
    ASSERT_TRUE(DeletePrize(QStringLiteral("2")));
    AddPrize(QStringLiteral("三等奖"), 3, 1);
    EXPECT_EQ(Rows(QStringLiteral("select * from vb_Prize_HadNum order by id"),
                   {QStringLiteral("id"), QStringLiteral("Title"), QStringLiteral("AllNum"), QStringLiteral("PerNum"),
                    QStringLiteral("PrizeTitle"), QStringLiteral("PicName"), QStringLiteral("Sort"),
                    QStringLiteral("HadNum")}),
              (QStringList{QStringLiteral("1|一等奖|1|1|||1|0"), QStringLiteral("3|三等奖|3|1|||2|0")}));

    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("a"))));
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("b"))));
    ASSERT_TRUE(DeleteAllParticipants());
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("c"))));
    // After everything is deleted, the next participant gets id 3, so ids are not reused; the new
    // participant also starts with no prize.
    EXPECT_EQ(Rows(QStringLiteral("select id, PrizeID is null as NoPrize from tb_Name"),
                   {QStringLiteral("id"), QStringLiteral("NoPrize")}),
              QStringList{QStringLiteral("3|1")});
}

TEST_F(Lucky, UpdatesChangeTheFieldsButNotTheOrder)
{
    AddPrize(QStringLiteral("一等奖"), 1, 1);
    ASSERT_TRUE(UpdatePrize(QStringLiteral("1"), SqlLiteral(QStringLiteral("特等奖")), QStringLiteral("2"),
                            QStringLiteral("1"), SqlLiteral(QStringLiteral("Tom's car")),
                            SqlLiteral(QStringLiteral("car.png"))));
    // Updating or deleting an id that does not exist still reports success and shows no message.
    EXPECT_TRUE(UpdatePrize(QStringLiteral("99"), SqlLiteral(QStringLiteral("x")), QStringLiteral("1"),
                            QStringLiteral("1"), SqlLiteral(QString()), SqlLiteral(QString())));
    EXPECT_TRUE(DeletePrize(QStringLiteral("99")));
    // The apostrophe in the gift text survives because SqlLiteral quoted it.
    EXPECT_EQ(Rows(QStringLiteral("select * from tb_Prize"),
                   {QStringLiteral("Title"), QStringLiteral("AllNum"), QStringLiteral("PrizeTitle"),
                    QStringLiteral("PicName"), QStringLiteral("Sort")}),
              QStringList{QStringLiteral("特等奖|2|Tom's car|car.png|1")});
    EXPECT_TRUE(m_ui.shown.empty());
}

TEST_F(Lucky, TheDrawnCountFollowsTheWinners)
{
    AddPrize(QStringLiteral("A"), 5, 3);
    AddPrize(QStringLiteral("B"), 1, 1);
    for (const char* name : {"p1", "p2", "p3", "p4", "p5", "twin", "twin"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromLatin1(name))));
    // With 5 places for A and 1 for B, nothing has been drawn yet.
    EXPECT_EQ(HadNum(), (QStringList{QStringLiteral("A|0"), QStringLiteral("B|0")}));

    for (const char* name : {"p1", "p2", "p3"})
        Commit(QStringLiteral("1"), QString::fromLatin1(name));
    EXPECT_EQ(HadNum(), (QStringList{QStringLiteral("A|3"), QStringLiteral("B|0")}));
    // A still has 5 − 3 = 2 places left, so it is still the current tier.
    EXPECT_EQ(CurrentTier(), QStringLiteral("A"));

    Commit(QStringLiteral("1"), QStringLiteral("twin")); // one commit marks both participants of that title
    EXPECT_EQ(HadNum(), (QStringList{QStringLiteral("A|5"), QStringLiteral("B|0")}));
    // A is full at 5 of 5, so the current tier moves to B.
    EXPECT_EQ(CurrentTier(), QStringLiteral("B"));

    Commit(QStringLiteral("2"), QStringLiteral("p1")); // a repeat winner moves to the new tier
    EXPECT_EQ(HadNum(), (QStringList{QStringLiteral("A|4"), QStringLiteral("B|1")}));
    // Moving p1 frees one place in A (4 of 5), so A becomes the current tier again even though B
    // is full.
    EXPECT_EQ(CurrentTier(), QStringLiteral("A"));

    ASSERT_TRUE(RenameParticipant(QStringLiteral("1"), SqlLiteral(QStringLiteral("p1 renamed"))));
    // The count follows the PrizeID, not the title, so renaming a winner leaves it unchanged.
    EXPECT_EQ(HadNum(), (QStringList{QStringLiteral("A|4"), QStringLiteral("B|1")}));

    ASSERT_TRUE(ClearPrizeWinners(QStringLiteral("1")));
    EXPECT_EQ(HadNum(), (QStringList{QStringLiteral("A|0"), QStringLiteral("B|1")}));

    ASSERT_TRUE(DeleteAllPrizes());
    ASSERT_TRUE(ClearAllWinners());
    EXPECT_EQ(Rows(QStringLiteral("select count(*) as N, count(PrizeID) as W from tb_Name"),
                   {QStringLiteral("N"), QStringLiteral("W")}),
              QStringList{QStringLiteral("7|0")});
    EXPECT_TRUE(HadNum().isEmpty());
}

TEST_F(Lucky, DeletingParticipants)
{
    for (const char* name : {"a", "b"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromLatin1(name))));
    ASSERT_TRUE(DeleteParticipant(QStringLiteral("1")));
    EXPECT_TRUE(DeleteParticipant(QStringLiteral("42")));
    // After "a" is deleted, looking up "A" finds nothing, while "B" still matches "b", so the
    // lookup ignores case.
    EXPECT_FALSE(NameExists(QStringLiteral("A")));
    EXPECT_TRUE(NameExists(QStringLiteral("B")));
}

// The statements that grow with the participant list must look rows up through an index.
TEST_F(Lucky, TheListQueriesUseTheIndexes)
{
    const std::pair<QString, const char*> cases[] = {
        {SqlLines({QStringLiteral(" select Title"), QStringLiteral(" from tb_Name"),
                   QStringLiteral(" where Lower(Title) = 'zhang'")}),
         "ix_Name_LowerTitle"},
        {SqlLines({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = 1"),
                   QStringLiteral(" where Title ='Zhang'")}),
         "ix_Name_Title"},
        {QStringLiteral("select HadNum from vb_Prize_HadNum"), "ix_Name_PrizeID"},
        {SqlLines(
             {QStringLiteral(" select Title "), QStringLiteral(" from tb_Name "), QStringLiteral(" where PrizeID =1")}),
         "ix_Name_PrizeID"},
    };
    for (const auto& [sql, index] : cases) {
        SCOPED_TRACE(index);
        // SQLite's explain query plan reports each step in its detail column, which names the
        // index used.
        const QStringList plan = Rows(QStringLiteral("explain query plan ") + sql, {QStringLiteral("detail")});
        EXPECT_TRUE(plan.join(u'\n').contains(QString::fromLatin1(index))) << plan.join(u'\n').toStdString();
    }
}

#ifndef _WIN32 // this machine's sqlcipher command-line client (the Windows smoke run reads its file with it)
// What the database tool makes must open in the engine's own client with the same key.
TEST(DatabaseTool, TheFileOpensInTheSqlcipherClient)
{
    // Runs the engine's command-line client on the database file and feeds it the key and queries
    // through standard input.
    const QString client = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    ASSERT_FALSE(client.isEmpty()) << "the sqlcipher client is part of the development packages";
    TempExeFolder folder;
    QProcess process;
    process.start(client, {folder.DataPath(QStringLiteral("Data.dll"))});
    ASSERT_TRUE(process.waitForStarted());
    process.write("PRAGMA key='" + DatabaseKey() + "';\n.tables\nselect count(*) from tb_Name;\n");
    process.closeWriteChannel();
    // Allows up to 30 seconds for the client to run the piped commands and exit.
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("tb_Name"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("tb_Prize")));
    EXPECT_TRUE(out.contains(QStringLiteral("vb_Prize_HadNum")));

    QProcess unkeyed;
    // Without the key, .tables must not list tb_Name.
    unkeyed.start(client, {folder.DataPath(QStringLiteral("Data.dll")), QStringLiteral(".tables")});
    ASSERT_TRUE(unkeyed.waitForFinished(30000));
    EXPECT_FALSE(QString::fromUtf8(unkeyed.readAllStandardOutput()).contains(QStringLiteral("tb_Name")))
        << "the file is readable without the key";
}
#endif
