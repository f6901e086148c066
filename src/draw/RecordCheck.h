#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Checks an exported record against its sealed documents, as anyone's own script would: the hash chain, each
// document against its fingerprint with the edits between them, and for every round the pool recomputed
// from the list, the repeat rule, earlier winners and forfeits (its size and hash), k, and that the winners
// are select(pool, key, k). Lists forfeits with their reasons, edits, restarts and rolls without a round,
// and ends with the verdict.
namespace RecordCheck {

enum class Verdict
{
    Consistent = 0,      // 结论：全部一致
    Inconsistent = 1,    // an entry does not agree: the first one is named
    CannotRecompute = 2, // something needed is missing or of a kind this checker does not know
};

inline const QString ConsistentText = QStringLiteral("结论：全部一致");

struct Report
{
    Verdict verdict = Verdict::Consistent;
    QStringList lines;      // what was found, the verdict last
    qint64 failedEntry = 0; // the first entry that does not agree (Inconsistent), else 0
};

// documents: the sealed document's versions, in any order (each is found by its fingerprint); record: the
// JSON Lines as exported.
[[nodiscard]] Report Check(const QList<QByteArray>& documents, const QByteArray& record);

// Reads 名单公示*.txt and 抽奖记录.jsonl from an exported folder and checks them.
[[nodiscard]] Report CheckFolder(const QString& folder);

} // namespace RecordCheck
