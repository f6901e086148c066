#include "draw/StageLayout.h"
#include "draw/CandidatePool.h"

#include <gtest/gtest.h>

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
        pool.Append(pool.Size() + 1, utf8.constData(), utf8.size());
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
