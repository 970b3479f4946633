#pragma once
// The typesetting rules of the formula language that do not depend on how a formula is
// written: products (which factors stand side by side, which move, which numbers are
// multiplied out, where a middle dot goes), scripts and primes on a base, accents, fractions,
// roots, big operators, limits, values at a point and bracketed groups. The formula-language parser
// reads text and calls these; another reader building the same node trees from the same node
// classes calls them as well, so that equal formulas give equal trees. Internal to the translator.
#include "translator/expr_error.h"

#include "engine/engine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace mathpic::translator {

// Characters of a written number, sign, point and exponent included; a longer one is refused.
inline constexpr int kMaxNumberLength = 255;

// A count beyond what the language draws, refused by a strict reading (a lenient one clamps
// it): out of a range, beyond a most, primes beyond their most, cells beyond a matrix's.
enum class TLimit { Range, AtMost, Primes, Cells };
// Its error, the limits written into the message; low is read by Range alone.
EIncorrectExpr LimitError(TLimit limit, long long low, long long high, int position);

// Nesting of factors (brackets, prefix signs, exponents, calls, arguments) that is read.
inline constexpr int kMaxDepth = 256;
// Container levels of the tree that is built: the layout engine walks them recursively.
inline constexpr int kMaxHeight = 1024;
// An order argument of DIFFR and its kin is read twice; nested inside one another they are
// read 2^n times, so their nesting is kept small.
inline constexpr int kMaxReread = 3;
inline constexpr std::size_t kMaxTextLength = std::size_t(1) << 30;

// One more level of a reader's nesting, counted in depth while the guard lives; beyond most
// levels the formula is refused as too deep, at position.
class TNestingGuard {
  public:
    TNestingGuard(int& depth, int most, int position) : FDepth(depth) {
        if (++FDepth > most) {
            --FDepth;
            throw EIncorrectExpr(TErrorCode::TooDeep, position);
        }
    }
    ~TNestingGuard() { --FDepth; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

  private:
    int& FDepth;
};

// Width, in WX, of the space that follows each comma of a list.
inline constexpr int kListSpace = 7;

// A free node chain with its last node, so that appending costs nothing, and an upper bound
// of its container levels (the rules refuse a tree deeper than kMaxHeight).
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

// How a read item must be bracketed by the levels above it.
// The names are brought into the namespace: a shape is written ShapeSigned.
enum class TShape : std::uint8_t {
    ShapePlain,
    ShapeCompound, // bracketed as the only node of a power base given to POW and its kin
    ShapeSigned,   // begins with a prefix "+", "+-" or "-+"; bracketed after a sum sign too, and
                   // as a compound one is
};
using enum TShape;

// The big operators, each drawn by a node class of its own.
enum class TBigOperator : std::uint8_t { Summa, Prod, Circ, Integral };

// A chain with the shape that tells the levels above how to bracket it.
struct TItem {
    TChain Chain;
    TShape Shape = ShapePlain;
    // The item is one node that was written in round brackets (RoundGroup gave the node
    // itself): as the base of a script it may keep them (Power, Index, Primes).
    bool InRoundBrackets = false;
};

// A product being built by TExprRules::MultiplyInto. The flags of its nodes are remembered
// (a group answers them by walking its content), and ScanFrom marks where the search for a
// pair of factors that admit one between them goes on: no pair before it does.
struct TProduct {
    TChain Chain;
    engine::TExprClass* ScanFrom = nullptr;
    std::unordered_map<engine::TExprClass*, int> Flags;

    // The product of one factor.
    static TProduct Of(TChain factor);
    int FlagsOf(engine::TExprClass* node);
    bool Joins(engine::TExprClass* p);
    void RescanFront(engine::TExprClass* boundary);
};

// The rules, bound to the reading position of the reader that uses them: an error they raise
// (a tree too deep, a product of numbers beyond the reals) is reported at that position as it
// is when the error happens.
class TExprRules {
  public:
    explicit TExprRules(const int& position) : FPosition(position) {}

    [[noreturn]] void Fail(TErrorCode code, int position) const;

