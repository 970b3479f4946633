// The TeX look: chosen by the style, set in a math face, laid out by the MATH table's values
// and TeX's rules; pinned on the recording surface.
#include "picture/picture_core.h"
#include "picture/renderer.h"
#include "surface/recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mathpic::picture::TLook;
using mathpic::picture::TRenderer;
using mathpic::picture::TRenderStyle;
using mathpic::translator::TInputLanguage;

TRenderStyle TexStyle(std::optional<TLook> look = TLook::Tex) {
    TRenderStyle style;
    style.Points = 20;
    style.Language = TInputLanguage::Tex;
    style.Look = look;
    return style;
}

TEST(TexLook, ChosenByTheStyleAndClassicByDefault) {
    for (TInputLanguage language : {TInputLanguage::Tex, TInputLanguage::Formula}) {
        TRenderStyle unset = TexStyle(std::nullopt), classic = TexStyle(TLook::Classic),
                     tex = TexStyle(TLook::Tex);
        unset.Language = classic.Language = tex.Language = language;
        const char* formula = language == TInputLanguage::Tex ? R"(\frac{a}{b}+x^2)" : "a/b+x^2";
        QImage byDefault = TRenderer(unset).Render(formula);
        EXPECT_EQ(byDefault, TRenderer(classic).Render(formula));
        EXPECT_NE(byDefault, TRenderer(tex).Render(formula));
    }
}

// A face without a MATH table gives way to Latin Modern Math; one with a table is kept.
TEST(TexLook, SetsTheFormulaInAFaceWithAMathTable) {
    TRenderStyle comic = TexStyle(), latinModern = TexStyle(), dejaVu = TexStyle();
    latinModern.Face = "Latin Modern Math";
    dejaVu.Face = "DejaVu Math TeX Gyre";
    const char* formula = R"(\frac{a}{b}+x^2)";
    QImage byDefault = TRenderer(comic).Render(formula);
    EXPECT_EQ(byDefault, TRenderer(latinModern).Render(formula));
    EXPECT_NE(byDefault, TRenderer(dejaVu).Render(formula));
}

// Text style puts the limits of a sum beside it and sets fractions smaller, in both looks.
TEST(TexLook, InlineStartsInTextStyle) {
    for (TLook look : {TLook::Classic, TLook::Tex}) {
        TRenderStyle display = TexStyle(look), inlineStyle = TexStyle(look);
        inlineStyle.Inline = true;
        for (const char* formula : {R"(\sum_{i=1}^n i)", R"(\frac{a}{b})"}) {
            SCOPED_TRACE(formula);
            auto d = TRenderer(display).Layout(formula), i = TRenderer(inlineStyle).Layout(formula);
            EXPECT_LT(i.Height, d.Height);
        }
    }
}

} // namespace
