/*
 * Verifies a draw record against the sealed document versions it names, replaying every line in
 * order and recomputing each round's winners. Checker keys the given documents by their SHA-256
 * hex; Run first scans all lines for named fingerprints and a published secret, then walks them
 * checking seq and the prev hash chain and hands each entry type to its handler. The handlers
 * share the document in force, per-number marks, per-tier round counts, the open roll and the
 * public-seed seed and staleness. Any disagreement throws Stop, which Run turns into the report's
 * verdict; CheckFolder reads the files from a folder and calls Check.
 */
#include "draw/RecordCheck.h"

#include "draw/DrawRecord.h"
#include "draw/PublicSeed.h"
#include "draw/Selection.h"
#include "store/Groups.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace RecordCheck {

namespace {

struct Tier
{
    // The tier's draw-order number, which roll and round entries name as "tier" and RoundKey takes
    // as its tier.
    qint64 order = 0;
    QStringList fields; // title, prize item, places, per round, scope (as written, unescaped)
    Groups::Scope scope;
};

struct Person
{
    // The person's number; rounds, marks and edits refer to people by it.
    qint64 no = 0;
    QString name;
    std::uint32_t cell = 0; // the groups' field, as one of the document's cells
};

// A person as an edit entry changes them: the groups' field as text.
struct Listed
{
    // Kept as text so Edit can apply renames and regroupings before comparing with the next
    // document's cells.
    QString name;
    QString groups;
};

// One version of the sealed document, read back.
struct Document
{
    QString title;
    // Kept as written and compared with DrawRecord::RuleOnce.
    QString rule;
    QString mode;
    QByteArray commitment; // 公开种子: the secret's commitment, hex as written
    QStringList excluded;  // the groups kept out of every tier
    // Each different groups' field once (the first is empty): a million people hold a handful, and each
    // round tests those, not every person's text.
    std::vector<QString> cells{QString()};
    std::vector<Tier> tiers;
    std::vector<Person> people; // by number, ascending
    QString problem;            // why it is no document this checker reads
};

// Requires the exact header line, then reads tab-separated lines by their first field; unknown
// tags and lines with too few fields are skipped without a problem.
Document ReadDocument(const QByteArray& bytes)
{
    Document document;
    const QList<QByteArray> lines = bytes.split('\n');
    // Id 0 is the empty groups' field, matching cells' first element, so people with no groups
    // share that cell.
    QHash<QString, std::uint32_t> cellIds{{QString(), 0}};
    // Any other first line sets problem and returns with no tiers or people.
    if (lines.isEmpty() || lines.front() != "VARNELO-DRAW 1") {
        document.problem = QStringLiteral("不是 VARNELO-DRAW 1 格式的名单公示");
        return document;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QStringList fields = QString::fromUtf8(lines[i]).split(u'\t');
        const QString& tag = fields.front();
        if (tag == u"活动" && fields.size() >= 2) {
            document.title = DrawRecord::FieldText(fields[1]);
        } else if (tag == u"规则" && fields.size() >= 2) {
            document.rule = fields[1];
        } else if (tag == u"模式" && fields.size() >= 2) {
            document.mode = fields[1];
        } else if (tag == PublicSeed::CommitmentTag && fields.size() >= 2) {
            document.commitment = fields[1].toLatin1();
        } else if (tag == u"不参与" && fields.size() >= 2) {
            document.excluded = Groups::Split(DrawRecord::FieldText(fields[1]));
        } else if (tag == u"奖项" && fields.size() >= 6) {
            Tier tier;
            tier.order = fields[1].toLongLong();
            // Fields 2 to 5 become title, prize item, places and per round; the scope's stored
            // form is added as the fifth, so tiers compare in one form against edit entries.
            for (qsizetype f = 2; f < 6; ++f)
                tier.fields << DrawRecord::FieldText(fields[f]);
            // A document written before scopes existed has no seventh field: 全部.
            const QString scope = fields.size() >= 7 ? DrawRecord::FieldText(fields[6]) : Groups::AllText;
            if (!Groups::IsScopeText(scope)) {
                document.problem = QStringLiteral("奖项“%1”的参与范围“%2”无法读取").arg(tier.fields[0], scope);
                return document;
            }
            tier.scope = Groups::ParseScope(scope);
            tier.fields << tier.scope.Stored();
            document.tiers.push_back(std::move(tier));
        } else if (tag == u"参与" && fields.size() >= 3) {
            // A person line without a fourth field gets the empty groups' field, cell 0.
            const QString groups = fields.size() >= 4 ? DrawRecord::FieldText(fields[3]) : QString();
            auto cell = cellIds.find(groups);
            if (cell == cellIds.end()) {
                // A new groups' text gets the next id: people with "", "A", "A", "B" get cells 0,
                // 1, 1, 2.
                cell = cellIds.insert(groups, static_cast<std::uint32_t>(document.cells.size()));
                document.cells.push_back(groups);
            }
            document.people.push_back({fields[1].toLongLong(), DrawRecord::FieldText(fields[2]), *cell});
        }
    }
    // Sorted by number so FindPerson can binary-search and Edit can walk people alongside a
    // std::map in the same order.
    std::sort(document.people.begin(), document.people.end(),
              [](const Person& a, const Person& b) { return a.no < b.no; });
    return document;
}

// A linear search; with two tiers of the same order the first one wins.
const Tier* FindTier(const Document& document, qint64 order)
{
    for (const Tier& tier : document.tiers) {
        if (tier.order == order)
            return &tier;
    }
    return nullptr;
}

const QString* FindPerson(const Document& document, qint64 no)
{
    // Relies on people being sorted by number, which ReadDocument ensures.
    const auto found = std::lower_bound(document.people.cbegin(), document.people.cend(), no,
                                        [](const Person& person, qint64 n) { return person.no < n; });
    return found != document.people.cend() && found->no == no ? &found->name : nullptr;
}

// Raised by the checks: the entry that does not agree and why, or what cannot be recomputed.
struct Stop
{
    Verdict verdict;
    QString why;
};

class Checker
{
public:
    // Two identical files share one fingerprint and so collapse into one entry.
    explicit Checker(const QList<QByteArray>& documents)
    {
        for (const QByteArray& document : documents)
            m_documents.emplace(DrawRecord::Sha256Hex(document), document);
    }

