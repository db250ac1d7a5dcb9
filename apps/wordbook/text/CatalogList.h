// The list of a dictionary folder's books as the engine writes it: one catalog title a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "afxstr.h"

namespace wordbook {

// The lines of the list (Shift-JIS), each ended by a line feed, in catalog order; text after the
// last line feed is not a line. A line of more than 511 bytes is cut there, on a character
// boundary.
std::vector<std::string> CatalogLines(std::string_view list);

// A catalog line as a book title: converted, and blanks (full-width too), CRs and LFs trimmed
// from its end.
CString CatalogTitle(std::string_view line);

} // namespace wordbook
