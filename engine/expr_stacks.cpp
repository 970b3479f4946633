#include "expr_stacks.h"
#include "expr_layout.h"

#include "expr_brackets.h"
#include "surface/math_table.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace mathpic::engine {
namespace {} // namespace

// ---------------------------------------------------------------------------------------------
// TExprStand

TExprStand::TExprStand(PExpr lines, std::uint8_t align)
    : TExprParent(std::move(lines)), FStandAlign(align) {}

bool TExprStand::TexStack() {
    return TexLook() && ChainLength(Son()) == 2;
}

void TExprStand::SonFontNotify() {
    TExprClass* top = Son();
    if (!top || !top->Next() || top->Next()->Next()) {
        TExprParent::SonFontNotify();
        return;
    }
    TFont font;
    font.AssignSilently(Font());
    font.SetMathStyle(FractionStyleOf(Font().MathStyle()), Font().Cramped());
    top->InheritFont(font, WX(), WY(), RX(), RY());
    font.SetMathStyle(FractionStyleOf(Font().MathStyle()), true);
    top->Next()->InheritFont(font, WX(), WY(), RX(), RY());
}

// TeX's rule 15c with the MATH table's constants: the upper line's baseline StackTopShiftUp
// above the baseline, the lower one's StackBottomShiftDown below it (their display-style
// values in display style), both moved apart by halves of what the boxes lack of StackGapMin
// (StackDisplayStyleGapMin); the null delimiters (\nulldelimiterspace, 1.2 pt of 10) at either
// end unless brackets hold the stack.
TExprStand::TTexStack TExprStand::TexLayout() {
    using C = surface::TMathConstant;
    bool display = Font().MathStyle() == TMathStyle::Display;
    TExprClass* top = Son();
    TExprClass* bottom = top->Next();
    long long topAbove = top->TexBaseline(), topBelow = top->Height() - topAbove;
    long long bottomAbove = bottom->TexBaseline(), bottomBelow = bottom->Height() - bottomAbove;
    long long u = MathPixels(display ? C::StackTopDisplayStyleShiftUp : C::StackTopShiftUp);
    long long v =
        MathPixels(display ? C::StackBottomDisplayStyleShiftDown : C::StackBottomShiftDown);
    long long gapMin = MathPixels(display ? C::StackDisplayStyleGapMin : C::StackGapMin);
    long long lack = gapMin - ((u - topBelow) - (bottomAbove - v));
    if (lack > 0) {
        u += lack / 2;
        v += lack - lack / 2;
    }
    auto clamp = [](long long x) { return int(std::clamp(x, -1000000LL, 1000000LL)); };
    TTexStack t;
    t.TopShift = clamp(u), t.BottomShift = clamp(v);
    t.Above = clamp(std::max(u + topAbove, bottomAbove - v));
    t.Below = clamp(std::max(v + bottomBelow, topBelow - u));
    bool bracketed = Parent() && std::string_view(Parent()->ClassName()) == "TExprBracketed";
    t.Pad = bracketed ? 0 : Round(0.12L * Surface().Em());
    return t;
}

int TExprStand::CalcWidth() {
    int w = 0;
    for (TExprClass* m = Son(); m; m = m->Next())
        w = std::max(w, m->Width());
    if (TexStack()) return Saturate((long long)w + 2LL * TexLayout().Pad);
    return w;
}

int TExprStand::CalcHeight() {
    if (TexStack()) {
        TTexStack t = TexLayout();
        return Saturate((long long)t.Above + t.Below);
    }
    long long h = 0;
    for (TExprClass* m = Son(); m && h < kMaxExtent; m = m->Next())
        h += m->Height();
    return Saturate(h);
}

int TExprStand::CalcMidLine(bool lowerSide) {
    if (!TexStack()) return TExprParent::CalcMidLine(lowerSide);
    TTexStack t = TexLayout();
    int up = t.Above - TexAxis();
    return lowerSide ? up - (t.Above + t.Below - 1) : up;
}

