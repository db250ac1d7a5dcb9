// North American braille ASCII by six-dot pattern, for turning braille chords into letters.
#pragma once

#include "windows.h"

namespace sample {

// The 64 characters, indexed by a dot pattern with bit 0 = dot 3, bit 1 = dot 2, bit 2 = dot 1,
// bit 3 = dot 4, bit 4 = dot 5, bit 5 = dot 6; index 0 is the blank.
extern const char16_t* const BrailleAsciiTable;

// The dot pattern of a braille key code as an index into the table.
int BrailleKeyDotIndex(UINT key);

} // namespace sample
