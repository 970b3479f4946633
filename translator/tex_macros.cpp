// TeX's macros and type styles, expanded in the token stream before the reader sees it.
#include "translator/tex_macros.h"

#include "surface/codec.h"
#include "translator/expr_builder.h"
#include "translator/expr_rules.h"
#include "translator/tex_chemistry.h"
#include "translator/tex_tables.h"

#include <algorithm>
#include <memory>

namespace mathpic::translator {

namespace {

// Rewrites a formula so that the reader meets no definitions, macro calls or type styles. Run
// draws tokens from Next, stores definitions, replaces macro and chemistry calls by frames of
// tokens that Next reads in turn, and hands the rest to Emit, which follows the nesting of groups
// and their styles. Write appends the result and notes which written position each stretch came
// from, so that Written can lead an error back to the user's text. ExpandTex is the way in,
// FromPreamble collects definitions alone, and both rely on the source strings outliving the
// tokens, which are views into them.
bool IsLatin(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One token: a command with its backslash, or one character. Text views storage that lives
// as long as the expansion; Pos is the position as written the token stands for.
struct TToken {
    std::string_view Text;
    int Pos = 0;

    bool End() const { return Text.empty(); }
    bool Is(char c) const { return Text.size() == 1 && Text[0] == c; }
    // A lone backslash at the end of a text has length 1 and so counts as a character, not as a
    // command with an empty name.
    bool IsCommand() const { return Text.size() > 1 && Text[0] == '\\'; }
    bool IsWord() const { return IsCommand() && IsLatin((unsigned char)Text[1]); }
    bool IsBlank() const { return Text.size() == 1 && translator::IsBlank((unsigned char)Text[0]); }
    std::string_view Name() const { return Text.substr(1); }
};

// The length of the token at s[i]: a backslash with a run of Latin letters or one character,
// a comment to the end of its line, or one character.
std::size_t TokenLength(std::string_view s, std::size_t i) {
    if (s[i] == '\\') {
        std::size_t j = i + 1;
        if (j >= s.size()) return 1;
        if (!IsLatin((unsigned char)s[j])) return 2;
        while (j < s.size() && IsLatin((unsigned char)s[j]))
            ++j;
        return j - i;
    }
    if (s[i] == '%') {
        std::size_t j = i;
        while (j < s.size() && s[j] != '\n')
            ++j;
        return j - i;
    }
    return 1;
}

bool IsComment(std::string_view t) {
    return !t.empty() && t[0] == '%';
}

// The blanks after a control word at s[i], of length n, belong to the word: TeX skips them.
std::size_t SkipBlanksAfterWord(std::string_view s, std::size_t i, std::size_t n) {
    std::size_t j = i + n;
    // Only a backslash with letters swallows blanks. After a control symbol such as \, the blank
    // stays a token of its own. For "\pi  x" with i = 0 and n = 3 the result is 5, the place of x.
    if (n < 2 || s[i] != '\\' || !IsLatin((unsigned char)s[i + 1])) return j;
    while (j < s.size() && IsBlank((unsigned char)s[j]))
        ++j;
    return j;
}

// The tokens share one position, that of the call or definition they stand for, since a body has
// no place of its own in the formula. They view s, so s must live as long as they do.
std::vector<TToken> Lex(std::string_view s, int pos) {
    std::vector<TToken> tokens;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = TokenLength(s, i);
        if (!IsComment(s.substr(i, n))) tokens.push_back({s.substr(i, n), pos});
        i = SkipBlanksAfterWord(s, i, n);
    }
    return tokens;
}

// Token texts joined back into a text that lexes to the same tokens.
void AppendTokens(std::string& out, const std::vector<TToken>& tokens) {
    bool word = false;
    for (const TToken& t : tokens) {
        // Lexing dropped the blank after a control word, so \pi followed by x would join into
        // \pix. The blank put back here is skipped again when the text is next lexed.
        if (word && IsLatin((unsigned char)t.Text[0])) out += ' ';
        out += t.Text;
        word = t.IsWord();
    }
}

enum class TDefinition { None, NewCommand, RenewCommand, ProvideCommand, Def, Let, MathOperator };

TDefinition DefinitionOf(std::string_view name) {
    if (name == "newcommand") return TDefinition::NewCommand;
    if (name == "renewcommand") return TDefinition::RenewCommand;
    if (name == "providecommand") return TDefinition::ProvideCommand;
    if (name == "def" || name == "gdef" || name == "edef" || name == "xdef")
        return TDefinition::Def;
    if (name == "let") return TDefinition::Let;
    if (name == "DeclareMathOperator") return TDefinition::MathOperator;
    return TDefinition::None;
}

// Commands whose braced argument is text or a name, never restyled.
bool TakesVerbatimArgument(const TTexCommand* row) {
    if (!row) return false;
    // The kinds are listed without a default, so a compiler can point out a new kind that has not
    // been placed in either list.
    switch (row->Kind) {
    case TTexKind::Text:
    case TTexKind::ItalicText:
    case TTexKind::OperatorName:
    case TTexKind::Begin:
    case TTexKind::End:
    case TTexKind::CharCode:
    case TTexKind::TextColor:
    case TTexKind::ColorBox:
        return true;
    case TTexKind::Construct:
    case TTexKind::Symbol:
    case TTexKind::SignAtom:
    case TTexKind::Prime:
    case TTexKind::Literal:
    case TTexKind::Relation:
    case TTexKind::BinarySign:
    case TTexKind::Function:
    case TTexKind::Operator:
    case TTexKind::BigOperator:
    case TTexKind::SymbolOp:
    case TTexKind::Fraction:
    case TTexKind::Binomial:
    case TTexKind::Accent:
    case TTexKind::Space:
    case TTexKind::TypeStyle:
    case TTexKind::StyleSwitch:
    case TTexKind::ColorSwitch:
    case TTexKind::Boxed:
    case TTexKind::Chemistry:
    case TTexKind::Macro:
    case TTexKind::RomanSwitch:
    case TTexKind::MathStyle:
    case TTexKind::Size:
    case TTexKind::Infix:
    case TTexKind::Ignored:
    case TTexKind::Sizing:
    case TTexKind::Left:
    case TTexKind::Right:
    case TTexKind::Middle:
    case TTexKind::Delimiter:
    case TTexKind::Refused:
        return false;
    }
    return false;
}

// The macros of the command table, made once.
const TTexMacro* BuiltIn(std::string_view name) {
    // Built at the first call and not changed afterwards, so the pointers handed out stay valid
    // while the program runs.
    static const TTexMacros macros = [] {
        TTexMacros all;
        for (const TTexCommand& row : TexCommands())
            if (row.Kind == TTexKind::Macro)
                all.Define(std::string(row.Name),
                           {row.Arguments, false, {}, std::string(row.Text)});
        return all;
    }();
    return macros.Find(name);
}

} // namespace

// Leads a position in the expanded text back to the written one. With a run of Start 10 and From
// 4, position 13 has offset 12: a copied run gives 4 + 2 = 6, while a run made by an expansion
// gives 4 for its whole length. No runs means the text was left as it was, and positions pass
// through.
int TTexExpansion::Written(int position) const {
    if (FRuns.empty() || position < 1) return position;
    int offset = position - 1;
    // Positions past the expanded text continue past the written one, so an error at the very end
    // still points behind the last written character.
    if (offset >= int(Text.size())) return FWrittenEnd + 1 + (offset - int(Text.size()));
    // Finds the first run that starts after the offset, so the one before it holds the offset.
    // There is such a run because the first Write starts its run at 0.
    auto it = std::upper_bound(FRuns.begin(), FRuns.end(), offset,
                               [](int o, const TRun& r) { return o < r.Start; });
    const TRun& run = *(it - 1);
    return run.Steps ? run.From + (offset - run.Start) : run.From;
}

const TTexMacro* TTexMacros::Find(std::string_view name) const {
    auto it = FMacros.find(name);
    return it == FMacros.end() ? nullptr : &it->second;
}

void TTexMacros::Define(std::string name, TTexMacro macro) {
    FMacros[std::move(name)] = std::move(macro);
}

class TTexExpander {
  public:
    TTexExpander(const std::string& text, const TTexMacros* preamble, bool preambleOnly)
        : Input(text), Preamble(preamble), PreambleOnly(preambleOnly) {}

