#include "expr_brackets.h"
#include "expr_layout.h"

#include "expr_growing.h"
#include "expr_stacks.h"
#include "expr_symbols.h"
#include "expr_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mathpic::engine {
namespace {

using surface::TPoint;

// One outline point: x = XW·WX + XC, y = YW·WY + YD·d + YC.
struct TOutlinePoint {
    int XW, XC, YW, YD, YC;
};

// Upper halves of the square bracket, the brace and the bar; the lower halves are these points
// mirrored vertically in reverse order.
constexpr TOutlinePoint kSquareHalf[] = {
    {1, 0, 1, 0, 0},   {1, 0, 1, 0, 0},   {5, -1, 1, 0, 0},  {5, -1, 1, 0, 0},
    {5, -1, 1, 0, 0},  {5, -1, 2, 0, -1}, {5, -1, 2, 0, -1}, {3, 2, 2, 0, -1},
    {3, -1, 2, 0, -2}, {3, -1, 3, 0, -1}, {3, -1, 3, 0, -1},
};
constexpr TOutlinePoint kBraceHalf[] = {
    {1, 0, 5, 1, 0},   {2, -1, 5, 1, 0},  {3, 0, 4, 1, -1},  {3, 0, 3, 1, 0},   {3, 0, 3, 1, 0},
    {3, 0, 3, 0, -1},  {3, 0, 3, 0, -1},  {3, 0, 1, 0, 0},   {4, 0, 1, 0, 0},   {7, -1, 1, 0, 0},
    {7, -1, 1, 0, 0},  {7, -1, 2, 0, -1}, {7, -1, 2, 0, -1}, {5, -1, 2, 0, -1}, {5, -1, 2, 0, -1},
    {5, -1, 3, 0, -1}, {5, -1, 3, 0, -1}, {5, -1, 3, 1, 0},  {5, -1, 3, 1, 0},  {5, -1, 3, 1, -1},
    {5, -2, 5, 1, 0},  {3, -1, 5, 1, 0},  {3, -1, 5, 1, 0},
};
constexpr TOutlinePoint kBarHalf[] = {
    {1, 0, 1, 0, 0}, {1, 0, 1, 0, 0}, {2, -1, 1, 0, 0}, {2, -1, 1, 0, 0}, {2, -1, 1, 0, 0},
};

// The brace's control points next to the nose, which a right brace sets one WY further in.
constexpr std::size_t kBraceUpperInner = 19;
constexpr std::size_t kBraceLowerInner = 26;

template <std::size_t N>
std::vector<TPoint> Symmetric(const TOutlinePoint (&half)[N], int hb, int wx, int wy, int d) {
    std::vector<TPoint> pts;
    pts.reserve(2 * N);
    for (const TOutlinePoint& p : half)
        pts.push_back({p.XW * wx + p.XC, p.YW * wy + p.YD * d + p.YC});
    for (std::size_t k = N; k-- > 0;)
        pts.push_back({pts[k].X, hb - 1 - pts[k].Y});
    return pts;
}

std::vector<TPoint> RoundOutline(int hb, int wy) {
    int r1 = Round(0.191192L * hb), r2 = Round(0.156491L * hb);
    int r3 = Round(0.294316L * hb), r4 = Round(0.273051L * hb);
    return {{r1, wy},          {r1 - r2, wy + r3},    {r1 - r2, hb - wy - r3 - 1},
            {r1, hb - wy - 1}, {0, hb - wy - r4 - 1}, {0, wy + r4},
            {r1, wy}};
}

TBracketKind ValidKind(TBracketKind kind) {
    return kind <= TBracketKind::Bar ? kind : TBracketKind::None;
}

int KindBoxWidth(TBracketKind kind, int hb, int wx) {
    switch (kind) {
    case TBracketKind::Round:
        return Round(0.191192L * hb) + 2 * wx;
    case TBracketKind::Square:
        return 5 * wx;
    case TBracketKind::Brace:
        return 7 * wx;
    case TBracketKind::Bar:
        return 3 * wx;
    case TBracketKind::None:
        break;
    }
    return 0;
}

// TeX's \delimiterfactor and \delimitershortfall (5 pt of a 10 pt em): a delimiter covers at
// least 901/1000 of the content and falls at most 5 pt short of it.
constexpr double kDelimiterFactor = 0.901;
constexpr double kDelimiterShortfallEm = 0.5;
// \nulldelimiterspace (1.2 pt of a 10 pt em): the width of a missing delimiter.
constexpr double kNullDelimiterEm = 0.12;
// cmsy10's delim1 and delim2 in em, the sizes of a generalised fraction's delimiters in display
// style and in the others (rule 15e); the MATH table has no such constants.
constexpr double kFractionDelimiterDisplayEm = 2.39;
constexpr double kFractionDelimiterEm = 1.01;

char32_t DelimiterCharacter(TBracketKind kind, bool right) {
    switch (kind) {
    case TBracketKind::Round:
        return right ? U')' : U'(';
    case TBracketKind::Square:
        return right ? U']' : U'[';
    case TBracketKind::Brace:
        return right ? U'}' : U'{';
    case TBracketKind::Bar:
        return U'|';
    case TBracketKind::None:
        break;
    }
    return 0;
}

} // namespace

