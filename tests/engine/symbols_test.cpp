// Symbols and signs: single characters, the engine-drawn signs, commas, spaces, primes.
#include "engine/expr_symbols.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace mathpic::engine;
using mathpic::surface::TCanvas;
using mathpic::surface::TPoint;
using mathpic::surface::TRecorder;
using testing_support::Attach;
using testing_support::MakeFont;
using testing_support::TBoard;

namespace {

const char* kFace = "Times New Roman";

// The recorder is attached just for this one draw, so measuring done before or after it leaves no
// lines. The node still paints on the canvas while it is recorded, so callers may check the log
// and then the pixels of the same call.
std::vector<std::string> PaintLog(TExprClass& n, TCanvas& c, int x, int y) {
    mathpic::surface::TRecorder recorder;
    c.SetRecorder(&recorder);
    // This is a reference into the local recorder; the return by value copies the lines out before
    // the recorder is destroyed.
    std::vector<std::string>& log = recorder.Lines;
    n.Draw(x, y, alLeftTop, alLeftTop);
    // The canvas has to let go of the recorder here, because it would otherwise keep a pointer to
    // a local that ends with this function.
    c.SetRecorder(nullptr);
    return log;
}

// Callers give inclusive edges and the recorded line has exclusive ones: Rect(4, 5, top, bottom)
// yields a left edge of 4 and a right edge of 6, two columns wide.
std::string Rect(int a, int b, int top, int bottom,
                 mathpic::surface::TColor colour = mathpic::surface::clBlack) {
    // columns a..b, rows top..bottom inclusive, with pen and brush in the node colour
    return TRecorder::RectangleLine(a, top, b + 1, bottom + 1, colour, colour);
}

std::string Text(int x, int y, int h, const char* text) {
    return TRecorder::TextOutLine(x, y, h, false, mathpic::surface::clBlack, text);
}

// The first font height, from small to large, whose strokes are wx pixels wide.
int HeightForWX(int wx) {
    TCanvas c;
    for (int h = -8; h >= -200; --h) {
        TExprSign s(10);
        Attach(s, c, MakeFont(kFace, h));
        // Both stroke sizes must match, which lets callers use wx for WX and WY alike.
        if (s.WX() == wx && s.WY() == wx) return h;
    }
    // Zero lies outside the range searched, so it can stand for "no such height"; callers assert
    // on it before they build a font from it.
    return 0;
}

// Measures plain text in the test face. The constructor changes the font of the shared canvas
// itself, so W is right just until something else assigns a font there; take the widths before
// attaching or measuring nodes.
struct TMeasure {
    TCanvas& C;
    explicit TMeasure(TCanvas& c, int height) : C(c) { C.Font.Assign(MakeFont(kFace, height)); }
    int W(const char* s) { return C.TextWidth(s); }
};

// ---------------------------------------------------------------------------------------------
// TExprExtSymbol

TEST(ExtSymbol, CapDYTable) {
    // K is the expected accent room in units of RY. The zeros at 930 and 962 sit between codes
    // that have room, so the rule cannot be a plain range check.
    struct {
        char16_t Code;
        long double K;
    } cases[] = {{913, 4},    {929, 4},    {930, 0},    {931, 4}, {937, 4},    {946, 4},
                 {948, 4},    {950, 4},    {952, 4},    {955, 4}, {958, 4},    {945, 8.8L},
                 {947, 8.8L}, {954, 8.8L}, {961, 8.8L}, {962, 0}, {963, 8.8L}, {969, 8.8L},
                 {8706, 0},   {8734, 0},   {'A', 0},    {0, 0}};
    TBoard b;
    for (const auto& c : cases) {
        TExprExtSymbol s(c.Code);
        Attach(s, b.Canvas(), MakeFont(kFace, -30));
        EXPECT_EQ(s.CapDY(), Round(c.K * s.RY())) << unsigned(c.Code);
    }
    TExprExtSymbol dots(8230);
    Attach(dots, b.Canvas(), MakeFont(kFace, -30));
    // This code has no factor of RY: its result is the largest 32-bit int less one RY. The
    // subtraction is done in long double and rounded once at the end, as in the table above.
    EXPECT_EQ(dots.CapDY(), Round(2147483647.0L - dots.RY()));
}

// L and R are multiples of RX, and the sign gives the direction of the shift. Two font heights are
// tried so that a shift fixed in pixels, or rounded before it is scaled, is more likely to show.
TEST(ExtSymbol, CapDXTable) {
    struct {
        char16_t Code;
        long double L, R;
    } cases[] = {{913, 1, -1},    {914, 0, -1}, {915, 1, -1}, {929, 1, -1},
                 {931, 1, -1},    {937, 1, -1}, {930, 0, 0},  {949, 0, 1},
                 {952, 1, -0.5L}, {945, 0, 0},  {8706, 0, 0}};
    TBoard b;
    for (int height : {-21, -44}) {
        for (const auto& c : cases) {
            TExprExtSymbol s(c.Code);
            Attach(s, b.Canvas(), MakeFont(kFace, height));
            EXPECT_EQ(s.CapDXLeft(), Round(c.L * s.RX())) << unsigned(c.Code);
            EXPECT_EQ(s.CapDXRight(), Round(c.R * s.RX())) << unsigned(c.Code);
        }
    }
}

TEST(ExtSymbol, MeasuresAndPaintsOneCharacter) {
    TBoard b;
    TCanvas& c = b.Canvas();
    TExprExtSymbol d(8706), a(945);
    Attach(d, c, MakeFont(kFace, -30));
    Attach(a, c, MakeFont(kFace, -30));
    // The reference extents below come from the canvas, so it must hold the node's own font first;
    // attaching the second node may have left another one there.
    c.Font.Assign(d.Font());
    // codes beyond one byte have no spacing query: no overhang correction
    EXPECT_EQ(d.Width(), c.TextExtentW(8706).cx);
    EXPECT_EQ(d.Height(), c.TextExtentW(8706).cy);
    // An exponent after 8706 starts 2 RX beyond the glyph, while after 945 it starts right at the
    // glyph's width.
    EXPECT_EQ(d.PowerXPos(), d.Width() + Round(2 * d.RX()));
    EXPECT_EQ(a.PowerXPos(), a.Width());
    auto log = PaintLog(a, c, 11, 12);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], TRecorder::TextOutWLine(11, 12, -30, false, mathpic::surface::clBlack, 945));
}

