#include "expr_scripts.h"
#include "expr_layout.h"

#include "expr_symbols.h"
#include "expr_text.h"
#include "surface/math_table.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace mathpic::engine {
namespace {

// Extents are held far below the int range so that sums of a few of them cannot overflow.
// Dots beyond any picture's width are not counted: the width and the painting loop stay bounded.
constexpr int kMaxPoints = 10000;

void DrawIf(TExprClass* n, int x, int y, int horizontal, int vertical) {
    if (n) n->Draw(x, y, horizontal, vertical);
}

const char kLim[] = "lim";

// TeX sets a superscript higher in display style (sup1 against sup2) and a subscript without a
// superscript higher (sub1 against sub2) than the MATH table's one SuperscriptShiftUp and one
// SubscriptShiftDown say; the factors are the ratios of those parameters in cmsy10.
constexpr long double kDisplaySuperscript = 413.0L / 363.0L;
constexpr long double kLoneSubscript = 150.0L / 247.0L;

} // namespace

// ---------------------------------------------------------------------------------------------
// TExprIndex

TExprIndex::TExprIndex(PExpr base, PExpr subscript, PExpr superscript)
    : TExprTwinParent(std::move(base), std::move(subscript), std::move(superscript)) {}

TExprIndex::TAnchors TExprIndex::Anchors() {
    TAnchors a;
    if (TExprClass* b = Son()) {
        a.PX = b->PowerXPos(), a.PY = b->PowerYPos();
        a.IX = b->IndexXPos(), a.IY = b->IndexYPos();
        a.Height = b->Height();
    }
    return a;
}

// TeX's rule 18 with the MATH table's constants of the base's style: a character's scripts
// start from its baseline, a built-up base's from its top less SuperscriptBaselineDropMax and
// its bottom plus TeX's sub_drop (TexSubscriptDrop).
TExprIndex::TTexScripts TExprIndex::TexLayout() {
    using C = surface::TMathConstant;
    if (!(FToChange & tcOwn10)) return FTex;
    FToChange &= ~std::uint32_t(tcOwn10);
    TTexScripts t;
    TExprClass* base = Son();
    TExprClass* sub = Twin1();
    TExprClass* sup = Twin2();
    long long baseAbove = base ? base->TexBaseline() : 0;
    long long baseBelow = base ? base->Height() - baseAbove : 0;
    bool character = dynamic_cast<TExprSimple*>(base) || dynamic_cast<TExprExtSymbol*>(base);
    long long u = character ? 0 : baseAbove - MathPixels(C::SuperscriptBaselineDropMax);
    long long v = 0;
    if (!character) {
        TCanvas& c = Surface();
        const surface::TMathTable* table = c.MathTable();
        v = baseBelow + (table ? Round(TexSubscriptDrop(*table, c.Em()))
                               : MathPixels(C::SubscriptBaselineDropMin));
    }
    long long supAbove = 0, supBelow = 0, subAbove = 0, subBelow = 0;
    if (sup) {
        supAbove = sup->TexBaseline();
        supBelow = sup->Height() - supAbove;
        long double shift = Font().Cramped() ? MathConstant(C::SuperscriptShiftUpCramped)
                            : Font().MathStyle() == TMathStyle::Display
                                ? MathConstant(C::SuperscriptShiftUp) * kDisplaySuperscript
                                : MathConstant(C::SuperscriptShiftUp);
        u = std::max({u, (long long)Round(shift), supBelow + MathPixels(C::SuperscriptBottomMin)});
    }
    if (sub) {
        subAbove = sub->TexBaseline();
        subBelow = sub->Height() - subAbove;
        if (sup) {
            v = std::max(v, (long long)MathPixels(C::SubscriptShiftDown));
        } else {
            v = std::max(v, (long long)Round(MathConstant(C::SubscriptShiftDown) * kLoneSubscript));
            v = std::max(v, subAbove - MathPixels(C::SubscriptTopMax));
        }
    }
    if (sub && sup) {
        // the gap between the two is widened by lowering the subscript, then the superscript
        // rises as far as its bottom may with the subscript below it
        long long gap = (u - supBelow) - (subAbove - v);
        long long gapMin = MathPixels(C::SubSuperscriptGapMin);
        if (gap < gapMin) {
            v += gapMin - gap;
            long long lift = MathPixels(C::SuperscriptBottomMaxWithSubscript) - (u - supBelow);
            if (lift > 0) {
                u += lift;
                v -= lift;
            }
        }
    }
    t.SupShift = Saturate(u), t.SubShift = Saturate(v);
    t.Above = Saturate(std::max({baseAbove, sup ? u + supAbove : 0, sub ? subAbove - v : 0}));
    t.Below = Saturate(std::max({baseBelow, sub ? v + subBelow : 0, sup ? supBelow - u : 0}));
    t.SupX = base ? base->PowerXPos() : 0;
    t.SubX = base ? base->IndexXPos() : 0;
    long long w = WidthOf(base);
    if (sub) w = std::max(w, (long long)t.SubX + sub->Width());
    if (sup) w = std::max(w, (long long)t.SupX + sup->Width());
    t.Width = Saturate(w + MathPixels(C::SpaceAfterScript));
    return FTex = t;
}

