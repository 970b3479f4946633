// Keyword constructs (SQRT(x), MATRIX(...), ...) and function calls (sin(x), f1(x)).
#include "translator/expr_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace translator {

using namespace engine;

namespace {

enum TKeyword {
    kwSqrt,
    kwSqr,
    kwLog,
    kwAbs,
    kwPow,
    kwRoot,
    kwInd,
    kwLim,
    kwFunc,
    kwSpace,
    kwDiff,
    kwPDiff,
    kwDiffN,
    kwPDiffN,
    kwDiffR,
    kwPDiffR,
    kwDiffRF,
    kwPDiffRF,
    kwString,
    kwStrokes,
    kwFact,
    kwAt,
    kwLine,
    kwVect,
    kwCap,
    kwTilde,
    kwPoints,
    kwStandL,
    kwStandC,
    kwStandR,
    kwMatrix,
    kwSumma,
    kwProd,
    kwCirc,
    kwInt,
    kwIntM,
    kwCase,
    kwComma,
    kwBrackets,
    kwSystem,
    kwNum,
    kwSymbol,
    kwAngle,
};

struct TKeywordEntry {
    std::string_view Name;
    TKeyword Id;
};

// In the order in which they are compared.
constexpr TKeywordEntry kKeywords[] = {
    {"SQRT", kwSqrt},     {"SQR", kwSqr},         {"LOG", kwLog},           {"ABS", kwAbs},
    {"POW", kwPow},       {"ROOT", kwRoot},       {"IND", kwInd},           {"LIM", kwLim},
    {"FUNC", kwFunc},     {"SPACE", kwSpace},     {"DIFF", kwDiff},         {"PDIFF", kwPDiff},
    {"DIFFN", kwDiffN},   {"PDIFFN", kwPDiffN},   {"DIFFR", kwDiffR},       {"PDIFFR", kwPDiffR},
    {"DIFFRF", kwDiffRF}, {"PDIFFRF", kwPDiffRF}, {"STRING", kwString},     {"STROKES", kwStrokes},
    {"FACT", kwFact},     {"AT", kwAt},           {"LINE", kwLine},         {"VECT", kwVect},
    {"CAP", kwCap},       {"TILDE", kwTilde},     {"POINTS", kwPoints},     {"STANDL", kwStandL},
    {"STANDC", kwStandC}, {"STANDR", kwStandR},   {"MATRIX", kwMatrix},     {"SUMMA", kwSumma},
    {"PROD", kwProd},     {"CIRC", kwCirc},       {"INT", kwInt},           {"INTM", kwIntM},
    {"CASE", kwCase},     {"COMMA", kwComma},     {"BRACKETS", kwBrackets}, {"SYSTEM", kwSystem},
    {"NUM", kwNum},       {"SYMBOL", kwSymbol},   {"ANGLE", kwAngle},
};

// The shapes of derivative constructs.
enum TDerivative { dvDiff, dvDiffN, dvDiffR, dvDiffRF };

// Big operators.
enum TBigOp { boSumma, boProd, boCirc, boIntegral };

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

// Ranges the counts written in a formula are clamped to: beyond them no picture is sensible,
// and the metrics computed from them must stay far inside 32 bits.
constexpr int kMaxSpace = 1000;
constexpr int kMaxDots = 100;
constexpr int kMaxSigns = 100;
constexpr int kMaxCells = 1000;
constexpr int kMaxPrecision = 18;
constexpr int kMaxMinExp = 1000;

} // namespace

// ---------------------------------------------------------------------------------------------
// Argument readers

int TParser::ReadInteger(bool& found) {
    const int limit = 255;
    int i = Pos;
    bool negative = false;
    if (Ch(i) == '+' || Ch(i) == '-') negative = Ch(i++) == '-';
    found = Ch(i) >= '0' && Ch(i) <= '9';
    if (!found) return 0;
    // Saturates: a count beyond 32 bits is clamped by the caller like any large one.
    std::int64_t v = 0;
    for (; i - Pos < limit && Ch(i) >= '0' && Ch(i) <= '9'; ++i)
        v = std::min<std::int64_t>(v * 10 + (Ch(i) - '0'), std::int64_t(1) << 32);
    Pos = i;
    if (negative) v = -v;
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()));
}

int TParser::ReadCount(int low, int high) {
    bool found = false;
    return std::clamp(ReadInteger(found), low, high);
}

