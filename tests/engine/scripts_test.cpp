// Sub- and superscripts, limits, substitution bars and accents: placement against the anchors
// a base publishes, the smaller fonts of attachments, and the five accent marks.
#include "engine/expr_scripts.h"
#include "engine/expr_text.h"
#include "support/fixtures.h"
#include "support/leaf.h"

#include <gtest/gtest.h>

#include <sstream>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace mathpic::engine;
using mathpic::surface::TCanvas;
using mathpic::surface::TFont;
using mathpic::surface::TRecorder;
using testing_support::MakeFont;
using testing_support::TBoard;
using testing_support::TLeaf;

namespace {

// A named leaf records where it is painted as "Leaf <name> x y", fills its box only when asked
// to, and has its script anchors at 0 until a test sets them.
std::unique_ptr<TLeaf> Leaf(const std::string& name, int w, int h, int mid = 0) {
    auto leaf = std::make_unique<TLeaf>(w, h, mid);
    leaf->Name = name;
    leaf->Fill = false;
    leaf->PX = leaf->PY = leaf->IX = leaf->IY = 0;
    return leaf;
}

// A height of -20 scales to exactly -14 at the seventy percent used for attachments, so
// expectations on this font involve no rounding.
const TFont kFont = MakeFont("Times New Roman", -20);

// Attaches a canvas and hands fixed units down the tree.
void AttachWithUnits(TExprClass& root, TCanvas& canvas, int wx, int wy, const TFont& font = kFont) {
    // The units come from the caller instead of being taken from the font, so the pixel numbers
    // expected by the tests stay the same whatever the font's metrics are.
    root.SetCanvas(&canvas);
    root.InheritFont(font, wx, wy, 1.0L, 1.0L);
}

// The log lines that begin with prefix.
std::vector<std::string> Lines(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    // rfind limited to position 0 can match only at the start of the line, so this is a prefix
    // test. Callers end the prefix with a space so that the whole first word has to match.
    for (const std::string& l : log)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// Builds the exact text a named leaf logs when painted. It has to stay in step with the leaf's own
// log format, because the tests compare whole strings.
std::string At(const std::string& name, int x, int y) {
    return "Leaf " + name + " " + std::to_string(x) + " " + std::to_string(y);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TExprIndex

struct TIndexCase {
    const char* Id;
    int PX, IX;     // the base's script columns
    int SubW, SubH; // 0 height: no subscript
    int SupW, SupH; // 0 height: no superscript
    // MidUp and MidDn are signed distances from the axis row to the top and bottom rows, so Height
    // is MidUp - MidDn + 1. For i02 that is 13 + 9 + 1 = 23.
    int Width, Height, MidUp, MidDn;
    int SupX, SupY, BaseY, SubX, SubY; // painted tops-left, relative to the node
};

// Base: 10 x 20, axis row 10, superscript bottom on row 6, subscript top on row 15. A
// superscript taller than row 6 lifts the node by its height - 6, so its top stays one row
// below the node's top.
const TIndexCase kIndexCases[] = {
    {"i01_low_power", 11, 9, 0, 0, 5, 4, 16, 20, 10, -9, 11, 3, 0, 0, 0},
    {"i02_tall_power_grows_up", 11, 9, 0, 0, 5, 9, 16, 23, 13, -9, 11, 1, 3, 0, 0},
    {"i03_short_index", 11, 9, 4, 4, 0, 0, 13, 20, 10, -9, 0, 0, 0, 9, 15},
    {"i04_deep_index_grows_down", 11, 9, 4, 8, 0, 0, 13, 23, 10, -12, 0, 0, 0, 9, 15},
    {"i05_both_widest_sub", 11, 9, 12, 8, 5, 9, 21, 26, 13, -12, 11, 1, 3, 9, 18},
    {"i06_both_widest_sup", 11, 9, 2, 2, 7, 2, 18, 20, 10, -9, 11, 5, 0, 9, 15},
    {"i07_scripts_inside_base_width", 2, 2, 4, 3, 4, 3, 10, 20, 10, -9, 2, 4, 0, 2, 15},
};

// The fixture carries no state; it exists so that the table rows run as separate tests, each of
// which can fail on its own.
class IndexPlacement : public ::testing::TestWithParam<TIndexCase> {};

// Width is the furthest right edge among the parts. In i05 the subscript ends at 9 + 12 = 21 and
// the superscript at 11 + 5 = 16, so the node is 21 wide. Its height adds 9 - 6 = 3 rows above the
// base and 3 rows below it, because the subscript ends at 15 + 8 = 23 against 20.
TEST_P(IndexPlacement, ScriptsSitOnTheBaseAnchors) {
    const TIndexCase& c = GetParam();
    auto base = Leaf("B", 10, 20, 10);
    base->PX = c.PX, base->PY = 6, base->IX = c.IX, base->IY = 15;
    // A zero height in the table becomes a null child, so the cases with a single script also
    // cover a node built without the other one.
    PExpr sub = c.SubH ? Leaf("S1", c.SubW, c.SubH) : nullptr;
    PExpr sup = c.SupH ? Leaf("S2", c.SupW, c.SupH) : nullptr;
    TExprIndex node(std::move(base), std::move(sub), std::move(sup));
    TCanvas canvas;
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    AttachWithUnits(node, canvas, 1, 1);

    EXPECT_EQ(node.Width(), c.Width);
    EXPECT_EQ(node.Height(), c.Height);
    EXPECT_EQ(node.MidLineUp(), c.MidUp);
    EXPECT_EQ(node.MidLineDn(), c.MidDn);
    // The axis row belongs to neither distance, which is why one is added. A change to one of the
    // three results without the others breaks this relation.
    EXPECT_EQ(node.MidLineUp() - node.MidLineDn() + 1, node.Height());

    // Drawing away from 0,0 shows that the origin is added to each position. The comparison below
    // is ordered as well: superscript first, then base, then subscript.
    node.Draw(100, 50, alLeftTop, alLeftTop);
    std::vector<std::string> expected;
    if (c.SupH) expected.push_back(At("S2", 100 + c.SupX, 50 + c.SupY));
    expected.push_back(At("B", 100, 50 + c.BaseY));
    if (c.SubH) expected.push_back(At("S1", 100 + c.SubX, 50 + c.SubY));
    EXPECT_EQ(Lines(log, "Leaf "), expected);
}

// The Id becomes part of the test name, so it has to be unique in the table and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, IndexPlacement, ::testing::ValuesIn(kIndexCases),
                         [](const auto& info) { return std::string(info.param.Id); });

TEST(ExprIndex, ScriptsTakeSeventyPercentOfTheFontAndTheBaseKeepsIt) {
    auto base = Leaf("B", 10, 20);
    auto sub = Leaf("S1", 4, 4);
    // The raw pointers are taken before the moves. They stay usable afterwards because the node
    // owns the leaves and lives to the end of the test.
    TLeaf *b = base.get(), *s = sub.get();
    TExprIndex node(std::move(base), std::move(sub), nullptr);
    TBoard board;
    testing_support::Attach(node, board.Canvas(), MakeFont("Times New Roman", -30));
    EXPECT_EQ(b->Font().Height(), -30);
    EXPECT_EQ(s->Font().Height(), -21);
}

// The cap room is that of the part which reaches highest: the 9 row superscript for the power, the
// base when there is only a subscript. In the flags, bit 1 is passed on from the base and bit 2 is
// set in both nodes, so 1 gives 3 and 0 gives 2.
TEST(ExprIndex, CapRoomFlagsAndArgumentBrackets) {
    auto base = Leaf("B", 10, 20);
    base->Cap = 7, base->Flags = 1;
    auto sup = Leaf("S2", 4, 9);
    sup->Cap = 2;
    TExprIndex power(std::move(base), nullptr, std::move(sup));
    auto base2 = Leaf("B", 10, 20);
    base2->Cap = 7, base2->Flags = 0;
    TExprIndex index(std::move(base2), Leaf("S1", 3, 3), nullptr);
    TCanvas canvas;
    AttachWithUnits(power, canvas, 1, 1);
    AttachWithUnits(index, canvas, 1, 1);

    EXPECT_EQ(power.CapDY(), 2); // the superscript's
    EXPECT_EQ(index.CapDY(), 7); // the base's
    EXPECT_EQ(power.CalcMultFlags(), 3);
    EXPECT_EQ(index.CalcMultFlags(), 2);
    EXPECT_TRUE(power.ArgAlwaysBracketed());

    // The kind of base decides about brackets around an argument: a power of a function name goes
    // without them, while the same power of a variable keeps them.
    TExprIndex sinSquared(std::make_unique<TExprFuncName>("sin"), nullptr, Leaf("S2", 4, 4));
    TExprIndex fSquared(std::make_unique<TExprVar>("f"), nullptr, Leaf("S2", 4, 4));
    EXPECT_FALSE(sinSquared.ArgAlwaysBracketed());
    EXPECT_TRUE(fSquared.ArgAlwaysBracketed());
}

TEST(ExprIndex, WithoutBaseTheScriptsStandAtTheOrigin) {
    TExprIndex node(nullptr, Leaf("S1", 4, 5), Leaf("S2", 6, 3));
    TCanvas canvas;
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    AttachWithUnits(node, canvas, 1, 1);
    EXPECT_EQ(node.Width(), 6);
    EXPECT_EQ(node.Height(), 8); // 3 above row 0, 5 below
    // With both anchors at 0 the 3 row superscript lifts the origin row to 10 + 3 = 13. It ends on
    // that row, so it starts at 11, and the subscript starts on the same row. Row 10 stays empty
    // and the subscript ends on row 17, which makes the 8 rows.
    node.Draw(10, 10, alLeftTop, alLeftTop);
    EXPECT_EQ(Lines(log, "Leaf "), (std::vector<std::string>{At("S2", 10, 11), At("S1", 10, 13)}));
}

// ---------------------------------------------------------------------------------------------
// TExprLim

TEST(ExprLim, LimAndConditionAreCentredOnEachOther) {
    for (bool wideCondition : {false, true}) {
        SCOPED_TRACE(wideCondition ? "wide condition" : "narrow condition");
        TCanvas canvas;
        canvas.Font.Assign(kFont);
        mathpic::surface::TSize lim = canvas.TextExtent("lim");
        // The surplus of 21 is odd on purpose of the check below: half of it is 10, so the
        // centring has to round down.
        int w = wideCondition ? lim.cx + 21 : 5;
        auto cond = Leaf("C", w, 9);
        TLeaf* c = cond.get();
        TExprLim node(std::move(cond));
        mathpic::surface::TRecorder recorder;
        canvas.SetRecorder(&recorder);
        std::vector<std::string>& log = recorder.Lines;
        testing_support::Attach(node, canvas, kFont);

        EXPECT_EQ(c->Font().Height(), -14);
        EXPECT_EQ(node.Width(), std::max(lim.cx, w));
        EXPECT_EQ(node.Height(), lim.cy + 9);
        // Only the word decides the axis; the condition just adds its 9 rows below. With a word 20
        // rows high this gives 10 and -9 - 9 = -18, and 10 + 18 + 1 is the full height of 29.
        EXPECT_EQ(node.MidLineUp(), lim.cy / 2);
        EXPECT_EQ(node.MidLineDn(), -((lim.cy - 1) / 2) - 9);
        EXPECT_FALSE(node.ArgAlwaysBracketed());

        node.Draw(20, 30, alLeftTop, alLeftTop);
        // The narrower of the two parts is moved in by half the difference and the wider one
        // starts at the node's left edge, so one of the two offsets is 0.
        int limX = 20 + (wideCondition ? 10 : 0);
        int condX = 20 + (wideCondition ? 0 : (lim.cx - 5) / 2);
        std::vector<std::string> text = Lines(log, "TextOut ");
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0],
                  TRecorder::TextOutLine(limX, 30, -20, false, mathpic::surface::clBlack, "lim"));
        EXPECT_EQ(Lines(log, "Leaf "), std::vector<std::string>{At("C", condX, 30 + lim.cy)});
    }
}

