// The mathpic program run as a separate process: options, batch mode, the JSON tree, exit
// statuses and the error report with its caret.
#include "engine/expr_dump.h"
#include "engine/expr_text.h"
#include "picture/renderer.h"
#include "support/fixtures.h"
#include "support/pictures.h"
#include "surface/codec.h"
#include "translator/expr_builder.h"

#include "support/process.h"
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::WhiteBox;

using TRun = testing_support::TProcessResult;

// Returns the status, output and error text without judging them, since many tests here expect a
// failure. A test has to check Status itself before it relies on the files or the output.
TRun Mathpic(const QStringList& args, const QByteArray& input = {}) {
    return testing_support::RunProgram(MATHPIC_EXE, args, input);
}

// Splits at '\n' and drops the newline. A final newline adds no empty line, but an empty line in
// the middle is kept: "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines. Tests
// that compare the number of lines rely on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The text must consist of characters that cp1251 has, because the optional is dereferenced
// unchecked. A formula such as "ab中+1" must not come here; the caret test calls Utf8ToCp1251
// itself for that reason.
std::string To1251(const std::string& utf8) {
    return *mathpic::surface::Utf8ToCp1251(utf8);
}

// Size of the root the picture service builds for these texts at the program's defaults.
QSize RootSize(const std::string& caption, const std::string& formula, const std::string& tail,
               int points = 12, int dpi = 96) {
    // Builds the chain by hand, with two empty nodes ahead of the caption, formula and tail, and
    // lays it out with Attach. Width and Height are read after that call, and nothing is drawn, so
    // the 10 by 10 board need not hold the formula. BuildExpr throws on a formula it rejects, so
    // callers pass ones it accepts. The size excludes the margin; tests add QSize(10, 10) for it.
    mathpic::translator::TExprBuilder builder;
    mathpic::engine::PExpr chain = std::make_unique<mathpic::engine::TExprVar>("");
    chain->AddNext(std::make_unique<mathpic::engine::TExprSimple>(""));
    chain->AddNext(std::make_unique<mathpic::engine::TExprVar>(To1251(caption)));
    chain->AddNext(builder.BuildExpr(To1251(formula)));
    chain->AddNext(std::make_unique<mathpic::engine::TExprVar>(To1251(tail)));
    mathpic::engine::TExprChain root(std::move(chain));
    testing_support::TBoard board(10, 10);
    board.Bitmap.SetResolution(dpi, dpi);
    mathpic::surface::TFont font;
    font.SetName("Comic Sans MS");
    font.SetPixelsPerInch(dpi);
    font.SetSize(points);
    testing_support::Attach(root, board.Canvas(), font);
    return QSize(root.Width(), root.Height());
}

// Ignores alpha but wants the exact colour, so the blended pixels at the edge of a stroke do not
// count: at least one pixel must be fully covered by ink.
bool HasPixel(const QImage& img, QRgb rgb) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) return true;
    return false;
}

// gtest builds a new fixture for each test, so each starts with an empty directory that is removed
// with it. File names may repeat between tests, but within one test a file left by an earlier run
// is still there, which matters to checks that a file does not exist.
class MathpicTest : public ::testing::Test {
  protected:
    QTemporaryDir Dir;
    QString Path(const QString& name) const { return Dir.filePath(name); }
};

TEST_F(MathpicTest, PictureIsTheRootWithAWhiteMarginOnEverySide) {
    struct TCase {
        const char* Formula;
        int Points;
    };
    // the italic f and the descender of y reach the right and bottom of the box
    const TCase cases[] = {{"2/p-1/(p+2)", 12}, {"y+f", 30}, {"y+f", 12}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula + std::string(" at ") + std::to_string(c.Points));
        TRun r = Mathpic({"--size", QString::number(c.Points), c.Formula, "-o", Path("a.png")});
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_TRUE(r.Out.isEmpty());
        QImage img(Path("a.png"));
        ASSERT_FALSE(img.isNull());
        QSize root = RootSize("", c.Formula, "", c.Points);
        // The margin is five pixels on each side, hence ten in both directions: a root of 60 by 30
        // must give a picture of 70 by 40.
        ASSERT_EQ(img.size(), root + QSize(10, 10));
        // four pixels on every side stay white; the fifth may hold the faint fringe of an
        // italic glyph's antialiasing
        int w = img.width(), h = img.height();
        EXPECT_TRUE(WhiteBox(img, 0, 0, 4, h));
        EXPECT_TRUE(WhiteBox(img, 0, 0, w, 4));
        EXPECT_TRUE(WhiteBox(img, w - 4, 0, w, h));
        EXPECT_TRUE(WhiteBox(img, 0, h - 4, w, h));
        EXPECT_TRUE(HasPixel(img, qRgb(0, 0, 0)));
        // A strip of six pixels takes in the five of the margin and the last row or column of the
        // box, so finding it not wholly white shows that the glyph's outermost ink was kept.
        if (std::string(c.Formula) == "y+f") {
            // the descender of y and the f reach the box's last row and column, which a
            // picture of the box + 4 left out
            EXPECT_FALSE(WhiteBox(img, 0, h - 6, w, h)) << "y";
            EXPECT_FALSE(WhiteBox(img, w - 6, 0, w, h)) << "f";
        }
    }
}

