// The book files of a description, in each format, written from the file layouts alone:
//   NAB, BSE  a 512-byte header line (remembered position behind "M" at 450, pages at 504,
//             width at 508, lines at 510), then every line of every page as text with the
//             mark letters "c" and "p" after the cells
//   BES       a 1,024-byte header ("%BET400%2013/12/25", width + 1 at 22, lines at 24, pages
//             - 1 at 30, the header cells, FF FF FF at 512, "T" at 515), FF, page records, FF
//             (or the description's converter-form body)
//   BET       the same with a 512-byte header beginning "%BET200%"
//   BRL       lines 1 to lines - 1 of every page as text
//   BMT       a 127-byte header (lines at 82, width at 83), then lines 1 to lines - 1 of every
//             page as dot bytes, each line ended by 00 00
#pragma once

#include "BookDescription.h"

#include <string>
#include <string_view>
#include <vector>

namespace bookgen {

// The dot bits of a braille ASCII character (dot 1 = bit 0 ... dot 6 = bit 5); lower case as
// upper case, anything else a blank cell.
int CellDots(char c);

// "nab", "bse", "bes", "bet", "brl", "bmt".
const std::vector<std::string>& FormatNames();

// The bytes of the book's file in the format, after the description's byte edits for it;
// empty for an unknown format.
std::string WriteBook(const BookDescription& book, std::string_view format);

} // namespace bookgen
