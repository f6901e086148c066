#include "app/ExeFolder.h"
#include "draw/DrawFixture.h"
#include "draw/DrawOptions.h"
#include "draw/ResultsText.h"
#include "draw/Selection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <cstdio>
#include <functional>
#include <vector>

// A tier's status line: its title, the round's count, the round of rounds, drawn of places.
TEST_F(Draw, ATiersStatusLineNamesItsRoundsAndPlaces)
{
    EXPECT_EQ(Status("一等奖", 1, 4, 0, 10, 3),
              QStringLiteral("准备抽取 一等奖，本轮抽取 3 名（第1轮 / 总4轮，已抽0名 / 共 10名）"));
    EXPECT_EQ(Status("一等奖", 4, 4, 9, 10, 1),
              QStringLiteral("准备抽取 一等奖，本轮抽取 1 名（第4轮 / 总4轮，已抽9名 / 共 10名）"));
}

TEST_F(Draw, TheFirstSpaceOnlyLoadsTheTier)
{
    AddTier(QStringLiteral("一等奖"), 10, 3, QStringLiteral("笔记本电脑"), QStringLiteral("一等奖.jpg"));
    AddNames(12);
    EXPECT_EQ(m_session.State(), DrawState::Idle);
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Ready);
    EXPECT_EQ(m_view.status, Status("一等奖", 1, 4, 0, 10, 3));
    EXPECT_EQ(m_view.prizePanel, QStringLiteral("一等奖|笔记本电脑|一等奖.jpg"));
    EXPECT_TRUE(m_view.titlesVisible);
    EXPECT_FALSE(m_view.showLuckyNameEnabled);
    EXPECT_FALSE(m_view.rollTimer);
    EXPECT_FALSE(m_view.log.contains(QStringLiteral("cue roll")));

    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Rolling);
    EXPECT_EQ(m_view.status, QStringLiteral("正在抽取 一等奖，本轮抽取 3 名（第1轮 / 总4轮，已抽0名 / 共 10名）"));
    EXPECT_TRUE(m_view.rollTimer);
    EXPECT_EQ(m_session.Pool().size(), 12);
    const qsizetype cue = m_view.log.indexOf(QStringLiteral("cue roll"));
    EXPECT_GE(cue, 0);
    EXPECT_LT(cue, m_view.log.indexOf(QStringLiteral("roll timer on")));
}

TEST_F(Draw, TenPlacesThreePerRoundTakeRoundsOfThreeThreeThreeOne)
{
    AddTier(QStringLiteral("一等奖"), 10, 3);
    AddTier(QStringLiteral("二等奖"), 2, 2);
    AddNames(20);
    m_session.OnSpaceKey();
    QSet<QString> winners;
    const int sizes[] = {3, 3, 3, 1};
    EXPECT_EQ(m_view.status, Status("一等奖", 1, 4, 0, 10, 3));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        m_session.OnSpaceKey();
        EXPECT_EQ(m_view.status, Status("一等奖", round + 1, 4, 3 * round, 10, sizes[round])
                                     .replace(QStringLiteral("准备"), QStringLiteral("正在")));
        m_session.RollTick();
        const QStringList set = m_session.RoundSet();
        m_session.OnSpaceKey();
        EXPECT_EQ(m_view.status, RoundDrawnStatusText(QStringLiteral("一等奖"), sizes[round], round + 1, 4,
                                                      3 * round + sizes[round], 10));
        EXPECT_EQ(set.size(), sizes[round]);
        EXPECT_EQ(QSet<QString>(set.begin(), set.end()).size(), set.size()) << "a name twice in one set";
        for (const QString& name : set) {
            EXPECT_FALSE(winners.contains(name)) << "an earlier winner drawn again";
            winners.insert(name);
        }
        EXPECT_FALSE(m_view.rollTimer);
    }
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 10);
    EXPECT_EQ(m_session.Title(), QStringLiteral("二等奖")) << "the next tier waits for the press";
    EXPECT_EQ(m_view.drawArea.count(QStringLiteral("\r\n")), 1) << "the last set stays on screen";
}

TEST_F(Draw, AShortPoolIsDrawnWholeAndTheRoundsFollowTheCount)
{
    AddTier(QStringLiteral("一等奖"), 5, 5);
    AddNames(3);
    m_session.OnSpaceKey();
    m_session.OnSpaceKey();
    QSet<QString> orders;
    for (int i = 0; i < 30; ++i) {
        m_session.RollTick();
        ASSERT_EQ(m_session.RoundSet().size(), 3);
        orders.insert(m_session.RoundSet().join(u','));
    }
    EXPECT_GT(orders.size(), 1) << "every tick shows the whole pool in a new order";
    m_session.OnSpaceKey();
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 3);
    EXPECT_EQ(m_view.status, RoundDrawnStatusText(QStringLiteral("一等奖"), 3, 1, 1, 3, 5));
    EXPECT_EQ(m_session.RoundCount(), 2) << "the places left";
}

TEST_F(Draw, AnEmptyPoolStopsTheRollAndAStopCommitsNothing)
{
    AddTier(QStringLiteral("一等奖"), 2, 1);
    m_session.OnSpaceKey();
    m_session.OnSpaceKey();
    m_view.drawArea = QStringLiteral("before");
    m_session.RollTick();
    EXPECT_FALSE(m_view.rollTimer);
    EXPECT_EQ(m_view.drawArea, QStringLiteral("before"));
    EXPECT_EQ(m_view.status, NoCandidatesStatus) << "the status line says why nothing rolls";
    EXPECT_EQ(m_session.State(), DrawState::Rolling);
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Ready);
    EXPECT_EQ(m_view.status, Status("一等奖", 1, 2, 0, 2, 1));
}