TEST(ExtSymbol, PlankIsItalicWithItsOwnOffsets) {
    TBoard b;
    TCanvas& c = b.Canvas();
    TExprPlank h;
    Attach(h, c, MakeFont(kFace, -30));
    EXPECT_EQ(h.Symbol(), 295);
    EXPECT_EQ(h.CapDY(), Round(4 * h.RY()));
    EXPECT_EQ(h.CapDXLeft(), Round(h.RX()));
    EXPECT_EQ(h.CapDXRight(), Round(h.RX()));
    auto log = PaintLog(h, c, 3, 4);
    ASSERT_EQ(log.size(), 1u);
    // The attached font is upright, as the false flag of the other symbols at this height shows,
    // so the italic flag here comes from the node.
    EXPECT_EQ(log[0], TRecorder::TextOutWLine(3, 4, -30, true, mathpic::surface::clBlack, 295));
}

TEST(ExtSymbol, LambdaBar) {
    TBoard b;
    TCanvas& c = b.Canvas();
    TExprLambda l;
    // A colour other than the default shows that both the letter and the bar take the node's
    // colour.
    l.SetColor(mathpic::surface::clRed);
    Attach(l, c, MakeFont(kFace, -30));
    int x = 10, y = 20;
    auto log = PaintLog(l, c, x, y);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], TRecorder::TextOutWLine(10, 20, -30, false, mathpic::surface::clRed, 955));
    // The bar is placed from the cell's top, 9 RY down and WY rows thick. It starts 1.5 RX inside
    // the left edge and stops 2 RX inside the right one; the -1 terms turn exclusive ends into the
    // inclusive ones Rect takes.
    int top = y + Round(9 * l.RY());
    EXPECT_EQ(log[1], Rect(x + Round(1.5L * l.RX()), x + l.Width() - Round(2 * l.RX()) - 1, top,
                           top + l.WY() - 1, mathpic::surface::clRed));
}

