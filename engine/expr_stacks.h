#pragma once
// Stacked lines, matrices on a uniform grid, and case braces.
#include <mathpic/engine/expr_node.h>

#include <cstdint>
#include <vector>

#pragma GCC visibility push(default)
namespace mathpic::engine {

enum TStandAlign : std::uint8_t { saLeft = 0, saCentre = 1, saRight = 2 };

// Lines (the Son chain) stacked top to bottom.
class TExprStand : public TExprParent {
  public:
    TExprStand(PExpr lines, std::uint8_t align);
    const char* ClassName() const override { return "TExprStand"; }
    void Describe(TNodeDescription& d) const override;
    std::uint8_t StandAlign() const { return FStandAlign; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    // Two lines are the parts of a fraction without a bar: one TeX style smaller, the lower one
    // cramped.
    void SonFontNotify() override;

  private:
    // The TeX look's placement of two lines: rows above and below the baseline, the upper
    // line's baseline above it and the lower one's below it, and the room at each end.
    struct TTexStack {
        int Above = 0, Below = 0, TopShift = 0, BottomShift = 0, Pad = 0;
    };
    // Two lines in the TeX look: \binom, \atop, \choose and \genfrac without a bar.
    bool TexStack();
    TTexStack TexLayout();

    std::uint8_t FStandAlign;
};

// Cells (the Son chain) row by row on a grid of ColCount x RowCount.
class TExprMatrix : public TExprParent {
  public:
    TExprMatrix(PExpr cells, int colCount, int rowCount);
    const char* ClassName() const override { return "TExprMatrix"; }
    void Describe(TNodeDescription& d) const override;
    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    int CellWidth();
    int CellHeight();

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;

  private:
    void CalcCellSize();
    // Counts below 1 give a grid of no size that draws nothing.
    bool EmptyGrid() const;

    int FColCount;
    int FRowCount;
    int FCellWidth = 0;
    int FCellHeight = 0;
};

// A left brace and pairs of value and condition (the Son chain: value, condition, ...).
class TExprCase : public TExprParent {
  public:
    explicit TExprCase(PExpr pairs);
    const char* ClassName() const override { return "TExprCase"; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;

  private:
    // Rows above and below the common axis of a value and its condition.
    static void RowExtent(TExprClass* value, TExprClass* condition, int& up, int& down);
};

// Cells (the Son chain) row by row, as many to a row as there are columns: each column as wide as
// its widest cell, each row as high as its cells, which share an axis. Every column has its own
// alignment and the room and vertical rules before it; rows are parted by room and horizontal
// rules. Rooms are in stroke widths (columns) and stroke heights (rows).
class TExprTable : public TExprParent {
  public:
    struct TColumn {
        std::uint8_t Align = saCentre; // TStandAlign
        int Gap = 0;                   // room before the column
        std::uint8_t Rules = 0;        // vertical rules in the middle of that room
        int TexGap = -1;               // the room in the TeX look, in mu; below 0: Gap
        int Width = 0;                 // the least width, in mu (an eighteenth of the em)
    };
    // A cell across Count columns from First in its row, aligned its own way; the cells it
    // covers are there, empty. Rules before and after it in its row replace the columns' (below
    // 0: the columns' own); none inside it. Whole: across the whole table from its left edge,
    // widening no column: a line of text between rows.
    struct TSpan {
        int Row = 0, First = 0, Count = 1;
        std::uint8_t Align = saCentre;
        int RulesBefore = -1, RulesAfter = -1;
        bool Whole = false;
    };
    // A rule across the columns First to Last only, above row Row (RowCount: below the last),
    // below the row's whole-width rules.
    struct TPartRule {
        int Row = 0, First = 0, Last = 0;
    };
    struct TLayout {
        std::vector<TColumn> Columns;
        int GapAfter = 0; // room after the last column, its rules in the middle
        std::uint8_t RulesAfter = 0;
        int RowGap = 0; // room between two rows
        // Horizontal rules above each row and, last, below the last row; none when empty.
        std::vector<std::uint8_t> RowRules;
        // Each row's own alignment of all its cells, overriding the columns'; none when empty.
        std::vector<std::uint8_t> RowAligns;
        // What sits on the axis: saLeft the first row's axis, saRight the last row's, saCentre
        // the middle of the whole.
        std::uint8_t Anchor = saCentre;
        // The TeX look: every row at least as high and deep as a strut of 0.7 and 0.3 of
        // TexStretch baselineskips (1.2 em), rows touching; TexJot tenths of an em between rows.
        long double TexStretch = 1;
        int TexJot = 0;
        // Room added above each row and, last, below the last row, in mu (may be negative; a
        // row never rises above the one before); none when empty.
        std::vector<int> RowRoom;
        std::vector<TSpan> Spans;
        std::vector<TPartRule> PartRules;
        // The arrows of a diagram (TExprCdArrow) reach across their column or their row.
        bool Stretch = false;
    };

