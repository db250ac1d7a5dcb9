/*
 * Keeps a shogi position in a flat 81-byte board and two seven-slot hands, and judges and plays
 * moves on it. The Check functions test without changing anything, the Apply functions change the
 * position, and ApplyCsaMove joins them: check, try on a copy, test the king, then apply.
 * PieceGeometryAllows holds the movement pattern of each kind; CheckMove adds blocking and
 * promotion to it, and IsAttacked uses it looking outwards from a target square. A check returns
 * the first rule broken, so the order of the tests decides which code a caller sees.
 */
#include "ShogiBoard.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace boardnet {

namespace {

// Rows rank 1..9, each from file 9 down to file 1.
constexpr std::int8_t kStartingPosition[ShogiBoard::kSquares] = {
    0x15, 0x14, 0x13, 0x12, 0x18, 0x12, 0x13, 0x14, 0x15, //
    0x00, 0x16, 0x00, 0x00, 0x00, 0x00, 0x00, 0x17, 0x00, //
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, //
    0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, //
    0x05, 0x04, 0x03, 0x02, 0x08, 0x02, 0x03, 0x04, 0x05, //
};

struct Square {
    std::int8_t file;
    std::int8_t rank;
};

// Squares emptied by each handicap type, cumulative where the types build on each other.
struct Handicap {
    // Number of leading entries of squares in use; the rest are zero-filled and not read.
    int count;
    Square squares[12];
};

// White's pieces by their starting squares. For example { 8, 2 } is index (2 - 1) * 9 + (9 - 8) =
// 10, which holds 0x16, the white rook.
constexpr Square kR { 8, 2 }, kB { 2, 2 }, kL9 { 9, 1 }, kL1 { 1, 1 }, kN8 { 8, 1 }, kN2 { 2, 1 },
    kS7 { 7, 1 }, kS3 { 3, 1 }, kG6 { 6, 1 }, kG4 { 4, 1 };

// Indexed directly by handicap type, so the order must not change. Entry 0 keeps the index equal
// to the type.
const Handicap kHandicaps[14] = {
    { 0, {} },
    { 1, { kL1 } },
    { 1, { kL9 } },
    { 1, { kB } },
    { 1, { kR } },
    { 2, { kR, kL1 } },
    { 2, { kR, kB } },
    { 3, { kR, kB, kL9 } },
    { 4, { kR, kB, kL9, kL1 } },
    { 5, { kR, kB, kL9, kL1, kN8 } },
    { 5, { kR, kB, kL9, kL1, kN2 } },
    { 6, { kR, kB, kL9, kL1, kN8, kN2 } },
    { 8, { kR, kB, kL9, kL1, kN8, kN2, kS7, kS3 } },
    { 10, { kR, kB, kL9, kL1, kN8, kN2, kS7, kS3, kG6, kG4 } },
};

// The seven hand kinds are numbered 1 to 7 without a gap, so kind - 1 serves as the slot within a
// hand.
constexpr bool IsHandKind(int kind)
{
    return kind >= kPawn && kind <= kBishop;
}
// Folds any nonzero side byte to 1. Used unfolded, a side of 2 would give index 14 or more, past
// the fourteen hand slots.
constexpr int SideIndex(int side)
{
    return side ? 1 : 0;
}
constexpr int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// The three ranks farthest from the side's own back rank. CheckMove lets a piece promote when
// either end of its move lies here.
constexpr bool InZone(int side, int rank)
{
    return side ? rank >= 7 : rank <= 3;
}

// Ranks from which a piece of this kind would have no further move without promotion.
bool IsDeadEnd(int kind, int side, int rank)
{
    // White's ranks are mirrored so that one test serves both sides: rank 9 gives depth 1 for
    // white, as rank 1 does for black. A knight needs two ranks ahead of it, so depth 2 is already
    // a dead end for it.
    const int depth = side ? 10 - rank : rank; // 1 on the mover's last rank
    if (kind == kPawn || kind == kLance) return depth == 1;
    if (kind == kKnight) return depth <= 2;
    return false;
}

} // namespace

