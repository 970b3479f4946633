// The PNG encoder: what it writes decodes to the same pixels and resolution, for any size and
// any colours, in the smallest kind of pixel that holds them, and the picture service's
// pictures survive it unchanged.
#include "picture/picture.h"
#include "picture/png.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

using testing_support::FirstDifference;

// Colours that change in every byte from pixel to pixel, so filtering wraps around.
QImage Noise(int w, int h, std::uint32_t seed) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition, so a seed gives the same picture
            // on every platform.
            seed = seed * 1664525u + 1013904223u;
            // The shift drops the lowest byte, whose bits repeat soonest in such a generator, and
            // leaves 24 bits for the colour. The top byte is set to opaque.
            img.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    return img;
}

TEST(Png, DecodesToTheSamePixels) {
    struct TCase {
        const char* Id;
        QImage Image;
    };
    // The opposite of noise: one value throughout, which filters and compresses to almost nothing.
    QImage white(300, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    const TCase cases[] = {
        {"n1 one pixel", Noise(1, 1, 1)},    {"n2 one row", Noise(257, 1, 2)},
        {"n3 one column", Noise(1, 300, 3)}, {"n4 noise", Noise(123, 77, 4)},
        {"n5 wide", Noise(5000, 3, 5)},      {"n6 white", white},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        QImage decoded = QImage::fromData(mathpic::picture::EncodePng(c.Image), "PNG");
        ASSERT_FALSE(decoded.isNull());
        // The sources are RGB32, so the file must not gain an alpha channel.
        EXPECT_FALSE(decoded.hasAlphaChannel());
        EXPECT_EQ(FirstDifference(decoded, c.Image), "");
    }
}

TEST(Png, KeepsTheResolution) {
    QImage img = Noise(10, 10, 6);
    // The two axes differ so that swapping them would show. 192 / 0.0254 is 7559.06 and PNG stores
    // whole dots per metre, so the values must come back exactly.
    img.setDotsPerMeterX(7559); // 192 dpi
    img.setDotsPerMeterY(3780);
    QImage decoded = QImage::fromData(mathpic::picture::EncodePng(img), "PNG");
    EXPECT_EQ(decoded.dotsPerMeterX(), 7559);
    EXPECT_EQ(decoded.dotsPerMeterY(), 3780);
}

// Every pixel's colour and alpha, as the encoder must keep them.
std::string FirstArgbDifference(const QImage& a, const QImage& b) {
    // Compared first, so that the loops below cannot read outside b.
    if (a.size() != b.size()) return "size";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

// A white row over a ramp of 256 shades of tint from white to black, over the same ramp with
// every other pixel given alpha.
QImage Ramp(QRgb tint, int alpha = 255) {
    QImage img(256, 3, QImage::Format_ARGB32);
    for (int x = 0; x < 256; ++x) {
        // v runs from 255 down to 0 and scales each channel with whole-number division. Green 128
        // gives all of 0 to 128, 129 shades, which with white make 130 colours and fit a palette.
        // Blue 255 gives 256 shades, and white makes 257, one too many.
        int v = 255 - x;
        QRgb c = qRgb(v * qRed(tint) / 255, v * qGreen(tint) / 255, v * qBlue(tint) / 255);
        img.setPixel(x, 0, 0xFFFFFFFFu);
        img.setPixel(x, 1, c);
        // Odd columns take the alpha and even ones stay opaque. With the default of 255 this row
        // equals the one above.
        img.setPixel(x, 2, x % 2 ? qRgba(qRed(c), qGreen(c), qBlue(c), alpha) : c);
    }
    return img;
}

// count different colours, none of them grey.
QImage Colours(int count) {
    // Red counts from 0 to 255 and green goes up by one after each 256, so colour 256 is
    // (0,1,255), different from colour 0. Blue is fixed at 255, so grey would need red and green
    // at 255 too, which the counts used here do not reach.
    QImage img(count, 1, QImage::Format_RGB32);
    for (int x = 0; x < count; ++x)
        img.setPixel(x, 0, qRgb(x % 256, x / 256, 255));
    return img;
}

bool AnyTranslucent(const QImage& image) {
    // One format for all sources, so that qAlpha means the same for grey, RGB and premultiplied
    // images.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) != 255) return true;
    return false;
}

TEST(Png, WritesTheSmallestKindThatHoldsEveryPixel) {
    struct TCase {
        const char* Id;
        QImage Image;
        mathpic::picture::TPngKind Kind;
    };
    QImage gray8(9, 4, QImage::Format_Grayscale8);
    gray8.fill(77);
    QImage clear(7, 5, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QImage someClear = Colours(100).convertToFormat(QImage::Format_ARGB32);
    // Masks the alpha to 0 in every second pixel but keeps its colour. The comparison below covers
    // all four channels, so the colour under a clear pixel must survive as well.
    for (int x = 1; x < 100; x += 2)
        someClear.setPixel(x, 0, someClear.pixel(x, 0) & 0xFFFFFFu);
    const QRgb white = qRgb(255, 255, 255), green = qRgb(0, 128, 0), blue = qRgb(0, 0, 255);
    using K = mathpic::picture::TPngKind;
    // k4 and k5 stand on either side of a palette's 256 entries. k8 has 256 opaque greys and 128
    // translucent ones, too many for a palette, so it needs grey with alpha. k10 has an alpha
    // channel in its format but no translucent pixel, so plain RGB is expected.
    const TCase cases[] = {
        {"k1 grey ramp", Ramp(white), K::Grey},
        {"k2 grey image format", gray8, K::Grey},
        {"k3 green ramp: 129 greens and white", Ramp(green), K::Palette},
        {"k4 256 colours", Colours(256), K::Palette},
        {"k5 257 colours", Colours(257), K::Rgb},
        {"k6 noise", Noise(40, 30, 7), K::Rgb},
        {"k7 few colours, some clear", someClear, K::Palette},
        {"k8 grey ramp, translucent pixels", Ramp(white, 128), K::GreyAlpha},
        {"k9 blue ramp, translucent pixels", Ramp(blue, 1), K::Rgba},
        {"k10 premultiplied, opaque",
         Ramp(blue).convertToFormat(QImage::Format_ARGB32_Premultiplied), K::Rgb},
        {"k11 premultiplied, translucent",
         Ramp(blue, 200).convertToFormat(QImage::Format_ARGB32_Premultiplied), K::Rgba},
        {"k12 all clear", clear, K::Palette},
    };
    mathpic::picture::TPngEncoder encoder; // one encoder for all: nothing may carry over
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        // A span owns nothing, so the file is decoded within this pass, before the encoder is used
        // again.
        std::span<const std::uint8_t> file = encoder.Encode(c.Image);
        EXPECT_EQ(int(encoder.Kind()), int(c.Kind));
        QImage decoded = QImage::fromData(file.data(), int(file.size()), "PNG");
        ASSERT_FALSE(decoded.isNull());
        // Both sides are converted to ARGB32, so the comparison is of colour and alpha and not of
        // storage formats.
        EXPECT_EQ(FirstArgbDifference(decoded.convertToFormat(QImage::Format_ARGB32),
                                      c.Image.convertToFormat(QImage::Format_ARGB32)),
                  "");
        // What counts is the pixels, not the source's format: an ARGB32 image that is opaque
        // throughout must come back without alpha.
        EXPECT_EQ(decoded.hasAlphaChannel(), AnyTranslucent(c.Image));
    }
}

TEST(Png, RefusesAnImageWithoutPixels) {
    // A default QImage is null, with zero width and height.
    EXPECT_THROW(mathpic::picture::EncodePng(QImage()), std::invalid_argument);
}

TEST(Png, FormulaPictureSurvivesUnchanged) {
    mathpic::picture::InitDrawFunc();
    mathpic::picture::SetDrawColor(mathpic::surface::clGreen);
    mathpic::picture::SetTailColor(mathpic::surface::clBlue);
    mathpic::picture::SetDrawSize(12);
    // Antialiased text in three colours on white, with a caption beyond ASCII: a real picture
    // beside the made-up patterns above.
    auto bmp = mathpic::picture::ExprBitmap("ПФ: ", "4/p+9.6/(p+1)-19.2/(p+2)+5.6/(p+4)", "  ");
    mathpic::picture::DoneDrawFunc();
    QImage decoded = QImage::fromData(mathpic::picture::EncodePng(bmp->Image()), "PNG");
    // The bitmap is still read after DoneDrawFunc; the test owns it, not the session.
    EXPECT_EQ(FirstDifference(decoded, bmp->Image()), "");
}

} // namespace
