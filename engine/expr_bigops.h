#pragma once
// Big operators: sums, products, contour integrals and integrals with their limits, the signs
// drawn as filled outlines scaled to the operand.
#include <mathpic/engine/expr_node.h>

#pragma GCC visibility push(default)
namespace mathpic::engine {

// Operand (Son), lower limit (Twin1) and upper limit (Twin2).
class TExprGroupOp : public TExprTwinParent {
  public:
    TExprGroupOp(PExpr operand, PExpr lower, PExpr upper);
    const char* ClassName() const override { return "TExprGroupOp"; }
    bool KeepsBracketsBeforeScript() const override { return true; }
    TExprClass* Operand() const { return Son(); }
    TExprClass* Lower() const { return Twin1(); }
    TExprClass* Upper() const { return Twin2(); }

    int SymbolHeight();
    int SymbolWidth();

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;

    virtual int CalcSymbolWidth() = 0;
    virtual void PaintSymbol(int x, int y) = 0;
    virtual void PaintSmallSymbol(int x, int y) = 0;
    // The sign's character in a math face, 0 for one the face cannot set; integrals take
    // their limits beside the sign.
    virtual char32_t TexCharacter() const { return 0; }
    virtual bool TexLimitsBeside() const { return false; }
    // Limits above and below even for a sign that takes them beside, as \limits asks.
    void SetLimitsAbove(bool above) { FLimitsAbove = above; }
    bool LimitsAbove() const { return FLimitsAbove; }

  protected:
    int CalcSymbolHeight();
    // dcLogPixelsX / dcLogPixelsY of the canvas.
    long double Aspect();

  private:
    bool FLimitsAbove = false;
    struct TTexLayout;
    // In the TeX look with a math face: the face's sign, at its display size in display style,
    // with its limits placed by the MATH table; false otherwise.
    bool TexLayout(TTexLayout& layout);
    // The room reserved below (lower) or above the sign.
    int Extent(bool lower);
    int ColumnWidth();
    int FSymbolHeight = 0;
    int FSymbolWidth = 0;
};

class TExprSumma : public TExprGroupOp {
  public:
    using TExprGroupOp::TExprGroupOp;
    const char* ClassName() const override { return "TExprSumma"; }
    char32_t TexCharacter() const override { return U'\u2211'; }
    int CalcSymbolWidth() override;
    void PaintSymbol(int x, int y) override;
    void PaintSmallSymbol(int x, int y) override;
};

class TExprProd : public TExprGroupOp {
  public:
    using TExprGroupOp::TExprGroupOp;
    const char* ClassName() const override { return "TExprProd"; }
    char32_t TexCharacter() const override { return U'\u220F'; }
    int CalcSymbolWidth() override;
    void PaintSymbol(int x, int y) override;
    void PaintSmallSymbol(int x, int y) override;
};

class TExprCirc : public TExprGroupOp {
  public:
    using TExprGroupOp::TExprGroupOp;
    const char* ClassName() const override { return "TExprCirc"; }
    char32_t TexCharacter() const override { return U'\u222E'; }
    bool TexLimitsBeside() const override { return !LimitsAbove(); }
    int CalcSymbolWidth() override;
    void PaintSymbol(int x, int y) override;
    void PaintSmallSymbol(int x, int y) override;
};

// One or more integral signs; a count of 0 or below gives the form with an ellipsis.
class TExprIntegral : public TExprGroupOp {
  public:
    TExprIntegral(PExpr operand, PExpr lower, PExpr upper, int signCount);
    const char* ClassName() const override { return "TExprIntegral"; }
    void Describe(TNodeDescription& d) const override;
    int SignCount() const { return FSignCount; }
    // One to four signs are one character; other counts keep the drawn row.
    char32_t TexCharacter() const override;
    bool TexLimitsBeside() const override { return !LimitsAbove(); }

    int CalcSymbolWidth() override;
    void PaintSymbol(int x, int y) override;
    void PaintSmallSymbol(int x, int y) override;
    void PaintSign(int h, int x, int top);
    void PaintSmallSign(int h, int x, int top);

  private:
    void PaintRow(int x, int y, bool small);
    int FSignCount;
};

} // namespace mathpic::engine
#pragma GCC visibility pop
