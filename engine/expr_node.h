#pragma once
// The formula node base and the containers: every node of a formula tree, the links that make
// chains and trees, the hand-down of canvas and font, the cached metrics, and the three
// container bases with the horizontal run container TExprChain.
#include <mathpic/engine/expr_codes.h>
#include <mathpic/surface/canvas.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#pragma GCC visibility push(default)
namespace mathpic::surface {
enum class TMathConstant : std::uint8_t;
}
namespace mathpic::engine {

using surface::clNone;
using surface::TCanvas;
using surface::TColor;
using surface::TFont;
using surface::TLook;
using surface::TMathStyle;

class TExprClass;
using PExpr = std::unique_ptr<TExprClass>;
class TExprArgument;
class TExprBracketed;
class TExprChain;
class TExprCommonFunc;
class TExprIndex;
class TExprNumber;

// Bits of ToChange: a set bit marks a cached value stale.
enum TChangeBit : std::uint32_t {
    tcWidth = 1,
    tcHeight = 2,
    tcPowerXPos = 4,
    tcPowerYPos = 8,
    tcIndexXPos = 16,
    tcIndexYPos = 32,
    tcCapDX = 64,
    tcCapDY = 128,
    tcMidLineUp = 256,
    tcMidLineDn = 512,
    tcOwn10 = 1024,
    tcOwn11 = 2048,
    tcTexAxis = 4096,
    tcAll = 0xFFFFFFFFu,
};

// What a node shows of itself in the tree dump: its attributes as dump text and as JSON
// values, and its child chains by slot name.
struct TNodeDescription {
    std::string Text;
    std::vector<std::pair<std::string, std::string>> Json;
    std::vector<std::pair<const char*, const TExprClass*>> Children;
};

// Accent room of a node without ink that an accent must clear.
inline constexpr int kNoInk = 2147483647;

// Rounds to the nearest integer, halves to the even neighbour; saturates at the int range.
int Round(long double x);

// Alignment codes of Draw.
enum TAlign : int { alLeftTop = 0, alCentre = 1, alRightBottom = 2 };

class TExprClass {
  public:
    TExprClass();
    virtual ~TExprClass();
    TExprClass(const TExprClass&) = delete;
    TExprClass& operator=(const TExprClass&) = delete;

    virtual const char* ClassName() const { return "TExprClass"; }
    // What the tree dump (expr_dump.h) shows of the node beyond its class name: its attributes
    // and its child slots. A class with attributes or slots of its own adds them after its
    // base's.
    virtual void Describe(TNodeDescription& d) const;

    // What the node is, for the code that rebuilds trees (the readers' rules): each family
    // answers for itself, with its own pointer or true, and every other node with null or
    // false, so that no caller casts.
    virtual TExprChain* AsChain() { return nullptr; }
    virtual TExprBracketed* AsBracketed() { return nullptr; }
    virtual TExprArgument* AsArgument() { return nullptr; }
    virtual TExprNumber* AsNumber() { return nullptr; }
    virtual TExprIndex* AsIndex() { return nullptr; }
    virtual TExprCommonFunc* AsApplication() { return nullptr; }
    // lim's sign with its condition (TExprLim).
    virtual bool IsLimit() const { return false; }
    // Whether round brackets written about the node must stay when a script follows them: a
    // fraction or a root would take the script at its corner, a big operator would seem to
    // raise its operand.
    virtual bool KeepsBracketsBeforeScript() const { return false; }

    // Links. A node owns the rest of its chain; the parent is a plain reference.
    TExprClass* Next() const { return FNext.get(); }
    TExprClass* Parent() const { return FParent; }
    TExprClass* Last();
    void AddNext(PExpr node);
    PExpr CutOffNext();
    void SetNext(PExpr node);
    void SetParent(TExprClass* parent);

    // Colour: clNone inherits the parent's.
    TColor Color() const { return FColor; }
    TColor GetColor() const;
    void SetColor(TColor color);

    // Canvas and font, handed down the tree.
    TCanvas* Canvas() const { return FCanvas; }
    // The look the tree is laid out in, set on its canvas; classic without one.
    TLook Look() const { return FCanvas ? FCanvas->Look() : TLook::Classic; }
    bool TexLook() const { return FCanvas && FCanvas->Look() == TLook::Tex; }
    // A MATH table value of the node's font in pixels (design units scaled to its size); 0
    // for a face without a table.
    long double MathConstant(surface::TMathConstant c);
    int MathPixels(surface::TMathConstant c) { return Round(MathConstant(c)); }
    // The TeX look's axis: AxisHeight of the node's font in whole pixels above its baseline
    // (a quarter em without a table). The baseline of a node laid out in the TeX look is
    // TexBaseline rows below its top: the axis row MidLineUp plus TexAxis.
    int TexAxis();
    int TexBaseline() { return MidLineUp() + TexAxis(); }
    // The font of a script of the node: one TeX style smaller (no smaller than scriptscript),
    // cramped as asked; in the TeX look sized by the table's script scale-downs, else 70 %.
    TFont ScriptFont(bool cramped);
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    void SetCanvas(TCanvas* canvas);
    void InheritCanvas(TCanvas* canvas, int wx, int wy, long double rx, long double ry);
    void SetFont(const TFont& font);
    void InheritFont(const TFont& font, int wx, int wy, long double rx, long double ry);
    void UpdateUnits();

