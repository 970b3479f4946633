// The whole picture: ExprBitmap against an oracle that paints the same tree on a bitmap kPad
// larger to the right and below and crops it. The same pixels, and nothing but white outside
// the crop, show that no ink of the formula is cut; the picture's own margins show that the
// left and top are white too; over the formula corpus, at the programs' settings and beyond
// 2000 x 1000 pixels.
#include "bench/formula_corpus.h"
#include "engine/expr_text.h"
#include "picture/picture.h"
#include "surface/codec.h"
#include "translator/expr_builder.h"
#include "translator/unicode_input.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <optional>
#include <string>

namespace {

using testing_support::FirstDifference;

constexpr int kPad = 64;
constexpr int kMargin = mathpic::picture::kMargin;

struct TSettings {
    const char* Id;
    int Points;
    int Dpi;
    mathpic::surface::TColor Color;
    mathpic::surface::TColor TailColor;
    const char* Caption;
    const char* Tail;
};

const TSettings kSettings[] = {
    {"s1 plain 12", 12, 96, mathpic::surface::clBlack, mathpic::surface::clBlack, "", ""},
    {"s2 plain 20", 20, 96, mathpic::surface::clBlack, mathpic::surface::clBlack, "", ""},
    {"s3 fractor", 12, 96, mathpic::surface::clGreen, mathpic::surface::clBlue, "ПФ: ", "  "},
    {"s4 mirrix", 20, 96, mathpic::surface::clGreen, mathpic::surface::clBlack,
     "Матрица инволюции: ", " "},
    {"s5 large 30 at 192 dpi", 30, 192, mathpic::surface::clBlack, mathpic::surface::clBlue, "W",
     "W"},
};

void PrintTo(const TSettings& s, std::ostream* os) {
    *os << s.Id;
}

// The picture service's picture; null when the formula is refused.
QImage Picture(const TSettings& s, const std::string& formula) {
    mathpic::picture::InitDrawFunc();
    mathpic::picture::SetDrawResolution(s.Dpi);
    mathpic::picture::SetDrawSize(s.Points);
    mathpic::picture::SetDrawColor(s.Color);
    mathpic::picture::SetTailColor(s.TailColor);
    std::unique_ptr<mathpic::surface::TBitmap> bmp;
    try {
        bmp = mathpic::picture::ExprBitmap(s.Caption, formula, s.Tail);
    } catch (const std::exception&) {
        mathpic::picture::DoneDrawFunc();
        return QImage();
    }
    QImage image = bmp->Image();
    mathpic::picture::DoneDrawFunc();
    return image;
}

// The oracle: the five-node chain of caption, formula and tail, coloured as the service
// colours it, painted with its box at (kMargin, kMargin) on a bitmap kPad larger to the right
// and below than the picture should be. (Painted at the same place: the rasteriser's
// antialiasing may differ by a level at other positions.)
struct TPadded {
    QImage Image;              // the whole padded bitmap
    int Width = 0, Height = 0; // the picture's side: the box and its margins
};

std::optional<TPadded> PaddedPicture(const TSettings& s, const std::string& formula) {
    auto to1251 = [](const std::string& utf8) { return *mathpic::surface::Utf8ToCp1251(utf8); };
    mathpic::engine::PExpr formulaNode;
    try {
        // as the service reads it: Unicode signs spelled out
        formulaNode =
            mathpic::translator::BuildUtf8(formula, mathpic::translator::TInputLanguage::Formula);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    mathpic::engine::PExpr chain = std::make_unique<mathpic::engine::TExprVar>("");
    chain->AddNext(std::make_unique<mathpic::engine::TExprSimple>(""));
    auto caption = std::make_unique<mathpic::engine::TExprVar>(to1251(s.Caption));
    auto tail = std::make_unique<mathpic::engine::TExprVar>(to1251(s.Tail));
    mathpic::engine::TExprClass *captionAt = caption.get(), *formulaAt = formulaNode.get(),
                                *tailAt = tail.get();
    chain->AddNext(std::move(caption));
    chain->AddNext(std::move(formulaNode));
    chain->AddNext(std::move(tail));
    captionAt->SetColor(mathpic::surface::clBlack);
    formulaAt->SetColor(s.Color);
    tailAt->SetColor(s.TailColor);
    mathpic::engine::TExprChain root(std::move(chain));

    mathpic::surface::TFont font;
    font.SetName("Comic Sans MS");
    font.SetPixelsPerInch(s.Dpi);
    font.SetSize(s.Points);
    font.SetColor(s.Color);
    mathpic::surface::TBitmap bitmap;
    bitmap.SetResolution(s.Dpi, s.Dpi);
    mathpic::surface::TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Style = mathpic::surface::TBrushStyle::Solid;
    canvas.Brush.Color = mathpic::surface::clWhite;
    root.SetCanvas(&canvas);
    root.SetFont(font);
    TPadded padded;
    padded.Width = std::max(1, root.Width() + 2 * kMargin);
    padded.Height = std::max(1, root.Height() + 2 * kMargin);
    if (padded.Width > mathpic::picture::kMaxSide || padded.Height > mathpic::picture::kMaxSide ||
        (long long)(padded.Width + kPad) * (padded.Height + kPad) > 40'000'000)
        return std::nullopt;
    bitmap.SetSize(padded.Width + kPad, padded.Height + kPad);
    root.Draw(kMargin, kMargin, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
    padded.Image = bitmap.Image();
    return padded;
}

bool Ink(const QImage& img, int x, int y) {
    return (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
}

bool HasInk(const QImage& img, int x1, int y1, int x2, int y2) {
    for (int y = std::max(0, y1); y < std::min(img.height(), y2); ++y)
        for (int x = std::max(0, x1); x < std::min(img.width(), x2); ++x)
            if (Ink(img, x, y)) return true;
    return false;
}

// What the whole-picture checks found; empty when the picture is the oracle's and its margins
// are white. The engine may reach one pixel beyond a node's box (the root's foot lies on the
// row below its box, and italic glyphs have a faint antialiased fringe beyond their ink
// box), so only the outer four pixels of the margin are white in every picture.
std::string WholePictureFault(const QImage& picture, const TPadded& oracle) {
    const QImage& all = oracle.Image;
    if (HasInk(all, 0, oracle.Height, all.width(), all.height()) ||
        HasInk(all, oracle.Width, 0, all.width(), all.height()))
        return "ink beyond the picture";
    if (std::string d = FirstDifference(picture, all.copy(0, 0, oracle.Width, oracle.Height));
        !d.empty())
        return d;
    int w = picture.width(), h = picture.height();
    if (w <= 2 * kMargin || h <= 2 * kMargin) return "";
    int white = kMargin - 1;
    if (HasInk(picture, 0, 0, w, white)) return "ink in the top margin";
    if (HasInk(picture, 0, h - white, w, h)) return "ink in the bottom margin";
    if (HasInk(picture, 0, 0, white, h)) return "ink in the left margin";
    if (HasInk(picture, w - white, 0, w, h)) return "ink in the right margin";
    return "";
}

class WholePicture : public ::testing::TestWithParam<TSettings> {};

TEST_P(WholePicture, CorpusIsDrawnWholeWithWhiteMargins) {
    const TSettings& s = GetParam();
    for (const corpus::TCase& c : corpus::AllCases()) {
        SCOPED_TRACE(c.Name + ": " + c.Formula.substr(0, 80));
        QImage picture = Picture(s, c.Formula);
        std::optional<TPadded> oracle = PaddedPicture(s, c.Formula);
        if (!oracle) continue; // rejected or refused as too large: no picture to compare
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(WholePictureFault(picture, *oracle), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, WholePicture, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return "s" + std::to_string(info.index + 1); });

// Ink that reaches the formula's box: the italic overhang of f, the descender of y, brackets,
// big operators and a root spanning the whole height. Every picture keeps it all, and over the
// table the ink comes to the box's edge on each side (the top only to the blank rows the
// font's cell keeps above its letters).
TEST(WholePictureEdges, InkAtTheBoxEdgesIsKeptInsideTheMargin) {
    const char* formulas[] = {
        "y+f",
        "!(MATRIX(2,2,a,b,c,d))",
        "SUMMA(a_k,k=1,n)",
        "INT(f(x),a,b)",
        "1/(p+2)",
        "[x]_f",
        "SQRT(x)",
        "A",
    };
    for (int points : {12, 20, 30, 48}) {
        SCOPED_TRACE(points);
        int top = 1 << 30, bottom = top, left = top, right = top; // nearest ink to each edge
        for (const char* formula : formulas) {
            SCOPED_TRACE(formula);
            TSettings s{"", points, 96, mathpic::surface::clBlack, mathpic::surface::clBlack,
                        "", ""};
            QImage picture = Picture(s, formula);
            std::optional<TPadded> oracle = PaddedPicture(s, formula);
            ASSERT_TRUE(oracle);
            EXPECT_EQ(WholePictureFault(picture, *oracle), "");
            int w = picture.width(), h = picture.height();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (Ink(picture, x, y)) {
                        top = std::min(top, y), bottom = std::min(bottom, h - 1 - y);
                        left = std::min(left, x), right = std::min(right, w - 1 - x);
                    }
        }
        EXPECT_LE(bottom, kMargin);
        EXPECT_LE(left, kMargin);
        EXPECT_LE(right, kMargin);
        EXPECT_LE(top, kMargin + 4);
    }
}

// Beyond 2000 x 1000 pixels the formula is still drawn to its end: ink reaches the far
// margins of pictures far wider or taller than that.
TEST(WholePictureEdges, LongFormulasAreDrawnToTheirEnd) {
    struct TCase {
        const char* Id;
        std::string Formula;
        bool Wide, Tall;
    };
    std::string polynomial = "x^60";
    for (int i = 59; i >= 1; --i)
        polynomial += "+" + std::to_string(i) + "*x^" + std::to_string(i);
    const TCase cases[] = {
        {"c1 60-term polynomial", polynomial, true, false},
        {"c2 wide sum", corpus::SumOf(120), true, false},
        {"c3 tall column", corpus::Column(50), false, true},
        {"c4 wide and tall", "(" + corpus::SumOf(45) + ")/" + corpus::Column(30), true, true},
    };
    const TSettings& s = kSettings[1];
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        QImage picture = Picture(s, c.Formula);
        ASSERT_FALSE(picture.isNull());
        int w = picture.width(), h = picture.height();
        ASSERT_EQ(w > 2000, c.Wide) << w;
        ASSERT_EQ(h > 1000, c.Tall) << h;
        EXPECT_TRUE(HasInk(picture, w - kMargin - 40, 0, w, h));
        EXPECT_TRUE(HasInk(picture, 0, h - kMargin - 40, w, h));
        std::optional<TPadded> oracle = PaddedPicture(s, c.Formula);
        ASSERT_TRUE(oracle);
        EXPECT_EQ(WholePictureFault(picture, *oracle), "");
    }
}

// The frame the programs draw after the picture reaches the far corner of a wide picture.
TEST(WholePictureEdges, CanvasDrawsOnTheWholePictureAfterwards) {
    mathpic::picture::InitDrawFunc();
    mathpic::picture::SetDrawSize(20);
    std::unique_ptr<mathpic::surface::TBitmap> bmp =
        mathpic::picture::ExprBitmap("", corpus::SumOf(120), "");
    ASSERT_GT(bmp->Width(), 2010);
    mathpic::surface::TCanvas& c = bmp->Canvas();
    c.Pen.Color = mathpic::surface::clBlack;
    c.MoveTo(0, 1);
    c.LineTo(bmp->Width(), 1);
    const QImage& img = bmp->Image();
    EXPECT_EQ(img.pixel(bmp->Width() - 1, 1) & 0xFFFFFF, 0u);
    mathpic::picture::DoneDrawFunc();
}

} // namespace