// Rows the superscript reaches above the base's top.
int TExprIndex::Up() {
    if (!Twin2()) return 0;
    return Saturate(std::max(0LL, (long long)Twin2()->Height() - Anchors().PY));
}

// Rows the subscript reaches below the base's bottom.
int TExprIndex::Down() {
    if (!Twin1()) return 0;
    TAnchors a = Anchors();
    return Saturate(std::max(0LL, (long long)Twin1()->Height() + a.IY - a.Height));
}

// The scripts are not stacked one after the other: each starts at its own anchor.
int TExprIndex::CalcWidth() {
    if (TexLook()) return TexLayout().Width;
    TAnchors a = Anchors();
    long long w = WidthOf(Son());
    if (Twin1()) w = std::max(w, (long long)a.IX + Twin1()->Width());
    if (Twin2()) w = std::max(w, (long long)a.PX + Twin2()->Width());
    return Saturate(w);
}

int TExprIndex::CalcHeight() {
    if (TexLook()) {
        TTexScripts t = TexLayout();
        return Saturate((long long)t.Above + t.Below);
    }
    return Saturate((long long)HeightOf(Son()) + Down() + Up());
}

int TExprIndex::CalcMidLine(bool lowerSide) {
    if (TexLook()) {
        TTexScripts t = TexLayout();
        int up = Saturate((long long)t.Above - TexAxis());
        return lowerSide ? Saturate((long long)up - (t.Above + t.Below - 1)) : up;
    }
    TExprClass* b = Son();
    if (lowerSide) return Saturate((long long)(b ? b->MidLineDn() : 0) - Down());
    return Saturate((long long)(b ? b->MidLineUp() : 0) + Up());
}

int TExprIndex::CalcCapDY() {
    if (Twin2()) return Twin2()->CapDY();
    return Son() ? Son()->CapDY() : 0;
}

// A power of a function name (sin^2 x) leaves the argument's brackets to its content.
bool TExprIndex::ArgAlwaysBracketed() {
    return dynamic_cast<TExprFuncName*>(Son()) == nullptr;
}

int TExprIndex::CalcMultFlags() {
    return (Son() ? Son()->CalcMultFlags() : 0) | mfJoinsRight;
}

void TExprIndex::Paint(int x, int y) {
    if (TexLook()) {
        TTexScripts t = TexLayout();
        long long baseline = (long long)y + t.Above;
        if (TExprClass* sup = Twin2())
            sup->Draw(x + t.SupX, Saturate(baseline - t.SupShift - sup->TexBaseline()), alLeftTop,
                      alLeftTop);
        if (TExprClass* base = Son())
            base->Draw(x, Saturate(baseline - base->TexBaseline()), alLeftTop, alLeftTop);
        if (TExprClass* sub = Twin1())
            sub->Draw(x + t.SubX, Saturate(baseline + t.SubShift - sub->TexBaseline()), alLeftTop,
                      alLeftTop);
        return;
    }
    TAnchors a = Anchors();
    int baseTop = y + Up();
    DrawIf(Twin2(), x + a.PX, baseTop + a.PY, alLeftTop, alRightBottom);
    DrawIf(Son(), x, baseTop, alLeftTop, alLeftTop);
    DrawIf(Twin1(), x + a.IX, baseTop + a.IY, alLeftTop, alLeftTop);
}