// The turned delta is drawn about the far corner of its cell, so its ink stays in the box.
TEST(ExtSymbol, NablaIsTheTurnedDeltaInsideItsBox) {
    TBoard b(200, 120);
    TCanvas& c = b.Canvas();
    TExprNabla n;
    Attach(n, c, MakeFont(kFace, -40));
    // The cell size must be read in the node's font, since it gives both the expected extent and
    // the corner the turned glyph hangs from.
    c.Font.Assign(n.Font());
    mathpic::surface::TSize cell = c.TextExtentW(916);
    EXPECT_EQ(n.Width(), cell.cx);
    EXPECT_EQ(n.Height(), cell.cy);
    int x = 30, y = 20;
    auto log = PaintLog(n, c, x, y);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              TRecorder::TextOutW180Line(x + cell.cx, y + cell.cy, mathpic::surface::clBlack, 916));
    // Pending drawing has to reach the image before its pixels are read.
    b.Canvas().Flush();
    QRect ink = b.InkBox();
    ASSERT_GE(ink.left(), 0);
    EXPECT_GE(ink.left(), x);
    EXPECT_GE(ink.top(), y);
    EXPECT_LT(ink.right(), x + cell.cx);
    EXPECT_LT(ink.bottom(), y + cell.cy);
    // turned: the wide side of the triangle is now on top
    std::vector<int> topCols = b.InkColumns(0, ink.top(), 200, ink.top() + 3);
    std::vector<int> bottomCols = b.InkColumns(0, ink.bottom() - 2, 200, ink.bottom() + 1);
    EXPECT_GT(topCols.size(), 2 * bottomCols.size());
}

// ---------------------------------------------------------------------------------------------
// TExprSign

TEST(Sign, BracketsAndMultiplicationFlags) {
    struct {
        char16_t Code;
        bool Forces;
        int Flags;
    } cases[] = {{5, true, 4},    {6, true, 4},    {43, true, 0},  {8722, true, 4},
                 {183, false, 0}, {215, false, 0}, {61, false, 0}, {1, false, 0},
                 {7, false, 0},   {10, false, 0},  {12, false, 0}, {8594, false, 0}};
    for (const auto& c : cases) {
        // These nodes are attached to no canvas, so the three answers have to follow from the code
        // alone, without a font or a measurement. Code 43 forces brackets yet has no flags, so one
        // result cannot be derived from the other.
        TExprSign s(c.Code);
        EXPECT_EQ(s.ForcesArgBrackets(), c.Forces) << unsigned(c.Code);
        EXPECT_EQ(s.CalcMultFlags(), c.Flags) << unsigned(c.Code);
        EXPECT_EQ(s.CalcCapDY(), kNoInk);
    }
    TExprComma comma;
    EXPECT_EQ(comma.Symbol(), 44);
    EXPECT_TRUE(comma.ForcesArgBrackets());
    EXPECT_EQ(comma.CalcCapDY(), kNoInk);
}

TEST(Sign, CommasAndSignsLeaveTheChainAccentRoomOpen) {
    TBoard b;
    auto first = std::make_unique<TExprComma>();
    first->AddNext(std::make_unique<TExprSign>(61));
    first->AddNext(std::make_unique<TExprComma>());
    TExprChain chain(std::move(first));
    Attach(chain, b.Canvas(), MakeFont(kFace, -20));
    EXPECT_EQ(chain.CapDY(), kNoInk);

    auto second = std::make_unique<TExprComma>();
    // A space, unlike a comma or a sign, does not report kNoInk: one of them in the chain is
    // enough to bring the accent room down to 0.
    second->AddNext(std::make_unique<TExprSpace>(7));
    TExprChain spaced(std::move(second));
    Attach(spaced, b.Canvas(), MakeFont(kFace, -20));
    EXPECT_EQ(spaced.CapDY(), 0);
}

