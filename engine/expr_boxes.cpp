/*
 * Lays out and paints nodes whose box differs from their ink: a box may be empty, cut short, moved
 * or without width. Extents are counted in rows up and down from an axis row, which belongs to
 * neither count, so a box is up + 1 + down rows high. The size methods derive from those counts,
 * and the paint methods add MidLineUp to the box's top to find the axis row again. Lengths pass
 * through UnitPixels and sums stay in long long until Saturate narrows them.
 */
#include "expr_boxes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mathpic::engine {
namespace {

// Extents are held far below the int range so that sums of a few of them cannot overflow.
constexpr long long kMaxExtent = 1000000;

int Saturate(long long v) {
    return int(std::clamp(v, -kMaxExtent, kMaxExtent));
}

// A box from row up rows above the axis row to down rows below it, the axis row included.
int BoxHeight(long long up, long long down) {
    return Saturate(up + 1 + down);
}

// The rows a content reaches above its axis row and below it.
void ContentExtent(TExprClass* n, long long& up, long long& down) {
    // Height 10 with MidLineUp 4 gives up = 4 and down = 5. A content of height 0 gives down = -1,
    // so callers clamp the result; no content gives 0 and 0.
    up = n ? n->MidLineUp() : 0;
    down = n ? (long long)n->Height() - n->MidLineUp() - 1 : 0;
}

} // namespace

namespace {

// A length of the reader's units in pixels: strokes in the classic look, mu (an eighteenth of
// the em) in the TeX look, as the reader measures lengths.
long long UnitPixels(TExprClass& node, long long units, bool vertical) {
    units = std::clamp(units, -100000LL, 100000LL);
    // The em depends on the selected font, so the node's own font is assigned before measuring.
    // The TeX look ignores the direction: 9 units at an em of 36 are 18 pixels either way. Without
    // a canvas the stroke widths serve instead.
    if (node.TexLook() && node.Canvas()) {
        TCanvas* c = node.Canvas();
        c->Font.Assign(node.Font());
        return std::llround(units * c->Em() / 18);
    }
    return units * (vertical ? node.WY() : node.WX());
}

} // namespace

int BaselineBelowAxis(TExprClass& node) {
    TCanvas* c = node.Canvas();
    if (!c) return 0;
    if (node.TexLook()) return node.TexAxis();
    c->Font.Assign(node.Font());
    surface::TTextMetrics tm = c->GetTextMetrics();
    // Half the text height stands for the axis: ascent 15 and height 20 put the baseline 5 rows
    // below it. The result is never negative here.
    return std::max(0, tm.Ascent - tm.Height / 2);
}

// ---------------------------------------------------------------------------------------------
// TExprPhantom

TExprPhantom::TExprPhantom(PExpr content, bool width, bool height)
    : TExprParent(std::move(content)), FWidth(width), FHeight(height) {}

void TExprPhantom::Paint(int, int) {}

int TExprPhantom::CalcWidth() {
    return FWidth && Son() ? Son()->Width() : 0;
}

int TExprPhantom::CalcHeight() {
    // Without FHeight the box has no rows at all, not even the axis row.
    return FHeight && Son() ? Son()->Height() : 0;
}

int TExprPhantom::CalcMidLine(bool lowerSide) {
    if (!FHeight || !Son()) return 0;
    return lowerSide ? Son()->MidLineDn() : Son()->MidLineUp();
}

int TExprPhantom::CalcCapDY() {
    return kNoInk;
}

// ---------------------------------------------------------------------------------------------
// TExprShifted

int TExprShifted::CalcWidth() {
    return Son() ? Son()->Width() : 0;
}

int TExprShifted::CalcHeight() {
    long long up, down;
    Extent(up, down);
    return BoxHeight(up, down);
}

int TExprShifted::CalcMidLine(bool lowerSide) {
    long long up, down;
    Extent(up, down);
    // Lower offsets are negative, so the height equals MidLineUp - MidLineDn + 1.
    return lowerSide ? -Saturate(down) : Saturate(up);
}

void TExprShifted::Paint(int x, int y) {
    // The content is placed by its axis row, which sits Lift rows above the box's; a negative lift
    // moves it down.
    if (Son()) Son()->Draw(x, Saturate((long long)y + MidLineUp() - Lift()), alLeftTop, alCentre);
}

// ---------------------------------------------------------------------------------------------
// TExprSmash

TExprSmash::TExprSmash(PExpr content, bool top, bool bottom)
    : TExprShifted(std::move(content)), FTop(top), FBottom(bottom) {}

void TExprSmash::Extent(long long& up, long long& down) {
    ContentExtent(Son(), up, down);
    long long baseline = BaselineBelowAxis(*this);
    // Only the rows above the axis are dropped; those between axis and baseline still count. With
    // up 12, down 9 and a baseline at 4, smashing both sides leaves 0 and 4, a box of 5 rows.
    if (FTop) up = 0;
    if (FBottom) down = std::min(down, baseline);
    up = std::max(up, 0LL), down = std::max(down, 0LL);
}

