// Text on a bitmap is blended from the coverage the fonts keep of each glyph; it must give the
// very pixels Qt's own glyph drawing gives, in any colour, on any background, cut at any edge.
#include "surface/canvas.h"
#include "surface/codec.h"
#include "surface/realfont.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mathpic::surface;

namespace {

// One drawing of kText. X and Y give the top left corner of the text cell, not the baseline, and
// may be negative to push the text over the left or top edge. A negative Height is the em size in
// pixels.
struct TTextCase {
    const char* Id;
    const char* Face;
    int Height;
    TFontStyles Style;
    TColor Ink, Ground;
    int X, Y;
};

// Positions cut by every edge of the 90 x 40 bitmap; the 80-pixel face is one Qt draws as
// outlines, which the bitmap leaves to Qt.
const TTextCase kCases[] = {
    {"g1 black on white", "Times New Roman", -16, 0, clBlack, clWhite, 4, 6},
    {"g2 red on white, italic", "Comic Sans MS", -13, fsItalic, clRed, clWhite, 3, 3},
    {"g3 white on blue", "Times New Roman", -30, 0, clWhite, clBlue, 2, 1},
    {"g4 grey on yellow", "Comic Sans MS", -11, 0, Rgb(128, 128, 128), Rgb(255, 255, 0), 5, 9},
    {"g5 cut left and top", "Times New Roman", -24, fsItalic, clBlack, clWhite, -7, -9},
    {"g6 cut right and bottom", "Comic Sans MS", -24, 0, clGreen, clSilver, 60, 25},
    {"g7 bold", "Times New Roman", -20, fsBold, Rgb(10, 200, 90), clWhite, 1, 4},
    {"g8 outline-drawn face", "Times New Roman", -80, 0, clBlack, clWhite, -20, -30},
};

// The bytes are code page 1251, the three escapes being П, ф and ё. The space after \xB8 also ends
// that escape: a digit directly behind it would be read as part of the number.
const std::string kText = "Wfgy(x)=\xCF\xF4\xB8 0,5";

// Draws kText with Qt alone, as the reference. Without an image it starts from a fresh one filled
// with the ground colour; with one it draws over what is there and ignores Ground, so a caller can
// feed the result back in to blend the text a second time.
QImage ByQt(const TTextCase& c, const TRealFont& f, QImage image = {}) {
    if (image.isNull()) {
        image = QImage(90, 40, QImage::Format_RGB32);
        image.fill(ToQColor(c.Ground));
    }
    QPainter p(&image);
    // Only glyph edges are smoothed. These hints decide the edge pixels, so the exact comparison
    // depends on them.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(ToQColor(c.Ink));
    QList<quint32> glyphs;
    QList<QPointF> positions;
    int pen = 0;
    for (unsigned char b : kText) {
        char16_t ch = Cp1251ToUnicode(b);
        if (f.HasGlyph(ch)) {
            glyphs.push_back(f.Glyph(ch));
            // The run is drawn from the top left of the text cell, so each glyph is set down by
            // the ascent to stand on the baseline.
            positions.push_back(QPointF(pen, f.Ascent()));
        }
        // The pen moves on even when the face has no glyph for the character, so the letters after
        // it keep their places. The steps are the font's own advances, with no shaping or kerning
        // by Qt.
        pen += f.Advance(ch);
    }
    QGlyphRun run;
    run.setRawFont(f.Raw());
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.drawGlyphRun(QPointF(c.X, c.Y), run);
    // The painter must let go of the image before it is handed back to the caller.
    p.end();
    return image;
}

} // namespace

