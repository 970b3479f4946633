#pragma once
// Helpers for translator tests: formulas are written in UTF-8 and translated as code page 1251.
#include "engine/expr_dump.h"
#include "surface/codec.h"
#include "translator/expr_builder.h"

#include <gtest/gtest.h>
#include <string>

namespace translator_tests {

inline std::string To1251(const std::string& utf8) {
    auto converted = mathpic::surface::Utf8ToCp1251(utf8);
    EXPECT_TRUE(converted.has_value()) << utf8;
    return converted.value_or(std::string());
}

// The dump of the tree built from a formula, or "error: <message>" when it is refused.
inline std::string Tree(const std::string& utf8) {
    mathpic::translator::TExprBuilder builder;
    try {
        mathpic::engine::PExpr root = builder.BuildExpr(To1251(utf8));
        if (!root) return "null";
        if (root->Next()) return "several roots: " + mathpic::engine::Dump(root.get());
        return mathpic::engine::Dump(root.get());
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        return std::string("error: ") + e.what();
    }
}

struct TTreeCase {
    const char* Id;
    const char* Text;
    const char* Dump;
};

struct TErrorCase {
    const char* Id;
    std::string Text;    // may hold a code 0 byte
    const char* Message; // UTF-8, position included
    int Position;
};

// Names a parameterised case by its Id.
inline std::string CaseName(const ::testing::TestParamInfo<TTreeCase>& info) {
    return info.param.Id;
}

inline void PrintTo(const TTreeCase& c, std::ostream* os) {
    *os << c.Id << ": " << c.Text;
}
inline void PrintTo(const TErrorCase& c, std::ostream* os) {
    *os << c.Id;
}

// Checks the exact message (in both encodings) and the reported position of a refused formula,
// read by BuildExpr or, with strict, by BuildExprStrict.
inline void ExpectError(const std::string& text1251, const std::string& messageUtf8, int position,
                        bool strict = false) {
    mathpic::translator::TExprBuilder builder;
    try {
        mathpic::engine::PExpr root =
            strict ? builder.BuildExprStrict(text1251) : builder.BuildExpr(text1251);
        ADD_FAILURE() << "accepted: " << (root ? mathpic::engine::Dump(root.get()) : "null");
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_EQ(std::string(e.what()), messageUtf8);
        EXPECT_EQ(e.Message1251(), To1251(messageUtf8));
        EXPECT_EQ(e.Position(), position);
    }
}

} // namespace translator_tests
