#include "draw/ResultsText.h"

#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "store/SqliteHelper.h"

QString BuildResultsText(const QString& mainTitle)
{
    const QChar cr(u'\r');
    ResultTable tiers =
        SelectTable(SqlLines({QStringLiteral(" select id, Title, AllNum, PrizeTitle "),
                              QStringLiteral(" from vb_Prize_HadNum "), QStringLiteral(" order by Sort asc ")}),
                    DatabaseFile);
    QString body;
    for (; !tiers.Eof(); tiers.Next()) {
        ProcessPendingEvents();
        ResultTable winners =
            SelectTable(SqlLines({QStringLiteral(" select Title "), QStringLiteral(" from tb_Name "),
                                  QStringLiteral(" where PrizeID =") + tiers.GetFieldValByName(QStringLiteral("id"))}),
                        DatabaseFile);
        bool first = true;
        for (; !winners.Eof(); winners.Next()) {
            ProcessPendingEvents();
            if (first) {
                first = false;
                body += cr + tiers.GetFieldValByName(QStringLiteral("Title")) + QStringLiteral("（") +
                        tiers.GetFieldValByName(QStringLiteral("AllNum")) + QStringLiteral("名）") + cr;
                const QString prizeTitle = tiers.GetFieldValByName(QStringLiteral("PrizeTitle"));
                if (!TrimControl(prizeTitle).isEmpty())
                    body += QStringLiteral("（奖品：") + prizeTitle + QStringLiteral("）") + cr;
            }
            body += StageText(winners.GetFieldValByName(QStringLiteral("Title"))) + cr;
        }
    }
    return mainTitle + cr + QStringLiteral("抽奖结果") + cr + QString(26, QChar(0x00A8)) + body;
}
