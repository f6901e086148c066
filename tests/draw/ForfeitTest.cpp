// A winner who is not in the hall gives up the prize (弃奖): the tier gets a free place that the next
// round draws again, and the forfeited participant is never drawn again until the record is cleared.
#include "draw/DrawFixture.h"
#include "store/DatabaseSchema.h"

namespace {

class Forfeit : public Draw, public testing::WithParamInterface<bool>
{
protected:
    static qint64 IdOf(const QString& title)
    {
        return SelectTable(QStringLiteral("select id from tb_Name where Title = ") + SqlLiteral(title), DatabaseFile)
            .GetFieldValByName(QStringLiteral("id"))
            .toLongLong();
    }
    // A tier of one place drawn, and the results shown: the winner's name.
    QStringList DrawToTheResults()
    {
        AddTier(QStringLiteral("一等奖"), 1, 1);
        AddNames(3);
        m_session.OnSpaceKey();
        const QStringList won = Round();
        m_ui.answers = {true}; // the next press asks; show the results
        m_session.OnSpaceKey();
        return won;
    }
    static int Forfeits()
    {
        return SelectTable(QStringLiteral("select count(*) as N from tb_Forfeit"), DatabaseFile)
            .GetFieldValByName(QStringLiteral("N"))
            .toInt();
    }
};

} // namespace

// Both repeat rules: a forfeit of the current tier draws one more round of one, never the forfeited name;
// a forfeit of an earlier tier returns the draw to it.
TEST_P(Forfeit, TheFreePlaceIsDrawnAgainWithoutTheForfeitedName)
{
    SetConfig("NotAllowRepeat", GetParam() ? "True" : "False");
    AddTier(QStringLiteral("一等奖"), 2, 2);
    AddTier(QStringLiteral("二等奖"), 3, 3);
    AddNames(6);
    m_session.OnSpaceKey();
    const QStringList first = Round();
    ASSERT_EQ(first.size(), 2);
    ASSERT_EQ(m_session.Title(), QStringLiteral("二等奖"));

    // 一等奖's first winner is not in the hall.
    ASSERT_TRUE(m_session.ForfeitAllowed());
    ASSERT_TRUE(ForfeitWinner(IdOf(first[0]), 1, QDateTime(QDate(2026, 12, 31), QTime(20, 15))));
    m_view.log.clear();
    m_session.AfterForfeit();
    EXPECT_TRUE(m_session.MayHaveWinners()) << "the other winner still holds 一等奖";
    EXPECT_EQ(Holdings().at(first[0]), QString());
    EXPECT_EQ(m_session.Title(), QStringLiteral("一等奖")) << "the earlier tier comes back first";
    EXPECT_EQ(m_view.status, Status("一等奖", 1, 1, 1, 2, 1)) << "a round of one";

    for (int roll = 0; roll < 30; ++roll) {
        m_session.OnSpaceKey();
        m_session.RollTick();
        EXPECT_FALSE(m_session.Pool().contains(first[0])) << "the forfeited name is out of every pool";
        ASSERT_EQ(m_session.RoundSet().size(), 1);
        if (roll < 29) {
            // Stop before the first tick of the next roll: a fresh roll each time.
            m_session.LoadCurrentPrize();
        }
    }
    m_session.OnSpaceKey();
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 2);
    EXPECT_EQ(m_session.Title(), QStringLiteral("二等奖"));
    EXPECT_EQ(
        SelectTable(QStringLiteral("select Title || '|' || PrizeTitle || '|' || ForfeitTime as R from tb_Forfeit"),
                    DatabaseFile)
            .GetFieldValByName(QStringLiteral("R")),
        first[0] + QStringLiteral("|一等奖|2026-12-31 20:15:00"));
}

INSTANTIATE_TEST_SUITE_P(RepeatRule, Forfeit, testing::Bool());

TEST_F(Forfeit, NotDuringARollAndClearedByARestart)
{
    AddTier(QStringLiteral("一等奖"), 3, 1);
    AddNames(4);
    m_session.OnSpaceKey();
    const QStringList won = Round();
    m_session.OnSpaceKey(); // a roll runs
    EXPECT_FALSE(m_session.ForfeitAllowed());
    m_session.RollTick();
    m_session.OnSpaceKey();
    EXPECT_TRUE(m_session.ForfeitAllowed());

    EXPECT_FALSE(ForfeitWinner(IdOf(won[0]), 2, QDateTime::currentDateTime())) << "not the tier the winner holds";
    EXPECT_EQ(Forfeits(), 0);
    ASSERT_TRUE(ForfeitWinner(IdOf(won[0]), 1, QDateTime::currentDateTime()));
    EXPECT_FALSE(ForfeitWinner(IdOf(won[0]), 1, QDateTime::currentDateTime())) << "a prize is given up once";
    EXPECT_EQ(Forfeits(), 1);

    m_ui.answers = {true};
    m_session.MenuRestartDraw();
    EXPECT_EQ(m_ui.shown[m_ui.shown.size() - 2].text,
              QStringLiteral("执行此操作将清除所有中奖记录，且不能恢复！是否继续执行？（包括弃奖记录）"));
    EXPECT_EQ(Forfeits(), 0);
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.Pool().size(), 4) << "after a restart everyone can be drawn again";

    // Deleting a participant deletes their forfeit rows.
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Forfeit(NameID, Title) values(%1, 'x')").arg(IdOf(won[0])),
                        DatabaseFile));
    ASSERT_EQ(Forfeits(), 1);
    ASSERT_TRUE(DeleteParticipant(QString::number(IdOf(won[0]))));
    EXPECT_EQ(Forfeits(), 0);
}

