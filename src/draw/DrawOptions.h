#pragma once

#include <QString>
#include <QStringList>

// The two rules of the draw that the prize list sets and everything else only reads: the order in which
// the tiers are drawn ("PrizeSort") and whether a winner may win again ("NotAllowRepeat"). Read from the
// settings file at each use, so a change in the prize list holds from the next read anywhere.
namespace DrawOptions {

// The draw order on a fresh install: the first tier of the prize list first. The prize list shows the same.
inline const QString DefaultPrizeSort = QStringLiteral("asc");

// The draw order as it reaches a query: "asc" or "desc".
[[nodiscard]] QString ReadPrizeSort();
[[nodiscard]] bool Descending(const QString& prizeSort);
// The opposite order ("desc" for "asc"): the most recently drawn tier first.
[[nodiscard]] QString AgainstPrizeSort(const QString& prizeSort);
// true: a participant wins at most once (the default).
[[nodiscard]] bool ReadNotAllowRepeat();
// The groups kept out of every tier (不参与任何奖项的组别).
[[nodiscard]] QStringList ReadExcludedGroups();
[[nodiscard]] bool WriteExcludedGroups(const QStringList& groups);
// 公开种子模式 for the next seal ("DrawMode"), and whether its secret goes public with the hall's numbers.
[[nodiscard]] bool ReadPublicSeed();
[[nodiscard]] bool WritePublicSeed(bool publicSeed);
[[nodiscard]] bool ReadRevealAtSeed();
[[nodiscard]] bool WriteRevealAtSeed(bool reveal);

// Each returns false when the settings file refuses the write.
[[nodiscard]] bool WriteDescending(bool descending);
[[nodiscard]] bool WriteNotAllowRepeat(bool notAllowRepeat);

} // namespace DrawOptions

// The draw order that reaches the query: "desc" when the file says so in any letter case, else the default
// "asc", so the configuration file can never change what the query does.
[[nodiscard]] QString SafePrizeSort(const QString& configured);
