#pragma once
// Symbols and signs: single characters of Unicode, the engine-drawn signs, commas, spaces, primes.
#include <mathpic/engine/expr_text.h>

#pragma GCC visibility push(default)
namespace mathpic::engine {

class TExprExtSymbol : public TExprClass {
  public:
    explicit TExprExtSymbol(char32_t symbol);
    const char* ClassName() const override { return "TExprExtSymbol"; }
    void Describe(TNodeDescription& d) const override;
    char32_t Symbol() const { return FSymbol; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcPowerXPos() override;
    int CalcCapDY() override;
    void CalcCapDX(int& left, int& right) override;

  protected:
    // The character drawn: in the TeX look lowercase Greek and its kin from the math italic
    // alphabet.
    char32_t Drawn() const;
    // The character the TeX look draws and boxes: for \ldots and \cdots their dot.
    virtual char32_t TexGlyph() const;
    TTexTextBox TexBox();
    // In the TeX look the ellipses are LaTeX's three dots apart (\mathinner{\ldotp\ldotp
    // \ldotp}): the dot drawn, or 0 for any other symbol.
    char32_t TexDot() const;
    // The room between two of the dots: a thin space, none in the script styles.
    int TexDotGap();

  private:
    // The TeX look's vertical and diagonal dots, three of the face's periods raised as LaTeX
    // raises them; false for any other symbol.
    struct TTexRaisedDots;
    bool TexRaisedDots(TTexRaisedDots& d);

    TTexTextBox FTexBox; // kept while tcOwn10 is clear

  protected:
  private:
    char32_t FSymbol;
};

// Planck's constant, h with stroke, in italics.
class TExprPlank : public TExprExtSymbol {
  public:
    TExprPlank();
    const char* ClassName() const override { return "TExprPlank"; }
    void AssignCanvasFont() override;
    int CalcCapDY() override;
    void CalcCapDX(int& left, int& right) override;
};

// The character of a sign code (TSignCode): the private codes map to the characters a face
// has for those signs, every other code is its own character.
char32_t SignCharacter(char32_t code);

// Operator and relation signs with 2·WX free on each side. Codes 1 to 7 and 10 to 12 are
// drawn by the engine: much less, much greater, less or similar, greater or similar,
// plus-minus, minus-plus, asymptotically equal, parallel, perpendicular, angle.
class TExprSign : public TExprExtSymbol {
  public:
    explicit TExprSign(char32_t code) : TExprExtSymbol(code) {}
    const char* ClassName() const override { return "TExprSign"; }

    void Paint(int x, int y) override;
    bool ForcesArgBrackets() override;
    int CalcWidth() override;
    int CalcCapDY() override;
    int CalcMultFlags() override;

  protected:
    char32_t TexGlyph() const override { return TexCharacter(); }

  private:
    void PaintPlusMinusBar(int g, int y, bool below);
    char32_t TexCharacter() const;
    int TexSideRoom();
};

class TExprComma : public TExprExtSymbol {
  public:
    TExprComma();
    const char* ClassName() const override { return "TExprComma"; }
    bool ForcesArgBrackets() override;
    int CalcCapDY() override;
};

// Lambda with a bar (the reduced Planck constant's cousin).
class TExprLambda : public TExprExtSymbol {
  public:
    TExprLambda();
    const char* ClassName() const override { return "TExprLambda"; }
    void Paint(int x, int y) override;
};

// Nabla: the capital delta turned by 180 degrees.
class TExprNabla : public TExprExtSymbol {
  public:
    TExprNabla();
    const char* ClassName() const override { return "TExprNabla"; }
    void Paint(int x, int y) override;
};

// Horizontal space of Amount·WX.
class TExprSpace : public TExprClass {
  public:
    explicit TExprSpace(int amount) : FAmount(amount) {}
    const char* ClassName() const override { return "TExprSpace"; }
    void Describe(TNodeDescription& d) const override;
    int Amount() const { return FAmount; }
    int CalcWidth() override;

  private:
    int FAmount;
};

// Primes.
class TExprStrokes : public TExprClass {
  public:
    explicit TExprStrokes(int count) : FCount(count) {}
    const char* ClassName() const override { return "TExprStrokes"; }
    void Describe(TNodeDescription& d) const override;
    int Count() const { return FCount; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;

  private:
    // The TeX look's primes, the math face's; false without a table.
    struct TTexPrimes;
    bool TexPrimes(TTexPrimes& p);

    int FCount;
};

// An asterisk lowered toward the axis.
class TExprAsterix : public TExprSimple {
  public:
    TExprAsterix() : TExprSimple("*") {}
    const char* ClassName() const override { return "TExprAsterix"; }
    void Paint(int x, int y) override;
};

// Nothing, Scale times a capital letter's height: what a delimiter of a fixed size (TeX's \big
// and its kin) grows around.
class TExprStrut : public TExprClass {
  public:
    explicit TExprStrut(long double scale);
    const char* ClassName() const override { return "TExprStrut"; }
    long double Scale() const { return FScale; }
    // In the TeX look: the height of the box \big and its kin set up from the baseline, in
    // pixels (8.5, 11.5, 14.5 and 17.5 pt of a 10 pt em for 1.2, 1.8, 2.4 and 3 times).
    double TexBoxHeight();
    int CalcWidth() override { return 0; }
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;

  private:
    long double FScale;
};

// An empty place that keeps a line's height.
class TExprEmpty : public TExprClass {
  public:
    const char* ClassName() const override { return "TExprEmpty"; }
    int CalcHeight() override;
};

} // namespace mathpic::engine
#pragma GCC visibility pop
