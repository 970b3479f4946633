// fractor: the partial-fraction wizard, or with options a command line that prints the
// decomposition (and writes its picture).
#include "controls/framed_picture.h"
#include "controls/message_box.h"
#include "controls/number_text.h"
#include "controls/program_output.h"
#include "controls/quiet_messages.h"
#include "controls/window_start.h"
#include "fractor/decompose.h"
#include "wizard_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#ifndef MATHPIC_VERSION
// A build that defines MATHPIC_VERSION itself wins over this fallback. The value has to be a
// string literal, because it goes to printf's %s and to setApplicationVersion.
#define MATHPIC_VERSION "0"
#endif

namespace {

const char* kHelp =
    "Without arguments fractor opens the wizard: enter the orders of the denominator and the\n"
    "numerator and the gain, then the time constants, and read the decomposition of\n"
    "K*(t1*p+1)...(tm*p+1) / (p*(T1*p+1)...(Tn*p+1)) into simple fractions.\n"
    "\n"
    "With options it runs on the command line instead, without a display: --den and --num\n"
    "(and --gain) give the same data, the decomposition is printed as one line of formula\n"
    "text, and --png also writes the picture the wizard shows. For example:\n"
    "  fractor --gain 2 --den 1,0.5 --num 0.2 --png result.png\n"
    "Exit status: 0 success, 1 invalid data or no decomposition, 2 usage or output error.";

// Returns 1 so that a check can report bad data and leave in one statement. Usage and output
// errors do not come through here: they print their own line and return 2, as the help text
// promises.
int Fail(const char* utf8) {
    std::fprintf(stderr, "%s\n", utf8);
    return 1;
}

// A comma-separated list of numbers; nothing when an item is not a number.
std::optional<std::vector<double>> ReadList(const QString& text, int& badIndex) {
    std::vector<double> values;
    // Splitting an empty string would still give one empty item, so a left-out --num has to return
    // here to yield an empty list instead of being parsed as a number.
    if (text.isEmpty()) return values;
    const QStringList items = text.split(',');
    for (int i = 0; i < items.size(); ++i) {
        std::optional<double> v = mathpic::controls::ParseDecimal(items[i].trimmed().toStdString());
        // Zero and negative constants are refused like text that is no number. The reported index
        // counts from 1: "1,0,3" stops at the second item with badIndex 2, and badIndex is
        // untouched on success.
        if (!v || *v <= 0) {
            badIndex = i + 1;
            return std::nullopt;
        }
        values.push_back(*v);
    }
    return values;
}

int RunCommandLine(QCommandLineParser& parser) {
    // a picture name of no known format is refused before anything is computed or written
    if (!mathpic::controls::PictureNameKnown(parser, "fractor")) return 2;
    const QString den = parser.value("den"), num = parser.value("num");
    // The counts split on the same comma as ReadList, so a list that parses has exactly this many
    // values. The copying loops below index by these counts and depend on that.
    int denCount = den.isEmpty() ? 0 : int(den.split(',').size());
    int numCount = num.isEmpty() ? 0 : int(num.split(',').size());
    if (denCount < 1 || denCount > 8) return Fail("Не верно задан порядок знаменателя");
    // Unlike the wizard's field, the numerator may be left out: K / (p * (T1*p+1)...).
    if (numCount > 8) return Fail("Не верно задан порядок числителя");
    std::optional<double> gain =
        mathpic::controls::ParseDecimal(parser.value("gain").toStdString());
    if (!gain || *gain <= 0) return Fail("Не верно задан коэфициент усиления");
    int bad = 0;
    auto denValues = ReadList(den, bad);
    if (!denValues) return Fail(("Не верно введен коэфициент №" + std::to_string(bad)).c_str());
    auto numValues = ReadList(num, bad);
    if (!numValues) return Fail(("Не верно введен коэфициент №" + std::to_string(bad)).c_str());

    fractor::TDecomposition d;
    d.DenOrder = denCount;
    d.NumOrder = numCount;
    d.Gain = *gain;
    // The constants are stored from index 1, so "1,0.5" fills DenConst[1] with 1 and DenConst[2]
    // with 0.5. The limit of 8 above bounds the highest index written.
    for (int i = 0; i < denCount; ++i)
        d.DenConst[i + 1] = (*denValues)[i];
    for (int i = 0; i < numCount; ++i)
        d.NumConst[i + 1] = (*numValues)[i];
    std::string text;
    // The text is printed after both calls have succeeded, so a failed decomposition leaves
    // standard output empty and puts its reason on standard error.
    try {
        d.Decompose();
        text = d.ResultText();
    } catch (const fractor::EDecompose& e) {
        return Fail(e.what());
    }
    std::printf("%s\n", text.c_str());
    if (parser.isSet("png")) {
        // A returned value means failure here. The formula line has already been printed by then,
        // so a picture that cannot be written changes the exit status to 2 but does not withhold
        // the result.
        if (auto error =
                mathpic::controls::WriteFramed(fractor::ResultFormula(text), parser.value("png"))) {
            std::fprintf(stderr, "fractor: %s\n", error->c_str());
            return 2;
        }
    }
    return 0;
}

// An empty first argument counts as no arguments, so fractor "" opens the window.
bool HasArguments(int argc, char** argv) {
    return argc > 1 && argv[1][0] != '\0';
}

} // namespace

