// The TeX reader: the math list of each group in the order written, its atoms' scripts and
// primes, the characters of the text and the infix fractions.
#include "translator/tex_reader.h"

#include "engine/engine.h"
#include "surface/codec.h"
#include "translator/expr_parser.h"
#include "translator/tex_macros.h"
#include "translator/tex_parser.h"

#include <algorithm>

namespace mathpic::translator {

using namespace engine;

namespace {

// Digits of one number, as in the formula language.
constexpr int kMaxNumber = 255;
// Primes on one base, as the formula language caps them.
constexpr int kMaxPrimes = 100;

} // namespace

// The lexer reads the member FText, not the argument, and the rules take a reference point in the
// lexer. Members are initialised in the order of their declaration, so FText, FLexer and FRules
// must be declared in that order.
TTexReader::TTexReader(const std::string& text) : FText(text), FLexer(FText), FRules(FLexer.Pos) {}

[[noreturn]] void TTexReader::Fail(TErrorCode code, int position) const {
    FRules.Fail(code, position);
}

[[noreturn]] void TTexReader::FailNamed(TErrorCode code, std::string_view name,
                                        int position) const {
    throw EIncorrectExpr(code, position, name);
}

// An empty chain comes back as it is, and so does one whose scale is within a thousandth of 1, so
// rounding in a ratio of sizes does not put a needless node in the tree.
TChain TTexReader::Scaled(TChain chain, long double scale) const {
    if (!chain.Head || (scale > 0.999L && scale < 1.001L)) return chain;
    return FRules.Node<TExprScaled>(std::move(chain), scale);
}

// ---------------------------------------------------------------------------------------------
// Lists

bool TTexReader::EndsList(const TTexToken& t, TListEnd end) {
    // These tokens end a list whatever it was opened by. The token is looked at but not taken, so
    // the caller can check that it is the closer it expects.
    if (t.IsEnd() || t.Is('}') || t.Is('&') || t.IsRowBreak()) return true;
    if (t.IsCommand(TTexKind::End) || t.IsCommand(TTexKind::Right) || t.IsCommand(TTexKind::Middle))
        return true;
    // The other closers count only in the list they belong to: '>' ends the label of a right
    // arrow, while in a group it is left for ReadCharacter to read as a relation.
    switch (end) {
    case TListEnd::Dollar:
        return t.Is('$');
    case TListEnd::Bracket:
        return t.Is(']');
    case TListEnd::Of:
        return t.IsCommand("of");
    case TListEnd::Diagram:
        return t.Is('@');
    case TListEnd::LabelRight:
        return t.Is('>');
    case TListEnd::LabelLeft:
        return t.Is('<');
    case TListEnd::LabelDown:
        return t.Is('V');
    case TListEnd::LabelUp:
        return t.Is('A');
    case TListEnd::Text:
    case TListEnd::Group:
    case TListEnd::Right:
    case TListEnd::Cell:
        return false;
    }
    return false;
}

// FEnd holds the closer of the list being read, so that a switch inside it can read on to the same
// end with ReadList(FEnd). It is put back on both ways out.
TChain TTexReader::ReadList(TListEnd end) {
    TListEnd outer = FEnd;
    FEnd = end;
    // FStopAtInfix holds for one list. It is copied and cleared before anything is read, or a
    // group inside the switched list would stop at its own infix command.
    const bool stopAtInfix = FStopAtInfix;
    FStopAtInfix = false;
    TMathList list(FRules);
    // An empty ordinary atom goes in first, so what follows has a left neighbour in the list. The
    // flag is cleared at once and does not reach nested lists.
    if (FLeadOrd) {
        FLeadOrd = false;
        list.Add(TAtomClass::Ord, TExprRules::Atom<TExprClass>(), FLexer.Pos);
    }
    for (;;) {
        TTexToken t = FLexer.Peek();
        if (t.IsCommand(TTexKind::Infix)) {
            // A switched list leaves the infix command in the lexer for the list around it, whose
            // numerator also takes in what was read before the switch.
            if (stopAtInfix) break;
            // All atoms read so far become the numerator, and Infix itself reads on to the end of
            // the list, so nothing is left here to build.
            TChain c = Infix(list, t, end);
            FEnd = outer;
            return c;
        }
        if (!ReadInto(list, end)) break;
    }
    FEnd = outer;
    return list.Build(FStyle);
}

// FStyle must be the style the chain will stand in. Inside a scope for s the two are equal, and a
// style chosen by the writer would be dropped as no change.
TChain TTexReader::InStyle(TChain chain, TTexStyle s, TCramping cramping) const {
    if (!chain.Head) return chain;
    // a derived style only sizes what the layout styles itself; a chosen one is set whenever
    // it is not the style the chain stands in
    bool sized = StyleScale(s) != StyleScale(FStyle);
    if (cramping == TCramping::AsParent ? !sized : s == FStyle) return chain;
    return FRules.Node<TExprStyled>(std::move(chain), s, FStyle, cramping);
}

TChain TTexReader::ReadListIn(TListEnd end, TTexStyle s, TCramping cramping) {
    TChain list;
    {
        TStyleScope scope(*this, s);
        list = ReadList(end);
    }
    return InStyle(std::move(list), s, cramping);
}

// Reads the rest of the current list in s and returns it as one part of that list. In a \textstyle
// b \over c this reads b and stops; the outer list then adds b to its atoms and meets \over
// itself.
TChain TTexReader::ReadSwitchedList(TTexStyle s) {
    TChain rest;
    {
        TStyleScope scope(*this, s);
        FStopAtInfix = true;
        rest = ReadList(FEnd);
    }
    if (!FLexer.Peek().IsCommand(TTexKind::Infix))
        return InStyle(std::move(rest), s, TCramping::Uncramped);
    // the numerator's last part: in s within the numerator's style
    TStyleScope numerator(*this, FractionStyleOf(FStyle));
    return InStyle(std::move(rest), s, TCramping::Uncramped);
}

// The factor is relative to the size around it, so nested sizes do not pile up: size 2 within 1
// gives 2, and size 3 within that gives 3/2, which is 3 in the whole.
TChain TTexReader::ReadListAtSize(long double size) {
    long double outer = FSize;
    FSize = size;
    TChain rest = Scaled(ReadList(FEnd), size / outer);
    FSize = outer;
    return rest;
}

TChain TTexReader::Infix(TMathList& numerator, const TTexToken& t, TListEnd end) {
    const TTexCommand& infix = *t.Row;
    FLexer.Take(t);
    TTexStyle s = FractionStyleOf(FStyle);
    TChain n = InStyle(numerator.Build(s), s, TCramping::AsParent); // spaced in its own style
    TChain d = ReadListIn(end, s, TCramping::AsParent);
    if (FLexer.Peek().IsCommand(TTexKind::Infix))
        Fail(TErrorCode::InvalidChar, FLexer.Peek().Start); // TeX's ambiguous fraction
    // A side with nothing written still needs a node, and a side of several nodes is wrapped into
    // one, so that both the ratio and the stand get exactly two parts.
    if (!n.Head) n = TExprRules::Atom<TExprEmpty>();
    if (!d.Head) d = TExprRules::Atom<TExprEmpty>();
    if (n.Several()) n = FRules.Node<TExprChain>(std::move(n));
    if (d.Several()) d = FRules.Node<TExprChain>(std::move(d));
    TChain frac;
    if (infix.Bar) {
        frac = FRules.Node<TExprRatio>(std::move(n), std::move(d));
    } else {
        // Without a bar the two parts become the rows of one centred stand, the denominator after
        // the numerator.
        n.Append(std::move(d));
        frac = FRules.Node<TExprStand>(std::move(n), saCentre);
    }
    if (infix.Bracket == TDelimiterKind::None) return frac;
    return Bracketed(FRules, std::move(frac), infix.Bracket, infix.RightBracket);
}

// Reads one item into the list and returns true, or returns false at a closer, which stays in the
// lexer. The closer is tested first, so '>' in an arrow's label is not read as a relation.
bool TTexReader::ReadInto(TMathList& list, TListEnd end) {
    TTexToken t = FLexer.Peek();
    if (EndsList(t, end)) return false;
    if (t.Kind == TTexTokenKind::Char) {
        if (t.Is('^') || t.Is('_') || t.Is('\'')) {
            AttachScript(list, t);
        } else if (t.Is('{')) {
            // The guard counts a level for as long as the group is being read, since a group
            // within a group recurses through this method.
            TNestingGuard guard = Nested();
            FLexer.Take(t);
            list.Add(TAtomClass::Ord, GroupAfterBrace(), t.Start);
        } else if (t.Is('~')) {
            FLexer.Take(t);
            list.AddSpace(6, t.Start);
        } else {
            ReadCharacter(t, list);
        }
        return true;
    }
    // A command without a row in the table is reported by its name at the place where it starts.
    if (!t.Row) FailNamed(TErrorCode::UnknownCommand, t.Name, t.Start);
    TNestingGuard guard = Nested();
    FLexer.Take(t);
    t.Row->Build(*this, t, list);
    return true;
}

// x^a, x_b, x': the script goes to the last atom, or to an empty one at the start of a list
// or after a space.
void TTexReader::AttachScript(TMathList& list, const TTexToken& t) {
    FLexer.Take(t);
    TAtom* atom = list.Empty() || list.Atoms().back().IsSpace ? nullptr : &list.Atoms().back();
    if (!atom) {
        list.Add(TAtomClass::Ord, TExprRules::Atom<TExprEmpty>(), t.Start);
        atom = &list.Atoms().back();
    }
    if (t.Is('\'')) {
        // A prime after a written superscript is refused, as in x^2', while x'^2 passes, because
        // primes are counted apart and do not set HasSup.
        if (atom->HasSup) Fail(TErrorCode::DoubleSuperscript, t.Start);
        // With 100 primes already counted, the next one is an error in strict mode; otherwise the
        // count stays at 100.
        if (Strict && atom->Primes == kMaxPrimes)
            throw LimitError(TLimit::Primes, 0, kMaxPrimes, t.Start);
        atom->Primes = std::min(atom->Primes + 1, kMaxPrimes);
    } else if (t.Is('^')) {
        // The flag, not the chain, marks the place as taken, so a second superscript is refused
        // whatever the first one held.
        if (atom->HasSup) Fail(TErrorCode::DoubleSuperscript, t.Start);
        TChain script = Script();
        atom = &list.Atoms().back(); // the script may not touch the list, but stay safe
        atom->Sup = std::move(script);
        atom->HasSup = true;
    } else {
        if (atom->HasSub) Fail(TErrorCode::DoubleSubscript, t.Start);
        TChain script = Script();
        atom = &list.Atoms().back();
        atom->Sub = std::move(script);
        atom->HasSub = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Characters

void TTexReader::ReadCharacter(const TTexToken& t, TMathList& list) {
    unsigned char c = t.C;
    // This test must come before the plain Latin one, which would make a variable of the first
    // letter alone.
    if (IsTexLatin(c) && FUpright) {
        // After \rm a run of letters is one upright name, as {\rm sin} is written.
        FLexer.Take(t);
        // pos refers to the lexer's own position, so moving it past the letters is what consumes
        // them.
        int& pos = FLexer.Pos;
        while (IsTexLatin(FLexer.Ch(pos)))
            ++pos;
        list.Add(TAtomClass::Ord,
                 TExprRules::Atom<TExprSimple>(std::string(FLexer.Slice(t.Start, pos))), t.Start);
        return;
    }
    if (IsTexLatin(c)) {
        FLexer.Take(t);
        list.Add(TAtomClass::Ord, TExprRules::Atom<TExprVar>(std::string(1, char(c))), t.Start);
        return;
    }
    // A point starts a number only with a digit right behind it: .5 is a number, a lone point goes
    // on to the switch. The token is not taken, as ReadNumber scans from its first character.
    if (IsTexDigit(c) || (c == '.' && IsTexDigit(FLexer.Ch(t.Start + 1)))) {
        ReadNumber(list);
        return;
    }
    if (IsLetter(c)) {
        // A Cyrillic word is upright text, as a Cyrillic name is in the formula language.
        FLexer.Take(t);
        int& pos = FLexer.Pos;
        while (IsLetter(FLexer.Ch(pos)) && !IsTexLatin(FLexer.Ch(pos)))
            ++pos;
        list.Add(TAtomClass::Ord,
                 TExprRules::Atom<TExprSimple>(std::string(FLexer.Slice(t.Start, pos))), t.Start);
        return;
    }
    // The token is taken inside both helpers, so a character that has no case is still untaken
    // when the error is raised.
    auto symbol = [&](TAtomClass cls, char32_t code) {
        FLexer.Take(t);
        list.Add(cls, TExprRules::Atom<TExprExtSymbol>(code), t.Start);
    };
    auto sign = [&](TAtomClass cls, char32_t code) {
        FLexer.Take(t);
        list.AddSign(cls, code, t.Start);
    };
    switch (c) {
    case '+':
        return sign(TAtomClass::Bin, scPlus);
    case '-':
        return sign(TAtomClass::Bin, scMinus);
    case '*':
        FLexer.Take(t);
        return list.Add(TAtomClass::Bin, TExprRules::Atom<TExprAsterix>(), t.Start);
    case '=':
        return sign(TAtomClass::Rel, scEqual);
    case '<':
        return sign(TAtomClass::Rel, scLess);
    case '>':
        return sign(TAtomClass::Rel, scGreater);
    case ':':
        return sign(TAtomClass::Rel, ':');
    case ',':
        FLexer.Take(t);
        return list.Add(TAtomClass::Punct, TExprRules::Atom<TExprComma>(), t.Start);
    case ';':
        return symbol(TAtomClass::Punct, ';');
    case '(':
    case '[':
        return symbol(TAtomClass::Open, c);
    case ')':
    case ']':
    case '!':
    case '?':
        return symbol(TAtomClass::Close, c);
    case '|':
    case '/':
    case '.':
    case '@':
    case '"':
        return symbol(TAtomClass::Ord, c);
    default:
        // Characters with no case end here, such as '$' in a list that it does not close. Fail
        // does not return.
        Fail(TErrorCode::InvalidChar, t.Start);
    }
}

// Digits as written, a decimal point among them; blanks between digits are TeX's nothing.
void TTexReader::ReadNumber(TMathList& list) {
    int& pos = FLexer.Pos;
    FLexer.SkipBlanks();
    int start = pos;
    std::string digits;
    auto scanDigits = [&] {
        while (IsTexDigit(FLexer.Ch(pos))) {
            digits += char(FLexer.Ch(pos++));
            // Blanks are passed over only if a digit follows them: "1 000" gives 1000, while in "1
            // x" the position stays right after the 1.
            int k = pos;
            while (FLexer.Ch(k) == ' ')
                ++k;
            if (k > pos && IsTexDigit(FLexer.Ch(k))) pos = k;
        }
    };
    scanDigits();
    // The point needs a digit directly after it, so "3." leaves the point for the list, and
    // "1.2.3" gives 1.2 and then .3 as a second number.
    if (FLexer.Ch(pos) == '.' && IsTexDigit(FLexer.Ch(pos + 1))) {
        digits += char(FLexer.Ch(pos++));
        scanDigits();
    }
    // The limit counts the decimal point too and leaves out the blanks.
    if (int(digits.size()) > kMaxNumber) Fail(TErrorCode::TooBig, start);
    list.Add(TAtomClass::Ord, TExprRules::Atom<TExprSimple>(digits), start);
}

// ---------------------------------------------------------------------------------------------
// The formula

engine::PExpr TTexReader::Build() {
    // The length is checked before any reading; -1 stands for an error without a place in the
    // text.
    if (FText.size() > kMaxTextLength) Fail(TErrorCode::TooLong, -1);
    TChain chain = ReadDisplayRows(*this);
    TTexToken t = FLexer.Peek();
    // The rows stop at any closer, so a token left here, such as a stray } or \right, has nothing
    // to close.
    if (!t.IsEnd()) Fail(TErrorCode::InvalidChar, t.Start);
    // an empty formula, or one of switches and spaces only, draws nothing, as in LaTeX
    if (!chain.Head) chain = TExprRules::Atom<TExprEmpty>();
    if (chain.Several()) chain = FRules.Node<TExprChain>(std::move(chain));
    return chain.Release();
}

PExpr BuildTexExpr(const std::string& text1251, bool strict, const TTexMacros* macros,
                   bool textStyle) {
    // The reader works on the expanded text, so its error positions count there and have to be
    // mapped back before they reach the caller.
    TTexExpansion expanded = ExpandTex(text1251, macros);
    TTexReader reader(expanded.Text);
    reader.Strict = strict;
    if (textStyle) reader.StartInTextStyle();
    try {
        return reader.Build();
    } catch (const EIncorrectExpr& e) {
        // An error without a position, or whose place did not move in expansion, goes on
        // unchanged; any other is thrown anew with the position in the text as written.
        if (e.Position() < 1 || expanded.Written(e.Position()) == e.Position()) throw;
        throw e.At(expanded.Written(e.Position()));
    }
}

} // namespace mathpic::translator
