#pragma once
// The tokens of a TeX formula (code page 1251): characters and commands with the positions they
// were written at, blanks and comments skipped, the math delimiters around the whole formula
// ($...$, $$...$$, \[...\], \(...\)) left out. Internal to the translator.
#include "translator/tex_tables.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mathpic::translator {

enum class TTexTokenKind : std::uint8_t { End, Char, Command };

struct TTexToken {
    TTexTokenKind Kind = TTexTokenKind::End;
    unsigned char C = 0;   // the character, for Char
    std::string_view Name; // the command without its backslash, for Command
    const TTexCommand* Row = nullptr;
    int Start = 0, Stop = 0; // 1-based; Stop is the position after the token

    bool IsEnd() const { return Kind == TTexTokenKind::End; }
    bool Is(char c) const { return Kind == TTexTokenKind::Char && C == (unsigned char)c; }
    bool IsCommand(TTexKind k) const {
        return Kind == TTexTokenKind::Command && Row && Row->Kind == k;
    }
    bool IsCommand(std::string_view name) const {
        return Kind == TTexTokenKind::Command && Name == name;
    }
    // \\ and the primitive \cr
    bool IsRowBreak() const { return IsCommand("\\") || IsCommand("cr"); }
};

bool IsTexLatin(unsigned char c);
bool IsTexDigit(unsigned char c);
bool IsTexBlank(unsigned char c);

class TTexLexer {
  public:
    // The text is kept by reference: it must outlive the lexer.
    explicit TTexLexer(const std::string& text);

    // The position of the next character to read, 1-based.
    int Pos = 1;
    const int& Position() const { return Pos; }
    // The last position of the formula (math delimiters around it left out).
    int Limit() const { return FLimit; }
    // The character at pos, or 0 outside the formula.
    unsigned char Ch(int pos) const {
        return pos >= 1 && pos <= FLimit ? (unsigned char)FText[std::size_t(pos - 1)] : 0;
    }
    std::string_view Slice(int from, int to) const {
        return std::string_view(FText).substr(std::size_t(from - 1), std::size_t(to - from));
    }

    // The next token, not taken; the same token until it is taken or the position moves.
    TTexToken Peek();
    void Take(const TTexToken& t) { Pos = t.Stop; }
    // The next token, taken.
    TTexToken Next() {
        TTexToken t = Peek();
        Take(t);
        return t;
    }
    void SkipBlanks();

  private:
    TTexToken Read();
    // The position after a command name that starts at pos, just after the backslash: a run
    // of Latin letters, or one character.
    int CommandEnd(int pos) const;
    int CommentEnd(int pos) const;

    const std::string& FText;
    int FLimit = 0;
    TTexToken FPeeked;
    int FPeekedFrom = 0;
};

} // namespace mathpic::translator