    TTexExpansion Run();
    TTexMacros TakeDefinitions() {
        TTexMacros all;
        for (auto& [name, macro] : Local)
            all.Define(name, *macro);
        return all;
    }

  private:
    using PMacro = std::shared_ptr<const TTexMacro>;
    // The tokens of one expansion and how far they have been read. Frames stack up when a body
    // calls another macro, and the outer one resumes once the inner is used up.
    struct TFrame {
        std::vector<TToken> Tokens;
        std::size_t Next = 0;
    };
    // What applies to the tokens between a pair of braces or other group marks. Emit pushes and
    // pops these in step with the marks it writes, so a style ends with its group.
    struct TGroup {
        TMathStyle Style = TMathStyle::None;
        bool Verbatim = false;
        bool KeepBlanks = false;
        bool Colour = false; // opened for \color: it ends where its surrounding group ends
        bool Math = false;   // math between dollars in a text: styled again, to its dollar
    };

    const std::string& Input;
    const TTexMacros* Preamble;
    bool PreambleOnly;
    std::size_t InputPos = 0;
    std::vector<TFrame> Frames;
    std::vector<TToken> Back; // tokens put back, the last one next
    std::map<std::string, PMacro, std::less<>> Local;
    // every definition made, so that tokens of a body replaced since stay readable
    std::vector<PMacro> Kept;
    // Calls and characters made are counted over the whole run and not reset. Together they stop a
    // macro that calls itself and one whose text multiplies at each level.
    int Expansions = 0;
    std::size_t Growth = 0;

