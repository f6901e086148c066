#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

// 弃奖重抽 without its window: the current winners one may give up, the forfeits so far, and the filter
// the window's search box applies.
namespace Forfeits {

// A current winner: participant id, name, tier id and the tier's title.
struct Winner
{
    QString id;
    QString name;
    QString prizeId;
    QString prize;
};

// One forfeit as recorded: the participant's name, the tier's title and when it was given up.
struct Record
{
    QString name;
    QString prize;
    QString time;
};

// The current winners, the most recently drawn first: the tiers against the draw order, the later rows of a
// tier first.
[[nodiscard]] std::vector<Winner> ReadWinners();
// The forfeits, the latest first.
[[nodiscard]] std::vector<Record> ReadRecords();
// The search box's text as the filter compares it: blanks around it dropped, A to Z in lower case.
[[nodiscard]] QString SearchKey(const QString& typed);
// Whether a winner is shown for a search key: its name or its tier holds it (A to Z without case); an empty
// key shows everyone.
[[nodiscard]] bool Matches(const Winner& winner, const QString& key);

// A winner gives up the prize: ForfeitWinner, with the forfeit's entry in the record in the same
// transaction. Raises DatabaseError.
bool GiveUp(qint64 participantId, qint64 prizeId, const QDateTime& when);
// The reason the record gives for a forfeit made in 弃奖重抽.
inline const QString GivenUpReason = QStringLiteral("中奖者放弃");

// The question before a forfeit is recorded.
[[nodiscard]] QString Question(const QString& name, const QString& prize);
inline const QString WhileRollingText = QStringLiteral("正在抽奖，请在本轮结束后再弃奖。");
inline const QString ChangedText = QStringLiteral("这条中奖记录已经改变，没有弃奖，请重新选择。");

} // namespace Forfeits
