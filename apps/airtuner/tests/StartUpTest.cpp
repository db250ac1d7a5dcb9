// Airtuner's start by keys against the sample radio service: the initial area, the chain of
// requests, the area decision and the station lists.
#include "AirtunerTestSupport.h"

namespace {

using namespace airtunertest;

std::string Header(const tiv::test::LoopbackRequest& request, const char* name)
{
    return request.Header(name);
}

// Walks the first start from the region list to the stations, then finds the area again and
// closes. The later steps use the area and position left by the earlier ones, so their order
// matters.
TEST_F(AirtunerTest, FirstStartSetsTheInitialAreaThenListsItsStations)
{
    Start();
    EXPECT_TRUE(Contains(Spoken(), "初期設定"));
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupInitArea);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListInitRegions);
    EXPECT_EQ(Frame().m_pList->GetText(Frame().m_pList->GetCurSel()), u"関東");
    // Nothing may be requested until the user has settled an area.
    EXPECT_TRUE(Received(s_sites->Http()).empty());

    // 神奈川県 in 関東; all prefectures keep it; 信越 does not hold it: its first row.
    h.Keys("ent down");
    EXPECT_EQ(Frame().m_pList->GetText(Frame().m_pList->GetCurSel()), u"神奈川県");
    // sp+1-5 goes back to the regions. Three rows up from 関東 is the row with all 47 prefectures;
    // four down from there is one below 関東, which is 信越.
    h.Keys("sp+1-5 up up up ent");
    EXPECT_EQ(Frame().m_pList->GetLabel(), u"エリア設定 都道府県選択 ");
    EXPECT_EQ(Frame().m_pList->GetCount(), 47);
    EXPECT_EQ(Frame().m_pList->GetText(Frame().m_pList->GetCurSel()), u"神奈川県");
    h.Keys("sp+1-5 down down down down ent");
    EXPECT_EQ(Frame().m_pList->GetCount(), 2);
    EXPECT_EQ(Frame().m_pList->GetText(Frame().m_pList->GetCurSel()), u"新潟県");
    // One up is 関東 again. The selection is now 新潟県, which 関東 does not hold, so the list falls back
    // to its first row, 東京都.
    h.Keys("sp+1-5 up ent");
    EXPECT_EQ(Frame().m_pList->GetText(Frame().m_pList->GetCurSel()), u"東京都");

    const Lines spoken = SpokenAfter("ent");
    EXPECT_EQ(spoken.front(), "設定しました");
    EXPECT_TRUE(Contains(spoken, "エリア：東京都"));
    EXPECT_TRUE(Contains(spoken, "放送局を取得中"));
    // 7 is the program's own number for 東京都; the service knows the same area as JP13, as the
    // station list's path shows.
    EXPECT_EQ(Frame().m_nInitArea, 7);
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    EXPECT_EQ(StationNames(),
        (std::vector<std::string> {
            "東都ラジオ:0", "文化放送ネット:0", "関東エフエム:0", "日本放送ラジオ:0" }));
    EXPECT_TRUE(Contains(spoken, "放送局: 東都ラジオ"));

    // The chain: exclusions, application information, auth1, auth2, the area's stations.
    EXPECT_EQ(Paths(s_sites->Http()),
        (Lines { "/airtuner/v2/station/exclude_areafree/list.json", "/airtuner/v2/appinfo/xKovalin.txt",
            "/airtuner/v2/station/list/JP13.xml" }));
    const auto https = Received(s_sites->Https());
    ASSERT_EQ(https.size(), 2u);
    EXPECT_EQ(https[0].target, "/airtuner/v2/api/auth1");
    EXPECT_EQ(Header(https[0], "X-Airtuner-App"), "xKovalin");
    EXPECT_EQ(Header(https[0], "X-Airtuner-App-Version"), "1.0.0");
    EXPECT_EQ(Header(https[0], "X-Airtuner-User"), "KV-02-54-49-56-4B-31");
    EXPECT_EQ(Header(https[0], "X-Airtuner-Device"), "TS_TS32_2.4.1");
    EXPECT_EQ(https[1].target, "/airtuner/v2/api/auth2");
    EXPECT_EQ(Header(https[1], "X-Airtuner-PartialKey").size(), 64u);
    // The stored 128483516 milliseconds of arc divided by 3600000 is 35.6898655..., sent rounded
    // to six decimals as 35.689866.
    EXPECT_EQ(Header(https[1], "X-Airtuner-Location"), "35.689866,139.691679,gps");
    EXPECT_EQ(Utf8(Frame().m_strAppInfo).rfind("Airtuner 1.0.0", 0), 0u);

    // Finding the area again: a second auth2, without the partial key; the stations are held.
    h.Keys("sp+4-5 sp+4-5");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ButtonUpdateArea) << "no area-free button";
    const Lines again = SpokenAfter("ent");
    EXPECT_TRUE(Contains(again, "エリア：東京都"));
    EXPECT_FALSE(Contains(again, "放送局を取得中"));
    const auto second = RequestsTo("/airtuner/v2/api/auth2");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(Header(second[1], "X-Airtuner-PartialKey"), "");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);

    // The initial area and the position are kept.
    h.Keys("sp+1-3-5-6");
    h.Pump();
    EXPECT_FALSE(Running());
    // Read only after the program has ended, since the values are checked as the close leaves
    // them. VOLUME is 8 although no key here changed it.
    const std::string ini = DeviceText(kSettingsPath);
    EXPECT_NE(ini.find("INIT_AREA=7\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("LAST_LATITUDE=128483516\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("VOLUME=8\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("API_BASE=https"), std::string::npos) << "the service section stays";
}

// Checks where the position comes from with and without a stored one, and that a stored one
// survives a start and a close.
TEST_F(AirtunerTest, StoredPositionAndIdentity)
{
    // An initial area without a position starts from its reference point; no adapter: "KV-".
    std::filesystem::remove(GetDeviceRoot() + "/network.ini");
    // Zero for both coordinates means that no position is stored; 46 is 沖縄県.
    WriteArea(46, 0, 0);
    Start();
    // The fields hold the reference point in full, hence the tight tolerance. Only the header is
    // rounded: 26.2125085... goes out as 26.212509.
    EXPECT_NEAR(Frame().m_dLastLat, 26.212508554959275, 1e-12);
    EXPECT_NEAR(Frame().m_dLastLon, 127.68100025372864, 1e-12);
    const auto auth = RequestsTo("/airtuner/v2/api/auth1");
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0].Header("X-Airtuner-User"), "KV-");
    EXPECT_EQ(
        RequestsTo("/airtuner/v2/api/auth2").at(0).Header("X-Airtuner-Location"), "26.212509,127.681000,gps");
    EXPECT_EQ(Utf8(Frame().m_homeArea.name), "沖縄県");
    // The first program has to be closed before the settings are rewritten, because its close
    // stores its own position and would replace the new one.
    h.Close();
    // 128736715 milliseconds of arc is 35.7601986 degrees, and goes back unchanged.
    WriteArea(7, 128736715, 502452801);
    CMainApp again;
    tiv::ShellHarness h2;
    ASSERT_TRUE(h2.Start(again, u"Airtuner"));
    EXPECT_NEAR(again.Frame()->m_dLastLat, 35.7601986, 1e-7);
    h2.Close();
    // One unit is about 0.00000028 degrees, so turning degrees back into an integer must not lose
    // even the last digit, or the position would drift with each start.
    EXPECT_NE(DeviceText(kSettingsPath).find("LAST_LATITUDE=128736715\n"), std::string::npos);
    EXPECT_NE(DeviceText(kSettingsPath).find("LAST_LONGITUDE=502452801\n"), std::string::npos);
}