    TTexExpansion Out;
    // Set after a control word is written, so that Write can part it from a letter that follows.
    bool LastWord = false;
    // The bottom group is no colour and is not popped, so Groups.back() is valid at any time and
    // CloseColours has a place to stop.
    std::vector<TGroup> Groups{TGroup{}};
    // Set when a command has been met whose argument is still to come. The next token that is not
    // blank decides whether the argument is a group or that token alone.
    enum class TPending { None, Style, Verbatim } Pending = TPending::None;
    bool InOption = false; // within the [model] of a colour, passed on as written
    TGroup PendingGroup;

    [[noreturn]] static void Fail(TErrorCode code, int position) {
        throw EIncorrectExpr(code, position);
    }
    [[noreturn]] static void FailNamed(TErrorCode code, std::string_view name, int position) {
        throw EIncorrectExpr(code, position, name);
    }

    int InputEnd() const { return int(Input.size()) + 1; }
    TToken Next();
    void PutBack(const TToken& t) { Back.push_back(t); }
    TToken NextNonBlank() {
        TToken t = Next();
        while (t.IsBlank())
            t = Next();
        return t;
    }
    std::vector<TToken> Group();
    std::vector<TToken> Argument();
    std::vector<TToken> Bracketed();
    const TTexMacro* FindMacro(std::string_view name) const;

    void Define(TDefinition kind, const TToken& at);
    std::string ReadName(bool braced);
    void Expand(const TToken& call, const TTexMacro& macro);
    void Chemistry(const TToken& call);
    // the texts made by Chemistry, kept while their tokens are read
    std::vector<std::unique_ptr<std::string>> Made;

