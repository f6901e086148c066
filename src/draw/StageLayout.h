#pragma once

#include <QRect>
#include <QSize>

// The draw screen is designed for a screen 1080 pixels high. Every size and offset the settings give
// keeps its meaning there and grows or shrinks with the stage screen's height, so a rehearsal laptop, the
// projector and a 4K wall show the same picture.
namespace StageLayout {

inline constexpr int DesignHeight = 1080;
// The smallest name the back of a hall can read, at the design height: a round that does not fit at this
// size is shown in more pages rather than in smaller names.
inline constexpr int FloorPixels = 32;
// A page of a round too large for one screen turns by itself after the stop, once the hall has had the
// time to read it: about a second for every ten names, and never less than five seconds.
[[nodiscard]] int PageHoldMs(int namesOnPage);

// The stage screen's height over the design height (a screen of no height counts as the design).
[[nodiscard]] double Scale(int screenHeight);
// A design length at the stage's scale, never below one pixel for a positive length.
[[nodiscard]] int Scaled(int designPixels, double scale);
// A settings font size, in points at the design's 96 dots per inch, as pixels on the stage.
[[nodiscard]] int FontPixels(int pointSize, double scale);

// Where the round's names go: the grid the draw area holds at one font size.
struct RoundGrid
{
    int count = 0;   // names in the round
    int columns = 1; // cells across
    int rows = 1;    // cells down, on one page
    int pages = 1;   // more than one when even the floor size cannot hold the round
    int perPage = 1; // names on a full page: the pages share the round evenly (200 at 66 a page: 50 each)
    int fontPixels = 0;
    QSize cell;
    [[nodiscard]] int PerPage() const noexcept { return perPage; }
};

// What a name costs at a font of one pixel: the widest name's advance and the line height. The window
// measures them once per round with the stage's font; the grid follows from these alone.
struct NameMetrics
{
    double widestEm = 1.0;
    double lineEm = 1.2;
};

// The largest font, up to largestPixels and not below floorPixels, at which the whole round fits the area
// in a grid of equal cells; when it does not fit even at the floor, the floor's grid in pages.
[[nodiscard]] RoundGrid FitRound(QSize area, int count, NameMetrics metrics, int largestPixels, int floorPixels);

// The cell of the index-th name of a page holding onPage names: the page's rows are centred in the area and
// its last row is centred across. centreX, when given, is the line the rows are centred on instead (the
// stage's middle, under the titles), as far as the area allows.
[[nodiscard]] QRect CellRect(const RoundGrid& grid, QRect area, int index, int onPage, int centreX = -1);

// The left of a block of this width centred on centreX and kept inside [left, right]; a block wider than that
// starts at left.
[[nodiscard]] int CentredLeft(int width, int centreX, int left, int right);

// The size of a lone winner's name: as large as fits the width, and no taller than a quarter of the screen.
[[nodiscard]] int CardFontPixels(QSize area, NameMetrics metrics, int screenHeight);

// Columns of the results listing: as many columns of the widest winner as the width holds, at most
// maxColumns (a tier of one stays one centred column).
[[nodiscard]] int ListingColumns(int width, int widestName, int gap, int names, int maxColumns);

// The results listing scrolls 50 pixels a second on the design's screen, faster on a larger one, so that a
// line passes in the same time on every stage. A listing that would take longer than this to pass once
// goes faster, up to three times as fast.
inline constexpr int ListingPassSeconds = 180;
inline constexpr int ListingTickMs = 20;
// Pixels the listing moves at each tick of the scroll timer: listingHeight is the listing's, areaHeight the
// height it scrolls through.
[[nodiscard]] double ListingStep(double scale, int listingHeight, int areaHeight);

} // namespace StageLayout