    // Stroke units, computed from the font by UpdateUnits and handed down with it: WY is the
    // thickness of a horizontal stroke (the underscore's ink height), WX the same physical
    // thickness across; RX and RY are fractional units of about 1/27.6 of the height of "+".
    // The lengths of the layout rules are multiples of them.
    int WX() const { return FWX; }
    int WY() const { return FWY; }
    long double RX() const { return FRX; }
    long double RY() const { return FRY; }
    std::uint32_t ToChange() const { return FToChange; }

    // Drawing.
    void SetPenAndBrush();
    void AlignOrigin(int& x, int& y, int horizontal, int vertical);
    void Draw(int x, int y, int horizontal, int vertical);
    // The pixels the node's painting touches, against the top-left pixel of its box, found by
    // painting it on the canvas's ink device. The ink may reach past the box, which is the
    // room the node takes in its line (smashed or raised content, content under a negative
    // space, a lap, wide limits), so whoever frames a picture of the node reads it here.
    // Empty without ink or without a canvas.
    surface::TInkBox InkExtent();

    // The layout contract. Every metric is a whole number of pixels of the attached canvas, x
    // growing to the right and y downward; row 0 is the box's top row, column 0 its left
    // column, and Paint(x, y) draws the box with its top-left pixel at (x, y). Each getter
    // caches the value of its Calc virtual until a bit of ToChange marks it stale
    // (docs/architecture.md has the picture).
    //
    // Width, Height: the columns and rows of the box, >= 0.
    int Width();
    int Height();
    // MidLineUp: the axis row (where fraction bars, signs and the members of a chain line
    // up), counted from the top row, >= 0 in a box with ink.
    int MidLineUp();
    // MidLineDn: the same axis counted from the bottom row, MidLineUp - (Height - 1), <= 0.
    int MidLineDn();
    // PowerXPos, PowerYPos: where a superscript goes, its first column from the left edge and
    // the row, from the top row, that its bottom row sits on.
    int PowerXPos();
    int PowerYPos();
    // IndexXPos, IndexYPos: where a subscript goes, its first column from the left edge and
    // the row, from the top row, that its top row sits on.
    int IndexXPos();
    int IndexYPos();
    // CapDY: rows between the top of the box and the top of the ink, the room an accent may
    // take, >= 0; kNoInk when nothing needs clearing.
    int CapDY();
    // CapDXLeft: the left end of the top of the ink, from the left edge, positive rightward.
    int CapDXLeft();
    // CapDXRight: the right end of the top of the ink, from the right edge, positive beyond it.
    int CapDXRight();

    // Overridable operations. FontNotify and CanvasNotify act on the node and its child
    // chains; the walk along Next is done by the hand-down loops of SetFont, InheritFont,
    // SetCanvas and InheritCanvas, so a long chain costs no stack.
    virtual void FontNotify();
    virtual void CanvasNotify();
    virtual void AssignCanvasFont();
    virtual void Paint(int x, int y);
    virtual bool ForcesArgBrackets();
    virtual bool ArgAlwaysBracketed();
    virtual int CalcWidth();
    virtual int CalcHeight();
    virtual int CalcMidLine(bool lowerSide);
    virtual int CalcPowerXPos();
    virtual int CalcIndexXPos();
    virtual int CalcPowerYPos();
    virtual int CalcIndexYPos();
    virtual int CalcCapDY();
    virtual void CalcCapDX(int& left, int& right);
    virtual int CalcMultFlags(); // TMultFlag bits (expr_codes.h); not cached

  protected:
    void MarkStale(std::uint32_t bits) { FToChange |= bits; }
    void FontChanged();
    // The canvas with the node's own drawing font selected.
    TCanvas& Surface() {
        AssignCanvasFont();
        return *FCanvas;
    }

    std::uint32_t FToChange = 0;

  private:
    void HandFontToNext();
    void HandCanvasToNext();

