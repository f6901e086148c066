/*
 * Derives the public-seed mode's hashes and reads and appends the record entries that carry the
 * hall's numbers. Seed, Reseed and RoundKey chain SHA-256 over inputs that each start with their
 * own tag line. Read replays the record's seed, reseed_skipped, forfeit, edit, restart and close
 * entries in Seq order to rebuild the seed in force and whether a fresh number is owed.
 * AppendAsked writes a hall_asked entry and returns its hash; AppendSeed and AppendSkip take that
 * hash back and write only while the record's head is still that entry. Read reports the mode as
 * public only once CreateSecret has stored a secret.
 */
#include "draw/PublicSeed.h"

#include "app/AppError.h"
#include "draw/DrawRecord.h"
#include "draw/Selection.h"
#include "store/SqliteHelper.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtEndian>

namespace PublicSeed {

namespace {

QByteArray Sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Writes the value most-significant byte first, so tier 1 becomes the bytes 00 00 00 01; a
// negative int goes in as its two's-complement unsigned value.
QByteArray BigEndian32(int value)
{
    char bytes[4];
    qToBigEndian(static_cast<quint32>(value), bytes);
    return QByteArray(bytes, sizeof bytes);
}

} // namespace

QByteArray Commitment(const QByteArray& secret)
{
    // Each of the four hashes starts with a different tag line, which keeps their inputs apart
    // even over the same secret or seed bytes.
    return Sha256("commit v1\n" + secret);
}

QByteArray Seed(const QByteArray& fingerprint, const QByteArray& secret, const QString& hall)
{
    // The parts are joined without lengths; with the fingerprint and the secret at 32 bytes each,
    // the hall text always starts at the same offset.
    return Sha256("seed v1\n" + fingerprint + secret + hall.toUtf8());
}

QByteArray Reseed(const QByteArray& seed, const QByteArray& afterHash, const QString& hall)
{
    return Sha256("reseed v1\n" + seed + afterHash + hall.toUtf8());
}

QByteArray RoundKey(const QByteArray& seed, int tier, int round)
{
    // Under one seed each (tier, round) pair gives its own key; after a reseed the same pair gives
    // a different one.
    return Sha256("round v1\n" + seed + BigEndian32(tier) + BigEndian32(round));
}

QString HallString(const QList<Card>& cards)
{
    // Each number is followed by "." and each card by "/": cards {3, 17, 42} and {8} give
    // "3.17.42./8./"; a card with no numbers adds a bare "/".
    QString hall;
    for (const Card& card : cards) {
        for (const QString& number : card.numbers)
            hall += number + u'.';
        hall += u'/';
    }
    return hall;
}

std::optional<QStringList> ParseNumbers(const QString& text)
{
    // Runs of whitespace, ASCII or full-width commas and semicolons, enumeration commas, periods
    // and slashes all split; SkipEmptyParts drops separators at either end, so " 3，17 " gives "3"
    // and "17".
    static const QRegularExpression separators(QStringLiteral("[\\s,，、.。;；/]+"));
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,6}$"));
    const QStringList numbers = text.split(separators, Qt::SkipEmptyParts);
    // Empty or all-separator text gives no result rather than an empty list, so a card is never
    // accepted with no numbers.
    if (numbers.isEmpty())
        return std::nullopt;
    for (const QString& n : numbers) {
        // One token with a non-digit or more than six digits rejects the whole card; "0042" passes
        // and is kept as typed, leading zeros included.
        if (!number.match(n).hasMatch())
            return std::nullopt;
    }
    return numbers;
}

QString StageNumbers(const QString& hall)
{
    QStringList cards;
    // Undoes HallString for display: "3.17.42./8./" becomes "3 · 17 · 42 ｜ 8"; an empty card's
    // segment is skipped and so does not appear.
    for (const QString& card : hall.split(u'/', Qt::SkipEmptyParts))
        cards << card.split(u'.', Qt::SkipEmptyParts).join(QStringLiteral(" · "));
    return cards.join(QStringLiteral(" ｜ "));
}