// ---------------------------------------------------------------------------------------------
// TExprLim

// The base constructor hands the condition the full font; it is reduced here once the
// overrides are in place.
TExprLim::TExprLim(PExpr condition) : TExprParent(std::move(condition)) {
    SonFontNotify();
    SonCanvasNotify();
}

// The condition is a lower limit: script style, cramped.
void TExprLim::SonFontNotify() {
    if (Son()) Son()->SetFont(ScriptFont(true));
}

// Rule 13a: the condition's top LowerLimitGapMin below the word, and its baseline at least
// LowerLimitBaselineDropMin below the word's bottom.
int TExprLim::TexConditionTop() {
    using C = surface::TMathConstant;
    int axis = TexAxis();
    TTexTextBox word = TexTextBox(Surface(), U"lim", axis);
    long long top = word.Ascent + word.Depth;
    if (TExprClass* c = Son())
        top += std::max<long long>(MathPixels(C::LowerLimitGapMin),
                                   MathPixels(C::LowerLimitBaselineDropMin) - c->TexBaseline());
    return Saturate(top);
}

void TExprLim::SonCanvasNotify() {
    if (Son()) Son()->SetCanvas(Canvas());
}

bool TExprLim::ArgAlwaysBracketed() {
    return false;
}

int TExprLim::CalcWidth() {
    return std::max(Surface().TextWidth(kLim), WidthOf(Son()));
}

int TExprLim::CalcHeight() {
    if (TexLook()) return Saturate((long long)TexConditionTop() + HeightOf(Son()));
    return Saturate((long long)Surface().TextHeight(kLim) + HeightOf(Son()));
}

int TExprLim::CalcMidLine(bool lowerSide) {
    if (TexLook()) {
        int axis = TexAxis();
        int up = TexTextBox(Surface(), U"lim", axis).Ascent - axis;
        return lowerSide ? Saturate((long long)up - (Height() - 1)) : up;
    }
    int cy = Surface().TextHeight(kLim);
    if (!lowerSide) return cy / 2;
    return Saturate(-((cy - 1) / 2) - (long long)HeightOf(Son()));
}

void TExprLim::Paint(int x, int y) {
    if (TexLook()) {
        int axis = TexAxis();
        int cell = TexTextBox(Surface(), U"lim", axis).CellTop;
        int word = Surface().TextWidth(kLim), w = WidthOf(Son()), top = TexConditionTop();
        Surface().TextOut(x + std::max(0, (w - word) / 2), y + cell, kLim);
        DrawIf(Son(), x + std::max(0, (word - w) / 2), y + top, alLeftTop, alLeftTop);
        return;
    }
    surface::TSize lim = Surface().TextExtent(kLim);
    int w = WidthOf(Son());
    // measuring the condition may have selected its own font
    Surface().TextOut(x + std::max(0, (w - lim.cx) / 2), y, kLim);
    DrawIf(Son(), x + std::max(0, (lim.cx - w) / 2), y + lim.cy, alLeftTop, alLeftTop);
}

// ---------------------------------------------------------------------------------------------
// TExprAtValue

TExprAtValue::TExprAtValue(PExpr expression, PExpr substitution)
    : TExprBigParent(std::move(expression), std::move(substitution)) {
    Son2FontNotify();
    Son2CanvasNotify();
}

void TExprAtValue::Son2FontNotify() {
    if (Son2()) Son2()->SetFont(ReducedFont(Font()));
}

void TExprAtValue::Son2CanvasNotify() {
    if (Son2()) Son2()->SetCanvas(Canvas());
}

int TExprAtValue::CalcWidth() {
    return Saturate((long long)WidthOf(Son()) + 3LL * WX() + WidthOf(Son2()));
}

int TExprAtValue::CalcHeight() {
    return std::max(HeightOf(Son()), HeightOf(Son2()));
}

int TExprAtValue::CalcMidLine(bool lowerSide) {
    TExprClass* e = Son();
    if (lowerSide) return e ? e->MidLineDn() : 0;
    int lift = std::max(0, HeightOf(Son2()) - HeightOf(e));
    return Saturate((long long)(e ? e->MidLineUp() : 0) + lift);
}

