// The TeX reader's commands and environments.
#include "translator/tex_tables.h"

#include "engine/expr_brackets.h"
#include "engine/expr_codes.h"
#include "engine/expr_scripts.h"
#include "translator/expr_rules.h"
#include "translator/greek.h"
#include "translator/tex_builders.h"
#include "translator/tex_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace mathpic::translator {

namespace {

using K = TTexKind;
using S = TMathStyle;
using namespace engine;

// The rows of the kinds that only name what they draw; each reads its fields through the
// kind's builder (tex_commands.cpp). The constructs with a builder of their own are in
// TexConstructs().
constexpr TTexCommand Sym(std::string_view name, char32_t code,
                          TDelimiterSide side = TDelimiterSide::None) {
    // Row ties the name to its builder and kind, and the makers here add the fields that builder
    // needs. They are constexpr, so the table is put together at compile time.
    TTexCommand row = Row(name, BuildSymbol, K::Symbol);
    row.Code = code;
    row.Side = side;
    return row;
}
constexpr TTexCommand Dots(std::string_view name) {
    // Starts from a symbol row and swaps the builder, so the kind stays Symbol and the code stays
    // the ellipsis. \ldots, by contrast, keeps the plain symbol builder.
    TTexCommand row = Sym(name, syEllipsis);
    row.Build = BuildDots;
    return row;
}
constexpr TTexCommand Sign(std::string_view name, char32_t code) {
    // Differs from Sym in builder and kind: the code is drawn through the sign builder, as for
    // \angle.
    TTexCommand row = Row(name, BuildSignAtom, K::SignAtom);
    row.Code = code;
    return row;
}
constexpr TTexCommand Lit(std::string_view name, std::string_view text) {
    // The row keeps a view of the text, not a copy. The table passes string literals, which last
    // as long as the program; a view of a temporary string would be left dangling.
    TTexCommand row = Row(name, BuildLiteral, K::Literal);
    row.Text = text;
    return row;
}
constexpr TTexCommand Rel(std::string_view name, char32_t code) {
    // Relations and binary signs carry the same one field and differ in builder and kind. The same
    // character can therefore stand in both groups: 0x22B2 is a relation as \vartriangleleft and a
    // binary sign as \lhd.
    TTexCommand row = Row(name, BuildRelation, K::Relation);
    row.Code = code;
    return row;
}
constexpr TTexCommand Bin(std::string_view name, char32_t code) {
    TTexCommand row = Row(name, BuildBinarySign, K::BinarySign);
    row.Code = code;
    return row;
}
constexpr TTexCommand Fn(std::string_view name, std::string_view text) {
    // The name looked up and the text drawn are separate fields, even where they are spelled
    // alike, as for \sin.
    TTexCommand row = Row(name, BuildFunction, K::Function);
    row.Text = text;
    return row;
}
constexpr TTexCommand Op(std::string_view name, std::string_view text) {
    // Here the two spellings do part: \limsup is found without a blank and drawn as "lim sup", and
    // \argmax as "arg max".
    TTexCommand row = Row(name, BuildOperator, K::Operator);
    row.Text = text;
    return row;
}
constexpr TTexCommand Big(std::string_view name, TBigOperator op, int signs = 1) {
    // Make and Operator pick the node to build, and Signs says how many integral signs it has: 2
    // for \iint, 3 for \iiint. \idotsint passes 0, as it has no fixed number of signs.
    TTexCommand row = Row(name, BuildBigOperator, K::BigOperator);
    row.Make = MakeBigOperator;
    row.Operator = op;
    row.Signs = signs;
    return row;
}
// SUMMA(x, lower, upper) and its kin: the operand, then the limits if written.
constexpr std::initializer_list<TOperand> kBigOperands = {kArgumentOperand, kOptionalChain,
                                                          kOptionalChain};
constexpr TTexCommand BigSym(std::string_view name, char32_t code) {
    // For big operators that are given by a character code instead of a TBigOperator value, such
    // as \coprod or \bigcup.
    TTexCommand row = Row(name, BuildSymbolOperator, K::SymbolOp);
    row.Code = code;
    return row;
}
constexpr TTexCommand Sp(std::string_view name, int width) {
    // The width may be negative and then pulls the neighbours together: \, is 3 and \! is -3, so
    // the two cancel out.
    TTexCommand row = Row(name, BuildSpace, K::Space);
    row.Width = width;
    return row;
}
// The type styles and colour switches are rewritten before the reader; a row reaching it
// draws nothing honestly.
constexpr TTexCommand Styled(std::string_view name, S style, bool text = false) {
    // KeepBlanks is set for the text forms such as \textbf, whose argument is words with blanks
    // that count; in the math forms such as \mathbf blanks mean nothing.
    TTexCommand row = Row(name, BuildRefused, K::TypeStyle);
    row.Style = style;
    row.KeepBlanks = text;
    return row;
}
constexpr TTexCommand Switch(std::string_view name, S style) {
    // A switch such as \bf takes no argument and holds for what follows it, so it has a kind of
    // its own, apart from \mathbf and its like.
    TTexCommand row = Row(name, BuildRefused, K::StyleSwitch);
    row.Style = style;
    return row;
}
constexpr TTexCommand Mac(std::string_view name, int arguments, std::string_view body) {
    // Arguments is the number of parameters, and the body refers to them as #1 and so on; the two
    // must agree. A body may name another macro, as \LaTeX ends in \TeX, so expansion has to go on
    // into the text it puts in.
    TTexCommand row = Row(name, BuildRefused, K::Macro);
    row.Arguments = arguments;
    row.Text = body;
    return row;
}

// A row of Wikipedia's dialect, which LaTeX does not define: a formula may define the name.
constexpr TTexCommand Wiki(TTexCommand row) {
    // Takes a finished row by value and returns it marked, so it can wrap the result of any of the
    // makers above.
    row.Dialect = true;
    return row;
}
constexpr TTexCommand Delim(std::string_view name, TDelimiterKind kind, TDelimiterSide side) {
    // Side says whether the bracket opens or closes. \vert and \| are marked Either, since the
    // same bar does both, while \lvert and \rvert settle it by name.
    TTexCommand row = Row(name, BuildDelimiter, K::Delimiter);
    row.Bracket = kind;
    row.Side = side;
    return row;
}

// clang-format off
constexpr TTexCommand kCommands[] = {
    // the Greek variants TeX names apart; the letters themselves are kGreekRows below
    Sym("epsilon", 1013), Sym("phi", 981), Sym("vartheta", 977), Sym("varkappa", 1008),
    Sym("varpi", 982), Sym("varrho", 1009), Sym("varsigma", 962),
    Sym("digamma", 989), Sym("Digamma", 988), Sym("varGamma", 915), Sym("varDelta", 916),
    Sym("varTheta", 920),
    Sym("varLambda", 923), Sym("varXi", 926), Sym("varPi", 928),
    Sym("varSigma", 931), Sym("varUpsilon", 933), Sym("varPhi", 934), Sym("varPsi", 936),
    Sym("varOmega", 937),
    // symbols
    Sym("infty", syInfinity), Sym("partial", syPartial),
    Sym("ell", 8467), Sym("ldots", syEllipsis), Dots("dots"), Sym("hdots", syEllipsis),
    Sym("dotso", syEllipsis), Sym("dotsc", syEllipsis),
    Sym("cdots", 8943), Sym("dotsb", 8943), Sym("dotsm", 8943),
    Sym("dotsi", 8943), Sym("vdots", 8942), Sym("ddots", 8945), Sym("iddots", 0x22F0),
    Sym("forall", 8704), Sym("exists", 8707), Sym("emptyset", 8709),
    Sym("varnothing", 0x2300), Sym("aleph", 8501), Sym("Re", 8476),
    Sym("Im", 8465), Sym("wp", 8472), Sym("triangle", 9651),
    Sym("neg", 172), Sym("lnot", 172),
    Sym("degree", 176), Sym("llbracket", 0x27E6, TDelimiterSide::Opening), // stmaryrd
    Sign("angle", scAngle), Sym("rrbracket", 0x27E7, TDelimiterSide::Closing),
    // brackets drawn at the size of a letter; after \left they grow as fences
    Sym("langle", 10216, TDelimiterSide::Opening), Sym("rangle", 10217, TDelimiterSide::Closing),
    Sym("lfloor", 8970, TDelimiterSide::Opening), Sym("rfloor", 8971, TDelimiterSide::Closing),
    Sym("lceil", 8968, TDelimiterSide::Opening), Sym("rceil", 8969, TDelimiterSide::Closing),
    // characters TeX escapes
    Lit("%", "%"), Lit("$", "$"), Lit("#", "#"), Lit("&", "&"), Lit("_", "_"),
    // letters of the text fonts, which LaTeX sets in math too, with a warning
    Sym("ae", 0xE6), Sym("AE", 0xC6), Sym("oe", 0x153), Sym("OE", 0x152), Sym("o", 0xF8),
    Sym("O", 216), Sym("ss", 223), Sym("aa", 229), Sym("AA", 197), Sym("l", 322), Sym("L", 321),
    // relations
    Rel("le", scLessEqual), Rel("leq", scLessEqual),
    Rel("ge", scGreaterEqual), Rel("geq", scGreaterEqual),
    Rel("leqslant", 0x2A7D), Rel("geqslant", 0x2A7E),
    Rel("ne", scNotEqual), Rel("neq", scNotEqual),
    Rel("approx", scAlmostEqual), Rel("equiv", scIdentical),
    Rel("sim", scTilde), Rel("simeq", scAsympEqual),
    Rel("cong", 8773), Rel("propto", 8733), Rel("asymp", 8781),
    Rel("doteq", 8784), Rel("to", scArrow), Rel("rightarrow", scArrow),
    Rel("leftarrow", 8592), Rel("gets", 8592),
    Rel("leftrightarrow", 8596), Rel("Rightarrow", 8658),
    Rel("Leftarrow", 8656),
    Rel("Leftrightarrow", 8660), Rel("Coloneqq", 0x2A74), Rel("dblcolon", 0x2237), // mathtools
    Rel("mapsto", 8614), Rel("longrightarrow", 10230),
    Rel("longmapsto", 10236), Rel("uparrow", 8593),
    Rel("downarrow", 8595), Rel("vcentcolon", 0x2236),
    Rel("ll", scMuchLess), Rel("gg", scMuchGreater),
    Rel("lesssim", scLessSimilar), Rel("gtrsim", scGreaterSimilar),
    Rel("parallel", scParallel), Rel("perp", scPerpendicular),
    Rel("in", 8712), Rel("notin", 8713), Rel("ni", 8715),
    Rel("subset", 8834), Rel("supset", 8835), Rel("subseteq", 8838), Rel("supseteq", 8839),
    Rel("mid", '|'), Rel("lt", scLess), Rel("gt", scGreater),
    // signs of sums and products
    Bin("pm", scPlusMinus), Bin("mp", scMinusPlus),
    Bin("cdot", scMiddleDot), Bin("times", scCross),
    Bin("div", scDivision), Bin("circ", 8728),
    Bin("bullet", 8729), Bin("cup", 8746), Bin("cap", 8745), Bin("wedge", 8743),
    Bin("land", 8743), Bin("vee", 8744), Bin("lor", 8744),
    Bin("oplus", 8853), Bin("otimes", 8855),
    Bin("setminus", '\\'), // the backslash, as LaTeX draws it; ∖ is \smallsetminus
    // functions and operators
    Fn("sin", "sin"), Fn("cos", "cos"), Fn("tan", "tan"), Fn("cot", "cot"),
    Fn("sec", "sec"), Fn("csc", "csc"),
    Fn("arcsin", "arcsin"), Fn("arccos", "arccos"),
    Fn("arctan", "arctan"), Fn("sinh", "sinh"),
    Fn("cosh", "cosh"), Fn("tanh", "tanh"),
    Fn("coth", "coth"), Fn("ln", "ln"),
    Fn("log", "log"), Fn("lg", "lg"),
    Fn("exp", "exp"), Fn("arg", "arg"),
    Fn("deg", "deg"), Fn("dim", "dim"),
    Fn("gcd", "gcd"), Fn("ker", "ker"),
    Fn("hom", "hom"), Fn("tg", "tg"),
    Fn("ctg", "ctg"), Fn("arctg", "arctg"),
    Fn("sh", "sh"), Fn("ch", "ch"),
    Fn("th", "th"), Fn("cth", "cth"),
    Op("limsup", "lim sup"),
    Op("liminf", "lim inf"), Op("max", "max"),
    Op("min", "min"), Op("sup", "sup"),
    Op("inf", "inf"), Op("det", "det"),
    Op("Pr", "Pr"), Op("argmax", "arg max"),
    Op("argmin", "arg min"), Op("injlim", "inj lim"),
    Op("projlim", "proj lim"),
    // big operators
    Written(Big("sum", TBigOperator::Summa), Keyword("SUMMA", kBigOperands, fgFirst)),
    Written(Big("prod", TBigOperator::Prod), Keyword("PROD", kBigOperands, fgFirst)),
    Written(Big("oint", TBigOperator::Circ), Keyword("CIRC", kBigOperands, fgFirst)),
    Written(Big("int", TBigOperator::Integral, 1), Keyword("INT", kBigOperands, fgFirst)),
    Big("iint", TBigOperator::Integral, 2), Big("iiint", TBigOperator::Integral, 3),
    Big("iiiint", TBigOperator::Integral, 4), Big("idotsint", TBigOperator::Integral, 0),
    Big("intop", TBigOperator::Integral, 1), Big("ointop", TBigOperator::Circ),
    BigSym("coprod", 8720), BigSym("bigcup", 8899), BigSym("bigcap", 8898),
    BigSym("bigoplus", 10753), BigSym("bigotimes", 10754),
    // constructs with arguments
    // type styles: the letters as Unicode's mathematical alphanumerics
    Styled("mathbf", S::Bold), Styled("bold", S::Bold),
    Styled("mathit", S::Italic), Styled("mathbfit", S::BoldItalic),
    Styled("boldsymbol", S::BoldSymbol), Styled("bm", S::BoldSymbol),
    Styled("mathcal", S::Script), Styled("mathscr", S::Script),
    Styled("mathbfcal", S::BoldScript),
    Styled("mathbfscr", S::BoldScript),
    Styled("mathfrak", S::Fraktur), Styled("mathbffrak", S::BoldFraktur),
    Styled("mathbb", S::DoubleStruck), Styled("Bbb", S::DoubleStruck), Styled("frak", S::Fraktur),
    Styled("mathsf", S::SansSerif), Styled("mathbfsf", S::SansBold),
    Styled("mathsfit", S::SansItalic),
    Styled("mathbfsfit", S::SansBoldItalic),
    Styled("mathtt", S::Monospace),
    Styled("textbf", S::Bold, true), Styled("textsf", S::SansSerif, true),
    Styled("texttt", S::Monospace, true),
    Switch("bf", S::Bold), Switch("it", S::Italic),
    Switch("cal", S::Script), Switch("sf", S::SansSerif),
    Switch("tt", S::Monospace), Sym("Bbbk", 0x1D55C),
    // spacing, in stroke widths (about an eighteenth of the font's size)
    Sp(",", 3), Sp("thinspace", 3), Sp(":", 4), Sp(">", 4),
    Sp("medspace", 4), Sp(";", 5), Sp("thickspace", 5),
    Sp(" ", 6), Sp("enspace", 9), Sp("quad", 18),
    Sp("qquad", 36), Sp("!", -3), Sp("negthinspace", -3),
    Sp("negmedspace", -4), Sp("negthickspace", -5), Sp("nobreakspace", 6),
    // switches without a picture of their own
    // delimiters
    Delim("{", TDelimiterKind::Brace, TDelimiterSide::Opening), Delim("}", TDelimiterKind::Brace, TDelimiterSide::Closing), Delim("lbrace", TDelimiterKind::Brace, TDelimiterSide::Opening),
    Delim("rbrace", TDelimiterKind::Brace, TDelimiterSide::Closing), Delim("lbrack", TDelimiterKind::Square, TDelimiterSide::Opening),
    Delim("rbrack", TDelimiterKind::Square, TDelimiterSide::Closing), Delim("vert", TDelimiterKind::Bar, TDelimiterSide::Either), Delim("lvert", TDelimiterKind::Bar, TDelimiterSide::Opening),
    Delim("rvert", TDelimiterKind::Bar, TDelimiterSide::Closing), Delim("|", TDelimiterKind::DoubleBar, TDelimiterSide::Either),
    Delim("Vert", TDelimiterKind::DoubleBar, TDelimiterSide::Either), Delim("lVert", TDelimiterKind::DoubleBar, TDelimiterSide::Opening),
    Delim("rVert", TDelimiterKind::DoubleBar, TDelimiterSide::Closing),
    // AMS and LaTeX relations
    Rel("prec", 0x227A), Rel("succ", 0x227B),
    Rel("preceq", 0x2AAF), Rel("succeq", 0x2AB0),
    Rel("preccurlyeq", 0x227C), Rel("succcurlyeq", 0x227D),
    Rel("curlyeqprec", 0x22DE), Rel("curlyeqsucc", 0x22DF),
    Rel("precsim", 0x227E), Rel("succsim", 0x227F),
    Rel("precapprox", 0x2AB7), Rel("succapprox", 0x2AB8),
    Rel("nprec", 0x2280), Rel("nsucc", 0x2281),
    Rel("npreceq", 0x22E0), Rel("nsucceq", 0x22E1),
    Rel("precneqq", 0x2AB5), Rel("succneqq", 0x2AB6),
    Rel("precnsim", 0x22E8), Rel("succnsim", 0x22E9),
    Rel("precnapprox", 0x2AB9), Rel("succnapprox", 0x2ABA),
    Rel("sqsubset", 0x228F), Rel("sqsupset", 0x2290),
    Rel("sqsubseteq", 0x2291), Rel("sqsupseteq", 0x2292),
    Rel("subsetneq", 0x228A), Rel("supsetneq", 0x228B),
    Rel("varsubsetneq", 0x228A), Rel("varsupsetneq", 0x228B),
    Rel("subseteqq", 0x2AC5), Rel("supseteqq", 0x2AC6),
    Rel("subsetneqq", 0x2ACB), Rel("supsetneqq", 0x2ACC),
    Rel("varsubsetneqq", 0x2ACB), Rel("varsupsetneqq", 0x2ACC),
    Rel("nsubseteq", 0x2288), Rel("nsupseteq", 0x2289),
    Rel("nsubseteqq", 0x2288), Rel("nsupseteqq", 0x2289),
    Rel("Subset", 0x22D0), Rel("Supset", 0x22D1),
    Rel("owns", 8715), Rel("backepsilon", 0x220D),
    Rel("leqq", 0x2266), Rel("geqq", 0x2267),
    Rel("lneq", 0x2A87), Rel("gneq", 0x2A88),
    Rel("lneqq", 0x2268), Rel("gneqq", 0x2269),
    Rel("lvertneqq", 0x2268), Rel("gvertneqq", 0x2269),
    Rel("nless", 0x226E), Rel("ngtr", 0x226F),
    Rel("nleq", 0x2270), Rel("ngeq", 0x2271),
    Rel("nleqslant", 0x2270), Rel("ngeqslant", 0x2271),
    Rel("nleqq", 0x2270), Rel("ngeqq", 0x2271),
    Rel("lll", 0x22D8), Rel("ggg", 0x22D9),
    Rel("llless", 0x22D8), Rel("gggtr", 0x22D9),
    Rel("lessgtr", 0x2276), Rel("gtrless", 0x2277),
    Rel("lesseqgtr", 0x22DA), Rel("gtreqless", 0x22DB),
    Rel("lesseqqgtr", 0x2A8B), Rel("gtreqqless", 0x2A8C),
    Rel("eqslantless", 0x2A95), Rel("eqslantgtr", 0x2A96),
    Rel("lessapprox", 0x2A85), Rel("gtrapprox", 0x2A86),
    Rel("lnsim", 0x22E6), Rel("gnsim", 0x22E7),
    Rel("lnapprox", 0x2A89), Rel("gnapprox", 0x2A8A),
    Rel("lessdot", 0x22D6), Rel("gtrdot", 0x22D7),
    Rel("vartriangleleft", 0x22B2), Rel("vartriangleright", 0x22B3),
    Rel("trianglelefteq", 0x22B4), Rel("trianglerighteq", 0x22B5),
    Rel("ntriangleleft", 0x22EA), Rel("ntriangleright", 0x22EB),
    Rel("ntrianglelefteq", 0x22EC), Rel("ntrianglerighteq", 0x22ED),
    Rel("blacktriangleleft", 0x25C0), Rel("blacktriangleright", 0x25B6),
    Rel("vdash", 0x22A2), Rel("dashv", 0x22A3),
    Rel("models", 0x22A7), Rel("vDash", 0x22A8),
    Rel("Vdash", 0x22A9), Rel("Vvdash", 0x22AA),
    Rel("nvdash", 0x22AC), Rel("nvDash", 0x22AD),
    Rel("nVdash", 0x22AE), Rel("nVDash", 0x22AF),
    Rel("smile", 0x2323), Rel("frown", 0x2322),
    Rel("smallsmile", 0x2323), Rel("smallfrown", 0x2322),
    Rel("bowtie", 0x22C8), Rel("Join", 0x22C8),
    Rel("nmid", 0x2224), Rel("nparallel", 0x2226),
    Rel("shortmid", 0x2223), Rel("shortparallel", 0x2225),
    Rel("nshortmid", 0x2224), Rel("nshortparallel", 0x2226),
    Rel("nsim", 0x2241), Rel("ncong", 0x2247),
    Rel("thicksim", 0x223C), Rel("thickapprox", 0x2248),
    Rel("backsim", 0x223D), Rel("backsimeq", 0x22CD),
    Rel("eqsim", 0x2242), Rel("approxeq", 0x224A),
    Rel("bumpeq", 0x224F), Rel("Bumpeq", 0x224E),
    Rel("doteqdot", 0x2251), Rel("Doteq", 0x2251),
    Rel("risingdotseq", 0x2253), Rel("fallingdotseq", 0x2252),
    Rel("circeq", 0x2257), Rel("eqcirc", 0x2256),
    Rel("triangleq", 0x225C), Rel("coloneqq", 0x2254),
    Rel("eqqcolon", 0x2255), Rel("between", 0x226C),
    Rel("pitchfork", 0x22D4), Rel("varpropto", 8733),
    Rel("therefore", 0x2234), Rel("because", 0x2235),
    Rel("multimap", 0x22B8),
    // arrows
    Rel("longleftarrow", 0x27F5), Rel("Longleftarrow", 0x27F8),
    Rel("Longrightarrow", 0x27F9), Rel("longleftrightarrow", 0x27F7),
    Rel("Longleftrightarrow", 0x27FA),
    Rel("hookleftarrow", 0x21A9), Rel("hookrightarrow", 0x21AA),
    Rel("leftharpoonup", 0x21BC), Rel("leftharpoondown", 0x21BD),
    Rel("rightharpoonup", 0x21C0), Rel("rightharpoondown", 0x21C1),
    Rel("rightleftharpoons", 0x21CC), Rel("leftrightharpoons", 0x21CB),
    Rel("upharpoonleft", 0x21BF), Rel("upharpoonright", 0x21BE),
    Rel("restriction", 0x21BE), Rel("downharpoonleft", 0x21C3),
    Rel("downharpoonright", 0x21C2),
    Rel("Uparrow", 0x21D1), Rel("Downarrow", 0x21D3),
    Rel("updownarrow", 0x2195), Rel("Updownarrow", 0x21D5),
    Rel("nearrow", 0x2197), Rel("searrow", 0x2198),
    Rel("swarrow", 0x2199), Rel("nwarrow", 0x2196),
    Rel("leadsto", 0x21DD), Rel("rightsquigarrow", 0x21DD),
    Rel("leftrightsquigarrow", 0x21AD),
    Rel("dashrightarrow", 0x21E2), Rel("dashleftarrow", 0x21E0), Rel("dasharrow", 0x21E2),
    Rel("leftleftarrows", 0x21C7), Rel("rightrightarrows", 0x21C9),
    Rel("leftrightarrows", 0x21C6), Rel("rightleftarrows", 0x21C4),
    Rel("upuparrows", 0x21C8), Rel("downdownarrows", 0x21CA),
    Rel("Lleftarrow", 0x21DA), Rel("Rrightarrow", 0x21DB),
    Rel("twoheadleftarrow", 0x219E), Rel("twoheadrightarrow", 0x21A0),
    Rel("leftarrowtail", 0x21A2), Rel("rightarrowtail", 0x21A3),
    Rel("looparrowleft", 0x21AB), Rel("looparrowright", 0x21AC),
    Rel("curvearrowleft", 0x21B6), Rel("curvearrowright", 0x21B7),
    Rel("circlearrowleft", 0x21BA), Rel("circlearrowright", 0x21BB),
    Rel("Lsh", 0x21B0), Rel("Rsh", 0x21B1),
    Rel("nleftarrow", 0x219A), Rel("nrightarrow", 0x219B),
    Rel("nLeftarrow", 0x21CD), Rel("nRightarrow", 0x21CF),
    Rel("nleftrightarrow", 0x21AE), Rel("nLeftrightarrow", 0x21CE),
    // AMS and LaTeX binary signs
    Bin("amalg", 0x2A3F), Bin("bigtriangleup", 0x25B3), Bin("varbigtriangleup", 0x25B3),
    Bin("varbigtriangledown", 0x25BD),
    Bin("bigtriangledown", 0x25BD), Bin("bigcirc", 0x25EF),
    Bin("diamond", 0x22C4), Bin("star", 8902),
    Bin("odot", 0x2299), Bin("ominus", 0x2296),
    Bin("oslash", 0x2298), Bin("sqcap", 0x2293),
    Bin("sqcup", 0x2294), Bin("uplus", 0x228E),
    Bin("wr", 0x2240), Bin("dagger", 8224),
    Bin("ddagger", 0x2021), Bin("smallsetminus", 0x2216),
    Bin("dotplus", 0x2214), Bin("ltimes", 0x22C9),
    Bin("rtimes", 0x22CA), Bin("leftthreetimes", 0x22CB),
    Bin("rightthreetimes", 0x22CC), Bin("curlywedge", 0x22CF),
    Bin("curlyvee", 0x22CE), Bin("barwedge", 0x22BC),
    Bin("veebar", 0x22BB), Bin("doublebarwedge", 0x2A5E),
    Bin("boxplus", 0x229E), Bin("boxminus", 0x229F),
    Bin("boxtimes", 0x22A0), Bin("boxdot", 0x22A1),
    Bin("circledast", 0x229B), Bin("circledcirc", 0x229A),
    Bin("circleddash", 0x229D), Bin("centerdot", 0x22C5),
    Bin("divideontimes", 0x22C7), Bin("intercal", 0x22BA),
    Bin("Cap", 0x22D2), Bin("Cup", 0x22D3),
    Bin("doublecap", 0x22D2), Bin("doublecup", 0x22D3),
    Bin("triangleleft", 0x25C3), Bin("triangleright", 0x25B9),
    Bin("lhd", 0x22B2), Bin("rhd", 0x22B3),
    Bin("unlhd", 0x22B4), Bin("unrhd", 0x22B5),
    Bin("And", '&'),
    // AMS and LaTeX ordinary symbols
    Sym("imath", 0x131), Sym("jmath", 0x237), Sym("nexists", 0x2204),
    Sym("complement", 0x2201), Sym("Box", 0x25A1), Sym("square", 0x25A1),
    Sym("blacksquare", 0x25A0), Sym("Diamond", 0x25C7),
    Sym("lozenge", 0x25CA), Sym("blacklozenge", 0x29EB),
    Sym("bigstar", 0x2605), Sym("beth", 0x2136), Sym("gimel", 0x2137),
    Sym("daleth", 0x2138), Sym("eth", 0xF0), Sym("mho", 0x2127),
    Sym("Finv", 0x2132), Sym("Game", 0x2141), Sym("backprime", 0x2035),
    Sym("measuredangle", 0x2221), Sym("sphericalangle", 0x2222),
    Sym("triangledown", 0x25BF), Sym("vartriangle", 0x25B5),
    Sym("blacktriangle", 0x25B4), Sym("blacktriangledown", 0x25BE),
    Sym("circledS", 0x24C8), Sym("circledR", 0xAE),
    Sym("diagup", 0x2571), Sym("diagdown", 0x2572),
    Sym("surd", 0x221A), Sym("top", 0x22A4), Sym("bot", 0x22A5),
    Sym("flat", 0x266D), Sym("natural", 0x266E), Sym("sharp", 0x266F),
    Sym("clubsuit", 0x2663), Sym("diamondsuit", 0x2662),
    Sym("heartsuit", 0x2661), Sym("spadesuit", 0x2660),
    Sym("checkmark", 0x2713), Sym("maltese", 0x2720),
    Sym("S", 0xA7), Sym("P", 0xB6), Sym("copyright", 0xA9),
    Sym("pounds", 0xA3), Sym("yen", 0xA5), Sym("dag", 8224),
    Sym("mathsterling", 0xA3), Sym("mathdollar", 0x24), Sym("mathunderscore", 0x5F),
    Sym("mathparagraph", 0xB6), Sym("mathsection", 0xA7),
    // the pieces TeX builds its tall delimiters and braces from, as characters
    Sym("arrowvert", 0x23D0), Sym("Arrowvert", 0x2016), Sym("bracevert", 0x23AA),
    Sym("lmoustache", 0x23B0), Sym("rmoustache", 0x23B1),
    Sym("ddag", 0x2021), Sym("cdotp", 0x22C5), Sym("ldotp", '.'),
    Sym("backslash", '\\'), Sym("mathellipsis", syEllipsis),
    Sym("ulcorner", 0x231C, TDelimiterSide::Closing), Sym("urcorner", 0x231D, TDelimiterSide::Closing),
    Sym("llcorner", 0x231E, TDelimiterSide::Opening), Sym("lrcorner", 0x231F, TDelimiterSide::Opening),
    Sym("lgroup", 0x27EE, TDelimiterSide::Opening), Sym("rgroup", 0x27EF, TDelimiterSide::Closing),
    // AMS and LaTeX big operators
    BigSym("bigsqcup", 0x2A06), BigSym("biguplus", 0x2A04),
    BigSym("bigodot", 0x2A00), BigSym("bigvee", 0x22C1),
    BigSym("bigwedge", 0x22C0), BigSym("oiint", 0x222F),
    BigSym("oiiint", 0x2230), BigSym("intclockwise", 0x2231),
    BigSym("varointclockwise", 0x2232), BigSym("ointctrclockwise", 0x2233),
    // Wikipedia's additions to LaTeX
    Wiki(Sym("R", 0x211D)), Wiki(Sym("Reals", 0x211D)), Wiki(Sym("reals", 0x211D)),
    Wiki(Sym("real", 8476)), Wiki(Sym("N", 0x2115)), Wiki(Sym("natnums", 0x2115)),
    Wiki(Sym("Z", 0x2124)), Wiki(Sym("Q", 0x211A)), Wiki(Sym("C", 0x2102)),
    Wiki(Sym("Complex", 0x2102)), Wiki(Sym("cnums", 0x2102)),
    Wiki(Sym("alef", 8501)), Wiki(Sym("alefsym", 8501)), Wiki(Sym("image", 8465)),
    Wiki(Sym("weierp", 8472)), Wiki(Sym("part", syPartial)), Wiki(Sym("infin", syInfinity)),
    Wiki(Sym("empty", 8709)), Wiki(Sym("exist", 8707)), Wiki(Sym("thetasym", 977)),
    Wiki(Sym("clubs", 0x2663)), Wiki(Sym("diamonds", 0x2662)), Wiki(Sym("hearts", 0x2661)),
    Wiki(Sym("spades", 0x2660)), Wiki(Sym("sect", 0xA7)), Wiki(Sym("Dagger", 0x2021)),
    Wiki(Sym("bull", 0x2022)), Wiki(Sign("ang", scAngle)),
    Wiki(Sym("lang", 10216, TDelimiterSide::Opening)), Wiki(Sym("rang", 10217, TDelimiterSide::Closing)),
    Wiki(Sym("Koppa", 0x3DE)), Wiki(Sym("koppa", 0x3DF)), Wiki(Sym("Stigma", 0x3DA)),
    Wiki(Sym("stigma", 0x3DB)), Wiki(Sym("Sampi", 0x3E0)), Wiki(Sym("sampi", 0x3E1)),
    Wiki(Sym("Coppa", 0x3D8)), Wiki(Sym("coppa", 0x3D9)), Wiki(Sym("varcoppa", 0x3D9)),
    Wiki(Bin("and", 8743)), Wiki(Bin("or", 8744)),
    Wiki(Bin("sdot", 0x22C5)), Wiki(Bin("plusmn", scPlusMinus)),
    Wiki(Rel("isin", 8712)), Wiki(Rel("sub", 8834)), Wiki(Rel("sube", 8838)),
    Wiki(Rel("supe", 8839)),
    Wiki(Rel("larr", 8592)), Wiki(Rel("rarr", scArrow)), Wiki(Rel("uarr", 8593)),
    Wiki(Rel("darr", 8595)), Wiki(Rel("harr", 8596)), Wiki(Rel("lrarr", 8596)),
    Wiki(Rel("lArr", 8656)), Wiki(Rel("Larr", 8656)), Wiki(Rel("rArr", 8658)),
    Wiki(Rel("Rarr", 8658)), Wiki(Rel("uArr", 0x21D1)), Wiki(Rel("Uarr", 0x21D1)),
    Wiki(Rel("dArr", 0x21D3)), Wiki(Rel("Darr", 0x21D3)), Wiki(Rel("hArr", 8660)),
    Wiki(Rel("Harr", 8660)), Wiki(Rel("lrArr", 8660)), Wiki(Rel("Lrarr", 8660)),
    Wiki(Fn("sen", "sen")), Wiki(Fn("arccot", "arccot")),
    Wiki(Fn("arcsec", "arcsec")), Wiki(Fn("arccsc", "arccsc")),
    // colours and boxes
    // macros of LaTeX and amsmath, replaced by their bodies before the formula is read
    Row("ce", BuildRefused, K::Chemistry),
    Mac("pmod", 1, "\\quad(\\operatorname{mod}\\,#1)"),
    Mac("pod", 1, "\\quad(#1)"),
    Mac("mod", 1, "\\quad\\operatorname{mod}\\,#1"),
    // \bmod: "mod" 5 mu from each neighbour in every style, as LaTeX spaces its binary "mod"
    Mac("bmod", 0, "\\mkern5mu\\mathrm{mod}\\mkern5mu"),
    // amsmath's arrows of logic stand a thick space further from their operands
    Mac("implies", 0, "\\;\\Longrightarrow\\;"), Mac("impliedby", 0, "\\;\\Longleftarrow\\;"),
    Mac("iff", 0, "\\;\\Longleftrightarrow\\;"),
    // amsmath's colon: 2 mu before it and 6 mu after, in every style; the sign keeps 2 mu on
    // each side of its own
    Mac("colon", 0, "{:}\\mskip4mu"),
    // amsmath's decorated limits
    Mac("varinjlim", 0, "\\mathop{\\underrightarrow{\\mathrm{lim}}}"),
    Mac("varprojlim", 0, "\\mathop{\\underleftarrow{\\mathrm{lim}}}"),
    Mac("varliminf", 0, "\\mathop{\\underline{\\mathrm{lim}}}"),
    Mac("varlimsup", 0, "\\mathop{\\overline{\\mathrm{lim}}}"),
    Mac("textnormal", 1, "\\text{#1}"), Mac("space", 0, "\\ "),
    Mac("relax", 0, ""), Mac("enskip", 0, "\\hspace{.5em}"), Mac("arraystretch", 0, "1"),
    Mac("displaylines", 1, "\\begin{gathered}#1\\end{gathered}"),
    Mac("smallint", 0, "\\mathop{\\textstyle\\int}\\nolimits"), Mac("vcenter", 1, "{#1}"),
    // a one-picture formula has no labels to refer to: LaTeX's mark of a reference not found
    Mac("ref", 1, "\\text{\\textbf{??}}"), Mac("eqref", 1, "\\text{(\\textbf{??})}"),
    Mac("fbox", 1, "\\boxed{\\text{#1}}"), Mac("pmb", 1, "\\boldsymbol{#1}"),
    Mac("mathstrut", 0, "\\vphantom{(}"), Mac("strut", 0, "\\rule[-3.5pt]{0pt}{12pt}"),
    Mac("TeX", 0, "\\text{T}\\kern-.1667em\\raisebox{-.5ex}{E}\\kern-.125em\\text{X}"),
    Mac("LaTeX", 0, "\\text{L}\\kern-.32em{}^{\\text{A}}\\kern-.12em\\TeX"),
    Mac("label", 1, ""),
    // no node class draws these as they are meant
};
// clang-format on

// Greek letters, each the character TeX names: \epsilon is the lunate ϵ and \phi the stroked
// ϕ (rows above), so the table's ε and φ are \varepsilon and \varphi; the capitals TeX leaves
// to Latin letters are accepted by name as the formula language has them.
constexpr auto kGreekRows = [] {
    // Each letter gives two rows, a capital and a small one, so the array is twice the length of
    // the letter table and the loop fills it exactly.
    std::array<TTexCommand, 2 * std::size(kGreekLetters)> rows{};
    std::size_t i = 0;
    for (const TGreekLetter& g : kGreekLetters) {
        rows[i++] = Sym(g.Capital, g.Code);
        // The letter table keeps the capital's code, and the small letter is a fixed step further
        // on, as Unicode lays out the two runs: capital alpha is 913 and small alpha 945.
        rows[i++] = Sym(g.TexSmall, g.Code + kGreekSmallOffset);
    }
    return rows;
}();

// Where each style's letters begin in the mathematical alphanumerics: capital A, capital
// Alpha, digit zero; 0 where the style has none of the kind.
struct TStyleBlock {
    // Each field is the code of the first character of a run; the others are reached by adding
    // their place in the run. Zero is free to mean "no such run", as no run starts there.
    char32_t Latin, Greek, Digits;
};
// Indexed by the value of TMathStyle, so the rows must keep the order of that enumeration and a
// new style needs its row at the same place. Unicode has no bold italic digits, so BoldItalic
// borrows the bold ones, and SansBoldItalic those of SansBold in the same way.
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
    // One exception to the arithmetic on a style's Latin run: in this style this letter has the
    // given code instead.
    S Style;
    char Letter;
    char32_t Code;
};
// Read both ways: StyledChar looks up a letter's code here before it computes one, and
// IsMathAlphanumeric looks for a code. Italic h, for instance, would come out as 0x1D434 + 26 + 7
// = 0x1D455, which Unicode leaves unassigned, so it is drawn as 0x210E.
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
    // The capitals keep their distance from alpha, which puts omega, 0x3A9, at 24. Unicode has no
    // letter at 0x3A2, between rho and sigma, and that gap is place 17.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return int(c - 0x391);
    // The styled runs fill the gap at 17 with the theta symbol, so it gets that place although its
    // own code lies far from the capitals.
    if (c == 0x3F4) return 17;
    if (c == 0x2207) return 25;
    // The small letters follow nabla: alpha is 26 and omega, 24 further on, is 50. The final
    // sigma, 0x3C2, is inside the range and has a place of its own.
    if (c >= 0x3B1 && c <= 0x3C9) return 26 + int(c - 0x3B1);
    // The order of this list is the order of the styled runs and must not be changed. The first
    // entry gets place 51 and the last 57, which makes up the 58 places.
    constexpr char32_t kTail[] = {0x2202, 0x3F5, 0x3D1, 0x3F0, 0x3D5, 0x3F1, 0x3D6};
    for (int k = 0; k < 7; ++k)
        if (c == kTail[k]) return 51 + k;
    return -1;
}

