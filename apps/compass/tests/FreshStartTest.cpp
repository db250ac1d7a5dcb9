// The navigator's first start on a fresh device root, which is also the engine's first start
// in this program: the defaults, the keys left in the settings file, the holding directions
// fitted and written back, and positioning on the compass alone (no GPS log plays).
#include "CompassApp.h"
#include "MainFrame.h"

#include "tivharness.h"
#include "tivtest.h"
#include "winfile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Texts = std::vector<std::string>;

std::string Settings()
{
    return tiv::test::ReadHostFile(DevicePathToHost(u"\\flashdisk\\program\\WKS_DLL.ini"));
}

TEST(FreshStart, DefaultsAndTheKeysLeftInTheFile)
{
    std::ofstream(DevicePathToHost(u"\\flashdisk\\program\\MagSensor.ini")) << "[OFFSET]\nX=0\nY=0\nZ=0\n";
    CCompassApp app;
    tiv::ShellHarness h;
    ASSERT_TRUE(h.Start(app, u"compass"));
    CMainFrame& frame = *app.Frame();
    Texts spoken;
    for (const std::u16string& text : h.Texts(tiv::DeviceEvent::Speech))
        spoken.push_back(tiv::test::Utf8(text));
    // The maps around the last position load with the start.
    EXPECT_EQ(spoken,
        (Texts { "センサ起動中", "内蔵GPSの起動に失敗しました", "内蔵コンパスを起動しました",
            "地図を読み込み中", "GPSモード, 自動車ナビモード" }));
    EXPECT_EQ(frame.CompassSource, 2);
    EXPECT_EQ(frame.GpsSource, 2);
    EXPECT_EQ(frame.LastPosition.latitude, 35.68986564518177);
    EXPECT_EQ(frame.LastPosition.longitude, 139.6916793762527);
    EXPECT_EQ(frame.ActiveMapsFolder, CString(u"\\flashdisk\\maps"));
    EXPECT_EQ(frame.OnHandDirection, 1) << "the chip's own code 6 is not a holding direction";
    EXPECT_EQ(frame.AmiDirection, 12) << "the start value 0 as the engine converts it";
    EXPECT_EQ(frame.WalkSpeed, 1000);
    EXPECT_EQ(frame.WalkStride, 600);
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(frame.ListSelection, -1);
    EXPECT_TRUE(frame.PositioningRunning);
    EXPECT_EQ(frame.GenreListFetchedFor[2], CString(u" "));
    EXPECT_EQ(frame.LastGuidanceText, CString(u"ルート検索は実行されていません"));

    // A route found with no guidance lines, as only a first engine can tell it: the route mode
    // starts all the same.
    ASSERT_EQ(NVE_GetRouteGuidanceListSize(), 0);
    h.ClearTranscript();
    frame.OnRouteSearchDone(1);
    Texts said;
    for (const std::u16string& text : h.Texts(tiv::DeviceEvent::Speech))
        said.push_back(tiv::test::Utf8(text));
    EXPECT_EQ(said, (Texts { "ルート検索完了", "ルートモードを開始します", "ガイダンス取得エラー" }));
    EXPECT_EQ(frame.RouteState, 1);
    frame.RouteState = 0;

    const std::string started = Settings();
    for (const char* line : { "[ONHAND_SETTING]\nDIR=1\n", "WALK_DR_MODE=0\n", "WALKER_MAP_USE=0\n",
             "[SS_SETTINGS]\nMANUAL_NEAR_SEARCH_RANGE=33268\n", "MANUAL_NEAR_SORT_TYPE=1\n",
             "MANUAL_SEARCH_KEYWORD=\n", "MANUAL_SORT_TYPE=0\n", "MANUAL_LANDMARK_SEARCH_RANGE=500\n",
             "MANUAL_LANDMARK_SORT_TYPE=0\n" })
        EXPECT_NE(started.find(line), std::string::npos) << line << " in\n" << started;

    h.Advance(2000);
    h.Close();
    const std::string closed = Settings();
    for (const char* line :
        { "SENSOR_TYPE=2\n", "GPS_TYPE=2\n", "LAST_LATITUDE=128483516\n", "LAST_LONGITUDE=502890045\n" })
        EXPECT_NE(closed.find(line), std::string::npos) << line << " in\n" << closed;
}

} // namespace
