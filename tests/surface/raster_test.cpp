/*
 * Checks which pixels polygon and curve filling paints, at two levels. The first two tests draw
 * through a canvas on a board and read the ink back, while the others hand fixed-point figures
 * straight to a rasterizer and inspect the spans it returns. Expected results come from geometry,
 * such as symmetry, column counts and bounds, so no reference images are needed.
 */
#include "support/fixtures.h"
#include "surface/raster.h"

#include <gtest/gtest.h>

using namespace mathpic::surface;
using testing_support::TBoard;

namespace {

TFixPoint Px(int x, int y) {
    return {x * kFixOne, y * kFixOne};
}

// The painted pixels of a board as rows of '#' and '.'.
std::vector<std::string> Picture(const TBoard& b, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string r;
        for (int x = 0; x < w; ++x)
            r += b.Ink(x, y) ? '#' : '.';
        rows.push_back(r);
    }
    return rows;
}

} // namespace

TEST(Rasterizer, EveryCornerOfAFigureIsPainted) {
    TBoard b(40, 40);
    auto& c = b.Canvas();
    c.Pen.Color = c.Brush.Color = clBlack;
    // a sliver thinner than a pixel between its corners
    TPoint sliver[] = {{2, 2}, {30, 9}, {30, 10}, {2, 3}};
    // The corners reach from column 2 to column 30, both included, hence 30 - 2 + 1 = 29 inked
    // columns below.
    c.Polygon(sliver);
    for (const TPoint& p : sliver)
        EXPECT_TRUE(b.Ink(p.X, p.Y)) << p.X << "," << p.Y;
    // and no column between them is left empty
    EXPECT_EQ(b.InkColumns(0, 0, 40, 40).size(), 29u);
}

TEST(Rasterizer, MirroredOutlinesPaintMirroredPixels) {
    TBoard b(60, 60);
    auto& c = b.Canvas();
    c.Pen.Color = c.Brush.Color = clBlack;
    // a curved left bracket and its mirror image about column 30
    std::vector<TPoint> left = {{10, 5}, {4, 15}, {4, 40}, {10, 50}, {1, 42}, {1, 13}, {10, 5}};
    // Column x maps to 59 - x, so the tip at 10 lands on 49, matching the reversal of a
    // 60-character row.
    std::vector<TPoint> right;
    for (const TPoint& p : left)
        right.push_back({60 - 1 - p.X, p.Y});
    c.BeginPath();
    c.PolyBezier(left);
    c.EndPath();
    c.StrokeAndFillPath();
    c.BeginPath();
    c.PolyBezier(right);
    c.EndPath();
    c.StrokeAndFillPath();
    auto rows = Picture(b, 60, 60);
    for (int y = 0; y < 60; ++y) {
        std::string mirrored(rows[y].rbegin(), rows[y].rend());
        EXPECT_EQ(rows[y], mirrored) << "row " << y;
    }
    EXPECT_TRUE(b.Ink(10, 5)); // the tip where the figure starts and closes
    EXPECT_TRUE(b.Ink(10, 50));
}

TEST(Rasterizer, VerticalMirrorIsExactToo) {
    TRasterizer top(30, 30), bottom(30, 30);
    top.AddFigure({Px(3, 2), Px(20, 4), Px(12, 11)});
    // Each y becomes 29 - y: 2, 4 and 11 turn into 27, 25 and 18.
    bottom.AddFigure({Px(3, 27), Px(20, 25), Px(12, 18)});
    auto a = top.Fill(true), b = bottom.Fill(true);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const TSpan& s = a[i];
        // Mirroring reverses the row order, so the first span pairs with the last; a triangle is
        // convex, so no row needs two spans.
        const TSpan& m = b[b.size() - 1 - i];
        EXPECT_EQ(m.Y, 29 - s.Y);
        EXPECT_EQ(m.X1, s.X1);
        EXPECT_EQ(m.X2, s.X2);
    }
}

TEST(Rasterizer, RingFilledWithTheAlternateRule) {
    TRasterizer r(40, 40);
    r.AddFigure({Px(2, 2), Px(30, 2), Px(30, 30), Px(2, 30)});
    // Wound the same way as the outer square, so a nonzero winding rule would fill it; only
    // alternate counting leaves pixel (15, 15) empty.
    r.AddFigure({Px(10, 10), Px(20, 10), Px(20, 20), Px(10, 20)});
    auto spans = r.Fill(false);
    bool hole = true;
    for (const TSpan& s : spans)
        if (s.Y == 15 && s.X1 <= 15 && s.X2 >= 15) hole = false;
    EXPECT_TRUE(hole);
}

TEST(Rasterizer, FarOffOutlinesAreCutToTheDevice) {
    TRasterizer r(20, 20);
    // This triangle covers the whole device, with every corner far outside it.
    r.AddFigure({Px(-2000000000, -5), Px(2000000000, -5), Px(2000000000, 2000000000)});
    for (const TSpan& s : r.Fill(true)) {
        // X2 is the last painted column, not one past it, so it must stay below 20.
        EXPECT_GE(s.X1, 0);
        EXPECT_LT(s.X2, 20);
        EXPECT_LT(s.Y, 20);
    }
}
