#include "draw/StageLayout.h"
#include "draw/CandidatePool.h"

#include <gtest/gtest.h>

#include <vector>

using namespace StageLayout;

namespace {

struct FitCase
{
    QSize area;
    int count;
    NameMetrics metrics;
    int largest;
    int floor;
    bool pages; // whether the round has to be shown in pages
};

// The whole round on one page, inside the area.
bool Whole(const RoundGrid& grid, QSize area)
{
    return grid.pages == 1 && grid.cell.width() * grid.columns <= area.width() &&
           grid.cell.height() * grid.rows <= area.height();
}

} // namespace

// The grid of a round: the largest size up to the settings' at which all of it fits, every cell inside the
// area and none over another; the floor's grid in pages when nothing larger fits.
TEST(StageLayout, ARoundIsFittedAtTheLargestSizeThatHoldsIt)
{
    const NameMetrics shortNames{3.0, 1.3};
    const NameMetrics longNames{11.5, 1.3};
    const FitCase cases[] = {
        {{1400, 800}, 1, shortNames, 93, 24, false},    {{1400, 800}, 10, shortNames, 93, 24, false},
        {{1400, 800}, 200, shortNames, 47, 24, false},  {{1400, 800}, 1000, shortNames, 47, 24, true},
        {{1400, 800}, 200, longNames, 67, 24, true},    {{960, 520}, 50, longNames, 47, 17, false},
        {{2800, 1600}, 300, shortNames, 93, 48, false}, {{100, 30}, 3, longNames, 47, 24, true},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height() << ", " << c.count);
        const RoundGrid grid = FitRound(c.area, c.count, c.metrics, c.largest, c.floor);
        EXPECT_EQ(grid.pages > 1, c.pages);
        EXPECT_GE(grid.fontPixels, c.floor);
        EXPECT_LE(grid.fontPixels, c.largest);
        EXPECT_GE(grid.PerPage() * grid.pages, c.count);
        if (!c.pages) {
            EXPECT_TRUE(Whole(grid, c.area));
            if (grid.fontPixels < c.largest) {
                const int more = grid.fontPixels + 1;
                EXPECT_FALSE(Whole(FitRound(c.area, c.count, c.metrics, more, more), c.area))
                    << "one pixel more does not fit";
            }
        } else {
            EXPECT_EQ(grid.fontPixels, c.floor);
        }
        const QRect area(QPoint(30, 200), c.area);
        const int onPage = std::min(c.count, grid.PerPage());
        for (int i = 0; i < onPage; ++i) {
            const QRect cell = CellRect(grid, area, i, onPage);
            if (grid.cell.width() <= c.area.width() && grid.cell.height() <= c.area.height()) {
                EXPECT_TRUE(area.contains(cell)) << i;
            }
            if (i > 0) {
                EXPECT_FALSE(cell.intersects(CellRect(grid, area, i - 1, onPage))) << i;
            }
        }
    }
}

// A round in pages shares its names evenly among the fewest pages that hold it: 200 names where 66 fit a
// page are 50/50/50/50, not 66/66/66/2; each page holds long enough to be read.
TEST(StageLayout, PagesShareTheRoundEvenly)
{
    struct Case
    {
        int count;
        QSize area;
        std::vector<int> pages; // names on each page
    };
    // Cells of 6 x 1.45 em at 32 pixels: 211 x 47 pixels.
    const NameMetrics names{6.0, 1.3};
    const Case cases[] = {
        {200, {1300, 530}, {50, 50, 50, 50}}, // 6 across, 11 down: 66 a page
        {67, {1300, 530}, {34, 33}},
        {66, {1300, 530}, {66}},
        {1000, {1300, 530}, std::vector<int>(16, 63)}, // 1000 / 16 = 62.5: 15 pages of 63 and one of 55
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const RoundGrid grid = FitRound(c.area, c.count, names, 32, 32);
        ASSERT_EQ(grid.pages, static_cast<int>(c.pages.size()));
        EXPECT_EQ(grid.PerPage(), c.pages.front());
        EXPECT_LE(grid.rows * grid.cell.height(), c.area.height()) << "a page's rows fit the area";
        EXPECT_LE(grid.columns * grid.cell.width(), c.area.width());
        EXPECT_GE(grid.rows * grid.columns, grid.PerPage()) << "the grid holds a full page";
        int left = c.count;
        for (int page = 0; page < grid.pages; ++page) {
            const int onPage = std::min(left, grid.PerPage());
            if (page + 1 < grid.pages) {
                EXPECT_EQ(onPage, c.pages[static_cast<std::size_t>(page)]) << page;
            } else {
                EXPECT_GE(onPage * 2, grid.PerPage()) << "the last page is not a stub";
            }
            left -= onPage;
        }
        EXPECT_EQ(left, 0);
    }
    EXPECT_EQ(PageHoldMs(1), 5000) << "never shorter than five seconds";
    EXPECT_EQ(PageHoldMs(50), 5000);
    EXPECT_EQ(PageHoldMs(120), 12000) << "a second for every ten names";
}

