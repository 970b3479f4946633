// Keyword constructs (SQRT(x), MATRIX(...), ...) and function calls (sin(x), f1(x)).
#include "translator/expr_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace mathpic::translator {

using namespace engine;

namespace {

struct TBracketChar {
    unsigned char Char;
    std::uint8_t Kind;
};

constexpr TBracketChar kLeftBrackets[] = {
    {'(', bkRound}, {'[', bkSquare}, {'{', bkBrace}, {'|', bkBar}, {'0', bkNone}};
constexpr TBracketChar kRightBrackets[] = {
    {')', bkRound}, {']', bkSquare}, {'}', bkBrace}, {'|', bkBar}, {'0', bkNone}};

template <std::size_t N>
const TBracketChar* FindBracket(const TBracketChar (&t)[N], unsigned char c) {
    for (const TBracketChar& b : t)
        if (b.Char == c) return &b;
    return nullptr;
}

// Ranges the counts written in a formula are clamped to (a strict reading refuses a count
// beyond them): beyond them no picture is sensible, and the metrics computed from them must
// stay far inside 32 bits.
constexpr int kMaxSpace = 1000;
constexpr int kMaxDots = 100;
constexpr int kMaxSigns = 100;
constexpr int kMaxCells = 1000;
constexpr int kMinPrecision = 2; // fewer significant digits are drawn as two
constexpr int kMaxPrecision = 18;
constexpr int kMaxMinExp = 1000;

} // namespace

// ---------------------------------------------------------------------------------------------
// Argument readers

int TParser::ReadInteger(bool& found) {
    int i = Pos;
    bool negative = false;
    if (Ch(i) == '+' || Ch(i) == '-') negative = Ch(i++) == '-';
    found = Ch(i) >= '0' && Ch(i) <= '9';
    if (!found) return 0;
    // Saturates: a count beyond 32 bits is clamped by the caller like any large one.
    std::int64_t v = 0;
    for (; Ch(i) >= '0' && Ch(i) <= '9'; ++i)
        v = std::min<std::int64_t>(v * 10 + (Ch(i) - '0'), std::int64_t(1) << 32);
    if (i - Pos > kMaxNumberLength) Fail(TErrorCode::TooBig, Pos);
    Pos = i;
    if (negative) v = -v;
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()));
}

int TParser::Bounded(int value, int low, int high, int position) const {
    if (Strict && (value < low || value > high)) {
        // a range open below is no range a reader needs named
        bool open = low == std::numeric_limits<int>::min();
        throw LimitError(open ? TLimit::AtMost : TLimit::Range, low, high, position);
    }
    return std::clamp(value, low, high);
}

int TParser::ReadCount(int low, int high) {
    bool found = false;
    int start = Pos;
    return Bounded(ReadInteger(found), low, high, start);
}

int TParser::RequireInteger(int low, int high) {
    bool found = false;
    int start = Pos;
    int v = ReadInteger(found);
    if (!found) Fail(TErrorCode::ExpectNumber, Pos);
    return Bounded(v, low, high, start);
}

long double TParser::ReadReal(bool& found) {
    bool negativeExp = false;
    int length = ScanReal(Pos, true, negativeExp);
    found = length > 0;
    if (!found) return 0;
    long double v = ConvertReal(Pos, length, negativeExp);
    Pos += length;
    return v;
}

std::string TParser::ReadText() {
    std::string t;
    if (Cur() == '"') {
        ++Pos;
        for (;;) {
            if (Pos >= Length()) Fail(TErrorCode::Unterminated, -1);
            if (Cur() == '"') {
                if (Ch(Pos + 1) != '"') {
                    ++Pos;
                    return t;
                }
                ++Pos; // a doubled quotation mark stands for one
            }
            t += char(Cur());
            ++Pos;
        }
    }
    for (;;) {
        if (Pos >= Length()) Fail(TErrorCode::Unterminated, -1);
        if (Cur() == ')') return t;
        t += char(Cur());
        ++Pos;
    }
}

