// TeX's four styles chosen by \displaystyle and its kin, \dfrac, \tfrac, \cfrac, \dbinom,
// \tbinom, \genfrac and the cells of a table reach the TeX look's layout: the nodes are laid
// out in the style chosen, at its size, and draw as the same formula set in that style.
#include "engine/engine.h"
#include "engine/expr_dump.h"
#include "picture/picture_core.h"
#include "picture/renderer.h"
#include "support/fixtures.h"
#include "surface/recorder.h"
#include "translator/expr_error.h"
#include "translator/unicode_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using mathpic::engine::TExprBigParent;
using mathpic::engine::TExprClass;
using mathpic::engine::TExprParent;
using mathpic::engine::TExprTwinParent;
using mathpic::picture::TLook;
using mathpic::picture::TRenderer;
using mathpic::picture::TRenderStyle;
using mathpic::surface::TMathStyle;
using mathpic::translator::TInputLanguage;

// Every node of the tree below n, n first, depth first.
void Collect(const TExprClass* n, std::vector<const TExprClass*>& out) {
    for (; n; n = n->Next()) {
        out.push_back(n);
        if (auto* p = dynamic_cast<const TExprParent*>(n)) Collect(p->Son(), out);
        if (auto* b = dynamic_cast<const TExprBigParent*>(n)) Collect(b->Son2(), out);
        if (auto* t = dynamic_cast<const TExprTwinParent*>(n)) {
            Collect(t->Twin1(), out);
            Collect(t->Twin2(), out);
        }
    }
}

// Each node of a TeX formula laid out in the TeX look in Latin Modern Math at 100 pixels per
// em, display style, has the style and the font height of the nth node of a class.
TEST(TexMathStyle, ChosenStyleReachesTheLayout) {
    const struct {
        const char* Tex;
        const char* Class;
        int Nth; // among the nodes of the class, depth first
        TMathStyle Style;
        bool Cramped;
        int Height;
    } cases[] = {
        {R"(\frac ab)", "TExprRatio", 0, TMathStyle::Display, false, -100},
        {R"(\tfrac ab)", "TExprRatio", 0, TMathStyle::Text, false, -100},
        // \tfrac's parts one style smaller: script size
        {R"(\tfrac ab)", "TExprVar", 0, TMathStyle::Script, false, -70},
        {R"(\tfrac ab)", "TExprVar", 1, TMathStyle::Script, true, -70},
        {R"(\textstyle\dfrac ab)", "TExprRatio", 0, TMathStyle::Display, false, -100},
        {R"(\textstyle\dfrac ab)", "TExprVar", 0, TMathStyle::Text, false, -100},
        {R"(\textstyle\frac ab)", "TExprRatio", 0, TMathStyle::Text, false, -100},
        {R"(\scriptstyle\frac ab)", "TExprRatio", 0, TMathStyle::Script, false, -70},
        {R"(\scriptscriptstyle x)", "TExprVar", 0, TMathStyle::ScriptScript, false, -50},
        // a style command in a script or a denominator: that style at its own size, uncramped
        {R"(x^{\displaystyle\frac ab})", "TExprRatio", 0, TMathStyle::Display, false, -100},
        {R"(\frac{a}{\displaystyle\frac bc})", "TExprRatio", 1, TMathStyle::Display, false, -100},
        {R"(\frac{a}{\frac bc})", "TExprRatio", 1, TMathStyle::Text, true, -100},
        {R"(\frac{\displaystyle\int_0^1 f}{2})", "TExprIntegral", 0, TMathStyle::Display, false,
         -100},
        // an infix fraction takes the whole group as its numerator, a switch in it as well,
        // and starts its denominator in its own style
        {R"({a\scriptstyle b\over c})", "TExprVar", 0, TMathStyle::Text, false, -100},
        {R"({a\scriptstyle b\over c})", "TExprVar", 1, TMathStyle::Script, false, -70},
        {R"({a\scriptstyle b\over c})", "TExprVar", 2, TMathStyle::Text, true, -100},
        {R"(\sum_{\scriptstyle i \atop \scriptstyle j})", "TExprVar", 0, TMathStyle::Script, false,
         -70},
        {R"(\sum_{\scriptstyle i \atop \scriptstyle j})", "TExprVar", 1, TMathStyle::Script, false,
         -70},
        // nested continued fractions are display fractions, each at the size of the first
        {R"(\cfrac{1}{1+\cfrac{1}{x}})", "TExprRatio", 1, TMathStyle::Display, false, -100},
        {R"(\cfrac{1}{1+\cfrac{1}{x}})", "TExprVar", 0, TMathStyle::Text, true, -100},
        // \genfrac's fourth argument: the fraction's own style, 0 to 3
        {R"(\genfrac{}{}{}{1}{a}{b})", "TExprRatio", 0, TMathStyle::Text, false, -100},
        {R"(\textstyle\genfrac{}{}{}{0}{a}{b})", "TExprRatio", 0, TMathStyle::Display, false, -100},
        {R"(\textstyle\dbinom nk)", "TExprStand", 0, TMathStyle::Display, false, -100},
        {R"(\tbinom nk)", "TExprStand", 0, TMathStyle::Text, false, -100},
        // a matrix's cells are in text style, a dcases's in display style
        {R"(\begin{matrix}\frac ab\end{matrix})", "TExprRatio", 0, TMathStyle::Text, false, -100},
        {R"(\begin{pmatrix}\dfrac ab\end{pmatrix})", "TExprRatio", 0, TMathStyle::Display, false,
         -100},
        {R"(\begin{dcases}\frac ab & x\end{dcases})", "TExprRatio", 0, TMathStyle::Display, false,
         -100},
        {R"(\begin{smallmatrix}a\end{smallmatrix})", "TExprVar", 0, TMathStyle::Script, false, -70},
        // a radicand is cramped, as under any bar
        {R"(\sqrt{x})", "TExprVar", 0, TMathStyle::Display, true, -100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Tex) + " " + c.Class + " " + std::to_string(c.Nth));
        mathpic::engine::PExpr root = mathpic::translator::BuildUtf8(c.Tex, TInputLanguage::Tex);
        ASSERT_TRUE(root);
        mathpic::surface::TCanvas canvas;
        canvas.SetLook(TLook::Tex);
        mathpic::surface::TFont font = testing_support::MakeFont("Latin Modern Math", -100);
        font.SetMathStyle(TMathStyle::Display);
        testing_support::Attach(*root, canvas, font);
        std::vector<const TExprClass*> nodes;
        Collect(root.get(), nodes);
        int seen = 0;
        const TExprClass* found = nullptr;
        for (const TExprClass* n : nodes)
            if (std::string_view(n->ClassName()) == c.Class && seen++ == c.Nth) found = n;
        ASSERT_NE(found, nullptr) << mathpic::engine::Dump(root.get());
        EXPECT_EQ(found->Font().MathStyle(), c.Style);
        EXPECT_EQ(found->Font().Cramped(), c.Cramped);
        EXPECT_EQ(found->Font().Height(), c.Height);
    }
}

