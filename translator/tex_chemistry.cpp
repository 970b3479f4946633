#include "translator/tex_chemistry.h"

namespace mathpic::translator {
namespace {

// The ranges are ASCII only, so a Cyrillic letter of code page 1251 matches none of them and is
// copied as it stands.
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

class TChemistry {
  public:
    explicit TChemistry(std::string_view s) : S(s) {}
    std::string Run();

  private:
    // Gives '\0' past the end, so callers can look ahead without a bounds check.
    char At(std::size_t i) const { return i < S.size() ? S[i] : '\0'; }
    bool StartsWith(std::string_view w) const { return S.substr(I, w.size()) == w; }
    // Whether the character at i ends a species: a blank, the end, a closing bracket or a
    // script.
    bool EndsSpecies(std::size_t i) const {
        char c = At(i);
        return c == '\0' || c == ' ' || c == ')' || c == ']' || c == '^' || c == '_';
    }
    void Arrow(std::string_view sign, std::string_view extensible);
    // The text of a balanced {…} or […] starting at I, without its brackets; I past it.
    std::string Balanced(char open, char close);
    void Charge();

    std::string_view S;
    std::size_t I = 0;
    std::string Out;
    bool AfterSpecies = false; // a symbol or a closing bracket just ended: counts are lowered
};

std::string TChemistry::Balanced(char open, char close) {
    int depth = 0;
    std::size_t start = I + 1;
    for (; I < S.size(); ++I) {
        if (S[I] == open) ++depth;
        if (S[I] == close && --depth == 0) break;
    }
    std::string inner(S.substr(start, I - start));
    if (I < S.size()) ++I;
    return inner;
}

// A reaction arrow: with [above] and [below] texts an extensible one.
void TChemistry::Arrow(std::string_view sign, std::string_view extensible) {
    // The two signs named here come from -> and <-, two characters long; the others come from
    // three.
    I += sign == "\\rightarrow" || sign == "\\leftarrow" ? 2 : 3;
    if (At(I) == '[') {
        std::string above = Balanced('[', ']');
        // The input has the upper text first, while TeX wants the lower one first, in brackets:
        // ->[a][b] becomes \xrightarrow[\text{b}]{\text{a}}.
        std::string below = At(I) == '[' ? Balanced('[', ']') : std::string();
        Out += " \\";
        Out += extensible;
        if (!below.empty()) Out += "[\\text{" + below + "}]";
        Out += "{\\text{" + above + "}} ";
    } else {
        Out += ' ';
        Out += sign;
        Out += ' ';
    }
    AfterSpecies = false;
}

// A charge after ^: a braced one as written, else digits and signs up to the end of the species.
void TChemistry::Charge() {
    ++I;
    if (At(I) == '{') {
        Out += "^{" + Balanced('{', '}') + "}";
        return;
    }
    std::size_t start = I;
    while (IsDigit(At(I)) || At(I) == '+' || At(I) == '-')
        ++I;
    Out += "^{" + std::string(S.substr(start, I - start)) + "}";
}

std::string TChemistry::Run() {
    while (I < S.size()) {
        char c = S[I];
        // <-> has to be tried before <-, which would match its first two characters and leave the
        // > behind.
        if (StartsWith("<=>")) {
            Arrow("\\rightleftharpoons", "xrightleftharpoons");
        } else if (StartsWith("<->")) {
            Arrow("\\leftrightarrow", "xleftrightarrow");
        } else if (StartsWith("->")) {
            Arrow("\\rightarrow", "xrightarrow");
        } else if (StartsWith("<-")) {
            Arrow("\\leftarrow", "xleftarrow");
        } else if (IsUpper(c) || IsLower(c)) {
            // an element symbol, or a word such as aq or e: upright
            std::size_t start = I++;
            // A capital takes only small letters, so NaCl splits into Na and Cl; a word that
            // starts small takes both cases, so pH stays whole.
            if (IsUpper(c))
                while (IsLower(At(I)))
                    ++I;
            else
                while (IsLower(At(I)) || IsUpper(At(I)))
                    ++I;
            std::string_view word = S.substr(start, I - start);
            bool lone = (start == 0 || S[start - 1] == ' ') && (At(I) == '\0' || At(I) == ' ');
            if (word == "v" && lone)
                Out += "\\downarrow ";
            else
                Out += "\\mathrm{" + std::string(word) + "}";
            AfterSpecies = true;
        } else if (IsDigit(c)) {
            std::size_t start = I;
            while (IsDigit(At(I)) || (At(I) == '.' && IsDigit(At(I + 1))))
                ++I;
            std::string digits(S.substr(start, I - start));
            // The flag is left as it was: in NH4+ the 4 is lowered and the + after it is still
            // read as a charge.
            if (AfterSpecies)
                Out += "_{" + digits + "}";
            else
                Out += digits;
        } else if ((c == '+' || c == '-') && AfterSpecies && EndsSpecies(I + 1)) {
            // Na+, Cl-: a charge
            Out += c == '+' ? "^{+}" : "^{-}";
            ++I;
        } else if (c == '^') {
            // A ^ with nothing to raise is the gas arrow, as in CO2 ^.
            if (EndsSpecies(I + 1) && At(I + 1) != '^') {
                Out += "\\uparrow ";
                ++I;
                AfterSpecies = false;
            } else {
                Charge();
            }
        } else if (c == '_') {
            ++I;
            if (At(I) == '{')
                Out += "_{" + Balanced('{', '}') + "}";
            else if (I < S.size())
                Out += "_{" + std::string(1, S[I++]) + "}";
        } else if ((c == '*' || c == '.') && AfterSpecies) {
            Out += "\\cdot ";
            ++I;
            AfterSpecies = false;
        } else if (c == '{') {
            Out += "{" + Balanced('{', '}') + "}";
            AfterSpecies = true;
        } else if (c == '$') {
            std::size_t end = S.find('$', I + 1);
            if (end == std::string_view::npos) end = S.size();
            Out += "{" + std::string(S.substr(I + 1, end - I - 1)) + "}";
            I = end + 1;
            AfterSpecies = true;
        } else if (c == '\\') {
            // a command as written, its name whole
            std::size_t start = I++;
            if (IsUpper(At(I)) || IsLower(At(I)))
                while (IsUpper(At(I)) || IsLower(At(I)))
                    ++I;
            else if (I < S.size())
                ++I;
            Out += std::string(S.substr(start, I - start)) + " ";
            AfterSpecies = true;
        } else {
            Out += c;
            ++I;
            // A closing bracket keeps the next count lowered, as in (OH)2; a blank clears the
            // flag, so the 2 in "+ 2H2O" is a coefficient.
            AfterSpecies = c == ')' || c == ']';
        }
    }
    return Out;
}

} // namespace

std::string ChemistryTex(std::string_view ce) {
    return TChemistry(ce).Run();
}

} // namespace mathpic::translator
