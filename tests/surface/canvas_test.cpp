/*
 * Checks the drawing surface by its results: which pixels shapes and text cover, what the metrics
 * report, when fonts announce a change and how text converts to and from code page 1251. The
 * drawing tests paint on a TBoard and query its ink, while the metric tests manage with a bare
 * canvas. Expected boxes are given as exact pixel lists, so an edge that moves by one pixel fails.
 */
#include "support/fixtures.h"
#include "surface/canvas.h"
#include "surface/codec.h"
#include "surface/recorder.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <string>
#include <thread>

using namespace mathpic::surface;
using testing_support::TBoard;

// The right and bottom edges are exclusive: 3 to 10 covers columns 3 to 9, and 5 to 8 covers rows
// 5 to 7. Pen and brush share a colour, so border and filling count as one box.
TEST(Canvas, RectangleInBrushColourPaintsExactlyTheBox) {
    TBoard b(40, 40);
    auto& c = b.Canvas();
    c.Pen.Color = clBlack;
    c.Brush.Color = clBlack;
    c.Rectangle(3, 5, 10, 8);
    EXPECT_EQ(b.InkColumns(0, 0, 40, 40), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(b.InkRows(0, 0, 40, 40), (std::vector<int>{5, 6, 7}));
}

TEST(Canvas, RectangleBorderIsTheOutermostRing) {
    TBoard b(40, 40);
    auto& c = b.Canvas();
    c.Pen.Color = clRed;
    c.Brush.Color = clBlue;
    // Covers columns 2 to 7 and rows 2 to 6. The pen takes the outer ring, which leaves columns 3
    // to 6 and rows 3 to 5 to the brush.
    c.Rectangle(2, 2, 8, 7);
    EXPECT_TRUE(b.IsColor(2, 2, clRed));
    EXPECT_TRUE(b.IsColor(7, 6, clRed));
    EXPECT_TRUE(b.IsColor(3, 3, clBlue));
    EXPECT_TRUE(b.IsColor(6, 5, clBlue));
    EXPECT_FALSE(b.Ink(8, 2));
    EXPECT_FALSE(b.Ink(2, 7));
}

// Unlike a rectangle's far corner, a polygon's vertices are themselves painted: the box from 20 to
// 24 is five columns wide, not four.
TEST(Canvas, PolygonCoversItsVertexPixels) {
    TBoard b(40, 40);
    auto& c = b.Canvas();
    c.Pen.Color = c.Brush.Color = clBlack;
    // a wedge 2 wide at the top and 6 high with a vertical left side
    TPoint tri[] = {{10, 10}, {11, 10}, {10, 15}};
    c.Polygon(tri);
    EXPECT_EQ(b.InkColumns(0, 0, 40, 40), (std::vector<int>{10, 11}));
    EXPECT_EQ(b.InkRows(0, 0, 40, 40), (std::vector<int>{10, 11, 12, 13, 14, 15}));
    TPoint box[] = {{20, 20}, {24, 20}, {24, 22}, {20, 22}};
    c.Polygon(box);
    for (int x = 20; x <= 24; ++x)
        for (int y = 20; y <= 22; ++y)
            EXPECT_TRUE(b.Ink(x, y)) << x << "," << y;
    EXPECT_FALSE(b.Ink(25, 21));
    EXPECT_FALSE(b.Ink(22, 23));
}

TEST(Canvas, SmallEllipseFillsItsBox) {
    TBoard b(40, 40);
    auto& c = b.Canvas();
    c.Pen.Color = c.Brush.Color = clBlack;
    // With exclusive far edges this is a box of 2 x 2 pixels, small enough for a curve to lose its
    // corners or a whole row.
    c.Ellipse(10, 10, 12, 12);
    EXPECT_EQ(b.InkColumns(0, 0, 40, 40), (std::vector<int>{10, 11}));
    EXPECT_EQ(b.InkRows(0, 0, 40, 40), (std::vector<int>{10, 11}));
}

TEST(Canvas, TextIsGreyAntialiasedAndPlacedByItsCell) {
    TBoard b(200, 60);
    auto& c = b.Canvas();
    c.Font.SetName("Times New Roman");
    c.Font.SetHeight(-16);
    c.SetBkMode(bkTransparent);
    c.TextOut(10, 10, "Wg");
    QRect ink = b.InkBox();
    // One pixel of overhang to the left of the starting point is allowed.
    EXPECT_GE(ink.left(), 9);
    EXPECT_GE(ink.top(), 10);
    EXPECT_LE(ink.bottom(), 10 + c.TextHeight("Wg"));
    const QImage& img = b.Image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QRgb p = img.pixel(x, y);
            // Equal channels in every pixel rule out the coloured fringes of subpixel
            // antialiasing.
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
        }
}

