#pragma once
// Shared helpers for tests: a bitmap with an attached font, pixel queries, and node set-up.
#include "engine/expr_node.h"
#include "surface/canvas.h"
#include "surface/recorder.h"

#include <QImage>
#include <string>
#include <vector>

namespace testing_support {

// A white bitmap of the given size at 96 x 96 dpi.
struct TBoard {
    explicit TBoard(int w = 400, int h = 200);
    mathpic::surface::TBitmap Bitmap;
    mathpic::surface::TCanvas& Canvas() { return Bitmap.Canvas(); }
    const QImage& Image() const { return Bitmap.Image(); }
    // True when the pixel differs from white.
    bool Ink(int x, int y) const;
    bool IsColor(int x, int y, mathpic::surface::TColor c) const;
    // Columns / rows that hold any ink inside the box [x1,x2) x [y1,y2).
    std::vector<int> InkColumns(int x1, int y1, int x2, int y2) const;
    std::vector<int> InkRows(int x1, int y1, int x2, int y2) const;
    // Bounding box of all ink: left, top, right, bottom (inclusive); all -1 without ink.
    QRect InkBox() const;
};

// A font of the given face and signed height.
mathpic::surface::TFont MakeFont(const std::string& face, int height);

// Attaches canvas and font to a root node, as the picture service does.
void Attach(mathpic::engine::TExprClass& root, mathpic::surface::TCanvas& canvas,
            const mathpic::surface::TFont& font);

} // namespace testing_support
