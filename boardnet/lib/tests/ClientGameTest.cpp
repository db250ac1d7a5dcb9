// Game set-up, move lines, clocks and the end of a game, without a connection.
#include "BoardNetClient.h"
#include "MoveLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace boardnet {
namespace {

// Drives the game logic of BoardNetClient directly, with no server or callbacks: SetUpGame lays
// out board, clocks and sides, ApplyMoveLine plays one numbered line, and SettleGame turns a
// result word into an outcome for the own side. The own name is set before any game, since it
// decides which side is the own one. The tick stands still, so the time used comes only from the
// seconds in the lines. A new SetUpGame replaces the game before it, which lets one test play
// several.
std::uint32_t g_tick = 1000;
std::uint32_t Tick()
{
    return g_tick;
}

class Game : public ::testing::Test {
protected:
    void SetUp() override { client.SetOwnName("taro"); }
    void Start(const char* time, const char* handy = "HIRATE", const char* black = "taro",
        const char* white = "jiro")
    {
        client.SetUpGame(77, black, white, time, handy, nullptr);
    }
    std::string Kifu(int i)
    {
        // Zeroed, so an index without an entry reads as an empty string.
        char entry[16] = {};
        client.GetKifu(i, entry);
        return entry;
    }
    BoardNetClient client { &Tick };
};

TEST_F(Game, EvenGameWithLongTime)
{
    Start("30");
    const NPGameConditions& c = client.Conditions();
    EXPECT_STREQ(c.gameId, "77");
    EXPECT_EQ(c.mainTime, 1800);
    EXPECT_EQ(c.byoyomi, 60);
    EXPECT_EQ(c.whiteMainTime, 1800);
    EXPECT_EQ(c.ownIsBlack, 1);
    EXPECT_EQ(c.ownMovesFirst, 1);
    EXPECT_EQ(client.Remaining(0), 1800);
    EXPECT_EQ(client.SideToMove(), 0);
    // Board as the host reads it: rank 1 first, file 1 first within a rank.
    EXPECT_EQ(client.Position().board[(9 - 1) * 9 + (5 - 1)], 8); // black king on 5九
    // A white piece has the black piece's code plus 16, so the lance, 5, is stored as 21.
    EXPECT_EQ(client.Position().board[(1 - 1) * 9 + (1 - 1)], 5 + 16); // white lance on 1一
    EXPECT_EQ(client.Position().board[(7 - 1) * 9 + (2 - 1)], 1); // black pawn on 2七

    ASSERT_EQ(client.ApplyMoveLine("1,+7776FU,3"), 0);
    EXPECT_EQ(client.GetKifuCount(), 1);
    EXPECT_EQ(client.Remaining(0), 1797);
    EXPECT_EQ(client.SideToMove(), 1);
    EXPECT_EQ(Kifu(0), "+7776FU,T3");
    EXPECT_STREQ(client.Position().lastMove, "+7776FU,T3");
}

TEST_F(Game, ReserveTimeIsSpentOnlyBeyondByoyomi)
{
    Start("S2");
    EXPECT_EQ(client.Remaining(0), 60);
    // Only the part beyond the 30 s byoyomi is taken off: 60 - (45 - 30) = 45. White's 20 s below
    // cost nothing.
    ASSERT_EQ(client.ApplyMoveLine("1,+7776FU,45"), 0);
    EXPECT_EQ(client.Remaining(0), 45);
    ASSERT_EQ(client.ApplyMoveLine("2,-3334FU,20"), 0);
    EXPECT_EQ(client.Remaining(1), 60);
    ASSERT_EQ(client.ApplyMoveLine("3,+2726FU,99,7"), 0); // the fourth field wins
    EXPECT_EQ(client.Remaining(0), 7);
    // 500 - 30 = 470 s exceed the 60 left, so the clock stops at 0.
    ASSERT_EQ(client.ApplyMoveLine("4,-4132KI,500"), 0);
    EXPECT_EQ(client.Remaining(1), 0); // never below 0
}

struct RefusedLine {
    const char* line;
    int result;
};

class RefusedLines : public Game, public ::testing::WithParamInterface<RefusedLine> { };

TEST_P(RefusedLines, ChangeNoGameState)
{
    Start("15");
    ASSERT_EQ(client.ApplyMoveLine("1,+7776FU,3"), 0);
    const NPPositionRecord before = client.Position();
    EXPECT_EQ(client.ApplyMoveLine(GetParam().line), GetParam().result);
    EXPECT_EQ(client.GetKifuCount(), 1);
    EXPECT_EQ(client.SideToMove(), 1);
    EXPECT_EQ(client.Remaining(1), 900);
    EXPECT_EQ(0, std::memcmp(before.board, client.Position().board, sizeof before.board));
    // A line with too few fields or the wrong number is dropped before the position is touched.
    // The other refusals show the line there with status 3, though board, record, turn and clock
    // stay as they were.
    if (GetParam().result == kMoveLineTooShort || GetParam().result == kMoveNumberNotNext) {
        EXPECT_STREQ(client.Position().lastMove, before.lastMove);
        EXPECT_EQ(client.Position().status, 0);
    } else {
        EXPECT_EQ(client.Position().status, 3); // the refused line shows in the position
    }
}

// White's move 2 is due in each case. The text errors include a rank of 0, a letter for a digit,
// an unknown or missing piece name, and a pawn called KI. The last two lines are well formed but
// fail on the board: a pawn moving two squares, and a drop with no pawn in hand.
INSTANTIATE_TEST_SUITE_P(Lines, RefusedLines,
    ::testing::Values(RefusedLine { "2,-3334FU", kMoveLineTooShort },
        RefusedLine { "3,-3334FU,1", kMoveNumberNotNext }, RefusedLine { "2,-3330FU,1", kMoveTextInvalid },
        RefusedLine { "2,-333AFU,1", kMoveTextInvalid }, RefusedLine { "2,-0A34FU,1", kMoveTextInvalid },
        RefusedLine { "2,-3334XX,1", kMoveTextInvalid }, RefusedLine { "2,-3334KI,1", kMoveTextInvalid },
        RefusedLine { "2,-3334,1", kMoveTextInvalid }, RefusedLine { "2,-3335FU,1", -3 },
        RefusedLine { "2,-0055FU,1", -11 }));

TEST_F(Game, PromotedNameOnAnUnpromotedPieceIsAPromotion)
{
    Start("15");
    for (const char* line : { "1,+7776FU,1", "2,-3334FU,1", "3,+8822UM,1" })
        ASSERT_EQ(client.ApplyMoveLine(line), 0) << line;
    // The line names the piece as it stands after the move: the bishop from 88 arrives as UM, so
    // it promotes while taking the bishop on 22.
    EXPECT_EQ(client.Position().board[(2 - 1) * 9 + (2 - 1)], 15); // black horse on 2二
    EXPECT_EQ(client.Position().hands[6], 1); // black holds a bishop
}

TEST_F(Game, HandicapGameStartsWithWhite)
{
    Start("15", "KAKU", "jiro", "taro");
    EXPECT_EQ(client.Conditions().handicapType, 3);
    EXPECT_EQ(client.Conditions().ownIsBlack, 0);
    EXPECT_EQ(client.Conditions().ownMovesFirst, 1);
    EXPECT_TRUE(client.IsOwnTurn());
    // Same handicap with the sides swapped: white still starts, so the own side, now black, has to
    // wait.
    Start("15", "KAKU", "taro", "jiro");
    EXPECT_EQ(client.Conditions().ownMovesFirst, 0);
    EXPECT_FALSE(client.IsOwnTurn());
}

TEST_F(Game, RestartReplaysItsMoves)
{
    // The line numbered 9 is out of order and is skipped without ending the replay, so four lines
    // give three moves. The clocks come from the fourth fields.
    const std::vector<std::string> kifu { "1,+7776FU,2,898", "2,-3334FU,4,896", "9,+2726FU,1",
        "3,+2726FU,1,880" };
    client.SetUpGame(5, "taro", "jiro", "15", "HIRATE", &kifu);
    EXPECT_EQ(client.GetKifuCount(), 3);
    EXPECT_EQ(client.Remaining(0), 880);
    EXPECT_EQ(client.Remaining(1), 896);
}

TEST_F(Game, SettlementByResultWordAndSide)
{
    Start("15");
    EXPECT_EQ(client.SettleGame("BLACK_LOSE,TIMEOUT"), kOwnLoss);
    EXPECT_EQ(client.Position().endReason, 6);
    EXPECT_EQ(client.SettleGame("WHITE_LOSE,RESIGN"), kOpponentLost);
    EXPECT_EQ(client.SettleGame("DRAW,FOUL"), kDraw);
    EXPECT_EQ(client.Position().endReason, 8);
    EXPECT_EQ(client.SettleGame("WHITE_SUSPENDED,TROUBLE"), kOpponentSuspended);
    EXPECT_EQ(client.Position().status, 5);
    EXPECT_EQ(client.SettleGame("BLACK_SUSPENDED,BUTTON"), kOwnSuspended);
    // Without a known word before the comma the outcome is kSettledOther, even when a reason
    // follows.
    EXPECT_EQ(client.SettleGame("ABANDONED"), kSettledOther);
    EXPECT_EQ(client.SettleGame(",RESIGN"), kSettledOther);
    // With the own side white, a loss for black is the opponent's.
    Start("15", "HIRATE", "jiro", "taro");
    EXPECT_EQ(client.SettleGame("BLACK_LOSE,JUDGE"), kOpponentLost);
}

TEST_F(Game, RecordOfMovesRefusesMovesPastItsCapacity)
{
    Start("30");
    // Four king moves bring the board back to where it was, so the cycle can repeat until the
    // record is full.
    static const char* kShuffle[] = { "+5958OU", "-5152OU", "+5859OU", "-5251OU" };
    for (int n = 1; n <= BoardNetClient::kMaxMoves; ++n) {
        const std::string line = std::to_string(n) + "," + kShuffle[(n - 1) % 4] + ",1";
        ASSERT_EQ(client.ApplyMoveLine(line), 0) << line;
    }
    // 1025 is the next number and the move fits the cycle, so only the full record can refuse it.
    EXPECT_EQ(client.ApplyMoveLine("1025,+5958OU,1"), kMoveRecordFull);
    EXPECT_EQ(client.GetKifuCount(), BoardNetClient::kMaxMoves);
    // An entry longer than 15 bytes is cut, never overruns.
    Start("30");
    ASSERT_EQ(client.ApplyMoveLine("1,+7776FU,2147483647"), 0);
    // "+7776FU,T" takes 9 bytes, which leaves room for 6 of the 10 digits before the terminator.
    EXPECT_EQ(Kifu(0), "+7776FU,T214748");
}

TEST(ScanMoveLine, ReadsLikeTheLineFormat)
{
    EXPECT_EQ(ScanMoveLine("12,+7776FU,3,597").count, 4);
    EXPECT_EQ(ScanMoveLine("12,+7776FU,3").count, 3);
    // Counting stops at the first field that cannot be read, so the 3 after the empty field is not
    // counted.
    EXPECT_EQ(ScanMoveLine("12,,3").count, 1);
    EXPECT_EQ(ScanMoveLine("x").count, 0);
    // A leading blank is skipped, seconds too large for an int are held at its maximum, and a
    // negative rest is kept.
    const MoveLineFields f = ScanMoveLine(" 7,-0055KA,99999999999,-4");
    EXPECT_EQ(f.number, 7);
    EXPECT_EQ(f.text, "-0055KA");
    EXPECT_EQ(f.seconds, 2147483647);
    EXPECT_EQ(f.rest, -4);
}

} // namespace
} // namespace boardnet