TChain TParser::ReadLines(int most, TLimit limit) {
    TChain lines = Arg(ListChain);
    for (int count = 1; SkipComma(); ++count) {
        if (Strict && most >= 0 && count >= most) throw LimitError(limit, 0, most, Pos);
        lines.Append(Arg(ListChain));
    }
    return lines;
}

TChain TParser::Forced(TChain x, bool forced) {
    if (!forced) return x;
    if (!x.Several())
        if (auto* a = dynamic_cast<TExprArgument*>(x.Head.get())) {
            a->ForceBrackets();
            return x;
        }
    return Node<TExprRound>(x.Height + 1, x.Release());
}

TChain TParser::ReadOrderTwice(TChain& second) {
    TNestingGuard guard(RereadDepth, kMaxReread, Pos);
    int start = Pos;
    TChain first = Arg(ListChain);
    Pos = start;
    second = Arg(ListChain);
    return first;
}

// ---------------------------------------------------------------------------------------------
// The keyword table

namespace {

// How a derivative keyword is drawn, the Variant of its keyword row: a differential (a space,
// d and the variable) or a ratio, where its order n goes, and whether ∂ stands for d.
enum TDerivativeForm : int {
    dfDifferential = 0,      // DIFF(x,n): d xⁿ
    dfDifferentialOrder = 1, // DIFFN(x,n): dⁿ x
    dfRatio = 2,             // DIFFR(x,n): dⁿ over d xⁿ
    dfRatioOf = 3,           // DIFFRF(f,x,n): dⁿf over d xⁿ
    dfShape = 3,             // the bits of the four forms above
    dfPartial = 4,           // ∂ in place of d
};

TChain DSign(bool partial) {
    if (partial) return TChain::Of(std::make_unique<TExprExtSymbol>(syPartial), 1);
    return TChain::Of(std::make_unique<TExprVar>("d"), 1);
}

} // namespace

