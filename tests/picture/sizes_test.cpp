// A larger size never gives a smaller picture or thinner strokes: the sides of every formula
// and the thickness of fraction bars and root bars never decrease as the size grows, in every
// face the tests use, in half-point steps.
#include "picture/renderer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>

namespace {

using mathpic::picture::TPictureLayout;
using mathpic::picture::TRenderer;
using mathpic::picture::TRenderStyle;

const char* const kFaces[] = {"Comic Sans MS", "Times New Roman", "DejaVu Serif", "Liberation Sans",
                              "Liberation Mono"};

const char* const kFormulas[] = {
    "a/b",
    "x=(-b+-SQRT(b^2-4*a*c))/(2*a)+1/2",
    "sqrt(x^2+1)",
    "summa(1/k^2,k=1,inf)",
    "!(matrix(2,2,a,b,c,d))",
    "x_1^2",
    "lim(x->0,sin(x)/x)",
    "integral(f(x),x,a,b)",
    "case(2,x,x>0,-x,x<=0)",
    "d(y)/d(x)",
    "vector(v)+hat(a)",
    "[x]+{y}+|z|",
};

constexpr double kFirst = 6, kLast = 72, kStep = 0.5;

TRenderStyle StyleAt(const char* face, double points) {
    TRenderStyle style;
    style.Face = face;
    style.Points = points;
    style.Margin = 0;
    return style;
}

// The thickness of the bar of "a/b" or "sqrt(x)": the dark rows (at least half dark) through
// the middle of the topmost run of dark pixels at least three quarters as long as the longest
// (at small sizes the tick of a root sign is longer than its bar).
int BarThickness(const QImage& image) {
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    auto longestRun = [&](int y, int& left) {
        int longest = 0;
        for (int x = 0, run = 0; x < image.width(); ++x) {
            run = dark(x, y) ? run + 1 : 0;
            if (run > longest) longest = run, left = x - run + 1;
        }
        return longest;
    };
    int widest = 0, left = 0;
    for (int y = 0; y < image.height(); ++y)
        widest = std::max(widest, longestRun(y, left));
    for (int y = 0; y < image.height(); ++y) {
        int run = longestRun(y, left);
        if (widest == 0 || 4 * run < 3 * widest) continue;
        int column = left + run / 2, bottom = y;
        while (bottom + 1 < image.height() && dark(column, bottom + 1))
            ++bottom;
        return bottom - y + 1;
    }
    return 0;
}

TEST(Sizes, SidesNeverShrinkAsTheSizeGrows) {
    for (const char* face : kFaces)
        for (const char* formula : kFormulas) {
            TPictureLayout last;
            double lastPoints = 0;
            for (double points = kFirst; points <= kLast; points += kStep) {
                TPictureLayout layout = TRenderer(StyleAt(face, points)).Layout(formula);
                if (lastPoints > 0 && (layout.Width < last.Width || layout.Height < last.Height))
                    ADD_FAILURE() << face << ", " << formula << ": " << last.Width << "x"
                                  << last.Height << " at " << lastPoints << " pt, " << layout.Width
                                  << "x" << layout.Height << " at " << points << " pt";
                last = layout, lastPoints = points;
            }
        }
}

TEST(Sizes, BarsNeverThinAsTheSizeGrows) {
    for (const char* face : kFaces)
        for (const char* formula : {"a/b", "sqrt(x)"}) {
            int last = 0;
            double lastPoints = 0;
            for (double points = kFirst; points <= kLast; points += kStep) {
                int bar = BarThickness(TRenderer(StyleAt(face, points)).Render(formula));
                if (bar < last)
                    ADD_FAILURE() << face << ", " << formula << ": " << last << " px at "
                                  << lastPoints << " pt, " << bar << " px at " << points << " pt";
                last = bar, lastPoints = points;
            }
            EXPECT_GE(last, 2) << face << ", " << formula << ": a bar at 72 pt is not a hairline";
        }
}

// Sizes between whole points are kept: 10.5 pt at 96 dpi is an em of 14 pixels, between the
// 10 pt picture and the 11 pt one.
TEST(Sizes, FractionalPoints) {
    TPictureLayout at10 = TRenderer(StyleAt("Comic Sans MS", 10)).Layout("a/b+x");
    TPictureLayout at105 = TRenderer(StyleAt("Comic Sans MS", 10.5)).Layout("a/b+x");
    TPictureLayout at11 = TRenderer(StyleAt("Comic Sans MS", 11)).Layout("a/b+x");
    EXPECT_GT(at105.Width, at10.Width);
    EXPECT_LT(at105.Width, at11.Width);
    TRenderStyle wide = StyleAt("Comic Sans MS", 10.5);
    wide.Resolution = 192;
    EXPECT_EQ(TRenderer(wide).Layout("a/b+x").Width,
              TRenderer(StyleAt("Comic Sans MS", 21)).Layout("a/b+x").Width);
}

} // namespace