// The formula is a sum of 2001 terms, which the translator can read but which is too wide to draw.
// That makes it status 2, like a failure to write, and not the status 1 of a rejected formula. A
// batch must still report the line under its own number and leave no file for it.
TEST_F(MathpicTest, PictureTooLargeIsAnErrorWithStatusTwo) {
    std::string formula = "a";
    for (int i = 0; i < 2000; ++i)
        formula += "+a";
    QString wide = QString::fromStdString(formula);
    for (const char* file : {"big.png", "big.svg", "big.pdf"}) {
        SCOPED_TRACE(file);
        TRun r = Mathpic({wide, "-o", Path(file)});
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find("more than a picture may have"), std::string::npos) << r.Err;
        EXPECT_FALSE(QFile::exists(Path(file)));
    }
    TRun batch =
        Mathpic({"--batch", Path("out")}, QByteArray::fromStdString("x\n" + formula + "\n"));
    EXPECT_EQ(batch.Status, 2);
    std::vector<std::string> lines = Lines(batch.Out.toStdString());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 11), "0002 error ");
    EXPECT_FALSE(QFile::exists(Path("out/0002.png")));
}

TEST_F(MathpicTest, OptionsReachThePicture) {
    TRun r = Mathpic({"--size", "30", "--color", "green", "--tail-color", "#0000ff", "--caption",
                      "ПФ: ", "--tail", "W", "x+1", "-o", Path("b.png")});
    ASSERT_EQ(r.Status, 0) << r.Err;
    QImage img(Path("b.png"));
    EXPECT_EQ(img.size(), RootSize("ПФ: ", "x+1", "W", 30) + QSize(10, 10));
    EXPECT_TRUE(HasPixel(img, qRgb(0, 0, 0)));   // caption
    EXPECT_TRUE(HasPixel(img, qRgb(0, 128, 0))); // formula
    EXPECT_TRUE(HasPixel(img, qRgb(0, 0, 255))); // tail

    // Doubling the resolution doubles the font, from 16 to 32 pixels per em at 12 points (12 * 192
    // / 72), but the margin stays at ten pixels in all, so it is added to the root size unscaled.
    r = Mathpic({"--dpi", "192", "x+1", "-o", Path("c.png")});
    ASSERT_EQ(r.Status, 0) << r.Err;
    QImage fine(Path("c.png"));
    EXPECT_EQ(fine.size(), RootSize("", "x+1", "", 12, 192) + QSize(10, 10));
    EXPECT_NEAR(fine.dotsPerMeterX() * 0.0254, 192, 1);

    r = Mathpic({"--font", "Liberation Mono", "x+1", "-o", Path("d.png")});
    ASSERT_EQ(r.Status, 0) << r.Err;
}

// Captions and tails in any character a face has, and sizes in fractions of a point, give the
// renderer's picture of the same style.
TEST_F(MathpicTest, UnicodeCaptionsAndFractionalSizesReachThePicture) {
    TRun r = Mathpic(
        {"--size", "10.5", "--caption", "∑ ✓ ", "--tail", " ≠ 中", "x+1", "-o", Path("u.png")});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // Only the size is set, so the comparison also holds the program's defaults to those of
    // TRenderStyle: changing a default font, colour or resolution in one place alone would break
    // it.
    mathpic::picture::TRenderStyle style;
    style.Points = 10.5;
    QImage expected = mathpic::picture::TRenderer(style).Render("x+1", "∑ ✓ ", " ≠ 中");
    QImage drawn(Path("u.png"));
    EXPECT_EQ(drawn.size(), expected.size());
    // QImage's comparison is false for images of different formats even when they look alike. Both
    // are brought to RGB32 because the format read back from a PNG need not be the one the
    // renderer used.
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
    // between the whole sizes around it
    for (const char* points : {"10", "11"})
        ASSERT_EQ(Mathpic({"--size", points, "--caption", "∑ ✓ ", "--tail", " ≠ 中", "x+1", "-o",
                           Path(QString("u%1.png").arg(points))})
                      .Status,
                  0);
    // At 96 dpi the sizes 10, 10.5 and 11 are 13.33, 14 and 14.67 pixels per em. Widths may
    // coincide after rounding to whole pixels, so equality is allowed; the pixel comparison above
    // is the strict check.
    EXPECT_LE(QImage(Path("u10.png")).width(), drawn.width());
    EXPECT_LE(drawn.width(), QImage(Path("u11.png")).width());
}

// A colour's alpha reaches the picture: a transparent formula leaves the background as it is, a
// half-transparent black one draws grey.
TEST_F(MathpicTest, TransparentColoursAreDrawnTransparent) {
    ASSERT_EQ(Mathpic({"sqrt(x)+1/2", "-o", Path("black.png")}).Status, 0);
    QImage black(Path("black.png"));
    for (const char* colour : {"transparent", "#00000000", "#80000000"}) {
        SCOPED_TRACE(colour);
        TRun r = Mathpic({"--color", colour, "sqrt(x)+1/2", "-o", Path("t.png")});
        ASSERT_EQ(r.Status, 0) << r.Err;
        QImage drawn(Path("t.png"));
        EXPECT_EQ(drawn.size(), black.size());
        // Starts at white and keeps the lowest grey found, so a result of 255 means that no pixel
        // differs visibly from the white background.
        int darkest = 255;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
        // The second character picks out "#80000000", since the other two have 'r' and '0' there.
        // Qt reads eight digits as #AARRGGBB, so this is black with alpha 128, and over white it
        // gives about 255 - 128 = 127, well inside the range from 64 to 192.
        if (colour[1] == '8')
            EXPECT_TRUE(darkest > 64 && darkest < 192) << darkest;
        else
            EXPECT_EQ(darkest, 255);
    }
}

