// The TeX look's fractions and scripts: parts placed by the MATH table's shifts and gaps (Latin
// Modern Math at 100 pixels per em, so a value of the table is a tenth of it in pixels),
// pinned with leaves of fixed boxes on the recording surface.
#include "engine/expr_boxes.h"
#include "engine/expr_brackets.h"
#include "engine/expr_fractions.h"
#include "engine/expr_scripts.h"
#include "engine/expr_symbols.h"
#include "engine/expr_text.h"
#include "support/fixtures.h"
#include "support/leaf.h"
#include "support/tex_board.h"
#include "surface/recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace mathpic::engine;
using testing_support::Leaf;
using testing_support::Part;
using testing_support::TLeaf;
using testing_support::TTexBoard;

namespace {

// Rule 15d: numerator and denominator baselines by the style's shifts, moved off the bar when
// their boxes would come nearer to it than the style's gap; the bar 4 rows thick, centred on
// the axis 25 rows above the baseline, so its top is 27 rows above the baseline.
TEST(TexFraction, ShiftsAndGapsOfTheTable) {
    const struct {
        const char* Name;
        TMathStyle Style;
        int NumHeight, NumMid, DenHeight, DenMid;
        int NumShift, DenShift; // baselines above and below the fraction's
    } cases[] = {
        // display: NumeratorDisplayStyleShiftUp 677, DenominatorDisplayStyleShiftDown 686
        {"display shifts", TMathStyle::Display, 30, 5, 30, 5, 68, 69},
        // a numerator 50 deep: gap 120 from the bar (27 + 12 + 50), a denominator 100 high:
        // 12 below the bar's bottom (23 above the baseline)
        {"display gaps", TMathStyle::Display, 80, 5, 100, 75, 89, 89},
        // text: NumeratorShiftUp 394, DenominatorShiftDown 345 (34.5, to even)
        {"text shifts", TMathStyle::Text, 30, 5, 30, 5, 39, 34},
        // gaps of 40 in text style
        {"text gaps", TMathStyle::Text, 80, 5, 100, 75, 81, 81},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTexBoard board;
        TExprRatio ratio(Part("num", 40, c.NumHeight, c.NumMid),
                         Part("den", 20, c.DenHeight, c.DenMid));
        auto at = board.Draw(ratio, c.Style);
        ASSERT_EQ(at.count("bar"), 1u);
        const int barTop = at["bar"].first, baseline = barTop + 27;
        EXPECT_EQ(at["bar"].second - barTop, 4);
        EXPECT_EQ(ratio.TexBaseline(), baseline);
        EXPECT_EQ(baseline - c.NumShift, at["num"].second + c.NumMid + 25);
        EXPECT_EQ(baseline + c.DenShift, at["den"].second + c.DenMid + 25);
        // centred, with 12 pixels (1.2 pt of 10) at each end
        EXPECT_EQ(ratio.Width(), 40 + 2 * 12);
        EXPECT_EQ(at["den"].first, 12 + 10);
    }
}

// The numerator is set in the style a fraction's parts take, the denominator cramped too.
TEST(TexFraction, PartsOneStyleSmaller) {
    TTexBoard board;
    auto num = Part("num", 10, 10, 5), den = Part("den", 10, 10, 5);
    TLeaf *n = num.get(), *d = den.get();
    TExprRatio ratio(std::move(num), std::move(den));
    board.Draw(ratio, TMathStyle::Display);
    EXPECT_EQ(n->Font().MathStyle(), TMathStyle::Text);
    EXPECT_FALSE(n->Font().Cramped());
    EXPECT_EQ(d->Font().MathStyle(), TMathStyle::Text);
    EXPECT_TRUE(d->Font().Cramped());
    EXPECT_EQ(n->Font().Height(), -100);
}

// The radicand keeps its style, cramped, so a superscript in it rises less; the index is in
// scriptscript style.
TEST(TexRadical, RadicandCramped) {
    TTexBoard board;
    auto radicand = Part("radicand", 10, 10, 5), index = Part("index", 10, 10, 5);
    TLeaf *r = radicand.get(), *i = index.get();
    TExprRoot root(std::move(radicand), std::move(index));
    board.Draw(root, TMathStyle::Display);
    EXPECT_EQ(r->Font().MathStyle(), TMathStyle::Display);
    EXPECT_TRUE(r->Font().Cramped());
    EXPECT_EQ(i->Font().MathStyle(), TMathStyle::ScriptScript);
}

// Rule 18 on a built-up base (a leaf: 40 rows, its baseline at its bottom): the scripts start
// 25 (SuperscriptBaselineDropMax) below its top and 4 (TeX's sub_drop, 0.05 em of the 70 %
// script size) below its bottom, and at least SuperscriptShiftUp 363 (cramped 289; in display
// style TeX's sup1, 413) and SubscriptShiftDown 247 (alone TeX's sub1, 150).
TEST(TexScripts, ShiftsOfTheTable) {
    const struct {
        const char* Name;
        TMathStyle Style;
        bool Sub, Sup, Cramped;
        int SupHeight, SupMid, SubHeight, SubMid;
        int SupShift, SubShift;
    } cases[] = {
        {"display superscript", TMathStyle::Display, false, true, false, 20, 2, 0, 0, 41, 0},
        {"text superscript", TMathStyle::Text, false, true, false, 20, 2, 0, 0, 36, 0},
        {"cramped superscript", TMathStyle::Display, false, true, true, 20, 2, 0, 0, 29, 0},
        {"subscript", TMathStyle::Display, true, false, false, 0, 0, 20, 2, 0, 15},
        // the subscript's top no higher than SubscriptTopMax 344 above the baseline
        {"tall subscript", TMathStyle::Display, true, false, false, 0, 0, 70, 42, 0, 26},
        // both: a gap of SubSuperscriptGapMin 160 between them, the subscript lowered by 5,
        // then both moved up 8 until the superscript's bottom is SuperscriptBottomMax-
        // WithSubscript 344 above the baseline
        {"both", TMathStyle::Display, true, true, false, 35, 2, 40, 22, 49, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTexBoard board;
        auto base = Part("base", 30, 40, 15);
        TLeaf* b = base.get();
        PExpr sub = c.Sub ? PExpr(Part("sub", 10, c.SubHeight, c.SubMid)) : nullptr;
        PExpr sup = c.Sup ? PExpr(Part("sup", 10, c.SupHeight, c.SupMid)) : nullptr;
        TExprIndex index(std::move(base), std::move(sub), std::move(sup));
        auto at = board.Draw(index, c.Style, c.Cramped);
        const int baseline = at["base"].second + 40;
        EXPECT_EQ(index.TexBaseline(), baseline);
        EXPECT_EQ(b->Font().MathStyle(), c.Style);
        // the script font's axis is 18 rows (AxisHeight 250 of 70 pixels, to even)
        if (c.Sup) {
            EXPECT_EQ(baseline - c.SupShift, at["sup"].second + c.SupMid + 18);
        }
        if (c.Sub) {
            EXPECT_EQ(baseline + c.SubShift, at["sub"].second + c.SubMid + 18);
        }
        // SpaceAfterScript 56 follows the scripts
        EXPECT_EQ(index.Width(), 30 + 10 + 6);
    }
}

// A letter's scripts start from its baseline: a subscript alone 150 (TeX's sub1) below it, one
// with a superscript SubscriptShiftDown 247.
TEST(TexScripts, SubscriptOfALetter) {
    const struct {
        const char* Name;
        bool Sup;
        int SubShift;
    } cases[] = {
        {"alone", false, 15},
        {"with a superscript", true, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTexBoard board;
        auto base = std::make_unique<TExprVar>("x");
        PExpr sup = c.Sup ? PExpr(Part("sup", 10, 10, 2)) : nullptr;
        TExprIndex index(std::move(base), Part("sub", 10, 20, 2), std::move(sup));
        auto at = board.Draw(index, TMathStyle::Text);
        EXPECT_EQ(index.TexBaseline() + c.SubShift, at["sub"].second + 2 + 18);
    }
}

// Below a base 20 rows deep the subscript's baseline stands TeX's sub_drop, 4 rows, further
// down, not the MATH table's SubscriptBaselineDropMin 200.
TEST(TexScripts, SubscriptOfADeepBaseBySubDrop) {
    TTexBoard board;
    TExprIndex index(Part("base", 30, 60, 15), Part("sub", 10, 20, 2), nullptr);
    auto at = board.Draw(index, TMathStyle::Display);
    const int baseline = at["base"].second + 40;
    EXPECT_EQ(baseline + 20 + 4, at["sub"].second + 2 + 18);
}

// A script is one style smaller, a subscript cramped, scaled by the table's
// ScriptPercentScaleDown 70 and ScriptScriptPercentScaleDown 50; below scriptscript the size
// stays.
TEST(TexScripts, StyleAndSizeOfAScript) {
    const struct {
        TMathStyle Base;
        TMathStyle Script;
        int Height;
    } cases[] = {
        {TMathStyle::Display, TMathStyle::Script, -70},
        {TMathStyle::Text, TMathStyle::Script, -70},
        {TMathStyle::Script, TMathStyle::ScriptScript, -71},
        {TMathStyle::ScriptScript, TMathStyle::ScriptScript, -100},
    };
    for (const auto& c : cases) {
        TTexBoard board;
        auto sub = Part("sub", 5, 5, 2), sup = Part("sup", 5, 5, 2);
        TLeaf *lower = sub.get(), *upper = sup.get();
        TExprIndex index(Part("base", 10, 10, 5), std::move(sub), std::move(sup));
        board.Draw(index, c.Base);
        EXPECT_EQ(lower->Font().MathStyle(), c.Script);
        EXPECT_TRUE(lower->Font().Cramped());
        EXPECT_EQ(upper->Font().MathStyle(), c.Script);
        EXPECT_FALSE(upper->Font().Cramped());
        EXPECT_EQ(upper->Font().Height(), c.Height);
    }
}

// Rule 13a: the condition of lim below the word, its top LowerLimitGapMin 167 below the word's
// box, or lower, so that its baseline is LowerLimitBaselineDropMin 600 below it.
TEST(TexScripts, LimitBelowLim) {
    const struct {
        int Height, Mid, Kern;
    } cases[] = {
        {20, 2, 60 - 20}, // the baseline drop decides
        {60, 42, 17},     // the gap decides
    };
    for (const auto& c : cases) {
        TTexBoard board;
        TExprLim lim(Part("cond", 10, c.Height, c.Mid));
        auto at = board.Draw(lim, TMathStyle::Display);
        mathpic::surface::TCanvas& canvas = board.Canvas;
        canvas.Font.Assign(lim.Font());
        TTexTextBox word = TexTextBox(canvas, U"lim", 25);
        EXPECT_EQ(at["cond"].second, word.Ascent + word.Depth + c.Kern);
        EXPECT_EQ(lim.TexBaseline(), word.Ascent);
    }
}

// \ldots and \cdots are three of their dot, a thin space (3 mu, 17 pixels of 100 to the em)
// apart, as LaTeX sets \mathinner{\ldotp\ldotp\ldotp}; in the script styles no room.
// \boxed and \fbox: LaTeX's \fboxsep of 3pt (the padding, in mu) inside a frame of its
// \fboxrule, 0.4pt; at 100 pixels per em, 28 and 4 pixels.
TEST(TexBox, PaddingAndFrameAsLaTeXSetsThem) {
    TTexBoard board;
    TExprBox box(Part("x", 40, 60, 30), mathpic::surface::clNone, true, 5);
    auto at = board.Draw(box, mathpic::surface::TMathStyle::Display);
    EXPECT_EQ(at["x"], std::make_pair(32, 32));
    EXPECT_EQ(box.Width(), 40 + 2 * 32);
    EXPECT_EQ(box.Height(), 60 + 2 * 32);
    bool frame = false;
    for (const std::string& line : board.Recorder.Lines)
        frame = frame || line.rfind("Rectangle 0 0 104 4", 0) == 0;
    EXPECT_TRUE(frame) << "no frame of 4 rows along the top";
}

TEST(TexSymbols, EllipsesAreThreeDotsAThinSpaceApart) {
    const struct {
        char32_t Symbol, Dot;
        TMathStyle Style;
        int Gap;
    } cases[] = {
        {syEllipsis, U'.', TMathStyle::Display, 17},
        {8943, U'\u22C5', TMathStyle::Text, 17},
        {syEllipsis, U'.', TMathStyle::Script, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Symbol));
        TTexBoard board;
        TExprExtSymbol dots(c.Symbol);
        board.Draw(dots, c.Style);
        std::vector<int> xs;
        for (const std::string& line : board.Recorder.Lines) {
            int x, y;
            unsigned ch;
            if (std::sscanf(line.c_str(), "TextOutW %d %d h=%*d %*s U+%u", &x, &y, &ch) == 3) {
                EXPECT_EQ(ch, unsigned(c.Dot));
                xs.push_back(x);
            }
        }
        ASSERT_EQ(xs.size(), 3u);
        const int step = xs[1] - xs[0];
        EXPECT_EQ(xs[2] - xs[1], step);
        // the width is two steps and the last dot's advance
        EXPECT_EQ(3 * step - dots.Width(), c.Gap);
    }
}

// A function name of two words (\limsup) has a thin space between them, 3 mu (17 of 100
// pixels), not the face's blank.
TEST(TexSymbols, FunctionNameWordsAThinSpaceApart) {
    TTexBoard board;
    TExprFuncName name("lim sup");
    board.Draw(name, TMathStyle::Display);
    std::vector<std::pair<int, std::string>> words;
    for (const std::string& line : board.Recorder.Lines) {
        int x, y;
        char text[16];
        if (std::sscanf(line.c_str(), "TextOut %d %d h=%*d %*s \"%15[^\"]\"", &x, &y, text) == 3)
            words.emplace_back(x, text);
    }
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].second, "lim");
    EXPECT_EQ(words[1].second, "sup");
    board.Canvas.Font.Assign(name.Font());
    const int lim = board.Canvas.TextWidth("lim");
    EXPECT_EQ(words[1].first - words[0].first, lim + 17);
    EXPECT_EQ(name.Width(), lim + 17 + board.Canvas.TextWidth("sup"));
}

// The reader's lengths are mu in the TeX look, eighteen to the em (100 pixels): \rule[0.5em]
// {0.5em}{3em} is 50 by 300 pixels, its bottom 50 above the baseline.
TEST(TexBoxes, RuleMeasuredInMu) {
    TTexBoard board;
    TExprRule rule(9, 54, 9);
    auto at = board.Draw(rule, TMathStyle::Display);
    ASSERT_EQ(at.count("bar"), 1u);
    EXPECT_EQ(rule.Width(), 50);
    EXPECT_EQ(at["bar"].second - at["bar"].first, 300);
    EXPECT_EQ(at["bar"].second, rule.TexBaseline() - 50);
}

} // namespace
