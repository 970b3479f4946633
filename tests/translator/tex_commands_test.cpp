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
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mathpic::translator::TInputLanguage;

// The characters a UTF-8 TeX formula draws as text, from left to right, as UTF-8; with
// colours, each character followed by the colour it is drawn in, as [#rrggbb].
std::string Drawn(const std::string& tex, bool colours = false) {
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
        std::size_t hash = line.find(" #");
        std::string colour = colours ? "[" + line.substr(hash + 1, 7) + "]" : "";
        if (call == "TextOutW") {
            std::size_t at = line.rfind(" U+");
            std::string utf8;
            mathpic::surface::AppendUtf8(utf8, char32_t(std::stoul(line.substr(at + 3))));
            pieces.push_back({x, utf8 + colour});
        } else if (call == "TextOut") {
            std::size_t open = line.find('"');
            std::string text = line.substr(open + 1, line.size() - open - 2);
            if (!text.empty()) pieces.push_back({x, text + colour});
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
    // signs the classic look draws itself, where they are no sign: a unary ± and in scripts
    // a text holds the text commands LaTeX allows in it, and characters of no code page
    {"TextStyles", R"(\text{a \textbf{b 1} \textit{c}, \texttt{d}})", "a 𝐛 𝟏 𝑐, 𝚍"},
    {"TextWithMath", R"(\text{if $x \in \mathbb{Q}$ and \textbf{y}})", "if x∈ℚ and 𝐲"},
    {"References", R"(\eqref{a}=\ref{b})", R"((??)=??)"},
    {"PlainTexCharacters", R"(\char"41\char98\char`c\verb|d+1|)", "Abc𝚍+𝟷"},
    {"ShiftedBoxes", R"(\raise2pt\hbox{x}\lower1ex\hbox{y})", "xy"},
    {"MathtoolsColons", R"(a\coloneqq b\vcentcolon c\eqqcolon d)", "a≔b∶c≕d"},
    {"DoubleBrackets", R"(\llbracket x\rrbracket)", "⟦x⟧"},
    // LaTeX's \setminus is its backslash; the small one is amssymb's
    {"SetMinus", R"(A\setminus B\smallsetminus C)", "A\\B∖C"},
    {"EmptySets", R"(\emptyset\ne\varnothing)", "∅≠⌀"},
    {"StyleInRoman", R"(\mathrm{\mathbf{b}\ r})", "𝐛r"},
    {"TextFontLetters", R"(\ae\AE\oe\OE\o\O\ss\aa\AA\l\L)", "æÆœŒøØßåÅłŁ"},
    {"TextBeyondTheCodePage", R"(\text{Poincaré für}+ö)", "Poincaré für+ö"},
    {"OrdinarySigns", R"(\pm a^{\mp} b_{\ll} c^{\gg\lesssim\gtrsim\simeq\parallel\perp})",
     "±a∓b≪c≫≲≳≃∥⊥"},
    {"Ordinary", R"(\nexists x\complement\Box\bigcirc\checkmark)", "∄x∁□◯✓"},
    {"Hebrew", R"(\aleph\beth\gimel\daleth)", "ℵℶℷℸ"},
    {"BigOperators", R"(\bigsqcup_i A_i\bigvee_j B_j)", "⨆iAi⋁jBj"},
    {"Wikipedia", R"(\R\N\Z\Q\C)", "ℝℕℤℚℂ"},
    {"WikipediaNames", R"(\alef\empty\exist\infin\isin\part)", "ℵ∅∃∞∈∂"},
    {"WikipediaArrows", R"(a\rarr b\Larr c\hArr d)", "a→b⇐c⇔d"},
    {"WikipediaSigns", R"(p\and q\or r)", "p∧q∨r"},
    {"PastedSigns", "∀x∃y:A∪B∩C∉∅,f:a↦⟨a⟩", "∀x∃y:A∪B∩C∉∅,f:a↦⟨a⟩"},
    {"NotBeforeRelations", R"(a\not=b\not\in C\not\subset D\not<E\not\prec F)", "a≠b∉C⊄D<E≺F"},
    {"Spaced", R"(a\hspace{1em}b\kern-2pt c\mkern3mu d\mskip 6mu plus 1mu e\hskip 1ex f)",
     "abcdef"},
    {"Hidden", R"(a\phantom{xy}b\hphantom{z}c\vphantom{\frac{p}{q}}d)", "abcd"},
    {"Boxes", R"(\smash[b]{y}+\raisebox{1ex}{t}+\rule{1em}{1ex}u)", "y+t+u"},
    {"Marked", R"(\underline{ab}\overleftarrow{cd}\underrightarrow{e}\overbrace{f})", "abcdef"},
};
INSTANTIATE_TEST_SUITE_P(Symbols, TexDraws, ::testing::ValuesIn(kSymbols),
                         [](const auto& info) { return std::string(info.param.Id); });

class TexColours : public ::testing::TestWithParam<TDrawnCase> {};

TEST_P(TexColours, WhereTheyAreWritten) {
    EXPECT_EQ(Drawn(GetParam().Tex, true), GetParam().Characters);
}

const TDrawnCase kColours[] = {
    {"RestOfTheFormula", R"(a+\color{red}b+c)",
     "a[#000000]+[#000000]b[#ff0000]+[#ff0000]c[#ff0000]"},
    {"RestOfTheGroup", R"({a\color{blue}b}c)", "a[#000000]b[#0000ff]c[#000000]"},
    {"TextColor", R"(\textcolor{Blue}{x}y)", "x[#0000ff]y[#000000]"},
    {"Dvipsnames", R"(\color{OliveGreen}x)", "x[#379908]"},
    {"Html", R"(\color[HTML]{1A2B3C}x)", "x[#1a2b3c]"},
    {"Hash", R"(\textcolor{#00AA00}{x})", "x[#00aa00]"},
    {"Rgb", R"(\textcolor[rgb]{1,0.5,0}{x})", "x[#ff8000]"},
    {"Mixed", R"(\textcolor{red!25!blue}{x})", "x[#4000bf]"},
    {"CaseMatters", R"(\color{orange}a\color{Orange}b)", "a[#ff8000]b[#ff6321]"},
    {"CellsAreGroups", R"(\begin{matrix}\color{red}a&b\end{matrix})", "a[#ff0000]b[#000000]"},
    {"DelimitersAreGroups", R"(\left(\color{red}a\right)b)", "a[#ff0000]b[#000000]"},
    {"InnerColourWins", R"(\color{red}a\textcolor{blue}{b}c)", "a[#ff0000]b[#0000ff]c[#ff0000]"},
    {"ColourBoxKeepsTheText", R"(\colorbox{yellow}{$x$}y)", "x[#000000]y[#000000]"},
};
INSTANTIATE_TEST_SUITE_P(Colours, TexColours, ::testing::ValuesIn(kColours),
                         [](const auto& info) { return std::string(info.param.Id); });

TEST(TexColours, BoxesFillAndFrameTheirContent) {
    mathpic::engine::PExpr root =
        mathpic::translator::BuildUtf8(R"(\colorbox{yellow}{$x$}+\boxed{y})", TInputLanguage::Tex);
    mathpic::surface::TCanvas canvas;
    testing_support::Attach(*root, canvas, testing_support::MakeFont("Times New Roman", -20));
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    root->Draw(0, 0, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
    int yellow = 0, frames = 0;
    for (const std::string& line : recorder.Lines) {
        if (line.rfind("Rectangle", 0) != 0) continue;
        yellow += line.find("brush=#ffff00") != std::string::npos;
        frames += line.find("brush=#000000") != std::string::npos;
    }
    EXPECT_EQ(yellow, 1);
    EXPECT_EQ(frames, 4); // four sides
}

TEST(TexColours, UnknownColourIsRefusedAtItsName) {
    try {
        mathpic::translator::BuildUtf8(R"(x+\color{Bleu}y)", TInputLanguage::Tex);
        FAIL() << "accepted";
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_EQ(std::string(e.what()), "Неизвестный цвет Bleu в позиции 10");
    }
}

// The names in code spans of the reference's list of commands by group: commands without
// their backslash, and the environments of its last line.
struct TReferenceList {
    std::set<std::string> Commands, Environments;
};

TReferenceList ReadReferenceList() {
    std::ifstream in(MATHPIC_REFERENCE);
    EXPECT_TRUE(in) << MATHPIC_REFERENCE;
    TReferenceList list;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) inside = line == "### Commands by group";
        if (!inside || line.rfind("- **", 0) != 0) continue;
        bool environments = line.rfind("- **Environments**", 0) == 0;
        for (std::size_t open = line.find('`'); open != std::string::npos;
             open = line.find('`', open + 1)) {
            std::size_t close = line.find('`', open + 1);
            std::string span = line.substr(open + 1, close - open - 1);
            if (environments)
                list.Environments.insert(span);
            else
                list.Commands.insert(span.substr(1));
            open = close;
        }
    }
    return list;
}

