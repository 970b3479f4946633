// The node base and the container bases: links, colour, hand-down of canvas and font, units,
// cached metrics, alignment and the layout of a chain.
#include "engine/expr_node.h"
#include "engine/expr_symbols.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace mathpic::engine;
using mathpic::surface::TCanvas;
using mathpic::surface::TFont;
using testing_support::Attach;
using testing_support::MakeFont;
using testing_support::TBoard;

namespace {

// A node with fixed metrics that paints its box in its colour and counts what the base asks.
class TBox : public TExprClass {
  public:
    // Without arguments a box is 0 by 0 with the default axis, which is enough for the tests of
    // links, fonts and colours.
    TBox(int w = 0, int h = 0, int mid = -1) : W(w), H(h), Mid(mid) {}
    // The counter is reached through a pointer, so it must outlive the node. The tests declare it
    // ahead of the chains that use it.
    ~TBox() override {
        if (Freed) ++*Freed;
    }

    int W, H, Mid; // Mid < 0: the base's default axis
    int Cap = 0, CapLeft = 0, CapRight = 0, Flags = 3;
    int* Freed = nullptr;
    // The counters let a test tell a cached answer from a new calculation, and a silent assignment
    // from one that notifies.
    int WidthCalls = 0, CapDXCalls = 0, FlagCalls = 0, FontNotifies = 0, CanvasNotifies = 0;

    int CalcWidth() override {
        ++WidthCalls;
        return W;
    }
    int CalcHeight() override { return H; }
    // The lower extent is counted from the axis to the last row and is negative below it: a box 20
    // high with its axis on row 9 gives 9 - 19 = -10.
    int CalcMidLine(bool lowerSide) override {
        if (Mid < 0) return TExprClass::CalcMidLine(lowerSide);
        return lowerSide ? Mid - (Height() - 1) : Mid;
    }
    int CalcCapDY() override { return Cap; }
    void CalcCapDX(int& left, int& right) override {
        ++CapDXCalls;
        left = CapLeft, right = CapRight;
    }
    int CalcMultFlags() override {
        ++FlagCalls;
        return Flags;
    }
    // The count is taken and the call then goes on to the base, so a box behaves as a plain node
    // while being watched.
    void FontNotify() override {
        ++FontNotifies;
        TExprClass::FontNotify();
    }
    void CanvasNotify() override {
        ++CanvasNotifies;
        TExprClass::CanvasNotify();
    }
    void Paint(int x, int y) override {
        SetPenAndBrush();
        // The right and bottom edges are exclusive. The sums are formed in 64 bits and cut to the
        // largest int, because the huge boxes of the saturation test would overflow an int, which
        // is undefined.
        Canvas()->Rectangle(x, y, Clamped(x + (long long)W), Clamped(y + (long long)H));
    }
    static int Clamped(long long v) { return v > 2147483647 ? 2147483647 : int(v); }
};

// A box that measures and draws in a font twice its own size, as a node with a drawing font
// of its own does.
class TBigFontBox : public TBox {
  public:
    using TBox::TBox;
    void AssignCanvasFont() override {
        // The base selects the node's own font first and the height is doubled afterwards; in the
        // other order the base would overwrite it. A height of -20 becomes -40.
        TBox::AssignCanvasFont();
        Canvas()->Font.SetHeight(Font().Height() * 2);
    }
};

std::unique_ptr<TBox> Box(int w = 0, int h = 0, int mid = -1) {
    return std::make_unique<TBox>(w, h, mid);
}

// Builds a chain of boxes; returns its head and stores the raw members.
PExpr Chain(std::vector<TBox*>& members, int n, int w = 4, int h = 6) {
    // The members are appended to whatever the vector holds, so several chains can be gathered in
    // one vector. For n = 0 the head stays null.
    PExpr head;
    TExprClass* tail = nullptr;
    for (int i = 0; i < n; ++i) {
        auto b = Box(w, h);
        members.push_back(b.get());
        if (!tail) {
            tail = b.get();
            head = std::move(b);
        } else {
            // The pointer has to be read before the move, which leaves b empty. Linking at the
            // tail avoids a walk from the head for each new box.
            TExprClass* t = b.get();
            tail->SetNext(std::move(b));
            tail = t;
        }
    }
    return head;
}

// Reads every cached metric, so that only bits of descendants' own values stay set.
void ReadAll(TExprClass& n) {
    // The values themselves are dropped. CapDXLeft stands for both horizontal cap offsets, since
    // one calculation yields the pair.
    n.Width(), n.Height(), n.MidLineUp(), n.MidLineDn(), n.PowerXPos(), n.PowerYPos();
    n.IndexXPos(), n.IndexYPos(), n.CapDY(), n.CapDXLeft();
}
// The ten lowest bits of ToChange: set while a cached metric is stale, and zero once ReadAll has
// run on the node.
constexpr std::uint32_t kMetricBits = 0x3FF;

} // namespace

// ---------------------------------------------------------------------------------------------
// Rounding

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    // A half goes to the even side whatever its sign: 2.5 to 2, -1.5 to -2, 4.5 to 4. The entries
    // -11.2 and -14.0 are 0.7 of the font heights -16 and -20, which the tests of reduced fonts
    // use.
    struct Case {
        long double X;
        int Expected;
    } cases[] = {{0.5L, 0}, {1.5L, 2},     {2.5L, 2},  {-0.5L, 0}, {-1.5L, -2},  {-2.5L, -2},
                 {4.5L, 4}, {-11.2L, -11}, {0.49L, 0}, {2.51L, 3}, {-14.0L, -14}};
    for (const Case& c : cases)
        EXPECT_EQ(Round(c.X), c.Expected) << double(c.X);
}

TEST(Rounding, SaturatesInsteadOfOverflowing) {
    EXPECT_EQ(Round(1e30L), 2147483647);
    // The smallest int is written as a difference because 2147483648 does not fit an int literal.
    EXPECT_EQ(Round(-1e30L), -2147483647 - 1);
    // Zero divided by zero is not a number, and Round answers it with 0.
    EXPECT_EQ(Round(0.0L / 0.0L), 0);
}

// ---------------------------------------------------------------------------------------------
// Links

