// The TeX look: chosen by the style, set in a math face, laid out by the MATH table's values
// and TeX's rules; pinned on the recording surface.
#include "picture/picture_core.h"
#include "picture/renderer.h"
#include "surface/recorder.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdio>
#include <optional>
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

// TeX is drawn in the TeX look, the formula language in the classic one, unless the style
// chooses.
TEST(TexLook, ChosenByTheStyleAndByTheNotation) {
    for (TInputLanguage language : {TInputLanguage::Tex, TInputLanguage::Formula}) {
        TRenderStyle unset = TexStyle(std::nullopt), classic = TexStyle(TLook::Classic),
                     tex = TexStyle(TLook::Tex);
        unset.Language = classic.Language = tex.Language = language;
        const char* formula = language == TInputLanguage::Tex ? R"(\frac{a}{b}+x^2)" : "a/b+x^2";
        QImage byDefault = TRenderer(unset).Render(formula);
        QImage own = TRenderer(language == TInputLanguage::Tex ? tex : classic).Render(formula);
        QImage other = TRenderer(language == TInputLanguage::Tex ? classic : tex).Render(formula);
        EXPECT_EQ(byDefault, own);
        EXPECT_NE(byDefault, other);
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

// One character drawn: its pen position (the left of its cell), the cell's top and the font.
struct TDrawn {
    int X = 0, Y = 0, Height = 0;
    char32_t Ch = 0;
};

// Every character the picture draws, in order, as the recorder saw it.
std::vector<TDrawn> Drawn(const std::string& formula, const TRenderStyle& style) {
    mathpic::picture::core::TSettings settings = mathpic::picture::core::SettingsOf(style);
    mathpic::surface::TCanvas canvas(nullptr, settings.Resolution, settings.Resolution);
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    mathpic::picture::core::TPicture picture(settings, "", formula, "", canvas);
    picture.Size();
    picture.Draw();
    std::vector<TDrawn> drawn;
    for (std::string line : recorder.Lines) {
        if (std::size_t italic = line.find(" italic #"); italic != std::string::npos)
            line.erase(italic, 7);
        TDrawn d;
        unsigned code = 0;
        char text[64] = {};
        if (std::sscanf(line.c_str(), "TextOutW %d %d h=%d %*s U+%u", &d.X, &d.Y, &d.Height,
                        &code) == 4) {
            d.Ch = code;
            drawn.push_back(d);
        } else if (std::sscanf(line.c_str(), "TextOut %d %d h=%d %*s \"%63[^\"]\"", &d.X, &d.Y,
                               &d.Height, text) == 4) {
            // code page 1251 text of one ASCII character or more, each its own entry
            mathpic::surface::TCanvas measure;
            measure.Font.SetName("Latin Modern Math");
            measure.Font.SetHeight(d.Height);
            for (const char* c = text; *c; ++c) {
                d.Ch = char32_t(*c);
                drawn.push_back(d);
                d.X += measure.TextExtentW(d.Ch).cx;
            }
        }
    }
    return drawn;
}

// The advance of a character in Latin Modern Math at a font height.
int Advance(char32_t ch, int height) {
    mathpic::surface::TCanvas canvas;
    canvas.Font.SetName("Latin Modern Math");
    canvas.Font.SetHeight(height);
    return canvas.TextExtentW(ch).cx;
}

std::u32string Characters(const std::vector<TDrawn>& drawn) {
    std::u32string s;
    for (const TDrawn& d : drawn)
        s += d.Ch;
    return s;
}

// The layout's baseline is the one the letters stand on, in display and in text style, and its
// ascent and depth are the picture's rows above and below it.
TEST(TexLook, BaselineWhereTheLettersStand) {
    for (bool inlineStyle : {false, true}) {
        for (const char* formula : {"x", R"(\frac{a}{b}+y_1^2+z)", R"(\sum_{i=1}^n i)"}) {
            SCOPED_TRACE(formula);
            TRenderStyle style = TexStyle();
            style.Inline = inlineStyle;
            mathpic::picture::TPictureLayout layout = TRenderer(style).Layout(formula);
            std::vector<TDrawn> drawn = Drawn(formula, style);
            ASSERT_FALSE(drawn.empty());
            // the last character drawn is on the main line
            mathpic::surface::TCanvas canvas;
            canvas.Font.SetName("Latin Modern Math");
            canvas.Font.SetHeight(drawn.back().Height);
            EXPECT_EQ(drawn.back().Y + canvas.GetTextMetrics().Ascent, layout.Baseline)
                << inlineStyle;
            EXPECT_EQ(layout.Ascent + layout.Depth + 2 * style.Margin, layout.Height);
        }
    }
}

// Latin and lowercase Greek letters from the math italic alphabet, the rest upright.
TEST(TexLook, LettersAsUnicodeMathSetsThem) {
    const struct {
        const char* Tex;
        std::u32string Drawn;
    } cases[] = {
        {"x", U"\U0001D465"},
        {"h", U"\u210E"},
        {"AZaz", U"\U0001D434\U0001D44D\U0001D44E\U0001D467"},
        {R"(\alpha\omega\varepsilon\partial)", U"\U0001D6FC\U0001D714\U0001D700\U0001D715"},
        {R"(\Gamma\Omega)", U"\u0393\u03A9"},
        {"12", U"12"},
        {R"(\sin)", U"sin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tex);
        EXPECT_EQ(Characters(Drawn(c.Tex, TexStyle())), c.Drawn);
    }
    // the classic look keeps the letters as written
    EXPECT_EQ(Characters(Drawn(R"(x\alpha)", TexStyle(TLook::Classic))), U"x\u03B1");
}

// TeX's spaces between atom classes, in mu of the em (20 pt at 96 dpi: 27 pixels, 1.5 per
// mu), measured from the end of the left atom's advance to the pen of the right one; no
// medium or thick space in a script.
TEST(TexLook, SpaceBetweenClassesInMu) {
    const struct {
        const char* Tex;
        std::size_t Left; // the index of the left atom's character among those drawn
        int Pixels;
    } cases[] = {
        {"a+b", 0, 6},       // ordinary, binary: medium, 4 mu
        {"a+b", 1, 6},       // binary, ordinary
        {"a=b", 0, 7},       // relation: thick, 5 mu (7.5 rounded down, to even)
        {"a,b", 1, 4},       // punctuation: thin, 3 mu
        {R"(\sin x)", 2, 4}, // operator, ordinary: thin
        {"-b", 0, 0},        // a binary sign with nothing before it is ordinary
        {"x^{a+b}", 0, 0},   // no medium space in a script (drawn before its base)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Tex) + " after " + std::to_string(c.Left));
        std::vector<TDrawn> drawn = Drawn(c.Tex, TexStyle());
        ASSERT_GT(drawn.size(), c.Left + 1);
        const TDrawn& left = drawn[c.Left];
        const TDrawn& right = drawn[c.Left + 1];
        EXPECT_EQ(right.X - (left.X + Advance(left.Ch, left.Height)), c.Pixels);
    }
}

} // namespace
