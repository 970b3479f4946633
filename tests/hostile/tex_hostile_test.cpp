// Hostile TeX texts and Unicode signs: through the picture service (UTF-8, read as TeX or with
// the signs spelled out) every one ends with a picture or a documented refusal. Run under the
// sanitizers, a crash, leak or undefined behaviour fails the suite.
#include "picture/picture.h"
#include "translator/expr_builder.h"
#include "translator/tex_reader.h"
#include "translator/unicode_input.h"

#include "hostile/hostile_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using hostile::kDeep;
using hostile::kMegabyte;
using hostile::Megabyte;
using hostile::Nested;
using hostile::Repeat;
using mathpic::translator::TInputLanguage;

struct TCase {
    // Used as the gtest parameter name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    std::string Id;
    TInputLanguage Language;
    // Goes to ExprBitmap without conversion. Megabyte counts bytes, so the two-byte α is repeated
    // 524289 times to pass a megabyte. As a function it costs nothing until its case runs.
    std::function<std::string()> Text; // UTF-8
};

// Must stay in the namespace of TCase for gtest to find it; otherwise failures would print the
// parameter as raw bytes.
void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.Id;
}

class HostileInput : public ::testing::TestWithParam<TCase> {};

TEST_P(HostileInput, EndsWithPictureOrRefusal) {
    std::string text = GetParam().Text();
    // Lives for the whole test body and is opened before the language is set. The bitmap belongs
    // to the try block, so it is gone before the session ends.
    mathpic::picture::TDrawSession session;
    // The same characters mean different things in the two languages, so each case states its own
    // and nothing depends on a default.
    mathpic::picture::SetDrawLanguage(GetParam().Language);
    try {
        std::unique_ptr<mathpic::surface::TBitmap> bitmap =
            mathpic::picture::ExprBitmap("F: ", text, ".");
        // The test body returns void, so the fatal form can be used, and it stops before a null
        // bitmap is dereferenced.
        ASSERT_NE(bitmap, nullptr);
        EXPECT_GE(bitmap->Width(), 1);
        EXPECT_LE(bitmap->Width(), mathpic::picture::kMaxSide);
        EXPECT_LE(bitmap->Height(), mathpic::picture::kMaxSide);
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        // Only this refusal and EPictureTooLarge are accepted ends. Any other exception leaves the
        // body and is reported by gtest as a failure.
        EXPECT_GE(e.Position(), -1);
    } catch (const mathpic::picture::EPictureTooLarge&) {
    }
}

const TInputLanguage kTex = TInputLanguage::Tex;
const TInputLanguage kFormula = TInputLanguage::Formula;

std::vector<TCase> Cases() {
    // The first cases nest kDeep levels or leave them open: the UnclosedGroups piece has three
    // openers, so 300000 stay unclosed. The Long and Many cases are flat and about a megabyte
    // long. The kFormula cases at the end use Unicode signs outside TeX; QuotedSigns puts them
    // between doubled quotes inside a string.
    return {
        {"Groups", kTex, [] { return Nested("{", "x", "}"); }},
        {"Fractions", kTex, [] { return Nested("\\frac{1}{", "x", "}"); }},
        {"BareFractions", kTex, [] { return Repeat("\\frac", kDeep) + "12"; }},
        {"Roots", kTex, [] { return Nested("\\sqrt[", "3", "]{x}"); }},
        {"LeftRight", kTex, [] { return Nested("\\left(", "x", "\\right)"); }},
        {"Exponents", kTex, [] { return Nested("x^{", "2", "}"); }},
        {"BareExponents", kTex, [] { return Repeat("x^", kDeep) + "2"; }},
        {"Accents", kTex, [] { return Nested("\\vec{", "x", "}"); }},
        {"Matrices", kTex, [] { return Nested("\\begin{pmatrix}", "x", "\\end{pmatrix}"); }},
        {"Sums", kTex, [] { return Repeat("\\sum_{i} ", kDeep) + "x"; }},
        {"Limits", kTex, [] { return Nested("\\sum_{", "i", "}x"); }},
        {"Functions", kTex, [] { return Nested("\\sin(", "x", ")"); }},
        {"Bars", kTex, [] { return Nested("|", "x", "|"); }},
        {"UnclosedGroups", kTex, [] { return Repeat("{\\left(\\frac{", kDeep); }},
        {"Prefixes", kTex, [] { return Repeat("-", kDeep) + "x"; }},
        {"LongSum", kTex, [] { return Megabyte("x+"); }},
        {"LongProduct", kTex, [] { return Megabyte("ab"); }},
        {"LongFunctionRun", kTex, [] { return Megabyte("\\sin x"); }},
        {"LongNumber", kTex, [] { return Megabyte("9"); }},
        {"LongSpacedNumber", kTex, [] { return Megabyte("9 "); }},
        {"LongCommand", kTex, [] { return "\\" + Megabyte("a"); }},
        {"LongText", kTex, [] { return "\\text{" + Megabyte("a ") + "}"; }},
        {"ManyPrimes", kTex, [] { return "x" + Megabyte("'"); }},
        {"ManyFactorials", kTex, [] { return "x" + Megabyte("!"); }},
        {"ManyBars", kTex, [] { return Megabyte("|x|"); }},
        {"ManySpaces", kTex, [] { return "x" + Megabyte("\\quad") + "y"; }},
        {"ManyCells", kTex, [] { return "\\begin{matrix}" + Megabyte("a&") + "\\end{matrix}"; }},
        {"ManyRows", kTex, [] { return "\\begin{cases}" + Megabyte("a&b\\\\") + "\\end{cases}"; }},
        {"WideGrid", kTex,
         [] {
             // Makes a grid much larger than its text: 99 one-cell rows, then a row with 101
             // separators and so 102 cells. Filled out to a rectangle that is 100 by 102, or 10200
             // cells, from a few hundred bytes.
             return "\\begin{matrix}" + Repeat("a\\\\", 99) + Repeat("a&", 101) + "\\end{matrix}";
         }},
        {"Comments", kTex, [] { return Megabyte("%\n"); }},
        {"GreekInTex", kTex, [] { return Megabyte("α"); }},
        {"GreekSpelled", kFormula, [] { return Megabyte("α*"); }},
        {"Superscripts", kFormula, [] { return "x" + Megabyte("²"); }},
        {"SignedSuperscripts", kFormula, [] { return "x" + Megabyte("⁻"); }},
        {"RelationsSpelled", kFormula, [] { return Megabyte("a≤") + "b"; }},
        {"QuotedSigns", kFormula, [] { return "STRING(\"" + Megabyte("·\"\"") + "\")"; }},
    };
}

// Names each test by its id, for example Texts/HostileInput.EndsWithPictureOrRefusal/Groups, so
// that one case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Texts, HostileInput, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TCase>& info) { return info.param.Id; });

} // namespace
