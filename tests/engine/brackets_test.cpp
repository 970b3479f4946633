// Brackets of four shapes around a chain, arguments and bases that bracket only when needed,
// and function application on a common axis.
#include "engine/expr_brackets.h"
#include "engine/expr_symbols.h"
#include "engine/expr_text.h"
#include "support/fixtures.h"
#include "support/leaf.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Lets each test choose the WY it wants and derives the font height from it. Tests whose numbers
// depend on the result read WX() or WY() back from the attached node.
mathpic::surface::TFont FontWithWY(int wy) {
    return MakeFont("Times New Roman", FontHeightForWY(wy));
}

// Links b behind a and returns a as the head, so ownership of both passes to the caller. The head
// must not be null. Longer chains nest on the right: Chain(x, Chain(+, y)) gives x, +, y.
PExpr Chain(PExpr a, PExpr b) {
    a->SetNext(std::move(b));
    return a;
}

// Matches whole log lines, not substrings, so counting "BeginPath" gives the number of paths that
// were opened.
std::size_t Count(const std::vector<std::string>& log, const std::string& line) {
    return std::size_t(std::count(log.begin(), log.end(), line));
}

// ---------------------------------------------------------------------------------------------
// Outlines

TEST(BracketOutline, EveryKindSpansTheContentRowsInsideItsBoxAndIsVerticallySymmetric) {
    // Each expected size is one start point plus three points per Bezier curve: 7 is 1 + 2 * 3, 22
    // is 1 + 7 * 3, 46 is 1 + 15 * 3 and 10 is 1 + 3 * 3. A size of another form could not be
    // passed on as a poly-Bezier.
    struct Case {
        TBracketKind Kind;
        std::size_t Points;
    } kinds[] = {{TBracketKind::Round, 7},
                 {TBracketKind::Square, 22},
                 {TBracketKind::Brace, 46},
                 {TBracketKind::Bar, 10}};
    const int wx = 2, wy = 2;
    // Odd and even heights are both tried because halving the height rounds differently for them.
    for (int hb : {27, 28, 61}) {
        for (const Case& k : kinds) {
            for (bool right : {false, true}) {
                SCOPED_TRACE("kind " + std::to_string(int(k.Kind)) + " hb " + std::to_string(hb) +
                             (right ? " right" : " left"));
                std::vector<TPoint> pts = BracketOutline(k.Kind, right, hb, wx, wy);
                ASSERT_EQ(pts.size(), k.Points);
                // Indexed by the numeric value of the kind, so the order none, round, square,
                // brace, bar must match the enum. Only the round width depends on the height: with
                // wx 2, hb 27 gives 5 + 4 = 9 columns and hb 61 gives 12 + 4 = 16.
                const int box[] = {0, Round(0.191192L * hb) + 2 * wx, 5 * wx, 7 * wx, 3 * wx};
                int top = pts[0].Y, bottom = pts[0].Y;
                for (const TPoint& p : pts) {
                    EXPECT_GE(p.X, 0);
                    EXPECT_LT(p.X, box[int(k.Kind)]);
                    top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
                }
                // The outline leaves wy rows free above and below, which are the rows the
                // bracketed node adds around its content. For hb 27 and wy 2 it runs from row 2 to
                // row 24, 23 rows in all.
                EXPECT_EQ(top, wy);
                EXPECT_EQ(bottom, hb - wy - 1);
                // The round list ends on the point it started from, so reversing it does not pair
                // top with bottom. In the hb 42 example below, points 0 and 6 are both (8, 1),
                // while the check would want rows 1 and 40.
                if (k.Kind == TBracketKind::Round) continue; // a start point and closing curves
                for (std::size_t i = 0; i < pts.size(); ++i) {
                    const TPoint& a = pts[i];
                    // The lists of the other kinds read the same from both ends: point i and its
                    // partner from the back share a column, and their rows add up to hb - 1.
                    const TPoint& b = pts[pts.size() - 1 - i];
                    EXPECT_EQ(a.X, b.X) << i;
                    EXPECT_EQ(a.Y, hb - 1 - b.Y) << i;
                }
            }
        }
    }
}

