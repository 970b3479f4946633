#pragma once
// Sub- and superscripts, limits, substitution bars and accents.
#include <mathpic/engine/expr_node.h>

#include <cstdint>

#pragma GCC visibility push(default)
namespace mathpic::engine {

// A base (Son) with a subscript (Twin1) and/or a superscript (Twin2).
class TExprIndex : public TExprTwinParent {
  public:
    TExprIndex(PExpr base, PExpr subscript, PExpr superscript);
    const char* ClassName() const override { return "TExprIndex"; }
    TExprIndex* AsIndex() override { return this; }
    TExprClass* Base() const { return Son(); }
    TExprClass* Subscript() const { return Twin1(); }
    TExprClass* Superscript() const { return Twin2(); }

    void Paint(int x, int y) override;
    bool ArgAlwaysBracketed() override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcCapDY() override;
    int CalcMultFlags() override;

  private:
    // The base's script anchors and height; all 0 without a base.
    struct TAnchors {
        int PX = 0, PY = 0, IX = 0, IY = 0, Height = 0;
    };
    TAnchors Anchors();
    int Up();
    int Down();

    // The TeX look's placement: rows above and below the base's baseline, the scripts'
    // baselines above (SupShift) and below (SubShift) it, their columns and the whole width.
    struct TTexScripts {
        int Above = 0, Below = 0, SupShift = 0, SubShift = 0, SupX = 0, SubX = 0, Width = 0;
    };
    TTexScripts TexLayout();
    TTexScripts FTex; // kept while tcOwn10 is clear
};

// "lim" with its condition (Son) centred below, in the 70 % font.
class TExprLim : public TExprParent {
  public:
    explicit TExprLim(PExpr condition);
    const char* ClassName() const override { return "TExprLim"; }
    bool IsLimit() const override { return true; }
    TExprClass* Condition() const { return Son(); }

    void Paint(int x, int y) override;
    bool ArgAlwaysBracketed() override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    void SonFontNotify() override;
    void SonCanvasNotify() override;

  private:
    // The TeX look's row of the condition's top.
    int TexConditionTop();
};

// An expression (Son), a vertical bar and the substitution (Son2) low at its right.
class TExprAtValue : public TExprBigParent {
  public:
    TExprAtValue(PExpr expression, PExpr substitution);
    const char* ClassName() const override { return "TExprAtValue"; }
    TExprClass* Expression() const { return Son(); }
    TExprClass* Substitution() const { return Son2(); }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcMultFlags() override;
    void Son2FontNotify() override;
    void Son2CanvasNotify() override;
};

// Accent kinds. The wide ones and the vector and the bar span their base. The names are brought
// into the namespace (ckHat); the number of each is the one the tree dump shows.
enum class TCapKind : std::uint8_t {
    ckDots = 0,
    ckVector = 1,
    ckHat = 2,
    ckTilde = 3,
    ckOverline = 4,
    ckBreve = 5,
    ckAcute = 6,
    ckCheck = 7,
    ckGrave = 8,
    ckRing = 9,
    ckWideHat = 10,
    ckWideTilde = 11,
    ckWideCheck = 12,
    ckBar = 13, // as the overline, but in the TeX look the face's macron
};
using enum TCapKind;

// An accent over an expression (Son).
class TExprCap : public TExprParent {
  public:
    TExprCap(PExpr base, TCapKind capKind, int pointCount);
    const char* ClassName() const override { return "TExprCap"; }
    void Describe(TNodeDescription& d) const override;
    TExprClass* Base() const { return Son(); }

    TCapKind CapKind() const { return FCapKind; }
    int PointCount() const { return FPointCount; }

    void Paint(int x, int y) override;
    int CalcWidth() override;
    int CalcHeight() override;
    int CalcMidLine(bool lowerSide) override;
    int CalcPowerXPos() override;
    int CalcIndexXPos() override;
    int CalcPowerYPos() override;
    int CalcCapDY() override;
    int CalcMultFlags() override;

    int AccentWidth();
    int AccentHeight();
    int AccentRise();

  private:
    // Where the accent stands against the accented node (see CalcWidth).
    struct TSpan {
        int L = 0, R = 0, W = 0; // ink offsets and width of the accented node
        int C = 0;               // the ink's centre column, from the node's left
        int E = 0;               // half the accent's width
        int Off = 0;             // offset of the accented node from this node's left edge
    };
    TSpan Span();
    int Points() const;
    int InkTop();
    void PaintArrow(int x0, int x1, int t);
    struct TTexAccent;
    // In the TeX look with a math face: the face's accent glyph over the base, placed by the
    // MATH table, the overline a rule by its constants; false otherwise.
    bool TexAccent(TTexAccent& accent);
    bool TexOverline(TTexAccent& accent);
    // The marks drawn as outlines, in the rows from top to bottom, from column a (a mark of its
    // own width) or across x0 to x1 (a spanning one).
    void PaintMark(int a, int x0, int x1, int top, int bottom);

    TCapKind FCapKind;
    int FPointCount;
};

} // namespace mathpic::engine
#pragma GCC visibility pop
