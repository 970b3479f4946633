/*
 * Links, measures and draws the nodes of an expression tree: siblings hang in a chain by FNext,
 * and containers own further chains as sons or twins. A change of font or canvas enters at one
 * node, which measures its units if it has a canvas, then passes through the notify methods into
 * its children and on to its later siblings. The change marks cached sizes stale in FToChange, and
 * a getter computes its size again when next asked, pulling the members' sizes in turn. Draw needs
 * a canvas and turns an anchor point into a top left corner before Paint runs.
 */
#include "expr_node.h"
#include "expr_layout.h"

#include "surface/math_table.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace mathpic::engine {

// The range is tested before the cast because converting an out-of-range floating value to int is
// undefined; such values clamp to the int limits and NaN gives 0. In the default rounding mode
// halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(long double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0L) return INT_MAX;
    if (x <= -2147483648.0L) return INT_MIN;
    return int(std::nearbyint(x));
}

// Each node is cut off from its rest before it dies, so a long chain is freed in a loop. Left to
// the owning pointers, the destructors would nest one level per sibling and could exhaust the
// stack.
void FreeChain(PExpr chain) {
    while (chain) {
        PExpr rest = chain->CutOffNext();
        chain.reset();
        chain = std::move(rest);
    }
}

// The sign of the height survives the reduction: 20 gives 14, and -20 gives -14.
TFont ReducedFont(const TFont& font) {
    TFont reduced;
    reduced.AssignSilently(font);
    reduced.SetHeight(Round(0.7L * font.Height()));
    return reduced;
}

// Script and ScriptScript both lead to ScriptScript, so deeper nesting stops changing the style
// there.
TMathStyle ScriptStyleOf(TMathStyle s) {
    return s == TMathStyle::Display || s == TMathStyle::Text ? TMathStyle::Script
                                                             : TMathStyle::ScriptScript;
}

TMathStyle FractionStyleOf(TMathStyle s) {
    return s == TMathStyle::Display ? TMathStyle::Text : ScriptStyleOf(s);
}

namespace {

// A style's size in percent of the text size, by the table's script scale-downs.
long double StylePercent(const surface::TMathTable& table, TMathStyle s) {
    using surface::TMathConstant;
    // The result comes straight from the font's table, so callers check that it is positive before
    // they divide by it.
    if (s == TMathStyle::Script) return table.Constant(TMathConstant::ScriptPercentScaleDown);
    if (s == TMathStyle::ScriptScript)
        return table.Constant(TMathConstant::ScriptScriptPercentScaleDown);
    return 100;
}

} // namespace