// Pins exact coordinates, since the symmetry test skips this kind. The first curve goes down the
// inner edge with its controls at column r1 - r2 = 1, and the second returns along the outer edge
// at column 0. The control rows lie r3 and r4 in from the ends: 1 + 12 = 13 and 40 - 12 = 28, then
// 40 - 11 = 29 and 1 + 11 = 12.
TEST(BracketOutline, RoundLeftPoints) {
    // hb 42: r1 = 8, r2 = 7, r3 = 12, r4 = 11.
    std::vector<TPoint> pts = BracketOutline(TBracketKind::Round, false, 42, 1, 1);
    const TPoint expected[] = {{8, 1}, {1, 13}, {1, 28}, {8, 40}, {0, 29}, {0, 12}, {8, 1}};
    ASSERT_EQ(pts.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(pts[i].X, expected[i].X) << i;
        EXPECT_EQ(pts[i].Y, expected[i].Y) << i;
    }
}

TEST(BracketOutline, RightBracketsMirrorTheLeftOnesExceptTheBarAndTheBraceNose) {
    // Here d is (40 - 22) / 2 = 9, the stretch of a brace that takes up whatever height its fixed
    // parts leave over.
    const int hb = 40, wx = 2, wy = 2, d = (hb - 11 * wy) / 2;
    for (TBracketKind kind :
         {TBracketKind::Round, TBracketKind::Square, TBracketKind::Brace, TBracketKind::Bar}) {
        SCOPED_TRACE("kind " + std::to_string(int(kind)));
        std::vector<TPoint> left = BracketOutline(kind, false, hb, wx, wy);
        std::vector<TPoint> right = BracketOutline(kind, true, hb, wx, wy);
        ASSERT_EQ(left.size(), right.size());
        // Box width used for mirroring. The bar also lands in the last arm, but that value is not
        // used for it because its columns are compared directly.
        const int b = kind == TBracketKind::Round    ? Round(0.191192L * hb) + 2 * wx
                      : kind == TBracketKind::Square ? 5 * wx
                                                     : 7 * wx;
        for (std::size_t i = 0; i < left.size(); ++i) {
            SCOPED_TRACE(i);
            // Mirroring within a box of b columns sends column x to b - 1 - x. For the round kind
            // at hb 40, b is 8 + 4 = 12, so column 0 becomes column 11.
            EXPECT_EQ(right[i].X, kind == TBracketKind::Bar ? left[i].X : b - 1 - left[i].X);
            // Points 19 and 26 sit next to the nose and are the only ones whose rows differ
            // between the two braces. On the right they lie wy rows nearer the middle: 16 and 23
            // instead of 14 and 25. Both pairs still add up to hb - 1 = 39, so each brace stays
            // symmetric from top to bottom.
            if (kind == TBracketKind::Brace && i == 19)
                EXPECT_EQ(right[i].Y, 4 * wy + d - 1);
            else if (kind == TBracketKind::Brace && i == 26)
                EXPECT_EQ(right[i].Y, hb - 4 * wy - d);
            else
                EXPECT_EQ(right[i].Y, left[i].Y);
        }
    }
    // The loop above compares only the right side with exact rows at these two points, so the left
    // side needs its own check.
    std::vector<TPoint> brace = BracketOutline(TBracketKind::Brace, false, hb, wx, wy);
    EXPECT_EQ(brace[19].Y, 3 * wy + d - 1);
    EXPECT_EQ(brace[26].Y, hb - 3 * wy - d);
}

// ---------------------------------------------------------------------------------------------
// Bracketed chains

