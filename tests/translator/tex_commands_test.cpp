// TeX's commands draw the characters TeX names, in the order written; the command table has
// each name once.
#include "support/fixtures.h"
#include "surface/codec.h"
#include "surface/recorder.h"
#include "translator/expr_parser.h"
#include "translator/tex_tables.h"
#include "translator/unicode_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mathpic::translator::TInputLanguage;

// The characters a UTF-8 TeX formula draws as text, from left to right, as UTF-8.
std::string Drawn(const std::string& tex) {
    mathpic::engine::PExpr root = mathpic::translator::BuildUtf8(tex, TInputLanguage::Tex);
    mathpic::surface::TCanvas canvas;
    testing_support::Attach(*root, canvas, testing_support::MakeFont("Times New Roman", -20));
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    root->Draw(0, 0, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
    canvas.SetRecorder(nullptr);
    struct TPiece {
        int X;
        std::string Text;
    };
    std::vector<TPiece> pieces;
    for (const std::string& line : recorder.Lines) {
        std::istringstream in(line);
        std::string call;
        int x = 0;
        in >> call >> x;
        if (call == "TextOutW") {
            std::size_t at = line.rfind(" U+");
            std::string utf8;
            mathpic::surface::AppendUtf8(utf8, char32_t(std::stoul(line.substr(at + 3))));
            pieces.push_back({x, utf8});
        } else if (call == "TextOut") {
            std::size_t open = line.find('"');
            pieces.push_back({x, line.substr(open + 1, line.size() - open - 2)});
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const TPiece& a, const TPiece& b) { return a.X < b.X; });
    std::string all;
    for (const TPiece& p : pieces)
        all += p.Text;
    return all;
}

struct TDrawnCase {
    const char* Id;
    const char* Tex;
    const char* Characters;
};

void PrintTo(const TDrawnCase& c, std::ostream* os) {
    *os << c.Id << ": " << c.Tex;
}

class TexDraws : public ::testing::TestWithParam<TDrawnCase> {};

TEST_P(TexDraws, TheCharactersItNames) {
    EXPECT_EQ(Drawn(GetParam().Tex), GetParam().Characters);
}

const TDrawnCase kLetters[] = {
    {"Variants", R"(\varsigma \varrho \vartheta \epsilon \phi \varpi \varkappa)", "ςϱϑϵϕϖϰ"},
    {"Plain", R"(\sigma \rho \theta \varepsilon \varphi \pi \kappa)", "σρθεφπκ"},
    {"Archaic", R"(\digamma \Digamma \koppa \stigma \sampi)", "ϝϜϟϛϡ"},
    {"Dotless", R"(\imath+\jmath)", "ı+ȷ"},
    {"PastedVariants", "ς+ϱ+ϑ+ϵ+ϕ+ϖ+ϰ+ε+φ", "ς+ϱ+ϑ+ϵ+ϕ+ϖ+ϰ+ε+φ"},
};
INSTANTIATE_TEST_SUITE_P(Letters, TexDraws, ::testing::ValuesIn(kLetters),
                         [](const auto& info) { return std::string(info.param.Id); });

const TDrawnCase kSymbols[] = {
    {"Order", R"(a\prec b\succ c\succcurlyeq d)", "a≺b≻c≽d"},
    {"Sets", R"(A\subseteqq B\nsubseteq C\sqsubseteq D)", "A⫅B⊈C⊑D"},
    {"Triangles", R"(H\trianglelefteq G\ntriangleleft K)", "H⊴G⋪K"},
    {"Turnstiles", R"(\Gamma\vdash A\models B\nvdash C)", "Γ⊢A⊧B⊬C"},
    {"Divides", R"(a\nmid b\nparallel c)", "a∤b∦c"},
    {"Negated", R"(a\nleq b\ngeq c\nless d\lneqq e)", "a≰b≱c≮d≨e"},
    {"Slanted", R"(a\leqslant b\geqslant c)", "a⩽b⩾c"},
    {"Arrows", R"(a\nearrow b\Longleftrightarrow c\hookrightarrow d)", "a↗b⟺c↪d"},
    {"Implies", R"(p\implies q\iff r\impliedby s)", "p⟹q⟺r⟸s"},
    {"Binary", R"(a\oplus b\odot c\boxtimes d\ltimes e)", "a⊕b⊙c⊠d⋉e"},
    {"Ordinary", R"(\nexists x\complement\Box\bigcirc\checkmark)", "∄x∁□◯✓"},
    {"Hebrew", R"(\aleph\beth\gimel\daleth)", "ℵℶℷℸ"},
    {"BigOperators", R"(\bigsqcup_i A_i\bigvee_j B_j)", "⨆iAi⋁jBj"},
    {"Wikipedia", R"(\R\N\Z\Q\C)", "ℝℕℤℚℂ"},
    {"WikipediaNames", R"(\alef\empty\exist\infin\isin\part)", "ℵ∅∃∞∈∂"},
    {"WikipediaArrows", R"(a\rarr b\Larr c\hArr d)", "a→b⇐c⇔d"},
    {"WikipediaSigns", R"(p\and q\or r)", "p∧q∨r"},
    {"PastedSigns", "∀x∃y:A∪B∩C∉∅,f:a↦⟨a⟩", "∀x∃y:A∪B∩C∉∅,f:a↦⟨a⟩"},
};
INSTANTIATE_TEST_SUITE_P(Symbols, TexDraws, ::testing::ValuesIn(kSymbols),
                         [](const auto& info) { return std::string(info.param.Id); });

TEST(TexCommands, NoNameIsInTheTableTwice) {
    std::set<std::string_view> seen;
    for (const mathpic::translator::TTexCommand& row : mathpic::translator::TexCommands())
        EXPECT_TRUE(seen.insert(row.Name).second) << row.Name;
}

} // namespace