// Covers an answer with more than one area, where the user has to choose, and then a later
// authentication that finds a different area.
TEST_F(AirtunerTest, TwoAreasAreChosenOnTheAreaListAndAMoveIsAnnounced)
{
    // Half way between the reference points of Tokyo and Kanagawa.
    WriteArea(7, 128047556, 502801454);
    Start();
    // With two candidates no area is settled yet, so none is announced and the list waits for a
    // choice.
    EXPECT_FALSE(Contains(Spoken(), "エリア："));
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupArea);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListAreas);
    EXPECT_EQ(Frame().m_pList->GetCount(), 2);
    EXPECT_EQ(Frame().m_pList->GetText(1), u"神奈川県");

    const Lines chosen = SpokenAfter("down ent");
    EXPECT_TRUE(Contains(chosen, "放送局を取得中"));
    EXPECT_EQ(Utf8(Frame().m_homeArea.id), "JP14");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    EXPECT_EQ(StationNames(), (std::vector<std::string> { "横浜ベイFM:0", "日本放送ラジオ:0" }));

    // Authenticated again from Osaka: the move is announced and Osaka's stations fetched.
    Frame().m_dCurLat = 34.68630211432942;
    Frame().m_dCurLon = 135.5197370631128;
    Frame().m_nChainPurpose = CMainFrame::ChainPeriodic;
    h.ClearTranscript();
    Frame().StartRequest(CMainFrame::RequestAuth2);
    WaitIdle();
    EXPECT_TRUE(Contains(Spoken(), "エリアが大阪府に変更されました"));
    EXPECT_EQ(Frame().m_homeArea.areaNumber, 27);
    // areaNumber is the index into m_stationsByArea. The list on screen must follow the new area
    // too, so both are counted.
    EXPECT_EQ(Frame().m_stationsByArea[27].size(), 4u);
    EXPECT_EQ(Frame().m_stationList.size(), 4u);
    // Unchanged: nothing said.
    h.ClearTranscript();
    Frame().StartRequest(CMainFrame::RequestAuth2);
    WaitIdle();
    EXPECT_FALSE(Contains(Spoken(), "変更"));
}

