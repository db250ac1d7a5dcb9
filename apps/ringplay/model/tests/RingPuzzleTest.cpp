/*
 * Checks the rules of the puzzle without a window: how a touch turns the ring, what a level sets
 * up and how a clear is scored. Where the outcome must be exact, a case first calls SetupLevel and
 * then overwrites the random ring and the counters through the setters; the other order would lose
 * the prepared values. Expected numbers are written out instead of taken from the constants, so a
 * changed rule has to be changed here as well. Rings are compared as UTF-8 so that a failure
 * prints readable glyphs.
 */
#include "RingPuzzle.h"

#include "tivtest.h"
#include <gtest/gtest.h>

#include <string>

#include "codepage.h"

namespace {

using Outcome = RingPuzzle::TouchOutcome;

// One touch on a prepared ring: result is what TouchCell returns, after the whole ring that must
// follow, so a wrongly turned cell shows up too.
struct TouchCase {
    const char16_t* ring;
    int index;
    int result;
    const char16_t* after;
};

TEST(RingPuzzleTest, TouchCellTurnsBothNeighboursAroundTheRing)
{
    // The first three rows touch the middle and both ends, where the neighbour lies across the
    // join. The last two lie just outside the ring and must return 0 with nothing turned.
    const TouchCase cases[] = {
        { u"ウウウウウ", 2, 1, u"ウフウフウ" },
        { u"ウウウウウ", 0, 1, u"ウフウウフ" },
        { u"ウウウウウ", 4, 1, u"フウウフウ" },
        { u"フメウフメ", 1, 1, u"メメフフメ" }, // フ→メ and ウ→フ
        { u"メウメ", 1, 1, u"ウウウ" }, // メ wraps to ウ
        { u"ウAウ", 0, 1, u"ウAフ" }, // a foreign glyph never changes
        { u"ウウウウウ", 5, 0, u"ウウウウウ" },
        { u"ウウウウウ", -1, 0, u"ウウウウウ" },
    };
    for (const auto& c : cases) {
        RingPuzzle puzzle;
        puzzle.SetCells(c.ring);
        EXPECT_EQ(c.result, puzzle.TouchCell(c.index)) << tiv::test::Utf8(c.ring) << " @" << c.index;
        EXPECT_EQ(tiv::test::Utf8(c.after), tiv::test::Utf8(puzzle.CellText())) << tiv::test::Utf8(c.ring) << " @" << c.index;
        // The closing 0 must still stand after a touch, since Cells() gives a bare pointer.
        EXPECT_EQ(0, puzzle.Cells()[puzzle.CellCount()]);
    }
}

// The unsolved rows differ in the last or the first cell only, so a comparison that skips either
// end would fail.
TEST(RingPuzzleTest, IsSolvedWhenAllCellsMatchTheFirst)
{
    const std::pair<const char16_t*, bool> cases[] = {
        { u"ウウウ", true },
        { u"メメメメメメメメメメメメメメメメ", true },
        { u"ウウウウフ", false },
        { u"フウウウウ", false },
    };
    for (const auto& [ring, solved] : cases) {
        RingPuzzle puzzle;
        puzzle.SetCells(ring);
        EXPECT_EQ(solved, puzzle.IsSolved()) << tiv::test::Utf8(ring);
    }
}

TEST(RingPuzzleTest, LevelTableRowsAndSetUp)
{
    // A second copy of the level table on purpose: a slip in either one fails, and a wanted change
    // must be made in both.
    const int expected[kRingLevelCount][2] = {
        { 5, 1 },
        { 5, 1 },
        { 5, 2 },
        { 8, 1 },
        { 8, 2 },
        { 8, 4 },
        { 3, 1 },
        { 5, 4 },
        { 8, 3 },
        { 8, 6 },
        { 12, 2 },
        { 12, 4 },
        { 15, 2 },
        { 15, 8 },
        { 5, 4 },
        { 12, 4 },
        { 15, 5 },
        { 16, 6 },
        { 5, 5 },
        { 16, 20 },
    };
    // One puzzle goes through the levels in order, so each ring is also built over the cells of
    // the one before, including shorter rings after longer ones.
    RingPuzzle puzzle;
    for (int level = 0; level < kRingLevelCount; ++level) {
        ASSERT_TRUE(puzzle.SetupLevel(level));
        EXPECT_EQ(expected[level][0], puzzle.CellCount()) << level;
        EXPECT_EQ(level + expected[level][1] + 4, puzzle.Bonus()) << level;
        EXPECT_EQ(level, puzzle.Level());
        EXPECT_FALSE(puzzle.IsSolved()) << level;
        EXPECT_EQ(0, puzzle.Cells()[puzzle.CellCount()]);
        for (int i = 0; i < puzzle.CellCount(); ++i) {
            const char16_t c = puzzle.Cells()[i];
            EXPECT_TRUE(c == RingPuzzle::GlyphU || c == RingPuzzle::GlyphFu || c == RingPuzzle::GlyphMe);
        }
    }
    EXPECT_EQ(5, RingLevelTable[0].cells);
    // The loop ends on index 19, so the bonus is 19 + 20 + 4.
    EXPECT_EQ(43, puzzle.Bonus()); // level 20
}

// Index 6 has 3 cells and 1 scramble touch. The touch turns two cells and leaves the touched one,
// so the ring cannot be uniform.
TEST(RingPuzzleTest, SmallestLevelNeverStartsSolved)
{
    RingPuzzle puzzle;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(puzzle.SetupLevel(6));
        ASSERT_EQ(3, puzzle.CellCount());
        ASSERT_FALSE(puzzle.IsSolved());
    }
}

