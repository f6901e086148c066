/*
 * Turns a tier's two counts into a description of its rounds, and checks the prize editor's fields
 * before a save. The numeric DescribeRounds splits the winners into rounds. Its text overload
 * parses both fields and passes them to it, but stays quiet while either field does not parse.
 * ValidatePrizeInput runs its checks in order and returns the first failure with the field to
 * focus, or else the values ready for the statement. CountOf raises an AppError for a count that
 * is no whole number, and the drawn-winners check and the order value both read the database.
 */
#include "prizes/PrizeRules.h"

#include "app/AppError.h"
#include "app/TextHelper.h"
#include "store/SqliteHelper.h"

RoundsDescription DescribeRounds(qint64 allNum, qint64 perNum)
{
    // Checked first, since both the division and the modulo below divide by perNum.
    if (perNum == 0)
        return {QStringLiteral("每次抽取名额不能为0！"), QStringLiteral("设置有误")};
    if (allNum < perNum)
        return {QStringLiteral("中奖名额不能小于每次抽取名额！"), QStringLiteral("设置有误")};
    // Rounds round up: 10 winners at 3 per round give (10+3-1)/3 = 4 rounds, and rest 10 % 3 = 1
    // makes that three rounds of 3 and a last one of 1; 9 at 3 give 3 rounds with rest 0.
    const qint64 rounds = (allNum + perNum - 1) / perNum;
    const qint64 rest = allNum % perNum;
    QString description = QStringLiteral("该奖项分成 ") + QString::number(rounds) + QStringLiteral(" 次抽取：");
    if (rest == 0) {
        description += QStringLiteral("每次抽取 ") + QString::number(perNum) + QStringLiteral(" 名！");
    } else {
        description += QStringLiteral("前 ") + QString::number(rounds - 1) + QStringLiteral(" 次每次抽取 ") +
                       QString::number(perNum) + QStringLiteral(" 个名额，") + QStringLiteral("最后一次抽取 ") +
                       QString::number(rest) + QStringLiteral(" 个名额！");
    }
    // An empty message marks counts that fit.
    return {QString(), description};
}

namespace {

constexpr const char* AllNumField = "中奖名额";
constexpr const char* PerNumField = "每次抽取名额";

// A count as typed or pasted; one that is no whole number stops the save with a message naming the field.
qint32 CountOf(const QString& text, const char* field)
{
    if (const std::optional<qint32> value = TryStrToInt(text))
        return *value;
    throw AppError(QString::fromUtf8(field) + QStringLiteral("不是有效的整数：") + text);
}

} // namespace

RoundsDescription DescribeRounds(const QString& allNum, const QString& perNum)
{
    const std::optional<qint32> all = TryStrToInt(allNum);
    const std::optional<qint32> per = TryStrToInt(perNum);
    // A field that does not parse yields only the description; fields that parse but do not fit,
    // such as "5" and "0", get the numeric overload's message.
    if (!all || !per)
        return {QString(), QStringLiteral("设置有误")};
    return DescribeRounds(*all, *per);
}

std::variant<PrizeInputFailure, PrizeInput> ValidatePrizeInput(const PrizeFields& fields)
{
    if (fields.title.isEmpty())
        return PrizeInputFailure{QStringLiteral("请输入奖项名称！"), PrizeField::Title};
    // Compared as text before any parse, so only the exact text "0" is refused here as not
    // entered.
    if (fields.allNum.isEmpty() || fields.allNum == u"0")
        return PrizeInputFailure{QStringLiteral("请输入中奖名额！"), PrizeField::AllNum};
    // perNum is parsed before allNum is, so when both fields are no whole number the AppError
    // names 每次抽取名额.
    if (fields.perNum.isEmpty() || CountOf(fields.perNum, PerNumField) == 0)
        return PrizeInputFailure{QStringLiteral("请输入每次抽取名额！"), PrizeField::PerNum};
    if (CountOf(fields.allNum, AllNumField) < CountOf(fields.perNum, PerNumField))
        return PrizeInputFailure{QStringLiteral("总中奖名额不能小于每次抽取名额！"), PrizeField::AllNum};
    // A tier being edited keeps at least the places already drawn: fewer would leave winners without one.
    if (!fields.id.isEmpty()) {
        // The id goes through toLongLong and is printed back, so only digits reach the query, and
        // text that is no number becomes 0.
        const qint64 drawn = SelectTable(QStringLiteral("select count(*) as N from tb_Name where PrizeID = ") +
                                             QString::number(fields.id.toLongLong()),
                                         DatabaseFile)
                                 .FieldAsInteger(0);
        if (CountOf(fields.allNum, AllNumField) < drawn)
            return PrizeInputFailure{QStringLiteral("该奖项已经抽取 %1 名，中奖名额不能小于 %1").arg(drawn),
                                     PrizeField::AllNum};
    }

    PrizeInput input;
    input.id = fields.id;
    input.title = SqlLiteral(fields.title);
    // Counts reach the statement as plain decimal digits, whatever form of integer was pasted.
    input.allNum = QString::number(CountOf(fields.allNum, AllNumField));
    input.perNum = QString::number(CountOf(fields.perNum, PerNumField));
    input.prizeTitle = SqlLiteral(fields.prizeTitle);
    // Choosing NoPrizePicture stores the same empty picture name as leaving the choice empty.
    input.picName = SqlLiteral(fields.picChoice == NoPrizePicture ? QString() : fields.picChoice);
    // Read on every save, for edits as well as new tiers.
    input.sort = QString::number(SelectMaxPlusOne(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), DatabaseFile));
    return input;
}
