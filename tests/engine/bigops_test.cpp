// Big operators: the sign height taken from the operand or shared with a nested operator, the
// room reserved for limits, the size threshold between straight-edged shapes and Bezier
// outlines, rows of integral signs and the scaling on devices with unequal resolutions.
#include "engine/expr_bigops.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace mathpic::engine;
using testing_support::Attach;
using testing_support::MakeFont;
using testing_support::TBoard;

namespace {

// An operand or limit with fixed metrics: Up rows above its axis, -Dn rows below it. Paints
// its box, so its place shows in the log.
class TOp : public TExprClass {
  public:
    // Dn is a signed offset from the axis, so it is normally negative: Op(20, 9, -9) reaches nine
    // rows to either side.
    TOp(int w, int up, int dn) : W(w), Up(up), Dn(dn) {}
    int W, Up, Dn;
    int CalcWidth() override { return W; }
    // The axis row itself counts, hence the 1: Up 9 and Dn -9 make 19 rows.
    int CalcHeight() override { return Up - Dn + 1; }
    int CalcMidLine(bool lowerSide) override { return lowerSide ? Dn : Up; }
    void Paint(int x, int y) override {
        SetPenAndBrush();
        // Boxes that start a million or more pixels away are not drawn. Beside a sign of 22
        // million rows the operand lies that far right, so its Rectangle is missing from that log.
        if (x < 1000000 && y < 1000000) Canvas()->Rectangle(x, y, x + W, y + Height());
    }
};

// A chain that reports itself as bracketed on either side.
class TFlagChain : public TExprChain {
  public:
    // The flags are fixed by the test instead of being worked out from the members, so each
    // combination can be tried on the same chain.
    TFlagChain(PExpr son, int flags) : TExprChain(std::move(son)), Flags(flags) {}
    int Flags;
    int CalcMultFlags() override { return Flags; }
};

PExpr Op(int w, int up, int dn) {
    return std::make_unique<TOp>(w, up, dn);
}
// A symmetric operand of half-extent e: the sign is then Round(2.25 e) high.
PExpr OpE(int e, int w = 10) {
    return Op(w, e, -e);
}

using TMaker = std::function<std::unique_ptr<TExprGroupOp>(PExpr, PExpr, PExpr)>;

// The arguments are the operand, the lower limit and the upper limit, in that order; a null
// pointer stands for a part that is left out.
template <class T> TMaker Maker() {
    return [](PExpr a, PExpr l, PExpr u) {
        return std::make_unique<T>(std::move(a), std::move(l), std::move(u));
    };
}
// The count is captured here so that integrals fit the same three-argument maker as the other
// signs.
TMaker IntegralMaker(int count) {
    return [count](PExpr a, PExpr l, PExpr u) {
        return std::make_unique<TExprIntegral>(std::move(a), std::move(l), std::move(u), count);
    };
}

// A board with a recording canvas; the font's small cell keeps TextHeight("A") div 2 below
// the operands' half-extents.
struct TScene {
    // The resolution is set before a node is attached, because stroke widths and sign widths
    // depend on it.
    explicit TScene(int dpiX = 96, int dpiY = 96, int w = 600, int h = 400) : Board(w, h) {
        Board.Bitmap.SetResolution(dpiX, dpiY);
    }
    // A node needs its canvas and font before it can be measured, so call this before reading a
    // size or painting.
    void Attach(TExprClass& node, int fontHeight = -10) {
        testing_support::Attach(node, Board.Canvas(), MakeFont("Times New Roman", fontHeight));
    }
    // The recorder is connected for the Draw call alone, so the log holds painting and nothing
    // from measuring. The point (x, y) is the node's top left corner.
    void Paint(TExprClass& node, int x = 10, int y = 10) {
        Board.Canvas().SetRecorder(&Recorder);
        node.Draw(x, y, alLeftTop, alLeftTop);
        Board.Canvas().SetRecorder(nullptr);
    }
    // The first word of each log line, in painting order, which makes the order itself testable.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> k;
        for (const auto& l : Recorder.Lines)
            k.push_back(l.substr(0, l.find(' ')));
        return k;
    }
    std::vector<std::string> Lines(const std::string& kind) const {
        std::vector<std::string> r;
        // The space after the kind keeps a kind from matching a longer name that begins with it.
        for (const auto& l : Recorder.Lines)
            if (l.rfind(kind + " ", 0) == 0) r.push_back(l);
        return r;
    }
    TBoard Board;
    mathpic::surface::TRecorder Recorder;
};