    void Emit(const TToken& t);
    void CloseColours();
    // A group inside the current one: its style, and no colour of its own to close.
    void OpenGroup() {
        TGroup inner = Groups.back();
        inner.Colour = false;
        Groups.push_back(inner);
    }
    void Colour(const TToken& t);
    void EmitStyled(const TToken& t, const TGroup& group);
    void Write(std::string_view text, int pos, bool copied);
};

TToken TTexExpander::Next() {
    // Tokens put back come before the frames and the input, the last one put back first.
    if (!Back.empty()) {
        TToken t = Back.back();
        Back.pop_back();
        return t;
    }
    // A used-up frame is dropped only when the next token is asked for. The tokens already handed
    // out are copies whose views point into a macro's body or the input, not into the frame.
    while (!Frames.empty()) {
        TFrame& f = Frames.back();
        if (f.Next < f.Tokens.size()) return f.Tokens[f.Next++];
        Frames.pop_back();
    }
    while (InputPos < Input.size()) {
        std::size_t n = TokenLength(Input, InputPos);
        TToken t{std::string_view(Input).substr(InputPos, n), int(InputPos) + 1};
        InputPos = SkipBlanksAfterWord(Input, InputPos, n);
        if (!IsComment(t.Text)) return t;
    }
    // The end can be asked for again and again, and stands one position past the last character,
    // where a missing brace is reported.
    return {{}, InputEnd()};
}

// The tokens of a braced group whose "{" was read, without its braces.
std::vector<TToken> TTexExpander::Group() {
    std::vector<TToken> tokens;
    // The opening brace is already read, hence depth 1. Inner braces are kept in the result, and
    // \{ does not count because it is a command token.
    int depth = 1;
    for (;;) {
        TToken t = Next();
        if (t.End()) throw EIncorrectExpr(TErrorCode::ExpectBrace, t.Pos);
        if (t.Is('{')) ++depth;
        if (t.Is('}') && --depth == 0) return tokens;
        tokens.push_back(t);
    }
}

// A macro's argument: a braced group or one token.
std::vector<TToken> TTexExpander::Argument() {
    // Blanks before an argument are skipped, and without braces the argument is one token: after a
    // macro, "ab" gives a and leaves b to be read.
    TToken t = NextNonBlank();
    if (t.End() || t.Is('}')) Fail(TErrorCode::ExpectArgument, t.Pos);
    if (t.Is('{')) return Group();
    return {t};
}

// The text of an optional argument up to its "]" outside braces, when one follows.
std::vector<TToken> TTexExpander::Bracketed() {
    std::vector<TToken> tokens;
    int depth = 0;
    for (;;) {
        TToken t = Next();
        if (t.End()) throw EIncorrectExpr(TErrorCode::ExpectSquare, t.Pos);
        if (t.Is('{')) ++depth;
        if (t.Is('}')) --depth;
        // A bracket inside braces does not end the option: after the opening bracket, {a]b}] gives
        // {a]b}.
        if (depth == 0 && t.Is(']')) return tokens;
        tokens.push_back(t);
    }
}

const TTexMacro* TTexExpander::FindMacro(std::string_view name) const {
    // The formula's own definitions hide those of the preamble, which hide the built-in ones.
    if (auto it = Local.find(name); it != Local.end()) return it->second.get();
    if (const TTexMacro* m = Preamble ? Preamble->Find(name) : nullptr) return m;
    return BuiltIn(name);
}

std::string TTexExpander::ReadName(bool braced) {
    TToken t = NextNonBlank();
    bool brace = braced && t.Is('{');
    if (brace) t = NextNonBlank();
    if (!t.IsCommand()) Fail(TErrorCode::ExpectCommandName, t.Pos);
    if (brace) {
        TToken close = NextNonBlank();
        if (!close.Is('}')) throw EIncorrectExpr(TErrorCode::ExpectBrace, close.Pos);
    }
    // The caller must take this token with Next straight after the call. It is how Define learns
    // the position of the name for its errors.
    PutBack({t.Text, t.Pos}); // kept for its position
    return std::string(t.Name());
}

void TTexExpander::Define(TDefinition kind, const TToken& at) {
    // The star is kept in the variable even when it was no star and went back, because the
    // operator branch asks for it again to choose between \operatorname* and \operatorname.
    TToken star = Next();
    if (!star.Is('*')) PutBack(star);
    std::string name = ReadName(kind != TDefinition::Def && kind != TDefinition::Let);
    TToken nameToken = Next();
    auto macro = std::make_shared<TTexMacro>();
    if (kind == TDefinition::MathOperator) {
        std::vector<TToken> text = Argument();
        macro->Body = star.Is('*') ? "\\operatorname*{" : "\\operatorname{";
        AppendTokens(macro->Body, text);
        macro->Body += '}';
    } else if (kind == TDefinition::Let) {
        // \let\a\b and \let\a=\b: \a stands for the token after it
        TToken t = NextNonBlank();
        if (t.Is('=')) t = NextNonBlank();
        if (t.End() || t.IsBlank()) Fail(TErrorCode::ExpectArgument, t.Pos);
        AppendTokens(macro->Body, std::vector<TToken>{t});
    } else if (kind == TDefinition::Def) {
        // the parameter text: #1#2… in order, up to the body's brace
        for (TToken t = Next();; t = Next()) {
            if (t.End()) Fail(TErrorCode::ExpectArgument, t.Pos);
            if (t.Is('{')) {
                PutBack(t);
                break;
            }
            // Parameters must come as #1, #2 and so on without gaps: with one counted, the next
            // digit has to be '1' + 1 = '2'. Text between them is refused, and so is a tenth
            // parameter.
            TToken digit = Next();
            if (!t.Is('#') || digit.Text.size() != 1 ||
                digit.Text[0] != char('1' + macro->Params) || macro->Params == 9)
                Fail(TErrorCode::BadParameter, t.Pos);
            ++macro->Params;
        }
        AppendTokens(macro->Body, Argument());
    } else {
        TToken t = NextNonBlank();
        if (t.Is('[')) {
            std::vector<TToken> count = Bracketed();
            if (count.size() != 1 || count[0].Text.size() != 1 || count[0].Text[0] < '0' ||
                count[0].Text[0] > '9')
                throw EIncorrectExpr(TErrorCode::ExpectNumber, t.Pos + 1);
            macro->Params = count[0].Text[0] - '0';
            t = NextNonBlank();
            // A default makes the first parameter optional, and that one counts among the number
            // given: [2][x] means #1 is x unless a bracket says otherwise, and #2 is an ordinary
            // argument. With a count of 0 there is nothing for a default to fill.
            if (t.Is('[')) {
                if (macro->Params == 0) Fail(TErrorCode::BadParameter, t.Pos);
                macro->Optional = true;
                AppendTokens(macro->Default, Bracketed());
            } else {
                PutBack(t);
            }
        } else {
            PutBack(t);
        }
        AppendTokens(macro->Body, Argument());
    }
    // every # of the body names a parameter the definition has
    std::vector<TToken> body = Lex(macro->Body, at.Pos);
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (!body[i].Is('#')) continue;
        char d = i + 1 < body.size() && body[i + 1].Text.size() == 1 ? body[i + 1].Text[0] : 0;
        if (d != '#' && (d < '1' || d > char('0' + macro->Params)))
            Fail(TErrorCode::BadParameter, at.Pos);
        ++i;
    }
    // Wikipedia's own names are no LaTeX command: \newcommand{\R}{\mathbb{R}} is LaTeX
    const TTexCommand* row = FindTexCommand(name);
    bool defined =
        FindMacro(name) || (row && !row->Dialect) || DefinitionOf(name) != TDefinition::None;
    if (kind == TDefinition::NewCommand && defined)
        FailNamed(TErrorCode::DefinedAlready, name, nameToken.Pos);
    if (kind == TDefinition::RenewCommand && !defined)
        FailNamed(TErrorCode::NotDefined, name, nameToken.Pos);
    // Returns only now, when the whole definition has been read. Leaving earlier would let the
    // rest of it through into the formula.
    if (kind == TDefinition::ProvideCommand && defined) return;
    // Kept gets its share before the pointer is moved into the map. Tokens still waiting in a
    // frame view this body, and a later redefinition of the name would otherwise free it under
    // them.
    Kept.push_back(macro);
    Local[name] = std::move(macro);
}

