#pragma once
// Delimiters that grow with what they part: a run of pieces (the Son chain) with a delimiter
// before the first, between every two and after the last, all of the pieces' common height.
// TeX's \left … \middle … \right, with every delimiter shape LaTeX grows.
#include <mathpic/engine/expr_node.h>

#include <cstdint>
#include <vector>

#pragma GCC visibility push(default)
namespace mathpic::engine {

// Delimiter shapes: the first five are the bracket kinds of TBracketKind.
enum class TFenceKind : std::uint8_t {
    None,
    Round,
    Square,
    Brace,
    Bar,
    DoubleBar,
    Angle,     // ⟨ ⟩
    Floor,     // ⌊ ⌋
    Ceil,      // ⌈ ⌉
    Slash,     // /
    Backslash, // \ .
    Up,        // ↑
    Down,      // ↓
    UpDown,    // ↕
    DoubleUp,  // ⇑
    DoubleDown,
    DoubleUpDown,
    UpperCorner, // ⌜ ⌝
    LowerCorner, // ⌞ ⌟
};
inline constexpr TFenceKind kLastFenceKind = TFenceKind::LowerCorner;

struct TFence {
    TFenceKind Kind = TFenceKind::None; // beyond the last, none
    bool Closing = false;               // the right-hand form of a shape that has two
};

class TExprFenced : public TExprParent {
  public:
    // One fence more than there are pieces; missing fences are none, extra ones not drawn.
    TExprFenced(PExpr pieces, std::vector<TFence> fences);
    const char* ClassName() const override { return "TExprFenced"; }
    void Describe(TNodeDescription& d) const override;
    const std::vector<TFence>& Fences() const { return FFences; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcCapDY() override { return 0; }

    // The width a fence takes at height h.
    static int FenceWidth(TFence fence, int h, int wx);

  private:
    // The rows above the common axis (the axis row included) and below it, of all pieces.
    void Extents(int& up, int& down);
    void PaintFence(TFence fence, int x, int y, int h);
    // The TeX look with a math face: the fences are the face's forms grown by TeX's rule.
    bool Grown();
    double GrownSize();
    int GrownWidth(TFence fence, double size);

    std::vector<TFence> FFences;
};

} // namespace mathpic::engine
#pragma GCC visibility pop
