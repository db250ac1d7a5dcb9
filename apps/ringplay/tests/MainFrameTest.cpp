/*
 * Plays the whole game through its window: keys and routing keys go in through the shell harness,
 * and the events that come out are compared with the expected lines in order. Rings are random, so
 * a test reads the ring from the frame's puzzle and works out scores from the number of touches it
 * needed. The transcript is cleared before each input, so a result holds only what that input
 * caused. The settings file outlasts a test, so it is removed before each one to make the high
 * score start at 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MainApp.h"
#include "MainFrame.h"
#include "ReadingOptions.h"
#include "RingTestSupport.h"
#include "tivharness.h"
#include "tivshellmsg.h"
#include "tivtest.h"

using tiv::test::Utf8;

namespace {

const std::u16string kIniPath = u"\\flashdisk\\program\\RingPlay.ini";
const std::u16string kLogPath = u"\\flashdisk\\program\\ringplay_dbg.txt";
const std::string kSounds = "sound: \\flashdisk\\program\\";

// Holds one app and one harness per test. Start must come first, since the helpers below reach
// into the running frame.
class RingPlayTest : public ::testing::Test {
protected:
    // The device root is shared by the tests of this executable.
    void SetUp() override { std::remove(ResolveDevicePath(kIniPath).c_str()); }
    void Start()
    {
        ASSERT_TRUE(h.Start(app, u"RingPlay"));
        ASSERT_NE(app.Frame(), nullptr);
    }
    // Dereferences the app's frame, so it may be used only after Start and before the window
    // closes; Running can be asked after that.
    CMainFrame& Frame() { return *app.Frame(); }
    bool Running() { return h.Shell().RegisteredFrame() != nullptr; }

    // Events of the keys alone.
    std::vector<std::string> After(const char* keys)
    {
        h.ClearTranscript();
        EXPECT_TRUE(h.Keys(keys)) << keys;
        return h.ConsoleLines();
    }
    // Cells count from 0. A number beyond the ring is allowed and is how the tests spend touches
    // without turning anything.
    std::vector<std::string> AfterRoute(unsigned cell)
    {
        h.ClearTranscript();
        h.Route(cell);
        return h.ConsoleLines();
    }
    // Returns a copy, so a ring taken before some keys can be compared with the one after them.
    std::u16string Ring() { return Frame().Puzzle().CellText(); }
    std::string Ini() { return ringtest::ReadDeviceFile(kIniPath); }

    // Plays the solving touches of the ring; the events of the last (clearing) one.
    std::vector<std::string> Solve(int* touchCount = nullptr)
    {
        // Worked out once from the ring as it stands, so the game screen must be up and no other
        // touch may come between.
        const std::vector<int> touches = ringtest::SolvingTouches(Ring());
        EXPECT_FALSE(touches.empty());
        // Includes the clearing touch, which is free, so callers charge touches - 1.
        if (touchCount) *touchCount = static_cast<int>(touches.size());
        std::vector<std::string> last;
        for (int cell : touches)
            last = AfterRoute(static_cast<unsigned>(cell));
        return last;
    }

    // Declared before the harness and so destroyed after it: the app outlives the harness it was
    // started in.
    CMainApp app;
    tiv::ShellHarness h;
};

using Lines = std::vector<std::string>;

std::string Shown(const std::string& text)
{
    return "braille: " + text;
}
std::string Spoken(const std::string& text)
{
    return "speech: " + text;
}
// An announced line gives two events, braille first and then speech, and the order is part of the
// check.
Lines Line(const std::string& text)
{
    return { Shown(text), Spoken(text) };
}
// What a refused key gives: a beep and no text.
const Lines kBeep = { "beep: 32" };

} // namespace

// The start screen has two lines, and the rows run in one session, so each expects the position
// the row before left. Moving past either end beeps and stays.
TEST_F(RingPlayTest, StartScreenLinesAndKeys)
{
    Start();
    EXPECT_EQ(h.ConsoleLines(), Line("スペースで開始"));
    struct Row {
        const char* keys;
        Lines events;
    } rows[] = {
        { "sp+4", Line("ハイスコア 0") }, { "sp+4", kBeep }, { "down", kBeep },
        { "sp+1", Line("スペースで開始") }, { "up", kBeep }, { "sp+4-5-6", Line("ハイスコア 0") },
        { "sp+1-2-3", Line("スペースで開始") }, { "sp+1-2", kBeep }, { "sp+4-5", kBeep }, { "ent", kBeep },
        { "sp+1-3-4", {} }, // 58: taken, nothing happens
        { "1-2", {} }, // outside the table
    };
    for (const Row& r : rows)
        EXPECT_EQ(After(r.keys), r.events) << r.keys;
}

TEST_F(RingPlayTest, LevelOneToABonusClearAndTheHighScoreWrittenAtClose)
{
    Start();
    // SetUp removed the file, so this line can only come from the start of the program.
    EXPECT_NE(Ini().find("HIGHSCORE=0"), std::string::npos) << "written back at creation";

    Lines start = After("sp");
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(start[0], Shown(Utf8(Ring())));
    EXPECT_EQ(Ring().size(), 5u);
    EXPECT_EQ(start[1], kSounds + "start.wav");
    EXPECT_EQ(start[2], Spoken("レベル 1 スタート"));

    int touches = 0;
    // The ring stays solved after this until the next level is set up, so it can still be read
    // below.
    Lines cleared = Solve(&touches);
    ASSERT_LE(touches, 5);
    // Level 1 starts with bonus 5. If two touches solve it, the first costs one, which leaves 4
    // and a score of 100 + 4 × 25 = 200.
    const int bonusLeft = 5 - (touches - 1);
    // Any of the three glyphs may fill the solved ring, not just the start glyph, so it is taken
    // from the ring itself.
    const std::u16string solved(5, Ring()[0]);
    const long score = 100 + bonusLeft * 25;
    ASSERT_EQ(cleared.size(), 5u);
    EXPECT_EQ(cleared[0], kSounds + "button.wav");
    EXPECT_EQ(cleared[1], Shown(Utf8(solved)));
    EXPECT_EQ(cleared[2], kSounds + "clear_great.wav");
    EXPECT_EQ(cleared[3], Shown("レベル 1 ボーナスクリア"));
    EXPECT_EQ(Frame().GetScreen(), CMainFrame::ScreenLevelClear);

    EXPECT_EQ(After("sp+4"), Line("スコア " + std::to_string(score) + " 記録更新"));
    EXPECT_EQ(After("sp+4"), Line("クリア 100"));
    EXPECT_EQ(After("sp+4"), Line("ボーナス " + std::to_string(bonusLeft * 25)));
    EXPECT_EQ(After("sp+4"), kBeep);
    // 10 at the start, less the charged touches, plus 8 for clearing level 1; two touches give 17.
    EXPECT_EQ(Frame().Puzzle().TouchesLeft(), 10 - (touches - 1) + 8);
    EXPECT_NE(Ini().find("HIGHSCORE=0"), std::string::npos) << "a new record waits for the close";

    Lines next = After("sp");
    ASSERT_EQ(next.size(), 3u);
    EXPECT_EQ(next[2], Spoken("レベル 2 スタート"));
    EXPECT_EQ(Frame().Puzzle().Level(), 1);

    // The quit question: cancelled first, then answered yes.
    Lines asked = After("sp+1-3-5-6");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], Spoken("終了しますか？ はい"));
    Lines cancelled = After("sp+1-5");
    // The third event puts the ring back on the display that the question had taken over.
    ASSERT_EQ(cancelled.size(), 3u);
    EXPECT_EQ(cancelled[0], Shown("キャンセル"));
    EXPECT_EQ(cancelled[1], Spoken("キャンセル"));
    EXPECT_EQ(cancelled[2], Shown(Utf8(Ring())));
    EXPECT_TRUE(Running());
    // Two keys in one string: the first asks the question again, the second answers yes and closes
    // the window.
    After("sp+1-3-5-6 1-3-4-5-6");
    EXPECT_FALSE(Running());
    EXPECT_NE(Ini().find("HIGHSCORE=" + std::to_string(score)), std::string::npos) << Ini();
}

// Spends the 10 starting touches with keys outside the ring, 4 + 5 + 1, so the ring stays as it
// was and only the counters move.
TEST_F(RingPlayTest, TouchesBeyondTheRingRunOutToAGameOver)
{
    Start();
    After("sp");
    const std::u16string ring = Ring();
    const char16_t startGlyph = Frame().Puzzle().StartGlyph();
    // Five ring cells and 12 blanks put the start glyph in the 18th cell.
    const std::string hinted = Utf8(ring + std::u16string(12, u' ') + startGlyph);

    // Four touches leave bonus 1: the plain ring.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(AfterRoute(20), (Lines { kSounds + "button.wav", Shown(Utf8(ring)) })) << i;

    // Status and back to the same ring.
    EXPECT_EQ(After("sp"), Line("残り 6 ボーナス 1"));
    EXPECT_EQ(After("sp+4"), Line("レベル 1"));
    // The blank at the end comes before the record note, which is empty here; with a record the
    // same line ends in 記録更新.
    EXPECT_EQ(After("sp+4"), Line("スコア 0 "));
    EXPECT_EQ(After("sp+4"), Line("ハイスコア 0"));
    // Space goes back to the game from whichever status line is showing, and the ring comes after
    // the announcement so that it is what remains on the display.
    EXPECT_EQ(After("sp"), (Lines { Shown("ゲーム再開"), Spoken("ゲーム再開"), Shown(Utf8(ring)) }));

    // On the ring only first and last stay; previous and next beep.
    EXPECT_EQ(After("sp+1"), kBeep);
    EXPECT_EQ(After("down"), kBeep);
    EXPECT_EQ(After("sp+1-2-3"), Lines { Shown(Utf8(ring)) });
    EXPECT_EQ(After("sp+4-5-6"), Lines { Shown(Utf8(ring)) });

    // Bonus spent: the 18th cell shows the start glyph, and the log keeps each line.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(AfterRoute(5), (Lines { kSounds + "button.wav", Shown(hinted) })) << i;
    EXPECT_EQ(Ring(), ring);
    // The tenth touch takes the last one left, 1 to 0. The ring is not shown again, as the game
    // over line takes its place.
    Lines over = AfterRoute(static_cast<unsigned>(-1));
    EXPECT_EQ(over,
        (Lines { kSounds + "button.wav", kSounds + "game_over.wav", Shown("ゲームオーバー"),
            Spoken("ゲームオーバー") }));
    EXPECT_EQ(After("sp+4"), Line("スコア 0 "));
    EXPECT_EQ(After("sp+4"), Line("ハイスコア 0"));

    // The log begins with an empty line and holds only the five rings shown with the start glyph,
    // not the four plain ones.
    std::string log = ringtest::ReadDeviceFile(kLogPath);
    std::u16string expected = u"\r\n";
    for (int i = 0; i < 5; ++i)
        expected += ring + std::u16string(12, u' ') + startGlyph + u"\r\n";
    // Compares raw bytes, two per character with the low byte first, as the log writes them.
    EXPECT_EQ(log, std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));

    // Routing keys off the game screen do nothing; space goes back to the start.
    EXPECT_EQ(AfterRoute(1), Lines {});
    EXPECT_EQ(After("sp"), Line("スペースで開始"));
    EXPECT_EQ(After("sp+4"), Line("ハイスコア 0"));
}

// Five touches outside the ring take the bonus from 5 to 0 and the touches from 10 to 5, and leave
// the ring alone.
TEST_F(RingPlayTest, PlainClearAfterTheBonusRanOut)
{
    Start();
    After("sp");
    for (int i = 0; i < 5; ++i)
        AfterRoute(30);
    ASSERT_EQ(Frame().Puzzle().Bonus(), 0);
    int touches = 0;
    Lines cleared = Solve(&touches);
    // Five touches are left and the solving one is free, so up to five can be played before a game
    // over.
    ASSERT_LE(touches, 5);
    ASSERT_GE(cleared.size(), 4u);
    EXPECT_EQ(cleared[2], kSounds + "clear_normal.wav");
    EXPECT_EQ(cleared[3], Shown("レベル 1 クリア"));
    // Jumps to the last line first and then walks back, so the three lines are read in reverse.
    EXPECT_EQ(After("sp+4-5-6"), Line("ボーナス 0"));
    EXPECT_EQ(After("sp+1"), Line("クリア 100"));
    EXPECT_EQ(After("sp+1"), Line("スコア 100 記録更新"));
    EXPECT_EQ(Frame().Puzzle().TouchesLeft(), 5 - (touches - 1) + 8);
}

TEST_F(RingPlayTest, LastLevelClearedShowsTheGameClearAndCloses)
{
    Start();
    After("sp");
    RingPuzzle& puzzle = Frame().Puzzle();
    // Changes the puzzle under the open game screen. A level other than 0 keeps the counters, so
    // touches and score are set after it.
    puzzle.SetupLevel(19);
    // Three touches of a cell cancel out, so 16 cells can be solved with at most two each, 32 in
    // all, well within 60.
    puzzle.SetTouchesLeft(60);
    puzzle.SetScore(5000);
    int touches = 0;
    Lines cleared = Solve(&touches);
    ASSERT_FALSE(cleared.empty());
    EXPECT_EQ(Frame().GetScreen(), CMainFrame::ScreenAllClear);
    const int bonus = 43 - (touches - 1);
    // The clear adds 18 + 5 = 23 touches before they are turned into points. With 11 touches
    // played that is 60 - 10 + 23 = 73, worth 7300.
    const long touchesLeft = 60 - (touches - 1) + (16 + 20) / 2 + 5;
    const long score = 5000 + 2000 + bonus * 25 + touchesLeft * 100;
    Lines expected[] = {
        Line("スコア " + std::to_string(score) + " 記録更新"),
        Line("クリア 2000"),
        Line("ボーナス " + std::to_string(bonus * 25)),
        Line("ゲームクリア " + std::to_string(touchesLeft * 100)),
        Line("ハイスコア " + std::to_string(score)),
    };
    ASSERT_EQ(cleared.back(), Spoken("全レベルクリア"));
    for (const Lines& line : expected)
        EXPECT_EQ(After("sp+4"), line);
    // No question on the all-clear screen.
    After("sp+1-3-5-6");
    EXPECT_FALSE(Running());
    EXPECT_NE(Ini().find("HIGHSCORE=" + std::to_string(score)), std::string::npos) << Ini();
}

// Each row gives the file before the start, the line shown and the file after it. Writing back
// changes line ends to a plain newline, drops the blanks around the equals sign, keeps other
// sections and turns a value that is no number into 0.
TEST(RingPlayHighScore, ReadAndWrittenBackOnStart)
{
    struct Row {
        const char* contents; // null: no file
        const char* shown;
        const char* written;
    } rows[] = {
        { nullptr, "ハイスコア 0", "[USER]\nHIGHSCORE=0\n" },
        { "[USER]\r\nHIGHSCORE=1234\r\n", "ハイスコア 1234", "[USER]\nHIGHSCORE=1234\n" },
        { "[OTHER]\nA=1\n[USER]\nHIGHSCORE = 77\n", "ハイスコア 77", "[OTHER]\nA=1\n[USER]\nHIGHSCORE=77\n" },
        { "[USER]\nHIGHSCORE=abc\n", "ハイスコア 0", "[USER]\nHIGHSCORE=0\n" },
    };
    for (const Row& r : rows) {
        // This test has no fixture to clear the file, and the first row needs it absent.
        std::remove(ResolveDevicePath(kIniPath).c_str());
        if (r.contents) {
            ASSERT_TRUE(ringtest::WriteDeviceFile(kIniPath, r.contents));
        }
        CMainApp app;
        tiv::ShellHarness h;
        ASSERT_TRUE(h.Start(app, u"RingPlay"));
        // Read before any key is sent, so it shows what starting alone wrote.
        EXPECT_EQ(ringtest::ReadDeviceFile(kIniPath), r.written) << (r.contents ? r.contents : "(none)");
        ASSERT_TRUE(h.Keys("sp+4"));
        EXPECT_EQ(Utf8(h.Texts(tiv::DeviceEvent::Speech).back()), r.shown);
        h.Close();
    }
}

TEST_F(RingPlayTest, OutputSwitchSilencesAnnouncementsButNotTheScreen)
{
    Start();
    // 1 turns the output off and 0 turns it on again.
    Frame().SendMessage(WM_TIV_OUTPUT_OFF, 1, 0);
    Lines start = After("sp");
    EXPECT_EQ(start, (Lines { Shown(Utf8(Ring())), kSounds + "start.wav" }));
    // Opens the status screen; the next space returns to the game, where the ring must come
    // without the spoken and shown resume line.
    After("sp");
    EXPECT_EQ(After("sp"), Lines { Shown(Utf8(Ring())) });
    Frame().SendMessage(WM_TIV_OUTPUT_OFF, 0, 0);
    EXPECT_TRUE(Frame().IsOutputOn());

    // Reading options reach the controls; unknown ones change nothing.
    Frame().SendMessage(WM_TIV_OPTION_CHANGED, kReadingOptionAdvanceVoice, 3);
    Frame().SendMessage(WM_TIV_OPTION_CHANGED, 99, 3);
    EXPECT_EQ(Frame().Output().GetAdvanceVoice(), 3);

    // Typed Japanese text reaches the read-only output edit, which refuses it and keeps
    // the screen; while a modal key window is registered the text is the file dialog's.
    h.ClearTranscript();
    h.Text(u"テスト");
    EXPECT_EQ(h.ConsoleLines(), kBeep);
    Frame().SendMessage(WM_TIV_SET_MODAL, reinterpret_cast<WPARAM>(&Frame()), 0);
    h.ClearTranscript();
    h.Text(u"テスト");
    EXPECT_EQ(h.ConsoleLines(), Lines {});
    Frame().SendMessage(WM_TIV_CLEAR_MODAL, 0, 0);
    EXPECT_TRUE(Running());
    // Shows that keys work again once the modal window is cleared and that the typed text left the
    // ring's line unchanged.
    EXPECT_EQ(After("sp+1-2-3"), Lines { Shown(Utf8(Ring())) });
}
