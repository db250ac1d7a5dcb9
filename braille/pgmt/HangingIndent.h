// How far lines that continue a line are indented while automatic indent is on.
#pragma once

#include "BrailleLine.h"

namespace pgmt {

// The value of a list-item label at the start of the line (a number, a Latin letter or a
// kana, optionally in parentheses, followed by its closing signs and spaces), else 0.
int ListItemIndent(const BrailleLine& line, int left, int right);
// 0 for a blank line; a list item's value; else the leading spaces when they reach the
// threshold.
int HangingIndentOf(const BrailleLine& line, int left, int right, int threshold);

} // namespace pgmt
