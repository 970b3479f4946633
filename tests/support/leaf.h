#pragma once
// A node of fixed metrics for the engine's layout tests, and the canvas log line it leaves.
#include "engine/expr_node.h"

#include <memory>
#include <optional>
#include <string>

namespace testing_support {

// A leaf with fixed metrics that fills its box, so its placement shows in the log and in ink.
class TLeaf : public mathpic::engine::TExprClass {
  public:
    TLeaf(int w, int h, int mid = -1) : W(w), H(h), Mid(mid) {}
    int W, H, Mid; // Mid < 0: the base's default axis
    int Cap = 0, CapLeft = 0, CapRight = 0, Flags = 3;
    // The script anchors; unset, the base's own.
    std::optional<int> PX, PY, IX, IY;
    // With a name, painting records "Leaf <name> x y" in the canvas log.
    std::string Name;
    bool Fill = true;

    int CalcWidth() override { return W; }
    int CalcHeight() override { return H; }
    int CalcMidLine(bool lowerSide) override;
    int CalcPowerXPos() override { return PX ? *PX : TExprClass::CalcPowerXPos(); }
    int CalcPowerYPos() override { return PY ? *PY : TExprClass::CalcPowerYPos(); }
    int CalcIndexXPos() override { return IX ? *IX : TExprClass::CalcIndexXPos(); }
    int CalcIndexYPos() override { return IY ? *IY : TExprClass::CalcIndexYPos(); }
    int CalcCapDY() override { return Cap; }
    void CalcCapDX(int& left, int& right) override { left = CapLeft, right = CapRight; }
    int CalcMultFlags() override { return Flags; }
    void Paint(int x, int y) override;
};

inline std::unique_ptr<TLeaf> Leaf(int w, int h, int mid = -1) {
    return std::make_unique<TLeaf>(w, h, mid);
}

// The log line of a box w x h at (x, y) filled in black, as a leaf paints it.
std::string Rect(int x, int y, int w, int h);

// The first height of Times New Roman, going up from small sizes, whose stroke unit is wy;
// 0 when none up to 300 has it.
int FontHeightForWY(int wy);

} // namespace testing_support
