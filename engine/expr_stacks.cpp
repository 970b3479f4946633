#include "expr_stacks.h"
#include "expr_layout.h"

#include "expr_brackets.h"

#include <algorithm>
#include <vector>

namespace mathpic::engine {
namespace {} // namespace

// ---------------------------------------------------------------------------------------------
// TExprStand

TExprStand::TExprStand(PExpr lines, std::uint8_t align)
    : TExprParent(std::move(lines)), FStandAlign(align) {}

int TExprStand::CalcWidth() {
    int w = 0;
    for (TExprClass* m = Son(); m; m = m->Next())
        w = std::max(w, m->Width());
    return w;
}

int TExprStand::CalcHeight() {
    long long h = 0;
    for (TExprClass* m = Son(); m && h < kMaxExtent; m = m->Next())
        h += m->Height();
    return Saturate(h);
}

// Codes other than centred and right draw as left-aligned lines.
void TExprStand::Paint(int x, int y) {
    int w = Width();
    long long top = y;
    for (TExprClass* m = Son(); m && top - y < kMaxExtent; m = m->Next()) {
        switch (FStandAlign) {
        case saCentre:
            m->Draw(x + w / 2, int(top), alCentre, alLeftTop);
            break;
        case saRight:
            m->Draw(x + w, int(top), alRightBottom, alLeftTop);
            break;
        default:
            m->Draw(x, int(top), alLeftTop, alLeftTop);
            break;
        }
        top += m->Height();
    }
}

// ---------------------------------------------------------------------------------------------
// TExprMatrix

TExprMatrix::TExprMatrix(PExpr cells, int colCount, int rowCount)
    : TExprParent(std::move(cells)), FColCount(colCount), FRowCount(rowCount) {}

// Every member takes part, also those beyond the grid that are not drawn.
void TExprMatrix::CalcCellSize() {
    int w = 0, up = 0, down = 0;
    for (TExprClass* m = Son(); m; m = m->Next()) {
        w = std::max(w, m->Width());
        up = std::max(up, Saturate((long long)m->MidLineUp() + 1));
        down = std::max(down, Saturate((long long)m->Height() - m->MidLineUp() - 1));
    }
    FCellWidth = w;
    FCellHeight = Saturate((long long)up + down);
}

int TExprMatrix::CellWidth() {
    if (FToChange & tcOwn10) {
        CalcCellSize();
        FToChange &= ~std::uint32_t(tcOwn10);
    }
    return FCellWidth;
}

int TExprMatrix::CellHeight() {
    CellWidth();
    return FCellHeight;
}

bool TExprMatrix::EmptyGrid() const {
    return FColCount < 1 || FRowCount < 1;
}

int TExprMatrix::CalcWidth() {
    if (EmptyGrid()) return 0;
    long long cols = std::min<long long>(FColCount, kMaxExtent);
    return Saturate(CellWidth() * cols + (6 * cols - 2) * WX());
}

int TExprMatrix::CalcHeight() {
    if (EmptyGrid()) return 0;
    return Saturate(CellHeight() * std::min<long long>(FRowCount, kMaxExtent));
}

// Each cell is centred in its column with its axis on the middle row of its grid row. The
// loops stop when the members run out or the grid leaves the node's saturated size.
void TExprMatrix::Paint(int x, int y) {
    if (EmptyGrid()) return;
    int cw = CellWidth(), ch = CellHeight();
    long long colStep = 6LL * WX() + cw;
    TExprClass* m = Son();
    long long axis = y + ch / 2;
    for (int row = 0; row < FRowCount && m && axis - y <= kMaxExtent; ++row, axis += ch) {
        long long centre = x + 2LL * WX() + cw / 2;
        for (int col = 0; col < FColCount && m && centre - x <= kMaxExtent;
             ++col, centre += colStep) {
            m->Draw(int(centre), int(axis), alCentre, alCentre);
            m = m->Next();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TExprCase

TExprCase::TExprCase(PExpr pairs) : TExprParent(std::move(pairs)) {}

int TExprCase::CalcWidth() {
    int wv = 0, wc = 0;
    for (TExprClass* v = Son(); v; v = v->Next() ? v->Next()->Next() : nullptr) {
        wv = std::max(wv, v->Width());
        if (v->Next()) wc = std::max(wc, v->Next()->Width());
    }
    return Saturate((long long)wv + 18LL * WX() + wc);
}

void TExprCase::RowExtent(TExprClass* v, TExprClass* c, int& up, int& down) {
    up = std::max(v->MidLineUp(), c->MidLineUp());
    down = Saturate(-std::min((long long)v->MidLineDn(), (long long)c->MidLineDn()));
}

// The height is kept odd so that the brace's middle point sits on a whole row.
int TExprCase::CalcHeight() {
    long long s = 0;
    for (TExprClass* v = Son(); v && v->Next() && s < kMaxExtent; v = v->Next()->Next()) {
        TExprClass* c = v->Next();
        int up, down;
        RowExtent(v, c, up, down);
        s += (long long)up + down;
        if (c->Next()) s += 2LL * WY();
    }
    int h = Saturate(s);
    return h % 2 == 0 ? h + 1 : h;
}

void TExprCase::Paint(int x, int y) {
    std::vector<surface::TPoint> brace = BracketOutline(bkBrace, false, Height(), WX(), WY());
    for (surface::TPoint& p : brace)
        p.X += x, p.Y += y;
    TCanvas& c = *Canvas();
    c.BeginPath();
    c.PolyBezier(brace);
    c.EndPath();
    SetPenAndBrush();
    c.StrokeAndFillPath();

    int right = x + Width(), left = x + 7 * WX();
    long long row = y;
    for (TExprClass* v = Son(); v && v->Next() && row - y <= kMaxExtent; v = v->Next()->Next()) {
        TExprClass* cond = v->Next();
        int up, down;
        RowExtent(v, cond, up, down);
        row += up;
        v->Draw(left, int(row), alLeftTop, alCentre);
        cond->Draw(right, int(row), alRightBottom, alCentre);
        row += (long long)down + 2LL * WY();
    }
}

} // namespace mathpic::engine