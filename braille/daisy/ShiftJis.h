// Shift-JIS character boundaries in the converter's narrow texts: a lead byte (0x81-0x9F,
// 0xE0-0xFC) and the byte after it are one character, every other byte is one on its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace daisy {

constexpr bool IsSjisLeadByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC);
}

// Bytes of the character at pos: 2 for a lead byte with a byte after it, else 1.
constexpr std::size_t SjisCharLength(std::string_view text, std::size_t pos)
{
    return IsSjisLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
}

// The longest prefix of at most maxBytes bytes that does not end inside a character.
inline std::string_view CutSjis(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + SjisCharLength(text, end);
        if (next > maxBytes) break;
        end = next;
    }
    return text.substr(0, end);
}

} // namespace daisy
