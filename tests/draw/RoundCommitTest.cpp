// The stop stores exactly the names on screen, by participant row, in one transaction checked against
// the tier as it is at that moment; a database that refuses is retried or the round given up, never
// passed over as if stored.
#include "draw/DrawFixture.h"
#include "draw/DrawRecord.h"
#include "draw/RecordCheck.h"

#include <functional>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <csignal>

namespace {

int Stored()
{
    return SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID is not null"), DatabaseFile)
        .GetFieldValByName(QStringLiteral("N"))
        .toInt();
}

int HoldersOfTierId(int id)
{
    return SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID = %1").arg(id), DatabaseFile)
        .GetFieldValByName(QStringLiteral("N"))
        .toInt();
}

bool Shown(const RecordingUserInterface& ui, const QString& kind, const QString& text)
{
    return std::any_of(ui.shown.begin(), ui.shown.end(),
                       [&](const RecordingUserInterface::Shown& s) { return s.kind == kind && s.text == text; });
}

class Stop : public Draw
{
protected:
    // Starts a roll and lets it draw one set: the names on screen.
    QStringList RollOnce()
    {
        EXPECT_EQ(m_session.State(), DrawState::Ready);
        m_session.OnSpaceKey();
        m_session.RollTick();
        return m_session.RoundSet();
    }
};

struct ChangeDuringRoll
{
    const char* what;
    std::function<void(const QStringList& onScreen)> change;
    const char* tierAfter;     // the tier the session shows after the refused stop
    bool participants = false; // the participants changed, not the tier
};

class StopAfterAChange : public Stop, public testing::WithParamInterface<ChangeDuringRoll>
{
};

} // namespace

// Whatever another window or another copy of the program changed while the names rolled, the stop
// stores none of them, says so, and shows the tier as it is now.
TEST_P(StopAfterAChange, StoresNothingAndReloads)
{
    AddTier(QStringLiteral("一等奖"), 5, 5);
    AddTier(QStringLiteral("二等奖"), 5, 5);
    AddNames(20);
    m_session.OnSpaceKey();
    const QStringList onScreen = RollOnce();
    ASSERT_EQ(onScreen.size(), 5);
    GetParam().change(onScreen);
    m_session.OnSpaceKey();

    EXPECT_EQ(HoldersOfTierId(1), 0);
    EXPECT_TRUE(
        Shown(m_ui, QStringLiteral("error"), GetParam().participants ? ParticipantsChangedText : RoundNotStoredText));
    EXPECT_EQ(m_session.State(), DrawState::Ready);
    EXPECT_EQ(m_session.Title(), QString::fromUtf8(GetParam().tierAfter));
    EXPECT_EQ(m_view.drawArea, DrawPrompt) << "names that were not stored do not stay up as winners";
    EXPECT_TRUE(m_view.status.startsWith(QStringLiteral("准备抽取 ")));
}

INSTANTIATE_TEST_SUITE_P(
    Draw, StopAfterAChange,
    testing::Values(
        ChangeDuringRoll{"the tier deleted in the prize list",
                         [](const QStringList&) { ASSERT_TRUE(DeletePrize(QStringLiteral("1"))); }, "二等奖"},
        ChangeDuringRoll{"its places lowered below the round",
                         [](const QStringList&) {
                             ASSERT_TRUE(UpdatePrize(QStringLiteral("1"), SqlLiteral(QStringLiteral("一等奖")),
                                                     QStringLiteral("2"), QStringLiteral("5"), SqlLiteral(QString()),
                                                     SqlLiteral(QString())));
                         },
                         "一等奖"},
        ChangeDuringRoll{"a drawn name won by another copy of the program",
                         [](const QStringList& names) {
                             ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = 2 where Title = ") +
                                                     SqlLiteral(names.front()),
                                                 DatabaseFile));
                         },
                         "一等奖", true},
        ChangeDuringRoll{"a drawn name deleted in the name list",
                         [](const QStringList& names) {
                             ASSERT_TRUE(ExecSql(QStringLiteral("delete from tb_Name where Title = ") +
                                                     SqlLiteral(names.back()),
                                                 DatabaseFile));
                         },
                         "一等奖", true},
        ChangeDuringRoll{"every participant cleared in the name list",
                         [](const QStringList&) { ASSERT_TRUE(DeleteAllParticipantsAndForfeits()); }, "一等奖", true}),
    [](const testing::TestParamInfo<ChangeDuringRoll>& param) { return "Case" + std::to_string(param.index); });