std::size_t ChainLength(const TExprClass* first) {
    std::size_t n = 0;
    for (; first; first = first->Next())
        ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// TExprClass

TExprClass::TExprClass() {
    // The name is set before the handler is attached, so this first change does not run
    // FontChanged. The handler holds this, which ties the font to the node's address.
    FFont.SetName("Times New Roman");
    FFont.OnChange = [this] { FontChanged(); };
}

TExprClass::~TExprClass() {
    // Emptying FNext here leaves nothing for the member's own destructor to recurse into.
    FreeChain(std::move(FNext));
}

TExprClass* TExprClass::Last() {
    TExprClass* n = this;
    while (n->FNext)
        n = n->FNext.get();
    return n;
}

// Font and canvas come from this node, not from the old last one. The font goes first, so that
// SetCanvas measures the units once, with the final font. A null node leaves the chain as it was.
void TExprClass::AddNext(PExpr node) {
    TExprClass* last = Last();
    TExprClass* added = node.get();
    last->FNext = std::move(node);
    if (!added) return;
    added->SetFont(FFont);
    added->SetCanvas(FCanvas);
}

// The caller becomes the owner of the rest of the chain; those nodes keep their parent pointer,
// font and canvas until they are given others.
PExpr TExprClass::CutOffNext() {
    return std::move(FNext);
}

// The old tail is destroyed, and the new one receives the parent but neither font nor canvas.
void TExprClass::SetNext(PExpr node) {
    FreeChain(std::move(FNext));
    FNext = std::move(node);
    if (FNext) FNext->SetParent(FParent);
}

// The walk ends at the first node that already has this parent, so it relies on the nodes behind
// that one having it too. This keeps putting one node before a long, settled chain cheap.
void TExprClass::SetParent(TExprClass* parent) {
    for (TExprClass* n = this; n && n->FParent != parent; n = n->FNext.get())
        n->FParent = parent;
}

// clNone means that the colour is inherited: the nearest ancestor with a colour decides, and black
// is used when none has one.
TColor TExprClass::GetColor() const {
    for (const TExprClass* n = this; n; n = n->FParent)
        if (n->FColor != clNone) return n->FColor;
    return surface::clBlack;
}

void TExprClass::SetColor(TColor color) {
    for (TExprClass* n = this; n && n->FColor != color; n = n->FNext.get())
        n->FColor = color;
}

// Units are measured before CanvasNotify because containers pass them down with the canvas.
// Setting the same canvas again does nothing, not even a new measurement.
void TExprClass::SetCanvas(TCanvas* canvas) {
    if (canvas == FCanvas) return;
    FCanvas = canvas;
    if (canvas) {
        FToChange = tcAll;
        UpdateUnits();
    } else {
        // Without a canvas nothing can be measured, so no size is marked stale and the getters
        // return their last values.
        FToChange = 0;
    }
    CanvasNotify();
    HandCanvasToNext();
}

// Takes the units ready-made instead of measuring them at each node, which is right only where the
// chain shares the giver's font. It stops at the first node already on this canvas.
void TExprClass::InheritCanvas(TCanvas* canvas, int wx, int wy, long double rx, long double ry) {
    for (TExprClass* n = this; n && n->FCanvas != canvas; n = n->FNext.get()) {
        n->FCanvas = canvas;
        n->FToChange = canvas ? std::uint32_t(tcAll) : 0u;
        n->FWX = wx, n->FWY = wy, n->FRX = rx, n->FRY = ry;
        n->CanvasNotify();
    }
}

void TExprClass::HandCanvasToNext() {
    if (FNext) FNext->InheritCanvas(FCanvas, FWX, FWY, FRX, FRY);
}

// The copy into the own font is silent here: the work its notification would do (units and a
// hand-down) is done right after, once.
void TExprClass::SetFont(const TFont& font) {
    FFont.AssignSilently(font);
    if (FCanvas) UpdateUnits();
    FontNotify();
    HandFontToNext();
}

// While a tree is being built (no canvas yet) every container hands its font to each chain it
// is given; a subtree that already holds this font and these units, all stale, is left alone,
// so building a nested tree costs time linear in its size.
void TExprClass::InheritFont(const TFont& font, int wx, int wy, long double rx, long double ry) {
    for (TExprClass* n = this; n; n = n->FNext.get()) {
        // Only the matching node is skipped and the loop goes on, since a later sibling may hold
        // another font. A node with a canvas is never skipped.
        if (!n->FCanvas && n->FToChange == tcAll && n->FWX == wx && n->FWY == wy && n->FRX == rx &&
            n->FRY == ry && n->FFont.SameAttributes(font))
            continue;
        n->FFont.AssignSilently(font);
        n->FWX = wx, n->FWY = wy, n->FRX = rx, n->FRY = ry;
        n->FontNotify();
    }
}

// Runs when the node's own font is edited in place, as SetTwin does with the height, and does the
// same work as SetFont.
void TExprClass::FontChanged() {
    if (FCanvas) UpdateUnits();
    FontNotify();
    HandFontToNext();
}

void TExprClass::HandFontToNext() {
    if (FNext) FNext->InheritFont(FFont, FWX, FWY, FRX, FRY);
}

// The two axes differ only where the resolutions do. At 600 by 300 dots per inch FRY is half of
// FRX, and an underscore 2 pixels thick gives FWY 2 and FWX 4.
void TExprClass::UpdateUnits() {
    TCanvas& c = Surface();
    FRX = c.TextHeight("+") / 27.6L;
    int dpiX = c.GetDeviceCaps(surface::dcLogPixelsX),
        dpiY = c.GetDeviceCaps(surface::dcLogPixelsY);
    FRY = FRX * dpiY / dpiX;
    surface::TGlyphMetrics gm;
    // A face without an underscore outline still draws strokes one pixel thick.
    FWY = c.GetGlyphMetrics(u'_', gm) ? std::max(1, gm.BlackBoxY) : 1;
    FWX = std::max(1, Round((long double)FWY * dpiX / dpiY));
}

// Zero stands for a missing canvas or a missing table as well as for a constant that is zero.
long double TExprClass::MathConstant(surface::TMathConstant c) {
    if (!FCanvas) return 0;
    TCanvas& canvas = Surface();
    const surface::TMathTable* table = canvas.MathTable();
    return table ? table->Constant(c) * canvas.MathScale() : 0;
}

int TExprClass::TexAxis() {
    if (!FCanvas) return 0;
    if (!(FToChange & tcTexAxis)) return FTexAxis;
    FToChange &= ~std::uint32_t(tcTexAxis);
    TCanvas& canvas = Surface();
    const surface::TMathTable* table = canvas.MathTable();
    // Without a math table the axis is taken as a quarter of the em: an em of 20 gives 5.
    if (!table) return FTexAxis = Round(canvas.Em() / 4);
    return FTexAxis =
               Round(table->Constant(surface::TMathConstant::AxisHeight) * canvas.MathScale());
}

// The 0.7 reduction is the fallback; with a table the height is worked out again from the
// unreduced font. The ratio of the two styles is used because this font already has its own
// style's size: with percentages of 70 and 50, a script height of 14 becomes 14 * 50 / 70 = 10.
TFont TExprClass::ScriptFont(bool cramped) {
    TFont font = ReducedFont(FFont);
    TMathStyle from = FFont.MathStyle(), to = ScriptStyleOf(from);
    const surface::TMathTable* table = TexLook() ? Surface().MathTable() : nullptr;
    if (table) {
        long double p = StylePercent(*table, from), q = StylePercent(*table, to);
        long double scale = p > 0 && q > 0 ? q / p : 0.7L;
        long double h = scale * FFont.Height();
        int height = Round(h);
        // A height that rounds to zero becomes one unit and keeps its sign.
        font.SetHeight(height != 0 ? height : h < 0 ? -1 : 1);
    }
    font.SetMathStyle(to, cramped);
    return font;
}

void TExprClass::SetPenAndBrush() {
    TColor c = GetColor();
    FCanvas->Pen.Style = surface::TPenStyle::Solid;
    FCanvas->Pen.Width = 1;
    FCanvas->Pen.Color = c;
    FCanvas->Brush.Style = surface::TBrushStyle::Solid;
    FCanvas->Brush.Color = c;
}

// With a width of 10 and x at 100, centring gives 95 and right alignment gives 91, so that column
// 100 is the last one covered. Vertical centring puts the node's axis on y, which need not be the
// middle of its height.
void TExprClass::AlignOrigin(int& x, int& y, int horizontal, int vertical) {
    if (horizontal == alCentre)
        x -= Width() / 2;
    else if (horizontal == alRightBottom)
        x -= Width() - 1;
    if (vertical == alCentre)
        y -= MidLineUp();
    else if (vertical == alRightBottom)
        y -= Height() - 1;
}

// The font is assigned before Paint because the canvas may still hold another node's. For the same
// reason a Paint that draws children finds the canvas font changed afterwards.
void TExprClass::Draw(int x, int y, int horizontal, int vertical) {
    AlignOrigin(x, y, horizontal, vertical);
    FCanvas->SetBkMode(surface::bkTransparent);
    AssignCanvasFont();
    Paint(x, y);
}

surface::TInkBox TExprClass::InkExtent() {
    if (!FCanvas) return {};
    return FCanvas->MeasureInk([this] { Draw(0, 0, alLeftTop, alLeftTop); });
}

// The bit is cleared only after the calculation returns, so a Calc method must not reach its own
// getter, directly or through another one, or it recurses without end. Calling a different getter
// is fine: the default CalcMidLine asks for Height().
#define CACHED(Getter, Bit, Field, Calc)                                                           \
    int TExprClass::Getter() {                                                                     \
        if (FToChange & Bit) {                                                                     \
            Field = Calc;                                                                          \
            FToChange &= ~std::uint32_t(Bit);                                                      \
        }                                                                                          \
        return Field;                                                                              \
    }
CACHED(Width, tcWidth, FWidth, CalcWidth())
CACHED(Height, tcHeight, FHeight, CalcHeight())
CACHED(MidLineUp, tcMidLineUp, FMidLineUp, CalcMidLine(false))
CACHED(MidLineDn, tcMidLineDn, FMidLineDn, CalcMidLine(true))
CACHED(PowerXPos, tcPowerXPos, FPowerXPos, CalcPowerXPos())
CACHED(PowerYPos, tcPowerYPos, FPowerYPos, CalcPowerYPos())
CACHED(IndexXPos, tcIndexXPos, FIndexXPos, CalcIndexXPos())
CACHED(IndexYPos, tcIndexYPos, FIndexYPos, CalcIndexYPos())
CACHED(CapDY, tcCapDY, FCapDY, CalcCapDY())
#undef CACHED

int TExprClass::CapDXLeft() {
    // One bit covers both sides, since CalcCapDX fills them together.
    if (FToChange & tcCapDX) {
        CalcCapDX(FCapDXLeft, FCapDXRight);
        FToChange &= ~std::uint32_t(tcCapDX);
    }
    return FCapDXLeft;
}

int TExprClass::CapDXRight() {
    // Called for its side effect: it refreshes both values if they are stale.
    CapDXLeft();
    return FCapDXRight;
}

// Everything is marked stale even without a canvas; InheritFont recognises an untouched node by
// this.
void TExprClass::FontNotify() {
    FToChange = tcAll;
}
void TExprClass::CanvasNotify() {}

void TExprClass::AssignCanvasFont() {
    FCanvas->Font.Assign(FFont);
    FCanvas->Font.SetColor(GetColor());
}

void TExprClass::Paint(int, int) {}
bool TExprClass::ForcesArgBrackets() {
    return false;
}
bool TExprClass::ArgAlwaysBracketed() {
    return true;
}
int TExprClass::CalcWidth() {
    return 0;
}
int TExprClass::CalcHeight() {
    return 0;
}
int TExprClass::CalcMidLine(bool lowerSide) {
    // The axis row itself belongs to neither half, so up + 1 - down is the height: 10 rows give 5
    // and -4, and 9 rows give 4 and -4.
    return lowerSide ? -((Height() - 1) / 2) : Height() / 2;
}
int TExprClass::CalcPowerXPos() {
    return Width();
}
int TExprClass::CalcIndexXPos() {
    return Width();
}
int TExprClass::CalcPowerYPos() {
    return Surface().TextHeight("A") / 2;
}
// The subscript's top stands the rounded-up half of a line above the bottom, one row below
// where the superscript's bottom stands the rounded-down half below the top: the two halves
// add up to the line whatever its parity, so a script pair grows with the size and never
// loses the row an odd line height would otherwise give it.
int TExprClass::CalcIndexYPos() {
    // With a height of 20 and a line of 15 the index stands at 20 - 8 - 1 = 11, while the power's
    // offset is 7.
    int a = Surface().TextHeight("A");
    return Height() - (a - a / 2) - 1;
}
int TExprClass::CalcCapDY() {
    return 0;
}
void TExprClass::CalcCapDX(int& left, int& right) {
    left = right = 0;
}
int TExprClass::CalcMultFlags() {
    return mfJoinsBoth;
}

// ---------------------------------------------------------------------------------------------
// Containers

TExprParent::TExprParent(PExpr son) {
    SetSon(std::move(son));
}

TExprParent::~TExprParent() {
    FreeChain(std::move(FSon));
}

// The old son chain is destroyed first, and null just leaves the container empty. During
// construction the virtual notifications reach the base versions, not those of a derived class.
void TExprParent::SetSon(PExpr node) {
    FreeChain(std::move(FSon));
    FSon = std::move(node);
    if (FSon) {
        FSon->SetParent(this);
        SonFontNotify();
        SonCanvasNotify();
    }
    FToChange = tcAll;
}

PExpr TExprParent::CutOffSon() {
    FToChange = tcAll;
    return std::move(FSon);
}

// Units travel with the font, so the sons need no measurement of their own. A class that gives its
// sons another font has to override this and SonCanvasNotify together.
void TExprParent::SonFontNotify() {
    if (FSon) FSon->InheritFont(Font(), WX(), WY(), RX(), RY());
}

void TExprParent::SonCanvasNotify() {
    if (FSon) FSon->InheritCanvas(Canvas(), WX(), WY(), RX(), RY());
}

// The override point for containers: the node marks itself stale, then passes the font to its
// children.
void TExprParent::FontNotify() {
    TExprClass::FontNotify();
    SonFontNotify();
}

void TExprParent::CanvasNotify() {
    TExprClass::CanvasNotify();
    SonCanvasNotify();
}

TExprBigParent::TExprBigParent(PExpr son, PExpr son2) : TExprParent(std::move(son)) {
    SetSon2(std::move(son2));
}

TExprBigParent::~TExprBigParent() {
    FreeChain(std::move(FSon2));
}

void TExprBigParent::SetSon2(PExpr node) {
    FreeChain(std::move(FSon2));
    FSon2 = std::move(node);
    if (FSon2) {
        FSon2->SetParent(this);
        Son2FontNotify();
        Son2CanvasNotify();
    }
    FToChange = tcAll;
}

// The second son gets the full-size font and the container's units, just like the first.
void TExprBigParent::Son2FontNotify() {
    if (FSon2) FSon2->InheritFont(Font(), WX(), WY(), RX(), RY());
}

void TExprBigParent::Son2CanvasNotify() {
    if (FSon2) FSon2->InheritCanvas(Canvas(), WX(), WY(), RX(), RY());
}

void TExprBigParent::FontNotify() {
    TExprParent::FontNotify();
    Son2FontNotify();
}

void TExprBigParent::CanvasNotify() {
    TExprParent::CanvasNotify();
    Son2CanvasNotify();
}

TExprTwinParent::TExprTwinParent(PExpr son, PExpr twin1, PExpr twin2)
    : TExprParent(std::move(son)) {
    SetTwin(1, std::move(twin1));
    SetTwin(2, std::move(twin2));
}

TExprTwinParent::~TExprTwinParent() {
    FreeChain(std::move(FTwin1));
    FreeChain(std::move(FTwin2));
}

// Any value of which other than 1 selects the second twin. The canvas comes last, so that a twin
// without one is measured at its reduced height. The plain 0.7 used here holds until the next
// FontNotify, which replaces it with ScriptFont.
void TExprTwinParent::SetTwin(int which, PExpr node) {
    PExpr& slot = which == 1 ? FTwin1 : FTwin2;
    FreeChain(std::move(slot));
    slot = std::move(node);
    if (slot) {
        slot->SetParent(this);
        slot->SetFont(Font());
        slot->Font().SetHeight(Round(0.7L * slot->Font().Height()));
        slot->SetCanvas(Canvas());
    }
    FToChange = tcAll;
}

// The first twin is a subscript or a lower limit, cramped as TeX sets what stands below.
void TExprTwinParent::FontNotify() {
    TExprParent::FontNotify();
    if (FTwin1) FTwin1->SetFont(ScriptFont(true));
    // The upper twin is cramped only if the container is.
    if (FTwin2) FTwin2->SetFont(ScriptFont(Font().Cramped()));
}

void TExprTwinParent::CanvasNotify() {
    TExprParent::CanvasNotify();
    // SetCanvas makes the twin measure its own units; the container's would be too large for the
    // smaller font.
    if (FTwin1) FTwin1->SetCanvas(Canvas());
    if (FTwin2) FTwin2->SetCanvas(Canvas());
}

// ---------------------------------------------------------------------------------------------
// TExprChain

// Sums over the members are taken in 64 bits and clamped to the int range, so that a run of
// any length cannot overflow.

void TExprChain::Extents(int& up, int& down) {
    // The axis row is counted in above. Members of height 10 with MidLineUp 5 and of height 9 with
    // MidLineUp 2 give 6 and 4, and 3 and 6: the run needs 6 + 6 = 12 rows, more than either
    // member.
    long long above = 0, below = 0;
    for (TExprClass* m = Son(); m; m = m->Next()) {
        above = std::max(above, m->MidLineUp() + 1LL);
        below = std::max(below, (long long)m->Height() - m->MidLineUp() - 1);
    }
    up = ClampToInt(above), down = ClampToInt(below);
}

int TExprChain::CalcHeight() {
    int up, down;
    Extents(up, down);
    return ClampToInt((long long)up + down);
}

int TExprChain::CalcMidLine(bool lowerSide) {
    int up, down;
    Extents(up, down);
    // Extents counts the axis row in up, so one is taken off to get the distance from the top row
    // to the axis.
    return lowerSide ? -down : up - 1;
}

// A negative space moves the next member back, but the run never ends left of a member's
// right edge nor begins right of a member's left one: no ink falls outside the box.
void TExprChain::Span(long long& lo, long long& hi) {
    // Widths 10, -4, 3 span 0 to 10, as the last member ends at 9, inside the first. Widths -4, 10
    // span -4 to 6, again 10 wide. The walk stops once x leaves the int range, which keeps the
    // 64-bit sums from overflowing.
    long long x = 0;
    bool any = false;
    lo = 0, hi = 0;
    for (TExprClass* m = Son(); m && x <= INT_MAX && x >= INT_MIN; m = m->Next()) {
        int w = m->Width();
        if (w >= 0) {
            // The first member that is not a negative space sets both ends outright; comparing it
            // with the initial zeros would add empty columns.
            lo = any ? std::min(lo, x) : x;
            hi = any ? std::max(hi, x + w) : x + w;
            any = true;
        }
        x += w;
    }
    // a run of spaces alone is as wide as they are, never less than nothing
    if (!any) lo = std::min(0LL, x), hi = std::max(0LL, x);
}

int TExprChain::CalcWidth() {
    long long lo, hi;
    Span(lo, hi);
    return ClampToInt(hi - lo);
}

// Members that would begin beyond the last representable column are left out.
void TExprChain::Paint(int x, int y) {
    int axis = ClampToInt((long long)y + MidLineUp());
    long long lo, hi;
    Span(lo, hi);
    // Shifts the run so that its leftmost edge falls on x. For widths -4, 10 drawn at 100, the
    // start is 104 and the space brings the second member back to 100.
    long long left = (long long)x - lo;
    for (TExprClass* m = Son(); m && left <= INT_MAX; m = m->Next()) {
        // Members are centred on the shared axis, and AlignOrigin takes off each one's own
        // MidLineUp.
        m->Draw(int(left), axis, alLeftTop, alCentre);
        left += m->Width();
    }
}

int TExprChain::CalcCapDY() {
    // The smallest value among the members wins, and an empty run reports kNoInk.
    int d = kNoInk;
    for (TExprClass* m = Son(); m; m = m->Next())
        d = std::min(d, m->CapDY());
    return d;
}

void TExprChain::CalcCapDX(int& left, int& right) {
    left = right = 0;
    if (!Son()) return;
    left = Son()->CapDXLeft();
    right = Son()->Last()->CapDXRight();
}

// The left side and the sign are decided by the first member, the right side by the last. An empty
// run joins on neither side.
int TExprChain::CalcMultFlags() {
    if (!Son()) return 0;
    int first = Son()->CalcMultFlags(), last = Son()->Last()->CalcMultFlags();
    return (first & (mfJoinsLeft | mfSigned)) | (last & mfJoinsRight);
}

} // namespace mathpic::engine
namespace mathpic::engine {

// ---------------------------------------------------------------------------------------------
// TExprScaled

namespace {
// A run is never set below one pixel nor beyond a thousand times its size.
constexpr long double kMinScale = 1e-3L, kMaxScale = 1e3L;
} // namespace

TExprScaled::TExprScaled(PExpr son, long double scale)
    : TExprChain(std::move(son)), FScale(std::clamp(scale, kMinScale, kMaxScale)) {}

// SetFont is used instead of InheritFont because the scaled font needs units of its own.
void TExprScaled::SonFontNotify() {
    if (!Son()) return;
    TFont scaled;
    scaled.AssignSilently(Font());
    long double h = FScale * Font().Height();
    int height = Round(h);
    // A height of -12 at scale 0.001 rounds to 0 and is set to -1, so the run keeps a size and the
    // sign of the height.
    if (height == 0) height = h < 0 ? -1 : 1;
    scaled.SetHeight(height);
    Son()->SetFont(scaled);
}

void TExprScaled::SonCanvasNotify() {
    // Has the son measure its units with the scaled font instead of taking over this node's.
    if (Son()) Son()->SetCanvas(Canvas());
}

// ---------------------------------------------------------------------------------------------
// TExprStyled

long double StyleScale(TMathStyle s) {
    switch (s) {
    case TMathStyle::Display:
    case TMathStyle::Text:
        return 1.0L;
    case TMathStyle::Script:
        return 0.7L;
    case TMathStyle::ScriptScript:
        return 0.5L;
    }
    // Reached only by a value outside the enumerators, which is treated as full size.
    return 1.0L;
}

TExprStyled::TExprStyled(PExpr son, TMathStyle style, TMathStyle outer, TCramping cramping)
    : TExprChain(std::move(son)), FStyle(style), FOuter(outer), FCramping(cramping) {}

// The parent's font already has the size of FOuter, so the scale is a ratio: a text run inside a
// script one gets 1 / 0.7, which turns a height of 14 into 20. Percentages from the table replace
// the fixed steps only if both are positive.
void TExprStyled::SonFontNotify() {
    if (!Son()) return;
    long double scale = StyleScale(FStyle) / StyleScale(FOuter);
    if (const surface::TMathTable* table = TexLook() ? Surface().MathTable() : nullptr) {
        long double p = StylePercent(*table, FOuter), q = StylePercent(*table, FStyle);
        if (p > 0 && q > 0) scale = q / p;
    }
    TFont font;
    font.AssignSilently(Font());
    // With equal sizes the height is left untouched, so rounding cannot alter it.
    if (scale < 0.999L || scale > 1.001L) {
        long double h = scale * Font().Height();
        int height = Round(h);
        font.SetHeight(height != 0 ? height : h < 0 ? -1 : 1);
    }
    // The style is set even when the height stays, since Display and Text share a size but remain
    // different styles. Cramping passes down only with AsParent and a cramped parent.
    font.SetMathStyle(FStyle, FCramping == TCramping::AsParent && Font().Cramped());
    Son()->SetFont(font);
}

void TExprStyled::SonCanvasNotify() {
    // As in TExprScaled, the son measures its own units because its font may differ in height.
    if (Son()) Son()->SetCanvas(Canvas());
}

} // namespace mathpic::engine
