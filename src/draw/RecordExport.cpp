/*
 * Builds the auditor's export folder and two readable views of the sealed draw. ExportTo copies
 * each document version and the record byte for byte from DrawRecord, adds the verifier page and
 * script from resources, and writes the current winners to a spreadsheet. SummaryOf and NoticeOf
 * scan a sealed document line by line by tag prefix to count people and tiers and to size each
 * tier's pool; SealedSummary and PublicNotice apply them to the latest document. ReportHtml walks
 * the JSON Lines record in order, turns each entry into a table row, and ends with the head hash,
 * the method and the signature lines.
 */
#include "draw/RecordExport.h"

#include "app/AppError.h"
#include "app/TextHelper.h"
#include "app/XlsxWriter.h"
#include "draw/DrawRecord.h"
#include "draw/PoolPreparer.h"
#include "draw/PublicSeed.h"
#include "store/Groups.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>

#include <map>
#include <optional>
#include <vector>

// The page lives in the core library's resources; a static library's resources are set up by hand.
static void InitVerifierPage()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this wrapper sits at global
    // scope and is called from inside RecordExport.
    Q_INIT_RESOURCE(verify);
}

namespace RecordExport {

namespace {

void WriteWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an existing
    // file is either fully replaced or left as it was; a short write skips commit and the
    // temporary is discarded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("无法写入文件：%1\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace

// Files are written in a fixed order: documents, record, page, script, spreadsheet. A failure
// throws at that file, leaving the files written before it already replaced.
void ExportTo(const QString& folder)
{
    const QDir dir(folder);
    const DrawRecord::Contents contents = DrawRecord::ReadContents();
    // Versions are numbered from 1 in the order ReadContents returns them, so index 0 becomes the
    // first document name and index 1 becomes version 2.
    for (qsizetype i = 0; i < contents.documents.size(); ++i)
        WriteWhole(dir.filePath(DrawRecord::DocumentFileNameOf(static_cast<int>(i + 1))), contents.documents[i]);
    WriteWhole(dir.filePath(DrawRecord::RecordFileName), contents.record);
    // The resource must be registered before the ":/record/..." paths below can be opened.
    InitVerifierPage();
    QFile page(QStringLiteral(":/record/verify.html"));
    if (!page.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("验证页面缺失：%1").arg(page.errorString()));
    WriteWhole(dir.filePath(VerifierPageFileName), page.readAll());
    QFile script(QStringLiteral(":/record/recompute.py"));
    if (!script.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("复算脚本缺失：%1").arg(script.errorString()));
    WriteWhole(dir.filePath(RecomputeScriptFileName), script.readAll());

    // One row per person with a non-empty PrizeID, ordered by tier Sort and then by serial number.
    // The left join leaves the tier and prize columns empty when no tb_Prize row matches.
    std::vector<QStringList> rows;
    ForEachRow(
        SqlLines({QStringLiteral(" select ifnull(n.SerialNo, ''), n.Title, ifnull(p.Title, ''), "
                                 "ifnull(p.PrizeTitle, '') "),
                  QStringLiteral(" from tb_Name n left join tb_Prize p on p.id = n.PrizeID "),
                  QStringLiteral(" where ifnull(n.PrizeID, '') <> '' order by p.Sort, n.SerialNo ")}),
        [&rows](const PreparedStatement& row) {
            // The name goes through StageText so the sheet shows the name as it appears on stage
            // rather than the stored Title.
            rows.push_back({row.ColumnText(0), StageText(row.ColumnText(1)), row.ColumnText(2), row.ColumnText(3)});
        },
        DatabaseFile);
    WriteGridXlsx(dir.filePath(DrawRecord::WinnersFileName),
                  {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("奖项"), QStringLiteral("奖品")},
                  static_cast<int>(rows.size()), [&rows](int row) { return rows[static_cast<std::size_t>(row)]; });
}

namespace {

// Each line of a document, without its line end; a million lines without a copy each.
template <typename Visit> void ForEachLine(const QByteArray& document, Visit visit)
{
    // A trailing newline does not produce a final empty line, because at then equals the size.
    // Blank lines in the middle are visited as empty views, and a '\r' before '\n' stays part of
    // the line.
    qsizetype at = 0;
    while (at < document.size()) {
        qsizetype end = document.indexOf('\n', at);
        if (end < 0)
            end = document.size();
        visit(QByteArrayView(document.constData() + at, end - at));
        at = end + 1;
    }
}

QString SummaryOf(const QByteArray& document)
{
    // Each tag includes its tab, so a "不参与\t" line is not counted as a participant even though it
    // contains "参与\t".
    const QByteArray participant = QStringLiteral("参与\t").toUtf8();
    const QByteArray tier = QStringLiteral("奖项\t").toUtf8();
    const QByteArray rule = QStringLiteral("规则\t").toUtf8();
    qint64 people = 0;
    qint64 tiers = 0;
    QString ruleText;
    // People and tiers are counted per tagged line. When several rule lines exist, the last one
    // wins.
    ForEachLine(document, [&](QByteArrayView line) {
        if (line.startsWith(participant))
            ++people;
        else if (line.startsWith(tier))
            ++tiers;
        else if (line.startsWith(rule))
            ruleText = QString::fromUtf8(line.sliced(rule.size()));
    });
    // English grouping gives "1,234" for 1234 people; the fingerprint is taken over the whole
    // document bytes.
    const QLocale english(QLocale::English);
    return QStringLiteral("名单已封存 · %1 人 · %2 个奖项 · %3 · 指纹 %4")
        .arg(english.toString(people), QString::number(tiers), ruleText,
             DrawRecord::ShortFingerprint(DrawRecord::Sha256Hex(document)));
}

Notice NoticeOf(const QByteArray& document)
{
    Notice notice;
    notice.headline = SummaryOf(document);
    // The repeat rule comes from the current settings, not from the document, and feeds every
    // CountPool call below.
    const bool once = DrawRecord::ReadSettings().notAllowRepeat;
    const QLocale english(QLocale::English);
    const QByteArray tier = QStringLiteral("奖项\t").toUtf8();
    const QByteArray excludedTag = QStringLiteral("不参与\t").toUtf8();
    const QByteArray commitmentTag = (PublicSeed::CommitmentTag + u'\t').toUtf8();
    QStringList excluded;
    std::vector<QStringList> tiers;
    // The commitment line is appended while scanning, and tier lines only after the loop, so when
    // present it always heads notice.tiers.
    ForEachLine(document, [&](QByteArrayView line) {
        if (line.startsWith(commitmentTag))
            notice.tiers << QStringLiteral("公开种子模式 · 机器承诺 ") +
                                DrawRecord::ShortFingerprint(line.sliced(commitmentTag.size()).toByteArray());
        else if (line.startsWith(excludedTag))
            excluded = Groups::Split(DrawRecord::FieldText(QString::fromUtf8(line.sliced(excludedTag.size()))));
        else if (line.startsWith(tier))
            tiers.push_back(QString::fromUtf8(line).split(u'\t'));
    });
    // Scopes are named only in an event that keeps someone out: one that does not reads as it always did.
    bool scoped = !excluded.isEmpty();
    // Tiers with fewer than six fields still count toward scoped here, and a missing seventh field
    // reads as an empty scope.
    for (const QStringList& fields : tiers)
        scoped = scoped || Groups::ParseScope(DrawRecord::FieldText(fields.value(6))).kind != Groups::Scope::Kind::All;
    // CountPool runs once per distinct stored scope: two tiers that both draw from everyone share
    // one entry and one count.
    std::map<QString, qint64> pools; // by scope: tiers of the same scope are counted once
    for (const QStringList& fields : tiers) {
        // Fields used: 2 tier title, 3 prize, 4 places, 5 per round, 6 scope; a short line cannot
        // fill the text, so it is skipped.
        if (fields.size() < 6)
            continue;
        const Groups::Scope scope = Groups::ParseScope(DrawRecord::FieldText(fields.value(6)));
        auto pool = pools.find(scope.Stored());
        if (pool == pools.end())
            pool = pools.emplace(scope.Stored(), CountPool({once, scope, excluded})).first;
        const QString prize =
            fields[3].isEmpty() ? QString() : QStringLiteral("（%1）").arg(DrawRecord::FieldText(fields[3]));
        QString line = QStringLiteral("%1%2：名额 %3 人，每轮 %4 人，")
                           .arg(DrawRecord::FieldText(fields[2]), prize, DrawRecord::FieldText(fields[4]),
                                DrawRecord::FieldText(fields[5]));
        if (scoped)
            line += QStringLiteral("参与范围：%1，").arg(scope.StageDisplay());
        line += QStringLiteral("参与 %1 人").arg(english.toString(pool->second));
        // A scope barely larger than its places is worth a look by everyone before the draw.
        if (scoped && pool->second < 2 * fields[4].toLongLong())
            line += QStringLiteral("（注意：参与人数不到名额的两倍）");
        notice.tiers << line;
    }
    // The group line is built only when scoped, listing every group's head count and marking the
    // groups excluded from all tiers.
    if (scoped) {
        QStringList counts;
        for (const auto& [group, count] : GroupHeadCounts())
            counts << QStringLiteral("%1 %2 人").arg(group, english.toString(count)) +
                          (excluded.contains(group) ? QStringLiteral("（不参与任何奖项）") : QString());
        if (!counts.isEmpty())
            notice.tiers << QStringLiteral("组别：") + counts.join(QStringLiteral(" · "));
    }
    return notice;
}

} // namespace

QString SealedSummary()
{
    // Before sealing there is no document, so the summary is the empty string.
    const std::optional<QByteArray> document = DrawRecord::LastDocument();
    return document ? SummaryOf(*document) : QString();
}

Notice PublicNotice()
{
    const std::optional<QByteArray> document = DrawRecord::LastDocument();
    return document ? NoticeOf(*document) : Notice();
}

QString ReportHtml()
{
    const DrawRecord::Contents contents = DrawRecord::ReadContents();
    // The notice is built from the latest version; with no documents the headline and tier list
    // are empty.
    const Notice notice = contents.documents.isEmpty() ? Notice() : NoticeOf(contents.documents.back());
    const auto esc = [](const QString& text) { return text.toHtmlEscaped(); };
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body style=\"font-size:10pt\">"
                                  "<h1 style=\"font-size:18pt\">抽奖记录</h1>");
    html += QStringLiteral("<p><b>%1</b></p>").arg(esc(notice.headline));
    if (!contents.documents.isEmpty())
        html += QStringLiteral("<p>名单指纹（SHA-256）：<tt>%1</tt></p>")
                    .arg(QString::fromLatin1(DrawRecord::Sha256Hex(contents.documents.back())));
    html += QStringLiteral("<h2 style=\"font-size:13pt\">奖项与参与人数</h2><ul>");
    for (const QString& tier : notice.tiers)
        html += QStringLiteral("<li>%1</li>").arg(esc(tier));
    html += QStringLiteral("</ul><h2 style=\"font-size:13pt\">记录</h2>"
                           "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
                           "<tr><th>记录</th><th>时间</th><th>内容</th><th>哈希</th></tr>");
    qint64 openRoll = 0;
    QString openRollText;
    QByteArray head;
    // what is inserted unescaped because it carries markup; each entry builds it with its own
    // pieces already escaped. time.left(19) keeps the text up to the seconds of an ISO timestamp
    // and swaps the 'T' for a space. The hash column keeps what follows the first " · " of
    // EntryMark.
    const auto row = [&](qint64 seq, const QString& time, const QString& what, const QByteArray& hash) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td><tt>%4</tt></td></tr>")
                    .arg(seq)
                    .arg(esc(time.left(19).replace(u'T', u' ')), what,
                         DrawRecord::EntryMark(seq, hash).section(QStringLiteral(" · "), 1));
    };
    // head is updated for every non-empty line, roll lines included, so after the loop it is the
    // SHA-256 of the record's last line, taken without its newline.
    for (const QByteArray& line : contents.record.split('\n')) {
        if (line.isEmpty())
            continue;
        head = DrawRecord::Sha256Hex(line);
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        const qint64 seq = entry.value(QStringLiteral("seq")).toInteger();
        const QString type = entry.value(QStringLiteral("type")).toString();
        const QString time = entry.value(QStringLiteral("time")).toString();
        const auto text = [&entry](const char* key) { return entry.value(QString::fromLatin1(key)).toString(); };
        const auto number = [&entry](const char* key) { return entry.value(QString::fromLatin1(key)).toInteger(); };
        // A roll is held back rather than printed. A later roll prints the held one as a roll
        // without a round, and a round clears it. Other entry types leave it pending, so its row
        // can appear after entries with higher numbers.
        if (type == u"roll") {
            if (openRoll != 0)
                row(openRoll, openRollText, QStringLiteral("开始滚动，没有停止（未产生中奖者）"), QByteArray());
            openRoll = seq;
            openRollText = time;
            continue;
        }
        if (type == u"round")
            openRoll = 0;
        QString what;
        if (type == u"seal") {
            what = QStringLiteral("封存名单：%1 人，%2 个奖项，指纹 %3")
                       .arg(number("participants"))
                       .arg(number("tiers"))
                       .arg(DrawRecord::ShortFingerprint(text("list_sha256").toLatin1()));
        } else if (type == u"round") {
            QStringList winners;
            // Each winner is a [number, name] pair; only the name is escaped.
            for (const QJsonValue winner : entry.value(QStringLiteral("winners")).toArray())
                winners << QStringLiteral("%1 %2")
                               .arg(winner.toArray().at(0).toInteger())
                               .arg(esc(winner.toArray().at(1).toString()));
            what = QStringLiteral("<b>%1</b> 第 %2 轮，参与 %3 人，中奖 %4 人：%5")
                       .arg(esc(text("tier_title")))
                       .arg(number("round"))
                       .arg(number("pool_size"))
                       .arg(number("k"))
                       .arg(winners.join(QStringLiteral("、")));
        } else if (type == u"forfeit") {
            what = QStringLiteral("弃奖：序号 %1 %2（第 %3 个奖项），原因：%4")
                       .arg(number("no"))
                       .arg(esc(text("name")))
                       .arg(number("tier"))
                       .arg(esc(text("reason")));
        } else if (type == u"edit") {
            what = QStringLiteral(
                       "名单或奖项变更：新增 %1 人，删除 %2 人，改名 %3 人，奖项变更 %4 条，收回奖项 %5 人，新指纹 %6")
                       .arg(entry.value(QStringLiteral("added")).toArray().size())
                       .arg(entry.value(QStringLiteral("removed")).toArray().size())
                       .arg(entry.value(QStringLiteral("renamed")).toArray().size())
                       .arg(entry.value(QStringLiteral("tiers")).toArray().size())
                       .arg(entry.value(QStringLiteral("released")).toArray().size())
                       .arg(entry.value(QStringLiteral("restored")).toArray().size())
                       .arg(DrawRecord::ShortFingerprint(text("list_sha256").toLatin1()));
        } else if (type == u"restart") {
            what = QStringLiteral("重新开始抽奖：此前的中奖与弃奖作废（记录保留）");
        } else if (type == u"seed") {
            QStringList by;
            for (const QJsonValue who : entry.value(QStringLiteral("by")).toArray())
                by << esc(who.toString());
            // An entry with "after" is a reseed before a redraw; otherwise it is the first hall
            // number. The machine secret is shown only if the entry carries it.
            what = (entry.contains(QStringLiteral("after")) ? QStringLiteral("补抽前现场报数：<b>%1</b>（%2）")
                                                            : QStringLiteral("现场数字：<b>%1</b>（%2）"))
                       .arg(esc(text("hall")), by.join(QStringLiteral("、")));
            if (entry.contains(QStringLiteral("secret")))
                what += QStringLiteral("，机器秘密 <tt>%1</tt>").arg(esc(text("secret")));
        } else if (type == u"hall_asked") {
            what = entry.value(QStringLiteral("fresh")).toBool() ? QStringLiteral("要求现场再报一个数")
                                                                 : QStringLiteral("要求现场报数");
        } else if (type == u"reseed_skipped") {
            what = QStringLiteral("补抽前没有重新报数：") + PublicSeed::SkippedReport;
        } else if (type == u"close") {
            what = QStringLiteral("结束并公开机器秘密：<tt>%1</tt>").arg(esc(text("secret")));
        } else {
            // Unknown types still get a row, showing just their escaped type name, so no entry is
            // silently dropped.
            what = esc(type);
        }
        row(seq, time, what, head);
    }
    // A roll still open at the end of the record is printed after the last row.
    if (openRoll != 0)
        row(openRoll, openRollText, QStringLiteral("开始滚动，没有停止（未产生中奖者）"), QByteArray());
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p>记录头哈希（最后一条记录的 SHA-256）：<tt>%1</tt></p>").arg(QString::fromLatin1(head));
    html += QStringLiteral(
        "<h2 style=\"font-size:13pt\">方法</h2><ol>"
        "<li>封存：全部参与者按舞台上显示的姓名的 UTF-8 "
        "字节顺序编号（序号），与活动名称、规则、奖项一起写成《名单公示.txt》；"
        "它的 SHA-256 就是名单指纹。</li>"
        "<li>核对指纹：Windows 上运行 <tt>certutil -hashfile 名单公示.txt SHA256</tt>，Linux 上运行 "
        "<tt>sha256sum 名单公示.txt</tt>。</li>"
        "<li>封存后对名单或奖项的每一处修改都写入记录（edit），并生成新版本的名单公示（名单公示-2.txt …）。</li>"
        "<li>"
        "每一轮的参与名单：名单中的全部序号，去掉已弃奖者；规则为每人最多中奖一次时，再去掉已中奖者；从小到大排列。</"
        "li>"
        "<li>密钥：滚动中每一次换名都由系统的密码学随机数发生器产生新的 32 "
        "字节密钥；停止时屏幕上那一组的密钥写入记录。</li>"
        "<li>随机数：SHA-256(密钥 ‖ 块号的 8 字节大端序)，块号为 0、1、2 …，每个摘要按大端序读成 4 个 64 位数。</li>"
        "<li>小于 r 的数：丢弃不小于 2<sup>64</sup> − (2<sup>64</sup> mod r) 的数，取下一个，再对 r 取余。</li>"
        "<li>抽取：对 i = 0 … k−1，取 j = i + 小于 (m − i) 的数，交换参与名单的第 i 位和第 j 位；前 k "
        "位就是中奖者。</li>"
        "<li>记录：每一行都含有上一行的 SHA-256（prev）；改动、删除、插入或调换任何一行都会被发现。"
        "中奖者与其记录在同一个数据库事务中保存。</li>"
        "<li>验证：用任意浏览器打开文件夹中的《验证.html》并选择本文件夹的文件，或运行 <tt>varnelo-verify 文件夹</tt>，"
        "或 <tt>python3 复算.py 文件夹</tt>；结论为“全部一致”或指出第一条不一致的记录。</li></ol>");
    // Only the first document is checked, and the mode line must follow a newline; the public-seed
    // section is added only when it matches.
    const bool publicSeed =
        !contents.documents.isEmpty() &&
        contents.documents.front().contains((QStringLiteral("\n模式\t") + PublicSeed::ModeText).toUtf8());
    if (publicSeed)
        html += QStringLiteral(
                    "<h2 style=\"font-size:13pt\">公开种子模式</h2><ol>"
                    "<li>封存时程序产生 32 字节的机器秘密 s，名单公示中的“承诺”是 SHA-256(\"commit v1\\n\" ‖ s)。</li>"
                    "<li>公示之后，几位来宾各在卡片上写数，按顺序输入：每个数后加“.”，每位来宾后加“/”，如 "
                    "<tt>3.17.42./8./123456./</tt>（记录 seed 的 hall）。</li>"
                    "<li>种子 = SHA-256(\"seed v1\\n\" ‖ 名单指纹的 32 字节 ‖ s ‖ 现场数字的 UTF-8 字节)。</li>"
                    "<li>每一轮的密钥 = SHA-256(\"round v1\\n\" ‖ 种子 ‖ 奖项序号的 4 字节大端序 ‖ 该奖项轮次的 4 "
                    "字节大端序)，中奖者按上面的抽取方法由这个密钥算出；滚动的名字只是演示。</li>"
                    "<li>弃奖或名单、奖项变更之后，补抽前现场再报一个数：种子 = SHA-256(\"reseed v1\\n\" ‖ 种子 ‖ "
                    "那条记录哈希的 32 字节 ‖ 新数字的 UTF-8 字节)（记录 seed 的 after）。没有报数时记录写明"
                    "“此次补抽操作员可预知”。</li>"
                    "<li>每次要求现场报数都先写入记录（hall_asked）；要求之后没有输入、又重新要求，记录里看得出来。"
                    "输入数字期间名单或奖项被改动，这些数字不被采用，需要重新报数。</li>"
                    "<li>结束并公开：记录 close 公开 s；任何人都能核对承诺并复算每一位中奖者。承诺公开了却从未兑现，"
                    "验证就不能通过。</li></ol><p>%1</p>")
                    .arg(esc(PublicSeed::Caveat));
    html +=
        QStringLiteral("<p><br>操作员：________________　　公证员：________________　　工会代表：________________</p>"
                       "<p>日期：________________</p></body></html>");
    return html;
}

} // namespace RecordExport
