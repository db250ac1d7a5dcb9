// The station list's other keys: volume, application information, output off.
#include "AirtunerTestSupport.h"
#include "tivshellmsg.h"

namespace {

using namespace airtunertest;

// Keeps the console order, so comparing the whole result with an expected list catches an extra
// player call as well as a missing one.
Lines MediaLines(const tiv::ShellHarness& h)
{
    Lines lines;
    for (const std::string& line : h.ConsoleLines())
        if (line.rfind("media: ", 0) == 0) lines.push_back(line);
    return lines;
}

// Presses the volume chords from values inside, at and beyond 0 to 10. In the rows, 10 gives level
// 0 and 0 gives -700, which is 70 for each step.
TEST_F(AirtunerTest, VolumeStaysWithinItsLimits)
{
    StartInTokyo();
    const struct {
        int before;
        const char* keys;
        int after;
        const char* level;
    } cases[] = {
        { 10, "sp+up", 10, "media: volume 0" }, { 0, "sp+down", 0, "media: volume -700" },
        { 9, "sp+up", 10, "media: volume 0" }, { 1, "sp+down", 0, "media: volume -700" },
        { 12, "sp+down", 10, "media: volume 0" },
        { -3, "sp+up", 10, nullptr }, // the player is at that level already
    };
    for (const auto& c : cases) {
        // Sets the field without telling the player, which stays at the level of the previous row.
        // The order of the rows therefore counts: the last one expects no call because the row
        // before it left the player at 0.
        Frame().m_nVolume = c.before;
        h.ClearTranscript();
        h.Keys(c.keys);
        EXPECT_EQ(Frame().m_nVolume, c.after) << c.before << " " << c.keys;
        EXPECT_EQ(MediaLines(h), c.level ? Lines { c.level } : Lines {}) << c.before << " " << c.keys;
    }
    // Screens outside the playing one are drawn at half the volume, set once.
    Frame().m_nVolume = 8;
    h.ClearTranscript();
    // Half of 8 is 4, six steps under 10, hence 6 x -70 = -420.
    h.Keys("sp+4-5");
    EXPECT_EQ(MediaLines(h), Lines { "media: volume -420" });
    h.ClearTranscript();
    h.Keys("sp+4-5 sp+4-5 sp+1-2");
    EXPECT_EQ(MediaLines(h), Lines {}) << "no change, no call";
}

TEST_F(AirtunerTest, ApplicationInformationAndBack)
{
    StartInTokyo();
    const Lines info = SpokenAfter("ent+1");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupAppInfo);
    ASSERT_FALSE(info.empty());
    // rfind from position 0 is a prefix test; whatever text follows is left open.
    EXPECT_EQ(info.back().rfind("アプリケーション情報: Airtuner 1.0.0 放送局を選んで", 0), 0u) << info.back();
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ButtonClose);
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ScreenAppInfo);
    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    // The same from the menu, then ent on the close button.
    h.Keys("sp+1-3-4 2-4 1");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ScreenAppInfo);
    h.Keys("sp+1-2 ent");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
}

TEST_F(AirtunerTest, OutputOffSilencesEverything)
{
    StartInTokyo();
    ::SendMessageW(Frame().m_hWnd, WM_TIV_OUTPUT_OFF, 1, 0);
    // The program's own announcements stop (the controls speak for themselves).
    EXPECT_FALSE(Contains(SpokenAfter("ent+1"), "アプリケーション情報"));
    // Goes back to the stations, moves to the area button and presses it, which would otherwise
    // announce the area. The screen check after it shows that keys still work while output is off.
    EXPECT_FALSE(Contains(SpokenAfter("sp+1-3-5-6 sp+4-5 sp+4-5 ent"), "エリア："));
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    ::SendMessageW(Frame().m_hWnd, WM_TIV_OUTPUT_OFF, 0, 0);
    EXPECT_TRUE(Contains(SpokenAfter("ent+1"), "アプリケーション情報"));
}

} // namespace
