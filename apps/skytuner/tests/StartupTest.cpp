// Start-up: the built-in areas or none, the remembered area row, no request, a full flash disk;
// the keys of the area and station screens.
#include "SkytunerTestSupport.h"

namespace {

using namespace skytunertest;

// Starts a fresh program for each case from a settings file written beforehand, drives it by key
// chords and checks what was spoken, which screen the frame is on and what the servers were asked
// for. WriteSettings closes a running program and rewrites the file, so it has to come before
// Start. Keys also waits for downloads, while h.Keys only sends the keys.
class Startup : public SkytunerTest { };

TEST_F(Startup, BuiltInAreasWithTheSavedRowSelectedAndNoRequest)
{
    // The row counts from zero: 5 is the sixth area, 広島, whose key is kAreaKeys[5], "340".
    WriteSettings("AREA=5\n");
    h.ClearTranscript();
    Start();
    EXPECT_EQ(Spoken(), Lines { "エリア: 広島" });
    ASSERT_EQ(Frame().m_pList->GetCount(), 8);
    Lines names;
    for (int i = 0; i < 8; ++i)
        names.push_back(Utf8(Frame().m_pList->GetText(i)));
    EXPECT_EQ(names, (Lines { "札幌", "仙台", "東京", "名古屋", "大阪", "広島", "松山", "福岡" }));
    Tick(8);
    // Start empties the request record before it creates the program, so this covers start-up as
    // well as the eight ticks.
    EXPECT_TRUE(NewRequests().empty()) << "the areas need no request";

    h.ClearTranscript();
    Keys("ent");
    EXPECT_EQ(Spoken(), Lines { "放送局: 第1放送" });
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation);
    EXPECT_EQ(Utf8(Frame().m_curArea.areakey), "340");
    ASSERT_EQ(Frame().m_stations.size(), 3u);
    EXPECT_EQ(Utf8(Frame().m_stations[2].text), "FM放送");
    EXPECT_EQ(Utf8(Frame().m_stations[1].url), Http("/skytuner/live/r2.m3u8"))
        << "one second station for all";
    EXPECT_EQ(Utf8(Frame().m_stations[0].url), Https("/skytuner/live/r1-340.m3u8"));
}

TEST_F(Startup, WithoutBuiltInAreasOrASavedCopyTheListIsEmptyAndEnterBeeps)
{
    // SetUp has already deleted the saved configuration, so with the built-in areas off no source
    // of areas is left.
    WriteSettings("USE_DEFAULT_PARAM=0\n");
    Start();
    EXPECT_EQ(Frame().m_pList->GetCount(), 0);
    h.ClearTranscript();
    Keys("ent");
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupArea);
}

TEST_F(Startup, AreaAndStationScreensMoveThroughTheirItemsAndGoBack)
{
    Start();
    struct Step {
        const char* keys;
        const char* spoken;
        int screen;
    };
    // Each row goes on from where the row before left the focus, so rows cannot be reordered or
    // dropped alone.
    const Step steps[] = {
        { "sp+4-5", "選択", CMainFrame::ButtonSelect }, { "sp+4-5", "閉じる", CMainFrame::ButtonClose },
        { "sp+4-5", "エリア: 東京", CMainFrame::ListAreas }, { "sp+1-2", "閉じる", CMainFrame::ButtonClose },
        { "sp+1-2", "選択", CMainFrame::ButtonSelect },
        { "ent", "放送局: 第1放送", CMainFrame::ListStations }, // enter on "選択" chooses the area
        { "sp+4", "第2放送", CMainFrame::ListStations }, { "sp+1-2", "閉じる", CMainFrame::ButtonClose },
        { "sp+1-3-5-6", "エリア: 東京", CMainFrame::ListAreas }, // "閉じる" said first, then the areas
    };
    for (const Step& step : steps) {
        EXPECT_EQ(LastSaid(step.keys), step.spoken) << step.keys;
        EXPECT_EQ(Frame().m_nScreen, step.screen) << step.keys;
    }
    h.ClearTranscript();
    Keys("sp+4-5 sp+4-5 ent");
    h.Pump();
    EXPECT_FALSE(Running()) << "enter on the area screen's close button ends the program";
}

TEST_F(Startup, AFullFlashDiskIsToldAndTheCloseKeysStillWork)
{
    CreateDirectoryW(u"\\flashdisk", nullptr);
    CreateDirectoryW(u"\\flashdisk\\program", nullptr);
    // A directory holding the buffer file's name makes creating that file fail, which stands in
    // for a full disk.
    ASSERT_TRUE(CreateDirectoryW(kAacPath.c_str(), nullptr)) << "the buffer file cannot be made in its place";
    h.ClearTranscript();
    Start();
    EXPECT_EQ(Spoken(), Lines { "初期化失敗：フラッシュディスクの空き容量が不足しています" });
    EXPECT_EQ(Frame().m_bTimerOn, 0u);
    Tick(4);
    EXPECT_TRUE(NewRequests().empty());
    h.Keys("sp+1-3-5-6");
    h.Pump();
    EXPECT_FALSE(Running());
    // Left in place, the directory would block the buffer file at a later start.
    RemoveDirectoryW(kAacPath.c_str());
}

} // namespace