// The prize editor lowers the places between two rounds: the next space draws only what is free, or
// shows the next tier when nothing is; the prize list's repeat rule counts from the next roll.
TEST_F(Stop, TheTierAndTheRepeatRuleAreReadAgainAtEveryRollStart)
{
    AddTier(QStringLiteral("一等奖"), 10, 5);
    AddTier(QStringLiteral("二等奖"), 4, 4);
    AddNames(12);
    m_session.OnSpaceKey();
    ASSERT_EQ(Round().size(), 5);
    ASSERT_EQ(m_view.status, RoundDrawnStatusText(QStringLiteral("一等奖"), 5, 1, 2, 5, 10));

    ASSERT_TRUE(UpdatePrize(QStringLiteral("1"), SqlLiteral(QStringLiteral("一等奖")), QStringLiteral("7"),
                            QStringLiteral("5"), SqlLiteral(QString()), SqlLiteral(QString())));
    EXPECT_EQ(RollOnce().size(), 2);
    EXPECT_EQ(m_view.status, QStringLiteral("正在抽取 一等奖，本轮抽取 2 名（第2轮 / 总2轮，已抽5名 / 共 7名）"));
    m_session.OnSpaceKey();
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 7);
    EXPECT_EQ(m_session.Title(), QStringLiteral("二等奖"));

    // Lowered to what is already drawn while the next tier is shown: nothing rolls.
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Name set PrizeID = 2 where id in (select id from tb_Name where "
                                       "PrizeID is null limit 3)"),
                        DatabaseFile));
    ASSERT_TRUE(UpdatePrize(QStringLiteral("2"), SqlLiteral(QStringLiteral("二等奖")), QStringLiteral("3"),
                            QStringLiteral("4"), SqlLiteral(QString()), SqlLiteral(QString())));
    const qsizetype rollCues = m_view.log.count(QStringLiteral("cue roll"));
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::AllDrawn);
    EXPECT_FALSE(m_view.rollTimer);
    EXPECT_EQ(m_view.log.count(QStringLiteral("cue roll")), rollCues);
    EXPECT_EQ(Stored(), 10);

    // Repeats allowed from the prize list while the session runs: the next roll's pool holds everyone.
    ASSERT_TRUE(UpdatePrize(QStringLiteral("2"), SqlLiteral(QStringLiteral("二等奖")), QStringLiteral("4"),
                            QStringLiteral("4"), SqlLiteral(QString()), SqlLiteral(QString())));
    SetConfig("NotAllowRepeat", "False");
    m_session.OnSpaceKey();
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.State(), DrawState::Rolling);
    EXPECT_EQ(m_session.Pool().size(), 12);
}

// Rows written by other tools: titles repeated, bytes that are no valid text, a blob, line breaks.
// Each drawn name stores exactly its own row, and every name shows on one line.
TEST_F(Stop, EachDrawnNameStoresItsOwnRow)
{
    AddTier(QStringLiteral("一等奖"), 7, 7);
    ASSERT_TRUE(
        ExecSql(QStringLiteral("insert into tb_Name(Title) values ('同名'), ('同名'), (cast(x'b2e2cad4' as text)), "
                               "(x'00ff41'), (cast(x'eda080' as text)), ('第一行' || char(10) || '第二行'), "
                               "('回车' || char(13) || char(10) || '换行')"),
                DatabaseFile));
    m_session.OnSpaceKey();
    const QStringList onScreen = RollOnce();
    ASSERT_EQ(onScreen.size(), 7) << "every row, the two of one name too";
    EXPECT_EQ(m_view.drawArea.count(QStringLiteral("\r\n")), 7);
    QString lines = m_view.drawArea;
    lines.remove(QStringLiteral("\r\n"));
    EXPECT_FALSE(lines.contains(u'\n') || lines.contains(u'\r')) << "a line break inside a name shows as a space";
    EXPECT_TRUE(m_view.drawArea.contains(QStringLiteral("第一行 第二行\r\n")));
    m_session.OnSpaceKey();

    EXPECT_EQ(Stored(), 7);
    EXPECT_EQ(m_session.State(), DrawState::AllDrawn);
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID = 1 and "
                                         "(Title = cast(x'b2e2cad4' as text) or Title = x'00ff41' or "
                                         "Title = cast(x'eda080' as text))"),
                          DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N")),
              QStringLiteral("3"))
        << "titles that are not valid text are stored by row";
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Name where Title = '同名' and PrizeID = 1"),
                          DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N")),
              QStringLiteral("2"));
    // Names that are no valid text or hold line breaks are sealed and recorded as the stage shows them: the
    // record checks out.
    const DrawRecord::Contents contents = DrawRecord::ReadContents();
    const RecordCheck::Report report = RecordCheck::Check(contents.documents, contents.record);
    EXPECT_EQ(report.verdict, RecordCheck::Verdict::Consistent) << report.lines.join(u'\n').toStdString();
}