void TTexExpander::Expand(const TToken& call, const TTexMacro& macro) {
    if (++Expansions > kMaxMacroExpansions) Fail(TErrorCode::MacroRunaway, call.Pos);
    std::vector<std::vector<TToken>> args;
    if (macro.Optional) {
        TToken t = NextNonBlank();
        if (t.Is('[')) {
            args.push_back(Bracketed());
        } else {
            PutBack(t);
            args.push_back(Lex(macro.Default, call.Pos));
        }
    }
    while (int(args.size()) < macro.Params)
        args.push_back(Argument());
    TFrame frame;
    std::vector<TToken> body = Lex(macro.Body, call.Pos);
    std::size_t added = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i].Is('#') && i + 1 < body.size()) {
            const TToken& d = body[++i];
            if (d.Is('#')) {
                frame.Tokens.push_back({d.Text, call.Pos});
            } else {
                const std::vector<TToken>& arg = args[std::size_t(d.Text[0] - '1')];
                // Argument tokens go in as written, not yet expanded, and keep their own
                // positions, so an error inside an argument points at the argument and not at the
                // call. Each use counts towards the growth: a body #1#1 with an argument of 100
                // characters adds 200.
                frame.Tokens.insert(frame.Tokens.end(), arg.begin(), arg.end());
                for (const TToken& a : arg)
                    added += a.Text.size();
            }
            continue;
        }
        frame.Tokens.push_back(body[i]);
        added += body[i].Text.size();
    }
    Growth += added;
    if (Growth > kMaxExpandedGrowth) Fail(TErrorCode::MacroRunaway, call.Pos);
    Frames.push_back(std::move(frame));
}

