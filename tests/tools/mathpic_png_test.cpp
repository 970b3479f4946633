// The pictures mathpic writes are the picture service's pictures, pixel for pixel, with the
// resolution asked for: in batch mode, to a file and to standard output.
#include "bench/formula_corpus.h"
#include "picture/picture.h"
#include "support/pictures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

using testing_support::SamePixels;

// EXPECT is used because gtest's ASSERT macros need a function returning void. A nonzero exit is
// therefore recorded with the program's error text, and the output still goes back to the caller,
// which fails further on if no picture came.
QByteArray RunMathpic(const QStringList& args, const QByteArray& input) {
    testing_support::TProcessResult r = testing_support::RunProgram(MATHPIC_EXE, args, input);
    EXPECT_EQ(r.Status, 0) << r.Err;
    return r.Out;
}

// The size, resolution and colours are set between InitDrawFunc and DoneDrawFunc, and the image is
// taken before the latter. Apart from points and dpi, the values here must match kFractorOptions:
// clGreen is #008000, clBlue is #0000ff, and the caption and tail are the same strings.
QImage ServicePicture(const std::string& formula, int points, int dpi) {
    mathpic::picture::InitDrawFunc();
    mathpic::picture::SetDrawResolution(dpi);
    mathpic::picture::SetDrawSize(points);
    mathpic::picture::SetDrawColor(mathpic::surface::clGreen);
    mathpic::picture::SetTailColor(mathpic::surface::clBlue);
    QImage image = mathpic::picture::ExprBitmap("ПФ: ", formula, "  ")->Image();
    mathpic::picture::DoneDrawFunc();
    return image;
}

const QStringList kFractorOptions = {"--size",  "12",        "--color", "#008000", "--tail-color",
                                     "#0000ff", "--caption", "ПФ: ",    "--tail",  "  "};

TEST(MathpicPng, BatchPicturesAreTheServicePictures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto& cases = corpus::ProgramCases();
    QByteArray input;
    for (const auto& c : cases)
        input += QByteArray::fromStdString(c.Formula) + "\n";
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        QString out = QDir(dir.path()).filePath(QString::number(dpi));
        RunMathpic(kFractorOptions + QStringList{"--dpi", QString::number(dpi), "--batch", out},
                   input);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].Name);
            QImage written(QDir(out).filePath(QString("%1.png").arg(i + 1, 4, 10, QChar('0'))));
            ASSERT_FALSE(written.isNull());
            EXPECT_TRUE(SamePixels(written, ServicePicture(cases[i].Formula, 12, dpi)));
            // PNG stores resolution as whole dots per metre, so the dpi comes back slightly off:
            // 96 dpi is 3779.5 dots per metre, and a stored 3780 reads as 96.01.
            EXPECT_NEAR(written.dotsPerMeterX() * 0.0254, dpi, 0.5);
            EXPECT_NEAR(written.dotsPerMeterY() * 0.0254, dpi, 0.5);
        }
    }
}

TEST(MathpicPng, StandardOutputCarriesTheSamePicture) {
    std::string formula = corpus::SumOf(70); // wider than 2000 pixels, drawn to its end
    QByteArray png =
        RunMathpic(kFractorOptions + QStringList{QString::fromStdString(formula), "-o", "-"}, {});
    QImage written = QImage::fromData(png, "PNG");
    ASSERT_FALSE(written.isNull());
    QImage expected = ServicePicture(formula, 12, 96);
    // Guards the premise of the test: should the corpus formula become narrower, the comparison
    // would no longer cover a picture wider than 2000 pixels.
    ASSERT_GT(expected.width(), 2000);
    EXPECT_TRUE(SamePixels(written, expected));
}

} // namespace
