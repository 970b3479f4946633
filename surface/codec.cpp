/*
 * Converts text between code page 1251, UTF-8 and single Unicode characters. Both directions share
 * one table for bytes 0x80 to 0xBF, while ASCII and the run from 0xC0 up are computed, so a change
 * to the table changes both. Encoding to UTF-8 accepts any byte, whereas decoding is strict and
 * gives up the whole result at the first character it cannot map.
 */
#include "codec.h"

#include <array>

namespace mathpic::surface {
namespace {

// Bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

} // namespace

// The lead byte carries the length and top bits, and each later byte carries six more: U+0410
// becomes D0 90.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char16_t Cp1251ToUnicode(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return char16_t(0x0410 + (byte - 0xC0));
    // The two tests above leave 0x80 to 0xBF, so the index stays within 0 to 63.
    return kHigh[byte - 0x80];
}

std::optional<unsigned char> UnicodeToCp1251(char32_t ch) {
    if (ch < 0x80) return static_cast<unsigned char>(ch);
    if (ch >= 0x0410 && ch <= 0x044F) return static_cast<unsigned char>(0xC0 + (ch - 0x0410));
    // Letters outside the contiguous run are found here: U+0451 sits at index 56 and gives 0xB8.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == ch) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char b : text)
        AppendUtf8(out, Cp1251ToUnicode(b));
    return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view text, std::size_t* badPos) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0, position = 0;
    while (i < text.size()) {
        // Counted before decoding, so a failing character is included; multi-byte characters count
        // once.
        ++position;
        unsigned char b = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        int extra = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, extra = 3;
        } else {
            extra = -1;
        }
        // Rejects a bad lead byte first, then a sequence cut off by the end of the text, so the
        // loop below never reads past it.
        bool ok = extra >= 0 && i + extra < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (cb & 0x3F);
        }
        // An overlong form ("\xC0\xA8" for "(") is malformed: it would let a character in
        // under a second spelling.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (ok && c < kLeast[extra]) ok = false;
        std::optional<unsigned char> mapped;
        // Surrogates and values beyond U+10FFFF need no test of their own, since the code page has
        // no byte for them.
        if (ok) mapped = UnicodeToCp1251(c);
        if (!mapped) {
            if (badPos) *badPos = position;
            return std::nullopt;
        }
        out += char(*mapped);
        i += extra + 1;
    }
    return out;
}

} // namespace mathpic::surface