// xcolor's base colours and its dvipsnames, by name as written (the names are case-sensitive:
// "blue" is the base set's, "Blue" the dvips one). The dvips colours are defined in CMYK; here
// they are the RGB xcolor converts them to.
struct TNamedColor {
    // Compared as written, with no folding of case, so "Green" and "green" are two different
    // entries.
    std::string_view Name;
    double C, M, Y, K; // the base colours are given in RGB: C, M, Y hold red, green, blue, K < 0
};
// A share of black lies between 0 and 1, so a negative K cannot be taken for a real CMYK colour.
constexpr double kRgb = -1;
// Searched from the top, and the first match is taken, so a name entered twice would hide its
// second row. The order has no other meaning.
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

// Red, green and blue as fractions from 0 to 1. They stay fractions through naming and mixing and
// are rounded to bytes once, at the end of TexColor, so a chain of mixes does not gather rounding
// errors.
struct TRgb {
    double R, G, B;
};

// Returns the colour of an exact name, or nothing if the name is not in the table; the caller then
// refuses the whole specification.
std::optional<TRgb> NamedColor(std::string_view name) {
    for (const TNamedColor& c : kTexColors) {
        if (c.Name != name) continue;
        // For a base colour the first three numbers are already red, green and blue, so they are
        // handed on without conversion.
        if (c.K < 0) return TRgb{c.C, c.M, c.Y};
        // Each ink takes away its share of the light, and black scales what is left. Maroon is 0,
        // .87, .68, .32, so red is 1 × .68 = .68, green .13 × .68 = .0884 and blue .32 × .68 =
        // .2176.
        return TRgb{(1 - c.C) * (1 - c.K), (1 - c.M) * (1 - c.K), (1 - c.Y) * (1 - c.K)};
    }
    return std::nullopt;
}