int TExprAtValue::CalcMultFlags() {
    return Son() && (Son()->CalcMultFlags() & mfJoinsLeft) ? mfJoinsLeft : 0;
}

void TExprAtValue::Paint(int x, int y) {
    int we = WidthOf(Son()), he = HeightOf(Son()), hv = HeightOf(Son2());
    int h = std::max(he, hv);
    DrawIf(Son(), x, y + std::max(0, hv - he), alLeftTop, alLeftTop);
    SetPenAndBrush();
    Canvas()->Rectangle(x + we, y, x + we + WX(), y + h);
    // the substitution ends one row below the node's last row
    DrawIf(Son2(), x + we + 3 * WX(), y + h, alLeftTop, alRightBottom);
}

// ---------------------------------------------------------------------------------------------
// TExprCap

namespace {

bool Spanning(TCapKind kind) {
    switch (kind) {
    case ckVector:
    case ckBar:
    case ckOverline:
    case ckWideHat:
    case ckWideTilde:
    case ckWideCheck:
        return true;
    case ckDots:
    case ckHat:
    case ckTilde:
    case ckBreve:
    case ckAcute:
    case ckCheck:
    case ckGrave:
    case ckRing:
        return false;
    }
    return false;
}

// The accent's height by kind, in units of WY.
int AccentRows(TCapKind kind) {
    switch (kind) {
    case ckDots:
        return 5;
    case ckVector:
    case ckTilde:
        return 6;
    case ckHat:
        return 11;
    case ckBar:
    case ckOverline:
        return 4;
    case ckBreve:
    case ckAcute:
    case ckCheck:
    case ckGrave:
    case ckRing:
    case ckWideHat:
    case ckWideTilde:
    case ckWideCheck:
        return 6;
    }
    return 6;
}

} // namespace

TExprCap::TExprCap(PExpr base, TCapKind capKind, int pointCount)
    : TExprParent(std::move(base)), FCapKind(capKind), FPointCount(pointCount) {}

int TExprCap::Points() const {
    return std::clamp(FPointCount, 0, kMaxPoints);
}

int TExprCap::AccentWidth() {
    switch (FCapKind) {
    case ckDots:
        return Points() < 1 ? 0 : Saturate((4LL * Points() - 2) * WX());
    case ckHat:
        return Surface().TextWidth("^");
    case ckTilde:
        return Surface().TextWidth("~");
    case ckBreve:
    case ckCheck:
        return 6 * WX();
    case ckAcute:
    case ckGrave:
    case ckRing:
        return 4 * WX();
    case ckVector:
    case ckBar:
    case ckOverline:
    case ckWideHat:
    case ckWideTilde:
    case ckWideCheck:
        return 0;
    }
    return 0;
}

int TExprCap::AccentHeight() {
    return Saturate((long long)AccentRows(FCapKind) * WY());
}

// A node without ink above it (a lone sign, an ellipsis, nothing at all) gives the mark no
// reference row; the mark then sits right above the node's top.
int TExprCap::InkTop() {
    TExprClass* s = Son();
    if (!s) return 0;
    int d = s->CapDY();
    return d < 0 || d >= s->Height() ? 0 : d;
}

int TExprCap::AccentRise() {
    return std::max(0, AccentHeight() - InkTop());
}

TExprCap::TSpan TExprCap::Span() {
    TSpan sp;
    TExprClass* s = Son();
    if (s) sp.L = s->CapDXLeft(), sp.R = s->CapDXRight(), sp.W = s->Width();
    sp.C = Saturate(((long long)sp.L + sp.W + sp.R) / 2);
    sp.E = AccentWidth() / 2;
    sp.Off = Spanning(FCapKind) ? std::max(0, -sp.L) : std::max(0, sp.E - sp.C);
    return sp;
}

// Rows and columns from the node's top-left.
struct TExprCap::TTexAccent {
    quint32 Glyph = 0;
    int X = 0, Y = 0; // the accent's pen, on its baseline
    int BaseX = 0, BaseTop = 0;
    int Width = 0, Height = 0;
    int RuleRows = 0; // an overline's rule in the place of a glyph, its top at Y
};

