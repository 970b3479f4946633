#pragma once
// The TeX look's layout tests' board: Latin Modern Math at 100 pixels per em on a recording
// canvas, so a value of the MATH table is a tenth of it in pixels, and leaves named for the log.
#include "engine/expr_node.h"
#include "support/fixtures.h"
#include "support/leaf.h"
#include "surface/canvas.h"
#include "surface/recorder.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace testing_support {

// A leaf named for the log, its baseline (its axis row plus the 25 pixel axis of its font, or
// 18 in the 70 pixel script font) at rows baseline from its top.
inline std::unique_ptr<TLeaf> Part(const char* name, int w, int h, int mid) {
    auto leaf = Leaf(w, h, mid);
    leaf->Name = name;
    return leaf;
}

struct TTexBoard {
    mathpic::surface::TCanvas Canvas;
    mathpic::surface::TRecorder Recorder;
    TTexBoard() {
        Canvas.SetLook(mathpic::surface::TLook::Tex);
        Canvas.SetRecorder(&Recorder);
    }
    // Lays root out in the style and draws it at (0, 0); the top-left corner of each named
    // leaf, and the top row and bottom edge of a bar ("bar") when there is one.
    std::map<std::string, std::pair<int, int>> Draw(mathpic::engine::TExprClass& root,
                                                    mathpic::surface::TMathStyle style,
                                                    bool cramped = false) {
        mathpic::surface::TFont font = MakeFont("Latin Modern Math", -100);
        font.SetMathStyle(style, cramped);
        Attach(root, Canvas, font);
        root.Draw(0, 0, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
        std::map<std::string, std::pair<int, int>> at;
        for (const std::string& line : Recorder.Lines) {
            char name[32];
            int x, y, x2, y2;
            if (std::sscanf(line.c_str(), "Leaf %31s %d %d", name, &x, &y) == 3)
                at[name] = {x, y};
            else if (std::sscanf(line.c_str(), "Rectangle %d %d %d %d", &x, &y, &x2, &y2) == 4)
                at["bar"] = {y, y2};
        }
        return at;
    }
};

} // namespace testing_support
