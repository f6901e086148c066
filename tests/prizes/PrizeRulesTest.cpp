/*
 * Tests the prize-tier rules in three parts: how a total and a per-draw count are described as
 * draw rounds, how the editor's raw text is checked and turned into SQL-ready pieces before a
 * save, and how an edit is held to the places already drawn. The first test works on numbers
 * alone. The other two create a temporary folder whose database the rules read, so the sort number
 * and the drawn-place check run against real rows.
 */
#include "prizes/PrizeRules.h"
#include "app/AppError.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(PrizeRules, TheRoundsDescription)
{
    struct Case
    {
        qint64 all;
        qint64 per;
        const char* message;
        const char* description;
    };
    // Worked example: 10 places at 3 per draw needs 4 rounds, the first 3 taking 3 each and the
    // last taking the 10 − 9 = 1 left, while 10 at 5 divides evenly and gets the shorter wording.
    // A zero per-draw count is reported before the total is compared, so {0, 0} gets the zero
    // message and not the comparison one.
    const Case cases[] = {
        {10, 5, "", "该奖项分成 2 次抽取：每次抽取 5 名！"},
        {10, 3, "", "该奖项分成 4 次抽取：前 3 次每次抽取 3 个名额，最后一次抽取 1 个名额！"},
        {1, 1, "", "该奖项分成 1 次抽取：每次抽取 1 名！"},
        {7, 7, "", "该奖项分成 1 次抽取：每次抽取 7 名！"},
        {7, 2, "", "该奖项分成 4 次抽取：前 3 次每次抽取 2 个名额，最后一次抽取 1 个名额！"},
        {0, 0, "每次抽取名额不能为0！", "设置有误"},
        {5, 0, "每次抽取名额不能为0！", "设置有误"},
        {0, 3, "中奖名额不能小于每次抽取名额！", "设置有误"},
    };
    for (const Case& c : cases) {
        // Labels every failure with its total and per-draw pair so a failing row of the table can
        // be told apart.
        SCOPED_TRACE(std::to_string(c.all) + "/" + std::to_string(c.per));
        const RoundsDescription rounds = DescribeRounds(c.all, c.per);
        EXPECT_EQ(rounds.message, QString::fromUtf8(c.message));
        EXPECT_EQ(rounds.description, QString::fromUtf8(c.description));
    }
}

