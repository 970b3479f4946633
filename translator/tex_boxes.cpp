// The commands that mark, stack, box, colour, hide, move and space what they take.
#include "engine/engine.h"
#include "translator/tex_builders.h"

#include <cmath>

namespace mathpic::translator {

using namespace engine;

namespace {

using R = TTexReader;

// Lengths beyond a hundred ems are no spacing anyone means, and would make pictures of any size.
constexpr long double kMaxLength = 1800.0L;

// TeX's units in mu, an em being ten points (TeXbook, chapter 10; the ex of Computer Modern).
struct TUnit {
    char Name[3];
    long double Mu;
};
constexpr long double kPt = 1.8L;
constexpr TUnit kUnits[] = {
    {"pt", kPt},
    {"mm", kPt * 72.27L / 25.4L},
    {"cm", kPt * 72.27L / 2.54L},
    {"in", kPt * 72.27L},
    {"bp", kPt * 72.27L / 72.0L},
    {"pc", kPt * 12.0L},
    {"dd", kPt * 1238.0L / 1157.0L},
    {"cc", kPt * 12.0L * 1238.0L / 1157.0L},
    {"sp", kPt / 65536.0L},
    {"em", 18.0L},
    {"ex", 18.0L * 0.430555L},
    {"mu", 1.0L},
};

bool IsLengthBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The mu of a length rounded to a whole number of strokes.
int Strokes(long double mu) {
    return int(std::lround(mu));
}

long double ReadLength(R& r, bool muOnly, bool fil);

// A length in braces, or, where TeX reads one bare (\kern, \mskip), without.
long double LengthArgument(R& r, bool muOnly, bool bare) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    lexer.SkipBlanks();
    if (lexer.Ch(pos) != '{') {
        if (!bare) r.Fail(TErrorCode::ExpectOpenBrace, pos);
        return ReadTexLength(r, muOnly);
    }
    ++pos;
    long double mu = ReadTexLength(r, muOnly);
    while (IsLengthBlank(lexer.Ch(pos)))
        ++pos;
    if (lexer.Ch(pos) != '}') r.Fail(TErrorCode::ExpectBrace, pos);
    ++pos;
    return mu;
}

// TeX's glue may stretch and shrink: "plus" and "minus" lengths are read and left aside.
void SkipGlue(R& r, bool muOnly) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    for (std::string_view word : {"plus", "minus"}) {
        int at = pos;
        while (IsLengthBlank(lexer.Ch(at)))
            ++at;
        if (lexer.Slice(at, std::min(at + int(word.size()), lexer.Limit() + 1)) != word) continue;
        pos = at + int(word.size());
        ReadLength(r, muOnly, true);
    }
}

// What \raisebox raises: text, or math between dollars, as LaTeX reads its argument.
TChain BoxContent(R& r) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    lexer.SkipBlanks();
    if (lexer.Ch(pos) == '{' && lexer.Ch(pos + 1) == '$') {
        pos += 2;
        TChain x = r.ReadList(TListEnd::Dollar);
        TTexToken close = lexer.Peek();
        if (!close.Is('$')) r.Fail(TErrorCode::ExpectArgument, close.Start);
        lexer.Take(close);
        lexer.SkipBlanks();
        if (lexer.Ch(pos) != '}') r.Fail(TErrorCode::ExpectBrace, pos);
        ++pos;
        return One(r.Rules(), std::move(x));
    }
    return TExprRules::Atom<TExprSimple>(r.TextArgument(true));
}

// The class an argument takes from what it holds: a relation alone is a relation, as amsmath's
// \overset and \underset keep it.
TAtomClass ArgumentClass(R& r) {
    TTexLexer& lexer = r.Lexer();
    int saved = lexer.Pos;
    TTexToken t = lexer.Next();
    bool braced = t.Is('{');
    if (braced) t = lexer.Next();
    bool relation = t.IsCommand(TTexKind::Relation) || t.Is('=') || t.Is('<') || t.Is('>');
    bool alone = !braced || lexer.Peek().Is('}');
    lexer.Pos = saved;
    return relation && alone ? TAtomClass::Rel : TAtomClass::Ord;
}

} // namespace