TEST(StageLayout, SizesScaleWithTheScreenHeight)
{
    EXPECT_DOUBLE_EQ(Scale(1080), 1.0);
    EXPECT_DOUBLE_EQ(Scale(2160), 2.0);
    EXPECT_DOUBLE_EQ(Scale(0), 1.0) << "no screen: the design";
    EXPECT_EQ(FontPixels(35, 1.0), 47) << "35 points on a 96-dot screen, as the desktop draws them";
    EXPECT_EQ(FontPixels(35, 2.0), 93);
    EXPECT_EQ(Scaled(65, 768 / 1080.0), 46);
    EXPECT_EQ(Scaled(-30, 2.0), -60) << "offsets keep their sign";
    EXPECT_EQ(Scaled(1, 0.1), 1) << "a length never vanishes";
}

TEST(StageLayout, ResultsColumnsFollowTheWidth)
{
    EXPECT_EQ(ListingColumns(1920, 300, 40, 250, 8), 5);
    EXPECT_EQ(ListingColumns(1920, 300, 40, 1, 8), 1) << "a lone winner stays one centred column";
    EXPECT_EQ(ListingColumns(1920, 100, 40, 250, 4), 4);
    EXPECT_EQ(ListingColumns(200, 300, 40, 250, 8), 1);
}

// The names the stage measures to size its cells are the ones that look widest: a Latin name of 13
// letters (13 bytes) is wider than a Chinese one of 5 characters (15 bytes).
TEST(CandidatePool, TheWidestNamesAreThoseThatLookWidest)
{
    CandidatePool pool;
    const auto add = [&pool](const QString& name) {
        const QByteArray utf8 = name.toUtf8();
        pool.Append(pool.Size() + 1, pool.Size() + 1, utf8.constData(), utf8.size());
    };
    for (int i = 0; i < 100; ++i)
        add(QStringLiteral("欧阳思远明"));
    add(QStringLiteral("Zhang Weiming"));
    add(QStringLiteral("李娜"));
    EXPECT_EQ(pool.WidestNames(1), QStringList{QStringLiteral("Zhang Weiming")});
    const QStringList two = pool.WidestNames(2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two.contains(QStringLiteral("欧阳思远明")));
    EXPECT_FALSE(pool.WidestNames(200).contains(QString())) << "no more names than the pool holds";
    EXPECT_EQ(pool.WidestNames(200).size(), 102);
}

// The listing passes in the same time on every screen size, and a long one passes within three minutes
// (up to three times the usual speed).
TEST(StageLayout, TheListingSpeedFollowsTheScreenAndItsLength)
{
    struct Case
    {
        double scale;
        int listing;
        int area;
        double step;
    };
    const Case cases[] = {
        {1.0, 3000, 1020, 1.0}, // 80 s at 50 px/s
        {2.0, 6000, 2040, 2.0}, // the same listing on a 4K screen: the same 80 s
        {768 / 1080.0, 2133, 725, 768 / 1080.0},
        {1.0, 12000, 1020, 13020 / 9000.0}, // 260 s at 50 px/s: sped up to pass in 180 s
        {1.0, 60000, 1020, 3.0},            // at most three times as fast
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing);
        const double step = ListingStep(c.scale, c.listing, c.area);
        EXPECT_NEAR(step, c.step, 1e-9);
        const double seconds = (c.listing + c.area) / step * ListingTickMs / 1000.0;
        if (c.step < 3.0) {
            EXPECT_LE(seconds, ListingPassSeconds + 1e-6);
        }
    }
}
