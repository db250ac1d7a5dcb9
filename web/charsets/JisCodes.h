// Internal: JIS X 0208 row and cell arithmetic shared by the converters.
#pragma once

#include "JisTables.h"

namespace charsets {

inline unsigned Byte(char c)
{
    return static_cast<unsigned char>(c);
}

// The table value of a JIS X 0208 code given as two bytes of which only the low 7 bits
// count; 0 outside rows and cells 0x21-0x7E.
inline char16_t JisToUnicode(unsigned row, unsigned cell)
{
    row = (row & 0x7F) - 0x21;
    cell = (cell & 0x7F) - 0x21;
    if (row >= 94 || cell >= 94) return 0;
    return JisToUnicodeTable[row * 94 + cell];
}

// The Shift-JIS pair of the JIS X 0208 pair (j1, j2), bytes modulo 256.
inline void JisPairToSjis(unsigned j1, unsigned j2, char* out)
{
    unsigned s1 = ((j1 + 1) >> 1) + (j1 < 0x5F ? 0x70 : 0xB0);
    unsigned s2;
    if (j1 & 1) {
        s2 = (j2 + 0x1F) & 0xFF;
        if (s2 > 0x7E) ++s2;
    } else {
        s2 = j2 + 0x7E;
    }
    out[0] = static_cast<char>(s1);
    out[1] = static_cast<char>(s2);
}

} // namespace charsets
