// Keyword constructs (SQRT(x), MATRIX(...), ...) and function calls (sin(x), f1(x)).
#include "translator/expr_parser.h"
#include "translator/tex_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace mathpic::translator {

using namespace engine;

namespace {

// One row of the bracket tables: a sign as it is written in the text, and the kind of bracket it
// asks for.
struct TBracketChar {
    unsigned char Char;
    TBracketKind Kind;
};

// The digit 0 stands for a side without a bracket. Only the bar and 0 are found in both tables, so
// a closing sign in the left place matches no row and is refused.
constexpr TBracketChar kLeftBrackets[] = {{'(', TBracketKind::Round},
                                          {'[', TBracketKind::Square},
                                          {'{', TBracketKind::Brace},
                                          {'|', TBracketKind::Bar},
                                          {'0', TBracketKind::None}};
constexpr TBracketChar kRightBrackets[] = {{')', TBracketKind::Round},
                                           {']', TBracketKind::Square},
                                           {'}', TBracketKind::Brace},
                                           {'|', TBracketKind::Bar},
                                           {'0', TBracketKind::None}};

// Returns a pointer into the static table, or null when no row matches. Past the end of the text
// Cur() gives 0, which is not the digit '0' and so matches nothing.
template <std::size_t N>
const TBracketChar* FindBracket(const TBracketChar (&t)[N], unsigned char c) {
    for (const TBracketChar& b : t)
        if (b.Char == c) return &b;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Argument readers

int TParser::ReadInteger(bool& found) {
    // The scan runs on a local index, and Pos moves only after a number was read. For "-x" found
    // is false, the result is 0 and Pos still stands at the sign.
    int i = Pos;
    bool negative = false;
    if (Ch(i) == '+' || Ch(i) == '-') negative = Ch(i++) == '-';
    found = Ch(i) >= '0' && Ch(i) <= '9';
    if (!found) return 0;
    // Saturates: a count beyond 32 bits is clamped by the caller like any large one.
    std::int64_t v = 0;
    // Capping at every step keeps v * 10 + 9 far inside 64 bits however many digits follow. Once v
    // reaches 2^32 it stays there, and the final clamp turns it into the largest or the smallest
    // 32-bit value.
    for (; Ch(i) >= '0' && Ch(i) <= '9'; ++i)
        v = std::min<std::int64_t>(v * 10 + (Ch(i) - '0'), std::int64_t(1) << 32);
    // The length counts the sign and leading zeros too. Pos has not moved yet, so the error points
    // at the start of the number.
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

// A missing number goes through the bounds as 0: with low = 1 it becomes 1 in lenient reading and
// is refused in strict reading. The start is kept first, because ReadInteger moves Pos past the
// number.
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

// Reads a text in one of two forms. In quotes it ends at a single quotation mark, which is
// consumed: "a""b" gives a"b. Without quotes it runs up to the first ")", commas included, and
// leaves that bracket unread.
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
        // count is the number of arguments already read. With most = 4 the comma after the fourth
        // argument raises the error before a fifth is parsed; a negative most sets no limit.
        if (Strict && most >= 0 && count >= most) throw LimitError(limit, 0, most, Pos);
        lines.Append(Arg(ListChain));
    }
    return lines;
}

// A lone argument node is told to show its own brackets, so no second pair is put around it;
// anything else is wrapped in a round group.
TChain TParser::Forced(TChain x, bool forced) {
    if (!forced) return x;
    if (!x.Several())
        if (auto* a = dynamic_cast<TExprArgument*>(x.Head.get())) {
            a->ForceBrackets();
            return x;
        }
    return Node<TExprRound>(std::move(x));
}

TChain TParser::ReadOrderTwice(TChain& second) {
    // Each nested level doubles the reading, so text inside three such operands is parsed eight
    // times. The guard bounds that growth.
    TNestingGuard guard(RereadDepth, kMaxReread, Pos);
    int start = Pos;
    TChain first = Arg(ListChain);
    Pos = start;
    second = Arg(ListChain);
    return first;
}

// ---------------------------------------------------------------------------------------------
// Keyword constructs: the row's operands read in the language's syntax, then its builder

void TParser::ReadOperand(const TOperand& operand, int i, const TKeywordForm& form, TOperands& o) {
    auto count = [&] { return ReadCount(Strict ? operand.StrictLow : operand.Low, operand.High); };
    switch (operand.Kind) {
    case okNone:
        return;
    case okList:
        o.Chains[i] = Arg(operand.Mode);
        if (ForcesOperand(form.Forcing, i)) o.Chains[i] = Forced(std::move(o.Chains[i]), o.Forced);
        return;
    case okOptionalList:
        o.Chains[i] = Arg(operand.Mode);
        return;
    case okCount:
    case okOptionalCount:
        o.Counts[i] = count();
        return;
    case okOptionalWhole:
        o.Counts[i] = RequireInteger(Strict ? operand.StrictLow : operand.Low, operand.High);
        return;
    case okOptionalTwice:
        o.Chains[i] = ReadOrderTwice(o.Again);
        return;
    case okMore: {
        // The further items join the chain of the operand before, so a row can't begin with this
        // kind. ParseCall has already consumed the first comma, hence the loop reads before it
        // looks for another.
        TChain& list = o.Chains[i - 1];
        do {
            list.Append(std::make_unique<TExprComma>());
            list.Append(Arg(operand.Mode));
        } while (SkipComma());
        return;
    }
    case okLines: {
        int most = -1;
        // The product of all earlier counts is the number of cells: counts 2 and 3 allow 6, and a
        // seventh cell is refused. Every operand before this one must therefore be a count.
        // Lenient reading sets no limit here.
        if (operand.Product && Strict) {
            most = 1;
            for (int k = 0; k < i; ++k)
                most *= o.Counts[k];
        }
        o.Chains[i] = ReadLines(most);
        return;
    }
    case okText:
        o.Text = ReadText();
        return;
    case okReal: {
        bool found = false;
        o.Real = ReadReal(found);
        if (!found) Fail(TErrorCode::ExpectNumber, Pos);
        return;
    }
    case okCode: {
        // Kept so that a bad code is reported where it begins, since ReadInteger has moved past it
        // by then.
        int start = Pos;
        bool found = false;
        int code = ReadInteger(found);
        // A code beyond Unicode's range, or a surrogate, names no character.
        if (!found || code < 1 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            Fail(TErrorCode::ExpectNumber, start);
        o.Counts[i] = code;
        return;
    }
    case okBrackets: {
        const TBracketChar* left = FindBracket(kLeftBrackets, Cur());
        if (!left) Fail(TErrorCode::ExpectOpening, Pos);
        ++Pos;
        // Tells a text that ends after the left sign from one with a wrong sign in the right
        // place.
        if (Pos >= Length()) Fail(TErrorCode::Unterminated, -1);
        const TBracketChar* right = FindBracket(kRightBrackets, Cur());
        if (!right) Fail(TErrorCode::ExpectClosing, Pos);
        ++Pos;
        o.Left = left->Kind;
        o.Right = right->Kind;
        return;
    }
    }
}

TChain TParser::ParseCall(const std::string& name, TShape& shape, bool forced) {
    const TTexCommand* row = FindKeyword(UpperLatin(name));
    shape = ShapePlain;
    if (!row) return ParseFunctionCall(name, forced);
    const TKeywordForm& form = row->Keyword;
    TOperands o;
    o.Name = &name;
    o.Forced = forced;
    // Defaults go in before any reading, so the operands left out after an early break still have
    // their counts when Make runs.
    for (int i = 0; i < kMaxOperands; ++i) {
        const TOperand& operand = form.Operands[i];
        o.Counts[i] = operand.Default;
    }
    for (int i = 0; i < kMaxOperands && form.Operands[i].Kind != okNone; ++i) {
        const TOperand& operand = form.Operands[i];
        bool optional = operand.Kind == okOptionalList || operand.Kind == okOptionalCount ||
                        operand.Kind == okOptionalWhole || operand.Kind == okOptionalTwice ||
                        operand.Kind == okMore;
        // the first optional operand not written ends them
        if (optional && !SkipComma()) break;
        if (!optional && i > 0) RequireComma();
        o.Present[i] = true;
        ReadOperand(operand, i, form, o);
    }
    shape = form.Shape;
    return row->Make(Rules, *row, o);
}

// ---------------------------------------------------------------------------------------------
// Function calls

TChain TParser::ParseFunctionCall(const std::string& name, bool forced) {
    // Pos stands just after the opening bracket and must be used before ParseList moves it. For
    // f12 starting at 5 the bracket is at 8 and Pos is 9, so namePos is 5.
    int namePos = Pos - 1 - int(name.size());
    TChain list = ParseList(ListPlain, true);

    // Trailing digits become a subscript: f12 splits into f and 12, with cut = 1.
    std::size_t cut = DigitTail(name);
    std::string base = name.substr(0, cut);
    long double k = 0;
    if (cut < name.size()) {
        std::string_view digits = std::string_view(name).substr(cut);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
        if (ec != std::errc() || !std::isfinite(k)) Fail(TErrorCode::TooBig, namePos + int(cut));
    }

    TChain argument = Node<TExprArgument>(std::move(list));
    if (forced) static_cast<TExprArgument&>(*argument.Head).ForceBrackets();
    TChain result;
    switch (int g = GreekCode(base)) {
    case 0:
        result = Node<TExprFunc>(base, std::move(argument));
        break;
    case kGreekBarredLambda:
        result = Node<TExprCommonFunc>(Atom<TExprLambda>(), std::move(argument));
        break;
    case kGreekNabla:
        result = Node<TExprCommonFunc>(Atom<TExprNabla>(), std::move(argument));
        break;
    default:
        result = Node<TExprCommonFunc>(Atom<TExprExtSymbol>(char16_t(g)), std::move(argument));
        break;
    }
    // The subscript is added after the call is built: for an application node, AddSubscript places
    // it on the function inside, not after the bracketed argument.
    if (cut < name.size())
        result = Rules.AddSubscript(std::move(result), Atom<TExprNumber>(k, false));
    return result;
}

} // namespace mathpic::translator
