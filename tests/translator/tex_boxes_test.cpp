// TeX's marks, stacks, arrows, phantoms, smashes, lengths, rules and raised boxes: where each
// part stands, what takes room without ink, and the lengths in TeX's units.
#include "support/fixtures.h"
#include "surface/codec.h"
#include "surface/recorder.h"
#include "translator/expr_error.h"
#include "translator/expr_parser.h"
#include "translator/unicode_input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using mathpic::engine::PExpr;
using mathpic::translator::TInputLanguage;

// A TeX formula laid out in a 20-pixel face, and what it draws.
struct TDrawn {
    PExpr Root;
    mathpic::surface::TCanvas Canvas;
    mathpic::surface::TRecorder Recorder;

    // Builds the tree, attaches it to the canvas and draws it once at the origin, so recorded
    // coordinates can be compared directly with the root's Width and Height. A refused formula
    // throws from here, before anything is drawn.
    explicit TDrawn(const std::string& tex)
        : Root(mathpic::translator::BuildUtf8(tex, TInputLanguage::Tex)) {
        testing_support::Attach(*Root, Canvas, testing_support::MakeFont("Times New Roman", -20));
        // The recorder is connected only around Draw, so Lines holds what painting calls and
        // nothing from the attaching before it or from measuring on the canvas later.
        Canvas.SetRecorder(&Recorder);
        Root->Draw(0, 0, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
        Canvas.SetRecorder(nullptr);
    }

    // A text that was not found comes back as 0, 0, which is also a possible place, so a caller
    // has to look at Found before relying on X and Y.
    struct TText {
        int X = 0, Y = 0;
        bool Found = false;
    };
    // Where the first text holding ch is drawn.
    TText At(const std::string& ch) const {
        for (const std::string& line : Recorder.Lines) {
            std::istringstream in(line);
            std::string call;
            TText t;
            in >> call >> t.X >> t.Y;
            bool found = false;
            // The quotes are part of the search, so the whole drawn string must match: "b" is not
            // found in a call that draws "ab".
            if (call == "TextOut") found = line.find('"' + ch + '"') != std::string::npos;
            if (call == "TextOutW") {
                std::string utf8;
                // The code after the last " U+" is read as a decimal number, so 8804 becomes ≤. It
                // is turned into UTF-8 to be compared with ch as the caller wrote it.
                std::size_t at = line.rfind(" U+");
                mathpic::surface::AppendUtf8(utf8, char32_t(std::stoul(line.substr(at + 3))));
                found = utf8 == ch;
            }
            if (found) return {t.X, t.Y, true};
        }
        return {};
    }
    // The lines of calls that begin with name.
    std::vector<std::string> Calls(const std::string& name) const {
        std::vector<std::string> out;
        // The space after the name keeps TextOut from also matching TextOutW, so the two can be
        // counted separately and added up.
        for (const std::string& line : Recorder.Lines)
            if (line.rfind(name + " ", 0) == 0) out.push_back(line);
        return out;
    }
    // The rows a path or polygon reaches, from its points "x,y".
    static void Rows(const std::string& line, int& top, int& bottom) {
        // The limits start reversed, so the first point replaces both. A line without points
        // leaves top greater than bottom.
        top = 1 << 30, bottom = -(1 << 30);
        std::istringstream in(line);
        std::string word;
        while (in >> word) {
            std::size_t comma = word.find(',');
            // Words without a comma, such as the call's name, and words starting with # are not
            // points. From "3,7" the row 7 is taken.
            if (comma == std::string::npos || word[0] == '#') continue;
            int y = std::stoi(word.substr(comma + 1));
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
};

TEST(TexMarks, LabelsStandAboveAndBelowWhatTheyLabel) {
    struct TCase {
        const char* Tex;
        const char* Label;
        const char* Base;
        bool Above;
    };
    // An arrow has no text of its own, so in the last case its upper label c serves as the base
    // that the lower label a is compared with.
    for (const TCase& c :
         {TCase{R"(\overset{a}{b})", "a", "b", true}, TCase{R"(\underset{a}{b})", "a", "b", false},
          TCase{R"(\stackrel{a}{=})", "a", "=", true},
          TCase{R"(\overbrace{b}^{a})", "a", "b", true},
          TCase{R"(\underbrace{b}_{a})", "a", "b", false},
          TCase{R"(\max_{a} b)", "a", "max", false},
          TCase{R"(\operatorname*{argmin}_{a} b)", "a", "argmin", false},
          TCase{R"(\xrightarrow[a]{c})", "a", "c", false}}) {
        SCOPED_TRACE(c.Tex);
        TDrawn d(c.Tex);
        TDrawn::TText label = d.At(c.Label), base = d.At(c.Base);
        ASSERT_TRUE(label.Found && base.Found);
        // Rows grow downward, so the label above has the smaller Y. The 8 pixels demand a clear
        // distance in the 20-pixel face: label row 0 passes against base row 9 but not against row
        // 8.
        if (c.Above)
            EXPECT_LT(label.Y + 8, base.Y);
        else
            EXPECT_GT(label.Y, base.Y + 8);
    }
}

TEST(TexMarks, ABraceStandsBetweenItsBaseAndItsLabel) {
    for (bool over : {true, false}) {
        TDrawn d(over ? R"(\overbrace{x+y}^{k})" : R"(\underbrace{x+y}_{k})");
        std::vector<std::string> brace = d.Calls("PolyBezier");
        ASSERT_EQ(brace.size(), 1u);
        int top, bottom;
        // The curve's points give the brace's top and bottom rows, which must fall strictly
        // between the rows of the label and the base.
        TDrawn::Rows(brace[0], top, bottom);
        int base = d.At("x").Y, label = d.At("k").Y;
        if (over)
            EXPECT_TRUE(label < top && bottom < base) << label << " " << top << " " << base;
        else
            EXPECT_TRUE(base < top && bottom < label) << base << " " << top << " " << label;
    }
}

TEST(TexMarks, AnArrowIsAsLongAsItsLongerLabel) {
    TDrawn shortLabel(R"(\xrightarrow{f})"), longLabel(R"(\xrightarrow{f+g+h+k+m})");
    // The label set alone in script style gives the width the arrow has to exceed, as labels over
    // an arrow are smaller than normal text.
    TDrawn label(R"(\scriptstyle f+g+h+k+m)");
    EXPECT_GT(longLabel.Root->Width(), label.Root->Width());
    EXPECT_LT(shortLabel.Root->Width(), longLabel.Root->Width());
    // shaft and head
    EXPECT_EQ(longLabel.Calls("Polygon").size(), 1u);
    EXPECT_EQ(longLabel.Calls("Rectangle").size(), 1u);
}

TEST(TexMarks, UnderlineIsBelowTheGroupAndAsWide) {
    TDrawn d(R"(\underline{a+b})"), plain("a+b");
    std::vector<std::string> bar = d.Calls("Rectangle");
    ASSERT_EQ(bar.size(), 1u);
    int x1, y1, x2, y2;
    // Ten characters are skipped, the nine of "Rectangle" and the space, which leaves the corners
    // to be read as numbers.
    std::istringstream(bar[0].substr(10)) >> x1 >> y1 >> x2 >> y2;
    EXPECT_EQ(x2 - x1, plain.Root->Width());
    // The plain sum is drawn from row 0, so its Height is the first row below it, and the bar may
    // not start any higher.
    EXPECT_GE(y1, plain.Root->Height());
}

TEST(TexBoxes, PhantomsTakeRoomWithoutInk) {
    TDrawn a("a"), fraction(R"(a\frac{b}{c})"), b("b");
    TDrawn phantom(R"(\phantom{b})"), wide(R"(a\hphantom{\frac{b}{c}})"),
        tall(R"(a\vphantom{\frac{b}{c}})");
    // The box is measured like that of a visible b, but drawing it must not record a single call.
    EXPECT_TRUE(phantom.Recorder.Lines.empty());
    EXPECT_EQ(phantom.Root->Width(), b.Root->Width());
    EXPECT_EQ(phantom.Root->Height(), b.Root->Height());
    // \hphantom keeps only the width and \vphantom only the height, so the other dimension must
    // stay that of the a beside it.
    EXPECT_EQ(wide.Root->Height(), a.Root->Height());
    EXPECT_GT(wide.Root->Width(), a.Root->Width());
    EXPECT_EQ(tall.Root->Width(), a.Root->Width());
    EXPECT_EQ(tall.Root->Height(), fraction.Root->Height());
    EXPECT_FALSE(tall.At("b").Found);
}

TEST(TexBoxes, SmashLeavesHeightAndDepthOut) {
    TDrawn a("a"), fraction(R"(a{\frac{b}{c}})"), smashed(R"(a\smash{\frac{b}{c}})");
    // The line is as high as the a alone though the fraction is still drawn, and it keeps the
    // fraction's full width.
    EXPECT_EQ(smashed.Root->Height(), a.Root->Height());
    EXPECT_EQ(smashed.Root->Width(), fraction.Root->Width());
    EXPECT_TRUE(smashed.At("b").Found && smashed.At("c").Found);
    // [b] keeps the height above the baseline, [t] the depth below it
    TDrawn top(R"(a\smash[t]{\frac{b}{c}})"), bottom(R"(a\smash[b]{\frac{b}{c}})");
    EXPECT_EQ(bottom.Root->MidLineUp(), fraction.Root->MidLineUp());
    EXPECT_LT(bottom.Root->Height(), fraction.Root->Height());
    // Height less MidLineUp is the part of the box below the line that MidLineUp measures to.
    // \smash[t] must leave that part as it is in the unsmashed fraction.
    EXPECT_EQ(top.Root->Height() - top.Root->MidLineUp(),
              fraction.Root->Height() - fraction.Root->MidLineUp());
    EXPECT_LT(top.Root->Height(), fraction.Root->Height());
}

// Two relations side by side have no space between them, as in TeX: the room a sign keeps on
// its sides is taken back, so the second stands one advance after the first.
TEST(TexBoxes, RelationsSideBySideKeepNoRoomBetweenThem) {
    for (const char* tex : {R"(\le\ge)", R"(a\le\ge b)"}) {
        SCOPED_TRACE(tex);
        TDrawn d(tex);
        TDrawn::TText le = d.At("≤"), ge = d.At("≥");
        ASSERT_TRUE(le.Found && ge.Found);
        // The advance depends on the font the canvas holds, so the root's font is assigned before
        // the sign is measured.
        d.Canvas.Font.Assign(d.Root->Font());
        EXPECT_EQ(ge.X - le.X, d.Canvas.TextExtentW(U'≤').cx);
    }
    // a relation stacked under a label is spaced as the relation alone
    TDrawn plain("a=b"), stacked(R"(a\overset{!}{=}b)");
    // The label must add no width and must not move b, which shows that the stack still gets a
    // relation's spacing on both sides.
    EXPECT_EQ(stacked.Root->Width(), plain.Root->Width());
    EXPECT_EQ(stacked.At("b").X, plain.At("b").X);
}

// \mathrm with scripts or commands is math with upright letters, not text written as is.
TEST(TexBoxes, RomanMathKeepsItsScripts) {
    TDrawn d(R"(\mathrm{H_2SO_4})"), text(R"(\mathrm{H2SO4})");
    TDrawn::TText h = d.At("H"), two = d.At("2"), so = d.At("SO"), four = d.At("4");
    ASSERT_TRUE(h.Found && two.Found && so.Found && four.Found);
    EXPECT_GT(two.Y, h.Y);
    EXPECT_GT(so.X, two.X);
    EXPECT_GT(four.Y, so.Y);
    // Exactly four texts are drawn: H, 2, SO and 4. Letters between scripts stay together in one
    // call, which is why "SO" can be looked up as a whole.
    EXPECT_EQ(d.Calls("TextOut").size() + d.Calls("TextOutW").size(), 4u);
    // letters alone stay one upright text
    EXPECT_TRUE(text.At("H2SO4").Found);
}

// In an operator's name blanks are dropped, as in math, but a space written as a command is
// kept.
TEST(TexBoxes, SpacesWrittenAsCommandsCountInOperatorNames) {
    // Both \, and \quad come out as a single blank in the name. The blank that ends the command
    // \quad adds no second one, while the plain blank in the last formula disappears.
    TDrawn thin(R"(\operatorname{arg\,max})"), quad(R"(\operatorname*{arg\quad min})"),
        blank(R"(\operatorname{arg max})");
    EXPECT_TRUE(thin.At("arg max").Found);
    EXPECT_TRUE(quad.At("arg min").Found);
    EXPECT_TRUE(blank.At("argmax").Found);
}

// A lap's content takes no width: drawn from its point rightward, ending there, or centred.
TEST(TexBoxes, LapsTakeNoWidth) {
    TDrawn ab("ab"), word(R"(\text{xyz})");
    int width = word.Root->Width();
    struct TCase {
        const char* Tex;
        int Shift; // where the content starts against b, in thirds of its width
    };
    for (const TCase& c :
         {TCase{R"(a\rlap{xyz}b)", 0}, TCase{R"(a\llap{xyz}b)", -3}, TCase{R"(a\clap{xyz}b)", -1},
          TCase{R"(a\mathrlap{\text{xyz}}b)", 0}, TCase{R"(a\mathllap{\text{xyz}}b)", -3},
          TCase{R"(a\mathclap{\text{xyz}}b)", -1}}) {
        SCOPED_TRACE(c.Tex);
        TDrawn d(c.Tex);
        // The formula must be as wide as ab and have b in the same place, as if the lap were
        // absent.
        EXPECT_EQ(d.Root->Width(), ab.Root->Width());
        EXPECT_EQ(d.At("b").X, ab.At("b").X);
        ASSERT_TRUE(d.At("xyz").Found);
        // A shift of -1 is a mark for centring and is not used as a third: the start lies half the
        // width to the left. With a width of 31, 0 starts at b, -1 starts 15 pixels before it and
        // -3 starts 31 before it, so the content ends at b.
        int expected = d.At("b").X + (c.Shift == -1 ? -(width / 2) : c.Shift * width / 3);
        EXPECT_EQ(d.At("xyz").X, expected);
    }
    // math in \mathrlap, text (or math between dollars) in \rlap
    TDrawn math(R"(\mathrlap{x^2})");
    EXPECT_TRUE(math.At("x").Found && math.At("2").Found);
    // The dollars switch the text argument to math, so the 2 is drawn as a text of its own and not
    // as part of one string.
    TDrawn dollars(R"(\rlap{$x^2$})");
    EXPECT_TRUE(dollars.At("x").Found && dollars.At("2").Found);
}

// A node's ink extent holds what its painting reaches past its box, side by side with the box,
// and measuring it draws nothing on the canvas's recorder.
TEST(TexBoxes, InkExtentHoldsWhatTheBoxLeavesOut) {
    struct TCase {
        const char* Tex;
        // Smashing lets the ink out above or below, and a lap lets it out at the sides. \raisebox
        // reaches past no side, because its box grows with the lifted content.
        bool Left, Above, Right, Below; // the sides the ink reaches past the box on
    };
    for (const TCase& c : {
             TCase{"x", false, false, false, false},
             TCase{R"(\frac{a}{b})", false, false, false, false},
             TCase{R"(x\smash{\frac{a}{b}})", false, true, false, true},
             TCase{R"(x\smash[t]{\frac{a}{b}})", false, true, false, false},
             TCase{R"(x\smash[b]{\frac{a}{b}})", false, false, false, true},
             TCase{R"(\rlap{abc})", false, false, true, false},
             TCase{R"(\llap{abc})", true, false, false, false},
             TCase{R"(\mathclap{a+b})", true, false, true, false},
             TCase{R"(\raisebox{2em}{x})", false, false, false, false},
         }) {
        SCOPED_TRACE(c.Tex);
        TDrawn d(c.Tex);
        // The constructor disconnected the recorder, so it is connected again here. Otherwise
        // measuring that wrongly painted on the canvas would leave no trace in Lines.
        d.Canvas.SetRecorder(&d.Recorder);
        std::size_t drawn = d.Recorder.Lines.size();
        mathpic::surface::TInkBox ink = d.Root->InkExtent();
        EXPECT_EQ(d.Recorder.Lines.size(), drawn);
        d.Canvas.SetRecorder(nullptr);
        ASSERT_FALSE(ink.Empty);
        // The extent is counted from the box's left top corner: a negative Left or Top, or a Right
        // or Bottom beyond the size, is ink outside the box.
        EXPECT_EQ(ink.Left < 0, c.Left);
        EXPECT_EQ(ink.Top < 0, c.Above);
        EXPECT_EQ(ink.Right > d.Root->Width(), c.Right);
        EXPECT_EQ(ink.Bottom > d.Root->Height(), c.Below);
    }
    TDrawn phantom(R"(\phantom{x})");
    // Without ink there are no sides to compare, and the extent says so through Empty even though
    // the phantom's box has a size.
    EXPECT_TRUE(phantom.Root->InkExtent().Empty);
}

// Lengths in TeX's units, an em being 18 strokes: the room between a and b grows by the amount.
TEST(TexBoxes, LengthsInTexUnits) {
    struct TCase {
        const char* Space;
        int Strokes;
    };
    TDrawn plain("ab");
    int wx = plain.Root->WX();
    // The distance in plain "ab" is subtracted below, so only the room added by the command is
    // compared.
    int gap = plain.At("b").X - plain.At("a").X;
    // An em counts as 10pt, so a point is 1.8 strokes and the result is rounded to the nearest
    // stroke: 1pc is 12pt, 21.6 strokes, giving 22; 4pt is 7.2, giving 7; -.2em is -3.6, giving
    // -4. An inch is 72.27pt, giving 130. The plus and minus parts of a skip add nothing, a comma
    // works as a decimal point, and two minus signs cancel.
    for (const TCase& c :
         {TCase{R"(\hspace{1em})", 18}, TCase{R"(\hspace*{2em})", 36}, TCase{R"(\kern10pt)", 18},
          TCase{R"(\kern 1ex)", 8}, TCase{R"(\hskip 1in)", 130}, TCase{R"(\kern{2.54cm})", 130},
          TCase{R"(\kern 10mm)", 51}, TCase{R"(\kern 72bp)", 130}, TCase{R"(\kern1pc)", 22},
          TCase{R"(\mkern18mu)", 18}, TCase{R"(\mskip 3mu plus 2mu minus 1mu)", 3},
          TCase{R"(\hskip 1em plus 1fill)", 18}, TCase{R"(\kern-0,5em)", -9},
          TCase{R"(\hspace{--4pt})", 7}, TCase{R"(\kern-.2em)", -4}}) {
        SCOPED_TRACE(c.Space);
        TDrawn d(std::string("a") + c.Space + " b");
        // Strokes are turned into pixels by WX, the root's horizontal stroke size, so the check
        // does not depend on the face chosen.
        EXPECT_EQ(d.At("b").X - d.At("a").X - gap, c.Strokes * wx);
    }
}

TEST(TexBoxes, ARuleStandsOnTheBaselineOrRaised) {
    TDrawn rule(R"(x\rule{1em}{1ex})"), raised(R"(x\rule[1ex]{1em}{1ex})");
    std::vector<std::string> r1 = rule.Calls("Rectangle"), r2 = raised.Calls("Rectangle");
    ASSERT_EQ(r1.size(), 1u);
    ASSERT_EQ(r2.size(), 1u);
    int x1, y1, x2, y2, rx1, ry1, rx2, ry2;
    std::istringstream(r1[0].substr(10)) >> x1 >> y1 >> x2 >> y2;
    std::istringstream(r2[0].substr(10)) >> rx1 >> ry1 >> rx2 >> ry2;
    int wx = rule.Root->WX(), wy = rule.Root->WY();
    // 1em is 18 strokes across and 1ex is 8 strokes down. Widths are scaled by WX and heights by
    // WY, which need not be equal.
    EXPECT_EQ(x2 - x1, 18 * wx);
    EXPECT_EQ(y2 - y1, 8 * wy);
    EXPECT_EQ((y2 - ry2) - (raised.Root->MidLineUp() - rule.Root->MidLineUp()), 8 * wy);
}

TEST(TexBoxes, RaiseboxLiftsItsContent) {
    TDrawn plain(R"(a\text{b})"), lifted(R"(a\raisebox{1ex}{b})"),
        lowered(R"(a\raisebox{-1ex}{$b$})");
    int wy = plain.Root->WY();
    // The lift is measured against the a in the same formula, because the whole line is drawn from
    // its top and may shift down when its box grows. It is positive when b stands higher.
    auto lift = [](const TDrawn& d) { return d.At("a").Y - d.At("b").Y; };
    // The lift b has without the command is taken off first. For the lowered b the difference is
    // reversed, so both checks expect a positive 8 strokes for 1ex.
    EXPECT_EQ(lift(lifted) - lift(plain), 8 * wy);
    EXPECT_EQ(lift(plain) - lift(lowered), 8 * wy);
}

TEST(TexOperators, DisplayOperatorsAreLargerThanTextOnes) {
    for (const char* op : {R"(\sum)", R"(\int)", R"(\prod)", R"(\bigcup)"}) {
        SCOPED_TRACE(op);
        TDrawn display(op), text(std::string(R"(\textstyle)") + op);
        // The display form must be more than 1.3 times as high, compared in whole numbers: against
        // a text height of 10, 14 passes (140 > 130) and 13 does not.
        EXPECT_GT(display.Root->Height() * 10, text.Root->Height() * 13);
    }
}

TEST(TexNot, NegatesAnyRelation) {
    // = and ∈ have crossed characters; < a slash over the sign
    TDrawn crossed(R"(a\not=b\not\in C)"), slashed(R"(a\not<b)"), plain("a<b");
    EXPECT_TRUE(crossed.At("≠").Found && crossed.At("∉").Found);
    // A crossed character already contains its stroke, so no slash polygon may be drawn in
    // addition.
    EXPECT_TRUE(crossed.Calls("Polygon").empty());
    EXPECT_TRUE(slashed.At("<").Found);
    EXPECT_EQ(slashed.Calls("Polygon").size(), 1u);
    // The slash is painted over the sign and takes no room of its own.
    EXPECT_EQ(slashed.Root->Width(), plain.Root->Width());
}

struct TRefusal {
    const char* Tex;
    const char* Message;
};

TEST(TexBoxes, RefusesMalformedArgumentsWhereTheyAre) {
    // Positions count from 1: in a\hspace{1} the closing brace, where a unit was expected, is the
    // 11th character. When the text ends too early the position is one past its end, as with 6 for
    // \kern. The unit mu is refused in \hspace, and \mkern refuses pt.
    for (const TRefusal& c : {
             TRefusal{R"(a\hspace{1})", "Ожидается единица длины в позиции 11"},
             TRefusal{R"(a\hspace{1 xy})", "Ожидается единица длины в позиции 12"},
             TRefusal{R"(\mkern3pt)", "Ожидается единица длины в позиции 8"},
             TRefusal{R"(\hspace{1em)", "Ожидается \"}\" в позиции 12"},
             TRefusal{R"(\hspace{1mu})", "Ожидается единица длины в позиции 10"},
             TRefusal{R"(\hspace{em})", "Ожидается число в позиции 9"},
             TRefusal{R"(\kern)", "Ожидается число в позиции 6"},
             TRefusal{R"(\hspace 1em)", "Ожидается \"{\" в позиции 9"},
             TRefusal{R"(\hspace{200em})", "Слишком большое число в позиции 9"},
             TRefusal{R"(\kern 1234567890123pt)", "Слишком большое число в позиции 7"},
             TRefusal{R"(\rule{1em})", "Ожидается \"{\" в позиции 11"},
             TRefusal{R"(\smash[x]{y})", "Недопустимый символ в позиции 8"},
             TRefusal{R"(\overset{a})", "Ожидается аргумент в позиции 12"},
             TRefusal{R"(\xrightarrow[a)", "Ожидается \"]\" в позиции 15"},
             TRefusal{R"(\overbrace{a}^{b}^{c})", "Двойной верхний индекс в позиции 18"},
             TRefusal{R"(a\not)", "Ожидается аргумент в позиции 6"},
         }) {
        SCOPED_TRACE(c.Tex);
        try {
            mathpic::translator::BuildUtf8(c.Tex, TInputLanguage::Tex);
            // Reached only when nothing was thrown. The failure is recorded without leaving the
            // loop, so the remaining formulas are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const mathpic::translator::EIncorrectExpr& e) {
            // The whole message is compared, position included, so a change of wording has to be
            // made in the table as well.
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

} // namespace
