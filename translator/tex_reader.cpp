// The TeX reader. It reads TeX's math notation by the precedence levels of the formula
// language (lists, relations, sums, products of juxtaposed factors, factors with their
// scripts) and builds every node through the language's own rules (expr_rules.h), so the two
// notations of one formula give one tree.
#include "translator/tex_reader.h"

#include "surface/codec.h"
#include "translator/expr_parser.h"
#include "translator/tex_macros.h"
#include "translator/tex_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace mathpic::translator {

using namespace engine;

namespace {

// Messages of the TeX reader in the language's style, written here in UTF-8; only an error
// converts one.
std::string Msg(const char* utf8) {
    return surface::Utf8ToCp1251(utf8).value_or(std::string());
}

constexpr char kUnknownCommand[] = "Неизвестная команда ";
constexpr char kUnsupportedCommand[] = "Неподдерживаемая команда ";
constexpr char kUnknownEnvironment[] = "Неизвестное окружение ";
constexpr char kAtPosition[] = " в позиции ";
constexpr char kExpectArgument[] = "Ожидается аргумент в позиции ";
constexpr char kExpectRight[] = "Ожидается \"\\right\" в позиции ";
constexpr char kExpectDelimiter[] = "Ожидается разделитель в позиции ";
constexpr char kExpectOpenBrace[] = "Ожидается \"{\" в позиции ";
constexpr char kExpectBraceClose[] = "Ожидается \"\\}\" в позиции ";
constexpr char kExpectDoubleBar[] = "Ожидается \"\\|\" в позиции ";
constexpr char kExpectEnd[] = "Ожидается \"\\end{";
constexpr char kDoubleSuperscript[] = "Двойной верхний индекс в позиции ";
constexpr char kDoubleSubscript[] = "Двойной нижний индекс в позиции ";
constexpr char kUnknownColour[] = "Неизвестный цвет ";
constexpr char kTooLargeTable[] = "Слишком большая таблица в позиции ";

// A command name shown in a message is cut: a name of a million letters is no command.
constexpr std::size_t kShownName = 40;
// Digits of one number, as in the formula language.
constexpr int kMaxNumber = 255;
// Primes on one base, as the formula language caps them.
constexpr int kMaxPrimes = 100;
// Cells of one matrix or case list, the padding of short rows included.
constexpr long long kMaxGridCells = 10000;

enum class TTok : std::uint8_t { End, Char, Command };

struct TToken {
    TTok Kind = TTok::End;
    unsigned char C = 0;   // the character, for TTok::Char
    std::string_view Name; // the command without its backslash
    const TTexCommand* Row = nullptr;
    int Start = 0, Stop = 0; // 1-based; Stop is the position after the token