// Changes made after the first attachment have to reach the condition too. The new font is scaled
// from its own height, -40 to -28, not from the size the condition had before. The null Next shows
// that the condition is the sole child in the chain.
TEST(ExprLim, ConditionFollowsALaterFontAndCanvas) {
    TExprLim node(Leaf("C", 5, 9));
    TCanvas first, second;
    testing_support::Attach(node, first, kFont);
    node.SetFont(MakeFont("Times New Roman", -40));
    node.SetCanvas(&second);
    EXPECT_EQ(node.Son()->Font().Height(), -28);
    EXPECT_EQ(node.Son()->Canvas(), &second);
    EXPECT_EQ(node.Son()->Next(), nullptr);
}

// A null condition takes up no width and no height, so the node measures exactly like the word and
// its ink has to stay within that box.
TEST(ExprLim, MissingConditionIsEmpty) {
    TExprLim node(nullptr);
    TBoard board;
    testing_support::Attach(node, board.Canvas(), kFont);
    mathpic::surface::TSize lim = board.Canvas().TextExtent("lim");
    EXPECT_EQ(node.Width(), lim.cx);
    EXPECT_EQ(node.Height(), lim.cy);
    node.Draw(5, 5, alLeftTop, alLeftTop);
    QRect ink = board.InkBox();
    EXPECT_GE(ink.left(), 5);
    EXPECT_LT(ink.right(), 5 + lim.cx);
    EXPECT_LT(ink.bottom(), 5 + lim.cy);
}

