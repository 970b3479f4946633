// The builders of TeX's commands, one per command kind: each reads the command's arguments and
// adds its atoms to the list being read.
#include "engine/engine.h"
#include "surface/codec.h"
#include "translator/tex_builders.h"
#include "translator/tex_parser.h"

#include <optional>

namespace mathpic::translator {

using namespace engine;

namespace {

using R = TTexReader;
using K = TTexKind;

} // namespace

namespace {

// LaTeX's \ldots, \cdots and \ddots are inner atoms (\mathinner).
bool InnerDots(char32_t code) {
    return code == syEllipsis || code == 8943 || code == 8945;
}

void AddSymbol(const TTexToken& t, char32_t code, TMathList& list) {
    // the brackets that do not grow: \langle, \lfloor, \lceil open, their partners close
    TAtomClass cls = t.Row->Side == TDelimiterSide::Opening   ? TAtomClass::Open
                     : t.Row->Side == TDelimiterSide::Closing ? TAtomClass::Close
                     : InnerDots(code)                        ? TAtomClass::Inner
                                                              : TAtomClass::Ord;
    list.Add(cls, TExprRules::Atom<TExprExtSymbol>(code), t.Start);
}

} // namespace

void BuildSymbol(R&, const TTexToken& t, TMathList& list) {
    AddSymbol(t, char32_t(t.Row->Code), list);
}

// amsmath's \dots: centred dots before a binary sign, a relation or an integral, low dots
// before anything else.
void BuildDots(R& r, const TTexToken& t, TMathList& list) {
    TTexToken next = r.Lexer().Peek();
    bool centred = false;
    if (next.Kind == TTexTokenKind::Char)
        centred = std::string_view("+-=<>*:").find(char(next.C)) != std::string_view::npos;
    else if (next.Kind == TTexTokenKind::Command && next.Row)
        centred = next.Row->Kind == K::BinarySign || next.Row->Kind == K::Relation ||
                  next.Row->Kind == K::BigOperator;
    AddSymbol(t, centred ? 8943 : syEllipsis, list);
}

void BuildSignAtom(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprSign>(char32_t(t.Row->Code)), t.Start);
}

namespace {

void Nabla(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprNabla>(), t.Start);
}

void Plank(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprPlank>(), t.Start);
}

void Prime(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprStrokes>(1), t.Start);
}

} // namespace

void BuildLiteral(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprSimple>(std::string(t.Row->Text)), t.Start);
}

void BuildRelation(R&, const TTexToken& t, TMathList& list) {
    list.AddSign(TAtomClass::Rel, char32_t(t.Row->Code), t.Start);
}

void BuildBinarySign(R&, const TTexToken& t, TMathList& list) {
    list.AddSign(TAtomClass::Bin, char32_t(t.Row->Code), t.Start);
}

namespace {

void Asterisk(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Bin, TExprRules::Atom<TExprAsterix>(), t.Start);
}

// The relations whose negation is a character of its own, as TeX draws \not= and \not\in.
struct TNegated {
    char32_t Sign, Negated;
};
constexpr TNegated kNegated[] = {
    {scEqual, scNotEqual}, {8712, 8713}, {8834, 8836}, {8835, 8837}, {scIdentical, 8802},
};

// \not before a relation: ≠ and ∉ for = and ∈ and their kin, any other sign with a slash
// across it; before anything else, that drawn with a slash, keeping its class.
void Not(R& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    TTexToken n = lexer.Peek();
    char32_t code = 0;
    if (n.Is('=') || n.Is('<') || n.Is('>'))
        code = n.C;
    else if (n.IsCommand(TTexKind::Relation))
        code = char32_t(n.Row->Code);
    if (code) {
        lexer.Take(n);
        for (const TNegated& m : kNegated)
            if (m.Sign == code) return list.AddSign(TAtomClass::Rel, m.Negated, t.Start);
        TChain sign = TExprRules::Atom<TExprExtSymbol>(code);
        return list.Add(TAtomClass::Rel, r.Rules().Node<TExprSlashed>(std::move(sign)), t.Start);
    }
    if (TTexReader::EndsList(n, TListEnd::Group) || n.Is('^') || n.Is('_'))
        r.Fail(TErrorCode::ExpectArgument, n.Start);
    TMathList one(r.Rules());
    r.ReadInto(one, TListEnd::Group);
    TAtom* atom = one.LastAtom();
    TAtomClass cls = atom ? atom->Class : TAtomClass::Ord;
    TChain x = One(r.Rules(), one.Build(r.Style()));
    list.Add(cls, r.Rules().Node<TExprSlashed>(std::move(x)), t.Start);
}

