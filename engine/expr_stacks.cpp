/*
 * Lays out and draws nodes that arrange a chain of sons on a grid of some kind: stacked lines,
 * matrices, case lists behind a brace, ruled tables and diagram arrows. In each, the Calc methods
 * derive the node's size and axis from its sons, and Paint repeats the same arithmetic to place
 * them, so a change to one has to be matched in the other. The matrix and the table keep their
 * measurements until tcOwn10 is set again. The stack and the table branch between the classic
 * look, aligned on axes, and the TeX look, aligned on baselines. When its layout asks for
 * stretching, the table hands each arrow its end points just before drawing it.
 */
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

// The TeX placement needs exactly two lines, because TexLayout reads both without a null test. One
// line, three or more, or the classic look fall back to plain stacking, so callers have to ask
// here first.
bool TExprStand::TexStack() {
    return TexLook() && ChainLength(Son()) == 2;
}

// Exactly two lines are set in the style of a fraction's parts, in either look. Any other number
// of lines gets the parent's handling.
void TExprStand::SonFontNotify() {
    TExprClass* top = Son();
    if (!top || !top->Next() || top->Next()->Next()) {
        TExprParent::SonFontNotify();
        return;
    }
    TFont font;
    font.AssignSilently(Font());
    // The upper line inherits the node's own crampedness, while the lower one is cramped in every
    // case, as a denominator is.
    font.SetMathStyle(FractionStyleOf(Font().MathStyle()), Font().Cramped());
    top->InheritFont(font, WX(), WY(), RX(), RY());
    // The style is derived from the node's font again and not from the local copy, which has
    // already been stepped; otherwise the lower line would end up one step further than the upper.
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
    // The present gap is the upper line's bottom edge less the lower line's top edge, both
    // measured upwards from the baseline. With u = v = 7, topBelow 3 and bottomAbove 8 it is 4 - 1
    // = 3; a gapMin of 6 then lacks 3, so u becomes 8 and v 9, and the gap is 5 + 1 = 6.
    long long lack = gapMin - ((u - topBelow) - (bottomAbove - v));
    if (lack > 0) {
        // The odd pixel goes to the lower line, so the two shifts together add exactly what is
        // lacking.
        u += lack / 2;
        v += lack - lack / 2;
    }
    auto clamp = [](long long x) { return int(std::clamp(x, -1000000LL, 1000000LL)); };
    TTexStack t;
    t.TopShift = clamp(u), t.BottomShift = clamp(v);
    // Either line may reach furthest in either direction, as when a tall lower line rises above
    // the upper one, so both are compared for both extents.
    t.Above = clamp(std::max(u + topAbove, bottomAbove - v));
    t.Below = clamp(std::max(v + bottomBelow, topBelow - u));
    bool bracketed = Parent() && std::string_view(Parent()->ClassName()) == "TExprBracketed";
    t.Pad = bracketed ? 0 : Round(0.12L * Surface().Em());
    return t;
}

// The widest line decides. The pad is added at both ends, and Paint takes it off again before
// aligning the lines.
int TExprStand::CalcWidth() {
    int w = 0;
    for (TExprClass* m = Son(); m; m = m->Next())
        w = std::max(w, m->Width());
    if (TexStack()) return Saturate((long long)w + 2LL * TexLayout().Pad);
    return w;
}

// The TeX height comes from the shifted baselines and so contains the gap, while plain stacking
// just adds up the heights. That loop ends once the sum reaches kMaxExtent, as the result is
// saturated anyway.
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

// The axis lies TexAxis above the common baseline. The two values differ by the height less one:
// with Above 12, Below 8 and an axis of 3 the upper one is 9 and the lower one 9 - 19 = -10.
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
        // The y passed in is the node's top, so the common baseline is Above rows further down,
        // and inner is the width left between the pads.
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
    // The running top is kept in 64 bits and the loop is bounded by kMaxExtent, so the narrowing
    // to int in the Draw calls stays near the node's saturated size.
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
        // The part above is counted with the axis row, the part below without it: a cell 11 high
        // with MidLineUp 6 gives 7 and 4. The maxima are taken separately, so the common height
        // may exceed that of the tallest cell.
        up = std::max(up, Saturate((long long)m->MidLineUp() + 1));
        down = std::max(down, Saturate((long long)m->Height() - m->MidLineUp() - 1));
    }
    FCellWidth = w;
    FCellHeight = Saturate((long long)up + down);
}