TEST(TexCommands, TheReferenceListsEveryCommandOfTheTableAndNoOther) {
    const TReferenceList listed = ReadReferenceList();
    std::set<std::string> table, environments;
    for (const mathpic::translator::TTexCommand& row : mathpic::translator::TexCommands())
        if (!row.Name.empty()) table.insert(std::string(row.Name));
    for (const mathpic::translator::TTexEnvironment& e : mathpic::translator::TexEnvironments())
        environments.insert(std::string(e.Name));
    for (const std::string& name : table)
        EXPECT_TRUE(listed.Commands.count(name)) << "\\" << name << " is not in the reference";
    for (const std::string& name : listed.Commands)
        EXPECT_TRUE(table.count(name)) << "\\" << name << " is in the reference, not the table";
    EXPECT_EQ(listed.Environments, environments);
}

// The keywords of the first column of the reference's table of keywords ("SQRT", "LINE, VECT").
std::set<std::string> ReadReferenceKeywords() {
    std::ifstream in(MATHPIC_REFERENCE);
    EXPECT_TRUE(in) << MATHPIC_REFERENCE;
    std::set<std::string> keywords;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) inside = line == "## Keywords";
        if (!inside || line.rfind("| ", 0) != 0 || line.rfind("| keyword ", 0) == 0) continue;
        std::string names = line.substr(2, line.find(" |", 2) - 2);
        for (std::size_t from = 0; from < names.size();) {
            std::size_t comma = std::min(names.find(", ", from), names.size());
            keywords.insert(names.substr(from, comma - from));
            from = comma + 2;
        }
    }
    return keywords;
}

TEST(Keywords, TheReferenceListsEveryKeywordOfTheTableAndNoOther) {
    std::set<std::string> table;
    for (const mathpic::translator::TTexCommand& row : mathpic::translator::TexCommands())
        if (!row.Keyword.Name.empty()) table.insert(std::string(row.Keyword.Name));
    const std::set<std::string> listed = ReadReferenceKeywords();
    for (const std::string& name : table)
        EXPECT_TRUE(listed.count(name)) << name << " is not in the reference";
    for (const std::string& name : listed)
        EXPECT_TRUE(table.count(name)) << name << " is in the reference, not the table";
}

TEST(TexCommands, NoNameIsInTheTableTwice) {
    std::set<std::string_view> seen, keywords;
    for (const mathpic::translator::TTexCommand& row : mathpic::translator::TexCommands()) {
        if (!row.Name.empty()) {
            EXPECT_TRUE(seen.insert(row.Name).second) << row.Name;
        }
        if (!row.Keyword.Name.empty()) {
            EXPECT_TRUE(keywords.insert(row.Keyword.Name).second) << row.Keyword.Name;
        }
    }
}

} // namespace