TEST(ExprLinks, AddNextAppendsAtTheEndAndHandsFontAndCanvasButNoParent) {
    TBoard board;
    TExprChain parent(Box(1, 1));
    auto first = Box();
    TBox* a = first.get();
    // The parent link is set by hand and does not make the container own the node; the container's
    // son is another box.
    a->SetParent(&parent);
    Attach(*a, board.Canvas(), MakeFont("Times New Roman", -20));
    // With one box already behind it, the second AddNext must walk to the end instead of linking
    // right after a.
    a->AddNext(Box());
    auto c = Box();
    TBox* added = c.get();
    a->AddNext(std::move(c));
    ASSERT_EQ(ChainLength(a), 3u);
    EXPECT_EQ(a->Next()->Next(), added);
    EXPECT_EQ(added->Canvas(), &board.Canvas());
    EXPECT_EQ(added->Font().Height(), -20);
    EXPECT_EQ(added->RX(), a->RX());
    // AddNext passes on canvas, font and units but no parent, unlike SetNext, whose new rest does
    // get one in the next test.
    EXPECT_EQ(added->Parent(), nullptr);
    EXPECT_EQ(a->Last(), added);
}

TEST(ExprLinks, SetNextFreesTheOldRestAndGivesTheNewOneTheParent) {
    int freed = 0;
    TExprChain parent(Box(1, 1));
    auto head = Box();
    head->SetParent(&parent);
    // Three counted boxes are hung behind the head. Replacing them by a rest of two must free all
    // three and leave a chain of 1 + 2 members.
    for (int i = 0; i < 3; ++i) {
        auto b = Box();
        b->Freed = &freed;
        head->Last()->SetNext(std::move(b));
    }
    auto n = Box();
    n->AddNext(Box());
    TExprClass* second = n->Next();
    head->SetNext(std::move(n));
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(ChainLength(head.get()), 3u);
    EXPECT_EQ(head->Next()->Parent(), &parent);
    // The parent goes along the whole new rest, not just to its first node.
    EXPECT_EQ(second->Parent(), &parent);
}

TEST(ExprLinks, CutOffNextHandsOverTheRest) {
    int freed = 0;
    auto head = Box();
    auto b = Box();
    b->Freed = &freed;
    TBox* raw = b.get();
    head->SetNext(std::move(b));
    PExpr rest = head->CutOffNext();
    EXPECT_EQ(head->Next(), nullptr);
    EXPECT_EQ(rest.get(), raw);
    // After the cut the rest belongs to the caller, so freeing the old head must not touch it.
    head.reset();
    EXPECT_EQ(freed, 0);
}

TEST(ExprLinks, SetParentStopsAtTheFirstNodeThatAlreadyHasIt) {
    TExprChain p(Box(1, 1)), q(Box(1, 1));
    std::vector<TBox*> m;
    PExpr head = Chain(m, 6);
    // parents along the chain: p, q, q, nil, p, q
    m[0]->SetParent(&p);
    // Each call runs to the end of the chain or to a node that has the parent already, so the
    // pattern must be laid from front to back. Starting from the back, the call on m[4] would
    // overwrite the parent just given to m[5].
    m[1]->SetParent(&q);
    m[3]->SetParent(nullptr);
    m[4]->SetParent(&p);
    m[5]->SetParent(&q);
    ASSERT_EQ(m[4]->Parent(), &p);
    ASSERT_EQ(m[5]->Parent(), &q);

    m[0]->SetParent(&p);
    EXPECT_EQ(m[1]->Parent(), &q) << "a first node that has the parent ends the walk";
    // The walk changes m[1], m[2] and m[3], then meets m[4], which has p already. It stops there,
    // and m[5] behind it keeps q.
    m[1]->SetParent(&p);
    EXPECT_EQ(m[1]->Parent(), &p);
    EXPECT_EQ(m[2]->Parent(), &p);
    EXPECT_EQ(m[3]->Parent(), &p);
    EXPECT_EQ(m[5]->Parent(), &q) << "the walk ends at the next node that has the parent";
}

TEST(ExprLinks, FreeingTheHeadFreesTheWholeChain) {
    int freed = 0;
    std::vector<TBox*> m;
    PExpr head = Chain(m, 6);
    for (TBox* b : m)
        b->Freed = &freed;
    // The nodes own one another through Next, so giving up the head must run all six destructors.
    head.reset();
    EXPECT_EQ(freed, 6);
}

// ---------------------------------------------------------------------------------------------
// Colour

TEST(ExprColor, NoneWithoutParentIsBlackAndOwnColourBeatsTheContainer) {
    auto lone = Box();
    // clNone means that the node has no colour of its own; GetColor resolves it and ends at black
    // when there is no parent to ask.
    EXPECT_EQ(lone->Color(), clNone);
    EXPECT_EQ(lone->GetColor(), mathpic::surface::clBlack);

    auto inner = Box();
    TBox* a = inner.get();
    auto own = Box();
    TBox* b = own.get();
    b->SetColor(mathpic::surface::clRed);
    a->SetNext(std::move(own));
    TExprChain chain(std::move(inner));
    // The container's colour is not written into its members: a has none and finds blue through
    // its parent, while b keeps its red.
    chain.SetColor(mathpic::surface::clBlue);
    EXPECT_EQ(a->GetColor(), mathpic::surface::clBlue);
    EXPECT_EQ(b->GetColor(), mathpic::surface::clRed);
}

TEST(ExprColor, InheritedColourReachesThroughNestedContainers) {
    auto leaf = Box();
    TBox* l = leaf.get();
    // The middle container has no colour either, so the lookup has to climb two levels before it
    // finds one.
    auto inner = std::make_unique<TExprParent>(std::move(leaf));
    TExprChain root(std::move(inner));
    EXPECT_EQ(l->GetColor(), mathpic::surface::clBlack);
    root.SetColor(mathpic::surface::clGreen);
    EXPECT_EQ(l->GetColor(), mathpic::surface::clGreen);
}