long double ReadTexLength(R& r, bool muOnly) {
    return ReadLength(r, muOnly, false);
}

namespace {

// A length, or with fil an infinite stretch (fil, fill, filll) counted as none.
long double ReadLength(R& r, bool muOnly, bool fil) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    while (IsLengthBlank(lexer.Ch(pos)))
        ++pos;
    int start = pos;
    bool negative = false;
    for (unsigned char c = lexer.Ch(pos); c == '-' || c == '+' || IsLengthBlank(c);
         c = lexer.Ch(++pos))
        if (c == '-') negative = !negative;
    // digits, with a point or TeX's comma before the fraction; only the first few count
    long double value = 0, scale = 1;
    bool digits = false, point = false;
    int read = 0;
    for (unsigned char c = lexer.Ch(pos);; c = lexer.Ch(++pos)) {
        if (IsTexDigit(c)) {
            digits = true;
            if (++read > 12) r.Fail(TErrorCode::TooBig, start);
            if (point) scale /= 10;
            value = value * 10 + (c - '0');
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) r.Fail(TErrorCode::ExpectNumber, start);
    value *= scale;
    while (IsLengthBlank(lexer.Ch(pos)))
        ++pos;
    int unitAt = pos;
    if (fil && lexer.Slice(pos, std::min(pos + 3, lexer.Limit() + 1)) == "fil") {
        pos += 3;
        while (lexer.Ch(pos) == 'l')
            ++pos;
        return 0;
    }
    char unit[3] = {char(lexer.Ch(pos)), char(lexer.Ch(pos + 1)), 0};
    for (const TUnit& u : kUnits) {
        if (unit[0] != u.Name[0] || unit[1] != u.Name[1]) continue;
        if (muOnly != (u.Mu == 1.0L)) break;
        pos += 2;
        long double mu = value * u.Mu;
        if (mu > kMaxLength) r.Fail(TErrorCode::TooBig, start);
        return negative ? -mu : mu;
    }
    r.Fail(TErrorCode::ExpectUnit, unitAt);
}

} // namespace

