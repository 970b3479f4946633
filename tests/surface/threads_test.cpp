// Canvases on different threads at once: each draws what it draws alone, whatever the others
// realise and measure at the same time.
#include "surface/canvas.h"
#include "surface/codec.h"
#include "surface/realfont.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace mathpic::surface;

namespace {

constexpr int kThreads = 8;
constexpr int kScenes = 24;

// A picture of text in both faces at sizes no other test uses (so the threads realise and
// measure them at the same time), upright, italic and turned, a character from the face a font
// falls back to, with glyph metrics asked and shapes drawn.
QImage Scene(int n) {
    TBitmap bitmap;
    bitmap.SetSize(260, 90);
    TCanvas& c = bitmap.Canvas();
    c.SetBkMode(bkTransparent);
    c.Font.SetName(n % 2 ? "Comic Sans MS" : "Times New Roman");
    c.Font.SetHeight(-(41 + n / 2));
    c.Font.SetStyle(n % 3 == 0 ? fsItalic : 0);
    c.Font.SetColor(n % 4 ? clBlack : clRed);
    c.TextOut(3, 2, "Wf(x)=\xCF\xD4\xB8 " + std::to_string(n));
    TGlyphMetrics m;
    c.GetGlyphMetrics(char16_t(0x3B1 + n), m);
    c.TextOutW(3 + m.CellIncX, 45, char16_t(0x3B1 + n));
    c.TextOutW(100, 45, u'\x2135'); // from another face where the font has none
    TABC abc;
    c.GetCharABCWidths(0xC0 + unsigned(n), abc);
    c.TextOutW180(250, 88, u'\x394');
    c.Pen.Color = c.Brush.Color = clBlue;
    c.Ellipse(150, 50, 170 + n, 70);
    TPoint wedge[] = {{180, 50}, {200 + n, 60}, {180, 70}};
    c.Polygon(wedge);
    TPoint curve[] = {{205, 50}, {240, 40}, {250, 80}, {210, 75}};
    c.BeginPath();
    c.PolyBezier(curve);
    c.EndPath();
    c.StrokeAndFillPath();
    return bitmap.Image().copy();
}

} // namespace

TEST(CanvasThreads, EightThreadsDrawWhatOneDrawsAlone) {
    std::vector<std::vector<QImage>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &drawn] {
            // each thread starts at another scene, so different fonts are realised at once
            for (int k = 0; k < kScenes; ++k)
                drawn[t].push_back(Scene((t * 5 + k) % kScenes));
        });
    for (auto& th : threads)
        th.join();
    for (int n = 0; n < kScenes; ++n) {
        QImage alone = Scene(n);
        for (int t = 0; t < kThreads; ++t)
            EXPECT_TRUE(drawn[t][std::size_t((n - t * 5 % kScenes + 2 * kScenes) % kScenes)] ==
                        alone)
                << "scene " << n << " on thread " << t;
    }
}

// A canvas and its bitmap handed from one thread to the next keep drawing the same text.
TEST(CanvasThreads, CanvasMovesBetweenThreads) {
    TBitmap bitmap;
    bitmap.SetSize(120, 40);
    TCanvas& c = bitmap.Canvas();
    c.Font.SetName("Times New Roman");
    c.Font.SetHeight(-23);
    c.SetBkMode(bkTransparent);
    c.TextOut(2, 2, "Wy");
    QImage first = bitmap.Image().copy();
    int width = 0;
    std::thread([&] {
        c.Brush.Color = clWhite;
        c.FillRect(0, 0, 120, 40);
        width = c.TextWidth("Wy");
        c.TextOut(2, 2, "Wy");
        c.Flush();
    }).join();
    EXPECT_EQ(width, c.TextWidth("Wy"));
    EXPECT_TRUE(bitmap.Image() == first);
}

// Glyph coverage is kept once for the process: a glyph painted on one thread is the same kept
// coverage on another, so the threads' caches do not multiply the memory.
TEST(CanvasThreads, GlyphCoverageIsSharedBetweenThreads) {
    auto coverage = [] {
        TFont font;
        font.SetName("Times New Roman");
        font.SetHeight(-37);
        return TRealFont::Get(font).Coverage(U'\x416');
    };
    const TRealFont::TCoverage* here = coverage();
    ASSERT_NE(here, nullptr);
    const TRealFont::TCoverage* there = nullptr;
    std::thread([&] { there = coverage(); }).join();
    EXPECT_EQ(there, here);
    EXPECT_GT(here->Width * here->Height, 0);
}

// Qt drops the faces a thread realised when the thread ends. A thread that searches the
// installed faces for a character its font lacks, after the first thread to search them has
// ended, must search faces of its own: it read freed faces before, and --batch crashed when
// its first worker ended while the others still drew.
TEST(CanvasThreads, AThreadThatEndedLeavesNoFaceBehind) {
    auto inkOf = [](char32_t ch) {
        TBitmap bitmap;
        bitmap.SetSize(60, 60);
        TCanvas& c = bitmap.Canvas();
        c.Brush.Color = clWhite;
        c.FillRect(0, 0, 60, 60);
        c.SetBkMode(bkTransparent);
        c.Font.SetName("Times New Roman"); // Liberation Serif: no Hebrew letters, no ⫅
        c.Font.SetHeight(-31);
        c.TextOutW(5, 5, ch);
        c.Flush();
        const QImage& image = bitmap.Image();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    };
    int first = 0, later = 0, last = 0;
    std::thread([&] { first = inkOf(U'\x2135'); }).join(); // ℵ: the first search, then it ends
    std::thread([&] {
        later = inkOf(U'\x2136'); // ℶ: a new search over the same faces
        last = inkOf(U'\x2AC5');  // ⫅: one that reaches far down the list
    }).join();
    EXPECT_GT(first, 0);
    EXPECT_GT(later, 0);
    EXPECT_GT(last, 0);
}