    Report Run(const QByteArray& record)
    {
        Report report;
        QList<QByteArray> lines = record.split('\n');
        // A trailing newline leaves a last empty line, which is dropped so it is not counted as an
        // entry.
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        // The chain starts from FirstPrev; each line's prev must then equal the hex SHA-256 of the
        // line before it.
        QByteArray prev = DrawRecord::FirstPrev;
        qint64 rounds = 0;
        // The fingerprints the record names: a document given that none of them names was changed.
        for (const QByteArray& line : lines) {
            // Unreadable lines give an empty object in this pass; the second pass reports them.
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            const QJsonValue sha = entry.value(QStringLiteral("list_sha256"));
            if (sha.isString())
                m_named.insert(sha.toString().toLatin1());
            // 公开种子: the secret made public at the end (or with the hall's numbers) recomputes every seed.
            const QJsonValue secret = entry.value(QStringLiteral("secret"));
            // Only the first published secret is kept; Close later requires its own secret to
            // equal it.
            if (secret.isString() && m_secret.isEmpty())
                m_secret = QByteArray::fromHex(secret.toString().toLatin1());
        }
        try {
            if (lines.isEmpty())
                throw Stop{Verdict::CannotRecompute, QStringLiteral("抽奖记录是空的")};
            for (qsizetype i = 0; i < lines.size(); ++i) {
                m_seq = i + 1;
                QJsonParseError error{};
                const QJsonDocument json = QJsonDocument::fromJson(lines[i], &error);
                if (error.error != QJsonParseError::NoError || !json.isObject())
                    Fail(QStringLiteral("不是一条完整的记录（JSON 无法读取）"));
                m_entry = json.object();
                // seq must equal the line's position counted from 1, so a deleted, inserted or
                // swapped line fails here even before the hash check.
                if (m_entry.value(QStringLiteral("seq")).toInteger() != m_seq)
                    Fail(QStringLiteral("序号应为 %1，记录被删除、插入或调换").arg(m_seq));
                if (m_entry.value(QStringLiteral("prev")).toString().toLatin1() != prev)
                    Fail(QStringLiteral("与上一条记录的哈希不符，记录被改动、删除或调换"));
                // Updated only after the check, so each line is compared with the one before it.
                prev = DrawRecord::Sha256Hex(lines[i]);
                m_hash = prev;
                const QString type = m_entry.value(QStringLiteral("type")).toString();
                // Until a seal has set the document every other type fails; Seal itself refuses a
                // second seal.
                if (type != u"seal" && !m_document)
                    Fail(QStringLiteral("第一条记录应为封存（seal）"));
                // Set before the handler runs and only once a seed exists: after a seed, a
                // forfeit's own hash becomes m_staleAfter, and a later edit's hash replaces it.
                if ((type == u"edit" || type == u"forfeit" || type == u"restart") && m_seed)
                    m_staleAfter = m_hash;
                if (type == u"seal") {
                    Seal();
                } else if (type == u"edit") {
                    Edit(report);
                } else if (type == u"roll") {
                    Roll(report);
                } else if (type == u"round") {
                    Round();
                    ++rounds;
                } else if (type == u"forfeit") {
                    Forfeit(report);
                } else if (type == u"restart") {
                    report.lines << QStringLiteral("记录 %1：重新开始抽奖，此前的中奖与弃奖作废").arg(m_seq);
                    // Only the marks are cleared; round counts per tier keep counting across a
                    // restart.
                    std::fill(m_marks.begin(), m_marks.end(), std::uint8_t{0});
                } else if (type == u"seed") {
                    Seed(report);
                } else if (type == u"reseed_skipped") {
                    SkippedReseed(report);
                } else if (type == u"hall_asked") {
                    if (!Public())
                        Fail(QStringLiteral("名单不是以公开种子模式封存的，不应要求现场报数"));
                    // A second ask with no numbers typed since the first is reported, not failed.
                    if (m_askedOpen)
                        report.lines << QStringLiteral("记录 %1：").arg(m_seq) + PublicSeed::AskedAgainReport;
                    m_askedOpen = true;
                } else if (type == u"close") {
                    Close(report);
                } else {
                    // An unknown type cannot be checked, so it makes the record unrecomputable
                    // rather than inconsistent.
                    throw Stop{Verdict::CannotRecompute,
                               QStringLiteral("记录 %1：不认识的记录类型“%2”").arg(m_seq).arg(type)};
                }
            }
            // A roll left open at the end is reported like one followed by another roll.
            RollWithoutRound(report);
            // Reached even when no seed or round needed the secret, so a public-mode record
            // without its secret is never reported consistent.
            if (Public() && m_secret.isEmpty())
                throw Stop{Verdict::CannotRecompute,
                           QStringLiteral("机器承诺从未公开（没有“结束并公开”的记录），中奖者无法由任何人复算")};
        } catch (const Stop& stop) {
            report.verdict = stop.verdict;
            // Only an inconsistency points at an entry; an unrecomputable record has no failed
            // entry.
            if (stop.verdict == Verdict::Inconsistent)
                report.failedEntry = m_seq;
            report.lines << (stop.verdict == Verdict::Inconsistent ? QStringLiteral("结论：不一致。") + stop.why
                                                                   : QStringLiteral("结论：无法复算。") + stop.why);
            return report;
        }
        report.lines << QStringLiteral("共 %1 条记录，%2 轮抽奖，每一轮都已复算。").arg(lines.size()).arg(rounds);
        report.lines << QStringLiteral("记录头哈希：%1").arg(QString::fromLatin1(prev));
        report.lines << ConsistentText;
        return report;
    }

private:
    // Every inconsistency is raised through here, prefixed with the current entry's seq.
    [[noreturn]] void Fail(const QString& why) const
    {
        throw Stop{Verdict::Inconsistent, QStringLiteral("记录 %1：").arg(m_seq) + why};
    }