TEST(ExprColor, SetColorRunsAlongTheChainUpToTheFirstNodeOfThatColour) {
    std::vector<TBox*> m;
    PExpr head = Chain(m, 5);
    m[3]->SetColor(mathpic::surface::clRed);
    // Painting m[3] red ran on to m[4], so m[4] is set back to clNone. The later call from m[0]
    // then shows by m[4] that it stopped at m[3].
    m[4]->SetColor(clNone);
    m[0]->SetColor(mathpic::surface::clRed);
    EXPECT_EQ(m[0]->Color(), mathpic::surface::clRed);
    EXPECT_EQ(m[1]->Color(), mathpic::surface::clRed);
    EXPECT_EQ(m[2]->Color(), mathpic::surface::clRed);
    EXPECT_EQ(m[3]->Color(), mathpic::surface::clRed);
    EXPECT_EQ(m[4]->Color(), clNone) << "the walk stops at a node already of that colour";
}

TEST(ExprColor, PaintedInTheNodeColour) {
    TBoard board(60, 30);
    auto first = Box(10, 10);
    auto second = Box(10, 10);
    second->SetColor(mathpic::surface::clRed);
    first->SetNext(std::move(second));
    TExprChain chain(std::move(first));
    chain.SetColor(mathpic::surface::clBlue);
    Attach(chain, board.Canvas(), MakeFont("Times New Roman", -16));
    // The first box covers columns 5 to 14 and the second 15 to 24, so column 8 is blue, column 18
    // red and column 26 lies beyond the chain.
    chain.Draw(5, 5, alLeftTop, alLeftTop);
    EXPECT_TRUE(board.IsColor(8, 8, mathpic::surface::clBlue));
    EXPECT_TRUE(board.IsColor(18, 8, mathpic::surface::clRed));
    EXPECT_FALSE(board.Ink(26, 8));
}

// ---------------------------------------------------------------------------------------------
// Canvas, font and units

TEST(ExprUnits, ComeFromPlusAndUnderscoreOfTheDrawingFont) {
    TCanvas canvas;
    TFont font = MakeFont("Times New Roman", -40);
    TBox node;
    Attach(node, canvas, font);
    // The same font is selected on the canvas, so that the test measures the plus and the
    // underscore as the node does.
    canvas.Font.Assign(font);
    mathpic::surface::TGlyphMetrics underscore;
    ASSERT_TRUE(canvas.GetGlyphMetrics(u'_', underscore));
    // RX is the line height of the plus divided by 27.6, while WY is the height of the
    // underscore's ink, so a change of font moves both units.
    EXPECT_EQ(node.RX(), canvas.TextHeight("+") / 27.6L);
    EXPECT_EQ(node.RY(), node.RX());
    EXPECT_EQ(node.WY(), underscore.BlackBoxY);
    EXPECT_EQ(node.WX(), node.WY());
    EXPECT_GT(node.RX(), 1.0L);
}

TEST(ExprUnits, UnequalResolutionsScaleTheVerticalAndHorizontalUnits) {
    struct Case {
        int DpiX, DpiY;
    } cases[] = {{192, 96}, {144, 96}, {96, 120}};
    for (const Case& c : cases) {
        TCanvas canvas(nullptr, c.DpiX, c.DpiY);
        TBox node;
        Attach(node, canvas, MakeFont("Times New Roman", -60));
        TCanvas flat;
        TBox reference;
        Attach(reference, flat, MakeFont("Times New Roman", -60));
        EXPECT_EQ(node.RX(), reference.RX()) << c.DpiX << "x" << c.DpiY;
        // RX stays as on a canvas of equal resolutions and the others are scaled from RX and WY.
        // At 192 by 96, RY is half of RX and WX twice WY.
        EXPECT_EQ(node.RY(), node.RX() * c.DpiY / c.DpiX);
        EXPECT_EQ(node.WY(), reference.WY());
        EXPECT_EQ(node.WX(), Round((long double)node.WY() * c.DpiX / c.DpiY));
    }
    // a one-pixel underscore at 2.5 times the vertical resolution: 2.5 rounds to even 2
    TCanvas canvas(nullptr, 240, 96);
    TBox node;
    Attach(node, canvas, MakeFont("Times New Roman", -12));
    ASSERT_EQ(node.WY(), 1);
    EXPECT_EQ(node.WX(), 2);
}

TEST(ExprUnits, FollowTheFontTheNodeDrawsWith) {
    TCanvas canvas;
    TBox plain;
    TBigFontBox big;
    Attach(plain, canvas, MakeFont("Times New Roman", -20));
    Attach(big, canvas, MakeFont("Times New Roman", -20));
    // The second node draws at -40 although its font says -20, so its unit must come from the font
    // that AssignCanvasFont selects. The factor 1.5 leaves room for line heights that do not
    // double exactly.
    EXPECT_GT(big.RX(), plain.RX() * 1.5L);
}

TEST(ExprHandDown, FollowersCopyTheUnitsOfTheRootInsteadOfMeasuring) {
    TCanvas canvas;
    auto root = Box();
    auto big = std::make_unique<TBigFontBox>();
    // This member would measure larger units by itself, as the test before shows. Having the
    // root's units therefore proves that they were copied.
    TBigFontBox* follower = big.get();
    root->SetNext(std::move(big));
    Attach(*root, canvas, MakeFont("Times New Roman", -20));
    EXPECT_EQ(follower->Canvas(), &canvas);
    EXPECT_EQ(follower->Font().Height(), -20);
    EXPECT_EQ(follower->RX(), root->RX());
    EXPECT_EQ(follower->RY(), root->RY());
    EXPECT_EQ(follower->WX(), root->WX());
    EXPECT_EQ(follower->WY(), root->WY());
}

TEST(ExprHandDown, InheritFontKeepsExactlyTheUnitsItWasGiven) {
    TCanvas canvas;
    auto head = Box();
    head->AddNext(Box());
    Attach(*head, canvas, MakeFont("Times New Roman", -16));
    ReadAll(*head);
    // The four units are made up, so finding them unchanged in both nodes shows that nothing was
    // measured again, although the font is a new one.
    head->InheritFont(MakeFont("Comic Sans MS", -33), 7, 8, 1.25L, 2.5L);
    for (TExprClass* n = head.get(); n; n = n->Next()) {
        EXPECT_EQ(n->Font().Name(), "Comic Sans MS");
        EXPECT_EQ(n->Font().Height(), -33);
        EXPECT_EQ(n->WX(), 7);
        EXPECT_EQ(n->WY(), 8);
        EXPECT_EQ(n->RX(), 1.25L);
        EXPECT_EQ(n->RY(), 2.5L);
        EXPECT_EQ(n->ToChange() & kMetricBits, kMetricBits);
    }
}

