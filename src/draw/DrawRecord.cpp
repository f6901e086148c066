/*
 * Keeps the draw's evidence in two tables: versions of a sealed participant list, each a
 * tab-separated text document stored with its SHA-256, and a chain of JSON entries in which each
 * line carries the hash of the line before. Seal numbers every participant once, by the bytes of
 * the name the stage shows and then by row, writes the first document and appends a "seal" entry.
 * Update then numbers newcomers, stores a new version when the document changed, and appends an
 * "edit" entry listing the differences. RecordBook works inside a write transaction that
 * WithRecord opens; the free functions at the end only read.
 */
#include "draw/DrawRecord.h"

#include "app/AppError.h"
#include "app/ConfigKeys.h"
#include "app/IniHelper.h"
#include "app/TextHelper.h"
#include "draw/DrawAppearance.h"
#include "draw/DrawOptions.h"
#include "draw/PublicSeed.h"
#include "store/Groups.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QDateTime>
#include <QSet>
#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <tuple>

namespace DrawRecord {

namespace {

const QString ParticipantTag = QStringLiteral("参与");
const QString TierTag = QStringLiteral("奖项");
// The participant tag with its tab, in UTF-8, so participant lines can be matched and written as
// bytes without decoding them.
const QByteArray ParticipantPrefix = QStringLiteral("参与\t").toUtf8();
const QString ExcludedTag = QStringLiteral("不参与");

QString Escaped(char16_t unit)
{
    return QStringLiteral("\\u") + QStringLiteral("%1").arg(static_cast<uint>(unit), 4, 16, QLatin1Char('0')).toUpper();
}

// The local time with its offset from UTC, to the second: for people reading the record.
QString LocalTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Example: an offset of 28800 seconds gives 480 minutes and "+08:00"; an offset of -12600
    // gives 210 minutes and "-03:30".
    const int minutes = std::abs(now.offsetFromUtc()) / 60;
    return now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + (now.offsetFromUtc() < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The participant lines of a document: (number, the name's and the groups' fields as written, with the tab
// between them), in the document's order.
std::vector<std::pair<qint64, QByteArray>> ParticipantLines(const QByteArray& document)
{
    std::vector<std::pair<qint64, QByteArray>> lines;
    qsizetype at = 0;
    while (at < document.size()) {
        // The last line may lack a line feed; it then runs to the end of the document.
        qsizetype end = document.indexOf('\n', at);
        if (end < 0)
            end = document.size();
        const QByteArrayView line(document.constData() + at, end - at);
        if (line.startsWith(ParticipantPrefix)) {
            const QByteArrayView rest = line.sliced(ParticipantPrefix.size());
            const qsizetype tab = rest.indexOf('\t');
            // At least one character must come before the tab; a number field that is not digits
            // parses as 0.
            if (tab > 0)
                lines.emplace_back(rest.first(tab).toLongLong(), rest.sliced(tab + 1).toByteArray());
        }
        at = end + 1;
    }
    return lines;
}

QList<QByteArray> Lines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    // Only the one empty item after a final line feed is dropped: "a\nb\n" gives two lines, and an
    // empty line in the middle stays.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray ArrayOf(const QList<QByteArray>& items)
{
    // An empty list gives "[]".
    return '[' + items.join(',') + ']';
}

} // namespace

QString DocumentFileNameOf(int version)
{
    // Version 1 and below keep the plain file name; version 3 gives "名单公示-3.txt".
    if (version <= 1)
        return DocumentFileName;
    return QStringLiteral("名单公示-%1.txt").arg(version);
}

Settings ReadSettings()
{
    Settings settings;
    settings.title = IniReadString(ConfigSection, ConfigKeys::MainTitle.text, DrawDefaults::MainTitleText, ConfigFile);
    settings.notAllowRepeat = DrawOptions::ReadNotAllowRepeat();
    settings.prizeSort = DrawOptions::ReadPrizeSort();
    settings.excludedGroups = DrawOptions::ReadExcludedGroups();
    settings.publicSeed = DrawOptions::ReadPublicSeed();
    settings.revealAtSeed = DrawOptions::ReadRevealAtSeed();
    return settings;
}

QString DocumentField(const QString& text)
{
    QString field;
    field.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The backslash is escaped too, so FieldText can tell an escape from text. Control
        // characters (tab and line feed among them) and the two separators would otherwise break
        // the tab-and-line structure of the document.
        if (u == u'\\' || c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029)
            field += Escaped(u);
        else
            field += c;
    }
    return field;
}

QString FieldText(QStringView field)
{
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == u'\\' && i + 5 < field.size() && field[i + 1] == u'u') {
            bool ok = false;
            const uint unit = field.mid(i + 2, 4).toUInt(&ok, 16);
            // A backslash and u not followed by four hex digits are kept as written.
            if (ok) {
                text += QChar(static_cast<char16_t>(unit));
                i += 5;
                continue;
            }
        }
        text += field[i];
    }
    return text;
}