// ---------------------------------------------------------------------------------------------
// TExprAtValue

TEST(ExprAtValue, BarSpansTheNodeAndTheSubstitutionEndsOneRowLower) {
    struct Case {
        const char* Id;
        int He, Hv, ExprY, SubY, MidUp;
    } cases[] = {
        {"a01_tall_substitution", 12, 20, 8, 1, 14},
        {"a02_short_substitution", 12, 5, 0, 8, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Id);
        auto e = Leaf("E", 10, k.He, 6);
        auto v = Leaf("V", 6, k.Hv);
        TLeaf* vp = v.get();
        TExprAtValue node(std::move(e), std::move(v));
        TCanvas canvas;
        mathpic::surface::TRecorder recorder;
        canvas.SetRecorder(&recorder);
        std::vector<std::string>& log = recorder.Lines;
        testing_support::Attach(node, canvas, kFont);
        // Here the unit is read back from the node, since the attachment used in this test is not
        // given one.
        int wx = node.WX();
        int h = std::max(k.He, k.Hv);

        EXPECT_EQ(vp->Font().Height(), -14);
        // The three units between the parts hold the bar, which is one unit wide and touches the
        // expression, and two empty units before the substitution.
        EXPECT_EQ(node.Width(), 10 + 3 * wx + 6);
        EXPECT_EQ(node.Height(), h);
        // The axis is the expression's, moved down with it: row 6 becomes 6 + 8 = 14 in a01 and
        // stays 6 in a02, where the expression is the taller part.
        EXPECT_EQ(node.MidLineUp(), k.MidUp);
        EXPECT_EQ(node.MidLineDn(), 6 - (k.He - 1));

        node.Draw(40, 10, alLeftTop, alLeftTop);
        EXPECT_EQ(Lines(log, "Leaf "),
                  (std::vector<std::string>{At("E", 40, 10 + k.ExprY),
                                            At("V", 50 + 3 * wx, 10 + k.SubY)}));
        std::vector<std::string> bar = Lines(log, "Rectangle ");
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_EQ(bar[0],
                  TRecorder::RectangleLine(50, 10, 50 + wx, 10 + h, mathpic::surface::clBlack,
                                           mathpic::surface::clBlack));
    }
}