    // isDouble is how QJsonValue marks any JSON number; a missing key or a string value fails.
    [[nodiscard]] qint64 Integer(const char* key) const
    {
        const QJsonValue value = m_entry.value(QString::fromLatin1(key));
        if (!value.isDouble())
            Fail(QStringLiteral("缺少 %1").arg(QString::fromLatin1(key)));
        return value.toInteger();
    }

    [[nodiscard]] QString Text(const char* key) const
    {
        const QJsonValue value = m_entry.value(QString::fromLatin1(key));
        if (!value.isString())
            Fail(QStringLiteral("缺少 %1").arg(QString::fromLatin1(key)));
        return value.toString();
    }

    // A missing or non-array key gives an empty array, so lists an entry may leave out add
    // nothing.
    [[nodiscard]] QJsonArray Array(const char* key) const { return m_entry.value(QString::fromLatin1(key)).toArray(); }

    // The document with that fingerprint, read.
    const Document& DocumentOf(const QString& sha)
    {
        // When the named fingerprint is absent, a given document that no entry names at all is
        // taken as an altered copy and reported as inconsistent before the absence is reported as
        // unrecomputable.
        const auto found = m_documents.find(sha.toLatin1());
        if (found == m_documents.end()) {
            for (const auto& [given, bytes] : m_documents) {
                if (!m_named.count(given))
                    Fail(QStringLiteral("名单公示文件的指纹与记录不符（名单被改动）"));
            }
        }
        if (found == m_documents.end())
            throw Stop{Verdict::CannotRecompute,
                       QStringLiteral("记录 %1：缺少指纹为 %2 的名单公示文件").arg(m_seq).arg(sha)};
        auto read = m_read.find(sha.toLatin1());
        // Each document is parsed once per fingerprint; m_read is a std::map, so references into
        // it, which m_document keeps, stay valid as later documents are added.
        if (read == m_read.end())
            read = m_read.emplace(sha.toLatin1(), ReadDocument(found->second)).first;
        if (!read->second.problem.isEmpty())
            throw Stop{Verdict::CannotRecompute, read->second.problem};
        // Only the random mode and the public-seed mode can be recomputed; from the seal on,
        // neither mode nor commitment may change between versions.
        if (read->second.mode != DrawRecord::ModeRandom && read->second.mode != PublicSeed::ModeText)
            throw Stop{Verdict::CannotRecompute,
                       QStringLiteral("名单公示的模式“%1”不能由本工具复算").arg(read->second.mode)};
        if (m_document && read->second.mode != m_document->mode)
            Fail(QStringLiteral("封存之后模式被改动"));
        if (m_document && read->second.commitment != m_document->commitment)
            Fail(QStringLiteral("封存之后承诺被改动"));
        return read->second;
    }