TEST(ExprBracketed, RoundBracketsGrowWithHeightTheOthersKeepTheirWidth) {
    // With WX and WY at 1 the width is 10 plus two boxes. Round at content height 20 has hb 22 and
    // boxes of 4 + 2, giving 22; at 40 it has boxes of 8 + 2, giving 30. The height is the content
    // plus 2, and braces take one row more here because 20 + 1 and 40 + 1 are odd.
    struct Case {
        TBracketKind Kind;
        int ContentHeight, Width, Height;
    } cases[] = {
        {TBracketKind::Round, 20, 22, 22},  {TBracketKind::Round, 40, 30, 42},
        {TBracketKind::Square, 20, 20, 22}, {TBracketKind::Square, 40, 20, 42},
        {TBracketKind::Brace, 20, 24, 23},  {TBracketKind::Brace, 40, 24, 43},
        {TBracketKind::Bar, 20, 16, 22},    {TBracketKind::Bar, 40, 16, 42},
    };
    TCanvas canvas;
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(int(c.Kind)) + " h " +
                     std::to_string(c.ContentHeight));
        TExprBracketed node(Leaf(10, c.ContentHeight), c.Kind, c.Kind);
        Attach(node, canvas, FontWithWY(1));
        // The widths in the table hold only for a WX of 1, so a different font result stops the
        // test here.
        ASSERT_EQ(node.WX(), 1);
        EXPECT_EQ(node.Height(), c.Height);
        EXPECT_EQ(node.Width(), c.Width);
    }
}

TEST(ExprBracketed, BraceHeightParityKeepsTheNoseExactlyWYRows) {
    for (int wy : {1, 2, 3}) {
        for (int h : {30, 31}) {
            SCOPED_TRACE("WY " + std::to_string(wy) + " h " + std::to_string(h));
            TCanvas canvas;
            mathpic::surface::TRecorder recorder;
            canvas.SetRecorder(&recorder);
            std::vector<std::string>& log = recorder.Lines;
            TExprBracketed node(Leaf(8, h, h / 2), TBracketKind::Brace, TBracketKind::Brace);
            Attach(node, canvas, FontWithWY(wy));
            ASSERT_EQ(node.WY(), wy);
            const int wx = node.WX(), hb = node.Height();
            // The extra row gives hb the same parity as wy, so hb - 11 * wy halves without a
            // remainder. For h 30 and wy 1, hb is 30 + 2 + 1 = 33 and the half is 11; for h 31 and
            // wy 2, it is 31 + 4 + 1 = 36 and the half is 7.
            EXPECT_EQ(hb, h + 2 * wy + (h + wy) % 2);
            // The parity row does not appear in this value, so it is added below the content and
            // the axis stays level with neighbouring nodes.
            EXPECT_EQ(node.MidLineUp(), h / 2 + wy);
            EXPECT_EQ(node.Width(), 8 + 14 * wx);
            // The nose is the closing segment from the last point back to the first.
            for (bool right : {false, true}) {
                // The last point is wy - 1 rows below the first in the same column, so closing the
                // figure draws the nose's edge across exactly wy rows.
                std::vector<TPoint> pts = BracketOutline(TBracketKind::Brace, right, hb, wx, wy);
                EXPECT_EQ(pts.front().X, right ? 6 * wx - 1 : wx);
                EXPECT_EQ(pts.back().X, pts.front().X);
                EXPECT_EQ(pts.back().Y - pts.front().Y + 1, wy);
            }
            node.Draw(0, 0, alLeftTop, alLeftTop);
            EXPECT_EQ(Count(log, "BeginPath"), 2u);
        }
    }
}

