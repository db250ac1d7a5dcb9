// One shogi position: 81 squares, both hands, handicap set-ups, and the rules for moves and drops.
//
// Coordinates are (file, rank), each 1..9. Rank 1 is white's back rank, file 1 is on black's
// right. A side is one byte: 0 black, any other value white. Results are 0 or a negative
// ShogiResult code; nothing is thrown.
#pragma once

#include <cstdint>

namespace boardnet {

// Piece code: kind in bits 0..3, kWhiteBit for a white piece, 0 for an empty square.
enum PieceKind : int {
    kEmpty = 0,
    kPawn = 1,
    kGold = 2,
    kSilver = 3,
    kKnight = 4,
    kLance = 5,
    kRook = 6,
    kBishop = 7,
    kKing = 8,
    kPromotedPawn = 9,
    kNoPiece = 10, // never stands on a square of a real position; never moves
    kPromotedSilver = 11,
    kPromotedKnight = 12,
    kPromotedLance = 13,
    kDragon = 14,
    kHorse = 15,
};

constexpr int kWhiteBit = 16;
constexpr int kPromotedBit = 8;

constexpr int PieceKindOf(int code)
{
    return code & 15;
}
constexpr bool IsWhitePiece(int code)
{
    return (code & kWhiteBit) != 0;
}
// Kinds that move as a gold: the gold and the promoted pawn, silver, knight and lance.
constexpr bool IsGoldLike(int kind)
{
    return kind == kGold || kind == kPromotedPawn || (kind >= kPromotedSilver && kind <= kPromotedLance);
}
// Kinds that may promote: pawn, silver, knight, lance, rook and bishop.
constexpr bool CanPromote(int kind)
{
    return kind == kPawn || (kind >= kSilver && kind <= kBishop);
}
// Colour bit for a side byte: 0 for black, kWhiteBit for white.
constexpr int SideColour(int side)
{
    return side ? kWhiteBit : 0;
}

enum ShogiResult : int {
    kShogiOk = 0,
    kNoPieceOnFrom = -1,
    kOtherSidesPiece = -2,
    kCannotMoveThatWay = -3,
    kPathBlocked = -4,
    kOwnPieceOnTarget = -5,
    kPromotionNotAllowed = -6,
    kMustPromote = -7,
    kNotInHand = -11,
    kDropSquareOccupied = -12,
    kSecondPawnInFile = -13,
    kOwnKingAttacked = -15,
    kNotAMove = -20,
};

// A move as six signed bytes. A board move has both from coordinates nonzero; otherwise it is a
// drop of `piece` onto the target. For a board move `piece` is informative only.
struct MoveRecord {
    std::int8_t fromFile = 0;
    std::int8_t fromRank = 0;
    std::int8_t toFile = 0;
    std::int8_t toRank = 0;
    std::int8_t piece = 0;
    std::int8_t promote = 0;

    bool IsDrop() const { return fromFile == 0 || fromRank == 0; }
    friend bool operator==(const MoveRecord&, const MoveRecord&) = default;
};
static_assert(sizeof(MoveRecord) == 6);

class ShogiBoard {
public:
    static constexpr int kSquares = 81;
    static constexpr int kHandSlots = 14;
    // FindMovesTo writes at most one record per piece; a real game has 40 pieces.
    static constexpr int kMaxMovesTo = 40;

    ShogiBoard() = default;
    ShogiBoard(const ShogiBoard&) = default;
    ShogiBoard& operator=(const ShogiBoard&) = default;
    virtual ~ShogiBoard() = default;

    // Piece code on a square; 0 for a coordinate outside 1..9.
    int GetSquare(int file, int rank) const;
    // Ignored for a coordinate outside 1..9.
    void SetSquare(int file, int rank, int code);

    // Count of the code's kind in the side's hand; -1 when the kind is not one of the seven hand
    // kinds (pawn .. bishop).
    int GetHandCount(int side, int code) const;
    void SetHandCount(int side, int code, int count);

    void Clear();
    // Starting position with empty hands, less white's pieces for handicap types 1..13; any other
    // type gives the even position.
    void SetupHandicap(int type);

    // The rule checks read the board only.
    int CheckMove(int side, int fromFile, int fromRank, int toFile, int toRank, int promote) const;
    int CheckDrop(int side, int toFile, int toRank, int code) const;
    // kOwnKingAttacked when an opposing piece could move onto a square holding side's king.
    int CheckKingSafe(int side) const;
    // Number of side's pieces that could move to the square (a move possible only by promoting
    // counts as a promoting one). When list is given, up to capacity records are written in scan
    // order (file 1..9 outer, rank 1..9 inner).
    int FindMovesTo(
        int side, int toFile, int toRank, MoveRecord* list = nullptr, int capacity = kMaxMovesTo) const;
    // True when a piece of bySide could move onto the square (as FindMovesTo would count it).
    bool IsAttacked(int file, int rank, int bySide) const;

    // Change the board without the other rules.
    int ApplyBoardMove(int side, int fromFile, int fromRank, int toFile, int toRank, int promote);
    int ApplyDrop(int side, int toFile, int toRank, int code);
    // Full check, then the move is applied when it passed. With strict 0 a move that leaves the
    // own king attacked is applied all the same and kOwnKingAttacked returned.
    int ApplyCsaMove(int side, const MoveRecord& move, int strict);

    // Raw storage: square index (rank - 1) * 9 + (9 - file); hand index side * 7 + kind - 1.
    const std::int8_t* Squares() const { return m_squares; }
    const std::int8_t* Hands() const { return m_hands; }

    static constexpr int SquareIndex(int file, int rank) { return (rank - 1) * 9 + (9 - file); }
    static constexpr bool OnBoard(int file, int rank)
    {
        return file >= 1 && file <= 9 && rank >= 1 && rank <= 9;
    }

private:
    std::int8_t m_squares[kSquares] {};
    std::int8_t m_hands[kHandSlots] {};
};

// True when a piece of this kind, moving for side, may go by (dFile, dRank) on an empty board.
bool PieceGeometryAllows(int kind, int side, int dFile, int dRank);

} // namespace boardnet