// The picture written to a file is the reference for the other two routes: "-" after -o sends the
// PNG to standard output, and "-" in place of the formula reads it from standard input.
TEST_F(MathpicTest, StandardInputAndOutput) {
    TRun file = Mathpic({"x^2+1", "-o", Path("e.png")});
    ASSERT_EQ(file.Status, 0) << file.Err;
    QImage expected(Path("e.png"));

    TRun toStdout = Mathpic({"x^2+1", "-o", "-"});
    ASSERT_EQ(toStdout.Status, 0) << toStdout.Err;
    QImage piped = QImage::fromData(toStdout.Out, "PNG");
    ASSERT_FALSE(piped.isNull());
    EXPECT_EQ(piped.convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));

    // One trailing newline is dropped; the formula is otherwise read as it stands.
    TRun fromStdin = Mathpic({"-", "-o", Path("f.png")}, "x^2+1\n");
    ASSERT_EQ(fromStdin.Status, 0) << fromStdin.Err;
    EXPECT_EQ(QImage(Path("f.png")).convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
}

TEST_F(MathpicTest, RejectedFormulaReportsMessageFormulaAndCaret) {
    struct TCase {
        const char* Formula;
        int Position;
        int Column; // of the caret, counted in the formula as written (0: from the message)
    };
    // A position of -1 means that the translator is asked for the message and position, so the
    // expectation follows its wording. "ab中+1" has no cp1251 form and never reaches the
    // translator; its position is given here, counted in characters, so 中 is the third although it
    // takes three bytes in UTF-8.
    const TCase cases[] = {{"a+(b", -1, 0},
                           {"a<=b+)", -1, 0},
                           {"a<=b+(c", -1, 0},
                           {"ab中+1", 3, 3},
                           {"sqrt(x", -1, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        std::string message;
        int position = c.Position;
        if (std::optional<std::string> text = mathpic::surface::Utf8ToCp1251(c.Formula)) {
            try {
                mathpic::translator::TExprBuilder().BuildExpr(*text);
                ADD_FAILURE() << "the translator accepts it";
            } catch (const mathpic::translator::EIncorrectExpr& e) {
                message = e.what();
                position = e.Position();
            }
        } else {
            message = "Недопустимый символ в позиции " + std::to_string(c.Position);
        }
        // Stops the case if the translator accepted the formula and position is still -1.
        // Otherwise the caret line below would convert -2 to a huge unsigned length.
        ASSERT_GE(position, 1);
        for (const char* mode : {"-o", "--tree"}) {
            QStringList args = {c.Formula};
            if (std::string(mode) == "-o")
                args << "-o" << Path("g.png");
            else
                args << "--tree";
            TRun r = Mathpic(args);
            EXPECT_EQ(r.Status, 1);
            std::vector<std::string> lines = Lines(r.Err);
            // Exactly three lines: the message, the formula and the caret, with nothing after
            // them. The caret stands under the offending character, so position 3 means two blanks
            // before it.
            ASSERT_EQ(lines.size(), 3u) << r.Err;
            EXPECT_EQ(lines[0], message);
            EXPECT_EQ(lines[1], c.Formula);
            int column = c.Column ? c.Column : position;
            EXPECT_EQ(lines[2], std::string(std::size_t(column - 1), ' ') + "^");
        }
        EXPECT_FALSE(QFile::exists(Path("g.png")));
    }
}

// A control character is refused where it was written, lenient or not, and shown by its
// picture in the echoed formula with no hint about blanks.
TEST_F(MathpicTest, ControlCharactersAreRefusedEverywhere) {
    const std::string refusal = "Недопустимый символ в позиции 2";
    for (const QStringList& mode :
         {QStringList{"-o", Path("c.png")}, QStringList{"--tree"},
          QStringList{"--lenient", "-o", Path("c.png")}, QStringList{"--lenient", "--tree"}}) {
        SCOPED_TRACE(mode.join(' ').toStdString());
        TRun tab = Mathpic(QStringList{"a\tb"} + mode);
        EXPECT_EQ(tab.Status, 1);
        EXPECT_EQ(tab.Err, refusal + "\na\u2409b\n ^\n");
        // A NUL cannot be passed in a program argument, so this formula goes through standard
        // input. The explicit length of 4 is needed as well: without it QByteArray would stop at
        // the NUL and hold just "a".
        TRun nul = Mathpic(QStringList{"-"} + mode, QByteArray("a\0b\n", 4));
        EXPECT_EQ(nul.Status, 1);
        EXPECT_EQ(nul.Err, refusal + "\na\u2400b\n ^\n");
        // The last newline is dropped as the end of the input, but the one between the two
        // formulas belongs to the text and is refused as its fourth character.
        TRun lines = Mathpic(QStringList{"-"} + mode, "a+b\nc+d\n");
        EXPECT_EQ(lines.Status, 1);
        EXPECT_EQ(Lines(lines.Err).at(0), "Недопустимый символ в позиции 4");
        EXPECT_TRUE(tab.Out.isEmpty() && nul.Out.isEmpty() && lines.Out.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(Path("c.png")));

    // every control character but the newline that ends a line, in a batch line of its own
    QByteArray input;
    // Codes 0 to 31 without the newline, and 127, make 32 lines of the form "a?b". The carriage
    // return is among them: standing before "b" and not at the end of the line, it is refused like
    // the others.
    std::vector<int> controls;
    for (int c = 0; c < 32; ++c)
        if (c != '\n') controls.push_back(c);
    controls.push_back(127);
    for (int c : controls)
        input += QByteArray("a") + char(c) + "b\n";
    TRun batch = Mathpic({"--batch", Path("out"), "--jobs", "2"}, input);
    EXPECT_EQ(batch.Status, 1);
    std::vector<std::string> reports = Lines(batch.Out.toStdString());
    ASSERT_EQ(reports.size(), controls.size());
    // Reports must come in the order of the input although two jobs work on it, so the i-th report
    // is matched with number i + 1, padded to four digits.
    for (std::size_t i = 0; i < reports.size(); ++i)
        EXPECT_EQ(reports[i],
                  QString("%1").arg(i + 1, 4, 10, QChar('0')).toStdString() + " error " + refusal)
            << controls[i];
    EXPECT_TRUE(QDir(Path("out")).entryList(QDir::Files).isEmpty());
}

// A count beyond what the language draws is refused, naming its limit; --lenient draws it as
// the limit, as the formula written at the limit draws.
TEST_F(MathpicTest, CountsBeyondTheirLimitsAreRefusedUnlessLenient) {
    struct TCase {
        std::string Formula, Message, AtTheLimit;
    };
    // The position is where the offending argument starts: in "STROKES(x,1000)" the number begins
    // at character 11. For the strokes it is the first one too many: after "y" come 100 allowed
    // strokes at 2 to 101, so the 101st is at 102. In "MATRIX(1,1,a,b)" it is the second cell, at
    // 14.
    const TCase cases[] = {
        {"STROKES(x,1000)", "Ожидается число от 0 до 100 в позиции 11", "STROKES(x,100)"},
        {"y" + std::string(101, '`'), "Ожидается не больше 100 штрихов в позиции 102",
         "y" + std::string(100, '`')},
        {"SPACE(100000)", "Ожидается число от -1000 до 1000 в позиции 7", "SPACE(1000)"},
        {"NUM(1,19)", "Ожидается число от 2 до 18 в позиции 7", "NUM(1,18)"},
        {"MATRIX(0,0,a)", "Ожидается число от 1 до 1000 в позиции 8", "MATRIX(0,0,a)"},
        {"MATRIX(1,1,a,b)", "Ожидается не больше 1 клеток матрицы в позиции 14", "MATRIX(1,1,a,b)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        QString formula = QString::fromStdString(c.Formula);
        for (const QStringList& mode : {QStringList{"-o", Path("l.png")}, QStringList{"--tree"}}) {
            TRun r = Mathpic(QStringList{formula} + mode);
            EXPECT_EQ(r.Status, 1);
            EXPECT_EQ(Lines(r.Err).at(0), c.Message);
        }
        EXPECT_FALSE(QFile::exists(Path("l.png")));
        TRun batch = Mathpic({"--batch", Path("out")}, QByteArray::fromStdString(c.Formula + "\n"));
        EXPECT_EQ(batch.Out.toStdString(), "0001 error " + c.Message + "\n");

        TRun lenient = Mathpic({formula, "--lenient", "-o", Path("l.png")});
        ASSERT_EQ(lenient.Status, 0) << lenient.Err;
        TRun limit =
            Mathpic({QString::fromStdString(c.AtTheLimit), "--lenient", "-o", Path("m.png")});
        ASSERT_EQ(limit.Status, 0) << limit.Err;
        EXPECT_TRUE(testing_support::SamePixels(QImage(Path("l.png")), QImage(Path("m.png"))));
        // The next case first checks that a refused formula leaves no l.png, so the picture drawn
        // here with --lenient has to go.
        QFile::remove(Path("l.png"));
    }
    // numbers the reals cannot hold are refused in every mode, in both notations
    for (const QStringList& mode :
         {QStringList{}, QStringList{"--lenient"}, QStringList{"--tex"}}) {
        SCOPED_TRACE(mode.join(' ').toStdString());
        TRun digits = Mathpic(QStringList{QString(300, '7'), "--tree"} + mode);
        EXPECT_EQ(digits.Status, 1);
        EXPECT_EQ(Lines(digits.Err).at(0), "Слишком большое число в позиции 1");
    }
    for (const QStringList& mode : {QStringList{}, QStringList{"--lenient"}}) {
        TRun tiny = Mathpic(QStringList{"x+1e-5000", "--tree"} + mode);
        EXPECT_EQ(tiny.Status, 1);
        // The position is the start of the number, not of its exponent: in "x+1e-5000" the digit 1
        // is the third character.
        EXPECT_EQ(Lines(tiny.Err).at(0), "Слишком малое число в позиции 3");
    }
}

// A size whose font cannot be drawn is a usage error that quotes the em it would have; two
// sizes are never drawn alike because one of them was changed.
TEST_F(MathpicTest, SizeItsFontCannotBeDrawnAtExitsWithTwo) {
    struct TCase {
        const char* Size;
        const char* Dpi;
        const char* Message;
    };
    // The em in pixels is points * dpi / 72: 300 * 1200 / 72 = 5000, 1000 * 1200 / 72 = 16666.7,
    // shown as 16667, and 1 * 24 / 72 = 0.333. The texts are compared whole, so the rounding and
    // the singular "1 point" are part of what is checked.
    const TCase cases[] = {
        {"300", "1200",
         "mathpic: 300 points at 1200 dpi is a font of 5000 pixels per em, more "
         "than the 4096 a font can be drawn at"},
        {"1000", "1200",
         "mathpic: 1000 points at 1200 dpi is a font of 16667 pixels per em, more "
         "than the 4096 a font can be drawn at"},
        {"1", "24",
         "mathpic: 1 point at 24 dpi is a font of 0.333 pixels per em, less than the "
         "1 pixel a font can be drawn at"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Size) + " at " + c.Dpi);
        // The size is refused before any output, whatever the form: the batch prints no line for
        // its formula and ends with the same message as a single picture. The input "x\n" is there
        // for the batch; the other two have their formula as an argument.
        for (const QStringList& mode :
             {QStringList{"x", "-o", Path("s.png")}, QStringList{"x", "-o", Path("s.svg")},
              QStringList{"--batch", Path("out")}}) {
            TRun r = Mathpic(QStringList{"--size", c.Size, "--dpi", c.Dpi} + mode, "x\n");
            EXPECT_EQ(r.Status, 2);
            EXPECT_EQ(r.Err, std::string(c.Message) + "\n");
            EXPECT_TRUE(r.Out.isEmpty());
        }
        EXPECT_FALSE(QFile::exists(Path("s.png")) || QFile::exists(Path("s.svg")) ||
                     QFile::exists(Path("out/0001.png")));
    }
    // the smallest font drawn at 24 dpi is no longer the picture of 12 points at 96 dpi
    ASSERT_EQ(Mathpic({"--size", "2", "--dpi", "24", "x", "-o", Path("small.png")}).Status, 0);
    ASSERT_EQ(Mathpic({"--size", "12", "--dpi", "96", "x", "-o", Path("usual.png")}).Status, 0);
    // 2 points at 24 dpi come to 0.667 pixels per em, which is still drawn while 0.333 above is
    // refused. 12 points at 96 dpi are 16 pixels, so the first picture must be the lower one.
    EXPECT_LT(QImage(Path("small.png")).height(), QImage(Path("usual.png")).height());
}

TEST_F(MathpicTest, MessagesInEnglishKeepThePositionAndCaret) {
    struct TCase {
        QStringList Args;
        const char* First;
        int Column; // 1-based, of the caret
    };
    // Columns count characters, not bytes: "≤" is one, so the bracket in "a≤b+)" is at 5.
    // Something missing at the end is reported one past the last character, as in "a<=b+(c", where
    // seven characters give position 8. For a TeX command it is the backslash that counts, here
    // the third character.
    const TCase cases[] = {
        {{"a≤b+)"}, "Invalid character at position 5", 5},
        {{"a<=b+(c"}, "\")\" expected at position 8", 8},
        {{"--tex", "α+\\foo"}, "Unknown command \\foo at position 3", 3},
        {{"f(x) = 1"}, "Invalid character at position 5", 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.First);
        TRun r = Mathpic(c.Args + QStringList{"--messages", "en", "-o", Path("e.png")});
        EXPECT_EQ(r.Status, 1);
        std::vector<std::string> lines = Lines(r.Err);
        ASSERT_GE(lines.size(), 3u) << r.Err;
        EXPECT_EQ(lines[0], c.First);
        EXPECT_EQ(lines[2], std::string(std::size_t(c.Column - 1), ' ') + "^");
        // Russian is the default, and ru says so too
        TRun ru = Mathpic(c.Args + QStringList{"--messages", "ru", "-o", Path("e.png")});
        // The whole report is compared with that of a run without --messages, which pins the
        // default. The next check makes sure that the English text was a different one, so the
        // option has an effect.
        EXPECT_EQ(Lines(ru.Err), Lines(Mathpic(c.Args + QStringList{"-o", Path("e.png")}).Err));
        EXPECT_NE(Lines(ru.Err).at(0), c.First);
    }
    TRun batch = Mathpic({"--messages", "en", "--batch", Path("b")}, "x+)\n");
    EXPECT_EQ(batch.Out.toStdString(), "0001 error Invalid character at position 3\n");
    TRun bad = Mathpic({"--messages", "de", "x", "-o", Path("e.png")});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("--messages"), std::string::npos) << bad.Err;
}

TEST_F(MathpicTest, FormulaNotReadToItsEndIsRefusedUnlessLenient) {
    struct TCase {
        const char* Formula;
        int Column; // the first character not read, counted as written
    };
    // The column is that of the first character after the part that was read, and a blank counts:
    // "f(x)" takes four characters, so the blank after it is the fifth. In "sin(x)cos(x)" it is
    // the "c" at 7.
    const TCase cases[] = {{"f(x) = x^2 + 1", 5}, {"sin(x)cos(x)", 7}, {"a<=b c", 5}, {"(a)b", 4}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        for (const QStringList& mode : {QStringList{"-o", Path("g.png")},
                                        QStringList{"-o", Path("g.svg")}, QStringList{"--tree"}}) {
            SCOPED_TRACE(mode.join(' ').toStdString());
            TRun r = Mathpic(QStringList{c.Formula} + mode);
            EXPECT_EQ(r.Status, 1);
            std::vector<std::string> lines = Lines(r.Err);
            ASSERT_GE(lines.size(), 3u) << r.Err;
            // A fourth line is allowed here, after the caret, but not required; the first three
            // are fixed.
            EXPECT_LE(lines.size(), 4u) << r.Err;
            EXPECT_EQ(lines[0], "Недопустимый символ в позиции " + std::to_string(c.Column));
            EXPECT_EQ(lines[1], c.Formula);
            EXPECT_EQ(lines[2], std::string(std::size_t(c.Column - 1), ' ') + "^");
            EXPECT_TRUE(r.Out.isEmpty());
        }
        EXPECT_FALSE(QFile::exists(Path("g.png")));
        EXPECT_FALSE(QFile::exists(Path("g.svg")));

        // --lenient draws what the language reads, as the translator alone gives it.
        TRun picture = Mathpic({c.Formula, "--lenient", "-o", Path("g.png")});
        ASSERT_EQ(picture.Status, 0) << picture.Err;
        EXPECT_EQ(QImage(Path("g.png")).size(), RootSize("", c.Formula, "") + QSize(10, 10));
        TRun tree = Mathpic({c.Formula, "--lenient", "--tree"});
        ASSERT_EQ(tree.Status, 0) << tree.Err;
        // BuildExpr alone accepts these formulas and returns the part it has read, so it is the
        // program that adds the check for a rest. With --lenient the tree must equal this one,
        // byte for byte, with a newline after it.
        mathpic::engine::PExpr root =
            mathpic::translator::TExprBuilder().BuildExpr(To1251(c.Formula));
        EXPECT_EQ(tree.Out.toStdString(), mathpic::engine::DumpJson(root.get()) + "\n");
        // Removed so that the next formula's check that a refusal writes no g.png does not find
        // this picture.
        QFile::remove(Path("g.png"));
    }
    // Blanks the language reads are no end.
    for (const char* whole : {"a, b", "SUMMA(a_i, i=1, n)", "a & b"}) {
        SCOPED_TRACE(whole);
        EXPECT_EQ(Mathpic({whole, "-o", Path("w.png")}).Status, 0);
        EXPECT_EQ(Mathpic({whole, "--tree"}).Status, 0);
    }
}

TEST_F(MathpicTest, BatchReportsFormulasNotReadToTheirEnd) {
    const QByteArray input = "a b\nx^2\nsin(x)cos(x)\n";
    TRun strict = Mathpic({"--batch", Path("strict")}, input);
    // A single refused line makes the status of the batch 1, even though the second formula was
    // drawn and reported as ok.
    EXPECT_EQ(strict.Status, 1) << strict.Err;
    std::vector<std::string> lines = Lines(strict.Out.toStdString());
    ASSERT_EQ(lines.size(), 3u) << strict.Out.toStdString();
    EXPECT_EQ(lines[0], "0001 error Недопустимый символ в позиции 2");
    EXPECT_EQ(lines[1].substr(0, 8), "0002 ok ");
    EXPECT_EQ(lines[2], "0003 error Недопустимый символ в позиции 7");
    EXPECT_FALSE(QFile::exists(Path("strict/0001.png")));
    EXPECT_TRUE(QFile::exists(Path("strict/0002.png")));
    EXPECT_FALSE(QFile::exists(Path("strict/0003.png")));

    TRun lenient = Mathpic({"--batch", Path("lenient"), "--lenient"}, input);
    EXPECT_EQ(lenient.Status, 0) << lenient.Err;
    lines = Lines(lenient.Out.toStdString());
    ASSERT_EQ(lines.size(), 3u) << lenient.Out.toStdString();
    // With --lenient "a b" is read up to the blank, so its picture must have the size of plain
    // "a", both in the report and in the file.
    QSize a = RootSize("", "a", "") + QSize(10, 10);
    EXPECT_EQ(lines[0], "0001 ok " + std::to_string(a.width()) + "x" + std::to_string(a.height()));
    EXPECT_EQ(QImage(Path("lenient/0001.png")).size(), a);
    EXPECT_EQ(lines[2].substr(0, 8), "0003 ok ");
}

TEST_F(MathpicTest, TreeIsTheJsonOfTheTranslatedFormula) {
    for (const char* formula : {"2/p-1/(p+2)", "x_1^2", "sqrt(a+b)", "2.5E-3"}) {
        SCOPED_TRACE(formula);
        TRun r = Mathpic({"--tree", formula});
        ASSERT_EQ(r.Status, 0) << r.Err;
        mathpic::engine::PExpr root =
            mathpic::translator::TExprBuilder().BuildExpr(To1251(formula));
        // The tree is compared with a dump made in this process from the same text, so the test
        // does not spell out the JSON. The parse that follows shows separately that the text is
        // valid JSON and that its root names the class of the root node.
        EXPECT_EQ(r.Out.toStdString(), mathpic::engine::DumpJson(root.get()) + "\n");
        QJsonParseError error;
        QJsonDocument doc = QJsonDocument::fromJson(r.Out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.Out.toStdString();
        EXPECT_EQ(doc.object().value("class").toString().toStdString(), root->ClassName());
    }
    TRun r = Mathpic({"--tree", "a/b"});
    QJsonObject ratio = QJsonDocument::fromJson(r.Out).object();
    EXPECT_EQ(ratio.value("class").toString(), "TExprRatio");
    // Each operand is an array, since it is a chain of nodes: "son" holds the numerator and "son2"
    // the denominator, here with one variable in each.
    EXPECT_EQ(ratio.value("son").toArray().at(0).toObject().value("content").toString(), "a");
    EXPECT_EQ(ratio.value("son2").toArray().at(0).toObject().value("content").toString(), "b");
}

TEST_F(MathpicTest, BatchGoesOnPastBadLines) {
    TRun r = Mathpic({"--batch", Path("out"), "--size", "16"}, "x+1\na+(b\ny^2\r\nab中\n");
    EXPECT_EQ(r.Status, 1) << r.Err;
    std::vector<std::string> lines = Lines(r.Out.toStdString());
    ASSERT_EQ(lines.size(), 4u) << r.Out.toStdString();
    // A null marks a line that must be refused. The third line ends in "\r\n" in the input, yet is
    // expected to have the size of "y^2", so the carriage return must be dropped before
    // translation.
    const char* formulas[] = {"x+1", nullptr, "y^2", nullptr};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QString name = QString("%1").arg(i + 1, 4, 10, QChar('0'));
        std::string prefix = name.toStdString() + " ";
        ASSERT_EQ(lines[i].substr(0, prefix.size()), prefix);
        QString png = Path("out/" + name + ".png");
        if (formulas[i]) {
            QSize size = RootSize("", formulas[i], "", 16) + QSize(10, 10);
            EXPECT_EQ(lines[i], prefix + "ok " + std::to_string(size.width()) + "x" +
                                    std::to_string(size.height()));
            EXPECT_EQ(QImage(png).size(), size);
        } else {
            EXPECT_EQ(lines[i].substr(prefix.size(), 6), "error ");
            EXPECT_FALSE(QFile::exists(png));
        }
    }
    EXPECT_EQ(lines[3], "0004 error Недопустимый символ в позиции 3");

    TRun good = Mathpic({"--batch", Path("good")}, "a\nb\n");
    EXPECT_EQ(good.Status, 0) << good.Err;
    EXPECT_EQ(Lines(good.Out.toStdString()).size(), 2u);
}

TEST_F(MathpicTest, UsageErrorsExitWithTwo) {
    QString out = Path("h.png");
    // The numbers lie just outside the accepted ranges: sizes 1 and 1000 and resolutions 24 and
    // 1200 pass this check in the font size test, while 0.5, 1001, 23 and 1201 do not. The later
    // entries have a formula or an output missing, or one too many, as with a formula next to
    // --batch or -o next to --tree.
    const std::vector<QStringList> cases = {
        {"--size", "0", "x", "-o", out},
        {"--size", "1001", "x", "-o", out},
        {"--size", "12pt", "x", "-o", out},
        {"--dpi", "23", "x", "-o", out},
        {"--dpi", "1201", "x", "-o", out},
        {"--color", "nocolour", "x", "-o", out},
        {"--tail-color", "#12", "x", "-o", out},
        {"--caption", "\u0378", "x", "-o", out}, // no installed face has it
        {"--size", "0.5", "x", "-o", out},
        {"--bogus", "x", "-o", out},
        {"x"},
        {"-o", out},
        {"x", "y", "-o", out},
        {"--batch", Path("z"), "x"},
        {"--tree", "x", "-o", out},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        TRun r = Mathpic(args);
        EXPECT_EQ(r.Status, 2);
        // With a start of 0, rfind looks at the beginning of the text alone, so this tests for a
        // prefix. The program's name there sets a usage error apart from a rejected formula, whose
        // report starts with the message itself.
        EXPECT_EQ(r.Err.rfind("mathpic: ", 0), 0u) << r.Err;
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(MathpicTest, UnwritableOutputIsReported) {
    // An ordinary file stands where the output path needs a directory. Opening "file/x.png" then
    // fails whatever rights the user has, which a read-only directory would not ensure when the
    // tests run as root.
    QFile blocker(Path("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString bad = Path("file/x.png");
    TRun r = Mathpic({"x", "-o", bad});
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find(bad.toStdString()), std::string::npos) << r.Err;

    TRun batch = Mathpic({"--batch", Path("file/sub")}, "x\n");
    EXPECT_EQ(batch.Status, 2);
    EXPECT_FALSE(batch.Err.empty());
}

// Files the disc cuts short (writes beyond 1 KB fail), a picture and a batch on one thread and
// on several: each reported, exit 2, and no truncated file left behind.
TEST_F(MathpicTest, FilesCutShortAreReportedAndNotLeft) {
    std::string formula = "a";
    for (int i = 0; i < 60; ++i)
        formula += "+x_" + std::to_string(i) + "^2/(1+y)";
    const QByteArray line = QByteArray::fromStdString(formula + "\n");
    for (const char* name : {"cut.png", "cut.svg", "cut.pdf"}) {
        SCOPED_TRACE(name);
        auto r = testing_support::RunWithFileSizeLimit(
            MATHPIC_EXE, {QString::fromStdString(formula), "-o", Path(name)}, 1);
        EXPECT_EQ(r.Status, 2) << r.Err;
        EXPECT_NE(r.Err.find("cannot write"), std::string::npos) << r.Err;
        EXPECT_FALSE(QFile::exists(Path(name)));
        // The same formula without the limit must succeed and exceed 1024 bytes in each format.
        // Without this check a more compact writer could make the cut never happen and the test
        // lose its point.
        TRun whole =
            Mathpic({QString::fromStdString(formula), "-o", Path(QString("whole_") + name)});
        ASSERT_EQ(whole.Status, 0) << whole.Err;
        EXPECT_GT(QFile(Path(QString("whole_") + name)).size(), 1024);
    }
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const QString out = Path(QString("batch") + jobs);
        // The picture of "x" fits in 1 KB and the two long ones do not, so one batch has both
        // outcomes. The failed writes must not stop it or spoil the first file, and the reports
        // keep the order of the input with three jobs as with one.
        auto r = testing_support::RunWithFileSizeLimit(
            MATHPIC_EXE, {"--batch", out, "--jobs", jobs}, 1, "x\n" + line + line);
        EXPECT_EQ(r.Status, 2) << r.Err;
        std::vector<std::string> lines = Lines(r.Out.toStdString());
        ASSERT_EQ(lines.size(), 3u) << r.Out.toStdString();
        EXPECT_EQ(lines[0].rfind("0001 ok ", 0), 0u) << lines[0];
        for (int i : {1, 2}) {
            EXPECT_NE(lines[std::size_t(i)].find("error cannot write"), std::string::npos)
                << lines[std::size_t(i)];
            EXPECT_FALSE(QFile::exists(QDir(out).filePath(QString("000%1.png").arg(i + 1))));
        }
        EXPECT_TRUE(QFile::exists(QDir(out).filePath("0001.png")));
    }
}

// A batch line may hold 1 MiB whether it ends in "\r\n" or "\n"; one byte more is too long.
TEST_F(MathpicTest, ABatchLineOfOneMebibyteMayEndInCrlf) {
    // One letter and 2^20 - 1 blanks make exactly 1048576 bytes, and the blanks draw nothing that
    // would make the picture too large. In the input the third line has one more blank, 1048577
    // bytes before its "\r\n", and is the one refused.
    const std::string longest = "a" + std::string((std::size_t(1) << 20) - 1, ' ');
    TRun r = Mathpic(
        {"--batch", Path("crlf")},
        QByteArray::fromStdString(longest + "\r\n" + longest + "\n" + longest + " \r\n" + "x\r\n"));
    EXPECT_EQ(r.Status, 2) << r.Err;
    std::vector<std::string> lines = Lines(r.Out.toStdString());
    ASSERT_EQ(lines.size(), 4u) << r.Out.left(300).toStdString();
    EXPECT_EQ(lines[0].rfind("0001 ok ", 0), 0u) << lines[0];
    // replace changes lines[0] itself, so this has to come after the check of its "0001" prefix.
    // What remains is the reported size, which must not depend on how the line ends.
    EXPECT_EQ(lines[1], lines[0].replace(0, 4, "0002"));
    EXPECT_EQ(lines[2], "0003 error the formula is longer than 1048576 bytes");
    EXPECT_EQ(lines[3].rfind("0004 ok ", 0), 0u) << lines[3];
}

// A long rejected formula is echoed only around the caret, with "…" where it is cut, so
// standard error stays a few lines whatever the formula's length.
TEST_F(MathpicTest, ARejectionEchoesAWindowAroundTheCaret) {
    std::string before, after;
    for (int i = 0; i < 50000; ++i)
        before += "a+", after += "+b";
    before += "a";
    // The text is 200002 characters long and goes through standard input, since Linux limits a
    // single argument to 128 KiB. The bracket follows 50000 pairs "a+" and one "a", which puts it
    // at 100002.
    TRun r = Mathpic({"-", "-o", Path("w.png")}, QByteArray::fromStdString(before + ")" + after));
    EXPECT_EQ(r.Status, 1);
    std::vector<std::string> lines = Lines(r.Err);
    ASSERT_GE(lines.size(), 3u) << r.Err.substr(0, 500);
    EXPECT_EQ(lines[0], "Недопустимый символ в позиции 100002");
    EXPECT_EQ(lines[1], "…" + before.substr(before.size() - 40) + ")" + after.substr(0, 40) + "…");
    // The caret is placed in the shortened line: one column for "…" and 40 for the characters kept
    // before the bracket make 41 blanks.
    EXPECT_EQ(lines[2], std::string(41, ' ') + "^");
    EXPECT_LT(r.Err.size(), 1000u);

    // a short formula is echoed whole, and one cut on one side only has "…" on that side
    r = Mathpic({"a+(b", "-o", Path("w.png")});
    EXPECT_EQ(Lines(r.Err)[1], "a+(b");
    r = Mathpic({QString::fromStdString("x)" + after), "-o", Path("w.png")});
    lines = Lines(r.Err);
    ASSERT_GE(lines.size(), 3u) << r.Err;
    // The window stays 81 characters wide when it meets an end of the formula: 40 + 1 + 40 in the
    // middle, and here 2 + 79, the room unused on the left going to the right. Nothing is cut
    // before "x)", so there is no "…" to shift the caret.
    EXPECT_EQ(lines[1], "x)" + after.substr(0, 79) + "…");
    EXPECT_EQ(lines[2], " ^");
}

TEST_F(MathpicTest, HelpAndVersion) {
    TRun help = Mathpic({"--help"});
    EXPECT_EQ(help.Status, 0);
    for (const char* option : {"--size", "--color", "--tail-color", "--caption", "--tail", "--font",
                               "--dpi", "--batch", "--tree", "--output"})
        EXPECT_TRUE(help.Out.contains(option)) << option;
    TRun version = Mathpic({"--version"});
    EXPECT_EQ(version.Status, 0);
    // The output is trimmed because it ends in a newline; otherwise the version line must consist
    // of the name and the version the build defines, nothing more.
    EXPECT_EQ(version.Out.trimmed().toStdString(), std::string("mathpic ") + MATHPIC_VERSION);
}

} // namespace

TEST_F(MathpicTest, TheInvolutionMatrixTextIsAMatrixInRoundBrackets) {
    const char* text = "!(Matrix(3,3,1,0,0,0,1,0,0,0,1))";
    TRun tree = Mathpic({"--tree", text});
    ASSERT_EQ(tree.Status, 0) << tree.Err;
    QJsonObject round = QJsonDocument::fromJson(tree.Out).object();
    EXPECT_EQ(round["class"].toString(), "TExprRound");
    QJsonObject matrix = round["son"].toArray().at(0).toObject();
    EXPECT_EQ(matrix["class"].toString(), "TExprMatrix");
    EXPECT_EQ(matrix["colCount"].toInt(), 3);
    EXPECT_EQ(matrix["rowCount"].toInt(), 3);
    // The cells are one flat list, so three rows of three give nine entries in "son"; the row and
    // column counts above are what divide it.
    EXPECT_EQ(matrix["son"].toArray().size(), 9);

    TRun drawn = Mathpic({"--size", "20", text, "-o", Path("m.png")});
    ASSERT_EQ(drawn.Status, 0) << drawn.Err;
    QImage img(Path("m.png"));
    ASSERT_FALSE(img.isNull());
    // the brackets reach from near the top to near the bottom, in bands left and right of
    // the cells
    auto inkRows = [&](int x1, int x2) {
        // Counts the rows with at least one dark pixel between columns x1 and x2, x2 excluded. The
        // break leaves a row after its first hit, so a thick stroke counts once per row, and the
        // columns are clamped to the picture.
        int rows = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = std::max(0, x1); x < std::min(img.width(), x2); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    ++rows;
                    break;
                }
        return rows;
    };
    int band = img.height() / 4; // about the width of a round bracket of that height
    int tall = 0;
    // The left band starts at 5, past the white margin, while the right one includes it. A bracket
    // must have ink in more than two thirds of the rows: for a picture 90 pixels high the bands
    // are 22 wide and need at least 61 rows. Cells alone leave gaps between their rows.
    for (int rows : {inkRows(5, 5 + band), inkRows(img.width() - band, img.width())})
        if (rows > img.height() * 2 / 3) ++tall;
    EXPECT_EQ(tall, 2);
}
