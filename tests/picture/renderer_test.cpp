// The renderer: the picture's layout against its pixels (side, axis, baseline), transparent and
// coloured backgrounds, margins, strictness, the decimal point, painting through a painter,
// the QString calls, styles out of range; and the module-level calls over it: the same
// pictures, sessions that nest and repeat, helpers that leave the caller's session alone.
#include "engine/expr_text.h"
#include "picture/picture.h"
#include "picture/renderer.h"
#include "support/pictures.h"
#include "translator/expr_builder.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

#include <string>
#include <vector>

namespace {

using mathpic::picture::TPictureLayout;
using mathpic::picture::TRenderer;
using mathpic::picture::TRenderStyle;

TRenderStyle Lenient(int points = 12) {
    TRenderStyle style;
    style.Points = points;
    style.Strict = false;
    return style;
}

// Rows holding a pixel darker than half grey: the letters' bodies, without the faint edges
// of antialiasing.
std::vector<int> DarkRows(const QImage& image) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// The row with the most dark pixels.
int FullestRow(const QImage& image) {
    int best = -1, bestCount = -1;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
        if (count > bestCount) best = y, bestCount = count;
    }
    return best;
}

TEST(Renderer, LayoutIsThePicturesSide) {
    struct TCase {
        const char* Id;
        const char* Formula;
        const char* Caption;
        int Points;
        int Resolution;
        int Margin;
    };
    const TCase cases[] = {
        {"s1 letter", "x", "", 12, 96, 5},
        {"s2 fraction with caption", "2/p-1/(p+2)", "ПФ: ", 12, 96, 5},
        {"s3 matrix, large", "!(matrix(2,2,a,b,c,d))", "", 40, 96, 5},
        {"s4 dense", "summa(1/k^2,k=1,inf)", "", 12, 192, 5},
        {"s5 no margin", "sqrt(x)", "", 12, 96, 0},
        {"s6 wide margin", "a+b", "", 12, 96, 40},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        TRenderStyle style = Lenient(c.Points);
        style.Resolution = c.Resolution;
        style.Margin = c.Margin;
        TRenderer renderer(style);
        TPictureLayout layout = renderer.Layout(c.Formula, c.Caption);
        QImage image = renderer.Render(c.Formula, c.Caption);
        EXPECT_EQ(layout.Width, image.width());
        EXPECT_EQ(layout.Height, image.height());
        EXPECT_GT(layout.Axis, c.Margin);
        EXPECT_LT(layout.Baseline, layout.Height - c.Margin);
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, c.Resolution, 0.5);
    }
}