namespace {

// \underline, \overbrace, \underbrace and the arrows over and under: the mark as wide as the
// argument. A brace takes its scripts as labels, above the one over and below the one under, as
// TeX sets a brace's limits.
template <TMarkKind mark, TMarkPlace place>
void MarkBuilder(R& r, const TTexToken& t, TMathList& list) {
    TChain base = One(r.Rules(), r.Argument());
    TChain sub, sup;
    bool hasSub = false, hasSup = false;
    if (mark == TMarkKind::Brace) r.ReadScripts(sub, sup, hasSub, hasSup);
    if (hasSub) sub = One(r.Rules(), std::move(sub));
    if (hasSup) sup = One(r.Rules(), std::move(sup));
    TChain node = r.Rules().Node<TExprOverUnder>(std::move(base), std::move(sub), std::move(sup),
                                                 mark, place);
    list.Add(mark == TMarkKind::Brace ? TAtomClass::Op : TAtomClass::Ord, std::move(node), t.Start);
}

// \overset{a}{b}, \underset{a}{b} and \stackrel{a}{b}: a in the script style over or under b.
// \stackrel makes a relation; the other two take their base's class.
template <bool below, bool relation> void StackBuilder(R& r, const TTexToken& t, TMathList& list) {
    TChain label = One(r.Rules(), r.Script());
    TAtomClass cls = relation ? TAtomClass::Rel : ArgumentClass(r);
    TChain base = One(r.Rules(), r.Argument());
    // a relation alone is its bare sign: the stack is the atom the list spaces as a relation,
    // and the room a sign keeps on its sides would part it further from its neighbours
    if (auto* sign = dynamic_cast<TExprSign*>(base.Head.get()))
        base = TExprRules::Atom<TExprExtSymbol>(SignCharacter(sign->Symbol()));
    TChain under, over;
    (below ? under : over) = std::move(label);
    list.Add(cls,
             r.Rules().Node<TExprOverUnder>(std::move(base), std::move(under), std::move(over),
                                            TMarkKind::None, TMarkPlace::Above),
             t.Start);
}

// \xrightarrow[below]{above} and its kin: a relation, the arrow as long as its labels.
template <TMarkKind mark> void ArrowBuilder(R& r, const TTexToken& t, TMathList& list) {
    TChain under, over;
    bool present = false;
    {
        TTexReader::TStyleScope scope(r, ScriptStyleOf(r.Style()));
        under = r.OptionalArgument(present);
    }
    if (present && under.Head) under = One(r.Rules(), std::move(under));
    over = r.Script();
    over = over.Head && !dynamic_cast<TExprEmpty*>(over.Head.get())
               ? One(r.Rules(), std::move(over))
               : TChain{};
    list.Add(TAtomClass::Rel,
             r.Rules().Node<TExprOverUnder>(nullptr, std::move(under), std::move(over), mark,
                                            TMarkPlace::Across),
             t.Start);
}

// \phantom, \hphantom, \vphantom: the room of the argument, or its width or height alone.
template <bool width, bool height> void PhantomBuilder(R& r, const TTexToken& t, TMathList& list) {
    TChain x = One(r.Rules(), r.Argument());
    list.Add(TAtomClass::Ord, r.Rules().Node<TExprPhantom>(std::move(x), width, height), t.Start);
}

// \smash[t]{…}, \smash[b]{…}, \smash{…}: the argument drawn, its height, depth or both left
// out of the line's.
void SmashBuilder(R& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    lexer.SkipBlanks();
    bool top = true, bottom = true;
    if (lexer.Ch(pos) == '[') {
        int at = pos + 1;
        while (IsLengthBlank(lexer.Ch(at)))
            ++at;
        unsigned char side = lexer.Ch(at);
        if (side != 't' && side != 'b') r.Fail(TErrorCode::InvalidChar, at);
        ++at;
        while (IsLengthBlank(lexer.Ch(at)))
            ++at;
        if (lexer.Ch(at) != ']') r.Fail(TErrorCode::ExpectSquare, at);
        pos = at + 1;
        top = side == 't', bottom = side == 'b';
    }
    TChain x = One(r.Rules(), r.Argument());
    list.Add(TAtomClass::Ord, r.Rules().Node<TExprSmash>(std::move(x), top, bottom), t.Start);
}

// \hspace{…}, \hspace*{…}, \kern, \hskip, \mkern, \mskip: room of the length; a negative one
// draws the next atom over the last.
template <bool muOnly, bool bare> void SkipBuilder(R& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    if (!bare && lexer.Ch(lexer.Pos) == '*') ++lexer.Pos;
    long double mu = LengthArgument(r, muOnly, bare);
    if (t.Name.find("skip") != std::string_view::npos) SkipGlue(r, muOnly);
    list.AddSpace(Strokes(mu), t.Start);
}

// \rule[raise]{width}{height}: a filled rectangle standing on the baseline, or raised.
void RuleBuilder(R& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    lexer.SkipBlanks();
    long double raise = 0;
    if (lexer.Ch(pos) == '[') {
        ++pos;
        raise = ReadTexLength(r, false);
        while (IsLengthBlank(lexer.Ch(pos)))
            ++pos;
        if (lexer.Ch(pos) != ']') r.Fail(TErrorCode::ExpectSquare, pos);
        ++pos;
    }
    long double width = LengthArgument(r, false, false);
    long double height = LengthArgument(r, false, false);
    list.Add(TAtomClass::Ord,
             TExprRules::Atom<TExprRule>(Strokes(width), Strokes(height), Strokes(raise)), t.Start);
}

// \raisebox{lift}{…}: the content lifted (lowered when negative); a height and a depth
// written after the lift are read and left aside.
void RaiseBuilder(R& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    long double lift = LengthArgument(r, false, false);
    for (int k = 0; k < 2; ++k) {
        lexer.SkipBlanks();
        if (lexer.Ch(pos) != '[') break;
        ++pos;
        ReadTexLength(r, false);
        while (IsLengthBlank(lexer.Ch(pos)))
            ++pos;
        if (lexer.Ch(pos) != ']') r.Fail(TErrorCode::ExpectSquare, pos);
        ++pos;
    }
    TChain x = BoxContent(r);
    list.Add(TAtomClass::Ord, r.Rules().Node<TExprRaised>(std::move(x), Strokes(lift)), t.Start);
}

// \char N: plain TeX's character of code N, in decimal, "hex, 'octal, or `c for c's own.
void CharNumber(R& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    lexer.SkipBlanks();
    const int start = pos;
    long code = 0;
    unsigned char c = lexer.Ch(pos);
    if (c == '`') {
        unsigned char ch = lexer.Ch(++pos);
        if (ch == '\\') ch = lexer.Ch(++pos);
        if (ch < 32 || ch >= 0x80) r.Fail(TErrorCode::ExpectNumber, start);
        ++pos;
        code = ch;
    } else {
        int base = c == '"' ? 16 : c == '\'' ? 8 : 10;
        if (base != 10) ++pos;
        int digits = 0;
        for (;; ++pos, ++digits) {
            unsigned char d = lexer.Ch(pos);
            int v = d >= '0' && d <= '9' ? d - '0' : d >= 'A' && d <= 'F' ? d - 'A' + 10 : 99;
            if (v >= base) break;
            code = code * base + v;
            if (code > 0x10FFFF) r.Fail(TErrorCode::TooBig, start);
        }
        if (digits == 0) r.Fail(TErrorCode::ExpectNumber, start);
    }
    if (code < 32 || (code >= 0xD800 && code <= 0xDFFF)) r.Fail(TErrorCode::ExpectNumber, start);
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprExtSymbol>(char32_t(code)), t.Start);
}

