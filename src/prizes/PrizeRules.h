#pragma once

#include <QString>

#include <variant>

// How a tier of a winners, b per round is drawn: a message for the editor's message line (empty when
// the counts fit) and the description of the rounds.
struct RoundsDescription
{
    QString message;
    QString description;
};
[[nodiscard]] RoundsDescription DescribeRounds(qint64 allNum, qint64 perNum);
// The same for the two fields as typed: while one is empty or no whole number, the description says
// "设置有误" and the message line stays empty (nothing to reproach while typing).
[[nodiscard]] RoundsDescription DescribeRounds(const QString& allNum, const QString& perNum);

// The prize editor's fields, as typed.
struct PrizeFields
{
    QString title;
    QString allNum;
    QString perNum;
    QString prizeTitle;
    QString picChoice; // a file name of the picture folder, NoPrizePicture or empty
    QString id;
};

inline const QString NoPrizePicture = QStringLiteral("不显示奖品图片");

// A checked tier, ready for InsertPrize and UpdatePrize: texts quoted, counts in decimal.
struct PrizeInput
{
    QString id;
    QString title;
    QString allNum;
    QString perNum;
    QString prizeTitle;
    QString picName;
    QString sort;
};

enum class PrizeField
{
    Title,
    AllNum,
    PerNum,
};

struct PrizeInputFailure
{
    QString message;
    PrizeField focus;
};

// The checks before a save, first failure wins; a tier being edited (id given) keeps at least as many
// places as it has winners. A count that is no whole number raises AppError
// "每次抽取名额不是有效的整数：…" (or 中奖名额).
// When all pass, asks the database for the next order value.
[[nodiscard]] std::variant<PrizeInputFailure, PrizeInput> ValidatePrizeInput(const PrizeFields& fields);
