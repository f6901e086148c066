#pragma once

#include <QString>

// The results listing: the main title, "抽奖结果", the separator, then each tier that has winners
// (ascending Sort, whatever the draw order) with its prize and its winners. Lines break with a single CR.
[[nodiscard]] QString BuildResultsText(const QString& mainTitle);