bool PieceGeometryAllows(int kind, int side, int dFile, int dRank)
{
    // Black advances towards rank 1 and white towards rank 9, so the sign is turned to make a
    // forward step positive for either side.
    const int forward = side ? dRank : -dRank;
    const int ax = std::abs(dFile), ay = std::abs(dRank);
    const bool orthogonal = dFile == 0 || dRank == 0;
    const bool diagonal = ax == ay;
    // A gold reaches its eight neighbours except the two diagonally behind it, which leaves six.
    if (IsGoldLike(kind)) return ax <= 1 && ay <= 1 && (ax | ay) != 0 && !(forward == -1 && ax != 0);
    switch (kind) {
    case kPawn:
        return forward == 1 && dFile == 0;
    case kSilver:
        return (forward == 1 && ax <= 1) || (forward == -1 && ax == 1);
    case kKnight:
        return forward == 2 && ax == 1;
    case kLance:
        return dFile == 0 && forward >= 1;
    case kRook:
        // A zero displacement passes here and for the other sliding kinds. CheckMove still refuses
        // it, because the target then holds the moving piece itself.
        return orthogonal;
    case kBishop:
        return diagonal;
    case kKing:
        return ax <= 1 && ay <= 1 && (ax | ay) != 0;
    case kDragon:
        return orthogonal || (ax == 1 && ay == 1);
    case kHorse:
        return diagonal || ax + ay == 1;
    default:
        return false;
    }
}

int ShogiBoard::GetSquare(int file, int rank) const
{
    return OnBoard(file, rank) ? m_squares[SquareIndex(file, rank)] : 0;
}

void ShogiBoard::SetSquare(int file, int rank, int code)
{
    if (OnBoard(file, rank)) m_squares[SquareIndex(file, rank)] = static_cast<std::int8_t>(code);
}

int ShogiBoard::GetHandCount(int side, int code) const
{
    const int kind = PieceKindOf(code);
    // The colour bit of the code is ignored, since side picks the hand: a black rook is slot 0 * 7
    // + 6 - 1 = 5, a white pawn 1 * 7 + 1 - 1 = 7.
    return IsHandKind(kind) ? m_hands[SideIndex(side) * 7 + kind - 1] : -1;
}

void ShogiBoard::SetHandCount(int side, int code, int count)
{
    const int kind = PieceKindOf(code);
    if (IsHandKind(kind)) m_hands[SideIndex(side) * 7 + kind - 1] = static_cast<std::int8_t>(count);
}

void ShogiBoard::Clear()
{
    std::memset(m_squares, 0, sizeof m_squares);
    std::memset(m_hands, 0, sizeof m_hands);
}

void ShogiBoard::SetupHandicap(int type)
{
    // A plain copy works because the table is laid out in SquareIndex order. The handicap squares
    // are then emptied on top of it, and the removed pieces do not go to a hand.
    std::memcpy(m_squares, kStartingPosition, sizeof m_squares);
    std::memset(m_hands, 0, sizeof m_hands);
    if (type < 1 || type > 13) return;
    const Handicap& h = kHandicaps[type];
    for (int i = 0; i < h.count; ++i)
        SetSquare(h.squares[i].file, h.squares[i].rank, 0);
}

int ShogiBoard::CheckMove(int side, int fromFile, int fromRank, int toFile, int toRank, int promote) const
{
    const int piece = GetSquare(fromFile, fromRank);
    // An origin off the board also ends here, because GetSquare gives 0 for it.
    if (piece == 0) return kNoPieceOnFrom;
    if (IsWhitePiece(piece) != (side != 0)) return kOtherSidesPiece;
    const int kind = PieceKindOf(piece);
    const int dFile = toFile - fromFile, dRank = toRank - fromRank;
    // A target off the board would make the piece vanish when applied.
    if (!OnBoard(toFile, toRank) || !PieceGeometryAllows(kind, side, dFile, dRank)) return kCannotMoveThatWay;

    // Walks from the origin to the square before the target. The geometry test has left only
    // straight lines, so the walk is sure to meet the target; for a single step it starts there
    // and looks at nothing. A knight is left out because its signs trace a diagonal: from (2, 9)
    // to (3, 7) the walk would pass (3, 8) and (4, 7), miss the target and run off the board.
    if (kind != kKnight) {
        const int sf = Sign(dFile), sr = Sign(dRank);
        int f = fromFile + sf, r = fromRank + sr;
        while ((f != toFile || r != toRank) && (sf | sr) != 0) {
            if (m_squares[SquareIndex(f, r)] != 0) return kPathBlocked;
            f += sf;
            r += sr;
        }
    }

    const int target = m_squares[SquareIndex(toFile, toRank)];
    if (target != 0 && IsWhitePiece(target) == IsWhitePiece(piece)) return kOwnPieceOnTarget;

    if (promote) {
        // Leaving the zone counts as well as entering it, so a black silver going from rank 3 to
        // rank 4 may promote.
        if (CanPromote(kind) && (InZone(side, fromRank) || InZone(side, toRank))) return kShogiOk;
        return kPromotionNotAllowed;
    }
    // Reached only without promotion, so a pawn, lance or knight may not stop where it could never
    // move again.
    if (IsDeadEnd(kind, side, toRank)) return kMustPromote;
    return kShogiOk;
}

