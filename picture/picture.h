#pragma once
// The picture service: a caption, a formula text and a trailing text become one picture.
// The font and the formula and tail colours are settings made before each picture, between
// InitDrawFunc and DoneDrawFunc; the caption is always black. The calls draw as a renderer
// (renderer.h) does, lenient and with a white background and a margin of kMargin.
//
// Sessions. The settings belong to the session InitDrawFunc opens, and each thread has its
// own sessions, so threads may use the service at once. Sessions nest: InitDrawFunc inside
// an open session opens a new one with fresh settings, and its DoneDrawFunc makes the session
// around it current again, settings and all. DoneDrawFunc with no session open does nothing.
// A thread keeps at most kMaxSessions open; opening one more forgets the outermost (so a
// caller that never closes its sessions keeps working). A renderer, and the programs' framed
// pictures drawn through one, never touch the caller's sessions.
#include <mathpic/picture/renderer.h>
#include <mathpic/surface/canvas.h>
#include <mathpic/translator/unicode_input.h>

#include <QSize>
#include <memory>
#include <stdexcept>
#include <string>

class QPainter;

#pragma GCC visibility push(default)
namespace mathpic::picture {

inline constexpr int kMaxSessions = 64;

// Opens a session: a new font of face "Comic Sans MS" at 96 dpi, formula, caption and tail
// colours black.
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
// the code page cannot hold, EPictureTooLarge, std::out_of_range for a size and resolution
// whose font cannot be drawn (renderer.h, CheckFontSize), and std::logic_error outside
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
// Closes the innermost open session, freeing its font.
void DoneDrawFunc();

// Holds a session from InitDrawFunc to DoneDrawFunc, however the drawing ends.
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

} // namespace mathpic::picture
#pragma GCC visibility pop