// Rows of one name written by another tool are different people with different numbers in the sealed list:
// each may be drawn, and each drawn one stores its own row.
TEST_F(Draw, RowsOfOneNameAreDifferentPeople)
{
    AddTier(QStringLiteral("一等奖"), 3, 3);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Name(Title) values('same')"), DatabaseFile));
    m_session.OnSpaceKey();
    m_session.OnSpaceKey();
    m_session.RollTick();
    EXPECT_EQ(m_session.RoundSet(), QStringList(3, QStringLiteral("same")));
    const QList<qint64> numbers = m_session.RoundSetSerialNos();
    EXPECT_EQ(QSet<qint64>(numbers.cbegin(), numbers.cend()).size(), 3);
    m_session.OnSpaceKey();
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 3);
}

TEST_F(Draw, TheDrawOrderComesFromTheSettingsAndCannotChangeTheQuery)
{
    AddTier(QStringLiteral("大奖"), 1, 1);
    AddTier(QStringLiteral("小奖"), 1, 1);
    const std::pair<const char*, const char*> cases[] = {
        {"desc", "小奖"},
        {"DESC", "小奖"},
        {"asc", "大奖"},
        {"desc limit 0 --", "大奖"},
        {"desc; delete from tb_Prize", "大奖"},
        {"", "大奖"},
    };
    for (const auto& [sort, first] : cases) {
        SCOPED_TRACE(sort);
        SetConfig("PrizeSort", sort);
        m_session.LoadCurrentPrize();
        EXPECT_EQ(m_session.Title(), QString::fromUtf8(first));
    }
    QFile::remove(m_folder.DataPath(QStringLiteral("Config.ini")));
    m_session.LoadCurrentPrize();
    EXPECT_EQ(m_session.Title(), QStringLiteral("大奖"));
    // A letter that only folds to an ASCII one ("ſ" to "s") is no "desc": the query never sees it.
    ASSERT_TRUE(IniWriteString(ConfigSection, QStringLiteral("PrizeSort"), QStringLiteral("deſc"), ConfigFile));
    m_ui.shown.clear();
    m_session.LoadCurrentPrize();
    EXPECT_EQ(m_session.Title(), QStringLiteral("大奖"));
    EXPECT_TRUE(m_ui.shown.empty());
    EXPECT_EQ(SafePrizeSort(QStringLiteral("Desc")), QStringLiteral("desc"));
}

TEST_F(Draw, WhenAllIsDrawnTheQuestionComesUntilTheResultsAreShown)
{
    AddTier(QStringLiteral("一等奖"), 1, 1, QStringLiteral("电视"));
    AddTier(QStringLiteral("未抽"), 0, 1);
    AddNames(1, QStringLiteral("O'Neil "));
    m_session.OnSpaceKey();
    const QString panel = m_view.prizePanel;
    (void)Round();
    // The last winner stays on the stage beside the tier's panel; nothing is asked over them.
    EXPECT_EQ(m_session.State(), DrawState::AllDrawn);
    EXPECT_TRUE(m_view.showLuckyNameEnabled);
    EXPECT_EQ(m_view.prizePanel, panel);
    EXPECT_EQ(m_view.status, RoundDrawnStatusText(QStringLiteral("一等奖"), 1, 1, 1, 1, 1));
    EXPECT_TRUE(m_ui.shown.empty());
    EXPECT_EQ(m_session.RoundCount(), 0);
    EXPECT_EQ(Holdings().at(QStringLiteral("O'Neil 1")), QStringLiteral("一等奖"));

    // The next press asks (no answer scripted: No), and every press after it.
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::AllDrawn);
    EXPECT_EQ(m_view.prizePanel, QString());
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown.back().text, QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？"));
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::AllDrawn);
    EXPECT_EQ(m_ui.shown.size(), 2u);

    m_ui.answers = {true};
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Results);
    EXPECT_EQ(m_view.drawArea, QStringLiteral("年会\r抽奖结果\r") + QString(26, QChar(0x00A8)) +
                                   QStringLiteral("\r一等奖（1名）\r（奖品：电视）\rO'Neil 1\r") +
                                   QStringLiteral("\r") + m_view.recordMark + QStringLiteral("\r"))
        << "the record's head last";
    EXPECT_FALSE(m_view.titlesVisible);
    EXPECT_TRUE(m_view.scrollTimer);
    EXPECT_TRUE(m_view.returnBackEnabled);
    EXPECT_EQ(m_view.log.back(), QStringLiteral("cue results"));

    // In Results the space bar stops the roll timer and offers the listing again.
    m_view.drawArea.clear();
    m_ui.answers = {false};
    m_session.OnSpaceKey();
    EXPECT_EQ(m_ui.shown.back().text, QStringLiteral("已经抽奖完毕，是否显示抽奖结果？"));
    EXPECT_EQ(m_view.drawArea, QString());
    m_ui.answers = {true};
    m_session.OnSpaceKey();
    EXPECT_TRUE(m_view.drawArea.startsWith(QStringLiteral("年会\r")));
    EXPECT_EQ(m_session.State(), DrawState::Results);

    // Mouse over the listing acts only in Results.
    m_session.OnListingMouseUp();
    EXPECT_FALSE(m_view.scrollTimer);
    m_session.OnListingMouseLeave();
    EXPECT_TRUE(m_view.scrollTimer);

    m_session.MenuLeaveResults();
    EXPECT_EQ(m_session.State(), DrawState::Rolling);
    EXPECT_FALSE(m_view.scrollTimer);
    EXPECT_FALSE(m_view.returnBackEnabled);
    EXPECT_TRUE(m_view.titlesVisible);
    EXPECT_EQ(m_view.drawArea, DrawPrompt);
    EXPECT_EQ(m_view.status, AllDrawnStatus) << "not the last roll's 正在抽取";
    m_session.OnListingMouseLeave();
    EXPECT_FALSE(m_view.scrollTimer);

    // The space after leaving the results stops a roll that drew nothing: it commits nothing.
    m_session.OnSpaceKey();
    EXPECT_EQ(Holdings().at(QStringLiteral("O'Neil 1")), QStringLiteral("一等奖"));
    EXPECT_EQ(m_session.State(), DrawState::AllDrawn);
}

