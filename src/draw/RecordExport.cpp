#include "draw/RecordExport.h"

#include "app/AppError.h"
#include "app/TextHelper.h"
#include "app/XlsxWriter.h"
#include "draw/DrawRecord.h"
#include "store/SqliteHelper.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include <vector>

// The page lives in the core library's resources; a static library's resources are set up by hand.
static void InitVerifierPage()
{
    Q_INIT_RESOURCE(verify);
}

namespace RecordExport {

namespace {

void WriteWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("无法写入文件：%1\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace

void ExportTo(const QString& folder)
{
    const QDir dir(folder);
    const DrawRecord::Contents contents = DrawRecord::ReadContents();
    for (qsizetype i = 0; i < contents.documents.size(); ++i)
        WriteWhole(dir.filePath(DrawRecord::DocumentFileNameOf(static_cast<int>(i + 1))), contents.documents[i]);
    WriteWhole(dir.filePath(DrawRecord::RecordFileName), contents.record);
    InitVerifierPage();
    QFile page(QStringLiteral(":/record/verify.html"));
    if (!page.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("验证页面缺失：%1").arg(page.errorString()));
    WriteWhole(dir.filePath(VerifierPageFileName), page.readAll());

    std::vector<QStringList> rows;
    ForEachRow(
        SqlLines({QStringLiteral(" select ifnull(n.SerialNo, ''), n.Title, ifnull(p.Title, ''), "
                                 "ifnull(p.PrizeTitle, '') "),
                  QStringLiteral(" from tb_Name n left join tb_Prize p on p.id = n.PrizeID "),
                  QStringLiteral(" where ifnull(n.PrizeID, '') <> '' order by p.Sort, n.SerialNo ")}),
        [&rows](const PreparedStatement& row) {
            rows.push_back({row.ColumnText(0), StageText(row.ColumnText(1)), row.ColumnText(2), row.ColumnText(3)});
        },
        DatabaseFile);
    WriteGridXlsx(dir.filePath(DrawRecord::WinnersFileName),
                  {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("奖项"), QStringLiteral("奖品")},
                  static_cast<int>(rows.size()), [&rows](int row) { return rows[static_cast<std::size_t>(row)]; });
}

QString SealedSummary()
{
    const DrawRecord::Contents contents = DrawRecord::ReadContents();
    if (contents.documents.isEmpty())
        return QString();
    const QByteArray& document = contents.documents.back();
    qint64 people = 0;
    qint64 tiers = 0;
    QString rule;
    for (const QByteArray& line : document.split('\n')) {
        if (line.startsWith(QStringLiteral("参与\t").toUtf8()))
            ++people;
        else if (line.startsWith(QStringLiteral("奖项\t").toUtf8()))
            ++tiers;
        else if (line.startsWith(QStringLiteral("规则\t").toUtf8()))
            rule = QString::fromUtf8(line).section(u'\t', 1);
    }
    const QLocale english(QLocale::English);
    return QStringLiteral("名单已封存 · %1 人 · %2 个奖项 · %3 · 指纹 %4")
        .arg(english.toString(people), QString::number(tiers), rule,
             DrawRecord::ShortFingerprint(DrawRecord::Sha256Hex(document)));
}

} // namespace RecordExport