// \verb|…| (any delimiter, \verb* too): the characters up to the delimiter as written, in
// typewriter letters.
void Verbatim(R& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    if (lexer.Ch(pos) == '*') ++pos;
    unsigned char delimiter = lexer.Ch(pos);
    if (delimiter == 0 || IsTexBlank(delimiter) || IsTexLatin(delimiter))
        r.Fail(TErrorCode::ExpectArgument, pos);
    const int start = ++pos;
    while (pos <= lexer.Limit() && lexer.Ch(pos) != delimiter)
        ++pos;
    if (pos > lexer.Limit()) r.Fail(TErrorCode::ExpectArgument, start - 1);
    std::string_view text = lexer.Slice(start, pos);
    ++pos;
    TChain pieces;
    std::string run;
    auto flush = [&] {
        if (!run.empty()) pieces.Append(TExprRules::Atom<TExprSimple>(run));
        run.clear();
    };
    for (char ch : text) {
        unsigned char u = (unsigned char)ch;
        char32_t styled = u < 0x80 && (IsTexLatin(u) || IsTexDigit(u))
                              ? StyledChar(TMathStyle::Monospace, u)
                              : char32_t(u);
        if (styled == u) {
            run += ch;
            continue;
        }
        flush();
        pieces.Append(TExprRules::Atom<TExprExtSymbol>(styled));
    }
    flush();
    list.Add(TAtomClass::Ord, One(r.Rules(), std::move(pieces)), t.Start);
}

// \raise len\hbox{…} and \lower len\hbox{…}: plain TeX's shift of a box, up or down.
void ShiftBox(R& r, const TTexToken& t, TMathList& list, long double sign) {
    long double lift = sign * ReadTexLength(r, false);
    TTexLexer& lexer = r.Lexer();
    TTexToken box = lexer.Peek();
    if (!box.IsCommand("hbox") && !box.IsCommand("mbox"))
        r.Fail(TErrorCode::ExpectArgument, box.Start);
    lexer.Take(box);
    TChain x = BoxContent(r);
    list.Add(TAtomClass::Ord, r.Rules().Node<TExprRaised>(std::move(x), Strokes(lift)), t.Start);
}

void RaiseShift(R& r, const TTexToken& t, TMathList& list) {
    ShiftBox(r, t, list, 1);
}

void LowerShift(R& r, const TTexToken& t, TMathList& list) {
    ShiftBox(r, t, list, -1);
}

