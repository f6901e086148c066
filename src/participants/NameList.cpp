#include "participants/NameList.h"

#include "store/SqliteHelper.h"

// The left join keeps participants without a prize, whose PrizeTitle is then null. ifnull turns a
// missing Groups value into an empty string.
QString NameListSql(bool winnersOnly)
{
    const QString select =
        QStringLiteral(" select n.id, n.Title as NameTitle, n.PicName, p.Title PrizeTitle, ifnull(n.Groups, '') ");
    const QString from = QStringLiteral(" from tb_Name n ");
    const QString join = QStringLiteral(" left join tb_Prize p on n.PrizeID = p.id ");
    if (winnersOnly)
        return SqlLines({select, from, join, QStringLiteral(" where n.PrizeID is not null "),
                         QStringLiteral(" order by p.id asc ")});
    return SqlLines({select, from, join, QStringLiteral(" order by n.id asc ")});
}

QString ExportStamp(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd_hhmmss"));
}