// Bit 1 passes through from the expression and bit 2 is dropped, so flags of 3 give 1 and flags of
// 2 give 0. No canvas is attached, as the flags do not depend on layout.
TEST(ExprAtValue, JoinsOnlyOnTheLeftAsItsExpressionDoes) {
    for (int flags : {0, 1, 2, 3}) {
        auto e = Leaf("E", 4, 4);
        e->Flags = flags;
        TExprAtValue node(std::move(e), Leaf("V", 2, 2));
        EXPECT_EQ(node.CalcMultFlags(), flags & 1) << flags;
    }
}

// The bar and its gap keep their three units of width even without children, but the height falls
// to 0. The final Draw has no expectation after it; it has to get through with both children null.
TEST(ExprAtValue, MissingChildrenAreEmpty) {
    TExprAtValue node(nullptr, nullptr);
    TBoard board;
    testing_support::Attach(node, board.Canvas(), kFont);
    EXPECT_EQ(node.Width(), 3 * node.WX());
    EXPECT_EQ(node.Height(), 0);
    EXPECT_EQ(node.CalcMultFlags(), 0);
    node.Draw(5, 5, alLeftTop, alLeftTop);
}

// ---------------------------------------------------------------------------------------------
// TExprCap

namespace {

// Keeps everything an accent test needs alive together: the recorder the canvas writes to, the
// canvas the node draws on, and a view of the leaf after the node has taken it.
struct TCapRig {
    TCapRig(TCapKind kind, int points, std::unique_ptr<TLeaf> leaf, int wx, int wy)
        : S(leaf.get()), Node(std::move(leaf), kind, points) {
        Canvas.SetRecorder(&Recorder);
        AttachWithUnits(Node, Canvas, wx, wy);
    }
    TCanvas Canvas;
    mathpic::surface::TRecorder Recorder;
    // S has to be declared before Node. Members are initialised in declaration order, so this
    // pointer is read while the constructor's argument still owns the leaf; after Node has moved
    // it away, the pointer would be null.
    TLeaf* S;
    TExprCap Node;
};

// cap is the number of empty rows above the ink. left is the column where the ink starts, and
// right is how far it runs past the right edge, negative when it stops short. A width of 10 with
// left 1 and right 3 means ink over columns 1 to 12.
std::unique_ptr<TLeaf> Letter(int w, int h, int cap, int left = 0, int right = 0) {
    auto l = Leaf("S", w, h, h / 2);
    l->Cap = cap, l->CapLeft = left, l->CapRight = right;
    return l;
}

std::string Box(const char* what, int x1, int y1, int x2, int y2) {
    using mathpic::surface::clBlack;
    // The string_view makes this a comparison of text, not of pointers. Anything other than
    // "Ellipse" is formatted as a rectangle.
    return std::string_view(what) == "Ellipse"
               ? TRecorder::EllipseLine(x1, y1, x2, y2, clBlack, clBlack)
               : TRecorder::RectangleLine(x1, y1, x2, y2, clBlack, clBlack);
}

} // namespace

