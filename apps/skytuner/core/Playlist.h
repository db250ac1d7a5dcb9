// The live HLS playlist as Skytuner follows it: only segment lines count; tags, target
// durations and sequence numbers are not read.
#pragma once

#include "afx.h"

namespace skytuner {

// The segment line that follows the line of `last` in the playlist text, trailing white space
// removed. `last` is found as a text anywhere in the playlist (an empty one at its start); a
// `last` no longer listed starts the search after the text's first line. Lines beginning with
// "#" and blank lines are passed over, and a last line without its line feed is not taken (it
// may still be arriving). False when there is no next segment.
bool FindNextSegment(const CString& playlist, const CString& last, CString& next);

} // namespace skytuner
