#pragma once
// The translator's parser, shared by its two source files (expr_builder.cpp: the core
// grammar; expr_keywords.cpp: keyword constructs and function calls). Not for other units.
#include "translator/expr_builder.h"

#include "engine/engine.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace translator {

// Messages in code page 1251; each is shown in UTF-8 in the comment above it.
// clang-format off
// "Ожидается цифра в позиции "
inline constexpr char kErrDigit[] = "\xCE\xE6\xE8\xE4\xE0\xE5\xF2\xF1\xFF \xF6\xE8\xF4\xF0\xE0 \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Ожидается \")\" в позиции "
inline constexpr char kErrRound[] = "\xCE\xE6\xE8\xE4\xE0\xE5\xF2\xF1\xFF \")\" \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Ожидается \"]\" в позиции "
inline constexpr char kErrSquare[] = "\xCE\xE6\xE8\xE4\xE0\xE5\xF2\xF1\xFF \"]\" \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Ожидается \"}\" в позиции "
inline constexpr char kErrBrace[] = "\xCE\xE6\xE8\xE4\xE0\xE5\xF2\xF1\xFF \"}\" \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Ожидается \"|\" в позиции "
inline constexpr char kErrBar[] = "\xCE\xE6\xE8\xE4\xE0\xE5\xF2\xF1\xFF \"|\" \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Недопустимый символ в позиции "
inline constexpr char kErrChar[] = "\xCD\xE5\xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xFB\xE9 \xF1\xE8\xEC\xE2\xEE\xEB \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Ожидается \",\" в позиции "
inline constexpr char kErrComma[] = "\xCE\xE6\xE8\xE4\xE0\xE5\xF2\xF1\xFF \",\" \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Ожидается знак открывающей скобки в позиции "
inline constexpr char kErrOpening[] = "\xCE\xE6\xE8\xE4\xE0\xE5\xF2\xF1\xFF \xE7\xED\xE0\xEA \xEE\xF2\xEA\xF0\xFB\xE2\xE0\xFE\xF9\xE5\xE9 \xF1\xEA\xEE\xE1\xEA\xE8 \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Ожидается знак закрывающей скобки в позиции "
inline constexpr char kErrClosing[] = "\xCE\xE6\xE8\xE4\xE0\xE5\xF2\xF1\xFF \xE7\xED\xE0\xEA \xE7\xE0\xEA\xF0\xFB\xE2\xE0\xFE\xF9\xE5\xE9 \xF1\xEA\xEE\xE1\xEA\xE8 \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Незавершённая строка"
inline constexpr char kErrUnterminated[] = "\xCD\xE5\xE7\xE0\xE2\xE5\xF0\xF8\xB8\xED\xED\xE0\xFF \xF1\xF2\xF0\xEE\xEA\xE0";
// "Ожидается число в позиции "
inline constexpr char kErrNumber[] = "\xCE\xE6\xE8\xE4\xE0\xE5\xF2\xF1\xFF \xF7\xE8\xF1\xEB\xEE \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Слишком глубокая вложенность в позиции "
inline constexpr char kErrDepth[] = "\xD1\xEB\xE8\xF8\xEA\xEE\xEC \xE3\xEB\xF3\xE1\xEE\xEA\xE0\xFF \xE2\xEB\xEE\xE6\xE5\xED\xED\xEE\xF1\xF2\xFC \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Слишком большое число в позиции "
inline constexpr char kErrTooBig[] = "\xD1\xEB\xE8\xF8\xEA\xEE\xEC \xE1\xEE\xEB\xFC\xF8\xEE\xE5 \xF7\xE8\xF1\xEB\xEE \xE2 \xEF\xEE\xE7\xE8\xF6\xE8\xE8 ";
// "Слишком длинная формула"
inline constexpr char kErrTooLong[] = "\xD1\xEB\xE8\xF8\xEA\xEE\xEC \xE4\xEB\xE8\xED\xED\xE0\xFF \xF4\xEE\xF0\xEC\xF3\xEB\xE0";
// clang-format on

// Nesting of factors (brackets, prefix signs, exponents, calls, arguments) that is read.
inline constexpr int kMaxDepth = 256;
// Container levels of the tree that is built: the layout engine walks them recursively.
inline constexpr int kMaxHeight = 1024;
// An order argument of DIFFR and its kin is read twice; nested inside one another they are
// read 2^n times, so their nesting is kept small.
inline constexpr int kMaxReread = 3;
inline constexpr std::size_t kMaxTextLength = std::size_t(1) << 30;

enum TShape : int { ShapePlain = 0, ShapeCompound = 1, ShapeSigned = 3 };