// Recomputes both cell measures when tcOwn10 is set and clears the flag afterwards. FCellWidth and
// FCellHeight are only valid after a call to this.
int TExprMatrix::CellWidth() {
    if (FToChange & tcOwn10) {
        CalcCellSize();
        FToChange &= ~std::uint32_t(tcOwn10);
    }
    return FCellWidth;
}

int TExprMatrix::CellHeight() {
    // Called for its side effect: it brings FCellHeight up to date as well.
    CellWidth();
    return FCellHeight;
}

// The counts come from the constructor unchecked, so zero and negative ones are caught here. Such
// a matrix measures 0 by 0 and draws nothing, even if it has members.
bool TExprMatrix::EmptyGrid() const {
    return FColCount < 1 || FRowCount < 1;
}

int TExprMatrix::CalcWidth() {
    if (EmptyGrid()) return 0;
    long long cols = std::min<long long>(FColCount, kMaxExtent);
    // Two strokes stand at either end and six between columns, which makes 6 * cols - 2: three
    // columns need 2 + 6 + 6 + 2 = 16. Paint's first centre and its column step rest on the same
    // numbers. The column count is capped beforehand to keep the product within 64 bits.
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
    // The chain holds the cells row by row, and m runs on across the rows, so a chain that is too
    // short leaves the last places blank.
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

// The chain alternates value and condition, so the walk goes in steps of two. A last value without
// a condition still counts for the width, though the height and Paint take only full pairs.
int TExprCase::CalcWidth() {
    int wv = 0, wc = 0;
    for (TExprClass* v = Son(); v; v = v->Next() ? v->Next()->Next() : nullptr) {
        wv = std::max(wv, v->Width());
        if (v->Next()) wc = std::max(wc, v->Next()->Width());
    }
    // Of the 18 strokes, 7 are the brace's room at the left, where Paint starts the values; the
    // other 11 separate the widest value from the widest condition.
    return Saturate((long long)wv + 18LL * WX() + wc);
}

// Gives the reach of a pair above and below their shared axis. MidLineDn counts downwards as
// negative, hence the minimum and the sign change: values of -4 and -7 give a down of 7. Both
// arguments must be non-null.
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
        // The room of two strokes stands between rows, so it is added only when the chain goes on
        // after this pair.
        if (c->Next()) s += 2LL * WY();
    }
    int h = Saturate(s);
    return h % 2 == 0 ? h + 1 : h;
}

void TExprCase::Paint(int x, int y) {
    // The outline is built for a node at the origin with the node's full height and then shifted
    // to the drawing position, before the path is begun.
    std::vector<surface::TPoint> brace =
        BracketOutline(TBracketKind::Brace, false, Height(), WX(), WY());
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
        // The row moves to the pair's axis before drawing, and past its lower part and the gap
        // afterwards, so both members of a pair are centred on one line. Values start at the left
        // edge, conditions end at the right one.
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

// The width of a group of parallel rules with the gaps between them: two rules with a stroke of 2
// take 4 + 6 = 10. Zero or fewer rules take none. PaintRules steps by one stroke plus the
// separation, which has to agree with this.
long long RulesWidth(int rules, int stroke) {
    return rules > 0 ? (long long)rules * stroke + (rules - 1LL) * kRuleSeparation * stroke : 0;
}

} // namespace

TExprTable::TExprTable(PExpr cells, int rowCount, TLayout layout)
    : TExprParent(std::move(cells)), FLayout(std::move(layout)) {
    long long cols = ColCount();
    // Rounds up, so a partly filled last row counts: 7 cells in 3 columns make 3 rows. The row
    // count asked for is cut to this, which keeps rows without a single cell out of the table.
    // Without columns there are no rows, and the division is avoided.
    long long filled = cols > 0 ? ((long long)ChainLength(Son()) + cols - 1) / cols : 0;
    FRowCount = int(std::clamp<long long>(rowCount, 0, filled));
}