// Display operators against text ones: cmex10's display sum is 1.4 times its text sum.
constexpr long double kDisplayOperator = 1.4L;

// A nucleus with limits under and over it, the scripts read after it; a script after the
// limits is a second one.
void AddWithLimits(R& r, const TTexToken& t, TMathList& list, TChain nucleus, TChain sub,
                   TChain sup, bool hasSub, bool hasSup) {
    TChain under = hasSub ? One(r.Rules(), std::move(sub)) : TChain{};
    TChain over = hasSup ? One(r.Rules(), std::move(sup)) : TChain{};
    list.Add(TAtomClass::Op,
             r.Rules().Node<TExprOverUnder>(std::move(nucleus), std::move(under), std::move(over),
                                            TMarkKind::None, TMarkPlace::Above),
             t.Start);
    TTexToken n = r.Lexer().Peek();
    if (hasSup && n.Is('^')) r.Fail(TErrorCode::DoubleSuperscript, n.Start);
    if (hasSub && n.Is('_')) r.Fail(TErrorCode::DoubleSubscript, n.Start);
}

bool LimitsWanted(R& r, bool byDefault);

// An upright name of the operator class: \sin, \operatorname{sgn}. \limits and \nolimits after
// it choose where its scripts go.
void NamedOperator(R& r, const TTexToken& t, TMathList& list, std::string name, bool limits) {
    TChain sub, sup;
    bool hasSub = false, hasSup = false;
    if (LimitsWanted(r, limits && r.Style() == TTexStyle::Display)) {
        r.ReadScripts(sub, sup, hasSub, hasSup);
        if (name == "lim" && hasSub && !hasSup) {
            // lim with the condition below
            TOperands o;
            o.Chains[0] = One(r.Rules(), std::move(sub));
            list.Add(TAtomClass::Op, MakeLimit(r.Rules(), *t.Row, o), t.Start);
            // a script written after the condition is a second one
            TTexToken n = r.Lexer().Peek();
            if (n.Is('_')) r.Fail(TErrorCode::DoubleSubscript, n.Start);
            return;
        }
        // \max_{x}, \operatorname*{argmax}_{x}: the limits under and over the name
        if (hasSub || hasSup)
            return AddWithLimits(r, t, list, TExprRules::Atom<TExprFuncName>(std::move(name)),
                                 std::move(sub), std::move(sup), hasSub, hasSup);
    }
    TAtom a;
    a.Class = TAtomClass::Op;
    a.Nucleus = TExprRules::Atom<TExprFuncName>(std::move(name));
    a.Position = t.Start;
    a.Sub = std::move(sub), a.Sup = std::move(sup);
    a.HasSub = hasSub, a.HasSup = hasSup;
    list.Add(std::move(a));
}

} // namespace

void BuildFunction(R& r, const TTexToken& t, TMathList& list) {
    NamedOperator(r, t, list, std::string(t.Row->Text), false);
}

void BuildOperator(R& r, const TTexToken& t, TMathList& list) {
    NamedOperator(r, t, list, std::string(t.Row->Text), true);
}

namespace {

void Limit(R& r, const TTexToken& t, TMathList& list) {
    NamedOperator(r, t, list, "lim", true);
}

void OperatorName(R& r, const TTexToken& t, TMathList& list) {
    bool star = false;
    TTexLexer& lexer = r.Lexer();
    if (lexer.Ch(lexer.Pos) == '*') ++lexer.Pos, star = true;
    std::string name = r.TextArgument(false);
    if (name.empty()) r.Fail(TErrorCode::ExpectArgument, lexer.Pos);
    NamedOperator(r, t, list, std::move(name), star);
}

// \cancel{…}, \bcancel{…}, \xcancel{…}: the argument struck through.
template <TStrike Strike> void Cancel(R& r, const TTexToken& t, TMathList& list) {
    TChain x = One(r.Rules(), r.Argument());
    list.Add(TAtomClass::Ord, r.Rules().Node<TExprCancel>(std::move(x), Strike), t.Start);
}

// \mathord{…} to \mathinner{…}: the argument as one atom of the row's class. An operator's
// scripts go under and over it in display style, as \limits sets them, beside it otherwise.
void ClassAtom(R& r, const TTexToken& t, TMathList& list) {
    TChain nucleus = One(r.Rules(), r.Argument());
    if (t.Row->Class == TAtomClass::Op && LimitsWanted(r, r.Style() == TTexStyle::Display)) {
        TChain sub, sup;
        bool hasSub = false, hasSup = false;
        r.ReadScripts(sub, sup, hasSub, hasSup);
        if (hasSub || hasSup)
            return AddWithLimits(r, t, list, std::move(nucleus), std::move(sub), std::move(sup),
                                 hasSub, hasSup);
    }
    list.Add(t.Row->Class, std::move(nucleus), t.Start);
}

// \limits and \nolimits right after a big operator choose where its scripts go.
bool LimitsWanted(R& r, bool byDefault) {
    bool limits = byDefault;
    for (;;) {
        TTexToken n = r.Lexer().Peek();
        if (n.IsCommand("limits"))
            limits = true;
        else if (n.IsCommand("nolimits"))
            limits = false;
        else if (n.IsCommand("displaylimits"))
            limits = r.Style() == TTexStyle::Display;
        else
            return limits;
        r.Lexer().Take(n);
    }
}

// \sum, \int and their kin: the sign alone, its limits below and above it in display style
// (beside an integral, as the integral node sets them), as scripts beside in the smaller styles.
} // namespace

