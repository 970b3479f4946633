// Arbitrary texts: every one either translates to a single root or is refused with
// EIncorrectExpr, and the trees of extreme counts lay out with sane metrics.
#include "translate.h"

#include "engine/engine.h"
#include "support/fixtures.h"

#include <random>

using namespace translator_tests;

namespace {

TEST(TranslatorRobustness, RandomTextsTranslateOrAreRefused) {
    static const char* const kPieces[] = {
        "(",      ")",       "[",         "]",        "{",       "}",       "|",          ",",
        " ",      " & ",     "+",         "-",        "*",       "/",       "^",          "_",
        "`",      "!",       "!(",        "#",        "=",       "<",       ">",          "~",
        ".",      "...",     "\"",        "x",        "2",       "0.5",     "e",          "1e5",
        "sin",    "f1",      "alpha",     "SQRT(",    "POW(",    "LOG(",    "LIM(",       "FUNC(",
        "DIFFR(", "DIFFRF(", "STRING(",   "STROKES(", "POINTS(", "MATRIX(", "SUMMA(",     "INTM(",
        "CASE(",  "COMMA(",  "BRACKETS(", "SYSTEM(",  "NUM(",    "SYMBOL(", "ANGLE(",     "AT(",
        "FACT(",  "const",   "\x01",      "\x11",     "\xC0",    "\xA7",    "9999999999", "-5"};
    // A fixed seed and plain remainders, rather than the library's distributions, give the same
    // 3000 texts on every platform, so a failure can be repeated.
    std::mt19937 rng(20261222);
    testing_support::TBoard board(600, 300);
    mathpic::surface::TFont font = testing_support::MakeFont("Times New Roman", -16);
    int translated = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // Between 0 and 24 pieces are joined, so the empty text can come up as well.
        for (int k = int(rng() % 25); k > 0; --k)
            text += kPieces[rng() % std::size(kPieces)];
        // About one text in ten also gets a zero byte, possibly at the very end. The + 1 allows
        // that place and keeps the divisor above zero when the text is empty.
        if (rng() % 10 == 0) text.insert(rng() % (text.size() + 1), 1, '\0');
        mathpic::translator::TExprBuilder builder;
        mathpic::engine::PExpr root;
        try {
            root = builder.BuildExpr(text);
        } catch (const mathpic::translator::EIncorrectExpr& e) {
            // A refusal may name a position from -1 to one past the text's length. An exception of
            // another type is not caught here and fails the test.
            EXPECT_GE(e.Position(), -1);
            EXPECT_LE(e.Position(), int(text.size()) + 1) << text;
            continue;
        }
        // This has to be an ASSERT, since the following lines dereference root.
        ASSERT_NE(root, nullptr) << text;
        EXPECT_EQ(root->Next(), nullptr) << text;
        testing_support::Attach(*root, board.Canvas(), font);
        root->Draw(5, 5, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
        EXPECT_GE(root->Width(), 0) << text;
        ++translated;
    }
    // Refusing everything would satisfy the loop, so more than 100 of the 3000 texts must have
    // been laid out.
    EXPECT_GT(translated, 100);
}

TEST(TranslatorRobustness, ExtremeCountsLayOutWithSaneMetrics) {
    testing_support::TBoard board(600, 300);
    mathpic::surface::TFont font = testing_support::MakeFont("Times New Roman", -16);
    // Counts beyond the range of int, at its upper end, negative and zero. Nothing is caught here,
    // so a refusal fails the test: these texts must be accepted.
    for (const char* text :
         {"SPACE(99999999999)", "SPACE(-99999999999)", "COMMA(2147483647)", "STROKES(x,2147483647)",
          "POINTS(x,99999999)", "INTM(2147483647,f)", "INTM(-2147483647,f)",
          "MATRIX(99999,99999,a)", "MATRIX(-5,-5,a)", "MATRIX(0,0,a)", "NUM(1e4000,999,999,-9999)",
          "NUM(-1e-4000)", "SYMBOL(65535)"}) {
        mathpic::translator::TExprBuilder builder;
        mathpic::engine::PExpr root = builder.BuildExpr(text);
        testing_support::Attach(*root, board.Canvas(), font);
        root->Draw(5, 5, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
        // The absolute value bounds the size on both sides, so a huge negative width fails too.
        EXPECT_LT(std::abs(root->Width()), 1000000) << text;
        EXPECT_LT(std::abs(root->Height()), 1000000) << text;
    }
}

// The deepest trees the translator accepts are laid out and freed by the engine's recursion.
TEST(TranslatorRobustness, DeepestAcceptedTreesLayOut) {
    testing_support::TBoard board(600, 300);
    mathpic::surface::TFont font = testing_support::MakeFont("Times New Roman", -16);
    std::string scripts = "x", brackets, roots;
    for (int i = 0; i < 1000; ++i)
        scripts += "_1";
    // Two rounds would give (a+(a+a)): the last a completes the innermost sum, then one bracket is
    // closed per round.
    for (int i = 0; i < 255; ++i)
        brackets += "(a+";
    brackets += "a" + std::string(255, ')');
    // Each round opens two brackets, the sine's and the exponent's, so 80 rounds need 160 closing
    // ones. One round would give sin(x^(x)).
    for (int i = 0; i < 80; ++i)
        roots += "sin(x^(";
    roots += "x" + std::string(160, ')');
    for (const std::string& text : {scripts, brackets, roots}) {
        mathpic::translator::TExprBuilder builder;
        mathpic::engine::PExpr root = builder.BuildExpr(text);
        testing_support::Attach(*root, board.Canvas(), font);
        root->Draw(5, 5, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
        EXPECT_GT(root->Width(), 0);
    }
}

} // namespace
