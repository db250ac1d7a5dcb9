// Braille ASCII and the cells of the displays. Braille ASCII has one character per
// six-dot cell, space (0x20) to underscore (0x5F), in the North American assignment.
#pragma once

#include <array>
#include <cstdint>

namespace pgmtlink {

// Indexed by character - 0x20. Dot n in bit n - 1 (dot 1 = 0x01 ... dot 6 = 0x20);
// dots 7 and 8 are 0xC0. Displays of types 1-5 and 10.
extern const std::array<std::uint8_t, 64> AsciiToCell;
// The same cells with dot 1 = 0x80, 2 = 0x40, 3 = 0x20, 4 = 0x08, 5 = 0x04, 6 = 0x02;
// dots 7 and 8 are 0x11. Displays of types 6-9.
extern const std::array<std::uint8_t, 64> BrailleAsciiToDotsHigh;
// The character of a six-dot pattern with dot 1 in bit 5 down to dot 6 in bit 0.
extern const std::array<char, 64> DotsToBrailleAscii;

// The cell of a text byte: 0x60-0x7F as 0x40-0x5F; a byte without a character (control
// bytes, bytes above 0x7F) is a blank cell.
std::uint8_t TextCell(std::uint8_t byte, const std::array<std::uint8_t, 64>& table);

} // namespace pgmtlink