// The room across is in strokes in the classic look, in mu (an eighteenth of the em) in TeX's.
long long TExprTable::GapWidth(int c) const {
    // The index ColCount() stands for the room after the last column, which has its own fields and
    // no TeX value of its own.
    bool last = c >= ColCount();
    int gap = last ? FLayout.GapAfter : FLayout.Columns[std::size_t(c)].Gap;
    int rules = last ? FLayout.RulesAfter : FLayout.Columns[std::size_t(c)].Rules;
    if (FTexEm > 0) {
        int tex = last ? -1 : FLayout.Columns[std::size_t(c)].TexGap;
        // A TexGap of zero or more replaces the ordinary gap, a negative one means that none is
        // set. A gap of 10 with an em of 36 gives 10 * 36 / 18 = 20 pixels, and the rules' width
        // comes on top. FTexEm must already have been set by Measure.
        long long room = std::llround(std::max(tex >= 0 ? tex : gap, 0) * FTexEm / 18);
        return room + RulesWidth(rules, WX());
    }
    return (long long)std::max(gap, 0) * WX() + RulesWidth(rules, WX());
}

// Converts a horizontal length to pixels: 9 units are 18 pixels at an em of 36, or 9 strokes in
// the classic look. MuDown does the same with the vertical stroke.
long long TExprTable::MuAcross(long long mu) const {
    return FTexEm > 0 ? std::llround(mu * FTexEm / 18) : mu * WX();
}

long long TExprTable::MuDown(long long mu) const {
    return FTexEm > 0 ? std::llround(mu * FTexEm / 18) : mu * WY();
}

// The list may be shorter than the number of rows, and r may equal FRowCount for the rules below
// the last row; whatever lies beyond the list has no rules.
std::uint8_t TExprTable::RulesAbove(int r) const {
    return std::size_t(r) < FLayout.RowRules.size() ? FLayout.RowRules[std::size_t(r)] : 0;
}

// All partial rules at one row share a single line, so together they take one slot however many
// there are: two full rules and three partial ones need 3 slots.
int TExprTable::RuleSlots(int r) const {
    bool part = std::any_of(FLayout.PartRules.begin(), FLayout.PartRules.end(),
                            [r](const TPartRule& p) { return p.Row == r; });
    return RulesAbove(r) + (part ? 1 : 0);
}

// Between two rows the row room with the rules in its middle; above the first and below the
// last only the rules, half the row room from the row. The room asked for above a row comes
// on top.
long long TExprTable::RowGapHeight(int r) const {
    int rules = RuleSlots(r);
    long long room = FTexEm > 0 ? std::llround(std::max(FLayout.TexJot, 0) * FTexEm / 10)
                                : (long long)std::max(FLayout.RowGap, 0) * WY();
    if (r == 0 || r == FRowCount) room = rules ? room / 2 : 0;
    // The extra room may be negative and can make the whole result negative, which is why Measure
    // bounds the positions it derives from it. The clamp keeps extreme values out of the sums. The
    // first row gets no extra room.
    if (r > 0 && std::size_t(r) < FLayout.RowRoom.size())
        room += MuDown(std::clamp<long long>(FLayout.RowRoom[std::size_t(r)], -100000, 100000));
    return room + RulesWidth(rules, WY());
}

// Returns the first span that starts at this cell, or null. A whole-row span is found only at
// column 0, whatever its First says. The pointer refers into FLayout.Spans.
const TExprTable::TSpan* TExprTable::SpanAt(int r, int c) const {
    for (const TSpan& s : FLayout.Spans)
        if (s.Row == r && (s.Whole ? c == 0 : s.First == c)) return &s;
    return nullptr;
}

