// The builders of TeX's commands, one per command kind: each reads the command's arguments and
// adds its atoms to the list being read.
#include "engine/engine.h"
#include "surface/codec.h"
#include "translator/tex_parser.h"

#include <optional>

namespace mathpic::translator {

using namespace engine;

namespace {

using R = TTexReader;

// A chain of several nodes as one node, for a slot that holds one.
TChain One(const TExprRules& rules, TChain c) {
    if (!c.Head) return TExprRules::Atom<TExprEmpty>();
    if (c.Several()) return rules.Node<TExprChain>(c.Height + 1, c.Release());
    return c;
}

void Symbol(R&, const TTexToken& t, TMathList& list) {
    TAtomClass cls = TAtomClass::Ord;
    // the brackets that do not grow: \langle, \lfloor, \lceil open, their partners close
    if (t.Row->Count) cls = t.Name[0] == 'l' ? TAtomClass::Open : TAtomClass::Close;
    list.Add(cls, TExprRules::Atom<TExprExtSymbol>(char32_t(t.Row->Code)), t.Start);
}

void SignAtom(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprSign>(char32_t(t.Row->Code)), t.Start);
}

void Nabla(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprNabla>(), t.Start);
}

void Plank(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprPlank>(), t.Start);
}

void Prime(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprStrokes>(1), t.Start);
}

void Literal(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprSimple>(std::string(t.Row->Text)), t.Start);
}

void Relation(R&, const TTexToken& t, TMathList& list) {
    list.AddSign(TAtomClass::Rel, char32_t(t.Row->Code), t.Start);
}

void BinarySign(R&, const TTexToken& t, TMathList& list) {
    list.AddSign(TAtomClass::Bin, char32_t(t.Row->Code), t.Start);
}

void Asterisk(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Bin, TExprRules::Atom<TExprAsterix>(), t.Start);
}

// \not= and \not\in: the crossed relations that have a character.
void Not(R& r, const TTexToken& t, TMathList& list) {
    TTexToken n = r.Lexer().Peek();
    char32_t code = 0;
    if (n.Is('='))
        code = scEqual;
    else if (n.IsCommand(TTexKind::Relation))
        code = char32_t(n.Row->Code);
    char32_t crossed = code == scEqual       ? scNotEqual
                       : code == 8712        ? 8713
                       : code == 8834        ? 8836
                       : code == scIdentical ? 8802
                                             : 0;
    if (!crossed) r.FailNamed(TErrorCode::UnsupportedCommand, "not", t.Start);
    r.Lexer().Take(n);
    list.AddSign(TAtomClass::Rel, crossed, t.Start);
}

// An upright name of the operator class: \sin, \operatorname{sgn}.
void NamedOperator(R& r, const TTexToken& t, TMathList& list, std::string name, bool limits) {
    TChain sub, sup;
    bool hasSub = false, hasSup = false;
    if (limits && r.Style() == TTexStyle::Display) {
        r.ReadScripts(sub, sup, hasSub, hasSup);
        if (name == "lim" && hasSub && !hasSup) {
            // lim with the condition below
            TChain condition = One(r.Rules(), std::move(sub));
            TChain lim = r.Rules().Node<TExprLim>(condition.Height + 1, condition.Release());
            list.Add(TAtomClass::Op, std::move(lim), t.Start);
            // a script written after the condition is a second one
            TTexToken n = r.Lexer().Peek();
            if (n.Is('_')) r.Fail(TErrorCode::DoubleSubscript, n.Start);
            return;
        }
    }
    TAtom a;
    a.Class = TAtomClass::Op;
    a.Nucleus = TExprRules::Atom<TExprFuncName>(std::move(name));
    a.Position = t.Start;
    a.Sub = std::move(sub), a.Sup = std::move(sup);
    a.HasSub = hasSub, a.HasSup = hasSup;
    list.Add(std::move(a));
}

void Function(R& r, const TTexToken& t, TMathList& list) {
    NamedOperator(r, t, list, std::string(t.Row->Text), false);
}

