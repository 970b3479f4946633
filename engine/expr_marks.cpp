#include "expr_marks.h"

#include "expr_brackets.h"
#include "expr_growing.h"
#include "expr_symbols.h"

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
// A parenthesis on its side rises this many WY however long it is.
constexpr int kParenRise = 5;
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
    case TMarkKind::Paren:
        return false;
    }
    return false;
}

bool IsDouble(TMarkKind k) {
    return k == TMarkKind::RightDoubleArrow || k == TMarkKind::LeftDoubleArrow ||
           k == TMarkKind::BothDoubleArrow;
}

// The math face's character that grows along the mark.
char32_t MarkCharacter(TMarkKind k, TMarkPlace place) {
    switch (k) {
    case TMarkKind::Brace:
        return place == TMarkPlace::Below ? U'\u23DF' : U'\u23DE';
    case TMarkKind::RightArrow:
        return U'\u2192';
    case TMarkKind::LeftArrow:
        return U'\u2190';
    case TMarkKind::BothArrow:
        return U'\u2194';
    case TMarkKind::RightDoubleArrow:
        return U'\u21D2';
    case TMarkKind::LeftDoubleArrow:
        return U'\u21D0';
    case TMarkKind::BothDoubleArrow:
        return U'\u21D4';
    case TMarkKind::MapsTo:
        return U'\u21A6';
    case TMarkKind::Paren:
        return place == TMarkPlace::Below ? U'\u23DD' : U'\u23DC';
    case TMarkKind::None:
    case TMarkKind::Bar:
        return 0;
    }
    return 0;
}

// amsmath's \ext@arrow: the mu of script style before and after a label set over or under
// the arrow, and the mu the arrow reaches beyond the wider label at its start and at its end.
struct TArrowPadding {
    int LabelBefore, LabelAfter, Start, End;
};
TArrowPadding ArrowPadding(TMarkKind k) {
    switch (k) {
    case TMarkKind::RightArrow:
    case TMarkKind::RightDoubleArrow:
        return {0, 3, 5, 9}; // \ext@arrow 0359
    case TMarkKind::LeftArrow:
    case TMarkKind::LeftDoubleArrow:
        return {3, 0, 9, 5}; // 3095
    case TMarkKind::BothArrow:
    case TMarkKind::BothDoubleArrow:
        return {3, 3, 9, 9}; // 3399
    case TMarkKind::MapsTo:
        return {0, 3, 9, 5}; // 0395
    case TMarkKind::None:
    case TMarkKind::Brace:
    case TMarkKind::Bar:
    case TMarkKind::Paren:
        break;
    }
    return {0, 0, 0, 0};
}

// The n-ary operators of Unicode's blocks, which TeX sets as large operators: centred on the
// axis, their display form from the face's larger ones.
bool LargeOperator(char32_t ch) {
    return (ch >= 0x220F && ch <= 0x2211) || (ch >= 0x222B && ch <= 0x2233) ||
           (ch >= 0x22C0 && ch <= 0x22C3) || (ch >= 0x2A00 && ch <= 0x2A1C);
}

} // namespace

// Rows and columns from the node's top-left.
struct TExprOverUnder::TTexLayout {
    TGrownGlyph Mark; // a brace or an arrow
    int MarkX = 0, MarkTop = 0;
    int RuleX = 0, RuleTop = 0, RuleWidth = 0, RuleRows = 0; // a bar
    quint32 Sign = 0;                                        // a large operator's form
    TColor SignColor = clNone;
    int SignX = 0, SignBaseline = 0;
    bool Base = false;
    int BaseX = 0, BaseTop = 0;
    int OverX = 0, OverTop = 0, UnderX = 0, UnderTop = 0;
    int Width = 0, Height = 0, Axis = 0;
};