// Computes the table's entire geometry once per change: row reaches, column widths, left edges,
// then tops and totals. Every later stage reads the earlier ones, so the order matters. The sizes,
// the axis and Paint all call it first and then read the fields directly.
void TExprTable::Measure() {
    if (!(FToChange & tcOwn10)) return;
    FToChange &= ~std::uint32_t(tcOwn10);
    int cols = ColCount();
    // TeX's rows share a baseline and are at least a strut high and deep (the array strut of
    // 0.7 and 0.3 of \baselineskip, 1.2 em, times \arraystretch); the classic rows share an axis.
    FTexEm = TexLook() ? Surface().Em() : 0;
    // FTexEm has to be set before anything else here, as the gap and unit helpers choose the look
    // by it. With an em of 50 and a stretch of 1 the strut is 60, so a row reaches at least 42 up
    // and 18 down.
    long double strut = 1.2L * FTexEm * std::clamp(FLayout.TexStretch, 0.0L, 10.0L);
    int strutUp = Round(0.7L * strut), strutDown = Round(0.3L * strut);
    FUps.assign(std::size_t(FRowCount), FTexEm > 0 ? strutUp : 0);
    FDowns.assign(std::size_t(FRowCount), FTexEm > 0 ? strutDown : 0);
    FWidths.assign(std::size_t(cols), 0);
    for (int c = 0; c < cols; ++c)
        FWidths[std::size_t(c)] =
            Saturate(MuAcross(std::clamp(FLayout.Columns[std::size_t(c)].Width, 0, 100000)));
    // a spanning cell widens the last of its columns when they are too narrow for it
    std::vector<std::pair<const TSpan*, TExprClass*>> spans;
    // Each grid place uses up one member, also those covered by a span from their left, so the
    // chain stays in step with the columns.
    TExprClass* m = Son();
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < cols && m; ++c, m = m->Next()) {
            // Up is what lies above the baseline in the TeX look, and what lies above the axis
            // plus the axis row itself in the classic one. The rest of the height is down.
            long long up = FTexEm > 0 ? m->TexBaseline() : m->MidLineUp() + 1LL;
            FUps[std::size_t(r)] = std::max(FUps[std::size_t(r)], Saturate(up));
            FDowns[std::size_t(r)] =
                std::max(FDowns[std::size_t(r)], Saturate((long long)m->Height() - up));
            if (const TSpan* s = SpanAt(r, c))
                spans.emplace_back(s, m);
            else
                FWidths[std::size_t(c)] = std::max(FWidths[std::size_t(c)], m->Width());
        }
    // Spanning cells wait until the single cells have settled the column widths, since the room
    // they find depends on them.
    long long whole = 0;
    for (auto [s, cell] : spans) {
        if (s->Whole) {
            whole = std::max<long long>(whole, cell->Width());
            continue;
        }
        int first = std::clamp(s->First, 0, cols - 1);
        int last = std::clamp(s->First + s->Count - 1, first, cols - 1);
        // The room is the spanned columns with the gaps between them, not the gap before the
        // first. Columns of 20 and 30 with a gap of 10 offer 60; a cell 75 wide then widens the
        // last column to 45. Later spans see widths already changed by earlier ones.
        long long room = 0;
        for (int c = first; c <= last; ++c)
            room = std::min(room + FWidths[std::size_t(c)] + (c > first ? GapWidth(c) : 0),
                            kMaxExtent);
        if (cell->Width() > room)
            FWidths[std::size_t(last)] =
                Saturate(FWidths[std::size_t(last)] + cell->Width() - room);
    }
    // Each left edge lies after the gap and the rules that precede its column, so the drawing code
    // subtracts GapWidth to find where that gap begins.
    FLefts.assign(std::size_t(cols), 0);
    long long x = 0;
    for (int c = 0; c < cols; ++c) {
        x = std::min(x + GapWidth(c), kMaxExtent);
        FLefts[std::size_t(c)] = x;
        x = std::min(x + FWidths[std::size_t(c)], kMaxExtent);
    }
    FGridWidth = cols ? std::min(x + GapWidth(cols), kMaxExtent) : 0;
    // A whole-row cell wider than the grid does not stretch the columns; the grid is centred under
    // it. A grid of 100 below a cell of 130 is shifted by 15, and the table is 130 wide.
    FShift = whole > FGridWidth ? (whole - FGridWidth) / 2 : 0;
    FWidth = std::max(FGridWidth, whole);
    FTops.assign(std::size_t(FRowCount), 0);
    long long y = 0;
    for (int r = 0; r < FRowCount; ++r) {
        long long top = std::min(y + RowGapHeight(r), kMaxExtent);
        // room taken back lets a row reach no higher than the one before
        FTops[std::size_t(r)] =
            r > 0 ? std::max(top, FTops[std::size_t(r - 1)]) : std::max(top, 0LL);
        y = std::min(FTops[std::size_t(r)] + FUps[std::size_t(r)] + FDowns[std::size_t(r)],
                     kMaxExtent);
    }
    // The lower bound y keeps the last row inside the height even when the room after it is
    // negative.
    FHeight = FRowCount ? std::clamp(y + RowGapHeight(FRowCount), y, kMaxExtent) : 0;
}

