#pragma once
// Marks and labels over and under an expression: horizontal braces, bars and arrows as wide as
// what they mark, labels stacked above and below, and arrows that stretch under their labels.
#include <mathpic/engine/expr_node.h>

#include <cstdint>

#pragma GCC visibility push(default)
namespace mathpic::engine {

// The mark drawn across the width of the base.
enum class TMarkKind : std::uint8_t {
    None,
    Brace,
    Bar,
    RightArrow,
    LeftArrow,
    BothArrow,
    RightDoubleArrow,
    LeftDoubleArrow,
    BothDoubleArrow,
    MapsTo,
    Paren,
};

// Where the mark stands: above or below the base, or in its place (an arrow with labels).
enum class TMarkPlace : std::uint8_t { Above, Below, Across };

// A base (Son) with a mark and with labels in the reduced font, Twin2 above everything and
// Twin1 below, all centred on one column; the base keeps its axis. Across, the base is absent
// and the mark, on the axis, is as wide as the wider label and a margin.
class TExprOverUnder : public TExprTwinParent {
  public:
    TExprOverUnder(PExpr base, PExpr under, PExpr over, TMarkKind mark, TMarkPlace place);
    const char* ClassName() const override { return "TExprOverUnder"; }
    TMarkKind Mark() const { return FMark; }
    TMarkPlace Place() const { return FPlace; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcCapDY() override;

  private:
    // The TeX look's placement of every part, from the math face's table; false without one.
    struct TTexLayout;
    bool TexLayout(TTexLayout& l);

    // Rows of the parts from the top: the label above, the mark, the base, the label below.
    struct TLayout {
        int OverTop = 0, MarkTop = 0, BaseTop = 0, UnderTop = 0, Height = 0, Axis = 0;
    };
    TLayout Layout();
    int MarkLength();
    int MarkHeight();
    void PaintMark(int x, int top, int length);

    TMarkKind FMark;
    TMarkPlace FPlace;
};

} // namespace mathpic::engine
#pragma GCC visibility pop
