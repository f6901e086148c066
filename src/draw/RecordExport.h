#pragma once

#include <QString>
#include <QStringList>

// 导出抽奖记录: the folder an auditor takes away. 名单公示.txt (the sealed document; 名单公示-2.txt … its later
// versions), 抽奖记录.jsonl (the record, byte for byte as written), 中奖名单.xlsx (the current winners with
// their numbers in the sealed list), 验证.html (the same checks as varnelo-verify, in any browser) and 复算.py
// (every round recomputed by a script of its own). Files of these
// names already in the folder are replaced, each whole or not at all. Raises AppError with the file that could not be
// written.
namespace RecordExport {

// The page that checks the folder in any browser, offline.
inline const QString VerifierPageFileName = QStringLiteral("验证.html");
// The same recomputation as a short script on Python 3's own library, for anyone who prefers to read it.
inline const QString RecomputeScriptFileName = QStringLiteral("复算.py");

void ExportTo(const QString& folder);

// The line the 公示 shows: "名单已封存 · 1,234 人 · 6 个奖项 · 每人最多中奖一次 · 指纹 3F9A 71C2 0B4E D815";
// empty before sealing. Raises DatabaseError.
[[nodiscard]] QString SealedSummary();

// The printable record (抽奖记录.pdf) as HTML: the fingerprint, the rules and each tier with its pool size,
// every round with its entry's number, tier, round, pool size, winners with their numbers, time and short
// hash; forfeits, changes, restarts and rolls without a round; the head hash; the signature lines; and the
// method in plain Chinese steps. Raises DatabaseError.
[[nodiscard]] QString ReportHtml();
inline const QString ReportFileName = QStringLiteral("抽奖记录.pdf");

// The 公示 page: the summary line, and per tier in draw order its places, per round and how many may be
// drawn now; empty before sealing. Raises DatabaseError.
struct Notice
{
    QString headline;
    QStringList tiers;
};
[[nodiscard]] Notice PublicNotice();

} // namespace RecordExport
