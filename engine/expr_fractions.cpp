#include "expr_fractions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mathpic::engine {
namespace {

// A missing child measures as an empty one and draws nothing.
int WidthOf(TExprClass* n) {
    return n ? n->Width() : 0;
}
int HeightOf(TExprClass* n) {
    return n ? n->Height() : 0;
}
int UpOf(TExprClass* n) {
    return n ? n->MidLineUp() : 0;
}
int DnOf(TExprClass* n) {
    return n ? n->MidLineDn() : 0;
}

void DrawIf(TExprClass* n, int x, int y, int horizontal, int vertical) {
    if (n) n->Draw(x, y, horizontal, vertical);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TExprRatio

TExprRatio::TExprRatio(PExpr numerator, PExpr denominator)
    : TExprBigParent(std::move(numerator), std::move(denominator)) {}

int TExprRatio::CalcWidth() {
    return std::max(WidthOf(Son()), WidthOf(Son2())) + 8 * WX();
}

int TExprRatio::CalcHeight() {
    return HeightOf(Son()) + 3 * WY() + HeightOf(Son2());
}

int TExprRatio::CalcMidLine(bool lowerSide) {
    int h = WY() / 2;
    return lowerSide ? -HeightOf(Son2()) - WY() - h : HeightOf(Son()) + WY() + h;
}

void TExprRatio::Paint(int x, int y) {
    int h = WY() / 2;
    int axisRow = y + MidLineUp();
    int cx = x + Width() / 2;
    DrawIf(Son(), cx, axisRow - WY() - h, alCentre, alRightBottom);
    DrawIf(Son2(), cx, axisRow + WY() + h, alCentre, alLeftTop);
    SetPenAndBrush();
    // Exactly WY rows on the axis row, with 3·WX free at each end.
    Canvas()->Rectangle(x + 3 * WX(), axisRow - h, x + Width() - 3 * WX() + 1,
                        axisRow + h + WY() % 2);
}

// ---------------------------------------------------------------------------------------------
// TExprRoot

namespace {

// The sizes the sign is built from.
struct TRootFrame {
    int R;  // slant of the rising stroke
    int E;  // width of the sign without the index excess
    int D;  // inner foot row
    int DX; // excess width of the index
    int DY; // excess height of the index
    int Hs; // radicand height
};

TRootFrame Frame(TExprRoot& root) {
    int wx = root.WX(), wy = root.WY();
    TRootFrame f{};
    f.Hs = HeightOf(root.Son());
    f.R = Round((f.Hs + wy) / 2.0L);
    if (TExprClass* index = root.Son2()) {
        f.DX = std::max(0, index->Width() - 5 * wx);
        f.DY = std::max(0, index->Height() - 4 * wy);
    }
    f.E = WidthOf(root.Son()) + 8 * wx + f.R;
    f.D = Round(f.Hs + 3 * wy - 3 * std::sqrt(3.0L) * wy);
    return f;
}

} // namespace

TExprRoot::TExprRoot(PExpr radicand, PExpr index)
    : TExprBigParent(std::move(radicand), std::move(index)) {}

int TExprRoot::CalcWidth() {
    TRootFrame f = Frame(*this);
    return f.E + f.DX;
}

int TExprRoot::CalcHeight() {
    TRootFrame f = Frame(*this);
    return f.Hs + 3 * WY() + f.DY;
}

int TExprRoot::CalcMidLine(bool lowerSide) {
    if (lowerSide) return DnOf(Son());
    return UpOf(Son()) + 3 * WY() + Frame(*this).DY;
}

void TExprRoot::Paint(int x, int y) {
    const int wx = WX(), wy = WY();
    const TRootFrame f = Frame(*this);
    const int R = f.R, E = f.E, D = f.D, Hs = f.Hs;
    std::array<surface::TPoint, 12> p = {{
        {wx, 6 * wy},
        {6 * wx - 1, 6 * wy},
        {6 * wx - 1, D},
        {5 * wx + R - wx / 2 - 1, wy},
        {E - wx - 1, wy},
        {E - wx - 1, 4 * wy - 1},
        {E - 2 * wx, 4 * wy - 1},
        {E - 2 * wx, 2 * wy - 1},
        {5 * wx + R - 1, 2 * wy - 1},
        {4 * wx, Hs + 3 * wy},
        {4 * wx, 7 * wy - 1},
        {wx, 7 * wy - 1},
    }};
    // Under a radicand shorter than the tick needs the sign is squeezed into the node's rows.
    for (surface::TPoint& v : p) {
        v.Y = std::clamp(v.Y, 0, Hs + 3 * wy);
        v.X += x + f.DX;
        v.Y += y + f.DY;
    }
    DrawIf(Son2(), p[1].X, p[1].Y - wy, alRightBottom, alRightBottom);
    DrawIf(Son(), p[8].X, p[8].Y + wy, alLeftTop, alLeftTop);
    SetPenAndBrush();
    Canvas()->Polygon(p);
}

// The index is set in the reduced font with units of its own, never inherited at full size.
void TExprRoot::Son2FontNotify() {
    if (Son2()) Son2()->SetFont(ReducedFont(Font()));
}

void TExprRoot::Son2CanvasNotify() {
    if (Son2()) Son2()->SetCanvas(Canvas());
}

} // namespace mathpic::engine