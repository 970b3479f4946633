// The fitted picture (laid out first, only the final picture allocated, drawing cut at the
// working bounds) against the picture painted on the whole working bitmap: the same pixels
// over the formula corpus, at the programs' settings and beyond the working bounds.
#include "bench/formula_corpus.h"
#include "picture/picture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>

namespace {

struct TSettings {
    const char* Id;
    int Points;
    int Dpi;
    surface::TColor Color;
    surface::TColor TailColor;
    const char* Caption;
    const char* Tail;
    bool Framed; // the programs draw a frame with the pen the painting leaves
};

const TSettings kSettings[] = {
    {"s1 plain 12", 12, 96, surface::clBlack, surface::clBlack, "", "", false},
    {"s2 plain 20", 20, 96, surface::clBlack, surface::clBlack, "", "", false},
    {"s3 fractor", 12, 96, surface::clGreen, surface::clBlue, "ПФ: ", "  ", true},
    {"s4 mirrix", 20, 96, surface::clGreen, surface::clBlack, "Матрица инволюции: ", " ", true},
    {"s5 large 30 at 192 dpi", 30, 192, surface::clBlack, surface::clBlue, "W", "W", false},
};

void PrintTo(const TSettings& s, std::ostream* os) {
    *os << s.Id;
}

QImage Picture(const TSettings& s, const std::string& formula, bool reference) {
    picture::InitDrawFunc();
    picture::SetDrawResolution(s.Dpi);
    picture::SetDrawSize(s.Points);
    picture::SetDrawColor(s.Color);
    picture::SetTailColor(s.TailColor);
    std::unique_ptr<surface::TBitmap> bmp;
    try {
        bmp = reference ? picture::ExprBitmapReference(s.Caption, formula, s.Tail)
                        : picture::ExprBitmap(s.Caption, formula, s.Tail);
    } catch (const std::exception&) {
        // too large, or a reference case that shows a rejected formula
        picture::DoneDrawFunc();
        return QImage();
    }
    if (s.Framed) {
        surface::TCanvas& c = bmp->Canvas();
        int w = bmp->Width(), h = bmp->Height();
        c.MoveTo(0, 0);
        c.LineTo(w - 1, 0);
        c.LineTo(w - 1, h - 1);
        c.LineTo(0, h - 1);
        c.LineTo(0, 0);
    }
    QImage image = bmp->Image();
    picture::DoneDrawFunc();
    return image;
}

// The first pixel where two pictures differ, as text; empty when they are the same.
std::string FirstDifference(const QImage& fitted, const QImage& reference) {
    if (fitted.size() != reference.size())
        return "size " + std::to_string(fitted.width()) + "x" + std::to_string(fitted.height()) +
               " against " + std::to_string(reference.width()) + "x" +
               std::to_string(reference.height());
    for (int y = 0; y < fitted.height(); ++y)
        for (int x = 0; x < fitted.width(); ++x)
            if ((fitted.pixel(x, y) & 0xFFFFFF) != (reference.pixel(x, y) & 0xFFFFFF))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

bool HasInk(const QImage& img, int x1, int y1, int x2, int y2) {
    for (int y = std::max(0, y1); y < std::min(img.height(), y2); ++y)
        for (int x = std::max(0, x1); x < std::min(img.width(), x2); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

class FittedPicture : public ::testing::TestWithParam<TSettings> {};

TEST_P(FittedPicture, SamePixelsAsTheWorkingBitmap) {
    const TSettings& s = GetParam();
    int compared = 0;
    for (const corpus::TCase& c : corpus::AllCases()) {
        SCOPED_TRACE(c.Name + ": " + c.Formula.substr(0, 80));
        QImage reference = Picture(s, c.Formula, true);
        QImage fitted = Picture(s, c.Formula, false);
        ASSERT_EQ(fitted.isNull(), reference.isNull());
        if (reference.isNull()) continue; // no picture either way
        EXPECT_EQ(FirstDifference(fitted, reference), "");
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, FittedPicture, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return "s" + std::to_string(info.index + 1); });

// Formulas beyond the working bounds: ink reaches the cut and stops there, and the pixels
// beyond it stay white even though the picture extends further.
TEST(FittedPictureCut, InkEndsAtTheWorkingBounds) {
    struct TCase {
        const char* Id;
        std::string Formula;
        bool Wide, Tall;
    };
    const TCase cases[] = {
        {"c1 wide sum", corpus::SumOf(120), true, false},
        {"c2 tall column", corpus::Column(50), false, true},
        {"c3 wide and tall", "(" + corpus::SumOf(45) + ")/" + corpus::Column(30), true, true},
    };
    const TSettings& s = kSettings[1];
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        QImage fitted = Picture(s, c.Formula, false);
        ASSERT_FALSE(fitted.isNull());
        ASSERT_EQ(fitted.width() > picture::kWorkWidth, c.Wide) << fitted.width();
        ASSERT_EQ(fitted.height() > picture::kWorkHeight, c.Tall) << fitted.height();
        int w = picture::kWorkWidth, h = picture::kWorkHeight;
        if (c.Wide) {
            EXPECT_TRUE(HasInk(fitted, w - 40, 0, w, h));
            EXPECT_FALSE(HasInk(fitted, w, 0, fitted.width(), fitted.height()));
        }
        if (c.Tall) {
            EXPECT_TRUE(HasInk(fitted, 0, h - 40, w, h));
            EXPECT_FALSE(HasInk(fitted, 0, h, fitted.width(), fitted.height()));
        }
        EXPECT_EQ(FirstDifference(fitted, Picture(s, c.Formula, true)), "");
    }
}

// The frame the programs draw after the picture is not cut: the clip ends with the painting.
TEST(FittedPictureCut, CanvasDrawsBeyondTheWorkingBoundsAfterwards) {
    picture::InitDrawFunc();
    picture::SetDrawSize(20);
    std::unique_ptr<surface::TBitmap> bmp = picture::ExprBitmap("", corpus::SumOf(120), "");
    ASSERT_GT(bmp->Width(), picture::kWorkWidth + 10);
    surface::TCanvas& c = bmp->Canvas();
    c.Pen.Color = surface::clBlack;
    c.MoveTo(0, 1);
    c.LineTo(bmp->Width(), 1);
    const QImage& img = bmp->Image();
    EXPECT_EQ(img.pixel(bmp->Width() - 1, 1) & 0xFFFFFF, 0u);
    picture::DoneDrawFunc();
}

} // namespace
