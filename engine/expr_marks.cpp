#include "expr_marks.h"

#include "expr_brackets.h"

#include <algorithm>
#include <vector>

namespace mathpic::engine {
namespace {

// Extents are held far below the int range so that sums of a few of them cannot overflow.
constexpr long long kMaxExtent = 1000000;

int Saturate(long long v) {
    return int(std::clamp(v, -kMaxExtent, kMaxExtent));
}

int WidthOf(TExprClass* n) {
    return n ? n->Width() : 0;
}
int HeightOf(TExprClass* n) {
    return n ? n->Height() : 0;
}

// Rows between a label and what it labels, and between a mark and its base, in WY.
constexpr int kLabelGap = 2;
constexpr int kMarkGap = 1;
// A brace shorter than this many WX has no room for its curls; an arrow in place of a base is
// at least an em long and reaches this far beyond its labels on each side.
constexpr int kMinBrace = 12;
constexpr int kMinArrow = 18;
constexpr int kArrowMargin = 5;

bool IsArrow(TMarkKind k) {
    switch (k) {
    case TMarkKind::RightArrow:
    case TMarkKind::LeftArrow:
    case TMarkKind::BothArrow:
    case TMarkKind::RightDoubleArrow:
    case TMarkKind::LeftDoubleArrow:
    case TMarkKind::BothDoubleArrow:
    case TMarkKind::MapsTo:
        return true;
    case TMarkKind::None:
    case TMarkKind::Brace:
    case TMarkKind::Bar:
        return false;
    }
    return false;
}

bool IsDouble(TMarkKind k) {
    return k == TMarkKind::RightDoubleArrow || k == TMarkKind::LeftDoubleArrow ||
           k == TMarkKind::BothDoubleArrow;
}

} // namespace

TExprOverUnder::TExprOverUnder(PExpr base, PExpr under, PExpr over, TMarkKind mark,
                               TMarkPlace place)
    : TExprTwinParent(std::move(base), std::move(under), std::move(over)), FMark(mark),
      FPlace(place) {
    // only an arrow stands in the place of a base
    if (FPlace == TMarkPlace::Across && !IsArrow(FMark)) FPlace = TMarkPlace::Above;
}

int TExprOverUnder::MarkHeight() {
    int wy = WY();
    switch (FMark) {
    case TMarkKind::None:
        return 0;
    case TMarkKind::Bar:
        return wy;
    case TMarkKind::Brace:
        return 7 * wy;
    case TMarkKind::RightArrow:
    case TMarkKind::LeftArrow:
    case TMarkKind::BothArrow:
    case TMarkKind::MapsTo:
        return 4 * wy + 1;
    case TMarkKind::RightDoubleArrow:
    case TMarkKind::LeftDoubleArrow:
    case TMarkKind::BothDoubleArrow:
        return 6 * wy + 1;
    }
    return 0;
}

int TExprOverUnder::MarkLength() {
    int wx = WX();
    if (FMark == TMarkKind::None) return 0;
    if (FPlace == TMarkPlace::Across) {
        long long labels = std::max(WidthOf(Twin1()), WidthOf(Twin2()));
        return Saturate(std::max(labels + 2LL * kArrowMargin * wx, (long long)kMinArrow * wx));
    }
    int base = WidthOf(Son());
    if (FMark == TMarkKind::Brace) return std::max(base, kMinBrace * wx);
    if (IsArrow(FMark)) return std::max(base, 6 * wx);
    return base;
}

TExprOverUnder::TLayout TExprOverUnder::Layout() {
    TLayout l;
    long long row = 0;
    int wy = WY();
    bool across = FPlace == TMarkPlace::Across;
    int hm = MarkHeight();
    TExprClass* base = across ? nullptr : Son();
    if (Twin2()) {
        l.OverTop = 0;
        row = Twin2()->Height() + (long long)kLabelGap * wy;
    }
    if (FPlace == TMarkPlace::Above || across) {
        l.MarkTop = Saturate(row);
        if (hm) row += hm + (long long)(across ? 0 : kMarkGap * wy);
    }
    if (!across) {
        l.BaseTop = Saturate(row);
        row += HeightOf(base);
    }
    if (FPlace == TMarkPlace::Below && hm) {
        row += (long long)kMarkGap * wy;
        l.MarkTop = Saturate(row);
        row += hm;
    }
    if (Twin1()) {
        row += (long long)kLabelGap * wy;
        l.UnderTop = Saturate(row);
        row += Twin1()->Height();
    }
    l.Height = Saturate(row);
    l.Axis = across ? Saturate((long long)l.MarkTop + hm / 2)
                    : Saturate((long long)l.BaseTop + (base ? base->MidLineUp() : 0));
    return l;
}

int TExprOverUnder::CalcWidth() {
    long long w = std::max(
        {(long long)MarkLength(), (long long)WidthOf(Twin1()), (long long)WidthOf(Twin2())});
    if (FPlace != TMarkPlace::Across) w = std::max(w, (long long)WidthOf(Son()));
    return Saturate(w);
}

int TExprOverUnder::CalcHeight() {
    return Layout().Height;
}

int TExprOverUnder::CalcMidLine(bool lowerSide) {
    TLayout l = Layout();
    return lowerSide ? -Saturate((long long)l.Height - l.Axis - 1) : l.Axis;
}

int TExprOverUnder::CalcCapDY() {
    if (Twin2() || FPlace != TMarkPlace::Below || !Son()) return 0;
    return Son()->CapDY();
}

void TExprOverUnder::Paint(int x, int y) {
    TLayout l = Layout();
    int w = Width();
    auto centred = [&](TExprClass* n, int top) {
        if (n)
            n->Draw(Saturate((long long)x + (w - n->Width()) / 2), y + top, alLeftTop, alLeftTop);
    };
    centred(Twin2(), l.OverTop);
    if (FPlace != TMarkPlace::Across) centred(Son(), l.BaseTop);
    centred(Twin1(), l.UnderTop);
    int length = MarkLength();
    if (FMark != TMarkKind::None) PaintMark(x + (w - length) / 2, y + l.MarkTop, length);
}

// The mark from column x, length columns long, its top at row top.
void TExprOverUnder::PaintMark(int x, int top, int length) {
    SetPenAndBrush();
    TCanvas& c = *Canvas();
    int wx = WX(), wy = WY(), x1 = x + length;
    switch (FMark) {
    case TMarkKind::None:
        return;
    case TMarkKind::Bar:
        c.Rectangle(x, top, x1, top + wy);
        return;
    case TMarkKind::Brace: {
        // the brace of a bracket turned on its side: the left one's nose points up, the
        // right one's down
        std::vector<surface::TPoint> pts =
            BracketOutline(bkBrace, FPlace == TMarkPlace::Below, length, wy, wx);
        for (surface::TPoint& p : pts)
            p = {x + p.Y, top + p.X};
        c.BeginPath();
        c.PolyBezier(pts);
        c.CloseFigure();
        c.EndPath();
        c.StrokeAndFillPath();
        return;
    }
    case TMarkKind::RightArrow:
    case TMarkKind::LeftArrow:
    case TMarkKind::BothArrow:
    case TMarkKind::RightDoubleArrow:
    case TMarkKind::LeftDoubleArrow:
    case TMarkKind::BothDoubleArrow:
    case TMarkKind::MapsTo:
        break;
    }
    bool twin = IsDouble(FMark);
    int half = (twin ? 3 : 2) * wy; // the head's half height
    int head = (twin ? 4 : 3) * wx; // the head's length
    int axis = top + half;          // the centre row
    bool right = FMark != TMarkKind::LeftArrow && FMark != TMarkKind::LeftDoubleArrow;
    bool left = FMark == TMarkKind::LeftArrow || FMark == TMarkKind::LeftDoubleArrow ||
                FMark == TMarkKind::BothArrow || FMark == TMarkKind::BothDoubleArrow;
    int from = left ? x + head : x, to = right ? x1 - head : x1;
    if (to < from) to = from;
    if (twin) {
        c.Rectangle(from, axis - wy - wy / 2, to, axis - wy / 2);
        c.Rectangle(from, axis + wy - wy / 2 + 1, to, axis + 2 * wy - wy / 2 + 1);
    } else {
        c.Rectangle(from, axis - wy / 2, to, axis - wy / 2 + wy);
    }
    if (right) {
        std::vector<surface::TPoint> tip = {
            {x1 - head, axis - half}, {x1 - 1, axis}, {x1 - head, axis + half}};
        c.Polygon(tip);
    }
    if (left) {
        std::vector<surface::TPoint> tip = {
            {x + head, axis - half}, {x, axis}, {x + head, axis + half}};
        c.Polygon(tip);
    }
    if (FMark == TMarkKind::MapsTo) c.Rectangle(x, axis - half, x + wx, axis + half + 1);
}

} // namespace mathpic::engine