TEST(Renderer, AxisIsTheBarAndBaselineWhereTheLettersStand) {
    TRenderer renderer(Lenient(24));
    // A plain letter: its body ends on the row above the baseline, the axis runs through it.
    TPictureLayout letter = renderer.Layout("x");
    std::vector<int> rows = DarkRows(renderer.Render("x"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(letter.Baseline, rows.back() + 1);
    EXPECT_GT(letter.Axis, rows.front());
    EXPECT_LT(letter.Axis, rows.back());
    // A power: the exponent lowers the line; the x still stands on the baseline.
    TPictureLayout power = renderer.Layout("x^2");
    rows = DarkRows(renderer.Render("x^2"));
    EXPECT_EQ(power.Baseline, rows.back() + 1);
    EXPECT_GT(power.Baseline, letter.Baseline);
    EXPECT_EQ(power.Baseline - power.Axis, letter.Baseline - letter.Axis);
    // A fraction: its bar (with the plus after it) is the axis, and the line's letters keep
    // their distance from it.
    TPictureLayout fraction = renderer.Layout("a/b+x");
    EXPECT_EQ(FullestRow(renderer.Render("a/b+x")), fraction.Axis);
    EXPECT_EQ(fraction.Baseline - fraction.Axis, letter.Baseline - letter.Axis);
    EXPECT_GT(fraction.Axis, letter.Axis);
    // The margin moves both rows by itself.
    TRenderStyle wide = Lenient(24);
    wide.Margin = 20;
    TPictureLayout moved = TRenderer(wide).Layout("a/b+x");
    EXPECT_EQ(moved.Axis, fraction.Axis + 15);
    EXPECT_EQ(moved.Baseline, fraction.Baseline + 15);
}

// One call gives the picture and the layout the two calls give, and the rows around the
// baseline add up to the formula's box.
TEST(Renderer, RenderWithLayoutIsRenderAndLayoutAtOnce) {
    const char* const formulas[] = {"x", "a/b+x", "x_1^2", "summa(1/k^2,k=1,inf)"};
    TRenderStyle style = Lenient(18);
    style.Margin = 7;
    TRenderer renderer(style);
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        mathpic::picture::TRenderedPicture both = renderer.RenderWithLayout(formula, "y: ");
        TPictureLayout layout = renderer.Layout(formula, "y: ");
        EXPECT_EQ(testing_support::FirstDifference(both.Image, renderer.Render(formula, "y: ")),
                  "");
        EXPECT_EQ(both.Layout.Width, layout.Width);
        EXPECT_EQ(both.Layout.Height, layout.Height);
        EXPECT_EQ(both.Layout.Axis, layout.Axis);
        EXPECT_EQ(both.Layout.Baseline, layout.Baseline);
        EXPECT_EQ(layout.Ascent, layout.Baseline - style.Margin);
        EXPECT_EQ(layout.Depth, layout.Height - style.Margin - layout.Baseline);
        EXPECT_GT(layout.Ascent, 0);
        EXPECT_GT(layout.Depth, 0); // the cell's descent at least
        EXPECT_EQ(both.Layout.Ascent, layout.Ascent);
        EXPECT_EQ(both.Layout.Depth, layout.Depth);
    }
    // a sum with limits below goes deeper than a letter
    EXPECT_GT(renderer.Layout("summa(1/k^2,k=1,inf)").Depth, renderer.Layout("x").Depth);
}

// The columns and rows holding a pixel darker than half grey: left, top, right, bottom.
QRect InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

// A dense picture is the logical layout scaled: the same layout at every ratio, ratio times
// the pixels, the ink where the single picture's ink lies times the ratio, the margin kept
// in logical pixels.
TEST(Renderer, DevicePixelRatioScalesTheLogicalLayout) {
    const char* const quadratic = "x=(-b+-SQRT(b^2-4*a*c))/(2*a)+1/2";
    TRenderStyle style = Lenient(12);
    style.Margin = 8;
    const TPictureLayout single = TRenderer(style).Layout(quadratic);
    const QRect singleInk = InkBox(TRenderer(style).Render(quadratic));
    for (double ratio : {1.25, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        TRenderStyle dense = style;
        dense.DevicePixelRatio = ratio;
        mathpic::picture::TRenderedPicture picture = TRenderer(dense).RenderWithLayout(quadratic);
        const TPictureLayout& layout = picture.Layout;
        EXPECT_EQ(layout.Width, single.Width);
        EXPECT_EQ(layout.Height, single.Height);
        EXPECT_EQ(layout.Axis, single.Axis);
        EXPECT_EQ(layout.Baseline, single.Baseline);
        EXPECT_EQ(layout.Ascent, single.Ascent);
        EXPECT_EQ(layout.Depth, single.Depth);
        EXPECT_EQ(TRenderer(dense).Layout(quadratic).Width, single.Width);
        const QImage& image = picture.Image;
        EXPECT_EQ(image.devicePixelRatio(), ratio);
        EXPECT_EQ(image.width(), int(std::ceil(single.Width * ratio)));
        EXPECT_EQ(image.height(), int(std::ceil(single.Height * ratio)));
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 96 * ratio, 0.5);
        // the ink, margin and all, is the single picture's scaled, to a device pixel or two
        QRect ink = InkBox(image);
        EXPECT_NEAR(ink.left(), singleInk.left() * ratio, 2);
        EXPECT_NEAR(ink.top(), singleInk.top() * ratio, 2);
        EXPECT_NEAR(ink.right() + 1, (singleInk.right() + 1) * ratio, 2);
        EXPECT_NEAR(ink.bottom() + 1, (singleInk.bottom() + 1) * ratio, 2);
    }
    // at twice the pixels the fraction bar of one row lies on the two rows of twice its row
    TRenderStyle twice = Lenient(12);
    twice.DevicePixelRatio = 2;
    const int axis = TRenderer(Lenient(12)).Layout("a/b+x").Axis;
    QImage image = TRenderer(twice).Render("a/b+x");
    EXPECT_EQ(FullestRow(image) / 2, axis);
    // and a style out of range is refused
    for (double ratio : {0.0, 0.2, 17.0, std::nan("")}) {
        TRenderStyle bad = Lenient(12);
        bad.DevicePixelRatio = ratio;
        EXPECT_THROW(TRenderer{bad}, std::out_of_range) << ratio;
    }
}

TEST(Renderer, TransparentBackgroundKeepsOnlyTheInk) {
    TRenderStyle style = Lenient(20);
    style.FormulaColor = QColor(0, 128, 0);
    style.TailColor = Qt::blue;
    TRenderStyle clear = style;
    clear.Background = Qt::transparent;
    const char* formula = "summa(1/k^2,k=1,inf)=sqrt(pi)";
    QImage onWhite = TRenderer(style).Render(formula, "S: ", " end");
    QImage picture = TRenderer(clear).Render(formula, "S: ", " end");
    ASSERT_TRUE(picture.hasAlphaChannel());
    ASSERT_EQ(picture.size(), onWhite.size());
    int clearPixels = 0, inkPixels = 0;
    QImage composed(picture.size(), QImage::Format_RGB32);
    composed.fill(Qt::white);
    QPainter(&composed).drawImage(0, 0, picture);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            int alpha = qAlpha(picture.pixel(x, y));
            clearPixels += alpha == 0;
            inkPixels += alpha == 255;
            QRgb a = composed.pixel(x, y), b = onWhite.pixel(x, y);
            ASSERT_LE(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b)),
                      6)
                << x << "," << y;
        }
    EXPECT_GT(clearPixels, picture.width() * picture.height() / 2);
    EXPECT_GT(inkPixels, 50);
    for (int x = 0; x < picture.width(); ++x)
        EXPECT_EQ(qAlpha(picture.pixel(x, 0)), 0);
}

