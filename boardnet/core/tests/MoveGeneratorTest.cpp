#include "MoveGenerator.h"
#include "ShogiBoard.h"

#include "tivtest.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace boardnet {
namespace {

TEST(MoveGenerator, PerftFromTheStartingPosition)
{
    ShogiBoard b;
    b.SetupHandicap(0);
    EXPECT_EQ(Perft(b, 0, 1), 30u);
    EXPECT_EQ(Perft(b, 0, 2), 900u);
    EXPECT_EQ(Perft(b, 0, 3), 25470u);
    EXPECT_EQ(Perft(b, 0, 4), 719731u);
}

TEST(MoveGenerator, HandicapGameWhiteMovesFirst)
{
    ShogiBoard b;
    b.SetupHandicap(6); // two-piece handicap: white has no rook and bishop
    MoveRecord moves[kMaxLegalMoves];
    const int n = GenerateLegalMoves(b, 1, moves, kMaxLegalMoves);
    for (int i = 0; i < n; ++i)
        EXPECT_NE(PieceKindOf(b.GetSquare(moves[i].fromFile, moves[i].fromRank)), kRook);
    EXPECT_GT(n, 0);
}

// The quick attack test must agree with the rule-based count of FindMovesTo on any position.
TEST(MoveGenerator, AttackTestAgreesWithFindMovesTo)
{
    std::mt19937 rng(tiv::test::Seed());
    const int kinds[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15 };
    for (int round = 0; round < 300; ++round) {
        ShogiBoard b;
        b.Clear();
        for (int i = 0; i < 81; ++i) {
            if (rng() % 3 != 0) continue;
            const int code = kinds[rng() % 14] | ((rng() & 1) ? 16 : 0);
            b.SetSquare(9 - i % 9, i / 9 + 1, code);
        }
        for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r)
                for (int side : { 0, 1 }) {
                    const int code = b.GetSquare(f, r);
                    if (code != 0 && (code & 16) == (side ? 16 : 0))
                        continue; // a piece never moves onto its own side's piece
                    ASSERT_EQ(b.IsAttacked(f, r, side), b.FindMovesTo(side, f, r) > 0)
                        << "square " << f << r << " side " << side << " round " << round;
                }
    }
}

} // namespace
} // namespace boardnet