TEST(Sign, GlyphSignsKeepRoomOnBothSides) {
    TBoard b;
    TCanvas& c = b.Canvas();
    // Codes 0, 8 and 9 have no drawing of their own and go the same way as real characters: one
    // glyph with 2 WX of room on each side. The plain symbol drawn 2 WX further right must
    // therefore give an identical log.
    for (char16_t code : {char16_t(61), char16_t(8722), char16_t(0), char16_t(8), char16_t(9)}) {
        TExprSign s(code);
        TExprExtSymbol plain(code);
        Attach(s, c, MakeFont(kFace, -30));
        Attach(plain, c, MakeFont(kFace, -30));
        EXPECT_EQ(s.Width(), plain.Width() + 4 * s.WX()) << unsigned(code);
        EXPECT_EQ(s.Height(), plain.Height());
        auto log = PaintLog(s, c, 10, 5);
        auto ref = PaintLog(plain, c, 10 + 2 * s.WX(), 5);
        EXPECT_EQ(log, ref) << unsigned(code);
    }
}

TEST(Sign, GlyphPairsAndTildes) {
    TBoard b;
    TCanvas& c = b.Canvas();
    const int h = -30, x = 10, y = 40;
    TMeasure m(c, h);
    // The widths are taken before the loop, while the canvas still holds the font that the
    // measuring helper assigned.
    int less = m.W("<"), greater = m.W(">"), tilde = m.W("~");
    struct {
        char16_t Code;
        int Width;                       // beyond 4·WX
        std::vector<std::string> Expect; // filled below
    } cases[] = {{1, Round(1.7L * less), {}},
                 {2, Round(1.7L * less), {}},
                 {3, less, {}},
                 {4, less, {}},
                 {7, tilde, {}}};
    for (auto& k : cases) {
        TExprSign s(k.Code);
        Attach(s, c, MakeFont(kFace, h));
        // Left edge of the ink, past the 2 WX of room that each sign keeps on both sides.
        int g = x + 2 * s.WX();
        EXPECT_EQ(s.Width(), k.Width + 4 * s.WX()) << unsigned(k.Code);
        EXPECT_EQ(s.CapDXLeft(), 0);
        EXPECT_EQ(s.CapDXRight(), 0);
        c.Font.Assign(s.Font());
        EXPECT_EQ(s.Height(), c.GetTextMetrics().Height);
        std::vector<std::string> expect;
        switch (k.Code) {
        case 1:
            // The second glyph starts at 0.7 of the first one's width, so the pair overlaps and is
            // 1.7 widths wide. With a glyph 17 wide the second starts at Round(11.9) = 12 and the
            // pair ends at 29, which is Round(28.9).
            expect = {Text(g, y, h, "<"), Text(g + Round(0.7L * less), y, h, "<")};
            break;
        case 2:
            expect = {Text(g, y, h, ">"), Text(g + Round(0.7L * greater), y, h, ">")};
            break;
        case 3:
        case 4:
            // The tilde starts in the same column as the glyph above it, 7 RY lower, so the sign
            // grows no wider than "<".
            expect = {Text(g, y, h, k.Code == 3 ? "<" : ">"),
                      Text(g, y + Round(7 * s.RY()), h, "~")};
            break;
        case 7: {
            // The tilde is raised by 4.5 RY to clear the bar, which lies 15.5 RY below the cell's
            // top. The bar is inset by 0.5 RX on the left and 0.6 RX on the right, inside the
            // usual room.
            int top = y + Round(15.5L * s.RY());
            expect = {Text(g, y - Round(4.5L * s.RY()), h, "~"),
                      Rect(g + Round(0.5L * s.RX()),
                           x + s.Width() - 2 * s.WX() - Round(0.6L * s.RX()) - 1, top,
                           top + s.WY() - 1)};
            break;
        }
        }
        EXPECT_EQ(PaintLog(s, c, x, y), expect) << unsigned(k.Code);
    }
}