// Reads the "x,y" tokens after the kind and skips those without a comma, such as the colour at the
// end of a Polygon line.
std::vector<mathpic::surface::TPoint> PointsOf(const std::string& line) {
    std::vector<mathpic::surface::TPoint> pts;
    std::istringstream in(line.substr(line.find(' ') + 1));
    std::string tok;
    while (in >> tok) {
        auto comma = tok.find(',');
        if (comma == std::string::npos) continue;
        pts.push_back({std::stoi(tok.substr(0, comma)), std::stoi(tok.substr(comma + 1))});
    }
    return pts;
}

// Reads plain integers up to the first "name=value" token, so "Ellipse 15 12 17 14 pen=..." gives
// left, top, right and bottom.
std::vector<int> NumbersOf(const std::string& line) {
    std::vector<int> n;
    std::istringstream in(line.substr(line.find(' ') + 1));
    std::string tok;
    while (in >> tok && tok.find('=') == std::string::npos)
        n.push_back(std::stoi(tok));
    return n;
}

// Centre column and axis row of a node painted at (x, y) without limits wider than the sign.
int SignCentre(TExprGroupOp& n, int x) {
    // Two strokes are kept free to the left of the sign and the half width rounds down: a sign 15
    // columns wide at x = 10 with WX = 1 has its centre at 10 + 7 + 2 = 19.
    return x + n.SymbolWidth() / 2 + 2 * n.WX();
}
int Axis(TExprGroupOp& n, int y) {
    // With h = 20, WY = 1 and no limits there are 2 + 10 rows above the axis, so a node at y = 10
    // has its axis on row 22.
    return y + n.MidLineUp();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shapes

TEST(BigOpShape, SmallShapesUpTo54RowsAndOutlinesFrom56) {
    // 2.25 e never rounds to 55: e = 24 gives the largest small sign, e = 25 the smallest
    // outline.
    struct Case {
        const char* Name;
        TMaker Make;
        std::vector<std::string> Small, Large;
        // One count for each PolyBezier call. A chain of n curves has 3n + 1 points: the start,
        // then two control points and an end for each curve, so 49 points are 16 curves and 13 are
        // 4.
        std::vector<size_t> BezierPoints;
    } cases[] = {
        {"summa",
         Maker<TExprSumma>(),
         {"Polygon"},
         {"BeginPath", "PolyBezier", "EndPath", "StrokeAndFillPath"},
         {49}},
        {"prod",
         Maker<TExprProd>(),
         {"Polygon"},
         {"BeginPath", "PolyBezier", "EndPath", "StrokeAndFillPath"},
         {76}},
        {"circ",
         Maker<TExprCirc>(),
         {"Ellipse", "Ellipse", "Ellipse", "Polygon"},
         {"BeginPath", "PolyBezier", "EndPath", "StrokeAndFillPath", "BeginPath", "PolyBezier",
          "PolyBezier", "EndPath", "StrokeAndFillPath"},
         {52, 13, 13}},
        {"int",
         IntegralMaker(1),
         {"Ellipse", "Ellipse", "Polygon"},
         {"BeginPath", "PolyBezier", "EndPath", "StrokeAndFillPath"},
         {52}},
    };
    for (const Case& c : cases) {
        for (int e : {24, 25}) {
            SCOPED_TRACE(std::string(c.Name) + " e=" + std::to_string(e));
            TScene scene;
            auto node = c.Make(OpE(e), nullptr, nullptr);
            scene.Attach(*node);
            // The height is asserted first, so a change in the measuring is not mistaken for a
            // change in the choice of shape.
            ASSERT_EQ(node->SymbolHeight(), e == 24 ? 54 : 56);
            scene.Paint(*node);
            auto kinds = scene.Kinds();
            ASSERT_FALSE(kinds.empty());
            EXPECT_EQ(kinds.back(), "Rectangle"); // the operand comes after the sign
            // With the operand's box gone, the rest of the log is the sign alone.
            kinds.pop_back();
            EXPECT_EQ(kinds, e == 24 ? c.Small : c.Large);
            if (e == 25) {
                std::vector<size_t> counts;
                for (const auto& l : scene.Lines("PolyBezier"))
                    counts.push_back(PointsOf(l).size());
                EXPECT_EQ(counts, c.BezierPoints);
            }
        }
    }
}

TEST(BigOpShape, OutlinePointsAreTableUnitsOfTheHeight) {
    // h = 56; dx is scaled by k = 2 on the second device. Points of the integral are relative
    // to its left edge and top row, the others to the sign's centre and the axis.
    struct Case {
        const char* Name;
        TMaker Make;
        // Line picks the PolyBezier call and Index the point within it. Dx and Dy are pixel
        // offsets at equal resolutions, DxAt2 the column offset when the horizontal one is
        // doubled. Table units are ten-thousandths of the height with y pointing up: 3695 gives
        // 20.7, so 21 columns, and -2777 gives 16 rows down. Rounding comes after the scaling, so
        // at k = 2 the first is 41, not 42.
        int Line, Index, Dx, Dy, DxAt2;
    } cases[] = {
        {"summa first", Maker<TExprSumma>(), 0, 0, 21, 16, 41},     // (3695, -2777)
        {"summa top", Maker<TExprSumma>(), 0, 32, -21, -28, -41},   // (-3695, 5000)
        {"summa bottom", Maker<TExprSumma>(), 0, 44, -21, 28, -41}, // (-3695, -5000)
        {"prod corner", Maker<TExprProd>(), 0, 11, 24, 28, 48},     // (4281, -5000)
        {"circ stem", Maker<TExprCirc>(), 0, 0, -2, -2, -4},        // (960 - 1343, 355)
        {"circ outer", Maker<TExprCirc>(), 1, 0, 0, -8, 0},         // (1343 - 1343, 1343)
        {"circ inner", Maker<TExprCirc>(), 2, 3, -6, 0, -12},       // (306 - 1343, 0)
        {"int first", IntegralMaker(1), 0, 0, 5, 26, 11},           // (960, 355)
        {"int foot", IntegralMaker(1), 0, 15, 0, 53, 0},            // (0, -4424)
    };
    for (const Case& c : cases) {
        for (int dpiX : {96, 192}) {
            SCOPED_TRACE(std::string(c.Name) + " dpiX=" + std::to_string(dpiX));
            TScene scene(dpiX, 96);
            auto node = c.Make(OpE(25), nullptr, nullptr);
            scene.Attach(*node);
            ASSERT_EQ(node->SymbolHeight(), 56);
            scene.Paint(*node, 20, 30);
            int ox = SignCentre(*node, 20), oy = Axis(*node, 30);
            // Moves the origin from the centre to the integral's left edge and top row; 28 is half
            // of the 56 rows.
            if (std::string(c.Name).rfind("int", 0) == 0) ox -= node->SymbolWidth() / 2, oy -= 28;
            auto lines = scene.Lines("PolyBezier");
            // Both sizes are asserted before indexing, so an outline with fewer points fails the
            // test instead of reading past the end.
            ASSERT_GT(lines.size(), size_t(c.Line));
            auto pts = PointsOf(lines[c.Line]);
            ASSERT_GT(pts.size(), size_t(c.Index));
            EXPECT_EQ(pts[c.Index].X - ox, dpiX == 96 ? c.Dx : c.DxAt2);
            EXPECT_EQ(pts[c.Index].Y - oy, c.Dy);
        }
    }
}

TEST(BigOpShape, SmallShapesAtTwentyRows) {
    // h = 20 at (10, 10), WX = WY = 1: the axis is row 22.
    struct Case {
        const char* Name;
        TMaker Make;
        // Complete log lines, so order, coordinates and colours are all fixed. The sign starts two
        // strokes in from (10, 10), at column 12 and row 12, and its 20 rows end on row 31.
        std::vector<std::string> Lines;
    } cases[] = {
        {"summa",
         Maker<TExprSumma>(),
         {"Polygon 12,12 26,12 26,16 26,14 26,13 13,13 21,22 13,30 26,30 26,28 26,28 26,31 "
          "12,31 12,30 20,22 12,13 #000000"}},
        {"prod",
         Maker<TExprProd>(),
         {"Polygon 12,12 28,12 28,12 26,12 26,31 28,31 28,31 23,31 23,31 25,31 25,12 15,12 "
          "15,31 17,31 17,31 12,31 12,31 14,31 14,12 12,12 #000000"}},
        {"int",
         IntegralMaker(1),
         {"Ellipse 15 12 17 14 pen=#000000 brush=#000000",
          "Ellipse 12 30 14 32 pen=#000000 brush=#000000",
          "Polygon 14,14 13,18 13,21 14,29 15,25 15,22 #000000"}},
        {"circ",
         Maker<TExprCirc>(),
         {"Ellipse 12 20 17 25 pen=#000000 brush=clear",
          "Ellipse 15 12 17 14 pen=#000000 brush=#000000",
          "Ellipse 12 30 14 32 pen=#000000 brush=#000000",
          "Polygon 14,14 13,18 13,21 14,29 15,25 15,22 #000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TScene scene;
        auto node = c.Make(OpE(9), nullptr, nullptr);
        scene.Attach(*node);
        ASSERT_EQ(node->SymbolHeight(), 20);
        // The expected coordinates contain the stroke sizes, so these are checked before any shape
        // is compared.
        ASSERT_EQ(node->WX(), 1);
        ASSERT_EQ(node->WY(), 1);
        scene.Paint(*node);
        // Leaves out the last record, which is the operand's box.
        std::vector<std::string> shapes(scene.Recorder.Lines.begin(),
                                        scene.Recorder.Lines.end() - 1);
        EXPECT_EQ(shapes, c.Lines);
    }
}

TEST(BigOpShape, StrokesStayOnePixelWideOnATinySign) {
    // e = 2 gives h = Round(4.5) = 4, where 0.1 h and 0.05 h round to 0.
    TScene scene;
    TExprSumma summa(OpE(2), nullptr, nullptr);
    // A font of height -4 keeps the text's half height from outweighing the operand's extent of 2,
    // which would make the sign taller.
    scene.Attach(summa, -4);
    ASSERT_EQ(summa.SymbolHeight(), 4);
    scene.Paint(summa);
    ASSERT_EQ(scene.Lines("Polygon").size(), 1u);
    EXPECT_EQ(scene.Lines("Polygon")[0], "Polygon 12,12 14,12 14,14 14,13 14,12 12,12 14,14 12,15 "
                                         "14,15 14,14 14,14 14,15 12,15 12,15 14,14 12,12 #000000");

    TScene prodScene;
    TExprProd prod(OpE(2), nullptr, nullptr);
    prodScene.Attach(prod, -4);
    prodScene.Paint(prod);
    // w = 3, t1 = t = 1: the inner bars are one column right of the outer ones.
    auto pts = PointsOf(prodScene.Lines("Polygon").at(0));
    // The count is checked before the fixed indices below are used.
    ASSERT_EQ(pts.size(), 20u);
    EXPECT_EQ(pts[2].Y, pts[0].Y);      // T + t1 - 1
    EXPECT_EQ(pts[3].X, pts[1].X - 1);  // R - t
    EXPECT_EQ(pts[17].X, pts[0].X + 1); // L + t
}

TEST(BigOpShape, SmallIntegralWidthIsAlwaysOdd) {
    struct Case {
        // E is the operand's half-extent, H the sign height and W0 the width of the small sign. A
        // half rounds to the even number: 2.25 * 2 = 4.5 gives 4, while 2.25 * 6 = 13.5 gives 14.
        // The width starts from 0.2687 H, and an even result goes up by one: for H = 14, 3.76
        // rounds to 4 and becomes 5.
        int E, H, W0;
    } cases[] = {{2, 4, 1}, {3, 7, 3}, {4, 9, 3}, {5, 11, 3}, {6, 14, 5}, {9, 20, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("e=" + std::to_string(c.E));
        TScene scene;
        TExprIntegral node(OpE(c.E), nullptr, nullptr, 1);
        scene.Attach(node, -4);
        ASSERT_EQ(node.SymbolHeight(), c.H);
        scene.Paint(node);
        auto ellipses = scene.Lines("Ellipse");
        // Exactly two ellipses, the upper hook and then the lower one; the subtraction below
        // relies on that order.
        ASSERT_EQ(ellipses.size(), 2u);
        // upper hook ends at X + w0, lower hook starts at X
        EXPECT_EQ(NumbersOf(ellipses[0])[2] - NumbersOf(ellipses[1])[0], c.W0);
    }
}

TEST(BigOpShape, ContourRingIsHollow) {
    TScene scene(96, 96, 400, 300);
    TExprCirc node(OpE(89), nullptr, nullptr);
    node.SetColor(mathpic::surface::clRed);
    scene.Attach(node);
    ASSERT_EQ(node.SymbolHeight(), 200);
    scene.Paint(node);
    // At 200 rows the ring runs from about 21 to 27 columns off the centre and the stem covers 8
    // at most. So 24 falls on the ring, 14 in the gap between ring and stem, and 0 on the stem.
    int cx = SignCentre(node, 10), ay = Axis(node, 10);
    // the ring lies between 0.1037 h and 0.1343 h from the centre, the stem within 0.04 h
    EXPECT_TRUE(scene.Board.IsColor(cx - 24, ay, mathpic::surface::clRed));
    EXPECT_TRUE(scene.Board.IsColor(cx + 24, ay, mathpic::surface::clRed));
    EXPECT_FALSE(scene.Board.Ink(cx - 14, ay));
    EXPECT_FALSE(scene.Board.Ink(cx + 14, ay));
    EXPECT_TRUE(scene.Board.IsColor(cx, ay, mathpic::surface::clRed));
}

// ---------------------------------------------------------------------------------------------
// Layout

TEST(BigOpLayout, ReservesTwoStrokesWithoutLimits) {
    TScene scene;
    TExprSumma node(Op(20, 9, -9), nullptr, nullptr);
    scene.Attach(node);
    const int wy = node.WY(), wx = node.WX();
    ASSERT_EQ(node.SymbolHeight(), 20);
    // 0.739 * 20 = 14.78, rounded to 15.
    EXPECT_EQ(node.SymbolWidth(), 15);
    EXPECT_EQ(node.Height(), 2 * wy + 20 + 2 * wy);
    // An even sign has one row more above than below, because the axis row belongs to neither
    // side: 12 above, 11 below and the axis itself make the 24 rows of the height when WY is 1.
    EXPECT_EQ(node.MidLineUp(), 2 * wy + 10);
    EXPECT_EQ(node.MidLineDn(), -(2 * wy + 9));
    // Of the five strokes, two stand before the sign and three between the sign and the operand.
    EXPECT_EQ(node.Width(), 15 + 20 + 5 * wx);
}

TEST(BigOpLayout, LimitsStandAboveAndBelowTheSignInTheirColumn) {
    TScene scene;
    // The lower limit is the wide one, 30 columns by 7 rows, and the upper is narrow but taller, 8
    // by 9, so a mix-up of the two would show in the sizes.
    TExprSumma node(Op(20, 9, -9), Op(30, 3, -3), Op(8, 4, -4));
    scene.Attach(node);
    ASSERT_EQ(node.WX(), 1);
    // The sign's column is as wide as its widest part, here the 30 of the lower limit and not the
    // 15 of the sign.
    EXPECT_EQ(node.Width(), 30 + 20 + 5);
    // The limits take the place of the two strokes that a bare sign keeps above and below.
    EXPECT_EQ(node.Height(), 7 + 20 + 9);
    EXPECT_EQ(node.MidLineUp(), 9 + 10);
    EXPECT_EQ(node.MidLineDn(), -(7 + 9));
    scene.Paint(node);
    // cx = 10 + 15 + 2, axis 29: the upper limit ends on the sign's top row 19, the lower one
    // starts on row 39, the operand starts 3 WX after the 30 columns of the limits.
    auto boxes = scene.Lines("Rectangle");
    ASSERT_EQ(boxes.size(), 3u);
    // The upper limit is painted first, then the lower one, then the operand. The limits are
    // centred on column 27: 27 - 4 = 23 and 27 - 15 = 12.
    EXPECT_EQ(NumbersOf(boxes[0]), (std::vector<int>{23, 11, 31, 20}));
    EXPECT_EQ(NumbersOf(boxes[1]), (std::vector<int>{12, 39, 42, 46}));
    EXPECT_EQ(NumbersOf(boxes[2]), (std::vector<int>{45, 20, 65, 39}));
    EXPECT_EQ(PointsOf(scene.Lines("Polygon").at(0))[0].X, 27 - 15 / 2);
}

TEST(BigOpLayout, NestedOperatorsShareTheInnerSignAndTheTallerLimits) {
    TScene scene;
    auto inner = std::make_unique<TExprSumma>(OpE(24), Op(5, 15, -15), nullptr);
    // The raw pointer is kept for reading sizes, since the operator itself is moved into the outer
    // node, which then owns it.
    TExprSumma* in = inner.get();
    TExprProd outer(std::move(inner), Op(5, 3, -3), Op(5, 4, -4));
    scene.Attach(outer);
    ASSERT_EQ(in->SymbolHeight(), 54);
    // Measured by its operand's full extent the outer sign would be far taller: the inner node
    // reaches 31 + 26 = 57 rows down, and 2.25 * 57 is about 128.
    EXPECT_EQ(outer.SymbolHeight(), 54);
    // Each side takes the taller limit of the two operators: 31 rows below from the inner one, 9
    // above from the outer one.
    EXPECT_EQ(outer.Height(), 31 + 54 + 9);
    EXPECT_EQ(outer.MidLineUp(), 9 + 27);
    EXPECT_EQ(outer.MidLineDn(), -(31 + 26));
}

TEST(BigOpLayout, AnUnbracketedChainPassesTheInnerSignHeightOn) {
    struct Case {
        // In these rows 3 on its own leaves the sharing in place, while adding 8 or 16 stops it.
        int Flags; // 0: a plain chain
        bool Shares;
    } cases[] = {{0, true}, {3, true}, {3 | 8, false}, {3 | 16, false}, {8 | 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("flags=" + std::to_string(c.Flags));
        TScene scene;
        // a plain member first: the first operator of the chain decides
        PExpr members = OpE(3);
        members->SetNext(std::make_unique<TExprIntegral>(OpE(30), nullptr, nullptr, 1));
        PExpr chain = c.Flags ? PExpr(std::make_unique<TFlagChain>(std::move(members), c.Flags))
                              : PExpr(std::make_unique<TExprChain>(std::move(members)));
        TExprClass* ch = chain.get();
        TExprSumma outer(std::move(chain), nullptr, nullptr);
        scene.Attach(outer);
        // The plain operand is the chain's first member, so the integral is the one after it.
        auto* inner = static_cast<TExprGroupOp*>(static_cast<TExprChain*>(ch)->Son()->Next());
        const int innerH = inner->SymbolHeight(); // Round(67.5)
        ASSERT_EQ(innerH, 68);
        if (c.Shares) {
            EXPECT_EQ(outer.SymbolHeight(), innerH);
        } else {
            // Without sharing, the chain counts as an ordinary operand, and its larger side sets
            // the height. That side includes the strokes around the inner sign, so the outer sign
            // comes out taller than the inner one: an extent of 36 would give 81 against 68.
            int e = std::max(ch->MidLineUp(), -ch->MidLineDn());
            EXPECT_EQ(outer.SymbolHeight(), Round(2.25L * e));
            EXPECT_GT(outer.SymbolHeight(), innerH);
        }
    }
}

TEST(BigOpLayout, OperandNeverReachesBeyondTheNode) {
    // Three levels, the limit on the innermost only; and a chain where a tall member stands
    // next to the operator that sets the sign height.
    TScene scene;
    // The lower limit has 20 + 19 + 1 = 40 rows and the upper 21; the two outer levels have no
    // limits of their own.
    auto innermost = std::make_unique<TExprSumma>(OpE(9), Op(5, 20, -19), Op(5, 10, -10));
    auto middle = std::make_unique<TExprSumma>(std::move(innermost), nullptr, nullptr);
    TExprSumma* mid = middle.get();
    TExprSumma outer(std::move(middle), nullptr, nullptr);
    scene.Attach(outer);
    EXPECT_EQ(outer.SymbolHeight(), 20);
    // The outermost node reserves room for limits that stand two levels down.
    EXPECT_EQ(outer.Height(), 40 + 20 + 21);
    // Equal mid lines mean that the middle node fits exactly inside the outer one, with no row
    // sticking out.
    EXPECT_EQ(outer.MidLineUp(), mid->MidLineUp());
    EXPECT_EQ(outer.MidLineDn(), mid->MidLineDn());

    TScene chainScene;
    PExpr members = std::make_unique<TExprSumma>(OpE(9), nullptr, nullptr);
    members->SetNext(OpE(30));
    auto chain = std::make_unique<TExprChain>(std::move(members));
    TExprChain* ch = chain.get();
    TExprProd prod(std::move(chain), nullptr, nullptr);
    chainScene.Attach(prod);
    // The sign follows the operator with its 20 rows, although the next member reaches 30 rows to
    // either side of the axis. The mid lines therefore have to come from the chain, as a 20-row
    // sign with its strokes covers just 12 rows above.
    EXPECT_EQ(prod.SymbolHeight(), 20);
    EXPECT_EQ(prod.MidLineUp(), ch->MidLineUp());
    EXPECT_EQ(prod.MidLineDn(), ch->MidLineDn());
}

TEST(BigOpLayout, MissingOperandCountsAsEmpty) {
    for (TMaker make : {Maker<TExprSumma>(), Maker<TExprCirc>(), IntegralMaker(0)}) {
        TScene scene;
        // The upper limit is one column wide, narrower than the sign, so it does not enter the
        // width checked below.
        auto node = make(nullptr, nullptr, OpE(2, 1));
        scene.Attach(*node);
        // TextHeight("A") = 11 at this size: e = 5
        EXPECT_EQ(node->SymbolHeight(), Round(2.25L * 5));
        // The five strokes of spacing stay even when no operand follows.
        EXPECT_EQ(node->Width(), node->SymbolWidth() + 5 * node->WX());
        scene.Paint(*node);
        EXPECT_FALSE(scene.Recorder.Lines.empty());
    }
}

TEST(BigOpLayout, SignHeightFollowsAFontChange) {
    TScene scene;
    // With no operand and no limits, the font alone decides the size.
    TExprSumma node(nullptr, nullptr, nullptr);
    scene.Attach(node, -10);
    EXPECT_EQ(node.SymbolHeight(), 11); // 2.25 * (11 div 2)
    int w = node.SymbolWidth();
    // The sizes have been read once by now, so a value kept from the old font would show up here.
    node.SetFont(MakeFont("Times New Roman", -20));
    EXPECT_EQ(node.SymbolHeight(), 25); // 2.25 * (22 div 2)
    EXPECT_GT(node.SymbolWidth(), w);
}

// ---------------------------------------------------------------------------------------------
// Rows of integral signs

TEST(BigOpIntegral, SignsStandOneStrokeApart) {
    // One height on either side of the size threshold, since the two shapes place their signs in
    // separate ways.
    for (int e : {9, 25}) {
        SCOPED_TRACE("e=" + std::to_string(e));
        TScene scene;
        TExprIntegral node(OpE(e), nullptr, nullptr, 3);
        scene.Attach(node);
        const int h = node.SymbolHeight(), wx = node.WX();
        const int s = Round(0.2687L * h);
        // Three signs have two gaps between them, each one stroke wide.
        EXPECT_EQ(node.SymbolWidth(), 3 * s + 2 * wx);
        scene.Paint(node);
        std::vector<int> lefts;
        if (e == 9) {
            for (const auto& l : scene.Lines("Ellipse")) {
                auto n = NumbersOf(l);
                // A small sign has a hook at either end; the one below the axis starts at the
                // sign's left edge.
                if (n[1] > Axis(node, 10)) lefts.push_back(n[0]); // the lower hooks
            }
        } else {
            // In the outline, point 15 is the foot at table column 0, which is the sign's left
            // edge.
            for (const auto& l : scene.Lines("PolyBezier"))
                lefts.push_back(PointsOf(l)[15].X);
        }
        ASSERT_EQ(lefts.size(), 3u);
        EXPECT_EQ(lefts[0], SignCentre(node, 10) - node.SymbolWidth() / 2);
        EXPECT_EQ(lefts[1] - lefts[0], s + wx);
        EXPECT_EQ(lefts[2] - lefts[1], s + wx);
    }
}

TEST(BigOpIntegral, CountOfZeroOrBelowDrawsTwoSignsAnEllipsisAndOne) {
    // A negative count must behave just like zero.
    for (int count : {0, -5}) {
        SCOPED_TRACE("count=" + std::to_string(count));
        TScene scene;
        TExprIntegral node(OpE(9), nullptr, nullptr, count);
        scene.Attach(node);
        const int wx = node.WX(), s = 5; // Round(0.2687 * 20)
        // The canvas measures text in whatever font it holds, so the node's font goes in before
        // the reference sizes are taken.
        scene.Board.Canvas().Font = node.Font();
        const int ellipsis = scene.Board.Canvas().TextExtentW(u'\u2026').cx;
        const int cell = scene.Board.Canvas().TextHeight("A");
        ASSERT_GT(ellipsis, 0);
        // The row reads sign, sign, ellipsis, sign. With one more gap than the three between these
        // four parts, there are four strokes in all.
        EXPECT_EQ(node.SymbolWidth(), 3 * s + 4 * wx + ellipsis);
        scene.Paint(node);
        EXPECT_EQ(scene.Kinds(),
                  (std::vector<std::string>{"Ellipse", "Ellipse", "Polygon", "Ellipse", "Ellipse",
                                            "Polygon", "TextOutW", "Ellipse", "Ellipse", "Polygon",
                                            "Rectangle"}));
        // Half of the 20 rows lie above the axis, which gives the top row of the signs.
        const int x = SignCentre(node, 10) - node.SymbolWidth() / 2, top = Axis(node, 10) - 10;
        auto text = scene.Lines("TextOutW").at(0);
        // The ellipsis starts after two signs and three gaps. Its text cell ends level with the
        // bottom of the signs, so its top is the sign's top plus 20 less the cell height.
        EXPECT_EQ(text, mathpic::surface::TRecorder::TextOutWLine(
                            x + 2 * s + 3 * wx, top + 20 - cell, -10, false,
                            mathpic::surface::clBlack, u'\u2026'));
        std::vector<int> lefts;
        for (const auto& l : scene.Lines("Ellipse"))
            if (NumbersOf(l)[1] > Axis(node, 10)) lefts.push_back(NumbersOf(l)[0]);
        // The last sign is flush with the right end of the row, which places it after the ellipsis
        // whatever the ellipsis measures.
        EXPECT_EQ(lefts, (std::vector<int>{x, x + s + wx, x + node.SymbolWidth() - s}));
    }
}

TEST(BigOpIntegral, EllipsisIsPaintedInTheFontOfTheLastLimit) {
    TScene scene;
    TExprIntegral node(OpE(9), OpE(2), nullptr, 0);
    scene.Attach(node, -10);
    scene.Paint(node);
    auto text = scene.Lines("TextOutW").at(0);
    // The node's font is -10 and the limit's is -7. Without limits, as in the count test above,
    // the ellipsis is written at -10.
    EXPECT_NE(text.find(" h=-7 "), std::string::npos) << text;
}

TEST(BigOpIntegral, EllipsisWidthUsesTheNodeFontWhateverTheCanvasHolds) {
    TScene scene;
    TExprIntegral node(OpE(9), nullptr, nullptr, 0);
    scene.Attach(node);
    ASSERT_EQ(node.SymbolHeight(), 20);
    // A much larger font is left on the canvas on purpose; a width measured with it would come out
    // far too big.
    scene.Board.Canvas().Font = MakeFont("Times New Roman", -60);
    // The width has to be read before the next line gives the canvas the node's font, or a
    // measurement with the canvas font would pass too.
    const int width = node.SymbolWidth();
    scene.Board.Canvas().Font = node.Font();
    EXPECT_EQ(width, 3 * 5 + 4 * node.WX() + scene.Board.Canvas().TextExtentW(u'\u2026').cx);
}

TEST(BigOpIntegral, HugeCountIsBounded) {
    TScene scene;
    TExprIntegral node(OpE(9), nullptr, nullptr, INT_MAX);
    scene.Attach(node);
    const int s = 5, wx = node.WX();
    // The count stops at 1000 signs, so the width is 1000 * 5 + 999 = 5999 columns when WX is 1.
    EXPECT_EQ(node.SymbolWidth(), 1000 * s + 999 * wx);
    EXPECT_EQ(node.Width(), node.SymbolWidth() + 10 + 5 * wx);
    scene.Paint(node);
    // One polygon per sign is still recorded, including those to the right of the 600-column
    // board.
    EXPECT_EQ(scene.Lines("Polygon").size(), 1000u);
}

// ---------------------------------------------------------------------------------------------
// Unequal resolutions

TEST(BigOpAspect, WidthsScaleWithTheHorizontalResolution) {
    struct Case {
        const char* Name;
        TMaker Make;
        // The factor k is applied before rounding: 0.2687 * 20 is 5.37 and gives 5, doubled it is
        // 10.75 and gives 11. Three signs then take 3 * 5 + 2 = 17 and 3 * 11 + 2 * 2 = 37
        // columns.
        int At1, At2; // h = 20 at k = 1 and k = 2
    } cases[] = {
        {"summa", Maker<TExprSumma>(), 15, 30}, // 0.739 h k
        {"prod", Maker<TExprProd>(), 17, 34},   // 0.8561 h k
        {"circ", Maker<TExprCirc>(), 5, 11},    // 0.2687 h k
        {"int", IntegralMaker(1), 5, 11},
        {"int 3", IntegralMaker(3), 17, 37}, // 3 s + 2 WX, WX = 2 at k = 2
    };
    for (const Case& c : cases) {
        for (int dpiX : {96, 192}) {
            SCOPED_TRACE(std::string(c.Name) + " dpiX=" + std::to_string(dpiX));
            TScene scene(dpiX, 96);
            auto node = c.Make(OpE(9), nullptr, nullptr);
            scene.Attach(*node);
            // The vertical resolution stays at 96, so the height must not change with dpiX.
            ASSERT_EQ(node->SymbolHeight(), 20);
            ASSERT_EQ(node->WX(), dpiX / 96);
            EXPECT_EQ(node->SymbolWidth(), dpiX == 96 ? c.At1 : c.At2);
        }
    }
}

TEST(BigOpAspect, SmallRingAndHooksStayRound) {
    // At k = 2 the ring is w0 = 11 columns wide, r = 5; its height in rows is that of the
    // outline ring, about 0.27 h, not 4 times it.
    struct Case {
        // RingW counts columns and RingH rows, so the two differ when the pixels are not square.
        // With k = 0.5 the width is 0.2687 * 20 / 2 = 2.69, hence 3 columns for 5 rows.
        int DpiX, DpiY, RingW, RingH;
    } cases[] = {{96, 96, 5, 5}, {192, 96, 11, 5}, {96, 192, 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.DpiX) + "x" + std::to_string(c.DpiY));
        TScene scene(c.DpiX, c.DpiY);
        TExprCirc node(OpE(9), nullptr, nullptr);
        scene.Attach(node);
        ASSERT_EQ(node.SymbolHeight(), 20);
        scene.Paint(node);
        // The ring is the first ellipse painted; the hooks of the stem follow it.
        auto ring = NumbersOf(scene.Lines("Ellipse").at(0));
        EXPECT_EQ(ring[2] - ring[0], c.RingW);
        EXPECT_EQ(ring[3] - ring[1], c.RingH);
    }
}

// ---------------------------------------------------------------------------------------------
// Extreme sizes

TEST(BigOpLimits, HugeOperandSaturatesInsteadOfOverflowing) {
    for (TMaker make : {Maker<TExprSumma>(), Maker<TExprProd>(), Maker<TExprCirc>(),
                        IntegralMaker(0), IntegralMaker(3)}) {
        TScene scene;
        // 2.25 times this extent is 2250000000, more than an int can hold, so the height has to
        // stop at INT_MAX. Adding the limits' rows to it must stop there as well.
        auto node = make(OpE(1000000000), OpE(2), OpE(2));
        scene.Attach(*node);
        EXPECT_EQ(node->SymbolHeight(), INT_MAX);
        EXPECT_EQ(node->Height(), INT_MAX);
        // A sum that wrapped round would change its sign, so the signs of these three values are
        // what is checked.
        EXPECT_GT(node->Width(), 0);
        EXPECT_GT(node->MidLineUp(), 0);
        EXPECT_LT(node->MidLineDn(), 0);
        // a sign of 22 million rows is painted and clipped to the board
        auto big = make(OpE(10000000), OpE(2), OpE(2));
        scene.Attach(*big);
        scene.Paint(*big);
        EXPECT_FALSE(scene.Recorder.Lines.empty());
    }
}