// The alpha of the formula, tail and caption colours is kept: translucent ink on white is
// lighter than the same ink opaque, and alone on a clear background it is as clear as its
// colour.
TEST(Renderer, TranslucentColoursKeepTheirAlpha) {
    struct TCase {
        const char* Id;
        QColor TRenderStyle::*Colour;
        const char* Formula;
        const char* Caption;
        const char* Tail;
    };
    const TCase cases[] = {
        {"formula", &TRenderStyle::FormulaColor, "a/b", "", ""},
        {"caption", &TRenderStyle::CaptionColor, "x", "ab", ""},
        {"tail", &TRenderStyle::TailColor, "x", "", "ab"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        TRenderStyle style = Lenient(24);
        style.FormulaColor = style.CaptionColor = style.TailColor = Qt::transparent;
        style.*c.Colour = QColor(0, 0, 0, 96);
        QImage translucent = TRenderer(style).Render(c.Formula, c.Caption, c.Tail);
        int darkest = 255;
        for (int y = 0; y < translucent.height(); ++y)
            for (int x = 0; x < translucent.width(); ++x)
                darkest = std::min(darkest, qGray(translucent.pixel(x, y)));
        EXPECT_NEAR(darkest, 255 - 96, 3); // the fullest ink is the colour over white
        style.Background = Qt::transparent;
        QImage clear = TRenderer(style).Render(c.Formula, c.Caption, c.Tail);
        int mostAlpha = 0;
        for (int y = 0; y < clear.height(); ++y)
            for (int x = 0; x < clear.width(); ++x)
                mostAlpha = std::max(mostAlpha, qAlpha(clear.pixel(x, y)));
        EXPECT_NEAR(mostAlpha, 96, 3);
        // a fully transparent colour draws nothing
        style.Background = Qt::white;
        style.*c.Colour = Qt::transparent;
        EXPECT_TRUE(testing_support::WhiteBox(TRenderer(style).Render(c.Formula, c.Caption, c.Tail),
                                              0, 0, translucent.width(), translucent.height()));
    }
}

// Captions and tails take any character an installed face has: beyond the code page they are
// drawn as text of their own, as wide as their characters; a character no face has and
// malformed UTF-8 are refused with the piece they are in.
TEST(Renderer, CaptionsAndTailsInAnyUnicode) {
    TRenderer renderer(Lenient(20));
    const QImage plain = renderer.Render("x");
    for (const char* text : {"✓ ", "→ ", "日本"}) {
        SCOPED_TRACE(text);
        QImage captioned = renderer.Render("x", text);
        QImage tailed = renderer.Render("x", "", text);
        EXPECT_GT(captioned.width(), plain.width());
        EXPECT_EQ(captioned.width(), tailed.width());
        EXPECT_FALSE(testing_support::WhiteBox(captioned, 0, 0, captioned.width() - plain.width(),
                                               captioned.height()));
    }
    // a caption the code page holds is drawn as before, as a variable's text
    EXPECT_EQ(renderer.Render("x", "ab").width(), TRenderer(Lenient(20)).Render("x", "ab").width());
    struct TBad {
        const char* Caption;
        const char* Tail;
        const char* Piece;
    };
    for (const TBad& bad : {TBad{"\xCD\x78", "", "caption"}, TBad{"", "a\xFF", "tail"},
                            TBad{"\xCD\xB8", "", "caption"}, TBad{"", "ab\xCD\xB8", "tail"}}) {
        try {
            renderer.Render("x", bad.Caption, bad.Tail);
            ADD_FAILURE() << "accepted " << bad.Piece;
        } catch (const mathpic::picture::ETextEncoding& e) {
            EXPECT_EQ(std::string(e.what()).rfind(bad.Piece, 0), 0u) << e.what();
        }
    }
}

TEST(Renderer, BackgroundColourFillsThePicture) {
    TRenderStyle style = Lenient();
    style.Background = QColor(255, 255, 200);
    QImage image = TRenderer(style).Render("a+b");
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 200));
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 200));
}