    [[nodiscard]] bool Public() const { return m_document && m_document->mode == PublicSeed::ModeText; }

    // The secret made public, checked against the commitment the sealed document carries.
    const QByteArray& Secret() const
    {
        if (m_secret.isEmpty())
            throw Stop{Verdict::CannotRecompute,
                       QStringLiteral("记录 %1：机器承诺从未公开（没有“结束并公开”的记录），中奖者无法由任何人复算")
                           .arg(m_seq)};
        // Checked on each call; toHex writes lowercase, compared with the commitment text as the
        // document wrote it.
        if (PublicSeed::Commitment(m_secret).toHex() != m_document->commitment)
            Fail(QStringLiteral("公开的机器秘密与名单公示中的承诺不符"));
        return m_secret;
    }

    void Seed(Report& report)
    {
        if (!Public())
            Fail(QStringLiteral("名单不是以公开种子模式封存的，不应有现场数字"));
        if (m_closed)
            Fail(QStringLiteral("结束并公开之后不能再取现场数字"));
        const QString hall = Text("hall");
        const QString after = m_entry.value(QStringLiteral("after")).toString();
        // Without "after" this is the first seed; with it, a reseed.
        if (after.isEmpty()) {
            if (m_seed)
                Fail(QStringLiteral("现场数字只能取一次，此后只能在补抽前重新报数"));
            // The first seed must name the document in force at that point, not an older or later
            // version.
            if (Text("list_sha256") != QString::fromLatin1(m_documentSha))
                Fail(QStringLiteral("现场数字所跟的名单指纹不是当时的名单"));
            // Secret() makes the record unrecomputable when no entry published a secret, and
            // inconsistent when it doesn't match the commitment.
            m_seed = PublicSeed::Seed(QByteArray::fromHex(m_documentSha), Secret(), hall);
            report.lines << QStringLiteral("记录 %1：现场数字 %2").arg(m_seq).arg(hall);
        } else {
            // A reseed must follow a stale seed and name exactly the latest stale-making hash:
            // seed, forfeit with hash H1, edit with hash H2 requires after = H2.
            if (!m_seed || m_staleAfter.isEmpty() || after.toLatin1() != m_staleAfter)
                Fail(QStringLiteral("补抽前报数所跟的记录哈希不符"));
            m_seed = PublicSeed::Reseed(*m_seed, QByteArray::fromHex(after.toLatin1()), hall);
            report.lines << QStringLiteral("记录 %1：补抽前现场报数 %2").arg(m_seq).arg(hall);
        }
        m_staleAfter.clear();
        // Numbers typed close the ask, so a following hall_asked is not reported as asked again.
        m_askedOpen = false;
        // An entry carrying a secret makes the commitment check run here as well.
        if (m_entry.contains(QStringLiteral("secret")))
            (void)Secret();
    }

