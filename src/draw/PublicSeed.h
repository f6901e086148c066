#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseConnection;

namespace DrawRecord {
class RecordBook;
}

// 公开种子模式: every round's key follows from numbers called out in the hall, so that anyone can recompute
// every winner with a script of their own once the machine's secret is made public.
//   - sealing draws a secret s of 32 bytes; the sealed document carries its commitment
//     SHA-256("commit v1\n" ‖ s) on a line 承诺;
//   - the hall's numbers, each followed by ".", each person's numbers by "/" ("3.17.42./8./123456./"), give
//     seed = SHA-256("seed v1\n" ‖ the fingerprint's 32 bytes ‖ s ‖ the numbers' UTF-8 bytes);
//   - after a forfeit or a change, a fresh number gives SHA-256("reseed v1\n" ‖ seed ‖ that entry's hash's
//     32 bytes ‖ the numbers' UTF-8 bytes);
//   - a round's key is SHA-256("round v1\n" ‖ seed ‖ the tier's draw-order number as 4 bytes big-endian ‖
//     the round's number of that tier as 4 bytes big-endian), its winners select(pool, key, k).
namespace PublicSeed {

inline const QString ModeText = QStringLiteral("公开种子");
inline const QString CommitmentTag = QStringLiteral("承诺");
// The stage while names roll in this mode.
inline const QString RollingStatus = QStringLiteral("公开种子模式：结果由种子决定，按空格揭晓");
inline const QString FreshNumberPrompt = QStringLiteral("补抽前请现场报一个数");
inline const QString AskedAgainReport =
    QStringLiteral("上一次要求现场报数后没有输入数字，又重新要求（请核对现场是否重新亮卡）");
inline const QString SkippedReport = QStringLiteral("此次补抽操作员可预知");
inline const QString ClosedStatus = QStringLiteral("抽奖已结束并公开机器秘密，不能再抽奖");
// What the mode proves and what it does not: the settings' help and the printed record say it alike.
inline const QString Caveat = QStringLiteral(
    "公开种子模式证明：名单与奖项在现场报数之前已经封存，机器秘密在报数之前已经承诺，每一位中奖者都由现场数字和"
    "机器秘密算出，任何人都可以用自己的程序复算。它不能防止的是：现场数字输入之后，持有电脑的人就能算出所有中奖者"
    "（结束并公开之前请看管好电脑），机器秘密在封存时就已产生，所以卡片亮出之后持有电脑的人也能算出结果，"
    "放弃输入、要求重新亮卡会写入记录；报数的人依次报出时，最后一位可能与人串通（请各人写好卡片后同时亮出）。");

// Hashes; every argument and result is raw bytes (32), except hall, written as UTF-8.
[[nodiscard]] QByteArray Commitment(const QByteArray& secret);
[[nodiscard]] QByteArray Seed(const QByteArray& fingerprint, const QByteArray& secret, const QString& hall);
[[nodiscard]] QByteArray Reseed(const QByteArray& seed, const QByteArray& afterHash, const QString& hall);
[[nodiscard]] QByteArray RoundKey(const QByteArray& seed, int tier, int round);

// One person's card: who they are and the numbers they wrote.
struct Card
{
    QString by;
    QStringList numbers;
};
// The numbers as the record keeps them: "3.17.42./8./123456./".
[[nodiscard]] QString HallString(const QList<Card>& cards);
// A card's numbers as typed ("3 17 42", "3，17，42"): each of 1 to 6 digits; none when anything else is there.
[[nodiscard]] std::optional<QStringList> ParseNumbers(const QString& text);
// The numbers for the stage: "3 · 17 · 42 ｜ 8 ｜ 123456".
[[nodiscard]] QString StageNumbers(const QString& hall);
// "9D04 E6A1 0B4E D815": the first 16 hex digits of raw bytes, in groups of four.
[[nodiscard]] QString ShortHex(const QByteArray& bytes);

// What the record says of the mode now.
struct State
{
    bool publicMode = false;        // the sealed document is in this mode
    QByteArray secret;              // raw; empty when none
    std::optional<QByteArray> seed; // the seed in force, once the hall's numbers are in
    QByteArray staleAfter;          // hex hash of the last forfeit, change or restart since that seed
    bool revealed = false;          // an entry holds the secret
    bool closed = false;            // 结束并公开 was recorded
};
// Raises DatabaseError.
[[nodiscard]] State Read(DatabaseConnection& db);

// The secret a seal in this mode keeps in the database: made once.
void CreateSecret(DatabaseConnection& db);
[[nodiscard]] std::optional<QByteArray> StoredSecret(DatabaseConnection& db);

// The entries. Before the box for the hall's numbers opens, a hall_asked entry says so: a box cancelled once
// the cards were seen, and cards asked for again, stay on the record. The numbers (or the skip of a fresh
// one) follow that entry directly, or are refused: a change to the list or the tiers while the box was open
// would let whoever knows the secret try changes against the numbers shown. The first seed needs no seed
// yet; a fresh number or its skip needs a forfeit or change since the last seed. reveal puts the secret into
// the seed's entry too. Raise AppError.
[[nodiscard]] QByteArray AppendAsked(DrawRecord::RecordBook& book, bool fresh);
// False, with nothing written but the change itself, when the list, the tiers, the title or the rule changed
// since that hall_asked entry.
[[nodiscard]] bool AppendSeed(DrawRecord::RecordBook& book, const QList<Card>& cards, bool reveal,
                              const QByteArray& askedHash);
[[nodiscard]] bool AppendSkip(DrawRecord::RecordBook& book, const QByteArray& askedHash);
void AppendClose(DrawRecord::RecordBook& book);
inline const QString ChangedWhileAskedText =
    QStringLiteral("输入现场数字期间名单或奖项被改动，这些数字没有记录：请来宾重新写卡片、同时亮出后再输入。");

} // namespace PublicSeed
