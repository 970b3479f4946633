#pragma once
// The commands that mark, stack, hide, move and space what they take: marks over and under,
// labelled stacks and arrows, phantoms, smashes, raised boxes, rules and lengths. Their rows
// and builders are in tex_boxes.cpp. Internal to the translator.
#include "translator/tex_parser.h"

#include <span>

namespace mathpic::translator {

// The rows of these commands.
std::span<const TTexCommand> TexBoxRows();

// A TeX length as written at the reader's position (blanks, signs, a number, a unit), in mu:
// eighteen to the em, an em taken as ten points. With muOnly, mu is the one unit read.
long double ReadTexLength(TTexReader& r, bool muOnly);

} // namespace mathpic::translator
