// Fairness of the whole draw: complete rounds from the space press to the stored winner.
#include "draw/DrawSession.h"
#include "draw/RecordingDrawView.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

QStringList Winners()
{
    ResultTable rows =
        SelectTable(QStringLiteral("select Title from tb_Name where PrizeID is not null order by Title"), DatabaseFile);
    QStringList titles;
    for (; !rows.Eof(); rows.Next())
        titles << rows.GetFieldValByName(QStringLiteral("Title"));
    return titles;
}

} // namespace

// 2,000 events of one winner from five names: the stored winners fit the uniform distribution (the
// chi-square bound is what a fair draw exceeds once in a million), and each event of three winners
// without repeats stores three different names.
TEST(Fairness, StoredWinnersAreUniformAndNeverRepeatedWithinATier)
{
    TempExeFolder folder;
    RecordingUserInterface ui;
    RecordingDrawView view;
    AddTier(QStringLiteral("奖"), 1, 1);
    for (const char* name : {"甲", "乙", "丙", "丁", "戊"})
        ASSERT_TRUE(AddParticipant(SqlLiteral(QString::fromUtf8(name))));
    DrawSession session(view, 8128);
    std::map<QString, int> wins;
    const int events = 2000;
    for (int event = 0; event < events; ++event) {
        session.OnSpaceKey(); // load
        session.OnSpaceKey(); // roll
        session.RollTick();
        session.OnSpaceKey(); // stop and store
        const QStringList winners = Winners();
        ASSERT_EQ(winners.size(), 1);
        ++wins[winners.front()];
        ASSERT_TRUE(ClearAllWinners());
    }
    double chiSquare = 0;
    for (const auto& [name, count] : wins)
        chiSquare += (count - events / 5.0) * (count - events / 5.0) / (events / 5.0);
    EXPECT_EQ(wins.size(), 5u);
    EXPECT_LT(chiSquare, 33.38);

    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Prize set AllNum = 3"), DatabaseFile));
    for (int event = 0; event < 100; ++event) {
        for (int round = 0; round < 3; ++round) {
            if (session.State() != DrawState::Ready)
                session.OnSpaceKey();
            session.OnSpaceKey();
            session.RollTick();
            session.OnSpaceKey();
        }
        const QStringList winners = Winners();
        EXPECT_EQ(winners.size(), 3);
        EXPECT_EQ(std::set<QString>(winners.begin(), winners.end()).size(), 3u);
        ASSERT_TRUE(ClearAllWinners());
    }
}