TEST_F(Draw, TheResultsListingIsAscendingAndSkipsTiersWithoutWinners)
{
    AddTier(QStringLiteral("一等奖"), 1, 1);
    AddTier(QStringLiteral("二等奖"), 2, 2, QStringLiteral("  "));
    AddTier(QStringLiteral("三等奖"), 1, 1);
    AddNames(3);
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = 2 where id in (1, 2)"), DatabaseFile));
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = 1 where id = 3"), DatabaseFile));
    SetConfig("PrizeSort", "desc");
    EXPECT_EQ(BuildResultsText(QStringLiteral("T")),
              QStringLiteral("T\r抽奖结果\r") + QString(26, QChar(0x00A8)) +
                  QStringLiteral("\r一等奖（1名）\rp3\r\r二等奖（2名）\rp1\rp2\r"));
}

TEST_F(Draw, RestartClearsEveryWinnerOnlyWhenConfirmed)
{
    AddTier(QStringLiteral("一等奖"), 2, 1);
    AddNames(3);
    m_session.OnSpaceKey();
    (void)Round();
    ASSERT_EQ(Holders(QStringLiteral("一等奖")), 1);

    m_session.MenuRestartDraw(); // No
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 1);
    EXPECT_EQ(m_ui.shown.back().text,
              QStringLiteral("执行此操作将清除所有中奖记录，且不能恢复！是否继续执行？（包括弃奖记录）"));
    EXPECT_TRUE(m_ui.shown.back().noByDefault) << "a stray space or Enter must answer No";

    // Not while names roll: nothing is asked and nothing cleared.
    m_ui.answers = {true};
    m_session.OnSpaceKey();
    ASSERT_TRUE(m_session.RollRunning());
    const std::size_t asked = m_ui.shown.size();
    m_session.MenuRestartDraw();
    EXPECT_EQ(m_ui.shown.size(), asked);
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 1);
    ASSERT_TRUE(m_session.CancelRoll());
    m_view.log.clear();

    m_ui.answers = {true};
    m_view.scrollTimer = m_view.rollTimer = true;
    m_view.statusVisible = false;
    m_session.MenuRestartDraw();
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 0);
    EXPECT_EQ(m_ui.shown.back().kind, QStringLiteral("info"));
    EXPECT_EQ(m_ui.shown.back().text, QStringLiteral("已经清空全部中奖记录，请重新抽奖！"));
    EXPECT_FALSE(m_view.scrollTimer);
    EXPECT_FALSE(m_view.rollTimer);
    EXPECT_TRUE(m_view.statusVisible);
    EXPECT_EQ(m_view.drawArea, DrawPrompt);
    EXPECT_EQ(m_view.status, Status("一等奖", 1, 2, 0, 2, 1));
    EXPECT_FALSE(m_view.log.contains(QStringLiteral("music off")));
}

TEST_F(Draw, WithRepeatsAllowedAWinnerMovesToTheNewTier)
{
    SetConfig("NotAllowRepeat", "False");
    m_session.SetNotAllowRepeat(false);
    AddTier(QStringLiteral("A"), 1, 1);
    AddTier(QStringLiteral("B"), 1, 1);
    AddNames(1);
    m_session.OnSpaceKey();
    (void)Round();
    EXPECT_EQ(Holdings().at(QStringLiteral("p1")), QStringLiteral("A"));
    EXPECT_EQ(m_session.Title(), QStringLiteral("B"));
    (void)Round();
    EXPECT_EQ(Holdings().at(QStringLiteral("p1")), QStringLiteral("B"));
    EXPECT_EQ(m_session.Title(), QStringLiteral("A")) << "tier A has a place again";

    // With the rule on, winners and only winners leave the pool; an empty PrizeID counts as none.
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("blank"))));
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = '' where Title = 'blank'"), DatabaseFile));
    m_session.SetNotAllowRepeat(true);
    m_session.LoadPool();
    EXPECT_EQ(m_session.Pool(), QStringList{QStringLiteral("blank")});
}

TEST_F(Draw, OnlyTheFirstPrepareIsReplacedWhenTheRollStarts)
{
    AddTier(QStringLiteral("准备奖"), 1, 1);
    AddNames(2);
    m_session.OnSpaceKey();
    m_session.OnSpaceKey();
    EXPECT_EQ(m_view.status, QStringLiteral("正在抽取 准备奖，本轮抽取 1 名（第1轮 / 总1轮，已抽0名 / 共 1名）"));
}

TEST_F(Draw, TheMusicRepeatsOnlyWhereTheStateSaysSo)
{
    const std::pair<DrawState, const char*> cases[] = {
        {DrawState::Idle, nullptr},     {DrawState::Rolling, "cue roll"},    {DrawState::Ready, nullptr},
        {DrawState::AllDrawn, nullptr}, {DrawState::Results, "cue results"},
    };
    AddTier(QStringLiteral("一等奖"), 1, 1);
    AddNames(1);
    for (const auto& [state, cue] : cases) {
        // Walk the session into each state through its own operations.
        DrawSession session(m_view, 1);
        if (state != DrawState::Idle)
            session.OnSpaceKey();
        if (state == DrawState::Rolling)
            session.OnSpaceKey();
        if (state == DrawState::AllDrawn || state == DrawState::Results) {
            ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = 1"), DatabaseFile));
            m_ui.answers = {state == DrawState::Results};
            session.LoadCurrentPrize();
        }
        ASSERT_EQ(session.State(), state);
        ASSERT_TRUE(ClearAllWinners());
        m_view.log.clear();
        session.OnTrackEnded();
        EXPECT_EQ(m_view.log, cue ? QStringList{QString::fromLatin1(cue)} : QStringList());
    }
}