// Codes other than centred and right draw as left-aligned lines.
void TExprStand::Paint(int x, int y) {
    int w = Width();
    if (TexStack()) {
        TTexStack t = TexLayout();
        int baseline = y + t.Above, inner = w - 2 * t.Pad;
        auto left = [&](TExprClass* m) {
            int room = inner - m->Width();
            int offset = FStandAlign == saCentre ? room / 2 : FStandAlign == saRight ? room : 0;
            return x + t.Pad + offset;
        };
        TExprClass* top = Son();
        TExprClass* bottom = top->Next();
        top->Draw(left(top), baseline - t.TopShift - top->TexBaseline(), alLeftTop, alLeftTop);
        bottom->Draw(left(bottom), baseline + t.BottomShift - bottom->TexBaseline(), alLeftTop,
                     alLeftTop);
        return;
    }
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

// ---------------------------------------------------------------------------------------------
// TExprTable

namespace {

// Two rules side by side stand this many strokes apart.
constexpr int kRuleSeparation = 3;

long long RulesWidth(int rules, int stroke) {
    return rules > 0 ? (long long)rules * stroke + (rules - 1LL) * kRuleSeparation * stroke : 0;
}

} // namespace

TExprTable::TExprTable(PExpr cells, int rowCount, TLayout layout)
    : TExprParent(std::move(cells)), FLayout(std::move(layout)) {
    long long cols = ColCount();
    long long filled = cols > 0 ? ((long long)ChainLength(Son()) + cols - 1) / cols : 0;
    FRowCount = int(std::clamp<long long>(rowCount, 0, filled));
}

// The room across is in strokes in the classic look, in mu (an eighteenth of the em) in TeX's.
long long TExprTable::GapWidth(int c) const {
    bool last = c >= ColCount();
    int gap = last ? FLayout.GapAfter : FLayout.Columns[std::size_t(c)].Gap;
    int rules = last ? FLayout.RulesAfter : FLayout.Columns[std::size_t(c)].Rules;
    if (FTexEm > 0) {
        int tex = last ? -1 : FLayout.Columns[std::size_t(c)].TexGap;
        long long room = std::llround(std::max(tex >= 0 ? tex : gap, 0) * FTexEm / 18);
        return room + RulesWidth(rules, WX());
    }
    return (long long)std::max(gap, 0) * WX() + RulesWidth(rules, WX());
}

std::uint8_t TExprTable::RulesAbove(int r) const {
    return std::size_t(r) < FLayout.RowRules.size() ? FLayout.RowRules[std::size_t(r)] : 0;
}

// Between two rows the row room with the rules in its middle; above the first and below the
// last only the rules, half the row room from the row.
long long TExprTable::RowGapHeight(int r) const {
    int rules = RulesAbove(r);
    long long room = FTexEm > 0 ? std::llround(std::max(FLayout.TexJot, 0) * FTexEm / 10)
                                : (long long)std::max(FLayout.RowGap, 0) * WY();
    if (r == 0 || r == FRowCount) room = rules ? room / 2 : 0;
    return room + RulesWidth(rules, WY());
}

void TExprTable::Measure() {
    if (!(FToChange & tcOwn10)) return;
    FToChange &= ~std::uint32_t(tcOwn10);
    int cols = ColCount();
    // TeX's rows share a baseline and are at least a strut high and deep (the array strut of
    // 0.7 and 0.3 of \baselineskip, 1.2 em, times \arraystretch); the classic rows share an axis.
    FTexEm = TexLook() ? Surface().Em() : 0;
    long double strut = 1.2L * FTexEm * std::clamp(FLayout.TexStretch, 0.0L, 10.0L);
    int strutUp = Round(0.7L * strut), strutDown = Round(0.3L * strut);
    FUps.assign(std::size_t(FRowCount), FTexEm > 0 ? strutUp : 0);
    FDowns.assign(std::size_t(FRowCount), FTexEm > 0 ? strutDown : 0);
    FWidths.assign(std::size_t(cols), 0);
    TExprClass* m = Son();
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < cols && m; ++c, m = m->Next()) {
            FWidths[std::size_t(c)] = std::max(FWidths[std::size_t(c)], m->Width());
            long long up = FTexEm > 0 ? m->TexBaseline() : m->MidLineUp() + 1LL;
            FUps[std::size_t(r)] = std::max(FUps[std::size_t(r)], Saturate(up));
            FDowns[std::size_t(r)] =
                std::max(FDowns[std::size_t(r)], Saturate((long long)m->Height() - up));
        }
    FLefts.assign(std::size_t(cols), 0);
    long long x = 0;
    for (int c = 0; c < cols; ++c) {
        x = std::min(x + GapWidth(c), kMaxExtent);
        FLefts[std::size_t(c)] = x;
        x = std::min(x + FWidths[std::size_t(c)], kMaxExtent);
    }
    FWidth = cols ? std::min(x + GapWidth(cols), kMaxExtent) : 0;
    FTops.assign(std::size_t(FRowCount), 0);
    long long y = 0;
    for (int r = 0; r < FRowCount; ++r) {
        y = std::min(y + RowGapHeight(r), kMaxExtent);
        FTops[std::size_t(r)] = y;
        y = std::min(y + FUps[std::size_t(r)] + FDowns[std::size_t(r)], kMaxExtent);
    }
    FHeight = FRowCount ? std::min(y + RowGapHeight(FRowCount), kMaxExtent) : 0;
}