void Operator(R& r, const TTexToken& t, TMathList& list) {
    NamedOperator(r, t, list, std::string(t.Row->Text), true);
}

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

// \mathord{…} to \mathinner{…}: the argument as one atom of the row's class; an operator's
// scripts go beside it, as \nolimits sets them.
void ClassAtom(R& r, const TTexToken& t, TMathList& list) {
    TChain nucleus = One(r.Rules(), r.Argument());
    list.Add(TAtomClass(t.Row->Code), std::move(nucleus), t.Start);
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
        else
            return limits;
        r.Lexer().Take(n);
    }
}

// \sum, \int and their kin: the sign alone, its limits below and above it in display style
// (beside an integral, as the integral node sets them), as scripts beside in the smaller styles.
void BigOperator(R& r, const TTexToken& t, TMathList& list) {
    const TExprRules& rules = r.Rules();
    bool limits = LimitsWanted(r, r.Style() == TTexStyle::Display);
    TChain sub, sup;
    bool hasSub = false, hasSup = false;
    r.ReadScripts(sub, sup, hasSub, hasSup);
    TChain lower, upper;
    if (limits) {
        if (hasSub) lower = One(rules, std::move(sub));
        if (hasSup) upper = One(rules, std::move(sup));
    }
    int h = std::max(lower.Height, upper.Height) + 1;
    PExpr operand = std::make_unique<TExprClass>();
    TChain sign;
    switch (t.Row->Code) {
    case boSumma:
        sign = rules.Node<TExprSumma>(h, std::move(operand), lower.Release(), upper.Release());
        break;
    case boProd:
        sign = rules.Node<TExprProd>(h, std::move(operand), lower.Release(), upper.Release());
        break;
    case boCirc:
        sign = rules.Node<TExprCirc>(h, std::move(operand), lower.Release(), upper.Release());
        break;
    default:
        sign = rules.Node<TExprIntegral>(h, std::move(operand), lower.Release(), upper.Release(),
                                         t.Row->Count);
        break;
    }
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

void SymbolOperator(R&, const TTexToken& t, TMathList& list) {
    list.Add(TAtomClass::Op, TExprRules::Atom<TExprExtSymbol>(char32_t(t.Row->Code)), t.Start);
}

// The style of a fraction's parts: \dfrac's are those of a display fraction, \tfrac's those
// of a text one, \frac's those of the style it stands in.
TTexStyle PartStyle(R& r, std::string_view name) {
    if (name.size() > 1 && name[0] == 'd') return TTexStyle::Text;
    if (name.size() > 1 && name[0] == 'c') return TTexStyle::Text;
    if (name.size() > 1 && name[0] == 't') return TTexStyle::Script;
    return FractionStyleOf(r.Style());
}

void Fraction(R& r, const TTexToken& t, TMathList& list) {
    TTexStyle s = PartStyle(r, t.Name);
    TChain n = One(r.Rules(), r.ArgumentIn(s));
    TChain d = One(r.Rules(), r.ArgumentIn(s));
    int h = std::max(n.Height, d.Height) + 1;
    list.Add(TAtomClass::Inner, r.Rules().Node<TExprRatio>(h, n.Release(), d.Release()), t.Start);
}

void Binomial(R& r, const TTexToken& t, TMathList& list) {
    TTexStyle s = PartStyle(r, t.Name);
    TChain n = One(r.Rules(), r.ArgumentIn(s));
    n.Append(One(r.Rules(), r.ArgumentIn(s)));
    TChain stand = r.Rules().Node<TExprStand>(n.Height + 1, n.Release(), saCentre);
    list.Add(TAtomClass::Inner, Bracketed(r.Rules(), std::move(stand), bkRound, bkRound), t.Start);
}

// \genfrac{left}{right}{rule}{style}{numerator}{denominator}: amsmath's general fraction. An
// empty rule is the usual bar, a zero one none (the parts stacked as \binom stacks them); the
// style, 0 to 3 (display to scriptscript), is the fraction's own, empty for the current one.
void GeneralFraction(R& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    auto delimiter = [&] {
        lexer.SkipBlanks();
        if (lexer.Ch(lexer.Pos) != '{') r.Fail(TErrorCode::ExpectOpenBrace, lexer.Pos);
        ++lexer.Pos;
        TTexToken n = lexer.Peek();
        int kind = bkNone;
        if (!n.Is('}')) {
            TTexReader::TDelimiter d = r.Delimiter();
            if (d.Kind < 0) r.FailNamed(TErrorCode::UnsupportedCommand, n.Name, n.Start);
            kind = d.Kind;
        }
        TTexToken close = lexer.Peek();
        if (!close.Is('}')) r.Fail(TErrorCode::ExpectBrace, close.Start);
        lexer.Take(close);
        return kind;
    };
    int left = delimiter();
    int right = delimiter();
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
    TTexStyle s = FractionStyleOf(own);
    TChain n = One(r.Rules(), r.ArgumentIn(s));
    TChain d = One(r.Rules(), r.ArgumentIn(s));
    int h = std::max(n.Height, d.Height) + 1;
    TChain f;
    if (bar) {
        f = r.Rules().Node<TExprRatio>(h, n.Release(), d.Release());
    } else {
        n.Append(std::move(d));
        f = r.Rules().Node<TExprStand>(n.Height + 1, n.Release(), saCentre);
    }
    if (left != bkNone || right != bkNone) f = Bracketed(r.Rules(), std::move(f), left, right);
    list.Add(TAtomClass::Inner, std::move(f), t.Start);
}

void Root(R& r, const TTexToken& t, TMathList& list) {
    TChain index;
    bool present = false;
    {
        TTexReader::TStyleScope scope(r, TTexStyle::ScriptScript);
        index = r.OptionalArgument(present);
    }
    if (present) index = One(r.Rules(), std::move(index));
    TChain x = One(r.Rules(), r.Argument());
    int h = std::max(x.Height, index.Height) + 1;
    list.Add(TAtomClass::Ord, r.Rules().Node<TExprRoot>(h, x.Release(), index.Release()), t.Start);
}

void Accent(R& r, const TTexToken& t, TMathList& list) {
    TChain x = One(r.Rules(), r.Argument());
    int h = x.Height + 1;
    list.Add(TAtomClass::Ord,
             r.Rules().Node<TExprCap>(h, x.Release(), std::uint8_t(t.Row->Code), t.Row->Count),
             t.Start);
}

void Space(R&, const TTexToken& t, TMathList& list) {
    list.AddSpace(t.Row->Code, t.Start);
}

void Text(R& r, const TTexToken& t, TMathList& list) {
    std::string text = r.TextArgument(t.Row->Code == 1);
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprSimple>(std::move(text)), t.Start);
}

