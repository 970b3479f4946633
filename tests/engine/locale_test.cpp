// Numbers drawn by the engine follow the system locale's decimal separator.
#include "engine/expr_text.h"
#include "support/locale.h"

#include <clocale>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>

using testing_support::TLocaleScope;

// Checks which decimal separator reaches the mantissa of a number: that of the locale, or one set
// by a TDecimalPointScope. Both kinds of scope act through their lifetime, so the braces decide
// what is in force at each check.
TEST(NumberLocale, ACommaLocaleWritesCommasAndThePointLocalePoints) {
    {
        TLocaleScope ru("ru_RU.UTF-8");
        // The skip leaves the whole test, so the check in the C locale below is not run either.
        if (!ru.Active) GTEST_SKIP() << "no ru_RU.UTF-8 locale installed";
        EXPECT_EQ(mathpic::engine::DecimalSeparator(), ',');
        EXPECT_EQ(mathpic::engine::TExprNumber(12.5L, false).Mantissa(), "12,5");
        mathpic::engine::TExprNumber e(12.5L, true);
        // In exponent form 12.5 is 1.25 times ten to the first.
        EXPECT_EQ(e.Mantissa(), "1,25");
        EXPECT_EQ(e.Exponent(), "1");
    }
    TLocaleScope c("C");
    ASSERT_TRUE(c.Active);
    EXPECT_EQ(mathpic::engine::TExprNumber(12.5L, false).Mantissa(), "12.5");
}

// A decimal-point scope settles the separator whatever the locale, on its own thread only,
// and restores the one it found.
TEST(NumberLocale, DecimalPointScopeOverridesTheLocaleOnItsThread) {
    for (const char* locale : {"C", "ru_RU.UTF-8"}) {
        TLocaleScope scope(locale);
        if (!scope.Active) continue;
        SCOPED_TRACE(locale);
        // Read before a scope is opened, as the value to be found again inside a zero scope, on
        // another thread and at the end.
        const char own = mathpic::engine::DecimalSeparator();
        for (char point : {'.', ','}) {
            mathpic::engine::TDecimalPointScope decimal(point);
            std::string sep(1, point);
            EXPECT_EQ(mathpic::engine::TExprNumber(12.5L, false).Mantissa(), "12" + sep + "5");
            EXPECT_EQ(mathpic::engine::TExprNumber(1.25e-7L, true).Mantissa(), "1" + sep + "25");
            EXPECT_EQ(mathpic::engine::TExprExpNumber(3.14159L, 4, 4, 2).Mantissa(),
                      "3" + sep + "142");
            {
                mathpic::engine::TDecimalPointScope inner(point == '.' ? ',' : '.');
                EXPECT_NE(mathpic::engine::DecimalSeparator(), point);
                // Zero hands the choice back to the locale, even inside two scopes that set a
                // character.
                mathpic::engine::TDecimalPointScope locales(0);
                EXPECT_EQ(mathpic::engine::DecimalSeparator(), own);
            }
            EXPECT_EQ(mathpic::engine::DecimalSeparator(), point);
            char other = 0;
            // The join comes before the read of other, so the thread's write is complete.
            std::thread([&] { other = mathpic::engine::DecimalSeparator(); }).join();
            EXPECT_EQ(other, own);
        }
        EXPECT_EQ(mathpic::engine::DecimalSeparator(), own);
    }
    for (char bad : {';', '0', 'e', ' '})
        EXPECT_THROW(mathpic::engine::TDecimalPointScope{bad}, std::invalid_argument) << bad;
    // The rejected characters must leave no override behind.
    EXPECT_EQ(mathpic::engine::DecimalSeparator(), std::localeconv()->decimal_point[0]);
}
