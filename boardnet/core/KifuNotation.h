// Japanese kifu notation of a move ("▲７六歩", "△同　銀右", "▲２二角成") with its spoken reading,
// the reverse parse against a position, and a syntax check. Texts are UTF-16.
#pragma once

#include "ShogiBoard.h"

#include <string>
#include <string_view>

namespace boardnet {

constexpr int kNoPieceToFormat = -30;
constexpr int kBadKifuText = -40;

// Notation of move in the position on board (before the move). previous is the move before it
// (all zero when none); a move to its target is written "同". Gives 0 with both texts, or
// kNoPieceToFormat when no piece moves (or the target lies off the board); the texts are
// written only on success. Qualifiers (直 右 左 上 引 寄 打) are added when another piece of the
// same code could reach the target, two together ("金左上") where one alone would name more than
// one piece, and 成/不成 when the move could promote.
int FormatKifuMove(const ShogiBoard& board, const MoveRecord& previous, const MoveRecord& move,
    std::u16string& display, std::u16string& reading);

// Move named by a notation text in the position on board. The origin is the one piece of the
// named code that could reach the target, chosen among several by the qualifiers; with no such
// piece, or with 打, the move is a drop. Gives 0 with the record, or kBadKifuText; out is written
// only on success.
int ParseKifuMove(
    const ShogiBoard& board, const MoveRecord& previous, std::u16string_view text, MoveRecord& out);

// 0 when the text reads as a move (mark, target or 同, piece, qualifiers) with at most one of
// 直/上/引/寄/打, not both 右 and 左, and not both 成 and 不成; else kBadKifuText.
int CheckKifuSyntax(std::u16string_view text);

} // namespace boardnet
