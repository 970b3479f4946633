// The TeX look's stacks without a bar (\binom, \atop, \choose), the lines placed by the MATH
// table's stack shifts and gaps, and its tables, rows on a strut and columns apart by mu (Latin
// Modern Math at 100 pixels per em, so a value of the table is a tenth of it in pixels), pinned
// with leaves of fixed boxes on the recording surface.
#include "engine/expr_brackets.h"
#include "engine/expr_stacks.h"
#include "support/fixtures.h"
#include "support/leaf.h"
#include "support/tex_board.h"
#include "surface/recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace mathpic::engine;
using testing_support::Leaf;
using testing_support::Part;
using testing_support::TLeaf;
using testing_support::TTexBoard;

namespace {

PExpr Lines(std::unique_ptr<TLeaf> top, std::unique_ptr<TLeaf> bottom) {
    top->SetNext(std::move(bottom));
    return top;
}

// Rule 15c: the lines' baselines by the style's shifts, moved apart by halves when their boxes
// come nearer to each other than the style's gap.
TEST(TexStack, ShiftsAndGapsOfTheTable) {
    const struct {
        const char* Name;
        TMathStyle Style;
        int TopHeight, TopMid, BottomHeight, BottomMid;
        int TopShift, BottomShift; // baselines above and below the stack's
    } cases[] = {
        // display: StackTopDisplayStyleShiftUp 677, StackBottomDisplayStyleShiftDown 686
        {"display shifts", TMathStyle::Display, 30, 5, 30, 5, 68, 69},
        // a top line 50 deep over a bottom one 100 high: 13 rows apart, 41 short of
        // StackDisplayStyleGapMin 280, moved 20 up and 21 down
        {"display gap", TMathStyle::Display, 80, 5, 100, 75, 88, 90},
        // text: StackTopShiftUp 444, StackBottomShiftDown 345 (34.5, to even)
        {"text shifts", TMathStyle::Text, 30, 5, 30, 5, 44, 34},
        // 72 rows of overlap and StackGapMin 120: 42 each way
        {"text gap", TMathStyle::Text, 80, 5, 100, 75, 86, 76},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTexBoard board;
        TExprStand stand(Lines(Part("top", 40, c.TopHeight, c.TopMid),
                               Part("bottom", 20, c.BottomHeight, c.BottomMid)),
                         saCentre);
        auto at = board.Draw(stand, c.Style);
        const int baseline = stand.TexBaseline();
        EXPECT_EQ(baseline - c.TopShift, at["top"].second + c.TopMid + 25);
        EXPECT_EQ(baseline + c.BottomShift, at["bottom"].second + c.BottomMid + 25);
        // the box holds both lines exactly
        EXPECT_EQ(at["top"].second, 0);
        EXPECT_EQ(at["bottom"].second + c.BottomHeight, stand.Height());
        // centred, with 12 pixels (1.2 pt of 10) at each end
        EXPECT_EQ(stand.Width(), 40 + 2 * 12);
        EXPECT_EQ(at["top"].first, 12);
        EXPECT_EQ(at["bottom"].first, 12 + 10);
    }
}

// Brackets around the stack replace the null delimiters at its ends.
TEST(TexStack, NoRoomAtTheEndsInsideBrackets) {
    auto stand = std::make_unique<TExprStand>(
        Lines(Part("top", 40, 30, 5), Part("bottom", 20, 30, 5)), saCentre);
    TExprStand* s = stand.get();
    TExprBracketed binomial(std::move(stand), TBracketKind::Round, TBracketKind::Round);
    TTexBoard board;
    board.Draw(binomial, TMathStyle::Display);
    EXPECT_EQ(s->Width(), 40);
}

// The lines are set in the style a fraction's parts take, the lower one cramped; a stack of
// other than two lines keeps its parent's style and its lines' boxes one under the other.
TEST(TexStack, LinesOneStyleSmaller) {
    TTexBoard board;
    auto top = Part("top", 10, 10, 5), bottom = Part("bottom", 10, 10, 5);
    TLeaf *t = top.get(), *b = bottom.get();
    TExprStand stand(Lines(std::move(top), std::move(bottom)), saCentre);
    board.Draw(stand, TMathStyle::Display);
    EXPECT_EQ(t->Font().MathStyle(), TMathStyle::Text);
    EXPECT_FALSE(t->Font().Cramped());
    EXPECT_EQ(b->Font().MathStyle(), TMathStyle::Text);
    EXPECT_TRUE(b->Font().Cramped());

    TTexBoard other;
    auto one = Part("one", 10, 10, 5), two = Part("two", 10, 12, 5),
         three = Part("three", 10, 8, 4);
    TLeaf* first = one.get();
    two->SetNext(std::move(three));
    one->SetNext(std::move(two));
    TExprStand lines(std::move(one), saLeft);
    auto at = other.Draw(lines, TMathStyle::Display);
    EXPECT_EQ(first->Font().MathStyle(), TMathStyle::Display);
    EXPECT_EQ(lines.Height(), 30);
    EXPECT_EQ(at["three"].second, 22);
}

// A table of four leaves, two to a row: flat ones (30 rows, the baseline at their bottom) or,
// in the first cell, a tall one (150 rows, 125 above the baseline).
struct TTableCase {
    const char* Name;
    int Gap, TexGap; // the second column's room, in mu in the TeX look
    long double Stretch;
    int Jot;
    bool Tall;
    int Left, Pitch; // the second column's left edge; from one row's baseline to the next
    int Up, Down;    // the first row's height, the last row's depth
};

// The rows are struts of 0.7 and 0.3 times 1.2 em (84 and 36 rows at 100 pixels per em) that
// touch, so flat rows stand one baselineskip apart and a tall one pushes only its own row; the
// columns' room is in mu, 18 of them to the em.
TEST(TexTable, RowsOnAStrutAndRoomInMu) {
    const TTableCase cases[] = {
        {"matrix", 18, -1, 1, 0, false, 40 + 100, 120, 84, 36},
        // \arraystretch 1.2: a strut of 101 and 43
        {"cases", 18, -1, 1.2L, 0, false, 40 + 100, 144, 101, 43},
        {"display rows with a jot", 0, 36, 1, 3, false, 40 + 200, 150, 84, 36},
        {"a tall row", 18, -1, 1, 0, true, 40 + 100, 120, 125, 36},
    };
    for (const TTableCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExprTable::TLayout layout;
        layout.Columns.resize(2);
        layout.Columns[0].Align = layout.Columns[1].Align = saLeft;
        layout.Columns[1].Gap = c.Gap;
        layout.Columns[1].TexGap = c.TexGap;
        layout.TexStretch = c.Stretch;
        layout.TexJot = c.Jot;
        auto a = c.Tall ? Part("a", 40, 150, 100) : Part("a", 40, 30, 5);
        auto b = Part("b", 20, 30, 5), d = Part("c", 20, 30, 5), e = Part("d", 20, 30, 5);
        d->SetNext(std::move(e));
        b->SetNext(std::move(d));
        a->SetNext(std::move(b));
        TExprTable table(std::move(a), 2, layout);
        TTexBoard board;
        auto at = board.Draw(table, TMathStyle::Display);
        const int firstBaseline = c.Up;
        EXPECT_EQ(at["b"].second + 30, firstBaseline);
        EXPECT_EQ(at["d"].second + 30, firstBaseline + c.Pitch);
        EXPECT_EQ(at["b"].first, c.Left);
        EXPECT_EQ(at["c"].first, 0);
        EXPECT_EQ(table.Height(), firstBaseline + c.Pitch + c.Down);
        // centred on the axis
        EXPECT_EQ(table.TexBaseline(), table.Height() / 2 + 25);
    }
}

// An aligned display set [t] or [b] has the baseline of its first or last row.
TEST(TexTable, TopAndBottomAnchorsGiveARowsBaseline) {
    for (auto [anchor, baseline] : {std::pair{saLeft, 84}, {saRight, 84 + 120}}) {
        TExprTable::TLayout layout;
        layout.Columns.resize(1);
        layout.Anchor = anchor;
        auto a = Part("a", 40, 30, 5);
        a->SetNext(Part("b", 40, 30, 5));
        TExprTable table(std::move(a), 2, layout);
        TTexBoard board;
        board.Draw(table, TMathStyle::Display);
        EXPECT_EQ(table.TexBaseline(), baseline);
    }
}

} // namespace