// TeX's accent: the glyph's baseline lowered from the base's top by the base's height, at most
// AccentBaseHeight; its top-accent attachment over the base's (a lone character's attachment,
// else the middle). The wide kinds take the widest form no wider than the base.
bool TExprCap::TexAccent(TTexAccent& a) {
    if (!TexLook()) return false;
    char32_t mark = 0;
    bool wide = false;
    switch (FCapKind) {
    case ckDots: {
        static constexpr char32_t kDots[] = {U'\u0307', U'\u0308', U'\u20DB', U'\u20DC'};
        if (Points() >= 1 && Points() <= 4) mark = kDots[Points() - 1];
        break;
    }
    case ckVector:
        mark = U'\u20D7';
        break;
    case ckHat:
        mark = U'\u0302';
        break;
    case ckTilde:
        mark = U'\u0303';
        break;
    case ckBar:
        mark = U'\u0304';
        break;
    case ckOverline:
        break;
    case ckBreve:
        mark = U'\u0306';
        break;
    case ckAcute:
        mark = U'\u0301';
        break;
    case ckCheck:
        mark = U'\u030C';
        break;
    case ckGrave:
        mark = U'\u0300';
        break;
    case ckRing:
        mark = U'\u030A';
        break;
    case ckWideHat:
        mark = U'\u0302', wide = true;
        break;
    case ckWideTilde:
        mark = U'\u0303', wide = true;
        break;
    case ckWideCheck:
        mark = U'\u030C', wide = true;
        break;
    }
    if (FCapKind == ckOverline) return TexOverline(a);
    if (!mark) return false;
    TExprClass* base = Son();
    const int baseWidth = base ? base->Width() : 0;
    const int baseHeight = base ? base->Height() : 0;
    const int ascent = base ? std::clamp(base->TexBaseline(), 0, baseHeight) : 0;
    TCanvas& c = Surface();
    const surface::TMathTable* table = c.MathTable();
    if (!table) return false;
    const double scale = c.MathScale();
    double baseAttach = baseWidth / 2.0;
    if (auto* simple = dynamic_cast<TExprSimple*>(base)) {
        const std::u32string chars = simple->DrawnChars();
        if (quint32 g = chars.size() == 1 ? c.GlyphIndex(chars[0]) : 0; g != 0)
            if (std::optional<int> at = table->TopAccentAttachment(g)) baseAttach = *at * scale;
    }
    a.Glyph = c.GlyphIndex(mark);
    if (a.Glyph == 0) return false;
    if (wide) {
        std::span<const surface::TGlyphVariant> forms = table->Variants(a.Glyph, false);
        for (const surface::TGlyphVariant& form : forms)
            if (form.Advance * scale <= baseWidth) a.Glyph = form.Glyph;
        if (!forms.empty() && forms.front().Advance * scale > baseWidth)
            a.Glyph = forms.front().Glyph;
    }
    const surface::TGlyphMetrics m = c.GlyphIndexMetrics(a.Glyph);
    const std::optional<int> attachment = table->TopAccentAttachment(a.Glyph);
    const double attach = attachment ? *attachment * scale : m.CellIncX / 2.0;
    const double accentBase = table->Constant(surface::TMathConstant::AccentBaseHeight) * scale;
    a.X = Round(baseAttach - attach);
    a.Y = Round(std::min<double>(ascent, accentBase));
    const int top = std::min(0, a.Y - m.OriginY);
    const int left = std::min(0, a.X + m.OriginX);
    const int right = std::max(baseWidth, a.X + m.OriginX + m.BlackBoxX);
    a.BaseX = -left, a.BaseTop = -top;
    a.X -= left, a.Y -= top;
    a.Width = right - left;
    a.Height = baseHeight - top;
    return true;
}