TEST(ExprCap, ThreeDotsOverANarrowNodeWidenItSymmetrically) {
    // ink 4 wide; dots 10·WX = 20 wide; height 5·WY = 10 against 6 rows of room
    TCapRig r(ckDots, 3, Letter(4, 20, 6), 2, 2);
    EXPECT_EQ(r.Node.AccentWidth(), 20);
    EXPECT_EQ(r.Node.AccentHeight(), 10);
    // The rise is the part of the accent's height that the room above the ink can't take: 10 - 6 =
    // 4. It goes on top, so the height and the upper axis distance grow by 4 and the lower
    // distance stays as it was.
    EXPECT_EQ(r.Node.AccentRise(), 4);
    EXPECT_EQ(r.Node.Width(), 20);
    EXPECT_EQ(r.Node.Height(), 24);
    EXPECT_EQ(r.Node.MidLineUp(), 10 + 4);
    EXPECT_EQ(r.Node.MidLineDn(), r.S->MidLineDn());
    EXPECT_EQ(r.Node.CapDY(), 0);

    r.Node.Draw(100, 50, alLeftTop, alLeftTop);
    // the node's ink centre (column 8 + 2) is the dots' centre; T = 50 + 4 + 6 - 2
    EXPECT_EQ(Lines(r.Recorder.Lines, "Leaf "), std::vector<std::string>{At("S", 108, 54)});
    EXPECT_EQ(Lines(r.Recorder.Lines, "Ellipse "),
              (std::vector<std::string>{Box("Ellipse", 100, 52, 104, 56),
                                        Box("Ellipse", 108, 52, 112, 56),
                                        Box("Ellipse", 116, 52, 120, 56)}));
}

TEST(ExprCap, DotsOverAWideNodeWithRoomAddNothing) {
    TCapRig r(ckDots, 3, Letter(40, 20, 12, 2, -4), 2, 2);
    EXPECT_EQ(r.Node.Width(), 40);
    EXPECT_EQ(r.Node.Height(), 20);
    // What the accent leaves of the room is passed on as the node's own cap room, 12 - 10 = 2
    // rows. An accent that had to rise leaves 0.
    EXPECT_EQ(r.Node.CapDY(), 2);
    r.Node.Draw(0, 0, alLeftTop, alLeftTop);
    // ink centre (2 + 40 - 4) div 2 = 19, dots from 19 - 10; T = 12 - 2
    std::vector<std::string> dots = Lines(r.Recorder.Lines, "Ellipse ");
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(dots[0], Box("Ellipse", 9, 4, 13, 8));
    EXPECT_EQ(dots[2], Box("Ellipse", 25, 4, 29, 8));
}

