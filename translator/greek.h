#pragma once
// The Greek alphabet, which both notations and the Unicode input name: each letter's capital
// and small names, the name TeX gives the small letter's character, and the capital's code
// point. Internal to the translator.
#include <string_view>

namespace mathpic::translator {

struct TGreekLetter {
    std::string_view Capital;  // the capital's name: "Alpha"
    std::string_view Small;    // the small letter's: "alpha"
    std::string_view TexSmall; // TeX's command for the small letter's character: ε is \varepsilon
    char32_t Code;             // the capital's code point; the small letter's is 32 above
};

// The small letters' characters lie 32 above the capitals'.
inline constexpr char32_t kGreekSmallOffset = 32;

// clang-format off
inline constexpr TGreekLetter kGreekLetters[] = {
    {"Alpha", "alpha", "alpha", 0x391},         {"Beta", "beta", "beta", 0x392},
    {"Gamma", "gamma", "gamma", 0x393},         {"Delta", "delta", "delta", 0x394},
    {"Epsilon", "epsilon", "varepsilon", 0x395}, {"Zeta", "zeta", "zeta", 0x396},
    {"Eta", "eta", "eta", 0x397},               {"Theta", "theta", "theta", 0x398},
    {"Iota", "iota", "iota", 0x399},            {"Kappa", "kappa", "kappa", 0x39A},
    {"Lambda", "lambda", "lambda", 0x39B},      {"Mu", "mu", "mu", 0x39C},
    {"Nu", "nu", "nu", 0x39D},                  {"Xi", "xi", "xi", 0x39E},
    {"Omicron", "omicron", "omicron", 0x39F},   {"Pi", "pi", "pi", 0x3A0},
    {"Rho", "rho", "rho", 0x3A1},               {"Sigma", "sigma", "sigma", 0x3A3},
    {"Tau", "tau", "tau", 0x3A4},               {"Upsilon", "upsilon", "upsilon", 0x3A5},
    {"Phi", "phi", "varphi", 0x3A6},            {"Chi", "chi", "chi", 0x3A7},
    {"Psi", "psi", "psi", 0x3A8},               {"Omega", "omega", "omega", 0x3A9},
};
// clang-format on

} // namespace mathpic::translator
