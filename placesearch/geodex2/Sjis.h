// Shift-JIS (CP932) character boundaries over byte strings.
#pragma once

#include <cstddef>
#include <string_view>

namespace geodex {

// 0x80-0x9F and 0xE0-0xFC start a two-byte character (0x80 counted as a lead byte).
constexpr bool IsLeadByte(unsigned char b)
{
    return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Bytes of the character at i: 2 for a lead byte with a byte after it, else 1.
std::size_t CharLength(std::string_view text, std::size_t i);

// The longest length of at most max bytes that ends on a character boundary.
std::size_t CutLength(std::string_view text, std::size_t max);

// Position of the first occurrence of word that starts on a character boundary, or npos.
std::size_t FindChars(std::string_view text, std::string_view word);

} // namespace geodex
