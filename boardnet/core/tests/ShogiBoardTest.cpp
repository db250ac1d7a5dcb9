/*
 * Checks the shogi rules board: set-up, access to squares and hands, legality of moves and drops,
 * captures and king safety. Each test builds its own ShogiBoard, from a starting position or by
 * placing pieces after Clear, and compares result codes, where 0 means allowed. The check calls
 * are asked about many moves on one position, while the apply calls change the board, so later
 * steps in those tests depend on earlier ones. Byte comparisons with a saved copy show that a
 * refused or ignored call left squares and hands alone.
 */
#include "ShogiBoard.h"

#include <gtest/gtest.h>

#include <cstring>

namespace boardnet {
namespace {

constexpr int kBlack = 0;
// The colour bit doubles as the side argument. Other calls below pass 1 for white, so both forms
// occur.
constexpr int kWhite = 16;

ShogiBoard Start(int handicap = 0)
{
    ShogiBoard b;
    b.SetupHandicap(handicap);
    return b;
}

// A from-square of 0, 0 makes the record a drop, with piece naming what is dropped. For a board
// move piece may stay 0: the king's capture from 5, 9 to 5, 8 below is accepted that way.
MoveRecord Move(int ff, int fr, int tf, int tr, int piece = 0, int promote = 0)
{
    // Brace initialisation refuses to narrow an int, so every value needs its cast.
    return MoveRecord { static_cast<std::int8_t>(ff), static_cast<std::int8_t>(fr),
        static_cast<std::int8_t>(tf), static_cast<std::int8_t>(tr), static_cast<std::int8_t>(piece),
        static_cast<std::int8_t>(promote) };
}

// colour must be 0 or 16; a side given as 1 would match nothing. Empty squares are ruled out first
// because 0 & 16 is 0, which would count them as black.
int PieceCount(const ShogiBoard& b, int colour)
{
    int n = 0;
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r)
            if (b.GetSquare(f, r) != 0 && (b.GetSquare(f, r) & 16) == colour) ++n;
    return n;
}

TEST(ShogiBoardSetup, StartingPositionAsStored)
{
    const ShogiBoard b = Start();
    // Bit 16 marks white and the lower bits give the kind, so 0x18 is 16 + 8, the white king.
    EXPECT_EQ(b.GetSquare(5, 1), 0x18);
    EXPECT_EQ(b.GetSquare(5, 9), kKing);
    EXPECT_EQ(b.GetSquare(8, 2), kRook | 16);
    EXPECT_EQ(b.GetSquare(2, 2), kBishop | 16);
    EXPECT_EQ(b.GetSquare(8, 8), kBishop);
    EXPECT_EQ(b.GetSquare(2, 8), kRook);
    EXPECT_EQ(b.GetSquare(9, 9), kLance);
    EXPECT_EQ(b.GetSquare(1, 3), kPawn | 16);
    // Storage order: rank 1 first, each row from file 9 down to file 1.
    EXPECT_EQ(b.Squares()[0], 0x15);
    EXPECT_EQ(b.Squares()[ShogiBoard::SquareIndex(2, 2)], 0x17);
    // (2 - 1) * 9 + (9 - 2) = 16: one full rank, then seven files counted down from file 9.
    EXPECT_EQ(ShogiBoard::SquareIndex(2, 2), 16);
    EXPECT_EQ(PieceCount(b, 0), 20);
    EXPECT_EQ(PieceCount(b, 16), 20);
}

TEST(ShogiBoardSetup, HandicapsEmptyWhitesSquares)
{
    struct Case {
        int type;
        int whitePieces;
        // Not a complete list from type 8 on. Type 8 takes four pieces (20 down to 16) but names
        // two squares; whitePieces covers the rest.
        std::initializer_list<std::pair<int, int>> emptied;
    };
    // Types outside 0..13, here 14 and -1, give the plain starting position.
    const Case cases[] = {
        { 0, 20, {} },
        { 1, 19, { { 1, 1 } } },
        { 2, 19, { { 9, 1 } } },
        { 3, 19, { { 2, 2 } } },
        { 4, 19, { { 8, 2 } } },
        { 5, 18, { { 8, 2 }, { 1, 1 } } },
        { 6, 18, { { 8, 2 }, { 2, 2 } } },
        { 7, 17, { { 8, 2 }, { 2, 2 }, { 9, 1 } } },
        { 8, 16, { { 9, 1 }, { 1, 1 } } },
        { 9, 15, { { 8, 1 } } },
        { 10, 15, { { 2, 1 } } },
        { 11, 14, { { 8, 1 }, { 2, 1 } } },
        { 12, 12, { { 7, 1 }, { 3, 1 } } },
        { 13, 10, { { 6, 1 }, { 4, 1 } } },
        { 14, 20, {} },
        { -1, 20, {} },
    };
    for (const Case& c : cases) {
        ShogiBoard b;
        // Pawns put in hand beforehand prove that SetupHandicap empties the hands as well as
        // resetting the squares.
        b.SetHandCount(0, kPawn, 3);
        b.SetupHandicap(c.type);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(PieceCount(b, 16), c.whitePieces);
        EXPECT_EQ(PieceCount(b, 0), 20);
        for (auto [f, r] : c.emptied)
            EXPECT_EQ(b.GetSquare(f, r), 0) << f << r;
        EXPECT_EQ(b.GetHandCount(0, kPawn), 0);
    }
    // Type 13 leaves white its king and nine pawns.
    const ShogiBoard b = Start(13);
    EXPECT_EQ(b.GetSquare(5, 1), kKing | 16);
    for (int f = 1; f <= 9; ++f)
        EXPECT_EQ(b.GetSquare(f, 3), kPawn | 16);
}

TEST(ShogiBoardAccess, OutsideCoordinatesAndHandKinds)
{
    ShogiBoard b = Start();
    const ShogiBoard before = b;
    EXPECT_EQ(b.GetSquare(0, 5), 0);
    EXPECT_EQ(b.GetSquare(5, 10), 0);
    // Writes outside the board must be dropped, not wrapped. Unchecked, file 0 on rank 5 would
    // give index 4 * 9 + 9 = 45, which is file 9 on rank 6.
    b.SetSquare(0, 5, kRook);
    b.SetSquare(5, 10, kRook);
    b.SetSquare(-3, 1, kRook);
    EXPECT_EQ(0, std::memcmp(b.Squares(), before.Squares(), 81));

    b.SetHandCount(1, kBishop | 16, 2);
    EXPECT_EQ(b.GetHandCount(1, kBishop), 2);
    // Each side has seven counts in order of kind. The bishop is kind 7, so it takes slot 6, and
    // white's half starts at 7. The colour bit passed with the kind is ignored.
    EXPECT_EQ(b.Hands()[7 + 6], 2);
    // Kinds that a hand cannot hold read as -1, which keeps them apart from a count of 0.
    EXPECT_EQ(b.GetHandCount(0, kKing), -1);
    EXPECT_EQ(b.GetHandCount(0, kDragon), -1);
    EXPECT_EQ(b.GetHandCount(0, 0), -1);
    b.SetHandCount(0, kHorse, 5);
    // Only black's seven counts are compared, since white's bishop count was changed on purpose
    // above.
    EXPECT_EQ(0, std::memcmp(b.Hands(), before.Hands(), 7));
}

struct MoveCase {
    const char* what;
    int side;
    int ff, fr, tf, tr, promote;
    int expected;
};

TEST(ShogiBoardRules, CheckMoveFromStart)
{
    // Squares are file, then rank, and black moves towards rank 1. Moves to the own square show
    // the order of the tests: king and pawn fail on movement, while rook and bishop get as far as
    // the target test and find themselves there. A blocked path is reported before the target, as
    // with the bishop stopped by the pawn on 7, 7.
    const MoveCase cases[] = {
        { "pawn 7g-7f", kBlack, 7, 7, 7, 6, 0, 0 },
        { "pawn two steps", kBlack, 7, 7, 7, 5, 0, kCannotMoveThatWay },
        { "lance through own pawn", kBlack, 9, 9, 9, 5, 0, kPathBlocked },
        { "rook onto own pawn", kBlack, 2, 8, 2, 7, 0, kOwnPieceOnTarget },
        { "empty square", kBlack, 5, 5, 5, 4, 0, kNoPieceOnFrom },
        { "outside the board", kBlack, 0, 7, 1, 6, 0, kNoPieceOnFrom },
        { "white's pawn for black", kBlack, 3, 3, 3, 4, 0, kOtherSidesPiece },
        { "black's pawn for white", kWhite, 7, 7, 7, 6, 0, kOtherSidesPiece },
        { "white pawn forward", kWhite, 3, 3, 3, 4, 0, 0 },
        { "white pawn backward", kWhite, 3, 3, 3, 2, 0, kCannotMoveThatWay },
        { "knight blocked only by target", kBlack, 8, 9, 7, 7, 0, kOwnPieceOnTarget },
        { "gold sideways", kBlack, 6, 9, 7, 9, 0, kOwnPieceOnTarget },
        { "gold diagonally back", kBlack, 6, 9, 7, 8, 0, 0 },
        { "gold asked to promote", kBlack, 6, 9, 6, 8, 1, kPromotionNotAllowed },
        { "king to own square", kBlack, 5, 9, 5, 9, 0, kCannotMoveThatWay },
        { "rook to own square", kBlack, 2, 8, 2, 8, 0, kOwnPieceOnTarget },
        { "bishop to own square", kBlack, 8, 8, 8, 8, 0, kOwnPieceOnTarget },
        { "pawn to own square", kBlack, 7, 7, 7, 7, 0, kCannotMoveThatWay },
        { "bishop blocked", kBlack, 8, 8, 2, 2, 0, kPathBlocked },
        { "rook sideways", kBlack, 2, 8, 6, 8, 0, 0 },
        { "rook off the board", kBlack, 2, 8, 2, 10, 0, kCannotMoveThatWay },
        { "silver straight back", kBlack, 7, 9, 7, 10, 0, kCannotMoveThatWay },
    };
    const ShogiBoard b = Start();
    for (const MoveCase& c : cases)
        EXPECT_EQ(b.CheckMove(c.side, c.ff, c.fr, c.tf, c.tr, c.promote), c.expected) << c.what;
}

TEST(ShogiBoardRules, PromotionZonesAndDeadEnds)
{
    ShogiBoard b;
    // No kings are placed, so the results rest on movement and promotion alone.
    b.Clear();
    b.SetSquare(5, 2, kPawn);
    b.SetSquare(4, 5, kSilver);
    b.SetSquare(3, 3, kKnight);
    b.SetSquare(1, 5, kLance);
    b.SetSquare(6, 5, kGold);
    b.SetSquare(7, 4, kSilver);
    b.SetSquare(5, 8, kPawn | 16);
    b.SetSquare(2, 2, kPromotedSilver);
    // Black's zone is ranks 1 to 3, and a move may promote when it starts or ends there: 4, 5 to
    // 4, 4 touches no zone square, 7, 4 to 7, 3 enters it. Promotion is forced where the piece
    // could never move again, such as a pawn or lance on rank 1.
    const MoveCase cases[] = {
        { "pawn to rank 1 unpromoted", kBlack, 5, 2, 5, 1, 0, kMustPromote },
        { "pawn to rank 1 promoted", kBlack, 5, 2, 5, 1, 1, 0 },
        { "silver 5 to 4 promoting", kBlack, 4, 5, 4, 4, 1, kPromotionNotAllowed },
        { "silver out of the zone promoting", kBlack, 7, 4, 7, 3, 1, 0 },
        { "knight to rank 1", kBlack, 3, 3, 2, 1, 0, kMustPromote },
        { "knight to rank 1 promoted", kBlack, 3, 3, 4, 1, 1, 0 },
        { "lance to rank 1", kBlack, 1, 5, 1, 1, 0, kMustPromote },
        { "lance to rank 2", kBlack, 1, 5, 1, 2, 0, 0 },
        { "lance to rank 3 may promote", kBlack, 1, 5, 1, 3, 1, 0 },
        { "gold never promotes", kBlack, 6, 5, 6, 4, 1, kPromotionNotAllowed },
        { "promoted silver never promotes", kBlack, 2, 2, 2, 1, 1, kPromotionNotAllowed },
        { "promoted silver moves as gold", kBlack, 2, 2, 1, 2, 0, 0 },
        { "promoted silver not diagonally back", kBlack, 2, 2, 1, 3, 0, kCannotMoveThatWay },
        { "white pawn to rank 9", kWhite, 5, 8, 5, 9, 0, kMustPromote },
        { "white pawn promotes on rank 9", kWhite, 5, 8, 5, 9, 1, 0 },
    };
    for (const MoveCase& c : cases)
        EXPECT_EQ(b.CheckMove(c.side, c.ff, c.fr, c.tf, c.tr, c.promote), c.expected) << c.what;
}

TEST(ShogiBoardRules, Drops)
{
    ShogiBoard b;
    b.Clear();
    b.SetSquare(5, 5, kPawn);
    b.SetSquare(4, 5, kPromotedPawn);
    b.SetSquare(3, 7, kPawn | 16);
    // One of each suffices because CheckDrop only asks and spends nothing. Silver is left out for
    // the "not in hand" case.
    for (int kind : { kPawn, kKnight, kLance, kGold })
        b.SetHandCount(0, kind, 1);
    b.SetHandCount(1, kPawn, 1);
    // Only an own unpromoted pawn bars a second one: file 5 holds one, file 4 a promoted pawn and
    // file 3 white's pawn. The colour bit in code does not matter, as white's two cases pass it
    // with and without. Dead-end drops reuse kMustPromote, and a square off the board counts as
    // occupied.
    struct Case {
        const char* what;
        int side, tf, tr, code, expected;
    } cases[] = {
        { "pawn beside own pawn's file", kBlack, 6, 5, kPawn, 0 },
        { "second pawn in file", kBlack, 5, 3, kPawn, kSecondPawnInFile },
        { "file with a promoted pawn only", kBlack, 4, 3, kPawn, 0 },
        { "file with the other side's pawn", kBlack, 3, 3, kPawn, 0 },
        { "white second pawn", kWhite, 3, 3, kPawn | 16, kSecondPawnInFile },
        { "occupied", kBlack, 5, 5, kGold, kDropSquareOccupied },
        { "pawn on the last rank", kBlack, 6, 1, kPawn, kMustPromote },
        { "lance on the last rank", kBlack, 6, 1, kLance, kMustPromote },
        { "knight on rank 2", kBlack, 6, 2, kKnight, kMustPromote },
        { "knight on rank 3", kBlack, 6, 3, kKnight, 0 },
        { "white pawn on rank 9", kWhite, 6, 9, kPawn, kMustPromote },
        { "not in hand", kBlack, 6, 6, kSilver, kNotInHand },
        { "king", kBlack, 6, 6, kKing, kNotInHand },
        { "empty code", kBlack, 6, 6, 0, kNotInHand },
        { "promoted code", kBlack, 6, 6, kPromotedPawn, kNotInHand },
        { "off the board", kBlack, 6, 0, kGold, kDropSquareOccupied },
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.CheckDrop(c.side, c.tf, c.tr, c.code), c.expected) << c.what;
}

TEST(ShogiBoardApply, CapturesGoToHandUnpromoted)
{
    ShogiBoard b;
    b.Clear();
    b.SetSquare(5, 5, kRook);
    b.SetSquare(5, 3, kDragon | 16);
    b.SetSquare(5, 9, kKing);
    b.SetSquare(1, 1, kKing | 16);
    // The rook takes a white dragon and promotes in the same move. The dragon enters the hand as a
    // plain rook.
    EXPECT_EQ(b.ApplyCsaMove(0, Move(5, 5, 5, 3, kRook, 1), 1), 0);
    EXPECT_EQ(b.GetSquare(5, 3), kDragon);
    EXPECT_EQ(b.GetSquare(5, 5), 0);
    EXPECT_EQ(b.GetHandCount(0, kRook), 1);

    // A king taken adds nothing to the hand.
    EXPECT_EQ(b.ApplyBoardMove(1, 1, 1, 1, 2, 0), 0);
    // White's king has just stepped to 1, 2, so this silver can take it from 1, 3. The rook won
    // earlier must remain the only piece in hand.
    b.SetSquare(1, 3, kSilver);
    EXPECT_EQ(b.ApplyBoardMove(0, 1, 3, 1, 2, 0), 0);
    for (int kind = kPawn; kind <= kBishop; ++kind)
        EXPECT_EQ(b.GetHandCount(0, kind), kind == kRook ? 1 : 0);

    // A drop takes the colour of its side whatever the code says.
    EXPECT_EQ(b.ApplyCsaMove(0, Move(0, 0, 5, 5, kRook | 16), 1), 0);
    EXPECT_EQ(b.GetSquare(5, 5), kRook);
    EXPECT_EQ(b.GetHandCount(0, kRook), 0);
    // The drop above spent the only rook, so a second one is refused.
    EXPECT_EQ(b.ApplyDrop(0, 4, 4, kRook), kNotInHand);
}

TEST(ShogiBoardApply, OwnKingLeftAttacked)
{
    ShogiBoard b;
    b.Clear();
    b.SetSquare(5, 9, kKing);
    // The gold shields its king on 5, 9 from the white rook on 5, 1. Stepping to 4, 8 opens the
    // whole file.
    b.SetSquare(5, 8, kGold);
    b.SetSquare(5, 1, kRook | 16);
    b.SetSquare(1, 1, kKing | 16);
    const ShogiBoard before = b;

    // With a last argument of 1 the move is tried, found to expose the king and taken back.
    EXPECT_EQ(b.ApplyCsaMove(0, Move(5, 8, 4, 8), 1), kOwnKingAttacked);
    EXPECT_EQ(0, std::memcmp(b.Squares(), before.Squares(), 81));
    EXPECT_EQ(0, std::memcmp(b.Hands(), before.Hands(), 14));

    // With 0 the same code is returned but the move stands, so a nonzero result does not by itself
    // mean an unchanged board.
    EXPECT_EQ(b.ApplyCsaMove(0, Move(5, 8, 4, 8), 0), kOwnKingAttacked);
    EXPECT_EQ(b.GetSquare(4, 8), kGold);
    EXPECT_EQ(b.GetSquare(5, 8), 0);

    // A white pawn in front of the king attacks it (its move there would promote).
    ShogiBoard p;
    p.Clear();
    p.SetSquare(5, 9, kKing);
    p.SetSquare(5, 8, kPawn | 16);
    p.SetSquare(3, 9, kGold);
    EXPECT_EQ(p.CheckKingSafe(0), kOwnKingAttacked);
    // The gold's move does nothing about the pawn, so it is refused. Taking the pawn with the
    // king, next, ends the attack.
    EXPECT_EQ(p.ApplyCsaMove(0, Move(3, 9, 3, 8), 1), kOwnKingAttacked);
    EXPECT_EQ(p.ApplyCsaMove(0, Move(5, 9, 5, 8), 1), 0);
    EXPECT_EQ(p.GetHandCount(0, kPawn), 1);
    // A side without a king is safe.
    EXPECT_EQ(p.CheckKingSafe(1), 0);
}

TEST(ShogiBoardApply, RefusedRecordsChangeNothing)
{
    ShogiBoard b = Start();
    const ShogiBoard before = b;
    EXPECT_EQ(b.ApplyCsaMove(0, MoveRecord {}, 1), kNotAMove);
    EXPECT_EQ(b.ApplyCsaMove(0, Move(7, 7, 7, 5), 1), kCannotMoveThatWay);
    // A last argument of 0 only lets a move that exposes the king stand. Drops without the piece
    // in hand and moves of the other side's piece still change nothing.
    EXPECT_EQ(b.ApplyCsaMove(0, Move(0, 0, 5, 5, kPawn), 0), kNotInHand);
    EXPECT_EQ(b.ApplyCsaMove(16, Move(7, 7, 7, 6), 0), kOtherSidesPiece);
    EXPECT_EQ(0, std::memcmp(b.Squares(), before.Squares(), 81));
    EXPECT_EQ(0, std::memcmp(b.Hands(), before.Hands(), 14));
}

TEST(ShogiBoardRules, FindMovesToListsScanOrderAndForcedPromotions)
{
    ShogiBoard b;
    b.Clear();
    b.SetSquare(4, 2, kPawn);
    b.SetSquare(3, 3, kGold);
    b.SetSquare(4, 8, kRook);
    b.SetSquare(5, 3, kKnight);
    // An enemy piece on the target makes every arrival a capture, which must not keep a move off
    // the list.
    b.SetSquare(4, 1, kBishop | 16);
    MoveRecord list[ShogiBoard::kMaxMovesTo];
    // Both the pawn and the knight would be stuck on rank 1, so each is listed once, promoted, and
    // the count is 2 rather than 4.
    const int n = b.FindMovesTo(0, 4, 1, list);
    ASSERT_EQ(n, 2); // the gold is too far, the rook blocked by the pawn
    EXPECT_EQ(list[0], Move(4, 2, 4, 1, kPawn, 1));
    EXPECT_EQ(list[1], Move(5, 3, 4, 1, kKnight, 1));
    EXPECT_EQ(b.FindMovesTo(0, 4, 1), 2);

    MoveRecord one[2] = {};
    // The result is the full count even when the list has room for fewer, so a caller must not
    // read that many entries from a short list. Here only one is written.
    EXPECT_EQ(b.FindMovesTo(0, 4, 1, one, 1), 2);
    EXPECT_EQ(one[1], MoveRecord {});
}

} // namespace
} // namespace boardnet
