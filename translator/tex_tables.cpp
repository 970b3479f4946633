// The TeX reader's commands and environments.
#include "translator/tex_tables.h"

#include "engine/expr_brackets.h"
#include "engine/expr_codes.h"
#include "engine/expr_scripts.h"
#include "translator/expr_rules.h"

#include <algorithm>
#include <array>

namespace mathpic::translator {

namespace {

using K = TTexKind;
using namespace engine;

// clang-format off
constexpr TTexCommand kCommands[] = {
    // Greek letters; the variant forms are the letter itself, the capitals TeX leaves to Latin
    // letters are accepted by name as the formula language has them
    {"alpha", K::Symbol, 945}, {"beta", K::Symbol, 946}, {"gamma", K::Symbol, 947},
    {"delta", K::Symbol, 948}, {"epsilon", K::Symbol, 949}, {"varepsilon", K::Symbol, 949},
    {"zeta", K::Symbol, 950}, {"eta", K::Symbol, 951}, {"theta", K::Symbol, 952},
    {"vartheta", K::Symbol, 952}, {"iota", K::Symbol, 953}, {"kappa", K::Symbol, 954},
    {"varkappa", K::Symbol, 954}, {"lambda", K::Symbol, 955}, {"mu", K::Symbol, 956},
    {"nu", K::Symbol, 957}, {"xi", K::Symbol, 958}, {"omicron", K::Symbol, 959},
    {"pi", K::Symbol, 960}, {"varpi", K::Symbol, 960}, {"rho", K::Symbol, 961},
    {"varrho", K::Symbol, 961}, {"sigma", K::Symbol, 963}, {"varsigma", K::Symbol, 963},
    {"tau", K::Symbol, 964}, {"upsilon", K::Symbol, 965}, {"phi", K::Symbol, 966},
    {"varphi", K::Symbol, 966}, {"chi", K::Symbol, 967}, {"psi", K::Symbol, 968},
    {"omega", K::Symbol, 969},
    {"Alpha", K::Symbol, 913}, {"Beta", K::Symbol, 914}, {"Gamma", K::Symbol, 915},
    {"Delta", K::Symbol, 916}, {"Epsilon", K::Symbol, 917}, {"Zeta", K::Symbol, 918},
    {"Eta", K::Symbol, 919}, {"Theta", K::Symbol, 920}, {"Iota", K::Symbol, 921},
    {"Kappa", K::Symbol, 922}, {"Lambda", K::Symbol, 923}, {"Mu", K::Symbol, 924},
    {"Nu", K::Symbol, 925}, {"Xi", K::Symbol, 926}, {"Omicron", K::Symbol, 927},
    {"Pi", K::Symbol, 928}, {"Rho", K::Symbol, 929}, {"Sigma", K::Symbol, 931},
    {"Tau", K::Symbol, 932}, {"Upsilon", K::Symbol, 933}, {"Phi", K::Symbol, 934},
    {"Chi", K::Symbol, 935}, {"Psi", K::Symbol, 936}, {"Omega", K::Symbol, 937},
    {"varGamma", K::Symbol, 915}, {"varDelta", K::Symbol, 916}, {"varTheta", K::Symbol, 920},
    {"varLambda", K::Symbol, 923}, {"varXi", K::Symbol, 926}, {"varPi", K::Symbol, 928},
    {"varSigma", K::Symbol, 931}, {"varUpsilon", K::Symbol, 933}, {"varPhi", K::Symbol, 934},
    {"varPsi", K::Symbol, 936}, {"varOmega", K::Symbol, 937},
    // symbols
    {"infty", K::Symbol, syInfinity}, {"partial", K::Symbol, syPartial},
    {"nabla", K::Nabla}, {"hbar", K::Plank}, {"hslash", K::Plank},
    {"ell", K::Symbol, 8467}, {"ldots", K::Symbol, syEllipsis}, {"dots", K::Symbol, syEllipsis},
    {"dotso", K::Symbol, syEllipsis}, {"dotsc", K::Symbol, syEllipsis},
    {"cdots", K::Symbol, 8943}, {"dotsb", K::Symbol, 8943}, {"dotsm", K::Symbol, 8943},
    {"dotsi", K::Symbol, 8943}, {"vdots", K::Symbol, 8942}, {"ddots", K::Symbol, 8945},
    {"forall", K::Symbol, 8704}, {"exists", K::Symbol, 8707}, {"emptyset", K::Symbol, 8709},
    {"varnothing", K::Symbol, 8709}, {"aleph", K::Symbol, 8501}, {"Re", K::Symbol, 8476},
    {"Im", K::Symbol, 8465}, {"wp", K::Symbol, 8472}, {"triangle", K::Symbol, 9651},
    {"neg", K::Symbol, 172}, {"lnot", K::Symbol, 172}, {"dagger", K::Symbol, 8224},
    {"star", K::Symbol, 8902}, {"degree", K::Symbol, 176},
    {"angle", K::SignAtom, scAngle}, {"prime", K::Prime},
    // brackets that do not grow: drawn at the size of a letter, refused after \left
    {"langle", K::Symbol, 10216, 1}, {"rangle", K::Symbol, 10217, 1},
    {"lfloor", K::Symbol, 8970, 1}, {"rfloor", K::Symbol, 8971, 1},
    {"lceil", K::Symbol, 8968, 1}, {"rceil", K::Symbol, 8969, 1},
    {"%", K::Literal, 0, 0, "%"}, {"$", K::Literal, 0, 0, "$"}, {"#", K::Literal, 0, 0, "#"},
    {"&", K::Literal, 0, 0, "&"}, {"_", K::Literal, 0, 0, "_"},
    // relations
    {"le", K::Relation, scLessEqual}, {"leq", K::Relation, scLessEqual},
    {"ge", K::Relation, scGreaterEqual}, {"geq", K::Relation, scGreaterEqual},
    {"leqslant", K::Relation, scLessEqual}, {"geqslant", K::Relation, scGreaterEqual},
    {"ne", K::Relation, scNotEqual}, {"neq", K::Relation, scNotEqual},
    {"approx", K::Relation, scAlmostEqual}, {"equiv", K::Relation, scIdentical},
    {"sim", K::Relation, scTilde}, {"simeq", K::Relation, scAsympEqual},
    {"cong", K::Relation, 8773}, {"propto", K::Relation, 8733}, {"asymp", K::Relation, 8781},
    {"doteq", K::Relation, 8784}, {"to", K::Relation, scArrow}, {"rightarrow", K::Relation, scArrow},
    {"leftarrow", K::Relation, 8592}, {"gets", K::Relation, 8592},
    {"leftrightarrow", K::Relation, 8596}, {"Rightarrow", K::Relation, 8658},
    {"implies", K::Relation, 8658}, {"Leftarrow", K::Relation, 8656},
    {"Leftrightarrow", K::Relation, 8660}, {"iff", K::Relation, 8660},
    {"mapsto", K::Relation, 8614}, {"longrightarrow", K::Relation, 10230},
    {"longmapsto", K::Relation, 10236}, {"uparrow", K::Relation, 8593},
    {"downarrow", K::Relation, 8595},
    {"ll", K::Relation, scMuchLess}, {"gg", K::Relation, scMuchGreater},
    {"lesssim", K::Relation, scLessSimilar}, {"gtrsim", K::Relation, scGreaterSimilar},
    {"parallel", K::Relation, scParallel}, {"perp", K::Relation, scPerpendicular},
    {"in", K::Relation, 8712}, {"notin", K::Relation, 8713}, {"ni", K::Relation, 8715},
    {"subset", K::Relation, 8834}, {"supset", K::Relation, 8835},
    {"subseteq", K::Relation, 8838}, {"supseteq", K::Relation, 8839},
    {"mid", K::Relation, '|'}, {"lt", K::Relation, scLess}, {"gt", K::Relation, scGreater}, {"colon", K::Relation, ':'}, {"not", K::Not},
    // signs of sums and products
    {"pm", K::SumSign, scPlusMinus}, {"mp", K::SumSign, scMinusPlus},
    {"cdot", K::ProductSign, scMiddleDot}, {"times", K::ProductSign, scCross},
    {"div", K::ProductSign, scDivision}, {"circ", K::ProductSign, 8728},
    {"bullet", K::ProductSign, 8729}, {"cup", K::ProductSign, 8746},
    {"cap", K::ProductSign, 8745}, {"wedge", K::ProductSign, 8743},
    {"land", K::ProductSign, 8743}, {"vee", K::ProductSign, 8744}, {"lor", K::ProductSign, 8744},
    {"oplus", K::ProductSign, 8853}, {"otimes", K::ProductSign, 8855},
    {"setminus", K::ProductSign, 8726}, {"ast", K::Asterisk},
    // functions and operators
    {"sin", K::Function, 0, 0, "sin"}, {"cos", K::Function, 0, 0, "cos"},
    {"tan", K::Function, 0, 0, "tan"}, {"cot", K::Function, 0, 0, "cot"},
    {"sec", K::Function, 0, 0, "sec"}, {"csc", K::Function, 0, 0, "csc"},
    {"arcsin", K::Function, 0, 0, "arcsin"}, {"arccos", K::Function, 0, 0, "arccos"},
    {"arctan", K::Function, 0, 0, "arctan"}, {"sinh", K::Function, 0, 0, "sinh"},
    {"cosh", K::Function, 0, 0, "cosh"}, {"tanh", K::Function, 0, 0, "tanh"},
    {"coth", K::Function, 0, 0, "coth"}, {"ln", K::Function, 0, 0, "ln"},
    {"log", K::Function, 0, 0, "log"}, {"lg", K::Function, 0, 0, "lg"},
    {"exp", K::Function, 0, 0, "exp"}, {"arg", K::Function, 0, 0, "arg"},
    {"deg", K::Function, 0, 0, "deg"}, {"dim", K::Function, 0, 0, "dim"},
    {"gcd", K::Function, 0, 0, "gcd"}, {"ker", K::Function, 0, 0, "ker"},
    {"hom", K::Function, 0, 0, "hom"}, {"tg", K::Function, 0, 0, "tg"},
    {"ctg", K::Function, 0, 0, "ctg"}, {"arctg", K::Function, 0, 0, "arctg"},
    {"sh", K::Function, 0, 0, "sh"}, {"ch", K::Function, 0, 0, "ch"},
    {"th", K::Function, 0, 0, "th"}, {"cth", K::Function, 0, 0, "cth"},
    {"lim", K::Limit}, {"limsup", K::Operator, 0, 0, "lim sup"},
    {"liminf", K::Operator, 0, 0, "lim inf"}, {"max", K::Operator, 0, 0, "max"},
    {"min", K::Operator, 0, 0, "min"}, {"sup", K::Operator, 0, 0, "sup"},
    {"inf", K::Operator, 0, 0, "inf"}, {"det", K::Operator, 0, 0, "det"},
    {"Pr", K::Operator, 0, 0, "Pr"}, {"argmax", K::Operator, 0, 0, "arg max"},
    {"argmin", K::Operator, 0, 0, "arg min"},
    // big operators
    {"sum", K::BigOperator, boSumma}, {"prod", K::BigOperator, boProd},
    {"oint", K::BigOperator, boCirc}, {"int", K::BigOperator, boIntegral, 1},
    {"iint", K::BigOperator, boIntegral, 2}, {"iiint", K::BigOperator, boIntegral, 3},
    {"iiiint", K::BigOperator, boIntegral, 4}, {"idotsint", K::BigOperator, boIntegral, 0},
    {"coprod", K::SymbolOp, 8720}, {"bigcup", K::SymbolOp, 8899}, {"bigcap", K::SymbolOp, 8898},
    {"bigoplus", K::SymbolOp, 10753}, {"bigotimes", K::SymbolOp, 10754},
    // constructs with arguments
    {"frac", K::Fraction}, {"dfrac", K::Fraction}, {"tfrac", K::Fraction}, {"cfrac", K::Fraction},
    {"sqrt", K::Root}, {"binom", K::Binomial}, {"dbinom", K::Binomial}, {"tbinom", K::Binomial},
    {"vec", K::Accent, ckVector}, {"overrightarrow", K::Accent, ckVector},
    {"hat", K::Accent, ckHat}, {"widehat", K::Accent, ckHat},
    {"tilde", K::Accent, ckTilde}, {"widetilde", K::Accent, ckTilde},
    {"bar", K::Accent, ckOverline}, {"overline", K::Accent, ckOverline},
    {"dot", K::Accent, ckDots, 1}, {"ddot", K::Accent, ckDots, 2}, {"dddot", K::Accent, ckDots, 3},
    {"text", K::Text, 1}, {"textrm", K::Text, 1}, {"mbox", K::Text, 1}, {"textup", K::Text, 1},
    {"mathrm", K::Text, 0}, {"mathup", K::Text, 0}, {"textit", K::ItalicText},
    {"mathit", K::ItalicText}, {"operatorname", K::OperatorName}, {"mathbb", K::Blackboard},
    {"rm", K::RomanSwitch},
    // spacing, in stroke widths (about an eighteenth of the font's size)
    {",", K::Space, 3}, {"thinspace", K::Space, 3}, {":", K::Space, 4}, {">", K::Space, 4},
    {"medspace", K::Space, 4}, {";", K::Space, 5}, {"thickspace", K::Space, 5},
    {" ", K::Space, 6}, {"enspace", K::Space, 9}, {"quad", K::Space, 18},
    {"qquad", K::Space, 36}, {"!", K::Space, -3}, {"negthinspace", K::Space, -3},
    // switches without a picture of their own
    {"displaystyle", K::Ignored}, {"textstyle", K::Ignored}, {"scriptstyle", K::Ignored},
    {"limits", K::Ignored}, {"nolimits", K::Ignored}, {"it", K::Ignored},
    {"mathnormal", K::Ignored}, {"left", K::Left}, {"right", K::Right}, {"middle", K::Middle},
    {"begin", K::Begin}, {"end", K::End},
    {"big", K::Sizing}, {"Big", K::Sizing}, {"bigg", K::Sizing}, {"Bigg", K::Sizing},
    {"bigl", K::Sizing}, {"bigr", K::Sizing}, {"Bigl", K::Sizing}, {"Bigr", K::Sizing},
    {"biggl", K::Sizing}, {"biggr", K::Sizing}, {"Biggl", K::Sizing}, {"Biggr", K::Sizing},
    {"bigm", K::Sizing}, {"Bigm", K::Sizing},
    // delimiters
    {"{", K::Delimiter, 3, 1}, {"}", K::Delimiter, 3, 2}, {"lbrace", K::Delimiter, 3, 1},
    {"rbrace", K::Delimiter, 3, 2}, {"lbrack", K::Delimiter, 2, 1},
    {"rbrack", K::Delimiter, 2, 2}, {"vert", K::Delimiter, 4, 3}, {"lvert", K::Delimiter, 4, 1},
    {"rvert", K::Delimiter, 4, 2}, {"|", K::Delimiter, kDoubleBar, 3},
    {"Vert", K::Delimiter, kDoubleBar, 3}, {"lVert", K::Delimiter, kDoubleBar, 1},
    {"rVert", K::Delimiter, kDoubleBar, 2},
    // no node class draws these as they are meant
    {"mathbf", K::Refused}, {"boldsymbol", K::Refused}, {"bm", K::Refused},
    {"textbf", K::Refused}, {"mathcal", K::Refused}, {"mathfrak", K::Refused},
    {"mathscr", K::Refused}, {"mathsf", K::Refused}, {"mathtt", K::Refused},
    {"bf", K::Refused}, {"cal", K::Refused}, {"underline", K::Refused},
    {"overbrace", K::Refused}, {"underbrace", K::Refused}, {"overset", K::Refused},
    {"underset", K::Refused}, {"stackrel", K::Refused}, {"xrightarrow", K::Refused},
    {"color", K::Refused}, {"boxed", K::Refused}, {"choose", K::Refused}, {"over", K::Refused},
    {"hspace", K::Refused}, {"phantom", K::Refused}, {"tag", K::Refused},
    {"label", K::Refused}, {"oiint", K::Refused}, {"substack", K::Refused},
};
// clang-format on

constexpr TTexEnvironment kEnvironments[] = {
    {"matrix", false, bkNone, bkNone},          {"smallmatrix", false, bkNone, bkNone},
    {"pmatrix", false, bkRound, bkRound},       {"bmatrix", false, bkSquare, bkSquare},
    {"Bmatrix", false, bkBrace, bkBrace},       {"vmatrix", false, bkBar, bkBar},
    {"Vmatrix", false, kDoubleBar, kDoubleBar}, {"cases", true, bkBrace, bkNone},
    {"dcases", true, bkBrace, bkNone},
};

// The table sorted by name once, for a binary search.
struct TSorted {
    std::array<const TTexCommand*, std::size(kCommands)> Rows;
    TSorted() {
        for (std::size_t i = 0; i < Rows.size(); ++i)
            Rows[i] = &kCommands[i];
        std::stable_sort(Rows.begin(), Rows.end(), [](const TTexCommand* a, const TTexCommand* b) {
            return a->Name < b->Name;
        });
    }
};

} // namespace

const TTexCommand* FindTexCommand(std::string_view name) {
    static const TSorted sorted;
    auto it =
        std::lower_bound(sorted.Rows.begin(), sorted.Rows.end(), name,
                         [](const TTexCommand* row, std::string_view n) { return row->Name < n; });
    if (it == sorted.Rows.end() || (*it)->Name != name) return nullptr;
    return *it;
}

const TTexEnvironment* FindTexEnvironment(std::string_view name) {
    for (const TTexEnvironment& e : kEnvironments)
        if (e.Name == name) return &e;
    return nullptr;
}

} // namespace mathpic::translator