    TExprClass* FParent = nullptr;
    PExpr FNext;
    TColor FColor = clNone;
    TFont FFont;
    int FWidth = 0, FHeight = 0, FMidLineUp = 0, FMidLineDn = 0;
    int FPowerXPos = 0, FPowerYPos = 0, FIndexXPos = 0, FIndexYPos = 0;
    int FCapDY = 0, FCapDXLeft = 0, FCapDXRight = 0;
    int FTexAxis = 0;
    TCanvas* FCanvas = nullptr;
    int FWX = 0, FWY = 0;
    long double FRX = 0, FRY = 0;
};

// Frees a chain iteratively: a chain of any length is freed without deep recursion.
void FreeChain(PExpr chain);

// A copy of font with its signed height scaled to 70 %, for attachments drawn smaller.
TFont ReducedFont(const TFont& font);

// TeX's style of a script in style s, and that of a fraction's numerator and denominator.
TMathStyle ScriptStyleOf(TMathStyle s);
TMathStyle FractionStyleOf(TMathStyle s);

class TExprParent : public TExprClass {
  public:
    explicit TExprParent(PExpr son);
    ~TExprParent() override;
    const char* ClassName() const override { return "TExprParent"; }
    void Describe(TNodeDescription& d) const override;

    TExprClass* Son() const { return FSon.get(); }
    void SetSon(PExpr node);
    PExpr CutOffSon();

    void FontNotify() override;
    void CanvasNotify() override;
    virtual void SonFontNotify();
    virtual void SonCanvasNotify();

  private:
    PExpr FSon;
};

class TExprBigParent : public TExprParent {
  public:
    TExprBigParent(PExpr son, PExpr son2);
    ~TExprBigParent() override;
    const char* ClassName() const override { return "TExprBigParent"; }
    void Describe(TNodeDescription& d) const override;

    TExprClass* Son2() const { return FSon2.get(); }
    void SetSon2(PExpr node);

    void FontNotify() override;
    void CanvasNotify() override;
    virtual void Son2FontNotify();
    virtual void Son2CanvasNotify();

  private:
    PExpr FSon2;
};

class TExprTwinParent : public TExprParent {
  public:
    TExprTwinParent(PExpr son, PExpr twin1, PExpr twin2);
    ~TExprTwinParent() override;
    const char* ClassName() const override { return "TExprTwinParent"; }
    void Describe(TNodeDescription& d) const override;

    TExprClass* Twin1() const { return FTwin1.get(); }
    TExprClass* Twin2() const { return FTwin2.get(); }
    TExprClass* Twin(int which) const { return which == 1 ? Twin1() : Twin2(); }
    void SetTwin(int which, PExpr node);

    void FontNotify() override;
    void CanvasNotify() override;

  private:
    PExpr FTwin1;
    PExpr FTwin2;
};

// A horizontal run of nodes on a common axis. Always has at least one member.
class TExprChain : public TExprParent {
  public:
    explicit TExprChain(PExpr son) : TExprParent(std::move(son)) {}
    const char* ClassName() const override { return "TExprChain"; }
    TExprChain* AsChain() override { return this; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcCapDY() override;
    void CalcCapDX(int& left, int& right) override;
    int CalcMultFlags() override;

  private:
    void Extents(int& up, int& down);
    // The leftmost and rightmost columns the members reach, from the run's start.
    void Span(long long& lo, long long& hi);
};

// Number of nodes in a chain.
std::size_t ChainLength(const TExprClass* first);

} // namespace mathpic::engine
namespace mathpic::engine {

// A run set in its own size: the font handed to the run is the node's own scaled by Scale, its
// units its own (a TeX style or size: \tfrac's numerator, \scriptstyle, \Large).
class TExprScaled : public TExprChain {
  public:
    TExprScaled(PExpr son, long double scale);
    const char* ClassName() const override { return "TExprScaled"; }
    long double Scale() const { return FScale; }

    void SonFontNotify() override;
    void SonCanvasNotify() override;

  private:
    long double FScale;
};

// The size of TeX's style s against the text style's (TeX's 10, 7 and 5 points), where no
// MATH table gives the scale-downs.
long double StyleScale(TMathStyle s);

// A run set in one of TeX's styles, standing in a run of the outer style: a style chosen by
// \displaystyle and its kin, \dfrac, \tfrac or a table's cells (uncramped, as TeX's style
// commands set it), or the style a fraction's part is derived in, kept cramped as its parent
// is. The run is sized against the parent by the ratio of the two styles' sizes: in the TeX look
// the MATH table's script scale-downs, else StyleScale's.
class TExprStyled : public TExprChain {
  public:
    enum class TCramping : std::uint8_t { Uncramped, AsParent };
    TExprStyled(PExpr son, TMathStyle style, TMathStyle outer, TCramping cramping);
    const char* ClassName() const override { return "TExprStyled"; }
    void Describe(TNodeDescription& d) const override;
    TMathStyle Style() const { return FStyle; }
    TMathStyle Outer() const { return FOuter; }
    TCramping Cramping() const { return FCramping; }

    void SonFontNotify() override;
    void SonCanvasNotify() override;

  private:
    TMathStyle FStyle, FOuter;
    TCramping FCramping;
};

} // namespace mathpic::engine
#pragma GCC visibility pop
