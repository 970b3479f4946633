// The extension mathpic._mathpic: formula pictures for Python. The package's __init__.py gives
// the calls their keyword arguments and passes the style here as a dict; every call reads the
// style, lets go of the GIL while it lays out, draws and encodes, and takes it back to hand
// the result over, so Python threads draw at once.
#include "controls/quiet_messages.h"
#include "picture/picture_bytes.h"
#include "picture/renderer.h"
#include "translator/expr_builder.h"
#include "translator/unicode_input.h"

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace py = pybind11;
namespace picture = mathpic::picture;
namespace translator = mathpic::translator;

namespace {

// The type of mathpic.FormulaError, made when the module is loaded.
PyObject* FormulaErrorType = nullptr;

// Fonts need a QGuiApplication. A process that has one (PyQt, PySide or a program embedding
// Python) keeps it; otherwise the first picture makes one on the offscreen platform, which
// needs no display, and it lives as long as the process. Called with the GIL held, so two
// threads never make one each.
void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 3;
    static char arg0[] = "mathpic", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    // Qt's notices (a missing XDG_RUNTIME_DIR) would land on the script's standard error.
    qInstallMessageHandler(mathpic::controls::QuietQtMessages);
    new QGuiApplication(argc, argv); // never deleted: a picture may be drawn until the end
}

QColor ColorOf(py::handle value, const char* name) {
    QColor color;
    if (py::isinstance<py::str>(value)) {
        color = QColor(QString::fromStdString(value.cast<std::string>()));
    } else if (py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value)) {
        py::sequence parts = py::reinterpret_borrow<py::sequence>(value);
        if (parts.size() == 3 || parts.size() == 4) {
            int channel[4] = {0, 0, 0, 255};
            bool ok = true;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (!py::isinstance<py::int_>(parts[i]) || py::isinstance<py::bool_>(parts[i])) {
                    ok = false;
                    break;
                }
                long long v = parts[i].cast<long long>();
                if (v < 0 || v > 255) ok = false;
                channel[i] = ok ? int(v) : 0;
            }
            if (ok) color = QColor(channel[0], channel[1], channel[2], channel[3]);
        }
    }
    if (!color.isValid())
        throw py::value_error(std::string(name) + ": " + std::string(py::str(py::repr(value))) +
                              " is not a colour (use a name such as \"green\", \"#rrggbb\", "
                              "\"#aarrggbb\" or a tuple (r, g, b) or (r, g, b, a) of 0..255)");
    return color;
}

// A str as UTF-8; one that UTF-8 cannot hold (a lone surrogate) raises UnicodeEncodeError.
std::string TextOf(py::handle value, const char* name) {
    if (!py::isinstance<py::str>(value))
        throw py::type_error(std::string(name) + " must be a str, not " +
                             std::string(py::str(value.get_type().attr("__name__"))));
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
    if (!utf8) throw py::error_already_set();
    return std::string(utf8, std::size_t(size));
}

// The size in points as the style holds it: a whole number while the style counts whole
// points.
template <class TPoints> TPoints PointsOf(py::handle value) {
    if (py::isinstance<py::bool_>(value) ||
        !(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value)))
        throw py::type_error("size must be a number of points");
    double points = value.cast<double>();
    if (!std::isfinite(points) || points < 1 || points > 1000)
        throw py::value_error("size must be from 1 to 1000 points, not " +
                              std::string(py::str(value)));
    if constexpr (std::is_integral_v<TPoints>) {
        if (points != std::floor(points))
            throw py::value_error("size must be a whole number of points, not " +
                                  std::string(py::str(value)));
        return TPoints(points);
    } else {
        return TPoints(points);
    }
}

// A number, int or float (not a bool), from low to high.
double NumberOf(py::handle value, const char* name, double low, double high) {
    if (py::isinstance<py::bool_>(value) ||
        !(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value)))
        throw py::type_error(std::string(name) + " must be a number");
    double number = value.cast<double>();
    if (!(number >= low && number <= high)) // NaN too
        throw py::value_error(
            std::string(name) + " must be from " + std::string(py::str(py::float_(low))) + " to " +
            std::string(py::str(py::float_(high))) + ", not " + std::string(py::str(value)));
    return number;
}

