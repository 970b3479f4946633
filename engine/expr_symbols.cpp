#include "expr_symbols.h"

#include "surface/math_table.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mathpic::engine {
namespace {

bool InRange(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}
bool GreekCapital(char32_t c) {
    return InRange(c, 913, 929) || InRange(c, 931, 937);
}

template <std::size_t N> bool Among(char32_t c, const std::array<char16_t, N>& codes) {
    return std::find(codes.begin(), codes.end(), c) != codes.end();
}

// Greek small letters with an ascender, drawn as tall as capitals.
constexpr std::array<char16_t, 6> kTallSmallGreek = {946, 948, 950, 952, 955, 958};
constexpr std::array<char16_t, 11> kShortSmallGreek = {945, 947, 949, 951, 953, 954,
                                                       956, 957, 959, 960, 961};

// Fills columns a..b and rows c..d, all inclusive, with the pen and brush of SetPenAndBrush.
void Fill(TCanvas& c, int a, int b, int top, int bottom) {
    c.Rectangle(a, top, b + 1, bottom + 1);
}

// Prime counts beyond any picture's width are not drawn: the loop and the width stay bounded.
constexpr int kMaxStrokes = 4096;
// Spaces are bounded so that sums of many of them stay far from the integer range.
constexpr long long kMaxSpace = 100000;

} // namespace

// ---------------------------------------------------------------------------------------------
// TExprExtSymbol

TExprExtSymbol::TExprExtSymbol(char32_t symbol) : FSymbol(symbol) {}

char32_t TExprExtSymbol::Drawn() const {
    // the Latin letters of a symbol are set as written
    return TexLook() && FSymbol >= 0x80 ? MathItalic(FSymbol) : FSymbol;
}

char32_t TExprExtSymbol::TexGlyph() const {
    char32_t dot = TexDot();
    return dot ? dot : Drawn();
}

char32_t TExprExtSymbol::TexDot() const {
    if (!TexLook()) return 0;
    if (FSymbol == syEllipsis) return U'.';
    if (FSymbol == 8943) return U'\u22C5'; // \cdotp
    return 0;
}

// The dots are punctuation: TeX puts a thin space, 3 mu, between them except in script styles.
int TExprExtSymbol::TexDotGap() {
    TMathStyle style = Font().MathStyle();
    if (style == TMathStyle::Script || style == TMathStyle::ScriptScript) return 0;
    return Round(Surface().Em() * 3 / 18);
}

namespace {

// LaTeX's \vdots raises three periods by 0, 4 and 8 pt of a 10 pt em, one above the other;
// \ddots by 7, 4 and 1 pt with 1 mu at its ends and 2 mu between them, mathdots' \iddots by 1,
// 4 and 7 pt. Their boxes reach 6 pt (\vdots) or 7 pt above the highest dot, which makes the
// rows of a matrix with them taller.
struct TRaisedDotsRow {
    char32_t Symbol;
    bool Column;
    double Rise[3]; // em
    double Room;    // em
};
constexpr TRaisedDotsRow kRaisedDots[] = {
    {0x22EE, true, {0.0, 0.4, 0.8}, 0.6},
    {0x22F1, false, {0.7, 0.4, 0.1}, 0.7},
    {0x22F0, false, {0.1, 0.4, 0.7}, 0.7},
};

} // namespace

// Columns from the node's left, rises above its baseline.
struct TExprExtSymbol::TTexRaisedDots {
    quint32 Glyph = 0;
    std::array<int, 3> X{}, Rise{};
    int Width = 0, Ascent = 0, Depth = 0;
};