std::span<const TKeyword> TParser::Keywords() {
    constexpr TOperand L0{okList, ListPlain}, L1{okList, ListChain}, L3{okList, ListArgument},
        L4{okList, ListBase}, L5{okList, ListBars};
    // Count operands with their ranges (kMaxSpace and the others, above).
    // A matrix of no cells draws nothing: strictly, each side holds one cell at least. INTM
    // draws ∫∫…∫ for every count of 0 and below.
    constexpr int kNoLow = std::numeric_limits<int>::min();
    constexpr TOperand Space{okCount, 0, -kMaxSpace, kMaxSpace, -kMaxSpace},
        Cells{okCount, 0, 0, kMaxCells, 1}, Signs{okCount, 0, kNoLow, kMaxSigns, kNoLow};
    using P = TParser;
    // In the order in which they are compared. Operands are read first, with a comma between
    // each two; the builder reads what follows them (optional parts, texts, lines). Forcing
    // (NAME!(...)) shows round brackets around the operand it names.
    // clang-format off
    static constexpr TKeyword kKeywords[] = {
        // name        operands    forcing     shape          builder              variant
        {"SQRT",      {L1},        fgNone,     ShapePlain,    &P::BuildRoot},
        {"SQR",       {L4},        fgNone,     ShapeCompound, &P::BuildSquare},
        {"LOG",       {L1, L3},    fgSecond,   ShapePlain,    &P::BuildLog},
        {"ABS",       {L5},        fgNone,     ShapePlain,    &P::BuildOperand},
        {"POW",       {L4, L1},    fgNone,     ShapeCompound, &P::BuildPower},
        {"ROOT",      {L1, L1},    fgNone,     ShapePlain,    &P::BuildRoot},
        {"IND",       {L4, L1},    fgNone,     ShapePlain,    &P::BuildIndex},
        {"LIM",       {L1, L3},    fgFirst,    ShapeCompound, &P::BuildLimit},
        {"FUNC",      {L1, L0},    fgArgument, ShapePlain,    &P::BuildFunc},
        {"SPACE",     {Space},     fgNone,     ShapePlain,    &P::BuildSpace},
        {"DIFF",      {L4},        fgNone,     ShapePlain,    &P::BuildDerivative, dfDifferential},
        {"PDIFF",     {L4},        fgNone,     ShapePlain,    &P::BuildDerivative, dfDifferential | dfPartial},
        {"DIFFN",     {L4},        fgNone,     ShapePlain,    &P::BuildDerivative, dfDifferentialOrder},
        {"PDIFFN",    {L4},        fgNone,     ShapePlain,    &P::BuildDerivative, dfDifferentialOrder | dfPartial},
        {"DIFFR",     {L4},        fgNone,     ShapePlain,    &P::BuildDerivative, dfRatio},
        {"PDIFFR",    {L4},        fgNone,     ShapePlain,    &P::BuildDerivative, dfRatio | dfPartial},
        {"DIFFRF",    {L4, L4},    fgNone,     ShapePlain,    &P::BuildDerivative, dfRatioOf},
        {"PDIFFRF",   {L4, L4},    fgNone,     ShapePlain,    &P::BuildDerivative, dfRatioOf | dfPartial},
        {"STRING",    {},          fgNone,     ShapePlain,    &P::BuildString},
        {"STROKES",   {L4},        fgNone,     ShapeCompound, &P::BuildStrokes},
        {"FACT",      {L4},        fgNone,     ShapeCompound, &P::BuildFactorial},
        {"AT",        {L3, L1},    fgNone,     ShapePlain,    &P::BuildAtValue},
        {"LINE",      {L1},        fgNone,     ShapePlain,    &P::BuildAccent,     ckOverline},
        {"VECT",      {L1},        fgNone,     ShapePlain,    &P::BuildAccent,     ckVector},
        {"CAP",       {L1},        fgNone,     ShapePlain,    &P::BuildAccent,     ckHat},
        {"TILDE",     {L1},        fgNone,     ShapePlain,    &P::BuildAccent,     ckTilde},
        {"POINTS",    {L1},        fgNone,     ShapePlain,    &P::BuildAccent,     ckDots},
        {"STANDL",    {},          fgNone,     ShapePlain,    &P::BuildStand,      saLeft},
        {"STANDC",    {},          fgNone,     ShapePlain,    &P::BuildStand,      saCentre},
        {"STANDR",    {},          fgNone,     ShapePlain,    &P::BuildStand,      saRight},
        {"MATRIX",    {Cells, Cells}, fgNone,  ShapePlain,    &P::BuildMatrix},
        {"SUMMA",     {L3},        fgFirst,    ShapePlain,    &P::BuildBigOperator, boSumma},
        {"PROD",      {L3},        fgFirst,    ShapePlain,    &P::BuildBigOperator, boProd},
        {"CIRC",      {L3},        fgFirst,    ShapePlain,    &P::BuildBigOperator, boCirc},
        {"INT",       {L3},        fgFirst,    ShapePlain,    &P::BuildBigOperator, boIntegral},
        {"INTM",      {Signs, L3}, fgSecond,   ShapePlain,    &P::BuildBigOperator, boIntegral},
        {"CASE",      {},          fgNone,     ShapePlain,    &P::BuildCase},
        {"COMMA",     {Space},     fgNone,     ShapePlain,    &P::BuildComma},
        {"BRACKETS",  {},          fgNone,     ShapePlain,    &P::BuildBrackets},
        {"SYSTEM",    {},          fgNone,     ShapePlain,    &P::BuildSystem},
        {"NUM",       {},          fgNone,     ShapePlain,    &P::BuildNum},
        {"SYMBOL",    {},          fgNone,     ShapePlain,    &P::BuildSymbol},
        {"ANGLE",     {},          fgNone,     ShapePlain,    &P::BuildAngle},
    };
    // clang-format on
    return kKeywords;
}