int IntOf(py::handle value, const char* name, int low, int high) {
    if (py::isinstance<py::bool_>(value) || !py::isinstance<py::int_>(value))
        throw py::type_error(std::string(name) + " must be an int");
    long long v = value.cast<long long>();
    if (v < low || v > high)
        throw py::value_error(std::string(name) + " must be from " + std::to_string(low) + " to " +
                              std::to_string(high) + ", not " + std::to_string(v));
    return int(v);
}

// Raises mathpic.FormulaError for the text the reader refused.
[[noreturn]] void RaiseFormulaError(const translator::EIncorrectExpr& e, const std::string& text,
                                    const std::string& prefix = {});

// The renderer of the style the package passes: every key is there, checked here.
picture::TRenderer RendererOf(const py::dict& style) {
    picture::TRenderStyle s;
    s.Points = PointsOf<decltype(s.Points)>(style["size"]);
    s.Resolution = IntOf(style["dpi"], "dpi", 24, 1200);
    s.FormulaColor = ColorOf(style["color"], "color");
    s.Background = ColorOf(style["background"], "background");
    s.TailColor = ColorOf(style["tail_color"], "tail_color");
    s.CaptionColor = ColorOf(style["caption_color"], "caption_color");
    s.Face = TextOf(style["font"], "font");
    if (s.Face.empty()) throw py::value_error("font needs a face name");
    s.Margin = IntOf(style["margin"], "margin", 0, 1000);
    py::handle point = style["decimal_point"];
    if (!point.is_none()) {
        std::string text = TextOf(point, "decimal_point");
        if (text != "." && text != ",")
            throw py::value_error("decimal_point must be \".\" or \",\" (or None, the locale's)");
        s.DecimalPoint = text[0];
    }
    s.Strict = !style["lenient"].cast<bool>();
    s.Language = style["tex"].cast<bool>() ? translator::TInputLanguage::Tex
                                           : translator::TInputLanguage::Formula;
    s.TexMacros = TextOf(style["macros"], "macros");
    const std::string messages = TextOf(style["messages"], "messages");
    if (messages == "en")
        s.Messages = translator::TMessageLanguage::English;
    else if (messages != "ru")
        throw py::value_error("messages must be \"ru\" or \"en\", not \"" + messages + "\"");
    py::handle look = style["look"];
    if (!look.is_none()) {
        const std::string name = TextOf(look, "look");
        if (name == "classic")
            s.Look = picture::TLook::Classic;
        else if (name == "tex")
            s.Look = picture::TLook::Tex;
        else
            throw py::value_error("look must be \"classic\" or \"tex\" (or None, the "
                                  "notation's own), not \"" +
                                  name + "\"");
    }
    s.Inline = style["inline"].cast<bool>();
    s.DevicePixelRatio = NumberOf(style["device_pixel_ratio"], "device_pixel_ratio", 0.25, 16);
    if (!s.TexMacros.empty() && s.Language != translator::TInputLanguage::Tex)
        throw py::value_error("macros are TeX definitions and need tex=True");
    try {
        return picture::TRenderer(s);
    } catch (const translator::EIncorrectExpr& e) { // the preamble is read here
        RaiseFormulaError(e, s.TexMacros, "macros: ");
    } catch (const std::logic_error& e) { // out_of_range, invalid_argument
        throw py::value_error(e.what());
    }
}

picture::TFileFormat FormatOf(const std::string& name) {
    if (name == "png") return picture::TFileFormat::Png;
    if (name == "svg") return picture::TFileFormat::Svg;
    if (name == "pdf") return picture::TFileFormat::Pdf;
    throw py::value_error("format must be \"png\", \"svg\" or \"pdf\", not \"" + name + "\"");
}

[[noreturn]] void RaiseFormulaError(const translator::EIncorrectExpr& e, const std::string& text,
                                    const std::string& prefix) {
    py::object position = py::none();
    // 0-based: the position counts the code points as written from 1
    if (e.Position() >= 1) position = py::int_(e.Position() - 1);
    py::str message(prefix + e.what());
    py::object error = py::reinterpret_borrow<py::object>(FormulaErrorType)(message);
    error.attr("message") = message;
    error.attr("position") = position;
    // the value of translator::TErrorCode, stable across versions
    error.attr("code") = py::int_(int(e.Code()));
    error.attr("formula") = py::str(text);
    PyErr_SetObject(FormulaErrorType, error.ptr());
    throw py::error_already_set();
}