// TeX's overline (rule 9): a rule OverbarRuleThickness thick as wide as the base,
// OverbarVerticalGap above it, with OverbarExtraAscender of room above the rule.
bool TExprCap::TexOverline(TTexAccent& a) {
    TCanvas& c = Surface();
    const surface::TMathTable* table = c.MathTable();
    if (!table) return false;
    using K = surface::TMathConstant;
    auto px = [&](K k) { return Round(table->Constant(k) * c.MathScale()); };
    TExprClass* base = Son();
    a.RuleRows = std::max(1, px(K::OverbarRuleThickness));
    a.Y = px(K::OverbarExtraAscender);
    a.BaseTop = a.Y + a.RuleRows + px(K::OverbarVerticalGap);
    a.Width = base ? base->Width() : 0;
    a.Height = a.BaseTop + (base ? base->Height() : 0);
    return true;
}

int TExprCap::CalcWidth() {
    if (TTexAccent a; TexAccent(a)) return a.Width;
    TSpan sp = Span();
    if (Spanning(FCapKind))
        return Saturate((long long)sp.W + std::max(0, -sp.L) + std::max(0, sp.R));
    return Saturate((long long)std::max(sp.C, sp.E) +
                    std::max((long long)sp.W - sp.C, (long long)sp.E));
}

int TExprCap::CalcHeight() {
    if (TTexAccent a; TexAccent(a)) return a.Height;
    return Saturate((long long)HeightOf(Son()) + AccentRise());
}

int TExprCap::CalcMidLine(bool lowerSide) {
    TExprClass* s = Son();
    if (TTexAccent a; !lowerSide && TexAccent(a)) return a.BaseTop + (s ? s->MidLineUp() : 0);
    if (lowerSide) return s ? s->MidLineDn() : 0;
    return Saturate((long long)(s ? s->MidLineUp() : 0) + AccentRise());
}

int TExprCap::CalcPowerXPos() {
    TExprClass* s = Son();
    return s && Width() == s->Width() ? s->PowerXPos() : Width();
}

int TExprCap::CalcIndexXPos() {
    TExprClass* s = Son();
    if (TTexAccent a; TexAccent(a))
        return Saturate((long long)a.BaseX + (s ? s->CalcIndexXPos() : 0));
    return Saturate((long long)Span().Off + (s ? s->CalcIndexXPos() : 0));
}

int TExprCap::CalcPowerYPos() {
    TExprClass* s = Son();
    if (TTexAccent a; TexAccent(a))
        return Saturate((long long)(s ? s->PowerYPos() : 0) + a.BaseTop);
    return Saturate((long long)(s ? s->PowerYPos() : 0) + AccentRise());
}

int TExprCap::CalcCapDY() {
    return std::max(0, InkTop() - AccentHeight());
}

int TExprCap::CalcMultFlags() {
    return Son() ? Son()->CalcMultFlags() : 0;
}

void TExprCap::Paint(int x, int y) {
    if (TTexAccent a; TexAccent(a)) {
        DrawIf(Son(), x + a.BaseX, y + a.BaseTop, alLeftTop, alLeftTop);
        SetPenAndBrush();
        if (a.RuleRows > 0)
            Canvas()->Rectangle(x + a.X, y + a.Y, x + a.X + a.Width, y + a.Y + a.RuleRows);
        else
            Surface().GlyphOut(x + a.X, y + a.Y, a.Glyph);
        return;
    }
    TSpan sp = Span();
    int rise = AccentRise();
    DrawIf(Son(), x + sp.Off, y + rise, alLeftTop, alLeftTop);
    int t = y + rise + InkTop() - WY(); // one stroke above the top of the ink
    SetPenAndBrush();
    TCanvas& c = *Canvas();
    c.SetBkMode(surface::bkTransparent);
    int x0 = x + std::max(0, sp.L);
    int x1 = x + Width() + std::min(0, sp.R);
    int a = x + sp.Off + sp.C - sp.E;
    int wx = WX(), wy = WY();
    switch (FCapKind) {
    case ckDots:
        for (long long i = 0, n = Points(); i < n; ++i) {
            long long step = 4LL * wx * i;
            if (step > kMaxExtent) break; // beyond the node's saturated width
            int left = a + int(step);
            c.Ellipse(left, t - 3 * wy, left + 2 * wx, t - wy);
        }
        break;
    case ckVector:
        PaintArrow(x0, x1, t);
        break;
    case ckHat:
        Surface().TextOut(a, t - Round(15 * RY()), "^");
        break;
    case ckTilde:
        Surface().TextOut(a, t - Round(18.5L * RY()), "~");
        break;
    case ckBar:
    case ckOverline:
        Surface();
        c.Rectangle(x0, t - 2 * wy, x1, t - wy);
        break;
    case ckBreve:
    case ckAcute:
    case ckCheck:
    case ckGrave:
    case ckRing:
    case ckWideHat:
    case ckWideTilde:
    case ckWideCheck:
        PaintMark(a, x0, x1, t - 5 * wy, t - wy);
        break;
    }
}

