// Move texts: the CSA form the server and the host exchange ("+7776FU", "-0055KA,T12") and the
// host's short form ("7677", "55KA", "2324N").
#pragma once

#include "ShogiBoard.h"

#include <string_view>

namespace boardnet {

constexpr int kBadMoveText = -20;

// CSA text of side (0 black "+", any other value white "-") read against the board. Gives 0
// with the record and the seconds after ",T" (0 without it), or kBadMoveText; out and seconds
// are written only on success. A text naming the promoted form of the piece on the from square
// is a promoting move.
int ParseCsaMoveText(const ShogiBoard& board, int side, std::string_view text, MoveRecord& out, int& seconds);

// Short text, case-insensitive: target square digits, then the from square digits or a drop's
// piece name ("GY", "FU", "KI", "GI", "KE", "KY", "HI", "KA"), then an optional "N" to promote.
// Gives 0 with the record, or kBadMoveText.
int ParseShortMoveText(const ShogiBoard& board, int side, std::string_view text, MoveRecord& out);

} // namespace boardnet