bool TExprExtSymbol::TexRaisedDots(TTexRaisedDots& d) {
    const TRaisedDotsRow* row = nullptr;
    for (const TRaisedDotsRow& r : kRaisedDots)
        if (r.Symbol == FSymbol) row = &r;
    if (!row || !TexLook()) return false;
    TCanvas& c = Surface();
    d.Glyph = c.GlyphIndex(U'.');
    if (d.Glyph == 0 || !c.MathTable()) return false;
    const surface::TGlyphMetrics m = c.GlyphIndexMetrics(d.Glyph);
    const double em = c.Em(), mu = em / 18;
    d.Ascent = TexAxis();
    for (std::size_t i = 0; i < 3; ++i) {
        d.X[i] = row->Column ? 0 : Round(mu + double(i) * (m.CellIncX + 2 * mu));
        d.Rise[i] = Round(row->Rise[i] * em);
        d.Ascent = std::max(d.Ascent, d.Rise[i] + m.OriginY + Round(row->Room * em));
        d.Depth = std::max(d.Depth, m.BlackBoxY - m.OriginY - d.Rise[i]);
    }
    d.Width = row->Column ? m.CellIncX : Round(3 * m.CellIncX + 6 * mu);
    return true;
}

// In the TeX look a letter is its advance and its italic correction, as TeX sets a character.
int TExprExtSymbol::CalcWidth() {
    if (TTexRaisedDots d; TexRaisedDots(d)) return d.Width;
    TCanvas& c = Surface();
    if (char32_t dot = TexDot()) return 3 * c.TextExtentW(dot).cx + 2 * TexDotGap();
    char32_t drawn = Drawn();
    int w = c.TextExtentW(drawn).cx;
    if (TexLook()) return w + Round(c.ItalicCorrection(drawn));
    surface::TABC abc;
    if (c.GetCharABCWidths(drawn, abc)) {
        if (abc.A < 0) w -= abc.A;
        if (abc.C < 0) w -= abc.C;
    }
    return w;
}

TTexTextBox TExprExtSymbol::TexBox() {
    if (FToChange & tcOwn10) {
        int axis = TexAxis();
        char32_t ch = TexGlyph();
        FTexBox = TexTextBox(Surface(), std::u32string_view(&ch, 1), axis);
        FToChange &= ~std::uint32_t(tcOwn10);
    }
    return FTexBox;
}

int TExprExtSymbol::CalcHeight() {
    if (TTexRaisedDots d; TexRaisedDots(d)) return d.Ascent + d.Depth;
    if (TexLook()) {
        TTexTextBox box = TexBox();
        return box.Ascent + box.Depth;
    }
    return Surface().TextExtentW(Drawn()).cy;
}

int TExprExtSymbol::CalcMidLine(bool lowerSide) {
    if (TTexRaisedDots d; TexRaisedDots(d)) {
        const int up = d.Ascent - TexAxis();
        return lowerSide ? up + 1 - (d.Ascent + d.Depth) : up;
    }
    if (!TexLook()) return TExprClass::CalcMidLine(lowerSide);
    TTexTextBox box = TexBox();
    int up = box.Ascent - TexAxis();
    return lowerSide ? up - (box.Ascent + box.Depth - 1) : up;
}

void TExprExtSymbol::Paint(int x, int y) {
    if (TTexRaisedDots d; TexRaisedDots(d)) {
        TCanvas& c = Surface();
        for (std::size_t i = 0; i < 3; ++i)
            c.GlyphOut(x + d.X[i], y + d.Ascent - d.Rise[i], d.Glyph);
        return;
    }
    if (TexLook()) y += TexBox().CellTop;
    if (char32_t dot = TexDot()) {
        const int step = Surface().TextExtentW(dot).cx + TexDotGap();
        for (int i = 0; i < 3; ++i)
            Surface().TextOutW(x + i * step, y, dot);
        return;
    }
    TCanvas& c = Surface();
    char32_t drawn = Drawn();
    surface::TABC abc;
    if (!TexLook() && c.GetCharABCWidths(drawn, abc) && abc.A < 0) x -= abc.A;
    c.TextOutW(x, y, drawn);
}

int TExprExtSymbol::CalcPowerXPos() {
    if (TexLook()) return Width();
    return Width() + (FSymbol == syPartial ? Round(2 * RX()) : 0);
}