// \ce{…}: the chemistry's TeX in a group, every token of it at the position of \ce.
void TTexExpander::Chemistry(const TToken& call) {
    if (++Expansions > kMaxMacroExpansions) Fail(TErrorCode::MacroRunaway, call.Pos);
    std::string written;
    AppendTokens(written, Argument());
    // Each text gets a string of its own on the heap, because the tokens view it. When Made grows
    // only the pointers move, whereas short strings held directly would take their characters with
    // them. The braces keep the result one group, so a script after \ce applies to all of it.
    Made.push_back(std::make_unique<std::string>("{" + ChemistryTex(written) + "}"));
    Growth += Made.back()->size();
    if (Growth > kMaxExpandedGrowth) Fail(TErrorCode::MacroRunaway, call.Pos);
    Frames.push_back({Lex(*Made.back(), call.Pos)});
}

void TTexExpander::Write(std::string_view text, int pos, bool copied) {
    if (text.empty()) return;
    // The inner call writes a blank, which is no letter, so it does not call itself again. It
    // belongs to no written character and is recorded at the position of the token that follows.
    if (LastWord && IsLatin((unsigned char)text[0])) Write(" ", pos, false);
    LastWord = false;
    int start = int(Out.Text.size());
    std::vector<TTexExpansion::TRun>& runs = Out.FRuns;
    // A copied token extends the last run when its position is the next one in step: with a run of
    // Start 0 and From 1, a token at output offset 1 must stand at 1 + 1 = 2. A skipped comment or
    // blank breaks the step and starts a new run.
    bool continues = !runs.empty() && runs.back().Steps && copied &&
                     runs.back().From + (start - runs.back().Start) == pos;
    // Made text extends the run when it stands for the same position, so the output of one call
    // does not need a run for each token.
    bool same = !runs.empty() && !runs.back().Steps && !copied && runs.back().From == pos;
    if (!continues && !same) runs.push_back({start, pos, copied});
    Out.Text += text;
}

void TTexExpander::EmitStyled(const TToken& t, const TGroup& group) {
    auto code = [&](char32_t c) {
        char32_t styled = StyledChar(group.Style, c);
        if (styled == c) return false;
        Write("\\Uchar{" + std::to_string(unsigned(styled)) + "}", t.Pos, false);
        return true;
    };
    // The reader skips plain blanks, so a style that keeps them needs the command for a space in
    // their place.
    if (t.IsBlank() && group.KeepBlanks) {
        Write("\\ ", t.Pos, false);
        return;
    }
    if (t.Text.size() == 1 && code((unsigned char)t.Text[0])) return;
    if (t.IsCommand()) {
        const TTexCommand* row = FindTexCommand(t.Name());
        if (row && row->Kind == TTexKind::Symbol && code(row->Code)) return;
        if (row && row->Name == "nabla" && code(0x2207)) return;
    }
    // A token that views the input was written by the user, even if it came through a macro's
    // argument, and its characters map one by one. Text from a body or from chemistry maps as a
    // whole to its call.
    bool copied = t.Text.data() >= Input.data() && t.Text.data() < Input.data() + Input.size();
    Write(t.Text, t.Pos, copied);
    // Must follow Write, which clears the flag.
    LastWord = t.IsWord();
}

// The groups \color opened end before what ends their surrounding group.
void TTexExpander::CloseColours() {
    while (Groups.back().Colour) {
        Groups.pop_back();
        // These braces have no counterpart in the input, so they take the position of what was
        // written last.
        Write("}", Out.Text.empty() ? 1 : Out.FRuns.back().From, false);
    }
}

