// mirrix: the involutory matrix window, or with options a command line that prints a matrix,
// its check, and writes their picture.
#include "controls/framed_picture.h"
#include "controls/message_box.h"
#include "controls/program_output.h"
#include "controls/quiet_messages.h"
#include "controls/window_start.h"
#include "matrix_window.h"
#include "mirrix/matrix.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QProxyStyle>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#ifndef MATHPIC_VERSION
// Used when the build defines no version, so --version still has a string to print.
#define MATHPIC_VERSION "0"
#endif

namespace {

const char* kHelp =
    "Without arguments mirrix opens its window: \"Генерировать\" draws a random 3x3 integer\n"
    "matrix that is its own inverse (reduced modulo n when \"По модулю:\" is ticked),\n"
    "\"Проверить\" shows its square; left and right clicks on the picture switch the views.\n"
    "\n"
    "With options it runs on the command line instead, without a display: --generate (or\n"
    "the draw itself: --case, -b, -c and -d) prints the formula text of a matrix, --modulo\n"
    "reduces it, --check also prints its square, and --png writes the picture the window\n"
    "shows. For example:\n"
    "  mirrix --generate --seed 7 --modulo 11 --check --png check.png\n"
    "Exit status: 0 success, 1 invalid data or nothing to do, 2 usage or output error.";

// Hints appear at once.
class THintStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Returns 1, the status for invalid data, so a caller can print its message and leave in one
// return statement. Failures that end with status 2 print their own message instead.
int Fail(const std::string& utf8) {
    std::fprintf(stderr, "%s\n", utf8.c_str());
    return 1;
}

// An option left out has an empty value, which toInt refuses, so a missing number and a malformed
// one both come back as nullopt. So does a number that does not fit an int.
std::optional<int> ReadInt(const QString& text) {
    bool ok = false;
    int v = text.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Works in a fixed order: seed, draw, reduction, square, picture. The variables text and caption
// follow the matrix printed last, and that is the one --png writes.
int RunCommandLine(QCommandLineParser& parser) {
    // a picture name of no known format is refused before anything is computed or written
    if (!mathpic::controls::PictureNameKnown(parser, "mirrix")) return 2;
    mirrix::TMirrix data;
    if (parser.isSet("seed")) {
        bool ok = false;
        qulonglong seed = parser.value("seed").toULongLong(&ok);
        if (!ok) return Fail("mirrix: --seed needs a whole number");
        data.SetSeed(seed);
    }
    // One of the four options is enough to choose the direct draw, and the test below then demands
    // the other three. A direct draw wins over --generate, and a seed has no effect on it.
    bool direct =
        parser.isSet("case") || parser.isSet("b") || parser.isSet("c") || parser.isSet("d");
    if (direct) {
        std::optional<int> t = ReadInt(parser.value("case")), b = ReadInt(parser.value("b")),
                           c = ReadInt(parser.value("c")), d = ReadInt(parser.value("d"));
        // The tests run left to right, so Generate is reached with four real numbers and checks
        // their ranges itself. For case 0, b 2, c 3 and d 4 the rows become 1 0 0, 6 -23 66 and 2
        // -8 23.
        if (!t || !b || !c || !d || !data.Generate(*t, *b, *c, *d))
            return Fail("Неверная выборка: нужны --case от 0 до 2, --b от 1 до 255, "
                        "--c и --d от 1 до 20");
    } else if (parser.isSet("generate")) {
        data.Generate();
    } else {
        return Fail("mirrix: nothing to do; use --generate or --case/--b/--c/--d (see --help)");
    }
    std::optional<std::int32_t> n;
    if (parser.isSet("modulo")) {
        n = mirrix::ParseModulus(parser.value("modulo").toStdString());
        // Zero and negative moduli stop here, so Reduce cannot return false below. A modulus of 1
        // is accepted and turns every entry into 0.
        if (!n || *n < 1) return Fail("Модуль должен быть целым числом от 1 до 2147483647");
        // Changes InvMatrix itself, so --check squares the reduced entries. Modulo 11 the example
        // rows become 1 0 0, 6 -1 0 and 2 -8 1, each remainder keeping the sign of its entry.
        mirrix::Reduce(data.InvMatrix, *n);
    }
    std::string text = mirrix::MatrixText(data.InvMatrix);
    std::string caption = mirrix::kMatrixCaption;
    std::printf("%s\n", text.c_str());
    if (parser.isSet("check")) {
        data.Check();
        // The square needs its own reduction: the reduced example rows give -44 in the lower left
        // corner, which becomes 0 only here, leaving the identity.
        if (n) mirrix::Reduce(data.CheckMatrix, *n);
        text = mirrix::MatrixText(data.CheckMatrix);
        caption = mirrix::kCheckCaption;
        std::printf("%s\n", text.c_str());
    }
    if (parser.isSet("png")) {
        // A value returned here is the error text; nothing returned means success. The matrices
        // printed before stay on standard output either way.
        if (auto error = mathpic::controls::WriteFramed(mirrix::ResultFormula(caption, text),
                                                        parser.value("png"))) {
            std::fprintf(stderr, "mirrix: %s\n", error->c_str());
            return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    mathpic::controls::IgnoreFileSizeSignal();
    // One argument of whatever kind selects the command line; the window opens only for a bare
    // call.
    if (argc > 1) {
        qInstallMessageHandler(mathpic::controls::QuietQtMessages);
        // Must come before the application object, which reads the variable while it is
        // constructed. A platform already set in the environment is kept.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QGuiApplication app(argc, argv);
        QCoreApplication::setApplicationName("mirrix");
        QCoreApplication::setApplicationVersion(MATHPIC_VERSION);
        QCommandLineParser parser;
        parser.setApplicationDescription(QString::fromUtf8(kHelp));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption({"generate", "Print the formula text of a new matrix."});
        parser.addOption({"modulo", "Reduce the entries modulo N (truncating remainder).", "N"});
        parser.addOption({"check", "Also print the text of the matrix squared."});
        parser.addOption({"seed", "Seed of the random draw, for a repeatable matrix.", "S"});
        parser.addOption({"case", "The draw itself: case 0, 1 or 2 ...", "T"});
        parser.addOption({"b", "... b from 1 to 255 ...", "B"});
        parser.addOption({"c", "... c from 1 to 20 ...", "C"});
        parser.addOption({"d", "... and d from 1 to 20.", "D"});
        parser.addOption({"png",
                          "Write the framed picture the window shows (the check with "
                          "--check) to FILE: PNG, SVG or PDF as FILE ends in .png, .svg or .pdf.",
                          "FILE"});
        // parse() only reports an error, where process() would exit by itself. That is why help
        // and version are handled by hand below, ahead of RunCommandLine, so they win over the
        // other options.
        if (!parser.parse(app.arguments())) {
            std::fprintf(stderr, "mirrix: %s\n", qPrintable(parser.errorText()));
            return 2;
        }
        if (parser.isSet("help")) {
            std::fputs(qPrintable(parser.helpText()), stdout);
            return mathpic::controls::FinishStandardOutput(0, "mirrix");
        }
        if (parser.isSet("version")) {
            std::printf("mirrix %s\n", MATHPIC_VERSION);
            return mathpic::controls::FinishStandardOutput(0, "mirrix");
        }
        return mathpic::controls::FinishStandardOutput(RunCommandLine(parser), "mirrix");
    }
    std::unique_ptr<QApplication> app =
        mathpic::controls::OpenWindowApplication(argc, argv, "mirrix");
    if (!app) return 2;
    // The application takes ownership of the style, so it is not deleted here.
    app->setStyle(new THintStyle);
    // Declared after app and so destroyed before it: a widget must not outlive its QApplication.
    mirrix::TForm1 form;
    form.show();
    return app->exec();
}
