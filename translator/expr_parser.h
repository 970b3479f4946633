#pragma once
// The translator's parser, shared by its two source files (expr_builder.cpp: the core
// grammar; expr_keywords.cpp: keyword constructs and function calls). Not for other units.
#include "translator/constructs.h"
#include "translator/expr_rules.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mathpic::translator {

bool IsLetter(unsigned char c);
std::string UpperLatin(const std::string& s);

// Characters the normalisation writes for operators of more than one character. The grammar
// reads these; an input character of the same code is refused before.
enum TOperatorCode : unsigned char {
    opNotEqual = 1,      // <>
    opGreaterEqual = 2,  // >=
    opLessEqual = 3,     // <=
    opMuchGreater = 4,   // >>
    opMuchLess = 5,      // <<
    opArrow = 6,         // ->
    opAlmostEqual = 7,   // ~~
    opPlusMinus = 8,     // +-
    opMinusPlus = 9,     // -+
    opIdentical = 10,    // ==
    opDivision = 11,     // /+
    opCross = 12,        // *+
    opEllipsis = 13,     // ...
    opGreaterOrder = 14, // >~
    opLessOrder = 15,    // <~
    opSlash = 16,        // //
    opForcedRound = 17,  // !( : a group or call with round brackets always shown
    opMiddleDot = 18,    // *.
    opJuxtapose = 19,    // ** : factors joined without a sign or the product rules
    opAsympEqual = 20,   // =~
    opJoin = '&',        // " & " : list items joined without a separator
};

// The grave accent: primes, one for each.
inline constexpr unsigned char kPrime = 96;

struct TGroup;

class TParser {
  public:
    TParser() = default;
    // Rules refers to this parser's own Pos: a copy would read another parser's position.
    TParser(const TParser&) = delete;
    TParser& operator=(const TParser&) = delete;

    // strict: a count beyond what the language draws is refused, not clamped.
    engine::PExpr Build(const std::string& text, bool strict);
    // Where the last Build stopped reading, in the normalised text; 0 when it read all.
    int Unread() const { return Stop; }
    // Whether Text holds only blanks from pos on.
    bool BlanksFrom(int pos) const;

    // The text with operator sequences rewritten; sources, when given, receives for each
    // character of the result the 0-based index of the character it comes from.
    static std::string Normalize(const std::string& s, std::vector<int>* sources = nullptr);
    // Raises "Недопустимый символ в позиции N" for the first control character of a text.
    static void RefuseControlCharacters(const std::string& text);
    // The 1-based position in text as written of a position in its normalised form; past the
    // end it counts on from the end.
    static int WrittenPosition(const std::string& text, int position);
    // The code point of the Greek letter a name stands for, one of the two below, or 0.
    static int GreekCode(const std::string& name);
    static constexpr int kGreekBarredLambda = 1; // PLAMBDA: a TExprLambda
    static constexpr int kGreekNabla = 2;        // NABLA: a TExprNabla

  protected:
    // Normalised text with a blank appended, and the 1-based reading position.
    std::string Text;
    int Pos = 1;
    bool PostfixEnabled = true;
    bool Strict = false;
    int Depth = 0;
    int RereadDepth = 0;
    int Stop = 0;

    int Length() const { return int(Text.size()); }
    unsigned char Ch(int pos) const {
        return pos >= 1 && pos <= Length() ? (unsigned char)Text[std::size_t(pos - 1)] : 0;
    }
    unsigned char Cur() const { return Ch(Pos); }

    // The product, script and bracket rules, reporting their errors at Pos.
    const TExprRules Rules{Pos};

    [[noreturn]] void Fail(TErrorCode code, int position) const { Rules.Fail(code, position); }
    void Expect(char closer, TErrorCode error);

    TChain ParseList(TListMode mode, bool commas);
    TChain Wrap(TListMode mode, TChain chain, TShape shape);
    TItem ParseRelation();
    TItem ParseSum();
    TItem ParseTerm();
    TItem ParseFactor();
    void ParsePostfix(TItem& r);
    static const TGroup* FindGroup(unsigned char c);

    // Length of the longest number at pos (optionally signed); longer than kMaxNumberLength
    // characters it is refused.
    int ScanReal(int pos, bool sign, bool& negativeExp) const;
    long double ConvertReal(int pos, int length, bool negativeExp) const;
    TChain ReadNumber(bool expForm);
    // Index where the trailing digits of a name begin (its first letter always stays).
    static std::size_t DigitTail(const std::string& name);
    TItem ParseName();
    TChain MakeNameAtom(const std::string& name);
    bool SkipComma();
    void RequireComma();

    // Keyword constructs and function calls (expr_keywords.cpp).
    TChain ParseCall(const std::string& name, TShape& shape, bool forced);
    TChain ParseFunctionCall(const std::string& name, bool forced);
    TChain Arg(TListMode mode) { return ParseList(mode, false); }
    TChain Forced(TChain x, bool forced);
    int ReadInteger(bool& found);
    // An integer argument clamped to [low, high] (refused beyond them when Strict); none
    // reads as 0.
    int ReadCount(int low, int high);
    // An integer argument that must be there, clamped to [low, high] as ReadCount does.
    int RequireInteger(int low, int high);
    // value clamped to [low, high]; when Strict, a value beyond them is refused at position.
    int Bounded(int value, int low, int high, int position) const;
    long double ReadReal(bool& found);
    std::string ReadText();
    // Arguments one after the other; when Strict, one beyond the first most is refused with
    // the message of limit.
    TChain ReadLines(int most = -1, TLimit limit = TLimit::Cells);
    TChain ReadOrderTwice(TChain& second);
    // Operand i of a keyword construct, of the kind its row names, into o.
    void ReadOperand(const TOperand& operand, int i, const TKeywordForm& form, TOperands& o);

    template <class T, class... A> TChain Node(A&&... args) const {
        return Rules.Node<T>(std::forward<A>(args)...);
    }
    template <class T, class... A> static TChain Atom(A&&... args) {
        return TExprRules::Atom<T>(std::forward<A>(args)...);
    }
};

} // namespace mathpic::translator