int main(int argc, char** argv) {
    mathpic::controls::IgnoreFileSizeSignal();
    if (HasArguments(argc, argv)) {
        qInstallMessageHandler(mathpic::controls::QuietQtMessages);
        // Qt chooses its platform plugin while the application object is constructed, so the
        // variable must be set before that. A value already in the environment is kept.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QGuiApplication app(argc, argv);
        QCoreApplication::setApplicationName("fractor");
        QCoreApplication::setApplicationVersion(MATHPIC_VERSION);
        QCommandLineParser parser;
        parser.setApplicationDescription(QString::fromUtf8(kHelp));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption({"gain", "Gain K (default 1).", "K", "1"});
        parser.addOption({"den", "Denominator time constants T1,T2,... (1 to 8).", "LIST"});
        parser.addOption(
            {"num", "Numerator time constants t1,t2,... (0 to 8; left out: none).", "LIST"});
        parser.addOption({"png",
                          "Also write the result picture to FILE: PNG, SVG or PDF as FILE ends "
                          "in .png, .svg or .pdf.",
                          "FILE"});
        // parse() is used instead of process(), which would print and exit by itself. That lets
        // help and version output end through FinishStandardOutput, and gives a bad option status
        // 2 even when --help is also present.
        if (!parser.parse(app.arguments())) {
            std::fprintf(stderr, "fractor: %s\n", qPrintable(parser.errorText()));
            return 2;
        }
        if (parser.isSet("help")) {
            std::fputs(qPrintable(parser.helpText()), stdout);
            return mathpic::controls::FinishStandardOutput(0, "fractor");
        }
        if (parser.isSet("version")) {
            std::printf("fractor %s\n", MATHPIC_VERSION);
            return mathpic::controls::FinishStandardOutput(0, "fractor");
        }
        if (!parser.positionalArguments().isEmpty()) {
            std::fprintf(stderr, "fractor: unexpected argument %s\n",
                         qPrintable(parser.positionalArguments().first()));
            return 2;
        }
        return mathpic::controls::FinishStandardOutput(RunCommandLine(parser), "fractor");
    }
    // Declared before the form, so the form is destroyed first: widgets must not outlive the
    // QApplication.
    std::unique_ptr<QApplication> app =
        mathpic::controls::OpenWindowApplication(argc, argv, "fractor");
    if (!app) return 2;
    fractor::TForm1 form;
    form.show();
    return app->exec();
}
