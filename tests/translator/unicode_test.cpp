// Unicode signs in formula-language texts read as the names and operators spelled out, with
// error positions counted in characters as written.
#include "translate.h"

#include "translator/unicode_input.h"

using namespace translator_tests;
using mathpic::translator::TInputLanguage;

namespace {

// Takes the UTF-8 route through BuildUtf8, while Tree converts to code page 1251 first and calls
// BuildExpr. Both turn a refusal into "error: " plus the message and a missing root into "null",
// so the two results can be compared as strings.
std::string Utf8Tree(const std::string& utf8) {
    try {
        mathpic::engine::PExpr root = mathpic::translator::BuildUtf8(utf8, TInputLanguage::Formula);
        return root ? mathpic::engine::Dump(root.get()) : "null";
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        return std::string("error: ") + e.what();
    }
}

struct TSpelled {
    const char* Id;
    const char* Written;
    // Goes through Tree, so it may hold only characters that code page 1251 has; To1251 fails the
    // test on others. Written has no such limit.
    const char* Spelled;
};

// GoogleTest finds this by argument-dependent lookup when it describes a failed case; without it
// the struct would be printed as raw bytes.
void PrintTo(const TSpelled& c, std::ostream* os) {
    *os << c.Id << ": " << c.Written;
}

class SignsRead : public ::testing::TestWithParam<TSpelled> {};

TEST_P(SignsRead, AsTheirSpelledOutForm) {
    std::string expected = Tree(GetParam().Spelled);
    // A spelled form that is itself refused would give "error: ..." on both sides, and the
    // comparison below could pass with nothing read. The prefix test at index 0 stops such a row
    // first.
    ASSERT_EQ(expected.rfind("error", 0), std::string::npos) << expected;
    EXPECT_EQ(Utf8Tree(GetParam().Written), expected);
}

// A run of raised digits is one exponent, so "x²³" must equal "x^23" and not a power of a power,
// and a signed one gets brackets, "x^(-1)". The sign ∂ has no name here and is compared with
// SYMBOL of its decimal code point, 8706 being U+2202. Rows with the same text in both columns
// check that signs inside a quoted or forced text stay untouched. One literal is split after \xB7
// because the "b" that follows would otherwise be taken as another hex digit of the escape.
const TSpelled kSigns[] = {
    {"SmallGreek", "α+β*γ", "alpha+beta*gamma"},
    {"CapitalGreek", "Ω+Δ", "Omega+Delta"},
    {"FinalSigma", "ς", "sigma"},
    {"GreekCall", "φ(t)", "phi(t)"},
    {"Infinity", "x->∞", "x->inf"},
    {"Relations", "a≤b≥c≠d≈e≡f", "a<=b>=c<>d~~e==f"},
    {"Arrow", "x→0", "x->0"},
    {"MuchLessGreater", "a≪b≫c", "a<<b>>c"},
    {"PlusMinus", "a±b∓c", "a+-b-+c"},
    {"ProductSigns", "a·b×c÷d⋅e", "a*.b*+c/+d*.e"},
    {"MinusSign", "a−b", "a-b"},
    {"Partial", "∂", "SYMBOL(8706)"},
    {"Nabla", "∇*f", "nabla*f"},
    {"Plank", "ħ*ω", "plank*omega"},
    {"Ellipsis", "x_1,…,x_n", "x_1,...,x_n"},
    {"Square", "x²", "x^2"},
    {"Cube", "x³+y²", "x^3+y^2"},
    {"ScriptRun", "x²³", "x^23"},
    {"SignedScript", "x⁻¹", "x^(-1)"},
    {"ScriptOfGroup", "(a+b)²", "(a+b)^2"},
    {"ScriptOfGreek", "α²", "alpha^2"},
    {"Subscript", "x₁+x₁₂", "x_1+x_12"},
    {"QuotedTextKept", "STRING(\"a·b\")",
     "STRING(\"a\xC2\xB7"
     "b\")"},
    // only the whole keyword opens a text, by "(" or by "!("
    {"ForcedTextKept", "STRING!(a·b)", "STRING!(a·b)"},
    {"ForcedAngleKept", "ANGLE!(a·b)", "ANGLE!(a·b)"},
    {"TextAfterOperator", "x*STRING(a·b)", "x*STRING(a·b)"},
    {"NameEndingInAngle", "triangle(α)", "triangle(alpha)"},
    {"NameEndingInString", "mystring(α)", "mystring(alpha)"},
    {"RelationInNameEndingInAngle", "triangle(a≤b)", "triangle(a<=b)"},
};
INSTANTIATE_TEST_SUITE_P(Table, SignsRead, ::testing::ValuesIn(kSigns),
                         [](const ::testing::TestParamInfo<TSpelled>& info) {
                             // The Id becomes the last part of the test's name, as in
                             // Table/SignsRead.AsTheirSpelledOutForm/Cube, so it must be unique in
                             // the table and hold only letters, digits and underscores.
                             return std::string(info.param.Id);
                         });

struct TWrittenError {
    const char* Id;
    // A std::string and not a const char*, because one row holds a zero byte that would end a C
    // string early.
    std::string Written;
    const char* Message;
    int Position; // code points as written, 1-based
};

// Prints the Id alone, since Written may hold a malformed byte or a zero byte.
void PrintTo(const TWrittenError& c, std::ostream* os) {
    *os << c.Id;
}

class SignErrors : public ::testing::TestWithParam<TWrittenError> {};

TEST_P(SignErrors, CountCharactersAsWritten) {
    const TWrittenError& c = GetParam();
    try {
        mathpic::engine::PExpr root =
            mathpic::translator::BuildUtf8(c.Written, TInputLanguage::Formula);
        ADD_FAILURE() << "accepted: " << mathpic::engine::Dump(root.get());
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        // The position is checked twice, inside the message and as a number, so a row whose text
        // changes needs both its Message and its Position updated.
        EXPECT_EQ(std::string(e.what()), c.Message);
        EXPECT_EQ(e.Position(), c.Position);
    }
}

// Positions must not drift when a sign grows into a longer spelling. In "α<=β+(c" the seven
// characters as written put the end at 8, though "alpha<=beta+(c" would put it at 15. A Greek
// letter touching a letter or digit is refused at the second of the two, so "αx" never becomes one
// long name. The zero-byte row passes its length by hand: 7 bytes for "STRING(", 2 for "ж", then
// the zero byte and ")" make 11.
const TWrittenError kErrors[] = {
    // a spelled-out name is one character of the text as written
    {"AfterGreek", "α+β+)", "Недопустимый символ в позиции 5", 5},
    // "≤" is one character and "<=" two, as written
    {"AfterRelation", "a≤b+)", "Недопустимый символ в позиции 5", 5},
    {"AfterRewrittenOperator", "a<=α+)", "Недопустимый символ в позиции 6", 6},
    {"GreekBeforeLetter", "αx", "Недопустимый символ в позиции 2", 2},
    {"GreekAfterLetter", "xα", "Недопустимый символ в позиции 2", 2},
    {"GreekAfterDigit", "2α", "Недопустимый символ в позиции 2", 2},
    {"ScriptWithoutBase", "+²", "Недопустимый символ в позиции 2", 2},
    {"NoSpelling", "a∈b", "Недопустимый символ в позиции 2", 2},
    {"MalformedUtf8",
     "a\xFF"
     "b",
     "Недопустимый символ в позиции 2", 2},
    {"SignInQuotedText", "STRING(\"∞\")", "Недопустимый символ в позиции 9", 9},
    {"GreekInForcedText", "STRING!(α)", "Недопустимый символ в позиции 9", 9},
    {"GreekInAngleText", "ANGLE(α)", "Недопустимый символ в позиции 7", 7},
    {"UnclosedAfterSigns", "(α·β", "Ожидается \")\" в позиции 5", 5},
    // the end of the text is its length + 1, the operators spelled as written
    {"UnclosedAfterOperator", "a<=b+(c", "Ожидается \")\" в позиции 8", 8},
    {"UnclosedAfterSignsAndOperator", "α<=β+(c", "Ожидается \")\" в позиции 8", 8},
    {"BadAfterSpelledSignAndOperator", "α·β<=)", "Недопустимый символ в позиции 6", 6},
    // a control character is refused at its place as written, "<=" counting two
    {"TabAfterSigns", "α≤β<=x\ty", "Недопустимый символ в позиции 7", 7},
    {"NulInText", std::string("STRING(ж\0)", 11), "Недопустимый символ в позиции 9", 9},
    {"NewlineAfterLine", "a+b\nc+d", "Недопустимый символ в позиции 4", 4},
};
INSTANTIATE_TEST_SUITE_P(Table, SignErrors, ::testing::ValuesIn(kErrors),
                         [](const ::testing::TestParamInfo<TWrittenError>& info) {
                             return std::string(info.param.Id);
                         });

// A text of code page 1251 characters has the same positions read as UTF-8 or as code page 1251.
TEST(SignsRead, PlainTextsKeepTheirPositions) {
    // Each text is refused by both routes, and the position from the code page 1251 route serves
    // as the expected value, so no numbers are written here.
    for (const char* text : {"a<=b+)", "sin(x", "(a,b)", "x+"}) {
        mathpic::translator::TExprBuilder builder;
        // Stays 0 if BuildExpr accepts the text. Positions count from 1, so the comparison below
        // then fails instead of passing unnoticed.
        int own = 0;
        try {
            builder.BuildExpr(To1251(text));
        } catch (const mathpic::translator::EIncorrectExpr& e) {
            own = e.Position();
        }
        try {
            mathpic::translator::BuildUtf8(text, TInputLanguage::Formula);
            // Does not end the test, so the remaining texts are still tried.
            ADD_FAILURE() << text;
        } catch (const mathpic::translator::EIncorrectExpr& e) {
            EXPECT_EQ(e.Position(), own) << text;
        }
    }
}

} // namespace