int BracketBoxWidth(TBracketKind kind, int hb, int wx) {
    return KindBoxWidth(ValidKind(kind), hb, wx);
}

std::vector<TPoint> BracketOutline(TBracketKind kind, bool right, int hb, int wx, int wy) {
    std::vector<TPoint> pts;
    int d = (hb - 11 * wy) / 2;
    switch (kind) {
    case TBracketKind::Round:
        pts = RoundOutline(hb, wy);
        break;
    case TBracketKind::Square:
        pts = Symmetric(kSquareHalf, hb, wx, wy, 0);
        break;
    case TBracketKind::Brace:
        pts = Symmetric(kBraceHalf, hb, wx, wy, d);
        break;
    case TBracketKind::Bar:
        pts = Symmetric(kBarHalf, hb, wx, wy, 0);
        break;
    case TBracketKind::None:
        return pts;
    }
    if (!right || kind == TBracketKind::Bar) return pts; // the bar is only moved into the right box
    int b = KindBoxWidth(kind, hb, wx);
    for (TPoint& p : pts)
        p.X = b - 1 - p.X;
    if (kind == TBracketKind::Brace) {
        pts[kBraceUpperInner].Y = 4 * wy + d - 1;
        pts[kBraceLowerInner].Y = hb - 4 * wy - d;
    }
    return pts;
}

// ---------------------------------------------------------------------------------------------
// TExprBracketed

TExprBracketed::TExprBracketed(PExpr content, TBracketKind leftKind, TBracketKind rightKind)
    : TExprChain(std::move(content)), FLeftKind(ValidKind(leftKind)),
      FRightKind(ValidKind(rightKind)) {}

// The axis, the script positions and the flags all follow the kinds, so nothing cached stays.
void TExprBracketed::RemoveBrackets() {
    FLeftKind = FRightKind = TBracketKind::None;
    MarkStale(tcAll);
}

bool TExprBracketed::NeedBrackets() {
    return true;
}

int TExprBracketed::BoxWidth(TBracketKind kind) {
    return KindBoxWidth(kind, Height(), WX());
}

bool TExprBracketed::Shown() {
    return (FLeftKind != TBracketKind::None || FRightKind != TBracketKind::None) && NeedBrackets();
}

// ---------------------------------------------------------------------------------------------
// The TeX look: delimiters from the math face

bool TExprBracketed::GrownDelimiters() {
    return TexLook() && Shown() && Surface().MathTable() != nullptr;
}

// TeX's rule 19: the larger of the content's height and depth about the axis, doubled, taken
// at the delimiter factor and at most the shortfall less. A \big strut counts by its box. Two
// lines stacked alone are a generalised fraction (\binom, \genfrac), whose delimiters have the
// size of its style whatever it holds (rule 15e). A double bar takes its inner node's.
double TExprBracketed::DelimitedExtent() {
    if (TExprBracketed* inner = DoubledInner()) return inner->DelimitedExtent();
    TCanvas& c = Surface();
    const double em = c.Em();
    auto* stand = dynamic_cast<TExprStand*>(Son());
    if (stand && !stand->Next() && ChainLength(stand->Son()) == 2) {
        const double designEm = c.MathPixels(c.MathTable()->UnitsPerEm());
        return designEm * (Font().MathStyle() == TMathStyle::Display ? kFractionDelimiterDisplayEm
                                                                     : kFractionDelimiterEm);
    }
    double half;
    auto* strut = dynamic_cast<TExprStrut*>(Son());
    if (strut && !strut->Next()) {
        double axis = c.MathPixels(c.MathTable()->Constant(surface::TMathConstant::AxisHeight));
        half = std::max(strut->TexBoxHeight() - axis, axis);
    } else {
        int up = TExprChain::CalcMidLine(false);
        int down = TExprChain::CalcHeight() - up - 1;
        half = std::max(up, down) + 0.5;
    }
    return std::max(2 * half * kDelimiterFactor, 2 * half - kDelimiterShortfallEm * em);
}

