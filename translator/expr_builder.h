#pragma once
// The formula translator: one line of formula text (code page 1251) becomes a node tree.
#include "engine/expr_base.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace translator {

// A syntax error. The message is a text of the language followed by a position (1-based,
// counted in the normalised text) where the error has one; what() is UTF-8.
class EIncorrectExpr : public std::runtime_error {
  public:
    EIncorrectExpr(const std::string& text1251, int position);
    // The message in code page 1251, position included.
    const std::string& Message1251() const { return FMessage1251; }
    // The reported position, or -1 when the message has none.
    int Position() const { return FPosition; }

  private:
    std::string FMessage1251;
    int FPosition;
};

class TExprBuilder {
  public:
    TExprBuilder();
    ~TExprBuilder();
    TExprBuilder(const TExprBuilder&) = delete;
    TExprBuilder& operator=(const TExprBuilder&) = delete;
    // The root of a new tree: one node without followers, owned by the caller.
    engine::PExpr BuildExpr(const std::string& text1251);

    // Error positions count the text after operator sequences such as "<=" became one sign;
    // this is the 1-based position of the same character in the text as written.
    static int InputPosition(const std::string& text1251, int position);

  private:
    struct TState;
    std::unique_ptr<TState> FState; // internal parser state, see expr_builder.cpp
};

} // namespace translator