int TExprTable::CalcWidth() {
    Measure();
    return Saturate(FWidth);
}

int TExprTable::CalcHeight() {
    Measure();
    return Saturate(FHeight);
}

// An empty or centred table uses the general rule of TExprClass. Otherwise saLeft anchors it at
// the first row and any other code at the last.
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
    // Up includes the axis row, so one is taken off for the upper value: with an up of 7 and a
    // height of 20 the results are 6 and -13, and 6 + 13 + 1 is the height again.
    return lowerSide ? -Saturate(FHeight - up) : up - 1;
}

// Partial rules run to the middle of the gap beside their columns, so those over neighbouring
// columns meet there, but for an odd pixel. At the grid's outer edges they take in the full gap.
long long TExprTable::BandLeft(int c) const {
    return c == 0 ? FShift : FShift + FLefts[std::size_t(c)] - GapWidth(c) / 2;
}

long long TExprTable::BandRight(int c) const {
    return c + 1 >= ColCount()
               ? FShift + FGridWidth
               : FShift + FLefts[std::size_t(c)] + FWidths[std::size_t(c)] + GapWidth(c + 1) / 2;
}

// Gives the number of rules before column c in row r, with c equal to the column count for those
// after the last. A whole-row span removes them all, and a span removes those strictly inside it:
// with First 1 and Count 2 there are none at 2, while at 3 its RulesAfter applies unless negative.
int TExprTable::RulesAt(int r, int c) const {
    int cols = ColCount();
    int rules = c == cols ? FLayout.RulesAfter : FLayout.Columns[std::size_t(c)].Rules;
    for (const TSpan& s : FLayout.Spans) {
        if (s.Row != r) continue;
        if (s.Whole) return 0;
        if (c > s.First && c < s.First + s.Count) return 0;
        // before a cell the rules are the previous column's, but at the table's edge
        if (c == s.First && c == 0 && s.RulesBefore >= 0) rules = s.RulesBefore;
        if (c == s.First + s.Count && s.RulesAfter >= 0) rules = s.RulesAfter;
    }
    return std::min(rules, 8);
}