TEST(ExprHandDown, InheritCanvasKeepsTheGivenUnitsAndSkipsAnAttachedNode) {
    TCanvas canvas, other;
    std::vector<TBox*> m;
    PExpr head = Chain(m, 3);
    // Only the last member is put on the canvas beforehand, so the hand-down from the head has a
    // node to stop at.
    m[2]->SetCanvas(&canvas);
    int before = m[2]->CanvasNotifies;
    head->InheritCanvas(&canvas, 3, 4, 0.5L, 0.75L);
    EXPECT_EQ(m[0]->WX(), 3);
    EXPECT_EQ(m[1]->RY(), 0.75L);
    EXPECT_EQ(m[1]->Canvas(), &canvas);
    EXPECT_EQ(m[2]->CanvasNotifies, before) << "a node already on the canvas ends the walk";
    EXPECT_NE(m[2]->WX(), 3);
    // No member is on the other canvas yet, so this time the walk reaches the last one and
    // replaces its units too.
    head->InheritCanvas(&other, 3, 4, 0.5L, 0.75L);
    EXPECT_EQ(m[2]->Canvas(), &other);
    EXPECT_EQ(m[2]->WX(), 3);
}

TEST(ExprHandDown, EveryNodeIsNotifiedAtMostTwicePerFontHandDown) {
    // a notification on every assignment would double the work with every node
    TCanvas canvas;
    std::vector<TBox*> m;
    PExpr head = Chain(m, 40);
    // The canvas is given first and the counters are set to zero after it, so that nothing but the
    // hand-down of the font is counted.
    head->SetCanvas(&canvas);
    for (TBox* b : m)
        b->FontNotifies = 0;
    head->SetFont(MakeFont("Times New Roman", -18));
    for (TBox* b : m) {
        EXPECT_GE(b->FontNotifies, 1);
        EXPECT_LE(b->FontNotifies, 2);
    }
}

TEST(ExprHandDown, AnUnchangedFontAssignmentIsSilent) {
    TCanvas canvas;
    std::vector<TBox*> m;
    PExpr head = Chain(m, 3);
    Attach(*head, canvas, MakeFont("Times New Roman", -16));
    for (TBox* b : m)
        ReadAll(*b), b->FontNotifies = 0;
    TFont same = head->Font();
    // Neither an equal font nor an equal height counts as a change: no notification follows, and
    // the cached metrics stay valid.
    head->Font().Assign(same);
    head->Font().SetHeight(-16);
    for (TBox* b : m) {
        EXPECT_EQ(b->FontNotifies, 0);
        EXPECT_EQ(b->ToChange() & kMetricBits, 0u);
    }
}

TEST(ExprHandDown, AChangedOwnFontRecomputesTheUnitsAndHandsThemOn) {
    TCanvas canvas;
    std::vector<TBox*> m;
    PExpr head = Chain(m, 3);
    Attach(*head, canvas, MakeFont("Times New Roman", -16));
    long double small = head->RX();
    for (TBox* b : m)
        ReadAll(*b);
    // The height is changed through the node's font, not by SetFont, and must still reach all
    // members. From -16 to -40 is a factor of 2.5, which makes more than twice the old unit a fair
    // bound.
    head->Font().SetHeight(-40);
    EXPECT_GT(head->RX(), small * 2);
    for (TBox* b : m) {
        EXPECT_EQ(b->Font().Height(), -40);
        EXPECT_EQ(b->RX(), head->RX());
        EXPECT_EQ(b->ToChange() & kMetricBits, kMetricBits);
    }
}

TEST(ExprHandDown, SameCanvasAgainDoesNothing) {
    TCanvas canvas;
    std::vector<TBox*> m;
    PExpr head = Chain(m, 3);
    Attach(*head, canvas, MakeFont("Times New Roman", -16));
    for (TBox* b : m)
        ReadAll(*b), b->CanvasNotifies = 0;
    std::uint32_t before = head->ToChange();
    // Setting the canvas it already has must neither notify a node nor discard a cached metric.
    head->SetCanvas(&canvas);
    EXPECT_EQ(head->ToChange(), before);
    for (TBox* b : m) {
        EXPECT_EQ(b->CanvasNotifies, 0);
        EXPECT_EQ(b->ToChange() & kMetricBits, 0u);
    }
}

TEST(ExprHandDown, NilCanvasDetachesTheWholeTree) {
    TCanvas canvas;
    std::vector<TBox*> inner, twins;
    PExpr son = Chain(inner, 2);
    auto twin = std::make_unique<TExprTwinParent>(Chain(inner, 2), Chain(twins, 2), nullptr);
    son->Last()->SetNext(std::move(twin));
    auto big = std::make_unique<TExprBigParent>(std::move(son), Chain(inner, 2));
    TExprChain root(std::move(big));
    Attach(root, canvas, MakeFont("Times New Roman", -16));
    ReadAll(root);
    // One vector gathers the main chain, the main chain of the twin and the second chain; the
    // attachments are kept apart. The check guards the later one, since a box that never had a
    // canvas would prove nothing.
    for (TBox* b : inner)
        ASSERT_EQ(b->Canvas(), &canvas);
    for (TBox* b : twins)
        ASSERT_EQ(b->Canvas(), &canvas);

    root.SetCanvas(nullptr);
    EXPECT_EQ(root.Canvas(), nullptr);
    // A detached node has no bits set, not even those of the metrics: nothing is marked as pending
    // until a canvas comes back.
    EXPECT_EQ(root.ToChange(), 0u);
    for (TBox* b : inner) {
        EXPECT_EQ(b->Canvas(), nullptr);
        EXPECT_EQ(b->ToChange(), 0u);
    }
    for (TBox* b : twins) {
        EXPECT_EQ(b->Canvas(), nullptr);
        EXPECT_EQ(b->ToChange(), 0u);
    }
}