TExprBracketed* TExprBracketed::DoubledInner() {
    auto* inner = dynamic_cast<TExprBracketed*>(Son());
    if (!inner || inner->Next() || !inner->Shown()) return nullptr;
    const bool left = FLeftKind == TBracketKind::Bar && inner->FLeftKind == TBracketKind::Bar;
    const bool right = FRightKind == TBracketKind::Bar && inner->FRightKind == TBracketKind::Bar;
    return left || right ? inner : nullptr;
}

// A double bar grows as the face's ‖ from the outer node, the inner one leaving that side
// empty; the outer node's other side, when it has none, leaves its room to the inner one.
char32_t TExprBracketed::GrownCharacter(bool right, bool& room) {
    const TBracketKind kind = right ? FRightKind : FLeftKind;
    room = true;
    auto* outer = dynamic_cast<TExprBracketed*>(Parent());
    if (kind == TBracketKind::Bar && outer && outer->Son() == this &&
        outer->DoubledInner() == this &&
        (right ? outer->FRightKind : outer->FLeftKind) == TBracketKind::Bar) {
        room = false;
        return 0;
    }
    if (TExprBracketed* inner = DoubledInner()) {
        if (kind == TBracketKind::Bar &&
            (right ? inner->FRightKind : inner->FLeftKind) == TBracketKind::Bar)
            return U'\u2016';
        if (kind == TBracketKind::None) room = false;
    }
    return DelimiterCharacter(kind, right);
}

int TExprBracketed::GrownWidth(bool right) {
    TCanvas& c = Surface();
    bool room = true;
    const char32_t ch = GrownCharacter(right, room);
    if (ch == 0) return room ? Round(kNullDelimiterEm * c.Em()) : 0;
    return GrowVertically(c, ch, DelimitedExtent()).Width;
}

void TExprBracketed::PaintDelimiters(int x, int y) {
    const int axis = y + MidLineUp();
    const double size = DelimitedExtent();
    auto paint = [&](bool right, int left) {
        bool room = true;
        const char32_t ch = GrownCharacter(right, room);
        if (ch == 0) return;
        TCanvas& c = Surface(); // the content may have left its own font selected
        TGrownGlyph g = GrowVertically(c, ch, size);
        PaintGrown(c, g, left, axis - g.Rows / 2);
    };
    const int leftWidth = GrownWidth(false);
    paint(false, x);
    TExprChain::Paint(x + leftWidth, y);
    paint(true, x + leftWidth + TExprChain::CalcWidth());
}

int TExprBracketed::CalcWidth() {
    if (GrownDelimiters()) return TExprChain::CalcWidth() + GrownWidth(false) + GrownWidth(true);
    int w = TExprChain::CalcWidth();
    if (NeedBrackets()) w += BoxWidth(FLeftKind) + BoxWidth(FRightKind);
    return w;
}

// With a brace the height above the content's middle row stays even, so the nose is WY rows.
int TExprBracketed::CalcHeight() {
    if (GrownDelimiters()) return MidLineUp() - MidLineDn() + 1;
    int h = TExprChain::CalcHeight() + 2 * WY();
    bool brace = FLeftKind == TBracketKind::Brace || FRightKind == TBracketKind::Brace;
    if (brace && (h - WY()) % 2 != 0 && NeedBrackets()) ++h;
    return h;
}