// "AV" is a pair that fonts commonly kern and "fi" one they commonly join into a ligature; equal
// sums show that neither happens, so widths can be added up character by character.
TEST(Canvas, TextWidthIsTheSumOfAdvances) {
    TCanvas c;
    c.Font.SetName("Times New Roman");
    c.Font.SetHeight(-16);
    EXPECT_EQ(c.TextWidth("AV"), c.TextWidth("A") + c.TextWidth("V"));
    EXPECT_EQ(c.TextWidth("fi"), c.TextWidth("f") + c.TextWidth("i"));
    TTextMetrics tm = c.GetTextMetrics();
    EXPECT_EQ(c.TextHeight("x"), tm.Ascent + tm.Descent);
}

TEST(Canvas, UnderscoreOfA16PixelSerifFaceIsOneRowHigh) {
    TCanvas c;
    c.Font.SetName("Times New Roman");
    c.Font.SetHeight(-16);
    TGlyphMetrics gm;
    ASSERT_TRUE(c.GetGlyphMetrics(u'_', gm));
    EXPECT_EQ(gm.BlackBoxY, 1);
    EXPECT_LT(gm.OriginY, 0); // below the baseline
}

TEST(Canvas, CharacterSpacingCoversSingleByteCodesOnly) {
    TCanvas c;
    c.Font.SetName("Times New Roman");
    c.Font.SetHeight(-16);
    TABC abc;
    EXPECT_TRUE(c.GetCharABCWidths('A', abc));
    // The three parts, side bearings included, add up to the advance.
    EXPECT_EQ(abc.A + abc.B + abc.C, c.TextWidth("A"));
    EXPECT_TRUE(c.GetCharABCWidths(0xC0, abc)); // Cyrillic A
    // 945 does not fit in a single byte, so the call must report failure.
    EXPECT_FALSE(c.GetCharABCWidths(945, abc));
}

TEST(Canvas, ResolutionDefaultsTo96AndCanBeUnequal) {
    TBitmap bmp;
    EXPECT_EQ(bmp.Canvas().GetDeviceCaps(dcLogPixelsX), 96);
    EXPECT_EQ(bmp.Canvas().GetDeviceCaps(dcLogPixelsY), 96);
    bmp.SetResolution(96, 192);
    EXPECT_EQ(bmp.Canvas().GetDeviceCaps(dcLogPixelsY), 192);
}

