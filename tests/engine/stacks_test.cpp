// Stacked lines, matrices on a uniform grid and case braces: sizes and where every member is
// painted.
#include "engine/expr_brackets.h"
#include "engine/expr_stacks.h"
#include "support/cells.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace mathpic::engine;
using mathpic::surface::TCanvas;
using testing_support::MakeFont;
using testing_support::TBoard;
using testing_support::TCell;
using testing_support::TRig;

namespace {

struct TCellSpec {
    int W, H, Mid;
};

// A chain of cells named c0, c1, ...; raw pointers to them go to members when given.
PExpr Cells(const std::vector<TCellSpec>& specs, std::vector<TCell*>* members = nullptr) {
    PExpr head;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        auto c =
            std::make_unique<TCell>("c" + std::to_string(i), specs[i].W, specs[i].H, specs[i].Mid);
        if (members) members->push_back(c.get());
        if (!head)
            head = std::move(c);
        else
            head->Last()->SetNext(std::move(c));
    }
    return head;
}

PExpr SameCells(int n, TCellSpec spec) {
    return Cells(std::vector<TCellSpec>(n, spec));
}

std::string At(int i, int x, int y) {
    return "Cell c" + std::to_string(i) + " " + std::to_string(x) + " " + std::to_string(y);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TExprStand

TEST(ExprStand, LinesStackWithoutGapsInTheirAlignment) {
    struct Case {
        const char* Id;
        std::uint8_t Align;
        int NarrowX, WideX;
    } cases[] = {
        {"s01_left", saLeft, 0, 0},
        {"s02_centre", saCentre, 5, 0},
        {"s03_right_ends_one_column_beyond", saRight, 11, 1},
        {"s04_unknown_code_draws_left", 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        TExprStand node(Cells({{10, 6, 3}, {20, 8, 4}, {10, 5, 2}}), c.Align);
        TRig rig(node, 1, 1);
        EXPECT_EQ(node.Width(), 20);
        EXPECT_EQ(node.Height(), 19);
        EXPECT_EQ(node.MidLineUp(), 9);
        node.Draw(100, 40, alLeftTop, alLeftTop);
        EXPECT_EQ(rig.Painted(),
                  (std::vector<std::string>{At(0, 100 + c.NarrowX, 40), At(1, 100 + c.WideX, 46),
                                            At(2, 100 + c.NarrowX, 54)}));
    }
}

TEST(ExprStand, OneLineIsThatLineAndNoLinesAreNothing) {
    TExprStand one(Cells({{13, 7, 3}}), saCentre);
    TRig rig(one, 1, 1);
    EXPECT_EQ(one.Width(), 13);
    EXPECT_EQ(one.Height(), 7);
    one.Draw(10, 10, alLeftTop, alLeftTop);
    EXPECT_EQ(rig.Painted(), std::vector<std::string>{At(0, 10, 10)});

    TExprStand none(nullptr, saLeft);
    TRig empty(none, 1, 1);
    EXPECT_EQ(none.Width(), 0);
    EXPECT_EQ(none.Height(), 0);
    none.Draw(10, 10, alLeftTop, alLeftTop);
    EXPECT_TRUE(empty.Recorder.Lines.empty());
}

TEST(ExprStand, ManyTallLinesSaturateTheHeight) {
    TExprStand node(SameCells(3000, {5, 900000, 0}), saLeft);
    TRig rig(node, 1, 1);
    EXPECT_EQ(node.Height(), 1000000);
}

// ---------------------------------------------------------------------------------------------
// TExprMatrix

TEST(ExprMatrix, ThreeByThreeGridOfEqualCells) {
    // up = 6 + 1, down = 12 - 6 - 1: cells 8 x 12 with their axis on row 6
    TExprMatrix node(SameCells(9, {8, 12, 6}), 3, 3);
    TRig rig(node, 2, 2);
    EXPECT_EQ(node.CellWidth(), 8);
    EXPECT_EQ(node.CellHeight(), 12);
    EXPECT_EQ(node.Width(), 3 * 8 + 16 * 2);
    EXPECT_EQ(node.Height(), 3 * 12);
    node.Draw(100, 50, alLeftTop, alLeftTop);
    std::vector<std::string> expected;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            // centre column 100 + 4 + 4 + 20·c less half the width, axis 50 + 6 + 12·r less 6
            expected.push_back(At(3 * r + c, 104 + 20 * c, 50 + 12 * r));
    EXPECT_EQ(rig.Painted(), expected);
}

TEST(ExprMatrix, ATallCellMakesEveryRowTaller) {
    std::vector<TCellSpec> specs(4, {8, 12, 6});
    specs[3] = {8, 30, 14}; // a fraction: 15 rows above its axis, 15 below
    TExprMatrix node(Cells(specs), 2, 2);
    TRig rig(node, 1, 1);
    EXPECT_EQ(node.CellHeight(), 30);
    EXPECT_EQ(node.Height(), 60);
    node.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(rig.Painted(),
              (std::vector<std::string>{At(0, 2, 9), At(1, 16, 9), At(2, 2, 39), At(3, 16, 31)}));
}

TEST(ExprMatrix, FewerCellsLeaveTheLastEmptyAndMoreAreMeasuredButNotDrawn) {
    TExprMatrix fewer(SameCells(7, {8, 12, 6}), 3, 3);
    TRig a(fewer, 1, 1);
    EXPECT_EQ(fewer.Width(), 3 * 8 + 16);
    EXPECT_EQ(fewer.Height(), 36);
    fewer.Draw(0, 0, alLeftTop, alLeftTop);
    ASSERT_EQ(a.Painted().size(), 7u);
    EXPECT_EQ(a.Painted()[6], At(6, 2, 24));

    std::vector<TCellSpec> specs(5, {8, 12, 6});
    specs[4] = {30, 40, 20}; // beyond a 2 x 2 grid
    TExprMatrix more(Cells(specs), 2, 2);
    TRig b(more, 1, 1);
    EXPECT_EQ(more.CellWidth(), 30);
    EXPECT_EQ(more.CellHeight(), 21 + 19);
    EXPECT_EQ(more.Width(), 2 * 30 + 10);
    EXPECT_EQ(more.Height(), 80);
    more.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(b.Painted(), (std::vector<std::string>{At(0, 13, 14), At(1, 49, 14), At(2, 13, 54),
                                                     At(3, 49, 54)}));
}

TEST(ExprMatrix, EachCellHasItsAxisOnTheMiddleRowOfItsGridRow) {
    // up = max(2, 7) + 1 = 8, down = max(10 - 3, 10 - 8) = 7: grid rows 15 high, middle row 7
    TExprMatrix node(Cells({{6, 10, 2}, {6, 10, 7}}), 2, 1);
    TRig rig(node, 1, 1);
    EXPECT_EQ(node.CellHeight(), 15);
    node.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(rig.Painted(), (std::vector<std::string>{At(0, 2, 5), At(1, 14, 0)}));
}

TEST(ExprMatrix, CountsBelowOneGiveNothingAndHugeCountsStayBounded) {
    for (auto [cols, rows] : {std::pair{0, 3}, {3, 0}, {-1, -1}, {-2147483647 - 1, 2}}) {
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
        TExprMatrix node(SameCells(4, {8, 12, 6}), cols, rows);
        TRig rig(node, 1, 1);
        EXPECT_EQ(node.Width(), 0);
        EXPECT_EQ(node.Height(), 0);
        node.Draw(0, 0, alLeftTop, alLeftTop);
        EXPECT_TRUE(rig.Painted().empty());
    }
    TExprMatrix wide(SameCells(3, {8, 12, 6}), 2147483647, 2147483647);
    TRig rig(wide, 50, 50);
    EXPECT_EQ(wide.Width(), 1000000);
    EXPECT_EQ(wide.Height(), 1000000);
    wide.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(rig.Painted(),
              (std::vector<std::string>{At(0, 100, 0), At(1, 408, 0), At(2, 716, 0)}));
}

TEST(ExprMatrix, CellSizeIsCachedUntilTheMatrixIsInvalidated) {
    std::vector<TCell*> members;
    TExprMatrix node(Cells({{8, 12, 6}, {8, 12, 6}}, &members), 2, 1);
    TRig rig(node, 1, 1);
    EXPECT_EQ(node.CellWidth(), 8);
    members[1]->W = 20;
    EXPECT_EQ(node.CellWidth(), 8);
    node.SetFont(MakeFont("Times New Roman", -21)); // every bit stale, bit 10 too
    EXPECT_EQ(node.CellWidth(), 20);
}

// ---------------------------------------------------------------------------------------------
// TExprCase

TEST(ExprCase, HeightIsTheRowsWithGapsMadeOdd) {
    struct Case {
        const char* Id;
        std::vector<TCellSpec> Members;
        int Height;
    } cases[] = {
        // MidLineUp 9 and MidLineDn -10: 19 is odd and stays
        {"k01_odd_sum", {{5, 20, 9}, {7, 20, 9}}, 19},
        // MidLineDn -11: 20 is even and becomes 21
        {"k02_even_sum", {{5, 21, 9}, {7, 21, 9}}, 21},
        // the taller side of each row counts above and below the axis apart
        {"k03_sides_apart", {{5, 10, 2}, {7, 10, 7}}, 15},
        // two rows with a gap of 2·WY = 4: 19 + 4 + 19 = 42, made odd
        {"k04_two_rows", {{5, 20, 9}, {7, 20, 9}, {5, 20, 9}, {7, 20, 9}}, 43},
        {"k05_no_pairs", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        TExprCase node(Cells(c.Members));
        TRig rig(node, 2, 2);
        EXPECT_EQ(node.Height(), c.Height);
    }
}

TEST(ExprCase, BraceAtTheLeftThenValuesAndRightAlignedConditions) {
    // two rows: (value 5 wide, condition 7 wide), (value 12, condition 3)
    TExprCase node(Cells({{5, 20, 9}, {7, 20, 9}, {12, 10, 4}, {3, 6, 2}}));
    TRig rig(node, 2, 2);
    EXPECT_EQ(node.Width(), 12 + 36 + 7);
    int h = node.Height();
    EXPECT_EQ(h, 19 + 4 + 9 + 1);
    node.Draw(100, 50, alLeftTop, alLeftTop);

    std::vector<mathpic::surface::TPoint> brace =
        BracketOutline(TBracketKind::Brace, false, h, 2, 2);
    for (mathpic::surface::TPoint& p : brace)
        p = {100 + p.X, 50 + p.Y};
    std::vector<std::string> path(rig.Recorder.Lines.begin(), rig.Recorder.Lines.begin() + 4);
    using mathpic::surface::clBlack;
    EXPECT_EQ(path, (std::vector<std::string>{
                        "BeginPath", mathpic::surface::TRecorder::PolyBezierLine(brace), "EndPath",
                        mathpic::surface::TRecorder::StrokeAndFillPathLine(clBlack, clBlack)}));
    // row axes at 50 + 9 and 50 + 9 + 10 + 4 + 4; conditions end in column 100 + 55
    EXPECT_EQ(rig.Painted(), (std::vector<std::string>{At(0, 114, 50), At(1, 149, 50),
                                                       At(2, 114, 73), At(3, 153, 75)}));
}

TEST(ExprCase, ALoneLastValueWidensTheValuesButIsNotDrawn) {
    TExprCase node(Cells({{5, 20, 9}, {7, 20, 9}, {30, 50, 25}}));
    TRig rig(node, 1, 1);
    EXPECT_EQ(node.Width(), 30 + 18 + 7);
    // the lone value adds no rows of its own; the gap after the last condition stays
    EXPECT_EQ(node.Height(), 19 + 2);
    node.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(rig.Painted(), (std::vector<std::string>{At(0, 7, 0), At(1, 49, 0)}));
}

TEST(ExprCase, PaintsTheBraceInPixels) {
    TExprCase node(Cells({{5, 20, 9}, {7, 20, 9}})); // the cells paint nothing
    TBoard board(100, 60);
    testing_support::Attach(node, board.Canvas(), MakeFont("Times New Roman", -20));
    int wx = node.WX(), wy = node.WY(), h = node.Height();
    node.Draw(10, 10, alLeftTop, alLeftTop);
    // the brace keeps to its box of 7·WX columns and runs from its top arm to its bottom arm
    std::vector<int> cols = board.InkColumns(0, 0, 100, 60);
    ASSERT_FALSE(cols.empty());
    EXPECT_GE(cols.front(), 10 + wx);
    EXPECT_LE(cols.front(), 10 + 3 * wx);
    EXPECT_EQ(cols.back(), 10 + 7 * wx - 1);
    std::vector<int> rows = board.InkRows(0, 0, 100, 60);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 10 + wy);
    EXPECT_EQ(rows.back(), 10 + h - 1 - wy);
}

// ---------------------------------------------------------------------------------------------
// TExprTable

namespace {

TExprTable::TColumn Column(std::uint8_t align, int gap, std::uint8_t rules = 0) {
    TExprTable::TColumn c;
    c.Align = align;
    c.Gap = gap;
    c.Rules = rules;
    return c;
}

std::vector<std::string> Rectangles(const mathpic::surface::TRecorder& recorder) {
    std::vector<std::string> out;
    for (const std::string& l : recorder.Lines)
        if (l.rfind("Rectangle ", 0) == 0) out.push_back(l.substr(0, l.find(" pen")));
    return out;
}

} // namespace

// Columns as wide as their widest cell, each aligned to its side after its room; rows as high
// as their cells, which share an axis, parted by the row room.
TEST(ExprTable, ColumnsAndRowsTakeTheirOwnSizes) {
    TExprTable::TLayout layout;
    layout.Columns = {Column(saRight, 2), Column(saLeft, 3)};
    layout.GapAfter = 1;
    layout.RowGap = 4;
    TExprTable node(Cells({{10, 6, 3}, {4, 8, 2}, {6, 4, 1}, {12, 6, 5}}), 2, layout);
    TRig rig(node, 2, 1);
    // columns 10 and 12 wide at 4 and 20; rows of 4 + 5 and 6 + 2 rows, the second at 13
    EXPECT_EQ(node.Width(), 34);
    EXPECT_EQ(node.Height(), 21);
    EXPECT_EQ(node.MidLineUp(), 10);
    node.Draw(100, 40, alLeftTop, alLeftTop);
    EXPECT_EQ(rig.Painted(), (std::vector<std::string>{At(0, 104, 40), At(1, 120, 41),
                                                       At(2, 108, 57), At(3, 120, 53)}));
}

// [t] and [b]: the first or the last row's axis on the table's.
TEST(ExprTable, AnchorPutsARowOnTheAxis) {
    for (auto [anchor, up, down] :
         {std::tuple{std::uint8_t(saLeft), 3, -17}, std::tuple{std::uint8_t(saRight), 18, -2},
          std::tuple{std::uint8_t(saCentre), 10, -10}}) {
        TExprTable::TLayout layout;
        layout.Columns = {Column(saRight, 2), Column(saLeft, 3)};
        layout.RowGap = 4;
        layout.Anchor = anchor;
        TExprTable node(Cells({{10, 6, 3}, {4, 8, 2}, {6, 4, 1}, {12, 6, 5}}), 2, layout);
        TRig rig(node, 2, 1);
        EXPECT_EQ(node.MidLineUp(), up) << int(anchor);
        EXPECT_EQ(node.MidLineDn(), down) << int(anchor);
    }
}

// Vertical rules the whole height: at the edges outside the room, between columns in its
// middle, two of them three strokes apart; horizontal rules the whole width likewise.
TEST(ExprTable, RulesStandInTheRoomBetweenColumnsAndRows) {
    TExprTable::TLayout layout;
    layout.Columns = {Column(saCentre, 4, 1), Column(saCentre, 6, 2)};
    layout.GapAfter = 4;
    layout.RulesAfter = 1;
    layout.RowGap = 4;
    layout.RowRules = {1, 0, 2};
    TExprTable node(SameCells(4, {4, 4, 1}), 2, layout);
    TRig rig(node, 1, 1);
    EXPECT_EQ(node.Width(), 29);
    EXPECT_EQ(node.Height(), 22);
    node.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(rig.Painted(),
              (std::vector<std::string>{At(0, 5, 3), At(1, 20, 3), At(2, 5, 11), At(3, 20, 11)}));
    EXPECT_EQ(Rectangles(rig.Recorder),
              (std::vector<std::string>{"Rectangle 0 0 1 22", "Rectangle 12 0 13 22",
                                        "Rectangle 16 0 17 22", "Rectangle 28 0 29 22",
                                        "Rectangle 0 0 29 1", "Rectangle 0 17 29 18",
                                        "Rectangle 0 21 29 22"}));
}

// A row's own alignment overrides its columns'; the rows are cut to those the cells fill, and
// a table without columns is nothing.
TEST(ExprTable, RowAlignmentsAndShortTables) {
    TExprTable::TLayout layout;
    layout.Columns = {Column(saCentre, 0)};
    layout.RowAligns = {saLeft, saCentre, saRight};
    TExprTable node(Cells({{4, 2, 0}, {10, 2, 0}, {2, 2, 0}}), 1000000, layout);
    TRig rig(node, 1, 1);
    EXPECT_EQ(node.RowCount(), 3);
    node.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(rig.Painted(), (std::vector<std::string>{At(0, 0, 0), At(1, 0, 2), At(2, 8, 4)}));

    TExprTable none(SameCells(3, {4, 4, 1}), 3, TExprTable::TLayout{});
    TRig empty(none, 1, 1);
    EXPECT_EQ(none.RowCount(), 0);
    EXPECT_EQ(none.Width(), 0);
    EXPECT_EQ(none.Height(), 0);
}

// A cell across two columns widens the last of them and no rule stands inside it; a rule over
// one column spans that column's share of the width; the room asked for above a row comes on
// top of the row room, and room taken back lets a row rise no higher than the one before.
TEST(ExprTable, SpansPartRulesAndRowRoom) {
    auto layoutOf = [] {
        TExprTable::TLayout layout;
        layout.Columns = {Column(saLeft, 2, 1), Column(saLeft, 2, 1)};
        layout.GapAfter = 2;
        layout.RulesAfter = 1;
        layout.RowGap = 4;
        TExprTable::TSpan span;
        span.Count = 2;
        span.Align = saRight;
        layout.Spans = {span};
        return layout;
    };
    TExprTable::TLayout layout = layoutOf();
    layout.PartRules = {{1, 1, 1}};
    TExprTable node(Cells({{30, 4, 1}, {0, 4, 1}, {10, 4, 1}, {6, 4, 1}}), 2, layout);
    TRig rig(node, 1, 1);
    // columns 10 and 6 + 11 wide at 3 and 16; rows of 4 at 0 and 9, the part rule between
    EXPECT_EQ(node.Width(), 36);
    EXPECT_EQ(node.Height(), 13);
    node.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(rig.Painted(),
              (std::vector<std::string>{At(0, 3, 0), At(1, 16, 0), At(2, 3, 9), At(3, 16, 9)}));
    EXPECT_EQ(Rectangles(rig.Recorder),
              (std::vector<std::string>{"Rectangle 0 0 1 7", "Rectangle 0 7 1 13",
                                        "Rectangle 14 7 15 13", "Rectangle 35 0 36 7",
                                        "Rectangle 35 7 36 13", "Rectangle 15 6 36 7"}));

    for (auto [room, top] : {std::pair{3, 11}, std::pair{-100, 0}}) {
        TExprTable::TLayout spaced = layoutOf();
        spaced.RowRoom = {0, room, 0};
        TExprTable table(Cells({{30, 4, 1}, {0, 4, 1}, {10, 4, 1}, {6, 4, 1}}), 2, spaced);
        TRig r(table, 1, 1);
        table.Draw(0, 0, alLeftTop, alLeftTop);
        EXPECT_EQ(r.Painted()[2], At(2, 3, top)) << room;
    }

    // a line across the whole table: the columns centred under it when it is wider
    TExprTable::TLayout lined = layoutOf();
    lined.Spans.front().Whole = true;
    TExprTable line(Cells({{50, 4, 1}, {0, 4, 1}, {10, 4, 1}, {6, 4, 1}}), 2, lined);
    TRig l(line, 1, 1);
    EXPECT_EQ(line.Width(), 50);
    line.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(l.Painted()[0], At(0, 0, 0));
    EXPECT_EQ(l.Painted()[2], At(2, 3 + 12, 8));
}

// ---------------------------------------------------------------------------------------------
// TExprCdArrow

// An arrow across has its first label above and its second below, centred on the shaft, and
// reaches across the column of a stretching table; an upright one has its labels at its sides.
TEST(ExprCdArrow, LabelsStandByTheShaftWhichReachesAcrossItsColumn) {
    TExprCdArrow across(Cells({{6, 4, 1}, {8, 4, 1}}), TCdArrow::Right);
    TRig a(across, 1, 1);
    // the least length, 50, and 8 at each end; labels 4 high, 2 from the band of 5
    EXPECT_EQ(across.Width(), 66);
    EXPECT_EQ(across.Height(), 17);
    EXPECT_EQ(across.MidLineUp(), 8);
    across.Reach(0, 100);
    across.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(a.Painted(), (std::vector<std::string>{At(0, 47, 0), At(1, 46, 13)}));
    EXPECT_EQ(Rectangles(a.Recorder), std::vector<std::string>{"Rectangle 8 8 89 9"});

    TExprCdArrow upright(Cells({{6, 4, 1}, {0, 0, 0}}), TCdArrow::Up);
    TRig u(upright, 1, 1);
    // the label's 6 and a gap of 2 on both sides of a band of 5
    EXPECT_EQ(upright.Width(), 21);
    EXPECT_EQ(upright.Height(), 48);
    upright.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(u.Painted().front(), At(0, 0, 23));
    EXPECT_EQ(Rectangles(u.Recorder), std::vector<std::string>{"Rectangle 10 3 11 48"});

    // in a diagram the arrow is as long as the widest cell of its column
    TExprTable::TLayout layout;
    layout.Columns = {Column(saCentre, 0)};
    layout.Stretch = true;
    PExpr cells = std::make_unique<TExprCdArrow>(PExpr(), TCdArrow::Left);
    cells->SetNext(Cells({{120, 4, 1}}));
    TExprTable table(std::move(cells), 2, layout);
    TRig t(table, 1, 1);
    table.Draw(0, 0, alLeftTop, alLeftTop);
    EXPECT_EQ(Rectangles(t.Recorder), std::vector<std::string>{"Rectangle 11 2 112 3"});
}