// The outlines are exact mirrors (above); the rasteriser may still settle a pixel on an edge
// differently on the two sides, so the ink is compared row by row within one column.
TEST(ExprBracketed, RoundPairIsMirrorSymmetricInEveryRow) {
    for (int wy : {1, 2}) {
        SCOPED_TRACE("WY " + std::to_string(wy));
        TBoard board(200, 120);
        TExprRound node(Leaf(12, 60));
        Attach(node, board.Canvas(), FontWithWY(wy));
        const int X = 20, Y = 10, hb = node.Height();
        const int b = Round(0.191192L * hb) + 2 * node.WX();
        ASSERT_EQ(node.Width(), 12 + 2 * b);
        node.Draw(X, Y, alLeftTop, alLeftTop);
        board.Canvas().Flush();
        // First column of the right bracket's box, after the left box and the 12 columns of
        // content.
        const int I = X + b + 12;
        int inkedRows = 0;
        // Starts one row above the node and ends one row below it, so that ink spilling out of the
        // box is caught as well.
        for (int y = Y - 1; y <= Y + hb; ++y) {
            SCOPED_TRACE("row " + std::to_string(y));
            // Both windows reach one column beyond the outer side of their box and stop short of
            // the filled content, whose ink would otherwise be taken for the bracket's.
            std::vector<int> left = board.InkColumns(X - 1, y, X + b, y + 1);
            std::vector<int> right = board.InkColumns(I, y, I + b + 1, y + 1);
            const bool contentRow = y >= Y + node.WY() && y < Y + hb - node.WY();
            if (!contentRow) {
                EXPECT_TRUE(left.empty() && right.empty());
            }
            // Must stop the test on a mismatch: the code below calls front() and back() on both
            // vectors, which is undefined for an empty one.
            ASSERT_EQ(left.empty(), right.empty());
            if (left.empty()) continue;
            ++inkedRows;
            // Column i of the left box mirrors onto column b - 1 - i of the right box.
            EXPECT_NEAR(left.front() - X, b - 1 - (right.back() - I), 1);
            EXPECT_NEAR(left.back() - X, b - 1 - (right.front() - I), 1);
        }
        // Blank rows are skipped above, so without this count a pair that drew nothing would pass.
        // Up to two of the 60 content rows may stay blank.
        EXPECT_GE(inkedRows, hb - 2 * node.WY() - 2);
    }
}

TEST(ExprBracketed, PaintsLeftOutlineContentAndRightOutlineAsFilledPaths) {
    TCanvas canvas;
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    // Two different kinds show that each side uses its own outline and its own width. WY is 2 and
    // the content height is even, so the brace adds no parity row here.
    TExprBracketed node(Leaf(10, 30, 12), TBracketKind::Square, TBracketKind::Brace);
    node.SetColor(mathpic::surface::clRed);
    Attach(node, canvas, FontWithWY(2));
    const int wx = node.WX(), wy = node.WY(), hb = node.Height();
    ASSERT_EQ(wx, 2);
    EXPECT_EQ(node.Width(), 10 + 5 * wx + 7 * wx);
    node.Draw(100, 50, alLeftTop, alLeftTop);
    // Builds the expected log line by moving an outline to column x and to row 50, where the node
    // is drawn.
    auto path = [&](TBracketKind kind, bool right, int x) {
        std::vector<TPoint> points;
        for (TPoint p : BracketOutline(kind, right, hb, wx, wy))
            points.push_back({x + p.X, 50 + p.Y});
        return mathpic::surface::TRecorder::PolyBezierLine(points);
    };
    using mathpic::surface::clRed;
    const std::string fill = mathpic::surface::TRecorder::StrokeAndFillPathLine(clRed, clRed);
    // Comparing the whole log fixes the order and rules out additional drawing calls. The content
    // starts at 100 + 5 * 2 = 110 and 50 + 2 = 52, and the right brace follows at 110 + 10 = 120.
    // The rectangle is red too, so the node's colour also reaches its content.
    const std::vector<std::string> expected = {
        "BeginPath",   path(TBracketKind::Square, false, 100),
        "CloseFigure", "EndPath",
        fill,          mathpic::surface::TRecorder::RectangleLine(110, 52, 120, 82, clRed, clRed),
        "BeginPath",   path(TBracketKind::Brace, true, 120),
        "CloseFigure", "EndPath",
        fill};
    EXPECT_EQ(log, expected);
}