TEST(ExprHandDown, ReachesEveryChildChainOfEveryContainer) {
    TCanvas canvas;
    std::vector<TBox*> shared, twin1, twin2;
    PExpr son = Chain(shared, 2);
    auto twin =
        std::make_unique<TExprTwinParent>(Chain(shared, 2), Chain(twin1, 3), Chain(twin2, 1));
    TExprTwinParent* tp = twin.get();
    son->Last()->SetNext(std::move(twin));
    auto big = std::make_unique<TExprBigParent>(std::move(son), Chain(shared, 2));
    TExprBigParent* bp = big.get();
    TExprChain root(std::move(big));
    Attach(root, canvas, MakeFont("Times New Roman", -20));

    EXPECT_EQ(bp->Parent(), &root);
    EXPECT_EQ(tp->Parent(), bp);
    for (TBox* b : shared) {
        EXPECT_EQ(b->Canvas(), &canvas);
        EXPECT_EQ(b->Font().Height(), -20);
        EXPECT_EQ(b->RX(), root.RX());
        EXPECT_EQ(b->WY(), root.WY());
    }
    // The vector was filled chain by chain: 0 and 1 are the big parent's main chain, 2 and 3 the
    // twin's, 4 and 5 the second chain.
    EXPECT_EQ(shared[2]->Parent(), tp);
    EXPECT_EQ(shared[4]->Parent(), bp);
    TBox reference;
    // The attachments have 0.7 of -20, so their units are compared with those of a lone box at
    // -14, not with the root's.
    Attach(reference, canvas, MakeFont("Times New Roman", -14));
    for (auto* list : {&twin1, &twin2})
        for (TBox* b : *list) {
            EXPECT_EQ(b->Parent(), tp);
            EXPECT_EQ(b->Canvas(), &canvas);
            EXPECT_EQ(b->Font().Height(), -14);
            EXPECT_EQ(b->RX(), reference.RX());
            EXPECT_EQ(b->WY(), reference.WY());
        }
}

// ---------------------------------------------------------------------------------------------
// Cached metrics, alignment, drawing

TEST(ExprMetrics, DefaultAxisFromTheHeight) {
    // The axis is on row Height / 2, and the lower extent is that less Height - 1: for 6 rows 3
    // and 3 - 5 = -2. A height of 0 is a case of its own with 0 for both, where the sum would give
    // 1.
    struct Case {
        int Height, Up, Dn;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {5, 2, -2}, {6, 3, -2}, {7, 3, -3}};
    TCanvas canvas;
    for (const Case& c : cases) {
        TBox node(3, c.Height);
        Attach(node, canvas, MakeFont("Times New Roman", -16));
        EXPECT_EQ(node.MidLineUp(), c.Up) << c.Height;
        EXPECT_EQ(node.MidLineDn(), c.Dn) << c.Height;
    }
}

TEST(ExprMetrics, CachedUntilInvalidated) {
    TCanvas canvas;
    TBox node(7, 9);
    node.CapLeft = -2, node.CapRight = 3;
    Attach(node, canvas, MakeFont("Times New Roman", -16));
    EXPECT_EQ(node.Width(), 7);
    // The width is changed behind the node's back. The old answer must stand until something marks
    // the metric as stale, which the new font height does further down.
    node.W = 11;
    EXPECT_EQ(node.Width(), 7);
    EXPECT_EQ(node.WidthCalls, 1);
    EXPECT_EQ(node.CapDXRight(), 3);
    EXPECT_EQ(node.CapDXLeft(), -2);
    EXPECT_EQ(node.CapDXCalls, 1) << "one calculation yields both offsets";
    node.Font().SetHeight(-17);
    EXPECT_EQ(node.Width(), 11);
    EXPECT_EQ(node.WidthCalls, 2);
}

TEST(ExprMetrics, ScriptPositionsOfTheBase) {
    TCanvas canvas;
    TFont font = MakeFont("Times New Roman", -24);
    TBox node(13, 30);
    Attach(node, canvas, font);
    canvas.Font.Assign(font);
    int a = canvas.TextHeight("A");
    EXPECT_EQ(node.PowerXPos(), 13);
    EXPECT_EQ(node.IndexXPos(), 13);
    // The superscript sits half a line down from the top. With a line of 27 rows this is row 13,
    // and the subscript gets 30 - 14 - 1 = 15: the odd row goes to its half.
    EXPECT_EQ(node.PowerYPos(), a / 2);
    // the superscript's half and the subscript's half of the line add up to the line
    EXPECT_EQ(node.IndexYPos(), 30 - (a - a / 2) - 1);
}

TEST(ExprMetrics, AlignOriginByEveryCodePair) {
    TCanvas canvas;
    TBox node(7, 9, 4);
    Attach(node, canvas, MakeFont("Times New Roman", -16));
    // Codes 0, 1 and 2 take the first, middle and last column, or the top, axis and bottom row, so
    // a 7 by 9 box moves by 3 or 6 and by 4 or 8. An unknown code such as 3 moves nothing.
    struct Case {
        int H, V, DX, DY;
    } cases[] = {{0, 0, 0, 0},   {1, 0, -3, 0}, {2, 0, -6, 0},  {0, 1, 0, -4},  {1, 1, -3, -4},
                 {2, 1, -6, -4}, {0, 2, 0, -8}, {1, 2, -3, -8}, {2, 2, -6, -8}, {3, 3, 0, 0}};
    for (const Case& c : cases) {
        int x = 100, y = 50;
        node.AlignOrigin(x, y, c.H, c.V);
        EXPECT_EQ(x, 100 + c.DX) << c.H << "," << c.V;
        EXPECT_EQ(y, 50 + c.DY) << c.H << "," << c.V;
    }
}

TEST(ExprDraw, MakesTextTransparentAndSelectsTheNodeFontInItsColour) {
    TCanvas canvas;
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    TBox node(5, 6);
    node.SetColor(mathpic::surface::clRed);
    Attach(node, canvas, MakeFont("Comic Sans MS", -21));
    // Set to opaque first, so that the transparent mode found after Draw can only come from Draw.
    canvas.SetBkMode(mathpic::surface::bkOpaque);
    // The point given is the last pixel inside the box, not the first beyond it: for 5 by 6 the
    // origin is 10 - 4 = 6 and 20 - 5 = 15.
    node.Draw(10, 20, alRightBottom, alRightBottom);
    EXPECT_EQ(canvas.BkMode(), mathpic::surface::bkTransparent);
    EXPECT_EQ(canvas.Font.Name(), "Comic Sans MS");
    EXPECT_EQ(canvas.Font.Height(), -21);
    EXPECT_EQ(canvas.Font.Color(), mathpic::surface::clRed);
    ASSERT_EQ(log.size(), 1u);
    using mathpic::surface::clRed;
    EXPECT_EQ(log[0], mathpic::surface::TRecorder::RectangleLine(6, 15, 11, 21, clRed, clRed));
}

