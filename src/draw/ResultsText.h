#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The results listing: the main title, "抽奖结果", the separator, then each tier that has winners
// (ascending Sort, whatever the draw order) with its prize and its winners.
struct ResultsListing
{
    struct Tier
    {
        QString heading;   // "一等奖（3名）"
        QString prizeLine; // "（奖品：电视）", empty when the tier names no prize
        QStringList winners;
    };
    QString mainTitle;
    std::vector<Tier> tiers;
    // The record's head ("记录 12 · 7C1E 09AB") under the last tier, for the hall to photograph; empty when
    // nothing is recorded.
    QString recordHead;

    // The listing as text, lines broken with a single CR.
    [[nodiscard]] QString Text() const;
};

[[nodiscard]] ResultsListing BuildResultsListing(const QString& mainTitle);
[[nodiscard]] QString BuildResultsText(const QString& mainTitle);

// The line under the listing's heading.
inline const QString ResultsSeparator = QString(26, QChar(0x00A8));