TEST(Renderer, RefusalSpeaksTheStylesLanguage) {
    mathpic::picture::TRenderStyle style;
    for (auto [language, message] : {std::pair{mathpic::translator::TMessageLanguage::Russian,
                                               "Недопустимый символ в позиции 6"},
                                     std::pair{mathpic::translator::TMessageLanguage::English,
                                               "Invalid character at position 6"}}) {
        style.Messages = language;
        try {
            mathpic::picture::TRenderer(style).Render("a<=b+)");
            ADD_FAILURE() << "rendered";
        } catch (const mathpic::translator::EIncorrectExpr& e) {
            EXPECT_EQ(std::string(e.what()), message);
            EXPECT_EQ(e.Code(), mathpic::translator::TErrorCode::InvalidChar);
            EXPECT_EQ(e.Position(), 6);
        }
    }
}

TEST(Renderer, StrictRefusesWhatIsNotReadToItsEnd) {
    TRenderStyle strict;
    TRenderer lenient(Lenient());
    EXPECT_EQ(lenient.Render("2x+1").size(), lenient.Render("2").size());
    try {
        TRenderer(strict).Render("2x+1");
        FAIL() << "no exception";
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_TRUE(e.NotReadToEnd());
        EXPECT_STREQ(e.what(), "Недопустимый символ в позиции 2");
    }
    EXPECT_THROW(TRenderer(strict).Layout("a b"), mathpic::translator::EIncorrectExpr);
    EXPECT_NO_THROW(TRenderer(strict).Render("a, b"));
    EXPECT_THROW(TRenderer(lenient).Render("a+)"), mathpic::translator::EIncorrectExpr);
}

TEST(Renderer, DecimalPointOfTheStyle) {
    TRenderStyle point = Lenient(), comma = Lenient();
    point.DecimalPoint = '.';
    comma.DecimalPoint = ',';
    QImage withPoint = TRenderer(point).Render("2.5+x");
    QImage withComma = TRenderer(comma).Render("2.5+x");
    EXPECT_FALSE(testing_support::SamePixels(withPoint, withComma));
    // The locale's separator otherwise, which a thread's scope may set.
    mathpic::engine::TDecimalPointScope scope(',');
    EXPECT_TRUE(testing_support::SamePixels(TRenderer(Lenient()).Render("2.5+x"), withComma));
    EXPECT_TRUE(testing_support::SamePixels(TRenderer(point).Render("2.5+x"), withPoint));
}

TEST(Renderer, QStringCallsReadUtf16) {
    TRenderer renderer(Lenient());
    QString caption = QStringLiteral("Матрица: ");
    EXPECT_EQ(renderer.Render(u"x^2+Путь", caption, u"  "),
              renderer.Render("x^2+Путь", "Матрица: ", "  "));
    TPictureLayout a = renderer.Layout(QString("a/b"));
    TPictureLayout b = renderer.Layout("a/b");
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Baseline, b.Baseline);
    EXPECT_THROW(renderer.Render(u"x", u"\u0378"), mathpic::picture::ETextEncoding); // in no face
}