// Cuts spaces and tabs from both ends and returns a view into the same text, so the text must
// outlive the result. A view of blanks alone comes back empty.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// count numbers parted by commas, each from 0 to high.
bool ReadNumbers(std::string_view s, int count, double high, double* out) {
    // Each pass cuts the next number off the front of s. On failure out may already hold the
    // numbers read before the bad one, so callers must use it only after a true result.
    for (int i = 0; i < count; ++i) {
        std::size_t comma = s.find(',');
        // A comma must follow every number but the last. With count 3, "1,0" fails at the second
        // number, which has no comma, and "1,0,0,0" fails at the third, which still has one.
        if ((comma == std::string_view::npos) != (i == count - 1)) return false;
        std::string_view part = Trimmed(s.substr(0, comma));
        const char* end = part.data() + part.size();
        // from_chars does not skip blanks, hence the trimming above, and it does not depend on the
        // locale, so the decimal mark is a point everywhere.
        auto [at, ec] = std::from_chars(part.data(), end, out[i]);
        // The number must fill its whole part, so "0.5x" is refused. The range is tested as a
        // negated "within", because a NaN fails both comparisons and is refused that way too.
        if (part.empty() || ec != std::errc() || at != end || !(out[i] >= 0 && out[i] <= high))
            return false;
        // Moves on past the comma; after the last number s is left empty.
        s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
    }
    return true;
}