int TExprExtSymbol::CalcCapDY() {
    if (TexLook()) return TexBox().InkTop;
    if (GreekCapital(FSymbol) || Among(FSymbol, kTallSmallGreek)) return Round(4 * RY());
    if (Among(FSymbol, kShortSmallGreek) || InRange(FSymbol, 963, 969)) return Round(8.8L * RY());
    // The ellipsis sits on the baseline: nothing above it for an accent to clear.
    if (FSymbol == syEllipsis) return Round(2147483647.0L - RY());
    return 0;
}

void TExprExtSymbol::CalcCapDX(int& left, int& right) {
    long double l = 0, r = 0;
    if (FSymbol == 914) {
        r = -1;
    } else if (GreekCapital(FSymbol)) {
        l = 1, r = -1;
    } else if (FSymbol == 949) {
        r = 1;
    } else if (FSymbol == 952) {
        l = 1, r = -0.5L;
    }
    left = Round(l * RX());
    right = Round(r * RX());
}

// ---------------------------------------------------------------------------------------------
// TExprPlank

TExprPlank::TExprPlank() : TExprExtSymbol(295) {}

void TExprPlank::AssignCanvasFont() {
    TExprExtSymbol::AssignCanvasFont();
    // the TeX look's math face has its own italic h-bar
    if (TexLook()) return;
    TFont& f = Canvas()->Font;
    f.SetStyle(f.Style() | surface::fsItalic);
}

int TExprPlank::CalcCapDY() {
    return Round(4 * RY());
}

void TExprPlank::CalcCapDX(int& left, int& right) {
    left = right = Round(RX());
}

// ---------------------------------------------------------------------------------------------
// TExprSign

bool TExprSign::ForcesArgBrackets() {
    char32_t s = Symbol();
    return s == scPlusMinus || s == scMinusPlus || s == scPlus || s == scMinus;
}

int TExprSign::CalcMultFlags() {
    char32_t s = Symbol();
    return s == scPlusMinus || s == scMinusPlus || s == scMinus ? mfSigned : 0;
}

int TExprSign::CalcCapDY() {
    return kNoInk;
}

// The character of a sign code: the code itself, or for the signs the classic look draws
// itself, the character a face has for them.
char32_t SignCharacter(char32_t code) {
    static constexpr struct {
        char32_t Code, Character;
    } kCharacters[] = {
        {scMuchLess, 0x226A},       {scMuchGreater, 0x226B}, {scLessSimilar, 0x2272},
        {scGreaterSimilar, 0x2273}, {scPlusMinus, 0xB1},     {scMinusPlus, 0x2213},
        {scAsympEqual, 0x2243},     {scParallel, 0x2225},    {scPerpendicular, 0x22A5},
        {scAngle, 0x2220},
    };
    for (const auto& c : kCharacters)
        if (c.Code == code) return c.Character;
    return code;
}

char32_t TExprSign::TexCharacter() const {
    char32_t c = SignCharacter(Symbol());
    return c == Symbol() ? Drawn() : c;
}

// The room on each side of the sign in the TeX look: 2 mu (1 mu = 1/18 em), which the TeX
// reader counts in the space between two atoms.
int TExprSign::TexSideRoom() {
    return Round(2 * Surface().Em() / 18);
}

int TExprSign::CalcWidth() {
    if (TexLook()) return Surface().TextExtentW(TexCharacter()).cx + 2 * TexSideRoom();
    int side = 4 * WX();
    switch (Symbol()) {
    case scMuchLess:
    case scMuchGreater:
        return Round(1.7L * Surface().TextWidth("<")) + side;
    case scLessSimilar:
    case scGreaterSimilar:
        return Surface().TextWidth("<") + side;
    case scPlusMinus:
    case scMinusPlus:
        return Surface().TextWidth("+") + side;
    case scAsympEqual:
        return Surface().TextWidth("~") + side;
    case scParallel:
        return 8 * WX();
    case scPerpendicular:
    case scAngle: {
        int u = Surface().TextWidth("_");
        // Same parity as the stroke keeps the stem exactly centred on the base.
        if ((u ^ WX()) & 1) ++u;
        return u + side;
    }
    default:
        return TExprExtSymbol::CalcWidth() + side;
    }
}