// A tier whose figures another tool wrote as something other than a positive whole number is reported
// once per load, by title and value, and skipped; the draw goes on with the next tier.
TEST_F(Stop, ATierWithUnusableFiguresIsReportedAndSkipped)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"2.5", "1", "2.5"}, {"'abc'", "1", "abc"},   {"3000000000", "1", "3000000000"},
        {"5", "0", "0"},     {"5", "'x'", "x"},       {"5", "-1", "-1"},
        {"5", "2.5", "2.5"}, {"'5 人'", "1", "5 人"},
    };
    AddNames(3);
    for (const auto& [allNum, perNum, reported] : cases) {
        SCOPED_TRACE(allNum + std::string("/") + perNum);
        ASSERT_TRUE(ExecSql(QStringLiteral("delete from tb_Prize"), DatabaseFile));
        ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) "
                                           "values('坏奖', %1, %2, '', '', 1), ('好奖', 1, 1, '', '', 2)")
                                .arg(QString::fromUtf8(allNum), QString::fromUtf8(perNum)),
                            DatabaseFile));
        m_ui.shown.clear();
        m_session.LoadCurrentPrize();
        EXPECT_EQ(m_session.State(), DrawState::Ready);
        EXPECT_EQ(m_session.Title(), QStringLiteral("好奖"));
        ASSERT_EQ(m_ui.shown.size(), 1u);
        EXPECT_EQ(m_ui.shown[0].kind, QStringLiteral("error"));
        EXPECT_EQ(m_ui.shown[0].text, InvalidTierText(QStringLiteral("坏奖"), QString::fromUtf8(reported)));
    }

    // Drawn to the end, the unusable tier is named as left undrawn: the draw is not called over.
    m_ui.shown.clear();
    (void)Round();
    EXPECT_EQ(m_session.State(), DrawState::AllDrawn);
    EXPECT_EQ(m_view.status, QStringLiteral("其余奖项的名额设置有误，未能抽取：坏奖"));
    ASSERT_EQ(m_ui.shown.size(), 1u) << "no all-drawn question";
    EXPECT_EQ(m_ui.shown[0].text, InvalidTierText(QStringLiteral("坏奖"), QStringLiteral("5 人")));

    // Mended, the tier is drawn; then the draw is over.
    ASSERT_TRUE(ExecSql(QStringLiteral("update tb_Prize set AllNum = 1 where Title = '坏奖'"), DatabaseFile));
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.Title(), QStringLiteral("坏奖"));
    m_ui.shown.clear();
    (void)Round();
    EXPECT_EQ(m_view.status, RoundDrawnStatusText(QStringLiteral("坏奖"), 1, 1, 1, 1, 1));
    EXPECT_TRUE(m_ui.shown.empty()) << "the question waits for the next press";
    m_session.OnSpaceKey();
    EXPECT_EQ(m_view.status, AllDrawnStatus);
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].text, QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？"));
}