// \color[model]{c} becomes \textcolor[model]{c}{ with a group that closes itself.
void TTexExpander::Colour(const TToken& t) {
    Write("\\textcolor", t.Pos, false);
    LastWord = true;
    TToken next = NextNonBlank();
    if (next.Is('[')) {
        EmitStyled(next, TGroup{});
        // The model and the colour's name are written with an empty group, so that a surrounding
        // bold or script style does not turn their letters into codes.
        for (next = Next(); !next.End() && !next.Is(']'); next = Next())
            EmitStyled(next, TGroup{});
        if (next.End()) throw EIncorrectExpr(TErrorCode::ExpectSquare, next.Pos);
        EmitStyled(next, TGroup{});
        next = NextNonBlank();
    }
    if (!next.Is('{')) Fail(TErrorCode::ExpectArgument, next.Pos);
    EmitStyled(next, TGroup{});
    for (next = Next(); !next.End() && !next.Is('}'); next = Next())
        EmitStyled(next, TGroup{});
    if (next.End()) throw EIncorrectExpr(TErrorCode::ExpectBrace, next.Pos);
    EmitStyled(next, TGroup{});
    // Opens the group that CloseColours will end: {a\color{red}b} becomes {a\textcolor{red}{b}}.
    // The new group copies the current one, so the style in force goes on inside the colour.
    Write("{", next.Pos, false);
    TGroup colour = Groups.back();
    colour.Colour = true;
    Groups.push_back(colour);
}

void TTexExpander::Emit(const TToken& t) {
    if (InOption) {
        InOption = !t.Is(']');
        EmitStyled(t, TGroup{});
        return;
    }
    if (t.End()) {
        if (Pending != TPending::None) Fail(TErrorCode::ExpectArgument, t.Pos);
        CloseColours();
        return;
    }
    if (Pending != TPending::None) {
        if (t.IsBlank()) return;
        // An option or a star may stand between the command and its argument. Both are passed on
        // while the argument stays awaited, as in \operatorname*{lim}.
        if (Pending == TPending::Verbatim && t.Is('[')) {
            InOption = true;
            EmitStyled(t, TGroup{});
            return;
        }
        if (t.End() || t.Is('}')) Fail(TErrorCode::ExpectArgument, t.Pos);
        if (Pending == TPending::Verbatim && t.Is('*')) {
            EmitStyled(t, TGroup{});
            return;
        }
        // With a brace the group lasts until the matching one; otherwise it applies to this token
        // alone, so \mathbf xy makes only x bold.
        TGroup group = PendingGroup;
        Pending = TPending::None;
        if (t.Is('{')) {
            Groups.push_back(group);
            EmitStyled(t, TGroup{});
        } else {
            EmitStyled(t, group);
        }
        return;
    }
    if (t.Is('{')) {
        OpenGroup();
        EmitStyled(t, TGroup{});
        return;
    }
    if (t.Is('}')) {
        // The colour's own brace has to come before the written one, or the two would close in the
        // wrong order. A closing brace too many leaves the bottom group in place and is still
        // written, for the reader to judge.
        CloseColours();
        if (Groups.size() > 1) Groups.pop_back();
        EmitStyled(t, TGroup{});
        return;
    }
    if (t.Is('$') && (Groups.back().Verbatim || Groups.back().Math)) {
        // \text{if $x \in \mathbb{Q}$}: the math in a text is math again
        if (Groups.back().Math) {
            // The second dollar uncovers the text's group again: in \text{if $x$ or} the letters
            // of "or" are text like those of "if".
            Groups.pop_back();
        } else {
            TGroup math;
            math.Math = true;
            Groups.push_back(math);
        }
        EmitStyled(t, TGroup{});
        return;
    }
    // A colour ends with its cell. If its brace came after the &, the separator would lie inside
    // the colour's group.
    if (t.Is('&')) CloseColours();
    // A copy, because the steps below push, pop and restyle groups, and the token itself is
    // written in the style that held before it.
    TGroup group = Groups.back();
    const TTexCommand* row = t.IsCommand() ? FindTexCommand(t.Name()) : nullptr;
    // a text or a name keeps its letters, but a type style in it (\textbf, \mathbf in
    // \mathrm) styles its own
    bool textStyle = row && row->Kind == TTexKind::TypeStyle;
    if ((group.Verbatim && !textStyle) || !t.IsCommand()) {
        EmitStyled(t, group.Verbatim ? TGroup{} : group);
        return;
    }
    // \left … \right and environments are groups; a cell or a part between delimiters ends
    // a colour
    TTexKind kind = row ? row->Kind : TTexKind::Refused;
    if (t.Name() == "\\" || kind == TTexKind::Right || kind == TTexKind::Middle ||
        kind == TTexKind::End)
        CloseColours();
    // Follows the closing of colours, so that the group popped is the one \left or \begin opened:
    // \left(\color{red}a\right) gives \left(\textcolor{red}{a}\right).
    if ((kind == TTexKind::Right || kind == TTexKind::End) && Groups.size() > 1) Groups.pop_back();
    if (kind == TTexKind::Left || kind == TTexKind::Begin) OpenGroup();
    if (kind == TTexKind::ColorSwitch) {
        Colour(t);
        return;
    }
    if (row && row->Kind == TTexKind::TypeStyle) {
        Pending = TPending::Style;
        // The style command itself is not written; its effect shows in the codes of the letters.
        // The new style replaces the surrounding one and is not combined with it.
        PendingGroup = {row->Style, false, row->KeepBlanks};
        return;
    }
    if (row && row->Kind == TTexKind::StyleSwitch) {
        // Holds from here to the end of the innermost group, and nothing is written for the
        // command.
        Groups.back().Style = row->Style;
        return;
    }
    if (row && row->Kind == TTexKind::RomanSwitch) Groups.back().Style = TMathStyle::None;
    EmitStyled(t, group);
    // Applies to the next argument only. In \mathbf{\textcolor{red}{x}} the name red keeps its
    // letters, while {x} is an ordinary group and takes the bold of the one around it.
    if (TakesVerbatimArgument(row)) {
        Pending = TPending::Verbatim;
        PendingGroup = {TMathStyle::None, true, false};
    }
}