void TExprSign::Paint(int x, int y) {
    TCanvas& c = Surface();
    if (TexLook()) {
        int top = TexBox().CellTop, room = TexSideRoom();
        Surface().TextOutW(x + room, y + top, TexCharacter());
        return;
    }
    int wx = WX(), wy = WY(), w = Width();
    int g = x + 2 * wx;
    surface::TTextMetrics tm = c.GetTextMetrics();
    switch (Symbol()) {
    case scMuchLess:
    case scMuchGreater: {
        const char* glyph = Symbol() == scMuchLess ? "<" : ">";
        c.TextOut(g, y, glyph);
        c.TextOut(g + Round(0.7L * c.TextWidth(glyph)), y, glyph);
        break;
    }
    case scLessSimilar:
    case scGreaterSimilar:
        c.TextOut(g, y, Symbol() == scLessSimilar ? "<" : ">");
        c.TextOut(g, y + Round(7 * RY()), "~");
        break;
    case scPlusMinus:
        c.TextOut(g, y - wy, "+");
        PaintPlusMinusBar(g, y, true);
        break;
    case scMinusPlus:
        c.TextOut(g, y + wy, "+");
        PaintPlusMinusBar(g, y, false);
        break;
    case scAsympEqual: {
        c.TextOut(g, y - Round(4.5L * RY()), "~");
        SetPenAndBrush();
        int top = y + Round(15.5L * RY());
        Fill(c, g + Round(0.5L * RX()), x + w - 2 * wx - Round(0.6L * RX()) - 1, top, top + wy - 1);
        break;
    }
    case scParallel:
        SetPenAndBrush();
        Fill(c, x + 2 * wx, x + 3 * wx - 1, y + tm.Descent, y + tm.Ascent);
        Fill(c, x + 5 * wx, x + 6 * wx - 1, y + tm.Descent, y + tm.Ascent);
        break;
    case scPerpendicular:
    case scAngle: {
        SetPenAndBrush();
        int baseTop = y + tm.Ascent - wy + 1;
        Fill(c, g, x + w - 2 * wx - 1, baseTop, y + tm.Ascent);
        int legTop = y + tm.Descent + Round(4 * RY());
        if (Symbol() == scPerpendicular) {
            int stem = x + (w - wx) / 2;
            Fill(c, stem, stem + wx - 1, legTop, y + tm.Ascent);
        } else {
            int mid = x + w / 2;
            const surface::TPoint leg[] = {
                {g, baseTop}, {mid, legTop}, {mid, legTop + wy - 1}, {g, baseTop + wy - 1}};
            c.Polygon(leg);
        }
        break;
    }
    default:
        TExprExtSymbol::Paint(g, y);
        break;
    }
}

// The bar is as wide as the ink of the "+" and WY rows thick, a gap of WY rows from the
// displaced "+"; y is the node's top, not the displaced one.
void TExprSign::PaintPlusMinusBar(int g, int y, bool below) {
    SetPenAndBrush();
    TCanvas& c = *Canvas();
    surface::TTextMetrics tm = c.GetTextMetrics();
    surface::TGlyphMetrics gm;
    int left, width, inkTop, inkHeight;
    if (c.GetGlyphMetrics(u'+', gm)) {
        left = g + gm.OriginX;
        width = gm.BlackBoxX;
        inkTop = y + (tm.Height - tm.Descent) - gm.OriginY;
        inkHeight = gm.BlackBoxY;
    } else {
        // Without an outline the "+" is taken as a square of its advance on the cell's centre.
        left = g;
        width = c.TextWidth("+");
        inkHeight = width;
        inkTop = y + tm.Height / 2 - inkHeight / 2;
    }
    int top = below ? inkTop + inkHeight : inkTop - WY();
    Fill(c, left, left + width - 1, top, top + WY() - 1);
}

