#pragma once
// Built-up fractions and radicals.
#include <mathpic/engine/expr_node.h>
#include <mathpic/engine/expr_stacks.h>

#pragma GCC visibility push(default)
namespace mathpic::engine {

// Numerator (Son) over a bar over the denominator (Son2).
class TExprRatio : public TExprBigParent {
  public:
    TExprRatio(PExpr numerator, PExpr denominator);
    const char* ClassName() const override { return "TExprRatio"; }
    bool KeepsBracketsBeforeScript() const override { return true; }
    TExprClass* Numerator() const { return Son(); }
    TExprClass* Denominator() const { return Son2(); }
    void Describe(TNodeDescription& d) const override;
    // A continued fraction (amsmath's \cfrac): the numerator stands on TeX's \strut in the TeX
    // look and is centred (saCentre) or set flush left or right (saLeft, saRight).
    void SetContinued(std::uint8_t align);
    bool Continued() const { return FContinued; }
    std::uint8_t NumeratorAlign() const { return FNumeratorAlign; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    // The numerator and the denominator are set one TeX style smaller, the denominator cramped.
    void SonFontNotify() override;
    void Son2FontNotify() override;

  private:
    // The TeX look's placement: rows above and below the baseline, the numerator's and the
    // denominator's baselines above and below it, the bar's top row against the baseline
    // (negative: above) and its thickness, and the room before and after it.
    struct TTexFraction {
        int Above = 0, Below = 0, NumShift = 0, DenShift = 0, BarTop = 0, Rule = 1, Pad = 0,
            RightPad = 0;
    };
    TTexFraction TexLayout();
    // The numerator's left column in a box of room columns more than its width.
    int NumeratorOffset(int room) const;
    TTexFraction FTex; // kept while tcOwn10 is clear
    bool FContinued = false;
    std::uint8_t FNumeratorAlign = saCentre;
};

// Radical over the radicand (Son), with an optional index (Son2) in the 70 % font.
class TExprRoot : public TExprBigParent {
  public:
    TExprRoot(PExpr radicand, PExpr index);
    const char* ClassName() const override { return "TExprRoot"; }
    bool KeepsBracketsBeforeScript() const override { return true; }
    TExprClass* Radicand() const { return Son(); }
    TExprClass* Index() const { return Son2(); }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    void SonFontNotify() override;
    void Son2FontNotify() override;
    void Son2CanvasNotify() override;

  private:
    struct TTexLayout;
    // In the TeX look with a math face: the face's radical sign grown over the radicand and
    // the places of its parts; false otherwise.
    bool TexLayout(TTexLayout& layout);
};

} // namespace mathpic::engine
#pragma GCC visibility pop