int TExprTable::CalcWidth() {
    Measure();
    return Saturate(FWidth);
}

int TExprTable::CalcHeight() {
    Measure();
    return Saturate(FHeight);
}

int TExprTable::CalcMidLine(bool lowerSide) {
    Measure();
    if (FRowCount == 0 || FLayout.Anchor == saCentre) return TExprClass::CalcMidLine(lowerSide);
    std::size_t r = FLayout.Anchor == saLeft ? 0 : std::size_t(FRowCount - 1);
    if (FTexEm > 0) {
        // the row's baseline is the table's
        int up = Saturate(FTops[r] + FUps[r] - TexAxis());
        return lowerSide ? Saturate(up - (FHeight - 1)) : up;
    }
    int up = Saturate(FTops[r] + FUps[r]); // the rows above the axis, the axis row included
    return lowerSide ? -Saturate(FHeight - up) : up - 1;
}

void TExprTable::Paint(int x, int y) {
    Measure();
    int cols = ColCount();
    TExprClass* m = Son();
    for (int r = 0; r < FRowCount; ++r) {
        std::size_t ri = std::size_t(r);
        int axis = Saturate(y + FTops[ri] + FUps[ri] - 1);
        long long baseline = y + FTops[ri] + FUps[ri];
        for (int c = 0; c < cols && m; ++c, m = m->Next()) {
            std::size_t ci = std::size_t(c);
            std::uint8_t align =
                ri < FLayout.RowAligns.size() ? FLayout.RowAligns[ri] : FLayout.Columns[ci].Align;
            long long free = FWidths[ci] - m->Width();
            long long left = x + FLefts[ci] +
                             (align == saCentre  ? free / 2
                              : align == saRight ? free
                                                 : 0);
            if (FTexEm > 0)
                m->Draw(Saturate(left), Saturate(baseline - m->TexBaseline()), alLeftTop,
                        alLeftTop);
            else
                m->Draw(Saturate(left), axis, alLeftTop, alCentre);
        }
    }
    SetPenAndBrush();
    TCanvas& canvas = *Canvas();
    int w = Saturate(FWidth), h = Saturate(FHeight);
    // vertical rules the whole height, in the room before each column
    for (int c = 0; c <= cols; ++c) {
        bool last = c == cols;
        int rules = last ? FLayout.RulesAfter : FLayout.Columns[std::size_t(c)].Rules;
        int gap = std::max(last ? FLayout.GapAfter : FLayout.Columns[std::size_t(c)].Gap, 0);
        // at the edges the rules stand outside the room, between columns in its middle
        long long offset = c == 0 ? 0 : last ? (long long)gap * WX() : (long long)gap * WX() / 2;
        long long at =
            x + (last ? FWidth - GapWidth(c) : FLefts[std::size_t(c)] - GapWidth(c)) + offset;
        for (int k = 0; k < rules; ++k, at += (1LL + kRuleSeparation) * WX())
            canvas.Rectangle(Saturate(at), y, Saturate(at + WX()), y + h);
    }
    // horizontal rules the whole width, in the middle of the room above each row
    for (int r = 0; r <= FRowCount; ++r) {
        int rules = RulesAbove(r);
        if (!rules) continue;
        long long room = RowGapHeight(r) - RulesWidth(rules, WY());
        long long top =
            r == FRowCount ? FHeight - RowGapHeight(r) : FTops[std::size_t(r)] - RowGapHeight(r);
        long long at = y + top + (r == 0 ? 0 : r == FRowCount ? room : room / 2);
        for (int k = 0; k < rules; ++k, at += (1LL + kRuleSeparation) * WY())
            canvas.Rectangle(x, Saturate(at), x + w, Saturate(at + WY()));
    }
}

} // namespace mathpic::engine
