// Page numbers on line 0 of a page: "#" at the number column followed by digits written as
// the letters A..J (A = 1 ... I = 9, J = 0) or as the characters 0..9.
#pragma once

#include "BrailleLine.h"

namespace pgmt {

// The number of page 1: "#A" at the number column.
void WriteFirstPageNumber(BrailleLine& line0, int numberColumn);
// Copies the previous page's line 0 up to its number (so a running head travels) and writes
// that number plus one in the same form. A line whose last cell at or after the number
// column is no digit is left alone.
void NumberFromPrevious(const BrailleLine& previous, BrailleLine& line0, int numberColumn);

} // namespace pgmt
