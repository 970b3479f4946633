#pragma once
// The C library's numeric locale set for a scope, and the one found restored after it.
#include <clocale>
#include <initializer_list>
#include <string>

namespace testing_support {

struct TLocaleScope {
    // Sets LC_NUMERIC to the first of names that is installed; Active tells whether one was.
    // Whatever the outcome, the locale found is restored on leaving the scope.
    explicit TLocaleScope(std::initializer_list<const char*> names)
        : Saved(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* name : names)
            if (std::setlocale(LC_NUMERIC, name)) {
                Active = true;
                break;
            }
    }
    explicit TLocaleScope(const char* name) : TLocaleScope({name}) {}
    ~TLocaleScope() { std::setlocale(LC_NUMERIC, Saved.c_str()); }
    TLocaleScope(const TLocaleScope&) = delete;
    TLocaleScope& operator=(const TLocaleScope&) = delete;

    std::string Saved;
    bool Active = false;
};

} // namespace testing_support