namespace {

// A stored name as the stage shows it, in UTF-8.
void AppendStageName(QByteArray& to, QByteArrayView stored)
{
    // Only a name with a control character or a line or paragraph separator changes on stage: the rest are
    // copied as they are.
    bool plain = true;
    for (qsizetype i = 0; i < stored.size() && plain; ++i) {
        const auto byte = static_cast<unsigned char>(stored[i]);
        // 0xC2 leads the C1 controls and 0xE2 the line and paragraph separators. These bytes also
        // lead many ordinary characters, and such names just take the slower decoding path.
        plain = byte >= 0x20 && byte != 0x7F && byte != 0xC2 && byte != 0xE2;
    }
    // Invalid UTF-8 is also decoded and goes through StageText.
    if (plain && !stored.isValidUtf8())
        plain = false;
    to += plain ? stored : QByteArrayView(StageText(QString::fromUtf8(stored)).toUtf8());
}

// A field without anything to escape is written as it is (the stage's names never hold a control
// character); any other goes through the document's escaping.
void AppendField(QByteArray& to, QByteArrayView text)
{
    bool plain = true;
    for (qsizetype i = 0; i < text.size() && plain; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The same screen as AppendStageName, plus the backslash, which DocumentField would
        // escape.
        plain = byte >= 0x20 && byte != 0x7F && byte != '\\' && byte != 0xC2 && byte != 0xE2;
    }
    if (plain)
        to += text;
    else
        to += DocumentField(QString::fromUtf8(text)).toUtf8();
}

// "参与	<number>	<name>	<groups>": the groups' field ends the line, so only a line without groups can
// end in a blank, and it never does (the groups are trimmed).
void AppendParticipantLine(QByteArray& to, qint64 number, QByteArrayView stageName, QByteArrayView groups)
{
    to += ParticipantPrefix;
    // The number is written in plain decimal, the form ParticipantLines reads back.
    to += QByteArray::number(number);
    to += '\t';
    AppendField(to, stageName);
    to += '\t';
    AppendField(to, groups);
    to += '\n';
}

// The groups as stored, cleaned as the list's windows clean them, in UTF-8.
QByteArray StoredGroups(QByteArrayView stored)
{
    // An empty groups field stays empty without going through Groups::Normalized.
    if (stored.isEmpty())
        return QByteArray();
    return Groups::Normalized(QString::fromUtf8(stored)).toUtf8();
}

} // namespace

QByteArray DocumentLine(const QStringList& fields)
{
    QString line = fields.join(u'\t');
    qsizetype blanks = 0;
    // Counts the blanks at the end of the whole joined line, that is, of its last field; blanks at
    // the start or in the middle stay.
    while (blanks < line.size() && line[line.size() - 1 - blanks] == u' ')
        ++blanks;
    if (blanks > 0) {
        line.chop(blanks);
        for (qsizetype i = 0; i < blanks; ++i)
            line += Escaped(u' ');
    }
    return line.toUtf8() + '\n';
}

QString ShortFingerprint(const QByteArray& sha256Hex)
{
    // Example: a hash starting "0123456789abcdef" gives "0123 4567 89AB CDEF".
    const QString digits = QString::fromLatin1(sha256Hex.left(16)).toUpper();
    QStringList groups;
    for (qsizetype i = 0; i < digits.size(); i += 4)
        groups << digits.mid(i, 4);
    return groups.join(u' ');
}

QString EntryMark(qint64 seq, const QByteArray& sha256Hex)
{
    const QString digits = QString::fromLatin1(sha256Hex.left(8)).toUpper();
    // Example: entry 7 whose hash starts "89abcdef" gives "记录 7 · 89AB CDEF".
    return QStringLiteral("记录 %1 · %2 %3").arg(seq).arg(digits.left(4), digits.mid(4));
}

namespace {

// SHA-256 by the system's cryptographic library: several times the speed of a portable one on a CPU with
// hashing instructions, which a pool of a million at every round and every check needs.
class Sha256
{
public:
    Sha256() : m_context(EVP_MD_CTX_new())
    {
        // Failing to get or initialise the context throws AppError, so no object is left without a
        // usable context.
        if (!m_context || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1)
            throw AppError(QStringLiteral("SHA-256 is not available"));
    }
    ~Sha256() { EVP_MD_CTX_free(m_context); }
    // Copying is deleted because two copies would free one context twice.
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Add(const char* data, std::size_t size) { EVP_DigestUpdate(m_context, data, size); }
    QByteArray Hex()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        // Finalising ends this context's digest, so each object yields one hash; every use in this
        // file calls Hex once.
        EVP_DigestFinal_ex(m_context, digest, &size);
        // toHex gives lower-case digits, 64 of them for SHA-256.
        return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(size)).toHex();
    }