TEST(ExprBracketed, NoneOnOneSideDrawsOnlyTheOtherBracket) {
    // A missing bracket takes no width, so the content moves right only by the width of a left
    // bracket: 3 * WX behind a bar and 0 behind none.
    struct Case {
        TBracketKind Left, Right;
        int ExtraWidth, ContentX; // in WX
        std::size_t Paths;
    } cases[] = {{TBracketKind::None, TBracketKind::Square, 5, 0, 1},
                 {TBracketKind::Bar, TBracketKind::None, 3, 3, 1},
                 {TBracketKind::None, TBracketKind::None, 0, 0, 0},
                 {TBracketKind(7), TBracketKind(200), 0, 0, 0}}; // kinds above 4 count as none
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.Left)) + "," + std::to_string(int(c.Right)));
        TCanvas canvas;
        mathpic::surface::TRecorder recorder;
        canvas.SetRecorder(&recorder);
        std::vector<std::string>& log = recorder.Lines;
        TExprBracketed node(Leaf(10, 20, 9), c.Left, c.Right);
        Attach(node, canvas, FontWithWY(1));
        const int wx = node.WX();
        EXPECT_EQ(node.Width(), 10 + c.ExtraWidth * wx);
        // The rows above and below the content are kept even when neither side has a bracket: 20 +
        // 2 = 22.
        EXPECT_EQ(node.Height(), 22);
        node.Draw(0, 0, alLeftTop, alLeftTop);
        EXPECT_EQ(Count(log, "BeginPath"), c.Paths);
        EXPECT_EQ(Count(log, Rect(c.ContentX * wx, 1, 10, 20)), 1u);
        // An out-of-range kind is already replaced in what the node reports, so callers never read
        // back 7 or 200.
        EXPECT_LE(node.LeftKind(), TBracketKind::Bar);
        EXPECT_LE(node.RightKind(), TBracketKind::Bar);
    }
}

TEST(ExprBracketed, ShownBracketsHideTheContentsAccentRoomAndSetTheFlags) {
    // The two results follow different rules. One bracket is enough to hide the accent room, but
    // the flags change only when both sides are present: none with round still passes on the
    // content's 5. A full pair replaces the content's flags, giving 27 for round with round and 19
    // for the other pairs here, which lack the 8.
    struct Case {
        TBracketKind Left, Right;
        int Flags;
        bool Shown;
    } cases[] = {{TBracketKind::Round, TBracketKind::Round, 27, true},
                 {TBracketKind::Square, TBracketKind::Brace, 19, true},
                 {TBracketKind::Round, TBracketKind::Bar, 19, true},
                 {TBracketKind::None, TBracketKind::Round, 5, true},
                 {TBracketKind::None, TBracketKind::None, 5, false}};
    TCanvas canvas;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.Left)) + "," + std::to_string(int(c.Right)));
        auto content = Leaf(10, 20);
        // The three sizes differ, so a getter that returned the wrong one would be noticed.
        content->Cap = 6, content->CapLeft = 2, content->CapRight = 3, content->Flags = 5;
        TExprBracketed node(std::move(content), c.Left, c.Right);
        Attach(node, canvas, FontWithWY(1));
        EXPECT_EQ(node.CalcMultFlags(), c.Flags);
        EXPECT_EQ(node.CapDY(), c.Shown ? 0 : 6);
        EXPECT_EQ(node.CapDXLeft(), c.Shown ? 0 : 2);
        EXPECT_EQ(node.CapDXRight(), c.Shown ? 0 : 3);
    }
    // TExprRound reports 19, without the 8 that a TExprBracketed with two round kinds reports, so
    // the two are not interchangeable where flags matter.
    TExprRound round(Leaf(3, 3));
    Attach(round, canvas, FontWithWY(1));
    EXPECT_EQ(round.CalcMultFlags(), 19);
}