TRenderStyle Style(bool inlineStyle) {
    TRenderStyle style;
    style.Points = 20;
    style.Language = TInputLanguage::Tex;
    style.Look = TLook::Tex;
    style.Inline = inlineStyle;
    return style;
}

// A formula with a style command draws the very picture of the same formula without it set
// in the style chosen: the fraction's shifts and gaps, a big operator's size and the place of
// its limits, the binomial's delimiters all follow the style.
TEST(TexMathStyle, DrawsAsTheFormulaSetInTheStyleChosen) {
    const struct {
        const char* Tex;
        bool Inline;
        const char* Same;
        bool SameInline;
    } cases[] = {
        {R"(\tfrac{a}{b})", false, R"(\frac{a}{b})", true},
        {R"(\dfrac{a}{b})", true, R"(\frac{a}{b})", false},
        {R"(\textstyle\dfrac{a}{b})", false, R"(\frac{a}{b})", false},
        {R"(\genfrac{}{}{}{1}{a}{b})", false, R"(\frac{a}{b})", true},
        {R"(\textstyle\sum_{i=1}^n i)", false, R"(\sum_{i=1}^n i)", true},
        {R"(\displaystyle\sum_{i=1}^n i)", true, R"(\sum_{i=1}^n i)", false},
        {R"(\displaystyle\int_0^1 x)", true, R"(\int_0^1 x)", false},
        {R"(\tbinom{n}{k})", false, R"(\binom{n}{k})", true},
        {R"(\dbinom{n}{k})", true, R"(\binom{n}{k})", false},
        {R"(\textstyle a+\frac{1}{2})", false, R"(a+\frac{1}{2})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tex);
        QImage chosen = TRenderer(Style(c.Inline)).Render(c.Tex);
        QImage same = TRenderer(Style(c.SameInline)).Render(c.Same);
        ASSERT_FALSE(chosen.isNull());
        EXPECT_EQ(chosen, same);
        // and the style made a difference
        EXPECT_NE(same, TRenderer(Style(!c.SameInline)).Render(c.Same));
    }
}

// Characters drawn and the bar, as the recorder saw them, at 75 pt (100 pixels per em).
struct TDrawing {
    struct TChar {
        int X = 0, Baseline = 0;
    };
    std::vector<TChar> Chars;
    int BarTop = 0;
};

TDrawing Drawing(const std::string& tex) {
    TRenderStyle style = Style(false);
    style.Points = 75;
    mathpic::picture::core::TSettings settings = mathpic::picture::core::SettingsOf(style);
    mathpic::surface::TCanvas canvas(nullptr, settings.Resolution, settings.Resolution);
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    mathpic::picture::core::TPicture picture(settings, "", tex, "", canvas);
    picture.Size();
    picture.Draw();
    TDrawing d;
    for (const std::string& line : recorder.Lines) {
        int x, y, h, x2, y2;
        if (std::sscanf(line.c_str(), "TextOutW %d %d h=%d", &x, &y, &h) == 3) {
            mathpic::surface::TCanvas measure;
            measure.Font.SetName("Latin Modern Math");
            measure.Font.SetHeight(h);
            d.Chars.push_back({x, y + measure.GetTextMetrics().Ascent});
        } else if (std::sscanf(line.c_str(), "Rectangle %d %d %d %d", &x, &y, &x2, &y2) == 4) {
            d.BarTop = y;
        }
    }
    return d;
}

// amsmath's \cfrac: the numerator stands on a strut (0.36 em deep), so its baseline clears the
// bar (top 27 rows above the baseline) by the display gap of 12: 75 rows above the baseline
// where \dfrac's is at the display shift of 68. [l] and [r] set it flush with the denominator.
TEST(TexMathStyle, ContinuedFractionAsAmsmathSetsIt) {
    TDrawing cfrac = Drawing(R"(\cfrac{x}{y})"), dfrac = Drawing(R"(\dfrac{x}{y})");
    ASSERT_EQ(cfrac.Chars.size(), 2u);
    ASSERT_EQ(dfrac.Chars.size(), 2u);
    EXPECT_EQ(cfrac.BarTop - cfrac.Chars[0].Baseline, 75 - 27);
    EXPECT_EQ(dfrac.BarTop - dfrac.Chars[0].Baseline, 68 - 27);

    TDrawing left = Drawing(R"(\cfrac[l]{x}{x+y+x})"), right = Drawing(R"(\cfrac[r]{x}{x+y+x})"),
             centre = Drawing(R"(\cfrac{x}{x+y+x})");
    for (const TDrawing* d : {&left, &right, &centre})
        ASSERT_EQ(d->Chars.size(), 6u); // x, x + y + x
    EXPECT_EQ(left.Chars[0].X, left.Chars[1].X);
    EXPECT_EQ(right.Chars[0].X, right.Chars.back().X);
    EXPECT_GT(centre.Chars[0].X, centre.Chars[1].X);
    EXPECT_LT(centre.Chars[0].X, centre.Chars.back().X);
    // \kern-\nulldelimiterspace after it: the null delimiter's 12 before the bar, none after
    TRenderStyle large = Style(false);
    large.Points = 75;
    EXPECT_EQ(TRenderer(large).Layout(R"(\cfrac{x}{y})").Width,
              TRenderer(large).Layout(R"(\dfrac{x}{y})").Width - 12);
}

TEST(TexMathStyle, ContinuedFractionOptionMustClose) {
    try {
        mathpic::translator::BuildUtf8(R"(\cfrac[l{1}{2})", TInputLanguage::Tex);
        FAIL() << "read";
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_EQ(e.Code(), mathpic::translator::TErrorCode::ExpectSquare);
        EXPECT_EQ(e.Position(), 7);
    }
}

} // namespace

