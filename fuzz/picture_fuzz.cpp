// Fuzz target through the whole path a user's formula takes: UTF-8 text (malformed or not,
// the signs the edge spells out) read strictly or leniently in either notation, laid out and
// drawn by a renderer, and written as PNG. Beyond not crashing it checks that Layout gives
// the side Render draws, and that the PNG decodes to the very pixels drawn.
#include "picture/png.h"
#include "picture/renderer.h"
#include "translator/expr_builder.h"

#include <QGuiApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// Never freed: Qt's own globals are gone by the time static destructors would run it.
QGuiApplication* app = nullptr;
int argc = 1;
char name[] = "picture_fuzz";
char* argv[] = {name, nullptr};
mathpic::picture::TPngEncoder* encoder = nullptr;

[[noreturn]] void Broken(const char* what, const std::string& formula) {
    std::fprintf(stderr, "picture_fuzz: %s for the formula of %zu bytes\n", what, formula.size());
    std::abort();
}

// The first byte chooses the style: bit 0 TeX, bit 1 lenient, bit 2 a transparent background,
// the rest the size in points.
mathpic::picture::TRenderStyle StyleOf(std::uint8_t b) {
    mathpic::picture::TRenderStyle style;
    style.Language = (b & 1) ? mathpic::translator::TInputLanguage::Tex
                             : mathpic::translator::TInputLanguage::Formula;
    style.Strict = !(b & 2);
    if (b & 4) style.Background = Qt::transparent;
    style.Points = 4 + (b >> 3); // 4 .. 35: pictures stay small enough to run many a second
    return style;
}

bool SamePixels(const QImage& drawn, const QImage& decoded) {
    if (decoded.size() != drawn.size()) return false;
    // the PNG holds unpremultiplied colours: compare both as the same 32-bit format
    QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    QImage b = decoded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}
} // namespace

// fontconfig keeps its caches until exit on purpose; only leaks of our own code count.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = new QGuiApplication(argc, argv);
    encoder = new mathpic::picture::TPngEncoder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const mathpic::picture::TRenderer renderer(StyleOf(data[0]));
    std::string formula(reinterpret_cast<const char*>(data + 1), size - 1);
    mathpic::picture::TPictureLayout layout;
    QImage image;
    try {
        layout = renderer.Layout(formula);
        image = renderer.Render(formula);
    } catch (const mathpic::translator::EIncorrectExpr&) {
        return 0;
    } catch (const mathpic::picture::EPictureTooLarge&) {
        return 0;
    } catch (const mathpic::picture::EMissingCharacter&) {
        return 0; // SYMBOL of a character no installed face has
    }
    if (image.isNull() || layout.Width != image.width() || layout.Height != image.height())
        Broken("Layout and Render disagree on the side", formula);
    if (layout.Axis < 0 || layout.Axis >= layout.Height || layout.Baseline < 0 ||
        layout.Baseline >= layout.Height)
        Broken("the axis or the baseline lies outside the picture", formula);
    std::span<const std::uint8_t> png = encoder->Encode(image);
    QImage decoded = QImage::fromData(png.data(), int(png.size()), "PNG");
    if (!SamePixels(image, decoded)) Broken("the PNG decodes to other pixels", formula);
    return 0;
}
