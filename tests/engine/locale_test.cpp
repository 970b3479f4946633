// Numbers drawn by the engine follow the system locale's decimal separator.
#include "engine/expr_text.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

struct TLocaleScope {
    explicit TLocaleScope(const char* name) {
        Saved = std::setlocale(LC_NUMERIC, nullptr);
        Active = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~TLocaleScope() { std::setlocale(LC_NUMERIC, Saved.c_str()); }
    std::string Saved;
    bool Active;
};

} // namespace

TEST(NumberLocale, ACommaLocaleWritesCommasAndThePointLocalePoints) {
    {
        TLocaleScope ru("ru_RU.UTF-8");
        if (!ru.Active) GTEST_SKIP() << "no ru_RU.UTF-8 locale installed";
        EXPECT_EQ(engine::DecimalSeparator(), ',');
        EXPECT_EQ(engine::TExprNumber(12.5L, false).Mantissa(), "12,5");
        engine::TExprNumber e(12.5L, true);
        EXPECT_EQ(e.Mantissa(), "1,25");
        EXPECT_EQ(e.Exponent(), "1");
    }
    TLocaleScope c("C");
    ASSERT_TRUE(c.Active);
    EXPECT_EQ(engine::TExprNumber(12.5L, false).Mantissa(), "12.5");
}
