/*
 * Turns the current winners into plain text for display. BuildResultsListing reads the tiers in
 * Sort order, then each tier's winners, keeping only tiers that have at least one winner; Text
 * joins everything with carriage returns. BuildResultsText leaves recordHead empty, so its text
 * never has the closing head line.
 */
#include "draw/ResultsText.h"

#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "store/SqliteHelper.h"

ResultsListing BuildResultsListing(const QString& mainTitle)
{
    ResultsListing listing;
    listing.mainTitle = mainTitle;
    ResultTable tiers =
        SelectTable(SqlLines({QStringLiteral(" select id, Title, AllNum, PrizeTitle "),
                              QStringLiteral(" from vb_Prize_HadNum "), QStringLiteral(" order by Sort asc ")}),
                    DatabaseFile);
    // ProcessPendingEvents runs once per tier and once per winner, keeping the interface
    // responsive while the queries run.
    for (; !tiers.Eof(); tiers.Next()) {
        ProcessPendingEvents();
        ResultTable winners =
            SelectTable(SqlLines({QStringLiteral(" select Title "), QStringLiteral(" from tb_Name "),
                                  QStringLiteral(" where PrizeID =") + tiers.GetFieldValByName(QStringLiteral("id"))}),
                        DatabaseFile);
        ResultsListing::Tier tier;
        for (; !winners.Eof(); winners.Next()) {
            ProcessPendingEvents();
            tier.winners.append(StageText(winners.GetFieldValByName(QStringLiteral("Title"))));
        }
        // A tier with no winners yet is left out entirely, heading included.
        if (tier.winners.isEmpty())
            continue;
        // The heading reads like "一等奖（3名）", with the place count taken from AllNum as stored.
        tier.heading = tiers.GetFieldValByName(QStringLiteral("Title")) + QStringLiteral("（") +
                       tiers.GetFieldValByName(QStringLiteral("AllNum")) + QStringLiteral("名）");
        const QString prizeTitle = tiers.GetFieldValByName(QStringLiteral("PrizeTitle"));
        // A prize title of only control characters or spaces counts as empty and adds no prize
        // line.
        if (!TrimControl(prizeTitle).isEmpty())
            tier.prizeLine = QStringLiteral("（奖品：") + prizeTitle + QStringLiteral("）");
        listing.tiers.push_back(std::move(tier));
    }
    return listing;
}

QString ResultsListing::Text() const
{
    const QChar cr(u'\r');
    QString body;
    for (const Tier& tier : tiers) {
        // Each tier starts with an empty line, because the body begins with cr before the heading.
        body += cr + tier.heading + cr;
        if (!tier.prizeLine.isEmpty())
            body += tier.prizeLine + cr;
        for (const QString& winner : tier.winners)
            body += winner + cr;
    }
    if (!recordHead.isEmpty())
        body += cr + recordHead + cr;
    return mainTitle + cr + QStringLiteral("抽奖结果") + cr + ResultsSeparator + body;
}

QString BuildResultsText(const QString& mainTitle)
{
    return BuildResultsListing(mainTitle).Text();
}