TEST(ExprCap, DotCountsBelowOneDrawNothingAndHugeCountsStayBounded) {
    for (int n : {0, -5}) {
        TCapRig r(ckDots, n, Letter(6, 10, 8), 1, 1);
        EXPECT_EQ(r.Node.AccentWidth(), 0) << n;
        EXPECT_EQ(r.Node.Width(), 6) << n;
        r.Node.Draw(0, 0, alLeftTop, alLeftTop);
        EXPECT_TRUE(Lines(r.Recorder.Lines, "Ellipse ").empty()) << n;
    }
    // The count is limited to 10000 before the width is worked out as (4n - 2) units; four times
    // the largest int would overflow. The drawing loop follows the same limit, as the number of
    // ellipses shows.
    TCapRig big(ckDots, 2147483647, Letter(6, 10, 8), 3, 3);
    EXPECT_EQ(big.Node.AccentWidth(), (4 * 10000 - 2) * 3);
    EXPECT_EQ(big.Node.Width(), (4 * 10000 - 2) * 3);
    big.Node.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(Lines(big.Recorder.Lines, "Ellipse ").size(), 10000u);
}

TEST(ExprCap, OverlineAndVectorRunToTheEndOfAnOverhangingItalicInk) {
    // ink from column 1 to 3 columns beyond the right edge
    TCapRig line(ckOverline, 0, Letter(10, 20, 5, 1, 3), 2, 2);
    EXPECT_EQ(line.Node.Width(), 13);
    EXPECT_EQ(line.Node.Height(), 23); // 4·WY = 8 against 5 rows of room
    line.Node.Draw(100, 50, alLeftTop, alLeftTop);
    // T = 50 + 3 + 5 - 2 = 56: the bar takes row 52..53 over columns 101..112
    EXPECT_EQ(Lines(line.Recorder.Lines, "Leaf "), std::vector<std::string>{At("S", 100, 53)});
    EXPECT_EQ(Lines(line.Recorder.Lines, "Rectangle "),
              std::vector<std::string>{Box("Rectangle", 101, 52, 113, 54)});

    TCapRig vect(ckVector, 0, Letter(10, 20, 5, 1, 3), 1, 1);
    EXPECT_EQ(vect.Node.Width(), 13);
    // The arrow needs 6 rows at this unit and the letter offers 5, so the node rises by one.
    EXPECT_EQ(vect.Node.AccentRise(), 1);
    vect.Node.Draw(100, 50, alLeftTop, alLeftTop);
    // T = 50 + 1 + 5 - 1 = 55; x0 = 101, x1 = 113
    std::vector<std::string> poly = Lines(vect.Recorder.Lines, "Polygon ");
    ASSERT_EQ(poly.size(), 1u);
    // At a unit of 1 the upper and lower edges of the shaft fall on the same row, 52, because the
    // outline itself paints a row. The head starts two units before x1 and covers rows 51 to 53.
    const mathpic::surface::TPoint arrow[] = {{101, 52}, {111, 52}, {111, 51}, {112, 52},
                                              {111, 53}, {111, 52}, {101, 52}};
    EXPECT_EQ(poly[0], TRecorder::PolygonLine(arrow, mathpic::surface::clBlack));
}

TEST(ExprCap, InkStartingLeftOfTheNodeShiftsTheNodeRight) {
    TCapRig r(ckOverline, 0, Letter(10, 20, 8, -2, -1), 1, 1);
    // The 2 columns of ink left of the node are added to its width, 10 + 2, while ink that stops
    // short on the right does not make it narrower. The 8 rows of room exceed the 4 the bar needs,
    // so the leaf is not moved down.
    EXPECT_EQ(r.Node.Width(), 12);
    r.Node.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(Lines(r.Recorder.Lines, "Leaf "), std::vector<std::string>{At("S", 2, 0)});
    // span from the node's left edge to the ink's end one column short of the right edge
    EXPECT_EQ(Lines(r.Recorder.Lines, "Rectangle "),
              std::vector<std::string>{Box("Rectangle", 0, 5, 11, 6)});
}

