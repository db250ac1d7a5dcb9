// Legal moves of a position, found with the board's own rules (each candidate passes
// ShogiBoard::ApplyCsaMove with strict checking). Drop-pawn mate is not tested, as the board
// does not test it.
#pragma once

#include "ShogiBoard.h"

#include <cstdint>

namespace boardnet {

// More than the most legal moves any shogi position has (593).
constexpr int kMaxLegalMoves = 1024;

// Writes up to capacity legal moves of side into out and gives their number (a move that may
// promote or not counts twice). Allocates nothing.
int GenerateLegalMoves(const ShogiBoard& board, int side, MoveRecord* out, int capacity);

// Number of move sequences of the given depth from the position, side to move first.
std::uint64_t Perft(const ShogiBoard& board, int side, int depth);

} // namespace boardnet