// Each case ends with the program closing itself, and the last thing spoken must give the reason.
TEST_F(AirtunerTest, NoAreaClosesTheProgram)
{
    const struct {
        const char* name;
        bool emptyBody;
        const char* said;
    } cases[] = {
        { "far from every area", false, "エリアが取得できませんでした" },
        { "an empty area list", true, "配信エリア外です" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overrides stay until they are cleared, so each case starts without those of the one
        // before.
        samplesites::ClearRouteOverrides();
        if (c.emptyBody) samplesites::SetRouteOverride("/airtuner/v2/api/auth2", { .body = "JP13,東京都" });
        // 36000000 and 360000000 are 10 and 100 degrees, far from the reference points. The other
        // case keeps the Tokyo position, so that only the replaced reply can cause the close.
        WriteArea(7, c.emptyBody ? 128483516 : 36000000, c.emptyBody ? 502890045 : 360000000);
        // A new program and shell for each case, since the one before has already closed.
        CMainApp program;
        tiv::ShellHarness shell;
        ASSERT_TRUE(shell.Start(program, u"Airtuner"));
        // The shell holds no registered frame once the program has gone, which is how its own
        // close is noticed.
        ASSERT_TRUE(shell.WaitUntil([&] { return shell.Shell().RegisteredFrame() == nullptr; }, 30000));
        Lines said;
        for (const auto& text : shell.Texts(tiv::DeviceEvent::Speech))
            said.push_back(WideToMb(text, CP_UTF8));
        EXPECT_EQ(said.back(), c.said);
    }
}

// Holds the start at its first request and checks that ordinary keys change neither the screen,
// the input layer nor the speech.
TEST_F(AirtunerTest, OnlyTheCloseKeysWorkWhileTheStartRuns)
{
    WriteArea(7, 128483516, 502890045);
    // The stall of 20 seconds keeps the request running for the whole test; without it the start
    // could finish before the keys arrive.
    samplesites::SetRouteOverride("/airtuner/v2/station/exclude_areafree/list.json", { .stallMs = 20000 });
    ASSERT_TRUE(h.Start(app, u"Airtuner"));
    EXPECT_EQ(Frame().m_nRequestKind, CMainFrame::RequestExclusions);
    EXPECT_EQ(Frame().m_bKeysAllowed, 0);
    h.ClearTranscript();
    h.Keys("sp+4-5 ent sp+1-3-4 down");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListAreas);
    EXPECT_EQ(Frame().m_nInputLayer, CMainFrame::LayerScreen);
    EXPECT_TRUE(h.Texts(tiv::DeviceEvent::Speech).empty());
    // Closing cancels the request and waits for it.
    h.Keys("ent+1-3-5-6");
    h.Pump();
    EXPECT_FALSE(Running());
}

// A failed start must still leave a window that the user can close.
TEST_F(AirtunerTest, NoBufferFileLeavesTheCloseKeysWorking)
{
    WriteArea(7, 128483516, 502890045);
    // A directory with the buffer file's name keeps the program from creating the file.
    CreateDirectoryW(u"\\flashdisk\\program\\AirtunerTemp.AAC", nullptr);
    Start();
    EXPECT_TRUE(Contains(Spoken(), "初期化失敗：フラッシュディスクの空き容量が不足しています"))
        << ::testing::PrintToString(Spoken());
    // The buffer is needed before the chain of requests, so its failure stops the start before
    // anything is sent.
    EXPECT_TRUE(Received(s_sites->Http()).empty());
    h.Keys("sp+1-3-5-6");
    h.Pump();
    EXPECT_FALSE(Running());
    // Taken away again so that a later start can create its file at this path.
    RemoveDirectoryW(u"\\flashdisk\\program\\AirtunerTemp.AAC");
}

} // namespace
