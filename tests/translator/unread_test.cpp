// Where a formula stops being read, and the strict build that refuses a formula not read to
// its end.
#include "translate.h"

using namespace translator_tests;

namespace {

// The two positions differ only where the unread rest is a trailing blank: "a " stops at 2, yet
// the strict build accepts it.
struct TUnreadCase {
    const char* Id;
    const char* Text;
    int Unread;  // UnreadPosition after BuildExpr, as written; 0 when all was read
    int Written; // the position BuildExprStrict reports, as written; 0 when it accepts
};

void PrintTo(const TUnreadCase& c, std::ostream* os) {
    *os << c.Id << ": " << c.Text;
}

class Unread : public ::testing::TestWithParam<TUnreadCase> {};

TEST_P(Unread, IsReportedAndRefusedWhereReadingStopped) {
    const TUnreadCase& c = GetParam();
    std::string text = To1251(c.Text);
    mathpic::translator::TExprBuilder builder;
    mathpic::engine::PExpr lenient = builder.BuildExpr(text);
    // Fatal, because the tree is dumped further down to compare with the strict one.
    ASSERT_NE(lenient, nullptr);
    // Must be read before the strict build below, which uses the same builder and may replace the
    // stop recorded by the lenient one.
    EXPECT_EQ(builder.UnreadPosition(), c.Unread);
    try {
        mathpic::engine::PExpr strict = builder.BuildExprStrict(text);
        // Catches a row that should have been refused. The opposite case, a refusal where Written
        // is 0, fails in the handler, whose message would have to name position 0.
        EXPECT_EQ(c.Written, 0) << "accepted: " << mathpic::engine::Dump(strict.get());
        // What is accepted is the tree the lenient build gives.
        EXPECT_EQ(mathpic::engine::Dump(strict.get()), mathpic::engine::Dump(lenient.get()));
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Недопустимый символ в позиции " + std::to_string(c.Written));
        // The message has the same wording as for a bad character, so this flag is what tells a
        // formula left unread from one with an error of its own.
        EXPECT_TRUE(e.NotReadToEnd());
        EXPECT_EQ(e.Position(), c.Written);
    }
}

// The stop is the first character not read, be it a blank or a letter: "sin(x)cos(x)" stops at the
// "c", 7, and "a  b" at the first of its two blanks, 2. Operators count as written, so in "a<=b c"
// the "<=" takes places 2 and 3 and the blank is 5.
const TUnreadCase kUnread[] = {
    {"WholeFormula", "x^2+1", 0, 0},
    {"BlankEndsAnEquation", "f(x) = x^2 + 1", 5, 5},
    {"JuxtaposedFunctions", "sin(x)cos(x)", 7, 7},
    {"BlankBetweenLetters", "a b", 2, 2},
    {"GroupThenLetter", "(a)b", 4, 4},
    {"ClosingBracketLeftOver", "a+b)", 4, 4},
    {"ProductThenBlank", "2*x y", 4, 4},
    {"CountedAsWrittenAfterRewrite", "a<=b c", 5, 5},
    {"CountedAsWrittenAfterEllipsis", "a,...,z b", 8, 8},
    {"BlankAfterCommaIsRead", "a, b", 0, 0},
    {"BlanksAfterCommaAreRead", "a,   b", 0, 0},
    {"BlanksAfterArgumentCommasAreRead", "SUMMA(a_i, i=1, n)", 0, 0},
    {"JoinIsRead", "a & b", 0, 0},
    {"TextMayHoldBlanks", "STRING(a b)", 0, 0},
    {"TrailingBlankLosesNothing", "a ", 2, 0},
    {"TextAfterTwoBlanks", "a  b", 2, 2},
    {"AfterACall", "SUMMA(a_i, i=1, n) x", 19, 19},
    {"ProgramsFormula", "1/p-2/(p+1)+1/(p+0.5)", 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Formulas, Unread, ::testing::ValuesIn(kUnread),
                         [](const auto& info) { return std::string(info.param.Id); });

TEST(Unread, AnErrorLeavesNoStaleStop) {
    mathpic::translator::TExprBuilder builder;
    // Leaves a stop at 2 in the builder, which the refused formula on the next line has to clear.
    builder.BuildExpr("a b");
    EXPECT_THROW(builder.BuildExpr("a+"), mathpic::translator::EIncorrectExpr);
    EXPECT_EQ(builder.UnreadPosition(), 0);
    builder.BuildExpr("a");
    EXPECT_EQ(builder.UnreadPosition(), 0);
}

TEST(Unread, StrictBuildKeepsTheLanguagesOwnErrors) {
    mathpic::translator::TExprBuilder builder;
    try {
        // The missing bracket is reported at the length plus one, 2 + 1 = 3. The strict build has
        // to pass this error on with its own message and the flag unset, not turn it into a
        // refusal for unread text.
        builder.BuildExprStrict("(a");
        ADD_FAILURE() << "accepted";
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_EQ(std::string(e.what()), "Ожидается \")\" в позиции 3");
        EXPECT_FALSE(e.NotReadToEnd());
    }
}

} // namespace