    void SkippedReseed(Report& report)
    {
        // Valid only in public mode and against the current staleness; clearing it lets later
        // rounds run under the unchanged seed, and the report notes the operator could foresee
        // them.
        if (!Public() || m_staleAfter.isEmpty() || Text("after").toLatin1() != m_staleAfter)
            Fail(QStringLiteral("跳过报数所跟的记录哈希不符"));
        m_staleAfter.clear();
        m_askedOpen = false;
        report.lines << QStringLiteral("记录 %1：").arg(m_seq) + PublicSeed::SkippedReport;
    }

    void Close(Report& report)
    {
        if (Public()) {
            // Close's secret must equal the first secret published anywhere in the record, which
            // is m_secret.
            if (QByteArray::fromHex(Text("secret").toLatin1()) != m_secret)
                Fail(QStringLiteral("公开的机器秘密前后不一"));
            (void)Secret();
            // From here on Seed and Round fail.
            m_closed = true;
            report.lines << QStringLiteral("记录 %1：结束并公开机器秘密 %2")
                                .arg(m_seq)
                                .arg(QString::fromLatin1(m_secret.toHex()));
        } else {
            // Outside public mode a close carries nothing to check and is only reported.
            report.lines << QStringLiteral("记录 %1：结束").arg(m_seq);
        }
    }

    void Seal()
    {
        if (m_document)
            Fail(QStringLiteral("名单只能封存一次"));
        const Document& document = DocumentOf(Text("list_sha256"));
        // The seal's counts of people and tiers must match the document it names.
        if (Integer("participants") != static_cast<qint64>(document.people.size()))
            Fail(QStringLiteral("人数与名单公示不符"));
        if (Integer("tiers") != static_cast<qint64>(document.tiers.size()))
            Fail(QStringLiteral("奖项数与名单公示不符"));
        // Points into m_read, which keeps the document alive for the whole run.
        m_document = &document;
        m_documentSha = Text("list_sha256").toLatin1();
        // People are sorted, so the last one holds the highest number; Edit refuses new numbers at
        // or below it.
        if (!document.people.empty())
            m_highestNumber = document.people.back().no;
        // held items are arrays whose first element is the number; forfeited items are plain
        // numbers.
        for (const QJsonValue held : Array("held"))
            Mark(held.toArray().at(0).toInteger(), Holds);
        for (const QJsonValue no : Array("forfeited"))
            Mark(no.toInteger(), GaveUp);
    }

