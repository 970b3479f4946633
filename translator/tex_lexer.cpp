// The tokens of a TeX formula.
#include "translator/tex_lexer.h"

namespace mathpic::translator {

// Cuts a formula into character and command tokens, with positions counted from 1. The constructor
// narrows the range to what stands between the math delimiters; Peek then reads a token through
// Read and remembers it, and the caller takes it by moving Pos to the token's Stop. Ch gives 0
// outside the range, so the loops over letters and blanks stop at the limit without a test of
// their own.
bool IsTexLatin(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsTexDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsTexBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

TTexLexer::TTexLexer(const std::string& text) : FText(text), FLimit(int(text.size())) {
    // A formula pasted with its math delimiters.
    SkipBlanks();
    int last = FLimit;
    while (last >= Pos && IsTexBlank(Ch(last)))
        --last;
    // The double dollar is tried before the single one, which would match it too and leave a
    // dollar on each side. For $$x$$ the last position is 5, so Pos becomes 3 and the limit 3.
    for (std::string_view open : {"$$", "$", "\\[", "\\("}) {
        std::string_view close = open == "\\[" ? "\\]" : open == "\\(" ? "\\)" : open;
        int n = int(open.size());
        if (last - Pos + 1 >= 2 * n && Slice(Pos, Pos + n) == open &&
            Slice(last - n + 1, last + 1) == close) {
            Pos += n;
            FLimit = last - n;
            break;
        }
    }
}

void TTexLexer::SkipBlanks() {
    for (;;) {
        unsigned char c = Ch(Pos);
        if (IsTexBlank(c)) {
            ++Pos;
        } else if (c == '%') {
            Pos = CommentEnd(Pos);
        } else {
            return;
        }
    }
}

int TTexLexer::CommentEnd(int pos) const {
    while (pos <= FLimit && Ch(pos) != '\n')
        ++pos;
    return pos;
}

int TTexLexer::CommandEnd(int pos) const {
    if (!IsTexLatin(Ch(pos))) return pos + 1;
    while (IsTexLatin(Ch(pos)))
        ++pos;
    return pos;
}

TTexToken TTexLexer::Peek() {
    // The remembered token answers for the place the peek began and for the token's own start,
    // after the blanks. FPeekedFrom is 0 until the first peek, which no real position equals.
    if (FPeekedFrom && (Pos == FPeekedFrom || Pos == FPeeked.Start)) {
        Pos = FPeeked.Start;
        return FPeeked;
    }
    FPeekedFrom = Pos;
    FPeeked = Read();
    return FPeeked;
}

TTexToken TTexLexer::Read() {
    SkipBlanks();
    TTexToken t;
    t.Start = Pos;
    if (Pos > FLimit) {
        t.Stop = Pos;
        return t;
    }
    unsigned char c = Ch(Pos);
    if (c != '\\' || Pos + 1 > FLimit || Ch(Pos + 1) < 32) {
        // a backslash at the end, or before a control character, is a character the reader
        // refuses where it stands
        t.Kind = TTexTokenKind::Char;
        t.C = c;
        t.Stop = Pos + 1;
        return t;
    }
    int end = CommandEnd(Pos + 1);
    t.Kind = TTexTokenKind::Command;
    t.Name = Slice(Pos + 1, end);
    t.Row = FindTexCommand(t.Name);
    t.Stop = end;
    return t;
}

} // namespace mathpic::translator