TEST(Sign, ParallelBarsAtWXOne) {
    int h = HeightForWX(1);
    ASSERT_NE(h, 0);
    TBoard b(100, 100);
    TCanvas& c = b.Canvas();
    TExprSign s(10);
    Attach(s, c, MakeFont(kFace, h));
    // In strokes this is room 2, bar 1, gap 2, bar 1, room 2, which makes 8. Drawn at x = 20, the
    // bars therefore fall in columns 20 + 2 and 20 + 5.
    EXPECT_EQ(s.Width(), 8);
    c.Font.Assign(s.Font());
    mathpic::surface::TTextMetrics tm = c.GetTextMetrics();
    s.Draw(20, 30, alLeftTop, alLeftTop);
    c.Flush();
    EXPECT_EQ(b.InkColumns(0, 0, 100, 100), (std::vector<int>{22, 25}));
    std::vector<int> rows;
    // The bars begin Descent rows below the cell's top and end on row Ascent, with both ends
    // inked.
    for (int r = 30 + tm.Descent; r <= 30 + tm.Ascent; ++r)
        rows.push_back(r);
    EXPECT_EQ(b.InkRows(0, 0, 100, 100), rows);
}

TEST(Sign, ParallelBarsScaleWithWX) {
    int h = HeightForWX(2);
    ASSERT_NE(h, 0);
    TBoard b;
    TCanvas& c = b.Canvas();
    TExprSign s(10);
    Attach(s, c, MakeFont(kFace, h));
    EXPECT_EQ(s.Width(), 16);
    c.Font.Assign(s.Font());
    mathpic::surface::TTextMetrics tm = c.GetTextMetrics();
    auto log = PaintLog(s, c, 0, 0);
    // The same layout doubled: the bars start at 2·2 = 4 and 5·2 = 10 and are two columns wide
    // each.
    EXPECT_EQ(log, (std::vector<std::string>{Rect(4, 5, tm.Descent, tm.Ascent),
                                             Rect(10, 11, tm.Descent, tm.Ascent)}));
}

// u is the width of "_" made to share the parity of WX, so the stem sits exactly centred.
TEST(Sign, PerpendicularAndAngleGeometry) {
    TBoard b;
    TCanvas& c = b.Canvas();
    bool sawOdd = false, sawEven = false;
    for (int h = -10; h >= -70; h -= 3) {
        TExprSign perp(11), angle(12);
        Attach(perp, c, MakeFont(kFace, h));
        Attach(angle, c, MakeFont(kFace, h));
        int wx = perp.WX(), wy = perp.WY();
        c.Font.Assign(perp.Font());
        int u = c.TextWidth("_");
        mathpic::surface::TTextMetrics tm = c.GetTextMetrics();
        // One column is added when the parities differ, so that w - wx is even. With u = 15 and wx
        // = 2, w = 15 + 1 + 8 = 24 and the stem takes columns 11 and 12, with 11 columns free on
        // either side.
        bool differ = (u % 2) != (wx % 2);
        (differ ? sawOdd : sawEven) = true;
        int w = u + (differ ? 1 : 0) + 4 * wx;
        EXPECT_EQ(perp.Width(), w) << h;
        EXPECT_EQ(angle.Width(), w) << h;
        EXPECT_EQ((w - wx) % 2, 0) << h;
        const int x = 10, y = 20, g = x + 2 * wx;
        // The base fills the WY rows that end on row Ascent. Both signs share it, which is why one
        // expected line serves for two logs.
        std::string base = Rect(g, x + w - 2 * wx - 1, y + tm.Ascent - wy + 1, y + tm.Ascent);
        int legTop = y + tm.Descent + Round(4 * perp.RY());
        int stem = x + (w - wx) / 2;
        EXPECT_EQ(
            PaintLog(perp, c, x, y),
            (std::vector<std::string>{base, Rect(stem, stem + wx - 1, legTop, y + tm.Ascent)}))
            << h;
        // The leg is a slanted band, WY rows thick measured vertically. It leaves the left end of
        // the base, where its two corners lie on the base's first and last rows, and rises to the
        // middle column at the height where the stem of the other sign begins.
        int mid = x + w / 2, p0y = y + tm.Ascent - wy + 1;
        const TPoint legPoints[] = {
            {g, p0y}, {mid, legTop}, {mid, legTop + wy - 1}, {g, p0y + wy - 1}};
        std::string leg = TRecorder::PolygonLine(legPoints, mathpic::surface::clBlack);
        EXPECT_EQ(PaintLog(angle, c, x, y), (std::vector<std::string>{base, leg})) << h;
    }
    // These two make sure the heights tried met both parities; otherwise the widening by one
    // column, or its absence, could go untested.
    EXPECT_TRUE(sawOdd);
    EXPECT_TRUE(sawEven);
}