TEST(ExprBracketed, RemoveBracketsLeavesThePlainChainTwoWYTaller) {
    TCanvas canvas;
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    auto content = Leaf(10, 31, 15);
    content->Cap = 4;
    TExprBracketed node(std::move(content), TBracketKind::Brace, TBracketKind::Brace);
    Attach(node, canvas, FontWithWY(2));
    const int wy = node.WY();
    // The metrics are read before the brackets are removed, so the later checks also prove that
    // RemoveBrackets makes the node measure itself again. The final + 1 is the brace's parity row,
    // since 31 + 2 is odd; it goes away with the braces and the height drops from 36 to 35.
    EXPECT_EQ(node.Height(), 31 + 2 * wy + 1);
    EXPECT_GT(node.Width(), 10);
    EXPECT_EQ(node.CapDY(), 0);
    node.RemoveBrackets();
    EXPECT_EQ(node.LeftKind(), TBracketKind::None);
    EXPECT_EQ(node.RightKind(), TBracketKind::None);
    EXPECT_EQ(node.Width(), 10);
    EXPECT_EQ(node.Height(), 31 + 2 * wy);
    EXPECT_EQ(node.MidLineUp(), 15 + wy);
    // Comes to -17, against 17 on the upper side, which agrees with the height: 17 + 17 + 1 = 35.
    EXPECT_EQ(node.MidLineDn(), 15 - 30 - wy);
    EXPECT_EQ(node.CapDY(), 4);
    node.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(log, std::vector<std::string>{Rect(0, wy, 10, 31)});
}

// ---------------------------------------------------------------------------------------------
// Arguments and bases

struct TApplication {
    // Owns the whole tree. Argument only points into it and is valid for as long as Node lives.
    std::unique_ptr<TExprCommonFunc> Node;
    TExprArgument* Argument;
};

// The raw pointer is taken before the argument is moved into the function node, because the
// unique_ptr is empty afterwards.
TApplication SinOf(PExpr content) {
    auto arg = std::make_unique<TExprArgument>(std::move(content));
    TExprArgument* a = arg.get();
    return {
        std::make_unique<TExprCommonFunc>(std::make_unique<TExprFuncName>("sin"), std::move(arg)),
        a};
}

TEST(ExprArgument, SingleVariableUnderAFunctionNameHasNoBracketsButIsTwoWYTaller) {
    TCanvas canvas;
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    auto var = std::make_unique<TExprVar>("x");
    TExprVar* x = var.get();
    TApplication sin = SinOf(std::move(var));
    Attach(*sin.Node, canvas, FontWithWY(2));
    const int wy = sin.Argument->WY();
    EXPECT_FALSE(sin.Argument->NeedBrackets());
    EXPECT_EQ(sin.Argument->Width(), x->Width());
    EXPECT_EQ(sin.Argument->Height(), x->Height() + 2 * wy);
    // Draws the argument without its function name, so the log can be compared with that of the
    // variable drawn alone, wy rows further down.
    sin.Argument->Draw(30, 40, alLeftTop, alLeftTop);
    std::vector<std::string> drawn = std::move(log);
    // A moved-from vector has no specified content, so it is cleared before the second drawing is
    // recorded.
    log.clear();
    x->Draw(30, 40 + wy, alLeftTop, alLeftTop);
    EXPECT_EQ(drawn, log);
    EXPECT_EQ(Count(drawn, "BeginPath"), 0u);

    // Forcing the brackets makes them appear even after the metrics were cached.
    sin.Argument->ForceBrackets();
    EXPECT_TRUE(sin.Argument->NeedBrackets());
    EXPECT_GT(sin.Argument->Width(), x->Width());
    log.clear();
    sin.Argument->Draw(30, 40, alLeftTop, alLeftTop);
    EXPECT_EQ(Count(log, "BeginPath"), 2u);
}