void ItalicText(R& r, const TTexToken& t, TMathList& list) {
    std::string text = r.TextArgument(false);
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprVar>(std::move(text)), t.Start);
}

// \Uchar{N}: the character of code N, written by the type styles and for pasted letters.
void CharCode(R& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    lexer.SkipBlanks();
    if (lexer.Ch(pos) != '{') r.Fail(TErrorCode::ExpectOpenBrace, pos);
    int start = ++pos;
    long code = 0;
    while (IsTexDigit(lexer.Ch(pos)) && code <= 0x10FFFF)
        code = code * 10 + (lexer.Ch(pos++) - '0');
    if (pos == start || code < 1 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        r.Fail(TErrorCode::ExpectNumber, start);
    if (lexer.Ch(pos) != '}') r.Fail(TErrorCode::ExpectBrace, pos);
    ++pos;
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprExtSymbol>(char32_t(code)), t.Start);
}

// A colour argument, [model]{colour}, refused at its name when it names no colour.
surface::TColor ReadColor(R& r) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    lexer.SkipBlanks();
    std::string model;
    if (lexer.Ch(pos) == '[') {
        int start = ++pos;
        while (lexer.Ch(pos) && lexer.Ch(pos) != ']')
            ++pos;
        if (!lexer.Ch(pos)) r.Fail(TErrorCode::ExpectSquare, pos);
        model = std::string(lexer.Slice(start, pos));
        ++pos;
        lexer.SkipBlanks();
    }
    if (lexer.Ch(pos) != '{') r.Fail(TErrorCode::ExpectOpenBrace, pos);
    int start = ++pos;
    while (lexer.Ch(pos) && lexer.Ch(pos) != '}')
        ++pos;
    if (!lexer.Ch(pos)) r.Fail(TErrorCode::ExpectBrace, pos);
    std::string spec(lexer.Slice(start, pos));
    ++pos;
    std::optional<surface::TColor> colour = TexColor(model, spec);
    if (!colour) {
        throw EIncorrectExpr(TErrorCode::UnknownColour, start, spec);
    }
    return *colour;
}