    bool Is(char c) const { return Kind == TTok::Char && C == (unsigned char)c; }
    bool IsCommand(TTexKind k) const { return Kind == TTok::Command && Row && Row->Kind == k; }
    bool IsRowBreak() const { return Kind == TTok::Command && Name == "\\"; }
};

// The kinds of open groups, so that a bar knows whether it closes one.
enum TOpenKind : std::uint8_t { okOther, okBar, okDoubleBar };

bool IsLatin(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

PExpr Nil() {
    return std::make_unique<TExprClass>();
}

class TTexParser {
  public:
    TTexParser() = default;
    // Rules refers to this parser's own Pos: a copy would read another parser's position.
    TTexParser(const TTexParser&) = delete;
    TTexParser& operator=(const TTexParser&) = delete;

    PExpr Build(const std::string& text);
    bool Strict = false; // primes beyond kMaxPrimes refused rather than capped

  private:
    std::string Text;
    int Pos = 1;
    int Limit = 0; // the last position read: math delimiters around the formula are left out
    int Depth = 0;
    const TExprRules Rules{Pos};
    std::vector<std::uint8_t> Open;
    std::vector<int> BarOpeners; // sorted positions of bars that have a partner to close them
    // Every level looks at the same next token: the last one read is kept with the positions
    // it was read from and starts at.
    TToken Peeked;
    int PeekedFrom = 0;

    struct TDepthGuard {
        explicit TDepthGuard(TTexParser& p) : P(p) {
            if (++P.Depth > kMaxDepth) {
                --P.Depth;
                P.Fail(kErrDepth, P.Pos);
            }
        }
        ~TDepthGuard() { --P.Depth; }
        TTexParser& P;
    };
    struct TOpenGuard {
        TOpenGuard(TTexParser& p, std::uint8_t kind) : P(p) { P.Open.push_back(kind); }
        ~TOpenGuard() { P.Open.pop_back(); }
        TTexParser& P;
    };

    unsigned char Ch(int pos) const {
        return pos >= 1 && pos <= Limit ? (unsigned char)Text[std::size_t(pos - 1)] : 0;
    }
    [[noreturn]] void Fail(const char* message1251, int position) const {
        Rules.Fail(message1251, position);
    }
    [[noreturn]] void FailUtf8(const char* utf8, int position) const {
        throw EIncorrectExpr(Msg(utf8), position);
    }
    [[noreturn]] void FailNamed(const char* utf8, std::string_view name, int position) const {
        std::string shown(name.substr(0, kShownName));
        if (name.size() > kShownName) shown += "...";
        throw EIncorrectExpr(Msg(utf8) + "\\" + shown + Msg(kAtPosition), position);
    }

    // Tokens
    void SkipBlanks();
    // The position after a comment that starts at pos: the end of its line.
    int CommentEnd(int pos) const {
        while (pos <= Limit && Ch(pos) != '\n')
            ++pos;
        return pos;
    }
    // The position after a command name that starts at pos, just after the backslash: a run
    // of Latin letters, or one character.
    int CommandEnd(int pos) const {
        if (!IsLatin(Ch(pos))) return pos + 1;
        while (IsLatin(Ch(pos)))
            ++pos;
        return pos;
    }
    TToken Peek();
    TToken ReadToken();
    void Take(const TToken& t) { Pos = t.Stop; }
    void PairBars();
    int TextEnd(int pos, bool opened);
    bool IsBarOpener(int pos) const {
        return std::binary_search(BarOpeners.begin(), BarOpeners.end(), pos);
    }
    // 0 no bar, 1 a bar, 2 a double bar.
    static int BarKind(const TToken& t);
    bool ClosesBar(const TToken& t) const;

    // What a token may begin or be.
    bool StartsFactor(const TToken& t) const;
    // Where a factor must stand, a bar that closes nothing opens a group (or is missing one).
    bool StartsLeadingFactor(const TToken& t) const {
        return StartsFactor(t) || (BarKind(t) && !ClosesBar(t));
    }
    bool StartsSimpleFactor(const TToken& t) const;
    static char16_t RelationCode(const TToken& t);
    static char16_t SumCode(const TToken& t);

    // The precedence levels
    TChain ParseList(int mode);
    TChain Wrap(int mode, TChain chain);
    TChain ParseRelation();
    TChain ParseSum();
    TChain ParseTerm();
    void ParseProduct(TProduct& p);
    TChain ParseFactor();
    TChain ParseAtom(bool single, bool& scripted);
    void ParsePostfix(TItem& r);

    // Arguments and groups
    TChain ReadArgument(int mode);
    TChain ReadScript();
    TChain ReadNumber(bool single);
    TChain BraceGroup(int mode, bool asFactor);
    TChain DelimitedGroup(const TToken& opener);
    TChain Bracketed(TChain content, int left, int right);
    std::string ReadText(bool keepBlanks, bool opened);

    // Constructs
    void ReadLimits(TChain& lower, TChain& upper, int mode);
    TChain ScriptsOn(TChain base, TChain sub, TChain sup);
    TChain Function(std::string_view name, bool operatorLike, bool single);
    TChain LimitOperator(bool single);
    TChain BigOperator(const TTexCommand& row, bool single);
    TChain RestOfTerm();
    TChain LeftRight(const TToken& left);
    int ReadDelimiter();
    TChain Environment(const TToken& begin);
    std::string ReadEnvironmentName();
    TChain CharCode(const TToken& t);
    surface::TColor ReadColor();
    TChain Boxed(const TToken& t);
};

// ---------------------------------------------------------------------------------------------
// Tokens

void TTexParser::SkipBlanks() {
    for (;;) {
        unsigned char c = Ch(Pos);
        if (IsBlank(c)) {
            ++Pos;
        } else if (c == '%') {
            Pos = CommentEnd(Pos);
        } else {
            return;
        }
    }
}

TToken TTexParser::Peek() {
    if (PeekedFrom && (Pos == PeekedFrom || Pos == Peeked.Start)) {
        Pos = Peeked.Start;
        return Peeked;
    }
    PeekedFrom = Pos;
    Peeked = ReadToken();
    return Peeked;
}

TToken TTexParser::ReadToken() {
    for (;;) {
        SkipBlanks();
        TToken t;
        t.Start = Pos;
        if (Pos > Limit) {
            t.Stop = Pos;
            return t;
        }
        unsigned char c = Ch(Pos);
        if (c != '\\') {
            t.Kind = TTok::Char;
            t.C = c;
            t.Stop = Pos + 1;
            return t;
        }
        if (Pos + 1 > Limit || Ch(Pos + 1) < 32) Fail(kErrChar, Pos);
        int i = CommandEnd(Pos + 1);
        t.Kind = TTok::Command;
        t.Name = std::string_view(Text).substr(std::size_t(Pos), std::size_t(i - Pos - 1));
        t.Row = FindTexCommand(t.Name);
        t.Stop = i;
        // Style and size switches have no picture: the token after them is read instead.
        if (t.Row && (t.Row->Kind == TTexKind::Ignored || t.Row->Kind == TTexKind::Sizing)) {
            Pos = i;
            continue;
        }
        return t;
    }
}

int TTexParser::BarKind(const TToken& t) {
    if (t.Is('|')) return 1;
    if (t.Kind == TTok::Command && t.Row && t.Row->Kind == TTexKind::Delimiter)
        return t.Row->Code == bkBar ? 1 : t.Row->Code == kDoubleBar ? 2 : 0;
    return 0;
}

bool TTexParser::ClosesBar(const TToken& t) const {
    int kind = BarKind(t);
    if (!kind || Open.empty()) return false;
    if (t.Kind == TTok::Command && t.Row->Count == 1) return false; // an opening bar
    return Open.back() == (kind == 1 ? okBar : okDoubleBar);
}

// The position after the text argument that ReadText would read from pos, or past the end
// when it would refuse it: the reading stops there.
int TTexParser::TextEnd(int pos, bool opened) {
    int saved = Pos;
    Pos = pos;
    try {
        ReadText(false, opened);
    } catch (const EIncorrectExpr&) {
        Pos = Limit + 1;
    }
    std::swap(Pos, saved);
    return saved;
}

// A bar between two factors either closes the group it opened, opens a group of its own
// (|x||y|), or stands for "divides" (P(A|B)). Which one is decided before reading: bars
// pair up in order within one level of brackets, and a bar with a partner opens. The text
// arguments of \text and its kin, and the rest of a group after {\rm, hold no brackets.
void TTexParser::PairBars() {
    struct TPending {
        int Level, Pos;
    };
    std::vector<TPending> pending[2];
    int level = 0;
    bool groupStart = false; // nothing but blanks and style switches since a "{"
    auto drop = [&] {
        for (auto& p : pending)
            while (!p.empty() && p.back().Level > level)
                p.pop_back();
    };
    for (int i = Pos; i <= Limit;) {
        unsigned char c = Ch(i);
        int kind = -1, at = i;
        if (c == '%') {
            i = CommentEnd(i);
            continue;
        }
        if (c == '\\') {
            int j = CommandEnd(i + 1);
            std::string_view name =
                std::string_view(Text).substr(std::size_t(i), std::size_t(j - i - 1));
            const TTexCommand* row = FindTexCommand(name);
            i = j;
            bool first = groupStart;
            groupStart = first && row && row->Kind == TTexKind::Ignored;
            if (row && (row->Kind == TTexKind::Text || row->Kind == TTexKind::ItalicText ||
                        row->Kind == TTexKind::OperatorName)) {
                if (row->Kind == TTexKind::OperatorName && Ch(i) == '*') ++i;
                i = TextEnd(i, false);
                continue;
            }
            if (row && row->Kind == TTexKind::RomanSwitch && first) {
                // the text ends with the group
                i = TextEnd(i, true);
                --level, drop();
                continue;
            }
            if (row && (row->Kind == TTexKind::Left || row->Kind == TTexKind::Right ||
                        row->Kind == TTexKind::Middle || row->Kind == TTexKind::Sizing)) {
                if (row->Kind == TTexKind::Left) ++level;
                if (row->Kind == TTexKind::Right) --level, drop();
                // the delimiter that follows belongs to the command
                while (IsBlank(Ch(i)))
                    ++i;
                if (Ch(i) == '\\') {
                    i = CommandEnd(i + 1);
                } else if (i <= Limit) {
                    ++i;
                }
                continue;
            }
            if (row && row->Kind == TTexKind::Delimiter && row->Count == 3)
                kind = row->Code == kDoubleBar ? 1 : 0;
            if (kind < 0) continue;
        } else {
            ++i;
            if (!IsBlank(c)) groupStart = c == '{';
            if (c == '{' || c == '(' || c == '[') ++level;
            if (c == '}' || c == ')' || c == ']') --level, drop();
            if (c == '|') kind = 0;
            if (kind < 0) continue;
        }
        auto& p = pending[kind];
        if (!p.empty() && p.back().Level == level) {
            BarOpeners.push_back(p.back().Pos);
            p.pop_back();
        } else {
            p.push_back({level, at});
        }
    }
    std::sort(BarOpeners.begin(), BarOpeners.end());
}

bool TTexParser::StartsFactor(const TToken& t) const {
    switch (t.Kind) {
    case TTok::End:
        return false;
    case TTok::Char:
        if (t.C == '|') return !ClosesBar(t) && IsBarOpener(t.Start);
        return IsLetter(t.C) || IsDigit(t.C) || t.C == '.' || t.C == '{' || t.C == '(' ||
               t.C == '[';
    case TTok::Command:
        break;
    }
    if (!t.Row) return !t.IsRowBreak(); // an unknown command is reported where it stands
    switch (t.Row->Kind) {
    case TTexKind::Relation:
    case TTexKind::SumSign:
    case TTexKind::ProductSign:
    case TTexKind::Asterisk:
    case TTexKind::Not:
    case TTexKind::Space:
    case TTexKind::Right:
    case TTexKind::Middle:
    case TTexKind::End:
    case TTexKind::Ignored:
    case TTexKind::Sizing:
        return false;
    case TTexKind::Delimiter:
        if (t.Row->Count == 2) return false;
        if (t.Row->Count == 3) return !ClosesBar(t) && IsBarOpener(t.Start);
        return true;
    default:
        return true;
    }
}

// The factors a function name applies to end at the next function, operator or big operator.
bool TTexParser::StartsSimpleFactor(const TToken& t) const {
    if (!StartsFactor(t)) return false;
    if (t.Kind != TTok::Command || !t.Row) return true;
    switch (t.Row->Kind) {
    case TTexKind::Function:
    case TTexKind::Operator:
    case TTexKind::Limit:
    case TTexKind::BigOperator:
    case TTexKind::SymbolOp:
    case TTexKind::OperatorName:
        return false;
    default:
        return true;
    }
}

char16_t TTexParser::RelationCode(const TToken& t) {
    if (t.Kind == TTok::Char) {
        switch (t.C) {
        case '=':
            return scEqual;
        case '<':
            return scLess;
        case '>':
            return scGreater;
        case ':':
            return ':';
        default:
            return 0;
        }
    }
    if (t.IsCommand(TTexKind::Relation)) return char16_t(t.Row->Code);
    return 0;
}

char16_t TTexParser::SumCode(const TToken& t) {
    if (t.Is('+')) return scPlus;
    if (t.Is('-')) return scMinus;
    if (t.IsCommand(TTexKind::SumSign)) return char16_t(t.Row->Code);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Levels

PExpr TTexParser::Build(const std::string& text) {
    if (text.size() > kMaxTextLength) Fail(kErrTooLong, -1);
    Text = text;
    Limit = int(Text.size());
    Pos = 1;
    Depth = 0;
    Open.clear();
    BarOpeners.clear();
    PeekedFrom = 0;
    // A formula pasted with its math delimiters: $...$, $$...$$, \[...\], \(...\).
    SkipBlanks();
    int last = Limit;
    while (last >= Pos && IsBlank(Ch(last)))
        --last;
    for (std::string_view open : {"$$", "$", "\\[", "\\("}) {
        std::string_view close = open == "\\[" ? "\\]" : open == "\\(" ? "\\)" : open;
        int n = int(open.size());
        if (last - Pos + 1 >= 2 * n &&
            Text.compare(std::size_t(Pos - 1), std::size_t(n), open) == 0 &&
            Text.compare(std::size_t(last - n), std::size_t(n), close) == 0) {
            Pos += n;
            Limit = last - n;
            break;
        }
    }
    PairBars();
    TChain chain = ParseList(ListChain);
    TToken t = Peek();
    if (t.Kind != TTok::End) Fail(kErrChar, t.Start);
    return chain.Release();
}

TChain TTexParser::Wrap(int mode, TChain chain) {
    int h = chain.Height + 1;
    switch (mode) {
    case ListChain:
        if (chain.Several()) return Rules.Node<TExprChain>(h, chain.Release());
        return chain;
    case ListArgument:
        return Rules.RoundGroup(std::move(chain));
    case ListRound:
        return Rules.Node<TExprRound>(h, chain.Release());
    default:
        return chain;
    }
}

TChain TTexParser::ParseList(int mode) {
    TChain chain = ParseRelation();
    for (;;) {
        TToken t = Peek();
        if (!t.Is(',') && !t.Is(';')) break;
        Take(t);
        if (t.Is(','))
            chain.Append(std::make_unique<TExprComma>());
        else
            chain.Append(std::make_unique<TExprSimple>(";"));
        // 1, & t \ge 0: punctuation at the end of a cell or group stands alone
        if (!StartsLeadingFactor(Peek()) && !SumCode(Peek()) && !Peek().IsCommand(TTexKind::Space))
            break;
        chain.Append(std::make_unique<TExprSpace>(kListSpace));
        chain.Append(ParseRelation());
    }
    return Wrap(mode, std::move(chain));
}

TChain TTexParser::ParseRelation() {
    TChain chain = ParseSum();
    for (;;) {
        TToken t = Peek();
        char16_t code = RelationCode(t);
        if (!code && BarKind(t) && !ClosesBar(t) && !StartsFactor(t))
            code = BarKind(t) == 1 ? char16_t('|') : char16_t(scParallel);
        if (!code && t.IsCommand(TTexKind::Not)) {
            // \not= and \not\in: the crossed relations that have a character
            Take(t);
            TToken r = Peek();
            char16_t crossed = RelationCode(r);
            if (crossed == scEqual)
                code = scNotEqual;
            else if (crossed == 8712)
                code = 8713;
            else if (crossed == 8834)
                code = 8836;
            else if (crossed == scIdentical)
                code = 8802;
            else
                FailNamed(kUnsupportedCommand, "not", t.Start);
            t = r;
        }
        if (!code) break;
        Take(t);
        TChain next = ParseSum();
        chain.Append(std::make_unique<TExprSign>(code));
        chain.Append(std::move(next));
    }
    return chain;
}

TChain TTexParser::ParseSum() {
    TChain chain = ParseTerm();
    for (;;) {
        TToken t = Peek();
        char16_t code = SumCode(t);
        if (!code) break;
        Take(t);
        TChain term = ParseTerm();
        chain.Append(std::make_unique<TExprSign>(code));
        chain.Append(std::move(term));
    }
    return chain;
}

TChain TTexParser::ParseTerm() {
    // Prefix signs and leading spaces, then the first factor.
    TChain lead;
    int signs = 0;
    for (;;) {
        TToken t = Peek();
        if (char16_t code = SumCode(t)) {
            Take(t);
            lead.Append(std::make_unique<TExprSign>(code));
            ++signs;
        } else if (t.IsCommand(TTexKind::Space) || t.Is('~')) {
            Take(t);
            lead.Append(std::make_unique<TExprSpace>(t.Is('~') ? 6 : t.Row->Code));
        } else {
            break;
        }
    }
    TToken t = Peek();
    if (!StartsLeadingFactor(t)) {
        if (!lead.Head) Fail(kErrChar, t.Start);
        // A sign standing alone, as in Na^{+}: the sign itself, without the room of an operator.
        if (signs == 1 && !lead.Several()) {
            auto* sign = static_cast<TExprSign*>(lead.Head.get());
            char16_t code = sign->Symbol();
            if (code == scPlus || code == scMinus) return TExprRules::Atom<TExprExtSymbol>(code);
        }
        return lead;
    }
    lead.Append(ParseFactor());
    TProduct p = TProduct::Of(std::move(lead));
    ParseProduct(p);
    return std::move(p.Chain);
}

// The factors of a term after its first: juxtaposed ones go through the product rules,
// written signs and spaces stand as written.
void TTexParser::ParseProduct(TProduct& p) {
    for (;;) {
        TToken t = Peek();
        if (t.IsCommand(TTexKind::ProductSign) || t.Is('/')) {
            Take(t);
            char16_t code = t.Is('/') ? char16_t(scSlash) : char16_t(t.Row->Code);
            TToken x = Peek();
            if (!StartsLeadingFactor(x)) Fail(kErrChar, x.Start);
            p.Chain.Append(std::make_unique<TExprSign>(code));
            p.Chain.Append(ParseFactor());
        } else if (t.IsCommand(TTexKind::Asterisk) || t.Is('*')) {
            Take(t);
            TToken x = Peek();
            if (!StartsLeadingFactor(x)) Fail(kErrChar, x.Start);
            p.Chain.Append(std::make_unique<TExprAsterix>());
            p.Chain.Append(ParseFactor());
        } else if (t.IsCommand(TTexKind::Space) || t.Is('~')) {
            // After a space the writer has placed the next factor: it is joined as written.
            Take(t);
            p.Chain.Append(std::make_unique<TExprSpace>(t.Is('~') ? 6 : t.Row->Code));
            if (StartsFactor(Peek())) p.Chain.Append(ParseFactor());
        } else if (StartsFactor(t)) {
            Rules.MultiplyInto(p, ParseFactor());
        } else {
            return;
        }
    }
}

TChain TTexParser::RestOfTerm() {
    TProduct p;
    if (!StartsFactor(Peek())) return {};
    p = TProduct::Of(ParseFactor());
    ParseProduct(p);
    return std::move(p.Chain);
}

// Every nesting passes through a factor or a command's argument, each counted once.
TChain TTexParser::ParseFactor() {
    TDepthGuard guard(*this);
    bool scripted = false;
    TItem r;
    r.Chain = ParseAtom(false, scripted);
    if (!scripted) ParsePostfix(r);
    return std::move(r.Chain);
}

void TTexParser::ParsePostfix(TItem& r) {
    TChain sub, sup;
    bool hasSub = false, hasSup = false;
    int primes = 0;
    auto apply = [&] {
        if (hasSub) Rules.Index(r, std::move(sub));
        if (hasSup && primes) {
            // f'^2: the primes and the exponent share the superscript
            TChain script = TExprRules::Atom<TExprStrokes>(primes);
            TExprRules::Unbracket(sup);
            script.Append(std::move(sup));
            TExprRules::BracketChain(r.Chain);
            r.Chain = Rules.AddSuperscript(std::move(r.Chain), std::move(script));
        } else if (hasSup) {
            Rules.Power(r, std::move(sup));
        } else if (primes) {
            Rules.Primes(r, primes);
        }
        hasSub = hasSup = false;
        primes = 0;
    };
    for (;;) {
        TToken t = Peek();
        if (t.Is('^')) {
            if (hasSup) FailUtf8(kDoubleSuperscript, t.Start);
            Take(t);
            sup = ReadScript();
            hasSup = true;
        } else if (t.Is('_')) {
            if (hasSub) FailUtf8(kDoubleSubscript, t.Start);
            Take(t);
            sub = ReadScript();
            hasSub = true;
        } else if (t.Is('\'')) {
            if (hasSup) FailUtf8(kDoubleSuperscript, t.Start);
            if (Strict && primes == kMaxPrimes)
                Fail(LimitMessage(TLimit::Primes, 0, kMaxPrimes).c_str(), t.Start);
            Take(t);
            primes = std::min(primes + 1, kMaxPrimes);
        } else if (t.Is('!')) {
            Take(t);
            apply();
            Rules.Factorial(r);
        } else {
            break;
        }
    }
    apply();
}

// ---------------------------------------------------------------------------------------------
// Atoms

TChain TTexParser::ParseAtom(bool single, bool& scripted) {
    scripted = false;
    TToken t = Peek();
    if (t.Kind == TTok::End) FailUtf8(kExpectArgument, t.Start);
    if (t.Kind == TTok::Char) {
        unsigned char c = t.C;
        if (IsLatin(c)) {
            Take(t);
            return TExprRules::Atom<TExprVar>(std::string(1, char(c)));
        }
        if (IsLetter(c)) {
            // A Cyrillic word is upright text, as a Cyrillic name is in the formula language.
            int start = Pos;
            Take(t);
            if (!single)
                while (IsLetter(Ch(Pos)) && !IsLatin(Ch(Pos)))
                    ++Pos;
            return TExprRules::Atom<TExprSimple>(
                Text.substr(std::size_t(start - 1), std::size_t(Pos - start)));
        }
        if (IsDigit(c) || (c == '.' && IsDigit(Ch(t.Start + 1)))) return ReadNumber(single);
        if (c == '.') {
            Take(t);
            return TExprRules::Atom<TExprSimple>(".");
        }
        if (c == '{') return BraceGroup(ListArgument, true);
        if (c == '(' || c == '[' || c == '|') return DelimitedGroup(t);
        Fail(kErrChar, t.Start);
    }
    if (!t.Row) {
        if (t.IsRowBreak()) Fail(kErrChar, t.Start);
        FailNamed(kUnknownCommand, t.Name, t.Start);
    }
    const TTexCommand& row = *t.Row;
    switch (row.Kind) {
    case TTexKind::Symbol:
        Take(t);
        return TExprRules::Atom<TExprExtSymbol>(char32_t(row.Code));
    case TTexKind::SignAtom: {
        // \angle A: the sign names what follows, joined as written (ANGLE & A)
        Take(t);
        TChain sign = TExprRules::Atom<TExprSign>(char16_t(row.Code));
        if (!single && StartsFactor(Peek())) sign.Append(ParseFactor());
        scripted = true;
        return sign;
    }
    case TTexKind::Nabla:
        Take(t);
        return TExprRules::Atom<TExprNabla>();
    case TTexKind::Plank:
        Take(t);
        return TExprRules::Atom<TExprPlank>();
    case TTexKind::Prime:
        Take(t);
        return TExprRules::Atom<TExprStrokes>(1);
    case TTexKind::Literal:
        Take(t);
        return TExprRules::Atom<TExprSimple>(std::string(row.Text));
    case TTexKind::ProductSign:
        // only as a script of its own, as in 90^\circ
        if (!single) Fail(kErrChar, t.Start);
        Take(t);
        return TExprRules::Atom<TExprExtSymbol>(char32_t(row.Code));
    case TTexKind::Function:
        Take(t);
        scripted = true;
        return Function(row.Text, false, single);
    case TTexKind::Operator:
        Take(t);
        scripted = true;
        return Function(row.Text, true, single);
    case TTexKind::OperatorName: {
        Take(t);
        bool star = false;
        if (Ch(Pos) == '*') ++Pos, star = true;
        std::string name = ReadText(false, false);
        if (name.empty()) FailUtf8(kExpectArgument, Pos);
        scripted = true;
        return Function(name, star, single);
    }
    case TTexKind::Limit:
        Take(t);
        scripted = true;
        return LimitOperator(single);
    case TTexKind::BigOperator:
        Take(t);
        scripted = true;
        return BigOperator(row, single);
    case TTexKind::SymbolOp:
        Take(t);
        return TExprRules::Atom<TExprExtSymbol>(char32_t(row.Code));
    case TTexKind::Fraction: {
        Take(t);
        TChain n = ReadArgument(ListArgument);
        TChain d = ReadArgument(ListArgument);
        return Rules.Fraction(std::move(n), std::move(d));
    }
    case TTexKind::Root: {
        Take(t);
        TChain index;
        if (Peek().Is('[')) {
            Take(Peek());
            TOpenGuard open(*this, okOther);
            index = ParseList(ListChain);
            TToken close = Peek();
            if (!close.Is(']')) Fail(kErrSquare, close.Start);
            Take(close);
        }
        TChain x = ReadArgument(ListChain);
        return Rules.Root(std::move(x), std::move(index));
    }
    case TTexKind::Binomial: {
        // no node class of its own: the two lines stacked in round brackets
        Take(t);
        TChain n = ReadArgument(ListChain);
        n.Append(ReadArgument(ListChain));
        TChain stand = Rules.Node<TExprStand>(n.Height + 1, n.Release(), saCentre);
        return Rules.Node<TExprRound>(stand.Height + 1, stand.Release());
    }
    case TTexKind::Accent: {
        Take(t);
        TChain x = ReadArgument(ListChain);
        return Rules.AddAccent(std::move(x), row.Code, row.Count);
    }
    case TTexKind::Text:
        Take(t);
        return TExprRules::Atom<TExprSimple>(ReadText(row.Code == 1, false));
    case TTexKind::ItalicText:
        Take(t);
        return TExprRules::Atom<TExprVar>(ReadText(false, false));
    case TTexKind::CharCode:
        return CharCode(t);
    case TTexKind::TextColor:
    case TTexKind::ColorBox:
    case TTexKind::Boxed:
        return Boxed(t);
    case TTexKind::Left:
        return LeftRight(t);
    case TTexKind::Begin:
        return Environment(t);
    case TTexKind::Delimiter:
        if (row.Count == 2) Fail(kErrChar, t.Start);
        return DelimitedGroup(t);
    case TTexKind::Refused:
    case TTexKind::Middle:
    case TTexKind::RomanSwitch:
        FailNamed(kUnsupportedCommand, t.Name, t.Start);
    default:
        Fail(kErrChar, t.Start);
    }
}

TChain TTexParser::ReadNumber(bool single) {
    int start = Pos;
    std::string digits;
    auto scanDigits = [&] {
        while (IsDigit(Ch(Pos))) {
            digits += char(Ch(Pos++));
            if (single) return;
            // 1 000: TeX sets digits parted by blanks side by side
            int k = Pos;
            while (Ch(k) == ' ')
                ++k;
            if (k > Pos && IsDigit(Ch(k))) Pos = k;
        }
    };
    scanDigits();
    if (!single && Ch(Pos) == '.' && IsDigit(Ch(Pos + 1))) {
        digits += char(Ch(Pos++));
        scanDigits();
    } else if (digits.empty()) {
        digits += '.';
        ++Pos;
        scanDigits();
    }
    if (int(digits.size()) > kMaxNumber) Fail(kErrTooBig, start);
    long double value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || !std::isfinite(value)) Fail(kErrTooBig, start);
    return TExprRules::Atom<TExprNumber>(value, false);
}

// An argument of a command or script: a braced group, or one token (a digit, a letter, a
// command with its own arguments), as TeX reads it.
TChain TTexParser::ReadArgument(int mode) {
    TDepthGuard guard(*this);
    TToken t = Peek();
    if (t.Is('{')) return BraceGroup(mode, false);
    if (t.Kind == TTok::End || (!StartsFactor(t) && !t.IsCommand(TTexKind::ProductSign))) {
        if (t.Is('+') || t.Is('-')) {
            Take(t);
            return TExprRules::Atom<TExprExtSymbol>(t.Is('+') ? char16_t(scPlus)
                                                              : char16_t(scMinus));
        }
        FailUtf8(kExpectArgument, t.Start);
    }
    if (t.Is('(') || t.Is('[') || t.Is('|')) FailUtf8(kExpectArgument, t.Start);
    bool scripted = false;
    return ParseAtom(true, scripted);
}

TChain TTexParser::ReadScript() {
    return ReadArgument(ListArgument);
}

TChain TTexParser::BraceGroup(int mode, bool asFactor) {
    TToken open = Peek();
    Take(open);
    TOpenGuard guard(*this, okOther);
    TToken t = Peek();
    TChain content;
    if (t.IsCommand(TTexKind::RomanSwitch)) {
        // {\rm d}: the rest of the group upright
        Take(t);
        return TExprRules::Atom<TExprSimple>(ReadText(false, true));
    }
    if (t.Is('}')) {
        // {}: nothing, but of a letter's height, so that {}^{14}C raises its script as a
        // letter would
        Take(t);
        return TExprRules::Atom<TExprEmpty>();
    }
    content = ParseList(mode);
    t = Peek();
    if (!t.Is('}')) Fail(kErrBrace, t.Start);
    Take(t);
    // A group stands as written: TeX shows no brackets around it.
    if (asFactor)
        if (auto* a = dynamic_cast<TExprBracketed*>(content.Head.get());
            a && !content.Several() && (a->CalcMultFlags() & mfRoundBracketed) &&
            typeid(*a) == typeid(TExprArgument))
            a->RemoveBrackets();
    return content;
}

TChain TTexParser::Bracketed(TChain content, int left, int right) {
    if (!content.Head) content = TChain::Of(Nil(), 1);
    int h = content.Height + 1;
    if (left == bkRound && right == bkRound) return Rules.Node<TExprRound>(h, content.Release());
    if (left == kDoubleBar || right == kDoubleBar) {
        // No double bar among the bracket kinds: a bar inside a bar on each doubled side.
        int innerLeft = left == kDoubleBar ? bkBar : left;
        int innerRight = right == kDoubleBar ? bkBar : right;
        TChain inner = Rules.Node<TExprBracketed>(h, content.Release(), std::uint8_t(innerLeft),
                                                  std::uint8_t(innerRight));
        return Rules.Node<TExprBracketed>(h + 1, inner.Release(),
                                          std::uint8_t(left == kDoubleBar ? bkBar : bkNone),
                                          std::uint8_t(right == kDoubleBar ? bkBar : bkNone));
    }
    return Rules.Node<TExprBracketed>(h, content.Release(), std::uint8_t(left),
                                      std::uint8_t(right));
}

// ( ... ) [ ... ] \{ ... \} | ... | \| ... \|: brackets as written, growing with the content.
// A round or square bracket may close with either, as intervals do.
TChain TTexParser::DelimitedGroup(const TToken& opener) {
    Take(opener);
    int left = opener.Is('(')   ? bkRound
               : opener.Is('[') ? bkSquare
               : opener.Is('|') ? bkBar
                                : opener.Row->Code;
    TOpenGuard guard(*this, left == bkBar ? okBar : left == kDoubleBar ? okDoubleBar : okOther);
    TChain content;
    TToken t = Peek();
    auto closes = [&](const TToken& c) {
        if (left == bkRound || left == bkSquare) return c.Is(')') || c.Is(']');
        if (left == bkBrace)
            return c.IsCommand(TTexKind::Delimiter) && c.Row->Code == bkBrace && c.Row->Count == 2;
        return BarKind(c) == (left == bkBar ? 1 : 2) &&
               !(c.Kind == TTok::Command && c.Row->Count == 1);
    };
    if (!closes(t)) content = ParseList(ListPlain);
    t = Peek();
    if (!closes(t)) {
        if (left == bkRound) Fail(kErrRound, t.Start);
        if (left == bkSquare) Fail(kErrSquare, t.Start);
        if (left == bkBar) Fail(kErrBar, t.Start);
        FailUtf8(left == bkBrace ? kExpectBraceClose : kExpectDoubleBar, t.Start);
    }
    Take(t);
    int right = left;
    if (left == bkRound || left == bkSquare) right = t.Is(')') ? bkRound : bkSquare;
    return Bracketed(std::move(content), left, right);
}

// The text of \text{...} and its kin: characters as written, braces left out, blanks kept
// (one for a run) when keepBlanks. With opened, the opening brace has been read.
std::string TTexParser::ReadText(bool keepBlanks, bool opened) {
    if (!opened) {
        SkipBlanks();
        unsigned char c = Ch(Pos);
        if (c != '{') {
            // \mathrm d: one character
            if (IsLetter(c) || IsDigit(c)) {
                ++Pos;
                return std::string(1, char(c));
            }
            FailUtf8(kExpectOpenBrace, Pos);
        }
        ++Pos;
    }
    std::string text;
    int depth = 1;
    auto blank = [&] {
        if (keepBlanks && (text.empty() || text.back() != ' ')) text += ' ';
    };
    for (;;) {
        if (Pos > Limit) Fail(kErrBrace, Pos);
        unsigned char c = Ch(Pos);
        if (c == '{') {
            ++depth, ++Pos;
        } else if (c == '}') {
            ++Pos;
            if (--depth == 0) return text;
        } else if (c == '\\') {
            int start = Pos;
            ++Pos;
            unsigned char n = Ch(Pos);
            if (IsLatin(n)) {
                int e = CommandEnd(Pos);
                std::string_view name =
                    std::string_view(Text).substr(std::size_t(Pos - 1), std::size_t(e - Pos));
                Pos = e;
                if (name == "quad" || name == "qquad") {
                    blank();
                    continue;
                }
                // A sign in a text has no character of the code page, however it was written
                // (a pasted α arrives as \alpha).
                const TTexCommand* row = FindTexCommand(name);
                if (row && row->Kind == TTexKind::Symbol) Fail(kErrChar, start);
                FailNamed(row ? kUnsupportedCommand : kUnknownCommand, name, start);
            }
            if (n == 0) Fail(kErrChar, start);
            ++Pos;
            if (n == ' ' || n == ',' || n == ':' || n == ';' || n == '!')
                blank();
            else if (std::string_view("{}%$&_#").find(char(n)) != std::string_view::npos)
                text += char(n);
            else
                FailNamed(kUnknownCommand, std::string_view(Text).substr(std::size_t(start), 1),
                          start);
        } else if (c == '~' || IsBlank(c)) {
            ++Pos;
            blank();
        } else if (c == '%') {
            Pos = CommentEnd(Pos);
        } else if (c < 32 || c == '$') {
            Fail(kErrChar, Pos);
        } else {
            text += char(c);
            ++Pos;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Functions, limits and big operators

void TTexParser::ReadLimits(TChain& lower, TChain& upper, int mode) {
    bool hasLower = false, hasUpper = false;
    for (;;) {
        TToken t = Peek();
        if (t.Is('_')) {
            if (hasLower) FailUtf8(kDoubleSubscript, t.Start);
            Take(t);
            lower = ReadArgument(mode);
            hasLower = true;
        } else if (t.Is('^')) {
            if (hasUpper) FailUtf8(kDoubleSuperscript, t.Start);
            Take(t);
            upper = ReadArgument(mode);
            hasUpper = true;
        } else {
            return;
        }
    }
}

TChain TTexParser::ScriptsOn(TChain base, TChain sub, TChain sup) {
    if (sub.Head) {
        TExprRules::Unbracket(sub);
        base = Rules.AddSubscript(std::move(base), std::move(sub));
    }
    if (sup.Head) {
        TExprRules::Unbracket(sup);
        base = Rules.AddSuperscript(std::move(base), std::move(sup));
    }
    return base;
}

// \sin x as sin(x): the name applied to the factors that follow up to the next function or
// operator; \max_{i} and their kin apply to the rest of the term. \sin^2 x is sin(x)^2.
TChain TTexParser::Function(std::string_view name, bool operatorLike, bool single) {
    TChain sub, sup;
    ReadLimits(sub, sup, ListArgument);
    TChain run;
    if (!single) {
        if (operatorLike) {
            run = RestOfTerm();
        } else {
            TProduct p;
            while (StartsSimpleFactor(Peek()))
                Rules.MultiplyInto(p, ParseFactor());
            run = std::move(p.Chain);
        }
    }
    TChain application;
    if (!run.Head) {
        application = TExprRules::Atom<TExprFuncName>(std::string(name));
    } else {
        int h = run.Height + 2;
        std::unique_ptr<TExprArgument> argument;
        auto* round = dynamic_cast<TExprRound*>(run.Head.get());
        if (round && !run.Several()) {
            // \sin(x): the brackets written are the argument's, always shown
            argument = std::make_unique<TExprArgument>(round->CutOffSon());
            argument->ForceBrackets();
        } else {
            argument = std::make_unique<TExprArgument>(run.Release());
        }
        application = Rules.Node<TExprFunc>(h, std::string(name), std::move(argument));
    }
    return ScriptsOn(std::move(application), std::move(sub), std::move(sup));
}

// \lim_{x\to 0} f(x) as LIM(x->0,f(x)).
TChain TTexParser::LimitOperator(bool single) {
    TChain condition, sup;
    ReadLimits(condition, sup, ListChain);
    TChain y = single ? TChain() : RestOfTerm();
    if (y.Head) y = Rules.RoundGroup(std::move(y));
    TChain lim = Rules.Limit(std::move(condition), std::move(y));
    return ScriptsOn(std::move(lim), TChain(), std::move(sup));
}

// \sum_{i=1}^{n} i^2 as SUMMA(i^2,i=1,n): the rest of the term is the operand.
TChain TTexParser::BigOperator(const TTexCommand& row, bool single) {
    TChain lower, upper;
    ReadLimits(lower, upper, ListChain);
    TChain x = single ? TChain() : RestOfTerm();
    x = x.Head ? Rules.RoundGroup(std::move(x)) : TChain::Of(Nil(), 1);
    return Rules.BigOperator(row.Code, std::move(x), std::move(lower), std::move(upper), row.Count);
}

// A colour argument, [model]{colour}, refused at its name when it names no colour.
surface::TColor TTexParser::ReadColor() {
    SkipBlanks();
    std::string model;
    if (Ch(Pos) == '[') {
        int start = ++Pos;
        while (Ch(Pos) && Ch(Pos) != ']')
            ++Pos;
        if (!Ch(Pos)) Fail(kErrSquare, Pos);
        model = Text.substr(std::size_t(start - 1), std::size_t(Pos - start));
        ++Pos;
        SkipBlanks();
    }
    if (Ch(Pos) != '{') FailUtf8(kExpectOpenBrace, Pos);
    int start = ++Pos;
    while (Ch(Pos) && Ch(Pos) != '}')
        ++Pos;
    if (!Ch(Pos)) Fail(kErrBrace, Pos);
    std::string spec = Text.substr(std::size_t(start - 1), std::size_t(Pos - start));
    ++Pos;
    std::optional<surface::TColor> colour = TexColor(model, spec);
    if (!colour) {
        std::string shown = spec.substr(0, kShownName);
        if (spec.size() > kShownName) shown += "...";
        throw EIncorrectExpr(Msg(kUnknownColour) + shown + Msg(kAtPosition), start);
    }
    return *colour;
}

// \textcolor, \colorbox, \fcolorbox and \boxed: the argument in a box of its own, which
// keeps the colour to its content. The argument of a colour box is text, or math between
// dollars, as LaTeX reads it.
TChain TTexParser::Boxed(const TToken& t) {
    Take(t);
    const TTexCommand& row = *t.Row;
    surface::TColor frame = clNone, fill = clNone, colour = clNone;
    if (row.Kind == TTexKind::ColorBox && row.Count == 2) frame = ReadColor();
    if (row.Kind != TTexKind::Boxed)
        (row.Kind == TTexKind::TextColor ? colour : fill) = ReadColor();
    TChain x;
    SkipBlanks();
    bool math = row.Kind != TTexKind::ColorBox || (Ch(Pos) == '{' && Ch(Pos + 1) == '$');
    if (!math) {
        x = TExprRules::Atom<TExprSimple>(ReadText(true, false));
    } else if (row.Kind == TTexKind::ColorBox) {
        // the math between the dollars is read as a formula of its own
        int close = Pos + 2;
        while (Ch(close) && Ch(close) != '$')
            ++close;
        if (Ch(close) != '$') FailUtf8(kExpectArgument, close);
        if (Ch(close + 1) != '}') Fail(kErrBrace, close + 1);
        int limit = Limit;
        Limit = close - 1;
        Pos += 2;
        PeekedFrom = 0;
        TChain inner = ParseList(ListChain);
        if (Pos <= Limit) Fail(kErrChar, Pos);
        Limit = limit;
        PeekedFrom = 0;
        Pos = close + 2;
        x = std::move(inner);
    } else {
        x = ReadArgument(ListChain);
    }
    if (!x.Head) x = TChain::Of(Nil(), 1);
    if (colour != clNone) x.Head->SetColor(colour);
    // the padding of LaTeX's \fboxsep, 3pt: about five strokes of a 10pt face
    constexpr int kBoxPadding = 5;
    bool framed = row.Kind == TTexKind::Boxed || frame != clNone;
    int padding = row.Kind == TTexKind::TextColor ? 0 : kBoxPadding;
    return Rules.Node<TExprBox>(x.Height + 1, x.Release(), fill, framed, padding, frame);
}

// \Uchar{N}: the character of code N, written by the type styles and for pasted letters.
TChain TTexParser::CharCode(const TToken& t) {
    Take(t);
    SkipBlanks();
    if (Ch(Pos) != '{') FailUtf8(kExpectOpenBrace, Pos);
    int start = ++Pos;
    long code = 0;
    while (IsDigit(Ch(Pos)) && code <= 0x10FFFF)
        code = code * 10 + (Ch(Pos++) - '0');
    if (Pos == start || code < 1 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        Fail(kErrNumber, start);
    if (Ch(Pos) != '}') Fail(kErrBrace, Pos);
    ++Pos;
    return TExprRules::Atom<TExprExtSymbol>(char32_t(code));
}

// ---------------------------------------------------------------------------------------------
// \left ... \right and environments

int TTexParser::ReadDelimiter() {
    TToken t = Peek();
    if (t.Kind == TTok::Char) {
        switch (t.C) {
        case '(':
        case ')':
            Take(t);
            return bkRound;
        case '[':
        case ']':
            Take(t);
            return bkSquare;
        case '|':
            Take(t);
            return bkBar;
        case '.':
            Take(t);
            return bkNone;
        default:
            break;
        }
    } else if (t.Kind == TTok::Command && t.Row) {
        if (t.Row->Kind == TTexKind::Delimiter) {
            Take(t);
            return t.Row->Code;
        }
        // \langle and its kin have no bracket kind that grows with the content
        if (t.Row->Kind == TTexKind::Refused || (t.Row->Kind == TTexKind::Symbol && t.Row->Count))
            FailNamed(kUnsupportedCommand, t.Name, t.Start);
    }
    FailUtf8(kExpectDelimiter, t.Start);
}

TChain TTexParser::LeftRight(const TToken& left) {
    Take(left);
    int l = ReadDelimiter();
    TChain content;
    {
        TOpenGuard guard(*this, okOther);
        if (!Peek().IsCommand(TTexKind::Right)) content = ParseList(ListPlain);
    }
    TToken t = Peek();
    if (!t.IsCommand(TTexKind::Right)) {
        if (t.IsCommand(TTexKind::Middle)) FailNamed(kUnsupportedCommand, t.Name, t.Start);
        FailUtf8(kExpectRight, t.Start);
    }
    Take(t);
    int r = ReadDelimiter();
    if (!content.Head) content = TChain::Of(Nil(), 1);
    // \left. F \right|_{x=0}: F at a value, as AT(F,x=0)
    if (l == bkNone && r == bkBar && Peek().Is('_')) {
        Take(Peek());
        TChain at = ReadArgument(ListChain);
        return Rules.AtValue(Rules.RoundGroup(std::move(content)), std::move(at));
    }
    return Bracketed(std::move(content), l, r);
}

std::string TTexParser::ReadEnvironmentName() {
    SkipBlanks();
    if (Ch(Pos) != '{') FailUtf8(kExpectOpenBrace, Pos);
    ++Pos;
    int start = Pos;
    while (IsLatin(Ch(Pos)) || Ch(Pos) == '*')
        ++Pos;
    std::string name = Text.substr(std::size_t(start - 1), std::size_t(Pos - start));
    if (Ch(Pos) != '}') Fail(kErrBrace, Pos);
    ++Pos;
    return name;
}

TChain TTexParser::Environment(const TToken& begin) {
    Take(begin);
    std::string name = ReadEnvironmentName();
    const TTexEnvironment* env = FindTexEnvironment(name);
    if (!env) {
        std::string shown = name.substr(0, kShownName);
        throw EIncorrectExpr(Msg(kUnknownEnvironment) + shown + Msg(kAtPosition), begin.Start);
    }
    auto expectEnd = [&](int at) -> void {
        throw EIncorrectExpr(Msg(kExpectEnd) + name + "}\"" + Msg(kAtPosition), at);
    };
    TOpenGuard guard(*this, okOther);
    std::vector<std::vector<TChain>> rows(1);
    for (;;) {
        TToken t = Peek();
        TChain cell;
        if (t.Is('&') || t.IsRowBreak() || t.IsCommand(TTexKind::End) || t.Kind == TTok::End)
            cell = TChain::Of(Nil(), 1);
        else
            cell = ParseList(ListChain);
        rows.back().push_back(std::move(cell));
        t = Peek();
        if (t.Is('&')) {
            if (env->Cases && rows.back().size() >= 2) Fail(kErrChar, t.Start);
            Take(t);
        } else if (t.IsRowBreak()) {
            Take(t);
            // \\[2pt]: the room between rows is the layout's own
            if (Peek().Is('[')) {
                int at = Peek().Start;
                Pos = at + 1;
                while (Pos <= Limit && Ch(Pos) != ']')
                    ++Pos;
                if (Pos > Limit) Fail(kErrSquare, Pos);
                ++Pos;
            }
            rows.emplace_back();
        } else if (t.IsCommand(TTexKind::End)) {
            Take(t);
            int at = Pos;
            if (ReadEnvironmentName() != name) expectEnd(at);
            break;
        } else {
            expectEnd(t.Start);
        }
    }
    // a row break after the last row leaves one empty cell
    if (rows.size() > 1 && rows.back().size() == 1) {
        const TExprClass& cell = *rows.back()[0].Head;
        if (typeid(cell) == typeid(TExprClass)) rows.pop_back();
    }
    std::size_t columns = 0;
    for (const auto& r : rows)
        columns = std::max(columns, r.size());
    if (env->Cases) columns = 2;
    if ((long long)columns * (long long)rows.size() > kMaxGridCells)
        FailUtf8(kTooLargeTable, begin.Start);
    TChain cells;
    for (auto& r : rows) {
        for (TChain& c : r)
            cells.Append(std::move(c));
        for (std::size_t k = r.size(); k < columns; ++k)
            cells.Append(Nil());
    }
    int h = cells.Height + 1;
    if (env->Cases) return Rules.Node<TExprCase>(h, cells.Release());
    TChain matrix = Rules.Node<TExprMatrix>(h, cells.Release(), int(columns), int(rows.size()));
    if (env->Left == bkNone && env->Right == bkNone) return matrix;
    return Bracketed(std::move(matrix), env->Left, env->Right);
}

} // namespace

PExpr BuildTexExpr(const std::string& text1251, bool strict, const TTexMacros* macros) {
    TTexExpansion expanded = ExpandTex(text1251, macros);
    TTexParser parser;
    parser.Strict = strict;
    try {
        return parser.Build(expanded.Text);
    } catch (const EIncorrectExpr& e) {
        if (e.Position() < 1 || expanded.Written(e.Position()) == e.Position()) throw;
        // the message ends in the position in the expanded text: the one as written replaces it
        std::string message = e.Message1251();
        while (!message.empty() && message.back() >= '0' && message.back() <= '9')
            message.pop_back();
        throw EIncorrectExpr(message, expanded.Written(e.Position()));
    }
}

} // namespace mathpic::translator