#pragma once
// The formula translator: one line of formula text (code page 1251) becomes a node tree.
#include <mathpic/engine/expr_node.h>
#include <mathpic/translator/expr_error.h>

#include <memory>
#include <string>

#pragma GCC visibility push(default)
namespace mathpic::translator {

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
    // After BuildExpr: the 1-based position as written of the first character that was not
    // read, or 0 when the formula was read to its end.
    int UnreadPosition() const;
    // BuildExpr of a formula that must be read to its end, blanks after it aside. Otherwise
    // raises EIncorrectExpr "Недопустимый символ в позиции N", N the first unread character,
    // with NotReadToEnd() true. A count that BuildExpr clamps to what the language draws
    // (primes, spaces, dots, matrix sides and cells, integral signs, NUM's digits) is refused
    // here, the message naming the limit.
    engine::PExpr BuildExprStrict(const std::string& text1251);

    // Every error position counts the characters of the text as written, 1-based, "<=" two
    // of them; the end of the text is its length + 1.

  private:
    // BuildExpr or the strict reading, the error positions mapped to the text as written.
    engine::PExpr Read(const std::string& text1251, bool strict);

    struct TState;
    std::unique_ptr<TState> FState; // internal parser state, see expr_builder.cpp
    int FUnread = 0;
};

} // namespace mathpic::translator
#pragma GCC visibility pop
