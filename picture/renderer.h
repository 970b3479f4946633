#pragma once
// The renderer: a caption, a formula text and a trailing text become one picture in the style
// the renderer was made with. A renderer holds nothing but its style, and everything a
// picture needs is made for the call, so any number of renderers (or the calls of one) may
// draw at once on different threads.
#include <mathpic/surface/font.h>
#include <mathpic/translator/unicode_input.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringView>
#include <optional>
#include <stdexcept>
#include <string>

class QPainter;

#pragma GCC visibility push(default)
namespace mathpic::picture {

using surface::TLook;

// A caption or tail holding a character no installed face has, or malformed UTF-8.
class ETextEncoding : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// A formula whose box exceeds the largest picture the service allocates.
class EPictureTooLarge : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A character of the formula, caption or tail that no installed face has, so the picture
// could not show it.
class EMissingCharacter : public std::runtime_error {
  public:
    explicit EMissingCharacter(char32_t character);
    char32_t Character() const { return FCharacter; }

  private:
    char32_t FCharacter;
};

// White pixels around the formula's box (and any ink reaching past it) on every side in the
// pictures of the module-level calls (picture.h), and the renderer's default margin.
inline constexpr int kMargin = 5;
// Bounds of a picture, margins included; a formula is drawn whole up to them, and refused
// beyond.
inline constexpr int kMaxSide = 32000;
inline constexpr long long kMaxPixels = 16'000'000;

// Refuses, with std::out_of_range and a message that gives the em it would have, a size in
// points at a resolution whose font the surface cannot draw: an em that rounds to no whole
// pixel, or one beyond surface::kMaxEmPixels (300 points at 1200 dpi). A renderer of such a
// style is refused alike; nothing is ever drawn at another size.
void CheckFontSize(double points, int dpi);

struct TRenderStyle {
    double Points = 12;  // 1 .. 1000, fractions too (10.5); see CheckFontSize
    int Resolution = 96; // 24 .. 1200 dpi; the size in points keeps its physical size
    std::string Face = "Comic Sans MS";
    QColor FormulaColor = Qt::black, TailColor = Qt::black, CaptionColor = Qt::black;
    QColor Background = Qt::white; // Qt::transparent gives a transparent picture
    int Margin = kMargin;          // background pixels on every side, 0 .. 1000
    bool Strict = true;            // refuse a formula not read to its end
    char DecimalPoint = 0;         // 0: the locale's, as the language defines (or the thread's
                                   // engine::TDecimalPointScope); or '.' / ','
    // The notation of the formula: the formula language or TeX (read whole, strict or not).
    translator::TInputLanguage Language = translator::TInputLanguage::Formula;
    // The look the formula is laid out in; unset, the notation's own: TeX's for TeX, classic
    // for the formula language. The TeX look sets the formula in Face when it is installed and has
    // an OpenType MATH table, otherwise in Latin Modern Math.
    std::optional<TLook> Look;
    // The formula set in a line of text: it starts in TeX's text style rather than display
    // style (limits beside big operators, smaller fractions in the TeX look).
    bool Inline = false;
    // TeX definitions (\newcommand, \def, ... in UTF-8) every TeX formula may use; a
    // preamble that holds anything else is refused with EIncorrectExpr at its position.
    std::string TexMacros;
    // Device pixels per logical pixel of the image Render makes: the layout (and the margin)
    // stays in logical pixels, the same at every ratio, and the image has ratio times as many
    // pixels on a side (rounded up), with its devicePixelRatio set, drawn from that layout
    // scaled; 0.25 .. 16. Paint and Layout do not depend on it.
    double DevicePixelRatio = 1;
    // The language of the message of a rejected formula (EIncorrectExpr::what()).
    translator::TMessageLanguage Messages = translator::TMessageLanguage::Russian;
    // A one-pixel frame through the picture's edge pixels, drawn after the formula in the pen
    // its painting left (the formula colour once a line such as a fraction bar was drawn,
    // else black), as fractor and mirrix frame their pictures. It changes no side.
    bool Frame = false;

    bool operator==(const TRenderStyle&) const = default;
};

// The picture's side and two rows counted from its top: the formula's axis (fraction bars,
// signs) and the baseline its main line of letters stands on, which is where a caller sets
// the picture in a line of text (as the y of QPainter::drawText). Ascent and Depth are the
// rows of the formula's box (the margin left out) above and below the baseline: Ascent is
// Baseline - Margin and Depth is Height - Margin - Baseline, unless ink reaches past the box
// (a \smash, a negative space, a lap): the picture then grows by what it needs to hold the
// ink inside its margin, and the box, with its Ascent and Depth, stays what the line sets.
// All are logical pixels, the same at every device pixel ratio.
struct TPictureLayout {
    int Width = 0;
    int Height = 0;
    int Axis = 0;
    int Baseline = 0;
    int Ascent = 0;
    int Depth = 0;
};

// A picture and its layout, made in one layout pass.
struct TRenderedPicture {
    QImage Image;
    TPictureLayout Layout;
};

// Texts are UTF-8 (or UTF-16 through the QStringView overloads, which a QString binds to);
// the formula may hold the Unicode signs the language spells out (α, ≤, x²).
// Captions and tails take any Unicode character an installed face has.
// Failures are exceptions: translator::EIncorrectExpr for a rejected formula (with Strict,
// also one not read to its end), ETextEncoding for a caption or tail with a character no
// installed face has (or malformed UTF-8),
// EPictureTooLarge; a style out of range raises std::out_of_range or std::invalid_argument
// from the constructor.
class TRenderer {
  public:
    explicit TRenderer(TRenderStyle style = {});

    const TRenderStyle& Style() const { return FStyle; }

    // The side and rows of the picture Render makes, without painting it.
    TPictureLayout Layout(const std::string& formula, const std::string& caption = {},
                          const std::string& tail = {}) const;
    // The picture: RGB32 on an opaque background, premultiplied ARGB32 on a translucent one,
    // carrying the style's resolution.
    QImage Render(const std::string& formula, const std::string& caption = {},
                  const std::string& tail = {}) const;
    // The picture Render makes and the layout Layout gives, from one layout of the formula.
    TRenderedPicture RenderWithLayout(const std::string& formula, const std::string& caption = {},
                                      const std::string& tail = {}) const;
    // The picture painted through painter with its top-left corner at topLeft, as outlines
    // and text (so it stays sharp on a vector device or a scaled painter); the background is
    // filled unless it is fully transparent. The painter's state is left as it was.
    void Paint(QPainter& painter, QPointF topLeft, const std::string& formula,
               const std::string& caption = {}, const std::string& tail = {}) const;

    TPictureLayout Layout(QStringView formula, QStringView caption = {},
                          QStringView tail = {}) const;
    QImage Render(QStringView formula, QStringView caption = {}, QStringView tail = {}) const;
    TRenderedPicture RenderWithLayout(QStringView formula, QStringView caption = {},
                                      QStringView tail = {}) const;
    void Paint(QPainter& painter, QPointF topLeft, QStringView formula, QStringView caption = {},
               QStringView tail = {}) const;

  private:
    TRenderStyle FStyle;
};

} // namespace mathpic::picture
#pragma GCC visibility pop