private:
    EVP_MD_CTX* m_context;
};

} // namespace

QByteArray Sha256Hex(const QByteArray& bytes)
{
    Sha256 hash;
    hash.Add(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return hash.Hex();
}

QByteArray PoolSha256Hex(const std::vector<qint64>& ascending)
{
    // The digits are written into a buffer of their own and hashed a buffer at a time: a million numbers
    // take no allocation each.
    Sha256 hash;
    constexpr std::size_t Chunk = 64 * 1024;
    // There are 32 spare bytes past the chunk. A write starts only while used is below Chunk, and
    // a number with its line feed takes at most 21 bytes, so every write fits within the 24-byte
    // window.
    char buffer[Chunk + 32];
    std::size_t used = 0;
    for (const qint64 number : ascending) {
        const std::to_chars_result written = std::to_chars(buffer + used, buffer + used + 24, number);
        used = static_cast<std::size_t>(written.ptr - buffer);
        buffer[used++] = '\n';
        // Where the flushes fall does not change the digest, because the hash sees the same bytes
        // in the same order. Example: {3, 10} hashes "3\n10\n".
        if (used >= Chunk) {
            hash.Add(buffer, used);
            used = 0;
        }
    }
    // Hashes the rest, possibly nothing; an empty vector hashes zero bytes.
    hash.Add(buffer, used);
    return hash.Hex();
}

QByteArray JsonString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray json;
    json.reserve(utf8.size() + 2);
    json += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            json += c;
        }
    }
    json += '"';
    return json;
}

Entry& Entry::Add(const char* key, qint64 value)
{
    return AddJson(key, QByteArray::number(value));
}

Entry& Entry::Add(const char* key, const QString& value)
{
    return AddJson(key, JsonString(value));
}

Entry& Entry::AddJson(const char* key, const QByteArray& value)
{
    // Each field starts with its own comma because Append places Fields() right after the time.
    // The value goes in as given, so it must already be valid JSON.
    m_fields += ',' + JsonString(QString::fromUtf8(key)) + ':' + value;
    return *this;
}

QByteArray NumberArray(const std::vector<qint64>& numbers)
{
    QList<QByteArray> items;
    items.reserve(static_cast<qsizetype>(numbers.size()));
    // Example: {4, 9} gives "[4,9]".
    for (const qint64 number : numbers)
        items << QByteArray::number(number);
    return ArrayOf(items);
}

QByteArray NumberedNames(const std::vector<std::pair<qint64, QString>>& pairs)
{
    QList<QByteArray> items;
    items.reserve(static_cast<qsizetype>(pairs.size()));
    for (const auto& [number, name] : pairs)
        items << '[' + QByteArray::number(number) + ',' + JsonString(name) + ']';
    return ArrayOf(items);
}

// The book holds a reference to the connection, which must outlive it; WithRecord keeps both in
// one scope.
RecordBook::RecordBook(DatabaseConnection& db, Settings settings) : m_db(db), m_settings(std::move(settings)) {}

bool RecordBook::Sealed()
{
    // A seal stores the first version of the document with its entry: one row tells.
    PreparedStatement sealed(m_db, QStringLiteral("select 1 from tb_SealedList limit 1"));
    return sealed.Step();
}

std::optional<Appended> RecordBook::Head()
{
    // The newest entry: its number and the hash that the next entry chains to.
    PreparedStatement head(m_db, QStringLiteral("select Seq, Hash from tb_Record order by Seq desc limit 1"));
    if (!head.Step())
        return std::nullopt;
    return Appended{head.ColumnInteger(0), head.ColumnUtf8(1).toByteArray()};
}

Appended RecordBook::Append(const Entry& entry, int tierNumber)
{
    const std::optional<Appended> head = Head();
    // An empty record starts at 1, with FirstPrev as the hash of its predecessor.
    const qint64 seq = head ? head->seq + 1 : 1;
    // The key order is fixed: seq, prev, type, time, then the entry's own fields. The hash covers
    // these exact bytes, and each later line carries it through prev, so any change to the layout
    // changes every hash from here on.
    const QByteArray line = "{\"seq\":" + QByteArray::number(seq) + ",\"prev\":\"" + (head ? head->hash : FirstPrev) +
                            "\",\"type\":" + JsonString(entry.Type()) + ",\"time\":" + JsonString(LocalTime()) +
                            entry.Fields() + '}';
    // Stored beside the line, where the next Head reads it as the next entry's prev.
    const QByteArray hash = Sha256Hex(line);
    PreparedStatement insert(
        m_db, QStringLiteral("insert into tb_Record(Seq, Type, Tier, Line, Hash) values(?1, ?2, ?3, ?4, ?5)"));
    insert.BindInteger(1, seq);
    insert.BindText(2, entry.Type());
    insert.BindInteger(3, tierNumber);
    insert.BindText(4, QString::fromUtf8(line));
    insert.BindText(5, QString::fromLatin1(hash));
    (void)insert.Step();
    return {seq, hash};
}