int TExprBracketed::CalcMidLine(bool lowerSide) {
    if (GrownDelimiters()) {
        // the delimiters' ink, centred on the axis row, or the content where it reaches further
        int up = TExprChain::CalcMidLine(false);
        int down = TExprChain::CalcHeight() - up - 1;
        const double size = DelimitedExtent();
        for (bool right : {false, true}) {
            bool room = true;
            const char32_t ch = GrownCharacter(right, room);
            if (ch == 0) continue;
            int rows = GrowVertically(Surface(), ch, size).Rows;
            up = std::max(up, rows / 2);
            down = std::max(down, rows - 1 - rows / 2);
        }
        return lowerSide ? -down : up;
    }
    if (!lowerSide) return TExprChain::CalcMidLine(false) + WY();
    int m = TExprChain::CalcMidLine(true) - WY();
    bool brace = FLeftKind == TBracketKind::Brace || FRightKind == TBracketKind::Brace;
    if (brace && (m - WY()) % 2 != 0 && NeedBrackets()) --m;
    return m;
}

int TExprBracketed::CalcCapDY() {
    return Shown() ? 0 : TExprChain::CalcCapDY();
}

void TExprBracketed::CalcCapDX(int& left, int& right) {
    if (Shown())
        left = right = 0;
    else
        TExprChain::CalcCapDX(left, right);
}

int TExprBracketed::CalcMultFlags() {
    if (FLeftKind != TBracketKind::None && FRightKind != TBracketKind::None && NeedBrackets())
        return mfJoinsBoth | mfBracketed |
               (FLeftKind == TBracketKind::Round && FRightKind == TBracketKind::Round
                    ? mfRoundBracketed
                    : 0);
    return TExprChain::CalcMultFlags();
}

void TExprBracketed::Paint(int x, int y) {
    if (!Shown()) {
        TExprChain::Paint(x, y);
        return;
    }
    if (GrownDelimiters()) {
        PaintDelimiters(x, y);
        return;
    }
    const int contentWidth = TExprChain::CalcWidth();
    const int hb = Height();
    auto outline = [&](TBracketKind kind, bool right, int boxX) {
        if (kind == TBracketKind::None) return;
        std::vector<TPoint> pts = BracketOutline(kind, right, hb, WX(), WY());
        for (TPoint& p : pts)
            p.X += boxX, p.Y += y;
        TCanvas& c = *Canvas();
        c.BeginPath();
        c.PolyBezier(pts);
        c.CloseFigure();
        c.EndPath();
        SetPenAndBrush();
        c.StrokeAndFillPath();
    };
    const int leftBox = BoxWidth(FLeftKind);
    outline(FLeftKind, false, x);
    // The axis of this node lies WY below the chain's, so the content starts WY down.
    TExprChain::Paint(x + leftBox, y);
    outline(FRightKind, true, x + leftBox + contentWidth);
}

// ---------------------------------------------------------------------------------------------
// Bracketed kinds

TExprRound::TExprRound(PExpr content)
    : TExprBracketed(std::move(content), TBracketKind::Round, TBracketKind::Round) {}

int TExprRound::CalcMultFlags() {
    return mfJoinsBoth | mfBracketed;
}

TExprArgument::TExprArgument(PExpr content)
    : TExprBracketed(std::move(content), TBracketKind::Round, TBracketKind::Round) {}

void TExprArgument::ForceBrackets() {
    FBracketsForced = true;
    MarkStale(tcAll);
}

bool TExprArgument::NeedBrackets() {
    if (FBracketsForced) return true;
    if (auto* func = dynamic_cast<TExprCommonFunc*>(Parent()))
        if (func->Son() && func->Son()->ArgAlwaysBracketed()) return true;
    for (TExprClass* m = Son(); m; m = m->Next())
        if (m->ForcesArgBrackets()) return true;
    return false;
}

TExprBase::TExprBase(PExpr content)
    : TExprBracketed(std::move(content), TBracketKind::Round, TBracketKind::Round) {}

bool TExprBase::NeedBrackets() {
    return Son() && Son()->Next();
}

// ---------------------------------------------------------------------------------------------
// Function application

TExprCommonFunc::TExprCommonFunc(PExpr function, PExpr argument)
    : TExprBigParent(std::move(function), std::move(argument)) {}

int TExprCommonFunc::CalcWidth() {
    return WidthOf(Son()) + WidthOf(Son2()) + 3 * WX();
}

int TExprCommonFunc::CalcMidLine(bool lowerSide) {
    int up = 0, down = 0;
    bool any = false;
    for (TExprClass* n : {Son(), Son2()}) {
        if (!n) continue;
        up = any ? std::max(up, n->MidLineUp()) : n->MidLineUp();
        down = any ? std::min(down, n->MidLineDn()) : n->MidLineDn();
        any = true;
    }
    return lowerSide ? down : up;
}