// ---------------------------------------------------------------------------------------------
// TExprRaised

TExprRaised::TExprRaised(PExpr content, int rise)
    : TExprShifted(std::move(content)), FRise(std::clamp(rise, -100000, 100000)) {}

int TExprRaised::Lift() {
    return Saturate(UnitPixels(*this, FRise, true));
}

void TExprRaised::Extent(long long& up, long long& down) {
    ContentExtent(Son(), up, down);
    long long rise = Lift();
    // Content reaching 5 up and 2 down, raised by 3, gives 8 and 0: the clamp keeps the axis row
    // inside the box once the content has left it.
    up = std::max(0LL, up + rise), down = std::max(0LL, down - rise);
}

int TExprRaised::CalcCapDY() {
    return kNoInk;
}

// ---------------------------------------------------------------------------------------------
// TExprLap

TExprLap::TExprLap(PExpr content, TLapSide side) : TExprParent(std::move(content)), FSide(side) {}

int TExprLap::CalcWidth() {
    return 0;
}

int TExprLap::CalcHeight() {
    return Son() ? Son()->Height() : 0;
}

int TExprLap::CalcMidLine(bool lowerSide) {
    if (!Son()) return 0;
    return lowerSide ? Son()->MidLineDn() : Son()->MidLineUp();
}

int TExprLap::CalcCapDY() {
    return kNoInk;
}

void TExprLap::Paint(int x, int y) {
    if (!Son()) return;
    int w = Son()->Width();
    // The caller's x stays the box's only position, so the ink runs past the box. Centring halves
    // in integers: a width of 5 starts 2 pixels left of x.
    long long left = FSide == TLapSide::Right  ? x
                     : FSide == TLapSide::Left ? (long long)x - w
                                               : (long long)x - w / 2;
    Son()->Draw(Saturate(left), Saturate((long long)y + MidLineUp()), alLeftTop, alCentre);
}

// ---------------------------------------------------------------------------------------------
// TExprRule

TExprRule::TExprRule(int width, int height, int rise)
    : FWidth(std::clamp(width, 0, 100000)), FHeight(std::clamp(height, 0, 100000)),
      FRise(std::clamp(rise, -100000, 100000)) {}

void TExprRule::Rows(long long& top, long long& bottom) {
    // the baseline row is the rule's last in the classic look, the edge below it in the TeX look
    bottom = BaselineBelowAxis(*this) + (TexLook() ? 0 : 1) - UnitPixels(*this, FRise, true);
    // With the baseline 5 rows below the axis, no rise and a height of 4 pixels, the classic look
    // gives bottom 6 and top 2, so rows 2 to 5 are filled.
    top = bottom - UnitPixels(*this, FHeight, true);
}

int TExprRule::CalcWidth() {
    return Saturate(UnitPixels(*this, FWidth, false));
}

int TExprRule::CalcHeight() {
    long long top, bottom;
    Rows(top, bottom);
    // A rule wholly above the axis, top -6 and bottom -2, still yields 6 + 1 + 0 rows. A rule of
    // zero width keeps its height here although Paint draws nothing.
    return BoxHeight(std::max(0LL, -top), std::max(0LL, bottom - 1));
}

int TExprRule::CalcMidLine(bool lowerSide) {
    long long top, bottom;
    Rows(top, bottom);
    return lowerSide ? -Saturate(std::max(0LL, bottom - 1)) : Saturate(std::max(0LL, -top));
}

void TExprRule::Paint(int x, int y) {
    if (FWidth == 0 || FHeight == 0) return;
    long long top, bottom;
    Rows(top, bottom);
    long long axis = (long long)y + MidLineUp();
    SetPenAndBrush();
    Canvas()->Rectangle(x, Saturate(axis + top), Saturate((long long)x + Width()),
                        Saturate(axis + bottom));
}

// ---------------------------------------------------------------------------------------------
// TExprSlashed

// A stroke from the lower left to the upper right, a little taller than a letter.
void TExprSlashed::Paint(int x, int y) {
    TExprChain::Paint(x, y);
    int w = Width(), h = Height(), wx = WX();
    int axis = y + MidLineUp();
    // Small signs get a minimum reach: height 10 and text height 30 give max(5, 12) = 12, and a
    // lean of 4 to each side.
    int reach = std::max(h / 2, Saturate((long long)Canvas()->TextHeight("A") * 2 / 5));
    int centre = x + w / 2, lean = reach / 3;
    SetPenAndBrush();
    // Splitting WX into wx / 2 and wx - wx / 2 keeps the stroke exactly wx wide for odd values: 3
    // becomes 1 left and 2 right.
    std::vector<surface::TPoint> stroke = {{centre - lean - wx / 2, axis + reach},
                                           {centre - lean + wx - wx / 2, axis + reach},
                                           {centre + lean + wx - wx / 2, axis - reach},
                                           {centre + lean - wx / 2, axis - reach}};
    Canvas()->Polygon(stroke);
}

} // namespace mathpic::engine
