// The three tables between braille cells and braille ASCII that the binary book formats use.
// A cell's dot bits: dot 1 = bit 0, dot 2 = bit 1, dot 3 = bit 2, dot 4 = bit 3, dot 5 =
// bit 4, dot 6 = bit 5. A cell byte of BES and BET is 0xA0 plus the dot bits.
#pragma once

#include <array>
#include <cstdint>

namespace pgmt {

// The braille-ASCII character of each cell, by dot bits (the North American assignment).
inline constexpr std::array<char16_t, 64> CellToAscii = [] {
    constexpr char16_t table[] = u" A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)=";
    std::array<char16_t, 64> cells {};
    for (int i = 0; i < 64; ++i)
        cells[i] = table[i];
    return cells;
}();

// Its inverse: the dot bits of each braille-ASCII character, by character - 0x20.
inline constexpr std::array<std::uint8_t, 64> AsciiToCell = [] {
    std::array<std::uint8_t, 64> dots {};
    for (int cell = 0; cell < 64; ++cell)
        dots[CellToAscii[cell] - 0x20] = static_cast<std::uint8_t>(cell);
    return dots;
}();

// The BMT dot bytes hold dots 1, 2, 3 in bits 4, 5, 6 and dots 4, 5, 6 in bits 0, 1, 2. The
// index keeps bits 0 to 2 and moves bits 4 to 6 down into bits 3 to 5.
constexpr int DotByteIndex(int byte)
{
    return (byte & 0x07) | ((byte >> 1) & 0x38);
}

// The braille-ASCII character of each index (entry 0, the empty cell, is never looked up).
inline constexpr std::array<char16_t, 64> DotByteToAscii = [] {
    std::array<char16_t, 64> cells {};
    for (int index = 1; index < 64; ++index)
        cells[index] = CellToAscii[((index >> 3) & 0x07) | ((index & 0x07) << 3)];
    return cells;
}();

// The BES and BET byte of a braille-ASCII character (" " to "_").
constexpr std::uint8_t CellByte(char16_t character)
{
    return static_cast<std::uint8_t>(0xA0 + AsciiToCell[(character - 0x20) & 0x3F]);
}

} // namespace pgmt
