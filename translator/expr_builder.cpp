// The formula translator: normalisation, the precedence levels, names, numbers and scripts.
// The keyword constructs and function calls are in expr_keywords.cpp.
#include "translator/expr_builder.h"
#include "translator/expr_parser.h"
#include "translator/greek.h"

#include "surface/codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <typeinfo>

namespace mathpic::translator {

using namespace engine;

namespace {

// A multi-character operator and the one-character code it is rewritten to.
struct TRewrite {
    char First;
    // The characters that must stand right after First, matched exactly. The join operator
    // therefore needs its blanks: " & " is rewritten, "a&b" is not.
    std::string_view Follow;
    char Code;
};

// clang-format off
constexpr TRewrite kRewrites[] = {
    {' ', "& ", opJoin},
    {'!', "(", opForcedRound},
    {'*', "*", opJuxtapose},   {'*', "+", opCross},       {'*', ".", opMiddleDot},
    {'+', "-", opPlusMinus},
    {'-', "+", opMinusPlus},   {'-', ">", opArrow},
    {'.', "..", opEllipsis},
    {'/', "+", opDivision},    {'/', "/", opSlash},
    {'<', "<", opMuchLess},    {'<', "=", opLessEqual},   {'<', ">", opNotEqual},
    {'<', "~", opLessOrder},
    {'=', "=", opIdentical},   {'=', "~", opAsympEqual},
    {'>', "=", opGreaterEqual}, {'>', ">", opMuchGreater}, {'>', "~", opGreaterOrder},
    {'~', "~", opAlmostEqual},
};
// clang-format on
constexpr std::string_view kRewriteFirsts = " !*+-./<=>~";

// Operator characters (after normalisation) and the sign codes they produce.
struct TCodeSign {
    unsigned char Code;
    char16_t Sign;
};

// clang-format off
constexpr TCodeSign kRelations[] = {
    {opNotEqual, scNotEqual},       {opGreaterEqual, scGreaterEqual}, {opLessEqual, scLessEqual},
    {opMuchGreater, scMuchGreater}, {opMuchLess, scMuchLess},         {opArrow, scArrow},
    {opAlmostEqual, scAlmostEqual}, {opIdentical, scIdentical},
    {opGreaterOrder, scGreaterSimilar}, {opLessOrder, scLessSimilar}, {opAsympEqual, scAsympEqual},
    {'<', scLess}, {'=', scEqual}, {'>', scGreater}, {'~', scTilde},
};
// The same four signs stand in kPrefixSigns. The place decides which table is used: after a
// complete term ParseSum reads a sum sign, at the start of a factor ParseFactor reads a prefix.
constexpr TCodeSign kSums[] = {
    {opPlusMinus, scPlusMinus}, {opMinusPlus, scMinusPlus}, {'+', scPlus}, {'-', scMinus}};
// Signs drawn as they are between factors. "*", "/" and opJuxtapose are absent because ParseTerm
// treats each in a branch of its own.
constexpr TCodeSign kProductSigns[] = {
    {opDivision, scDivision}, {opCross, scCross}, {opSlash, scSlash}, {opMiddleDot, scMiddleDot}};
// Prefix signs of a factor; "-" alone leaves the shape plain.
constexpr TCodeSign kPrefixSigns[] = {
    {opPlusMinus, scPlusMinus}, {opMinusPlus, scMinusPlus}, {'+', scPlus}, {'-', scMinus}};
// clang-format on

template <std::size_t N> char16_t FindSign(const TCodeSign (&table)[N], unsigned char c) {
    for (const TCodeSign& e : table)
        if (e.Code == c) return e.Sign;
    // 0 means no match and ends the loops of the infix levels, so no table may hold a sign of
    // value 0.
    return 0;
}

// The names the formula language gives the barred lambda and nabla beside the Greek letters.
struct TGreekSign {
    // Written in capitals, since it is compared with the result of UpperLatin.
    std::string_view Name;
    int Code;
};
constexpr TGreekSign kGreekSigns[] = {
    {"PLAMBDA", TParser::kGreekBarredLambda},
    {"NABLA", TParser::kGreekNabla},
};

enum TNamedSymbol {
    nsInf,
    nsPlank,
    nsNil,
    nsComma,
    nsConst,
    nsAsterix,
    nsMinus,
    nsParallel,
    nsPerpendicular,
    nsAngle,
    nsEmpty
};

struct TNamed {
    std::string_view Name;
    TNamedSymbol Kind;
};

constexpr TNamed kNamedSymbols[] = {
    {"INF", nsInf},     {"PLANK", nsPlank},       {"NIL", nsNil},
    {"COMMA", nsComma}, {"CONST", nsConst},       {"ASTERIX", nsAsterix},
    {"MINUS", nsMinus}, {"PARALLEL", nsParallel}, {"PERPENDICULAR", nsPerpendicular},
    {"ANGLE", nsAngle}, {"EMPTY", nsEmpty},
};

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Primes written with grave accents are capped like those of STROKES (refused beyond when
// strict).
constexpr int kMaxStrokes = 100;

} // namespace

// Group openers of a factor: the list mode inside and the closer required after it.
struct TGroup {
    unsigned char Opener;
    TListMode Mode;
    // Whether "," continues the list inside the group. With false, reading "(a,b)" stops at the
    // comma and the missing ")" is reported there; "!(a,b)" is read whole.
    bool Commas;
    char Closer;
    TErrorCode Error;
};

// The bar is both opener and closer. At the start of a factor it opens a group; after a complete
// factor no level accepts it, so the list ends and Expect takes it as the closer.
constexpr TGroup kGroups[] = {
    {opForcedRound, ListRound, true, ')', TErrorCode::ExpectRound},
    {'(', ListArgument, false, ')', TErrorCode::ExpectRound},
    {'[', ListSquare, true, ']', TErrorCode::ExpectSquare},
    {'{', ListBraces, true, '}', TErrorCode::ExpectBrace},
    {'|', ListBars, true, '|', TErrorCode::ExpectBar},
};

// Letters of code page 1251: 0xA8 and 0xB8 are Ё and ё, and 0xC0 to 0xFF are А to я. The argument
// must be unsigned, or these comparisons would fail for Cyrillic.
bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xA8 || c == 0xB8 || c >= 0xC0;
}

// Changes only a to z and leaves Cyrillic bytes alone, whatever the locale is.
std::string UpperLatin(const std::string& s) {
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return u;
}

// ---------------------------------------------------------------------------------------------
// Parser basics

void TParser::Expect(char closer, TErrorCode error) {
    if (Cur() != (unsigned char)closer) Fail(error, Pos);
    ++Pos;
}

// Goes once from left to right and never rescans its output, so "<<=" becomes opMuchLess followed
// by "=". For each output byte, sources receives the 0-based index in the input where it began:
// "a<=b" gives three bytes with sources 0, 1, 3.
std::string TParser::Normalize(const std::string& s, std::vector<int>* sources) {
    std::string out;
    out.reserve(s.size() + 1);
    auto from = [&](std::size_t index) {
        if (sources) sources->push_back(int(index));
    };
    std::size_t n = s.size(), i = 0;
    // The last character is left out because an operator needs at least two. It is copied after
    // the loop, unless a rewrite has already consumed it and i equals n.
    while (i + 1 < n) {
        const TRewrite* hit = nullptr;
        if (kRewriteFirsts.find(s[i]) != std::string_view::npos)
            for (const TRewrite& r : kRewrites) {
                // The index of the operator's last character is i + Follow.size(), which must lie
                // inside the text.
                if (r.First != s[i] || i + r.Follow.size() >= n) continue;
                if (std::string_view(s).substr(i + 1, r.Follow.size()) == r.Follow) {
                    hit = &r;
                    break;
                }
            }
        from(i);
        if (hit) {
            out += hit->Code;
            i += 1 + hit->Follow.size();
        } else {
            out += s[i++];
        }
    }
    if (i + 1 == n) {
        from(i);
        out += s[i];
    }
    return out;
}

// The operators rewritten by Normalize are bytes 1 to 20 of the same text, so a control
// character of the input would be read as one of them: the input may hold none.
void TParser::RefuseControlCharacters(const std::string& text) {
    // Tabs and line breaks are below 32 too, so they are refused along with the rest.
    auto control = std::find_if(text.begin(), text.end(), [](char c) {
        return (unsigned char)c < 32 || (unsigned char)c == 127;
    });
    if (control == text.end()) return;
    int written = int(control - text.begin());
    std::vector<int> sources;
    Normalize(text, &sources);
    // Read maps error positions from the normalised text back to the written one, so this one must
    // be given in normalised terms. A control character is part of no rewrite and has its own
    // entry in sources. For "a<=" and a tab, written is 3, its place in sources is 2, and the
    // thrown 3 is mapped back to 4.
    int position = int(std::find(sources.begin(), sources.end(), written) - sources.begin());
    throw EIncorrectExpr(TErrorCode::InvalidChar, position + 1); // mapped back as any error
}

PExpr TParser::Build(const std::string& text, bool strict) {
    // Positions are ints; a text this long is no formula anybody types.
    Stop = 0;
    // The position -1 marks an error of the whole text; Read passes such errors on unchanged.
    if (text.size() > kMaxTextLength) Fail(TErrorCode::TooLong, -1);
    // Must run before Normalize: afterwards a control character could not be told from an operator
    // code.
    RefuseControlCharacters(text);
    Text = Normalize(text);
    // The blank is an end mark that no operator or factor accepts, so each level stops on it
    // without testing for the end.
    Text += ' ';
    // Positions are 1-based, hence the "- 1" wherever Text is indexed directly.
    Pos = 1;
    Depth = 0;
    RereadDepth = 0;
    // Reset here because an error thrown while a subscript was being read leaves it false.
    PostfixEnabled = true;
    Strict = strict;
    PExpr root = ParseList(ListChain, true).Release();
    // Reading stops at the appended blank when the whole formula was read.
    Stop = Pos < Length() ? Pos : 0;
    return root;
}

// pos counts in the normalised text, not in the text as written.
bool TParser::BlanksFrom(int pos) const {
    for (int i = pos; i <= Length(); ++i)
        if (Ch(i) != ' ') return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lists and infix levels

TChain TParser::Wrap(TListMode mode, TChain chain, TShape shape) {
    // Taken before the chain is moved from in the cases below.
    bool several = chain.Several();
    switch (mode) {
    case ListChain:
        if (several) return Node<TExprChain>(std::move(chain));
        break;
    case ListRound:
        return Node<TExprRound>(std::move(chain));
    case ListArgument:
        return Rules.RoundGroup(std::move(chain));
    case ListBase:
        // A base of several nodes becomes one node, so that what follows applies to all of it. A
        // single node gets visible round brackets unless its shape is plain, as with a fraction,
        // which ParseTerm marks compound.
        if (several) return Node<TExprBase>(std::move(chain));
        if (shape != ShapePlain)
            return Node<TExprBracketed>(std::move(chain), TBracketKind::Round, TBracketKind::Round);
        break;
    case ListBars:
        return Node<TExprBracketed>(std::move(chain), TBracketKind::Bar, TBracketKind::Bar);
    case ListSquare:
        return Node<TExprBracketed>(std::move(chain), TBracketKind::Square, TBracketKind::Square);
    case ListBraces:
        return Node<TExprBracketed>(std::move(chain), TBracketKind::Brace, TBracketKind::Brace);
    case ListPlain:
        break;
    }
    return chain;
}

TChain TParser::ParseList(TListMode mode, bool commas) {
    // A group or argument list inside a subscript operand reads its own postfix operators:
    // only the operand's outer factor leaves them to the base (x_1^2).
    struct TPostfixOn {
        explicit TPostfixOn(bool& flag) : Flag(flag), Saved(flag) { Flag = true; }
        // Restores the flag on every way out, including an error thrown inside the list.
        ~TPostfixOn() { Flag = Saved; }
        bool& Flag;
        bool Saved;
    } postfixOn(PostfixEnabled);
    TItem first = ParseRelation();
    TChain chain = std::move(first.Chain);
    TShape shape = first.Shape;
    for (;;) {
        unsigned char c = Cur();
        // Without commas the "," is left unread for the caller, who may want it as an argument
        // separator or report a missing closer.
        if (c != opJoin && !(c == ',' && commas)) break;
        ++Pos;
        // Blanks are skipped only after a comma. The blanks of a join are already part of opJoin,
        // and a blank elsewhere ends the reading.
        if (c == ',')
            while (Cur() == ' ' && Pos < Length() - 1)
                ++Pos;
        TItem item = ParseRelation();
        // The shape of the last item is enough, since Wrap looks at the shape only for a chain
        // that is not several nodes.
        shape = item.Shape;
        if (c == ',') {
            chain.Append(std::make_unique<TExprComma>());
            chain.Append(std::make_unique<TExprSpace>(kListSpace));
        }
        chain.Append(std::move(item.Chain));
    }
    return Wrap(mode, std::move(chain), shape);
}

// Relations are not nested: "a<b<c" becomes one flat chain of operands and signs, in the order
// read.
TItem TParser::ParseRelation() {
    TItem first = ParseSum();
    TChain chain = std::move(first.Chain);
    while (char16_t sign = FindSign(kRelations, Cur())) {
        ++Pos;
        TItem next = ParseSum();
        chain.Append(std::make_unique<TExprSign>(sign));
        chain.Append(std::move(next.Chain));
    }
    // A sign read here makes the chain several nodes and thus compound. A single node passes on
    // the shape it got from the level below.
    TShape shape = chain.Several() ? ShapeCompound : first.Shape;
    return {std::move(chain), shape};
}

TItem TParser::ParseSum() {
    TItem first = ParseTerm();
    TChain chain = std::move(first.Chain);
    while (char16_t sign = FindSign(kSums, Cur())) {
        ++Pos;
        TItem term = ParseTerm();
        // Two signs in a row would be hard to read, so a term that starts with a drawn prefix is
        // bracketed: "a++b" becomes a+(+b). The first term is not tested, having no sign before
        // it.
        if (term.Shape == ShapeSigned) {
            term.Chain = Node<TExprBracketed>(std::move(term.Chain), TBracketKind::Round,
                                              TBracketKind::Round);
        }
        chain.Append(std::make_unique<TExprSign>(sign));
        chain.Append(std::move(term.Chain));
    }
    TShape shape = chain.Several() ? ShapeCompound : first.Shape;
    return {std::move(chain), shape};
}

// Collects a whole product in two parts. What follows "/" goes to the denominator, everything else
// to the numerator wherever it stands: "a/b*c/d" becomes one fraction with a and c above, b and d
// below.
TItem TParser::ParseTerm() {
    TItem first = ParseFactor();
    TShape shape = first.Shape;
    bool oneFactor = true;
    TProduct num = TProduct::Of(std::move(first.Chain)), den;
    for (;;) {
        unsigned char c = Cur();
        // A drawn sign extends the numerator even after a "/": "a/b*+c" has a×c above and b below.
        if (char16_t sign = FindSign(kProductSigns, c)) {
            ++Pos;
            TItem x = ParseFactor();
            shape = x.Shape;
            num.Chain.Append(std::make_unique<TExprSign>(sign));
            num.Chain.Append(std::move(x.Chain));
        } else if (c == opJuxtapose) {
            // The factors are put side by side with no sign and without asking MultiplyInto, which
            // handles a plain "*".
            ++Pos;
            num.Chain.Append(ParseFactor().Chain);
        } else if (c == '*') {
            ++Pos;
            Rules.MultiplyInto(num, ParseFactor().Chain);
        } else if (c == '/') {
            ++Pos;
            Rules.MultiplyInto(den, ParseFactor().Chain);
        } else {
            break;
        }
        oneFactor = false;
    }
    // An empty denominator means no "/" was read, so there is no fraction to build.
    if (!den.Chain.Head) {
        // A lone factor keeps its shape, so that a signed factor is bracketed after a sum sign.
        TShape s = (oneFactor || !num.Chain.Several()) ? shape : ShapePlain;
        return {std::move(num.Chain), s};
    }
    return {Rules.Fraction(std::move(num.Chain), std::move(den.Chain)), ShapeCompound};
}

// ---------------------------------------------------------------------------------------------
// Factors

TItem TParser::ParseFactor() {
    // Groups, prefix signs, subscripts and powers all recurse through this method, so this one
    // guard bounds the depth of the parser's recursion.
    TNestingGuard guard(Depth, kMaxDepth, Pos);
    TItem r;
    unsigned char c = Cur();
    if (char16_t sign = FindSign(kPrefixSigns, c)) {
        ++Pos;
        // The operand is read together with its postfix operators, so "-x^2" is the minus of x^2,
        // not the square of -x.
        TItem operand = ParseFactor();
        r.Chain.Append(std::make_unique<TExprSign>(sign));
        r.Chain.Append(std::move(operand.Chain));
        r.Shape = c == '-' ? ShapePlain : ShapeSigned;
    } else if (c == opEllipsis) {
        ++Pos;
        r.Chain.Append(std::make_unique<TExprExtSymbol>(syEllipsis));
    } else if (const TGroup* g = FindGroup(c)) {
        ++Pos;
        r.Chain = ParseList(g->Mode, g->Commas);
        Expect(g->Closer, g->Error);
        // Set only for "(" groups that yield a single node. The forced form "!(" uses ListRound
        // and does not count.
        r.InRoundBrackets = g->Mode == ListArgument && !r.Chain.Several();
    } else if (IsDigit(c)) {
        r.Chain = ReadNumber(false);
    } else if (c == '#') {
        ++Pos;
        // Checked here because ReadNumber expects a digit at Pos; "#" is no number on its own.
        if (!IsDigit(Cur())) Fail(TErrorCode::ExpectDigit, Pos);
        r.Chain = ReadNumber(true);
    } else if (c == '_') {
        // At the start of a factor "_" puts a vector accent on its operand; after a factor
        // ParsePostfix reads it as a subscript. In "_a^2" the accent receives a^2, as the operand
        // has taken the power already.
        ++Pos;
        TItem operand = ParseFactor();
        r.Shape = operand.Shape;
        r.Chain = Rules.AddAccent(std::move(operand.Chain), ckVector, 0);
    } else if (IsLetter(c)) {
        r = ParseName();
    } else {
        // A missing operand ends here as well: in "a+" the appended blank is found at position 3,
        // which is the length of the text plus 1.
        Fail(TErrorCode::InvalidChar, Pos);
    }
    ParsePostfix(r);
    return r;
}

const TGroup* TParser::FindGroup(unsigned char c) {
    for (const TGroup& g : kGroups)
        if (g.Opener == c) return &g;
    return nullptr;
}

void TParser::ParsePostfix(TItem& r) {
    // The flag is off while the outer factor of a subscript is read. The operators then stay
    // unread until control is back in the loop of the base.
    while (PostfixEnabled) {
        unsigned char c = Cur();
        if (c == '!') {
            ++Pos;
            Rules.Factorial(r);
        } else if (c == '^' || c == '_') {
            ++Pos;
            bool sub = c == '_';
            // The operand of "_" leaves its postfix operators to the base: x_1^2.
            if (sub) PostfixEnabled = false;
            // After "^" the operand keeps its own postfix operators, so "x^2^3" is x to the power
            // 2^3. After "_" it does not, so in "x_1^2" the power goes to the indexed x.
            TItem e = ParseFactor();
            // Plain true is right here, as the loop runs only while the flag is true.
            PostfixEnabled = true;
            if (sub)
                Rules.Index(r, std::move(e.Chain));
            else
                Rules.Power(r, std::move(e.Chain));
        } else if (c == kPrime) {
            ++Pos;
            int n = 1;
            // All adjacent primes are consumed even past the limit, so a lenient reading draws
            // kMaxStrokes of them and goes on. A strict one fails at the first prime too many, the
            // 101st.
            for (; Cur() == kPrime; ++Pos) {
                if (Strict && n == kMaxStrokes)
                    throw LimitError(TLimit::Primes, 0, kMaxStrokes, Pos);
                n = std::min(n + 1, kMaxStrokes);
            }
            Rules.Primes(r, n);
        } else {
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Numbers and names

int TParser::ScanReal(int pos, bool sign, bool& negativeExp) const {
    // Returns the length of the number at pos, or 0 if none starts there, and moves nothing. A
    // digit must come first: "5." is a number of length 2, ".5" is none.
    int i = pos;
    negativeExp = false;
    if (sign && (Ch(i) == '+' || Ch(i) == '-')) ++i;
    if (!IsDigit(Ch(i))) return 0;
    while (IsDigit(Ch(i)))
        ++i;
    if (Ch(i) == '.') {
        ++i;
        while (IsDigit(Ch(i)))
            ++i;
    }
    // Kept as the result in case the exponent turns out to have no digits.
    int length = i - pos;
    if (Ch(i) == 'E' || Ch(i) == 'e') {
        int j = i + 1;
        bool minus = false;
        if (Ch(j) == '+' || Ch(j) == '-') minus = Ch(j++) == '-';
        // An "E" without digits is not part of the number: "2e" has length 1, while "2e-3" has
        // length 4 and sets negativeExp.
        if (IsDigit(Ch(j))) {
            while (IsDigit(Ch(j)))
                ++j;
            length = j - pos;
            negativeExp = minus;
        }
    }
    // the whole number is measured first, so that its digits are never read as two numbers
    if (length > kMaxNumberLength) Fail(TErrorCode::TooBig, pos);
    return length;
}

long double TParser::ConvertReal(int pos, int length, bool negativeExp) const {
    std::string_view s(Text.data() + pos - 1, std::size_t(length));
    // std::from_chars accepts a leading minus but not a plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long double value = 0;
    // from_chars reports overflow and underflow with the same code. The sign of the exponent tells
    // them apart: "1e-5000" is too small, "1e5000" too big.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // below the smallest real a number would be drawn as 0
    if (ec == std::errc::result_out_of_range)
        Fail(negativeExp ? TErrorCode::TooSmall : TErrorCode::TooBig, pos);
    // The conversion must use up every character ScanReal measured.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        Fail(TErrorCode::TooBig, pos);
    return value;
}

TChain TParser::ReadNumber(bool expForm) {
    bool negativeExp = false;
    int start = Pos;
    // No sign is accepted here, because ParseFactor reads it as a prefix operator of its own.
    int length = ScanReal(Pos, false, negativeExp);
    long double value = ConvertReal(start, length, negativeExp);
    Pos += length;
    return TChain::Of(std::make_unique<TExprNumber>(value, expForm), 1);
}

// Returns the index where the trailing digits begin, or the length if there are none: 1 for "x12",
// 3 for "a1b2". It never returns 0 for a non-empty name, so the part before the digits is not
// empty.
std::size_t TParser::DigitTail(const std::string& name) {
    std::size_t k = name.size();
    while (k > 1 && IsDigit((unsigned char)name[k - 1]))
        --k;
    return k;
}

TItem TParser::ParseName() {
    int start = Pos;
    while (Pos < Length() && (IsLetter(Cur()) || IsDigit(Cur())))
        ++Pos;
    std::string name = Text.substr(std::size_t(start - 1), std::size_t(Pos - start));
    unsigned char next = Cur();
    // A bracket directly after the name makes a call, and the name is passed on with its digits:
    // "log2(x)" calls "log2". The digits become a subscript only when no bracket follows.
    if (next == '(' || next == opForcedRound) {
        ++Pos;
        TItem r;
        r.Chain = ParseCall(name, r.Shape, next == opForcedRound);
        Expect(')', TErrorCode::ExpectRound);
        return r;
    }
    std::size_t cut = DigitTail(name);
    if (cut == name.size()) return {MakeNameAtom(name), ShapePlain};
    // The subscript of a plain name is a 32-bit integer.
    std::int64_t k = 0;
    for (std::size_t i = cut; i < name.size(); ++i) {
        k = k * 10 + (name[i] - '0');
        // Tested after every digit, so k is at most 2147483647 before the next multiplication and
        // the 64-bit value cannot overflow. The error points to the first digit: position 2 for
        // "x3000000000".
        if (k > std::numeric_limits<std::int32_t>::max())
            Fail(TErrorCode::TooBig, start + int(cut));
    }
    TChain atom = MakeNameAtom(name.substr(0, cut));
    return {Node<TExprIndex>(std::move(atom), Atom<TExprNumber>((long double)k, false), nullptr),
            ShapePlain};
}

int TParser::GreekCode(const std::string& name) {
    // a name in any case is the letter; its first letter small, the small letter
    bool small = !name.empty() && name[0] >= 'a' && name[0] <= 'z';
    std::string upper = UpperLatin(name);
    auto named = [&upper](std::string_view capital) {
        return std::equal(capital.begin(), capital.end(), upper.begin(), upper.end(),
                          [](char a, char b) { return a == b || a - 'a' + 'A' == b; });
    };
    for (const TGreekLetter& g : kGreekLetters)
        if (named(g.Capital)) return int(g.Code + (small ? kGreekSmallOffset : 0));
    // For these signs the case of the first letter makes no difference, unlike for the letters
    // above.
    for (const TGreekSign& g : kGreekSigns)
        if (g.Name == upper) return g.Code;
    return 0;
}

// The order decides what a name means: Greek first, then the named symbols in any case, and last
// an ordinary name. The name must not be empty, as its first character is read below.
TChain TParser::MakeNameAtom(const std::string& name) {
    if (int g = GreekCode(name)) {
        if (g == kGreekBarredLambda) return TChain::Of(std::make_unique<TExprLambda>(), 1);
        if (g == kGreekNabla) return TChain::Of(std::make_unique<TExprNabla>(), 1);
        return TChain::Of(std::make_unique<TExprExtSymbol>(char16_t(g)), 1);
    }
    std::string upper = UpperLatin(name);
    for (const TNamed& s : kNamedSymbols) {
        if (s.Name != upper) continue;
        TChain c;
        switch (s.Kind) {
        case nsInf:
            c.Append(std::make_unique<TExprExtSymbol>(syInfinity));
            break;
        case nsPlank:
            c.Append(std::make_unique<TExprPlank>());
            break;
        case nsNil:
            c.Append(std::make_unique<TExprClass>());
            break;
        case nsComma:
            c.Append(std::make_unique<TExprComma>());
            break;
        case nsConst:
            // Uses the name as typed, not the capitals it was matched with, so "const" stays
            // small.
            c.Append(std::make_unique<TExprSimple>(name));
            c.Append(std::make_unique<TExprSpace>(3));
            break;
        case nsAsterix:
            c.Append(std::make_unique<TExprAsterix>());
            break;
        case nsMinus:
            c.Append(std::make_unique<TExprExtSymbol>(scMinus));
            break;
        case nsParallel:
            c.Append(std::make_unique<TExprSign>(scParallel));
            break;
        case nsPerpendicular:
            c.Append(std::make_unique<TExprSign>(scPerpendicular));
            break;
        case nsAngle:
            c.Append(std::make_unique<TExprSign>(scAngle));
            break;
        case nsEmpty:
            c.Append(std::make_unique<TExprEmpty>());
            break;
        }
        return c;
    }
    unsigned char first = (unsigned char)name[0];
    bool latin = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    // The first letter decides the node: Latin names become variables, names starting with a
    // Cyrillic letter become simple text.
    if (latin) return TChain::Of(std::make_unique<TExprVar>(name), 1);
    return TChain::Of(std::make_unique<TExprSimple>(name), 1);
}

// ---------------------------------------------------------------------------------------------
// Commas

bool TParser::SkipComma() {
    // Pos does not move when there is no comma, so a caller can go on to test for something else.
    if (Cur() != ',') return false;
    ++Pos;
    while (Cur() == ' ' && Pos < Length())
        ++Pos;
    return true;
}

void TParser::RequireComma() {
    if (!SkipComma()) Fail(TErrorCode::ExpectComma, Pos);
}

// ---------------------------------------------------------------------------------------------
// The translator object

struct TExprBuilder::TState : TParser {};

TExprBuilder::TExprBuilder() : FState(std::make_unique<TState>()) {}

// Defined here and not in the header because unique_ptr needs the complete TState to delete it.
TExprBuilder::~TExprBuilder() = default;

PExpr TExprBuilder::BuildExpr(const std::string& text1251) {
    return Read(text1251, false);
}

PExpr TExprBuilder::Read(const std::string& text1251, bool strict) {
    // Cleared first, so a reading that throws leaves no position from an earlier one.
    FUnread = 0;
    try {
        PExpr root = FState->Build(text1251, strict);
        // Unread counts in the normalised text. A 0 passes through WrittenPosition unchanged.
        FUnread = TParser::WrittenPosition(text1251, FState->Unread());
        return root;
    } catch (const EIncorrectExpr& e) {
        // An error without a position has nothing to map.
        if (e.Position() < 1) throw;
        throw e.At(TParser::WrittenPosition(text1251, e.Position()));
    }
}

int TExprBuilder::UnreadPosition() const {
    return FUnread;
}

PExpr TExprBuilder::BuildExprStrict(const std::string& text1251) {
    PExpr root = Read(text1251, true);
    // Two counts are in play: BlanksFrom needs the position in the normalised text, the error
    // needs FUnread, which is already mapped to the text as written.
    if (int unread = FState->Unread(); unread > 0 && !FState->BlanksFrom(unread))
        throw EIncorrectExpr::NotReadToEnd(FUnread);
    return root;
}

int TParser::WrittenPosition(const std::string& text, int position) {
    // A text over the limit was refused before it was normalised, so there is nothing to map.
    if (position < 1 || text.size() > kMaxTextLength) return position;
    std::vector<int> sources;
    // Normalises again just to obtain the sources. For "a<=b", position 3 is looked up as
    // sources[2], which is 3, and gives 4.
    Normalize(text, &sources);
    std::size_t k = std::size_t(position - 1);
    if (k < sources.size()) return sources[k] + 1;
    // past the end: the blank appended to the text, and beyond
    return int(text.size() + (k - sources.size()) + 1);
}

} // namespace mathpic::translator
