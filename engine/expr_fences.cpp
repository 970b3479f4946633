/*
 * Lays out and paints a row of pieces on a common axis with a fence before, between and after
 * them. Extents measures the pieces about the axis; the height, the mid line and the size of the
 * fences follow from it, and the fences' widths follow from that size. Fences come in two manners,
 * chosen by Grown: glyphs grown from a math face, or shapes built from strokes. Measuring and
 * painting must take the same branch and the same widths, or the ink would leave the box the node
 * reports.
 */
#include "expr_fences.h"

#include "expr_brackets.h"
#include "expr_growing.h"

#include <algorithm>

namespace mathpic::engine {
namespace {

using surface::TPoint;

// Extents are held far below the int range, as the stacks hold theirs.
constexpr long long kMaxExtent = 1000000;

// The sums are made in long long and cut here, so that adding a few results together still fits an
// int: 1500000 becomes 1000000.
int Saturate(long long v) {
    return int(std::clamp(v, -kMaxExtent, kMaxExtent));
}

// A range test, so it relies on the order of the enum: a new shape must lie between Round and
// kLastFenceKind. Callers use it to keep other codes away from the shape tables.
bool ValidFence(TFence f) {
    return f.Kind >= TFenceKind::Round && f.Kind <= kLastFenceKind;
}

// The bracket kind that draws a fence of the bracket shapes, none for the other shapes.
TBracketKind BracketOf(TFence f) {
    // Each kind is named and there is no default, so a compiler that checks enum switches can
    // point here when a kind is added.
    switch (f.Kind) {
    case TFenceKind::Round:
        return TBracketKind::Round;
    case TFenceKind::Square:
        return TBracketKind::Square;
    case TFenceKind::Brace:
        return TBracketKind::Brace;
    case TFenceKind::Bar:
        return TBracketKind::Bar;
    case TFenceKind::None:
    case TFenceKind::DoubleBar:
    case TFenceKind::Angle:
    case TFenceKind::Floor:
    case TFenceKind::Ceil:
    case TFenceKind::Slash:
    case TFenceKind::Backslash:
    case TFenceKind::Up:
    case TFenceKind::Down:
    case TFenceKind::UpDown:
    case TFenceKind::DoubleUp:
    case TFenceKind::DoubleDown:
    case TFenceKind::DoubleUpDown:
    case TFenceKind::UpperCorner:
    case TFenceKind::LowerCorner:
        break;
    }
    return TBracketKind::None;
}

// The angle and the slash widen as they grow, up to a bound, as TeX's larger variants do.
int AngleWidth(int h, int wx) {
    // With strokes 2 wide, a height of 60 gives 15, within the bounds 10 and 24; a height of 20
    // would give 5 and is raised to 10.
    return std::clamp(h / 4, 5 * wx, 12 * wx);
}
int SlashWidth(int h, int wx) {
    return std::clamp(h / 3, 4 * wx, 16 * wx);
}
// An arrow's head is as wide as its box less a stroke on each side.
int ArrowWidth(int h, int wx) {
    return std::clamp(h / 5, 7 * wx, 12 * wx);
}

// TeX's delimiter factor and shortfall, and its null delimiter space.
constexpr double kDelimiterFactor = 0.901;
// Held in ems so that they scale with the font; at 10pt they are plain TeX's 5pt and 1.2pt.
constexpr double kDelimiterShortfallEm = 0.5;
constexpr double kNullDelimiterEm = 0.12;

// The closing flag matters only to shapes with a left and a right form; bars, slashes and arrows
// ignore it. The result is 0 where there is nothing to grow, so callers test ValidFence first.
char32_t FenceCharacter(TFence f) {
    const bool r = f.Closing;
    switch (f.Kind) {
    case TFenceKind::Round:
        return r ? U')' : U'(';
    case TFenceKind::Square:
        return r ? U']' : U'[';
    case TFenceKind::Brace:
        return r ? U'}' : U'{';
    case TFenceKind::Bar:
        return U'|';
    case TFenceKind::DoubleBar:
        return U'\u2016';
    case TFenceKind::Angle:
        return r ? U'\u27E9' : U'\u27E8';
    case TFenceKind::Floor:
        return r ? U'\u230B' : U'\u230A';
    case TFenceKind::Ceil:
        return r ? U'\u2309' : U'\u2308';
    case TFenceKind::Slash:
        return U'/';
    case TFenceKind::Backslash:
        return U'\\';
    case TFenceKind::Up:
        return U'\u2191';
    case TFenceKind::Down:
        return U'\u2193';
    case TFenceKind::UpDown:
        return U'\u2195';
    case TFenceKind::DoubleUp:
        return U'\u21D1';
    case TFenceKind::DoubleDown:
        return U'\u21D3';
    case TFenceKind::DoubleUpDown:
        return U'\u21D5';
    case TFenceKind::UpperCorner:
        return r ? U'\u231D' : U'\u231C';
    case TFenceKind::LowerCorner:
        return r ? U'\u231F' : U'\u231E';
    case TFenceKind::None:
        break;
    }
    return 0;
}

} // namespace

// Both conditions are needed: without a math table the TeX look too falls back to the stroked
// shapes.
bool TExprFenced::Grown() {
    return TexLook() && Surface().MathTable() != nullptr;
}

// TeX's rule 19: the larger of the pieces' extents about the axis, doubled, taken at the
// delimiter factor and at most the shortfall less.
double TExprFenced::GrownSize() {
    int up, down;
    Extents(up, down);
    // The count above includes the axis row, hence the 1 taken off, and half of that row is added
    // back on either side. With 31 above and 20 below, half is 30.5 and the span 61; at an em of
    // 20 the factor gives 54.96 and the shortfall 51, so 54.96 is used. The shortfall wins once
    // the span passes about five ems.
    const double half = std::max(up - 1, down) + 0.5;
    return std::max(2 * half * kDelimiterFactor, 2 * half - kDelimiterShortfallEm * Surface().Em());
}

int TExprFenced::GrownWidth(TFence f, double size) {
    TCanvas& c = Surface();
    // An absent fence still takes the null delimiter space, while an unknown code takes no room.
    if (!ValidFence(f)) return f.Kind == TFenceKind::None ? Round(kNullDelimiterEm * c.Em()) : 0;
    return GrowVertically(c, FenceCharacter(f), size).Width;
}

TExprFenced::TExprFenced(PExpr pieces, std::vector<TFence> fences)
    : TExprParent(std::move(pieces)), FFences(std::move(fences)) {
    // Keeps one fence more than there are pieces, dropping a surplus and filling a lack with
    // default fences. Paint relies on this: its pieces run out exactly at the last fence. The
    // chain is counted through Son(), as the parameter has been moved from.
    FFences.resize(ChainLength(Son()) + 1);
}

// The width in the stroked manner, in strokes of wx and, for shapes that widen, by the height h.
// CalcWidth, Paint and PaintFence all take it from here, so a change moves the layout and the ink
// together.
int TExprFenced::FenceWidth(TFence f, int h, int wx) {
    if (!ValidFence(f)) return 0;
    switch (f.Kind) {
    case TFenceKind::Round:
    case TFenceKind::Square:
    case TFenceKind::Brace:
    case TFenceKind::Bar:
        return BracketBoxWidth(BracketOf(f), h, wx);
    case TFenceKind::DoubleBar:
        // Free, bar, free, bar, free: one stroke each, matching the bars painted at wx and 3 * wx.
        return 5 * wx;
    case TFenceKind::Angle:
        return AngleWidth(h, wx);
    case TFenceKind::Floor:
    case TFenceKind::Ceil:
    case TFenceKind::UpperCorner:
    case TFenceKind::LowerCorner:
        return BracketBoxWidth(TBracketKind::Square, h, wx);
    case TFenceKind::Slash:
    case TFenceKind::Backslash:
        return SlashWidth(h, wx);
    case TFenceKind::Up:
    case TFenceKind::Down:
    case TFenceKind::UpDown:
        return ArrowWidth(h, wx);
    case TFenceKind::DoubleUp:
    case TFenceKind::DoubleDown:
    case TFenceKind::DoubleUpDown:
        // The two extra strokes make room for the second shaft.
        return ArrowWidth(h, wx) + 2 * wx;
    case TFenceKind::None:
        break;
    }
    return 0;
}

// The axis row is counted in up and not in down, so the two add up to a full height: a piece 21
// high whose mid line is 10 gives 11 and 10. Without pieces both are 0.
void TExprFenced::Extents(int& up, int& down) {
    long long above = 0, below = 0;
    for (TExprClass* m = Son(); m; m = m->Next()) {
        above = std::max(above, m->MidLineUp() + 1LL);
        below = std::max(below, (long long)m->Height() - m->MidLineUp() - 1);
    }
    up = Saturate(above), down = Saturate(below);
}

int TExprFenced::CalcHeight() {
    // The lower mid line is zero or negative here, so the difference plus the axis row is the
    // height.
    if (Grown()) return MidLineUp() - MidLineDn() + 1;
    int up, down;
    Extents(up, down);
    // One stroke is left free above and one below. With 11 and 10 rows and strokes of 2 this is
    // 25, which agrees with CalcMidLine's 12 above and 12 below plus the axis row.
    return Saturate((long long)up + down + 2LL * WY());
}

int TExprFenced::CalcMidLine(bool lowerSide) {
    int up, down;
    Extents(up, down);
    if (Grown()) {
        // the fences' ink centred on the axis row, or the pieces where they reach further
        --up;
        const double size = GrownSize();
        for (TFence f : FFences) {
            if (!ValidFence(f)) continue;
            int rows = GrowVertically(Surface(), FenceCharacter(f), size).Rows;
            // An even number of rows has its spare row above the axis: 10 rows make 5 above, the
            // axis and 4 below. Paint sets the glyph's top at the axis less Rows / 2, and the two
            // must divide it alike.
            up = std::max(up, rows / 2);
            down = std::max(down, rows - 1 - rows / 2);
        }
        return lowerSide ? -down : up;
    }
    return lowerSide ? -Saturate((long long)down + WY()) : Saturate((long long)up - 1 + WY());
}

int TExprFenced::CalcWidth() {
    long long w = 0;
    if (Grown()) {
        const double size = GrownSize();
        for (TFence f : FFences)
            w += GrownWidth(f, size);
        // Stops adding once the bound is reached, since Saturate would cut any further width
        // anyway.
        for (TExprClass* m = Son(); m && w < kMaxExtent; m = m->Next())
            w += m->Width();
        return Saturate(w);
    }
    // The height comes first because the fences' widths depend on it; CalcHeight must therefore
    // never ask for the width.
    int h = Height();
    for (TFence f : FFences)
        w += FenceWidth(f, h, WX());
    for (TExprClass* m = Son(); m && w < kMaxExtent; m = m->Next())
        w += m->Width();
    return Saturate(w);
}

void TExprFenced::Paint(int x, int y) {
    int h = Height();
    // Pieces are placed by this row and not by y, so pieces of unequal height line up on their
    // axes.
    int axis = Saturate((long long)y + MidLineUp());
    // Kept wider than int and cut only when passed on, so a very long row cannot overflow it; the
    // loops stop once it has run past the bound.
    long long left = x;
    TExprClass* m = Son();
    if (Grown()) {
        const double size = GrownSize();
        for (std::size_t i = 0; i < FFences.size() && left - x <= kMaxExtent; ++i) {
            if (ValidFence(FFences[i])) {
                TCanvas& c = Surface(); // a piece may have left its own font selected
                SetPenAndBrush();
                TGrownGlyph g = GrowVertically(c, FenceCharacter(FFences[i]), size);
                PaintGrown(c, g, Saturate(left), axis - g.Rows / 2);
            }
            left += GrownWidth(FFences[i], size);
            // No piece is left after the closing fence, so the row ends here.
            if (!m) break;
            m->Draw(Saturate(left), axis, alLeftTop, alCentre);
            left += m->Width();
            m = m->Next();
        }
        return;
    }
    for (std::size_t i = 0; i < FFences.size() && left - x <= kMaxExtent; ++i) {
        PaintFence(FFences[i], Saturate(left), y, h);
        left += FenceWidth(FFences[i], h, WX());
        if (!m) break;
        m->Draw(Saturate(left), axis, alLeftTop, alCentre);
        left += m->Width();
        m = m->Next();
    }
}

// Each shape in its box of FenceWidth, from a stroke below the top to a stroke above the
// bottom, as the brackets stand; the right-hand forms mirrored in their box.
void TExprFenced::PaintFence(TFence f, int x, int y, int h) {
    if (!ValidFence(f)) return;
    TCanvas& c = *Canvas();
    SetPenAndBrush();
    const int wx = WX(), wy = WY();
    const int w = FenceWidth(f, h, wx);
    // Top and bottom are the first and last inked rows: at y 0 with height 25 and strokes of 2
    // they are 2 and 22, and mid is 12.
    const int top = y + wy, bottom = y + h - 1 - wy, mid = y + h / 2;
    // a column of the box, mirrored for the right-hand form
    auto at = [&](int dx) { return f.Closing ? x + w - 1 - dx : x + dx; };
    auto bar = [&](int dx, int y1, int y2) {
        // Mirroring swaps the two ends, so they are put in order again. In a closing box 10 wide
        // at x 0, with strokes of 2, dx 2 gives columns 7 and 6, and the rectangle runs from 6 to
        // 8, its far edge being one past the ink.
        int a = at(dx), b = at(dx + wx - 1);
        c.Rectangle(std::min(a, b), y1, std::max(a, b) + 1, y2 + 1);
    };
    // Points come in as for the opening form, in absolute columns; each is made relative to the
    // box before it is mirrored.
    auto polygon = [&](std::initializer_list<TPoint> points) {
        std::vector<TPoint> pts(points);
        for (TPoint& p : pts)
            p.X = at(p.X - x);
        c.Polygon(pts);
    };
    switch (f.Kind) {
    case TFenceKind::Round:
    case TFenceKind::Square:
    case TFenceKind::Brace:
    case TFenceKind::Bar: {
        // The outline is already mirrored for a closing bracket, so the points are only moved to
        // the box and must not go through the mirroring helper.
        std::vector<TPoint> pts = BracketOutline(BracketOf(f), f.Closing, h, wx, wy);
        for (TPoint& p : pts)
            p.X += x, p.Y += y;
        c.BeginPath();
        c.PolyBezier(pts);
        c.CloseFigure();
        c.EndPath();
        c.StrokeAndFillPath();
        break;
    }
    case TFenceKind::DoubleBar:
        bar(wx, top, bottom);
        bar(3 * wx, top, bottom);
        break;
    case TFenceKind::Angle: {
        int tip = x + wx, end = x + w - 1 - wx;
        polygon({{end - wx, top},
                 {tip, mid},
                 {end - wx, bottom},
                 {end, bottom},
                 {tip + wx, mid},
                 {end, top}});
        break;
    }
    case TFenceKind::Floor:
    case TFenceKind::Ceil: {
        bar(wx, top, bottom);
        int arm = f.Kind == TFenceKind::Floor ? bottom - wy + 1 : top;
        // The helper draws one stroke's width at a time, so two steps make an arm two strokes
        // long, joined to the upright.
        for (int dx = 2 * wx; dx < 4 * wx; dx += wx)
            bar(dx, arm, arm + wy - 1);
        break;
    }
    case TFenceKind::UpperCorner:
    case TFenceKind::LowerCorner: {
        // a third of the height down or up from the arm
        bool upper = f.Kind == TFenceKind::UpperCorner;
        // At least three strokes, so that the upright stays longer than its arm is thick in a low
        // node: a height of 60 gives 20 rows.
        int reach = std::max(3 * wy, h / 3);
        bar(wx, upper ? top : bottom - reach + 1, upper ? top + reach - 1 : bottom);
        int arm = upper ? top : bottom - wy + 1;
        for (int dx = 2 * wx; dx < 4 * wx; dx += wx)
            bar(dx, arm, arm + wy - 1);
        break;
    }
    case TFenceKind::Slash:
    case TFenceKind::Backslash: {
        // the backslash is the slash's mirror image
        bool back = f.Kind == TFenceKind::Backslash;
        int a = x + wx, b = x + w - 1 - wx;
        // Swapping the ends turns the slash into a backslash. The closing flag is not consulted,
        // so either side leans the same way.
        int lowLeft = back ? top : bottom, highRight = back ? bottom : top;
        c.Polygon(std::vector<TPoint>{
            {a, lowLeft}, {a + wx, lowLeft}, {b, highRight}, {b - wx, highRight}});
        break;
    }
    case TFenceKind::None:
        break;
    case TFenceKind::Up:
    case TFenceKind::Down:
    case TFenceKind::UpDown:
    case TFenceKind::DoubleUp:
    case TFenceKind::DoubleDown:
    case TFenceKind::DoubleUpDown: {
        // arrows: a shaft, or two, with a head at the end each points to
        bool twice = f.Kind >= TFenceKind::DoubleUp && f.Kind <= TFenceKind::DoubleUpDown;
        bool up = f.Kind == TFenceKind::Up || f.Kind == TFenceKind::UpDown ||
                  f.Kind == TFenceKind::DoubleUp || f.Kind == TFenceKind::DoubleUpDown;
        // Sufficient because only the six arrow kinds reach this case: all but the two that point
        // up alone have a lower head.
        bool down = f.Kind != TFenceKind::Up && f.Kind != TFenceKind::DoubleUp;
        int lo = x + wx, hi = x + w - 1 - wx, apex = (lo + hi) / 2;
        // Three fifths of the head's width, but at most a third of the height, which leaves room
        // for a shaft between two heads. A box 14 wide with strokes of 2 gives 11 * 3 / 5 = 6.
        int head = std::min((hi - lo + 2) * 3 / 5, h / 3);
        // The shaft starts one row inside the head's base so that no gap shows between them; at an
        // end without a head it runs the full way.
        int shaftTop = up ? top + head - 1 : top, shaftBottom = down ? bottom - head + 1 : bottom;
        // Left edges of the shafts. With the apex at 6 and strokes of 2, a single shaft starts at
        // 5 and a pair at 3 and 7, one stroke apart.
        std::vector<int> shafts;
        if (twice)
            shafts = {apex - wx - wx / 2, apex + wx - wx / 2};
        else
            shafts = {apex - wx / 2};
        for (int s : shafts)
            c.Rectangle(s, shaftTop, s + wx, shaftBottom + 1);
        if (up) c.Polygon(std::vector<TPoint>{{apex, top}, {hi, top + head}, {lo, top + head}});
        if (down)
            c.Polygon(
                std::vector<TPoint>{{apex, bottom}, {lo, bottom - head}, {hi, bottom - head}});
        break;
    }
    }
}

} // namespace mathpic::engine