TEST(Canvas, ResizingKeepsTheTopLeftPart) {
    TBitmap bmp;
    bmp.SetSize(50, 50);
    bmp.Canvas().Brush.Color = clBlack;
    bmp.Canvas().Pen.Color = clBlack;
    bmp.Canvas().Rectangle(0, 0, 10, 10);
    // The black square fills 0 to 9 both ways, so (5, 5) must survive the shrinking and (15, 15)
    // must still be white.
    bmp.SetSize(20, 20);
    EXPECT_EQ(bmp.Image().pixel(5, 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(bmp.Image().pixel(15, 15) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Font, SizeConvertsAt96PerInchAndAssignIsSilentWhenEqual) {
    TFont a, b;
    int changes = 0;
    b.OnChange = [&] { ++changes; };
    a.SetSize(12);
    // 12 points at 96 per inch are 12 * 96 / 72 = 16 pixels; the height carries a minus sign.
    EXPECT_EQ(a.Height(), -16);
    b.Assign(a);
    // The first Assign changes b and notifies once; repeating it finds equal attributes and stays
    // silent.
    EXPECT_EQ(changes, 1);
    b.Assign(a);
    EXPECT_EQ(changes, 1);
    a.SetStyle(fsItalic);
    b.Assign(a);
    EXPECT_EQ(changes, 2);
}

// Names are compared by content wherever and however they were set, one of them on another
// thread (its name holds "Thread", so ./dev tsan runs it).
TEST(Font, NamesSetOnAnotherThreadCompareEqual) {
    TFont a, b, c;
    a.SetName(std::string("Times") + " New Roman");
    // The join comes before the comparisons, so b is no longer being written when this thread
    // reads it.
    std::thread([&] { b.SetName("Times New Roman"); }).join();
    // The trailing space is part of the name, so c must differ from a.
    c.SetName("Times New Roman ");
    EXPECT_EQ(a.Name(), "Times New Roman");
    EXPECT_TRUE(a.SameAttributes(b));
    EXPECT_FALSE(a.SameAttributes(c));
    int changes = 0;
    b.OnChange = [&] { ++changes; };
    b.Assign(a);
    EXPECT_EQ(changes, 0);
    b.SetName("MS Sans Serif");
    // Only the name of b was ever set, so going back to the default face makes it equal to a fresh
    // font.
    EXPECT_TRUE(b.SameAttributes(TFont()));
    EXPECT_EQ(changes, 1);
}

TEST(Codec, RoundTripsCodePage1251) {
    std::string cyr = "\xCF\xD4: \xB8\xA8"; // ПФ: ёЁ
    EXPECT_EQ(Cp1251ToUtf8(cyr), "ПФ: ёЁ");
    EXPECT_EQ(Utf8ToCp1251("ПФ: ёЁ").value(), cyr);
    std::size_t bad = 0;
    EXPECT_FALSE(Utf8ToCp1251("ab\xE2\x88\x9E", &bad)); // the infinity sign
    // Positions count from 1: "ab" takes 1 and 2, so the refused character starts at 3.
    EXPECT_EQ(bad, 3u);
    EXPECT_EQ(Cp1251ToUnicode(0x85), u'\x2026');
}

// An overlong form spends more bytes than its character needs: C0 A8, E0 80 A8 and F0 80 80 A8
// would all decode to 0x28, an opening bracket. Each sample has one valid letter first, so the
// refusal must point at position 2.
TEST(Codec, RefusesOverlongUtf8) {
    for (const char* text : {"a\xC0\x80", "a\xC0\xA8", "a\xC1\xBF", "a\xE0\x80\xA8",
                             "a\xE0\x9F\xBF", "a\xF0\x80\x80\xA8", "a\xF0\x8F\xBF\xBF"}) {
        std::size_t bad = 0;
        EXPECT_FALSE(Utf8ToCp1251(text, &bad)) << text;
        EXPECT_EQ(bad, 2u) << text;
    }
    // The shortest forms at the same boundaries are kept.
    EXPECT_EQ(Utf8ToCp1251("\xC2\xA0\xE2\x80\xA6").value(), "\xA0\x85");
}

// A character beyond the BMP is one character with its own glyph, in raster and vector
// painting alike, and the recorder names its code.
TEST(Canvas, CharacterBeyondTheBmpIsDrawnAndMeasured) {
    // Takes two UTF-16 units, so it has to travel as a char32_t.
    constexpr char32_t kBoldA = 0x1D400; // mathematical bold capital A
    for (bool vector : {false, true}) {
        SCOPED_TRACE(vector ? "vector" : "raster");
        TBoard b(80, 60);
        QPainter painter;
        auto& c = b.Canvas();
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        // In the vector pass the canvas paints through the painter into image; in the raster pass
        // it paints into the board's own bitmap. The ink is later counted in whichever was used.
        if (vector) {
            painter.begin(&image);
            c.SetPainter(&painter, 80, 60);
        }
        c.Font.SetName("DejaVu Math TeX Gyre");
        c.Font.SetHeight(-30);
        c.SetBkMode(bkTransparent);
        TGlyphMetrics gm;
        ASSERT_TRUE(c.GetGlyphMetrics(kBoldA, gm));
        EXPECT_GT(gm.BlackBoxX, 5);
        // Measured as one character, its extent equals the advance of its single glyph.
        EXPECT_EQ(c.TextExtentW(kBoldA).cx, gm.CellIncX);
        TRecorder recorder;
        c.SetRecorder(&recorder);
        c.TextOutW(10, 5, kBoldA);
        // The canvas outlives the recorder, which is declared later in the same scope, so the
        // pointer is taken back first.
        c.SetRecorder(nullptr);
        if (vector) painter.end();
        c.Flush();
        // Exactly one line is expected; a character split into two halves would leave more.
        EXPECT_EQ(recorder.Lines, (std::vector<std::string>{TRecorder::TextOutWLine(
                                      10, 5, -30, false, clBlack, kBoldA)}));
        int inked = 0;
        const QImage& shown = vector ? image : b.Image();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                inked += qGray(shown.pixel(x, y)) < 128;
        // The log shows the call alone; more than 20 dark pixels show that a glyph reached the
        // image.
        EXPECT_GT(inked, 20);
    }
}
