#include "expr_fractions.h"
#include "expr_layout.h"

#include "expr_growing.h"
#include "surface/math_table.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mathpic::engine {
namespace {

// A missing child measures as an empty one (expr_layout.h) and draws nothing.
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

void TExprRatio::SetContinued(std::uint8_t align) {
    FContinued = true;
    FNumeratorAlign = align;
    FToChange = tcAll;
}

int TExprRatio::NumeratorOffset(int room) const {
    return FNumeratorAlign == saLeft ? 0 : FNumeratorAlign == saRight ? room : room / 2;
}

void TExprRatio::SonFontNotify() {
    if (!Son()) return;
    TFont font;
    font.AssignSilently(Font());
    font.SetMathStyle(FractionStyleOf(Font().MathStyle()), Font().Cramped());
    Son()->InheritFont(font, WX(), WY(), RX(), RY());
}

void TExprRatio::Son2FontNotify() {
    if (!Son2()) return;
    TFont font;
    font.AssignSilently(Font());
    font.SetMathStyle(FractionStyleOf(Font().MathStyle()), true);
    Son2()->InheritFont(font, WX(), WY(), RX(), RY());
}

// TeX's rule 15d with the MATH table's constants: each part's baseline shifted by
// Fraction...ShiftUp and ...ShiftDown, further when its box comes nearer to the bar than the
// gap; the bar FractionRuleThickness thick, centred on the axis; the null delimiters of a
// generalised fraction (\nulldelimiterspace, 1.2 pt of 10) at either end.
TExprRatio::TTexFraction TExprRatio::TexLayout() {
    using C = surface::TMathConstant;
    if (!(FToChange & tcOwn10)) return FTex;
    FToChange &= ~std::uint32_t(tcOwn10);
    bool display = Font().MathStyle() == TMathStyle::Display;
    TTexFraction t;
    int axis = TexAxis();
    t.Rule = std::max(1, MathPixels(C::FractionRuleThickness));
    t.BarTop = -(axis + t.Rule / 2);
    int barBottom = t.BarTop + t.Rule;
    long long u =
        MathPixels(display ? C::FractionNumeratorDisplayStyleShiftUp : C::FractionNumeratorShiftUp);
    long long v = MathPixels(display ? C::FractionDenominatorDisplayStyleShiftDown
                                     : C::FractionDenominatorShiftDown);
    int numGap =
        MathPixels(display ? C::FractionNumDisplayStyleGapMin : C::FractionNumeratorGapMin);
    int denGap =
        MathPixels(display ? C::FractionDenomDisplayStyleGapMin : C::FractionDenominatorGapMin);
    long long numAbove = 0, numBelow = 0, denAbove = 0, denBelow = 0;
    if (TExprClass* n = Son()) {
        numAbove = n->TexBaseline();
        numBelow = n->Height() - numAbove;
    }
    if (FContinued) {
        // \strut: 0.7 and 0.3 of the 1.2 em \baselineskip above and below the baseline
        const long double em = Surface().Em();
        numAbove = std::max(numAbove, (long long)Round(0.84L * em));
        numBelow = std::max(numBelow, (long long)Round(0.36L * em));
    }
    if (TExprClass* d = Son2()) {
        denAbove = d->TexBaseline();
        denBelow = d->Height() - denAbove;
    }
    u = std::max(u, numBelow + numGap - t.BarTop);
    v = std::max(v, denAbove + denGap + barBottom);
    auto clamp = [](long long x) { return int(std::clamp(x, -1000000LL, 1000000LL)); };
    t.NumShift = clamp(u), t.DenShift = clamp(v);
    t.Above = clamp(std::max(u + numAbove, (long long)-t.BarTop));
    t.Below = clamp(std::max(v + denBelow, (long long)barBottom));
    t.Pad = Round(0.12L * Surface().Em());
    // \cfrac is followed by \kern-\nulldelimiterspace: no room after the bar
    t.RightPad = FContinued ? 0 : t.Pad;
    return FTex = t;
}

int TExprRatio::CalcWidth() {
    if (TexLook()) {
        TTexFraction t = TexLayout();
        return std::max(WidthOf(Son()), WidthOf(Son2())) + t.Pad + t.RightPad;
    }
    return std::max(WidthOf(Son()), WidthOf(Son2())) + 8 * WX();
}

int TExprRatio::CalcHeight() {
    if (TexLook()) {
        TTexFraction t = TexLayout();
        return t.Above + t.Below;
    }
    return HeightOf(Son()) + 3 * WY() + HeightOf(Son2());
}

int TExprRatio::CalcMidLine(bool lowerSide) {
    if (TexLook()) {
        TTexFraction t = TexLayout();
        int up = t.Above - TexAxis();
        return lowerSide ? up - (t.Above + t.Below - 1) : up;
    }
    int h = WY() / 2;
    return lowerSide ? -HeightOf(Son2()) - WY() - h : HeightOf(Son()) + WY() + h;
}

void TExprRatio::Paint(int x, int y) {
    if (TexLook()) {
        TTexFraction t = TexLayout();
        int baseline = y + t.Above;
        int inner = Width() - t.Pad - t.RightPad;
        int cx = x + t.Pad;
        if (TExprClass* n = Son())
            n->Draw(cx + NumeratorOffset(inner - n->Width()),
                    baseline - t.NumShift - n->TexBaseline(), alLeftTop, alLeftTop);
        if (TExprClass* d = Son2())
            d->Draw(cx + (inner - d->Width()) / 2, baseline + t.DenShift - d->TexBaseline(),
                    alLeftTop, alLeftTop);
        SetPenAndBrush();
        Canvas()->Rectangle(cx, baseline + t.BarTop, cx + inner, baseline + t.BarTop + t.Rule);
        return;
    }
    int h = WY() / 2;
    int axisRow = y + MidLineUp();
    int cx = x + Width() / 2;
    if (FNumeratorAlign == saCentre)
        DrawIf(Son(), cx, axisRow - WY() - h, alCentre, alRightBottom);
    else if (TExprClass* n = Son())
        n->Draw(x + 4 * WX() + NumeratorOffset(Width() - 8 * WX() - n->Width()), axisRow - WY() - h,
                alLeftTop, alRightBottom);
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

// Rows and columns from the node's top-left.
struct TExprRoot::TTexLayout {
    TGrownGlyph Sign;
    int SignX = 0, SignTop = 0; // the sign's ink top is the rule's top
    int Rule = 1;
    int RadicandX = 0, RadicandTop = 0;
    int IndexX = 0, IndexTop = 0;
    int Width = 0, Height = 0;
};

// TeX's rule 11 with the MATH table's radical values: the sign at least as tall as the
// radicand, the gap and the rule; what it has beyond is shared by the gap above and the room
// below, and RadicalExtraAscender stays clear above the rule. The degree stands
// RadicalKernBeforeDegree in, overlaps the sign by RadicalKernAfterDegree, and its bottom is
// RadicalDegreeBottomRaisePercent of the sign's height above the sign's bottom.
bool TExprRoot::TexLayout(TTexLayout& l) {
    if (!TexLook()) return false;
    TCanvas& c = Surface();
    const surface::TMathTable* table = c.MathTable();
    if (!table) return false;
    using K = surface::TMathConstant;
    auto px = [&](K k) { return c.MathPixels(table->Constant(k)); };
    const bool display = Font().MathStyle() == TMathStyle::Display;
    l.Rule = std::max(1, Round(px(K::RadicalRuleThickness)));
    double gap = px(display ? K::RadicalDisplayStyleVerticalGap : K::RadicalVerticalGap);
    const int extra = std::max(0, Round(px(K::RadicalExtraAscender)));
    const double kernBefore = px(K::RadicalKernBeforeDegree);
    const double kernAfter = px(K::RadicalKernAfterDegree);
    const int raise = table->Constant(K::RadicalDegreeBottomRaisePercent);
    const int hs = HeightOf(Son());
    // the radicand's box is whole pixels, its edges rounded outward, so up to a pixel taller
    // than the size TeX compares; the form is chosen for a pixel less
    l.Sign = GrowVertically(c, U'\u221A', hs + gap + l.Rule - 1);
    if (!l.Sign.Drawn()) return false;
    const double room = l.Sign.Rows - l.Rule - (hs + gap);
    if (room > 0) gap += room / 2;

    int indexTop = 0;
    if (TExprClass* index = Son2()) {
        const int iw = index->Width();
        l.SignX = std::max(0, Round(kernBefore + iw + kernAfter));
        l.IndexX = l.SignX - Round(kernAfter) - iw;
        if (l.IndexX < 0) l.SignX -= l.IndexX, l.IndexX = 0;
        const int indexBottom = extra + l.Sign.Rows - Round(l.Sign.Rows * raise / 100.0L);
        indexTop = indexBottom - index->Height();
    }
    const int dy = std::max(0, -indexTop); // a degree above the rule lowers the rest
    l.IndexTop = indexTop + dy;
    l.SignTop = dy + extra;
    l.RadicandX = l.SignX + l.Sign.Width;
    l.RadicandTop = l.SignTop + l.Rule + Round(gap);
    l.Width = l.RadicandX + WidthOf(Son());
    l.Height = std::max(l.SignTop + l.Sign.Rows, l.RadicandTop + hs);
    return true;
}

int TExprRoot::CalcWidth() {
    if (TTexLayout l; TexLayout(l)) return l.Width;
    TRootFrame f = Frame(*this);
    return f.E + f.DX;
}

int TExprRoot::CalcHeight() {
    if (TTexLayout l; TexLayout(l)) return l.Height;
    TRootFrame f = Frame(*this);
    return f.Hs + 3 * WY() + f.DY;
}

int TExprRoot::CalcMidLine(bool lowerSide) {
    if (TTexLayout l; TexLayout(l)) {
        int up = l.RadicandTop + UpOf(Son());
        return lowerSide ? up + 1 - l.Height : up;
    }
    if (lowerSide) return DnOf(Son());
    return UpOf(Son()) + 3 * WY() + Frame(*this).DY;
}

void TExprRoot::Paint(int x, int y) {
    if (TTexLayout l; TexLayout(l)) {
        DrawIf(Son2(), x + l.IndexX, y + l.IndexTop, alLeftTop, alLeftTop);
        DrawIf(Son(), x + l.RadicandX, y + l.RadicandTop, alLeftTop, alLeftTop);
        TCanvas& c = Surface();
        PaintGrown(c, l.Sign, x + l.SignX, y + l.SignTop);
        SetPenAndBrush();
        c.FillRect(x + l.RadicandX, y + l.SignTop, x + l.Width, y + l.SignTop + l.Rule);
        return;
    }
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

// The radicand is cramped, as under any bar (TeX's rule 11: style C').
void TExprRoot::SonFontNotify() {
    if (!Son()) return;
    TFont font;
    font.AssignSilently(Font());
    font.SetMathStyle(Font().MathStyle(), true);
    Son()->InheritFont(font, WX(), WY(), RX(), RY());
}

// The index is set in the reduced font with units of its own, never inherited at full size;
// in the TeX look in the scriptscript style, scaled by ScriptScriptPercentScaleDown.
void TExprRoot::Son2FontNotify() {
    if (!Son2()) return;
    const surface::TMathTable* table = TexLook() && Canvas() ? Surface().MathTable() : nullptr;
    if (!table) {
        Son2()->SetFont(ReducedFont(Font()));
        return;
    }
    TFont index;
    index.AssignSilently(Font());
    int percent = table->Constant(surface::TMathConstant::ScriptScriptPercentScaleDown);
    if (percent <= 0 || percent > 100) percent = 50;
    int height = Round(Font().Height() * percent / 100.0L);
    index.SetHeight(height != 0 ? height : Font().Height() < 0 ? -1 : 1);
    index.SetMathStyle(TMathStyle::ScriptScript);
    Son2()->SetFont(index);
}

void TExprRoot::Son2CanvasNotify() {
    if (Son2()) Son2()->SetCanvas(Canvas());
}

} // namespace mathpic::engine