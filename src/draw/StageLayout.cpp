#include "draw/StageLayout.h"

#include <algorithm>
#include <cmath>

namespace StageLayout {

namespace {

// Room around a name inside its cell, in parts of the font size: across, over half a character keeps two
// columns apart; down, a little more than the line's own leading.
constexpr double GapAcross = 0.6;
constexpr double GapDown = 0.15;

QSize CellAt(NameMetrics metrics, int pixels)
{
    return {static_cast<int>(std::ceil((metrics.widestEm + GapAcross) * pixels)),
            static_cast<int>(std::ceil((metrics.lineEm + GapDown) * pixels))};
}

// The grid at one size, with columns balanced so that the rows are as even as they can be.
RoundGrid GridAt(QSize area, int count, NameMetrics metrics, int pixels)
{
    RoundGrid grid;
    grid.count = count;
    grid.fontPixels = pixels;
    grid.cell = CellAt(metrics, pixels);
    const int across = std::max(1, area.width() / std::max(1, grid.cell.width()));
    const int down = std::max(1, area.height() / std::max(1, grid.cell.height()));
    const int n = std::max(1, count);
    if (static_cast<qint64>(across) * down >= n) {
        const int rows = std::max(1, (n + across - 1) / across);
        grid.rows = rows;
        grid.columns = (n + rows - 1) / rows;
        grid.pages = 1;
        grid.perPage = n;
    } else {
        // As few pages as hold the round, each holding an even share of it, in as few rows as that takes.
        grid.pages = (n + across * down - 1) / (across * down);
        grid.perPage = (n + grid.pages - 1) / grid.pages;
        grid.rows = std::min(down, (grid.perPage + across - 1) / across);
        grid.columns = (grid.perPage + grid.rows - 1) / grid.rows;
    }
    return grid;
}

bool Fits(const RoundGrid& grid, QSize area)
{
    return grid.pages == 1 && grid.cell.width() * grid.columns <= area.width() &&
           grid.cell.height() * grid.rows <= area.height();
}

} // namespace

int PageHoldMs(int namesOnPage)
{
    return std::max(5000, 100 * namesOnPage);
}

double Scale(int screenHeight)
{
    return screenHeight > 0 ? static_cast<double>(screenHeight) / DesignHeight : 1.0;
}

int Scaled(int designPixels, double scale)
{
    const int scaled = static_cast<int>(std::lround(designPixels * scale));
    return designPixels > 0 ? std::max(1, scaled) : scaled;
}

int FontPixels(int pointSize, double scale)
{
    return std::max(1, static_cast<int>(std::lround(pointSize * 96.0 / 72.0 * scale)));
}

RoundGrid FitRound(QSize area, int count, NameMetrics metrics, int largestPixels, int floorPixels)
{
    floorPixels = std::max(1, floorPixels);
    largestPixels = std::max(floorPixels, largestPixels);
    // The largest size that fits, found by halving: fitting only gets easier as the size shrinks.
    if (Fits(GridAt(area, count, metrics, largestPixels), area))
        return GridAt(area, count, metrics, largestPixels);
    int fits = floorPixels;
    if (!Fits(GridAt(area, count, metrics, fits), area))
        return GridAt(area, count, metrics, floorPixels); // pages at the floor
    int fails = largestPixels;
    while (fails - fits > 1) {
        const int middle = (fits + fails) / 2;
        (Fits(GridAt(area, count, metrics, middle), area) ? fits : fails) = middle;
    }
    return GridAt(area, count, metrics, fits);
}

int CentredLeft(int width, int centreX, int left, int right)
{
    return std::max(left, std::min(centreX - width / 2, right + 1 - width));
}

QRect CellRect(const RoundGrid& grid, QRect area, int index, int onPage, int centreX)
{
    const int rowsUsed = std::max(1, (onPage + grid.columns - 1) / grid.columns);
    const int row = index / grid.columns;
    const int inRow = row == rowsUsed - 1 ? onPage - row * grid.columns : grid.columns;
    const int column = index % grid.columns;
    const int top = area.top() + (area.height() - rowsUsed * grid.cell.height()) / 2;
    // The page's block of full rows is centred, and each row within it.
    const int columnsUsed = std::min(grid.columns, std::max(1, onPage));
    const int blockWidth = columnsUsed * grid.cell.width();
    const int blockLeft = centreX < 0 ? area.left() + (area.width() - blockWidth) / 2
                                      : CentredLeft(blockWidth, centreX, area.left(), area.right());
    const int left = blockLeft + (blockWidth - inRow * grid.cell.width()) / 2;
    return {left + column * grid.cell.width(), top + row * grid.cell.height(), grid.cell.width(), grid.cell.height()};
}

int CardFontPixels(QSize area, NameMetrics metrics, int screenHeight)
{
    const double byWidth = area.width() / (metrics.widestEm + GapAcross / 2);
    const double byHeight = std::min(screenHeight / 4.0, area.height() / (metrics.lineEm + GapDown));
    return std::max(1, static_cast<int>(std::floor(std::min(byWidth, byHeight))));
}

int ListingColumns(int width, int widestName, int gap, int names, int maxColumns)
{
    const int across = std::max(1, (width + gap) / std::max(1, widestName + gap));
    return std::clamp(std::min(across, names), 1, std::max(1, maxColumns));
}

double ListingStep(double scale, int listingHeight, int areaHeight)
{
    const double ticksPerSecond = 1000.0 / ListingTickMs;
    const double base = 50.0 * scale / ticksPerSecond;
    const double distance = std::max(0, listingHeight) + std::max(0, areaHeight);
    const double inTime = distance / (ListingPassSeconds * ticksPerSecond);
    return std::clamp(inTime, base, 3 * base);
}

} // namespace StageLayout
