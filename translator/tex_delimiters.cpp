// The delimiters: a bracket as a character of its own size, \big and its kin at a multiple of
// a letter's height, and \left … \middle … \right growing with what they enclose.
#include "engine/engine.h"
#include "translator/tex_builders.h"

namespace mathpic::translator {

using namespace engine;

namespace {

using R = TTexReader;
using K = TTexKind;

// A delimiter as a character of its own size.
void AddDelimiterCharacter(const TTexToken& t, const TTexReader::TDelimiter& d, TMathList& list) {
    TAtomClass cls = d.Opening && !d.Closing   ? TAtomClass::Open
                     : d.Closing && !d.Opening ? TAtomClass::Close
                                               : TAtomClass::Ord;
    char32_t code = d.Code;
    if (!code) switch (d.Kind) {
        case TDelimiterKind::None:
            return list.AddSpace(0, t.Start);
        case TDelimiterKind::Round:
            code = d.Opening ? u'(' : u')';
            break;
        case TDelimiterKind::Square:
            code = d.Opening ? u'[' : u']';
            break;
        case TDelimiterKind::Brace:
            code = d.Opening ? u'{' : u'}';
            break;
        case TDelimiterKind::Bar:
            code = u'|';
            break;
        case TDelimiterKind::DoubleBar:
            code = u'\u2016';
            break;
        }
    list.Add(cls, TExprRules::Atom<TExprExtSymbol>(code), t.Start);
}

// \big, \Big, \bigg, \Bigg: the delimiter at its row's multiple of a letter's height; the l, r
// and m forms open, close and relate.
void Sizing(R& r, const TTexToken& t, TMathList& list) {
    TAtomClass cls = t.Row->Class;
    long double factor = t.Row->Scale;
    TTexReader::TDelimiter d = r.Delimiter();
    if (d.Code) {
        TChain glyph = TExprRules::Atom<TExprExtSymbol>(d.Code);
        return list.Add(cls, r.Scaled(std::move(glyph), factor), t.Start);
    }
    if (d.Kind == TDelimiterKind::None) return list.AddSpace(0, t.Start);
    bool closing = cls == TAtomClass::Close || (cls == TAtomClass::Ord && d.Closing && !d.Opening);
    TChain strut = TExprRules::Atom<TExprStrut>(factor);
    list.Add(cls,
             Bracketed(r.Rules(), std::move(strut), closing ? TDelimiterKind::None : d.Kind,
                       closing ? d.Kind : TDelimiterKind::None),
             t.Start);
}

} // namespace

void BuildDelimiter(R&, const TTexToken& t, TMathList& list) {
    TTexReader::TDelimiter d;
    d.Kind = t.Row->Bracket;
    d.Opening = t.Row->Side != TDelimiterSide::Closing;
    d.Closing = t.Row->Side != TDelimiterSide::Opening;
    AddDelimiterCharacter(t, d, list);
}

namespace {

// The fence shape of a delimiter kind.
TFenceKind FenceKindOf(TDelimiterKind kind) {
    switch (kind) {
    case TDelimiterKind::None:
        return TFenceKind::None;
    case TDelimiterKind::Round:
        return TFenceKind::Round;
    case TDelimiterKind::Square:
        return TFenceKind::Square;
    case TDelimiterKind::Brace:
        return TFenceKind::Brace;
    case TDelimiterKind::Bar:
        return TFenceKind::Bar;
    case TDelimiterKind::DoubleBar:
        return TFenceKind::DoubleBar;
    }
    return TFenceKind::None;
}

// The fence a delimiter grows as: a bracket kind, or the shape of its character.
TFence FenceOf(R& r, const TTexToken& at, const TTexReader::TDelimiter& d) {
    TFence f;
    if (d.Code) {
        if (!FenceOfCode(d.Code, f)) r.FailNamed(TErrorCode::UnsupportedCommand, at.Name, at.Start);
        return f;
    }
    f.Kind = FenceKindOf(d.Kind);
    f.Closing = d.Closing && !d.Opening;
    return f;
}

// \left D … \middle D … \right D: the content between delimiters that grow with it. Bracket
// kinds alone make the bracket node; \middle or another shape the fenced one.
void Left(R& r, const TTexToken& t, TMathList& list) {
    const TExprRules& rules = r.Rules();
    std::vector<TFence> fences;
    TTexReader::TDelimiter outer[2];
    bool bracketsOnly = true;
    auto fence = [&] {
        TTexToken at = r.Lexer().Peek();
        TTexReader::TDelimiter d = r.Delimiter();
        bracketsOnly = bracketsOnly && !d.Code;
        fences.push_back(FenceOf(r, at, d));
        return d;
    };
    outer[0] = fence();
    TChain pieces;
    for (;;) {
        pieces.Append(One(rules, r.ReadList(TListEnd::Right)));
        TTexToken e = r.Lexer().Peek();
        if (e.IsCommand(TTexKind::Middle)) {
            r.Lexer().Take(e);
            bracketsOnly = false;
            fence();
            continue;
        }
        if (!e.IsCommand(TTexKind::Right)) r.Fail(TErrorCode::ExpectRight, e.Start);
        r.Lexer().Take(e);
        outer[1] = fence();
        break;
    }
    if (bracketsOnly) {
        list.Add(TAtomClass::Inner,
                 Bracketed(rules, std::move(pieces), outer[0].Kind, outer[1].Kind), t.Start);
        return;
    }
    list.Add(TAtomClass::Inner, rules.Node<TExprFenced>(std::move(pieces), std::move(fences)),
             t.Start);
}
// \big, \Big, \bigg, \Bigg at 1.2, 1.8, 2.4 and 3 times a letter's height, as LaTeX's 10pt
// classes set them.
constexpr TTexCommand Big(std::string_view name, long double scale, TAtomClass cls) {
    TTexCommand row = Row(name, Sizing, K::Sizing);
    row.Scale = scale;
    row.Class = cls;
    return row;
}

using C = TAtomClass;

// clang-format off
constexpr TTexCommand kRows[] = {
    Row("left", Left, K::Left), Row("right", BuildStray, K::Right), Row("middle", BuildStray, K::Middle),
    Big("big", 1.2L, C::Ord), Big("Big", 1.8L, C::Ord), Big("bigg", 2.4L, C::Ord), Big("Bigg", 3.0L, C::Ord),
    Big("bigl", 1.2L, C::Open), Big("bigr", 1.2L, C::Close), Big("Bigl", 1.8L, C::Open),
    Big("Bigr", 1.8L, C::Close), Big("biggl", 2.4L, C::Open), Big("biggr", 2.4L, C::Close),
    Big("Biggl", 3.0L, C::Open), Big("Biggr", 3.0L, C::Close), Big("bigm", 1.2L, C::Rel),
    Big("Bigm", 1.8L, C::Rel), Big("biggm", 2.4L, C::Rel), Big("Biggm", 3.0L, C::Rel),
};
// clang-format on

} // namespace

// The shapes of the delimiter characters; \arrowvert, \Arrowvert and \bracevert grow as bars.
bool FenceOfCode(char32_t code, TFence& fence) {
    static constexpr struct {
        char32_t Code;
        TFenceKind Kind;
        bool Closing;
    } kShapes[] = {
        {0x27E8, TFenceKind::Angle, false},       {0x27E9, TFenceKind::Angle, true},
        {0x230A, TFenceKind::Floor, false},       {0x230B, TFenceKind::Floor, true},
        {0x2308, TFenceKind::Ceil, false},        {0x2309, TFenceKind::Ceil, true},
        {'/', TFenceKind::Slash, false},          {'\\', TFenceKind::Backslash, false},
        {0x2191, TFenceKind::Up, false},          {0x2193, TFenceKind::Down, false},
        {0x2195, TFenceKind::UpDown, false},      {0x21D1, TFenceKind::DoubleUp, false},
        {0x21D3, TFenceKind::DoubleDown, false},  {0x21D5, TFenceKind::DoubleUpDown, false},
        {0x27EE, TFenceKind::Round, false},       {0x27EF, TFenceKind::Round, true},
        {0x231C, TFenceKind::UpperCorner, false}, {0x231D, TFenceKind::UpperCorner, true},
        {0x231E, TFenceKind::LowerCorner, false}, {0x231F, TFenceKind::LowerCorner, true},
        {0x23D0, TFenceKind::Bar, false},         {0x2016, TFenceKind::DoubleBar, false},
        {0x23AA, TFenceKind::Bar, false},
    };
    for (const auto& s : kShapes)
        if (s.Code == code) {
            fence.Kind = s.Kind;
            fence.Closing = s.Closing;
            return true;
        }
    return false;
}

TChain Bracketed(const TExprRules& rules, TChain content, TDelimiterKind left,
                 TDelimiterKind right) {
    if (!content.Head) content = TExprRules::Atom<TExprEmpty>();
    if (content.Several()) content = rules.Node<TExprChain>(std::move(content));
    bool doubleLeft = left == TDelimiterKind::DoubleBar;
    bool doubleRight = right == TDelimiterKind::DoubleBar;
    if (doubleLeft || doubleRight) {
        // No double bar among the bracket kinds: a bar inside a bar on each doubled side.
        TChain inner = rules.Node<TExprBracketed>(std::move(content), BracketNodeKind(left),
                                                  BracketNodeKind(right));
        return rules.Node<TExprBracketed>(std::move(inner),
                                          doubleLeft ? TBracketKind::Bar : TBracketKind::None,
                                          doubleRight ? TBracketKind::Bar : TBracketKind::None);
    }
    return rules.Node<TExprBracketed>(std::move(content), BracketNodeKind(left),
                                      BracketNodeKind(right));
}

engine::TBracketKind BracketNodeKind(TDelimiterKind kind) {
    switch (kind) {
    case TDelimiterKind::None:
        return TBracketKind::None;
    case TDelimiterKind::Round:
        return TBracketKind::Round;
    case TDelimiterKind::Square:
        return TBracketKind::Square;
    case TDelimiterKind::Brace:
        return TBracketKind::Brace;
    case TDelimiterKind::Bar:
    case TDelimiterKind::DoubleBar: // drawn as two bars by whoever builds it
        return TBracketKind::Bar;
    }
    return TBracketKind::None;
}

std::span<const TTexCommand> TexDelimiterRows() {
    return kRows;
}

} // namespace mathpic::translator