TTexExpansion TTexExpander::Run() {
    for (;;) {
        TToken t = Next();
        if (t.End()) {
            if (!PreambleOnly) Emit(t);
            break;
        }
        if (t.IsCommand()) {
            // Definitions are looked for before macros, and macros before the chemistry command,
            // so a user's macro named like the latter takes its place. What an expansion yields
            // comes through this loop again, so a macro may itself contain definitions or calls.
            TDefinition kind = DefinitionOf(t.Name());
            if (kind != TDefinition::None) {
                Define(kind, t);
                continue;
            }
            if (const TTexMacro* m = FindMacro(t.Name())) {
                Expand(t, *m);
                continue;
            }
            if (const TTexCommand* row = FindTexCommand(t.Name());
                row && row->Kind == TTexKind::Chemistry) {
                Chemistry(t);
                continue;
            }
        }
        // A preamble may hold definitions and blanks. Macro calls were expanded above, so only
        // what they leave behind is judged here.
        if (PreambleOnly) {
            if (t.IsBlank()) continue;
            Fail(TErrorCode::ExpectDefinition, t.Pos);
        }
        Emit(t);
    }
    Out.FWrittenEnd = int(Input.size());
    return std::move(Out);
}

TTexMacros TTexMacros::FromPreamble(std::string_view text1251) {
    // The expander and its tokens view this copy, which lives until the definitions are taken. The
    // result owns its strings and needs it no longer.
    std::string text(text1251);
    TTexExpander expander(text, nullptr, true);
    expander.Run();
    return expander.TakeDefinitions();
}

namespace {

// Whether a text holds a command the expander acts on; without one it is left as it is.
bool NeedsExpansion(const std::string& text, const TTexMacros* preamble) {
    for (std::size_t i = text.find('\\'); i != std::string::npos; i = text.find('\\', i + 1)) {
        std::size_t n = TokenLength(text, i);
        std::string_view name = std::string_view(text).substr(i + 1, n - 1);
        if (DefinitionOf(name) != TDefinition::None) return true;
        if (preamble && preamble->Find(name)) return true;
        if (BuiltIn(name)) return true;
        const TTexCommand* row = FindTexCommand(name);
        if (row && (row->Kind == TTexKind::TypeStyle || row->Kind == TTexKind::StyleSwitch ||
                    row->Kind == TTexKind::ColorSwitch || row->Kind == TTexKind::Chemistry))
            return true;
        // Steps over the whole token, so that the second backslash of a row break is not taken for
        // the start of a command: in \\mathbf the search goes on at m and finds no style.
        i += n - 1;
    }
    return false;
}

} // namespace

TTexExpansion ExpandTex(const std::string& text1251, const TTexMacros* preamble) {
    if (preamble && preamble->Empty()) preamble = nullptr;
    if (!NeedsExpansion(text1251, preamble)) {
        // Without runs Written returns positions unchanged, which is right for a text passed on as
        // it is.
        TTexExpansion same;
        same.Text = text1251;
        return same;
    }
    TTexExpander expander(text1251, preamble, false);
    return expander.Run();
}

} // namespace mathpic::translator