// ---------------------------------------------------------------------------------------------
// Chains

TEST(ExprChainLayout, TwoMembersOnACommonAxis) {
    TCanvas canvas;
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    auto first = Box(8, 20, 9);
    // The axes of the members are on rows 9 and 6, so the second box starts 3 rows lower, on row
    // 43. Its lower extent of -3 is less deep than the first one's -10, so the height stays 20.
    first->SetNext(Box(5, 10, 6));
    TExprChain chain(std::move(first));
    Attach(chain, canvas, MakeFont("Times New Roman", -16));
    EXPECT_EQ(chain.Height(), 20);
    EXPECT_EQ(chain.MidLineUp(), 9);
    EXPECT_EQ(chain.MidLineDn(), -10);
    EXPECT_EQ(chain.Width(), 13);
    chain.Draw(30, 40, alLeftTop, alLeftTop);
    using mathpic::surface::clBlack;
    EXPECT_EQ(log,
              (std::vector<std::string>{
                  mathpic::surface::TRecorder::RectangleLine(30, 40, 38, 60, clBlack, clBlack),
                  mathpic::surface::TRecorder::RectangleLine(38, 43, 43, 53, clBlack, clBlack)}));
}

// A negative space moves what follows back, but no member's ink leaves the chain's box: a
// trailing one does not cut the last member, a leading one does not push the first out.
TEST(ExprChainLayout, NegativeSpacesKeepEveryMemberInside) {
    using mathpic::surface::clBlack;
    using mathpic::surface::TRecorder;
    TCanvas canvas;
    TRecorder recorder;
    canvas.SetRecorder(&recorder);
    // a box, then a space far back
    auto first = Box(8, 20, 9);
    // Adding up the widths would pull the chain's right edge back over the box; the width must
    // remain 8, the extent of the ink.
    first->SetNext(std::make_unique<TExprSpace>(-30));
    TExprChain trailing(std::move(first));
    Attach(trailing, canvas, MakeFont("Times New Roman", -16));
    EXPECT_EQ(trailing.Width(), 8);
    // a space far back, then a box: the box starts at the chain's left edge
    PExpr lead = std::make_unique<TExprSpace>(-30);
    lead->SetNext(Box(8, 20, 9));
    TExprChain leading(std::move(lead));
    Attach(leading, canvas, MakeFont("Times New Roman", -16));
    EXPECT_EQ(leading.Width(), 8);
    // The two chains share a recorder, so the log is emptied to hold the second one alone.
    recorder.Lines.clear();
    leading.Draw(30, 40, alLeftTop, alLeftTop);
    EXPECT_EQ(recorder.Lines, (std::vector<std::string>{
                                  TRecorder::RectangleLine(30, 40, 38, 60, clBlack, clBlack)}));
    // between two members the space still moves the second back
    auto a = Box(8, 20, 9);
    auto space = std::make_unique<TExprSpace>(-1);
    // The space's width depends on the font, so it is read from the node when the sum is checked
    // instead of being written as a number.
    TExprSpace* kern = space.get();
    a->SetNext(std::move(space));
    a->Next()->SetNext(Box(5, 10, 6));
    TExprChain inner(std::move(a));
    Attach(inner, canvas, MakeFont("Times New Roman", -16));
    EXPECT_LT(kern->Width(), 0);
    EXPECT_EQ(inner.Width(), 8 + kern->Width() + 5);
}

TEST(ExprChainLayout, ExtentsAboveAndBelowTheAxisComeFromDifferentMembers) {
    TCanvas canvas;
    auto first = Box(2, 6, 1);    // 2 rows up to the axis, 4 below
    first->SetNext(Box(3, 9, 7)); // 8 rows up to the axis, 1 below
    first->Last()->SetNext(Box(4, 0, 0));
    TExprChain chain(std::move(first));
    Attach(chain, canvas, MakeFont("Times New Roman", -16));
    // The height of 12 belongs to none of the members: 7 rows above the axis from the second, 4
    // below from the first, and the axis row. The last box has no height and adds only its width.
    EXPECT_EQ(chain.Height(), 12);
    EXPECT_EQ(chain.MidLineUp(), 7);
    EXPECT_EQ(chain.MidLineDn(), -4);
    EXPECT_EQ(chain.Width(), 9);
    EXPECT_EQ(chain.PowerXPos(), 9);
    EXPECT_EQ(chain.IndexXPos(), 9);
}

TEST(ExprChainLayout, CapDYIsTheSmallestMemberValue) {
    // A member with kNoInk does not take part, so 5, kNoInk and 3 give 3. The chain itself answers
    // kNoInk only when all its members do. Negative values count as they are.
    struct Case {
        std::vector<int> Caps;
        int Expected;
    } cases[] = {{{kNoInk}, kNoInk},
                 {{kNoInk, kNoInk, kNoInk}, kNoInk},
                 {{5, kNoInk, 3}, 3},
                 {{kNoInk, 0}, 0},
                 {{-2, 4}, -2}};
    TCanvas canvas;
    for (const Case& c : cases) {
        std::vector<TBox*> m;
        PExpr head = Chain(m, int(c.Caps.size()));
        for (std::size_t i = 0; i < m.size(); ++i)
            m[i]->Cap = c.Caps[i];
        TExprChain chain(std::move(head));
        Attach(chain, canvas, MakeFont("Times New Roman", -16));
        EXPECT_EQ(chain.CapDY(), c.Expected);
    }
}

TEST(ExprChainLayout, CapDXFromTheFirstAndTheLastMember) {
    TCanvas canvas;
    std::vector<TBox*> m;
    PExpr head = Chain(m, 3);
    // The values 50 and 100 are decoys on the sides that must not be asked: the chain's left
    // offset is the first member's left, its right offset the last member's right.
    m[0]->CapLeft = 2, m[0]->CapRight = 100;
    m[1]->CapLeft = 50, m[1]->CapRight = 50;
    m[2]->CapLeft = 100, m[2]->CapRight = -3;
    TExprChain chain(std::move(head));
    Attach(chain, canvas, MakeFont("Times New Roman", -16));
    EXPECT_EQ(chain.CapDXLeft(), 2);
    EXPECT_EQ(chain.CapDXRight(), -3);
}

