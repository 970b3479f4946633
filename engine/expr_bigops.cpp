#include "expr_bigops.h"

#include "expr_layout.h"
#include "expr_symbols.h"
#include "surface/math_table.h"

#include <algorithm>
#include <array>
#include <climits>
#include <span>
#include <typeinfo>
#include <vector>

namespace mathpic::engine {

using surface::TPoint;

namespace {

// Outline points in ten-thousandths of the sign height, ty pointing up; every group of three
// points after the first is one cubic Bezier segment.
struct TOutlinePoint {
    short TX, TY;
};

constexpr TOutlinePoint kSummaOutline[] = {
    {3695, -2777},  {3695, -2777},  {3480, -2734},  {3480, -2734},  {3297, -3475},  {3050, -3776},
    {2642, -3904},  {2342, -4001},  {2062, -4044},  {1815, -4044},  {1815, -4044},  {-2578, -4044},
    {-2578, -4044}, {-2578, -4044}, {795, 499},     {795, 499},     {795, 499},     {-2213, 4570},
    {-2213, 4570},  {-2213, 4570},  {1761, 4570},   {1761, 4570},   {2546, 4570},   {2975, 4184},
    {3093, 3195},   {3093, 3195},   {3308, 3195},   {3308, 3195},   {3308, 3195},   {3158, 5000},
    {3158, 5000},   {3158, 5000},   {-3695, 5000},  {-3695, 5000},  {-3695, 5000},  {-3695, 4807},
    {-3695, 4807},  {-3695, 4807},  {-107, 38},     {-107, 38},     {-107, 38},     {-3695, -4796},
    {-3695, -4796}, {-3695, -4796}, {-3695, -5000}, {-3695, -5000}, {-3695, -5000}, {3351, -5000},
    {3351, -5000},
};

constexpr TOutlinePoint kProdOutline[] = {
    {2132, -3958},  {2132, -4560},  {1896, -4796},  {1262, -4796},  {1262, -4796},  {1080, -4796},
    {1080, -4796},  {1080, -4796},  {1080, -5000},  {1080, -5000},  {1080, -5000},  {4281, -5000},
    {4281, -5000},  {4281, -5000},  {4281, -4796},  {4281, -4796},  {4281, -4796},  {4087, -4796},
    {4087, -4796},  {3464, -4796},  {3228, -4560},  {3228, -3958},  {3228, -3958},  {3228, 3969},
    {3228, 3969},   {3228, 4560},   {3464, 4807},   {4087, 4807},   {4087, 4807},   {4281, 4807},
    {4281, 4807},   {4281, 4807},   {4281, 5000},   {4281, 5000},   {4281, 5000},   {-4280, 5000},
    {-4280, 5000},  {-4280, 5000},  {-4280, 4807},  {-4280, 4807},  {-4280, 4807},  {-4097, 4807},
    {-4097, 4807},  {-3453, 4807},  {-3217, 4560},  {-3217, 3969},  {-3217, 3969},  {-3217, -3958},
    {-3217, -3958}, {-3217, -4560}, {-3464, -4796}, {-4097, -4796}, {-4097, -4796}, {-4280, -4796},
    {-4280, -4796}, {-4280, -4796}, {-4280, -5000}, {-4280, -5000}, {-4280, -5000}, {-1068, -5000},
    {-1068, -5000}, {-1068, -5000}, {-1068, -4796}, {-1068, -4796}, {-1068, -4796}, {-1262, -4796},
    {-1262, -4796}, {-1895, -4796}, {-2143, -4560}, {-2143, -3958}, {-2143, -3958}, {-2143, 4581},
    {-2143, 4581},  {-2143, 4581},  {2132, 4581},   {2132, 4581},
};

// The integral sign spans 0..2687 in tx; the contour integral shifts it by kCircShift to
// centre it on its column.
constexpr TOutlinePoint kIntegralOutline[] = {
    {960, 355},    {960, -259},   {979, -969},   {1017, -1756}, {1065, -2630}, {1190, -3311},
    {1190, -3964}, {1190, -4175}, {1113, -4251}, {998, -4251},  {835, -4251},  {653, -3944},
    {441, -3944},  {192, -3944},  {0, -4136},    {0, -4424},    {0, -4760},    {240, -5000},
    {576, -5000},  {825, -5000},  {1036, -4894}, {1209, -4674}, {1478, -4347}, {1622, -3704},
    {1651, -2764}, {1699, -1104}, {1727, -154},  {1727, 67},    {1727, 873},   {1660, 1929},
    {1545, 3253},  {1516, 3580},  {1497, 3810},  {1497, 3944},  {1497, 4165},  {1583, 4251},
    {1689, 4251},  {1843, 4251},  {2092, 3983},  {2246, 3983},  {2495, 3983},  {2687, 4184},
    {2687, 4482},  {2687, 4741},  {2409, 5000},  {2092, 5000},  {1795, 5000},  {1459, 4789},
    {1286, 4367},  {1152, 4040},  {1075, 3628},  {1056, 3138},
};

constexpr TOutlinePoint kOuterCircle[] = {
    {1343, 1343},  {604, 1343},  {0, 739},  {0, 0},      {0, -739},    {604, -1343}, {1343, -1343},
    {2082, -1343}, {2686, -739}, {2686, 0}, {2686, 739}, {2082, 1343}, {1343, 1343},
};

constexpr TOutlinePoint kInnerCircle[] = {
    {1343, 1037},  {757, 1037},  {306, 568}, {306, 0},    {306, -568},  {757, -1037}, {1343, -1037},
    {1928, -1037}, {2380, -568}, {2380, 0},  {2380, 568}, {1928, 1037}, {1343, 1037},
};

static_assert(std::size(kSummaOutline) % 3 == 1 && std::size(kProdOutline) % 3 == 1 &&
              std::size(kIntegralOutline) % 3 == 1 && std::size(kOuterCircle) % 3 == 1 &&
              std::size(kInnerCircle) % 3 == 1);

constexpr int kCircShift = -1343;

// A row of more signs than this would be wider than any picture; the bound keeps the width
// arithmetic and the painting loop finite.
constexpr int kMaxSigns = 1000;

constexpr long double kSummaFactor = 0.739L;
constexpr long double kProdFactor = 0.8561L;
constexpr long double kIntegralFactor = 0.2687L;

// Coordinates are summed in 64 bits and clamped, so no size can overflow them.
TPoint At(long long x, long long y) {
    return {ClampToInt(x), ClampToInt(y)};
}

// CalcMultFlags bits of an operand enclosed in brackets on the left or the right.
constexpr int kBracketedFlags = mfRoundBracketed | mfBracketed;

// Round((factor * h * dpiX) / dpiY): a width at the canvas's aspect.
int ScaledWidth(TCanvas& canvas, int h, long double factor) {
    return Round((long double)h * factor * canvas.GetDeviceCaps(surface::dcLogPixelsX) /
                 canvas.GetDeviceCaps(surface::dcLogPixelsY));
}

// Points of a table about the centre (cx, ay) of a sign of height h, tx scaled by k.
std::vector<TPoint> Outline(std::span<const TOutlinePoint> table, int h, long double k, int cx,
                            int ay, int shiftX = 0) {
    std::vector<TPoint> pts;
    pts.reserve(table.size());
    for (const TOutlinePoint& p : table)
        pts.push_back({ClampToInt((long long)cx + Round((p.TX + shiftX) / 10000.0L * h * k)),
                       ClampToInt((long long)ay - Round(p.TY / 10000.0L * h))});
    return pts;
}

void FillFigure(TExprClass& node, std::span<const TPoint> pts) {
    TCanvas& c = *node.Canvas();
    c.BeginPath();
    c.PolyBezier(pts);
    c.EndPath();
    node.SetPenAndBrush();
    c.StrokeAndFillPath();
}

// The odd width of a small integral sign, so the stem has a middle column, and the radii of
// its hooks. R counts horizontal pixels; the vertical radius divides it by the aspect so that
// the hooks and the ring stay round on a device with unequal resolutions, as the outlines do.
struct TSmallIntegral {
    int W0, R, RY;
};

TSmallIntegral SmallIntegral(int h, long double k) {
    int w0 = Round(kIntegralFactor * h * k);
    if (w0 % 2 == 0) w0 = ClampToInt((long long)w0 + 1);
    int r = w0 / 2;
    return {w0, r, Round(r / k)};
}

// The two hooks and the slanted stem of a small integral sign, with the pen and brush as set.
void SmallIntegralShape(TCanvas& c, int h, long double k, int x, int top) {
    TSmallIntegral g = SmallIntegral(h, k);
    long long t1 = std::max(1, Round(0.1L * h)), t2 = std::max(1, Round(0.05L * h * k));
    long long m = std::max(1, g.RY / 2);
    long long X = x, T = top, r = g.R;
    c.Ellipse(ClampToInt(X + r + 1), top, ClampToInt(X + g.W0), ClampToInt(T + g.RY));
    c.Ellipse(x, ClampToInt(T + h - g.RY), ClampToInt(X + r), ClampToInt(T + h));
    long long upper = T + m + 1, lower = T + h - m - 2;
    const TPoint stem[] = {
        {ClampToInt(X + r), ClampToInt(upper)},
        {ClampToInt(X + r - t2), ClampToInt(upper + 2 * t1)},
        {ClampToInt(X + r - t2), ClampToInt(lower - 4 * t1)},
        {ClampToInt(X + r), ClampToInt(lower)},
        {ClampToInt(X + r + t2), ClampToInt(lower - 2 * t1)},
        {ClampToInt(X + r + t2), ClampToInt(upper + 4 * t1)},
    };
    c.Polygon(stem);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TExprGroupOp

TExprGroupOp::TExprGroupOp(PExpr operand, PExpr lower, PExpr upper)
    : TExprTwinParent(std::move(operand), std::move(lower), std::move(upper)) {}

int TExprGroupOp::SymbolHeight() {
    if (FToChange & tcOwn11) {
        FSymbolHeight = CalcSymbolHeight();
        FToChange &= ~std::uint32_t(tcOwn11);
    }
    return FSymbolHeight;
}

int TExprGroupOp::SymbolWidth() {
    if (FToChange & tcOwn10) {
        FSymbolWidth = CalcSymbolWidth();
        FToChange &= ~std::uint32_t(tcOwn10);
    }
    return FSymbolWidth;
}

long double TExprGroupOp::Aspect() {
    return (long double)Canvas()->GetDeviceCaps(surface::dcLogPixelsX) /
           Canvas()->GetDeviceCaps(surface::dcLogPixelsY);
}

// Nested operators share one sign height: an operator inside an unbracketed operand takes
// the height of the inner one.
int TExprGroupOp::CalcSymbolHeight() {
    TExprClass* operand = Son();
    if (auto* chain = dynamic_cast<TExprChain*>(operand);
        chain && !(chain->CalcMultFlags() & kBracketedFlags)) {
        for (TExprClass* m = chain->Son(); m; m = m->Next())
            if (auto* inner = dynamic_cast<TExprGroupOp*>(m)) return inner->SymbolHeight();
    } else if (auto* inner = dynamic_cast<TExprGroupOp*>(operand)) {
        return inner->SymbolHeight();
    }
    int e =
        operand ? std::max(operand->MidLineUp(), ClampToInt(-(long long)operand->MidLineDn())) : 0;
    e = std::max(e, Surface().TextHeight("A") / 2);
    return Round(2.25L * e);
}

// The room a limit needs, or 2 WY without one; never less than the operand reaches beyond
// the sign, so that a nested operator's limits (at any depth, also inside a chain) and a tall
// member next to it stay inside this node.
int TExprGroupOp::Extent(bool lower) {
    TExprClass* limit = lower ? Twin1() : Twin2();
    long long room = limit ? limit->Height() : 2LL * WY();
    if (TExprClass* operand = Son()) {
        int h = SymbolHeight();
        long long beyond = lower ? -(long long)operand->MidLineDn() - (h - 1) / 2
                                 : (long long)operand->MidLineUp() - h / 2;
        room = std::max(room, beyond);
    }
    return ClampToInt(room);
}

int TExprGroupOp::ColumnWidth() {
    int m = SymbolWidth();
    if (Twin1()) m = std::max(m, Twin1()->Width());
    if (Twin2()) m = std::max(m, Twin2()->Width());
    return m;
}

// Rows and columns from the node's top-left.
struct TExprGroupOp::TTexLayout {
    quint32 Glyph = 0;
    int SignX = 0, SignTop = 0, SignInkTop = 0; // the ink's top row and its rise above the pen
    int UpperX = 0, UpperTop = 0, LowerX = 0, LowerTop = 0;
    int OperandX = 0;
    int Width = 0, Height = 0, Axis = 0;
};

constexpr double kLimitPaddingEm = 0.1;

// The sign is centred on the axis (TeX's rule 13), in display style the face's first form at
// least DisplayOperatorMinHeight tall. Limits above and below clear the sign by
// UpperLimitGapMin and LowerLimitGapMin with their baselines UpperLimitBaselineRiseMin above and
// LowerLimitBaselineDropMin below it, shifted by half the italic correction each way (rule 13a);
// limits beside an integral are its scripts (rule 18): the upper one raised SuperscriptShiftUp
// or to SuperscriptBaselineDropMax below the sign's top, the lower one SubscriptShiftDown or
// TeX's sub_drop below its bottom (TexSubscriptDrop). A math face's sign spans its italic
// correction, so the upper one stands at its right (its advance) and the lower one that much
// further left.
bool TExprGroupOp::TexLayout(TTexLayout& l) {
    if (!TexLook() || TexCharacter() == 0) return false;
    TCanvas& c = Surface();
    const surface::TMathTable* table = c.MathTable();
    quint32 base = table ? c.GlyphIndex(TexCharacter()) : 0;
    if (base == 0) return false;
    using K = surface::TMathConstant;
    const double scale = c.MathScale(), em = c.Em();
    auto px = [&](K k) { return table->Constant(k) * scale; };
    l.Glyph = base;
    // a sign the TeX reader sets in text style has a bare placeholder for its operand, one in
    // display style a strut, whatever style the font carries
    const TExprClass* filler = Son();
    const bool placeholder = filler && typeid(*filler) == typeid(TExprClass);
    if (Font().MathStyle() == TMathStyle::Display && !placeholder)
        if (auto form = table->VariantFor(base, true, table->Constant(K::DisplayOperatorMinHeight)))
            l.Glyph = form->Glyph;
    const surface::TGlyphMetrics sign = c.GlyphIndexMetrics(l.Glyph);
    // A face that gives no italic correction for a slanted sign (STIX Math's display
    // integral) lets its ink run past the advance: that overhang is the sign's correction,
    // and the sign reaches to its ink.
    const std::optional<int> corrected = table->ItalicCorrection(l.Glyph);
    const int overhang = std::max(0, sign.OriginX + sign.BlackBoxX - sign.CellIncX);
    const int italic = corrected ? Round(*corrected * scale) : overhang;
    const int signRight = sign.CellIncX + (corrected ? 0 : overhang);
    const double axis = px(K::AxisHeight);
    // a node's baseline below its top: its axis and the axis height at its own size
    auto baseline = [&](TExprClass* n) {
        long double ratio = n->Font().Height() < 0 && em > 0 ? -n->Font().Height() / em : 1;
        return n->MidLineUp() + double(axis * ratio);
    };

    // rows from the axis, x from the sign's pen
    const int signTop = -(sign.BlackBoxY / 2), signBottom = signTop + sign.BlackBoxY;
    const double signBaseline = axis;
    int top = signTop, bottom = signBottom;
    int left = 0, right = signRight;
    int upperX = 0, upperTop = 0, lowerX = 0, lowerTop = 0;
    TExprClass* upper = Twin2();
    TExprClass* lower = Twin1();
    if (TexLimitsBeside()) {
        if (upper) {
            double rise = std::max(px(K::SuperscriptShiftUp),
                                   signBaseline - signTop - px(K::SuperscriptBaselineDropMax));
            upperX = signRight;
            upperTop = Round(signBaseline - rise - baseline(upper));
        }
        if (lower) {
            double drop = std::max(px(K::SubscriptShiftDown),
                                   signBottom - signBaseline + TexSubscriptDrop(*table, em));
            lowerX = signRight - italic;
            lowerTop = Round(signBaseline + drop - baseline(lower));
        }
    } else {
        const int column =
            std::max({sign.CellIncX, upper ? upper->Width() : 0, lower ? lower->Width() : 0});
        l.SignX = (column - sign.CellIncX) / 2;
        if (upper) {
            double depth = std::max(0.0, upper->Height() - baseline(upper));
            double gap =
                std::max(px(K::UpperLimitGapMin), px(K::UpperLimitBaselineRiseMin) - depth);
            upperX = (column - upper->Width() + italic) / 2 - l.SignX;
            upperTop = signTop - Round(gap) - upper->Height();
        }
        if (lower) {
            double height = std::max(0.0, baseline(lower));
            double gap =
                std::max(px(K::LowerLimitGapMin), px(K::LowerLimitBaselineDropMin) - height);
            lowerX = (column - lower->Width() - italic) / 2 - l.SignX;
            lowerTop = signBottom + Round(gap);
        }
        l.SignX = 0;
    }
    // rule 13a pads limits above and below by big_op_spacing5, 0.1 em in cmex10, which the MATH
    // table has no constant for
    const int pad = TexLimitsBeside() ? 0 : Round(kLimitPaddingEm * em);
    if (upper) {
        top = std::min(top, upperTop - pad), bottom = std::max(bottom, upperTop + upper->Height());
        left = std::min(left, upperX), right = std::max(right, upperX + upper->Width());
    }
    if (lower) {
        top = std::min(top, lowerTop);
        bottom = std::max(bottom, lowerTop + lower->Height() + pad);
        left = std::min(left, lowerX), right = std::max(right, lowerX + lower->Width());
    }
    if (TexLimitsBeside() && (upper || lower)) right += Round(px(K::SpaceAfterScript));
    int operandX = right;
    // the strut that sizes the classic sign has no place beside the face's display form
    TExprClass* operand = dynamic_cast<TExprStrut*>(Son()) ? nullptr : Son();
    if (operand) {
        top = std::min(top, -operand->MidLineUp());
        bottom = std::max(bottom, operand->Height() - operand->MidLineUp());
        right += operand->Width();
    }
    l.SignX = -left;
    l.SignTop = signTop - top;
    l.SignInkTop = sign.OriginY;
    l.UpperX = upperX - left, l.UpperTop = upperTop - top;
    l.LowerX = lowerX - left, l.LowerTop = lowerTop - top;
    l.OperandX = operandX - left;
    l.Width = right - left;
    l.Height = bottom - top;
    l.Axis = -top;
    return true;
}

int TExprGroupOp::CalcWidth() {
    if (TTexLayout l; TexLayout(l)) return l.Width;
    long long operand = Son() ? Son()->Width() : 0;
    return ClampToInt(ColumnWidth() + operand + 5LL * WX());
}

int TExprGroupOp::CalcHeight() {
    if (TTexLayout l; TexLayout(l)) return l.Height;
    return ClampToInt((long long)Extent(true) + SymbolHeight() + Extent(false));
}

int TExprGroupOp::CalcMidLine(bool lowerSide) {
    if (TTexLayout l; TexLayout(l)) return lowerSide ? l.Axis + 1 - l.Height : l.Axis;
    int h = SymbolHeight();
    if (lowerSide) return ClampToInt(-((long long)Extent(true) + (h - 1) / 2));
    return ClampToInt((long long)Extent(false) + h / 2);
}

void TExprGroupOp::Paint(int x, int y) {
    if (TTexLayout l; TexLayout(l)) {
        if (Twin2()) Twin2()->Draw(x + l.UpperX, y + l.UpperTop, alLeftTop, alLeftTop);
        if (Twin1()) Twin1()->Draw(x + l.LowerX, y + l.LowerTop, alLeftTop, alLeftTop);
        if (Son() && !dynamic_cast<TExprStrut*>(Son()))
            Son()->Draw(x + l.OperandX, y + l.Axis, alLeftTop, alCentre);
        Surface().GlyphOut(x + l.SignX, y + l.SignTop + l.SignInkTop, l.Glyph);
        return;
    }
    int m = ColumnWidth();
    int cx = ClampToInt((long long)x + m / 2 + 2LL * WX());
    int ay = ClampToInt((long long)y + MidLineUp());
    int h = SymbolHeight(), hh = h / 2;
    if (Twin2()) Twin2()->Draw(cx, ClampToInt((long long)ay - hh), alCentre, alRightBottom);
    if (Twin1()) Twin1()->Draw(cx, ClampToInt((long long)ay + hh), alCentre, alLeftTop);
    if (hh >= 28)
        PaintSymbol(cx, ay);
    else
        PaintSmallSymbol(cx, ay);
    if (Son()) Son()->Draw(ClampToInt((long long)x + m + 5LL * WX()), ay, alLeftTop, alCentre);
}

// ---------------------------------------------------------------------------------------------
// TExprSumma

int TExprSumma::CalcSymbolWidth() {
    return ScaledWidth(*Canvas(), SymbolHeight(), kSummaFactor);
}

void TExprSumma::PaintSymbol(int x, int y) {
    FillFigure(*this, Outline(kSummaOutline, SymbolHeight(), Aspect(), x, y));
}

void TExprSumma::PaintSmallSymbol(int x, int y) {
    long double k = Aspect();
    long long h = SymbolHeight(), w = ScaledWidth(*Canvas(), h, kSummaFactor);
    long long t1 = std::max(1, Round(0.1L * h)), t2 = std::max(1, Round(0.05L * h * k)),
              t3 = std::max(1, Round(0.1L * h * k));
    long long L = x - w / 2, T = y - h / 2, R = L + w - 1, B = T + h;
    const TPoint pts[] = {
        At(L, T),
        At(R, T),
        At(R, T + 2 * t1),
        At(R - t2 + 1, T + t1),
        At(R - t2 + 1, T + t1 - 1),
        At(L + t3 - 1, T + t1 - 1),
        At(x + t3, y),
        At(L + t3 - 1, B - t1),
        At(R - t2 + 1, B - t1),
        At(R - t2 + 1, B - 2 * t1),
        At(R, B - 2 * t1),
        At(R, B - 1),
        At(L, B - 1),
        At(L, B - t1),
        At(x + 1LL, y),
        At(L, T + t1 - 1),
    };
    SetPenAndBrush();
    Canvas()->Polygon(pts);
}

// ---------------------------------------------------------------------------------------------
// TExprProd

int TExprProd::CalcSymbolWidth() {
    return ScaledWidth(*Canvas(), SymbolHeight(), kProdFactor);
}

void TExprProd::PaintSymbol(int x, int y) {
    FillFigure(*this, Outline(kProdOutline, SymbolHeight(), Aspect(), x, y));
}

void TExprProd::PaintSmallSymbol(int x, int y) {
    long double k = Aspect();
    long long h = SymbolHeight(), w = ScaledWidth(*Canvas(), h, kProdFactor);
    long long t1 = std::max(1, Round(0.05L * h)), t = std::max(1, Round(0.1L * h * k));
    long long L = x - w / 2, T = y - h / 2, R = L + w - 1, B = T + h;
    const TPoint pts[] = {
        At(L, T),
        At(R, T),
        At(R, T + t1 - 1),
        At(R - t, T + t1 - 1),
        At(R - t, B - t1),
        At(R, B - t1),
        At(R, B - 1),
        At(L + w - 3 * t, B - 1),
        At(L + w - 3 * t, B - t1),
        At(L + w - 2 * t, B - t1),
        At(L + w - 2 * t, T + t1 - 1),
        At(L + 2 * t - 1, T + t1 - 1),
        At(L + 2 * t - 1, B - t1),
        At(L + 3 * t - 1, B - t1),
        At(L + 3 * t - 1, B - 1),
        At(L, B - 1),
        At(L, B - t1),
        At(L + t, B - t1),
        At(L + t, T + t1 - 1),
        At(L, T + t1 - 1),
    };
    SetPenAndBrush();
    Canvas()->Polygon(pts);
}

// ---------------------------------------------------------------------------------------------
// TExprCirc

int TExprCirc::CalcSymbolWidth() {
    return ScaledWidth(*Canvas(), SymbolHeight(), kIntegralFactor);
}

// The ring is one path of two figures: the alternate fill leaves the inner circle open.
void TExprCirc::PaintSymbol(int x, int y) {
    int h = SymbolHeight();
    long double k = Aspect();
    FillFigure(*this, Outline(kIntegralOutline, h, k, x, y, kCircShift));
    TCanvas& c = *Canvas();
    c.BeginPath();
    c.PolyBezier(Outline(kOuterCircle, h, k, x, y, kCircShift));
    c.PolyBezier(Outline(kInnerCircle, h, k, x, y, kCircShift));
    c.EndPath();
    c.StrokeAndFillPath();
}

void TExprCirc::PaintSmallSymbol(int x, int y) {
    int h = SymbolHeight();
    long double k = Aspect();
    TSmallIntegral g = SmallIntegral(h, k);
    TCanvas& c = *Canvas();
    TColor color = GetColor();
    c.Pen.Style = surface::TPenStyle::Solid;
    c.Pen.Width = 1;
    c.Pen.Color = color;
    c.Brush.Style = surface::TBrushStyle::Clear;
    long long X = x, Y = y;
    c.Ellipse(ClampToInt(X - g.R), ClampToInt(Y - g.RY), ClampToInt(X + g.R + 1),
              ClampToInt(Y + g.RY + 1));
    c.Brush.Style = surface::TBrushStyle::Solid;
    c.Brush.Color = color;
    SmallIntegralShape(c, h, k, ClampToInt(X - g.W0 / 2), ClampToInt(Y - h / 2));
}

// ---------------------------------------------------------------------------------------------
// TExprIntegral

TExprIntegral::TExprIntegral(PExpr operand, PExpr lower, PExpr upper, int signCount)
    : TExprGroupOp(std::move(operand), std::move(lower), std::move(upper)), FSignCount(signCount) {}

char32_t TExprIntegral::TexCharacter() const {
    static constexpr char32_t kSigns[] = {U'\u222B', U'\u222C', U'\u222D', U'\u2A0C'};
    return FSignCount >= 1 && FSignCount <= 4 ? kSigns[FSignCount - 1] : 0;
}

// The ellipsis of the form with a count of 0 is measured in this node's own font, so the
// width does not depend on what the canvas measured last.
int TExprIntegral::CalcSymbolWidth() {
    long long s = ScaledWidth(*Canvas(), SymbolHeight(), kIntegralFactor), wx = WX();
    if (FSignCount >= 1) {
        long long n = std::min(FSignCount, kMaxSigns);
        return ClampToInt(s * n + (n - 1) * wx);
    }
    return ClampToInt(3 * s + 4 * wx + Surface().TextExtentW(u'\u2026').cx);
}

void TExprIntegral::PaintSymbol(int x, int y) {
    PaintRow(x, y, false);
}
void TExprIntegral::PaintSmallSymbol(int x, int y) {
    PaintRow(x, y, true);
}

void TExprIntegral::PaintRow(int x, int y, bool small) {
    int h = SymbolHeight();
    long long s = ScaledWidth(*Canvas(), h, kIntegralFactor), wx = WX(), w = SymbolWidth();
    long long left = x - w / 2, top = (long long)y - h / 2;
    auto sign = [&](long long at) {
        if (small)
            PaintSmallSign(h, ClampToInt(at), ClampToInt(top));
        else
            PaintSign(h, ClampToInt(at), ClampToInt(top));
    };
    if (FSignCount >= 1) {
        int n = std::min(FSignCount, kMaxSigns);
        for (int i = 0; i < n; ++i)
            sign(left + i * (s + wx));
        return;
    }
    sign(left);
    sign(left + s + wx);
    TCanvas& c = *Canvas();
    // The ellipsis takes the canvas font as it stands: the last limit's, or this node's.
    c.SetBkMode(surface::bkTransparent);
    c.TextOutW(ClampToInt(left + 2 * s + 3 * wx), ClampToInt(top + h - c.TextHeight("A")),
               u'\u2026');
    sign(left + w - s);
}

// Table points run from ty = -5000 at the bottom to 5000 at the top; the sign's top row is
// given, so ty is taken relative to the top.
void TExprIntegral::PaintSign(int h, int x, int top) {
    long double k = Aspect();
    std::vector<TPoint> pts;
    pts.reserve(std::size(kIntegralOutline));
    for (const TOutlinePoint& p : kIntegralOutline)
        pts.push_back({ClampToInt((long long)x + Round(p.TX / 10000.0L * h * k)),
                       ClampToInt((long long)top - Round((p.TY - 5000) / 10000.0L * h))});
    FillFigure(*this, pts);
}

void TExprIntegral::PaintSmallSign(int h, int x, int top) {
    SetPenAndBrush();
    SmallIntegralShape(*Canvas(), h, Aspect(), x, top);
}

} // namespace mathpic::engine