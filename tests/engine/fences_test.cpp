// Delimiters that grow with what they part: the pieces on one axis, every fence of their common
// height, and each shape drawn inside its own box.
#include "engine/expr_fences.h"
#include "support/cells.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace mathpic::engine;
using mathpic::surface::TCanvas;
using testing_support::Chain;
using testing_support::MakeFont;
using testing_support::TCell;
using testing_support::TRig;

namespace {

TFence Fence(TFenceKind kind, bool closing = false) {
    TFence f;
    f.Kind = kind;
    f.Closing = closing;
    return f;
}

} // namespace

// Two pieces of different extents around the axis: the fences take the whole of both and two
// strokes more, and stand before, between and after them.
TEST(ExprFenced, PiecesShareAnAxisAndFencesTheirHeight) {
    std::vector<std::unique_ptr<TCell>> cells;
    cells.push_back(std::make_unique<TCell>("a", 10, 6, 1)); // 2 rows up, 4 down
    cells.push_back(std::make_unique<TCell>("b", 7, 8, 5));  // 6 up, 2 down
    TExprFenced node(Chain(std::move(cells)), {Fence(TFenceKind::Angle), Fence(TFenceKind::Bar),
                                               Fence(TFenceKind::Angle, true)});
    TRig rig(node, 1, 1, "DejaVu Sans");
    EXPECT_EQ(node.Height(), 6 + 4 + 2);
    EXPECT_EQ(node.MidLineUp(), 6);
    int angle = TExprFenced::FenceWidth(Fence(TFenceKind::Angle), 12, 1);
    int bar = TExprFenced::FenceWidth(Fence(TFenceKind::Bar), 12, 1);
    EXPECT_EQ(node.Width(), angle + 10 + bar + 7 + angle);
    node.Draw(100, 50, alLeftTop, alLeftTop);
    std::vector<std::string> cellsPainted = rig.Painted();
    // the axis on row 56: a's top 55, b's 51
    EXPECT_EQ(cellsPainted, (std::vector<std::string>{
                                "Cell a " + std::to_string(100 + angle) + " 55",
                                "Cell b " + std::to_string(100 + angle + 10 + bar) + " 51"}));
}

// Every shape, both forms, at a few heights: something is drawn, and every point of it lies in
// the fence's box.
TEST(ExprFenced, EveryShapeStaysInItsBox) {
    for (int kind = int(TFenceKind::Round); kind <= int(kLastFenceKind); ++kind)
        for (bool closing : {false, true})
            for (int h : {8, 30, 200}) {
                SCOPED_TRACE(std::to_string(kind) + (closing ? "'" : "") +
                             " h=" + std::to_string(h));
                std::vector<std::unique_ptr<TCell>> cells;
                cells.push_back(std::make_unique<TCell>("x", 5, h, h / 2));
                TExprFenced node(Chain(std::move(cells)),
                                 {Fence(TFenceKind(kind), closing), Fence(TFenceKind::None)});
                TRig rig(node, 2, 2, "DejaVu Sans");
                int w = TExprFenced::FenceWidth(Fence(TFenceKind(kind), closing), node.Height(), 2);
                EXPECT_GT(w, 0);
                node.Draw(0, 0, alLeftTop, alLeftTop);
                int drawn = 0;
                std::regex point(R"((-?\d+),(-?\d+))");
                for (const std::string& l : rig.Recorder.Lines) {
                    if (l.rfind("Cell ", 0) == 0) continue;
                    if (l.rfind("Rectangle ", 0) == 0) {
                        int x1, y1, x2, y2;
                        ASSERT_EQ(
                            std::sscanf(l.c_str(), "Rectangle %d %d %d %d", &x1, &y1, &x2, &y2), 4);
                        EXPECT_TRUE(x1 >= 0 && x2 <= w && y1 >= 0 && y2 <= node.Height()) << l;
                        ++drawn;
                    }
                    for (auto it = std::sregex_iterator(l.begin(), l.end(), point);
                         it != std::sregex_iterator(); ++it) {
                        int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]);
                        EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < node.Height()) << l;
                        ++drawn;
                    }
                }
                EXPECT_GT(drawn, 0);
            }
}

// Fences beyond the pieces' count are cut, missing ones are none, and a kind beyond the last
// takes no room.
TEST(ExprFenced, FencesMatchThePieces) {
    std::vector<std::unique_ptr<TCell>> cells;
    cells.push_back(std::make_unique<TCell>("a", 10, 6, 1));
    TExprFenced node(Chain(std::move(cells)),
                     {Fence(TFenceKind::Bar), Fence(TFenceKind::Bar), Fence(TFenceKind::Bar)});
    EXPECT_EQ(node.Fences().size(), 2u);
    TExprFenced none(Chain({}), {});
    EXPECT_EQ(none.Fences().size(), 1u);
    EXPECT_EQ(TExprFenced::FenceWidth(Fence(TFenceKind(200)), 40, 2), 0);
}
