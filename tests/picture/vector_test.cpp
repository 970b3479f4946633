// The vector form of a picture: the same drawing calls at the same coordinates as the raster
// form, the same side, and ink in the same places when painted onto an image.
#include "bench/formula_corpus.h"
#include "picture/picture.h"
#include "support/fixtures.h"
#include "surface/codec.h"
#include "translator/expr_builder.h"
#include "translator/unicode_input.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

namespace {

using mathpic::surface::TCanvas;

struct TSettings {
    int Points;
    int Dpi;
};

constexpr TSettings kSettings[] = {{12, 96}, {20, 96}, {12, 192}};

struct TSession {
    explicit TSession(const TSettings& s) {
        mathpic::picture::InitDrawFunc();
        mathpic::picture::SetDrawResolution(s.Dpi);
        mathpic::picture::SetDrawSize(s.Points);
        mathpic::picture::SetDrawColor(mathpic::surface::clGreen);
        mathpic::picture::SetTailColor(mathpic::surface::clBlue);
    }
    ~TSession() { mathpic::picture::DoneDrawFunc(); }
};

const std::string kCaption = "ПФ: ";
const std::string kTail = "  ";

// Every formula of the reference and of the programs, with the service's settings.
std::vector<corpus::TCase> Formulas() {
    std::vector<corpus::TCase> all = corpus::ReferenceCases();
    for (const auto& c : corpus::ProgramCases())
        all.push_back(c);
    return all;
}

// Darkness of each row and each column of an image on white.
struct TProfile {
    std::vector<double> Rows, Columns;
};

TProfile InkProfile(const QImage& image) {
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    TProfile p{std::vector<double>(grey.height()), std::vector<double>(grey.width())};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            double ink = 255 - row[x];
            p.Rows[y] += ink;
            p.Columns[x] += ink;
        }
    }
    return p;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double n = double(a.size()), ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        ma += a[i], mb += b[i];
    ma /= n, mb /= n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa == 0 || bb == 0 ? (aa == bb ? 1 : 0) : ab / std::sqrt(aa * bb);
}

// The box of the pixels darker than light grey, so faint antialiasing does not count.
QRect InkBox(const QImage& image) {
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.constScanLine(y)[x] < 160) box |= QRect(x, y, 1, 1);
    return box;
}