// The three limits: ticks never overlap, a space press waits for the tick's set, and the stop halts the
// roll timer before its commits, during which neither a tick nor a space press can act.
TEST_F(Draw, ConcurrentEventsCannotBreakTheRound)
{
    // Rounds large enough that a tick lets pending events run while it draws.
    AddTier(QStringLiteral("一等奖"), 200, 100);
    AddNames(300);
    m_session.OnSpaceKey();
    m_session.OnSpaceKey();

    int nested = 0;
    m_ui.onPendingEvents = [&] {
        if (nested++ == 0)
            m_session.RollTick(); // the timer falls due while the tick is drawing
    };
    m_session.RollTick();
    EXPECT_EQ(m_session.RoundSet().size(), 100);
    EXPECT_EQ(m_view.roundSetsShown, 1);

    // A space press that arrives in the middle of a tick is handled once the set is on screen.
    QStringList onScreenWhenStopped;
    int picks = 0;
    m_ui.onPendingEvents = [&] {
        if (++picks == 1)
            m_session.OnSpaceKey();
    };
    m_session.RollTick();
    const QStringList shown = m_view.drawArea.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(shown.size(), 100);
    for (const QString& name : shown)
        EXPECT_EQ(Holdings().at(name), QStringLiteral("一等奖")) << "the committed set is the one on screen";
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 100);
    EXPECT_EQ(m_session.State(), DrawState::Ready);

    // During the commit loop: the timer is off, a tick changes nothing and a space press starts no roll.
    m_ui.onPendingEvents = nullptr;
    m_session.OnSpaceKey();
    m_session.RollTick();
    const QStringList round2 = m_session.RoundSet();
    int rollCuesBefore = static_cast<int>(m_view.log.count(QStringLiteral("cue roll")));
    bool timerOnDuringCommit = false;
    m_ui.onPendingEvents = [&] {
        timerOnDuringCommit = timerOnDuringCommit || m_view.rollTimer;
        m_session.RollTick();
        m_session.OnSpaceKey();
        m_session.MenuRestartDraw();
    };
    m_session.OnSpaceKey();
    m_ui.onPendingEvents = nullptr;
    EXPECT_FALSE(timerOnDuringCommit);
    EXPECT_EQ(m_view.log.count(QStringLiteral("cue roll")), rollCuesBefore);
    EXPECT_EQ(m_session.State(), DrawState::AllDrawn);
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 200);
    for (const QString& name : round2)
        EXPECT_EQ(Holdings().at(name), QStringLiteral("一等奖"));
}

TEST_F(Draw, AStopBeforeTheFirstTickCommitsNothing)
{
    AddTier(QStringLiteral("A"), 1, 1);
    AddTier(QStringLiteral("B"), 1, 1);
    AddNames(5);
    SetConfig("NotAllowRepeat", "False");
    m_session.OnSpaceKey();
    const QStringList first = Round();
    ASSERT_EQ(m_session.Title(), QStringLiteral("B"));
    m_session.OnSpaceKey(); // start
    m_session.OnSpaceKey(); // stop at once, as a held space bar would
    EXPECT_EQ(Holdings().at(first.front()), QStringLiteral("A"));
    EXPECT_EQ(Holders(QStringLiteral("B")), 0);
}

// Fairness: with a fixed seed, 60,000 one-name draws from five names and 60,000 two-name draws must
// fit the uniform distribution; the bounds are the chi-square values a fair draw exceeds with
// probability one in a million.
TEST_F(Draw, EveryNameAndEverySetIsEquallyLikely)
{
    AddTier(QStringLiteral("单人"), 1, 1);
    AddTier(QStringLiteral("双人"), 2, 2);
    AddNames(5);
    const auto chiSquare = [](const std::map<QString, int>& counts, int categories, int draws) {
        const double expected = static_cast<double>(draws) / categories;
        double sum = 0;
        for (const auto& [key, count] : counts)
            sum += (count - expected) * (count - expected) / expected;
        return std::make_pair(sum, static_cast<int>(counts.size()));
    };
    const int draws = 60000;
    m_session.OnSpaceKey();
    m_session.OnSpaceKey();
    std::map<QString, int> single;
    for (int i = 0; i < draws; ++i) {
        m_session.RollTick();
        ++single[m_session.RoundSet().front()];
    }
    const auto [singleChi, names] = chiSquare(single, 5, draws);
    EXPECT_EQ(names, 5);
    EXPECT_LT(singleChi, 33.38);

    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Prize set AllNum = 0 where Title = '单人'"), DatabaseFile));
    m_session.LoadCurrentPrize();
    m_session.OnSpaceKey();
    ASSERT_EQ(m_session.RoundCount(), 2);
    std::map<QString, int> pairs;
    for (int i = 0; i < draws; ++i) {
        m_session.RollTick();
        QStringList set = m_session.RoundSet();
        set.sort();
        ++pairs[set.join(u'+')];
    }
    const auto [pairChi, sets] = chiSquare(pairs, 10, draws);
    EXPECT_EQ(sets, 10);
    EXPECT_LT(pairChi, 44.82);
}

