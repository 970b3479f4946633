// Glyphs drawn by their index in the canvas face: the larger forms and assembly pieces of a
// math face, placed by their pen position on the baseline, alike on the raster and the vector
// device and in the recorder.
#include "surface/canvas.h"
#include "surface/math_table.h"
#include "surface/realfont.h"
#include "surface/recorder.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

using namespace mathpic::surface;

namespace {

// The face must be installed and carry a MATH table. The expected scale of 26 / 1000 further down
// also relies on its em of 1000 design units.
constexpr const char* kMathFace = "Latin Modern Math";

void UseMathFace(TCanvas& canvas, int em) {
    canvas.Font.SetName(kMathFace);
    // A negative height asks for the em size and not the cell height, so an em of 26 is set as
    // -26, which is also how the recorder lines show it.
    canvas.Font.SetHeight(-em);
}

QImage White(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

const TMathTable& Table(TCanvas& canvas) {
    // Read once, from the font of the first canvas passed in, and shared by later calls. That
    // works at any font size because the table holds design units, but each caller must select the
    // math face first.
    static std::optional<TMathTable> table = TMathTable::Of(canvas.RealFont().Raw());
    EXPECT_TRUE(table.has_value());
    return *table;
}

// The rows that hold any ink, as [first, last]; first > last for a blank image.
std::pair<int, int> InkRows(const QImage& image) {
    int first = image.height(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                // One pixel that is not pure white makes the row count, however faint it is. The
                // first such row sticks and the last moves down with the scan; a blank image 60
                // rows high keeps the starting values and gives {60, -1}.
                first = std::min(first, y), last = y;
                break;
            }
    return {first, last};
}

TEST(GlyphIndex, AGlyphByIndexHasTheCharactersPixelsAtItsBaseline) {
    QImage byText = White(60, 60), byGlyph = White(60, 60);
    TCanvas text(&byText), glyph(&byGlyph);
    for (TCanvas* c : {&text, &glyph}) {
        UseMathFace(*c, 26);
        c->SetBkMode(bkTransparent);
        c->SetTextColor(Rgb(20, 60, 200));
    }
    text.TextOutW(7, 5, U'(');
    quint32 paren = glyph.GlyphIndex(U'(');
    ASSERT_NE(paren, 0u);
    // TextOutW takes the top of the text cell and GlyphOut the baseline, so the ascent is added to
    // reach the same place.
    glyph.GlyphOut(7, 5 + glyph.GetTextMetrics().Ascent, paren);
    EXPECT_EQ(byText, byGlyph);

    TGlyphMetrics byIndex = glyph.GlyphIndexMetrics(paren);
    TGlyphMetrics byChar;
    ASSERT_TRUE(glyph.GetGlyphMetrics(U'(', byChar));
    EXPECT_EQ(byIndex.CellIncX, byChar.CellIncX);
    EXPECT_EQ(byIndex.OriginY, byChar.OriginY);
    EXPECT_EQ(byIndex.BlackBoxY, byChar.BlackBoxY);
}

TEST(GlyphIndex, ACharacterOnlyAnotherFaceHasHasNoIndexInTheCanvasFace) {
    TCanvas canvas;
    UseMathFace(canvas, 20);
    // Index 0 means that the canvas face itself has no such glyph, even when the character can
    // still be drawn from another face. Its metrics are all zero below, so it takes no room.
    EXPECT_EQ(canvas.GlyphIndex(U'\u0416'), 0u); // Cyrillic, drawn from a fallback face
    EXPECT_NE(canvas.GlyphIndex(U'\u2211'), 0u);
    TGlyphMetrics none = canvas.GlyphIndexMetrics(0);
    EXPECT_EQ(none.CellIncX, 0);
    EXPECT_EQ(none.BlackBoxY, 0);
}

TEST(GlyphIndex, TheVectorDeviceDrawsTheGlyphWhereTheRasterDoes) {
    QImage raster = White(80, 120), vector = White(80, 120);
    TCanvas byRaster(&raster);
    UseMathFace(byRaster, 26);
    quint32 paren = byRaster.GlyphIndex(U'(');
    // The forms run from small to large, so the last is the tallest. It is 2991 units high in this
    // face, about 78 pixels at an em of 26, against 26 pixels for the plain parenthesis; the check
    // for more than 60 rows tells them apart.
    quint32 tall = Table(byRaster).Variants(paren, true).back().Glyph;
    byRaster.GlyphOut(20, 80, tall);
    byRaster.Flush();
    {
        QPainter painter(&vector);
        // Declared after the painter, the canvas is destroyed before it, and both are gone when
        // the image is read.
        TCanvas byVector;
        byVector.SetPainter(&painter, 80, 120);
        UseMathFace(byVector, 26);
        byVector.GlyphOut(20, 80, tall);
    }
    EXPECT_EQ(InkRows(raster), InkRows(vector));
    EXPECT_GT(InkRows(raster).second - InkRows(raster).first, 60); // the largest form, not '('
}

TEST(GlyphIndex, TheRecorderNamesTheGlyphAndItsPenPosition) {
    TCanvas canvas;
    TRecorder recorder;
    canvas.SetRecorder(&recorder);
    UseMathFace(canvas, 20);
    canvas.SetTextColor(clRed);
    canvas.GlyphOut(3, 17, 1234);
    ASSERT_EQ(recorder.Lines.size(), 1u);
    EXPECT_EQ(recorder.Lines[0], TRecorder::GlyphOutLine(3, 17, -20, clRed, 1234));
    // The literal pins the text of the line itself, which the comparison with GlyphOutLine cannot
    // do. The assembly test below parses this same layout.
    EXPECT_EQ(recorder.Lines[0], "GlyphOut 3 17 h=-20 #ff0000 glyph=1234");
}

// Each piece of a tall parenthesis stands with its ink bottom at its offset above the
// assembly's bottom, and together the pieces cover the whole height without a gap.
TEST(GlyphIndex, AVerticalAssemblyStacksItsPiecesFromTheBottomWithoutGaps) {
    QImage image = White(60, 400);
    TCanvas canvas(&image);
    TRecorder recorder;
    canvas.SetRecorder(&recorder);
    UseMathFace(canvas, 26);
    const TMathTable& table = Table(canvas);
    quint32 paren = canvas.GlyphIndex(U'(');
    // 10000 units come to 260 pixels at an em of 26, which fits above the bottom at 380 in the
    // image of 400 rows.
    TAssembled assembled = table.Assemble(paren, true, 10000);
    ASSERT_GT(assembled.Parts.size(), 3u);
    const int bottom = 380;
    canvas.AssemblyOut(10, bottom, assembled, true);
    canvas.Flush();

    ASSERT_EQ(recorder.Lines.size(), assembled.Parts.size());
    const double scale = canvas.MathScale();
    EXPECT_NEAR(scale, 26.0 / 1000, 1e-9);
    for (std::size_t i = 0; i < assembled.Parts.size(); ++i) {
        const TPlacedPart& part = assembled.Parts[i];
        int x = 0, y = 0;
        unsigned glyph = 0;
        // The height and colour are literal text in the pattern, so a count of 3 also proves that
        // both are as expected.
        ASSERT_EQ(std::sscanf(recorder.Lines[i].c_str(), "GlyphOut %d %d h=-26 #000000 glyph=%u",
                              &x, &y, &glyph),
                  3)
            << recorder.Lines[i];
        EXPECT_EQ(x, 10);
        EXPECT_EQ(glyph, part.Glyph);
        TGlyphMetrics m = canvas.GlyphIndexMetrics(part.Glyph);
        // OriginY is the height of the ink top above the baseline, so this is the row just below
        // the ink. With a baseline of 300, an origin of 20 and a box of 26 it is 300 - 20 + 26 =
        // 306. The tolerance of one pixel leaves room for rounding to whole pixels.
        int inkBottom = y - m.OriginY + m.BlackBoxY;
        EXPECT_NEAR(inkBottom, bottom - part.Offset * scale, 1.0) << "piece " << i;
    }
    auto [first, last] = InkRows(image);
    EXPECT_NEAR(last + 1, bottom, 1);
    EXPECT_NEAR(last + 1 - first, assembled.Size * scale, 2);
    for (int y = first; y <= last; ++y) {
        bool ink = false;
        // Faint edge pixels do not count here: a row needs one pixel darker than mid grey, so a
        // pale seam where two pieces meet fails the test.
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        EXPECT_TRUE(ink) << "no dark ink on row " << y;
    }
}

TEST(GlyphIndex, AHorizontalAssemblyRunsRightwardOnTheBaseline) {
    TCanvas canvas;
    TRecorder recorder;
    canvas.SetRecorder(&recorder);
    UseMathFace(canvas, 26);
    const TMathTable& table = Table(canvas);
    quint32 brace = canvas.GlyphIndex(U'\u23DE'); // top curly bracket
    TAssembled assembled = table.Assemble(brace, false, 8000);
    ASSERT_GE(assembled.Parts.size(), 3u);
    canvas.AssemblyOut(5, 50, assembled, false);
    ASSERT_EQ(recorder.Lines.size(), assembled.Parts.size());
    for (std::size_t i = 0; i < assembled.Parts.size(); ++i) {
        // Offsets are design units from the left end, scaled and rounded after the pen position is
        // added: an offset of 1000 gives 5 + 26 = 31. The baseline stays at 50 for every piece.
        int x = int(std::lround(5 + assembled.Parts[i].Offset * canvas.MathScale()));
        EXPECT_EQ(recorder.Lines[i],
                  TRecorder::GlyphOutLine(x, 50, -26, clBlack, assembled.Parts[i].Glyph));
    }
}

} // namespace