void BuildBigOperator(R& r, const TTexToken& t, TMathList& list) {
    const TExprRules& rules = r.Rules();
    const bool limitsWritten = r.Lexer().Peek().IsCommand("limits");
    bool limits = LimitsWanted(r, r.Style() == TTexStyle::Display);
    TChain sub, sup;
    bool hasSub = false, hasSup = false;
    r.ReadScripts(sub, sup, hasSub, hasSup);
    TChain lower, upper;
    if (limits) {
        if (hasSub) lower = One(rules, std::move(sub));
        if (hasSup) upper = One(rules, std::move(sup));
    }
    // The sign grows with its operand: in display style the operand is a strut that makes it
    // larger by TeX's ratio of display to text operators.
    TOperands o;
    o.Chains[0] = r.Style() == TTexStyle::Display ? TExprRules::Atom<TExprStrut>(kDisplayOperator)
                                                  : TExprRules::Atom<TExprClass>();
    o.Chains[1] = std::move(lower);
    o.Chains[2] = std::move(upper);
    TChain sign = t.Row->Make(rules, *t.Row, o);
    // an integral's limits go beside it unless \limits is written
    static_cast<TExprGroupOp*>(sign.Head.get())->SetLimitsAbove(limits && limitsWritten);
    TAtom a;
    a.Class = TAtomClass::Op;
    a.Nucleus = std::move(sign);
    a.Position = t.Start;
    if (!limits) {
        a.Sub = std::move(sub), a.Sup = std::move(sup);
        a.HasSub = hasSub, a.HasSup = hasSup;
    }
    list.Add(std::move(a));
    // a script after the limits is a second one
    TTexToken n = r.Lexer().Peek();
    if (limits && hasSup && n.Is('^')) r.Fail(TErrorCode::DoubleSuperscript, n.Start);
    if (limits && hasSub && n.Is('_')) r.Fail(TErrorCode::DoubleSubscript, n.Start);
}

// \bigcup, \coprod and their kin: the character, larger in display style with its limits
// below and above it, as scripts beside in the smaller styles.
void BuildSymbolOperator(R& r, const TTexToken& t, TMathList& list) {
    TChain sign = TExprRules::Atom<TExprExtSymbol>(char32_t(t.Row->Code));
    if (!LimitsWanted(r, r.Style() == TTexStyle::Display))
        return list.Add(TAtomClass::Op, std::move(sign), t.Start);
    if (r.Style() == TTexStyle::Display) sign = r.Scaled(std::move(sign), kDisplayOperator);
    TChain sub, sup;
    bool hasSub = false, hasSup = false;
    r.ReadScripts(sub, sup, hasSub, hasSup);
    // in display style a sign without limits stands alone in the limits' node all the same,
    // which in the TeX look draws the face's display form in the place of the scaled sign
    if (!hasSub && !hasSup && r.Style() != TTexStyle::Display)
        return list.Add(TAtomClass::Op, std::move(sign), t.Start);
    AddWithLimits(r, t, list, std::move(sign), std::move(sub), std::move(sup), hasSub, hasSup);
}