void TExprCap::PaintMark(int a, int x0, int x1, int top, int bottom) {
    TCanvas& c = *Canvas();
    int wx = WX(), wy = WY(), w = AccentWidth(), h = bottom - top;
    std::vector<surface::TPoint> pts;
    // a curve of n steps along the columns from x0 to x1, its rows given by f(0..1), and back
    // along the same rows wy lower: a stroke of even thickness
    auto stroke = [&](int from, int to, auto f) {
        constexpr int n = 16;
        for (int i = 0; i <= n; ++i)
            pts.push_back({from + Round((long double)(to - from) * i / n),
                           top + Round(f(i / (long double)n))});
        for (int i = n; i >= 0; --i)
            pts.push_back({from + Round((long double)(to - from) * i / n),
                           top + Round(f(i / (long double)n)) + wy});
    };
    constexpr long double kPi = 3.14159265358979323846L;
    int thin = std::max(1, wx);
    switch (FCapKind) {
    case ckBreve:
        stroke(a, a + w, [&](long double u) { return (h - wy) * std::sin(kPi * u); });
        break;
    case ckAcute:
        pts = {{a, bottom}, {a + thin, bottom}, {a + w, top}, {a + w - 2 * thin, top}};
        break;
    case ckGrave:
        pts = {{a + w - thin, bottom}, {a + w, bottom}, {a + 2 * thin, top}, {a, top}};
        break;
    case ckCheck:
    case ckWideCheck: {
        int from = FCapKind == ckCheck ? a : x0, to = FCapKind == ckCheck ? a + w : x1;
        int mid = from + (to - from) / 2;
        pts = {{from, top},
               {from + 2 * thin, top},
               {mid, bottom - 2 * wy},
               {to - 2 * thin, top},
               {to, top},
               {mid + thin / 2 + 1, bottom},
               {mid - thin / 2 - 1, bottom}};
        break;
    }
    case ckWideHat: {
        int mid = x0 + (x1 - x0) / 2;
        pts = {{x0, bottom},           {mid - thin / 2 - 1, top}, {mid + thin / 2 + 1, top},
               {x1, bottom},           {x1 - 2 * thin, bottom},   {mid, top + 2 * wy},
               {x0 + 2 * thin, bottom}};
        break;
    }
    case ckWideTilde:
        stroke(x0, x1, [&](long double u) { return (h - wy) * (1 - std::sin(2 * kPi * u)) / 2; });
        break;
    case ckRing: {
        c.Pen.Width = wy;
        c.Brush.Style = surface::TBrushStyle::Clear;
        int half = wy / 2;
        c.Ellipse(a + half, top + half, a + w - half, bottom - half);
        SetPenAndBrush();
        return;
    }
    case ckDots:
    case ckVector:
    case ckHat:
    case ckTilde:
    case ckBar:
    case ckOverline:
        return;
    }
    c.Polygon(pts);
}

// A shaft WY rows thick ending in a head 3·WY high and 2·WY long; an even WY splits the tip
// into two vertices so that it is centred on the shaft.
void TExprCap::PaintArrow(int x0, int x1, int t) {
    int wy = WY(), head = x1 - 2 * wy, tipY = t - 3 * wy + wy / 2;
    std::vector<surface::TPoint> pts = {{x0, t - 3 * wy}, {head, t - 3 * wy}, {head, t - 4 * wy}};
    if (wy % 2 == 0) pts.push_back({x1 - 1, tipY - 1});
    pts.push_back({x1 - 1, tipY});
    pts.insert(pts.end(), {{head, t - wy - 1}, {head, t - 2 * wy - 1}, {x0, t - 2 * wy - 1}});
    Canvas()->Polygon(pts);
}

} // namespace mathpic::engine