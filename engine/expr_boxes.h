#pragma once
// Boxes that change how their content counts in a line: phantoms that take room and draw
// nothing, smashed content whose height does not count, raised content, rules, and the slash
// of a negated sign.
#include <mathpic/engine/expr_node.h>

#pragma GCC visibility push(default)
namespace mathpic::engine {

// The room of its content (Son), without ink: its width when Width, its height when Height.
class TExprPhantom : public TExprParent {
  public:
    TExprPhantom(PExpr content, bool width, bool height);
    const char* ClassName() const override { return "TExprPhantom"; }
    bool KeepsWidth() const { return FWidth; }
    bool KeepsHeight() const { return FHeight; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcCapDY() override;

  private:
    bool FWidth, FHeight;
};

// Its content (Son) drawn at its place or lifted from it, its box the rows above and below
// the axis row that the kind's Extent counts, as wide as the content.
class TExprShifted : public TExprParent {
  public:
    using TExprParent::TExprParent;

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;

  protected:
    // Rows of the box above the axis row and below it.
    virtual void Extent(long long& up, long long& down) = 0;
    // Pixels the content is drawn above its place.
    virtual int Lift() { return 0; }
};

// Its content (Son) drawn where it stands, its box from the axis (or the content's own top) to
// the baseline (or the content's own bottom): the part above the baseline does not count when
// Top, the part below it when Bottom. The axis stays inside the box, so the content's ink
// reaching past it belongs to the node's neighbours' room.
class TExprSmash : public TExprShifted {
  public:
    TExprSmash(PExpr content, bool top, bool bottom);
    const char* ClassName() const override { return "TExprSmash"; }
    bool SmashesTop() const { return FTop; }
    bool SmashesBottom() const { return FBottom; }

  protected:
    void Extent(long long& up, long long& down) override;

  private:
    bool FTop, FBottom;
};

// Its content (Son) raised by Rise (in WY, lowered when negative); the box holds the content
// and the axis.
class TExprRaised : public TExprShifted {
  public:
    TExprRaised(PExpr content, int rise);
    const char* ClassName() const override { return "TExprRaised"; }
    int Rise() const { return FRise; }

    int CalcCapDY() override;

  protected:
    void Extent(long long& up, long long& down) override;
    int Lift() override;

  private:
    int FRise;
};

// Its content (Son) in a box of no width: drawn from the box's point rightward (a right lap),
// ending there (a left lap) or centred on it; its height and axis are the content's.
enum class TLapSide : unsigned char { Right, Left, Centre };
class TExprLap : public TExprParent {
  public:
    TExprLap(PExpr content, TLapSide side);
    const char* ClassName() const override { return "TExprLap"; }
    TLapSide Side() const { return FSide; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcCapDY() override;

  private:
    TLapSide FSide;
};

// A filled rectangle RuleWidth WX wide and RuleHeight WY high, its bottom Rise WY above the
// baseline; the box holds it and the axis. Sizes below zero draw nothing.
class TExprRule : public TExprClass {
  public:
    TExprRule(int width, int height, int rise);
    const char* ClassName() const override { return "TExprRule"; }
    int RuleWidth() const { return FWidth; }
    int RuleHeight() const { return FHeight; }
    int Rise() const { return FRise; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;

  private:
    // The rectangle's top and bottom rows against the axis row, bottom excluded.
    void Rows(long long& top, long long& bottom);
    int FWidth, FHeight, FRise;
};

// Its content (Son), a sign, with a slash across it: a negated relation.
class TExprSlashed : public TExprChain {
  public:
    explicit TExprSlashed(PExpr sign) : TExprChain(std::move(sign)) {}
    const char* ClassName() const override { return "TExprSlashed"; }
    void Paint(int x, int y) override;
};

// Rows from the axis row down to the baseline in the node's font.
int BaselineBelowAxis(TExprClass& node);

} // namespace mathpic::engine
#pragma GCC visibility pop
