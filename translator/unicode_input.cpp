// Unicode signs spelled out for the readers, and error positions counted as written.
#include "translator/unicode_input.h"

#include "surface/codec.h"
#include "translator/expr_builder.h"
#include "translator/expr_parser.h"
#include "translator/greek.h"
#include "translator/tex_reader.h"
#include "translator/tex_tables.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace mathpic::translator {

namespace {

// A sign and its spellings in the formula language and in TeX. A formula spelling that is a
// name (Name) must not touch a letter or digit, or it would join a longer name.
struct TSpelling {
    char32_t Code;
    std::string_view Formula; // empty: the formula language has no spelling for it
    std::string_view Tex;
    bool Name;
};

// clang-format off
constexpr TSpelling kSpellings[] = {
    // the Greek variants (the letters themselves are spelled from kGreekLetters): in the
    // formula language the final sigma and the variant forms read as the letter itself, in TeX
    // as the command that draws each
    {0x3C2, "sigma", "\\varsigma ", true},   {0x3D1, "theta", "\\vartheta ", true},
    {0x3D5, "phi", "\\phi ", true},          {0x3D6, "pi", "\\varpi ", true},
    {0x3F1, "rho", "\\varrho ", true},       {0x3F0, "kappa", "\\varkappa ", true},
    {0x3F5, "epsilon", "\\epsilon ", true},
    {0xB5, "mu", "\\mu ", true}, // the micro sign
    // symbols
    {0x221E, "inf", "\\infty ", true},      {0x2207, "nabla", "\\nabla ", true},
    {0x127, "plank", "\\hbar ", true},      {0x210F, "plank", "\\hbar ", true},
    {0x2202, "SYMBOL(8706)", "\\partial ", true},
    {0x2225, "parallel", "\\parallel ", true}, {0x22A5, "perpendicular", "\\perp ", true},
    {0x2220, "angle", "\\angle ", true},    {0x2026, "...", "\\ldots ", false},
    // relations
    {0x2264, "<=", "\\le ", false},         {0x2265, ">=", "\\ge ", false},
    {0x2260, "<>", "\\ne ", false},         {0x2248, "~~", "\\approx ", false},
    {0x2261, "==", "\\equiv ", false},      {0x2192, "->", "\\to ", false},
    {0x226A, "<<", "\\ll ", false},         {0x226B, ">>", "\\gg ", false},
    {0x2243, "=~", "\\simeq ", false},      {0x223C, "~", "\\sim ", false},
    {0x2272, "<~", "\\lesssim ", false},    {0x2273, ">~", "\\gtrsim ", false},
    // operators
    {0xB1, "+-", "\\pm ", false},           {0x2213, "-+", "\\mp ", false},
    {0xB7, "*.", "\\cdot ", false},         {0x22C5, "*.", "\\cdot ", false},
    {0xD7, "*+", "\\times ", false},        {0xF7, "/+", "\\div ", false},
    {0x2212, "-", "-", false},
    // TeX only: the formula language spells these with arguments
    {0x2211, "", "\\sum ", false},          {0x220F, "", "\\prod ", false},
    {0x222B, "", "\\int ", false},          {0x222C, "", "\\iint ", false},
    {0x222D, "", "\\iiint ", false},        {0x222E, "", "\\oint ", false},
    {0x2208, "", "\\in ", false},           {0x2282, "", "\\subset ", false},
    {0x21D2, "", "\\Rightarrow ", false},   {0x21D4, "", "\\Leftrightarrow ", false},
    {0x2190, "", "\\leftarrow ", false},    {0x221D, "", "\\propto ", false},
    {0x2245, "", "\\cong ", false},         {0x2113, "", "\\ell ", false},
    {0x22EF, "", "\\cdots ", false},
    {0x211D, "", "\\R ", false},           {0x2115, "", "\\N ", false},
    {0x2124, "", "\\Z ", false},           {0x211A, "", "\\Q ", false},
    {0x2102, "", "\\C ", false},           {0x2200, "", "\\forall ", false},
    {0x2203, "", "\\exists ", false},      {0x2204, "", "\\nexists ", false},
    {0x222A, "", "\\cup ", false},         {0x2229, "", "\\cap ", false},
    {0x2209, "", "\\notin ", false},       {0x220B, "", "\\ni ", false},
    {0x2205, "", "\\emptyset ", false},    {0x21A6, "", "\\mapsto ", false},
    {0x221A, "", "\\sqrt ", false},        {0xBD, "", "{\\tfrac{1}{2}}", false},
    {0x27E8, "", "\\langle ", false},      {0x27E9, "", "\\rangle ", false},
    {0x230A, "", "\\lfloor ", false},      {0x230B, "", "\\rfloor ", false},
    {0x2308, "", "\\lceil ", false},       {0x2309, "", "\\rceil ", false},
    {0x2227, "", "\\wedge ", false},       {0x2228, "", "\\vee ", false},
    {0x2283, "", "\\supset ", false},      {0x2286, "", "\\subseteq ", false},
    {0x2287, "", "\\supseteq ", false},    {0x2295, "", "\\oplus ", false},
    {0x2297, "", "\\otimes ", false},      {0x2218, "", "\\circ ", false},
    {0x2194, "", "\\leftrightarrow ", false}, {0x21D0, "", "\\Leftarrow ", false},
    {0x2191, "", "\\uparrow ", false},     {0x2193, "", "\\downarrow ", false},
    {0x22A2, "", "\\vdash ", false},       {0x22A8, "", "\\vDash ", false},
    {0x2216, "", "\\setminus ", false},    {0x2223, "", "\\mid ", false},
    {0xAC, "", "\\neg ", false},           {0x2135, "", "\\aleph ", false},
    {0x211C, "", "\\Re ", false},          {0x2111, "", "\\Im ", false},
    {0x2118, "", "\\wp ", false},          {0x2020, "", "\\dagger ", false},
    {0x2032, "", "'", false},               {0x2033, "", "''", false},
    {0xA0, "", " ", false},                 {0x2009, "", "\\,", false}, // no-break, thin space
};
// clang-format on

// The Greek letters' spellings, capital and small, made once from the alphabet.
struct TGreekSpellings {
    std::vector<std::string> Tex;
    std::vector<TSpelling> Rows;
    TGreekSpellings() {
        for (const TGreekLetter& g : kGreekLetters) {
            Tex.push_back("\\" + std::string(g.Capital) + " ");
            Tex.push_back("\\" + std::string(g.TexSmall) + " ");
        }
        for (std::size_t i = 0; i < std::size(kGreekLetters); ++i) {
            const TGreekLetter& g = kGreekLetters[i];
            Rows.push_back({g.Code, g.Capital, Tex[2 * i], true});
            Rows.push_back({g.Code + kGreekSmallOffset, g.Small, Tex[2 * i + 1], true});
        }
    }
};

const TSpelling* FindSpelling(char32_t c) {
    static const TGreekSpellings greek;
    for (const TSpelling& s : greek.Rows)
        if (s.Code == c) return &s;
    for (const TSpelling& s : kSpellings)
        if (s.Code == c) return &s;
    return nullptr;
}

// Superscript and subscript digits and signs: the character they stand for, or 0.
char ScriptChar(char32_t c, bool& super) {
    super = true;
    switch (c) {
    case 0x2070:
        return '0';
    case 0xB9:
        return '1';
    case 0xB2:
        return '2';
    case 0xB3:
        return '3';
    case 0x207A:
        return '+';
    case 0x207B:
        return '-';
    default:
        break;
    }
    if (c >= 0x2074 && c <= 0x2079) return char('4' + (c - 0x2074));
    super = false;
    if (c >= 0x2080 && c <= 0x2089) return char('0' + (c - 0x2080));
    if (c == 0x208A) return '+';
    if (c == 0x208B) return '-';
    return 0;
}

// One character of UTF-8 at i: its code and length, or nothing when malformed.
std::optional<char32_t> Decode(std::string_view s, std::size_t i, int& length) {
    unsigned char b = (unsigned char)s[i];
    int extra = b < 0x80             ? 0
                : (b & 0xE0) == 0xC0 ? 1
                : (b & 0xF0) == 0xE0 ? 2
                : (b & 0xF8) == 0xF0 ? 3
                                     : -1;
    if (extra < 0 || i + std::size_t(extra) >= s.size()) return std::nullopt;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cb = (unsigned char)s[i + std::size_t(k)];
        if ((cb & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (cb & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    length = extra + 1;
    return c;
}

bool IsNameChar(unsigned char c) {
    return IsLetter(c) || (c >= '0' && c <= '9');
}

// Characters after which a superscript is a power: the end of a factor.
bool EndsFactor(unsigned char c) {
    return IsNameChar(c) || c == ')' || c == ']' || c == '}' || c == '|' || c == '!' || c == '`' ||
           c == '\'' || c == ' ';
}

// Whether a text ends in a call of STRING or ANGLE opened by "(", by "!(" or by the character
// that stands for "!(": the keyword a whole name, not the end of a longer one.
bool EndsInTextCall(std::string_view before) {
    std::size_t n = before.size();
    if (n > 0 && (unsigned char)before[n - 1] == opForcedRound) {
        --n;
    } else {
        if (n == 0 || before[n - 1] != '(') return false;
        --n;
        if (n > 0 && before[n - 1] == '!') --n;
    }
    // the name before, looked at no further than one character beyond the longer keyword
    std::size_t start = n;
    while (start > 0 && n - start <= 6 && IsNameChar((unsigned char)before[start - 1]))
        --start;
    std::string name = UpperLatin(std::string(before.substr(start, n - start)));
    return name == "STRING" || name == "ANGLE";
}

// Whether a character stands in the text argument of STRING or ANGLE: from their "(" to the
// ")" that ends an unquoted text, or through a quoted one ("" inside is a quotation mark).
struct TTextState {
    bool Open = false, Quoted = false;

    bool Inside(const std::string& before, char32_t c) {
        if (!Open) {
            if (!EndsInTextCall(before)) return false;
            if (c == ')') return false;
            Open = true;
            Quoted = c == '"';
            return true;
        }
        if (Quoted) {
            if (c == '"') Quoted = false; // a doubled one reopens at once
            return true;
        }
        if (c == '"' && before.back() == '"') {
            Quoted = true;
            return true;
        }
        if (c == ')') {
            Open = false;
            return false;
        }
        return true;
    }
};

[[noreturn]] void Refuse(int written) {
    throw EIncorrectExpr(TErrorCode::InvalidChar, written + 1);
}

struct TReader {
    std::string_view Utf8;
    TInputLanguage Language;
    TInputText Out;

    void Emit(std::string_view text, int written) {
        Out.Text1251 += text;
        Out.Written.insert(Out.Written.end(), text.size(), written);
    }
    unsigned char LastOut() const {
        return Out.Text1251.empty() ? 0 : (unsigned char)Out.Text1251.back();
    }
};

} // namespace

TInputText SpellOutSigns(std::string_view utf8, TInputLanguage language) {
    if (utf8.size() > kMaxTextLength) throw EIncorrectExpr(TErrorCode::TooLong);
    TReader r{utf8, language, {}};
    r.Out.Text1251.reserve(utf8.size());
    r.Out.Written.reserve(utf8.size());
    bool tex = language == TInputLanguage::Tex;
    std::size_t i = 0;
    int written = 0;
    // The text argument of STRING or ANGLE is drawn as written: a sign there is not spelled
    // out, and one the code page lacks is refused as before.
    TTextState text;
    while (i < utf8.size()) {
        int length = 0;
        std::optional<char32_t> c = Decode(utf8, i, length);
        if (!c) Refuse(written);
        // a control character would be read as an operator the reader writes in its place
        if (!tex && (*c < 0x20 || *c == 0x7F)) Refuse(written);
        if (!tex && text.Inside(r.Out.Text1251, *c)) {
            std::optional<unsigned char> b = surface::UnicodeToCp1251(*c);
            if (!b) Refuse(written);
            r.Emit(std::string_view(reinterpret_cast<const char*>(&*b), 1), written);
            i += std::size_t(length);
            ++written;
            continue;
        }
        // The script characters and the signs the table spells out all lie beyond ASCII, so
        // the plain characters of a formula skip both look-ups.
        bool ascii = *c < 0x80;
        bool super = false;
        if (!ascii && ScriptChar(*c, super)) {
            // A run of script characters is one script: x²³ is x^23, x⁻¹ is x^(-1).
            int start = written;
            std::string run;
            bool sign = false;
            for (;;) {
                bool same = false;
                char t = c ? ScriptChar(*c, same) : 0;
                if (!t || same != super) break;
                sign = sign || t == '+' || t == '-';
                run += t;
                i += std::size_t(length);
                ++written;
                if (i >= utf8.size()) break;
                c = Decode(utf8, i, length);
            }
            if (!tex && !EndsFactor(r.LastOut())) Refuse(start);
            std::string script = super ? "^" : "_";
            if (tex)
                script += "{" + run + "}";
            else
                script += sign ? "(" + run + ")" : run;
            r.Emit(script, start);
            continue;
        }
        if (!ascii && IsMathAlphanumeric(*c) && !(tex && FindSpelling(*c))) {
            // a pasted letter of a style: the very character, in either notation
            std::string code = std::to_string(unsigned(*c));
            if (tex) {
                r.Emit("\\Uchar{" + code + "}", written);
            } else {
                if (IsNameChar(r.LastOut())) Refuse(written);
                r.Emit("SYMBOL(" + code + ")", written);
            }
            i += std::size_t(length);
            ++written;
            continue;
        }
        if (const TSpelling* s = ascii ? nullptr : FindSpelling(*c);
            s && (tex || !s->Formula.empty())) {
            if (tex) {
                r.Emit(s->Tex, written);
            } else {
                if (s->Name && IsNameChar(r.LastOut())) Refuse(written);
                r.Emit(s->Formula, written);
            }
            i += std::size_t(length);
            ++written;
            if (!tex && s->Name && i < utf8.size()) {
                // the next character must not continue the name
                int nextLength = 0;
                std::optional<char32_t> next = Decode(utf8, i, nextLength);
                std::optional<unsigned char> b =
                    next ? surface::UnicodeToCp1251(*next) : std::nullopt;
                if (b && IsNameChar(*b)) Refuse(written);
            }
            continue;
        }
        std::optional<unsigned char> b = surface::UnicodeToCp1251(*c);
        if (!b && tex && *c >= 0xA0) {
            // TeX draws any other character as itself, as unicode-math does
            r.Emit("\\Uchar{" + std::to_string(unsigned(*c)) + "}", written);
            i += std::size_t(length);
            ++written;
            continue;
        }
        if (!b) Refuse(written);
        r.Emit(std::string_view(reinterpret_cast<const char*>(&*b), 1), written);
        i += std::size_t(length);
        ++written;
    }
    r.Out.WrittenCount = written;
    return std::move(r.Out);
}

namespace {

// The position as written of a reader's position in the spelled-out text: a character
// spelled out as several counts once, where it stands.
int WrittenPosition(const TInputText& in, int position) {
    if (position < 1) return position;
    std::size_t k = std::size_t(position - 1);
    if (k < in.Written.size()) return in.Written[k] + 1;
    return in.WrittenCount + int(k - in.Written.size()) + 1;
}

engine::PExpr Read(const std::string& text1251, TInputLanguage language, bool whole,
                   const TTexMacros* macros, bool textStyle) {
    // TeX is read whole; whole also refuses counts the reader would clamp
    if (language == TInputLanguage::Tex) return BuildTexExpr(text1251, whole, macros, textStyle);
    TExprBuilder builder;
    return whole ? builder.BuildExprStrict(text1251) : builder.BuildExpr(text1251);
}

} // namespace

engine::PExpr BuildUtf8(std::string_view utf8, TInputLanguage language, bool whole,
                        const TTexMacros* macros, bool textStyle) {
    TInputText in = SpellOutSigns(utf8, language);
    try {
        return Read(in.Text1251, language, whole, macros, textStyle);
    } catch (const EIncorrectExpr& e) {
        if (e.Position() < 1) throw;
        throw e.At(WrittenPosition(in, e.Position()));
    }
}

} // namespace mathpic::translator
