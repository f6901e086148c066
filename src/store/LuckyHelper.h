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
// A new participant unless one with the title exists (ignoring the case of A to Z): the test and the
// insert run on one connection. Raises when the test fails; a failed insert has been shown.
enum class NewParticipant
{
    Stored,
    Exists,
    Failed,
};
NewParticipant AddParticipantIfNew(const QString& title);

bool RenameParticipant(const QString& id, const QString& quotedTitle);
bool DeleteParticipant(const QString& id);
bool DeleteAllParticipants();
