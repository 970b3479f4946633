// The TeX reader's commands and environments.
#include "translator/tex_tables.h"

#include "engine/expr_brackets.h"
#include "engine/expr_codes.h"
#include "engine/expr_scripts.h"
#include "translator/expr_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace mathpic::translator {

namespace {

using K = TTexKind;
using S = TMathStyle;
using namespace engine;

// clang-format off
constexpr TTexCommand kCommands[] = {
    // Greek letters, each the character TeX names: \epsilon is the lunate ϵ, \phi the
    // stroked ϕ, the \var… forms their own characters; the capitals TeX leaves to Latin
    // letters are accepted by name as the formula language has them
    {"alpha", K::Symbol, 945}, {"beta", K::Symbol, 946}, {"gamma", K::Symbol, 947},
    {"delta", K::Symbol, 948}, {"epsilon", K::Symbol, 1013}, {"varepsilon", K::Symbol, 949},
    {"zeta", K::Symbol, 950}, {"eta", K::Symbol, 951}, {"theta", K::Symbol, 952},
    {"vartheta", K::Symbol, 977}, {"iota", K::Symbol, 953}, {"kappa", K::Symbol, 954},
    {"varkappa", K::Symbol, 1008}, {"lambda", K::Symbol, 955}, {"mu", K::Symbol, 956},
    {"nu", K::Symbol, 957}, {"xi", K::Symbol, 958}, {"omicron", K::Symbol, 959},
    {"pi", K::Symbol, 960}, {"varpi", K::Symbol, 982}, {"rho", K::Symbol, 961},
    {"varrho", K::Symbol, 1009}, {"sigma", K::Symbol, 963}, {"varsigma", K::Symbol, 962},
    {"tau", K::Symbol, 964}, {"upsilon", K::Symbol, 965}, {"phi", K::Symbol, 981},
    {"varphi", K::Symbol, 966}, {"chi", K::Symbol, 967}, {"psi", K::Symbol, 968},
    {"omega", K::Symbol, 969}, {"digamma", K::Symbol, 989}, {"Digamma", K::Symbol, 988},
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
    {"neg", K::Symbol, 172}, {"lnot", K::Symbol, 172}, 
    {"degree", K::Symbol, 176},
    {"angle", K::SignAtom, scAngle}, {"prime", K::Prime},
    // brackets that do not grow: drawn at the size of a letter, refused after \left
    {"langle", K::Symbol, 10216, 1}, {"rangle", K::Symbol, 10217, 1},
    {"lfloor", K::Symbol, 8970, 1}, {"rfloor", K::Symbol, 8971, 1},
    {"lceil", K::Symbol, 8968, 1}, {"rceil", K::Symbol, 8969, 1},
    // characters TeX escapes
    {"%", K::Literal, 0, 0, "%"}, {"$", K::Literal, 0, 0, "$"}, {"#", K::Literal, 0, 0, "#"},
    {"&", K::Literal, 0, 0, "&"}, {"_", K::Literal, 0, 0, "_"},
    // relations
    {"le", K::Relation, scLessEqual}, {"leq", K::Relation, scLessEqual},
    {"ge", K::Relation, scGreaterEqual}, {"geq", K::Relation, scGreaterEqual},
    {"leqslant", K::Relation, 0x2A7D}, {"geqslant", K::Relation, 0x2A7E},
    {"ne", K::Relation, scNotEqual}, {"neq", K::Relation, scNotEqual},
    {"approx", K::Relation, scAlmostEqual}, {"equiv", K::Relation, scIdentical},
    {"sim", K::Relation, scTilde}, {"simeq", K::Relation, scAsympEqual},
    {"cong", K::Relation, 8773}, {"propto", K::Relation, 8733}, {"asymp", K::Relation, 8781},
    {"doteq", K::Relation, 8784}, {"to", K::Relation, scArrow}, {"rightarrow", K::Relation, scArrow},
    {"leftarrow", K::Relation, 8592}, {"gets", K::Relation, 8592},
    {"leftrightarrow", K::Relation, 8596}, {"Rightarrow", K::Relation, 8658},
    {"implies", K::Relation, 0x27F9}, {"Leftarrow", K::Relation, 8656},
    {"Leftrightarrow", K::Relation, 8660}, {"iff", K::Relation, 0x27FA},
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
    {"argmin", K::Operator, 0, 0, "arg min"}, {"injlim", K::Operator, 0, 0, "inj lim"},
    {"projlim", K::Operator, 0, 0, "proj lim"},
    // big operators
    {"sum", K::BigOperator, boSumma}, {"prod", K::BigOperator, boProd},
    {"oint", K::BigOperator, boCirc}, {"int", K::BigOperator, boIntegral, 1},
    {"iint", K::BigOperator, boIntegral, 2}, {"iiint", K::BigOperator, boIntegral, 3},
    {"iiiint", K::BigOperator, boIntegral, 4}, {"idotsint", K::BigOperator, boIntegral, 0},
    {"intop", K::BigOperator, boIntegral, 1}, {"ointop", K::BigOperator, boCirc},
    {"coprod", K::SymbolOp, 8720}, {"bigcup", K::SymbolOp, 8899}, {"bigcap", K::SymbolOp, 8898},
    {"bigoplus", K::SymbolOp, 10753}, {"bigotimes", K::SymbolOp, 10754},
    // constructs with arguments
    {"frac", K::Fraction}, {"dfrac", K::Fraction}, {"tfrac", K::Fraction}, {"cfrac", K::Fraction},
    {"sqrt", K::Root}, {"binom", K::Binomial}, {"dbinom", K::Binomial}, {"tbinom", K::Binomial},
    {"genfrac", K::GeneralFraction},
    {"vec", K::Accent, ckVector}, {"overrightarrow", K::Accent, ckVector},
    {"hat", K::Accent, ckHat}, {"widehat", K::Accent, ckHat},
    {"tilde", K::Accent, ckTilde}, {"widetilde", K::Accent, ckTilde},
    {"bar", K::Accent, ckOverline}, {"overline", K::Accent, ckOverline},
    {"dot", K::Accent, ckDots, 1}, {"ddot", K::Accent, ckDots, 2}, {"dddot", K::Accent, ckDots, 3},
    {"text", K::Text, 1}, {"textrm", K::Text, 1}, {"mbox", K::Text, 1}, {"textup", K::Text, 1},
    {"mathrm", K::Text, 0}, {"mathup", K::Text, 0}, {"textit", K::ItalicText},
    {"hbox", K::Text, 1}, {"textmd", K::Text, 1},
    {"emph", K::ItalicText}, {"textsl", K::ItalicText},
    {"operatorname", K::OperatorName}, {"rm", K::RomanSwitch}, {"Uchar", K::CharCode},
    // type styles: the letters as Unicode's mathematical alphanumerics
    {"mathbf", K::TypeStyle, int(S::Bold)}, {"bold", K::TypeStyle, int(S::Bold)},
    {"mathit", K::TypeStyle, int(S::Italic)}, {"mathbfit", K::TypeStyle, int(S::BoldItalic)},
    {"boldsymbol", K::TypeStyle, int(S::BoldSymbol)}, {"bm", K::TypeStyle, int(S::BoldSymbol)},
    {"mathcal", K::TypeStyle, int(S::Script)}, {"mathscr", K::TypeStyle, int(S::Script)},
    {"mathbfcal", K::TypeStyle, int(S::BoldScript)},
    {"mathbfscr", K::TypeStyle, int(S::BoldScript)},
    {"mathfrak", K::TypeStyle, int(S::Fraktur)}, {"mathbffrak", K::TypeStyle, int(S::BoldFraktur)},
    {"mathbb", K::TypeStyle, int(S::DoubleStruck)}, {"Bbb", K::TypeStyle, int(S::DoubleStruck)},
    {"mathsf", K::TypeStyle, int(S::SansSerif)}, {"mathbfsf", K::TypeStyle, int(S::SansBold)},
    {"mathsfit", K::TypeStyle, int(S::SansItalic)},
    {"mathbfsfit", K::TypeStyle, int(S::SansBoldItalic)},
    {"mathtt", K::TypeStyle, int(S::Monospace)},
    {"textbf", K::TypeStyle, int(S::Bold), 1}, {"textsf", K::TypeStyle, int(S::SansSerif), 1},
    {"texttt", K::TypeStyle, int(S::Monospace), 1},
    {"bf", K::StyleSwitch, int(S::Bold)}, {"it", K::StyleSwitch, int(S::Italic)},
    {"cal", K::StyleSwitch, int(S::Script)}, {"sf", K::StyleSwitch, int(S::SansSerif)},
    {"tt", K::StyleSwitch, int(S::Monospace)}, {"Bbbk", K::Symbol, 0x1D55C},
    // spacing, in stroke widths (about an eighteenth of the font's size)
    {",", K::Space, 3}, {"thinspace", K::Space, 3}, {":", K::Space, 4}, {">", K::Space, 4},
    {"medspace", K::Space, 4}, {";", K::Space, 5}, {"thickspace", K::Space, 5},
    {" ", K::Space, 6}, {"enspace", K::Space, 9}, {"quad", K::Space, 18},
    {"qquad", K::Space, 36}, {"!", K::Space, -3}, {"negthinspace", K::Space, -3},
    {"negmedspace", K::Space, -4}, {"negthickspace", K::Space, -5}, {"nobreakspace", K::Space, 6},
    // switches without a picture of their own
    {"displaystyle", K::Ignored}, {"textstyle", K::Ignored}, {"scriptstyle", K::Ignored},
    {"limits", K::Ignored}, {"nolimits", K::Ignored},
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

    // AMS and LaTeX relations
    {"prec", K::Relation, 0x227A}, {"succ", K::Relation, 0x227B},
    {"preceq", K::Relation, 0x2AAF}, {"succeq", K::Relation, 0x2AB0},
    {"preccurlyeq", K::Relation, 0x227C}, {"succcurlyeq", K::Relation, 0x227D},
    {"curlyeqprec", K::Relation, 0x22DE}, {"curlyeqsucc", K::Relation, 0x22DF},
    {"precsim", K::Relation, 0x227E}, {"succsim", K::Relation, 0x227F},
    {"precapprox", K::Relation, 0x2AB7}, {"succapprox", K::Relation, 0x2AB8},
    {"nprec", K::Relation, 0x2280}, {"nsucc", K::Relation, 0x2281},
    {"npreceq", K::Relation, 0x22E0}, {"nsucceq", K::Relation, 0x22E1},
    {"precneqq", K::Relation, 0x2AB5}, {"succneqq", K::Relation, 0x2AB6},
    {"precnsim", K::Relation, 0x22E8}, {"succnsim", K::Relation, 0x22E9},
    {"precnapprox", K::Relation, 0x2AB9}, {"succnapprox", K::Relation, 0x2ABA},
    {"sqsubset", K::Relation, 0x228F}, {"sqsupset", K::Relation, 0x2290},
    {"sqsubseteq", K::Relation, 0x2291}, {"sqsupseteq", K::Relation, 0x2292},
    {"subsetneq", K::Relation, 0x228A}, {"supsetneq", K::Relation, 0x228B},
    {"varsubsetneq", K::Relation, 0x228A}, {"varsupsetneq", K::Relation, 0x228B},
    {"subseteqq", K::Relation, 0x2AC5}, {"supseteqq", K::Relation, 0x2AC6},
    {"subsetneqq", K::Relation, 0x2ACB}, {"supsetneqq", K::Relation, 0x2ACC},
    {"varsubsetneqq", K::Relation, 0x2ACB}, {"varsupsetneqq", K::Relation, 0x2ACC},
    {"nsubseteq", K::Relation, 0x2288}, {"nsupseteq", K::Relation, 0x2289},
    {"nsubseteqq", K::Relation, 0x2288}, {"nsupseteqq", K::Relation, 0x2289},
    {"Subset", K::Relation, 0x22D0}, {"Supset", K::Relation, 0x22D1},
    {"owns", K::Relation, 8715}, {"backepsilon", K::Relation, 0x220D},
    {"leqq", K::Relation, 0x2266}, {"geqq", K::Relation, 0x2267},
    {"lneq", K::Relation, 0x2A87}, {"gneq", K::Relation, 0x2A88},
    {"lneqq", K::Relation, 0x2268}, {"gneqq", K::Relation, 0x2269},
    {"lvertneqq", K::Relation, 0x2268}, {"gvertneqq", K::Relation, 0x2269},
    {"nless", K::Relation, 0x226E}, {"ngtr", K::Relation, 0x226F},
    {"nleq", K::Relation, 0x2270}, {"ngeq", K::Relation, 0x2271},
    {"nleqslant", K::Relation, 0x2270}, {"ngeqslant", K::Relation, 0x2271},
    {"nleqq", K::Relation, 0x2270}, {"ngeqq", K::Relation, 0x2271},
    {"lll", K::Relation, 0x22D8}, {"ggg", K::Relation, 0x22D9},
    {"llless", K::Relation, 0x22D8}, {"gggtr", K::Relation, 0x22D9},
    {"lessgtr", K::Relation, 0x2276}, {"gtrless", K::Relation, 0x2277},
    {"lesseqgtr", K::Relation, 0x22DA}, {"gtreqless", K::Relation, 0x22DB},
    {"lesseqqgtr", K::Relation, 0x2A8B}, {"gtreqqless", K::Relation, 0x2A8C},
    {"eqslantless", K::Relation, 0x2A95}, {"eqslantgtr", K::Relation, 0x2A96},
    {"lessapprox", K::Relation, 0x2A85}, {"gtrapprox", K::Relation, 0x2A86},
    {"lnsim", K::Relation, 0x22E6}, {"gnsim", K::Relation, 0x22E7},
    {"lnapprox", K::Relation, 0x2A89}, {"gnapprox", K::Relation, 0x2A8A},
    {"lessdot", K::Relation, 0x22D6}, {"gtrdot", K::Relation, 0x22D7},
    {"vartriangleleft", K::Relation, 0x22B2}, {"vartriangleright", K::Relation, 0x22B3},
    {"trianglelefteq", K::Relation, 0x22B4}, {"trianglerighteq", K::Relation, 0x22B5},
    {"ntriangleleft", K::Relation, 0x22EA}, {"ntriangleright", K::Relation, 0x22EB},
    {"ntrianglelefteq", K::Relation, 0x22EC}, {"ntrianglerighteq", K::Relation, 0x22ED},
    {"blacktriangleleft", K::Relation, 0x25C0}, {"blacktriangleright", K::Relation, 0x25B6},
    {"vdash", K::Relation, 0x22A2}, {"dashv", K::Relation, 0x22A3},
    {"models", K::Relation, 0x22A7}, {"vDash", K::Relation, 0x22A8},
    {"Vdash", K::Relation, 0x22A9}, {"Vvdash", K::Relation, 0x22AA},
    {"nvdash", K::Relation, 0x22AC}, {"nvDash", K::Relation, 0x22AD},
    {"nVdash", K::Relation, 0x22AE}, {"nVDash", K::Relation, 0x22AF},
    {"smile", K::Relation, 0x2323}, {"frown", K::Relation, 0x2322},
    {"smallsmile", K::Relation, 0x2323}, {"smallfrown", K::Relation, 0x2322},
    {"bowtie", K::Relation, 0x22C8}, {"Join", K::Relation, 0x22C8},
    {"nmid", K::Relation, 0x2224}, {"nparallel", K::Relation, 0x2226},
    {"shortmid", K::Relation, 0x2223}, {"shortparallel", K::Relation, 0x2225},
    {"nshortmid", K::Relation, 0x2224}, {"nshortparallel", K::Relation, 0x2226},
    {"nsim", K::Relation, 0x2241}, {"ncong", K::Relation, 0x2247},
    {"thicksim", K::Relation, 0x223C}, {"thickapprox", K::Relation, 0x2248},
    {"backsim", K::Relation, 0x223D}, {"backsimeq", K::Relation, 0x22CD},
    {"eqsim", K::Relation, 0x2242}, {"approxeq", K::Relation, 0x224A},
    {"bumpeq", K::Relation, 0x224F}, {"Bumpeq", K::Relation, 0x224E},
    {"doteqdot", K::Relation, 0x2251}, {"Doteq", K::Relation, 0x2251},
    {"risingdotseq", K::Relation, 0x2253}, {"fallingdotseq", K::Relation, 0x2252},
    {"circeq", K::Relation, 0x2257}, {"eqcirc", K::Relation, 0x2256},
    {"triangleq", K::Relation, 0x225C}, {"coloneqq", K::Relation, 0x2254},
    {"eqqcolon", K::Relation, 0x2255}, {"between", K::Relation, 0x226C},
    {"pitchfork", K::Relation, 0x22D4}, {"varpropto", K::Relation, 8733},
    {"therefore", K::Relation, 0x2234}, {"because", K::Relation, 0x2235},
    {"multimap", K::Relation, 0x22B8},
    // arrows
    {"longleftarrow", K::Relation, 0x27F5}, {"Longleftarrow", K::Relation, 0x27F8},
    {"Longrightarrow", K::Relation, 0x27F9}, {"longleftrightarrow", K::Relation, 0x27F7},
    {"Longleftrightarrow", K::Relation, 0x27FA}, {"impliedby", K::Relation, 0x27F8},
    {"hookleftarrow", K::Relation, 0x21A9}, {"hookrightarrow", K::Relation, 0x21AA},
    {"leftharpoonup", K::Relation, 0x21BC}, {"leftharpoondown", K::Relation, 0x21BD},
    {"rightharpoonup", K::Relation, 0x21C0}, {"rightharpoondown", K::Relation, 0x21C1},
    {"rightleftharpoons", K::Relation, 0x21CC}, {"leftrightharpoons", K::Relation, 0x21CB},
    {"upharpoonleft", K::Relation, 0x21BF}, {"upharpoonright", K::Relation, 0x21BE},
    {"restriction", K::Relation, 0x21BE}, {"downharpoonleft", K::Relation, 0x21C3},
    {"downharpoonright", K::Relation, 0x21C2},
    {"Uparrow", K::Relation, 0x21D1}, {"Downarrow", K::Relation, 0x21D3},
    {"updownarrow", K::Relation, 0x2195}, {"Updownarrow", K::Relation, 0x21D5},
    {"nearrow", K::Relation, 0x2197}, {"searrow", K::Relation, 0x2198},
    {"swarrow", K::Relation, 0x2199}, {"nwarrow", K::Relation, 0x2196},
    {"leadsto", K::Relation, 0x21DD}, {"rightsquigarrow", K::Relation, 0x21DD},
    {"leftrightsquigarrow", K::Relation, 0x21AD},
    {"dashrightarrow", K::Relation, 0x21E2}, {"dashleftarrow", K::Relation, 0x21E0},
    {"leftleftarrows", K::Relation, 0x21C7}, {"rightrightarrows", K::Relation, 0x21C9},
    {"leftrightarrows", K::Relation, 0x21C6}, {"rightleftarrows", K::Relation, 0x21C4},
    {"upuparrows", K::Relation, 0x21C8}, {"downdownarrows", K::Relation, 0x21CA},
    {"Lleftarrow", K::Relation, 0x21DA}, {"Rrightarrow", K::Relation, 0x21DB},
    {"twoheadleftarrow", K::Relation, 0x219E}, {"twoheadrightarrow", K::Relation, 0x21A0},
    {"leftarrowtail", K::Relation, 0x21A2}, {"rightarrowtail", K::Relation, 0x21A3},
    {"looparrowleft", K::Relation, 0x21AB}, {"looparrowright", K::Relation, 0x21AC},
    {"curvearrowleft", K::Relation, 0x21B6}, {"curvearrowright", K::Relation, 0x21B7},
    {"circlearrowleft", K::Relation, 0x21BA}, {"circlearrowright", K::Relation, 0x21BB},
    {"Lsh", K::Relation, 0x21B0}, {"Rsh", K::Relation, 0x21B1},
    {"nleftarrow", K::Relation, 0x219A}, {"nrightarrow", K::Relation, 0x219B},
    {"nLeftarrow", K::Relation, 0x21CD}, {"nRightarrow", K::Relation, 0x21CF},
    {"nleftrightarrow", K::Relation, 0x21AE}, {"nLeftrightarrow", K::Relation, 0x21CE},
    // AMS and LaTeX binary signs
    {"amalg", K::ProductSign, 0x2A3F}, {"bigtriangleup", K::ProductSign, 0x25B3},
    {"bigtriangledown", K::ProductSign, 0x25BD}, {"bigcirc", K::ProductSign, 0x25EF},
    {"diamond", K::ProductSign, 0x22C4}, {"star", K::ProductSign, 8902},
    {"odot", K::ProductSign, 0x2299}, {"ominus", K::ProductSign, 0x2296},
    {"oslash", K::ProductSign, 0x2298}, {"sqcap", K::ProductSign, 0x2293},
    {"sqcup", K::ProductSign, 0x2294}, {"uplus", K::ProductSign, 0x228E},
    {"wr", K::ProductSign, 0x2240}, {"dagger", K::ProductSign, 8224},
    {"ddagger", K::ProductSign, 0x2021}, {"smallsetminus", K::ProductSign, 0x2216},
    {"dotplus", K::ProductSign, 0x2214}, {"ltimes", K::ProductSign, 0x22C9},
    {"rtimes", K::ProductSign, 0x22CA}, {"leftthreetimes", K::ProductSign, 0x22CB},
    {"rightthreetimes", K::ProductSign, 0x22CC}, {"curlywedge", K::ProductSign, 0x22CF},
    {"curlyvee", K::ProductSign, 0x22CE}, {"barwedge", K::ProductSign, 0x22BC},
    {"veebar", K::ProductSign, 0x22BB}, {"doublebarwedge", K::ProductSign, 0x2A5E},
    {"boxplus", K::ProductSign, 0x229E}, {"boxminus", K::ProductSign, 0x229F},
    {"boxtimes", K::ProductSign, 0x22A0}, {"boxdot", K::ProductSign, 0x22A1},
    {"circledast", K::ProductSign, 0x229B}, {"circledcirc", K::ProductSign, 0x229A},
    {"circleddash", K::ProductSign, 0x229D}, {"centerdot", K::ProductSign, 0x22C5},
    {"divideontimes", K::ProductSign, 0x22C7}, {"intercal", K::ProductSign, 0x22BA},
    {"Cap", K::ProductSign, 0x22D2}, {"Cup", K::ProductSign, 0x22D3},
    {"doublecap", K::ProductSign, 0x22D2}, {"doublecup", K::ProductSign, 0x22D3},
    {"triangleleft", K::ProductSign, 0x25C3}, {"triangleright", K::ProductSign, 0x25B9},
    {"lhd", K::ProductSign, 0x22B2}, {"rhd", K::ProductSign, 0x22B3},
    {"unlhd", K::ProductSign, 0x22B4}, {"unrhd", K::ProductSign, 0x22B5},
    {"And", K::ProductSign, '&'},
    // AMS and LaTeX ordinary symbols
    {"imath", K::Symbol, 0x131}, {"jmath", K::Symbol, 0x237}, {"nexists", K::Symbol, 0x2204},
    {"complement", K::Symbol, 0x2201}, {"Box", K::Symbol, 0x25A1}, {"square", K::Symbol, 0x25A1},
    {"blacksquare", K::Symbol, 0x25A0}, {"Diamond", K::Symbol, 0x25C7},
    {"lozenge", K::Symbol, 0x25CA}, {"blacklozenge", K::Symbol, 0x29EB},
    {"bigstar", K::Symbol, 0x2605}, {"beth", K::Symbol, 0x2136}, {"gimel", K::Symbol, 0x2137},
    {"daleth", K::Symbol, 0x2138}, {"eth", K::Symbol, 0xF0}, {"mho", K::Symbol, 0x2127},
    {"Finv", K::Symbol, 0x2132}, {"Game", K::Symbol, 0x2141}, {"backprime", K::Symbol, 0x2035},
    {"measuredangle", K::Symbol, 0x2221}, {"sphericalangle", K::Symbol, 0x2222},
    {"triangledown", K::Symbol, 0x25BF}, {"vartriangle", K::Symbol, 0x25B5},
    {"blacktriangle", K::Symbol, 0x25B4}, {"blacktriangledown", K::Symbol, 0x25BE},
    {"circledS", K::Symbol, 0x24C8}, {"circledR", K::Symbol, 0xAE},
    {"diagup", K::Symbol, 0x2571}, {"diagdown", K::Symbol, 0x2572},
    {"surd", K::Symbol, 0x221A}, {"top", K::Symbol, 0x22A4}, {"bot", K::Symbol, 0x22A5},
    {"flat", K::Symbol, 0x266D}, {"natural", K::Symbol, 0x266E}, {"sharp", K::Symbol, 0x266F},
    {"clubsuit", K::Symbol, 0x2663}, {"diamondsuit", K::Symbol, 0x2662},
    {"heartsuit", K::Symbol, 0x2661}, {"spadesuit", K::Symbol, 0x2660},
    {"checkmark", K::Symbol, 0x2713}, {"maltese", K::Symbol, 0x2720},
    {"S", K::Symbol, 0xA7}, {"P", K::Symbol, 0xB6}, {"copyright", K::Symbol, 0xA9},
    {"pounds", K::Symbol, 0xA3}, {"yen", K::Symbol, 0xA5}, {"dag", K::Symbol, 8224},
    {"ddag", K::Symbol, 0x2021}, {"cdotp", K::Symbol, 0x22C5}, {"ldotp", K::Symbol, '.'},
    {"backslash", K::Symbol, '\\'}, {"mathellipsis", K::Symbol, syEllipsis},
    {"ulcorner", K::Symbol, 0x231C, 1}, {"urcorner", K::Symbol, 0x231D, 1},
    {"llcorner", K::Symbol, 0x231E, 1}, {"lrcorner", K::Symbol, 0x231F, 1},
    {"lgroup", K::Symbol, 0x27EE, 1}, {"rgroup", K::Symbol, 0x27EF, 1},
    // AMS and LaTeX big operators
    {"bigsqcup", K::SymbolOp, 0x2A06}, {"biguplus", K::SymbolOp, 0x2A04},
    {"bigodot", K::SymbolOp, 0x2A00}, {"bigvee", K::SymbolOp, 0x22C1},
    {"bigwedge", K::SymbolOp, 0x22C0}, {"oiint", K::SymbolOp, 0x222F},
    {"oiiint", K::SymbolOp, 0x2230}, {"intclockwise", K::SymbolOp, 0x2231},
    {"varointclockwise", K::SymbolOp, 0x2232}, {"ointctrclockwise", K::SymbolOp, 0x2233},
    // Wikipedia's additions to LaTeX
    {"R", K::Symbol, 0x211D}, {"Reals", K::Symbol, 0x211D}, {"reals", K::Symbol, 0x211D},
    {"real", K::Symbol, 8476}, {"N", K::Symbol, 0x2115}, {"natnums", K::Symbol, 0x2115},
    {"Z", K::Symbol, 0x2124}, {"Q", K::Symbol, 0x211A}, {"C", K::Symbol, 0x2102},
    {"Complex", K::Symbol, 0x2102}, {"cnums", K::Symbol, 0x2102},
    {"alef", K::Symbol, 8501}, {"alefsym", K::Symbol, 8501}, {"image", K::Symbol, 8465},
    {"weierp", K::Symbol, 8472}, {"part", K::Symbol, syPartial}, {"infin", K::Symbol, syInfinity},
    {"empty", K::Symbol, 8709}, {"exist", K::Symbol, 8707}, {"thetasym", K::Symbol, 977},
    {"clubs", K::Symbol, 0x2663}, {"diamonds", K::Symbol, 0x2662}, {"hearts", K::Symbol, 0x2661},
    {"spades", K::Symbol, 0x2660}, {"sect", K::Symbol, 0xA7}, {"Dagger", K::Symbol, 0x2021},
    {"bull", K::Symbol, 0x2022}, {"ang", K::SignAtom, scAngle},
    {"lang", K::Symbol, 10216, 1}, {"rang", K::Symbol, 10217, 1},
    {"Koppa", K::Symbol, 0x3DE}, {"koppa", K::Symbol, 0x3DF}, {"Stigma", K::Symbol, 0x3DA},
    {"stigma", K::Symbol, 0x3DB}, {"Sampi", K::Symbol, 0x3E0}, {"sampi", K::Symbol, 0x3E1},
    {"Coppa", K::Symbol, 0x3D8}, {"coppa", K::Symbol, 0x3D9}, {"varcoppa", K::Symbol, 0x3D9},
    {"and", K::ProductSign, 8743}, {"or", K::ProductSign, 8744},
    {"sdot", K::ProductSign, 0x22C5}, {"plusmn", K::SumSign, scPlusMinus},
    {"isin", K::Relation, 8712}, {"sub", K::Relation, 8834}, {"sube", K::Relation, 8838},
    {"supe", K::Relation, 8839},
    {"larr", K::Relation, 8592}, {"rarr", K::Relation, scArrow}, {"uarr", K::Relation, 8593},
    {"darr", K::Relation, 8595}, {"harr", K::Relation, 8596}, {"lrarr", K::Relation, 8596},
    {"lArr", K::Relation, 8656}, {"Larr", K::Relation, 8656}, {"rArr", K::Relation, 8658},
    {"Rarr", K::Relation, 8658}, {"uArr", K::Relation, 0x21D1}, {"Uarr", K::Relation, 0x21D1},
    {"dArr", K::Relation, 0x21D3}, {"Darr", K::Relation, 0x21D3}, {"hArr", K::Relation, 8660},
    {"Harr", K::Relation, 8660}, {"lrArr", K::Relation, 8660}, {"Lrarr", K::Relation, 8660},
    {"sen", K::Function, 0, 0, "sen"}, {"arccot", K::Function, 0, 0, "arccot"},
    {"arcsec", K::Function, 0, 0, "arcsec"}, {"arccsc", K::Function, 0, 0, "arccsc"},
    // colours and boxes
    {"color", K::ColorSwitch}, {"textcolor", K::TextColor}, {"colorbox", K::ColorBox, 0, 1},
    {"fcolorbox", K::ColorBox, 0, 2}, {"boxed", K::Boxed},
    // the argument as one atom of the class (Code: the class in TeX's order, ord to inner)
    {"mathord", K::ClassAtom, 0}, {"mathop", K::ClassAtom, 1}, {"mathbin", K::ClassAtom, 2},
    {"mathrel", K::ClassAtom, 3}, {"mathopen", K::ClassAtom, 4}, {"mathclose", K::ClassAtom, 5},
    {"mathpunct", K::ClassAtom, 6}, {"mathinner", K::ClassAtom, 7},
    // macros of LaTeX and amsmath, replaced by their bodies before the formula is read
    {"ce", K::Chemistry},
    {"pmod", K::Macro, 1, 0, "\\quad(\\operatorname{mod}\\,#1)"},
    {"pod", K::Macro, 1, 0, "\\quad(#1)"},
    {"mod", K::Macro, 1, 0, "\\quad\\operatorname{mod}\\,#1"},
    {"bmod", K::Macro, 0, 0, "\\;\\operatorname{mod}\\;"},
    {"textnormal", K::Macro, 1, 0, "\\text{#1}"}, {"space", K::Macro, 0, 0, "\\ "},
    // no node class draws these as they are meant
    {"underline", K::Refused},
    {"overbrace", K::Refused}, {"underbrace", K::Refused}, {"overset", K::Refused},
    {"underset", K::Refused}, {"stackrel", K::Refused}, {"xrightarrow", K::Refused},
    {"choose", K::Refused}, {"over", K::Refused},
    {"hspace", K::Refused}, {"phantom", K::Refused}, {"tag", K::Refused},
    {"label", K::Refused}, {"substack", K::Refused},
};
// clang-format on

constexpr TTexEnvironment kEnvironments[] = {
    {"matrix", false, bkNone, bkNone},          {"smallmatrix", false, bkNone, bkNone},
    {"pmatrix", false, bkRound, bkRound},       {"bmatrix", false, bkSquare, bkSquare},
    {"Bmatrix", false, bkBrace, bkBrace},       {"vmatrix", false, bkBar, bkBar},
    {"Vmatrix", false, kDoubleBar, kDoubleBar}, {"cases", true, bkBrace, bkNone},
    {"dcases", true, bkBrace, bkNone},
};

// Where each style's letters begin in the mathematical alphanumerics: capital A, capital
// Alpha, digit zero; 0 where the style has none of the kind.
struct TStyleBlock {
    char32_t Latin, Greek, Digits;
};
constexpr TStyleBlock kStyleBlocks[] = {
    {0, 0, 0},                   // None
    {0x1D400, 0x1D6A8, 0x1D7CE}, // Bold
    {0x1D434, 0x1D6E2, 0},       // Italic
    {0x1D468, 0x1D71C, 0x1D7CE}, // BoldItalic
    {0x1D49C, 0, 0},             // Script
    {0x1D4D0, 0, 0},             // BoldScript
    {0x1D504, 0, 0},             // Fraktur
    {0x1D56C, 0, 0},             // BoldFraktur
    {0x1D538, 0, 0x1D7D8},       // DoubleStruck
    {0x1D5A0, 0, 0x1D7E2},       // SansSerif
    {0x1D5D4, 0x1D756, 0x1D7EC}, // SansBold
    {0x1D608, 0, 0},             // SansItalic
    {0x1D63C, 0x1D790, 0x1D7EC}, // SansBoldItalic
    {0x1D670, 0, 0x1D7F6},       // Monospace
    {0x1D468, 0x1D71C, 0x1D7CE}, // BoldSymbol
};

// The places Unicode left empty because the Letterlike Symbols already held the letter.
struct TStyleHole {
    S Style;
    char Letter;
    char32_t Code;
};
constexpr TStyleHole kStyleHoles[] = {
    {S::Italic, 'h', 0x210E},       {S::Script, 'B', 0x212C},       {S::Script, 'E', 0x2130},
    {S::Script, 'F', 0x2131},       {S::Script, 'H', 0x210B},       {S::Script, 'I', 0x2110},
    {S::Script, 'L', 0x2112},       {S::Script, 'M', 0x2133},       {S::Script, 'R', 0x211B},
    {S::Script, 'e', 0x212F},       {S::Script, 'g', 0x210A},       {S::Script, 'o', 0x2134},
    {S::Fraktur, 'C', 0x212D},      {S::Fraktur, 'H', 0x210C},      {S::Fraktur, 'I', 0x2111},
    {S::Fraktur, 'R', 0x211C},      {S::Fraktur, 'Z', 0x2128},      {S::DoubleStruck, 'C', 0x2102},
    {S::DoubleStruck, 'H', 0x210D}, {S::DoubleStruck, 'N', 0x2115}, {S::DoubleStruck, 'P', 0x2119},
    {S::DoubleStruck, 'Q', 0x211A}, {S::DoubleStruck, 'R', 0x211D}, {S::DoubleStruck, 'Z', 0x2124},
};

// The place of a Greek letter in a style's Greek run of 58: the capitals with ϴ at 17, ∇,
// the small letters, then ∂ ϵ ϑ ϰ ϕ ϱ ϖ; -1 for any other character.
int GreekPlace(char32_t c) {
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return int(c - 0x391);
    if (c == 0x3F4) return 17;
    if (c == 0x2207) return 25;
    if (c >= 0x3B1 && c <= 0x3C9) return 26 + int(c - 0x3B1);
    constexpr char32_t kTail[] = {0x2202, 0x3F5, 0x3D1, 0x3F0, 0x3D5, 0x3F1, 0x3D6};
    for (int k = 0; k < 7; ++k)
        if (c == kTail[k]) return 51 + k;
    return -1;
}

// xcolor's base colours and its dvipsnames, by name as written (the names are case-sensitive:
// "blue" is the base set's, "Blue" the dvips one). The dvips colours are defined in CMYK; here
// they are the RGB xcolor converts them to.
struct TNamedColor {
    std::string_view Name;
    double C, M, Y, K; // the base colours are given in RGB: C, M, Y hold red, green, blue, K < 0
};
constexpr double kRgb = -1;
constexpr TNamedColor kTexColors[] = {
    {"red", 1, 0, 0, kRgb},
    {"green", 0, 1, 0, kRgb},
    {"blue", 0, 0, 1, kRgb},
    {"cyan", 0, 1, 1, kRgb},
    {"magenta", 1, 0, 1, kRgb},
    {"yellow", 1, 1, 0, kRgb},
    {"black", 0, 0, 0, kRgb},
    {"white", 1, 1, 1, kRgb},
    {"gray", .5, .5, .5, kRgb},
    {"darkgray", .25, .25, .25, kRgb},
    {"lightgray", .75, .75, .75, kRgb},
    {"brown", .75, .5, .25, kRgb},
    {"lime", .75, 1, 0, kRgb},
    {"olive", .5, .5, 0, kRgb},
    {"orange", 1, .5, 0, kRgb},
    {"pink", 1, .75, .75, kRgb},
    {"purple", .75, 0, .25, kRgb},
    {"teal", 0, .5, .5, kRgb},
    {"violet", .5, 0, .5, kRgb},
    // dvipsnames
    {"GreenYellow", .15, 0, .69, 0},
    {"Yellow", 0, 0, 1, 0},
    {"Goldenrod", 0, .10, .84, 0},
    {"Dandelion", 0, .29, .84, 0},
    {"Apricot", 0, .32, .52, 0},
    {"Peach", 0, .50, .70, 0},
    {"Melon", 0, .46, .50, 0},
    {"YellowOrange", 0, .42, 1, 0},
    {"Orange", 0, .61, .87, 0},
    {"BurntOrange", 0, .51, 1, 0},
    {"Bittersweet", 0, .75, 1, .24},
    {"RedOrange", 0, .77, .87, 0},
    {"Mahogany", 0, .85, .87, .35},
    {"Maroon", 0, .87, .68, .32},
    {"BrickRed", 0, .89, .94, .28},
    {"Red", 0, 1, 1, 0},
    {"OrangeRed", 0, 1, .50, 0},
    {"RubineRed", 0, 1, .13, 0},
    {"WildStrawberry", 0, .96, .39, 0},
    {"Salmon", 0, .53, .38, 0},
    {"CarnationPink", 0, .63, 0, 0},
    {"Magenta", 0, 1, 0, 0},
    {"VioletRed", 0, .81, 0, 0},
    {"Rhodamine", 0, .82, 0, 0},
    {"Mulberry", .34, .90, 0, .02},
    {"RedViolet", .07, .90, 0, .34},
    {"Fuchsia", .47, .91, 0, .08},
    {"Lavender", 0, .48, 0, 0},
    {"Thistle", .12, .59, 0, 0},
    {"Orchid", .32, .64, 0, 0},
    {"DarkOrchid", .40, .80, .20, 0},
    {"Purple", .45, .86, 0, 0},
    {"Plum", .50, 1, 0, 0},
    {"Violet", .79, .88, 0, 0},
    {"RoyalPurple", .75, .90, 0, 0},
    {"BlueViolet", .86, .91, 0, .04},
    {"Periwinkle", .57, .55, 0, 0},
    {"CadetBlue", .62, .57, .23, 0},
    {"CornflowerBlue", .65, .13, 0, 0},
    {"MidnightBlue", .98, .13, 0, .43},
    {"NavyBlue", .94, .54, 0, 0},
    {"RoyalBlue", 1, .50, 0, 0},
    {"Blue", 1, 1, 0, 0},
    {"Cerulean", .94, .11, 0, 0},
    {"Cyan", 1, 0, 0, 0},
    {"ProcessBlue", .96, 0, 0, 0},
    {"SkyBlue", .62, 0, .12, 0},
    {"Turquoise", .85, 0, .20, 0},
    {"TealBlue", .86, 0, .34, .02},
    {"Aquamarine", .82, 0, .30, 0},
    {"BlueGreen", .85, 0, .33, 0},
    {"Emerald", 1, 0, .50, 0},
    {"JungleGreen", .99, 0, .52, 0},
    {"SeaGreen", .69, 0, .50, 0},
    {"Green", 1, 0, 1, 0},
    {"ForestGreen", .91, 0, .88, .12},
    {"PineGreen", .92, 0, .59, .25},
    {"LimeGreen", .50, 0, 1, 0},
    {"YellowGreen", .44, 0, .74, 0},
    {"SpringGreen", .26, 0, .76, 0},
    {"OliveGreen", .64, 0, .95, .40},
    {"RawSienna", 0, .72, 1, .45},
    {"Sepia", 0, .83, 1, .70},
    {"Brown", 0, .81, 1, .60},
    {"Tan", .14, .42, .56, 0},
    {"Gray", 0, 0, 0, .50},
    {"Black", 0, 0, 0, 1},
    {"White", 0, 0, 0, 0},
};

struct TRgb {
    double R, G, B;
};

std::optional<TRgb> NamedColor(std::string_view name) {
    for (const TNamedColor& c : kTexColors) {
        if (c.Name != name) continue;
        if (c.K < 0) return TRgb{c.C, c.M, c.Y};
        return TRgb{(1 - c.C) * (1 - c.K), (1 - c.M) * (1 - c.K), (1 - c.Y) * (1 - c.K)};
    }
    return std::nullopt;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// count numbers parted by commas, each from 0 to high.
bool ReadNumbers(std::string_view s, int count, double high, double* out) {
    for (int i = 0; i < count; ++i) {
        std::size_t comma = s.find(',');
        if ((comma == std::string_view::npos) != (i == count - 1)) return false;
        std::string_view part = Trimmed(s.substr(0, comma));
        const char* end = part.data() + part.size();
        auto [at, ec] = std::from_chars(part.data(), end, out[i]);
        if (part.empty() || ec != std::errc() || at != end || !(out[i] >= 0 && out[i] <= high))
            return false;
        s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
    }
    return true;
}

std::optional<TRgb> HexColor(std::string_view s) {
    if (s.size() != 6) return std::nullopt;
    int value = 0;
    auto [at, ec] = std::from_chars(s.data(), s.data() + 6, value, 16);
    if (ec != std::errc() || at != s.data() + 6) return std::nullopt;
    return TRgb{(value >> 16) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// xcolor's mixing: name!p!other is p % of the name and the rest of other (white when left out).
std::optional<TRgb> MixedColor(std::string_view spec) {
    std::size_t bang = spec.find('!');
    std::optional<TRgb> c = NamedColor(Trimmed(spec.substr(0, bang)));
    while (c && bang != std::string_view::npos) {
        spec.remove_prefix(bang + 1);
        bang = spec.find('!');
        double percent = 0;
        if (!ReadNumbers(spec.substr(0, bang), 1, 100, &percent)) return std::nullopt;
        std::optional<TRgb> other = TRgb{1, 1, 1};
        if (bang != std::string_view::npos) {
            spec.remove_prefix(bang + 1);
            bang = spec.find('!');
            other = NamedColor(Trimmed(spec.substr(0, bang)));
            if (!other) return std::nullopt;
        }
        double p = percent / 100;
        c = TRgb{p * c->R + (1 - p) * other->R, p * c->G + (1 - p) * other->G,
                 p * c->B + (1 - p) * other->B};
    }
    return c;
}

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

char32_t StyledChar(TMathStyle style, char32_t c) {
    const TStyleBlock& block = kStyleBlocks[std::size_t(style)];
    bool capital = c >= 'A' && c <= 'Z', small = c >= 'a' && c <= 'z';
    if ((capital || small) && block.Latin) {
        for (const TStyleHole& h : kStyleHoles)
            if (h.Style == style && char32_t(h.Letter) == c) return h.Code;
        return block.Latin + (capital ? c - 'A' : 26 + (c - 'a'));
    }
    if (c >= '0' && c <= '9') return block.Digits ? block.Digits + (c - '0') : c;
    int place = GreekPlace(c);
    if (place < 0 || !block.Greek) return c;
    // \boldsymbol sets the Greek capitals upright, as TeX does
    if (style == S::BoldSymbol && place < 25)
        return kStyleBlocks[std::size_t(S::Bold)].Greek + char32_t(place);
    return block.Greek + char32_t(place);
}

bool IsMathAlphanumeric(char32_t c) {
    if (c >= 0x1D400 && c <= 0x1D7FF) return true;
    return std::any_of(std::begin(kStyleHoles), std::end(kStyleHoles),
                       [c](const TStyleHole& h) { return h.Code == c; });
}

std::optional<surface::TColor> TexColor(std::string_view model, std::string_view spec) {
    spec = Trimmed(spec);
    std::optional<TRgb> c;
    double v[4] = {};
    if (model.empty()) {
        c = !spec.empty() && spec[0] == '#' ? HexColor(spec.substr(1)) : MixedColor(spec);
    } else if (model == "HTML") {
        c = HexColor(spec);
    } else if (model == "rgb" && ReadNumbers(spec, 3, 1, v)) {
        c = TRgb{v[0], v[1], v[2]};
    } else if (model == "RGB" && ReadNumbers(spec, 3, 255, v)) {
        c = TRgb{v[0] / 255, v[1] / 255, v[2] / 255};
    } else if (model == "gray" && ReadNumbers(spec, 1, 1, v)) {
        c = TRgb{v[0], v[0], v[0]};
    } else if (model == "cmyk" && ReadNumbers(spec, 4, 1, v)) {
        c = TRgb{(1 - v[0]) * (1 - v[3]), (1 - v[1]) * (1 - v[3]), (1 - v[2]) * (1 - v[3])};
    }
    if (!c) return std::nullopt;
    auto byte = [](double x) { return int(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    return surface::Rgb(byte(c->R), byte(c->G), byte(c->B));
}

std::span<const TTexCommand> TexCommands() {
    return kCommands;
}

std::span<const TTexEnvironment> TexEnvironments() {
    return kEnvironments;
}

const TTexEnvironment* FindTexEnvironment(std::string_view name) {
    for (const TTexEnvironment& e : kEnvironments)
        if (e.Name == name) return &e;
    return nullptr;
}

} // namespace mathpic::translator