// Clearing the winners with the forfeits, or the participants with theirs, is one step: when the
// forfeits cannot be deleted (here a trigger another tool left refuses it), nothing changes, so no
// forfeited participant is left out of the draw without a record the operator can see.
TEST_F(Forfeit, WinnersOrParticipantsAreClearedWithTheirForfeitsOrNotAtAll)
{
    AddTier(QStringLiteral("一等奖"), 3, 1);
    AddNames(4);
    m_session.OnSpaceKey();
    const QStringList won = Round();
    ASSERT_TRUE(ForfeitWinner(IdOf(won[0]), 1, QDateTime::currentDateTime()));
    ASSERT_TRUE(ExecSql(QStringLiteral("create trigger keep before delete on tb_Forfeit "
                                       "begin select raise(abort, 'kept by another tool'); end"),
                        DatabaseFile));
    const auto winners = [] {
        return SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID is not null"), DatabaseFile)
            .GetFieldValByName(QStringLiteral("N"))
            .toInt();
    };
    const int before = winners();

    m_ui.answers = {true};
    m_session.MenuRestartDraw();
    EXPECT_EQ(winners(), before) << "the restart changed nothing";
    EXPECT_EQ(Forfeits(), 1);
    EXPECT_TRUE(m_ui.shown.back().text.contains(QStringLiteral("kept by another tool")))
        << m_ui.shown.back().text.toStdString();

    EXPECT_FALSE(DeleteParticipant(QString::number(IdOf(won[0]))));
    EXPECT_GT(IdOf(won[0]), 0) << "the participant is still there";
    EXPECT_FALSE(DeleteAllParticipantsAndForfeits());
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Name"), DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N"))
                  .toInt(),
              4);

    EXPECT_FALSE(DeleteAllPrizesWinnersAndForfeits());
    EXPECT_EQ(winners(), before) << "the tiers and their winners stay with the forfeit";
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Prize"), DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N")),
              QStringLiteral("1"));

    ASSERT_TRUE(ExecSql(QStringLiteral("drop trigger keep"), DatabaseFile));
    EXPECT_TRUE(ClearAllWinnersAndForfeits());
    EXPECT_EQ(winners(), 0);
    EXPECT_EQ(Forfeits(), 0);
}

// A winner gives up the prize while the results scroll: the stage goes back to the draw, and the results'
// music stops with the listing, as 返回抽奖界面 stops it.
TEST_F(Forfeit, AForfeitDuringTheResultsStopsTheirMusic)
{
    const QStringList won = DrawToTheResults();
    ASSERT_EQ(m_session.State(), DrawState::Results);
    ASSERT_TRUE(ForfeitWinner(IdOf(won[0]), 1, QDateTime::currentDateTime()));
    m_view.log.clear();
    m_session.AfterForfeit();
    EXPECT_TRUE(m_view.log.contains(QStringLiteral("music off"))) << m_view.log.join(u',').toStdString();
    EXPECT_EQ(m_session.State(), DrawState::Ready);
    EXPECT_FALSE(m_view.scrollTimer);
}

// After 返回抽奖界面 nothing rolls: a winner called at the end of the event and not in the hall can give
// up the prize, and the stage offers the place again.
TEST_F(Forfeit, AfterTheResultsAreLeftAForfeitIsWelcome)
{
    const QStringList won = DrawToTheResults();
    ASSERT_EQ(m_session.State(), DrawState::Results);
    m_session.MenuLeaveResults();
    EXPECT_TRUE(m_session.ForfeitAllowed());
    ASSERT_TRUE(ForfeitWinner(IdOf(won[0]), 1, QDateTime::currentDateTime()));
    m_session.AfterForfeit();
    EXPECT_EQ(m_session.State(), DrawState::Ready);
    EXPECT_EQ(m_session.Title(), QStringLiteral("一等奖"));
    m_session.OnSpaceKey();
    EXPECT_FALSE(m_session.ForfeitAllowed()) << "not while the place is drawn again";
}

// A database made before forfeits existed gains the table on the first start, and keeps every row.
TEST_F(Forfeit, AnOldDatabaseGainsTheTableAndKeepsItsRows)
{
    AddTier(QStringLiteral("一等奖"), 1, 1);
    AddNames(3);
    ASSERT_TRUE(ExecSql(QStringLiteral("drop table tb_Forfeit"), DatabaseFile));
    EnsureForfeitTable();
    EnsureForfeitTable(); // idempotent
    EXPECT_EQ(Forfeits(), 0);
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Name"), DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N")),
              QStringLiteral("3"));
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.Title(), QStringLiteral("一等奖"));
}
