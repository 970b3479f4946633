// Ink that reaches past the formula's box (smashed, raised or lapped content, negative spaces,
// wide limits) stays inside the picture, off its outer pixels, in every look and on every
// device, while the box the line sets the formula by stays the same.
#include "picture/renderer.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <string>

namespace {

using mathpic::picture::TLook;
using mathpic::picture::TPictureLayout;
using mathpic::picture::TRenderer;
using mathpic::picture::TRenderStyle;

TRenderer Renderer(TLook look, int margin = mathpic::picture::kMargin) {
    TRenderStyle style;
    style.Points = 20;
    style.Language = mathpic::translator::TInputLanguage::Tex;
    style.Look = look;
    style.Margin = margin;
    return TRenderer(style);
}

// The pixels of the picture's outermost rows and columns that are not the background.
int InkOnTheEdge(const QImage& image) {
    int count = 0;
    auto ink = [&](int x, int y) { return qGray(image.pixel(x, y)) < 250; };
    for (int x = 0; x < image.width(); ++x)
        count += ink(x, 0) + ink(x, image.height() - 1);
    for (int y = 1; y + 1 < image.height(); ++y)
        count += ink(0, y) + ink(image.width() - 1, y);
    return count;
}

// Each of these put ink past the formula's box, and each had it cut at the picture's edge.
constexpr const char* kReaching[] = {
    R"(x\smash{\frac{a}{b}})",
    R"(\smash{\frac{\frac{a}{b}}{c}})",
    R"(\smash[b]{y})",
    R"(\left(\smash{\frac{\frac{a}{b}}{c}}\right))",
    R"(\sqrt{\smash{\frac{a}{b}}})",
    R"(\vphantom{x}\smash{\int_0^1})",
    R"(x^2\!\!\!)",
    R"(\max(x,y) \!)",
    R"(\kern-1em x)",
    R"(x\hspace{-2em})",
    R"(x\mkern-18mu)",
    R"(x\kern-3em\frac{a}{b})",
    R"(\raisebox{2em}{x})",
    R"(\raisebox{-2em}{x})",
    R"(\rlap{xyz})",
    R"(\llap{xyz})",
    R"(\mathclap{x+y})",
    R"(a\mathllap{\text{wide text}}b)",
    R"(x\rule[-2em]{0.2em}{1em})",
    R"(\rule[1em]{1em}{0.5em})",
    R"(\sum_{\text{a very long condition}}^{n} x)",
    R"(\overset{\text{long label}}{=})",
};

TEST(InkKept, NoInkOnThePicturesEdge) {
    for (TLook look : {TLook::Tex, TLook::Classic})
        for (int margin : {mathpic::picture::kMargin, 2})
            for (const char* formula : kReaching) {
                SCOPED_TRACE(std::string(formula) + (look == TLook::Tex ? " tex" : " classic") +
                             " margin " + std::to_string(margin));
                QImage image = Renderer(look, margin).Render(formula);
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(InkOnTheEdge(image), 0);
            }
}

// Painted through a painter (as SVG and PDF are), the picture has the ink the image has.
TEST(InkKept, PaintHoldsTheInkAsRenderDoes) {
    for (const char* formula : kReaching) {
        SCOPED_TRACE(formula);
        TRenderer renderer = Renderer(TLook::Tex);
        TPictureLayout layout = renderer.Layout(formula);
        QImage painted(layout.Width, layout.Height, QImage::Format_RGB32);
        painted.fill(Qt::white);
        {
            QPainter painter(&painted);
            renderer.Paint(painter, QPointF(0, 0), formula);
        }
        QImage rendered = renderer.Render(formula);
        EXPECT_EQ(painted.size(), rendered.size());
        EXPECT_EQ(InkOnTheEdge(painted), 0);
    }
}

// The picture grows for the ink; the box the line sets the formula by does not.
TEST(InkKept, TheBoxStaysWhereTheLineSetsIt) {
    for (TLook look : {TLook::Tex, TLook::Classic}) {
        SCOPED_TRACE(look == TLook::Tex ? "tex" : "classic");
        TRenderer renderer = Renderer(look);
        TPictureLayout x = renderer.Layout("x");
        TPictureLayout smashed = renderer.Layout(R"(x\smash{\frac{\frac{a}{b}}{c}})");
        EXPECT_EQ(smashed.Ascent, x.Ascent);
        EXPECT_EQ(smashed.Depth, x.Depth);
        EXPECT_GT(smashed.Height, x.Height);
        // the margin lies beyond the ink, above and below the box alike
        EXPECT_GT(smashed.Baseline - smashed.Ascent, mathpic::picture::kMargin);
        EXPECT_GT(smashed.Height - smashed.Baseline - smashed.Depth, mathpic::picture::kMargin);
        EXPECT_EQ(smashed.Axis - smashed.Baseline, x.Axis - x.Baseline);

        // a lap takes no room: the picture is as wide as its ink and the margins
        TPictureLayout lapped = renderer.Layout(R"(\rlap{xyz})");
        TPictureLayout text = renderer.Layout(R"(\text{xyz})");
        EXPECT_EQ(lapped.Width, text.Width);
        EXPECT_EQ(lapped.Ascent, text.Ascent);
    }
}

// A formula whose ink stays in its box, or takes no more of the margin than a glyph's trace,
// keeps its picture as it was: the box and the margins.
TEST(InkKept, InkInsideTheBoxAddsNothing) {
    const int margin = mathpic::picture::kMargin;
    for (TLook look : {TLook::Tex, TLook::Classic})
        for (const char* formula : {"x", R"(\frac{a}{b})", R"(\sqrt{x^2+1})", R"(a\,b\!c)", "f"}) {
            SCOPED_TRACE(formula);
            TPictureLayout layout = Renderer(look).Layout(formula);
            EXPECT_EQ(layout.Height, layout.Ascent + layout.Depth + 2 * margin);
            EXPECT_EQ(layout.Baseline, layout.Ascent + margin);
        }
}

} // namespace