// The drawing calls of a formula's nodes drawn at (5, 5) on canvas.
std::vector<std::string> DrawLog(const std::string& formula, TCanvas& canvas) {
    mathpic::surface::TRecorder recorder;
    mathpic::engine::PExpr root =
        mathpic::translator::BuildUtf8(formula, mathpic::translator::TInputLanguage::Formula);
    testing_support::Attach(*root, canvas, testing_support::MakeFont("Comic Sans MS", -16));
    canvas.SetRecorder(&recorder);
    root->Draw(5, 5, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
    canvas.SetRecorder(nullptr);
    return recorder.Lines;
}

TEST(VectorPicture, BothModesRecordTheSameDrawingCalls) {
    for (const auto& c : Formulas()) {
        SCOPED_TRACE(c.Name + ": " + c.Formula);
        mathpic::surface::TBitmap bitmap;
        bitmap.SetSize(900, 500);
        std::vector<std::string> raster = DrawLog(c.Formula, bitmap.Canvas());

        QImage image(900, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas;
        canvas.SetPainter(&painter, image.width(), image.height());
        ASSERT_TRUE(canvas.IsVector());
        std::vector<std::string> vector = DrawLog(c.Formula, canvas);
        ASSERT_FALSE(raster.empty());
        EXPECT_EQ(vector, raster);
    }
}

// One shape drawn on a canvas with a red pen and a green brush.
using TShape = void (*)(TCanvas&);

struct TShapeCase {
    const char* Name;
    TShape Draw;
    int Slack; // pixels the outline may stand off where curves meet the grid differently
};

void Square(TCanvas& c) {
    mathpic::surface::TPoint pts[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    c.Polygon(pts);
}
void Triangle(TCanvas& c) {
    mathpic::surface::TPoint pts[] = {{3, 20}, {15, 2}, {27, 20}};
    c.Polygon(pts);
}
void Circle(TCanvas& c) {
    c.Ellipse(4, 4, 24, 24);
}
void Lens(TCanvas& c) {
    mathpic::surface::TPoint pts[] = {{2, 12},  {8, 0},  {20, 0}, {26, 12},
                                      {20, 24}, {8, 24}, {2, 12}};
    c.BeginPath();
    c.PolyBezier(pts);
    c.CloseFigure();
    c.EndPath();
    c.StrokeAndFillPath();
}
void Diagonal(TCanvas& c) {
    c.MoveTo(2, 3);
    c.LineTo(25, 17);
}

const TShapeCase kShapes[] = {
    {"square", Square, 0}, {"triangle", Triangle, 1}, {"circle", Circle, 1},
    {"lens", Lens, 1},     {"diagonal", Diagonal, 1},
};

QImage DrawShape(TShape draw, bool vector) {
    mathpic::surface::TBitmap bitmap;
    bitmap.SetSize(32, 32);
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas;
    TCanvas& c = vector ? canvas : bitmap.Canvas();
    if (vector) canvas.SetPainter(&painter, 32, 32);
    c.Pen.Color = mathpic::surface::clRed;
    c.Brush.Color = mathpic::surface::clGreen;
    draw(c);
    painter.end();
    return vector ? image : bitmap.Image().copy();
}

// Outlines pass through the pixel centres, so a shape covers the pixels its raster form does.
TEST(VectorPicture, ShapesCoverTheirRasterPixels) {
    for (const TShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.Name);
        QRect raster = InkBox(DrawShape(shape.Draw, false));
        QRect vector = InkBox(DrawShape(shape.Draw, true));
        ASSERT_FALSE(raster.isEmpty());
        EXPECT_LE(std::abs(raster.left() - vector.left()), shape.Slack);
        EXPECT_LE(std::abs(raster.top() - vector.top()), shape.Slack);
        EXPECT_LE(std::abs(raster.right() - vector.right()), shape.Slack);
        EXPECT_LE(std::abs(raster.bottom() - vector.bottom()), shape.Slack);
    }
}

TEST(VectorPicture, SideIsTheBitmapsSide) {
    for (const TSettings& s : kSettings)
        for (const auto& c : Formulas()) {
            SCOPED_TRACE(c.Name + " at " + std::to_string(s.Points) + " pt, " +
                         std::to_string(s.Dpi) + " dpi");
            TSession session(s);
            QSize bitmap = mathpic::picture::ExprBitmap(kCaption, c.Formula, kTail)->Image().size();
            EXPECT_EQ(mathpic::picture::ExprPictureSize(kCaption, c.Formula, kTail), bitmap);
            QImage image(bitmap, QImage::Format_RGB32);
            QPainter painter(&image);
            TCanvas canvas;
            EXPECT_EQ(mathpic::picture::ExprPaint(kCaption, c.Formula, kTail, painter, canvas),
                      bitmap);
        }
}

// Painted onto an image, the vector form differs from the bitmap only where outlines and
// text meet the pixel grid differently.
TEST(VectorPicture, InkStandsWhereTheBitmapsInkStands) {
    for (const TSettings& s : kSettings)
        for (const auto& c : Formulas()) {
            SCOPED_TRACE(c.Name + " at " + std::to_string(s.Points) + " pt, " +
                         std::to_string(s.Dpi) + " dpi");
            TSession session(s);
            QImage bitmap = mathpic::picture::ExprBitmap(kCaption, c.Formula, kTail)->Image();
            QImage image(bitmap.size(), QImage::Format_RGB32);
            image.fill(Qt::red); // the vector form paints its own white
            {
                QPainter painter(&image);
                TCanvas canvas;
                mathpic::picture::ExprPaint(kCaption, c.Formula, kTail, painter, canvas);
            }
            QRect a = InkBox(bitmap), b = InkBox(image);
            EXPECT_LE(std::abs(a.left() - b.left()), 1) << a.left() << " " << b.left();
            EXPECT_LE(std::abs(a.top() - b.top()), 1) << a.top() << " " << b.top();
            EXPECT_LE(std::abs(a.right() - b.right()), 1) << a.right() << " " << b.right();
            EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1) << a.bottom() << " " << b.bottom();
            TProfile pa = InkProfile(bitmap), pb = InkProfile(image);
            EXPECT_GT(Correlation(pa.Rows, pb.Rows), 0.98);
            EXPECT_GT(Correlation(pa.Columns, pb.Columns), 0.98);
        }
}

// Beyond 2000 x 1000 pixels the vector form draws the formula to its end as the bitmap does.
TEST(VectorPicture, LongFormulasAreDrawnWhole) {
    TSession session({20, 96});
    for (const std::string& formula : {corpus::SumOf(120), corpus::Column(50)}) {
        SCOPED_TRACE(formula.substr(0, 40));
        QImage bitmap = mathpic::picture::ExprBitmap("", formula, "")->Image();
        ASSERT_TRUE(bitmap.width() > 2000 || bitmap.height() > 1000);
        QImage image(bitmap.size(), QImage::Format_RGB32);
        {
            QPainter painter(&image);
            TCanvas canvas;
            mathpic::picture::ExprPaint("", formula, "", painter, canvas);
        }
        QRect a = InkBox(bitmap), b = InkBox(image);
        EXPECT_GT(a.right(), bitmap.width() - 50);
        EXPECT_GT(a.bottom(), bitmap.height() - 50);
        EXPECT_LE(std::abs(a.right() - b.right()), 1) << a.right() << " " << b.right();
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1) << a.bottom() << " " << b.bottom();
    }
}