// \sideset{_a^b}{_c^d}\sum: scripts at the operator's left and at its right, beside the limits
// it takes as usual; the corners keep close to the sign.
void BuildSideset(R& r, const TTexToken& t, TMathList& list) {
    TChain before = r.Argument();
    TChain after = r.Argument();
    TTexToken op = r.Lexer().Peek();
    if (op.Kind != TTexTokenKind::Command || !op.Row ||
        (op.Row->Build != BuildBigOperator && op.Row->Build != BuildSymbolOperator))
        r.Fail(TErrorCode::ExpectArgument, op.Start);
    // a thin space back where the classes would part the corners from the sign
    constexpr int kThin = 3;
    if (before.Head) {
        list.Add(TAtomClass::Ord, One(r.Rules(), std::move(before)), t.Start);
        list.AddSpace(-kThin, t.Start);
    }
    r.Lexer().Take(op);
    op.Row->Build(r, op, list);
    if (after.Head) {
        list.AddSpace(-kThin, t.Start);
        list.Add(TAtomClass::Op, One(r.Rules(), std::move(after)), t.Start);
    }
}

namespace {

// The style a fraction is set in: \dfrac's display, \tfrac's text, \frac's the style it
// stands in; its parts are read one style smaller, as the layout sets them.
TTexStyle OwnStyle(R& r, TFractionParts parts) {
    switch (parts) {
    case TFractionParts::AsItStands:
        return r.Style();
    case TFractionParts::OfDisplay:
        return TTexStyle::Display;
    case TFractionParts::OfText:
        return TTexStyle::Text;
    }
    return r.Style();
}

// A numerator and a denominator in the parts' style of own, which the fraction is set in.
void FractionParts(R& r, TTexStyle own, TChain& n, TChain& d) {
    TTexReader::TStyleScope scope(r, own);
    n = One(r.Rules(), r.ArgumentIn(FractionStyleOf(own), TTexReader::TCramping::AsParent));
    d = One(r.Rules(), r.ArgumentIn(FractionStyleOf(own), TTexReader::TCramping::AsParent));
}

// LaTeX's \frac sets its fraction in a group: an ordinary atom, spaced as a letter is.
void AddFraction(R& r, const TTexToken& t, TMathList& list, TChain f, TTexStyle own) {
    list.Add(TAtomClass::Ord, r.InStyle(std::move(f), own, TTexReader::TCramping::Uncramped),
             t.Start);
}

void Fraction(R& r, const TTexToken& t, TMathList& list) {
    TTexStyle own = OwnStyle(r, t.Row->Parts);
    TChain n, d;
    FractionParts(r, own, n, d);
    AddFraction(r, t, list, r.Rules().Node<TExprRatio>(std::move(n), std::move(d)), own);
}

// \cfrac[l]{…}{…}, amsmath's continued fraction: a display fraction whose numerator stands on
// a strut, centred or flush left or right as [c], [l] or [r] asks.
void ContinuedFraction(R& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    std::uint8_t align = saCentre;
    if (TTexToken open = lexer.Peek(); open.Is('[')) {
        std::string option;
        int at = open.Stop;
        for (; lexer.Ch(at) != ']'; ++at) {
            if (!lexer.Ch(at)) r.Fail(TErrorCode::ExpectSquare, open.Start);
            if (!IsTexBlank(lexer.Ch(at))) option += char(lexer.Ch(at));
        }
        lexer.Pos = at + 1;
        align = option == "l" ? saLeft : option == "r" ? saRight : saCentre;
    }
    TChain n, d;
    FractionParts(r, TTexStyle::Display, n, d);
    TChain f = r.Rules().Node<TExprRatio>(std::move(n), std::move(d));
    static_cast<TExprRatio*>(f.Head.get())->SetContinued(align);
    AddFraction(r, t, list, std::move(f), TTexStyle::Display);
}

void Binomial(R& r, const TTexToken& t, TMathList& list) {
    TTexStyle own = OwnStyle(r, t.Row->Parts);
    TChain n, d;
    FractionParts(r, own, n, d);
    n.Append(std::move(d));
    TChain stand = r.Rules().Node<TExprStand>(std::move(n), saCentre);
    AddFraction(
        r, t, list,
        Bracketed(r.Rules(), std::move(stand), TDelimiterKind::Round, TDelimiterKind::Round), own);
}

// \genfrac{left}{right}{rule}{style}{numerator}{denominator}: amsmath's general fraction. An
// empty rule is the usual bar, a zero one none (the parts stacked as \binom stacks them); the
// style, 0 to 3 (display to scriptscript), is the fraction's own, empty for the current one.
void GeneralFraction(R& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    auto delimiter = [&] {
        lexer.SkipBlanks();
        if (lexer.Ch(lexer.Pos) != '{') {
            // one token is an argument, as TeX reads it: \genfrac(]{0pt}{}{a}{b}
            TTexToken n = lexer.Peek();
            TTexReader::TDelimiter d = r.Delimiter();
            if (d.Code) r.FailNamed(TErrorCode::UnsupportedCommand, n.Name, n.Start);
            return d.Kind;
        }
        ++lexer.Pos;
        TTexToken n = lexer.Peek();
        TDelimiterKind kind = TDelimiterKind::None;
        if (!n.Is('}')) {
            TTexReader::TDelimiter d = r.Delimiter();
            if (d.Code) r.FailNamed(TErrorCode::UnsupportedCommand, n.Name, n.Start);
            kind = d.Kind;
        }
        TTexToken close = lexer.Peek();
        if (!close.Is('}')) r.Fail(TErrorCode::ExpectBrace, close.Start);
        lexer.Take(close);
        return kind;
    };
    TDelimiterKind left = delimiter();
    TDelimiterKind right = delimiter();
    int rulePosition = lexer.Pos;
    std::string rule = r.RawArgument();
    bool bar = true;
    if (rule.find_first_not_of(" ") != std::string::npos) {
        std::size_t digits = rule.find_first_not_of(" ");
        std::size_t end = rule.find_first_not_of("0123456789.", digits);
        if (end == digits) r.Fail(TErrorCode::ExpectNumber, rulePosition + 1);
        bar = rule.substr(digits, end - digits).find_first_not_of("0.") != std::string::npos;
    }
    int stylePosition = lexer.Pos;
    std::string style = r.RawArgument();
    TTexStyle own = r.Style();
    if (style.find_first_not_of(" ") != std::string::npos) {
        std::size_t at = style.find_first_not_of(" ");
        char c = style[at];
        if (c < '0' || c > '3' || style.find_first_not_of(" ", at + 1) != std::string::npos)
            r.Fail(TErrorCode::ExpectNumber, stylePosition + 1);
        own = TTexStyle(c - '0');
    }
    TChain n, d;
    FractionParts(r, own, n, d);
    TChain f;
    if (bar) {
        f = r.Rules().Node<TExprRatio>(std::move(n), std::move(d));
    } else {
        n.Append(std::move(d));
        f = r.Rules().Node<TExprStand>(std::move(n), saCentre);
    }
    if (left != TDelimiterKind::None || right != TDelimiterKind::None)
        f = Bracketed(r.Rules(), std::move(f), left, right);
    AddFraction(r, t, list, std::move(f), own);
}

void Root(R& r, const TTexToken& t, TMathList& list) {
    TChain index;
    bool present = false;
    {
        TTexReader::TStyleScope scope(r, TTexStyle::ScriptScript);
        index = r.OptionalArgument(present);
    }
    TOperands o;
    int at = 0;
    if (present) o.Chains[at++] = One(r.Rules(), std::move(index));
    o.Chains[at] = One(r.Rules(), r.Argument());
    list.Add(TAtomClass::Ord, t.Row->Make(r.Rules(), *t.Row, o), t.Start);
}

// \root n\of x, plain TeX's root: the index is what stands before \of, the radicand the
// argument after it, as \sqrt[n]{x} reads them.
void RootOf(R& r, const TTexToken& t, TMathList& list) {
    TChain index;
    {
        TNestingGuard guard = r.Nested();
        TTexReader::TStyleScope scope(r, TTexStyle::ScriptScript);
        index = r.ReadList(TListEnd::Of);
    }
    TTexToken of = r.Lexer().Peek();
    if (!of.IsCommand("of")) r.Fail(TErrorCode::ExpectOf, of.Start);
    r.Lexer().Take(of);
    TOperands o;
    o.Chains[0] = One(r.Rules(), std::move(index));
    o.Chains[1] = One(r.Rules(), r.Argument());
    list.Add(TAtomClass::Ord, t.Row->Make(r.Rules(), *t.Row, o), t.Start);
}

void Accent(R& r, const TTexToken& t, TMathList& list) {
    TOperands o;
    o.Whole = true;
    o.Chains[0] = One(r.Rules(), r.Argument());
    o.Counts[1] = t.Row->Dots;
    list.Add(TAtomClass::Ord, t.Row->Make(r.Rules(), *t.Row, o), t.Start);
}

} // namespace

