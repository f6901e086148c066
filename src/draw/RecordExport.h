#pragma once

#include <QString>

// 导出抽奖记录: the folder an auditor takes away. 名单公示.txt (the sealed document; 名单公示-2.txt … its later
// versions), 抽奖记录.jsonl (the record, byte for byte as written), 中奖名单.xlsx (the current winners with
// their numbers in the sealed list) and 验证.html (the same checks as varnelo-verify, in any browser). Files of these
// names already in the folder are replaced, each whole or not at all. Raises AppError with the file that could not be
// written.
namespace RecordExport {

// The page that checks the folder in any browser, offline.
inline const QString VerifierPageFileName = QStringLiteral("验证.html");

void ExportTo(const QString& folder);

// The line the 公示 shows: "名单已封存 · 1,234 人 · 6 个奖项 · 每人最多中奖一次 · 指纹 3F9A 71C2 0B4E D815";
// empty before sealing. Raises DatabaseError.
[[nodiscard]] QString SealedSummary();

} // namespace RecordExport