TEST(Renderer, PaintsThroughAPainterAtItsCorner) {
    TRenderStyle style = Lenient(16);
    style.Background = QColor(200, 220, 255);
    TRenderer renderer(style);
    TPictureLayout layout = renderer.Layout("a/b+1");
    QImage board(layout.Width + 40, layout.Height + 30, QImage::Format_RGB32);
    board.fill(Qt::white);
    QPainter painter(&board);
    painter.setPen(Qt::red);
    renderer.Paint(painter, QPointF(25, 10), "a/b+1");
    EXPECT_TRUE(painter.transform().isIdentity());
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    painter.end();
    QRect box(25, 10, layout.Width, layout.Height);
    int ink = 0;
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) {
            QRgb p = board.pixel(x, y);
            if (!box.contains(x, y))
                ASSERT_EQ(p, qRgb(255, 255, 255)) << x << "," << y;
            else if (qGray(p) < 100)
                ++ink;
        }
    EXPECT_EQ(board.pixel(box.left(), box.top()), qRgb(200, 220, 255));
    EXPECT_EQ(board.pixel(box.right(), box.bottom()), qRgb(200, 220, 255));
    EXPECT_GT(ink, 20);
}

// The programs' frame: on the edge pixels, in the pen the painting left (the formula colour
// once a line such as a fraction bar was drawn, black when none was), over the picture the
// style draws without it; the same in Render and Paint, and the module-level helper's.
TEST(Renderer, FrameLiesOnTheEdgeInThePenThePaintingLeft) {
    struct TCase {
        const char* Formula;
        QRgb Frame;
    } cases[] = {{"a/b", qRgb(0, 128, 0)}, {"x", qRgb(0, 0, 0)}, {"sqrt(x)+1", qRgb(0, 128, 0)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        TRenderStyle style = Lenient();
        style.FormulaColor = QColor(0, 128, 0);
        style.TailColor = Qt::blue;
        TRenderStyle framedStyle = style;
        framedStyle.Frame = true;
        const TRenderer plain(style), framed(framedStyle);
        QImage without = plain.Render(c.Formula, "F: ", "  ");
        QImage with = framed.Render(c.Formula, "F: ", "  ");
        TPictureLayout layout = framed.Layout(c.Formula, "F: ", "  ");
        ASSERT_EQ(with.size(), without.size());
        EXPECT_EQ(QSize(layout.Width, layout.Height), with.size());

        QImage painted(with.size(), QImage::Format_RGB32);
        painted.fill(Qt::red);
        {
            QPainter painter(&painted);
            framed.Paint(painter, QPointF(0, 0), c.Formula, "F: ", "  ");
        }
        for (const QImage* image : {&with, &painted}) {
            const int w = image->width(), h = image->height();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    QRgb p = image->pixel(x, y) & 0xFFFFFF;
                    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                        ASSERT_EQ(p, c.Frame & 0xFFFFFF) << x << "," << y;
                    } else if (image == &with) {
                        ASSERT_EQ(p, without.pixel(x, y) & 0xFFFFFF) << x << "," << y;
                    }
                }
        }
        EXPECT_TRUE(testing_support::SamePixels(
            with,
            testing_support::PictureAsBefore(12, mathpic::surface::clGreen,
                                             mathpic::surface::clBlue, "F: ", c.Formula, "  ")));
    }
}

