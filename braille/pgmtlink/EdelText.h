// EDEL tactile-graphics text: a size digit ("1" small, "2" medium, "3" large) and then
// one group of four letters per point: x = (first - 0x40) x 26 + (second - 0x40), y the
// same from the third and fourth (capital letters stand for 1-26, "@" for 0).
#pragma once

#include "DotBuffer.h"

#include <string_view>

namespace pgmtlink {

// Adds the points of the text to the buffer (points outside it are skipped): the number
// of groups, or 0 for text that is not EDEL (empty, a length other than 1 + 4k, another
// first character), which changes nothing.
int EdelParse(DotBuffer& dots, std::u16string_view text);
// The same for multibyte (CP932) text, widened to UTF-16 first.
int EdelParse(DotBuffer& dots, std::string_view multibyte);

} // namespace pgmtlink