void BuildSpace(R&, const TTexToken& t, TMathList& list) {
    list.AddSpace(t.Row->Width, t.Start);
}

namespace {

// A text: its runs in the code page upright as written, each character beyond it (a pasted
// é, the letters of \textbf inside it) beside them, in the order written.
void Text(R& r, const TTexToken& t, TMathList& list) {
    // a text with math in it, between dollars, is a line of text and math
    TTexLexer& lexer = r.Lexer();
    int open = lexer.Pos;
    while (IsTexBlank(lexer.Ch(open)))
        ++open;
    if (lexer.Ch(open) == '{' && t.Row->KeepBlanks) {
        for (int at = open + 1, depth = 1; at <= lexer.Limit() && depth > 0; ++at) {
            unsigned char c = lexer.Ch(at);
            if (c == '\\' && lexer.Ch(at + 1)) {
                ++at;
                continue;
            }
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            if (c == '$') {
                list.Add(TAtomClass::Ord, One(r.Rules(), ReadTexTextLine(r, true)), t.Start);
                return;
            }
        }
    }
    std::vector<TTexReader::TTextChar> chars;
    std::string text = r.TextArgument(t.Row->KeepBlanks, false, &chars);
    if (chars.empty()) {
        list.Add(TAtomClass::Ord, TExprRules::Atom<TExprSimple>(std::move(text)), t.Start);
        return;
    }
    TChain pieces;
    std::size_t from = 0;
    for (const TTexReader::TTextChar& c : chars) {
        if (c.At > from)
            pieces.Append(TExprRules::Atom<TExprSimple>(text.substr(from, c.At - from)));
        pieces.Append(TExprRules::Atom<TExprExtSymbol>(c.Code));
        from = c.At;
    }
    if (from < text.size()) pieces.Append(TExprRules::Atom<TExprSimple>(text.substr(from)));
    list.Add(TAtomClass::Ord, One(r.Rules(), std::move(pieces)), t.Start);
}

// Whether the braced argument at the reading position holds a script or a command.
bool HoldsMath(TTexLexer& lexer) {
    int at = lexer.Pos;
    while (lexer.Ch(at) == ' ' || lexer.Ch(at) == '\t' || lexer.Ch(at) == '\n' ||
           lexer.Ch(at) == '\r')
        ++at;
    if (lexer.Ch(at) != '{') return false;
    for (int depth = 0; at <= lexer.Limit(); ++at) {
        unsigned char c = lexer.Ch(at);
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) return false;
        } else if (c == '_' || c == '^' || c == '\\') {
            return true;
        }
    }
    return false;
}

