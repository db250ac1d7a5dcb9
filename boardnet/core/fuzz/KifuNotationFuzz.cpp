// libFuzzer entry for the move-text readers: the first byte chooses the position (a handicap
// set-up) and the side, the rest is read as kifu notation (UTF-8) and as CSA and short move
// texts. A notation that reads as a move is written back out.
#include "KifuNotation.h"
#include "MoveText.h"

#include "codepage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace boardnet;
    if (size == 0) return 0;
    ShogiBoard board;
    board.SetupHandicap(data[0] % 14);
    const int side = data[0] >> 7;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::u16string text = MbToWide(bytes, CP_UTF8);
    const MoveRecord previous { 7, 7, 7, 6, kPawn, 0 };

    CheckKifuSyntax(text);
    MoveRecord move;
    if (ParseKifuMove(board, previous, text, move) == 0) {
        std::u16string display, reading;
        FormatKifuMove(board, previous, move, display, reading);
    }
    int seconds = 0;
    ParseCsaMoveText(board, side, bytes, move, seconds);
    ParseShortMoveText(board, side, bytes, move);
    return 0;
}
