// The JIS X 0208 mapping that every Japanese character set conversion of the web programs
// rests on, as two constant tables made at build time (tools/jistable).
#pragma once

#include <cstdint>

// Cells of the 94 x 94 JIS X 0208 code space.
inline constexpr int kJisTableSize = 94 * 94;
// Cells that hold a character; also the number of entries of UnicodeToJisTable.
inline constexpr int kJisCharCount = 6879;
// UnicodeToJisTable is searched in two halves, split at this entry.
inline constexpr int kUnicodeToJisSplit = 3439;

// UTF-16 value of each JIS X 0208 cell, 0 for an empty cell. The index of the code
// (row, cell), both 0x21-0x7E, is (row - 0x21) * 94 + (cell - 0x21). This is the standard
// JIS X 0208 mapping (0x2140 is U+005C, 0x2141 U+301C), not the code page 932 variant, and
// it has no vendor extensions: row 13 and rows 89 to 92 are empty.
extern const char16_t JisToUnicodeTable[kJisTableSize];

struct UnicodeJisPair {
    char16_t unicode;
    std::uint16_t jis; // row in the high byte, cell in the low byte
};

// The exact inverse of JisToUnicodeTable: one entry per character, sorted by ascending
// UTF-16 value, with no duplicates.
extern const UnicodeJisPair UnicodeToJisTable[kJisCharCount];