    // Products. product *= factor: the factor stands after the product, in front of it, or
    // between two of its factors where the flags admit it, a leading number of the product is
    // multiplied into a trailing number of the factor, or a middle dot separates the two.
    // An empty product becomes the factor.
    void MultiplyInto(TProduct& product, TChain factor) const;
    // numerator / denominator: each part of several nodes becomes one chain, and a part shown
    // in round brackets loses them, since the bar groups it already.
    TChain Fraction(TChain numerator, TChain denominator) const;
    // The root of x; the index may be empty (a square root).
    TChain Root(TChain x, TChain index) const;
    // The operator of the kind over the operand x, each limit possibly empty; signCount: the
    // signs of an integral.
    TChain BigOperator(TBigOperator kind, TChain x, TChain lower, TChain upper,
                       int signCount) const;
    // lim with the condition below, applied to y; with y empty, the lim alone.
    TChain Limit(TChain condition, TChain y) const;
    // x at the value given by the condition below its bar.
    TChain AtValue(TChain x, TChain condition) const;

    // A group of several nodes that receives a script, primes or a factorial is shown in round
    // brackets, whatever brackets it had.
    static void BracketChain(TChain& x);
    // A script written as a bracketed argument shows without its brackets.
    static void Unbracket(TChain& script);
    // The script goes into the free slot of an index or of the index that names a function
    // (f(x)^2 is f²(x)), otherwise the base becomes the base of a new index.
    TChain AddSuperscript(TChain base, TChain script) const;
    TChain AddSubscript(TChain base, TChain script) const;
    // The accent of the kind over base (count: the dots of ckDots). On a function application
    // the accent goes on the function node; on an index without superscript on the index's base.
    TChain AddAccent(TChain base, engine::TCapKind kind, int count) const;

    // The postfix operators as the language reads them: x^e, x_e and x with primes. The base
    // is bracketed by BracketChain; an exponent or subscript that is a function argument loses
    // its round brackets. A power makes the base's shape compound. A base InRoundBrackets
    // keeps round brackets where the script would otherwise change what is read: on a
    // fraction, a root, a big operator or a limit, and under a superscript or primes also on
    // a node whose superscript is taken ((x^2)^3 is not x to the power 2 cubed). Every other
    // such base drops them: (x)^2 is x², (sin(x))^2 is sin² x.
    void Power(TItem& base, TChain exponent) const;
    void Index(TItem& base, TChain subscript) const;
    void Primes(TItem& base, int count) const;
    // x! : the base followed by the factorial sign.
    void Factorial(TItem& base) const;

    // What a group written in round brackets stands for: a node alone, several nodes as a
    // function argument (its brackets shown when the content needs them).
    TChain RoundGroup(TChain content) const;

    // A chain of one new node of class T, made of its arguments. Its children are given as
    // chains (an empty one for an empty slot; nullptr too), and the node's container levels
    // are one more than its tallest child's: no builder counts them. A tree deeper than
    // kMaxHeight is refused. A child is never a bare PExpr, whose levels would be lost.
    template <class T, class... A> TChain Node(A&&... args) const {
        static_assert((!std::is_same_v<std::remove_cvref_t<A>, engine::PExpr> && ...),
                      "a child is given as a TChain");
        int height = 0;
        engine::PExpr node = std::make_unique<T>(Child(height, std::forward<A>(args))...);
        return Made(std::move(node), height + 1);
    }
    // A chain of one new leaf of class T: one level.
    template <class T, class... A> static TChain Atom(A&&... args) {
        static_assert((!std::is_same_v<std::remove_cvref_t<A>, engine::PExpr> && ...) &&
                          (!std::is_same_v<std::remove_cvref_t<A>, TChain> && ...),
                      "a node with children is made by Node");
        return TChain::Of(std::make_unique<T>(std::forward<A>(args)...), 1);
    }

  private:
    // The chain of node, whose container levels are height, refused when too deep.
    TChain Made(engine::PExpr node, int height) const;
    // An argument of Node: a chain gives up its nodes and counts its levels into height.
    template <class A> static decltype(auto) Child(int& height, A&& arg) {
        if constexpr (std::is_same_v<std::remove_cvref_t<A>, TChain>) {
            static_assert(std::is_rvalue_reference_v<A&&>, "a child chain is moved into its node");
            height = std::max(height, arg.Height);
            return arg.Release();
        } else {
            return std::forward<A>(arg);
        }
    }
    // base, whose head took a child in place: its levels grown to height, refused when too deep.
    TChain Placed(TChain base, int height) const;
    TChain AddScript(TChain base, TChain script, int slot) const;
    // Brackets the base of a script: BracketChain, or round brackets kept (Power).
    void ScriptBase(TItem& base, bool superscript) const;

    const int& FPosition;
};

} // namespace mathpic::translator