TEST(ExprCap, VectorArrowPixelsForOddAndEvenStrokes) {
    for (int wy : {3, 2}) {
        SCOPED_TRACE("WY " + std::to_string(wy));
        auto s = Letter(60, 40, 30); // room for the arrow: no rise
        TExprCap node(std::move(s), ckVector, 0);
        TBoard board(120, 80);
        AttachWithUnits(node, board.Canvas(), wy, wy);
        node.Draw(10, 10, alLeftTop, alLeftTop);
        // The drawing is flushed before the pixels of the board are read.
        board.Canvas().Flush();
        // t is the row the mark is measured from, one unit above the ink, and x1 is the first
        // column after it. With a unit of 3, t is 37, the shaft takes rows 28 to 30 and the head
        // starts at column 64.
        int t = 10 + 30 - wy, x0 = 10, x1 = 70, head = x1 - 2 * wy;

        auto rows = [&](int col) { return board.InkRows(col, 0, col + 1, 80); };
        auto range = [](int a, int b) {
            std::vector<int> v;
            for (int i = a; i <= b; ++i)
                v.push_back(i);
            return v;
        };
        for (int x : {x0, (x0 + head) / 2, head - 1}) // the shaft, WY rows
            EXPECT_EQ(rows(x), range(t - 3 * wy, t - 2 * wy - 1)) << x;
        // The tip lies on the middle of the shaft. Three rows have a single middle row, 29 for a
        // unit of 3. Two rows have none, so for a unit of 2 both rows, 32 and 33, are inked.
        int tip = t - 3 * wy + wy / 2;
        EXPECT_EQ(rows(x1 - 1), wy % 2 ? range(tip, tip) : range(tip - 1, tip));
        EXPECT_TRUE(rows(x1).empty());
        EXPECT_TRUE(rows(x0 - 1).empty());
        // the head stays within its 3·WY rows and reaches down to the last of them (the
        // surface's polygon outline may leave out the pixel of the upper vertex)
        std::vector<int> headRows = rows(head);
        ASSERT_FALSE(headRows.empty());
        EXPECT_GE(headRows.front(), t - 4 * wy);
        EXPECT_LE(headRows.front(), t - 4 * wy + 1);
        EXPECT_EQ(headRows.back(), t - wy - 1);
    }
}

TEST(ExprCap, HatAndTildeAreWrittenCentredAboveTheInk) {
    for (TCapKind kind : {ckHat, ckTilde}) {
        const char* mark = kind == ckHat ? "^" : "~";
        SCOPED_TRACE(mark);
        TCapRig r(kind, 0, Letter(30, 30, 25), 1, 1);
        // The expected width is measured on a separate canvas with the same font, so the test
        // doesn't rely on a fixed glyph width.
        TCanvas probe;
        probe.Font.Assign(kFont);
        int aw = probe.TextWidth(mark);
        EXPECT_EQ(r.Node.AccentWidth(), aw);
        EXPECT_EQ(r.Node.AccentHeight(), kind == ckHat ? 11 : 6);
        r.Node.Draw(10, 10, alLeftTop, alLeftTop);
        int t = 10 + 25 - 1;
        // The ink is 30 wide and starts at the node's left edge, so its centre is column 15. The
        // mark's width is halved with integer division, which puts an odd column on the right.
        int a = 10 + 15 - aw / 2;
        int y = t - (kind == ckHat ? 15 : 18); // Round(18.5) goes to the even 18
        std::vector<std::string> text = Lines(r.Recorder.Lines, "TextOut ");
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0],
                  TRecorder::TextOutLine(a, y, -20, false, mathpic::surface::clBlack, mark));
    }
}

TEST(ExprCap, NodeWithoutInkGetsTheMarkAboveItsTop) {
    // no ink at all, and ink room larger than the node (as an ellipsis reports)
    for (int cap : {kNoInk, kNoInk - 3, 20}) {
        SCOPED_TRACE(cap);
        TCapRig r(ckOverline, 0, Letter(10, 20, cap), 1, 1);
        EXPECT_EQ(r.Node.AccentRise(), 4);
        EXPECT_EQ(r.Node.Height(), 24);
        EXPECT_EQ(r.Node.CapDY(), 0);
        // With a room of 0 the reference row is 100 + 4 - 1 = 103, and the bar lies two units
        // above it, on row 101.
        r.Node.Draw(0, 100, alLeftTop, alLeftTop);
        EXPECT_EQ(Lines(r.Recorder.Lines, "Rectangle "),
                  std::vector<std::string>{Box("Rectangle", 0, 101, 10, 102)});
    }
}

