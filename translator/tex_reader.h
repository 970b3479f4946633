#pragma once
// The TeX reader: a formula written in TeX's math notation (code page 1251) becomes the node
// tree the formula language builds for the same formula: \frac{a}{b} as a/b, \sqrt[3]{x} as
// ROOT(3,x), juxtaposed factors through the language's product rules.
#include <mathpic/engine/expr_node.h>

#include <string>

#pragma GCC visibility push(default)
namespace mathpic::translator {

class TTexMacros;

// The root of a new tree, owned by the caller, the macros of the preamble (when given) and
// of the formula expanded first. Raises EIncorrectExpr with a message in the language's style
// and the 1-based position of the fault in the text as written. strict: primes beyond what
// the formula language draws are refused, not capped. textStyle: the formula starts in text
// style, as one set in a line of text, rather than display style.
engine::PExpr BuildTexExpr(const std::string& text1251, bool strict = false,
                           const TTexMacros* macros = nullptr, bool textStyle = false);

} // namespace mathpic::translator
#pragma GCC visibility pop