const TKeyword* TParser::FindKeyword(const std::string& upper) {
    for (const TKeyword& k : Keywords())
        if (k.Name == upper) return &k;
    return nullptr;
}

TChain TParser::ParseCall(const std::string& name, int& shape, bool forced) {
    const TKeyword* keyword = FindKeyword(UpperLatin(name));
    shape = ShapePlain;
    if (!keyword) return ParseFunctionCall(name, forced);
    TCall call{*keyword, name, forced, {}, {}};
    int chains = 0, counts = 0;
    for (int i = 0; i < kMaxOperands && keyword->Operands[i].Kind != okNone; ++i) {
        if (i > 0) RequireComma();
        const TOperand& operand = keyword->Operands[i];
        if (operand.Kind == okCount) {
            call.Counts[counts++] =
                ReadCount(Strict ? operand.StrictLow : operand.Low, operand.High);
            continue;
        }
        TChain x = Arg(operand.Mode);
        if (keyword->Forcing == i) x = Forced(std::move(x), forced);
        call.Chains[chains++] = std::move(x);
    }
    shape = keyword->Shape;
    return (this->*keyword->Build)(call);
}

// ---------------------------------------------------------------------------------------------
// Builders: each gets the operands its row names and reads the rest of its arguments.

TChain TParser::BuildRoot(TCall& c) {
    // ROOT(n,x): the index comes first.
    bool indexed = c.Chains[1].Head != nullptr;
    TChain& x = indexed ? c.Chains[1] : c.Chains[0];
    TChain n = indexed ? std::move(c.Chains[0]) : TChain();
    return Rules.Root(std::move(x), std::move(n));
}

TChain TParser::BuildSquare(TCall& c) {
    return Rules.AddSuperscript(std::move(c.Chains[0]), Atom<TExprNumber>(2.0L, false));
}

TChain TParser::BuildLog(TCall& c) {
    TChain& base = c.Chains[0];
    TChain& y = c.Chains[1];
    TChain function = Node<TExprIndex>(base.Height + 1, std::make_unique<TExprFuncName>(c.Name),
                                       base.Release(), PExpr());
    int h = std::max(function.Height, y.Height) + 1;
    return Node<TExprCommonFunc>(h, function.Release(), y.Release());
}

TChain TParser::BuildOperand(TCall& c) {
    return std::move(c.Chains[0]);
}

TChain TParser::BuildPower(TCall& c) {
    return Rules.AddSuperscript(std::move(c.Chains[0]), std::move(c.Chains[1]));
}

TChain TParser::BuildIndex(TCall& c) {
    return Rules.AddSubscript(std::move(c.Chains[0]), std::move(c.Chains[1]));
}

TChain TParser::BuildLimit(TCall& c) {
    return Rules.Limit(std::move(c.Chains[0]), std::move(c.Chains[1]));
}

TChain TParser::BuildFunc(TCall& c) {
    TChain& f = c.Chains[0];
    TChain& args = c.Chains[1];
    while (SkipComma()) {
        args.Append(std::make_unique<TExprComma>());
        args.Append(Arg(ListPlain));
    }
    int h = std::max(f.Height, args.Height + 1) + 1;
    auto argument = std::make_unique<TExprArgument>(args.Release());
    if (c.Forced && c.Keyword.Forcing == fgArgument) argument->ForceBrackets();
    return Node<TExprCommonFunc>(h, f.Release(), std::move(argument));
}

TChain TParser::BuildSpace(TCall& c) {
    return Atom<TExprSpace>(c.Counts[0]);
}