// The vector form keeps a caller's clip and leaves the painter's state as it found it.
TEST(VectorPicture, PainterStateIsTheCallersAfterwards) {
    TSession session({12, 96});
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 0, 10, 10));
    painter.setPen(QPen(Qt::red, 3));
    painter.setRenderHint(QPainter::Antialiasing, true);
    QTransform before = painter.transform();
    TCanvas canvas;
    mathpic::picture::ExprPaint(kCaption, "sqrt(a/b)+x^2", kTail, painter, canvas);
    EXPECT_EQ(painter.clipBoundingRect(), QRectF(0, 0, 10, 10));
    EXPECT_EQ(painter.transform(), before);
    EXPECT_EQ(painter.pen(), QPen(Qt::red, 3));
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    // the clip kept everything beyond the first ten pixels white
    for (int y = 0; y < image.height(); ++y)
        for (int x = 10; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y; // never painted
}

// A rejected formula raises before anything is painted.
TEST(VectorPicture, RejectedFormulaPaintsNothing) {
    TSession session({12, 96});
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    TCanvas canvas;
    EXPECT_THROW(mathpic::picture::ExprPaint(kCaption, "a+(", kTail, painter, canvas),
                 mathpic::translator::EIncorrectExpr);
    EXPECT_THROW(mathpic::picture::ExprPictureSize(kCaption, "a+(", kTail),
                 mathpic::translator::EIncorrectExpr);
    painter.end();
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0u);
}

// The framed picture of the programs: the frame lies on the picture's edge in both forms, and
// stands clear of the formula: four white pixels between the frame and the formula.s box.
TEST(VectorPicture, FramedPictureHasItsFrameInBothForms) {
    mathpic::picture::TRenderStyle style;
    style.FormulaColor = QColor(0, 128, 0);
    style.TailColor = Qt::blue;
    style.Strict = false;
    style.Frame = true;
    const mathpic::picture::TRenderer framed(style);
    QImage raster = framed.Render("2/p-1/(p+2)", kCaption, kTail);
    mathpic::picture::TPictureLayout layout = framed.Layout("2/p-1/(p+2)", kCaption, kTail);
    QSize side(layout.Width, layout.Height);
    ASSERT_EQ(side, raster.size());
    QImage image(side, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        framed.Paint(painter, QPointF(0, 0), "2/p-1/(p+2)", kCaption, kTail);
    }
    for (const QImage* pic : {&raster, &image}) {
        int w = pic->width(), h = pic->height();
        for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1),
                         QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w / 2, h - 1)})
            EXPECT_NE(pic->pixel(p) & 0xFFFFFF, 0xFFFFFFu) << p.x() << "," << p.y();
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                if (x < 5 || y < 5 || x >= w - 5 || y >= h - 5) {
                    ASSERT_EQ(pic->pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
                }
    }
}

} // namespace
