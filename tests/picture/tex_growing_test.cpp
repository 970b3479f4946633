// The TeX look's growing glyphs: delimiters, radicals and big operators take the math face's
// larger forms and assemblies by TeX's rules; pinned by the glyphs the recorder sees.
#include "engine/expr_bigops.h"
#include "engine/expr_fractions.h"
#include "engine/expr_scripts.h"
#include "support/fixtures.h"
#include "support/leaf.h"
#include "surface/math_table.h"
#include "translator/unicode_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using mathpic::surface::TCanvas;
using mathpic::surface::TLook;
using mathpic::surface::TMathConstant;
using mathpic::surface::TMathTable;
using mathpic::translator::TInputLanguage;

// 26.7 pixels per em, the size LaTeX's 10 pt has at 193 dpi.
constexpr int kEm = 27;

struct TGlyphCall {
    int X = 0, Y = 0;
    quint32 Glyph = 0;
};

// A TeX formula drawn in the TeX look in Latin Modern Math: its glyphs drawn by index, and
// every line recorded.
struct TTexDrawing {
    std::vector<TGlyphCall> Glyphs;
    std::vector<std::string> Lines;
    int Width = 0, Height = 0, AxisRow = 0;
};

TTexDrawing DrawTex(const std::string& formula, const char* face = "Latin Modern Math") {
    testing_support::TBoard board(1200, 800);
    TCanvas& canvas = board.Canvas();
    canvas.SetLook(TLook::Tex);
    mathpic::surface::TRecorder recorder;
    mathpic::engine::PExpr root = mathpic::translator::BuildUtf8(formula, TInputLanguage::Tex);
    testing_support::Attach(*root, canvas, testing_support::MakeFont(face, -kEm));
    canvas.SetRecorder(&recorder);
    root->Draw(10, 10, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
    canvas.SetRecorder(nullptr);
    TTexDrawing d;
    d.Lines = recorder.Lines;
    d.Width = root->Width();
    d.Height = root->Height();
    d.AxisRow = 10 + root->MidLineUp();
    for (const std::string& line : recorder.Lines) {
        TGlyphCall g;
        if (std::sscanf(line.c_str(), "GlyphOut %d %d h=%*d #%*x glyph=%u", &g.X, &g.Y, &g.Glyph) ==
            3)
            d.Glyphs.push_back(g);
    }
    return d;
}

// The canvas set to the face at the formulas' size, for the table and glyph indexes.
struct TFace {
    explicit TFace(const char* face = "Latin Modern Math") {
        Canvas.Font.SetName(face);
        Canvas.Font.SetHeight(-kEm);
        Table = Canvas.MathTable();
    }
    TCanvas Canvas;
    const TMathTable* Table = nullptr;
};

// \big and its kin are LaTeX's boxes of 8.5, 11.5, 14.5 and 17.5 pt between delimiters grown by
// TeX's rule: in Latin Modern Math the forms of 1.095, 1.793, 2.393 and 2.991 em, as LaTeX's
// 1.2, 1.8, 2.4 and 3 em of Computer Modern (the bar's forms are spaced otherwise).
TEST(TexDelimiters, BigAndItsKinTakeTheFormsLaTeXSizesGive) {
    TFace face;
    ASSERT_NE(face.Table, nullptr);
    struct TCase {
        const char* Formula;
        char32_t Delimiter;
        std::size_t Form; // among the face's forms, smallest first
    };
    const TCase cases[] = {
        {R"(\big(x)", U'(', 1},  {R"(\Big(x)", U'(', 4},  {R"(\bigg(x)", U'(', 6},
        {R"(\Bigg(x)", U'(', 7}, {R"(x\bigr])", U']', 1}, {R"(x\Biggr\})", U'}', 7},
        {R"(\bigl|x)", U'|', 1}, {R"(\Bigm|x)", U'|', 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        TTexDrawing d = DrawTex(c.Formula);
        auto forms = face.Table->Variants(face.Canvas.GlyphIndex(c.Delimiter), true);
        ASSERT_GT(forms.size(), c.Form);
        ASSERT_EQ(d.Glyphs.size(), 1u);
        EXPECT_EQ(d.Glyphs[0].Glyph, forms[c.Form].Glyph);
    }
}

// A generalised fraction's delimiters are TeX's delim1, 2.39 em, in display style and delim2,
// 1.01 em, in text style whatever the parts hold: in Latin Modern Math the forms of 2.393 (2.401
// for the bracket) and 1.095 em.
TEST(TexDelimiters, GeneralisedFractionsTakeTheSizeOfTheirStyle) {
    TFace face;
    ASSERT_NE(face.Table, nullptr);
    struct TCase {
        const char* Formula;
        char32_t Delimiter;
        std::size_t Form;
    };
    const TCase cases[] = {
        {R"(\binom{n}{k})", U'(', 6},
        {R"({n \choose k})", U'(', 6},
        {R"(\binom{\frac{a}{b}}{\frac{c}{d}})", U'(', 6},
        {R"(\genfrac{[}{]}{0pt}{}{a}{b})", U'[', 6},
        {R"(\frac{\binom{n}{k}}{2})", U'(', 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        TTexDrawing d = DrawTex(c.Formula);
        auto forms = face.Table->Variants(face.Canvas.GlyphIndex(c.Delimiter), true);
        ASSERT_GT(forms.size(), c.Form);
        ASSERT_EQ(d.Glyphs.size(), 2u);
        EXPECT_EQ(d.Glyphs[0].Glyph, forms[c.Form].Glyph);
    }
}

// Around flat text the delimiters keep the face's own glyph; around a tall stack beyond the
// largest form they are assembled, the pieces centred on the axis.
TEST(TexDelimiters, LeftAndRightGrowToTheContentAndAssembleBeyondTheLargestForm) {
    TFace face;
    quint32 open = face.Canvas.GlyphIndex(U'('), close = face.Canvas.GlyphIndex(U')');
    TTexDrawing flat = DrawTex(R"(\left( x \right))");
    ASSERT_EQ(flat.Glyphs.size(), 2u);
    EXPECT_EQ(flat.Glyphs[0].Glyph, open);
    EXPECT_EQ(flat.Glyphs[1].Glyph, close);

    const std::string tall =
        R"(\left( \frac{1}{\frac{1}{\frac{1}{\frac{1}{\frac{1}{\frac{1}{x}}}}}} \right.)";
    TTexDrawing d = DrawTex(tall);
    auto pieces = face.Table->Assembly(open, true);
    ASSERT_GE(pieces.size(), 3u);
    ASSERT_GE(d.Glyphs.size(), pieces.size());
    EXPECT_EQ(d.Glyphs.front().Glyph, pieces.front().Glyph); // the bottom piece first
    std::size_t formulaPieces = 0;
    for (const TGlyphCall& g : d.Glyphs) {
        bool piece = false;
        for (const auto& p : pieces)
            piece = piece || p.Glyph == g.Glyph;
        formulaPieces += piece;
    }
    EXPECT_EQ(formulaPieces, d.Glyphs.size());
    // the assembly covers the content, and its ink is centred on the axis
    mathpic::surface::TGlyphMetrics bottom = face.Canvas.GlyphIndexMetrics(d.Glyphs.front().Glyph);
    mathpic::surface::TGlyphMetrics top = face.Canvas.GlyphIndexMetrics(d.Glyphs.back().Glyph);
    int inkBottom = d.Glyphs.front().Y - bottom.OriginY + bottom.BlackBoxY;
    int inkTop = d.Glyphs.back().Y - top.OriginY;
    EXPECT_NEAR(inkBottom - d.AxisRow, d.AxisRow - inkTop, 2);
    EXPECT_GE(inkBottom - inkTop, 0.9 * d.Height);
}

// A radical over a box of fixed height: the sign is the first form (or the assembly) as tall
// as the box, the gap and the rule; the rule is RadicalRuleThickness thick with its top at the
// sign's, RadicalExtraAscender below the node's top; the box stands the gap (display or text)
// below the rule, and half of what the sign has beyond that further down.
TEST(TexRadicals, TheSignCoversTheRadicandTheGapAndTheRuleByTheTableConstants) {
    TFace face;
    ASSERT_NE(face.Table, nullptr);
    const double scale = face.Canvas.MathScale();
    auto px = [&](TMathConstant k) { return face.Table->Constant(k) * scale; };
    const quint32 radical = face.Canvas.GlyphIndex(U'\u221A');
    for (bool display : {true, false}) {
        for (int height : {8, 19, 30, 45, 70, 160}) {
            SCOPED_TRACE(std::string(display ? "display " : "text ") + std::to_string(height));
            testing_support::TBoard board(600, 400);
            TCanvas& canvas = board.Canvas();
            canvas.SetLook(TLook::Tex);
            auto leaf = testing_support::Leaf(20, height);
            leaf->Name = "radicand";
            mathpic::engine::TExprRoot root(std::move(leaf), nullptr);
            mathpic::surface::TFont font = testing_support::MakeFont("Latin Modern Math", -kEm);
            font.SetMathStyle(display ? mathpic::surface::TMathStyle::Display
                                      : mathpic::surface::TMathStyle::Text);
            testing_support::Attach(root, canvas, font);
            mathpic::surface::TRecorder recorder;
            canvas.SetRecorder(&recorder);
            root.Draw(10, 10, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
            canvas.SetRecorder(nullptr);

            int signX = 0, signY = 0, ruleTop = 0, ruleBottom = 0, leafX = 0, leafY = 0;
            int x2 = 0, pieces = 0;
            unsigned glyph = 0;
            for (const std::string& line : recorder.Lines) {
                int a, b, c, d;
                unsigned g;
                if (std::sscanf(line.c_str(), "GlyphOut %d %d h=%*d #%*x glyph=%u", &a, &b, &g) ==
                    3) {
                    if (pieces++ == 0) signX = a, signY = b, glyph = g;
                } else if (std::sscanf(line.c_str(), "FillRect %d %d %d %d", &a, &b, &c, &d) == 4) {
                    ruleTop = b, ruleBottom = d, x2 = c;
                } else if (std::sscanf(line.c_str(), "Leaf radicand %d %d", &a, &b) == 2) {
                    leafX = a, leafY = b;
                }
            }
            ASSERT_GT(pieces, 0);
            const double gap = px(display ? TMathConstant::RadicalDisplayStyleVerticalGap
                                          : TMathConstant::RadicalVerticalGap);
            const int rule = std::max(1, int(std::lround(px(TMathConstant::RadicalRuleThickness))));
            EXPECT_EQ(ruleBottom - ruleTop, rule);
            EXPECT_EQ(ruleTop - 10, std::lround(px(TMathConstant::RadicalExtraAscender)));
            EXPECT_EQ(x2, leafX + 20); // the rule spans the radicand
            const double needed = height + gap + rule;
            int signRows = 0;
            if (pieces == 1) {
                // the first form long enough
                auto forms = face.Table->Variants(radical, true);
                std::size_t k = 0;
                while (k + 1 < forms.size() && forms[k].Advance * scale < needed - 0.5)
                    ++k;
                EXPECT_EQ(glyph, forms[k].Glyph);
                mathpic::surface::TGlyphMetrics m = face.Canvas.GlyphIndexMetrics(glyph);
                EXPECT_EQ(signY - m.OriginY, ruleTop); // the sign's ink top meets the rule's
                EXPECT_EQ(leafX, signX + m.CellIncX);
                signRows = m.BlackBoxY;
            } else {
                EXPECT_GT(needed, face.Table->Variants(radical, true).back().Advance * scale);
                signRows = int(std::lround(
                    face.Table->Assemble(radical, true, int(needed / scale)).Size * scale));
            }
            const double room = std::max(0.0, signRows - needed);
            EXPECT_NEAR(leafY - ruleBottom, gap + room / 2, 1.0);
        }
    }
}

// In display style the sign is the face's first form at least DisplayOperatorMinHeight tall, in
// text style the face's own glyph; either stands centred on the axis.
TEST(TexBigOperators, DisplayStyleTakesTheFirstFormAtLeastTheDisplayMinimum) {
    TFace face;
    ASSERT_NE(face.Table, nullptr);
    const double minimum =
        face.Table->Constant(TMathConstant::DisplayOperatorMinHeight) * face.Canvas.MathScale();
    struct TCase {
        const char* Display;
        const char* Text;
        char32_t Sign;
    };
    const TCase cases[] = {
        {R"(\sum_{i=1}^n i)", R"(\textstyle\sum_{i=1}^n i)", U'\u2211'},
        {R"(\prod_k x_k)", R"(\textstyle\prod_k x_k)", U'\u220F'},
        {R"(\int_0^1 f)", R"(\textstyle\int_0^1 f)", U'\u222B'},
        {R"(\oint_C z)", R"(\textstyle\oint_C z)", U'\u222E'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Display);
        quint32 base = face.Canvas.GlyphIndex(c.Sign);
        TTexDrawing display = DrawTex(c.Display), text = DrawTex(c.Text);
        ASSERT_EQ(display.Glyphs.size(), 1u);
        ASSERT_EQ(text.Glyphs.size(), 1u);
        auto form = face.Table->VariantFor(
            base, true, face.Table->Constant(TMathConstant::DisplayOperatorMinHeight));
        ASSERT_TRUE(form.has_value());
        EXPECT_EQ(display.Glyphs[0].Glyph, form->Glyph);
        EXPECT_EQ(text.Glyphs[0].Glyph, base);
        mathpic::surface::TGlyphMetrics m = face.Canvas.GlyphIndexMetrics(display.Glyphs[0].Glyph);
        EXPECT_GE(m.BlackBoxY, minimum - 1);
        int inkTop = display.Glyphs[0].Y - m.OriginY;
        EXPECT_NEAR(display.AxisRow - inkTop, m.BlackBoxY / 2.0, 1.0);
    }
}

// Limits above and below clear the sign by the larger of the limit gap and what the baseline
// rise (drop) leaves beyond the limit's depth (height); the upper one is shifted right and the
// lower one left by half the italic correction.
TEST(TexBigOperators, LimitsStandByTheLimitGapsAndBaselineShifts) {
    TFace face;
    const double scale = face.Canvas.MathScale();
    auto px = [&](TMathConstant k) { return face.Table->Constant(k) * scale; };
    for (int mid : {2, 9}) {
        SCOPED_TRACE(mid);
        testing_support::TBoard board(600, 400);
        TCanvas& canvas = board.Canvas();
        canvas.SetLook(TLook::Tex);
        auto lower = testing_support::Leaf(30, 12, mid), upper = testing_support::Leaf(8, 12, mid);
        lower->Name = "lower", upper->Name = "upper";
        mathpic::engine::TExprSumma sum(nullptr, std::move(lower), std::move(upper));
        testing_support::Attach(sum, canvas, testing_support::MakeFont("Latin Modern Math", -kEm));
        mathpic::surface::TRecorder recorder;
        canvas.SetRecorder(&recorder);
        sum.Draw(10, 10, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
        canvas.SetRecorder(nullptr);
        int gx = 0, gy = 0, ux = 0, uy = 0, lx = 0, ly = 0;
        unsigned glyph = 0;
        for (const std::string& line : recorder.Lines) {
            std::sscanf(line.c_str(), "GlyphOut %d %d h=%*d #%*x glyph=%u", &gx, &gy, &glyph);
            std::sscanf(line.c_str(), "Leaf upper %d %d", &ux, &uy);
            std::sscanf(line.c_str(), "Leaf lower %d %d", &lx, &ly);
        }
        ASSERT_NE(glyph, 0u);
        mathpic::surface::TGlyphMetrics m = face.Canvas.GlyphIndexMetrics(glyph);
        const int inkTop = gy - m.OriginY, inkBottom = inkTop + m.BlackBoxY;
        const double ratio = -double(sum.Twin2()->Font().Height()) / kEm;
        const double baseline = mid + px(TMathConstant::AxisHeight) * ratio; // from the leaf top
        const double upperGap =
            std::max(px(TMathConstant::UpperLimitGapMin),
                     px(TMathConstant::UpperLimitBaselineRiseMin) - std::max(0.0, 12 - baseline));
        const double lowerGap = std::max(px(TMathConstant::LowerLimitGapMin),
                                         px(TMathConstant::LowerLimitBaselineDropMin) - baseline);
        EXPECT_NEAR(inkTop - (uy + 12), upperGap, 1.0);
        EXPECT_NEAR(ly - inkBottom, lowerGap, 1.0);
        const double italic = face.Table->ItalicCorrection(glyph).value_or(0) * scale;
        const double centre = gx + m.CellIncX / 2.0;
        EXPECT_NEAR(ux + 4 - centre, italic / 2, 1.0);
        EXPECT_NEAR(lx + 15 - centre, -italic / 2, 1.0);
    }
}

// An integral takes its limits beside the sign; \limits puts them above and below it, centred
// on the sign as a sum's.
TEST(TexBigOperators, LimitsAfterAnIntegralStandAboveAndBelow) {
    auto upperLimit = [](const TTexDrawing& d) {
        for (const std::string& line : d.Lines) {
            int x = 0, y = 0;
            if (line.find("\"1\"") != std::string::npos || line.find("U+49") != std::string::npos)
                if (std::sscanf(line.c_str(), "%*s %d %d", &x, &y) == 2) return x;
        }
        return -1;
    };
    for (const char* sign : {"int", "oint"}) {
        SCOPED_TRACE(sign);
        TTexDrawing beside = DrawTex(std::string("\\") + sign + "_0^1 f");
        TTexDrawing above = DrawTex(std::string("\\") + sign + "\\limits_0^1 f");
        ASSERT_FALSE(beside.Glyphs.empty());
        ASSERT_FALSE(above.Glyphs.empty());
        TFace face;
        mathpic::surface::TGlyphMetrics m = face.Canvas.GlyphIndexMetrics(above.Glyphs[0].Glyph);
        const int signLeft = above.Glyphs[0].X, signRight = signLeft + m.CellIncX;
        // above: the 1 starts inside the sign's advance; beside: at or past its middle
        const int x = upperLimit(above);
        ASSERT_GE(x, 0);
        EXPECT_GT(x, signLeft);
        EXPECT_LT(x, signRight - m.CellIncX / 4);
        EXPECT_GT(upperLimit(beside) - beside.Glyphs[0].X, m.CellIncX / 2);
        // the limits above and below make the formula taller
        EXPECT_GT(above.Height, beside.Height);
    }
}

// An accent is the face's combining glyph: its baseline min(base height, AccentBaseHeight)
// below the base's top, its attachment over the base's middle; the wide kinds take the widest
// form no wider than the base.
TEST(TexAccents, TheAccentGlyphStandsByAccentBaseHeightOverTheMiddle) {
    TFace face;
    ASSERT_NE(face.Table, nullptr);
    const double scale = face.Canvas.MathScale();
    const double accentBase = face.Table->Constant(TMathConstant::AccentBaseHeight) * scale;
    using mathpic::engine::TCapKind;
    struct TCase {
        TCapKind Kind;
        char32_t Mark;
        int W, H;
    };
    const TCase cases[] = {
        {mathpic::engine::ckHat, U'\u0302', 8, 8},
        {mathpic::engine::ckHat, U'\u0302', 8, 40},
        {mathpic::engine::ckCheck, U'\u030C', 14, 12},
        {mathpic::engine::ckVector, U'\u20D7', 14, 30},
        {mathpic::engine::ckDots, U'\u0308', 10, 12},
        {mathpic::engine::ckRing, U'\u030A', 30, 20},
        {mathpic::engine::ckBar, U'\u0304', 12, 12},
        {mathpic::engine::ckWideHat, U'\u0302', 12, 12},
        {mathpic::engine::ckWideHat, U'\u0302', 90, 12},
        {mathpic::engine::ckWideTilde, U'\u0303', 60, 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Kind) + " " + std::to_string(c.W) + "x" +
                     std::to_string(c.H));
        testing_support::TBoard board(600, 400);
        TCanvas& canvas = board.Canvas();
        canvas.SetLook(TLook::Tex);
        auto leaf = testing_support::Leaf(c.W, c.H);
        leaf->Name = "base";
        mathpic::engine::TExprClass* base = leaf.get();
        mathpic::engine::TExprCap cap(std::move(leaf), c.Kind,
                                      c.Kind == mathpic::engine::ckDots ? 2 : 0);
        testing_support::Attach(cap, canvas, testing_support::MakeFont("Latin Modern Math", -kEm));
        mathpic::surface::TRecorder recorder;
        canvas.SetRecorder(&recorder);
        cap.Draw(10, 10, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
        canvas.SetRecorder(nullptr);
        int gx = 0, gy = 0, bx = 0, by = 0;
        unsigned glyph = 0;
        for (const std::string& line : recorder.Lines) {
            std::sscanf(line.c_str(), "GlyphOut %d %d h=%*d #%*x glyph=%u", &gx, &gy, &glyph);
            std::sscanf(line.c_str(), "Leaf base %d %d", &bx, &by);
        }
        const quint32 mark = face.Canvas.GlyphIndex(c.Mark);
        ASSERT_NE(mark, 0u);
        const bool wide =
            c.Kind == mathpic::engine::ckWideHat || c.Kind == mathpic::engine::ckWideTilde;
        if (!wide) {
            EXPECT_EQ(glyph, mark);
        }
        const double ascent = std::min(base->TexBaseline(), c.H); // the baseline kept in the box
        EXPECT_NEAR(gy - by, std::min(ascent, accentBase), 1.0);
        const auto attach = face.Table->TopAccentAttachment(glyph);
        const double a =
            attach ? *attach * scale : face.Canvas.GlyphIndexMetrics(glyph).CellIncX / 2.0;
        EXPECT_NEAR(gx + a, bx + c.W / 2.0, 1.0);
        // the accent's ink lies in the node's box
        const mathpic::surface::TGlyphMetrics m = face.Canvas.GlyphIndexMetrics(glyph);
        EXPECT_GE(gy - m.OriginY, 10);
        EXPECT_GE(gx + m.OriginX, 10);
        EXPECT_LE(gx + m.OriginX + m.BlackBoxX, 10 + cap.Width());
        if (wide) {
            auto forms = face.Table->Variants(mark, false);
            ASSERT_GT(forms.size(), 1u);
            std::size_t k = 0;
            while (k + 1 < forms.size() && forms[k + 1].Advance * scale <= c.W)
                ++k;
            EXPECT_EQ(glyph, forms[k].Glyph);
            if (c.W >= 60) {
                EXPECT_GT(k, 0u);
            }
        }
    }
}

// Over a lone letter the accent stands by the letter's own top-accent attachment.
TEST(TexAccents, OverALetterTheLettersAttachmentHoldsTheAccent) {
    TFace face;
    const double scale = face.Canvas.MathScale();
    const TTexDrawing d = DrawTex(R"(\hat{f})");
    const quint32 hat = face.Canvas.GlyphIndex(U'\u0302'),
                  f = face.Canvas.GlyphIndex(U'\U0001D453');
    ASSERT_EQ(d.Glyphs.size(), 1u);
    EXPECT_EQ(d.Glyphs[0].Glyph, hat);
    int fx = 0;
    for (const std::string& line : d.Lines)
        std::sscanf(line.c_str(), "TextOutW %d", &fx);
    const auto fAttach = face.Table->TopAccentAttachment(f),
               hatAttach = face.Table->TopAccentAttachment(hat);
    ASSERT_TRUE(fAttach && hatAttach);
    // f's attachment lies right of its middle, where its top leans
    EXPECT_GT(*fAttach * scale, face.Canvas.GlyphIndexMetrics(f).CellIncX / 2.0);
    EXPECT_NEAR(d.Glyphs[0].X + *hatAttach * scale, fx + *fAttach * scale, 1.0);
}

// \left \middle \right with the shapes the brackets lack take the face's forms, a larger one
// for a taller content, the \middle bar as tall as the fences beside it.
TEST(TexDelimiters, FencesAroundATallerContentTakeALargerForm) {
    TFace face;
    const quint32 angle = face.Canvas.GlyphIndex(U'\u27E8');
    auto forms = face.Table->Variants(angle, true);
    ASSERT_GT(forms.size(), 2u);
    auto formOf = [&](quint32 glyph) {
        for (std::size_t k = 0; k < forms.size(); ++k)
            if (forms[k].Glyph == glyph) return int(k);
        return -1;
    };
    const TTexDrawing low = DrawTex(R"(\left\langle x \middle| y \right\rangle)");
    const TTexDrawing tall =
        DrawTex(R"(\left\langle x \middle| \frac{\frac{a}{b}}{\frac{c}{d}} \right\rangle)");
    ASSERT_EQ(low.Glyphs.size(), 3u);
    ASSERT_EQ(tall.Glyphs.size(), 3u);
    EXPECT_EQ(formOf(low.Glyphs[0].Glyph), 0);
    EXPECT_GT(formOf(tall.Glyphs[0].Glyph), 0);
    const quint32 bar = face.Canvas.GlyphIndex(U'|');
    EXPECT_EQ(low.Glyphs[1].Glyph, bar);
    EXPECT_NE(tall.Glyphs[1].Glyph, bar);
    const quint32 closing = face.Canvas.GlyphIndex(U'\u27E9');
    auto closingForms = face.Table->Variants(closing, true);
    ASSERT_EQ(closingForms.size(), forms.size());
    EXPECT_EQ(tall.Glyphs[2].Glyph, closingForms[std::size_t(formOf(tall.Glyphs[0].Glyph))].Glyph);
    EXPECT_GT(tall.Height, low.Height);
}

} // namespace
