#pragma once
// Stacked lines, matrices on a uniform grid, and case braces.
#include <mathpic/engine/expr_node.h>

#include <cstdint>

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

  private:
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

} // namespace mathpic::engine
#pragma GCC visibility pop