// \mathrm{…}, \mathup{…}: an argument of letters, digits and blanks is one upright name, as
// text; one with scripts or commands (\mathrm{H_2SO_4}, \mathrm{m\,s^{-1}}, \mathrm{\Gamma})
// is math, read with its letters upright.
void MathRoman(R& r, const TTexToken& t, TMathList& list) {
    if (!HoldsMath(r.Lexer())) return Text(r, t, list);
    TChain x;
    {
        TTexReader::TUprightScope upright(r);
        x = r.Argument();
    }
    if (x.Head) list.Add(TAtomClass::Ord, One(r.Rules(), std::move(x)), t.Start);
}

void ItalicText(R& r, const TTexToken& t, TMathList& list) {
    std::string text = r.TextArgument(false);
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprVar>(std::move(text)), t.Start);
}

// \Uchar{N}: the character of code N, written by the type styles and for pasted letters.
void CharCode(R& r, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprExtSymbol>(r.CharCodeArgument()), t.Start);
}

// {\rm d}, \rm x: the rest of the group, or of the formula, with its letters upright.
void RomanSwitch(R& r, const TTexToken& t, TMathList& list) {
    TChain rest;
    {
        TTexReader::TUprightScope upright(r);
        rest = r.ReadList(r.CurrentEnd());
    }
    if (rest.Head) list.Add(TAtomClass::Ord, One(r.Rules(), std::move(rest)), t.Start);
}

// \displaystyle and its kin: the rest of the list in that style.
void MathStyle(R& r, const TTexToken& t, TMathList& list) {
    TChain rest = r.ReadSwitchedList(t.Row->TexStyle);
    if (rest.Head) list.Add(TAtomClass::Ord, One(r.Rules(), std::move(rest)), t.Start);
}

// \mathchoice{D}{T}{S}{SS}: the argument of the style it stands in, as one atom; the others
// are read and dropped.
void MathChoice(R& r, const TTexToken& t, TMathList& list) {
    TChain chosen;
    for (TTexStyle s :
         {TTexStyle::Display, TTexStyle::Text, TTexStyle::Script, TTexStyle::ScriptScript}) {
        TChain argument = r.Argument();
        if (s == r.Style()) chosen = std::move(argument);
    }
    list.Add(TAtomClass::Ord, One(r.Rules(), std::move(chosen)), t.Start);
}

