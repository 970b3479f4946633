#pragma once
// Brackets of four shapes that grow with their content, and function application.
#include <mathpic/engine/expr_node.h>

#include <cstdint>
#include <string>
#include <vector>

#pragma GCC visibility push(default)
namespace mathpic::engine {

// Bracket kinds, one byte each; a code above Bar is none.
enum class TBracketKind : std::uint8_t { None = 0, Round = 1, Square = 2, Brace = 3, Bar = 4 };

class TExprBracketed : public TExprChain {
  public:
    TExprBracketed(PExpr content, TBracketKind leftKind, TBracketKind rightKind);
    const char* ClassName() const override { return "TExprBracketed"; }
    TExprBracketed* AsBracketed() override { return this; }
    // Whether the node is brackets and nothing more: shown always and joined as any bracketed
    // chain (not a TExprRound, an argument or a power base).
    virtual bool PlainBrackets() const { return true; }
    void Describe(TNodeDescription& d) const override;

    TBracketKind LeftKind() const { return FLeftKind; }
    TBracketKind RightKind() const { return FRightKind; }
    void RemoveBrackets();

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcCapDY() override;
    void CalcCapDX(int& left, int& right) override;
    int CalcMultFlags() override;
    // Whether the brackets are drawn and measured.
    virtual bool NeedBrackets();

  protected:
    // Width of the box a bracket of this kind takes at this node's height.
    int BoxWidth(TBracketKind kind);
    bool Shown();

  private:
    // In the TeX look with a math face: delimiters grown from the face's variants and
    // assemblies to TeX's size for the content, centred on the axis.
    bool GrownDelimiters();
    // The content's extent about the axis that the delimiters must cover, in pixels.
    double DelimitedExtent();
    int GrownWidth(bool right);
    void PaintDelimiters(int x, int y);
    // A bar inside a bar on the same side is a double bar, which has no kind of its own: the
    // inner node, when this node and it make one.
    TExprBracketed* DoubledInner();
    // The character a side grows as, 0 for none; room says whether none still takes the null
    // delimiter space.
    char32_t GrownCharacter(bool right, bool& room);

    TBracketKind FLeftKind;
    TBracketKind FRightKind;
};

// The outline of a bracket as poly-Bezier points relative to the top-left of its box, for a
// node of height hb. Right brackets are mirrored within their box (the bar is moved).
std::vector<surface::TPoint> BracketOutline(TBracketKind kind, bool right, int hb, int wx, int wy);
// The width of the box a bracket of the kind takes beside a node of height hb.
int BracketBoxWidth(TBracketKind kind, int hb, int wx);

class TExprRound : public TExprBracketed {
  public:
    explicit TExprRound(PExpr content);
    const char* ClassName() const override { return "TExprRound"; }
    bool PlainBrackets() const override { return false; }
    int CalcMultFlags() override;
};

// A function argument: round brackets drawn only when needed.
class TExprArgument : public TExprBracketed {
  public:
    explicit TExprArgument(PExpr content);
    const char* ClassName() const override { return "TExprArgument"; }
    TExprArgument* AsArgument() override { return this; }
    bool PlainBrackets() const override { return false; }
    void Describe(TNodeDescription& d) const override;
    bool BracketsForced() const { return FBracketsForced; }
    void ForceBrackets();
    bool NeedBrackets() override;

  private:
    bool FBracketsForced = false;
};

// The base of a power: round brackets only around more than one node.
class TExprBase : public TExprBracketed {
  public:
    explicit TExprBase(PExpr content);
    const char* ClassName() const override { return "TExprBase"; }
    bool PlainBrackets() const override { return false; }
    bool NeedBrackets() override;
};

// Its content in a box: a background of Fill (clNone: none) and, when Framed, a frame of one
// stroke in FrameColor (clNone: the node's colour), with Padding strokes free inside them on
// every side. With no fill, frame nor padding it is a group that keeps its content's colour.
class TExprBox : public TExprChain {
  public:
    TExprBox(PExpr son, TColor fill, bool framed, int padding, TColor frameColor = clNone)
        : TExprChain(std::move(son)), FFill(fill), FFramed(framed), FPadding(padding),
          FFrameColor(frameColor) {}
    const char* ClassName() const override { return "TExprBox"; }
    void Describe(TNodeDescription& d) const override;
    TColor Fill() const { return FFill; }
    bool Framed() const { return FFramed; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcCapDY() override;
    void CalcCapDX(int& left, int& right) override;
    int CalcMultFlags() override;

  private:
    bool Plain() const { return FFill == clNone && !FFramed && FPadding == 0; }
    int PadX() { return Padding(true) + (FFramed ? Frame(true) : 0); }
    int PadY() { return Padding(false) + (FFramed ? Frame(false) : 0); }
    // The room inside the frame and the frame's thickness, across or down: in strokes in the
    // classic look; in the TeX look the padding in mu and LaTeX's \fboxrule, 0.4pt.
    int Padding(bool across);
    int Frame(bool across);

    TColor FFill;
    bool FFramed;
    int FPadding;
    TColor FFrameColor;
};

// A function node (Son) applied to its argument (Son2) on a common axis.
class TExprCommonFunc : public TExprBigParent {
  public:
    TExprCommonFunc(PExpr function, PExpr argument);
    const char* ClassName() const override { return "TExprCommonFunc"; }
    TExprCommonFunc* AsApplication() override { return this; }
    TExprClass* Function() const { return Son(); }
    TExprClass* Argument() const { return Son2(); }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcMultFlags() override;
};

// A function application whose function node is made from its name: one letter italic,
// longer names upright.
class TExprFunc : public TExprCommonFunc {
  public:
    TExprFunc(const std::string& name, PExpr argument);
    const char* ClassName() const override { return "TExprFunc"; }
};

// Its content struck through, as the cancel package strikes it: from the lower left to the
// upper right corner, the other way, or both. The content's box is the node's.
enum class TStrike : std::uint8_t { Forward, Back, Cross };

class TExprCancel : public TExprChain {
  public:
    TExprCancel(PExpr son, TStrike strike) : TExprChain(std::move(son)), FStrike(strike) {}
    const char* ClassName() const override { return "TExprCancel"; }
    TStrike Strike() const { return FStrike; }

    void Paint(int x, int y) override;

  private:
    TStrike FStrike;
};

} // namespace mathpic::engine
#pragma GCC visibility pop