// \textcolor, \colorbox, \fcolorbox and \boxed: the argument in a box of its own, which
// keeps the colour to its content. The argument of a colour box is text, or math between
// dollars, as LaTeX reads it.
void Boxed(R& r, const TTexToken& t, TMathList& list) {
    const TTexCommand& row = *t.Row;
    TTexLexer& lexer = r.Lexer();
    surface::TColor frame = clNone, fill = clNone, colour = clNone;
    if (row.Kind == TTexKind::ColorBox && row.Count == 2) frame = ReadColor(r);
    if (row.Kind != TTexKind::Boxed)
        (row.Kind == TTexKind::TextColor ? colour : fill) = ReadColor(r);
    TChain x;
    lexer.SkipBlanks();
    int& pos = lexer.Pos;
    bool math =
        row.Kind != TTexKind::ColorBox || (lexer.Ch(pos) == '{' && lexer.Ch(pos + 1) == '$');
    if (!math) {
        x = TExprRules::Atom<TExprSimple>(r.TextArgument(true));
    } else if (row.Kind == TTexKind::ColorBox) {
        // {$...$}: the math between the dollars, then the closing brace
        ++pos;
        TTexToken dollar = lexer.Next();
        (void)dollar;
        x = r.ReadList(TListEnd::Dollar);
        TTexToken close = lexer.Peek();
        if (!close.Is('$')) r.Fail(TErrorCode::ExpectArgument, close.Start);
        lexer.Take(close);
        if (lexer.Ch(pos) != '}') r.Fail(TErrorCode::ExpectBrace, pos);
        ++pos;
    } else {
        x = r.Argument();
    }
    x = One(r.Rules(), std::move(x));
    if (colour != clNone) x.Head->SetColor(colour);
    // the padding of LaTeX's \fboxsep, 3pt: about five strokes of a 10pt face
    constexpr int kBoxPadding = 5;
    bool framed = row.Kind == TTexKind::Boxed || frame != clNone;
    int padding = row.Kind == TTexKind::TextColor ? 0 : kBoxPadding;
    list.Add(TAtomClass::Ord,
             r.Rules().Node<TExprBox>(x.Height + 1, x.Release(), fill, framed, padding, frame),
             t.Start);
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

// \displaystyle and its kin: the rest of the list in that style; \limits alone does nothing.
void Ignored(R& r, const TTexToken& t, TMathList& list) {
    static constexpr struct {
        std::string_view Name;
        TTexStyle Style;
    } kStyles[] = {{"displaystyle", TTexStyle::Display},
                   {"textstyle", TTexStyle::Text},
                   {"scriptstyle", TTexStyle::Script},
                   {"scriptscriptstyle", TTexStyle::ScriptScript}};
    for (const auto& s : kStyles)
        if (t.Name == s.Name) {
            TChain rest = r.ReadListIn(r.CurrentEnd(), s.Style);
            if (rest.Head) list.Add(TAtomClass::Ord, One(r.Rules(), std::move(rest)), t.Start);
            return;
        }
}

// A delimiter as a character of its own size.
void AddDelimiterCharacter(R& r, const TTexToken& t, const TTexReader::TDelimiter& d,
                           TMathList& list) {
    (void)r;
    TAtomClass cls = d.Opening && !d.Closing   ? TAtomClass::Open
                     : d.Closing && !d.Opening ? TAtomClass::Close
                                               : TAtomClass::Ord;
    char32_t code = d.Code;
    switch (d.Kind) {
    case bkNone:
        return list.AddSpace(0, t.Start);
    case bkRound:
        code = d.Opening ? u'(' : u')';
        break;
    case bkSquare:
        code = d.Opening ? u'[' : u']';
        break;
    case bkBrace:
        code = d.Opening ? u'{' : u'}';
        break;
    case bkBar:
        code = u'|';
        break;
    case kDoubleBar:
        code = u'\u2016';
        break;
    default:
        break;
    }
    list.Add(cls, TExprRules::Atom<TExprExtSymbol>(code), t.Start);
}

// \big, \Big, \bigg, \Bigg: the delimiter at 1.2, 1.8, 2.4 and 3 times a letter's height, as
// LaTeX's 10pt classes set them; the l, r and m forms open, close and relate.
void Sizing(R& r, const TTexToken& t, TMathList& list) {
    std::string_view name = t.Name;
    TAtomClass cls = TAtomClass::Ord;
    if (name.back() == 'l') cls = TAtomClass::Open;
    if (name.back() == 'r') cls = TAtomClass::Close;
    if (name.back() == 'm') cls = TAtomClass::Rel;
    bool big = name[0] == 'B';
    bool twice = name.size() >= 4 && name.substr(1, 3) == "igg";
    long double factor = twice ? (big ? 3.0L : 2.4L) : (big ? 1.8L : 1.2L);
    TTexReader::TDelimiter d = r.Delimiter();
    if (d.Kind == bkNone) return list.AddSpace(0, t.Start);
    if (d.Kind < 0) {
        TChain glyph = TExprRules::Atom<TExprExtSymbol>(d.Code);
        return list.Add(cls, r.Scaled(std::move(glyph), factor), t.Start);
    }
    bool closing = cls == TAtomClass::Close || (cls == TAtomClass::Ord && d.Closing && !d.Opening);
    TChain strut = TExprRules::Atom<TExprStrut>(factor);
    list.Add(cls,
             Bracketed(r.Rules(), std::move(strut), closing ? bkNone : d.Kind,
                       closing ? d.Kind : bkNone),
             t.Start);
}

void Delimiter(R& r, const TTexToken& t, TMathList& list) {
    TTexReader::TDelimiter d;
    d.Kind = t.Row->Code;
    d.Opening = t.Row->Count != 2;
    d.Closing = t.Row->Count != 1;
    AddDelimiterCharacter(r, t, d, list);
}

// \left D ... \right D: the content between delimiters that grow with it.
void Left(R& r, const TTexToken& t, TMathList& list) {
    // \langle and its kin have no bracket kind that grows with the content
    auto growing = [&r] {
        TTexToken d = r.Lexer().Peek();
        TTexReader::TDelimiter kind = r.Delimiter();
        if (kind.Kind < 0) r.FailNamed(TErrorCode::UnsupportedCommand, d.Name, d.Start);
        return kind;
    };
    TTexReader::TDelimiter l = growing();
    TChain content = r.ReadList(TListEnd::Right);
    TTexToken e = r.Lexer().Peek();
    if (e.IsCommand(TTexKind::Middle)) r.FailNamed(TErrorCode::UnsupportedCommand, e.Name, e.Start);
    if (!e.IsCommand(TTexKind::Right)) r.Fail(TErrorCode::ExpectRight, e.Start);
    r.Lexer().Take(e);
    TTexReader::TDelimiter d = growing();
    list.Add(TAtomClass::Inner,
             Bracketed(r.Rules(), One(r.Rules(), std::move(content)), l.Kind, d.Kind), t.Start);
}

void Begin(R& r, const TTexToken& t, TMathList& list) {
    ReadEnvironment(r, t, list);
}

void Unsupported(R& r, const TTexToken& t, TMathList&) {
    r.FailNamed(TErrorCode::UnsupportedCommand, t.Name, t.Start);
}

// \right, \middle and \end outside their construct.
void Stray(R& r, const TTexToken& t, TMathList&) {
    r.Fail(TErrorCode::InvalidChar, t.Start);
}

} // namespace