// The base, or a large operator's sign centred on the axis (rule 13), is the nucleus; a bar
// stands OverbarVerticalGap above it with OverbarRuleThickness and OverbarExtraAscender (the
// Underbar constants below); a brace or a parenthesis is the face's horizontal form or
// assembly at least as long as the nucleus, its ink StretchStackGapBelowMin above
// (StretchStackGapAboveMin below), and an arrow the assembly as long as the nucleus, resting
// on its ink. Labels are limits of the whole (rule 13a): UpperLimitGapMin and
// UpperLimitBaselineRiseMin above, LowerLimitGapMin and LowerLimitBaselineDropMin below,
// shifted by half a sign's italic correction. An arrow in place of a base lies on the baseline
// as long as amsmath's \ext@arrow makes it, its labels by the stretch-stack shifts and gaps.
bool TExprOverUnder::TexLayout(TTexLayout& l) {
    if (!TexLook()) return false;
    TCanvas& c = Surface();
    const surface::TMathTable* table = c.MathTable();
    if (!table) return false;
    using K = surface::TMathConstant;
    const double scale = c.MathScale();
    auto px = [&](K k) { return table->Constant(k) * scale; };
    const bool across = FPlace == TMarkPlace::Across;
    const int axis = TexAxis();
    TExprClass* over = Twin2();
    TExprClass* under = Twin1();
    TExprClass* base = across ? nullptr : Son();

    // rows from the node's baseline, columns within the column the parts are centred in
    int top = 0, bottom = 0, width = 0, italic = 0;
    if (base) {
        // the reader scales a large operator's sign for display style
        TExprClass* sign = base;
        bool display = false;
        if (auto* scaled = dynamic_cast<TExprScaled*>(base); scaled && scaled->Son())
            sign = scaled->Son(), display = true;
        auto* symbol = sign->Next() ? nullptr : dynamic_cast<TExprExtSymbol*>(sign);
        if (symbol && LargeOperator(symbol->Symbol())) l.Sign = c.GlyphIndex(symbol->Symbol());
        if (l.Sign != 0) {
            if (display)
                if (auto form = table->VariantFor(l.Sign, true,
                                                  table->Constant(K::DisplayOperatorMinHeight)))
                    l.Sign = form->Glyph;
            const surface::TGlyphMetrics m = c.GlyphIndexMetrics(l.Sign);
            top = -axis - m.BlackBoxY / 2, bottom = top + m.BlackBoxY, width = m.CellIncX;
            italic = Round(table->ItalicCorrection(l.Sign).value_or(0) * scale);
            l.SignBaseline = top + m.OriginY;
            l.SignColor = symbol->GetColor();
        } else {
            l.Base = true;
            top = -base->TexBaseline(), bottom = top + base->Height(), width = base->Width();
            l.BaseTop = top;
        }
    }
    int markWidth = 0;
    const char32_t markChar = MarkCharacter(FMark, FPlace);
    const TArrowPadding pad = ArrowPadding(FMark);
    // the mu of the labels' style
    const double labelMu = c.Em() * table->Constant(K::ScriptPercentScaleDown) / 100.0 / 18;
    auto padded = [&](TExprClass* n) {
        return n ? n->Width() + Round((pad.LabelBefore + pad.LabelAfter) * labelMu) : 0;
    };
    if (across) {
        // unstretched, amsmath's arrow fill is a bar (a minus) and a head overlapping by 6 mu
        // each side of empty leaders
        const int natural = c.GlyphIndexMetrics(c.GlyphIndex(markChar)).CellIncX +
                            c.GlyphIndexMetrics(c.GlyphIndex(U'\u2212')).CellIncX -
                            Round(12 * c.Em() / 18);
        const int labels = std::max(over ? over->Width() : 0, under ? under->Width() : 0) +
                           Round((pad.Start + pad.End) * labelMu);
        l.Mark = GrowHorizontally(c, markChar, std::max(labels, natural), true);
        if (!l.Mark.Drawn()) return false;
        markWidth = width = l.Mark.Width;
        l.MarkTop = top = -l.Mark.InkTop, bottom = top + l.Mark.Rows;
    } else if (FMark == TMarkKind::Bar) {
        l.RuleWidth = width;
        const bool above = FPlace == TMarkPlace::Above;
        const double gap = px(above ? K::OverbarVerticalGap : K::UnderbarVerticalGap);
        const double extra = px(above ? K::OverbarExtraAscender : K::UnderbarExtraDescender);
        l.RuleRows =
            std::max(1, Round(px(above ? K::OverbarRuleThickness : K::UnderbarRuleThickness)));
        if (above) {
            l.RuleTop = top - Round(gap) - l.RuleRows;
            top = l.RuleTop - Round(extra);
        } else {
            l.RuleTop = bottom + Round(gap);
            bottom = l.RuleTop + l.RuleRows + Round(extra);
        }
    } else if (markChar) {
        // an arrow rests on the ink of its base, as LaTeX's \rightarrowfill kerned 1 pt down
        const bool brace = FMark == TMarkKind::Brace || FMark == TMarkKind::Paren;
        l.Mark = GrowHorizontally(c, markChar, width, !brace);
        if (!l.Mark.Drawn()) return false;
        markWidth = l.Mark.Width;
        if (FPlace == TMarkPlace::Below) {
            l.MarkTop = bottom + (brace ? Round(px(K::StretchStackGapAboveMin)) : 0);
            bottom = l.MarkTop + l.Mark.Rows;
        } else {
            l.MarkTop = top - (brace ? Round(px(K::StretchStackGapBelowMin)) : 0) - l.Mark.Rows;
            top = l.MarkTop;
        }
    }

    // rule 13a pads limits above and below by big_op_spacing5, 0.1 em in cmex10, which the MATH
    // table has no constant for
    const int limitPad = across ? 0 : Round(0.1 * c.Em());
    const int column = std::max({width, markWidth, padded(over), padded(under)});
    const int nucleusTop = top, nucleusBottom = bottom;
    const int before = Round(pad.LabelBefore * labelMu), after = Round(pad.LabelAfter * labelMu);
    if (over) {
        const int depth = std::max(0, over->Height() - over->TexBaseline());
        const double gap =
            across ? std::max(px(K::StretchStackGapAboveMin), px(K::StretchStackTopShiftUp) - depth)
                   : std::max(px(K::UpperLimitGapMin), px(K::UpperLimitBaselineRiseMin) - depth);
        l.OverTop = nucleusTop - Round(gap) - over->Height();
        l.OverX = (column - (before + over->Width() + after) + italic) / 2 + before;
        top = std::min(top, l.OverTop - limitPad);
    }
    if (under) {
        const int height = std::max(0, under->TexBaseline());
        const double gap =
            across ? std::max(px(K::StretchStackGapBelowMin),
                              px(K::StretchStackBottomShiftDown) - height)
                   : std::max(px(K::LowerLimitGapMin), px(K::LowerLimitBaselineDropMin) - height);
        l.UnderTop = nucleusBottom + Round(gap);
        l.UnderX = (column - (before + under->Width() + after) - italic) / 2 + before;
        bottom = std::max(bottom, l.UnderTop + under->Height() + limitPad);
    }
    const int nucleusX = (column - width) / 2;
    l.BaseX = nucleusX, l.SignX = nucleusX, l.RuleX = nucleusX;
    l.MarkX = (column - markWidth) / 2;
    // from the node's top
    l.BaseTop -= top, l.SignBaseline -= top, l.RuleTop -= top, l.MarkTop -= top;
    l.OverTop -= top, l.UnderTop -= top;
    l.Width = column;
    l.Height = bottom - top;
    l.Axis = -axis - top;
    return true;
}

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
    case TMarkKind::Paren:
        return kParenRise * wy;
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
    if (FMark == TMarkKind::Brace || FMark == TMarkKind::Paren)
        return std::max(base, kMinBrace * wx);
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
    if (TTexLayout l; TexLayout(l)) return Saturate(l.Width);
    long long w = std::max(
        {(long long)MarkLength(), (long long)WidthOf(Twin1()), (long long)WidthOf(Twin2())});
    if (FPlace != TMarkPlace::Across) w = std::max(w, (long long)WidthOf(Son()));
    return Saturate(w);
}