namespace {

std::string TexTree(const char* tex) {
    return mathpic::engine::Dump(mathpic::translator::BuildUtf8(tex, TInputLanguage::Tex).get());
}

// An infix fraction's numerator is spaced in its own style, as its denominator is: no medium
// space around a binary sign in a script-style part.
TEST(TexMathStyle, InfixNumeratorSpacedInItsStyle) {
    // the sign with its room in a text-style part, the character alone in a script-style one
    EXPECT_NE(TexTree(R"({a+b\over c})").find("TExprSign 43"), std::string::npos);
    for (const char* tex : {R"(\textstyle{a+b\over c})", R"(\textstyle{c\over a+b})"}) {
        SCOPED_TRACE(tex);
        EXPECT_EQ(TexTree(tex).find("TExprSign"), std::string::npos);
        EXPECT_NE(TexTree(tex).find("TExprExtSymbol 43"), std::string::npos);
    }
}

// \mathchoice keeps the argument of the style it stands in.
TEST(TexMathStyle, MathChoiceByTheStyle) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(\mathchoice{D}{T}{S}{s})", "\"D\""},
        {R"(\textstyle\mathchoice{D}{T}{S}{s})", "\"T\""},
        {R"(x^{\mathchoice{D}{T}{S}{s}})", "\"S\""},
        {R"(x^{y^{\mathchoice{D}{T}{S}{s}}})", "\"s\""},
        {R"(\frac{\mathchoice{D}{T}{S}{s}}{2})", "\"T\""},
    };
    for (const auto& [tex, kept] : cases) {
        SCOPED_TRACE(tex);
        std::string tree = TexTree(tex);
        for (const char* letter : {"\"D\"", "\"T\"", "\"S\"", "\"s\""})
            EXPECT_EQ(tree.find(letter) != std::string::npos, std::string(letter) == kept)
                << letter << " in " << tree;
    }
}

} // namespace