std::vector<RecordBook::TierLine> RecordBook::ReadTiers()
{
    // The SQL order word is picked here from two literals and is never copied from the settings
    // text.
    const QString order =
        DrawOptions::Descending(m_settings.prizeSort) ? QStringLiteral("desc") : QStringLiteral("asc");
    PreparedStatement rows(m_db, QStringLiteral("select id, ifnull(Title, ''), ifnull(PrizeTitle, ''), "
                                                "ifnull(cast(AllNum as text), ''), ifnull(cast(PerNum as text), ''), "
                                                "ifnull(Scope, '') from tb_Prize order by Sort ") +
                                     order + QStringLiteral(", id ") + order);
    std::vector<TierLine> tiers;
    while (rows.Step()) {
        TierLine tier;
        tier.id = rows.ColumnInteger(0);
        // A tier's number is its 1-based position in the draw order, not its row id, so reordering
        // the prizes renumbers the tiers.
        tier.fields = {QString::number(tiers.size() + 1),
                       rows.ColumnText(1),
                       rows.ColumnText(2),
                       rows.ColumnText(3),
                       rows.ColumnText(4),
                       Groups::ParseScope(rows.ColumnText(5)).Stored()};
        tiers.push_back(std::move(tier));
    }
    return tiers;
}

QByteArray RecordBook::HeadOf(const std::vector<TierLine>& tiers)
{
    QByteArray head = "VARNELO-DRAW 1\n";
    head += DocumentLine({QStringLiteral("活动"), DocumentField(m_settings.title)});
    head += DocumentLine({QStringLiteral("规则"), m_settings.notAllowRepeat ? RuleOnce : RuleRepeat});
    // The mode and its commitment are the seal's, copied from the first version as they were written: nothing
    // done to the database later changes what was committed to.
    PreparedStatement sealed(m_db, QStringLiteral("select Head from tb_SealedList where Version = 1"));
    // Once sealed, the mode and commitment lines of version 1 are copied byte for byte. Before the
    // first seal, a stored secret means public-seed mode with its commitment, and no secret means
    // the random mode.
    if (sealed.Step()) {
        const QByteArray modeTag = QStringLiteral("模式\t").toUtf8();
        const QByteArray commitmentTag = (PublicSeed::CommitmentTag + u'\t').toUtf8();
        for (const QByteArray& line : Lines(sealed.ColumnUtf8(0).toByteArray())) {
            if (line.startsWith(modeTag) || line.startsWith(commitmentTag))
                head += line + '\n';
        }
    } else if (const std::optional<QByteArray> secret = PublicSeed::StoredSecret(m_db)) {
        head += DocumentLine({QStringLiteral("模式"), PublicSeed::ModeText});
        head += DocumentLine({PublicSeed::CommitmentTag, QString::fromLatin1(PublicSeed::Commitment(*secret).toHex())});
    } else {
        head += DocumentLine({QStringLiteral("模式"), ModeRandom});
    }
    // The excluded groups always get a line, with an empty field when no group is set.
    head += DocumentLine({ExcludedTag, DocumentField(Groups::Join(m_settings.excludedGroups))});
    for (const TierLine& tier : tiers) {
        QStringList fields{TierTag};
        for (const QString& field : tier.fields)
            fields << DocumentField(field);
        head += DocumentLine(fields);
    }
    return head;
}

void RecordBook::StoreVersion(const QByteArray& head, const QByteArray& document, const QByteArray& sha)
{
    PreparedStatement insert(m_db,
                             QStringLiteral("insert into tb_SealedList(Version, Sha256, Head, Document) values("
                                            "(select ifnull(max(Version), 0) + 1 from tb_SealedList), ?1, ?2, ?3)"));
    insert.BindUtf8(1, sha);
    insert.BindUtf8(2, head);
    insert.BindUtf8(3, document);
    (void)insert.Step();
}

int RecordBook::TierNumber(qint64 prizeId)
{
    const std::vector<TierLine> tiers = ReadTiers();
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        if (tiers[i].id == prizeId)
            return static_cast<int>(i + 1);
    }
    return 0;
}

int RecordBook::NextRound(int tierNumber)
{
    PreparedStatement count(m_db, QStringLiteral("select count(*) from tb_Record where Type = 'round' and Tier = ?1"));
    count.BindInteger(1, tierNumber);
    (void)count.Step();
    // Counts the rounds already recorded for this tier and adds one, so a tier's first round is 1.
    return static_cast<int>(count.ColumnInteger(0)) + 1;
}