int TExprOverUnder::CalcHeight() {
    if (TTexLayout l; TexLayout(l)) return Saturate(l.Height);
    return Layout().Height;
}

int TExprOverUnder::CalcMidLine(bool lowerSide) {
    if (TTexLayout l; TexLayout(l)) return lowerSide ? l.Axis + 1 - l.Height : l.Axis;
    TLayout l = Layout();
    return lowerSide ? -Saturate((long long)l.Height - l.Axis - 1) : l.Axis;
}

int TExprOverUnder::CalcCapDY() {
    if (Twin2() || FPlace != TMarkPlace::Below || !Son()) return 0;
    return Son()->CapDY();
}

void TExprOverUnder::Paint(int x, int y) {
    if (TTexLayout l; TexLayout(l)) {
        if (Twin2()) Twin2()->Draw(x + l.OverX, y + l.OverTop, alLeftTop, alLeftTop);
        if (Twin1()) Twin1()->Draw(x + l.UnderX, y + l.UnderTop, alLeftTop, alLeftTop);
        if (l.Base) Son()->Draw(x + l.BaseX, y + l.BaseTop, alLeftTop, alLeftTop);
        SetPenAndBrush();
        TCanvas& c = Surface();
        if (l.Sign) {
            c.Font.SetColor(l.SignColor);
            c.GlyphOut(x + l.SignX, y + l.SignBaseline, l.Sign);
        }
        if (l.RuleRows > 0)
            c.Rectangle(x + l.RuleX, y + l.RuleTop, x + l.RuleX + l.RuleWidth,
                        y + l.RuleTop + l.RuleRows);
        PaintGrown(c, l.Mark, x + l.MarkX, y + l.MarkTop);
        return;
    }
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

namespace {

// A closed outline of Bezier segments, stroked and filled.
void FillOutline(TCanvas& c, const std::vector<surface::TPoint>& pts) {
    c.BeginPath();
    c.PolyBezier(pts);
    c.CloseFigure();
    c.EndPath();
    c.StrokeAndFillPath();
}

} // namespace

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
            BracketOutline(TBracketKind::Brace, FPlace == TMarkPlace::Below, length, wy, wx);
        for (surface::TPoint& p : pts)
            p = {x + p.Y, top + p.X};
        FillOutline(c, pts);
        return;
    }
    case TMarkKind::Paren: {
        // a round bracket on its side, flattened to its rise
        const bool below = FPlace == TMarkPlace::Below;
        std::vector<surface::TPoint> pts =
            BracketOutline(TBracketKind::Round, below, length, wy, wx);
        const long long depth = std::max(1, BracketBoxWidth(TBracketKind::Round, length, wy));
        const long long rise = kParenRise * wy;
        for (surface::TPoint& p : pts)
            p = {x + p.Y, top + int(p.X * rise / depth)};
        FillOutline(c, pts);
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