int TParser::RequireInteger(int low, int high) {
    bool found = false;
    int v = ReadInteger(found);
    if (!found) Fail(kErrNumber, Pos);
    return std::clamp(v, low, high);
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
            if (Pos >= Length()) Fail(kErrUnterminated, -1);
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
        if (Pos >= Length()) Fail(kErrUnterminated, -1);
        if (Cur() == ')') return t;
        t += char(Cur());
        ++Pos;
    }
}

TChain TParser::ReadLines() {
    TChain lines = Arg(ListChain);
    while (SkipComma())
        lines.Append(Arg(ListChain));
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
    struct TReread {
        explicit TReread(TParser& p) : P(p) {
            if (++P.RereadDepth > kMaxReread) {
                --P.RereadDepth;
                P.Fail(kErrDepth, P.Pos);
            }
        }
        ~TReread() { --P.RereadDepth; }
        TParser& P;
    } guard(*this);
    int start = Pos;
    TChain first = Arg(ListChain);
    Pos = start;
    second = Arg(ListChain);
    return first;
}

// ---------------------------------------------------------------------------------------------
// Constructs

namespace {

TChain DSign(bool partial) {
    if (partial) return TChain::Of(std::make_unique<TExprExtSymbol>(syPartial), 1);
    return TChain::Of(std::make_unique<TExprVar>("d"), 1);
}

} // namespace

TChain TParser::Derivative(int kind, bool partial) {
    auto power = [this](TChain base, TChain n) {
        int h = std::max(base.Height, n.Height) + 1;
        return Node<TExprIndex>(h, base.Release(), PExpr(), n.Release());
    };
    auto group = [this](TChain a, TChain b) {
        a.Append(std::move(b));
        return Node<TExprChain>(a.Height + 1, a.Release());
    };
    auto ratio = [this](TChain n, TChain d) {
        int h = std::max(n.Height, d.Height) + 1;
        return Node<TExprRatio>(h, n.Release(), d.Release());
    };
    TChain f;
    if (kind == dvDiffRF) {
        f = Arg(ListBase);
        RequireComma();
    }
    TChain x = Arg(ListBase);
    bool ordered = SkipComma();
    TChain result;
    switch (kind) {
    case dvDiff:
        result = Atom<TExprSpace>(4);
        result.Append(DSign(partial));
        result.Append(ordered ? power(std::move(x), Arg(ListChain)) : std::move(x));
        break;
    case dvDiffN:
        result = Atom<TExprSpace>(4);
        result.Append(ordered ? power(DSign(partial), Arg(ListBase)) : DSign(partial));
        result.Append(std::move(x));
        break;
    case dvDiffR:
    case dvDiffRF: {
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
        if (kind == dvDiffRF) top = group(std::move(top), std::move(f));
        result = ratio(std::move(top), std::move(bottom));
        break;
    }
    }
    return result;
}

TChain TParser::BigOperator(int kind, int signCount, bool forced) {
    TChain x = Forced(Arg(ListArgument), forced);
    TChain lower, upper;
    if (SkipComma()) {
        lower = Arg(ListChain);
        if (SkipComma()) upper = Arg(ListChain);
    }
    int h = std::max({x.Height, lower.Height, upper.Height}) + 1;
    switch (kind) {
    case boSumma:
        return Node<TExprSumma>(h, x.Release(), lower.Release(), upper.Release());
    case boProd:
        return Node<TExprProd>(h, x.Release(), lower.Release(), upper.Release());
    case boCirc:
        return Node<TExprCirc>(h, x.Release(), lower.Release(), upper.Release());
    default:
        return Node<TExprIntegral>(h, x.Release(), lower.Release(), upper.Release(), signCount);
    }
}

TChain TParser::Brackets() {
    const TBracketChar* left = FindBracket(kLeftBrackets, Cur());
    if (!left) Fail(kErrOpening, Pos);
    ++Pos;
    if (Pos >= Length()) Fail(kErrUnterminated, -1);
    const TBracketChar* right = FindBracket(kRightBrackets, Cur());
    if (!right) Fail(kErrClosing, Pos);
    ++Pos;
    RequireComma();
    TChain x = Arg(ListChain);
    return Node<TExprBracketed>(x.Height + 1, x.Release(), left->Kind, right->Kind);
}