    void Edit(Report& report)
    {
        const Document& next = DocumentOf(Text("list_sha256"));
        // Rebuilds the previous list by number, applies added, removed, renamed and regrouped in
        // that order, then requires the result to equal the new document.
        std::map<qint64, Listed> people;
        for (const Person& person : m_document->people)
            people.emplace(person.no, Listed{person.name, m_document->cells[person.cell]});
        const QJsonArray added = Array("added");
        const QJsonArray removed = Array("removed");
        const QJsonArray renamed = Array("renamed");
        const QJsonArray regrouped = Array("regrouped");
        for (const QJsonValue item : added) {
            const QJsonArray fields = item.toArray();
            const qint64 no = fields.at(0).toInteger();
            // New numbers must exceed every number listed so far, so a removed number is never
            // reused: with 1 to 100 listed and 100 removed, adding 100 still fails.
            if (people.count(no) || no <= m_highestNumber)
                Fail(QStringLiteral("新增的序号 %1 已经用过").arg(no));
            people[no] = {fields.at(1).toString(), fields.at(2).toString()};
        }
        for (const QJsonValue no : removed) {
            if (people.erase(no.toInteger()) == 0)
                Fail(QStringLiteral("删除的序号 %1 不在名单中").arg(no.toInteger()));
            // A removed person loses both marks.
            Unmark(no.toInteger(), Holds | GaveUp);
        }
        for (const QJsonValue pair : renamed) {
            const auto found = people.find(pair.toArray().at(0).toInteger());
            if (found == people.end())
                Fail(QStringLiteral("改名的序号 %1 不在名单中").arg(pair.toArray().at(0).toInteger()));
            found->second.name = pair.toArray().at(1).toString();
        }
        for (const QJsonValue pair : regrouped) {
            const auto found = people.find(pair.toArray().at(0).toInteger());
            if (found == people.end())
                Fail(QStringLiteral("改组别的序号 %1 不在名单中").arg(pair.toArray().at(0).toInteger()));
            found->second.groups = pair.toArray().at(1).toString();
        }
        // Both sides run in ascending number order, the map by its keys and people by
        // ReadDocument's sort, so a pairwise walk compares them; their lengths must match too.
        if (!std::equal(people.cbegin(), people.cend(), next.people.cbegin(), next.people.cend(),
                        [&next](const auto& a, const Person& b) {
                            return a.first == b.no && a.second.name == b.name && a.second.groups == next.cells[b.cell];
                        }))
            Fail(QStringLiteral("名单的变更与新的名单公示不符"));
        // A change to the groups kept out of every tier passes only when the entry's excluded
        // field splits to the new list.
        if (next.excluded != m_document->excluded &&
            Groups::Split(m_entry.value(QStringLiteral("excluded")).toString()) != next.excluded)
            Fail(QStringLiteral("不参与任何奖项的组别的变更没有记录"));
        // Each tier of the new document must equal one from before in order and every field, or
        // appear with those fields in the entry's tiers.
        std::set<std::pair<qint64, QStringList>> before;
        for (const Tier& tier : m_document->tiers)
            before.emplace(tier.order, tier.fields);
        std::set<std::pair<qint64, QStringList>> listed;
        for (const QJsonValue line : Array("tiers")) {
            const QJsonArray fields = line.toArray();
            QStringList texts;
            for (qsizetype f = 1; f < fields.size(); ++f)
                texts << fields.at(f).toString();
            listed.emplace(fields.at(0).toInteger(), texts);
        }
        for (const Tier& tier : next.tiers) {
            if (!before.count({tier.order, tier.fields}) && !listed.count({tier.order, tier.fields}))
                Fail(QStringLiteral("奖项“%1”的变更没有记录").arg(tier.fields.value(0)));
        }
        // released frees numbers from a held prize and restored from a forfeit, so both can enter
        // later pools.
        for (const QJsonValue no : Array("released"))
            Unmark(no.toInteger(), Holds);
        for (const QJsonValue no : Array("restored"))
            Unmark(no.toInteger(), GaveUp);
        // The next document takes over, and the highest number grows with its people.
        m_document = &next;
        m_documentSha = Text("list_sha256").toLatin1();
        for (const Person& person : next.people)
            m_highestNumber = std::max(m_highestNumber, person.no);
        // QString::arg fills the lowest-numbered placeholder first, so the last value,
        // regrouped.size(), goes into %8 though %8 stands earlier in the text.
        report.lines << QStringLiteral("记录 %1：名单或奖项变更：新增 %2 人，删除 %3 人，改名 %4 人，改组别 %8 人，"
                                       "奖项变更 %5 条，收回奖项 %6 人，撤销弃奖 %7 人")
                            .arg(m_seq)
                            .arg(added.size())
                            .arg(removed.size())
                            .arg(renamed.size())
                            .arg(Array("tiers").size())
                            .arg(Array("released").size())
                            .arg(Array("restored").size())
                            .arg(regrouped.size());
    }

    void RollWithoutRound(Report& report)
    {
        // A roll not followed by its round is reported, not failed.
        if (m_openRoll)
            report.lines << QStringLiteral("记录 %1：开始滚动，没有停止（未产生中奖者）").arg(*m_openRoll);
        m_openRoll.reset();
    }