TChain TParser::BuildDerivative(TCall& c) {
    int form = c.Keyword.Variant & dfShape;
    bool partial = (c.Keyword.Variant & dfPartial) != 0;
    auto power = [this](TChain base, TChain n) {
        int h = std::max(base.Height, n.Height) + 1;
        return Node<TExprIndex>(h, base.Release(), PExpr(), n.Release());
    };
    auto group = [this](TChain a, TChain b) {
        a.Append(std::move(b));
        return Node<TExprChain>(a.Height + 1, a.Release());
    };
    bool ofFunction = form == dfRatioOf;
    TChain f = ofFunction ? std::move(c.Chains[0]) : TChain();
    TChain x = std::move(ofFunction ? c.Chains[1] : c.Chains[0]);
    bool ordered = SkipComma();
    TChain result;
    switch (form) {
    case dfDifferential:
        result = Atom<TExprSpace>(4);
        result.Append(DSign(partial));
        result.Append(ordered ? power(std::move(x), Arg(ListChain)) : std::move(x));
        break;
    case dfDifferentialOrder:
        result = Atom<TExprSpace>(4);
        result.Append(ordered ? power(DSign(partial), Arg(ListBase)) : DSign(partial));
        result.Append(std::move(x));
        break;
    case dfRatio:
    case dfRatioOf: {
        // The order stands twice, over both d's: its text is read twice.
        TChain top, bottom;
        if (ordered) {
            TChain n2;
            TChain n1 = ReadOrderTwice(n2);
            top = power(DSign(partial), std::move(n1));
            bottom = group(DSign(partial), power(std::move(x), std::move(n2)));
        } else {
            top = DSign(partial);
            bottom = group(DSign(partial), std::move(x));
        }
        if (ofFunction) top = group(std::move(top), std::move(f));
        int h = std::max(top.Height, bottom.Height) + 1;
        result = Node<TExprRatio>(h, top.Release(), bottom.Release());
        break;
    }
    }
    return result;
}

TChain TParser::BuildString(TCall&) {
    return Atom<TExprSimple>(ReadText());
}

TChain TParser::BuildStrokes(TCall& c) {
    int n = SkipComma() ? ReadCount(0, kMaxDots) : 1;
    return Rules.AddSuperscript(std::move(c.Chains[0]), Atom<TExprStrokes>(n));
}

TChain TParser::BuildFactorial(TCall& c) {
    TChain x = std::move(c.Chains[0]);
    x.Append(std::make_unique<TExprSimple>("!"));
    return x;
}

TChain TParser::BuildAtValue(TCall& c) {
    return Rules.AtValue(std::move(c.Chains[0]), std::move(c.Chains[1]));
}

TChain TParser::BuildAccent(TCall& c) {
    int kind = c.Keyword.Variant;
    int n = kind == ckDots ? (SkipComma() ? ReadCount(0, kMaxDots) : 1) : 0;
    return Rules.AddAccent(std::move(c.Chains[0]), kind, n);
}

TChain TParser::BuildStand(TCall& c) {
    TChain lines = ReadLines();
    return Node<TExprStand>(lines.Height + 1, lines.Release(), std::uint8_t(c.Keyword.Variant));
}

TChain TParser::BuildMatrix(TCall& c) {
    RequireComma();
    TChain cells = ReadLines(Strict ? c.Counts[0] * c.Counts[1] : -1);
    return Node<TExprMatrix>(cells.Height + 1, cells.Release(), c.Counts[0], c.Counts[1]);
}

TChain TParser::BuildBigOperator(TCall& c) {
    // INTM counts its signs; every other operator has one.
    int signCount = c.Keyword.Operands[0].Kind == okCount ? std::max(c.Counts[0], -1) : 1;
    TChain x = std::move(c.Chains[0]);
    TChain lower, upper;
    if (SkipComma()) {
        lower = Arg(ListChain);
        if (SkipComma()) upper = Arg(ListChain);
    }
    return Rules.BigOperator(c.Keyword.Variant, std::move(x), std::move(lower), std::move(upper),
                             signCount);
}

TChain TParser::BuildCase(TCall&) {
    TChain pairs = ReadLines();
    return Node<TExprCase>(pairs.Height + 1, pairs.Release());
}