#ifndef _WIN32 // this machine's sqlcipher command-line client holds the file
// Another process reading the database when the stop comes: the round waits, then the operator is
// asked; the names stay up and nothing is stored until a retry goes through, or the round is given up.
TEST_F(Stop, AReaderHoldingTheFileIsRetriedOrTheRoundGivenUp)
{
    AddTier(QStringLiteral("一等奖"), 10, 5);
    AddNames(12);
    const QString database = m_folder.DataPath(QStringLiteral("Data.dll"));

    // Given up: nothing stored, the names back in the pool, the status line says so.
    {
        m_session.OnSpaceKey();
        ASSERT_EQ(RollOnce().size(), 5);
        ForeignTransaction holder(database, ForeignRead);
        m_session.OnSpaceKey(); // no choice scripted: the last button, 放弃本轮
        EXPECT_EQ(Stored(), 0);
        ASSERT_EQ(m_ui.shown.size(), 1u);
        EXPECT_EQ(m_ui.shown[0].kind, QStringLiteral("choice"));
        EXPECT_EQ(m_ui.shown[0].text, RoundFailedText(QStringLiteral("database is locked")));
        EXPECT_EQ(m_session.State(), DrawState::Ready);
        EXPECT_EQ(m_view.status, GivenUpStatusPrefix + Status("一等奖", 1, 2, 0, 10, 5));
        EXPECT_EQ(m_view.drawArea, DrawPrompt);
    }
    // Given up while the other program still holds the whole file: no second box, a sound stage, and the
    // next space press reads the tier again.
    {
        ASSERT_EQ(RollOnce().size(), 5);
        ForeignTransaction holder(database, ForeignHold);
        m_ui.shown.clear();
        m_session.OnSpaceKey();
        ASSERT_EQ(m_ui.shown.size(), 1u) << m_ui.shown.back().text.toStdString();
        EXPECT_EQ(m_session.State(), DrawState::Ready);
        EXPECT_EQ(m_view.status, GivenUpStatusPrefix + Status("一等奖", 1, 2, 0, 10, 5));
        EXPECT_EQ(m_view.drawArea, DrawPrompt);
        holder.Release();
        EXPECT_EQ(Stored(), 0);
    }
    m_session.OnSpaceKey();
    EXPECT_EQ(m_session.Pool().size(), 12) << "the names of the given-up round are back in the pool";
    m_session.RollTick();
    const QStringList onScreen = m_session.RoundSet();

    // Retried after the reader has finished: the whole round is stored.
    ForeignTransaction holder(database, ForeignRead);
    m_ui.shown.clear();
    m_ui.choices = {0};
    QString shownDuringTheBox;
    int storedDuringTheBox = -1;
    m_ui.beforeChoice = [&] {
        shownDuringTheBox = m_view.drawArea;
        storedDuringTheBox = Stored();
        holder.Release();
    };
    m_session.OnSpaceKey();
    EXPECT_EQ(storedDuringTheBox, 0);
    EXPECT_EQ(shownDuringTheBox.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), onScreen);
    EXPECT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(Holders(QStringLiteral("一等奖")), 5);
    for (const QString& name : onScreen)
        EXPECT_EQ(Holdings().at(name), QStringLiteral("一等奖"));
    EXPECT_EQ(m_view.status, RoundDrawnStatusText(QStringLiteral("一等奖"), 5, 1, 2, 5, 10));
}
#endif

#ifndef _WIN32 // file modes and a file size limit in a forked child
// A read-only file and a full disk (a file size limit), each in a child process: every attempt is
// refused with the engine's reason while the names stay up, and nothing at all is stored.
TEST_F(Stop, AFileThatCannotBeWrittenStoresNothing)
{
    AddTier(QStringLiteral("一等奖"), 5, 5);
    AddNames(8);
    chmod(qPrintable(m_folder.Path()), 0755);
    chmod(qPrintable(m_folder.DataPath(QString())), 0755);
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"read-only",
         [this] {
             chmod(qPrintable(m_folder.DataPath(QStringLiteral("Data.dll"))), 0444);
             return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
         }},
        {"full",
         [] {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{64, 64};
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         }},
    };
    for (const auto& [what, limit] : cases) {
        SCOPED_TRACE(what);
        const int result = InChild([&limit = limit] {
            RecordingUserInterface ui;
            RecordingDrawView view;
            DrawSession session(view, 7);
            session.OnSpaceKey();
            session.OnSpaceKey();
            session.RollTick();
            // The roll's entry is in the record; the file cannot be written from the stop on.
            if (!limit())
                return 2;
            const QString onScreen = session.RoundSet().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
            bool namesStayed = true;
            ui.beforeChoice = [&] { namesStayed = namesStayed && view.drawArea == onScreen; };
            ui.choices = {0}; // retry once, then give up
            session.OnSpaceKey();
            if (ui.shown.size() != 2 || ui.shown[0].kind != QStringLiteral("choice") || !namesStayed)
                return 3;
            if (!ui.shown[0].text.startsWith(RoundFailedText(QString()).left(8)))
                return 4;
            return session.State() == DrawState::Ready && view.drawArea == DrawPrompt ? 0 : 5;
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Stored(), 0);
        chmod(qPrintable(m_folder.DataPath(QStringLiteral("Data.dll"))), 0644);
    }
    const ResultTable check = SelectTable(QStringLiteral("pragma integrity_check"), DatabaseFile);
    EXPECT_EQ(check.GetFieldValByName(QStringLiteral("integrity_check")), QStringLiteral("ok"));
}
#endif
