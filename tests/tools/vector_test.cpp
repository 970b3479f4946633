// mathpic's SVG and PDF drawings: text kept as text, valid files, and, rendered by renderers
// of their own (rsvg-convert, pdftoppm), the PNG's size with ink in the PNG's places.
#include "support/process.h"
#include "support/svg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

namespace {

using testing_support::ReadSvg;
using testing_support::RunProgram;
using testing_support::TSvg;
using TRun = testing_support::TProcessResult;

// Variant without standard input: the formula in these tests travels as an argument, and drawings
// go to a file named after -o.
TRun Mathpic(const QStringList& args) {
    return RunProgram(MATHPIC_EXE, args);
}

// Common styling for the parameterised cases. The caption holds Cyrillic letters, so the SVG check
// that looks for "ПФ:" also covers text outside ASCII, while the two colours must still come out
// dark enough for InkOf to see.
const QStringList kStyle = {"--size",  "12",        "--color", "#008000", "--tail-color",
                            "#0000ff", "--caption", "ПФ: ",    "--tail",  "  "};

struct TCase {
    const char* Name;
    const char* Formula;
    // Goes to mathpic as --dpi and again to the outside renderer as its resolution. Both must get
    // the same number, or the pixel sizes compared by ExpectSameInk would differ by the ratio of
    // the two.
    int Dpi;
};

// Text, fractions, roots, brackets drawn as paths, big operators and matrices.
const TCase kCases[] = {
    {"fraction", "2/p-1/(p+2)", 96},
    {"root_power", "sqrt(a^2+b^2)+x_1^2", 96},
    {"sum_integral", "sum(k=1,n,k^2)+int(f(x)*diff(x),a,b)+line(x)", 96},
    {"matrix", "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))", 96},
    {"brackets", "[(a+b)/(c+d)]*{x}+abs(y)", 96},
    {"dense_fraction", "4/p+9.6/(p+1)-19.2/(p+2)", 192},
};

// Gives an empty string when the program is not on the search path; callers turn that into a
// skipped test rather than a failure.
QString Tool(const char* name) {
    return QStandardPaths::findExecutable(name);
}

// Darkness profiles of the rows and columns, and the box of the clearly dark pixels.
struct TInk {
    std::vector<double> Rows, Columns;
    // Stays a null rectangle when no pixel is dark enough, which isEmpty() reports.
    QRect Box;
};

TInk InkOf(const QImage& image) {
    // One byte per pixel, so a scan line can be indexed by x directly.
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    TInk ink{std::vector<double>(grey.height()), std::vector<double>(grey.width()), QRect()};
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            int v = grey.constScanLine(y)[x];
            // Darkness, not brightness: white adds 0 and black 255, so blank margins weigh nothing
            // in the profiles.
            ink.Rows[y] += 255 - v;
            ink.Columns[x] += 255 - v;
            // Uniting with a null rectangle yields the other one, so the first dark pixel starts
            // the box. Pale edge pixels of 160 and up still count in the profiles but do not
            // stretch the box, as their spread varies between renderers.
            if (v < 160) ink.Box |= QRect(x, y, 1, 1);
        }
    return ink;
}

// Pearson correlation over the common length, so a profile one pixel longer still compares.
double Correlation(std::vector<double> a, std::vector<double> b) {
    // Both profiles are cut at the end, which assumes they start at the same edge: lengths 41 and
    // 40 are compared over the first 40 entries.
    std::size_t n = std::min(a.size(), b.size());
    a.resize(n), b.resize(n);
    if (n == 0) return 0;
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i)
        ma += a[i], mb += b[i];
    ma /= double(n), mb /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    // A flat profile has no variance, and dividing by it would give no number. The 0 returned
    // instead fails the 0.9 threshold of ExpectSameInk.
    return aa == 0 || bb == 0 ? 0 : ab / std::sqrt(aa * bb);
}

// Sizes may differ by sizeSlack pixels and each side of the ink box by 2. An ASSERT here leaves
// this helper alone, not the calling test, so callers put it last.
void ExpectSameInk(const QImage& png, const QImage& rendered, int sizeSlack) {
    ASSERT_FALSE(rendered.isNull());
    EXPECT_LE(std::abs(png.width() - rendered.width()), sizeSlack)
        << png.width() << " " << rendered.width();
    EXPECT_LE(std::abs(png.height() - rendered.height()), sizeSlack)
        << png.height() << " " << rendered.height();
    TInk a = InkOf(png), b = InkOf(rendered);
    ASSERT_FALSE(a.Box.isEmpty());
    EXPECT_LE(std::abs(a.Box.left() - b.Box.left()), 2) << a.Box.left() << " " << b.Box.left();
    EXPECT_LE(std::abs(a.Box.top() - b.Box.top()), 2) << a.Box.top() << " " << b.Box.top();
    EXPECT_LE(std::abs(a.Box.right() - b.Box.right()), 2) << a.Box.right() << " " << b.Box.right();
    EXPECT_LE(std::abs(a.Box.bottom() - b.Box.bottom()), 2)
        << a.Box.bottom() << " " << b.Box.bottom();
    // Correlation ignores overall strength, so a renderer that draws all strokes somewhat lighter
    // still passes, whereas ink moved to other rows or columns lowers the value.
    EXPECT_GT(Correlation(a.Rows, b.Rows), 0.9);
    EXPECT_GT(Correlation(a.Columns, b.Columns), 0.9);
}

