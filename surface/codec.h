#pragma once
// Single-byte text in code page 1251 and its conversions to UTF-16 and UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#pragma GCC visibility push(default)
namespace mathpic::surface {

// The UTF-16 character of a code page 1251 byte. The one byte the code page leaves
// unassigned (0x98) maps to U+0098.
char16_t Cp1251ToUnicode(unsigned char byte);

// The code page 1251 byte of a UTF-16 character, or nothing when the code page lacks it.
std::optional<unsigned char> UnicodeToCp1251(char32_t ch);

std::string Cp1251ToUtf8(std::string_view text);

// Appends the UTF-8 bytes of one Unicode character.
void AppendUtf8(std::string& out, char32_t c);

// Converts UTF-8 to code page 1251. On a character the code page lacks, or on malformed
// UTF-8, returns nothing and stores the 1-based character position in badPos.
std::optional<std::string> Utf8ToCp1251(std::string_view text, std::size_t* badPos = nullptr);

} // namespace mathpic::surface
#pragma GCC visibility pop