TEST(Renderer, RefusesAStyleOutOfRange) {
    struct TCase {
        const char* Id;
        void (*Change)(TRenderStyle&);
        bool Range; // std::out_of_range, else std::invalid_argument
    };
    const TCase cases[] = {
        {"r1 size 0", [](TRenderStyle& s) { s.Points = 0; }, true},
        {"r2 size 1001", [](TRenderStyle& s) { s.Points = 1001; }, true},
        {"r3 resolution 23", [](TRenderStyle& s) { s.Resolution = 23; }, true},
        {"r4 resolution 1201", [](TRenderStyle& s) { s.Resolution = 1201; }, true},
        {"r5 margin -1", [](TRenderStyle& s) { s.Margin = -1; }, true},
        {"r6 margin 1001", [](TRenderStyle& s) { s.Margin = 1001; }, true},
        {"r7 decimal point ;", [](TRenderStyle& s) { s.DecimalPoint = ';'; }, false},
        {"r8 invalid colour", [](TRenderStyle& s) { s.FormulaColor = QColor(); }, false},
        {"r9 invalid background", [](TRenderStyle& s) { s.Background = QColor(); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        TRenderStyle style;
        c.Change(style);
        if (c.Range)
            EXPECT_THROW(TRenderer{style}, std::out_of_range);
        else
            EXPECT_THROW(TRenderer{style}, std::invalid_argument);
    }
    TRenderStyle edges;
    edges.Points = 1000;
    edges.Resolution = 24;
    edges.Margin = 0;
    EXPECT_NO_THROW(TRenderer{edges});
}

TEST(Renderer, TooLargeAPictureIsRefused) {
    TRenderStyle style = Lenient(240);
    style.Resolution = 1200;
    EXPECT_THROW(TRenderer(style).Render("a+b+c+d+e+f"), mathpic::picture::EPictureTooLarge);
    EXPECT_THROW(TRenderer(style).Layout("a+b+c+d+e+f"), mathpic::picture::EPictureTooLarge);
}

// A size is drawn as given or refused with the em it would have: never at another size.
TEST(Renderer, RefusesASizeItsFontCannotBeDrawnAt) {
    struct TCase {
        double Points;
        int Dpi;
        const char* Message; // nullptr: drawn
    };
    const TCase cases[] = {
        {1, 24,
         "picture: 1 point at 24 dpi is a font of 0.333 pixels per em, less than the 1 "
         "pixel a font can be drawn at"},
        {1, 36, nullptr}, // half a pixel rounds to one
        {1.5, 24, nullptr},
        {300, 1200,
         "picture: 300 points at 1200 dpi is a font of 5000 pixels per em, more than "
         "the 4096 a font can be drawn at"},
        {1000, 1200,
         "picture: 1000 points at 1200 dpi is a font of 16667 pixels per em, more "
         "than the 4096 a font can be drawn at"},
        {245, 1200, nullptr},
        {1000, 294, nullptr},
        {1000, 296,
         "picture: 1000 points at 296 dpi is a font of 4111 pixels per em, more than "
         "the 4096 a font can be drawn at"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Points << " pt at " << c.Dpi << " dpi");
        TRenderStyle style = Lenient();
        style.Points = c.Points;
        style.Resolution = c.Dpi;
        if (!c.Message) {
            EXPECT_NO_THROW(mathpic::picture::CheckFontSize(c.Points, c.Dpi));
            EXPECT_GT(TRenderer(style).Layout("x").Height, 0);
            continue;
        }
        try {
            TRenderer renderer(style);
            ADD_FAILURE() << "a renderer of the style was made";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
        EXPECT_THROW(mathpic::picture::CheckFontSize(c.Points, c.Dpi), std::out_of_range);
    }
    // the two sizes that were drawn alike differ now or are refused
    TRenderStyle small = Lenient(1), large = Lenient(12);
    small.Resolution = 36;
    EXPECT_LT(TRenderer(small).Layout("x").Height, TRenderer(large).Layout("x").Height);
}

// ---- the module-level calls over the renderer ----

// The facade's picture at the given size and colours, in a session of its own.
QImage FacadePicture(int points, mathpic::surface::TColor color, const std::string& formula) {
    mathpic::picture::TDrawSession session;
    mathpic::picture::SetDrawSize(points);
    mathpic::picture::SetDrawColor(color);
    return mathpic::picture::ExprBitmap("", formula, " ")->Image().copy();
}

TEST(Sessions, FacadeDrawsTheRenderersPicture) {
    TRenderStyle style = Lenient(20);
    style.FormulaColor = QColor(0, 128, 0);
    for (const char* formula : {"2/p-1/(p+2)", "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))", "x_1^2"}) {
        SCOPED_TRACE(formula);
        EXPECT_TRUE(
            testing_support::SamePixels(FacadePicture(20, mathpic::surface::clGreen, formula),
                                        TRenderer(style).Render(formula, "", " ")));
    }
}

TEST(Sessions, RefuseASizeTheirFontCannotBeDrawnAt) {
    mathpic::picture::TDrawSession session;
    mathpic::picture::SetDrawSize(1);
    mathpic::picture::SetDrawResolution(24);
    try {
        mathpic::picture::ExprBitmap("", "x", "");
        ADD_FAILURE() << "drawn";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "picture: 1 point at 24 dpi is a font of 0 pixels per em, less "
                               "than the 1 pixel a font can be drawn at");
    }
    mathpic::picture::SetDrawSize(300);
    mathpic::picture::SetDrawResolution(1200);
    EXPECT_THROW(mathpic::picture::ExprPictureSize("", "x", ""), std::out_of_range);
    mathpic::picture::SetDrawSize(12);
    EXPECT_NO_THROW(mathpic::picture::ExprBitmap("", "x", ""));
}

TEST(Sessions, NestedSessionsRestoreTheOuterSettings) {
    const QImage large = FacadePicture(20, mathpic::surface::clBlue, "a/b");
    const QImage small = FacadePicture(12, mathpic::surface::clBlack, "a/b");
    const QImage fresh = [] {
        mathpic::picture::TDrawSession session;
        return mathpic::picture::ExprBitmap("", "a/b", " ")->Image().copy();
    }();
    mathpic::picture::TDrawSession outer;
    mathpic::picture::SetDrawSize(20);
    mathpic::picture::SetDrawColor(mathpic::surface::clBlue);
    {
        mathpic::picture::TDrawSession inner; // fresh settings, the outer ones untouched
        EXPECT_TRUE(testing_support::SamePixels(
            mathpic::picture::ExprBitmap("", "a/b", " ")->Image(), fresh));
        mathpic::picture::SetDrawSize(12);
        EXPECT_TRUE(testing_support::SamePixels(
            mathpic::picture::ExprBitmap("", "a/b", " ")->Image(), small));
    }
    EXPECT_TRUE(
        testing_support::SamePixels(mathpic::picture::ExprBitmap("", "a/b", " ")->Image(), large));
}

TEST(Sessions, HelpersLeaveTheCallersSessionAlone) {
    const QImage large = FacadePicture(20, mathpic::surface::clBlue, "x^2");
    mathpic::picture::TDrawSession session;
    mathpic::picture::SetDrawSize(20);
    mathpic::picture::SetDrawColor(mathpic::surface::clBlue);
    TRenderStyle framedStyle = Lenient(12);
    framedStyle.Frame = true;
    const TRenderer framed(framedStyle);
    EXPECT_FALSE(framed.Render("a", "", " ").isNull());
    EXPECT_GT(framed.Layout("a", "", " ").Width, 0);
    QImage board(200, 100, QImage::Format_RGB32);
    QPainter painter(&board);
    framed.Paint(painter, QPointF(0, 0), "a", "", " ");
    painter.end();
    EXPECT_TRUE(
        testing_support::SamePixels(mathpic::picture::ExprBitmap("", "x^2", " ")->Image(), large));
}

TEST(Sessions, RepeatedAndUnmatchedCallsAreWellDefined) {
    const QImage large = FacadePicture(20, mathpic::surface::clBlue, "a+b");
    // DoneDrawFunc without a session does nothing; drawing then still needs one.
    mathpic::picture::DoneDrawFunc();
    mathpic::picture::DoneDrawFunc();
    EXPECT_THROW(mathpic::picture::ExprBitmap("", "a+b", " "), std::logic_error);
    EXPECT_THROW(mathpic::picture::SetDrawSize(12), std::logic_error);
    // InitDrawFunc twice: two sessions; closing the second leaves the first as it was.
    mathpic::picture::InitDrawFunc();
    mathpic::picture::SetDrawSize(20);
    mathpic::picture::SetDrawColor(mathpic::surface::clBlue);
    mathpic::picture::InitDrawFunc();
    mathpic::picture::SetDrawSize(30);
    mathpic::picture::DoneDrawFunc();
    EXPECT_TRUE(
        testing_support::SamePixels(mathpic::picture::ExprBitmap("", "a+b", " ")->Image(), large));
    mathpic::picture::DoneDrawFunc();
    EXPECT_THROW(mathpic::picture::ExprBitmap("", "a+b", " "), std::logic_error);
    // A caller that never closes its sessions keeps drawing; the outermost ones are forgotten.
    for (int i = 0; i < mathpic::picture::kMaxSessions + 10; ++i) {
        mathpic::picture::InitDrawFunc();
        mathpic::picture::SetDrawSize(20);
        mathpic::picture::SetDrawColor(mathpic::surface::clBlue);
        ASSERT_TRUE(testing_support::SamePixels(
            mathpic::picture::ExprBitmap("", "a+b", " ")->Image(), large));
    }
    for (int i = 0; i < mathpic::picture::kMaxSessions; ++i)
        mathpic::picture::DoneDrawFunc();
    EXPECT_THROW(mathpic::picture::ExprBitmap("", "a+b", " "), std::logic_error);
}

} // namespace