QString ShortHex(const QByteArray& bytes)
{
    return DrawRecord::ShortFingerprint(bytes.toHex());
}

std::optional<QByteArray> StoredSecret(DatabaseConnection& db)
{
    // Only the row with id 1 is read here and written by CreateSecret.
    PreparedStatement secret(db, QStringLiteral("select Secret from tb_SealSecret where id = 1"));
    if (!secret.Step())
        return std::nullopt;
    // The column holds the secret as hex text; the raw bytes are returned.
    return QByteArray::fromHex(secret.ColumnUtf8(0).toByteArray());
}

void CreateSecret(DatabaseConnection& db)
{
    // Returns early when a secret exists, so calling again never replaces it and a commitment
    // already made from it keeps matching.
    if (StoredSecret(db))
        return;
    PreparedStatement insert(db, QStringLiteral("insert into tb_SealSecret(id, Secret) values(1, ?1)"));
    const QByteArray hex = DrawSelection::NewKey().toHex(); // bound without a copy: kept until the insert ran
    insert.BindUtf8(1, hex);
    (void)insert.Step();
}

State Read(DatabaseConnection& db)
{
    State state;
    // No stored secret means the seal was not in this mode; the state is then returned with every
    // field at its default.
    state.secret = StoredSecret(db).value_or(QByteArray());
    state.publicMode = !state.secret.isEmpty();
    if (!state.publicMode)
        return state;
    PreparedStatement entries(db, QStringLiteral("select Type, Line, Hash from tb_Record where Type in "
                                                 "('seed', 'reseed_skipped', 'forfeit', 'edit', 'restart', 'close') "
                                                 "order by Seq"));
    // Rows arrive in Seq order, so each seed, reseed and staleness change applies on top of the
    // ones before it.
    while (entries.Step()) {
        const QString type = entries.ColumnText(0);
        // These three carry no numbers; they only make the seed stale, and only once a seed
        // exists. Of several in a row the last one's hash wins.
        if (type == u"forfeit" || type == u"edit" || type == u"restart") {
            if (state.seed)
                state.staleAfter = entries.ColumnUtf8(2).toByteArray();
            continue;
        }
        const QJsonObject entry = QJsonDocument::fromJson(entries.ColumnUtf8(1).toByteArray()).object();
        // Any entry holding a secret, an early-revealing seed or a close, marks it revealed.
        if (entry.contains(QStringLiteral("secret")))
            state.revealed = true;
        if (type == u"close") {
            state.closed = true;
        } else if (type == u"reseed_skipped") {
            state.staleAfter.clear();
        } else {
            const QString hall = entry.value(QStringLiteral("hall")).toString();
            const QString after = entry.value(QStringLiteral("after")).toString();
            // Without "after" this is the first seed, built from the sealed list's fingerprint;
            // with it the seed chains on. Example: seed S, then a forfeit with hash H, then a seed
            // entry with after = H and hall "5./" gives Reseed(S, H, "5./").
            state.seed =
                after.isEmpty()
                    ? Seed(QByteArray::fromHex(entry.value(QStringLiteral("list_sha256")).toString().toLatin1()),
                           state.secret, hall)
                    : Reseed(state.seed.value_or(QByteArray()), QByteArray::fromHex(after.toLatin1()), hall);
            state.staleAfter.clear();
        }
    }
    return state;
}

