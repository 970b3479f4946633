/*
 * Provides a node whose metrics a test dictates, and the means to predict its trace in the canvas
 * log. Paint writes the log line before it fills the box, and Rect builds the rectangle line
 * expected for such a box.
 */
#include "leaf.h"

#include "fixtures.h"
#include "surface/recorder.h"

namespace testing_support {

int TLeaf::CalcMidLine(bool lowerSide) {
    if (Mid < 0) return TExprClass::CalcMidLine(lowerSide);
    // The lower side counts from the bottom row: H = 10 and Mid = 4 give 4 - 9 = -5.
    return lowerSide ? Mid - (H - 1) : Mid;
}

void TLeaf::Paint(int x, int y) {
    if (mathpic::surface::TRecorder* r = Canvas()->Recorder(); r && !Name.empty())
        r->Note("Leaf " + Name + " " + std::to_string(x) + " " + std::to_string(y));
    if (Fill) {
        SetPenAndBrush();
        Canvas()->Rectangle(x, y, x + W, y + H);
    }
}

std::string Rect(int x, int y, int w, int h) {
    return mathpic::surface::TRecorder::RectangleLine(x, y, x + w, y + h, mathpic::surface::clBlack,
                                                      mathpic::surface::clBlack);
}

int FontHeightForWY(int wy) {
    mathpic::surface::TCanvas canvas;
    for (int h = -8; h >= -300; --h) {
        TLeaf probe(0, 0);
        Attach(probe, canvas, MakeFont("Times New Roman", h));
        if (probe.WY() == wy) return h;
    }
    return 0;
}

} // namespace testing_support