// \tiny … \Huge: the rest of the group in the size.
void Size(R& r, const TTexToken& t, TMathList& list) {
    TChain rest = r.ReadListAtSize(t.Row->Scale);
    if (rest.Head) list.Add(TAtomClass::Ord, One(r.Rules(), std::move(rest)), t.Start);
}

// \limits and \nolimits where no big operator takes them.
void Ignored(R&, const TTexToken&, TMathList&) {}

// \leftroot{…} and \uproot{…} nudge a root's index: the picture places the index itself.
void IgnoredArgument(R& r, const TTexToken&, TMathList&) {
    (void)r.RawArgument();
}

void Begin(R& r, const TTexToken& t, TMathList& list) {
    ReadEnvironment(r, t, list);
}

// \hline outside the rows of an environment.
void Misplaced(R& r, const TTexToken& t, TMathList&) {
    r.FailNamed(TErrorCode::NotAllowedHere, t.Name, t.Start);
}

// The rows of the constructs read by the builders above.
constexpr TTexCommand Frac(std::string_view name, TTexBuilder build, K kind, TFractionParts parts) {
    TTexCommand row = Row(name, build, kind);
    row.Parts = parts;
    return row;
}
constexpr TTexCommand Acc(std::string_view name, TCapKind accent, int dots = 0) {
    TTexCommand row = Row(name, Accent, K::Accent);
    row.Make = MakeAccent;
    row.Accent = accent;
    row.Dots = dots;
    return row;
}
// A construct the formula language writes as well: the builder both readers call.
constexpr TTexCommand Shared(std::string_view name, TTexBuilder build, TMake make,
                             TKeywordForm keyword) {
    TTexCommand row = Written(Row(name, build), keyword);
    row.Make = make;
    return row;
}
constexpr TTexCommand Txt(std::string_view name, bool keepBlanks) {
    TTexCommand row = Row(name, Text, K::Text);
    row.KeepBlanks = keepBlanks;
    return row;
}
constexpr TTexCommand Styl(std::string_view name, TTexStyle style) {
    TTexCommand row = Row(name, MathStyle, K::MathStyle);
    row.TexStyle = style;
    return row;
}
constexpr TTexCommand Sized(std::string_view name, long double scale) {
    TTexCommand row = Row(name, Size, K::Size);
    row.Scale = scale;
    return row;
}
// The infix fractions: \over draws a bar; \choose, \brace and \brack are \atop between
// brackets.
constexpr TTexCommand Infix(std::string_view name, bool bar, TDelimiterKind left,
                            TDelimiterKind right) {
    TTexCommand row = Row(name, BuildRefused, K::Infix);
    row.Bar = bar;
    row.Bracket = left;
    row.RightBracket = right;
    return row;
}
constexpr TTexCommand ClassOf(std::string_view name, TAtomClass cls) {
    TTexCommand row = Row(name, ClassAtom);
    row.Class = cls;
    return row;
}
using C = TAtomClass;
using D = TDelimiterKind;
using P = TFractionParts;
using TS = TTexStyle;