TChain TParser::Num() {
    bool found = false;
    long double value = ReadReal(found);
    if (!found) Fail(kErrNumber, Pos);
    int precision = 4, digits = 4, minExp = 2;
    if (SkipComma()) {
        precision = RequireInteger(1, kMaxPrecision);
        if (SkipComma()) {
            digits = RequireInteger(0, kMaxPrecision);
            if (SkipComma()) minExp = RequireInteger(-kMaxMinExp, kMaxMinExp);
        }
    }
    return Atom<TExprExpNumber>(value, precision, digits, minExp);
}

TChain TParser::ParseCall(const std::string& name, int& shape, bool forced) {
    shape = ShapePlain;
    std::string upper = UpperLatin(name);
    const TKeywordEntry* keyword = nullptr;
    for (const TKeywordEntry& k : kKeywords)
        if (k.Name == upper) {
            keyword = &k;
            break;
        }
    if (!keyword) return ParseFunctionCall(name, forced);

    switch (keyword->Id) {
    case kwSqrt: {
        TChain x = Arg(ListChain);
        return Node<TExprRoot>(x.Height + 1, x.Release(), PExpr());
    }
    case kwSqr:
        shape = ShapeCompound;
        return Rules.AddSuperscript(Arg(ListBase), Atom<TExprNumber>(2.0L, false));
    case kwLog: {
        TChain base = Arg(ListChain);
        RequireComma();
        TChain y = Forced(Arg(ListArgument), forced);
        TChain function = Node<TExprIndex>(base.Height + 1, std::make_unique<TExprFuncName>(name),
                                           base.Release(), PExpr());
        int h = std::max(function.Height, y.Height) + 1;
        return Node<TExprCommonFunc>(h, function.Release(), y.Release());
    }
    case kwAbs:
        return Arg(ListBars);
    case kwPow: {
        TChain b = Arg(ListBase);
        RequireComma();
        shape = ShapeCompound;
        return Rules.AddSuperscript(std::move(b), Arg(ListChain));
    }
    case kwRoot: {
        TChain n = Arg(ListChain);
        RequireComma();
        TChain x = Arg(ListChain);
        int h = std::max(n.Height, x.Height) + 1;
        return Node<TExprRoot>(h, x.Release(), n.Release());
    }
    case kwInd: {
        TChain b = Arg(ListBase);
        RequireComma();
        return Rules.AddSubscript(std::move(b), Arg(ListChain));
    }
    case kwLim: {
        TChain condition = Forced(Arg(ListChain), forced);
        RequireComma();
        TChain y = Arg(ListArgument);
        shape = ShapeCompound;
        TChain lim = Node<TExprLim>(condition.Height + 1, condition.Release());
        int h = std::max(lim.Height, y.Height) + 1;
        return Node<TExprCommonFunc>(h, lim.Release(), y.Release());
    }
    case kwFunc: {
        TChain f = Arg(ListChain);
        RequireComma();
        TChain args = Arg(ListPlain);
        while (SkipComma()) {
            args.Append(std::make_unique<TExprComma>());
            args.Append(Arg(ListPlain));
        }
        int h = std::max(f.Height, args.Height + 1) + 1;
        auto argument = std::make_unique<TExprArgument>(args.Release());
        if (forced) argument->ForceBrackets();
        return Node<TExprCommonFunc>(h, f.Release(), std::move(argument));
    }
    case kwSpace:
        return Atom<TExprSpace>(ReadCount(-kMaxSpace, kMaxSpace));
    case kwDiff:
        return Derivative(dvDiff, false);
    case kwPDiff:
        return Derivative(dvDiff, true);
    case kwDiffN:
        return Derivative(dvDiffN, false);
    case kwPDiffN:
        return Derivative(dvDiffN, true);
    case kwDiffR:
        return Derivative(dvDiffR, false);
    case kwPDiffR:
        return Derivative(dvDiffR, true);
    case kwDiffRF:
        return Derivative(dvDiffRF, false);
    case kwPDiffRF:
        return Derivative(dvDiffRF, true);
    case kwString:
        return Atom<TExprSimple>(ReadText());
    case kwStrokes: {
        TChain x = Arg(ListBase);
        int n = SkipComma() ? ReadCount(0, kMaxDots) : 1;
        shape = ShapeCompound;
        return Rules.AddSuperscript(std::move(x), Atom<TExprStrokes>(n));
    }
    case kwFact: {
        TChain x = Arg(ListBase);
        x.Append(std::make_unique<TExprSimple>("!"));
        shape = ShapeCompound;
        return x;
    }
    case kwAt: {
        TChain x = Arg(ListArgument);
        RequireComma();
        TChain s = Arg(ListChain);
        int h = std::max(x.Height, s.Height) + 1;
        return Node<TExprAtValue>(h, x.Release(), s.Release());
    }
    case kwLine:
        return Rules.AddAccent(Arg(ListChain), ckOverline, 0);
    case kwVect:
        return Rules.AddAccent(Arg(ListChain), ckVector, 0);
    case kwCap:
        return Rules.AddAccent(Arg(ListChain), ckHat, 0);
    case kwTilde:
        return Rules.AddAccent(Arg(ListChain), ckTilde, 0);
    case kwPoints: {
        TChain x = Arg(ListChain);
        int n = SkipComma() ? ReadCount(0, kMaxDots) : 1;
        return Rules.AddAccent(std::move(x), ckDots, n);
    }
    case kwStandL:
    case kwStandC:
    case kwStandR: {
        std::uint8_t align = keyword->Id == kwStandL   ? saLeft
                             : keyword->Id == kwStandC ? saCentre
                                                       : saRight;
        TChain lines = ReadLines();
        return Node<TExprStand>(lines.Height + 1, lines.Release(), align);
    }
    case kwMatrix: {
        int columns = ReadCount(0, kMaxCells);
        RequireComma();
        int rows = ReadCount(0, kMaxCells);
        RequireComma();
        TChain cells = ReadLines();
        return Node<TExprMatrix>(cells.Height + 1, cells.Release(), columns, rows);
    }
    case kwSumma:
        return BigOperator(boSumma, 1, forced);
    case kwProd:
        return BigOperator(boProd, 1, forced);
    case kwCirc:
        return BigOperator(boCirc, 1, forced);
    case kwInt:
        return BigOperator(boIntegral, 1, forced);
    case kwIntM: {
        int signs = ReadCount(-1, kMaxSigns);
        RequireComma();
        return BigOperator(boIntegral, signs, forced);
    }
    case kwCase: {
        TChain pairs = ReadLines();
        return Node<TExprCase>(pairs.Height + 1, pairs.Release());
    }
    case kwComma: {
        TChain c = Atom<TExprComma>();
        c.Append(std::make_unique<TExprSpace>(ReadCount(-kMaxSpace, kMaxSpace)));
        return c;
    }
    case kwBrackets:
        return Brackets();
    case kwSystem: {
        TChain lines = ReadLines();
        TChain stand = Node<TExprStand>(lines.Height + 1, lines.Release(), saLeft);
        return Node<TExprBracketed>(stand.Height + 1, stand.Release(), bkBrace, bkNone);
    }
    case kwNum:
        return Num();
    case kwSymbol: {
        int start = Pos;
        bool found = false;
        int code = ReadInteger(found);
        // A code outside the 16-bit range names no character.
        if (!found || code < 1 || code > 0xFFFF) Fail(kErrNumber, start);
        return Atom<TExprExtSymbol>(char16_t(code));
    }
    case kwAngle: {
        TChain c = Atom<TExprSign>(scAngle);
        c.Append(std::make_unique<TExprSimple>(ReadText()));
        return c;
    }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Function calls

TChain TParser::ParseFunctionCall(const std::string& name, bool forced) {
    int namePos = Pos - 1 - int(name.size());
    TChain list = ParseList(ListPlain, true);
    int h = list.Height + 2;
    auto argument = std::make_unique<TExprArgument>(list.Release());
    if (forced) argument->ForceBrackets();

    std::size_t cut = FuncDigitIndex ? DigitTail(name) : name.size();
    std::string base = name.substr(0, cut);
    long double k = 0;
    if (cut < name.size()) {
        std::string_view digits = std::string_view(name).substr(cut);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
        if (ec != std::errc() || !std::isfinite(k)) Fail(kErrTooBig, namePos + int(cut));
    }

    PExpr application;
    switch (int g = GreekCode(base)) {
    case 0:
        application = std::make_unique<TExprFunc>(base, std::move(argument));
        break;
    case 1:
        application =
            std::make_unique<TExprCommonFunc>(std::make_unique<TExprLambda>(), std::move(argument));
        break;
    case 2:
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

} // namespace translator
