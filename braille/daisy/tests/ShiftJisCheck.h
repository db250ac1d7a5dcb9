// Whether a text is Shift-JIS as the writers expect it: single bytes, or a lead byte followed
// by its trail byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace daisy::test {

inline bool IsShiftJis(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
        if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) || i + 1 == text.size()) return false;
        const auto trail = static_cast<unsigned char>(text[++i]);
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
    }
    return true;
}

} // namespace daisy::test