// Covers two separate reasons for brackets: a chain of several nodes under a long name, and a
// single variable under a one-letter name.
TEST(ExprArgument, ASumOrAOneLetterFunctionBringsTheBrackets) {
    TCanvas canvas;
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    TApplication sum =
        SinOf(Chain(std::make_unique<TExprVar>("x"),
                    Chain(std::make_unique<TExprSign>(u'+'), std::make_unique<TExprVar>("y"))));
    Attach(*sum.Node, canvas, FontWithWY(1));
    EXPECT_TRUE(sum.Argument->NeedBrackets());
    sum.Node->Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(Count(log, "BeginPath"), 2u);

    TExprFunc f("f", std::make_unique<TExprArgument>(std::make_unique<TExprVar>("x")));
    Attach(f, canvas, FontWithWY(1));
    auto* arg = dynamic_cast<TExprArgument*>(f.Son2());
    ASSERT_NE(arg, nullptr);
    EXPECT_TRUE(arg->NeedBrackets());
    EXPECT_EQ(f.CalcMultFlags(), 3); // the shown round pair sets bit 4

    // The same argument on its own, with no function above it, stays bare.
    TExprArgument bare(std::make_unique<TExprVar>("x"));
    // Shows that the need for brackets depends on the node above: the same single variable gets
    // them under f but not here.
    Attach(bare, canvas, FontWithWY(1));
    EXPECT_FALSE(bare.NeedBrackets());
    EXPECT_FALSE(bare.BracketsForced());
}

// What counts is the number of nodes in the chain, not their size. A single node still gets the 2
// * WY of height, and the pair is 16 + 2 * (4 + 2) = 28 wide.
TEST(ExprBase, BracketsOnlyAroundMoreThanOneNode) {
    TCanvas canvas;
    TExprBase single(Leaf(10, 20));
    Attach(single, canvas, FontWithWY(1));
    EXPECT_FALSE(single.NeedBrackets());
    EXPECT_EQ(single.Width(), 10);
    EXPECT_EQ(single.Height(), 22);

    TExprBase pair(Chain(Leaf(10, 20), Leaf(6, 20)));
    Attach(pair, canvas, FontWithWY(1));
    EXPECT_TRUE(pair.NeedBrackets());
    EXPECT_EQ(pair.Width(), 16 + 2 * (Round(0.191192L * 22) + 2));
    EXPECT_EQ(pair.CalcMultFlags(), 27);
}

// ---------------------------------------------------------------------------------------------
// Function application

TEST(ExprCommonFunc, FunctionAndArgumentShareTheAxis) {
    TCanvas canvas;
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    auto argument = Leaf(8, 20, 13);
    TLeaf* arg = argument.get();
    // The function reaches from 4 down to 4 - 11 = -7 about the axis, and the argument from 13
    // down to 13 - 19 = -6. The node takes the larger reach on each side, so its height is 13 + 7
    // + 1 = 21 and the function is drawn 13 - 4 = 9 rows below the top.
    TExprCommonFunc node(Leaf(10, 12, 4), std::move(argument));
    Attach(node, canvas, FontWithWY(2));
    const int wx = node.WX();
    EXPECT_EQ(node.Width(), 18 + 3 * wx);
    EXPECT_EQ(node.MidLineUp(), 13);
    EXPECT_EQ(node.MidLineDn(), -7); // the function's lower side reaches further
    EXPECT_EQ(node.Height(), 21);
    node.Draw(5, 6, alLeftTop, alLeftTop);
    EXPECT_EQ(log,
              (std::vector<std::string>{Rect(5, 6 + 9, 10, 12), Rect(5 + 10 + 3 * wx, 6, 8, 20)}));
    EXPECT_EQ(node.CalcMultFlags(), 1);
    // Changed after the first query, so the second one shows that the flags are worked out again
    // on each call. The argument's 16 adds the 2 to the result.
    arg->Flags = 16;
    EXPECT_EQ(node.CalcMultFlags(), 3);
}

// Null children are allowed. The gap of 3 * WX remains, and both reaches are 0, which makes the
// height 0 + 0 + 1 = 1. Drawing must leave the board blank, which InkBox reports as a left edge of
// -1.
TEST(ExprCommonFunc, MissingChildrenMeasureEmpty) {
    TBoard board(60, 40);
    TExprCommonFunc node(nullptr, nullptr);
    Attach(node, board.Canvas(), FontWithWY(1));
    EXPECT_EQ(node.Width(), 3 * node.WX());
    EXPECT_EQ(node.Height(), 1);
    EXPECT_EQ(node.CalcMultFlags(), 1);
    node.Draw(5, 5, alLeftTop, alLeftTop);
    board.Canvas().Flush();
    EXPECT_EQ(board.InkBox().left(), -1);
}

