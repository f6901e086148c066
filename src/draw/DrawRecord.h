#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class DatabaseConnection;

// The sealed list (封存名单) and the record (抽奖记录) that make every draw checkable by anyone.
//
// Sealing numbers every participant 1…N (序号) in the order of the UTF-8 bytes of the name as the stage
// shows it; people added later get the next numbers in the order added, and a number is never given again.
// The sealed document is plain UTF-8 text, LF line ends, one field per tab:
//   VARNELO-DRAW 1
//   活动	<main title>
//   规则	每人最多中奖一次 | 可重复中奖
//   模式	随机 | 公开种子
//   承诺	<hex: SHA-256 of the machine's secret, only in 公开种子>
//   不参与	<groups kept out of every tier, joined with ";">
//   奖项	<draw order>	<tier>	<prize item>	<places>	<per round>	<scope: 全部 | 仅:A;B | 除:C>
//   参与	<序号>	<name as shown on stage>	<groups joined with ";">
// Its SHA-256 is the list's fingerprint.
//
// The record is JSON Lines, one hash chain: every line holds seq, prev (the SHA-256 of the line before,
// without its line end), type and time, and is kept as the exact bytes it was written as. Entries are
// appended inside the transaction that stores what they say, and never changed.
namespace DrawRecord {

inline const QString ModeRandom = QStringLiteral("随机");
inline const QString RuleOnce = QStringLiteral("每人最多中奖一次");
inline const QString RuleRepeat = QStringLiteral("可重复中奖");
inline const QString DocumentFileName = QStringLiteral("名单公示.txt");
inline const QString RecordFileName = QStringLiteral("抽奖记录.jsonl");
inline const QString WinnersFileName = QStringLiteral("中奖名单.xlsx");
inline const QByteArray FirstPrev = QByteArray(64, '0');

// A later version of the sealed document: 名单公示-2.txt, 名单公示-3.txt …
[[nodiscard]] QString DocumentFileNameOf(int version);

// What the document takes from the settings.
struct Settings
{
    QString title;
    bool notAllowRepeat = true;
    QString prizeSort = QStringLiteral("asc");
    QStringList excludedGroups; // kept out of every tier
    bool publicSeed = false;    // a seal now is in 公开种子模式
    bool revealAtSeed = false;  // the secret goes public with the hall's numbers
};
[[nodiscard]] Settings ReadSettings();

// A field of the document: a tab, a line break, a backslash or another control character as \uXXXX.
[[nodiscard]] QString DocumentField(const QString& text);
// A field's text as it was before DocumentField wrote it.
[[nodiscard]] QString FieldText(QStringView field);
// The fields joined by tabs, with its line end; spaces ending the line are written as \u0020.
[[nodiscard]] QByteArray DocumentLine(const QStringList& fields);
// "3F9A 71C2 0B4E D815": the first 16 hex digits of a fingerprint in four groups.
[[nodiscard]] QString ShortFingerprint(const QByteArray& sha256Hex);
// "记录 12 · 7C1E 09AB": an entry's number and the first 8 hex digits of its hash.
[[nodiscard]] QString EntryMark(qint64 seq, const QByteArray& sha256Hex);
[[nodiscard]] QByteArray Sha256Hex(const QByteArray& bytes);
// The hash of a pool: SHA-256 of its numbers ascending, each in decimal followed by a line feed.
[[nodiscard]] QByteArray PoolSha256Hex(const std::vector<qint64>& ascending);

// A JSON string: quotes, backslash and control characters escaped, the rest as UTF-8.
[[nodiscard]] QByteArray JsonString(const QString& text);

// The fields of one entry after seq, prev, type and time, in the order added.
class Entry
{
public:
    explicit Entry(QString type) : m_type(std::move(type)) {}
    Entry& Add(const char* key, qint64 value);
    Entry& Add(const char* key, const QString& value);
    Entry& Add(const char* key, const char* value) { return Add(key, QString::fromUtf8(value)); }
    // value is written as it stands: an array or object already in JSON.
    Entry& AddJson(const char* key, const QByteArray& value);
    [[nodiscard]] const QString& Type() const noexcept { return m_type; }
    [[nodiscard]] const QByteArray& Fields() const noexcept { return m_fields; }

private:
    QString m_type;
    QByteArray m_fields;
};

// A JSON array of numbers, and of [number, name] pairs.
[[nodiscard]] QByteArray NumberArray(const std::vector<qint64>& numbers);
[[nodiscard]] QByteArray NumberedNames(const std::vector<std::pair<qint64, QString>>& pairs);

struct Appended
{
    qint64 seq = 0;
    QByteArray hash; // hex
};

// The record on a connection whose write transaction the caller holds: everything it writes is stored or
// rolled back with the rest of that transaction.
class RecordBook
{
public:
    RecordBook(DatabaseConnection& db, Settings settings);

    [[nodiscard]] bool Sealed();
    // Seals the list when it is not sealed yet (seal is true), or else takes every change made since the
    // last entry (to the list, the tiers, the rule or the title, and prizes taken back outside a round) into
    // an edit entry. Nothing is written when nothing changed.
    void Update(bool seal);
    // Whether anything changed since the last entry that the record has not taken in (the list, the tiers,
    // a prize taken back): cheap, without building the document.
    [[nodiscard]] bool Pending();
    // A prize taken back by an entry of its own (a forfeit, a restart) is not also a change.
    void ForgetReleased(std::optional<qint64> serialNo);
    // The tier's number in the draw order of the current document; 0 when it is not there.
    [[nodiscard]] int TierNumber(qint64 prizeId);
    // The number the next round of that tier takes: one more than its rounds recorded so far.
    [[nodiscard]] int NextRound(int tierNumber);
    Appended Append(const Entry& entry, int tierNumber = 0);
    [[nodiscard]] std::optional<Appended> Head();
    // The connection the book writes on, inside the caller's transaction.
    [[nodiscard]] DatabaseConnection& Db() noexcept { return m_db; }

private:
    struct TierLine
    {
        qint64 id = 0;
        QStringList fields; // order, title, prize item, places, per round, scope
    };
    [[nodiscard]] std::vector<TierLine> ReadTiers();
    [[nodiscard]] QByteArray HeadOf(const std::vector<TierLine>& tiers);
    void Seal();
    void StoreVersion(const QByteArray& head, const QByteArray& document, const QByteArray& sha);

    DatabaseConnection& m_db;
    Settings m_settings;
};

// Runs work on a connection of its own inside one write transaction with a RecordBook, committed when
// work returns normally. Raises DatabaseError.
void WithRecord(const std::function<void(RecordBook&)>& work);
// The same with the settings already read.
void WithRecord(const Settings& settings, const std::function<void(RecordBook&)>& work);

// Seals the list now unless it is sealed (封存并公示名单…). Raises DatabaseError.
void SealNow();

// What the stage shows of the record: the current fingerprint's short form, and the head's mark; empty
// when nothing is sealed. Raise DatabaseError.
[[nodiscard]] QString CurrentShortFingerprint();
[[nodiscard]] QString HeadMark();

// The sealed document's versions, oldest first, and the record's lines, each ended by a line feed.
struct Contents
{
    QList<QByteArray> documents;
    QByteArray record;
};
[[nodiscard]] Contents ReadContents();
// The sealed document's latest version alone; none before sealing. Raises DatabaseError.
[[nodiscard]] std::optional<QByteArray> LastDocument();

} // namespace DrawRecord
