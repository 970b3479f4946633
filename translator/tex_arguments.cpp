// The arguments of TeX commands: groups and single tokens, scripts, optional arguments, texts,
// names and delimiters.
#include "engine/engine.h"
#include "translator/expr_parser.h"
#include "translator/tex_builders.h"
#include "translator/tex_parser.h"

namespace mathpic::translator {

using namespace engine;

// Expects the opening brace to be taken already and takes the closing one itself. An empty group
// gives a TExprEmpty atom, so the caller never gets a chain without a head from {}.
TChain TTexReader::GroupAfterBrace() {
    TChain group = ReadList(TListEnd::Group);
    TTexToken close = FLexer.Peek();
    if (!close.Is('}')) Fail(TErrorCode::ExpectBrace, close.Start);
    FLexer.Take(close);
    if (!group.Head) group = TExprRules::Atom<TExprEmpty>();
    return group;
}

// Reads one argument: a braced group, one digit, or whatever a single ReadInto adds to a fresh
// list. The guard counts a level for each argument, so a long chain of arguments within arguments
// ends in TooDeep rather than in exhausted stack.
TChain TTexReader::Argument() {
    TNestingGuard guard = Nested();
    TTexToken t = FLexer.Peek();
    if (t.Is('{')) {
        FLexer.Take(t);
        return GroupAfterBrace();
    }
    // A token that closes a list, starts a script or is a prime cannot begin an argument. It is
    // refused here, before it is taken, so the error points at it.
    if (EndsList(t, TListEnd::Group) || t.Is('^') || t.Is('_') || t.Is('\'') || t.Is(']'))
        Fail(TErrorCode::ExpectArgument, t.Start);
    if (t.Kind == TTexTokenKind::Char && IsTexDigit(t.C)) {
        // \frac12: one digit is one argument
        FLexer.Take(t);
        return TExprRules::Atom<TExprSimple>(std::string(1, char(t.C)));
    }
    TMathList list(FRules);
    ReadInto(list, TListEnd::Group);
    return list.Build(FStyle);
}

TChain TTexReader::ArgumentIn(TTexStyle s, TCramping cramping) {
    TChain argument;
    {
        // The inner block ends the style scope before InStyle is called, so only the reading of
        // the argument happens under s.
        TStyleScope scope(*this, s);
        argument = Argument();
    }
    return InStyle(std::move(argument), s, cramping);
}

// The index node draws its scripts smaller itself: only the style changes.
TChain TTexReader::Script() {
    TStyleScope scope(*this, ScriptStyleOf(FStyle));
    return Argument();
}

// An absent argument and an empty [] can both come back as a chain without nodes; present tells
// them apart. The guard stands after the bracket test, so an absent argument costs no nesting
// level.
TChain TTexReader::OptionalArgument(bool& present) {
    present = false;
    TTexToken t = FLexer.Peek();
    if (!t.Is('[')) return {};
    TNestingGuard guard = Nested();
    FLexer.Take(t);
    present = true;
    TChain content = ReadList(TListEnd::Bracket);
    TTexToken close = FLexer.Peek();
    if (!close.Is(']')) Fail(TErrorCode::ExpectSquare, close.Start);
    FLexer.Take(close);
    return content;
}

// Takes the scripts in either order, at most one of each: x_1^2 and x^2_1 fill the same two
// chains, while x_1_2 fails at its second underscore. The first token that is neither sign ends
// the loop untaken. A chain whose flag stays false is left as the caller passed it.
void TTexReader::ReadScripts(TChain& sub, TChain& sup, bool& hasSub, bool& hasSup) {
    hasSub = hasSup = false;
    for (;;) {
        TTexToken t = FLexer.Peek();
        if (t.Is('_')) {
            if (hasSub) Fail(TErrorCode::DoubleSubscript, t.Start);
            FLexer.Take(t);
            sub = Script();
            hasSub = true;
        } else if (t.Is('^')) {
            if (hasSup) Fail(TErrorCode::DoubleSuperscript, t.Start);
            FLexer.Take(t);
            sup = Script();
            hasSup = true;
        } else {
            return;
        }
    }
}

// Reads a text straight from the characters, not through tokens. With opened set, the brace has
// been passed already. Characters that the returned string cannot hold go to chars, each with the
// offset in the string where it belongs; with chars null, \Uchar and inner text commands are
// refused.
std::string TTexReader::TextArgument(bool keepBlanks, bool opened, std::vector<TTextChar>* chars) {
    // A reference to the lexer's own position: helpers such as CharCodeArgument move it, and the
    // loop goes on from where they stopped.
    int& pos = FLexer.Pos;
    if (!opened) {
        FLexer.SkipBlanks();
        unsigned char c = FLexer.Ch(pos);
        if (c != '{') {
            // \mathrm d: one character
            if (IsLetter(c) || IsTexDigit(c)) {
                ++pos;
                return std::string(1, char(c));
            }
            Fail(TErrorCode::ExpectOpenBrace, pos);
        }
        ++pos;
    }
    std::string text;
    int depth = 1;
    // a run of blanks is one, and a character kept aside since the last blank ends the run;
    // blanks count only in a text, a space written as a command (\, \; \quad) in math too
    // (\operatorname{arg\,max})
    auto space = [&] {
        // A kept character leaves no trace in text, so the last blank there may lie before it. In
        // "a \Uchar{945} b" the character is kept at offset 2; without this test the blank after
        // it would be merged with the one after "a".
        bool after = chars && !chars->empty() && chars->back().At == text.size();
        if (text.empty() || text.back() != ' ' || after) text += ' ';
    };
    auto blank = [&] {
        if (keepBlanks) space();
    };
    // the text commands opened inside (\textbf{…} in \text{…}): the depth each one's group
    // stands at and the type style its letters take
    struct TStyled {
        int Depth;
        TMathStyle Style;
    };
    constexpr std::size_t kMaxStyled = 64;
    std::vector<TStyled> styled;
    auto style = [&] { return styled.empty() ? TMathStyle::None : styled.back().Style; };
    for (;;) {
        if (pos > FLexer.Limit()) Fail(TErrorCode::ExpectBrace, pos);
        unsigned char c = FLexer.Ch(pos);
        if (c == '{') {
            ++depth, ++pos;
        } else if (c == '}') {
            ++pos;
            // The style is popped before depth drops, since it was pushed with the depth inside
            // its group. In \text{a \textit{b} c} the italic entry has depth 2: the brace after b
            // removes it, and the last brace, at depth 1, finds none and returns.
            if (!styled.empty() && styled.back().Depth == depth) styled.pop_back();
            if (--depth == 0) return text;
        } else if (c == '\\') {
            int start = pos;
            ++pos;
            unsigned char n = FLexer.Ch(pos);
            if (IsTexLatin(n)) {
                int e = pos;
                while (IsTexLatin(FLexer.Ch(e)))
                    ++e;
                std::string_view name = FLexer.Slice(pos, e);
                pos = e;
                if (name == "quad" || name == "qquad") {
                    space();
                    continue;
                }
                if (name == "Uchar" && chars) {
                    chars->push_back({text.size(), CharCodeArgument()});
                    continue;
                }
                const TTexCommand* row = FindTexCommand(name);
                if (chars && row &&
                    (row->Kind == TTexKind::Text || row->Kind == TTexKind::ItalicText)) {
                    // a text command inside a text: its letters in its style, as LaTeX sets
                    // \text{a \textit{b}} (\textbf and its kin arrive styled)
                    FLexer.SkipBlanks();
                    if (FLexer.Ch(pos) != '{') Fail(TErrorCode::ExpectOpenBrace, pos);
                    // Inner text commands are kept on this stack and not read by recursion, so
                    // they need a limit of their own: 64 may be open, the next is refused.
                    if (styled.size() == kMaxStyled) Fail(TErrorCode::TooDeep, start);
                    ++pos, ++depth;
                    // An upright text command inherits the style around it, so \text inside
                    // \textit stays italic.
                    TMathStyle inner =
                        row->Kind == TTexKind::ItalicText ? TMathStyle::Italic : style();
                    styled.push_back({depth, inner});
                    continue;
                }
                // A sign in a text has no character of the code page, however it was written
                // (a pasted α arrives as \alpha).
                if (row && row->Kind == TTexKind::Symbol) Fail(TErrorCode::InvalidChar, start);
                // A command the table knows is reported as unsupported here, others as unknown;
                // both errors point at the backslash.
                FailNamed(row ? TErrorCode::UnsupportedCommand : TErrorCode::UnknownCommand, name,
                          start);
            }
            if (n == 0) Fail(TErrorCode::InvalidChar, start);
            ++pos;
            if (n == ' ' || n == ',' || n == ':' || n == ';')
                space();
            else if (n == '!')
                blank();
            else if (std::string_view("{}%$&_#").find(char(n)) != std::string_view::npos)
                text += char(n);
            else
                FailNamed(TErrorCode::UnknownCommand, FLexer.Slice(start + 1, start + 2), start);
        } else if (c == '~' || IsTexBlank(c)) {
            ++pos;
            blank();
        } else if (c == '%') {
            // The line break is left in place, so the next round of the loop handles it like any
            // other character.
            while (pos <= FLexer.Limit() && FLexer.Ch(pos) != '\n')
                ++pos;
        } else if (c < 32 || c == '$') {
            Fail(TErrorCode::InvalidChar, pos);
        } else {
            // Only ASCII letters and digits are restyled; other bytes keep their written form even
            // inside a styled group.
            char32_t drawn =
                style() != TMathStyle::None && c < 0x80 && (IsLetter(c) || IsTexDigit(c))
                    ? StyledChar(style(), c)
                    : char32_t(c);
            // chars cannot be null here: a character changes only under a style, and a style is
            // pushed only when chars is given.
            if (drawn != c)
                chars->push_back({text.size(), drawn});
            else
                text += char(c);
            ++pos;
        }
    }
}

// Reads a decimal code point in braces and leaves the position after the closing brace.
char32_t TTexReader::CharCodeArgument() {
    int& pos = FLexer.Pos;
    FLexer.SkipBlanks();
    if (FLexer.Ch(pos) != '{') Fail(TErrorCode::ExpectOpenBrace, pos);
    int start = ++pos;
    long code = 0;
    // The bound in the loop prevents overflow: code is at most 1114111 before a step, so at most
    // 11141119 after it, which fits a 32-bit long. A longer number stops there and fails the range
    // test below.
    while (IsTexDigit(FLexer.Ch(pos)) && code <= 0x10FFFF)
        code = code * 10 + (FLexer.Ch(pos++) - '0');
    // Refuses an empty group, zero, values beyond the last Unicode code point and the surrogates,
    // which are no characters by themselves.
    if (pos == start || code < 1 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        Fail(TErrorCode::ExpectNumber, start);
    if (FLexer.Ch(pos) != '}') Fail(TErrorCode::ExpectBrace, pos);
    ++pos;
    return char32_t(code);
}

// Returns the group's content uninterpreted, with inner braces kept: {a{b}c} gives a{b}c.
std::string TTexReader::RawArgument() {
    int& pos = FLexer.Pos;
    FLexer.SkipBlanks();
    if (FLexer.Ch(pos) != '{') Fail(TErrorCode::ExpectOpenBrace, pos);
    int start = ++pos;
    int depth = 1;
    for (;; ++pos) {
        if (pos > FLexer.Limit()) Fail(TErrorCode::ExpectBrace, pos);
        unsigned char c = FLexer.Ch(pos);
        if (c == '{') ++depth;
        // The break skips the loop's increment, so the position still stands on the closing brace:
        // the slice leaves it out and the step after the slice passes it.
        if (c == '}' && --depth == 0) break;
    }
    std::string raw(FLexer.Slice(start, pos));
    ++pos;
    return raw;
}

TTexReader::TDelimiter TTexReader::Delimiter() {
    TTexToken t = FLexer.Peek();
    TDelimiter d;
    // Takes the token only once it is accepted as a delimiter. It returns a copy of d, so a Code
    // must be set before the call.
    auto is = [&](TDelimiterKind kind, bool opening, bool closing) {
        FLexer.Take(t);
        d.Kind = kind;
        d.Opening = opening;
        d.Closing = closing;
        return d;
    };
    if (t.Kind == TTexTokenKind::Char) {
        switch (t.C) {
        case '(':
            return is(TDelimiterKind::Round, true, false);
        case ')':
            return is(TDelimiterKind::Round, false, true);
        case '[':
            return is(TDelimiterKind::Square, true, false);
        case ']':
            return is(TDelimiterKind::Square, false, true);
        case '|':
            return is(TDelimiterKind::Bar, true, true);
        case '.':
            return is(TDelimiterKind::None, true, true);
        case '/':
        case '<':
        case '>':
            // The signs < and > are drawn as angle brackets, opening and closing; a slash counts
            // as neither side.
            d.Code = t.C == '/' ? u'/' : t.C == '<' ? u'\u27E8' : u'\u27E9';
            return is(TDelimiterKind::None, t.C == '<', t.C == '>');
        default:
            break;
        }
    } else if (t.Kind == TTexTokenKind::Command && t.Row) {
        const TTexCommand& row = *t.Row;
        // A side that is neither Opening nor Closing passes both tests, so such a delimiter may
        // stand at either end.
        if (row.Kind == TTexKind::Delimiter)
            return is(row.Bracket, row.Side != TDelimiterSide::Closing,
                      row.Side != TDelimiterSide::Opening);
        if (row.Kind == TTexKind::Symbol && row.Side != TDelimiterSide::None) {
            // \langle and its kin: a character no bracket kind draws
            d.Code = row.Code;
            return is(TDelimiterKind::None, row.Side == TDelimiterSide::Opening,
                      row.Side == TDelimiterSide::Closing);
        }
        // Only the answer of FenceOfCode matters here; the shape it fills in is not used.
        engine::TFence shape;
        if ((row.Kind == TTexKind::Symbol || row.Kind == TTexKind::Relation) &&
            FenceOfCode(row.Code, shape)) {
            // \backslash and the vertical arrows: characters that grow as delimiters
            d.Code = row.Code;
            return is(TDelimiterKind::None, true, true);
        }
        // A refused command is named in the error; anything else that is no delimiter gets the
        // general error below.
        if (row.Kind == TTexKind::Refused)
            FailNamed(TErrorCode::UnsupportedCommand, t.Name, t.Start);
    }
    Fail(TErrorCode::ExpectDelimiter, t.Start);
}

// Text as a line: the characters as written, a run of blanks one blank, math between dollars,
// and a command read as in math (\textbf{…}, \quad). Braced: a group, its closing brace taken;
// else a cell, up to the &, \\ or \end that ends it (not taken).
TChain ReadTexTextLine(TTexReader& r, bool braced) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    TMathList list(r.Rules());
    std::string run;
    int runAt = pos;
    // Turns the collected characters into one ordinary atom, placed where the run began. It must
    // run before anything else is added to the list, or the text would land after it.
    auto flush = [&] {
        if (!run.empty()) list.Add(TAtomClass::Ord, TExprRules::Atom<TExprSimple>(run), runAt);
        run.clear();
    };
    auto add = [&](char c) {
        if (run.empty()) runAt = pos;
        run += c;
    };
    if (braced) {
        lexer.SkipBlanks();
        if (lexer.Ch(pos) != '{') r.Fail(TErrorCode::ExpectOpenBrace, pos);
        ++pos;
    }
    // Counts inner braces only; they are dropped from the text and start no group of their own.
    int depth = 0;
    for (;;) {
        unsigned char c = lexer.Ch(pos);
        if (pos > lexer.Limit()) {
            if (braced) r.Fail(TErrorCode::ExpectBrace, pos);
            break;
        }
        if (c == '{' || c == '}') {
            if (c == '}' && depth == 0) {
                if (braced) ++pos;
                break;
            }
            depth += c == '{' ? 1 : -1;
            ++pos;
        } else if (IsTexBlank(c) || c == '~') {
            // Blanks at the start of the line are dropped, but one after math or a command opens a
            // new run: "a $x$ b" gives "a ", x and " b".
            if ((!run.empty() && run.back() != ' ') || (run.empty() && !list.Empty())) add(' ');
            ++pos;
        } else if (c == '%') {
            while (pos <= lexer.Limit() && lexer.Ch(pos) != '\n')
                ++pos;
        } else if (c == '$') {
            flush();
            TTexToken open = lexer.Next();
            TChain math = r.ReadList(TListEnd::Dollar);
            TTexToken close = lexer.Peek();
            if (!close.Is('$')) r.Fail(TErrorCode::ExpectArgument, close.Start);
            lexer.Take(close);
            if (math.Head) list.Add(TAtomClass::Ord, std::move(math), open.Start);
        } else if (c == '&' && !braced && depth == 0) {
            break;
        } else if (c == '\\') {
            unsigned char n = lexer.Ch(pos + 1);
            TTexToken t = lexer.Peek();
            // Tested ahead of the other backslash cases, so a row break or \end is left for the
            // caller. Inside inner braces it does not end the cell.
            if (!braced && depth == 0 && (t.IsRowBreak() || t.IsCommand(TTexKind::End))) break;
            if (n && std::string_view("{}%$&_#").find(char(n)) != std::string_view::npos) {
                add(char(n));
                pos += 2;
            } else if (n == ' ' || n == ',' || n == ';' || n == ':' || n == '!') {
                // Added without looking at the previous character, so two spaces written as
                // commands stay two, unlike a run of plain blanks.
                add(' ');
                pos += 2;
            } else {
                flush();
                TNestingGuard guard = r.Nested();
                // Reads the command into the same list, moving the shared position past it. A
                // false result ends the line, which in a braced text means the closing brace was
                // not found.
                if (!r.ReadInto(list, TListEnd::Cell)) {
                    if (braced) r.Fail(TErrorCode::ExpectBrace, pos);
                    break;
                }
            }
        } else {
            add(char(c));
            ++pos;
        }
    }
    // Trims only the last run. If nothing but blanks followed the last math or command, the run
    // becomes empty and flush adds no atom.
    while (!run.empty() && run.back() == ' ')
        run.pop_back();
    flush();
    return list.Build(TTexStyle::Text);
}

} // namespace mathpic::translator
