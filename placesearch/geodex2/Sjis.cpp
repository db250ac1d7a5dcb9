/*
 * Walks CP932 text by whole characters, because a trail byte can have the value of an ASCII
 * character or a lead byte.
 */
#include "Sjis.h"

namespace geodex {

std::size_t CharLength(std::string_view text, std::size_t i)
{
    return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

std::size_t CutLength(std::string_view text, std::size_t max)
{
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i + CharLength(text, i);
        // Two two-byte characters with max 3 give 2, since the second would end at 4.
        if (next > max) break;
        i = next;
    }
    return i;
}

std::size_t FindChars(std::string_view text, std::string_view word)
{
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i))
        if (text.substr(i, word.size()) == word) return i;
    return std::string_view::npos;
}

} // namespace geodex