TEST(ExprCap, AnchorsFollowTheAccentedNode) {
    auto s = Letter(20, 20, 3);
    s->PX = 21, s->PY = 6, s->IX = 17, s->Flags = 1;
    TCapRig same(ckOverline, 0, std::move(s), 1, 1); // rise 1, width unchanged
    EXPECT_EQ(same.Node.PowerXPos(), 21);
    EXPECT_EQ(same.Node.PowerYPos(), 7);
    EXPECT_EQ(same.Node.IndexXPos(), 17);
    EXPECT_EQ(same.Node.CalcMultFlags(), 1);

    auto n = Letter(4, 20, 3);
    n->PX = 5, n->IX = 3;
    // The index column moves along with the letter, 3 + 3 = 6. The superscript column would be 5 +
    // 3 = 8 by the same shift, but it is 10, the right edge of the widened node, which keeps a
    // superscript clear of the dots.
    TCapRig wider(ckDots, 3, std::move(n), 1, 1); // dots 10 wide: the letter moves 3 right
    EXPECT_EQ(wider.Node.Width(), 10);
    EXPECT_EQ(wider.Node.PowerXPos(), 10);
    EXPECT_EQ(wider.Node.IndexXPos(), 6);
}

// The kinds are a closed enum: every kind has its height, so none draws as nothing.
TEST(ExprCap, MissingNodeDrawsSafely) {
    // The marks can stand alone. Two dots are 4 * 2 - 2 = 6 units wide, and with no room to use
    // they take their full height of 5.
    TExprCap empty(nullptr, ckDots, 2);
    TBoard board;
    AttachWithUnits(empty, board.Canvas(), 1, 1);
    EXPECT_EQ(empty.Width(), 6);
    EXPECT_EQ(empty.Height(), 5);
    empty.Draw(10, 10, alLeftTop, alLeftTop);
    board.Canvas().Flush();
    // The rectangle is given by its inclusive corners: two dots of 2 by 2 pixels at columns 10 and
    // 14, on rows 11 and 12.
    EXPECT_EQ(board.InkBox(), QRect(QPoint(10, 11), QPoint(15, 12)));
}

// The marks drawn as outlines: each rises six strokes, stands above the ink, and a wide one
// spans the ink of its base while the others keep their own width, centred on the ink.
TEST(ExprCap, OutlinedMarksStandAboveTheInk) {
    struct TCase {
        TCapKind Kind;
        int Width; // in WX; 0: the base's ink
    };
    for (const TCase& c :
         {TCase{ckBreve, 6}, TCase{ckAcute, 4}, TCase{ckCheck, 6}, TCase{ckGrave, 4},
          TCase{ckRing, 4}, TCase{ckWideHat, 0}, TCase{ckWideTilde, 0}, TCase{ckWideCheck, 0}}) {
        SCOPED_TRACE(int(c.Kind));
        TCapRig r(c.Kind, 0, Letter(30, 30, 10), 2, 2);
        EXPECT_EQ(r.Node.AccentHeight(), 12);
        EXPECT_EQ(r.Node.AccentWidth(), 2 * c.Width);
        EXPECT_EQ(r.Node.Width(), 30);
        r.Node.Draw(0, 0, alLeftTop, alLeftTop);
        // The bounds start inverted, so any point replaces them. If no polygon or ellipse was
        // logged, left stays greater than right and the assertion after the loop stops the test.
        int left = 1 << 30, right = -(1 << 30), top = 1 << 30, bottom = -(1 << 30);
        for (const std::string& line : r.Recorder.Lines) {
            std::istringstream in(line);
            std::string call, word;
            in >> call;
            if (call == "Polygon") {
                while (in >> word) {
                    // Points are logged as "x,y", so words without a comma, such as a colour, are
                    // passed over.
                    std::size_t comma = word.find(',');
                    if (comma == std::string::npos) continue;
                    int x = std::stoi(word.substr(0, comma)), y = std::stoi(word.substr(comma + 1));
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            } else if (call == "Ellipse") {
                int x1, y1, x2, y2;
                in >> x1 >> y1 >> x2 >> y2;
                left = x1, right = x2, top = y1, bottom = y2;
            }
        }
        ASSERT_LT(left, right) << "no mark drawn";
        // The accent needs 12 rows and the letter has 10, so the node rises by 2 and the ink
        // begins on row 12. The mark has to end above that row without leaving the node at the
        // top.
        int ink = 10 + r.Node.AccentRise(); // the base's ink top in the node
        EXPECT_LT(bottom, ink);
        EXPECT_GE(top, 0);
        if (c.Width == 0) {
            EXPECT_EQ(left, 0);
            EXPECT_GE(right, 28);
        } else {
            // Column 15 is the centre of the 30 wide ink. The tolerance of 2 is one unit and
            // leaves space for the rounding in the outline's points.
            EXPECT_NEAR((left + right) / 2, 15, 2);
            EXPECT_LE(right - left, 2 * c.Width);
        }
    }
}