TEST(RingPuzzleTest, LevelOutsideTableChangesNothing)
{
    RingPuzzle puzzle;
    // Sets up a valid level first, so there is a ring and a level number that a refused call could
    // spoil.
    ASSERT_TRUE(puzzle.SetupLevel(2));
    const std::u16string before = puzzle.CellText();
    EXPECT_FALSE(puzzle.SetupLevel(20));
    EXPECT_FALSE(puzzle.SetupLevel(-1));
    EXPECT_EQ(before, puzzle.CellText());
    EXPECT_EQ(2, puzzle.Level());
    // Index 20 is one past the table, so the result must be the default one with both points 0.
    const RingResult none = puzzle.ScoreLevelClear(20);
    EXPECT_EQ(0, none.clearPoints);
    EXPECT_EQ(0, none.bonusPoints);
}

TEST(RingPuzzleTest, NewGameResetsCountersButKeepsHighScore)
{
    RingPuzzle puzzle;
    puzzle.SetHighScore(5000);
    puzzle.SetupLevel(0);
    puzzle.SetScore(900);
    puzzle.SetTouchesLeft(3);
    // Only level 0 starts a new game, so the score of 900 and the 3 touches must survive this
    // call.
    puzzle.SetupLevel(1); // next level carries over
    EXPECT_EQ(900, puzzle.Score());
    EXPECT_EQ(3, puzzle.TouchesLeft());
    puzzle.SetupLevel(0);
    EXPECT_EQ(0, puzzle.Score());
    EXPECT_EQ(10, puzzle.TouchesLeft());
    EXPECT_EQ(0, puzzle.GameClearPoints());
    EXPECT_TRUE(puzzle.RecordNoteText().empty());
    EXPECT_EQ(5000, puzzle.HighScore());

    // The window's reset before the first game: an empty ring and every counter 0.
    puzzle.SetScore(700);
    // Before this call the level 0 set-up has left 5 cells, bonus 5 and 10 touches, so the zeros
    // below come from the reset.
    puzzle.ResetGame();
    EXPECT_EQ(0, puzzle.CellCount());
    EXPECT_EQ(0, puzzle.Cells()[0]);
    EXPECT_EQ(0, puzzle.Level());
    EXPECT_EQ(0, puzzle.Bonus());
    EXPECT_EQ(0, puzzle.TouchesLeft());
    EXPECT_EQ(0, puzzle.Score());
    EXPECT_EQ(5000, puzzle.HighScore());
}

// One touch at cell 2 of this ring solves it.
const char16_t* const kOneAway = u"ウメウメウ";

// One PlayTouch with the counters before and after it. record tells whether the note must be set,
// and gameClear is 0 except after the last level.
struct PlayCase {
    const char* name;
    int level;
    const char16_t* ring;
    int index;
    int touchesBefore;
    int bonusBefore;
    int scoreBefore;
    int highBefore;
    Outcome outcome;
    int touchesAfter;
    int bonusAfter;
    int scoreAfter;
    int highAfter;
    bool record;
    int gameClear;
};

