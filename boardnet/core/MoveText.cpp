/*
 * Reads two text forms of a move into a MoveRecord. The CSA reader checks the named piece against
 * the board and works out promotion by comparing the two, while the short reader takes the piece
 * from the board and promotion from a trailing letter. Both build the record last, so a refused
 * text leaves the caller's values alone. Neither tests whether the move is legal under the rules
 * of shogi.
 */
#include "MoveText.h"

#include "PieceNames.h"

#include <climits>

namespace boardnet {

namespace {

// 0 serves as the failure value, since board coordinates run from 1 to 9.
int Digit19(char c)
{
    return (c >= '1' && c <= '9') ? c - '0' : 0;
}

char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int ReadSeconds(std::string_view text)
{
    const auto at = text.find(",T");
    if (at == std::string_view::npos) return 0;
    long long value = 0;
    for (std::size_t i = at + 2; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value stays far below the long long limit; longer numbers
        // give INT_MAX.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

MoveRecord MakeTextMove(int ff, int fr, int tf, int tr, int piece, int promote)
{
    return MoveRecord { static_cast<std::int8_t>(ff), static_cast<std::int8_t>(fr),
        static_cast<std::int8_t>(tf), static_cast<std::int8_t>(tr), static_cast<std::int8_t>(piece),
        static_cast<std::int8_t>(promote) };
}

} // namespace

int ParseCsaMoveText(const ShogiBoard& board, int side, std::string_view text, MoveRecord& out, int& seconds)
{
    if (text.size() < 7 || text[0] != (side ? '-' : '+')) return kBadMoveText;
    int fromFile = Digit19(text[1]), fromRank = Digit19(text[2]);
    // "00" as origin marks a drop. A single zero, as in "+0776FU", is refused by the next test.
    const bool drop = text[1] == '0' && text[2] == '0';
    if (!drop && (fromFile == 0 || fromRank == 0)) return kBadMoveText;
    if (drop) fromFile = fromRank = 0;
    const int toFile = Digit19(text[3]), toRank = Digit19(text[4]);
    if (toFile == 0 || toRank == 0) return kBadMoveText;
    const int kind = PieceFromCsaName(text.substr(5, 2));
    if (kind == 0) return kBadMoveText;
    int code = kind | SideColour(side);
    int promote = 0;
    if (!drop) {
        const int onBoard = board.GetSquare(fromFile, fromRank);
        if (onBoard == code) {
            promote = 0;
        } else if (onBoard != 0 && (onBoard | kPromotedBit) == code) {
            code = onBoard;
            promote = 1;
        } else {
            return kBadMoveText;
        }
    }
    out = MakeTextMove(fromFile, fromRank, toFile, toRank, code, promote);
    seconds = ReadSeconds(text);
    return kShogiOk;
}

int ParseShortMoveText(const ShogiBoard& board, int side, std::string_view text, MoveRecord& out)
{
    if (text.size() != 4 && text.size() != 5) return kBadMoveText;
    char t[5];
    for (std::size_t i = 0; i < text.size(); ++i)
        t[i] = Upper(text[i]);
    const int toFile = Digit19(t[0]), toRank = Digit19(t[1]);
    if (toFile == 0 || toRank == 0) return kBadMoveText;
    const bool promote = text.size() == 5;
    if (promote && t[4] != 'N') return kBadMoveText;

    // The king is "GY" here, while the CSA table calls it "OU", so this list stands apart from
    // PieceFromCsaName.
    static constexpr struct {
        char name[3];
        int kind;
    } kDropNames[] = { { "GY", kKing }, { "FU", kPawn }, { "KI", kGold }, { "GI", kSilver },
        { "KE", kKnight }, { "KY", kLance }, { "HI", kRook }, { "KA", kBishop } };
    // Names are tried before digits; being letters, they cannot be mistaken for an origin square.
    for (const auto& d : kDropNames) {
        if (t[2] == d.name[0] && t[3] == d.name[1]) {
            // A dropped piece cannot promote in the same move, so "55KAN" is refused.
            if (promote) return kBadMoveText;
            out = MakeTextMove(0, 0, toFile, toRank, d.kind | SideColour(side), 0);
            return kShogiOk;
        }
    }
    const int fromFile = Digit19(t[2]), fromRank = Digit19(t[3]);
    if (fromFile == 0 || fromRank == 0) return kBadMoveText;
    // The target comes first: "7677" moves from 77 to 76. The piece code is whatever stands on the
    // origin square.
    out = MakeTextMove(fromFile, fromRank, toFile, toRank, board.GetSquare(fromFile, fromRank), promote ? 1 : 0);
    return kShogiOk;
}

} // namespace boardnet