int TExprCommonFunc::CalcHeight() {
    return MidLineUp() - MidLineDn() + 1;
}

void TExprCommonFunc::Paint(int x, int y) {
    int axisRow = y + MidLineUp();
    if (TExprClass* f = Son()) f->Draw(x, axisRow - f->MidLineUp(), alLeftTop, alLeftTop);
    if (TExprClass* a = Son2())
        a->Draw(x + WidthOf(Son()) + 3 * WX(), axisRow - a->MidLineUp(), alLeftTop, alLeftTop);
}

int TExprCommonFunc::CalcMultFlags() {
    return Son2() && (Son2()->CalcMultFlags() & mfBracketed) ? mfJoinsBoth : mfJoinsLeft;
}

TExprFunc::TExprFunc(const std::string& name, PExpr argument)
    : TExprCommonFunc(nullptr, std::move(argument)) {
    if (name.size() == 1)
        SetSon(std::make_unique<TExprVar>(name));
    else
        SetSon(std::make_unique<TExprFuncName>(name));
}

// ---------------------------------------------------------------------------------------------
// TExprBox

int TExprBox::Padding(bool across) {
    if (TexLook()) return Round(FPadding * Surface().Em() / 18);
    return FPadding * (across ? WX() : WY());
}

int TExprBox::Frame(bool across) {
    if (TexLook()) return std::max(1, Round(0.04 * Surface().Em()));
    return across ? WX() : WY();
}

int TExprBox::CalcWidth() {
    return TExprChain::CalcWidth() + 2 * PadX();
}

int TExprBox::CalcHeight() {
    return TExprChain::CalcHeight() + 2 * PadY();
}

int TExprBox::CalcMidLine(bool lowerSide) {
    return TExprChain::CalcMidLine(lowerSide) + (lowerSide ? -PadY() : PadY());
}

int TExprBox::CalcCapDY() {
    return Plain() ? TExprChain::CalcCapDY() : 0;
}

void TExprBox::CalcCapDX(int& left, int& right) {
    if (Plain())
        TExprChain::CalcCapDX(left, right);
    else
        left = right = 0;
}

// A box is closed on both sides, as brackets are.
int TExprBox::CalcMultFlags() {
    return Plain() ? TExprChain::CalcMultFlags() : mfJoinsBoth | mfBracketed;
}

void TExprBox::Paint(int x, int y) {
    int w = Width(), h = Height();
    if (FFill != clNone || FFramed) {
        TCanvas& c = *Canvas();
        SetPenAndBrush();
        if (FFill != clNone) {
            c.Pen.Color = c.Brush.Color = FFill;
            c.Rectangle(x, y, x + w, y + h);
            SetPenAndBrush();
        }
        if (FFramed) {
            if (FFrameColor != clNone) c.Pen.Color = c.Brush.Color = FFrameColor;
            const int fx = Frame(true), fy = Frame(false);
            c.Rectangle(x, y, x + w, y + fy);
            c.Rectangle(x, y + h - fy, x + w, y + h);
            c.Rectangle(x, y, x + fx, y + h);
            c.Rectangle(x + w - fx, y, x + w, y + h);
        }
    }
    // the axis of the box lies PadY below its content's: the content starts PadY down
    TExprChain::Paint(x + PadX(), y);
}

// ---------------------------------------------------------------------------------------------
// TExprCancel

void TExprCancel::Paint(int x, int y) {
    TExprChain::Paint(x, y);
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0) return;
    // a stroke one WX thick across the slope: its run along a row grows as the slope flattens
    const long double run = WX() * std::hypot((long double)w, (long double)h) / h;
    const int t = std::clamp(Round(run), std::max(1, WX()), std::max(1, w / 2));
    SetPenAndBrush();
    auto stroke = [&](bool forward) {
        // from the bottom row to the top row, inside the box
        int bottomLeft = forward ? x : x + w - t, topLeft = forward ? x + w - t : x;
        std::array<surface::TPoint, 4> p = {{{bottomLeft, y + h - 1},
                                             {bottomLeft + t - 1, y + h - 1},
                                             {topLeft + t - 1, y},
                                             {topLeft, y}}};
        Canvas()->Polygon(p);
    };
    if (FStrike != TStrike::Back) stroke(true);
    if (FStrike != TStrike::Forward) stroke(false);
}

} // namespace mathpic::engine