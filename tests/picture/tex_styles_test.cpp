// A type style of TeX draws the very picture of the mathematical letter Unicode has for it,
// and a pasted letter of a style is read in both notations.
#include "picture/renderer.h"
#include "translator/expr_builder.h"

#include <gtest/gtest.h>

namespace {

using mathpic::translator::TInputLanguage;

mathpic::picture::TRenderer Renderer(TInputLanguage language) {
    mathpic::picture::TRenderStyle style;
    style.Points = 20;
    style.Face = "DejaVu Math TeX Gyre"; // it has the mathematical alphanumerics
    style.Language = language;
    style.Look = mathpic::picture::TLook::Classic; // the letters as both notations draw them
    return mathpic::picture::TRenderer(style);
}

// Pixels that are not white.
int Ink(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

TEST(TexStyles, DrawTheUnicodeLetterOfTheStyle) {
    const mathpic::picture::TRenderer tex = Renderer(TInputLanguage::Tex);
    const mathpic::picture::TRenderer formula = Renderer(TInputLanguage::Formula);
    const struct {
        const char* Styled;
        const char* Letter;
    } pairs[] = {
        {R"(\mathbb{R})", "ℝ"},
        {R"(\mathbf{A})", "𝐀"},
        {R"(\mathcal{L})", "ℒ"},
        {R"(\boldsymbol{\alpha})", "𝜶"},
        {R"(\boldsymbol{\Gamma})", "𝚪"},
        {R"(\bm{x})", "𝒙"},
        {R"(\mathfrak{g})", "𝔤"},
        {R"(\mathsf{k})", "𝗄"},
        {R"(\mathtt{y})", "𝚢"},
        {R"(\mathit{h})", "ℎ"},
        {R"(\mathscr{B})", "ℬ"},
        {R"(\bold{Z})", "𝐙"},
        {R"(\mathbb{1})", "𝟙"},
        {R"({\bf v})", "𝐯"},
        {R"({\cal H})", "ℋ"},
        {R"({\it q})", "𝑞"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.Styled);
        QImage styled = tex.Render(p.Styled);
        EXPECT_GT(Ink(styled), 20);
        EXPECT_TRUE(styled == tex.Render(p.Letter));
        EXPECT_TRUE(styled == formula.Render(p.Letter));
    }
}

TEST(TexStyles, StyleLettersAndDigitsAndLeaveTheRest) {
    const mathpic::picture::TRenderer tex = Renderer(TInputLanguage::Tex);
    // the argument stays a group, as in TeX
    EXPECT_TRUE(tex.Render(R"(\mathbf{x+2})") == tex.Render("{𝐱+𝟐}"));
    EXPECT_TRUE(tex.Render(R"(\mathbb{Z}^n\times\mathcal{C})") == tex.Render("ℤ^n×𝒞"));
    EXPECT_FALSE(tex.Render(R"(\mathbf{A})") == tex.Render("A"));
}

} // namespace