// Rows holding ink darker than the faint antialiased fringe of glyph edges.
std::vector<int> DarkRows(const TBoard& b) {
    std::vector<int> rows;
    for (int y = 0; y < b.Image().height(); ++y)
        for (int x = 0; x < b.Image().width(); ++x)
            if (qGray(b.Image().pixel(x, y)) < 160) {
                rows.push_back(y);
                // Leaves just the column loop, so a row is listed once however much ink it has.
                // The rows come out in ascending order, and callers rely on that when they take
                // front() and back() as the topmost and bottommost.
                break;
            }
    return rows;
}

// The bar is exactly as wide as the ink of "+" and WY rows thick, with a gap of WY rows.
TEST(Sign, PlusMinusBarFollowsTheInkOfPlus) {
    for (char16_t code : {char16_t(5), char16_t(6)}) {
        // The height found has WX and WY both equal to wx, so below wx stands for the bar's
        // thickness and the gap as well as for the side room.
        for (int wx : {1, 2}) {
            int h = HeightForWX(wx);
            ASSERT_NE(h, 0);
            TBoard b(200, 200);
            TCanvas& c = b.Canvas();
            TExprSign s(code);
            Attach(s, c, MakeFont(kFace, h));
            c.Font.Assign(s.Font());
            int plus = c.TextWidth("+");
            mathpic::surface::TGlyphMetrics gm;
            ASSERT_TRUE(c.GetGlyphMetrics(u'+', gm));
            EXPECT_EQ(s.Width(), plus + 4 * wx);
            const int x = 20, y = 50, g = x + 2 * wx;
            s.Draw(x, y, alLeftTop, alLeftTop);
            c.Flush();
            // rows of full-width ink are the bar (and the cross bar of "+" when it is as wide)
            std::vector<int> rows = DarkRows(b);
            ASSERT_FALSE(rows.empty());
            int barCols = 0;
            // Code 5 has its bar under the "+" and code 6 above it, so the bar's outer row is the
            // last or the first dark row.
            int barRow = code == 5 ? rows.back() : rows.front();
            for (int col = 0; col < 200; ++col)
                barCols += b.Ink(col, barRow) ? 1 : 0;
            EXPECT_EQ(barCols, gm.BlackBoxX) << unsigned(code) << " wx " << wx;
            EXPECT_TRUE(b.Ink(g + gm.OriginX, barRow));
            EXPECT_TRUE(b.Ink(g + gm.OriginX + gm.BlackBoxX - 1, barRow));
            // bar rows, then a gap of WY rows without dark ink, then the edge of the "+"
            int dir = code == 5 ? -1 : 1;
            // The bar's inner row, from which dir leads towards the "+". For code 5 with wx = 2
            // and barRow = 90 it is 89; rows 88 and 87 must be free of dark ink, and row 86 must
            // hold some.
            int barEdge = code == 5 ? barRow - (wx - 1) : barRow + (wx - 1);
            for (int i = 1; i <= wx; ++i) {
                int r = barEdge + dir * i;
                EXPECT_TRUE(std::find(rows.begin(), rows.end(), r) == rows.end()) << r;
            }
            EXPECT_FALSE(
                b.InkColumns(0, barEdge + dir * (wx + 1), 200, barEdge + dir * (wx + 1) + 1)
                    .empty());
            for (int i = 0; i < wx; ++i) {
                int r = barRow + dir * i;
                // Counting dark pixels instead of faint ones checks that each row of the bar is
                // solid over the full ink width of "+".
                int dark = 0;
                for (int col = 0; col < 200; ++col)
                    dark += qGray(b.Image().pixel(col, r)) < 160;
                EXPECT_EQ(dark, gm.BlackBoxX) << r;
            }
            // the "+" moved by WY from where an undisplaced one would stand
            mathpic::surface::TTextMetrics tm = c.GetTextMetrics();
            // Height less Descent is the baseline, and OriginY is how far the ink rises above it,
            // so this is the top ink row of a "+" drawn without displacement.
            int inkTop = y + (tm.Height - tm.Descent) - gm.OriginY;
            if (code == 5)
                EXPECT_EQ(barRow, inkTop + gm.BlackBoxY + wx - 1);
            else
                EXPECT_EQ(barRow, inkTop - wx);
        }
    }
}