// Takes six hexadecimal digits in either case, without the leading #, which TexColor cuts off. The
// short form of three digits is refused by the length test.
std::optional<TRgb> HexColor(std::string_view s) {
    if (s.size() != 6) return std::nullopt;
    int value = 0;
    auto [at, ec] = std::from_chars(s.data(), s.data() + 6, value, 16);
    // The parse must reach the sixth character; "12345G" stops at the G and gives no colour.
    if (ec != std::errc() || at != s.data() + 6) return std::nullopt;
    // Two digits go to each channel, red in the highest bits. FF8000 gives 255/255 = 1 for red,
    // 128/255, about .502, for green and 0 for blue.
    return TRgb{(value >> 16) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// xcolor's mixing: name!p!other is p % of the name and the rest of other (white when left out).
std::optional<TRgb> MixedColor(std::string_view spec) {
    // Mixes go from left to right, the result so far being the first colour of the next mix.
    // red!50!blue!20 first gives (.5, 0, .5), and 20 % of that with 80 % white gives (.9, .8, .9).
    std::size_t bang = spec.find('!');
    std::optional<TRgb> c = NamedColor(Trimmed(spec.substr(0, bang)));
    // A specification without '!' skips the loop and is just a name. An unknown first name skips
    // it as well and comes back as no colour.
    while (c && bang != std::string_view::npos) {
        // bang counts from the start of spec, so it has to be looked up again each time the front
        // of spec is cut off.
        spec.remove_prefix(bang + 1);
        bang = spec.find('!');
        double percent = 0;
        // A percentage that is missing, not a number or outside 0 to 100 makes the whole colour
        // invalid, so "red!" is refused.
        if (!ReadNumbers(spec.substr(0, bang), 1, 100, &percent)) return std::nullopt;
        // White stands in when the text ends after the percentage: red!25 is (1, .75, .75).
        std::optional<TRgb> other = TRgb{1, 1, 1};
        if (bang != std::string_view::npos) {
            // Another '!' after the percentage means that a second colour is named. If that name
            // is empty or unknown, as in "red!50!", the whole colour is refused and white is not
            // put in its place.
            spec.remove_prefix(bang + 1);
            // Finds the '!' behind the second colour, if there is one; the loop then takes what
            // follows it as the next percentage.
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

// Every row, the constructs' after the table's and the keywords' last, with the TeX commands
// sorted by name for a binary search.
struct TAllRows {
    // The rows are copies of those in the separate tables. Nothing may be added once Sorted is
    // filled, since growth would move the rows and leave its pointers dangling.
    std::vector<TTexCommand> Rows;
    // Points into this object's own Rows, so a copy of the object would still point at the rows of
    // the first one. It is therefore used through the reference that AllRows returns.
    std::vector<const TTexCommand*> Sorted;
    TAllRows() {
        // The order of these insertions also decides between equal names: the row put in earlier
        // is the one found.
        Rows.assign(std::begin(kCommands), std::end(kCommands));
        Rows.insert(Rows.end(), kGreekRows.begin(), kGreekRows.end());
        for (std::span<const TTexCommand> unit :
             {TexConstructs(), TexDelimiterRows(), TexBoxRows(), KeywordRows()})
            Rows.insert(Rows.end(), unit.begin(), unit.end());
        // Taken by reference, as the address of the row is what gets stored. Rows without a TeX
        // name stay out of the sorted list but remain in Rows.
        for (const TTexCommand& row : Rows)
            if (!row.Name.empty()) Sorted.push_back(&row);
        // The sort is stable, so rows of the same name keep the order of Rows, and the binary
        // search, which stops at the first of them, gives the same answer on every run.
        std::stable_sort(
            Sorted.begin(), Sorted.end(),
            [](const TTexCommand* a, const TTexCommand* b) { return a->Name < b->Name; });
    }
};

const TAllRows& AllRows() {
    // Built on the first call and kept until the program ends. Initialisation of a local static
    // runs once even if several threads arrive together, and waiting for the first call avoids
    // relying on the order in which the source files set up their own tables.
    static const TAllRows all;
    return all;
}

} // namespace

// The name is given without its backslash and compared exactly, so \phi and \Phi are different
// rows. The pointer stays valid as long as the program runs; an unknown name gives a null pointer.
const TTexCommand* FindTexCommand(std::string_view name) {
    const std::vector<const TTexCommand*>& sorted = AllRows().Sorted;
    auto it =
        std::lower_bound(sorted.begin(), sorted.end(), name,
                         [](const TTexCommand* row, std::string_view n) { return row->Name < n; });
    // lower_bound stops at the first name that is not less than the one sought, which may be a
    // longer or later one, or the end of the list; so equality has to be checked as well.
    if (it == sorted.end() || (*it)->Name != name) return nullptr;
    return *it;
}

// Finds the row by its word in the formula language: SUMMA leads to the row of \sum. The search is
// linear and exact, the first match wins, and the Greek rows are not looked at. The row returned
// is the original, while FindTexCommand returns a copy, so the two must not be compared by
// address.
const TTexCommand* FindKeyword(std::string_view upper) {
    // The rows' own arrays, searched where they stand: the formula language needs no copy of
    // the table made.
    for (std::span<const TTexCommand> rows :
         {std::span<const TTexCommand>(kCommands), TexConstructs(), TexDelimiterRows(),
          TexBoxRows(), KeywordRows()})
        for (const TTexCommand& row : rows)
            if (row.Keyword.Name == upper) return &row;
    return nullptr;
}

// Gives the character of the chosen style for a Latin letter, a digit or a Greek character.
// Whatever has no form in that style comes back unchanged, so the caller can pass any character;
// the style None, whose runs are all zero, changes nothing.
char32_t StyledChar(TMathStyle style, char32_t c) {
    const TStyleBlock& block = kStyleBlocks[std::size_t(style)];
    bool capital = c >= 'A' && c <= 'Z', small = c >= 'a' && c <= 'z';
    // A style without a Latin run falls through; the tests below match no Latin letter, so the
    // letter is returned as it came.
    if ((capital || small) && block.Latin) {
        // The exceptions have to come before the arithmetic: double-struck R would otherwise be
        // 0x1D538 + 17 = 0x1D549, a code without a character, where 0x211D is meant.
        for (const TStyleHole& h : kStyleHoles)
            if (h.Style == style && char32_t(h.Letter) == c) return h.Code;
        // The 26 capitals come first and the small letters follow directly: bold b is 0x1D400 + 26
        // + 1 = 0x1D41B.
        return block.Latin + (capital ? c - 'A' : 26 + (c - 'a'));
    }
    // Monospace 7 is 0x1D7F6 + 7 = 0x1D7FD; italic has no digits of its own, so 7 stays 7.
    if (c >= '0' && c <= '9') return block.Digits ? block.Digits + (c - '0') : c;
    int place = GreekPlace(c);
    // Covers both a character that is not in the Greek run and a style that has no Greek, such as
    // Script.
    if (place < 0 || !block.Greek) return c;
    // \boldsymbol sets the Greek capitals upright, as TeX does
    if (style == S::BoldSymbol && place < 25)
        return kStyleBlocks[std::size_t(S::Bold)].Greek + char32_t(place);
    // Nabla, at place 25, and the small letters follow the style's own run even for BoldSymbol.
    // There capital gamma, place 2, becomes the upright 0x1D6AA, while small gamma, place 28,
    // becomes the slanted 0x1D71C + 28 = 0x1D738.
    return block.Greek + char32_t(place);
}

// Tells whether a character is one that StyledChar may have produced from a Latin letter, digit or
// Greek character. The whole block counts, and so do the letters outside it that fill its holes;
// 0x211D therefore counts even when it was written as \Reals.
bool IsMathAlphanumeric(char32_t c) {
    if (c >= 0x1D400 && c <= 0x1D7FF) return true;
    return std::any_of(std::begin(kStyleHoles), std::end(kStyleHoles),
                       [c](const TStyleHole& h) { return h.Code == c; });
}

// Turns a colour model and its specification into a colour, or returns nothing if either is not
// understood. Model names are case-sensitive: rgb takes fractions from 0 to 1, RGB numbers from 0
// to 255.
std::optional<surface::TColor> TexColor(std::string_view model, std::string_view spec) {
    spec = Trimmed(spec);
    std::optional<TRgb> c;
    double v[4] = {};
    if (model.empty()) {
        // Without a model the text is a hexadecimal colour if it begins with #, and otherwise a
        // name or a mix of names. The test for an empty text comes first, as spec[0] may not be
        // read then.
        c = !spec.empty() && spec[0] == '#' ? HexColor(spec.substr(1)) : MixedColor(spec);
    } else if (model == "HTML") {
        c = HexColor(spec);
    } else if (model == "rgb" && ReadNumbers(spec, 3, 1, v)) {
        // The numbers are read in the condition itself, so a malformed list fails the test. The
        // later branches ask for other models, and c stays empty.
        c = TRgb{v[0], v[1], v[2]};
    } else if (model == "RGB" && ReadNumbers(spec, 3, 255, v)) {
        // Scaled down to fractions like the other models: 255,128,0 becomes 1, about .502 and 0.
        c = TRgb{v[0] / 255, v[1] / 255, v[2] / 255};
    } else if (model == "gray" && ReadNumbers(spec, 1, 1, v)) {
        c = TRgb{v[0], v[0], v[0]};
    } else if (model == "cmyk" && ReadNumbers(spec, 4, 1, v)) {
        // The same conversion as for the named CMYK colours, so the numbers of a dvips name given
        // through this model yield the same colour as the name.
        c = TRgb{(1 - v[0]) * (1 - v[3]), (1 - v[1]) * (1 - v[3]), (1 - v[2]) * (1 - v[3])};
    }
    if (!c) return std::nullopt;
    // Rounds to the nearest byte, with halves going up: .5 × 255 = 127.5 gives 128. The clamp
    // keeps the result within 0 to 255 even if a fraction strays past its range.
    auto byte = [](double x) { return int(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    return surface::Rgb(byte(c->R), byte(c->G), byte(c->B));
}

// Gives the rows in table order, not sorted, including those that have no TeX name. The span looks
// into the table that AllRows keeps, so it stays valid until the program ends.
std::span<const TTexCommand> TexCommands() {
    return AllRows().Rows;
}

} // namespace mathpic::translator
