#pragma once
// What the units of TeX's builders share: the row maker, a chain made one node, the stray and
// the refused command, and the rows each unit defines beside its builders (tex_commands.cpp,
// tex_delimiters.cpp, tex_boxes.cpp). Internal to the translator.
#include "translator/tex_parser.h"

#include <span>
#include <string_view>

namespace mathpic::translator {

// A row of the command table naming its builder; the typed fields keep their defaults.
constexpr TTexCommand Row(std::string_view name, TTexBuilder build,
                          TTexKind kind = TTexKind::Construct) {
    TTexCommand row;
    row.Name = name;
    row.Kind = kind;
    row.Build = build;
    return row;
}

// A chain of several nodes as one node, for a slot that holds one; nothing as the empty node.
TChain One(const TExprRules& rules, TChain c);

// \right, \middle and \end outside their construct.
void BuildStray(TTexReader& r, const TTexToken& t, TMathList& list);

// The rows of the delimiters (tex_delimiters.cpp) and of the commands that mark, stack, hide,
// move and space what they take (tex_boxes.cpp).
std::span<const TTexCommand> TexDelimiterRows();
std::span<const TTexCommand> TexBoxRows();

// Text as a line (tex_arguments.cpp): the characters as written, a run of blanks one blank,
// math between dollars, and a command read as in math (\textbf{…}, \quad). Braced: a group,
// its closing brace taken (\text{if $x > 0$}); else a cell, up to the &, \\ or \end that ends
// it (not taken).
TChain ReadTexTextLine(TTexReader& r, bool braced);

// A TeX length as written at the reader's position (blanks, signs, a number, a unit), in mu:
// eighteen to the em, an em taken as ten points. With muOnly, mu is the one unit read.
long double ReadTexLength(TTexReader& r, bool muOnly);

} // namespace mathpic::translator