bool RecordBook::Pending()
{
    PreparedStatement state(m_db, QStringLiteral("select ListChanged, exists(select 1 from tb_RecordReleased), "
                                                 "exists(select 1 from tb_RecordRestored) from tb_RecordState"));
    // A missing state row counts as nothing pending.
    return state.Step() && (state.ColumnInteger(0) != 0 || state.ColumnInteger(1) != 0 || state.ColumnInteger(2) != 0);
}

void RecordBook::ForgetReleased(std::optional<qint64> serialNo)
{
    // Without a number both pending tables are emptied. With a number, only that number's release
    // is forgotten, and restorations stay.
    if (!serialNo) {
        m_db.Execute(QStringLiteral("delete from tb_RecordReleased"));
        m_db.Execute(QStringLiteral("delete from tb_RecordRestored"));
        return;
    }
    PreparedStatement forget(m_db, QStringLiteral("delete from tb_RecordReleased where SerialNo = ?1"));
    forget.BindInteger(1, *serialNo);
    (void)forget.Step();
}

void RecordBook::Seal()
{
    // Every participant by the bytes of the name the stage shows, then by row: the numbers 1…N. The names
    // are kept in one buffer: a million of them cost a few tens of megabytes, not an allocation each.
    struct Person
    {
        qsizetype begin; // the name, then the groups
        qint32 size;
        qint32 groupsSize;
        qint64 id;
    };
    QByteArray names;
    std::vector<Person> people;
    // Every page of the list is read and written once: the engine keeps them in memory instead of
    // decrypting them again and again.
    m_db.Execute(QStringLiteral("PRAGMA cache_size = -65536"));
    m_db.Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    {
        PreparedStatement rows(m_db, QStringLiteral("select id, Title, Groups from tb_Name"));
        while (rows.Step()) {
            const qsizetype begin = names.size();
            const QByteArrayView stored = rows.ColumnUtf8(1);
            // Each stage name is written into the one buffer with its groups right after it;
            // Person's offset and two sizes find both.
            AppendStageName(names, stored);
            const auto size = static_cast<qint32>(names.size() - begin);
            names += StoredGroups(rows.ColumnUtf8(2));
            people.push_back({begin, size, static_cast<qint32>(names.size() - begin - size), rows.ColumnInteger(0)});
        }
    }
    const auto nameOf = [&names](const Person& person) {
        return QByteArrayView(names.constData() + person.begin, person.size);
    };
    std::sort(people.begin(), people.end(), [&](const Person& a, const Person& b) {
        const int order = nameOf(a).compare(nameOf(b));
        // Byte order of the stage names, then row id for equal names. Example: "Bo" on row 5, "Al"
        // on row 9 and "Al" on row 2 get number 1 for row 2, 2 for row 9 and 3 for row 5.
        return order != 0 ? order < 0 : a.id < b.id;
    });
    const std::vector<TierLine> tiers = ReadTiers();
    // The secret is created before HeadOf, so the head, built while no version exists yet, carries
    // the secret's commitment.
    if (m_settings.publicSeed)
        PublicSeed::CreateSecret(m_db);
    const QByteArray head = HeadOf(tiers);
    QByteArray document;
    document.reserve(head.size() + names.size() + static_cast<qsizetype>(people.size()) * 16);
    document += head;
    std::vector<std::pair<qint64, qint64>> numbers; // (row, number), by row
    numbers.reserve(people.size());
    for (std::size_t i = 0; i < people.size(); ++i) {
        AppendParticipantLine(
            document, static_cast<qint64>(i + 1), nameOf(people[i]),
            QByteArrayView(names.constData() + people[i].begin + people[i].size, people[i].groupsSize));
        numbers.emplace_back(people[i].id, static_cast<qint64>(i + 1));
    }
    // The buffers are freed before the update, since only the (row, number) pairs are needed from
    // here on.
    names = QByteArray();
    people = std::vector<Person>();
    // Sorted by row so the SQL function can find a row's number by binary search.
    std::sort(numbers.begin(), numbers.end());
    {
        // One statement numbers every row, the numbers looked up by row in memory. The indexes the numbers
        // change are made again once they are written: this engine rewrites the index on the lower-case
        // names at every change of a row, and a million numbers in an order other than the rows' would be
        // a million scattered writes to the index on the numbers.
        m_db.Execute(QStringLiteral("drop index if exists ix_Name_SerialNo"));
        m_db.Execute(QStringLiteral("drop index if exists ix_Name_LowerTitle"));
        const IntegerFunction numberOf(m_db, "varnelo_serial_of", [&numbers](qint64 id) -> std::optional<qint64> {
            // Pairs compare by row first, so (id, 0) lands on that row's pair when it exists.
            const auto found = std::lower_bound(numbers.begin(), numbers.end(), std::pair<qint64, qint64>(id, 0));
            if (found == numbers.end() || found->first != id)
                return std::nullopt;
            return found->second;
        });
        m_db.Execute(QStringLiteral("update tb_Name set SerialNo = varnelo_serial_of(id)"));
        m_db.Execute(QStringLiteral("create index if not exists ix_Name_LowerTitle on tb_Name (Lower(Title))"));
        m_db.Execute(QStringLiteral("create index if not exists ix_Name_SerialNo on tb_Name (SerialNo)"));
    }
    const QByteArray sha = Sha256Hex(document);
    StoreVersion(head, document, sha);
    // The next newcomer will get N + 1, and the seal clears the changed flag.
    PreparedStatement state(m_db, QStringLiteral("update tb_RecordState set ListChanged = 0, NextSerialNo = ?1"));
    state.BindInteger(1, static_cast<qint64>(numbers.size()) + 1);
    (void)state.Step();
    // The seal already reflects the current state, so pending releases and restorations are
    // dropped.
    ForgetReleased(std::nullopt);

    Entry seal(QStringLiteral("seal"));
    seal.Add("list_sha256", QString::fromLatin1(sha))
        .Add("participants", static_cast<qint64>(numbers.size()))
        .Add("tiers", static_cast<qint64>(tiers.size()))
        .Add("mode", PublicSeed::StoredSecret(m_db) ? PublicSeed::ModeText : ModeRandom);
    if (const std::optional<QByteArray> secret = PublicSeed::StoredSecret(m_db))
        seal.Add("commitment", QString::fromLatin1(PublicSeed::Commitment(*secret).toHex()));
    seal.Add("program", QStringLiteral("Varnelo " VARNELO_VERSION));
    // A database that held prizes or forfeits before it was first sealed: the record starts from them.
    QList<QByteArray> held;
    // Through the index of prizes: only the holders are read.
    std::vector<std::pair<qint64, int>> holding;
    PreparedStatement holders(m_db, QStringLiteral("select SerialNo, PrizeID from tb_Name "
                                                   "where PrizeID is not null and PrizeID <> ''"));
    while (holders.Step()) {
        // A prize that is not among the tiers gives tier 0.
        int tier = 0;
        for (std::size_t i = 0; i < tiers.size(); ++i) {
            if (tiers[i].id == holders.ColumnInteger(1))
                tier = static_cast<int>(i + 1);
        }
        holding.emplace_back(holders.ColumnInteger(0), tier);
    }
    // Sorted by number and then tier, so the entry lists held prizes in number order.
    std::sort(holding.begin(), holding.end());
    for (const auto& [no, tier] : holding)
        held << '[' + QByteArray::number(no) + ',' + QByteArray::number(tier) + ']';
    std::vector<qint64> forfeited;
    PreparedStatement gaveUp(m_db, QStringLiteral("select distinct n.SerialNo from tb_Forfeit f join tb_Name n "
                                                  "on n.id = f.NameID order by 1"));
    while (gaveUp.Step())
        forfeited.push_back(gaveUp.ColumnInteger(0));
    // held and forfeited are added to the entry only when they are not empty.
    if (!held.isEmpty())
        seal.AddJson("held", ArrayOf(held));
    if (!forfeited.empty())
        seal.AddJson("forfeited", NumberArray(forfeited));
    Append(seal);
}