    // rowCount is cut to the rows the cells fill; a row the cells leave short is short.
    TExprTable(PExpr cells, int rowCount, TLayout layout);
    const char* ClassName() const override { return "TExprTable"; }
    void Describe(TNodeDescription& d) const override;
    int ColCount() const { return int(FLayout.Columns.size()); }
    int RowCount() const { return FRowCount; }
    const TLayout& Layout() const { return FLayout; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;

  private:
    // Column widths, row extents and the places of columns and rows, cached under tcOwn10.
    void Measure();
    // The width of the room before column c (c == ColCount: after the last), its rules included.
    long long GapWidth(int c) const;
    // The height of the room above row r (r == RowCount: below the last), its rules included.
    long long RowGapHeight(int r) const;
    std::uint8_t RulesAbove(int r) const;
    // The rules above row r, the line of part rules included.
    int RuleSlots(int r) const;
    // Mu in pixels, across and down.
    long long MuAcross(long long mu) const;
    long long MuDown(long long mu) const;
    // The span that starts at a cell, or none.
    const TSpan* SpanAt(int r, int c) const;
    // Where a column's share of the width begins and ends, the halves of the room beside it
    // included.
    long long BandLeft(int c) const;
    long long BandRight(int c) const;
    // The rules drawn at the boundary before column c (c == ColCount: after the last) in row r.
    int RulesAt(int r, int c) const;
    void PaintRules(int x, int y);

    TLayout FLayout;
    int FRowCount = 0;
    std::vector<int> FWidths, FUps, FDowns;
    std::vector<long long> FLefts, FTops; // each column's left edge, each row's top, from 0
    long long FWidth = 0, FHeight = 0;
    long long FGridWidth = 0; // the columns and their room
    long long FShift = 0;     // the columns stand this far right: a whole-width line is wider
    long double FTexEm = 0;   // the em in pixels in the TeX look, else 0
};

// The arrows of a commutative diagram: @>>> @<<< @VVV @AAA @= @| and the empty @.
enum class TCdArrow : std::uint8_t { Right, Left, Down, Up, Equals, Parallel, None };

// An arrow of a commutative diagram with its two labels in the Son chain (either may draw
// nothing): across, the first above it and the second below; upright, the first at its left
// and the second at its right, the arrow in the middle of the node. A table of Stretch
// layout makes it reach across the column or the row it stands in.
class TExprCdArrow : public TExprParent {
  public:
    TExprCdArrow(PExpr labels, TCdArrow kind);
    const char* ClassName() const override { return "TExprCdArrow"; }
    TCdArrow Kind() const { return FKind; }
    bool Upright() const;
    // The extent to reach, in the canvas' pixels: left to right across, top to bottom
    // upright; an empty one keeps the node's own.
    void Reach(long long from, long long to) { FFrom = from, FTo = to; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;

  private:
    // The rows of the labels above and below the shaft's band (across), the room beside it
    // (upright), and the band's thickness.
    int Above();
    int Below();
    int Side();
    int Band();
    void PaintShaft(long long from, long long to, int across);

    TCdArrow FKind;
    long long FFrom = 0, FTo = 0;
};

} // namespace mathpic::engine
#pragma GCC visibility pop