// Without a seed every tick takes a fresh key from the system's generator, and the set on screen is exactly
// select(pool, key, k) over the participants' numbers in the sealed list (by the bytes of their names).
TEST_F(Draw, EveryTickShowsTheSelectionOfAFreshKey)
{
    AddTier(QStringLiteral("一等奖"), 3, 3);
    AddNames(10); // numbered p1, p10, p2, p3 … p9: 1 … 10
    DrawSession session(m_view);
    session.OnSpaceKey();
    session.OnSpaceKey();
    ASSERT_TRUE(session.RollRunning());
    std::vector<qint64> pool;
    for (qint64 i = 1; i <= 10; ++i)
        pool.push_back(i);
    const QStringList byNumber = QStringLiteral("p1 p10 p2 p3 p4 p5 p6 p7 p8 p9").split(u' ');
    QSet<QByteArray> keys;
    for (int tick = 0; tick < 5; ++tick) {
        session.RollTick();
        const QByteArray key = session.RoundKey();
        ASSERT_EQ(key.size(), 32);
        keys.insert(key);
        const std::vector<qint64> chosen = DrawSelection::select(pool, key, 3);
        EXPECT_EQ(std::vector<qint64>(session.RoundSetSerialNos().cbegin(), session.RoundSetSerialNos().cend()),
                  chosen);
        ASSERT_EQ(session.RoundSet().size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(session.RoundSet()[i], byNumber[static_cast<int>(chosen[static_cast<std::size_t>(i)] - 1)]);
    }
    EXPECT_EQ(keys.size(), 5);
}

// A Data folder that cannot be written: the tier shows, but no roll starts, and the status line says why.
TEST_F(Draw, NoRollOnAReadOnlyDataFolder)
{
    AddTier(QStringLiteral("一等奖"), 2, 1);
    AddNames(3);
    SetDataReadOnly(true);
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Ready);
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Ready) << "nothing rolls";
    EXPECT_EQ(m_view.status, ReadOnlyDrawStatus);
    SetDataReadOnly(false);
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Rolling);
}

// The status line's own words, spelled out here rather than taken from the code's constants, so that a
// changed word fails. Each case starts from an empty database and a new session.
TEST_F(Draw, TheStatusLineSaysEachStateInItsOwnWords)
{
    struct Case
    {
        const char* what;
        std::function<void(DrawSession&)> steps;
        const char* status;
    };
    const auto space = [](DrawSession& session, int times) {
        for (int i = 0; i < times; ++i)
            session.OnSpaceKey();
    };
    std::vector<Case> cases = {
        {"no tier yet",
         [&](DrawSession& session) {
             AddNames(3);
             space(session, 1);
         },
         "还没有设置奖项：请在右键菜单中选择「第一步：设置奖项」"},
        {"a tier shown",
         [&](DrawSession& session) {
             AddTier(QStringLiteral("一等奖"), 3, 2);
             AddNames(5);
             space(session, 1);
         },
         "准备抽取 一等奖，本轮抽取 2 名（第1轮 / 总2轮，已抽0名 / 共 3名）"},
        {"rolling",
         [&](DrawSession& session) {
             AddTier(QStringLiteral("一等奖"), 3, 2);
             AddNames(5);
             space(session, 2);
         },
         "正在抽取 一等奖，本轮抽取 2 名（第1轮 / 总2轮，已抽0名 / 共 3名）"},
        {"nobody left to draw",
         [&](DrawSession& session) {
             AddTier(QStringLiteral("一等奖"), 2, 1);
             space(session, 2);
             session.RollTick();
         },
         "没有可以抽取的人员"},
        {"every tier drawn",
         [&](DrawSession& session) {
             AddTier(QStringLiteral("一等奖"), 1, 1);
             AddNames(2);
             space(session, 2);
             session.RollTick();
             space(session, 2); // the stop, then the press that ends the draw
         },
         "所有奖项已经抽取完毕"},
        {"a tier with unusable figures left undrawn",
         [&](DrawSession& session) {
             ASSERT_TRUE(
                 ExecSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) "
                                        "values('坏奖', '5 人', 1, '', '', 1), ('好奖', 1, 1, '', '', 2)"),
                         DatabaseFile));
             AddNames(3);
             space(session, 2);
             session.RollTick();
             space(session, 1);
         },
         "其余奖项的名额设置有误，未能抽取：坏奖"},
        {"a read-only Data folder",
         [&](DrawSession& session) {
             AddTier(QStringLiteral("一等奖"), 1, 1);
             AddNames(2);
             SetDataReadOnly(true);
             space(session, 2);
             SetDataReadOnly(false);
         },
         "数据文件夹是只读的：只能查看，不能抽奖"},
#ifndef _WIN32 // this machine's sqlcipher client holds the file
        {"a round given up",
         [&](DrawSession& session) {
             AddTier(QStringLiteral("一等奖"), 10, 5);
             AddNames(12);
             space(session, 2);
             session.RollTick();
             ForeignTransaction holder(m_folder.DataPath(QStringLiteral("Data.dll")), ForeignRead);
             space(session, 1); // the failure's box: no choice scripted, the last button (放弃本轮)
         },
         "本轮已放弃，名单已放回抽奖池。准备抽取 一等奖，本轮抽取 5 名（第1轮 / 总2轮，已抽0名 / 共 10名）"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"tb_Forfeit", "tb_Name", "tb_Prize"})
            ASSERT_TRUE(ExecSql(QStringLiteral("delete from ") + QString::fromLatin1(table), DatabaseFile));
        RecordingDrawView view;
        DrawSession session(view, 7);
        c.steps(session);
        EXPECT_EQ(view.status, QString::fromUtf8(c.status));
    }
}

// A new program has no tier: space says what to do first and asks nothing (it is no end of a draw).
TEST_F(Draw, NoTierYetSaysWhatToDo)
{
    AddNames(3);
    m_view.showLuckyNameEnabled = false;
    m_session.OnSpaceKey();
    EXPECT_EQ(m_view.status, NoTiersStatus);
    EXPECT_TRUE(m_ui.shown.empty()) << "no question";
    EXPECT_EQ(m_session.State(), DrawState::Idle);
    EXPECT_TRUE(m_view.showLuckyNameEnabled) << "显示中奖名单 stays usable: it reads the tiers again";
    AddTier(QStringLiteral("一等奖"), 1, 1);
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Ready);
}