TChain TParser::BuildComma(TCall& c) {
    TChain comma = Atom<TExprComma>();
    comma.Append(std::make_unique<TExprSpace>(c.Counts[0]));
    return comma;
}

TChain TParser::BuildBrackets(TCall&) {
    const TBracketChar* left = FindBracket(kLeftBrackets, Cur());
    if (!left) Fail(TErrorCode::ExpectOpening, Pos);
    ++Pos;
    if (Pos >= Length()) Fail(TErrorCode::Unterminated, -1);
    const TBracketChar* right = FindBracket(kRightBrackets, Cur());
    if (!right) Fail(TErrorCode::ExpectClosing, Pos);
    ++Pos;
    RequireComma();
    TChain x = Arg(ListChain);
    return Node<TExprBracketed>(x.Height + 1, x.Release(), left->Kind, right->Kind);
}

TChain TParser::BuildSystem(TCall&) {
    TChain lines = ReadLines();
    TChain stand = Node<TExprStand>(lines.Height + 1, lines.Release(), saLeft);
    return Node<TExprBracketed>(stand.Height + 1, stand.Release(), bkBrace, bkNone);
}

TChain TParser::BuildNum(TCall&) {
    bool found = false;
    long double value = ReadReal(found);
    if (!found) Fail(TErrorCode::ExpectNumber, Pos);
    int precision = 4, digits = 4, minExp = 2;
    if (SkipComma()) {
        // a lenient reading keeps a precision of 1, which the number draws as 2
        precision = RequireInteger(Strict ? kMinPrecision : 1, kMaxPrecision);
        if (SkipComma()) {
            digits = RequireInteger(0, kMaxPrecision);
            if (SkipComma()) minExp = RequireInteger(-kMaxMinExp, kMaxMinExp);
        }
    }
    return Atom<TExprExpNumber>(value, precision, digits, minExp);
}

TChain TParser::BuildSymbol(TCall&) {
    int start = Pos;
    bool found = false;
    int code = ReadInteger(found);
    // A code beyond Unicode's range, or a surrogate, names no character.
    if (!found || code < 1 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        Fail(TErrorCode::ExpectNumber, start);
    return Atom<TExprExtSymbol>(char32_t(code));
}

TChain TParser::BuildAngle(TCall&) {
    TChain c = Atom<TExprSign>(scAngle);
    c.Append(std::make_unique<TExprSimple>(ReadText()));
    return c;
}

// ---------------------------------------------------------------------------------------------
// Function calls

TChain TParser::ParseFunctionCall(const std::string& name, bool forced) {
    int namePos = Pos - 1 - int(name.size());
    TChain list = ParseList(ListPlain, true);
    int h = list.Height + 2;
    auto argument = std::make_unique<TExprArgument>(list.Release());
    if (forced) argument->ForceBrackets();

    std::size_t cut = DigitTail(name);
    std::string base = name.substr(0, cut);
    long double k = 0;
    if (cut < name.size()) {
        std::string_view digits = std::string_view(name).substr(cut);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
        if (ec != std::errc() || !std::isfinite(k)) Fail(TErrorCode::TooBig, namePos + int(cut));
    }

    PExpr application;
    switch (int g = GreekCode(base)) {
    case 0:
        application = std::make_unique<TExprFunc>(base, std::move(argument));
        break;
    case kGreekBarredLambda:
        application =
            std::make_unique<TExprCommonFunc>(std::make_unique<TExprLambda>(), std::move(argument));
        break;
    case kGreekNabla:
        application =
            std::make_unique<TExprCommonFunc>(std::make_unique<TExprNabla>(), std::move(argument));
        break;
    default:
        application = std::make_unique<TExprCommonFunc>(
            std::make_unique<TExprExtSymbol>(char16_t(g)), std::move(argument));
        break;
    }
    TChain result = Made(std::move(application), h);
    if (cut < name.size())
        result = Rules.AddSubscript(std::move(result), Atom<TExprNumber>(k, false));
    return result;
}

} // namespace mathpic::translator