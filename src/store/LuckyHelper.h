#pragma once

#include <QString>

// The domain statements on prize tiers and participants. Each opens the database, runs one statement
// and closes it; the result is ExecSql's (false after the failure was shown). Values passed bare
// (ids, counts, order values) are the texts the caller holds; titles marked "quoted" must already be
// SqlLiteral texts.

bool InsertPrize(const QString& quotedTitle, const QString& allNum, const QString& perNum,
                 const QString& quotedPrizeTitle, const QString& quotedPicName, const QString& sort);
bool UpdatePrize(const QString& id, const QString& quotedTitle, const QString& allNum, const QString& perNum,
                 const QString& quotedPrizeTitle, const QString& quotedPicName);
bool DeletePrize(const QString& id);
bool ClearPrizeWinners(const QString& prizeId);
bool DeleteAllPrizes();
bool ClearAllWinners();

// True when a participant's title equals the text ignoring the case of A to Z. Raises on failure.
[[nodiscard]] bool NameExists(const QString& text);
bool AddParticipant(const QString& quotedTitle);
bool RenameParticipant(const QString& id, const QString& quotedTitle);
bool DeleteParticipant(const QString& id);
bool DeleteAllParticipants();