// ---------------------------------------------------------------------------------------------
// TExprComma

TExprComma::TExprComma() : TExprExtSymbol(44) {}
bool TExprComma::ForcesArgBrackets() {
    return true;
}
int TExprComma::CalcCapDY() {
    return kNoInk;
}

// ---------------------------------------------------------------------------------------------
// TExprLambda

TExprLambda::TExprLambda() : TExprExtSymbol(955) {}

void TExprLambda::Paint(int x, int y) {
    TExprExtSymbol::Paint(x, y);
    SetPenAndBrush();
    int top = y + Round(9 * RY());
    Fill(*Canvas(), x + Round(1.5L * RX()), x + Width() - Round(2 * RX()) - 1, top, top + WY() - 1);
}

// ---------------------------------------------------------------------------------------------
// TExprNabla

TExprNabla::TExprNabla() : TExprExtSymbol(916) {}

// The capital delta turned by 180 degrees about the far corner of its cell, so that the
// turned cell covers the node's box.
void TExprNabla::Paint(int x, int y) {
    TCanvas& c = Surface();
    c.SetBkMode(surface::bkTransparent);
    c.SetTextColor(GetColor());
    surface::TSize cell = c.TextExtentW(Symbol());
    c.TextOutW180(x + cell.cx, y + cell.cy, Symbol());
}

// ---------------------------------------------------------------------------------------------
// TExprSpace, TExprStrokes, TExprAsterix, TExprEmpty

// In the TeX look the amount is in mu, 1/18 of the em.
int TExprSpace::CalcWidth() {
    if (TexLook()) {
        long double w = FAmount * Surface().Em() / 18;
        return int(std::clamp<long double>(std::nearbyint(w), -kMaxSpace, kMaxSpace));
    }
    long long w = (long long)FAmount * WX();
    return int(std::clamp(w, -kMaxSpace, kMaxSpace));
}

struct TExprStrokes::TTexPrimes {
    std::vector<std::pair<quint32, int>> Glyphs; // each with its advance
    int FontHeight = 0;
    int Width = 0, InkTop = 0, Rows = 0; // InkTop: the ink's rise above the baseline
};

// TeX raises a prime as a superscript, and the face's prime is drawn for a script at the size
// of the base it follows: ′ ″ ‴ for one to three primes, more in threes, boxed by their ink on
// the baseline.
bool TExprStrokes::TexPrimes(TTexPrimes& p) {
    if (!TexLook()) return false;
    TCanvas& c = Surface();
    const surface::TMathTable* table = c.MathTable();
    if (!table) return false;
    using K = surface::TMathConstant;
    auto percent = [table](TMathStyle s) -> double {
        if (s == TMathStyle::Script) return table->Constant(K::ScriptPercentScaleDown);
        if (s == TMathStyle::ScriptScript) return table->Constant(K::ScriptScriptPercentScaleDown);
        return 100;
    };
    const TMathStyle style = Font().MathStyle();
    const double own = percent(style);
    const double base =
        percent(style == TMathStyle::ScriptScript ? TMathStyle::Script : TMathStyle::Text);
    const int height = Round(Font().Height() * (own > 0 && base > 0 ? base / own : 1.0));
    if (height != 0) c.Font.SetHeight(height);
    p.FontHeight = c.Font.Height();
    static constexpr char32_t kPrimes[] = {U'\u2032', U'\u2033', U'\u2034'};
    int below = 0;
    for (int left = std::clamp(FCount, 0, kMaxStrokes); left > 0;) {
        int n = std::min(left, 3);
        quint32 glyph = c.GlyphIndex(kPrimes[n - 1]);
        if (glyph == 0) glyph = c.GlyphIndex(kPrimes[0]), n = 1;
        if (glyph == 0) return false;
        const surface::TGlyphMetrics m = c.GlyphIndexMetrics(glyph);
        p.InkTop = p.Glyphs.empty() ? m.OriginY : std::max(p.InkTop, m.OriginY);
        below =
            p.Glyphs.empty() ? m.BlackBoxY - m.OriginY : std::max(below, m.BlackBoxY - m.OriginY);
        p.Glyphs.emplace_back(glyph, m.CellIncX);
        p.Width = int(std::min<long long>((long long)p.Width + m.CellIncX, kMaxSpace));
        left -= n;
    }
    p.Rows = std::max(0, p.InkTop + below);
    return true;
}

