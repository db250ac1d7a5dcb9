// Lookup in the kana table by the braille at a position of an upper-cased line.
#pragma once

#include <cstddef>
#include <string_view>

namespace daisy {

struct KanaMatch {
    std::string_view kana; // Shift-JIS half-width katakana
    std::size_t cells = 0; // 0 when no row matches
};

// The first row (of rows 2 to 167, in table order) whose braille begins at pos.
KanaMatch FindKana(std::string_view line, std::size_t pos);

} // namespace daisy
