// Jumps to the marks of an entry: the mark lists of each dictionary kind by level, and the
// search for their patterns ("x" any sign, "y" any but "#", "_" and a digit, "z"C any but "#",
// a digit and C).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taclex {

using MarkList = std::vector<std::u16string>;

// The patterns of a list text, each ended by "a"; what follows the last "a" is no pattern.
MarkList ParseMarkList(std::u16string_view list);
// The kind's list of level 1 to 4 (an empty list for another level).
const MarkList& MarkListFor(int dicNo, int level);

// The first offset after `from` where the pattern begins, or `from` when there is none (an
// empty pattern finds nothing). A pattern with "x", "y" or "z" is tried at offsets below the
// text's length less the pattern's length.
int FindMark(std::u16string_view text, std::u16string_view pattern, int from);
// The nearest mark of the list after `from`, or `from`.
int FindNextMark(std::u16string_view text, const MarkList& list, int from);
// The last mark of the list before `from` (offset 0 is never a mark), or `from`.
int FindPreviousMark(std::u16string_view text, const MarkList& list, int from);

// Where a jump to the next (forward) or previous mark of a level goes from `from`; `from`
// when there is none.
int MarkJump(std::u16string_view text, int dicNo, int level, bool forward, int from);

} // namespace taclex