int TExprStrokes::CalcMidLine(bool lowerSide) {
    TTexPrimes p;
    if (!TexPrimes(p)) return TExprClass::CalcMidLine(lowerSide);
    // the baseline at the ink's bottom
    const int up = std::max(0, p.Rows - TexAxis());
    return lowerSide ? up + 1 - p.Rows : up;
}

int TExprStrokes::CalcWidth() {
    if (TTexPrimes p; TexPrimes(p)) return p.Width;
    long long count = std::clamp(FCount, 0, kMaxStrokes);
    return int(std::min<long long>((4 * count + 2) * WX(), kMaxSpace));
}

int TExprStrokes::CalcHeight() {
    if (TTexPrimes p; TexPrimes(p)) return p.Rows;
    return Round(0.6L * Surface().TextHeight("A"));
}

void TExprStrokes::Paint(int x, int y) {
    if (TTexPrimes p; TexPrimes(p)) {
        TCanvas& c = Surface();
        c.Font.SetHeight(p.FontHeight);
        // within the node's width, which is bounded
        for (int used = 0; const auto& [glyph, advance] : p.Glyphs) {
            if ((long long)used + advance > p.Width) break;
            c.GlyphOut(x + used, y + p.InkTop, glyph);
            used += advance;
        }
        return;
    }
    SetPenAndBrush();
    TCanvas& c = *Canvas();
    int wx = WX(), wy = WY();
    int y0 = y + Round(2 * RY());
    int count = std::clamp(FCount, 0, kMaxStrokes);
    for (int i = 0; i < count && 4LL * wx * i + 4LL * wx <= Width(); ++i) {
        int x0 = x + 2 * wx + 4 * wx * i;
        const surface::TPoint wedge[] = {{x0, y0}, {x0 + 2 * wx - 1, y0}, {x0, y0 + 6 * wy - 1}};
        c.Polygon(wedge);
    }
}

// Lowered from the raised position of the glyph toward the axis.
void TExprAsterix::Paint(int x, int y) {
    Surface().TextOut(x, y + Round(8 * RY()), "*");
}

TExprStrut::TExprStrut(long double scale) : FScale(std::clamp(scale, 0.0L, 100.0L)) {}

// LaTeX's 10 pt classes make \big a box of 8.5 pt and each next size 3 pt taller: half the
// scale in ems and a quarter em.
double TExprStrut::TexBoxHeight() {
    return double(0.5L * FScale + 0.25L) * Surface().Em();
}

// In the TeX look the box stands on the baseline, AxisHeight below the axis.
int TExprStrut::CalcHeight() {
    TCanvas& c = Surface();
    if (!TexLook() || !c.MathTable()) return Round(FScale * c.TextHeight("A"));
    return Round(TexBoxHeight());
}

int TExprStrut::CalcMidLine(bool lowerSide) {
    TCanvas& c = Surface();
    if (!TexLook() || !c.MathTable()) return TExprClass::CalcMidLine(lowerSide);
    int below = Round(c.MathPixels(c.MathTable()->Constant(surface::TMathConstant::AxisHeight)));
    int up = std::max(0, Height() - 1 - below);
    return lowerSide ? up + 1 - Height() : up;
}

int TExprEmpty::CalcHeight() {
    return Surface().TextHeight("A");
}

} // namespace mathpic::engine