// The winners of a stop stand beside their own tier: the panel keeps it until the next press, which shows
// the next tier's panel as its roll starts.
TEST_F(Draw, ThePanelKeepsTheStoppedTierUntilTheNextPress)
{
    AddTier(QStringLiteral("一等奖"), 1, 1, QStringLiteral("电视"));
    AddTier(QStringLiteral("二等奖"), 1, 1, QStringLiteral("耳机"));
    AddNames(3);
    m_session.OnSpaceKey();
    EXPECT_TRUE(m_view.prizePanel.startsWith(QStringLiteral("一等奖|电视")));
    (void)Round();
    EXPECT_TRUE(m_view.prizePanel.startsWith(QStringLiteral("一等奖|电视"))) << "beside its winner";
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Rolling);
    EXPECT_TRUE(m_view.prizePanel.startsWith(QStringLiteral("二等奖|耳机")));
}

// 第三步：开始抽奖 while names roll does nothing: only the space bar stops a roll.
TEST_F(Draw, TheMenuDoesNotLoadATierDuringARoll)
{
    AddTier(QStringLiteral("一等奖"), 2, 1);
    AddNames(3);
    m_session.OnSpaceKey();
    m_session.OnSpaceKey();
    ASSERT_EQ(m_session.State(), DrawState::Rolling);
    m_session.MenuLoadCurrentPrize();
    EXPECT_EQ(m_session.State(), DrawState::Rolling);
    EXPECT_FALSE(m_session.ForfeitAllowed());
}

namespace {

void WaitForThePreparedPool(const DrawSession& session)
{
    for (int i = 0; i < 2000 && session.PoolPreparing(); ++i)
        QThread::msleep(5);
    ASSERT_FALSE(session.PoolPreparing());
}

} // namespace

// The roll's names are read while the stage waits; what changed after that read, by this program's other
// windows or by another tool on the file, is in the roll all the same.
TEST_F(Draw, ThePoolReadAheadIsTheDatabaseAtThePress)
{
    struct Case
    {
        const char* what;
        const char* change;
        const char* name;
        bool drawn;
    };
    const Case cases[] = {
        {"a participant added", "insert into tb_Name(Title) values('newcomer')", "newcomer", true},
        {"a participant removed", "delete from tb_Name where Title = 'p2'", "p2", false},
        {"a prize given elsewhere", "update tb_Name set PrizeID = (select id from tb_Prize) where Title = 'p3'", "p3",
         false},
        {"a prize given up", "insert into tb_Forfeit(NameID, Title) select id, Title from tb_Name where Title = 'p4'",
         "p4", false},
    };
    AddTier(QStringLiteral("一等奖"), 10, 1);
    AddNames(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_session.LoadCurrentPrize();
        WaitForThePreparedPool(m_session);
        ASSERT_TRUE(ExecSql(QString::fromLatin1(c.change), DatabaseFile));
        m_session.OnSpaceKey();
        ASSERT_EQ(m_session.State(), DrawState::Rolling);
        EXPECT_EQ(m_session.Pool().contains(QString::fromLatin1(c.name)), c.drawn);
        m_session.OnSpaceKey(); // a stop before the first tick stores nothing
    }
    // Nothing changed since the last read ahead: the press takes it as it is.
    m_session.LoadCurrentPrize();
    WaitForThePreparedPool(m_session);
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.Pool().size(), 4);
}

// The repeat rule is read again at the press: a pool read ahead under the other rule is not used.
TEST_F(Draw, ThePoolReadAheadFollowsTheRepeatRuleAtThePress)
{
    AddTier(QStringLiteral("一等奖"), 10, 1);
    AddNames(4);
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = (select id from tb_Prize) where Title = 'p1'"),
                        DatabaseFile));
    for (const bool notAllowRepeat : {true, false, true}) {
        SCOPED_TRACE(notAllowRepeat);
        SetConfig("NotAllowRepeat", notAllowRepeat ? "True" : "False");
        m_session.LoadCurrentPrize();
        WaitForThePreparedPool(m_session);
        SetConfig("NotAllowRepeat", notAllowRepeat ? "False" : "True");
        m_session.OnSpaceKey();
        EXPECT_EQ(m_session.Pool().contains(QStringLiteral("p1")), notAllowRepeat) << "the rule at the press";
        m_session.OnSpaceKey();
    }
}

// A press that comes while the names are still being read says so at once and rolls the whole pool, never
// the part read so far.
TEST_F(Draw, APressDuringTheReadAheadRollsTheWholePool)
{
    AddTier(QStringLiteral("一等奖"), 10, 1);
    constexpr int Participants = 200000;
    ASSERT_TRUE(ExecSql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                       "insert into tb_Name(Title) select 'p' || i from n")
                            .arg(Participants),
                        DatabaseFile));
    m_session.LoadCurrentPrize();
    const bool reading = m_session.PoolPreparing();
    m_session.OnSpaceKey();
    ASSERT_EQ(m_session.State(), DrawState::Rolling);
    EXPECT_EQ(m_session.Pool().size(), Participants);
    EXPECT_TRUE(m_view.status.startsWith(QStringLiteral("正在抽取"))) << m_view.status.toStdString();
    if (reading)
        EXPECT_TRUE(m_view.statuses.contains(PreparingPoolStatus));
    else
        GTEST_SKIP() << "the names were read before the press came: the waiting was not seen";
}

