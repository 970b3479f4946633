#pragma once
// Members of fixed metrics that log where they are painted, and a logging canvas with fixed
// stroke units handed down: the set-up of the engine's tests of stacks, tables and fences.
#include "engine/expr_node.h"
#include "support/fixtures.h"
#include "surface/canvas.h"
#include "surface/recorder.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A member with fixed metrics that records where it is painted as "Cell <name> x y".
class TCell : public mathpic::engine::TExprClass {
  public:
    TCell(std::string name, int w, int h, int mid) : Name(std::move(name)), W(w), H(h), Mid(mid) {}
    std::string Name;
    int W, H, Mid;

    int CalcWidth() override { return W; }
    int CalcHeight() override { return H; }
    int CalcMidLine(bool lowerSide) override { return lowerSide ? Mid - (H - 1) : Mid; }
    void Paint(int x, int y) override {
        if (mathpic::surface::TRecorder* r = Canvas()->Recorder())
            r->Note("Cell " + Name + " " + std::to_string(x) + " " + std::to_string(y));
    }
};

// The cells as one chain, in their order.
inline mathpic::engine::PExpr Chain(std::vector<std::unique_ptr<TCell>> cells) {
    mathpic::engine::PExpr head;
    for (auto& c : cells) {
        if (!head)
            head = std::move(c);
        else
            head->Last()->SetNext(std::move(c));
    }
    return head;
}

// A canvas with a log, attached to root with a 20 pixel font of the face and the units wx, wy.
struct TRig {
    TRig(mathpic::engine::TExprClass& root, int wx, int wy,
         const std::string& face = "Times New Roman") {
        Canvas.SetRecorder(&Recorder);
        root.SetCanvas(&Canvas);
        root.InheritFont(MakeFont(face, -20), wx, wy, 1.0L, 1.0L);
    }
    mathpic::surface::TCanvas Canvas;
    mathpic::surface::TRecorder Recorder;

    // The log lines of the cells painted, in their order.
    std::vector<std::string> Painted() const {
        std::vector<std::string> out;
        for (const std::string& l : Recorder.Lines)
            if (l.rfind("Cell ", 0) == 0) out.push_back(l);
        return out;
    }
};

} // namespace testing_support