enum TListMode : int {
    ListPlain = 0,
    ListChain = 1,
    ListRound = 2,
    ListArgument = 3,
    ListBase = 4,
    ListBars = 5,
    ListSquare = 6,
    ListBraces = 7,
};

bool IsLetter(unsigned char c);
std::string UpperLatin(const std::string& s);

// A free node chain with its last node, so that appending costs nothing, and an upper bound
// of its container levels.
struct TChain {
    engine::PExpr Head;
    engine::TExprClass* Tail = nullptr;
    int Height = 0;

    // A chain starting at node (its followers included).
    static TChain Of(engine::PExpr node, int height);
    bool Several() const { return Head && Head->Next(); }
    void Append(TChain&& other);
    void Append(engine::PExpr node); // an atom
    engine::PExpr Release();         // Height is kept: it may be read in the same expression
};

// A chain with the shape that tells the levels above how to bracket it.
struct TItem {
    TChain Chain;
    int Shape = ShapePlain;
};

// A product being built by MultiplyInto. The flags of its nodes are remembered (a group
// answers them by walking its content), and ScanFrom marks where the search for a pair of
// factors that admit one between them goes on: no pair before it does.
struct TProduct {
    TChain Chain;
    engine::TExprClass* ScanFrom = nullptr;
    std::unordered_map<engine::TExprClass*, int> Flags;

    int FlagsOf(engine::TExprClass* node);
    bool Joins(engine::TExprClass* p);
    void RescanFront(engine::TExprClass* boundary);
};

struct TGroup;

class TParser {
  public:
    engine::PExpr Build(const std::string& text);

    // The text with operator sequences rewritten; sources, when given, receives for each
    // character of the result the 0-based index of the character it comes from.
    static std::string Normalize(const std::string& s, std::vector<int>* sources = nullptr);
    static int GreekCode(const std::string& name);

  protected:
    // Normalised text with a blank appended, and the 1-based reading position.
    std::string Text;
    int Pos = 1;
    bool FuncDigitIndex = true;
    bool NameDigitIndex = true;
    bool PostfixEnabled = true;
    int Depth = 0;
    int RereadDepth = 0;

    struct TDepthGuard {
        explicit TDepthGuard(TParser& p) : P(p) {
            if (++P.Depth > kMaxDepth) {
                --P.Depth;
                P.Fail(kErrDepth, P.Pos);
            }
        }
        ~TDepthGuard() { --P.Depth; }
        TParser& P;
    };

    int Length() const { return int(Text.size()); }
    unsigned char Ch(int pos) const {
        return pos >= 1 && pos <= Length() ? (unsigned char)Text[std::size_t(pos - 1)] : 0;
    }
    unsigned char Cur() const { return Ch(Pos); }

    [[noreturn]] void Fail(const char* message, int position) const;
    // A chain of one new node of the given container levels, refused when too deep.
    TChain Made(engine::PExpr node, int height) const;
    void Expect(char closer, const char* error);

    TChain ParseList(int mode, bool commas);
    TChain Wrap(int mode, TChain chain, int shape);
    TItem ParseRelation();
    TItem ParseSum();
    TItem ParseTerm();
    TItem ParseFactor();
    void ParsePostfix(TItem& r);
    static const TGroup* FindGroup(unsigned char c);
    void MultiplyInto(TProduct& p, TChain x);
    void BracketChain(TChain& x);
    TChain AddScript(TChain base, TChain e, int slot);
    TChain AddSuperscript(TChain base, TChain e);
    TChain AddSubscript(TChain base, TChain e);
    TChain AddAccent(TChain base, int kind, int count);

    // Length of the longest number at pos (optionally signed), at most 255 characters.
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
    TChain ParseCall(const std::string& name, int& shape, bool forced);
    TChain ParseFunctionCall(const std::string& name, bool forced);
    TChain Arg(int mode) { return ParseList(mode, false); }
    TChain Forced(TChain x, bool forced);
    int ReadInteger(bool& found);
    // An integer argument clamped to [low, high]; none reads as 0.
    int ReadCount(int low, int high);
    // An integer argument that must be there, clamped to [low, high].
    int RequireInteger(int low, int high);
    long double ReadReal(bool& found);
    std::string ReadText();
    TChain ReadLines();
    TChain ReadOrderTwice(TChain& second);
    TChain Derivative(int kind, bool partial);
    TChain BigOperator(int kind, int signCount, bool forced);
    TChain Brackets();
    TChain Num();

    template <class T, class... A> TChain Node(int height, A&&... args) {
        return Made(std::make_unique<T>(std::forward<A>(args)...), height);
    }
    template <class T, class... A> static TChain Atom(A&&... args) {
        return TChain::Of(std::make_unique<T>(std::forward<A>(args)...), 1);
    }
};

} // namespace translator