TChain Bracketed(const TExprRules& rules, TChain content, int left, int right) {
    if (!content.Head) content = TExprRules::Atom<TExprEmpty>();
    if (content.Several()) content = rules.Node<TExprChain>(content.Height + 1, content.Release());
    int h = content.Height + 1;
    if (left == kDoubleBar || right == kDoubleBar) {
        // No double bar among the bracket kinds: a bar inside a bar on each doubled side.
        int innerLeft = left == kDoubleBar ? bkBar : left;
        int innerRight = right == kDoubleBar ? bkBar : right;
        TChain inner = rules.Node<TExprBracketed>(h, content.Release(), std::uint8_t(innerLeft),
                                                  std::uint8_t(innerRight));
        return rules.Node<TExprBracketed>(h + 1, inner.Release(),
                                          std::uint8_t(left == kDoubleBar ? bkBar : bkNone),
                                          std::uint8_t(right == kDoubleBar ? bkBar : bkNone));
    }
    return rules.Node<TExprBracketed>(h, content.Release(), std::uint8_t(left),
                                      std::uint8_t(right));
}

TTexBuilder UnlistedBuilder(std::string_view name) {
    if (name == "scriptscriptstyle") return Ignored;
    if (name == "biggm" || name == "Biggm") return Sizing;
    return nullptr;
}