TEST(RingPuzzleTest, PlayTouchCountsClearsAndScores)
{
    // A clear adds touches by the level's table row, not by the ring in play. The level 5 row has
    // 8 cells and 2 scramble touches, so 2 + 5 + 5 = 12 touches, and the score is 1000 + 500 + 25
    // = 1525.
    const PlayCase cases[] = {
        { "plain touch", 0, u"ウウフウウ", 0, 10, 5, 0, 0, Outcome::Continue, 9, 4, 0, 0, false, 0 },
        { "key beyond ring", 0, u"ウウフウウ", 5, 10, 5, 0, 0, Outcome::Continue, 9, 4, 0, 0, false, 0 },
        { "negative key", 0, u"ウウフウウ", -3, 10, 5, 0, 0, Outcome::Continue, 9, 4, 0, 0, false, 0 },
        { "last touch", 0, u"ウウフウウ", 0, 1, 0, 0, 0, Outcome::GameOver, 0, 0, 0, 0, false, 0 },
        { "level 1 bonus clear", 0, kOneAway, 2, 10, 3, 0, 0, Outcome::LevelCleared, 18, 3, 175, 175, true,
            0 },
        { "plain clear", 0, kOneAway, 2, 10, 0, 0, 0, Outcome::LevelCleared, 18, 0, 100, 100, true, 0 },
        { "clear on last touch", 0, kOneAway, 2, 1, 0, 0, 0, Outcome::LevelCleared, 9, 0, 100, 100, true, 0 },
        { "equal high score", 0, kOneAway, 2, 10, 3, 0, 175, Outcome::LevelCleared, 18, 3, 175, 175, false,
            0 },
        { "level 5 clear", 4, kOneAway, 2, 2, 1, 1000, 9000, Outcome::LevelCleared, 12, 1, 1525, 9000, false,
            0 },
        // (16 + 20) / 2 + 5 = 23 added, then 27 × 100 game-clear points
        { "level 20 clear", 19, kOneAway, 2, 4, 2, 20000, 20000, Outcome::GameComplete, 27, 2, 24750, 24750,
            true, 2700 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RingPuzzle puzzle;
        puzzle.SetHighScore(c.highBefore);
        // Level 0 goes first to zero the counters and the note, as a later level keeps them. The
        // high score is set before it because no set-up touches it.
        puzzle.SetupLevel(0);
        if (c.level != 0) puzzle.SetupLevel(c.level);
        puzzle.SetCells(c.ring);
        puzzle.SetTouchesLeft(c.touchesBefore);
        puzzle.SetBonus(c.bonusBefore);
        puzzle.SetScore(c.scoreBefore);

        EXPECT_EQ(c.outcome, puzzle.PlayTouch(c.index));
        EXPECT_EQ(c.touchesAfter, puzzle.TouchesLeft());
        EXPECT_EQ(c.bonusAfter, puzzle.Bonus());
        EXPECT_EQ(c.scoreAfter, puzzle.Score());
        EXPECT_EQ(c.highAfter, puzzle.HighScore());
        // Compares the text, so an empty note counts as no record.
        EXPECT_EQ(c.record, puzzle.RecordNoteText() == RingPuzzle::RecordNote);
        EXPECT_EQ(c.gameClear, puzzle.GameClearPoints());
    }
}

TEST(RingPuzzleTest, ClearStoresResultOfItsLevel)
{
    RingPuzzle puzzle;
    puzzle.SetupLevel(0);
    // Touching cell 2 turns cells 1 and 3 from メ to ウ, which makes all five alike.
    puzzle.SetCells(kOneAway);
    puzzle.SetBonus(3);
    ASSERT_EQ(Outcome::LevelCleared, puzzle.PlayTouch(2));
    EXPECT_TRUE(puzzle.LastClearHadBonus());
    EXPECT_EQ(100, puzzle.Result(0).clearPoints);
    EXPECT_EQ(75, puzzle.Result(0).bonusPoints);

    puzzle.SetupLevel(1);
    // The 10 starting touches plus (5 + 1) / 2 + 5 = 8 for the clear; the solving touch cost
    // nothing.
    EXPECT_EQ(18, puzzle.TouchesLeft());
    EXPECT_EQ(1 + 1 + 4, puzzle.Bonus());
    puzzle.SetCells(kOneAway);
    puzzle.SetBonus(0);
    ASSERT_EQ(Outcome::LevelCleared, puzzle.PlayTouch(2));
    EXPECT_FALSE(puzzle.LastClearHadBonus());
    EXPECT_EQ(200, puzzle.Result(1).clearPoints);
    EXPECT_EQ(0, puzzle.Result(1).bonusPoints);
    // The second clear must not overwrite the first level's entry.
    EXPECT_EQ(100, puzzle.Result(0).clearPoints);
    // 100 + 75 from the first level and 200 from the second.
    EXPECT_EQ(375, puzzle.Score());
}

// Calls the scoring directly: a bonus below 0 must count as 0 and not take 100 points off, while
// the touches are still added.
TEST(RingPuzzleTest, NegativeBonusScoresNothing)
{
    RingPuzzle puzzle;
    puzzle.SetupLevel(0);
    puzzle.SetBonus(-4);
    const RingResult result = puzzle.ScoreLevelClear(0);
    EXPECT_EQ(100, result.clearPoints);
    EXPECT_EQ(0, result.bonusPoints);
    EXPECT_EQ(18, puzzle.TouchesLeft());
}

} // namespace
