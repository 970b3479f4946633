// A program as a user writes it: Windows-style macros and names of its own where the library's
// headers could meet them, then the renderer and the formula widget. It renders a formula,
// checks the picture against its layout, refuses a bad formula and shows one in the widget;
// it prints "consumer: ok" and ends with 0 when all of that holds.
#define RGB(r, g, b) ((r) | ((g) << 8) | ((b) << 16))
#define TRANSPARENT 1
#define OPAQUE 2
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define TA_LEFT 0
#define TA_TOP 0
#define DEFAULT_CHARSET 1
#define RUSSIAN_CHARSET 204

#include "picture/picture.h"
#include "surface/canvas.h"

#include <mathpic/mathpic.h>
#include <mathpic/widgets/formula_view.h>

#include <QApplication>
#include <cstdio>

namespace engine {
int Passes = 0;
}

// Qt's keywords are off, so these are the program's own words.
static int signals = 0, slots = 0;

static bool Check(bool holds, const char* what) {
    if (!holds) std::fprintf(stderr, "consumer: %s\n", what);
    return holds;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool ok = Check(RGB(1, 0, 0) == 1 && TRANSPARENT + OPAQUE == 3, "the program's macros changed");

    mathpic::TRenderStyle style;
    style.Points = 20;
    mathpic::TRenderer renderer(style);
    picture = renderer.Render("x^2/(1+x)");
    mathpic::TPictureLayout layout = renderer.Layout("x^2/(1+x)");
    surface::TCanvas canvas{picture.width(), picture.height()};
    ok &= Check(PictureDrawn() && canvas.Width == layout.Width && canvas.Height == layout.Height,
                "the picture does not have the side of its layout");
    ok &= Check(layout.Axis > 0 && layout.Baseline > layout.Axis && layout.Baseline < layout.Height,
                "the layout's axis and baseline are not inside the picture");
    ++engine::Passes;

    try {
        renderer.Render("x+)");
        ok &= Check(false, "a bad formula was drawn");
    } catch (const mathpic::EIncorrectExpr& e) {
        ok &= Check(e.what()[0] != '\0', "the error of a bad formula has no message");
        ++signals;
    }

    mathpic::widgets::TFormulaView view(style);
    view.SetFormula(QStringLiteral("a/(b+1)"));
    ok &= Check(!view.Picture().isNull() && view.Error().isEmpty(), "the widget shows no picture");
    view.SetFormula(QStringLiteral("a+(b"));
    ok &= Check(view.Picture().isNull() && !view.Error().isEmpty(), "the widget shows no error");
    ++slots;

    ok &= Check(engine::Passes == 1 && signals == 1 && slots == 1, "a step was skipped");
    if (ok) std::puts("consumer: ok");
    return ok ? 0 : 1;
}
