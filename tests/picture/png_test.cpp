// The PNG encoder: what it writes decodes to the same pixels and resolution, for any size and
// any colours, and the picture service's pictures survive it unchanged.
#include "picture/picture.h"
#include "picture/png.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <string>

namespace {

// Colours that change in every byte from pixel to pixel, so filtering wraps around.
QImage Noise(int w, int h, std::uint32_t seed) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            img.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    return img;
}

std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "size " + std::to_string(a.width()) + "x" + std::to_string(a.height()) +
               " against " + std::to_string(b.width()) + "x" + std::to_string(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

TEST(Png, DecodesToTheSamePixels) {
    struct TCase {
        const char* Id;
        QImage Image;
    };
    QImage white(300, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    const TCase cases[] = {
        {"n1 one pixel", Noise(1, 1, 1)},    {"n2 one row", Noise(257, 1, 2)},
        {"n3 one column", Noise(1, 300, 3)}, {"n4 noise", Noise(123, 77, 4)},
        {"n5 wide", Noise(5000, 3, 5)},      {"n6 white", white},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        QImage decoded = QImage::fromData(picture::EncodePng(c.Image), "PNG");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_FALSE(decoded.hasAlphaChannel());
        EXPECT_EQ(FirstDifference(decoded, c.Image), "");
    }
}

TEST(Png, KeepsTheResolution) {
    QImage img = Noise(10, 10, 6);
    img.setDotsPerMeterX(7559); // 192 dpi
    img.setDotsPerMeterY(3780);
    QImage decoded = QImage::fromData(picture::EncodePng(img), "PNG");
    EXPECT_EQ(decoded.dotsPerMeterX(), 7559);
    EXPECT_EQ(decoded.dotsPerMeterY(), 3780);
}

TEST(Png, DropsAlphaAndTakesOtherFormats) {
    QImage argb(20, 5, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 200, 30, 255));
    argb.setPixel(3, 2, qRgba(1, 2, 3, 255));
    QImage decoded = QImage::fromData(picture::EncodePng(argb), "PNG");
    ASSERT_FALSE(decoded.isNull());
    EXPECT_FALSE(decoded.hasAlphaChannel());
    EXPECT_EQ(FirstDifference(decoded, argb), "");

    QImage gray(9, 4, QImage::Format_Grayscale8);
    gray.fill(77);
    EXPECT_EQ(FirstDifference(QImage::fromData(picture::EncodePng(gray), "PNG"), gray), "");
}

TEST(Png, FormulaPictureSurvivesUnchanged) {
    picture::InitDrawFunc();
    picture::SetDrawColor(surface::clGreen);
    picture::SetTailColor(surface::clBlue);
    picture::SetDrawSize(12);
    auto bmp = picture::ExprBitmap("ПФ: ", "4/p+9.6/(p+1)-19.2/(p+2)+5.6/(p+4)", "  ");
    picture::DoneDrawFunc();
    QImage decoded = QImage::fromData(picture::EncodePng(bmp->Image()), "PNG");
    EXPECT_EQ(FirstDifference(decoded, bmp->Image()), "");
}

} // namespace