    void Roll(Report& report)
    {
        RollWithoutRound(report);
        const qint64 order = Integer("tier");
        if (!FindTier(*m_document, order))
            Fail(QStringLiteral("名单公示中没有第 %1 个奖项").arg(order));
        // Checks the round about to be drawn without counting it; Round does the counting.
        if (Integer("round") != m_rounds[order] + 1)
            Fail(QStringLiteral("轮次应为 %1").arg(m_rounds[order] + 1));
        m_openRoll = m_seq;
    }

    void Round()
    {
        const qint64 order = Integer("tier");
        const Tier* tier = FindTier(*m_document, order);
        if (!tier)
            Fail(QStringLiteral("名单公示中没有第 %1 个奖项").arg(order));
        if (Text("tier_title") != tier->fields.value(0))
            Fail(QStringLiteral("奖项名称与名单公示不符"));
        // Counted before comparing, so the first round of a tier must say 1 and the third 3.
        if (Integer("round") != ++m_rounds[order])
            Fail(QStringLiteral("轮次应为 %1").arg(m_rounds[order]));
        std::vector<qint64> pool;
        pool.reserve(m_document->people.size());
        // Under RuleOnce anyone holding a prize stays out; otherwise only those who gave one up
        // are left out.
        const bool once = m_document->rule == DrawRecord::RuleOnce;
        // The tier's scope and the groups kept out of every tier, from the document's own lines.
        std::vector<char> admitted(m_document->cells.size());
        for (std::size_t c = 0; c < admitted.size(); ++c)
            admitted[c] = Groups::Eligible(Groups::Split(m_document->cells[c]), tier->scope, m_document->excluded);
        for (const Person& person : m_document->people) {
            if (!Marked(person.no, once ? Holds | GaveUp : GaveUp) && admitted[person.cell])
                pool.push_back(person.no);
        }
        // Both the pool's size and its hash must match the entry before the winners are recomputed
        // from it.
        if (Integer("pool_size") != static_cast<qint64>(pool.size()))
            Fail(QStringLiteral("参与人数应为 %1，记录为 %2").arg(pool.size()).arg(Integer("pool_size")));
        if (Text("pool_sha256").toLatin1() != DrawRecord::PoolSha256Hex(pool))
            Fail(QStringLiteral("参与名单的哈希不符"));
        const QJsonArray winners = Array("winners");
        const qint64 k = Integer("k");
        if (k != winners.size())
            Fail(QStringLiteral("k 与中奖人数不符"));
        const QByteArray key = QByteArray::fromHex(Text("key").toLatin1());
        // Both lengths are checked because fromHex skips characters that are not hex digits.
        if (key.size() != 32 || Text("key").size() != 64)
            Fail(QStringLiteral("密钥不是 32 字节"));
        if (Public()) {
            // The key is the seed's, for this tier and round: nobody chose it.
            if (m_closed)
                Fail(QStringLiteral("结束并公开之后不能再抽奖"));
            if (!m_seed)
                Fail(QStringLiteral("公开种子模式下，这一轮之前没有现场数字"));
            if (!m_staleAfter.isEmpty())
                Fail(QStringLiteral("弃奖或变更之后没有重新报数，也没有记录跳过"));
            // The key must be RoundKey of the seed in force for this tier and the round just
            // counted: tier 1's third round uses (seed, 1, 3).
            if (PublicSeed::RoundKey(*m_seed, static_cast<int>(order), static_cast<int>(m_rounds[order])) != key)
                Fail(QStringLiteral("密钥不是由种子算出的（现场数字、机器秘密或轮次不符）"));
        }
        // The winners are recomputed from the pool and key and compared position by position with
        // the recorded ones.
        const std::vector<qint64> chosen = DrawSelection::select(pool, key, k);
        for (qsizetype i = 0; i < winners.size(); ++i) {
            const QJsonArray winner = winners.at(i).toArray();
            const qint64 no = winner.at(0).toInteger();
            if (no != chosen[static_cast<std::size_t>(i)])
                Fail(QStringLiteral("第 %1 位中奖者应为序号 %2，记录为 %3")
                         .arg(i + 1)
                         .arg(chosen[static_cast<std::size_t>(i)])
                         .arg(no));
            const QString* name = FindPerson(*m_document, no);
            if (!name || *name != winner.at(1).toString())
                Fail(QStringLiteral("序号 %1 的姓名与名单公示不符").arg(no));
            // Each winner now holds a prize, which under RuleOnce keeps them out of later pools.
            Mark(no, Holds);
        }
        m_openRoll.reset();
    }