// A pool that cannot be read (here a table another tool renamed) leaves no "正在准备名单…" behind: the stage
// stays ready, the status line says what failed, the box follows, and the next press reads the names again.
TEST_F(Draw, AFailedPoolReadLeavesTheStageReadyAndSaysWhatFailed)
{
    AddTier(QStringLiteral("一等奖"), 10, 1);
    AddNames(3);
    m_session.LoadCurrentPrize();
    ASSERT_TRUE(ExecSql(QStringLiteral("alter table tb_Forfeit rename to tb_Aside"), DatabaseFile));
    m_ui.shown.clear();
    EXPECT_FALSE(RunHandler([this] { m_session.OnSpaceKey(); }));
    EXPECT_EQ(m_session.State(), DrawState::Ready);
    EXPECT_EQ(m_view.status, PoolReadFailedStatus(QStringLiteral("no such table: tb_Forfeit")));
    EXPECT_EQ(m_view.status, QStringLiteral("名单读取失败：数据库操作失败。按空格键重试"));
    EXPECT_FALSE(m_view.rollTimer) << "nothing rolls";
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_TRUE(m_ui.shown[0].text.startsWith(QStringLiteral("数据库操作失败\n\n")))
        << m_ui.shown[0].text.toStdString();

    ASSERT_TRUE(ExecSql(QStringLiteral("alter table tb_Aside rename to tb_Forfeit"), DatabaseFile));
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Rolling);
    EXPECT_EQ(m_session.Pool().size(), 3);
}

// Another program holding the file for a long write when a press comes: the stage never stands still
// waiting for it. It says so at once and tries the press again a moment later, until the file is free;
// both the press that shows the tier and the press that starts the roll.
TEST_F(Draw, APressWhileAnotherProgramWritesWaitsWithoutHoldingTheStage)
{
    AddTier(QStringLiteral("一等奖"), 10, 1);
    AddNames(3);
    for (const DrawState before : {DrawState::Idle, DrawState::Ready}) {
        SCOPED_TRACE(static_cast<int>(before));
        ASSERT_EQ(m_session.State(), before);
        auto holder = std::make_unique<ProgramDatabase>();
        holder->Execute(QStringLiteral("begin exclusive"));
        m_view.pressRetries = 0;
        QElapsedTimer pressed;
        pressed.start();
        m_session.OnSpaceKey();
        EXPECT_LT(pressed.elapsed(), DatabaseBusyTimeoutMs) << "the press waited for the lock";
        EXPECT_EQ(m_view.status, WaitingForFileStatus);
        EXPECT_EQ(m_view.pressRetries, 1);
        EXPECT_TRUE(m_session.PressWaitingForFile());
        m_session.RetryPress(); // still held: asks again
        EXPECT_EQ(m_view.pressRetries, 2);
        EXPECT_EQ(m_session.State(), before);
        holder.reset();
        m_session.RetryPress();
        EXPECT_FALSE(m_session.PressWaitingForFile());
        EXPECT_EQ(m_view.pressRetries, 2);
        EXPECT_EQ(m_session.State(), before == DrawState::Idle ? DrawState::Ready : DrawState::Rolling);
    }
}

// Another tool putting a copy in the database's place (a backup restored while the stage waits) is seen
// too: the connection that watches the data version still has the old file open.
TEST_F(Draw, ThePoolReadAheadSeesTheFileReplaced)
{
    AddTier(QStringLiteral("一等奖"), 10, 1);
    AddNames(3);
    const QString database = m_folder.DataPath(QStringLiteral("Data.dll"));
    const QString copy = m_folder.DataPath(QStringLiteral("backup.dll"));
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("restored"))));
    ASSERT_TRUE(QFile::copy(database, copy));
    ASSERT_TRUE(ExecSql(QStringLiteral("delete from tb_Name where Title = 'restored'"), DatabaseFile));
    m_session.LoadCurrentPrize();
    WaitForThePreparedPool(m_session);
    QThread::msleep(20); // the copy's time differs from the file's
#ifdef _WIN32
    if (!QFile::remove(database))
        GTEST_SKIP() << "Windows keeps a file the program has open from being replaced";
#else
    ASSERT_TRUE(QFile::remove(database));
#endif
    ASSERT_TRUE(QFile::copy(copy, database));
    m_session.OnSpaceKey();
    ASSERT_EQ(m_session.State(), DrawState::Rolling);
    EXPECT_TRUE(m_session.Pool().contains(QStringLiteral("restored")));
}

#ifndef _WIN32 // Windows keeps a file the program has open from being replaced
// A copy moved over the database keeping both its size and its time (a sync tool, "mv -f backup Data.dll")
// is told by its identity: the roll reads the new file.
TEST_F(Draw, ThePoolReadAheadSeesACopyMovedOverWithTheSameSizeAndTime)
{
    AddTier(QStringLiteral("一等奖"), 10, 1);
    AddNames(3);
    const QString database = m_folder.DataPath(QStringLiteral("Data.dll"));
    const QString copy = m_folder.DataPath(QStringLiteral("backup.dll"));
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("restored"))));
    ASSERT_TRUE(QFile::copy(database, copy));
    ASSERT_TRUE(
        ExecSql(QStringLiteral("update tb_Name set Title = 'replaced' where Title = 'restored'"), DatabaseFile));
    m_session.LoadCurrentPrize();
    WaitForThePreparedPool(m_session);
    const QFileInfo before(database);
    QFile moved(copy);
    ASSERT_TRUE(moved.open(QIODevice::ReadWrite));
    ASSERT_TRUE(moved.setFileTime(before.lastModified(), QFileDevice::FileModificationTime));
    moved.close();
    ASSERT_EQ(QFileInfo(copy).size(), before.size());
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(database).constData()), 0);
    ASSERT_EQ(QFileInfo(database).lastModified(), before.lastModified());
    m_session.OnSpaceKey();
    ASSERT_EQ(m_session.State(), DrawState::Rolling);
    EXPECT_TRUE(m_session.Pool().contains(QStringLiteral("restored")));
    EXPECT_FALSE(m_session.Pool().contains(QStringLiteral("replaced")));
}
#endif

