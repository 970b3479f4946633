#pragma once
// Formula texts as people paste them: UTF-8 with the mathematical signs of Unicode (α, ≤, ±,
// x²). The readers take code page 1251, where a sign is spelled out (alpha, <=, +-, x^2);
// this is the edge that spells them out and counts error positions in characters as written.
#include <mathpic/engine/expr_node.h>
#include <mathpic/translator/expr_error.h>

#include <string>
#include <string_view>
#include <vector>

#pragma GCC visibility push(default)
namespace mathpic::translator {

enum class TInputLanguage { Formula, Tex };

class TTexMacros;

// A text in code page 1251 and, for each of its bytes, the 0-based index of the character
// of the written text (UTF-8) it comes from.
struct TInputText {
    std::string Text1251;
    std::vector<int> Written;
    int WrittenCount = 0; // characters of the written text
};

// Spells out the signs of a UTF-8 formula for the reader of the given language. Raises
// EIncorrectExpr "Недопустимый символ в позиции N" (N counting written characters) for
// malformed UTF-8, for a control character in the formula language, for a character neither code
// page 1251 nor the table holds, for a superscript digit that follows no factor, and, in the
// formula language, for a spelled-out name that would run into a neighbouring name (αx would read
// as the one name alphax).
TInputText SpellOutSigns(std::string_view utf8, TInputLanguage language);

// The tree of a UTF-8 formula in the given language: SpellOutSigns, then the reader. The
// position of an error counts the code points as written, 1-based, each sign one character
// ("≤" one, "<=" two); the end of the text is its length + 1. With whole, the text is read
// strictly as TExprBuilder::BuildExprStrict reads it: a formula-language text not read to its
// end is refused (a TeX text is always read whole), and so is a count beyond what the
// language draws. A TeX text has the definitions of macros, when given, expanded in it, and
// starts in text style with textStyle (a formula set in a line of text).
engine::PExpr BuildUtf8(std::string_view utf8, TInputLanguage language, bool whole = false,
                        const TTexMacros* macros = nullptr, bool textStyle = false);

} // namespace mathpic::translator
#pragma GCC visibility pop
