#pragma once
// The formula translator: one line of formula text (code page 1251) becomes a node tree.
#include <mathpic/engine/expr_node.h>

#include <memory>
#include <stdexcept>
#include <string>

#pragma GCC visibility push(default)
namespace mathpic::translator {

// A syntax error. The message is a text of the language followed by a position (1-based,
// counted in the normalised text) where the error has one; what() is UTF-8.
class EIncorrectExpr : public std::runtime_error {
  public:
    EIncorrectExpr(const std::string& text1251, int position);
    // A formula not read to its end (TExprBuilder::BuildExprStrict): the message shows the
    // position as written, Position() is the same character in the normalised text.
    static EIncorrectExpr NotReadToEnd(int position, int writtenPosition);
    // A control character in the formula (a byte below 32, or 127): the message shows the
    // position as written, Position() is the same character in the normalised text.
    static EIncorrectExpr ControlCharacter(int position, int writtenPosition);
    // The message in code page 1251, position included.
    const std::string& Message1251() const { return FMessage1251; }
    // The reported position in the normalised text, or -1 when the message has none.
    int Position() const { return FPosition; }
    // Whether the formula was refused only because text is left after it.
    bool NotReadToEnd() const { return FNotReadToEnd; }

  private:
    EIncorrectExpr(const std::string& message1251, int position, bool notReadToEnd);

    std::string FMessage1251;
    int FPosition;
    bool FNotReadToEnd = false;
};

class TExprBuilder {
  public:
    TExprBuilder();
    ~TExprBuilder();
    TExprBuilder(const TExprBuilder&) = delete;
    TExprBuilder& operator=(const TExprBuilder&) = delete;
    // The root of a new tree: one node without followers, owned by the caller. As the
    // language defines, the formula ends at the first character no rule accepts (a blank, for
    // one) and the rest of the text is not read.
    engine::PExpr BuildExpr(const std::string& text1251);
    // After BuildExpr: the 1-based position in the normalised text of the first character
    // that was not read, or 0 when the formula was read to its end.
    int UnreadPosition() const;
    // BuildExpr of a formula that must be read to its end, blanks after it aside. Otherwise
    // raises EIncorrectExpr "Недопустимый символ в позиции N", N the first unread character
    // counted as written (as InputPosition counts it), with NotReadToEnd() true. A count that
    // BuildExpr clamps to what the language draws (primes, spaces, dots, matrix sides and
    // cells, integral signs, NUM's digits) is refused here, the message naming the limit.
    engine::PExpr BuildExprStrict(const std::string& text1251);

    // Error positions count the text after operator sequences such as "<=" became one sign;
    // this is the 1-based position of the same character in the text as written.
    static int InputPosition(const std::string& text1251, int position);

  private:
    struct TState;
    std::unique_ptr<TState> FState; // internal parser state, see expr_builder.cpp
};

} // namespace mathpic::translator
#pragma GCC visibility pop