class MathpicVector : public testing::TestWithParam<TCase> {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so Write can rely on the
    // directory.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    // Writes the case to NAME.EXT and returns the path.
    QString Write(const char* ext) {
        const TCase& c = GetParam();
        QString path = Dir.filePath(QString(c.Name) + "." + ext);
        // The extension of the path selects the output format. Style, resolution and formula are
        // the same for each format, which is what makes the drawings comparable.
        TRun run =
            Mathpic(kStyle + QStringList{"--dpi", QString::number(c.Dpi), c.Formula, "-o", path});
        // ASSERT cannot be used in a function that returns a value, so a failed run is recorded
        // and the test goes on with a path that may have no file.
        EXPECT_EQ(run.Status, 0) << run.Err;
        return path;
    }
    QTemporaryDir Dir;
};

TEST_P(MathpicVector, SvgIsValidXmlWithTheTextAsText) {
    TSvg svg = ReadSvg(Write("svg"));
    ASSERT_EQ(svg.Error, "");
    EXPECT_GT(svg.Texts, 0);
    EXPECT_TRUE(svg.Text.startsWith(QStringLiteral("ПФ:"))) << svg.Text.toStdString();
    QImage png(Write("png"));
    // The view box is counted in the PNG's pixels at the case's resolution, starting at 0 0.
    EXPECT_EQ(svg.ViewBox, QString("0 0 %1 %2").arg(png.width()).arg(png.height()));
}

TEST_P(MathpicVector, SvgRenderedElsewhereHasThePngsInk) {
    QString rsvg = Tool("rsvg-convert");
    if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert is not installed";
    QString svg = Write("svg"), out = Dir.filePath("from_svg.png");
    QString dpi = QString::number(GetParam().Dpi);
    // White is painted behind the drawing so that unpainted areas count as no ink in InkOf.
    TRun run = RunProgram(rsvg, {"-d", dpi, "-p", dpi, "-b", "white", "-o", out, svg});
    ASSERT_EQ(run.Status, 0) << run.Err;
    ExpectSameInk(QImage(Write("png")), QImage(out), 1);
}

TEST_P(MathpicVector, PdfRenderedElsewhereHasThePngsInk) {
    QString pdftoppm = Tool("pdftoppm");
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
    // pdftoppm adds ".png" to the stem itself, and -singlefile keeps it from adding a page number
    // too.
    QString pdf = Write("pdf"), stem = Dir.filePath("from_pdf");
    TRun run = RunProgram(
        pdftoppm, {"-r", QString::number(GetParam().Dpi), "-png", "-singlefile", pdf, stem});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // the page side is held in whole points, so it may differ from the picture's by a pixel
    ExpectSameInk(QImage(Write("png")), QImage(stem + ".png"), 2);
}

// The case's Name becomes part of the test name, so it must be unique in kCases and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MathpicVector, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(MathpicVectorText, PdfKeepsTheTextAsText) {
    QString pdftotext = Tool("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    QString pdf = dir.filePath("a.pdf"), txt = dir.filePath("a.txt");
    ASSERT_EQ(Mathpic({"--caption", "ПФ: ", "alpha+b", "-o", pdf}).Status, 0);
    ASSERT_EQ(RunProgram(pdftotext, {pdf, txt}).Status, 0);
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Blanks are dropped because text extraction may put its own between glyphs; "α + b" and "α+b"
    // then compare alike.
    QString text = QString::fromUtf8(file.readAll()).remove(' ');
    EXPECT_TRUE(text.contains(QStringLiteral("ПФ:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("α+b"))) << text.toStdString();
}

// Markup characters and control codes of a user's texts leave the SVG valid XML.
TEST(MathpicVectorText, SvgOfHostileTextsIsValidXml) {
    QTemporaryDir dir;
    QString path = dir.filePath("h.svg");
    // The caption mixes markup characters, control codes and "]]>", which XML does not allow as
    // plain character data. The codes 1 and 31 between "&" and ">" must vanish from the text read
    // back, giving <&>" at its start.
    TRun run = Mathpic(
        {"--caption", QString::fromUtf8("<&\x01\x1f>\"\x7f]]>"), "--tail", "'", "a<b", "-o", path});
    ASSERT_EQ(run.Status, 0) << run.Err;
    TSvg svg = ReadSvg(path);
    ASSERT_EQ(svg.Error, "");
    EXPECT_TRUE(svg.Text.startsWith("<&>\"")) << svg.Text.toStdString();
    EXPECT_TRUE(svg.Text.contains("a<b")) << svg.Text.toStdString();
}

// Failures write nothing: a rejected formula, and a file in a missing directory.
TEST(MathpicVectorText, FailuresLeaveNoFile) {
    QTemporaryDir dir;
    // The upper-case extension checks that failure is handled alike however the extension is
    // spelled. Status 1 stands for a refused formula, 2 for a file that cannot be written.
    for (const char* ext : {"svg", "pdf", "SVG"}) {
        SCOPED_TRACE(ext);
        QString path = dir.filePath(QString("bad.") + ext);
        TRun rejected = Mathpic({"a+(", "-o", path});
        EXPECT_EQ(rejected.Status, 1);
        EXPECT_FALSE(QFile::exists(path));
        QString missing = dir.filePath(QString("no/such/dir/a.") + ext);
        TRun unwritable = Mathpic({"a+b", "-o", missing});
        EXPECT_EQ(unwritable.Status, 2);
        EXPECT_TRUE(unwritable.Err.starts_with("mathpic: cannot write")) << unwritable.Err;
        EXPECT_FALSE(QFile::exists(missing));
    }
}

} // namespace