TEST(ExprFunc, OneLetterNamesAreItalicLongerOnesUpright) {
    struct Case {
        const char* Name;
        const char* FunctionClass;
        bool Italic, Brackets;
    } cases[] = {{"f", "TExprVar", true, true}, {"sin", "TExprFuncName", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TCanvas canvas;
        mathpic::surface::TRecorder recorder;
        canvas.SetRecorder(&recorder);
        std::vector<std::string>& log = recorder.Lines;
        TExprFunc node(c.Name, std::make_unique<TExprArgument>(std::make_unique<TExprVar>("x")));
        Attach(node, canvas, FontWithWY(1));
        ASSERT_NE(node.Son(), nullptr);
        EXPECT_STREQ(node.Son()->ClassName(), c.FunctionClass);
        // The node creates the function child itself from the name, so these checks confirm that
        // the child is linked to its parent and shares the canvas.
        EXPECT_EQ(node.Son()->Parent(), &node);
        EXPECT_EQ(node.Son()->Canvas(), &canvas);
        node.Draw(0, 0, alLeftTop, alLeftTop);
        ASSERT_FALSE(log.empty());
        // The function is drawn before its argument, so the first log line belongs to the name.
        // Searching with the quotes included matches the complete text and not a part of a longer
        // one.
        const std::string& first = log.front();
        EXPECT_NE(first.find("\"" + std::string(c.Name) + "\""), std::string::npos) << first;
        EXPECT_EQ(first.find(" italic") != std::string::npos, c.Italic) << first;
        EXPECT_EQ(Count(log, "BeginPath"), c.Brackets ? 2u : 0u);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Struck-through content

// A stroke runs from one corner of the content's box to the other, inside the box.
TEST(ExprCancel, StrokesJoinTheCornersInsideTheContentsBox) {
    // Each flag stands for a whole diagonal: BottomLeft also covers the top right corner, and
    // TopLeft the bottom right one.
    struct Case {
        TStrike Strike;
        bool BottomLeft, TopLeft; // which corners the ink reaches
    } cases[] = {{TStrike::Forward, true, false},
                 {TStrike::Back, false, true},
                 {TStrike::Cross, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Strike));
        TBoard board(120, 80);
        auto content = Leaf(30, 20);
        // A filled leaf would put ink in all four corners and hide which strokes were drawn.
        content->Fill = false;
        TExprCancel node(std::move(content), c.Strike);
        Attach(node, board.Canvas(), FontWithWY(1));
        // Unlike brackets, striking adds no room: the node keeps the content's 30 by 20, so the
        // last column is X + 29 and the last row Y + 19.
        ASSERT_EQ(node.Width(), 30);
        ASSERT_EQ(node.Height(), 20);
        const int X = 40, Y = 30;
        node.Draw(X, Y, alLeftTop, alLeftTop);
        board.Canvas().Flush();
        EXPECT_EQ(board.Ink(X, Y + 19), c.BottomLeft);
        EXPECT_EQ(board.Ink(X + 29, Y), c.BottomLeft);
        EXPECT_EQ(board.Ink(X, Y), c.TopLeft);
        EXPECT_EQ(board.Ink(X + 29, Y + 19), c.TopLeft);
        EXPECT_FALSE(board.Ink(X + 15, Y + 19)); // well off either diagonal
        // The corner checks alone would miss ink beyond the box, such as from the thickness of a
        // stroke, so the bounds of all ink are checked too.
        const QRect ink = board.InkBox();
        EXPECT_GE(ink.left(), X);
        EXPECT_GE(ink.top(), Y);
        EXPECT_LE(ink.right(), X + 29);
        EXPECT_LE(ink.bottom(), Y + 19);
    }
}