void RecordBook::Update(bool seal)
{
    // Before the first seal nothing is recorded unless a seal is asked for.
    if (!Sealed()) {
        if (seal)
            Seal();
        return;
    }
    const std::vector<TierLine> tiers = ReadTiers();
    const QByteArray head = HeadOf(tiers);
    PreparedStatement last(m_db,
                           QStringLiteral("select Sha256, Head from tb_SealedList order by Version desc limit 1"));
    if (!last.Step())
        return;
    const QByteArray lastSha = last.ColumnUtf8(0).toByteArray();
    const QByteArray lastHead = last.ColumnUtf8(1).toByteArray();
    // With nothing pending and an unchanged head, the update ends here, before the large last
    // document is read.
    if (!Pending() && head == lastHead)
        return;

    // Newcomers take the next numbers in the order they were added.
    PreparedStatement next(m_db, QStringLiteral("select NextSerialNo from tb_RecordState"));
    // A missing state row starts the numbering at 1.
    qint64 serial = next.Step() ? next.ColumnInteger(0) : 1;
    {
        std::vector<qint64> newcomers;
        PreparedStatement fresh(m_db, QStringLiteral("select id from tb_Name where SerialNo is null order by id"));
        while (fresh.Step())
            newcomers.push_back(fresh.ColumnInteger(0));
        PreparedStatement number(m_db, QStringLiteral("update tb_Name set SerialNo = ?1 where id = ?2"));
        // Rows without a number get the next numbers in row-id order: with NextSerialNo 101 and
        // new rows 40 and 12, row 12 gets 101 and row 40 gets 102.
        for (const qint64 id : newcomers) {
            number.BindInteger(1, serial++);
            number.BindInteger(2, id);
            (void)number.Step();
        }
    }

    // The last document is read only now that something changed: at a million it is tens of megabytes.
    PreparedStatement lastDocument(m_db,
                                   QStringLiteral("select Document from tb_SealedList order by Version desc limit 1"));
    const std::vector<std::pair<qint64, QByteArray>> before =
        lastDocument.Step() ? ParticipantLines(lastDocument.ColumnUtf8(0).toByteArray())
                            : std::vector<std::pair<qint64, QByteArray>>();
    QList<QByteArray> added; // [number, name, groups]
    std::vector<std::pair<qint64, QString>> renamed;
    std::vector<std::pair<qint64, QString>> regrouped;
    std::vector<qint64> removed;
    // The whole list in one pass over the table, then in the order of the numbers: walking the numbers'
    // index would look every row up on its own.
    QByteArray names;
    // number, where the name starts, its size, the groups' size (they follow the name)
    std::vector<std::tuple<qint64, qsizetype, qsizetype, qsizetype>> people;
    {
        PreparedStatement rows(
            m_db, QStringLiteral("select SerialNo, Title, Groups from tb_Name where +SerialNo is not null"));
        while (rows.Step()) {
            const qsizetype begin = names.size();
            AppendStageName(names, rows.ColumnUtf8(1));
            const qsizetype size = names.size() - begin;
            names += StoredGroups(rows.ColumnUtf8(2));
            people.emplace_back(rows.ColumnInteger(0), begin, size, names.size() - begin - size);
        }
    }
    // Tuples sort by number first, which matches the ascending numbers of the old document that
    // the walk below runs beside.
    std::sort(people.begin(), people.end());
    QByteArray body;
    body.reserve(names.size() + static_cast<qsizetype>(people.size()) * 16);
    {
        auto old = before.cbegin();
        // The fields after the number as written: the name's, then (in a document with groups) the groups'.
        const auto split = [](QByteArrayView fields) {
            const qsizetype tab = fields.indexOf('\t');
            // A field with no second tab gives empty groups, so in an old document without a
            // groups field, empty groups compare equal.
            return tab < 0 ? std::pair{fields, QByteArrayView()} : std::pair{fields.first(tab), fields.sliced(tab + 1)};
        };
        for (const auto& [no, begin, size, groupsSize] : people) {
            const QByteArrayView name(names.constData() + begin, size);
            const QByteArrayView groups(names.constData() + begin + size, groupsSize);
            const qsizetype lineStart = body.size();
            AppendParticipantLine(body, no, name, groups);
            // The fields are read back from the body as just written, escaped, so they compare
            // byte for byte with the old document's fields. body.size() - 1 leaves out the line
            // feed.
            const qsizetype fieldStart = body.indexOf('\t', lineStart + ParticipantPrefix.size()) + 1;
            const auto [nameField, groupsField] =
                split(QByteArrayView(body.constData() + fieldStart, body.size() - 1 - fieldStart));
            // Old numbers below the current one are gone. Example: with old {1, 2, 4} and new {1,
            // 3, 4}, number 2 is removed and number 3 added.
            for (; old != before.cend() && old->first < no; ++old)
                removed.push_back(old->first);
            if (old != before.cend() && old->first == no) {
                const auto [oldName, oldGroups] = split(old->second);
                if (oldName != nameField)
                    renamed.emplace_back(no, QString::fromUtf8(name));
                if (oldGroups != groupsField)
                    regrouped.emplace_back(no, QString::fromUtf8(groups));
                ++old;
            } else {
                added << '[' + QByteArray::number(no) + ',' + JsonString(QString::fromUtf8(name)) + ',' +
                             JsonString(QString::fromUtf8(groups)) + ']';
            }
        }
        // Old numbers past the last current one were removed as well.
        for (; old != before.cend(); ++old)
            removed.push_back(old->first);
    }
    const auto numbersIn = [this](const char* table) {
        std::vector<qint64> numbers;
        PreparedStatement rows(
            m_db, QStringLiteral("select distinct SerialNo from %1 order by 1").arg(QLatin1StringView(table)));
        while (rows.Step())
            numbers.push_back(rows.ColumnInteger(0));
        return numbers;
    };
    const std::vector<qint64> released = numbersIn("tb_RecordReleased");
    const std::vector<qint64> restored = numbersIn("tb_RecordRestored");
    const QByteArray document = head + body;
    const QByteArray sha = Sha256Hex(document);
    // The state is updated and pending releases are cleared before deciding whether to record, so
    // a pass with no real change still resets them.
    PreparedStatement state(m_db, QStringLiteral("update tb_RecordState set ListChanged = 0, NextSerialNo = ?1"));
    state.BindInteger(1, serial);
    (void)state.Step();
    ForgetReleased(std::nullopt);
    // An identical document with no releases and no restorations records nothing.
    if (sha == lastSha && released.empty() && restored.empty())
        return;
    // A release or a restoration alone adds an edit entry without storing a new version.
    if (sha != lastSha)
        StoreVersion(head, document, sha);

    Entry edit(QStringLiteral("edit"));
    // added, removed and renamed always appear, as [] when empty; regrouped appears only when some
    // groups changed.
    edit.AddJson("added", ArrayOf(added))
        .AddJson("removed", NumberArray(removed))
        .AddJson("renamed", NumberedNames(renamed));
    if (!regrouped.empty())
        edit.AddJson("regrouped", NumberedNames(regrouped));
    const QList<QByteArray> oldHead = Lines(lastHead);
    const QSet<QByteArray> oldLines(oldHead.cbegin(), oldHead.cend());
    QList<QByteArray> changedTiers;
    for (const TierLine& tier : tiers) {
        QStringList fields{TierTag};
        for (const QString& field : tier.fields)
            fields << DocumentField(field);
        // A tier counts as unchanged when its line appears anywhere among the old head's lines;
        // chopped(1) drops the line feed that Lines also leaves out.
        if (oldLines.contains(DocumentLine(fields).chopped(1)))
            continue;
        // The first field, the tier number, goes in as a bare number and the rest as strings.
        QByteArray item = '[' + tier.fields.front().toUtf8();
        for (qsizetype i = 1; i < tier.fields.size(); ++i)
            item += ',' + JsonString(tier.fields[i]);
        changedTiers << item + ']';
    }
    edit.AddJson("tiers", ArrayOf(changedTiers));
    const QList<QByteArray> newHead = Lines(head);
    const auto tagged = [](const QList<QByteArray>& lines, const QString& tag) {
        const QByteArray prefix = tag.toUtf8() + '\t';
        for (const QByteArray& line : lines) {
            if (line.startsWith(prefix))
                return line;
        }
        return QByteArray();
    };
    // The whole tagged lines are compared, and a head without the tag gives an empty line on its
    // side.
    if (tagged(oldHead, ExcludedTag) != tagged(newHead, ExcludedTag))
        edit.Add("excluded", Groups::Join(m_settings.excludedGroups));
    for (const qsizetype line : {1, 2}) {
        if (line < oldHead.size() && line < newHead.size() && oldHead[line] != newHead[line])
            edit.Add(line == 1 ? "title" : "rule",
                     line == 1 ? m_settings.title : (m_settings.notAllowRepeat ? RuleOnce : RuleRepeat));
    }
    edit.AddJson("released", NumberArray(released));
    edit.AddJson("restored", NumberArray(restored));
    edit.Add("list_sha256", QString::fromLatin1(sha));
    Append(edit);
}

