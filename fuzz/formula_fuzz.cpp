// Fuzz target: translates each input as a formula text, lays the tree out and paints it at a
// font size taken from the input's first byte. Built twice: formula_fuzz reads the formula
// language, tex_fuzz (MATHPIC_FUZZ_TEX) reads TeX.
#include "engine/engine.h"
#include "translator/expr_builder.h"
#include "translator/tex_reader.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
// Never freed: Qt's own globals are gone by the time static destructors would run it.
QGuiApplication* app = nullptr;
int argc = 1;
char name[] = "formula_fuzz";
char* argv[] = {name, nullptr};
// One bitmap for all inputs, whitened before each: a fresh one costs a fifth of every run in
// page faults.
mathpic::surface::TBitmap* bitmap = nullptr;
} // namespace

// fontconfig keeps its caches until exit on purpose; only leaks of our own code count.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = new QGuiApplication(argc, argv);
    bitmap = new mathpic::surface::TBitmap;
    bitmap->SetSize(600, 300);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    int points = 4 + data[0] % 40;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    mathpic::engine::PExpr root;
    try {
#ifdef MATHPIC_FUZZ_TEX
        root = mathpic::translator::BuildTexExpr(text);
#else
        mathpic::translator::TExprBuilder builder;
        root = builder.BuildExpr(text);
#endif
    } catch (const mathpic::translator::EIncorrectExpr&) {
        return 0;
    }
    auto chain = std::make_unique<mathpic::engine::TExprChain>(std::move(root));
    mathpic::surface::TCanvas& canvas = bitmap->Canvas();
    canvas.Brush.Style = mathpic::surface::TBrushStyle::Solid;
    canvas.Brush.Color = mathpic::surface::clWhite;
    canvas.FillRect(0, 0, bitmap->Width(), bitmap->Height());
    mathpic::surface::TFont font;
    font.SetName("Comic Sans MS");
    font.SetSize(points);
    chain->SetCanvas(&canvas);
    chain->SetFont(font);
    chain->Draw(5, 5, 0, 0);
    volatile int w = chain->Width(), h = chain->Height();
    (void)w, (void)h;
    return 0;
}
