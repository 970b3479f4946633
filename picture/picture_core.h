#pragma once
// The drawing core the renderer and the module-level calls share: the five-node chain of
// caption, formula and tail under one root, laid out on a canvas and drawn at the margin.
// Internal to the picture library.
#include "engine/expr_text.h"
#include "picture/renderer.h"
#include "surface/canvas.h"
#include "translator/tex_macros.h"
#include "translator/unicode_input.h"

#include <QSize>
#include <memory>
#include <optional>
#include <string>

namespace mathpic::engine {
class TExprChain;
class TExprClass;
} // namespace mathpic::engine
namespace mathpic::picture::core {

// Everything a picture depends on; the module-level calls keep their font as it is (its
// height in pixels, which sizes in points do not always express).
struct TSettings {
    surface::TFont Font; // face, height, resolution and the formula colour
    surface::TColor CaptionColor = surface::clBlack;
    surface::TColor TailColor = surface::clBlack;
    int Resolution = 96;
    int Margin = kMargin;
    bool Frame = false; // a one-pixel frame on the edge, in the pen the painting left
    double Ratio = 1;   // device pixels per logical pixel of a rendered image
    bool Strict = false;
    char DecimalPoint = 0;
    translator::TInputLanguage Language = translator::TInputLanguage::Formula;
    std::shared_ptr<const translator::TTexMacros> Macros; // the style's TeX preamble, read
    translator::TMessageLanguage Messages = translator::TMessageLanguage::Russian;
    surface::TLook Look = surface::TLook::Classic;
    bool Inline = false;
};

// The look a formula of the notation is drawn in unless a style chooses one.
surface::TLook DefaultLook(translator::TInputLanguage language);
// The face the TeX look sets a formula in unless the face asked for is installed and has a
// MATH table.
inline constexpr const char* kTexLookFace = "Latin Modern Math";

// The settings of a renderer's style, checked.
TSettings SettingsOf(const TRenderStyle& style);

// std::out_of_range for a size outside 1..1000 points or a resolution outside 24..1200 dpi.
void CheckPoints(double points);
// std::out_of_range for a font em, in pixels, the surface would draw at another size; size
// names the size that gave it ("12 points at 96 dpi").
void CheckEm(double em, const std::string& size);
// "12 points at 96 dpi".
std::string SizeText(double points, int dpi);
void CheckResolution(int dpi);

// The settings' decimal point for the numbers built and drawn on this thread while it lives;
// none (0) leaves the thread's as it is.
class TPointScope {
  public:
    explicit TPointScope(const TSettings& settings) {
        if (settings.DecimalPoint) FScope.emplace(settings.DecimalPoint);
    }

  private:
    std::optional<engine::TDecimalPointScope> FScope;
};

// The tree of one picture attached to a canvas (which it does not own, and which must keep
// the settings' resolution): translated when made, laid out on demand, drawn by Draw.
class TPicture {
  public:
    TPicture(const TSettings& settings, const std::string& caption, const std::string& formula,
             const std::string& tail, surface::TCanvas& canvas);
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The picture's side, margins included; EPictureTooLarge beyond the bounds.
    QSize Size();
    TPictureLayout Layout();
    // Draws the root at its place (the margin, and the room its ink takes beyond its box on
    // the left and above) on whatever device the canvas has.
    void Draw();
    // Paints the picture through painter, with its top-left corner at the painter's origin:
    // the background unless it is clear, the formula and the settings' frame, leaving the
    // painter's state as it was and the canvas attached to it. Returns the side.
    QSize PaintThrough(QPainter& painter, const QColor& background);

  private:
    // Columns and rows of the picture beyond the margins around the root's box that hold the
    // ink reaching past it.
    struct TInkRoom {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
    };
    const TInkRoom& InkRoom();

    const TSettings& FSettings;
    surface::TCanvas& FCanvas;
    surface::TFont FFont; // the formula's font: the settings' in the look's face and style
    std::unique_ptr<engine::TExprChain> FRoot;
    engine::TExprClass* FLeading = nullptr; // the empty variable the chain's line starts with
    std::optional<TInkRoom> FInkRoom;
};

// The drawing state a white fill of the picture leaves on a canvas.
void SetWhiteBrush(surface::TCanvas& canvas);

// The picture on an image of the background (RGB32 when it is opaque, else premultiplied
// ARGB32) at the settings' resolution, with the settings' frame; its layout too when asked.
QImage RenderImage(const TSettings& settings, const QColor& background, const std::string& caption,
                   const std::string& formula, const std::string& tail,
                   TPictureLayout* layout = nullptr);

// The picture on a white bitmap, whose canvas keeps the state the painting left.
std::unique_ptr<surface::TBitmap> RenderBitmap(const TSettings& settings,
                                               const std::string& caption,
                                               const std::string& formula, const std::string& tail);

} // namespace mathpic::picture::core