// clang-format off
constexpr TTexCommand kConstructs[] = {
    Row("nabla", Nabla), Row("hbar", Plank), Row("hslash", Plank), Row("prime", Prime, K::Prime),
    Row("ast", Asterisk), Row("not", Not),
    Shared("lim", Limit, MakeLimit,
           Keyword("LIM", {kChainOperand, kArgumentOperand}, fgFirst, ShapeCompound)),
    // fractions, roots, binomials
    Frac("frac", Fraction, K::Fraction, P::AsItStands), Frac("dfrac", Fraction, K::Fraction, P::OfDisplay),
    Frac("tfrac", Fraction, K::Fraction, P::OfText), Frac("cfrac", ContinuedFraction, K::Fraction, P::OfDisplay),
    Shared("sqrt", Root, MakeRoot, Keyword("SQRT", {kChainOperand})),
    Shared("root", RootOf, MakeRoot, Keyword("ROOT", {kChainOperand, kChainOperand})),
    Row("of", BuildStray),
    Row("genfrac", GeneralFraction), Row("mathchoice", MathChoice), Frac("binom", Binomial, K::Binomial, P::AsItStands),
    Frac("dbinom", Binomial, K::Binomial, P::OfDisplay), Frac("tbinom", Binomial, K::Binomial, P::OfText),
    Infix("over", true, D::None, D::None), Infix("atop", false, D::None, D::None),
    Infix("choose", false, D::Round, D::Round), Infix("brace", false, D::Brace, D::Brace),
    Infix("brack", false, D::Square, D::Square),
    // accents
    Written(Acc("vec", ckVector), Keyword("VECT", {kChainOperand})),
    Written(Acc("hat", ckHat), Keyword("CAP", {kChainOperand})), Acc("widehat", ckWideHat),
    Written(Acc("tilde", ckTilde), Keyword("TILDE", {kChainOperand})),
    Acc("widetilde", ckWideTilde), Acc("bar", ckBar),
    Written(Acc("overline", ckOverline), Keyword("LINE", {kChainOperand})),
    Written(Acc("dot", ckDots, 1), Keyword("POINTS", {kChainOperand, kDotsOperand})),
    Acc("ddot", ckDots, 2),
    Acc("dddot", ckDots, 3), Acc("ddddot", ckDots, 4), Acc("breve", ckBreve),
    Acc("acute", ckAcute), Acc("check", ckCheck), Acc("grave", ckGrave),
    Acc("mathring", ckRing), Acc("widecheck", ckWideCheck),
    // text
    Txt("text", true), Txt("textrm", true), Txt("mbox", true), Txt("textup", true),
    Row("mathrm", MathRoman, K::Text), Row("mathup", MathRoman, K::Text), Row("textit", ItalicText, K::ItalicText),
    Txt("hbox", true), Txt("textmd", true), Row("emph", ItalicText, K::ItalicText),
    Row("textsl", ItalicText, K::ItalicText),
    Row("operatorname", OperatorName, K::OperatorName), Row("rm", RomanSwitch, K::RomanSwitch),
    Row("Uchar", CharCode, K::CharCode),
    // the argument as one atom of the class
    ClassOf("mathord", C::Ord), ClassOf("mathop", C::Op), ClassOf("mathbin", C::Bin),
    ClassOf("mathrel", C::Rel), ClassOf("mathopen", C::Open), ClassOf("mathclose", C::Close),
    ClassOf("mathpunct", C::Punct), ClassOf("mathinner", C::Inner),
    Row("sideset", BuildSideset),
    Row("cancel", Cancel<TStrike::Forward>), Row("bcancel", Cancel<TStrike::Back>),
    Row("xcancel", Cancel<TStrike::Cross>),
    // styles, sizes and switches without a picture of their own
    Styl("displaystyle", TS::Display), Styl("textstyle", TS::Text), Styl("scriptstyle", TS::Script),
    Styl("scriptscriptstyle", TS::ScriptScript),
    Sized("tiny", 0.5L), Sized("scriptsize", 0.7L), Sized("footnotesize", 0.8L), Sized("small", 0.9L),
    Sized("normalsize", 1.0L), Sized("large", 1.2L), Sized("Large", 1.44L), Sized("LARGE", 1.728L),
    Sized("huge", 2.074L), Sized("Huge", 2.488L),
    Row("limits", Ignored, K::Ignored), Row("nolimits", Ignored, K::Ignored),
    Row("displaylimits", Ignored, K::Ignored),
    Row("mathnormal", Ignored, K::Ignored), Row("allowdisplaybreaks", Ignored, K::Ignored),
    Row("DOTSB", Ignored, K::Ignored), Row("DOTSI", Ignored, K::Ignored), Row("DOTSX", Ignored, K::Ignored),
    Row("leftroot", IgnoredArgument), Row("uproot", IgnoredArgument),
    // delimiters that grow, and environments
    Row("begin", Begin, K::Begin), Row("end", BuildStray, K::End),
    // rows of displays and environments
    Row("tag", ReadTag), Row("notag", Ignored, K::Ignored), Row("nonumber", Ignored, K::Ignored),
    Row("hline", Misplaced), Row("cline", Misplaced), Row("multicolumn", Misplaced),
    Row("intertext", Misplaced), Row("shortintertext", Misplaced), Row("substack", ReadSubstack),
    Row("hdashline", BuildRefused), Row("cdashline", BuildRefused), Row("hdotsfor", Misplaced),
    Row("shoveleft", Misplaced), Row("shoveright", Misplaced), Row("cr", Misplaced),
};
// clang-format on

} // namespace

void BuildRefused(R& r, const TTexToken& t, TMathList&) {
    r.FailNamed(TErrorCode::UnsupportedCommand, t.Name, t.Start);
}

void BuildStray(R& r, const TTexToken& t, TMathList&) {
    r.Fail(TErrorCode::InvalidChar, t.Start);
}

TChain One(const TExprRules& rules, TChain c) {
    if (!c.Head) return TExprRules::Atom<TExprEmpty>();
    if (c.Several()) return rules.Node<TExprChain>(std::move(c));
    return c;
}

std::span<const TTexCommand> TexConstructs() {
    return kConstructs;
}

} // namespace mathpic::translator