int ShogiBoard::CheckDrop(int side, int toFile, int toRank, int code) const
{
    const int kind = PieceKindOf(code);
    // A promoted kind is not a hand kind and is refused here too, before it can be used as an
    // index.
    if (!IsHandKind(kind) || m_hands[SideIndex(side) * 7 + kind - 1] < 1) return kNotInHand;
    if (!OnBoard(toFile, toRank) || m_squares[SquareIndex(toFile, toRank)] != 0) return kDropSquareOccupied;
    if (kind == kPawn) {
        // The full code is compared, so a promoted pawn or an opposing pawn in the file does not
        // prevent the drop.
        const int ownPawn = kPawn | SideColour(side);
        for (int rank = 1; rank <= 9; ++rank)
            if (m_squares[SquareIndex(toFile, rank)] == ownPawn) return kSecondPawnInFile;
    }
    // A drop cannot promote, so here the code simply means that the square is forbidden for this
    // kind.
    if (IsDeadEnd(kind, side, toRank)) return kMustPromote;
    return kShogiOk;
}

bool ShogiBoard::IsAttacked(int file, int rank, int bySide) const
{
    const int colour = SideColour(bySide);
    auto attacks = [&](int code, int fromFile, int fromRank) {
        // The displacement runs from the attacker to the square, and bySide sets which way is
        // forward for it.
        return code != 0 && (code & kWhiteBit) == colour
            && PieceGeometryAllows(PieceKindOf(code), bySide, file - fromFile, rank - fromRank);
    };
    // Lines out from the square to their first piece cover every step and slide.
    static constexpr int kDirs[8][2]
        = { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 }, { 1, 1 }, { 1, -1 }, { -1, 1 }, { -1, -1 } };
    for (const auto& d : kDirs) {
        int f = file + d[0], r = rank + d[1];
        while (OnBoard(f, r)) {
            const int code = m_squares[SquareIndex(f, r)];
            if (code != 0) {
                if (attacks(code, f, r)) return true;
                // The first piece met hides everything behind it, whether or not it attacks, so
                // only this line is given up.
                break;
            }
            f += d[0];
            r += d[1];
        }
    }
    // Knights jump from two ranks behind the square, as seen by the attacker.
    const int knightRank = rank + (bySide ? -2 : 2);
    // The eight lines cannot find a knight's attack, and pieces in between do not matter to it.
    // For a square on rank 5, black's knights are looked for on rank 7 and white's on rank 3.
    for (int df : { -1, 1 }) {
        const int f = file + df;
        if (OnBoard(f, knightRank) && attacks(m_squares[SquareIndex(f, knightRank)], f, knightRank))
            return true;
    }
    return false;
}

// Each king of the side is tested, and a board without one passes, so positions with a missing
// king can still be played on.
int ShogiBoard::CheckKingSafe(int side) const
{
    const int king = kKing | SideColour(side);
    for (int i = 0; i < kSquares; ++i) {
        if (m_squares[i] != king) continue;
        // Inverse of SquareIndex: index 76 gives file 9 - 4 = 5 and rank 8 + 1 = 9, black's king
        // square at the start.
        const int file = 9 - i % 9, rank = i / 9 + 1;
        if (IsAttacked(file, rank, side ? 0 : 1)) return kOwnKingAttacked;
    }
    return kShogiOk;
}

// King safety is not considered, so a pinned piece is counted too.
int ShogiBoard::FindMovesTo(int side, int toFile, int toRank, MoveRecord* list, int capacity) const
{
    int count = 0;
    for (int file = 1; file <= 9; ++file) {
        for (int rank = 1; rank <= 9; ++rank) {
            if ((file == toFile && rank == toRank) || GetSquare(file, rank) == 0) continue;
            int promote = 0;
            int r = CheckMove(side, file, rank, toFile, toRank, 0);
            // The plain move is tried first, and promotion only when it is forced. A piece that
            // may choose is therefore listed once, with promote 0.
            if (r == kMustPromote) {
                r = CheckMove(side, file, rank, toFile, toRank, 1);
                promote = 1;
            }
            if (r != kShogiOk) continue;
            // The count goes on past capacity, so a result greater than capacity tells the caller
            // that the list is incomplete.
            if (list && count < capacity) {
                list[count] = MoveRecord { static_cast<std::int8_t>(file), static_cast<std::int8_t>(rank),
                    static_cast<std::int8_t>(toFile), static_cast<std::int8_t>(toRank),
                    static_cast<std::int8_t>(GetSquare(file, rank)), static_cast<std::int8_t>(promote) };
            }
            ++count;
        }
    }
    return count;
}

