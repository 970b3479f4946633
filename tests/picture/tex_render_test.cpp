// The renderer reads its formulas in the notation its style names: a TeX formula whose tree is
// that of a formula-language one gives its picture and layout.
#include "picture/renderer.h"
#include "translator/expr_builder.h"

#include <gtest/gtest.h>

namespace {

mathpic::picture::TRenderer Renderer(mathpic::translator::TInputLanguage language) {
    mathpic::picture::TRenderStyle style;
    style.Points = 20;
    style.Language = language;
    // the trees of both notations, drawn alike
    style.Look = mathpic::picture::TLook::Classic;
    return mathpic::picture::TRenderer(style);
}

TEST(TexRenderer, DrawsTheEquivalentFormula) {
    const mathpic::picture::TRenderer tex = Renderer(mathpic::translator::TInputLanguage::Tex);
    const mathpic::picture::TRenderer formula =
        Renderer(mathpic::translator::TInputLanguage::Formula);
    const struct {
        const char* Tex;
        const char* Formula;
    } pairs[] = {
        {R"(\frac{a}{b})", "a/b"},
        {R"(\sqrt{\vec{E}})", "SQRT(VECT(E))"},
        {R"(x^{n})", "x^n"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.Tex);
        QImage a = tex.Render(p.Tex, "F: ", " .");
        EXPECT_FALSE(a.isNull());
        EXPECT_TRUE(a == formula.Render(p.Formula, "F: ", " ."));
        mathpic::picture::TPictureLayout la = tex.Layout(p.Tex), lb = formula.Layout(p.Formula);
        EXPECT_EQ(la.Width, lb.Width);
        EXPECT_EQ(la.Height, lb.Height);
        EXPECT_EQ(la.Baseline, lb.Baseline);
    }
}

TEST(TexRenderer, RefusesWithThePositionAsWritten) {
    const mathpic::picture::TRenderer tex = Renderer(mathpic::translator::TInputLanguage::Tex);
    try {
        tex.Render(R"(α+\frac{a})");
        FAIL() << "accepted";
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_EQ(std::string(e.what()), "Ожидается аргумент в позиции 11");
    }
    // TeX is always read whole; the formula language's "2x" is refused when strict
    EXPECT_FALSE(tex.Render("2x").isNull());
    EXPECT_THROW(Renderer(mathpic::translator::TInputLanguage::Formula).Render("2x"),
                 mathpic::translator::EIncorrectExpr);
}

} // namespace