// After a stop the status line, like the panel, stays with the round just drawn until the next press; the
// press rolls the next tier and only then names it. The last round too: the question waits for a press.
TEST_F(Draw, TheStatusLineKeepsTheRoundJustDrawnUntilTheNextPress)
{
    AddTier(QStringLiteral("三等奖"), 3, 2);
    AddTier(QStringLiteral("二等奖"), 1, 1);
    AddNames(6);
    m_session.OnSpaceKey();
    (void)Round();
    EXPECT_EQ(m_view.status, QStringLiteral("三等奖 第1轮 / 总2轮 中奖 2 名（已抽2名 / 共 3名）"));
    (void)Round();
    EXPECT_EQ(m_view.status, QStringLiteral("三等奖 第2轮 / 总2轮 中奖 1 名（已抽3名 / 共 3名）"))
        << "二等奖 is not announced under the 三等奖 winners";
    m_session.OnSpaceKey();
    EXPECT_EQ(m_view.status, QStringLiteral("正在抽取 二等奖，本轮抽取 1 名（第1轮 / 总1轮，已抽0名 / 共 1名）"));
    m_session.RollTick();
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::AllDrawn);
    EXPECT_EQ(m_view.status, QStringLiteral("二等奖 第1轮 / 总1轮 中奖 1 名（已抽1名 / 共 1名）"));
    EXPECT_TRUE(m_ui.shown.empty()) << "no question over the last winner";
    m_session.OnSpaceKey();
    EXPECT_EQ(m_view.status, AllDrawnStatus);
    ASSERT_FALSE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.shown.back().text, QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？"));
}

// A second press right after the stop (a double press, a bouncing clicker) does not start the next roll:
// the hall gets the reveal time to see the winners. Presses after it work as before.
TEST_F(Draw, APressDuringTheRevealIsIgnored)
{
    AddTier(QStringLiteral("一等奖"), 2, 1);
    AddTier(QStringLiteral("二等奖"), 1, 1);
    AddNames(5);
    m_session.SetRevealTime(400);
    m_session.OnSpaceKey();
    (void)Round();
    ASSERT_EQ(Holders(QStringLiteral("一等奖")), 1);
    const QStringList afterStop = m_view.log;
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Ready) << "no roll during the reveal";
    EXPECT_EQ(m_view.log, afterStop) << "nothing moves on the stage";
    QThread::msleep(450);
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Rolling);
    m_session.RollTick();
    m_session.OnSpaceKey();
    // The last round's winners keep the stage for their reveal too: the end's question waits.
    QThread::msleep(450);
    (void)Round();
    ASSERT_EQ(m_session.State(), DrawState::AllDrawn);
    m_session.OnSpaceKey();
    EXPECT_TRUE(m_ui.shown.empty());
    QThread::msleep(450);
    m_session.OnSpaceKey();
    EXPECT_EQ(m_ui.shown.size(), 1U);
}

// Backspace (or 中止本轮) takes the rolling names away and stores nothing; the next press draws the same
// round of the same tier again. With no roll running it does nothing.
TEST_F(Draw, ACancelledRollStoresNothingAndTheSameRoundComesAgain)
{
    AddTier(QStringLiteral("一等奖"), 4, 2);
    AddNames(6);
    EXPECT_FALSE(m_session.CancelRoll()) << "nothing rolls before the first press";
    m_session.OnSpaceKey();
    EXPECT_FALSE(m_session.CancelRoll());
    m_session.OnSpaceKey();
    m_session.RollTick();
    ASSERT_EQ(m_session.RoundSet().size(), 2);
    ASSERT_TRUE(m_session.CancelRoll());
    EXPECT_EQ(m_session.State(), DrawState::Ready);
    EXPECT_FALSE(m_session.RollRunning());
    EXPECT_FALSE(m_view.rollTimer);
    EXPECT_EQ(m_view.drawArea, DrawPrompt) << "the names go";
    EXPECT_EQ(m_view.status, RollCancelledStatus);
    EXPECT_EQ(m_view.log.back(), QStringLiteral("status"));
    EXPECT_TRUE(m_view.log.contains(QStringLiteral("music off")));
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 0);
    EXPECT_FALSE(m_view.log.contains(QStringLiteral("winners changed")));

    m_session.OnSpaceKey();
    EXPECT_EQ(m_view.status, QStringLiteral("正在抽取 一等奖，本轮抽取 2 名（第1轮 / 总2轮，已抽0名 / 共 4名）"));
    m_session.RollTick();
    const QStringList shown = m_session.RoundSet();
    m_session.OnSpaceKey();
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 2);
    for (const QString& name : shown)
        EXPECT_EQ(Holdings()[name], QStringLiteral("一等奖"));
}

// The operator's console names the tier that comes next: the first other tier in draw order with places and
// usable figures.
TEST_F(Draw, TheFollowingTierIsTheNextOneInDrawOrderWithPlaces)
{
    EXPECT_EQ(m_session.FollowingTierTitle(), QString()) << "no tier at all";
    AddTier(QStringLiteral("三等奖"), 2, 1);
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) "
                                       "values('坏奖', '5 人', 1, '', '', 2)"),
                        DatabaseFile));
    AddTier(QStringLiteral("二等奖"), 1, 1);
    AddNames(5);
    EXPECT_EQ(m_session.FollowingTierTitle(), QStringLiteral("三等奖")) << "before the first press: the first";
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.FollowingTierTitle(), QStringLiteral("二等奖")) << "the tier with unusable figures skipped";
    (void)Round();
    (void)Round();
    EXPECT_EQ(m_session.Title(), QStringLiteral("二等奖"));
    EXPECT_EQ(m_session.FollowingTierTitle(), QString());
    SetConfig("PrizeSort", "desc");
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.FollowingTierTitle(), QString());
}