void WithRecord(const std::function<void(RecordBook&)>& work)
{
    // The settings are read from the file at each call.
    WithRecord(ReadSettings(), work);
}

void WithRecord(const Settings& settings, const std::function<void(RecordBook&)>& work)
{
    // The book exists only for the work done inside the transaction.
    InWriteTransaction([&](DatabaseConnection& db) {
        RecordBook book(db, settings);
        work(book);
    });
}

void SealNow()
{
    // Seals the first time it runs; after that it records whatever changed since the last version.
    WithRecord([](RecordBook& book) { book.Update(true); });
}

QString CurrentShortFingerprint()
{
    const ResultTable last =
        SelectTable(QStringLiteral("select Sha256 from tb_SealedList order by Version desc limit 1"), DatabaseFile);
    // Returns empty text when no version has been sealed.
    return last.Count() == 0 ? QString()
                             : ShortFingerprint(last.GetFieldValByName(QStringLiteral("Sha256")).toLatin1());
}

QString HeadMark()
{
    const ResultTable head =
        SelectTable(QStringLiteral("select Seq, Hash from tb_Record order by Seq desc limit 1"), DatabaseFile);
    // Returns empty text before the first entry.
    return head.Count() == 0
               ? QString()
               : EntryMark(head.FieldAsInteger(0), head.GetFieldValByName(QStringLiteral("Hash")).toLatin1());
}

std::optional<QByteArray> LastDocument()
{
    ProgramDatabase db;
    PreparedStatement last(db, QStringLiteral("select Document from tb_SealedList order by Version desc limit 1"));
    if (!last.Step())
        return std::nullopt;
    return last.ColumnUtf8(0).toByteArray();
}

Contents ReadContents()
{
    Contents contents;
    ProgramDatabase db;
    PreparedStatement documents(db, QStringLiteral("select Document from tb_SealedList order by Version"));
    while (documents.Step())
        contents.documents << documents.ColumnUtf8(0).toByteArray();
    PreparedStatement lines(db, QStringLiteral("select Line from tb_Record order by Seq"));
    // The record text is every line in order, each one ending in a line feed.
    while (lines.Step())
        contents.record += lines.ColumnUtf8(0).toByteArray() + '\n';
    return contents;
}

} // namespace DrawRecord