    void Forfeit(Report& report)
    {
        const qint64 no = Integer("no");
        // Only a number holding a prize can give it up; it then stays out of every later pool
        // until restored.
        if (!Unmark(no, Holds))
            Fail(QStringLiteral("序号 %1 并未中奖，不能弃奖").arg(no));
        Mark(no, GaveUp);
        report.lines << QStringLiteral("记录 %1：序号 %2 %3 放弃第 %4 个奖项，原因：%5")
                            .arg(m_seq)
                            .arg(no)
                            .arg(Text("name"))
                            .arg(Integer("tier"))
                            .arg(Text("reason"));
    }

    // Each given document's bytes, by the hex SHA-256 of those bytes.
    std::map<QByteArray, QByteArray> m_documents;
    // Documents parsed so far, by fingerprint; m_document points into it.
    std::map<QByteArray, Document> m_read;
    // Every list_sha256 any line of the record names, gathered before the walk.
    std::set<QByteArray> m_named;
    const Document* m_document = nullptr;
    // What keeps each number out of a pool: a prize held, a prize given up. Indexed by number, so that a pool
    // of a million is recomputed in a pass over the list.
    static constexpr std::uint8_t Holds = 1;
    static constexpr std::uint8_t GaveUp = 2;
    // Grows on demand to the highest number marked; numbers past its end count as unmarked.
    std::vector<std::uint8_t> m_marks;
    [[nodiscard]] bool Marked(qint64 no, std::uint8_t mark) const
    {
        return no >= 0 && no < static_cast<qint64>(m_marks.size()) && (m_marks[static_cast<std::size_t>(no)] & mark);
    }
    void Mark(qint64 no, std::uint8_t mark)
    {
        // Negative numbers are ignored, so they can never be marked.
        if (no < 0)
            return;
        if (no >= static_cast<qint64>(m_marks.size()))
            m_marks.resize(static_cast<std::size_t>(no) + 1, 0);
        m_marks[static_cast<std::size_t>(no)] |= mark;
    }
    // Whether the mark was there.
    bool Unmark(qint64 no, std::uint8_t mark)
    {
        if (!Marked(no, mark))
            return false;
        m_marks[static_cast<std::size_t>(no)] &= static_cast<std::uint8_t>(~mark);
        return true;
    }
    std::map<qint64, qint64> m_rounds; // rounds recorded so far, by tier
    std::optional<qint64> m_openRoll;  // a roll's entry not yet followed by its round
    // The first seed's fingerprint must equal this.
    QByteArray m_documentSha;          // the fingerprint of the document in force, hex
    QByteArray m_hash;                 // the current entry's hash, hex
    // 公开种子
    QByteArray m_secret;              // raw, as an entry made it public; empty when none did
    std::optional<QByteArray> m_seed; // the seed in force
    QByteArray m_staleAfter;          // hex hash of a forfeit, change or restart since that seed
    bool m_closed = false;
    bool m_askedOpen = false; // the hall was asked for numbers and none were typed yet
    // The highest number listed by any version so far; it only grows.
    qint64 m_highestNumber = 0;
    // The current entry's position counted from 1, used in every message.
    qint64 m_seq = 0;
    QJsonObject m_entry;
};

} // namespace

Report Check(const QList<QByteArray>& documents, const QByteArray& record)
{
    return Checker(documents).Run(record);
}

Report CheckFolder(const QString& folder)
{
    const QDir dir(folder);
    QList<QByteArray> documents;
    // Documents are matched by fingerprint, not by file name; an unreadable file is skipped and
    // later shows up as a missing fingerprint.
    for (const QString& name : dir.entryList({QStringLiteral("名单公示*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            documents << file.readAll();
    }
    QFile record(dir.filePath(DrawRecord::RecordFileName));
    // Without a record file nothing is checked and the report says it cannot be recomputed.
    if (!record.open(QIODevice::ReadOnly)) {
        Report report;
        report.verdict = Verdict::CannotRecompute;
        report.lines << QStringLiteral("结论：无法复算。文件夹中没有 %1").arg(DrawRecord::RecordFileName);
        return report;
    }
    return Check(documents, record.readAll());
}

} // namespace RecordCheck