namespace {

QByteArray ByArray(const QList<Card>& cards)
{
    QList<QByteArray> items;
    for (const Card& card : cards)
        items << DrawRecord::JsonString(card.by);
    // Joins each person's JsonString text into a JSON array by hand: people A and B give an array
    // of their two strings, in card order.
    return '[' + items.join(',') + ']';
}

// Whether nothing changed since the hall_asked entry: nothing pending and nothing recorded after it. A change
// to the list or the tiers is pending; one of the title or the rule shows only in the document's head, and
// Update records it as an edit, which then stands between the ask and the numbers.
bool FollowsAsked(DrawRecord::RecordBook& book, const QByteArray& askedHash)
{
    if (book.Pending())
        return false;
    // Flushing here turns a title or rule change into an edit entry after hall_asked, which moves
    // the head off askedHash so the comparison below fails.
    book.Update(false);
    const std::optional<DrawRecord::Appended> head = book.Head();
    // An empty askedHash never matches, so numbers without a recorded ask are refused.
    return !askedHash.isEmpty() && head && head->hash == askedHash;
}

// The state the numbers are recorded under.
State Prepared(DrawRecord::RecordBook& book)
{
    State state = Read(book.Db());
    if (!state.publicMode)
        throw AppError(QStringLiteral("名单没有以公开种子模式封存。"));
    if (state.closed)
        throw AppError(ClosedStatus);
    return state;
}

} // namespace

QByteArray AppendAsked(DrawRecord::RecordBook& book, bool fresh)
{
    // The returned hash is what AppendSeed or AppendSkip must be given back; fresh is written as a
    // JSON boolean.
    return book.Append(DrawRecord::Entry(QStringLiteral("hall_asked")).AddJson("fresh", fresh ? "true" : "false")).hash;
}

bool AppendSeed(DrawRecord::RecordBook& book, const QList<Card>& cards, bool reveal, const QByteArray& askedHash)
{
    // Returning false rather than throwing lets the caller tell a change during the ask apart from
    // an error; nothing of the numbers is written.
    if (!FollowsAsked(book, askedHash))
        return false;
    const State state = Prepared(book);
    DrawRecord::Entry seed(QStringLiteral("seed"));
    // Three cases: no seed yet gives a first seed tied to the newest sealed list version; a stale
    // seed gives a reseed tied to the entry that made it stale; a current seed is refused.
    if (!state.seed) {
        PreparedStatement last(book.Db(),
                               QStringLiteral("select Sha256 from tb_SealedList order by Version desc limit 1"));
        if (!last.Step())
            throw AppError(QStringLiteral("名单还没有封存。"));
        seed.Add("list_sha256", last.ColumnText(0));
    } else if (!state.staleAfter.isEmpty()) {
        seed.Add("after", QString::fromLatin1(state.staleAfter));
    } else {
        throw AppError(QStringLiteral("现场数字已经记录：只有弃奖、重新开始或名单、奖项变更之后才需要重新报数。"));
    }
    seed.Add("hall", HallString(cards)).AddJson("by", ByArray(cards));
    // The hex secret in this entry makes Read report it as revealed from here on.
    if (reveal)
        seed.Add("secret", QString::fromLatin1(state.secret.toHex()));
    (void)book.Append(seed);
    return true;
}

bool AppendSkip(DrawRecord::RecordBook& book, const QByteArray& askedHash)
{
    if (!FollowsAsked(book, askedHash))
        return false;
    const State state = Prepared(book);
    // With nothing stale no entry is written, yet true is still returned.
    if (!state.staleAfter.isEmpty())
        (void)book.Append(
            DrawRecord::Entry(QStringLiteral("reseed_skipped")).Add("after", QString::fromLatin1(state.staleAfter)));
    return true;
}

void AppendClose(DrawRecord::RecordBook& book)
{
    // Flushed before reading so the close entry comes after any change still pending.
    book.Update(false);
    const State state = Read(book.Db());
    if (!state.publicMode)
        throw AppError(QStringLiteral("名单没有以公开种子模式封存。"));
    // A second close writes nothing, so the secret is published by one close entry at most.
    if (state.closed)
        return;
    (void)book.Append(
        DrawRecord::Entry(QStringLiteral("close")).Add("secret", QString::fromLatin1(state.secret.toHex())));
}

} // namespace PublicSeed