void TExprTable::Paint(int x, int y) {
    Measure();
    int cols = ColCount();
    TExprClass* m = Son();
    for (int r = 0; r < FRowCount; ++r) {
        std::size_t ri = std::size_t(r);
        // The last of the FUps rows is the axis row, hence the -1. The baseline is the edge just
        // below those rows, from which TexBaseline leads back to a cell's top.
        int axis = Saturate(y + FTops[ri] + FUps[ri] - 1);
        long long baseline = y + FTops[ri] + FUps[ri];
        for (int c = 0; c < cols && m; ++c, m = m->Next()) {
            std::size_t ci = std::size_t(c);
            std::uint8_t align =
                ri < FLayout.RowAligns.size() ? FLayout.RowAligns[ri] : FLayout.Columns[ci].Align;
            long long from = FShift + FLefts[ci], room = FWidths[ci];
            if (const TSpan* s = SpanAt(r, c)) {
                int last = std::clamp(s->First + s->Count - 1, c, cols - 1);
                // A span's own alignment overrides that of the row and the column. A whole-row
                // cell starts at the table's left edge, without the grid's shift, and has the full
                // width.
                align = s->Whole ? std::uint8_t(saLeft) : s->Align;
                from = s->Whole ? 0 : from;
                room = s->Whole
                           ? FWidth
                           : FShift + FLefts[std::size_t(last)] + FWidths[std::size_t(last)] - from;
            }
            // The ends must be set before Draw, because the arrow's Paint reads them. They are
            // drawing coordinates for this position and are passed anew at each painting: the
            // row's top and bottom for an upright arrow, the cell's room for one across.
            if (FLayout.Stretch)
                if (auto* arrow = dynamic_cast<TExprCdArrow*>(m)) {
                    long long top = y + FTops[ri];
                    if (arrow->Upright())
                        arrow->Reach(top, top + FUps[ri] + FDowns[ri]);
                    else
                        arrow->Reach(x + from, x + from + room);
                }
            long long free = room - m->Width();
            long long left = x + from +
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
    // The rules come after the cells and so lie over them where the two touch.
    PaintRules(x, y);
}

void TExprTable::PaintRules(int x, int y) {
    SetPenAndBrush();
    TCanvas& canvas = *Canvas();
    int cols = ColCount();
    int w = Saturate(FWidth), h = Saturate(FHeight);
    bool split = !FLayout.Spans.empty();
    // vertical rules the whole height, in the room before each column; where cells span
    // columns, row by row from the middle of the room above to that below
    for (int c = 0; c <= cols; ++c) {
        bool last = c == cols;
        int own = last ? FLayout.RulesAfter : FLayout.Columns[std::size_t(c)].Rules;
        // What is left of the gap without its rules. For a gap of 10 strokes holding two rules of
        // one stroke, GapWidth is 15 and RulesWidth 5, so the room is 10 and the rules start 5
        // strokes into the gap.
        long long room = GapWidth(c) - RulesWidth(own, WX());
        // at the edges the rules stand outside the room, between columns in its middle
        long long offset = c == 0 ? 0 : last ? room : room / 2;
        long long first = x + FShift +
                          (last ? FGridWidth - GapWidth(c) : FLefts[std::size_t(c)] - GapWidth(c)) +
                          offset;
        auto draw = [&](int rules, long long top, long long bottom) {
            long long at = first;
            for (int k = 0; k < rules; ++k, at += (1LL + kRuleSeparation) * WX())
                canvas.Rectangle(Saturate(at), Saturate(top), Saturate(at + WX()),
                                 Saturate(bottom));
        };
        if (!split) {
            draw(own, y, y + h);
            continue;
        }
        for (int r = 0; r < FRowCount; ++r) {
            // The border between two rows lies in the middle of their gap, so the pieces drawn for
            // adjacent rows join into one line.
            auto edge = [&](int row) -> long long {
                if (row == 0) return 0;
                if (row == FRowCount) return FHeight;
                return FTops[std::size_t(row)] - RowGapHeight(row) / 2;
            };
            draw(RulesAt(r, c), y + edge(r), y + edge(r + 1));
        }
    }
    // horizontal rules the whole width, in the middle of the room above each row, the part
    // rules under them
    for (int r = 0; r <= FRowCount; ++r) {
        int slots = RuleSlots(r);
        if (!slots) continue;
        // the room asked for stands above the rules, as the row before is deeper
        long long extra = 0;
        if (r > 0 && std::size_t(r) < FLayout.RowRoom.size())
            extra = MuDown(std::clamp<long long>(FLayout.RowRoom[std::size_t(r)], -100000, 100000));
        // Taking off the rules and the extra room leaves the plain row room. The rules go at the
        // outer edge above the first row and below the last, and in the middle elsewhere.
        long long room = RowGapHeight(r) - RulesWidth(slots, WY()) - extra;
        long long top =
            r == FRowCount ? FHeight - RowGapHeight(r) : FTops[std::size_t(r)] - RowGapHeight(r);
        long long at = y + top + extra + (r == 0 ? 0 : r == FRowCount ? room : room / 2);
        // After this loop the position is that of the next free slot, which is the one RuleSlots
        // reserves for the partial rules.
        for (int k = 0; k < RulesAbove(r); ++k, at += (1LL + kRuleSeparation) * WY())
            canvas.Rectangle(x, Saturate(at), x + w, Saturate(at + WY()));
        for (const TPartRule& p : FLayout.PartRules) {
            // Without columns the clamps below would have an upper bound under the lower one,
            // which std::clamp does not allow. Otherwise columns out of range are cut to the grid:
            // 1 to 9 in a table of four becomes 1 to 3.
            if (p.Row != r || cols == 0) continue;
            int from = std::clamp(p.First, 0, cols - 1), to = std::clamp(p.Last, from, cols - 1);
            canvas.Rectangle(Saturate(x + BandLeft(from)), Saturate(at),
                             Saturate(x + BandRight(to)), Saturate(at + WY()));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TExprCdArrow

namespace {

// In strokes: an arrow's least length across (amscd's \minCDarrowwidth, 2.5pc) and upright, the
// room at its ends, the room between a label and the arrow; the head's length and half width.
constexpr int kCdLength = 50;
constexpr int kCdUprightLength = 48;
constexpr int kCdPad = 8;
constexpr int kCdLabelGap = 2;
constexpr int kCdHead = 3;
constexpr int kCdHeadHalf = 2;

} // namespace

TExprCdArrow::TExprCdArrow(PExpr labels, TCdArrow kind)
    : TExprParent(std::move(labels)), FKind(kind) {}

bool TExprCdArrow::Upright() const {
    return FKind == TCdArrow::Down || FKind == TCdArrow::Up || FKind == TCdArrow::Parallel;
}

// The thickness the head needs across the shaft. It is odd, so the shaft has a middle row or
// column: with a stroke of 1 it is 5, two on either side.
int TExprCdArrow::Band() {
    return 2 * kCdHeadHalf * (Upright() ? WX() : WY()) + 1;
}

// The first label's height plus its gap, or 0 for an absent or flat label, which then gets no gap
// either. The height, the axis and Paint all place the shaft by this value.
int TExprCdArrow::Above() {
    TExprClass* first = Son();
    return first && first->Height() > 0 ? first->Height() + kCdLabelGap * WY() : 0;
}

int TExprCdArrow::Below() {
    TExprClass* second = Son() ? Son()->Next() : nullptr;
    return second && second->Height() > 0 ? second->Height() + kCdLabelGap * WY() : 0;
}

// Both sides of an upright arrow get the room of the wider label, so the shaft stays in the
// middle: with a stroke of 1, labels of 6 and 14 give 16 a side and a width of 37.
int TExprCdArrow::Side() {
    int side = 0;
    for (TExprClass* m = Son(); m; m = m->Next())
        if (m->Width() > 0) side = std::max(side, m->Width() + kCdLabelGap * WX());
    return side;
}

int TExprCdArrow::CalcWidth() {
    if (FKind == TCdArrow::None) return 0;
    if (Upright()) return Saturate(2LL * Side() + Band());
    long long labels = 0;
    for (TExprClass* m = Son(); m; m = m->Next())
        labels = std::max<long long>(labels, m->Width());
    // The shaft outgrows its least length when the labels need more: with a stroke of 1, a label
    // of 60 makes it 66 and the node 82, while one of 20 leaves 50 and 66.
    long long shaft = std::max<long long>(kCdLength * WX(), labels + 2LL * kCdHead * WX());

    return Saturate(shaft + 2LL * kCdPad * WX());
}

int TExprCdArrow::CalcHeight() {
    if (FKind == TCdArrow::None) return 0;
    if (!Upright()) return Saturate((long long)Above() + Band() + Below());
    // Labels stand beside an upright shaft, so the tallest one counts and not their sum.
    long long h = (long long)kCdUprightLength * WY();
    for (TExprClass* m = Son(); m; m = m->Next())
        h = std::max<long long>(h, m->Height());
    return Saturate(h);
}

// Across, the axis is the shaft's middle row; upright, the node's middle.
int TExprCdArrow::CalcMidLine(bool lowerSide) {
    if (Upright()) return TExprParent::CalcMidLine(lowerSide);
    int up = Above() + Band() / 2;
    return lowerSide ? Saturate((long long)up - (Height() - 1)) : up;
}

// A shaft from one end to the other at the row (or column) across, with its head.
void TExprCdArrow::PaintShaft(long long from, long long to, int across) {
    TCanvas& c = *Canvas();
    bool upright = Upright();
    int along = upright ? WY() : WX(), thick = upright ? WX() : WY();
    // The end coordinate is exclusive. The line stops a head's length short of it and the tip is
    // at its last pixel: from 0 to 50 with a stroke of 1 the line covers 0 to 47 and the tip is at
    // 49. On a very short arrow the line shrinks to nothing.
    int head = kCdHead * along, half = kCdHeadHalf * thick;
    // a rectangle and a polygon given along the shaft and across it
    auto rect = [&](long long a0, long long a1, long long b0, long long b1) {
        if (upright)
            c.Rectangle(Saturate(b0), Saturate(a0), Saturate(b1), Saturate(a1));
        else
            c.Rectangle(Saturate(a0), Saturate(b0), Saturate(a1), Saturate(b1));
    };
    auto tip = [&](long long base, long long point) {
        std::vector<surface::TPoint> pts = {{Saturate(base), across - half},
                                            {Saturate(point), across},
                                            {Saturate(base), across + half}};
        // The points are given as along and across, so an upright arrow needs their coordinates
        // swapped.
        if (upright)
            for (surface::TPoint& p : pts)
                std::swap(p.X, p.Y);
        c.Polygon(pts);
    };
    switch (FKind) {
    case TCdArrow::None:
        return;
    case TCdArrow::Equals:
    case TCdArrow::Parallel:
        rect(from, to, across - thick - thick / 2, across - thick / 2);
        rect(from, to, across + thick - thick / 2 + 1, across + 2 * thick - thick / 2 + 1);
        return;
    case TCdArrow::Right:
    case TCdArrow::Down:
        rect(from, std::max(from, to - head), across - thick / 2, across - thick / 2 + thick);
        tip(to - head, to - 1);
        return;
    case TCdArrow::Left:
    case TCdArrow::Up:
        rect(std::min(to, from + head), to, across - thick / 2, across - thick / 2 + thick);
        tip(from + head, from);
        return;
    }
}

void TExprCdArrow::Paint(int x, int y) {
    TExprClass* first = Son();
    TExprClass* second = first ? first->Next() : nullptr;
    int w = Width(), h = Height();
    // Ends given through Reach replace the node's own box. Without them an upright shaft fills the
    // full height, as CalcHeight adds no padding, while one across is padded in both cases.
    bool reach = FTo > FFrom;
    SetPenAndBrush();
    if (Upright()) {
        int side = Side(), centre = x + side + Band() / 2;
        long long from = reach ? FFrom + kCdPad * WY() : y,
                  to = reach ? FTo - kCdPad * WY() : y + h;
        PaintShaft(from, std::max(from, to), centre);
        // The labels follow the middle of the shaft as drawn, which may lie outside the node's own
        // box once it is stretched.
        int middle = Saturate((from + to) / 2);
        if (first)
            first->Draw(centre - Band() / 2 - kCdLabelGap * WX() - 1, middle, alRightBottom,
                        alCentre);
        if (second)
            second->Draw(centre + Band() / 2 + 1 + kCdLabelGap * WX(), middle, alLeftTop, alCentre);
        return;
    }
    long long from = (reach ? FFrom : x) + kCdPad * WX();
    long long to = (reach ? FTo : x + w) - kCdPad * WX();
    int shaft = y + Above() + Band() / 2;
    PaintShaft(from, std::max(from, to), shaft);
    int centre = Saturate((from + to) / 2);
    if (first && first->Height() > 0) first->Draw(centre, y, alCentre, alLeftTop);
    if (second && second->Height() > 0)
        second->Draw(centre, y + Above() + Band() + kCdLabelGap * WY(), alCentre, alLeftTop);
}

} // namespace mathpic::engine
