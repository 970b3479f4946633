// Built-up fractions and radicals: metrics, placement of the children, the bar and the sign.
#include "engine/expr_fractions.h"
#include "support/fixtures.h"
#include "support/leaf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace mathpic::engine;
using mathpic::surface::TCanvas;
using mathpic::surface::TPoint;
using testing_support::Attach;
using testing_support::FontHeightForWY;
using testing_support::Leaf;
using testing_support::MakeFont;
using testing_support::Rect;
using testing_support::TBoard;
using testing_support::TLeaf;

namespace {

// Attaches built-up fractions and roots to a canvas with a font, then compares their metrics and
// drawing with arithmetic in the stroke units WX and WY. The children are leaves of known size, so
// each shows up in the recorder's log as a rectangle, ahead of the bar or sign that the node draws
// itself. The recorder is set before Draw, and log entries are compared by position, which makes
// the order of drawing part of what is checked. Where pixels matter, a board is flushed and its
// ink is read back. Fonts are picked by the WY they yield, since every distance is a multiple of
// the units.
struct TUnits {
    int WY;
    int FontHeight;
};

// A height of 0 from FontHeightForWY means that no font gives that thickness. The case is listed
// all the same, and the test that uses the list asserts on it.
std::vector<TUnits> UnitCases() {
    std::vector<TUnits> cases;
    // The range 1 to 3 matches the three entries of expectedRows in the layout test, which is
    // indexed by wy - 1. A thicker case needs a further entry there.
    for (int wy = 1; wy <= 3; ++wy)
        cases.push_back({wy, FontHeightForWY(wy)});
    return cases;
}

// ---------------------------------------------------------------------------------------------
// Fractions

TEST(ExprRatio, LayoutForEveryStrokeThickness) {
    // The numerator is the wider part in the first set (30 against 10) and the denominator in the
    // second (26 against 11), so the maximum of the widths is taken from either side.
    struct Parts {
        int Wn, Hn, Wd, Hd;
    } parts[] = {{30, 12, 10, 9}, {11, 7, 26, 14}};
    for (const TUnits& u : UnitCases()) {
        ASSERT_NE(u.FontHeight, 0) << "no font height gives WY = " << u.WY;
        for (const Parts& p : parts) {
            SCOPED_TRACE("WY " + std::to_string(u.WY) + ", Wn " + std::to_string(p.Wn));
            TBoard board(200, 120);
            mathpic::surface::TRecorder recorder;
            board.Canvas().SetRecorder(&recorder);
            std::vector<std::string>& log = recorder.Lines;
            TExprRatio ratio(Leaf(p.Wn, p.Hn), Leaf(p.Wd, p.Hd));
            Attach(ratio, board.Canvas(), MakeFont("Times New Roman", u.FontHeight));
            // The half stroke h is an integer division: 0, 1 and 1 for WY 1, 2 and 3. With Hn 12,
            // Hd 9 and WY 2 the height is 12 + 6 + 9 = 27, the axis lies 12 + 2 + 1 = 15 rows down
            // and the lower extent is -12.
            const int wx = ratio.WX(), wy = ratio.WY(), h = wy / 2;
            ASSERT_EQ(wy, u.WY);
            const int wide = std::max(p.Wn, p.Wd);
            EXPECT_EQ(ratio.Width(), wide + 8 * wx);
            EXPECT_EQ(ratio.Height(), p.Hn + 3 * wy + p.Hd);
            EXPECT_EQ(ratio.MidLineUp(), p.Hn + wy + h);
            EXPECT_EQ(ratio.MidLineDn(), -p.Hd - wy - h);

            const int X = 20, Y = 10;
            ratio.Draw(X, Y, alLeftTop, alLeftTop);
            const int axisRow = Y + ratio.MidLineUp(), cx = X + ratio.Width() / 2;
            // Two children and one bar. The assertion must stop the test here, because the entries
            // are indexed next.
            ASSERT_EQ(log.size(), 3u);
            // The numerator's top row is Y + 1: the first row stays empty.
            EXPECT_EQ(log[0], Rect(cx - p.Wn / 2, Y + 1, p.Wn, p.Hn));
            // With Hn 12 and WY 2 the axis is on row 10 + 15 = 25, and the denominator starts on
            // row 28. The bar fills rows 24 and 25, which leaves two free rows between them.
            EXPECT_EQ(log[1], Rect(cx - p.Wd / 2, axisRow + wy + h, p.Wd, p.Hd));
            board.Canvas().Flush();
            EXPECT_TRUE(board.InkRows(0, Y, 200, Y + 1).empty());

            // The bar: WY rows on the axis row, the row above it added for WY = 2; it spans
            // max(Wn, Wd) + 2·WX + 1 columns.
            const std::vector<int> expectedRows[] = {
                {axisRow}, {axisRow - 1, axisRow}, {axisRow - 1, axisRow, axisRow + 1}};
            // The wider child starts at X + 4·WX and the narrower one no further left, so the
            // column at X + 3·WX meets the bar alone and the rows found are its thickness.
            std::vector<int> rows = board.InkRows(X + 3 * wx, Y, X + 3 * wx + 1, Y + 100);
            EXPECT_EQ(rows, expectedRows[wy - 1]);
            const int barTop = expectedRows[wy - 1].front();
            std::vector<int> cols = board.InkColumns(X, barTop, X + 200, barTop + 1);
            // front() and back() on an empty vector are undefined, so a missing bar has to end the
            // test before them.
            ASSERT_FALSE(cols.empty());
            EXPECT_EQ(cols.front(), X + 3 * wx);
            EXPECT_EQ(cols.back(), X + ratio.Width() - 3 * wx);
            // The ends alone would let a gap pass; the count rules it out. For a width of 30 and
            // WX 2 the bar runs from column 26 to 60, which is 35 = 30 + 4 + 1 columns.
            EXPECT_EQ(int(cols.size()), wide + 2 * wx + 1);
        }
    }
}

// A null child counts as 0 by 0, so the usual sums shrink to 8·WX and 3·WY, and the single log
// entry is the bar.
TEST(ExprRatio, MissingChildrenMeasureEmptyAndOnlyTheBarIsDrawn) {
    TBoard board(100, 60);
    mathpic::surface::TRecorder recorder;
    board.Canvas().SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    TExprRatio ratio(nullptr, nullptr);
    Attach(ratio, board.Canvas(), MakeFont("Times New Roman", -20));
    const int wx = ratio.WX(), wy = ratio.WY();
    EXPECT_EQ(ratio.Width(), 8 * wx);
    EXPECT_EQ(ratio.Height(), 3 * wy);
    ratio.Draw(10, 10, alLeftTop, alLeftTop);
    ASSERT_EQ(log.size(), 1u);
    board.Canvas().Flush();
    QRect ink = board.InkBox();
    EXPECT_GE(ink.left(), 10);
    EXPECT_GE(ink.top(), 10);
    // QRect's right() and bottom() name the last column and row inside the box, hence the strict
    // comparison with the first ones beyond the node.
    EXPECT_LT(ink.right(), 10 + ratio.Width());
    EXPECT_LT(ink.bottom(), 10 + ratio.Height());
}

// ---------------------------------------------------------------------------------------------
// Roots

// The sign's vertices relative to its top-left, from the sizes of the radicand.
TEST(ExprRoot, SquareRootSizeSignAndRadicand) {
    // The width is Ws + R + 8·WX: 20 + 8 + 8 = 36 and 20 + 9 + 16 = 45. The height is Hs + 3·WY,
    // giving 19 and 22.
    struct Case {
        int WY, Ws, Hs;
        int Width, Height, R, D;
    } cases[] = {
        // R = Round((16 + 1) / 2) = 8 (half to even), D = Round(19 - 5.196) = 14
        {1, 20, 16, 36, 19, 8, 14},
        // R = Round((16 + 2) / 2) = 9, D = Round(22 - 10.392) = 12
        {2, 20, 16, 45, 22, 9, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("WY " + std::to_string(c.WY));
        int fontHeight = FontHeightForWY(c.WY);
        ASSERT_NE(fontHeight, 0);
        TCanvas canvas;
        mathpic::surface::TRecorder recorder;
        canvas.SetRecorder(&recorder);
        std::vector<std::string>& log = recorder.Lines;
        TExprRoot root(Leaf(c.Ws, c.Hs, 7), nullptr);
        Attach(root, canvas, MakeFont("Times New Roman", fontHeight));
        const int wx = root.WX(), wy = root.WY();
        // The table uses one unit for both directions, so its numbers hold only where WX equals
        // WY.
        ASSERT_EQ(wx, wy);
        const int R = Round((c.Hs + wy) / 2.0L);
        EXPECT_EQ(R, c.R);
        EXPECT_EQ(root.Width(), c.Width);
        EXPECT_EQ(root.Height(), c.Height);
        // The three strokes above the radicand push the axis down from 7 to 7 + 3·WY. Below the
        // axis nothing is added, so the lower extent stays that of the radicand: 7 - 15 = -8.
        EXPECT_EQ(root.MidLineUp(), 7 + 3 * wy);
        EXPECT_EQ(root.MidLineDn(), 7 - (c.Hs - 1));

        const int X = 50, Y = 40, E = c.Width;
        root.Draw(X, Y, alLeftTop, alLeftTop);
        ASSERT_EQ(log.size(), 2u);
        // The radicand is logged before the sign. For WY 1 it starts at column 50 + 5 + 8 - 1 = 62
        // and row 40 + 3 - 1 = 42.
        EXPECT_EQ(log[0], Rect(X + 5 * wx + R - 1, Y + 3 * wy - 1, c.Ws, c.Hs));
        auto pt = [&](int x, int y) { return TPoint{X + x, Y + y}; };
        // The outline starts at the tick's left end, goes down and up to the bar, along its top
        // edge to the hook on the right, and back along the lower edges. Vertices are inclusive,
        // so for WY 1 both edges of the bar fall on row 1, and for WY 2 on rows 2 and 3.
        const TPoint sign[] = {pt(wx, 6 * wy),
                               pt(6 * wx - 1, 6 * wy),
                               pt(6 * wx - 1, c.D),
                               pt(5 * wx + R - wx / 2 - 1, wy),
                               pt(E - wx - 1, wy),
                               pt(E - wx - 1, 4 * wy - 1),
                               pt(E - 2 * wx, 4 * wy - 1),
                               pt(E - 2 * wx, 2 * wy - 1),
                               pt(5 * wx + R - 1, 2 * wy - 1),
                               pt(4 * wx, c.Hs + 3 * wy),
                               pt(4 * wx, 7 * wy - 1),
                               pt(wx, 7 * wy - 1)};
        // The comparison is of text, so the starting vertex and the direction of the outline
        // matter as well as its shape.
        EXPECT_EQ(log[1],
                  mathpic::surface::TRecorder::PolygonLine(sign, mathpic::surface::clBlack));
    }
}

TEST(ExprRoot, IndexWidensOrLowersTheRootByExactlyItsExcess) {
    // Wi and Hi count units of WX and WY, not pixels. An index of 5 by 4 units still fits above
    // the tick and costs no room; a width of 13 exceeds it by 8·WX, a height of 11 by 7·WY.
    struct Case {
        const char* Name;
        int Wi, Hi;
    } cases[] = {{"small", 4, 3},
                 {"at the limits", 5, 4},
                 {"wide", 13, 4},
                 {"tall", 5, 11},
                 {"wide and tall", 9, 9}};
    const int fontHeight = FontHeightForWY(2);
    ASSERT_NE(fontHeight, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TCanvas canvas;
        mathpic::surface::TRecorder recorder;
        canvas.SetRecorder(&recorder);
        std::vector<std::string>& log = recorder.Lines;
        // A root with the same radicand but no index serves as the yardstick. Both share one
        // canvas, so their drawing goes to the same log.
        TExprRoot plain(Leaf(20, 24, 10), nullptr);
        Attach(plain, canvas, MakeFont("Times New Roman", fontHeight));
        const int wx = plain.WX(), wy = plain.WY();
        const int wi = c.Wi * wx, hi = c.Hi * wy;
        TExprRoot root(Leaf(20, 24, 10), Leaf(wi, hi));
        Attach(root, canvas, MakeFont("Times New Roman", fontHeight));
        const int dx = std::max(0, wi - 5 * wx), dy = std::max(0, hi - 4 * wy);
        EXPECT_EQ(root.Width(), plain.Width() + dx);
        EXPECT_EQ(root.Height(), plain.Height() + dy);
        EXPECT_EQ(root.MidLineUp(), plain.MidLineUp() + dy);
        // The extra height goes above the axis, which leaves the lower extent as it was.
        EXPECT_EQ(root.MidLineDn(), plain.MidLineDn());

        const int X = 10, Y = 10;
        root.Draw(X, Y, alLeftTop, alLeftTop);
        std::vector<std::string> rootLog = std::move(log);
        // A vector that was moved from has an unspecified content. Clearing it gives the recorder,
        // which log refers to, a known empty start for the second drawing.
        log.clear();
        // The plain root is drawn moved by the excess, so its two log entries can be compared with
        // the last two of the indexed root as they stand.
        plain.Draw(X + dx, Y + dy, alLeftTop, alLeftTop);
        ASSERT_EQ(rootLog.size(), 3u);
        ASSERT_EQ(log.size(), 2u);
        // Right column on the tick's right end, bottom row WY above the tick's top.
        const int left = X + dx + 6 * wx - wi, top = Y + dy + 5 * wy - hi + 1;
        EXPECT_EQ(rootLog[0], Rect(left, top, wi, hi));
        // With dx = wi - 5·WX put into the sum for left, wi cancels out and X + WX remains: an
        // oversized index begins one stroke inside the node. The same holds for the top row when
        // dy is positive.
        if (dx > 0) {
            EXPECT_EQ(left, X + wx);
        }
        if (dy > 0) {
            EXPECT_EQ(top, Y + wy + 1);
        }
        // Radicand and sign are those of the square root moved by the excess.
        EXPECT_EQ(rootLog[1], log[0]);
        EXPECT_EQ(rootLog[2], log[1]);
    }
}

TEST(ExprRoot, IndexTakesSeventyPercentOfTheRootFontAndItsOwnUnits) {
    TCanvas canvas;
    auto index = Leaf(3, 3);
    // The raw pointer is taken before the move and stays valid, because moving a unique_ptr passes
    // on the same object.
    TLeaf* idx = index.get();
    TExprRoot root(Leaf(10, 20), std::move(index));
    // The font is large enough for WY 3 so that the reduced one can show a thinner stroke, which
    // the comparison of idx->WY() with root.WY() relies on.
    const int big = FontHeightForWY(3);
    ASSERT_NE(big, 0);
    Attach(root, canvas, MakeFont("Times New Roman", big));
    EXPECT_EQ(root.Font().Height(), big);
    EXPECT_EQ(idx->Font().Height(), Round(0.7L * big));
    EXPECT_EQ(root.Son()->Font().Height(), big);

    // A lone leaf attached with the reduced font measures the units that the index should have
    // got.
    TLeaf reference(0, 0);
    Attach(reference, canvas, MakeFont("Times New Roman", Round(0.7L * big)));
    EXPECT_EQ(idx->WY(), reference.WY());
    EXPECT_EQ(idx->WX(), reference.WX());
    EXPECT_EQ(idx->RX(), reference.RX());
    EXPECT_LT(idx->WY(), root.WY());

    // A new root font resizes the index again, and so does a change of the font in place.
    root.SetFont(MakeFont("Times New Roman", -40));
    EXPECT_EQ(idx->Font().Height(), -28);
    // Changing the height through the font itself must reach the index as SetFont does: 0.7 · -30
    // = -21, while the root keeps -30.
    root.Font().SetHeight(-30);
    EXPECT_EQ(idx->Font().Height(), -21);
    EXPECT_EQ(root.Font().Height(), -30);

    // A second canvas reaches the index with units measured there.
    TCanvas fine(nullptr, 192, 192);
    root.SetCanvas(&fine);
    EXPECT_EQ(idx->Canvas(), &fine);
    reference.SetCanvas(&fine);
    // The reference still has the font from before, so it takes the index's current height of -21
    // on the new canvas before the strokes are compared.
    reference.SetFont(MakeFont("Times New Roman", -21));
    EXPECT_EQ(idx->WY(), reference.WY());
}

TEST(ExprRoot, IndexOfARootInsideAChainGetsTheReducedFontHandedDown) {
    TCanvas canvas;
    auto index = Leaf(3, 3);
    TLeaf* idx = index.get();
    auto first = Leaf(4, 4);
    // The root is the second member, so canvas and font must first pass along Next and then down
    // into the index, where 0.7 · -50 gives -35.
    first->SetNext(std::make_unique<TExprRoot>(Leaf(10, 20), std::move(index)));
    TExprChain chain(std::move(first));
    Attach(chain, canvas, MakeFont("Times New Roman", -50));
    EXPECT_EQ(idx->Canvas(), &canvas);
    EXPECT_EQ(idx->Font().Height(), -35);
    TLeaf reference(0, 0);
    Attach(reference, canvas, MakeFont("Times New Roman", -35));
    EXPECT_EQ(idx->WY(), reference.WY());
    EXPECT_EQ(idx->RY(), reference.RY());
}

TEST(ExprRoot, MissingOrTinyRadicandKeepsTheSignInsideTheNode) {
    // With no height and WY 2 the node is 6 rows high. The sum for D used in the square-root test
    // would give Round(6 - 10.392) = -4, above the node, so a low radicand needs the sign kept
    // inside.
    struct Case {
        const char* Name;
        bool Radicand;
        int Hs;
    } cases[] = {{"missing", false, 0}, {"flat", true, 0}, {"short", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TBoard board(120, 80);
        TExprRoot root(c.Radicand ? Leaf(6, c.Hs) : nullptr, nullptr);
        Attach(root, board.Canvas(), MakeFont("Times New Roman", FontHeightForWY(2)));
        ASSERT_EQ(root.Height(), c.Hs + 3 * root.WY());
        root.Draw(20, 20, alLeftTop, alLeftTop);
        board.Canvas().Flush();
        QRect ink = board.InkBox();
        ASSERT_GE(ink.left(), 0) << "the sign is drawn";
        EXPECT_GE(ink.left(), 20);
        EXPECT_GE(ink.top(), 20);
        EXPECT_LT(ink.right(), 20 + root.Width());
        // The foot's tip lies on the row below the radicand's box, as for any root.
        EXPECT_LE(ink.bottom(), 20 + root.Height());
    }
}

} // namespace