TEST(PrizeRules, TheChecksBeforeASave)
{
    TempExeFolder folder;
    // A tier with Sort 4 already exists, so the parsed input further down is expected to get sort
    // "5", one above it.
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Prize(Title, Sort) values('x', 4)"), DatabaseFile));
    struct Case
    {
        const char* title;
        const char* all;
        const char* per;
        const char* message; // empty: passes
        PrizeField focus;
    };
    // A title of spaces passes while an empty one does not. A total of "0" counts as missing but
    // "00" reaches the comparison. A per-draw count of "0" or "00" counts as missing. Leading
    // zeros as in "010" are accepted. Focus is only compared for failures.
    const Case cases[] = {
        {"", "1", "1", "请输入奖项名称！", PrizeField::Title},
        {"  ", "1", "1", "", PrizeField::Title},
        {"a", "", "1", "请输入中奖名额！", PrizeField::AllNum},
        {"a", "0", "1", "请输入中奖名额！", PrizeField::AllNum},
        {"a", "00", "1", "总中奖名额不能小于每次抽取名额！", PrizeField::AllNum},
        {"a", "5", "", "请输入每次抽取名额！", PrizeField::PerNum},
        {"a", "5", "0", "请输入每次抽取名额！", PrizeField::PerNum},
        {"a", "5", "00", "请输入每次抽取名额！", PrizeField::PerNum},
        {"a", "2", "3", "总中奖名额不能小于每次抽取名额！", PrizeField::AllNum},
        {"a", "010", "3", "", PrizeField::Title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + "|" + c.all + "|" + c.per);
        // The six strings are title, total, per-draw count, prize title, picture name and tier id.
        const auto result = ValidatePrizeInput({QString::fromUtf8(c.title), QString::fromUtf8(c.all),
                                                QString::fromUtf8(c.per), QString(), QString(), QStringLiteral("0")});
        if (*c.message) {
            ASSERT_TRUE(std::holds_alternative<PrizeInputFailure>(result));
            EXPECT_EQ(std::get<PrizeInputFailure>(result).message, QString::fromUtf8(c.message));
            EXPECT_EQ(std::get<PrizeInputFailure>(result).focus, c.focus);
        } else {
            ASSERT_TRUE(std::holds_alternative<PrizeInput>(result));
        }
    }

    const auto input =
        std::get<PrizeInput>(ValidatePrizeInput({QStringLiteral("O'Neil"), QStringLiteral("010"), QStringLiteral("3"),
                                                 QStringLiteral("电视"), NoPrizePicture, QStringLiteral("7")}));
    // Text fields come back as quoted SQL literals with inner quotes doubled, counts lose their
    // leading zeros, and the no-picture entry becomes an empty literal.
    EXPECT_EQ(input.title, QStringLiteral("'O''Neil'"));
    EXPECT_EQ(input.allNum, QStringLiteral("10"));
    EXPECT_EQ(input.perNum, QStringLiteral("3"));
    EXPECT_EQ(input.prizeTitle, QStringLiteral("'电视'"));
    EXPECT_EQ(input.picName, QStringLiteral("''"));
    EXPECT_EQ(input.sort, QStringLiteral("5"));
    EXPECT_EQ(input.id, QStringLiteral("7"));

    // A pasted count that is no whole number stops the save with a message naming the field.
    EXPECT_EQ(ErrorText([] {
                  (void)ValidatePrizeInput({QStringLiteral("a"), QStringLiteral("5"),
                                            QStringLiteral("1); delete from tb_Prize; --"), QString(), QString(),
                                            QStringLiteral("0")});
              }),
              QStringLiteral("每次抽取名额不是有效的整数：1); delete from tb_Prize; --"));
}

// A tier being edited keeps at least the places already drawn: 10 drawn, 7 refused, 10 saved.
TEST(PrizeRules, AnEditedTierKeepsThePlacesDrawn)
{
    TempExeFolder folder;
    RecordingUserInterface ui;
    AddTier(QStringLiteral("一等奖"), 20, 5);
    // A recursive CTE inserts names n1 to n12; the first 10 get PrizeID 1 and the last two get
    // NULL, so exactly 10 places of tier 1 count as drawn.
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Name(Title, PrizeID) with recursive c(x) as (select 1 union "
                                       "all select x + 1 from c where x < 12) select 'n' || x, "
                                       "case when x <= 10 then 1 end from c"),
                        DatabaseFile));
    // Edits tier id 1 with per-draw 5 fixed, so only the total changes between calls.
    const auto edit = [](const char* all) {
        return ValidatePrizeInput({QStringLiteral("一等奖"), QString::fromLatin1(all), QStringLiteral("5"), QString(),
                                   QString(), QStringLiteral("1")});
    };
    const auto refused = edit("7");
    ASSERT_TRUE(std::holds_alternative<PrizeInputFailure>(refused));
    EXPECT_EQ(std::get<PrizeInputFailure>(refused).message,
              QStringLiteral("该奖项已经抽取 10 名，中奖名额不能小于 10"));
    EXPECT_EQ(std::get<PrizeInputFailure>(refused).focus, PrizeField::AllNum);
    // A total equal to the places drawn is allowed; only a smaller one is refused.
    EXPECT_TRUE(std::holds_alternative<PrizeInput>(edit("10")));
    // A new tier has nothing drawn.
    EXPECT_TRUE(std::holds_alternative<PrizeInput>(ValidatePrizeInput(
        {QStringLiteral("二等奖"), QStringLiteral("7"), QStringLiteral("5"), QString(), QString(), QString()})));
}