TEST(ExprChainLayout, MultFlagsJoinTheEndsAndAreNotCached) {
    // In these cases bits 1 and 4 come from the first member and bit 2 from the last. Thus 5, 0, 2
    // gives 1 + 4 + 2 = 7, while 27 and 19 give 3 because higher bits are dropped. Middle members
    // have no say, as 0, 31, 0 shows.
    struct Case {
        std::vector<int> Flags;
        int Expected;
    } cases[] = {{{6, 3}, 6}, {{3, 0}, 1}, {{0, 3}, 2},    {{4, 0}, 4},    {{27, 19}, 3},
                 {{6}, 6},    {{3}, 3},    {{2, 7, 1}, 0}, {{5, 0, 2}, 7}, {{0, 31, 0}, 0}};
    TCanvas canvas;
    for (const Case& c : cases) {
        std::vector<TBox*> m;
        PExpr head = Chain(m, int(c.Flags.size()));
        for (std::size_t i = 0; i < m.size(); ++i)
            m[i]->Flags = c.Flags[i];
        TExprChain chain(std::move(head));
        Attach(chain, canvas, MakeFont("Times New Roman", -16));
        EXPECT_EQ(chain.CalcMultFlags(), c.Expected);
        // The flags change without any invalidation, and the next call must see it at once.
        m.front()->Flags = 0;
        m.back()->Flags = 0;
        EXPECT_EQ(chain.CalcMultFlags(), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Containers

TEST(ExprParentNode, SetSonNilFreesTheOldChainAndMarksTheContainerStale) {
    TCanvas canvas;
    int freed = 0;
    std::vector<TBox*> m;
    TExprChain chain(Chain(m, 3));
    for (TBox* b : m)
        b->Freed = &freed;
    Attach(chain, canvas, MakeFont("Times New Roman", -16));
    ReadAll(chain);
    // The metrics were read before, so the full set of bits found afterwards is the work of this
    // call.
    chain.SetSon(nullptr);
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(chain.Son(), nullptr);
    EXPECT_EQ(chain.ToChange(), tcAll);
}

TEST(ExprParentNode, SetSonAttachesTheNewChainToTheContainer) {
    TCanvas canvas;
    TExprChain chain(Box(1, 1));
    Attach(chain, canvas, MakeFont("Times New Roman", -16));
    ReadAll(chain);
    std::vector<TBox*> m;
    // The old son is replaced by two boxes 6 wide that have neither canvas nor font yet. They must
    // get both from the container, whose width becomes 12.
    chain.SetSon(Chain(m, 2, 6, 4));
    EXPECT_EQ(chain.ToChange(), tcAll);
    for (TBox* b : m) {
        EXPECT_EQ(b->Parent(), &chain);
        EXPECT_EQ(b->Canvas(), &canvas);
        EXPECT_EQ(b->Font().Height(), -16);
        EXPECT_EQ(b->RX(), chain.RX());
    }
    EXPECT_EQ(chain.Width(), 12);
}

TEST(ExprParentNode, CutOffSonHandsOverTheChainAndMarksOnlyTheContainer) {
    TCanvas canvas;
    int freed = 0;
    std::vector<TBox*> m;
    auto inner = std::make_unique<TExprChain>(Chain(m, 2));
    TExprChain* in = inner.get();
    TExprChain outer(std::move(inner));
    for (TBox* b : m)
        b->Freed = &freed;
    Attach(outer, canvas, MakeFont("Times New Roman", -16));
    ReadAll(outer);
    ReadAll(*in);
    PExpr cut = in->CutOffSon();
    EXPECT_EQ(cut.get(), m[0]);
    EXPECT_EQ(in->Son(), nullptr);
    EXPECT_EQ(in->ToChange(), tcAll);
    // The outer chain keeps its cached metrics although its content has shrunk. Code that relies
    // on them after such a cut has to mark them stale itself.
    EXPECT_EQ(outer.ToChange() & kMetricBits, 0u) << "invalidation does not travel upward";
    // The cut moves ownership but leaves the old parent link in the members, so it must be
    // replaced before the container goes away.
    EXPECT_EQ(m[0]->Parent(), in);
    cut.reset();
    EXPECT_EQ(freed, 2);
}

TEST(ExprParentNode, BigParentOwnsAndReplacesItsSecondChain) {
    TCanvas canvas;
    int freed = 0;
    std::vector<TBox*> son, son2;
    auto big = std::make_unique<TExprBigParent>(Chain(son, 2), Chain(son2, 3));
    for (TBox* b : son2) {
        EXPECT_EQ(b->Parent(), big.get());
        b->Freed = &freed;
    }
    for (TBox* b : son)
        b->Freed = &freed;
    Attach(*big, canvas, MakeFont("Times New Roman", -16));
    ReadAll(*big);
    // Just the three boxes of the second chain are freed here; the two of the main chain go with
    // the node, which brings the count to 5.
    big->SetSon2(nullptr);
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(big->Son2(), nullptr);
    EXPECT_EQ(big->ToChange(), tcAll);
    big.reset();
    EXPECT_EQ(freed, 5);
}

TEST(ExprTwinParentNode, FreeingFreesTheMainChainAndBothAttachments) {
    int freed = 0;
    std::vector<TBox*> all;
    // The order in which the three arguments are evaluated is not fixed, so neither is the order
    // of the boxes in the vector. The test may count them but not tell them apart by index.
    auto twin = std::make_unique<TExprTwinParent>(Chain(all, 2), Chain(all, 3), Chain(all, 2));
    for (TBox* b : all)
        b->Freed = &freed;
    auto after = Box();
    after->Freed = &freed;
    // The follower is owned through Next and goes with the node: 2 + 3 + 2 + 1 = 8.
    twin->SetNext(std::move(after));
    twin.reset();
    EXPECT_EQ(freed, 8);
}

TEST(ExprTwinParentNode, AttachmentsGetSeventyPercentOfTheSignedHeight) {
    // The height is scaled with its sign and rounded: 0.7 · -16 = -11.2 gives -11, and a positive
    // 40 gives 28. ReducedFont must agree with what the attachments receive.
    struct Case {
        int Height, Reduced;
    } cases[] = {{-16, -11}, {-20, -14}, {-10, -7}, {-30, -21}, {40, 28}};
    TCanvas canvas;
    for (const Case& c : cases) {
        std::vector<TBox*> son, twin1, twin2;
        TExprTwinParent twin(Chain(son, 1), Chain(twin1, 2), Chain(twin2, 1));
        Attach(twin, canvas, MakeFont("Times New Roman", c.Height));
        EXPECT_EQ(son[0]->Font().Height(), c.Height);
        for (auto* list : {&twin1, &twin2})
            for (TBox* b : *list)
                EXPECT_EQ(b->Font().Height(), c.Reduced) << c.Height;
        EXPECT_EQ(ReducedFont(MakeFont("Times New Roman", c.Height)).Height(), c.Reduced);
    }
}

TEST(ExprTwinParentNode, AttachmentsMeasureTheirUnitsInTheReducedFont) {
    TCanvas canvas;
    std::vector<TBox*> son, twin1;
    TExprTwinParent twin(Chain(son, 1), Chain(twin1, 2), nullptr);
    Attach(twin, canvas, MakeFont("Times New Roman", -40));
    TBox reference;
    Attach(reference, canvas, MakeFont("Times New Roman", -28));
    // The main chain shares the units of the node itself; the attachments have those of a font of
    // 0.7 · -40 = -28, measured anew and not scaled.
    EXPECT_EQ(son[0]->RX(), twin.RX());
    for (TBox* b : twin1) {
        EXPECT_EQ(b->RX(), reference.RX());
        EXPECT_EQ(b->WY(), reference.WY());
        EXPECT_LT(b->RX(), twin.RX());
    }
}

TEST(ExprTwinParentNode, AttachmentGivenLaterIsAttachedAtOnce) {
    TCanvas canvas;
    std::vector<TBox*> son, low;
    TExprTwinParent twin(Chain(son, 1), Chain(low, 1), nullptr);
    Attach(twin, canvas, MakeFont("Times New Roman", -20));
    ReadAll(twin);
    std::vector<TBox*> high;
    // The node has its canvas and font already, so the new attachment must get parent, canvas,
    // reduced font and units within this call, and leave the other attachment in place.
    twin.SetTwin(2, Chain(high, 2));
    EXPECT_EQ(twin.ToChange(), tcAll);
    TBox reference;
    Attach(reference, canvas, MakeFont("Times New Roman", -14));
    for (TBox* b : high) {
        EXPECT_EQ(b->Parent(), &twin);
        EXPECT_EQ(b->Canvas(), &canvas);
        EXPECT_EQ(b->Font().Height(), -14);
        EXPECT_EQ(b->RX(), reference.RX());
        EXPECT_EQ(b->WY(), reference.WY());
        EXPECT_EQ(b->ToChange() & kMetricBits, kMetricBits);
    }
    EXPECT_EQ(twin.Twin(2), high[0]);
    EXPECT_EQ(twin.Twin(1), low[0]);
}

TEST(ExprTwinParentNode, ReplacingAnAttachmentFreesTheOldOne) {
    int freed = 0;
    std::vector<TBox*> son, low;
    TExprTwinParent twin(Chain(son, 1), Chain(low, 2), nullptr);
    for (TBox* b : low)
        b->Freed = &freed;
    // A null chain is a valid value: the two old boxes are freed, the slot is empty and the node's
    // metrics are stale.
    twin.SetTwin(1, nullptr);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(twin.Twin1(), nullptr);
    EXPECT_EQ(twin.ToChange(), tcAll);
}

TEST(ExprChainLayout, HugeMembersSaturateInsteadOfOverflowing) {
    TCanvas canvas;
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    // This is 2^30, so two widths already make 2^31, one more than an int can hold.
    const int half = 2147483647 / 2 + 1;
    auto first = Box(half, half, half - 1); // the axis on its last row
    // Above the axis the first box has 2^30 - 1 rows, and below it this one has 2^30. With the
    // axis row that makes 2^31, so the height is cut to the largest int while MidLineUp stays
    // exact.
    first->SetNext(Box(half, half + 1, 0)); // the axis on its first row
    // The third member would start at column 2^31, which no int can name. It is left out of the
    // drawing, and two rectangles remain in the log.
    first->Last()->SetNext(Box(half, 3, 1));
    TExprChain chain(std::move(first));
    Attach(chain, canvas, MakeFont("Times New Roman", -16));
    EXPECT_EQ(chain.Width(), 2147483647);
    EXPECT_EQ(chain.Height(), 2147483647);
    EXPECT_EQ(chain.MidLineUp(), half - 1);
    chain.Draw(0, 0, alLeftTop, alLeftTop);
    // members that would start beyond the last column are not drawn
    EXPECT_EQ(log.size(), 2u);
}

TEST(ExprHandDown, FontBeforeCanvasGivesTheSameUnitsAsCanvasBeforeFont) {
    TCanvas canvas;
    auto build = [](std::vector<TBox*>& son, std::vector<TBox*>& twin) {
        auto tp = std::make_unique<TExprTwinParent>(Chain(son, 2), Chain(twin, 2), nullptr);
        return std::make_unique<TExprChain>(std::move(tp));
    };
    std::vector<TBox*> son1, twin1, son2, twin2;
    auto first = build(son1, twin1);
    first->SetCanvas(&canvas);
    first->SetFont(MakeFont("Times New Roman", -30));
    auto second = build(son2, twin2);
    // Without a canvas there is nothing to measure with, so the units must be made up for when the
    // canvas arrives, in the attachments with the reduced font of -21.
    second->SetFont(MakeFont("Times New Roman", -30));
    second->SetCanvas(&canvas);
    EXPECT_EQ(second->RX(), first->RX());
    // All four vectors hold two boxes, so one index serves them all.
    for (std::size_t i = 0; i < son1.size(); ++i) {
        EXPECT_EQ(son2[i]->RX(), son1[i]->RX());
        EXPECT_EQ(son2[i]->WY(), son1[i]->WY());
        EXPECT_EQ(twin2[i]->Font().Height(), -21);
        EXPECT_EQ(twin2[i]->RX(), twin1[i]->RX());
        EXPECT_EQ(twin2[i]->WY(), twin1[i]->WY());
    }
    EXPECT_LT(twin2[0]->RX(), son2[0]->RX());
}