// \rlap{…}, \llap{…}, \clap{…} (text, or math between dollars, as LaTeX's boxes read it)
// and mathtools' \mathrlap, \mathllap, \mathclap (math): the content in a box of no width.
template <TLapSide side, bool math> void LapBuilder(R& r, const TTexToken& t, TMathList& list) {
    TChain x = math ? One(r.Rules(), r.Argument()) : BoxContent(r);
    list.Add(TAtomClass::Ord, r.Rules().Node<TExprLap>(std::move(x), side), t.Start);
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
    if (row.Framed) frame = ReadColor(r);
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
    list.Add(TAtomClass::Ord, r.Rules().Node<TExprBox>(std::move(x), fill, framed, padding, frame),
             t.Start);
}

constexpr TTexCommand ColorBox(std::string_view name, bool framed) {
    TTexCommand row = Row(name, Boxed, TTexKind::ColorBox);
    row.Framed = framed;
    return row;
}

using M = TMarkKind;
using P = TMarkPlace;

// clang-format off
constexpr TTexCommand kRows[] = {
    // marks over and under, stacks and labelled arrows
    Row("underline", MarkBuilder<M::Bar, P::Below>),
    Row("overbrace", MarkBuilder<M::Brace, P::Above>),
    Row("underbrace", MarkBuilder<M::Brace, P::Below>),
    Row("overparen", MarkBuilder<M::Paren, P::Above>),
    Row("underparen", MarkBuilder<M::Paren, P::Below>),
    Row("overrightarrow", MarkBuilder<M::RightArrow, P::Above>),
    Row("overleftarrow", MarkBuilder<M::LeftArrow, P::Above>),
    Row("overleftrightarrow", MarkBuilder<M::BothArrow, P::Above>),
    Row("underrightarrow", MarkBuilder<M::RightArrow, P::Below>),
    Row("underleftarrow", MarkBuilder<M::LeftArrow, P::Below>),
    Row("underleftrightarrow", MarkBuilder<M::BothArrow, P::Below>),
    Row("overset", StackBuilder<false, false>), Row("underset", StackBuilder<true, false>),
    Row("stackrel", StackBuilder<false, true>),
    Row("xrightarrow", ArrowBuilder<M::RightArrow>), Row("xleftarrow", ArrowBuilder<M::LeftArrow>),
    Row("xleftrightarrow", ArrowBuilder<M::BothArrow>),
    Row("xRightarrow", ArrowBuilder<M::RightDoubleArrow>),
    Row("xLeftarrow", ArrowBuilder<M::LeftDoubleArrow>),
    Row("xLeftrightarrow", ArrowBuilder<M::BothDoubleArrow>),
    Row("xmapsto", ArrowBuilder<M::MapsTo>),
    // colours and boxes
    Row("color", BuildRefused, TTexKind::ColorSwitch), Row("textcolor", Boxed, TTexKind::TextColor),
    ColorBox("colorbox", false), ColorBox("fcolorbox", true), Row("boxed", Boxed, TTexKind::Boxed),
    // phantoms, smashes, room of a length, rules and raised boxes
    Row("phantom", PhantomBuilder<true, true>), Row("hphantom", PhantomBuilder<true, false>),
    Row("vphantom", PhantomBuilder<false, true>), Row("smash", SmashBuilder),
    Row("hspace", SkipBuilder<false, false>), Row("kern", SkipBuilder<false, true>),
    Row("hskip", SkipBuilder<false, true>), Row("mkern", SkipBuilder<true, true>),
    Row("mskip", SkipBuilder<true, true>), Row("rule", RuleBuilder),
    Row("raisebox", RaiseBuilder), Row("raise", RaiseShift), Row("lower", LowerShift),
    Row("char", CharNumber), Row("verb", Verbatim),
    Row("rlap", LapBuilder<TLapSide::Right, false>), Row("llap", LapBuilder<TLapSide::Left, false>),
    Row("clap", LapBuilder<TLapSide::Centre, false>),
    Row("mathrlap", LapBuilder<TLapSide::Right, true>),
    Row("mathllap", LapBuilder<TLapSide::Left, true>),
    Row("mathclap", LapBuilder<TLapSide::Centre, true>),
};
// clang-format on

} // namespace

std::span<const TTexCommand> TexBoxRows() {
    return kRows;
}

} // namespace mathpic::translator
