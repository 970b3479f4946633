#pragma once
// Text and number atoms: upright and italic text, function names, numbers in plain and
// scientific notation.
#include <mathpic/engine/expr_node.h>

#include <string>
#include <string_view>

#pragma GCC visibility push(default)
namespace mathpic::engine {

// The box of characters in the TeX look, as TeX boxes a character: its ink above and below
// the baseline (Ascent no less than the axis, so the axis row lies in the box); the font's
// cell for no characters, a strut of the line. CellTop is the row of the font cell's top
// against the box's top, InkTop that of the highest ink.
struct TTexTextBox {
    int Ascent = 0;
    int Depth = 0;
    int CellTop = 0;
    int InkTop = 0;
};
TTexTextBox TexTextBox(TCanvas& canvas, std::u32string_view chars, int axis);

// Upright text (code page 1251).
class TExprSimple : public TExprClass {
  public:
    explicit TExprSimple(std::string content);
    const char* ClassName() const override { return "TExprSimple"; }
    void Describe(TNodeDescription& d) const override;
    const std::string& Content() const { return FContent; }
    // The characters as the TeX look draws them.
    std::u32string DrawnChars() const { return TexChars(); }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcCapDY() override;

  protected:
    // Left overhang of the first character (A of its spacing when negative), else 0.
    int LeftOverhang();
    // The characters drawn, as the TeX look boxes them.
    virtual std::u32string TexChars() const;
    TTexTextBox TexBox();

  private:
    TTexTextBox FTexBox; // kept while tcOwn10 is clear

  private:
    std::string FContent;
};

// Italic text: variables and one-letter function names. In the TeX look a name of Latin
// letters and digits is set in the math face's italic alphabet, the digits upright, with the
// last letter's italic correction after it (a subscript goes back under it).
class TExprVar : public TExprSimple {
  public:
    using TExprSimple::TExprSimple;
    const char* ClassName() const override { return "TExprVar"; }

    void AssignCanvasFont() override;
    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcPowerXPos() override;
    int CalcIndexXPos() override;
    void CalcCapDX(int& left, int& right) override;

  protected:
    std::u32string TexChars() const override;

  private:
    // Whether the name is set from the math alphabets: TeX look, letters and digits only.
    bool MathLetters() const;
    int ItalicCorrection();
};

// The character unicode-math sets for ch in math italic: Latin letters (h is U+210E),
// lowercase Greek and its variant forms, the dotless i and j, the partial sign, the h with a
// stroke (U+210F); ch itself
// for any other.
char32_t MathItalic(char32_t ch);

// Upright multi-letter function name; its argument is bracketed only when needed. In the TeX
// look a blank between its words is a thin space, as LaTeX writes lim\,sup.
class TExprFuncName : public TExprSimple {
  public:
    using TExprSimple::TExprSimple;
    const char* ClassName() const override { return "TExprFuncName"; }

    bool ArgAlwaysBracketed() override;
    void Paint(int x, int y) override;
    int CalcWidth() override;

  private:
    bool TexWords() const;
    int ThinSpace();
};

class TExprNumber : public TExprClass {
  public:
    TExprNumber(long double value, bool expForm);
    const char* ClassName() const override { return "TExprNumber"; }
    TExprNumber* AsNumber() override { return this; }
    void Describe(TNodeDescription& d) const override;

    long double Value() const { return FValue; }
    void SetValue(long double value);
    const std::string& Mantissa() const { return FMantissa; }
    const std::string& Exponent() const { return FExponent; }
    bool ExpForm() const { return FExpForm; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcCapDY() override;
    int CalcMultFlags() override;
    // The raw text of Value before it is split into mantissa and exponent.
    virtual std::string FormatNumber();

  protected:
    // Used by descendants whose FormatNumber needs their own fields set first.
    struct TDeferFormat {};
    TExprNumber(TDeferFormat, long double value, bool expForm);
    void Format();

  private:
    // The text drawn before the exponent: "10" for a mantissa of 1, else mantissa + "·10".
    std::string BaseText() const;

    long double FValue = 0;
    std::string FMantissa;
    std::string FExponent;
    bool FExpForm = false;
};

// A number with its own precision, decimals and exponent threshold.
class TExprExpNumber : public TExprNumber {
  public:
    TExprExpNumber(long double value, int precision, int digits, int minExp);
    const char* ClassName() const override { return "TExprExpNumber"; }
    void Describe(TNodeDescription& d) const override;

    int Precision() const { return FPrecision; }
    int Digits() const { return FDigits; }
    int MinExp() const { return FMinExp; }

    std::string FormatNumber() override;

  private:
    int FPrecision;
    int FDigits;
    int FMinExp;
};

// Number-to-text conversions with the locale's decimal separator.
// The separator numbers are written with: the innermost TDecimalPointScope of this thread, or
// else the C locale's (LC_NUMERIC), as the language defines.
char DecimalSeparator();

// Sets the decimal separator of every number formatted on this thread while the scope lives,
// whatever the locale: '.' or ',', or 0 for the locale's. Numbers take their text when they
// are built, so a scope around building the tree (and drawing it) settles the picture. Scopes
// nest, each restoring the separator it found; other threads are not affected. Any other
// character raises std::invalid_argument.
class TDecimalPointScope {
  public:
    explicit TDecimalPointScope(char point);
    ~TDecimalPointScope();
    TDecimalPointScope(const TDecimalPointScope&) = delete;
    TDecimalPointScope& operator=(const TDecimalPointScope&) = delete;

  private:
    char FOuter;
};
// General notation with up to `digits` significant digits (15 for the plain form).
std::string FormatGeneral(long double value, int digits = 15);
// Scientific notation: one digit, the separator, `digits - 1` digits, "E", sign, exponent
// digits padded to at least `minExpDigits`.
std::string FormatScientific(long double value, int digits, int minExpDigits);

} // namespace mathpic::engine
#pragma GCC visibility pop