TTexBuilder BuilderOf(TTexKind kind) {
    switch (kind) {
    case TTexKind::Symbol:
        return Symbol;
    case TTexKind::SignAtom:
        return SignAtom;
    case TTexKind::Nabla:
        return Nabla;
    case TTexKind::Plank:
        return Plank;
    case TTexKind::Prime:
        return Prime;
    case TTexKind::Literal:
        return Literal;
    case TTexKind::Relation:
        return Relation;
    case TTexKind::SumSign:
    case TTexKind::ProductSign:
        return BinarySign;
    case TTexKind::Asterisk:
        return Asterisk;
    case TTexKind::Not:
        return Not;
    case TTexKind::Function:
        return Function;
    case TTexKind::Operator:
        return Operator;
    case TTexKind::Limit:
        return Limit;
    case TTexKind::BigOperator:
        return BigOperator;
    case TTexKind::SymbolOp:
        return SymbolOperator;
    case TTexKind::Fraction:
        return Fraction;
    case TTexKind::Root:
        return Root;
    case TTexKind::Binomial:
        return Binomial;
    case TTexKind::GeneralFraction:
        return GeneralFraction;
    case TTexKind::Accent:
        return Accent;
    case TTexKind::Space:
        return Space;
    case TTexKind::Text:
        return Text;
    case TTexKind::ItalicText:
        return ItalicText;
    case TTexKind::OperatorName:
        return OperatorName;
    case TTexKind::CharCode:
        return CharCode;
    case TTexKind::TextColor:
    case TTexKind::ColorBox:
    case TTexKind::Boxed:
        return Boxed;
    case TTexKind::ClassAtom:
        return ClassAtom;
    case TTexKind::TypeStyle:
    case TTexKind::StyleSwitch:
    case TTexKind::ColorSwitch:
    case TTexKind::Chemistry:
    case TTexKind::Macro:
        // expanded before the reader (tex_macros.h): a row reaching it draws nothing honestly
        return Unsupported;
    case TTexKind::RomanSwitch:
        return RomanSwitch;
    case TTexKind::Ignored:
        return Ignored;
    case TTexKind::Sizing:
        return Sizing;
    case TTexKind::Left:
        return Left;
    case TTexKind::Right:
    case TTexKind::Middle:
    case TTexKind::End:
        return Stray;
    case TTexKind::Begin:
        return Begin;
    case TTexKind::Delimiter:
        return Delimiter;
    case TTexKind::Refused:
        return Unsupported;
    }
    return Unsupported;
}

} // namespace mathpic::translator
