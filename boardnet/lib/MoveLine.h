// The fields of a move line "number,CSA text,seconds used[,seconds remaining]".
#pragma once

#include <string>
#include <string_view>

namespace boardnet {

struct MoveLineFields {
    int count = 0; // fields read, in order, 0..4
    int number = 0;
    std::string text;
    int seconds = 0;
    int rest = 0;
};

// Reads fields as "%d,%[^,],%d,%d" would, stopping at the first one that does not match;
// numbers beyond the 32-bit range stick at its ends.
MoveLineFields ScanMoveLine(std::string_view line);

} // namespace boardnet
