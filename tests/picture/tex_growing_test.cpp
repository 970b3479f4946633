// The TeX look's growing glyphs: delimiters, radicals and big operators take the math face's
// larger forms and assemblies by TeX's rules; pinned by the glyphs the recorder sees.
#include "engine/expr_bigops.h"
#include "engine/expr_fractions.h"
#include "engine/expr_marks.h"
#include "engine/expr_scripts.h"
#include "engine/expr_symbols.h"
#include "support/fixtures.h"
#include "support/leaf.h"
#include "surface/math_table.h"
#include "translator/unicode_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <span>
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
    explicit TFace(const char* face = "Latin Modern Math", int em = kEm) {
        Canvas.Font.SetName(face);
        Canvas.Font.SetHeight(-em);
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
        {R"(\big(x)", U'(', 1},           {R"(\Big(x)", U'(', 4},  {R"(\bigg(x)", U'(', 6},
        {R"(\Bigg(x)", U'(', 7},          {R"(x\bigr])", U']', 1}, {R"(x\Biggr\})", U'}', 7},
        {R"(\bigl|x)", U'|', 1},          {R"(\Bigm|x)", U'|', 3}, {R"(\bigl\|x)", U'\u2016', 1},
        {R"(x\Bigr\Vert)", U'\u2016', 3},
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
// as the box, the gap and the rule, less the pixel the box may owe to rounding; the rule is
// RadicalRuleThickness thick with its top at the sign's, RadicalExtraAscender below the
// node's top; the box stands the gap (display or text)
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
                while (k + 1 < forms.size() && forms[k].Advance < int((needed - 1) / scale))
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
// text style the face's own glyph; either stands centred on the axis. The n-ary symbols (\bigcup
// and its kin) grow as the sum does.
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
        {R"(\bigcup_{i=1}^n A_i)", R"(\textstyle\bigcup_{i=1}^n A_i)", U'\u22C3'},
        {R"(\bigoplus_k V_k)", R"(\textstyle\bigoplus_k V_k)", U'\u2A01'},
        {R"(\coprod X)", R"(\textstyle\coprod X)", U'\u2210'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Display);
        quint32 base = face.Canvas.GlyphIndex(c.Sign);
        TTexDrawing display = DrawTex(c.Display), text = DrawTex(c.Text);
        ASSERT_EQ(display.Glyphs.size(), 1u);
        // in text style the face's own glyph, drawn by index or as the symbol's character
        ASSERT_LE(text.Glyphs.size(), 1u);
        if (text.Glyphs.empty()) text.Glyphs.push_back({0, 0, base});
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
// lower one left by half the italic correction; the box pads them as rule 13a does.
// A sum's node and the limits node the reader makes for \bigcup and its kin, with the display
// sign as the reader scales it.
std::unique_ptr<mathpic::engine::TExprTwinParent>
WithLimits(bool symbol, mathpic::engine::PExpr lower, mathpic::engine::PExpr upper) {
    using namespace mathpic::engine;
    if (!symbol) return std::make_unique<TExprSumma>(nullptr, std::move(lower), std::move(upper));
    auto sign = std::make_unique<TExprScaled>(std::make_unique<TExprExtSymbol>(U'\u22C3'), 1.4L);
    return std::make_unique<TExprOverUnder>(std::move(sign), std::move(lower), std::move(upper),
                                            TMarkKind::None, TMarkPlace::Above);
}

TEST(TexBigOperators, LimitsStandByTheLimitGapsAndBaselineShifts) {
    TFace face;
    const double scale = face.Canvas.MathScale();
    auto px = [&](TMathConstant k) { return face.Table->Constant(k) * scale; };
    for (bool symbol : {false, true})
        for (int mid : {2, 9}) {
            SCOPED_TRACE(testing::Message() << "symbol " << symbol << ", mid " << mid);
            testing_support::TBoard board(600, 400);
            TCanvas& canvas = board.Canvas();
            canvas.SetLook(TLook::Tex);
            auto lower = testing_support::Leaf(30, 12, mid),
                 upper = testing_support::Leaf(8, 12, mid);
            lower->Name = "lower", upper->Name = "upper";
            std::unique_ptr<mathpic::engine::TExprTwinParent> node =
                WithLimits(symbol, std::move(lower), std::move(upper));
            mathpic::engine::TExprTwinParent& sum = *node;
            testing_support::Attach(sum, canvas,
                                    testing_support::MakeFont("Latin Modern Math", -kEm));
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
            const double baseline =
                mid + px(TMathConstant::AxisHeight) * ratio; // from the leaf top
            const double upperGap = std::max(px(TMathConstant::UpperLimitGapMin),
                                             px(TMathConstant::UpperLimitBaselineRiseMin) -
                                                 std::max(0.0, 12 - baseline));
            const double lowerGap =
                std::max(px(TMathConstant::LowerLimitGapMin),
                         px(TMathConstant::LowerLimitBaselineDropMin) - baseline);
            EXPECT_NEAR(inkTop - (uy + 12), upperGap, 1.0);
            EXPECT_NEAR(ly - inkBottom, lowerGap, 1.0);
            const double italic = face.Table->ItalicCorrection(glyph).value_or(0) * scale;
            const double centre = gx + m.CellIncX / 2.0;
            EXPECT_NEAR(ux + 4 - centre, italic / 2, 1.0);
            EXPECT_NEAR(lx + 15 - centre, -italic / 2, 1.0);
            // the box reaches big_op_spacing5, 0.1 em (3 pixels), beyond its limits
            EXPECT_EQ(uy - 10, 3);
            EXPECT_EQ(10 + sum.Height() - (ly + 12), 3);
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

// STIX Math gives its slanted display integral no italic correction, and its ink runs far
// past its advance: the upper limit stands past the ink, the lower one at the advance.
TEST(TexBigOperators, LimitsBesideASlantedSignWithoutCorrectionClearItsInk) {
    auto textAt = [](const TTexDrawing& d, const char* digit, char32_t code) {
        for (const std::string& line : d.Lines) {
            int x = 0, y = 0;
            if (line.find(std::string("\"") + digit + "\"") != std::string::npos ||
                line.find("U+" + std::to_string(unsigned(code))) != std::string::npos)
                if (std::sscanf(line.c_str(), "%*s %d %d", &x, &y) == 2) return x;
        }
        return -1;
    };
    TTexDrawing d = DrawTex("\\int_0^1 f", "STIX Math");
    ASSERT_FALSE(d.Glyphs.empty());
    TFace face("STIX Math");
    ASSERT_NE(face.Table, nullptr);
    const quint32 glyph = d.Glyphs[0].Glyph;
    ASSERT_FALSE(face.Table->ItalicCorrection(glyph).has_value());
    mathpic::surface::TGlyphMetrics m = face.Canvas.GlyphIndexMetrics(glyph);
    const int signX = d.Glyphs[0].X, inkRight = signX + m.OriginX + m.BlackBoxX;
    ASSERT_GT(inkRight, signX + m.CellIncX + 3); // the face's overhang
    const int upper = textAt(d, "1", U'1'), lower = textAt(d, "0", U'0');
    ASSERT_GE(upper, 0);
    ASSERT_GE(lower, 0);
    EXPECT_GE(upper, inkRight);
    EXPECT_NEAR(lower, signX + m.CellIncX, 1);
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
        SCOPED_TRACE(std::to_string(int(c.Kind)) + " " + std::to_string(c.W) + "x" +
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

// A hand-built node drawn at (10, 10) in the TeX look in Latin Modern Math at kLargeEm pixels, with
// the lines it records, the glyphs it draws by index and where its named leaves stand.
struct TNodeDrawing {
    // the board the node was laid out on, kept while the test asks the node more
    std::shared_ptr<testing_support::TBoard> Board;
    std::vector<TGlyphCall> Glyphs;
    std::vector<std::string> Lines;
    int LeafX(const std::string& name) const { return Leaf(name, true); }
    int LeafY(const std::string& name) const { return Leaf(name, false); }
    int Leaf(const std::string& name, bool x) const {
        for (const std::string& line : Lines) {
            int lx = 0, ly = 0;
            if (line.rfind("Leaf " + name + " ", 0) == 0 &&
                std::sscanf(line.c_str() + 6 + name.size(), "%d %d", &lx, &ly) == 2)
                return x ? lx : ly;
        }
        ADD_FAILURE() << "no leaf " << name;
        return 0;
    }
};

// Large enough that the table's gaps differ in whole pixels.
constexpr int kLargeEm = 100;

TNodeDrawing DrawNode(mathpic::engine::TExprClass& node) {
    auto board = std::make_shared<testing_support::TBoard>(1200, 800);
    TCanvas& canvas = board->Canvas();
    canvas.SetLook(TLook::Tex);
    testing_support::Attach(node, canvas,
                            testing_support::MakeFont("Latin Modern Math", -kLargeEm));
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    node.Draw(10, 10, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
    canvas.SetRecorder(nullptr);
    TNodeDrawing d;
    d.Board = board;
    d.Lines = recorder.Lines;
    for (const std::string& line : recorder.Lines) {
        TGlyphCall g;
        if (std::sscanf(line.c_str(), "GlyphOut %d %d h=%*d #%*x glyph=%u", &g.X, &g.Y, &g.Glyph) ==
            3)
            d.Glyphs.push_back(g);
    }
    return d;
}

std::unique_ptr<testing_support::TLeaf> Named(const char* name, int w, int h, int mid) {
    auto leaf = testing_support::Leaf(w, h, mid);
    leaf->Name = name;
    leaf->Fill = false;
    return leaf;
}

// The ink rows of the glyphs drawn, the top one and the one below the bottom.
struct TInk {
    int Top = 1 << 30, Bottom = -(1 << 30), Left = 1 << 30, Right = -(1 << 30);
};
TInk InkOf(TFace& face, const std::vector<TGlyphCall>& glyphs) {
    TInk ink;
    for (const TGlyphCall& g : glyphs) {
        mathpic::surface::TGlyphMetrics m = face.Canvas.GlyphIndexMetrics(g.Glyph);
        ink.Top = std::min(ink.Top, g.Y - m.OriginY);
        ink.Bottom = std::max(ink.Bottom, g.Y - m.OriginY + m.BlackBoxY);
        ink.Left = std::min(ink.Left, g.X);
        ink.Right = std::max(ink.Right, g.X + m.CellIncX);
    }
    return ink;
}

bool AllPiecesOf(const std::vector<TGlyphCall>& glyphs,
                 std::span<const mathpic::surface::TGlyphPart> pieces) {
    for (const TGlyphCall& g : glyphs) {
        bool piece = false;
        for (const auto& p : pieces)
            piece = piece || p.Glyph == g.Glyph;
        if (!piece) return false;
    }
    return !glyphs.empty();
}

using mathpic::engine::TExprOverUnder;
using mathpic::engine::TMarkKind;
using mathpic::engine::TMarkPlace;

// A brace or a parenthesis over or under its base is the face's first horizontal form at least
// as wide as the base, beyond the largest form its assembly; its ink stands
// StretchStackGapBelowMin above the base (StretchStackGapAboveMin below it).
TEST(TexMarks, BracesAndParensTakeTheFirstFormAsWideAsTheBaseElseTheAssembly) {
    TFace face("Latin Modern Math", kLargeEm);
    ASSERT_NE(face.Table, nullptr);
    const double scale = face.Canvas.MathScale();
    for (TMarkKind mark : {TMarkKind::Brace, TMarkKind::Paren})
        for (TMarkPlace place : {TMarkPlace::Above, TMarkPlace::Below}) {
            const bool above = place == TMarkPlace::Above;
            const char32_t ch = mark == TMarkKind::Brace ? (above ? U'\u23DE' : U'\u23DF')
                                                         : (above ? U'\u23DC' : U'\u23DD');
            const quint32 brace = face.Canvas.GlyphIndex(ch);
            const auto forms = face.Table->Variants(brace, false);
            ASSERT_GE(forms.size(), 3u);
            for (int width : {5, 60, 250, 600}) {
                SCOPED_TRACE(testing::Message() << "mark " << unsigned(ch) << ", width " << width);
                TExprOverUnder node(Named("base", width, 20, 10), nullptr, nullptr, mark, place);
                TNodeDrawing d = DrawNode(node);
                quint32 expected = 0;
                for (const auto& form : forms)
                    if (expected == 0 && form.Advance * scale >= width) expected = form.Glyph;
                if (expected != 0) {
                    ASSERT_EQ(d.Glyphs.size(), 1u);
                    EXPECT_EQ(d.Glyphs[0].Glyph, expected);
                } else {
                    EXPECT_TRUE(AllPiecesOf(d.Glyphs, face.Table->Assembly(brace, false)));
                }
                const TInk ink = InkOf(face, d.Glyphs);
                const int baseTop = d.LeafY("base"), baseX = d.LeafX("base");
                auto gap = [&](TMathConstant k) {
                    return std::lround(face.Table->Constant(k) * scale);
                };
                if (above)
                    EXPECT_EQ(baseTop - ink.Bottom, gap(TMathConstant::StretchStackGapBelowMin));
                else
                    EXPECT_EQ(ink.Top - (baseTop + 20),
                              gap(TMathConstant::StretchStackGapAboveMin));
                EXPECT_LE(ink.Left, baseX + 1);
                EXPECT_GE(ink.Right, baseX + width - 1);
            }
        }
}

// An arrow over or under its base fills the base's width exactly from the face's assembly, as
// TeX's \rightarrowfill does, and rests on the base's ink; over a base shorter than the arrow
// the face's own glyph stands centred.
TEST(TexMarks, ArrowsOverAndUnderFillTheBaseAndRestOnIt) {
    TFace face("Latin Modern Math", kLargeEm);
    ASSERT_NE(face.Table, nullptr);
    struct TCase {
        TMarkKind Mark;
        char32_t Arrow;
    };
    const TCase cases[] = {{TMarkKind::RightArrow, U'\u2192'},
                           {TMarkKind::LeftArrow, U'\u2190'},
                           {TMarkKind::BothArrow, U'\u2194'}};
    for (const TCase& c : cases)
        for (TMarkPlace place : {TMarkPlace::Above, TMarkPlace::Below})
            for (int width : {6, 400}) {
                SCOPED_TRACE(testing::Message() << "arrow " << unsigned(c.Arrow) << ", above "
                                                << (place == TMarkPlace::Above) << ", " << width);
                TExprOverUnder node(Named("base", width, 20, 10), nullptr, nullptr, c.Mark, place);
                TNodeDrawing d = DrawNode(node);
                const quint32 arrow = face.Canvas.GlyphIndex(c.Arrow);
                const TInk ink = InkOf(face, d.Glyphs);
                const int baseX = d.LeafX("base"), baseTop = d.LeafY("base");
                if (width < 10) {
                    ASSERT_EQ(d.Glyphs.size(), 1u);
                    EXPECT_EQ(d.Glyphs[0].Glyph, arrow);
                    EXPECT_NEAR(ink.Left + ink.Right, 2 * baseX + width, 1);
                } else {
                    EXPECT_TRUE(AllPiecesOf(d.Glyphs, face.Table->Assembly(arrow, false)));
                    EXPECT_NEAR(ink.Left, baseX, 1);
                    EXPECT_NEAR(ink.Right, baseX + width, 1);
                }
                if (place == TMarkPlace::Above)
                    EXPECT_EQ(ink.Bottom, baseTop);
                else
                    EXPECT_EQ(ink.Top, baseTop + 20);
            }
}

// \xrightarrow and its kin: the arrow lies on the node's baseline, as long as the wider label
// and 14 mu of script style (amsmath's padding), its labels by the stretch-stack constants: the
// upper one's ink at least StretchStackGapAboveMin above the arrow's and its baseline
// StretchStackTopShiftUp, the lower one StretchStackGapBelowMin and StretchStackBottomShiftDown
// below it.
TEST(TexMarks, LabelledArrowsStretchUnderTheirLabelsByTheStretchStackConstants) {
    TFace face("Latin Modern Math", kLargeEm);
    ASSERT_NE(face.Table, nullptr);
    const double scale = face.Canvas.MathScale();
    auto px = [&](TMathConstant k) { return face.Table->Constant(k) * scale; };
    const double mu =
        kLargeEm * face.Table->Constant(TMathConstant::ScriptPercentScaleDown) / 100.0 / 18;
    struct TCase {
        TMarkKind Mark;
        char32_t Arrow;
        int Over, Under; // the labels' widths
    };
    const TCase cases[] = {
        {TMarkKind::RightArrow, U'\u2192', 80, 20},
        {TMarkKind::LeftArrow, U'\u2190', 20, 120},
        {TMarkKind::RightDoubleArrow, U'\u21D2', 90, 0},
        {TMarkKind::MapsTo, U'\u21A6', 100, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(unsigned(c.Arrow));
        TExprOverUnder node(nullptr, c.Under ? Named("under", c.Under, 12, 3) : nullptr,
                            Named("over", c.Over, 30, 4), c.Mark, TMarkPlace::Across);
        TNodeDrawing d = DrawNode(node);
        const quint32 arrow = face.Canvas.GlyphIndex(c.Arrow);
        EXPECT_TRUE(AllPiecesOf(d.Glyphs, face.Table->Assembly(arrow, false)));
        const TInk ink = InkOf(face, d.Glyphs);
        EXPECT_NEAR(ink.Right - ink.Left, std::max(c.Over, c.Under) + 14 * mu, 1.5);
        for (const TGlyphCall& g : d.Glyphs)
            EXPECT_EQ(g.Y, 10 + node.TexBaseline());
        mathpic::engine::TExprClass* over = node.Twin2();
        const double overDepth = std::max(0, over->Height() - over->TexBaseline());
        EXPECT_EQ(ink.Top - (d.LeafY("over") + over->Height()),
                  std::lround(std::max(px(TMathConstant::StretchStackGapAboveMin),
                                       px(TMathConstant::StretchStackTopShiftUp) - overDepth)));
        if (mathpic::engine::TExprClass* under = node.Twin1()) {
            EXPECT_EQ(d.LeafY("under") - ink.Bottom,
                      std::lround(std::max(px(TMathConstant::StretchStackGapBelowMin),
                                           px(TMathConstant::StretchStackBottomShiftDown) -
                                               under->TexBaseline())));
        }
    }
}

// \underline and \overline are rules as wide as the base, by the Underbar and Overbar
// constants: the gap, the rule's thickness, and the room beyond the rule.
TEST(TexMarks, BarsStandByTheOverbarAndUnderbarConstants) {
    TFace face("Latin Modern Math", kLargeEm);
    ASSERT_NE(face.Table, nullptr);
    const double scale = face.Canvas.MathScale();
    auto px = [&](TMathConstant k) { return int(std::lround(face.Table->Constant(k) * scale)); };
    auto rule = [](const TNodeDrawing& d) {
        std::array<int, 4> r{};
        int found = 0;
        for (const std::string& line : d.Lines)
            found +=
                std::sscanf(line.c_str(), "Rectangle %d %d %d %d", &r[0], &r[1], &r[2], &r[3]) == 4;
        EXPECT_EQ(found, 1);
        return r;
    };
    {
        TExprOverUnder under(Named("base", 50, 20, 10), nullptr, nullptr, TMarkKind::Bar,
                             TMarkPlace::Below);
        TNodeDrawing d = DrawNode(under);
        const std::array<int, 4> r = rule(d);
        const int baseBottom = d.LeafY("base") + 20;
        EXPECT_EQ(r[0], d.LeafX("base"));
        EXPECT_EQ(r[2] - r[0], 50);
        EXPECT_EQ(r[1] - baseBottom, px(TMathConstant::UnderbarVerticalGap));
        EXPECT_EQ(r[3] - r[1], px(TMathConstant::UnderbarRuleThickness));
        EXPECT_EQ(10 + under.Height() - r[3], px(TMathConstant::UnderbarExtraDescender));
    }
    {
        mathpic::engine::TExprCap over(Named("base", 50, 20, 10), mathpic::engine::ckOverline, 0);
        TNodeDrawing d = DrawNode(over);
        const std::array<int, 4> r = rule(d);
        EXPECT_EQ(r[0], d.LeafX("base"));
        EXPECT_EQ(r[2] - r[0], 50);
        EXPECT_EQ(d.LeafY("base") - r[3], px(TMathConstant::OverbarVerticalGap));
        EXPECT_EQ(r[3] - r[1], px(TMathConstant::OverbarRuleThickness));
        EXPECT_EQ(r[1] - 10, px(TMathConstant::OverbarExtraAscender));
    }
}

// A double bar grows from the face's forms of ‖, not as two bars; beside another delimiter
// each side keeps its own.
TEST(TexDelimiters, DoubleBarsGrowFromTheDoubleBarsForms) {
    TFace face;
    ASSERT_NE(face.Table, nullptr);
    auto formOf = [&](char32_t ch, quint32 glyph) {
        for (const auto& form : face.Table->Variants(face.Canvas.GlyphIndex(ch), true))
            if (form.Glyph == glyph) return true;
        return false;
    };
    struct TCase {
        const char* Formula;
        char32_t Left, Right;
    };
    const TCase cases[] = {
        {R"(\left\| x \right\|)", U'\u2016', U'\u2016'},
        {R"(\left\| \frac{a}{b} \right\|)", U'\u2016', U'\u2016'},
        {R"(\left\lVert \frac{a}{b} \right))", U'\u2016', U')'},
        {R"(\left( \frac{a}{b} \right\rVert)", U'(', U'\u2016'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        TTexDrawing d = DrawTex(c.Formula);
        ASSERT_EQ(d.Glyphs.size(), 2u);
        EXPECT_TRUE(formOf(c.Left, d.Glyphs[0].Glyph));
        EXPECT_TRUE(formOf(c.Right, d.Glyphs[1].Glyph));
    }
}

// A prime is the face's ′ (″ and ‴ for two and three) at the size of the letter it follows,
// raised as a superscript: its ink clears the baseline by SuperscriptBottomMin at least.
TEST(TexPrimes, PrimesAreTheFacesGlyphsAtTheBasesSize) {
    TFace face;
    ASSERT_NE(face.Table, nullptr);
    struct TCase {
        const char* Formula;
        std::vector<char32_t> Primes;
    };
    const TCase cases[] = {
        {"f'", {U'\u2032'}},   {"f''(x)", {U'\u2033'}},
        {"f'''", {U'\u2034'}}, {"f''''", {U'\u2034', U'\u2032'}},
        {"y'^2", {U'\u2032'}},
    };
    const double bottomMin =
        face.Table->Constant(TMathConstant::SuperscriptBottomMin) * face.Canvas.MathScale();
    const int axis =
        int(std::lround(face.Table->Constant(TMathConstant::AxisHeight) * face.Canvas.MathScale()));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        TTexDrawing d = DrawTex(c.Formula);
        std::vector<std::pair<quint32, int>> drawn; // glyph and font height
        for (const std::string& line : d.Lines) {
            unsigned glyph = 0;
            int height = 0;
            if (std::sscanf(line.c_str(), "GlyphOut %*d %*d h=%d #%*x glyph=%u", &height, &glyph) ==
                2)
                drawn.emplace_back(glyph, height);
        }
        ASSERT_EQ(drawn.size(), c.Primes.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].first, face.Canvas.GlyphIndex(c.Primes[i]));
            EXPECT_EQ(drawn[i].second, -kEm);
        }
        mathpic::surface::TGlyphMetrics m = face.Canvas.GlyphIndexMetrics(d.Glyphs[0].Glyph);
        const int baseline = d.AxisRow + axis;
        EXPECT_GE(baseline - (d.Glyphs[0].Y - m.OriginY + m.BlackBoxY), bottomMin - 1);
    }
}

// \hbar is the face's ℏ, upright as the face draws it, not a barred h of another face.
TEST(TexLetters, HbarIsTheFacesPlanckConstant) {
    TTexDrawing d = DrawTex(R"(\hbar)");
    int found = 0;
    for (const std::string& line : d.Lines)
        if (line.rfind("TextOutW ", 0) == 0) {
            ++found;
            EXPECT_NE(line.find(" U+8463"), std::string::npos) << line;
            EXPECT_EQ(line.find("italic"), std::string::npos) << line;
        }
    EXPECT_EQ(found, 1);
}

// \vdots, \ddots and \iddots are three of the face's periods raised as LaTeX raises them (0, 4
// and 8 pt of a 10 pt em; 7, 4 and 1; 1, 4 and 7), the diagonal ones 1 mu from their ends and
// 2 mu apart; their boxes reach 6 pt (7 pt) above the highest dot.
TEST(TexDots, VerticalAndDiagonalDotsAreRaisedPeriods) {
    TFace face;
    ASSERT_NE(face.Table, nullptr);
    const quint32 period = face.Canvas.GlyphIndex(U'.');
    const mathpic::surface::TGlyphMetrics m = face.Canvas.GlyphIndexMetrics(period);
    const int axis =
        int(std::lround(face.Table->Constant(TMathConstant::AxisHeight) * face.Canvas.MathScale()));
    const double em = face.Canvas.Em(), mu = em / 18;
    struct TCase {
        const char* Formula;
        std::array<double, 3> Rise; // em
        double Room;                // em
        bool Column;
    };
    const TCase cases[] = {
        {R"(\vdots)", {0.0, 0.4, 0.8}, 0.6, true},
        {R"(\ddots)", {0.7, 0.4, 0.1}, 0.7, false},
        {R"(\iddots)", {0.1, 0.4, 0.7}, 0.7, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        TTexDrawing d = DrawTex(c.Formula);
        ASSERT_EQ(d.Glyphs.size(), 3u);
        const int baseline = d.AxisRow + axis;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(d.Glyphs[i].Glyph, period);
            EXPECT_NEAR(baseline - d.Glyphs[i].Y, c.Rise[i] * em, 1.0);
            const double step = c.Column ? 0 : m.CellIncX + 2 * mu;
            EXPECT_NEAR(d.Glyphs[i].X - d.Glyphs[0].X, double(i) * step, 1.0);
        }
        const double top = *std::max_element(c.Rise.begin(), c.Rise.end()) * em + m.OriginY;
        EXPECT_NEAR(baseline - 10, top + c.Room * em, 1.5);
    }
}
