#include "prizes/PrizeRules.h"

#include "app/TextHelper.h"
#include "store/SqliteHelper.h"

RoundsDescription DescribeRounds(qint64 allNum, qint64 perNum)
{
    if (perNum == 0)
        return {QStringLiteral("每次抽取名额不能为0！"), QStringLiteral("设置有误")};
    if (allNum < perNum)
        return {QStringLiteral("中奖名额不能小于每次抽取名额！"), QStringLiteral("设置有误")};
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
    return {QString(), description};
}

std::variant<PrizeInputFailure, PrizeInput> ValidatePrizeInput(const PrizeFields& fields)
{
    if (fields.title.isEmpty())
        return PrizeInputFailure{QStringLiteral("请输入奖项名称！"), PrizeField::Title};
    if (fields.allNum.isEmpty() || fields.allNum == u"0")
        return PrizeInputFailure{QStringLiteral("请输入中奖名额！"), PrizeField::AllNum};
    if (fields.perNum.isEmpty() || StrToInt(fields.perNum) == 0)
        return PrizeInputFailure{QStringLiteral("请输入每次抽取名额！"), PrizeField::PerNum};
    if (StrToInt(fields.allNum) < StrToInt(fields.perNum))
        return PrizeInputFailure{QStringLiteral("总中奖名额不能小于每次抽取名额！"), PrizeField::AllNum};

    PrizeInput input;
    input.id = fields.id;
    input.title = SqlLiteral(fields.title);
    // Counts reach the statement as plain decimal digits, whatever form of integer was pasted.
    input.allNum = QString::number(StrToInt(fields.allNum));
    input.perNum = QString::number(StrToInt(fields.perNum));
    input.prizeTitle = SqlLiteral(fields.prizeTitle);
    input.picName = SqlLiteral(fields.picChoice == NoPrizePicture ? QString() : fields.picChoice);
    input.sort = QString::number(SelectMaxPlusOne(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), DatabaseFile));
    return input;
}