TEST(Sign, PlusMinusLog) {
    TBoard b;
    TCanvas& c = b.Canvas();
    const int h = -30, x = 5, y = 40;
    TExprSign pm(5), mp(6);
    Attach(pm, c, MakeFont(kFace, h));
    Attach(mp, c, MakeFont(kFace, h));
    c.Font.Assign(pm.Font());
    mathpic::surface::TGlyphMetrics gm;
    ASSERT_TRUE(c.GetGlyphMetrics(u'+', gm));
    mathpic::surface::TTextMetrics tm = c.GetTextMetrics();
    int wy = pm.WY(), g = x + 2 * pm.WX();
    // Top ink row of an undisplaced "+". Both bars are placed from it, and the glyph alone moves
    // away by WY, which opens the gap. With t = 50, ink 15 rows high and WY = 2, the bar of code 5
    // takes rows 65 and 66 while the "+" moves up to 48..62, leaving 63 and 64 empty.
    int t = y + (tm.Height - tm.Descent) - gm.OriginY;
    int l = g + gm.OriginX, r = l + gm.BlackBoxX - 1;
    EXPECT_EQ(PaintLog(pm, c, x, y),
              (std::vector<std::string>{Text(g, y - wy, h, "+"),
                                        Rect(l, r, t + gm.BlackBoxY, t + gm.BlackBoxY + wy - 1)}));
    EXPECT_EQ(PaintLog(mp, c, x, y),
              (std::vector<std::string>{Text(g, y + wy, h, "+"), Rect(l, r, t - wy, t - 1)}));
}

// ---------------------------------------------------------------------------------------------
// Space, primes, asterisk, empty place

TEST(Space, AmountInStrokeUnits) {
    TBoard b;
    for (int wx : {1, 2}) {
        int h = HeightForWX(wx);
        ASSERT_NE(h, 0);
        // A negative amount gives a negative width, which pulls what follows back, so it must not
        // be cut to zero.
        for (int amount : {0, 3, 7, -2}) {
            TExprSpace s(amount);
            Attach(s, b.Canvas(), MakeFont(kFace, h));
            EXPECT_EQ(s.Width(), amount * wx);
            EXPECT_EQ(s.Height(), 0);
            EXPECT_TRUE(PaintLog(s, b.Canvas(), 0, 0).empty());
        }
    }
}

TEST(Space, HugeAmountsStayBounded) {
    TBoard b;
    // The extremes of int: multiplied by a WX above 1 they would overflow, so the amount has to be
    // bounded before it is scaled. The smallest value is written as a difference because
    // 2147483648 does not fit an int literal.
    for (int amount : {2147483647, -2147483647 - 1}) {
        TExprSpace s(amount);
        Attach(s, b.Canvas(), MakeFont(kFace, -60));
        // Widening before abs keeps the check itself defined even for the smallest int.
        EXPECT_LE(std::abs((long long)s.Width()), 100000LL);
        EXPECT_EQ(s.Width() > 0, amount > 0);
    }
}

