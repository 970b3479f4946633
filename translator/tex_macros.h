#pragma once
// TeX's macros and type styles, applied to a TeX text before it is read: definitions
// (\newcommand, \renewcommand, \def, \DeclareMathOperator) are taken out, every use of a
// macro is replaced by its body with the arguments put in, and the letters and digits under
// a type style (\mathbf{A}, {\bf A}) become the character of that style (\Uchar{119808}).
// Texts are code page 1251; positions are 1-based.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mathpic::translator {

// One definition: a body with #1 … #9 for its arguments, the first of them optional when it
// has a default.
struct TTexMacro {
    int Params = 0;
    bool Optional = false;
    std::string Default;
    std::string Body;
};

// A set of definitions, as a preamble gives them to every formula.
class TTexMacros {
  public:
    // The definitions of a preamble: definitions, blanks and comments only. Raises
    // EIncorrectExpr for anything else, with its position in the preamble.
    static TTexMacros FromPreamble(std::string_view text1251);

    const TTexMacro* Find(std::string_view name) const;
    void Define(std::string name, TTexMacro macro);
    bool Empty() const { return FMacros.empty(); }

  private:
    std::map<std::string, TTexMacro, std::less<>> FMacros;
};

// Uses of macros replaced in one formula beyond which a definition is taken for a runaway,
// as KaTeX takes it.
inline constexpr int kMaxMacroExpansions = 1000;
// Characters the replacements may add to a formula.
inline constexpr std::size_t kMaxExpandedGrowth = std::size_t(1) << 20;

// A text after expansion, with the position in the text as written of each of its bytes.
class TTexExpansion {
  public:
    std::string Text;
    // The position as written of a 1-based position of Text; past the end it counts on from
    // the end of the written text.
    int Written(int position) const;

  private:
    friend class TTexExpander;
    struct TRun {
        int Start;  // 0-based offset in Text where the run begins
        int From;   // the written position of its first byte
        bool Steps; // each byte one position further (copied text), or all at From (a body)
    };
    std::vector<TRun> FRuns; // empty: Text is the written text itself
    int FWrittenEnd = 0;     // the length of the written text
};

// Expands the macros (the preamble's, then the formula's own) and the type styles of a TeX
// text. Raises EIncorrectExpr for a definition that cannot be read, a \newcommand of a name
// already defined, a \renewcommand of one that is not, a missing argument, and a runaway
// definition (more than kMaxMacroExpansions uses, or kMaxExpandedGrowth characters added).
TTexExpansion ExpandTex(const std::string& text1251, const TTexMacros* preamble = nullptr);

} // namespace mathpic::translator