// Runs draw without the GIL and turns the library's failures into Python's.
template <class TDraw> auto Drawing(const std::string& formula, TDraw draw) {
    try {
        py::gil_scoped_release unlocked;
        return draw();
    } catch (const translator::EIncorrectExpr& e) {
        RaiseFormulaError(e, formula, "");
    } catch (const picture::EPictureTooLarge& e) {
        throw py::value_error(e.what());
    } catch (const picture::EMissingCharacter& e) { // no installed face draws it
        throw py::value_error(e.what());
    } catch (const std::out_of_range& e) {
        throw py::value_error(e.what());
    } catch (const std::invalid_argument& e) {
        throw py::value_error(e.what());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

py::bytes Render(const py::object& text, const py::dict& style, const std::string& format) {
    EnsureApplication();
    const std::string formula = TextOf(text, "formula");
    const picture::TRenderer renderer = RendererOf(style);
    const picture::TFileFormat fileFormat = FormatOf(format);
    const std::string caption = TextOf(style["caption"], "caption");
    const std::string tail = TextOf(style["tail"], "tail");
    QByteArray file = Drawing(formula, [&] {
        return picture::PictureFileBytes(renderer, fileFormat, formula, caption, tail);
    });
    return py::bytes(file.constData(), std::size_t(file.size()));
}

// width, height, axis, baseline, ascent, depth
py::tuple Layout(const py::object& text, const py::dict& style) {
    EnsureApplication();
    const std::string formula = TextOf(text, "formula");
    const picture::TRenderer renderer = RendererOf(style);
    const std::string caption = TextOf(style["caption"], "caption");
    const std::string tail = TextOf(style["tail"], "tail");
    picture::TPictureLayout layout =
        Drawing(formula, [&] { return renderer.Layout(formula, caption, tail); });
    return py::make_tuple(layout.Width, layout.Height, layout.Axis, layout.Baseline, layout.Ascent,
                          layout.Depth);
}

// The picture's pixels, rows from the top, red, green, blue and alpha (not premultiplied).
py::array_t<std::uint8_t> Array(const py::object& text, const py::dict& style) {
    EnsureApplication();
    const std::string formula = TextOf(text, "formula");
    const picture::TRenderer renderer = RendererOf(style);
    const std::string caption = TextOf(style["caption"], "caption");
    const std::string tail = TextOf(style["tail"], "tail");
    QImage image = Drawing(formula, [&] {
        QImage rgba =
            renderer.Render(formula, caption, tail).convertToFormat(QImage::Format_RGBA8888);
        if (rgba.isNull()) throw std::bad_alloc();
        return rgba;
    });
    const py::ssize_t width = image.width(), height = image.height();
    py::array_t<std::uint8_t> pixels({height, width, py::ssize_t(4)});
    std::uint8_t* out = pixels.mutable_data();
    for (py::ssize_t row = 0; row < height; ++row)
        std::memcpy(out + row * width * 4, image.constScanLine(int(row)), std::size_t(width) * 4);
    return pixels;
}

} // namespace

PYBIND11_MODULE(_mathpic, m) {
    m.doc() = "The drawing calls of the mathpic package; use them through mathpic.";
    FormulaErrorType = PyErr_NewExceptionWithDoc(
        "mathpic.FormulaError",
        "A formula the reader refused: .message, .position (the 0-based index of the "
        "character in the formula, or None), .code and .formula.",
        PyExc_ValueError, nullptr);
    if (!FormulaErrorType) throw py::error_already_set();
    m.attr("FormulaError") = py::reinterpret_borrow<py::object>(FormulaErrorType);
    m.def("render", &Render, py::arg("formula"), py::arg("style"), py::arg("format"));
    m.def("layout", &Layout, py::arg("formula"), py::arg("style"));
    m.def("array", &Array, py::arg("formula"), py::arg("style"));
}