TEST(Strokes, TwoPrimesAtWXOne) {
    int h = HeightForWX(1);
    ASSERT_NE(h, 0);
    TBoard b(100, 100);
    TCanvas& c = b.Canvas();
    TExprStrokes s(2);
    Attach(s, c, MakeFont(kFace, h));
    // 2 WX of room and 4 WX for each prime: 2 + 2·4 = 10. The wedges accordingly start at 20 + 2
    // and 20 + 6.
    EXPECT_EQ(s.Width(), 10);
    c.Font.Assign(s.Font());
    EXPECT_EQ(s.Height(), Round(0.6L * c.TextHeight("A")));
    const int x = 20, y = 30, y0 = y + Round(2 * s.RY());
    // One prime is a triangle two columns wide at the top that narrows to a point five rows down,
    // so it inks six rows, y0 to y0 + 5.
    auto wedge = [&](int x0) {
        const TPoint points[] = {{x0, y0}, {x0 + 1, y0}, {x0, y0 + 5}};
        return TRecorder::PolygonLine(points, mathpic::surface::clBlack);
    };
    EXPECT_EQ(PaintLog(s, c, x, y), (std::vector<std::string>{wedge(22), wedge(26)}));
    c.Flush();
    EXPECT_EQ(b.InkColumns(0, 0, 100, 100), (std::vector<int>{22, 23, 26, 27}));
    std::vector<int> rows;
    for (int r = y0; r < y0 + 6; ++r)
        rows.push_back(r);
    EXPECT_EQ(b.InkRows(0, 0, 100, 100), rows);
}

TEST(Strokes, NoneOrNegativeDrawsNothing) {
    TBoard b;
    for (int count : {0, -1, -2147483647 - 1}) {
        TExprStrokes s(count);
        Attach(s, b.Canvas(), MakeFont(kFace, -30));
        // Any count below one is treated as none, the smallest int included, and just the 2 WX of
        // room remains.
        EXPECT_EQ(s.Width(), 2 * s.WX()) << count;
        EXPECT_TRUE(PaintLog(s, b.Canvas(), 0, 0).empty()) << count;
    }
}

TEST(Strokes, HugeCountsStayBounded) {
    TBoard b;
    TExprStrokes s(2147483647);
    Attach(s, b.Canvas(), MakeFont(kFace, -30));
    EXPECT_GT(s.Width(), 0);
    EXPECT_LE(s.Width(), 100000);
    auto log = PaintLog(s, b.Canvas(), 0, 0);
    // Each wedge needs 4 WX, so this ties the number drawn to the bounded width: measuring and
    // drawing must apply the same limit. The product is formed in 64 bits so that an unbounded
    // count could not wrap around and pass.
    EXPECT_LE((long long)log.size() * 4 * s.WX(), s.Width());
    EXPECT_GT(log.size(), 100u);
}

TEST(Asterix, LoweredTowardTheAxis) {
    TBoard b;
    TCanvas& c = b.Canvas();
    TExprAsterix a;
    TExprSimple plain("*");
    Attach(a, c, MakeFont(kFace, -30));
    Attach(plain, c, MakeFont(kFace, -30));
    EXPECT_EQ(a.Content(), "*");
    EXPECT_EQ(a.Width(), plain.Width());
    EXPECT_EQ(a.Height(), plain.Height());
    // The glyph is drawn 8 RY lower while width and height stay those of a plain "*", so the shift
    // is not part of the reported box.
    EXPECT_EQ(PaintLog(a, c, 4, 10),
              (std::vector<std::string>{Text(4, 10 + Round(8 * a.RY()), -30, "*")}));
}

TEST(Empty, KeepsTheLineHeightAndDrawsNothing) {
    TBoard b;
    TCanvas& c = b.Canvas();
    TExprEmpty e;
    Attach(e, c, MakeFont(kFace, -30));
    c.Font.Assign(e.Font());
    // An empty place is as high as a line of text though it has no width, so its height comes from
    // the font and not from any content.
    EXPECT_EQ(e.Height(), c.TextHeight("A"));
    EXPECT_EQ(e.Width(), 0);
    EXPECT_TRUE(PaintLog(e, c, 0, 0).empty());
}

} // namespace