TEST(GlyphCoverage, TextGivesThePixelsOfQtsGlyphDrawing) {
    for (const TTextCase& c : kCases) {
        SCOPED_TRACE(c.Id);
        TBitmap bitmap;
        bitmap.SetSize(90, 40);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Brush.Color = c.Ground;
        canvas.FillRect(0, 0, 90, 40);
        canvas.Font.SetName(c.Face);
        canvas.Font.SetHeight(c.Height);
        canvas.Font.SetStyle(c.Style);
        canvas.Font.SetColor(c.Ink);
        canvas.SetBkMode(bkTransparent);
        // twice: the first paints the glyphs into the cache, the second draws from it
        for (int pass = 0; pass < 2; ++pass) {
            // The second pass needs a clean ground. Smoothed edges drawn over the first pass would
            // blend twice and come out darker than the reference.
            canvas.FillRect(0, 0, 90, 40);
            canvas.TextOut(c.X, c.Y, kText);
            // The reference takes the font the canvas really uses, so both sides draw with the
            // same face even where a substitute stands in for the named one.
            QImage expected = ByQt(c, canvas.RealFont());
            const QImage& drawn = bitmap.Image();
            ASSERT_EQ(drawn.size(), expected.size());
            int wrong = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    wrong += (drawn.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
            EXPECT_EQ(wrong, 0) << "pass " << pass;
        }
    }
}

// Every character a formula can show, alone, in both faces, upright and italic, at a small
// and a large size: the kept coverage holds all of the glyph's ink.
TEST(GlyphCoverage, EveryFormulaCharacterGivesQtsPixels) {
    std::vector<char16_t> chars;
    for (char16_t ch = 0x21; ch <= 0x7E; ++ch)
        chars.push_back(ch);
    // In code page 1251 this range is the 64 letters from А to я.
    for (int b = 0xC0; b <= 0xFF; ++b)
        chars.push_back(Cp1251ToUnicode(static_cast<unsigned char>(b)));
    for (char16_t ch = 0x391; ch <= 0x3C9; ++ch)
        chars.push_back(ch);
    for (char16_t ch : {u'\x221E', u'\x2202', u'\x2264', u'\x2265', u'\x2260', u'\x2248', u'\x2261',
                        u'\x2192', u'\x0127', u'\x2026', u'\x00B7', u'\x00D7', u'\x00F7', u'\x2212',
                        u'\x2211', u'\x222B', u'\x221A'})
        chars.push_back(ch);
    for (const char* face : {"Times New Roman", "Comic Sans MS"})
        for (int height : {-13, -40})
            for (TFontStyles style : {TFontStyles(0), TFontStyles(fsItalic)}) {
                SCOPED_TRACE(std::string(face) + " " + std::to_string(height) +
                             (style ? " italic" : ""));
                TBitmap bitmap;
                // The text cell starts at (20, 10), which leaves free pixels on every side. Ink
                // that leans out of the cell, as italics do, then shows up in the comparison and
                // is not lost at an edge.
                bitmap.SetSize(80, 70);
                TCanvas& canvas = bitmap.Canvas();
                canvas.Font.SetName(face);
                canvas.Font.SetHeight(height);
                canvas.Font.SetStyle(style);
                canvas.SetBkMode(bkTransparent);
                const TRealFont& f = canvas.RealFont();
                for (char16_t ch : chars) {
                    // Some codes in the ranges have no glyph, such as the unassigned U+03A2 among
                    // the Greek capitals.
                    if (!f.HasGlyph(ch)) continue;
                    canvas.Brush.Color = clWhite;
                    // One bitmap serves all the characters of a font, so the previous one has to
                    // be wiped out first.
                    canvas.FillRect(0, 0, 80, 70);
                    canvas.TextOutW(20, 10, ch);
                    QImage expected(80, 70, QImage::Format_RGB32);
                    expected.fill(Qt::white);
                    {
                        QPainter p(&expected);
                        p.setRenderHint(QPainter::Antialiasing, false);
                        p.setRenderHint(QPainter::TextAntialiasing, true);
                        p.setPen(QColor(Qt::black));
                        QGlyphRun run;
                        run.setRawFont(f.Raw());
                        run.setGlyphIndexes({f.Glyph(ch)});
                        run.setPositions({QPointF(0, f.Ascent())});
                        p.drawGlyphRun(QPointF(20, 10), run);
                    }
                    ASSERT_TRUE(bitmap.Image() == expected) << "U+" << unsigned(ch);
                }
            }
}

// A transparent premultiplied picture takes the text as Qt blends it there too.
TEST(GlyphCoverage, TransparentPictureGetsQtsPixels) {
    for (TColor ink : {clBlack, clRed, Rgb(40, 160, 220)}) {
        SCOPED_TRACE(ink);
        QImage drawn(90, 40, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            // The block ends the canvas before the picture is compared, so nothing is still
            // painting on it.
            TCanvas canvas(&drawn);
            canvas.Font.SetName("Comic Sans MS");
            canvas.Font.SetHeight(-18);
            canvas.Font.SetColor(ink);
            canvas.SetBkMode(bkTransparent);
            canvas.Pen.Color = canvas.Brush.Color = clGreen;
            canvas.FillRect(40, 0, 50, 40); // half the text on an opaque box
            canvas.TextOut(2, 5, kText);
            canvas.TextOut(2, 5, kText); // drawn from the cache the second time
        }
        QImage expected(90, 40, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            // FillRect takes the right edge and QRect a width, so the canvas box from 40 to 50 is
            // 10 wide here.
            p.fillRect(QRect(40, 0, 10, 40), ToQColor(clGreen));
        }
        // This canvas has no picture. It only supplies the same real font that the drawing above
        // used.
        TCanvas probe;
        probe.Font.SetName("Comic Sans MS");
        probe.Font.SetHeight(-18);
        // ByQt reads only the ink and the position from this case: the font is passed separately,
        // and the ground is not used when an image is given.
        const TTextCase c{"", "", 0, 0, ink, clWhite, 2, 5};
        // Two passes match the two TextOut calls, because blending twice is not the same as once:
        // an edge pixel of half coverage on transparent ground has alpha of about 50% after the
        // first pass and 75% after the second.
        for (int pass = 0; pass < 2; ++pass)
            expected = ByQt(c, probe.RealFont(), expected);
        // Alpha is compared here too, unlike in the tests that mask it out, since on a transparent
        // picture it carries the shape of the text.
        EXPECT_TRUE(drawn == expected);
    }
}

// A clip narrower than the bitmap cuts blended text where Qt's clip would.
TEST(GlyphCoverage, ClipCutsBlendedText) {
    TBitmap clipped, narrow;
    clipped.SetSize(90, 40);
    narrow.SetSize(37, 21);
    clipped.Canvas().SetClip(37, 21);
    for (TBitmap* b : {&clipped, &narrow}) {
        TCanvas& c = b->Canvas();
        c.Font.SetName("Times New Roman");
        c.Font.SetHeight(-22);
        c.SetBkMode(bkTransparent);
        // Five wide letters with an em of 22 pixels run well past column 37, and their feet fall
        // below row 21, so both clip edges cut through glyphs.
        c.TextOut(3, 4, "WWWWW");
    }
    const QImage& a = clipped.Image();
    const QImage& b = narrow.Image();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Past the narrow bitmap the clipped one must still be white, so text that leaks over
            // the clip fails as surely as text cut too early.
            QRgb expected = x < b.width() && y < b.height() ? b.pixel(x, y) : 0xFFFFFFFF;
            ASSERT_EQ(a.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
        }
}