// Neither geometry, path nor promotion is tested, so a caller that needs a legal move must pass
// CheckMove first. Setting promote for a gold, for example, would turn kind 2 into 10, kNoPiece.
int ShogiBoard::ApplyBoardMove(int side, int fromFile, int fromRank, int toFile, int toRank, int promote)
{
    const int piece = GetSquare(fromFile, fromRank);
    if (piece == 0) return kNoPieceOnFrom;
    if (IsWhitePiece(piece) != (side != 0)) return kOtherSidesPiece;
    if (!OnBoard(toFile, toRank)) return kCannotMoveThatWay;
    const int target = m_squares[SquareIndex(toFile, toRank)];
    if (target != 0) {
        if (IsWhitePiece(target) == IsWhitePiece(piece)) return kOwnPieceOnTarget;
        const int kind = PieceKindOf(target);
        // Without this test kNoPiece would lose its promoted bit and enter the hand as a gold, 10
        // & ~8 = 2.
        if (kind != kKing && kind != kNoPiece) {
            // A captured piece goes to hand unpromoted: a dragon, 14, becomes a rook, 6.
            const int base = kind & ~kPromotedBit;
            if (IsHandKind(base)) ++m_hands[SideIndex(side) * 7 + base - 1];
        }
    }
    m_squares[SquareIndex(toFile, toRank)]
        = static_cast<std::int8_t>(promote ? (piece | kPromotedBit) : piece);
    m_squares[SquareIndex(fromFile, fromRank)] = 0;
    return kShogiOk;
}

int ShogiBoard::ApplyDrop(int side, int toFile, int toRank, int code)
{
    const int kind = PieceKindOf(code);
    if (!IsHandKind(kind) || m_hands[SideIndex(side) * 7 + kind - 1] < 1) return kNotInHand;
    if (!OnBoard(toFile, toRank) || m_squares[SquareIndex(toFile, toRank)] != 0) return kDropSquareOccupied;
    // The side decides the colour, whatever colour bit the code carries.
    m_squares[SquareIndex(toFile, toRank)] = static_cast<std::int8_t>(kind | SideColour(side));
    --m_hands[SideIndex(side) * 7 + kind - 1];
    return kShogiOk;
}

int ShogiBoard::ApplyCsaMove(int side, const MoveRecord& m, int strict)
{
    int r;
    // Same rule as MoveRecord::IsDrop: one zero from coordinate is enough to make the record a
    // drop.
    const bool boardMove = m.fromFile != 0 && m.fromRank != 0;
    if (boardMove) {
        r = CheckMove(side, m.fromFile, m.fromRank, m.toFile, m.toRank, m.promote);
        if (r == kShogiOk) {
            // The king can only be judged after the move, since moving may open a line or capture
            // the attacker. A copy takes the move, so a refusal leaves this board and its hands
            // untouched.
            ShogiBoard scratch(*this);
            scratch.ApplyBoardMove(side, m.fromFile, m.fromRank, m.toFile, m.toRank, m.promote);
            r = scratch.CheckKingSafe(side);
        }
    } else if (m.piece != 0) {
        r = CheckDrop(side, m.toFile, m.toRank, m.piece);
        if (r == kShogiOk) {
            ShogiBoard scratch(*this);
            scratch.ApplyDrop(side, m.toFile, m.toRank, m.piece);
            r = scratch.CheckKingSafe(side);
        }
    } else {
        return kNotAMove;
    }
    // Only an attacked king can be overlooked; any other failure leaves the board as it was.
    if (r == kShogiOk || (r == kOwnKingAttacked && !strict)) {
        const int applied = boardMove
            ? ApplyBoardMove(side, m.fromFile, m.fromRank, m.toFile, m.toRank, m.promote)
            : ApplyDrop(side, m.toFile, m.toRank, m.piece);
        if (applied != kShogiOk) return applied;
    }
    // After a tolerated move this is still kOwnKingAttacked, so a negative result does not by
    // itself mean that the board is unchanged.
    return r;
}

} // namespace boardnet
