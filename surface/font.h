#pragma once
// Font, pen and brush descriptions of the drawing surface.
#include <mathpic/surface/color.h>

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#pragma GCC visibility push(default)
namespace mathpic::surface {

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

// How a formula is laid out: by its own classic rules, or by TeX's from the OpenType MATH
// table of a math face.
enum class TLook : std::uint8_t { Classic, Tex };

// TeX's four styles, largest first. A font carries the style its text is set in, so that the
// style travels down a formula's tree with the font; it does not change the face drawn.
enum class TMathStyle : std::uint8_t { Display, Text, Script, ScriptScript };

// A ratio rounded to the nearest integer, halves away from zero; 0 divisor gives -1.
int MulDiv(int a, int b, int c);

// The largest em, in whole pixels, a font is realised at; a larger one would be drawn smaller.
inline constexpr int kMaxEmPixels = 4096;

// A font description. Height is signed: negative is the character (em) height in pixels,
// positive the cell height (ascent + descent). Size is in points, converted with
// PixelsPerInch (96 unless set). Assign copies every attribute and calls OnChange only when
// something actually changed, so repeated assignments of the same font stay silent.
class TFont {
  public:
    std::function<void()> OnChange;

    TFont() = default;
    TFont(const TFont& other) { CopyAttributes(other); }
    TFont& operator=(const TFont& other) {
        Assign(other);
        return *this;
    }

    const std::string& Name() const { return *FName; }
    void SetName(const std::string& name);
    int Height() const { return FHeight; }
    void SetHeight(int height);
    int Size() const;
    // The em in whole pixels nearest to points at PixelsPerInch, halves away from zero.
    void SetSize(double points);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi);
    TMathStyle MathStyle() const { return FMathStyle; }
    // Cramped: superscripts are raised less (TeX's C' styles under a bar or in a denominator).
    bool Cramped() const { return FCramped; }
    void SetMathStyle(TMathStyle style, bool cramped = false);

    void Assign(const TFont& source);
    // Copies every attribute without notifying; for owners that handle the change themselves.
    void AssignSilently(const TFont& source) { CopyAttributes(source); }
    bool SameAttributes(const TFont& other) const;

  private:
    void CopyAttributes(const TFont& source);
    void Changed() {
        if (OnChange) OnChange();
    }

    // Face names are kept once for the process, so fonts handed down a tree node by node
    // copy and compare a pointer instead of a string.
    static const std::string* Intern(const std::string& name);
    static const std::string* DefaultName();

    const std::string* FName = DefaultName();
    int FHeight = -11;
    int FPixelsPerInch = 96;
    TColor FColor = clBlack;
    TFontStyles FStyle = 0;
    TMathStyle FMathStyle = TMathStyle::Display;
    bool FCramped = false;
};

// The installed family used for a face name: the face itself when installed, otherwise the
// substitute from the project's table ("Times New Roman" -> Liberation Serif, "Comic Sans MS"
// and "MS Sans Serif" -> DejaVu Sans, any other -> DejaVu Sans). Throws std::logic_error
// without a QGuiApplication.
QString ResolveFace(const std::string& face);

enum class TPenStyle : std::uint8_t { Solid, Clear };
enum class TBrushStyle : std::uint8_t { Solid, Clear };

struct TPen {
    TPenStyle Style = TPenStyle::Solid;
    int Width = 1;
    TColor Color = clBlack;
};

struct TBrush {
    TBrushStyle Style = TBrushStyle::Solid;
    TColor Color = clWhite;
};

} // namespace mathpic::surface
#pragma GCC visibility pop
