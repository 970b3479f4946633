#pragma once
// The picture service: a caption, a formula text and a trailing text become one picture.
// The font and the formula and tail colours are settings made before each picture, between
// InitDrawFunc and DoneDrawFunc; the caption is always black.
#include "surface/canvas.h"
#include "translator/unicode_input.h"

#include <QSize>
#include <memory>
#include <stdexcept>
#include <string>

class QPainter;

namespace picture {

// A caption or tail holding a character the code page lacks, or malformed UTF-8.
class ETextEncoding : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// A formula whose box exceeds the largest picture the service allocates.
class EPictureTooLarge : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// White pixels around the formula's box on every side; the root is drawn at (kMargin, kMargin).
inline constexpr int kMargin = 5;
// Bounds of the returned picture; a formula is drawn whole up to them, and refused beyond.
inline constexpr int kMaxSide = 32000;
inline constexpr long long kMaxPixels = 16'000'000;

// A new font of face "Comic Sans MS" at 96 dpi, formula, caption and tail colours black.
void InitDrawFunc();
// The font size in points, 1 to 1000.
void SetDrawSize(int points);
// The formula colour (the font's colour).
void SetDrawColor(surface::TColor color);
void SetTailColor(surface::TColor color);
// The font's face name.
void SetDrawFace(const std::string& name);
// The notation formulas are read in: the formula language (the default) or TeX.
void SetDrawLanguage(translator::TInputLanguage language);
// Resolution of the picture and of the font, 24 to 1200 dpi; the size in points
// keeps its physical size, so the picture grows in pixels.
void SetDrawResolution(int dpi);
// The picture of caption, formula and tail (all UTF-8), the root's box with kMargin white
// pixels on every side; the caller owns it. Raises
// translator::EIncorrectExpr for a rejected formula, ETextEncoding for a caption or tail
// the code page cannot hold, EPictureTooLarge, and std::logic_error outside
// InitDrawFunc .. DoneDrawFunc.
std::unique_ptr<surface::TBitmap> ExprBitmap(const std::string& caption, const std::string& formula,
                                             const std::string& tail);
// The side of the picture ExprBitmap makes of the same texts at the same settings.
QSize ExprPictureSize(const std::string& caption, const std::string& formula,
                      const std::string& tail);
// The picture ExprBitmap makes, painted through painter (on a device of ExprPictureSize) in
// vector form: the same layout, text kept as text and shapes as exact outlines. The canvas
// is left attached to the painter, so the caller may draw on over the picture. Returns the
// picture's side.
QSize ExprPaint(const std::string& caption, const std::string& formula, const std::string& tail,
                QPainter& painter, surface::TCanvas& canvas);
// Frees the font.
void DoneDrawFunc();

// Holds the picture font from InitDrawFunc to DoneDrawFunc, however the drawing ends.
struct TDrawSession {
    TDrawSession() { InitDrawFunc(); }
    ~TDrawSession() { DoneDrawFunc(); }
    TDrawSession(const TDrawSession&) = delete;
    TDrawSession& operator=(const TDrawSession&) = delete;
};

// A one-pixel frame on the picture's edge, in whatever pen the painting left on the canvas.
void DrawFrame(surface::TCanvas& canvas, int width, int height);

// The resolution that draws a 96 dpi picture at ratio device pixels to a pixel, within the
// resolutions SetDrawResolution takes.
int DpiForRatio(double ratio);

// The settings of a framed picture as the programs show it.
struct TFramedStyle {
    int Points = 12;
    surface::TColor FormulaColor = surface::clBlack;
    surface::TColor TailColor = surface::clBlack;
    int Resolution = 96;
};

// A whole drawing session for one framed picture: the settings, the picture, its frame.
std::unique_ptr<surface::TBitmap> FramedPicture(const TFramedStyle& style,
                                                const std::string& caption,
                                                const std::string& formula,
                                                const std::string& tail);
// The same framed picture as a vector drawing: its side, and its painting through painter.
QSize FramedPictureSize(const TFramedStyle& style, const std::string& caption,
                        const std::string& formula, const std::string& tail);
void PaintFramed(const TFramedStyle& style, const std::string& caption, const std::string& formula,
                 const std::string& tail, QPainter& painter);

} // namespace picture
