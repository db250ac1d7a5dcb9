// Route searches asked at the main screen on the sample town, their refusals and status texts;
// the main screen's commands; the route points screen with the keep points; the position reports.
#include "CompassTestSupport.h"

#include "MapGen.h"
#include "NarrowText.h"
#include "PairedDevices.h"
#include "TownMaps.h"
#include "tivtest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace compass::test {

namespace {

using Texts = std::vector<std::string>;

// Crossings of the sample town: 駅前 (c), 市役所前 (w), 中央一丁目 (s), 市役所北 (nw).
constexpr GeoPosition kStation { 35.68986564518177, 139.6916793762527 };
constexpr double kNorthPerMetre = 1 / 110946.0;
constexpr double kEastPerMetre = 1 / 90100.0;

GeoPosition Offset(const GeoPosition& from, double east, double north)
{
    return { from.latitude + north * kNorthPerMetre, from.longitude + east * kEastPerMetre };
}

const GeoPosition kCityHall = Offset(kStation, -200, 0);
const GeoPosition kChuo1 = Offset(kStation, 0, -150);
const GeoPosition kCityHallNorth = Offset(kStation, -200, 150);

PlacePoint Point(const char16_t* name, const GeoPosition& at)
{
    PlacePoint point;
    point.name = name;
    point.latitude = at.latitude;
    point.longitude = at.longitude;
    return point;
}

class RouteTest : public CompassTest {
protected:
    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
        Frame().WalkerMapUse = 1;
        ASSERT_EQ(NVE_SetWalkerMode(1), 0);
    }

    // The walker stands at the position facing the heading (1/100 degree).
    void StandAt(const GeoPosition& at, int32_t heading = 0)
    {
        CMainFrame& frame = Frame();
        frame.CurrentNavData.Gps.Latitude = at.latitude;
        frame.CurrentNavData.Gps.Longitude = at.longitude;
        frame.CurrentNavData.MmGps = frame.CurrentNavData.Gps;
        frame.CurrentNavData.TrueHeading = heading;
    }

    // A main-screen key, the route search's status handled.
    int Key(UINT key)
    {
        const int taken = Frame().OnMainScreenKey(key, 0);
        h.Pump();
        return taken;
    }

    bool WaitForRoute()
    {
        return h.WaitUntil([this] { return Frame().RouteState != 0; });
    }

    // The route's first and last path points.
    std::pair<GeoPosition, GeoPosition> RouteEnds()
    {
        int count = 0;
        EXPECT_EQ(NVE_GetRoutePath(nullptr, nullptr, &count), 0);
        std::vector<double> latitudes(static_cast<std::size_t>(std::max(count, 1))),
            longitudes(latitudes.size());
        EXPECT_EQ(NVE_GetRoutePath(latitudes.data(), longitudes.data(), &count), 0);
        return { { latitudes.front(), longitudes.front() },
            { latitudes[static_cast<std::size_t>(count - 1)],
                longitudes[static_cast<std::size_t>(count - 1)] } };
    }

    static bool Said(const std::string& text)
    {
        const Texts spoken = Spoken();
        return std::find(spoken.begin(), spoken.end(), text) != spoken.end();
    }

    static double Metres(const GeoPosition& a, const GeoPosition& b)
    {
        return NVE_GetGeoDistance(a.latitude, a.longitude, b.latitude, b.longitude);
    }
};

TEST_F(RouteTest, ARouteWithoutAStartPointStartsAtTheWalker)
{
    CMainFrame& frame = Frame();
    frame.SetRouteDestinationPoint(Point(u"中央一丁目", kChuo1));
    StandAt(kCityHall);
    h.ClearTranscript();
    EXPECT_EQ(Key(KeyRouteSearch), 1);
    ASSERT_TRUE(WaitForRoute());
    EXPECT_EQ(frame.RouteState, 1);
    EXPECT_EQ(frame.BusyCue, nullptr);
    EXPECT_EQ(frame.FrameReady, 1);
    const Texts spoken = Spoken();
    ASSERT_GE(spoken.size(), 4u);
    EXPECT_EQ(Texts(spoken.begin(), spoken.begin() + 3),
        (Texts { "ルート検索開始", "ルート検索完了", "ルートモードを開始します" }));
    EXPECT_NE(spoken[3].find("ルートの道のりは"), std::string::npos) << spoken[3];
    auto [first, last] = RouteEnds();
    EXPECT_LT(Metres(first, kCityHall), 30);
    EXPECT_LT(Metres(last, kChuo1), 30);

    // The guidance list: a crossing's line without its kind, any other line whole.
    const int count = NVE_GetRouteGuidanceListSize();
    ASSERT_EQ(frame.RouteGuidanceList.GetSize(), count);
    int crossings = 0;
    for (int i = 0; i < count; ++i) {
        char line[2000] = {};
        NVE_GetRouteGuidanceList(i, line);
        const CString raw = WideOf(line);
        const int comma = raw.Find(u',');
        ASSERT_GE(comma, 0) << tiv::test::Utf8(raw.str());
        const CString expected
            = raw.Left(comma) == u"交差点" ? raw.Mid(comma + 1) : raw.Left(comma) + raw.Mid(comma + 1);
        crossings += raw.Left(comma) == u"交差点";
        EXPECT_EQ(frame.RouteGuidanceList[i], expected);
    }
    EXPECT_GE(crossings, 1);

    // The result list, then the route mode left.
    EXPECT_EQ(Key(14), 1);
    EXPECT_EQ(frame.ScreenId, ScreenRouteResult);
    EXPECT_EQ(frame.ViewKind, ViewRouteResult);
    frame.ScreenId = ScreenMain;
    frame.ViewKind = ViewMainStatus;
    h.ClearTranscript();
    EXPECT_EQ(Key(KeyExit), 1);
    EXPECT_EQ(Spoken(), Texts { "ルートモードを終了します" });
    EXPECT_EQ(frame.RouteState, 0);
    EXPECT_EQ(frame.RouteGuidanceList.GetSize(), 0);
    ASSERT_NE(app.Frame(), nullptr) << "the route mode ends, the program stays";
}

TEST_F(RouteTest, InTheVirtualModeTheRouteStartsAtTheVirtualWalker)
{
    CMainFrame& frame = Frame();
    frame.VirtualMode = 1;
    frame.SetRouteDestinationPoint(Point(u"中央一丁目", kChuo1));
    EXPECT_EQ(frame.RouteDestination.latitude, 0) << "the real set stays";
    frame.VwDataCopy.Latitude = kCityHallNorth.latitude;
    frame.VwDataCopy.Longitude = kCityHallNorth.longitude;
    StandAt(kCityHall);
    Key(KeyRouteSearch);
    ASSERT_TRUE(WaitForRoute());
    EXPECT_EQ(frame.RouteState, 1);
    EXPECT_LT(Metres(RouteEnds().first, kCityHallNorth), 30);
}

TEST_F(RouteTest, RequestsTheRouteRefuses)
{
    CMainFrame& frame = Frame();
    StandAt(kCityHall);
    struct Case {
        const char* name;
        std::function<void(CMainFrame&)> setUp;
        UINT key;
        const char* said;
    } cases[] = {
        { "no destination", [](CMainFrame&) {}, KeyRouteSearch, "目的地が設定されていません" },
        { "reverse without a start", [](CMainFrame& f) { f.RouteDestination = Point(u"s", kChuo1); }, 78,
            "出発地が設定されていません" },
        { "virtual route guidance",
            [](CMainFrame& f) {
                f.VirtualMode = 3;
                f.VirtualRouteDestination = Point(u"s", kChuo1);
            },
            KeyRouteSearch, "仮想ルート案内中のため実行できません" },
        { "31 via points",
            [](CMainFrame& f) {
                f.RouteDestination = Point(u"s", kChuo1);
                for (int i = 0; i < 31; ++i)
                    f.RouteViaPoints.Add(Point(u"v", Offset(kStation, -i, 0)));
            },
            KeyRouteSearch, "地点設定数オーバー" },
        { "31 via points reversed",
            [](CMainFrame& f) {
                f.RouteStart = Point(u"w", kCityHall);
                f.RouteDestination = Point(u"s", kChuo1);
                for (int i = 0; i < 31; ++i)
                    f.RouteViaPoints.Add(Point(u"v", Offset(kStation, -i, 0)));
            },
            78, "地点設定数オーバー" },
        { "search again outside the route mode",
            [](CMainFrame& f) { f.RouteDestination = Point(u"s", kChuo1); }, 234, nullptr },
    };
    for (const Case& c : cases) {
        frame.VirtualMode = 0;
        frame.RouteStart.Clear();
        frame.RouteDestination.Clear();
        frame.VirtualRouteDestination.Clear();
        frame.RouteViaPoints.RemoveAll();
        frame.RouteState = 0;
        c.setUp(frame);
        h.ClearTranscript();
        EXPECT_EQ(Key(c.key), 1) << c.name;
        EXPECT_EQ(Spoken(), c.said ? Texts { c.said } : Texts {}) << c.name;
        EXPECT_EQ(frame.RouteState, 0) << c.name;
    }
}

TEST_F(RouteTest, ThirtyViaPointsAreSearched)
{
    CMainFrame& frame = Frame();
    frame.RouteStart = Point(u"w", kCityHall);
    frame.RouteDestination = Point(u"e", Offset(kStation, 200, 0));
    for (int i = 0; i < 30; ++i)
        frame.RouteViaPoints.Add(Point(u"v", Offset(kCityHall, 10 * (i + 1), 0)));
    Key(KeyRouteSearch);
    ASSERT_TRUE(WaitForRoute());
    EXPECT_EQ(Spoken().front(), "ルート検索開始");
    EXPECT_EQ(frame.RouteState, 1);
}

TEST_F(RouteTest, OnTheSidewalkMapPointsLieAtMostFiveKilometresApart)
{
    CMainFrame& frame = Frame();
    frame.WalkerMapUse = 2;
    // The destination due north of the start at 5000.0 m, then just past it.
    const GeoPosition start = kStation;
    double low = start.latitude, high = start.latitude + 0.1;
    for (int i = 0; i < 80; ++i) {
        const double middle = (low + high) / 2;
        (NVE_GetGeoDistance(start.latitude, start.longitude, middle, start.longitude) > 5000.0 ? high : low)
            = middle;
    }
    EXPECT_LE(NVE_GetGeoDistance(start.latitude, start.longitude, low, start.longitude), 5000.0);
    EXPECT_GT(NVE_GetGeoDistance(start.latitude, start.longitude, low, start.longitude), 4999.999);
    const double past = start.latitude + 5000.1 * kNorthPerMetre;
    ASSERT_GT(NVE_GetGeoDistance(start.latitude, start.longitude, past, start.longitude), 5000.0);

    frame.RouteStart = Point(u"駅前", start);
    frame.RouteDestination = Point(u"北", { past, start.longitude });
    Key(KeyRouteSearch);
    EXPECT_EQ(Spoken(), Texts { "歩道の場合は5km以内で検索してください" });

    h.ClearTranscript();
    frame.RouteDestination = Point(u"北", { low, start.longitude });
    Key(KeyRouteSearch);
    ASSERT_FALSE(Spoken().empty());
    EXPECT_EQ(Spoken().front(), "ルート検索開始");
    // The reverse search has no such bound.
    h.ClearTranscript();
    frame.RouteState = 0;
    frame.RouteDestination = Point(u"北", { past, start.longitude });
    Key(78);
    ASSERT_FALSE(Spoken().empty());
    EXPECT_EQ(Spoken().front(), "逆ルートの検索開始");
}

TEST_F(RouteTest, StatusTexts)
{
    CMainFrame& frame = Frame();
    // A destination with no road near it, off the maps: the engine says so (22).
    StandAt(kCityHall);
    frame.RouteDestination = Point(u"遠く", Offset(kStation, 3000, 3000));
    Key(KeyRouteSearch);
    ASSERT_TRUE(WaitForRoute());
    EXPECT_EQ(frame.RouteState, 22);
    EXPECT_EQ(Spoken().back(), "ルート検索エラー：付近に道路が見つかりませんでした");
    struct Case {
        int status;
        Texts said;
    } cases[] = {
        { 21, { "ルート検索エラー：経路検索タイムアウト" } },
        { 22, { "ルート検索エラー：付近に道路が見つかりませんでした" } },
        { 103, { "ルート検索エラー：経路結果ファイルの読み込み失敗" } },
        { 105, { "ルート検索エラー：中継地点からの検索で異常が発生しました" } },
        { 7, { "ルート検索エラー：その他のエラー" } },
    };
    for (const Case& c : cases) {
        h.ClearTranscript();
        frame.OnRouteSearchDone(c.status);
        EXPECT_EQ(Spoken(), c.said) << c.status;
        EXPECT_EQ(frame.RouteState, c.status);
        EXPECT_EQ(frame.RouteGuidanceList.GetSize(), 0);
    }
}

TEST_F(RouteTest, ASearchTheEngineRefusesIsToldAsAStatus)
{
    CMainFrame& frame = Frame();
    // A maps folder without maps: the engine refuses at once and sends no status.
    std::filesystem::create_directories(DevicePathToHost(u"\\flashdisk\\nomaps"));
    NVE_SetMapsFolder("\\flashdisk\\nomaps");
    frame.RouteDestination = Point(u"s", kChuo1);
    StandAt(kCityHall);
    h.ClearTranscript();
    Key(KeyRouteSearch);
    h.Advance(1000);
    EXPECT_EQ(Spoken(), (Texts { "ルート検索開始", "ルート検索エラー：その他のエラー" }));
    EXPECT_EQ(frame.RouteState, 2);
    EXPECT_EQ(frame.BusyCue, nullptr);
}

TEST_F(RouteTest, AnOlderSearchGoesUnreported)
{
    CMainFrame& frame = Frame();
    StandAt(kCityHall);
    frame.RouteDestination = Point(u"駅前", kStation);
    frame.OnMainScreenKey(KeyRouteSearch, 0);
    frame.RouteDestination = Point(u"中央一丁目", kChuo1);
    frame.OnMainScreenKey(KeyRouteSearch, 0);
    ASSERT_TRUE(WaitForRoute());
    h.Advance(1000);
    const Texts spoken = Spoken();
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "ルート検索完了"), 1);
    EXPECT_LT(Metres(RouteEnds().second, kChuo1), 30);
}

TEST_F(RouteTest, MainScreenToggles)
{
    CMainFrame& frame = Frame();
    struct Case {
        UINT key;
        int32_t bit;
        const char* on;
        const char* off;
    } cases[] = {
        { 2, 4, "施設自動案内：オン", "施設自動案内：オフ" },
        { 4, 2, "住所自動案内：オン", "住所自動案内：オフ" },
        { 8, 1, "方位自動案内：オン", "方位自動案内：オフ" },
        { 12, 16, "道路自動案内：オン", "道路自動案内：オフ" },
    };
    for (const Case& c : cases) {
        frame.AutoReadFlags = 0;
        h.ClearTranscript();
        EXPECT_EQ(Key(c.key), 1);
        EXPECT_EQ(frame.AutoReadFlags, c.bit);
        EXPECT_NE(ReadSettings().find("AUTO_READING=" + std::to_string(c.bit)), std::string::npos) << c.key;
        Key(c.key);
        EXPECT_EQ(frame.AutoReadFlags, 0);
        EXPECT_EQ(Spoken(), (Texts { c.on, c.off }));
        EXPECT_NE(ReadSettings().find("AUTO_READING=0"), std::string::npos) << c.key;
    }
    // Map matching, not in the virtual mode.
    const int32_t mode = frame.WalkDrMode;
    h.ClearTranscript();
    Key(40);
    EXPECT_EQ(frame.WalkDrMode, mode ^ 0x100);
    frame.VirtualMode = 1;
    Key(40);
    EXPECT_EQ(frame.WalkDrMode, mode ^ 0x100);
    EXPECT_EQ(Spoken().size(), 1u);
}

TEST_F(RouteTest, MainScreenCommandsAndTheirConditions)
{
    CMainFrame& frame = Frame();
    StandAt(kCityHall);

    // The address lookup of 364 only in the extended GPS or the virtual mode.
    EXPECT_EQ(Key(364), 1);
    EXPECT_EQ(frame.PendingSearchFlags, 0);
    EXPECT_TRUE(Spoken().empty());

    // The virtual mode is refused in the route mode.
    frame.RouteState = 1;
    Key(142);
    EXPECT_EQ(Spoken(), Texts { "ルートモード中は仮想モードへ移行できません" });
    EXPECT_EQ(frame.VirtualMode, 0);
    frame.RouteState = 0;

    // The logs: the running kind's key ends them, the other's does nothing.
    frame.DataLogOn = 1;
    frame.LogKind = 1;
    h.ClearTranscript();
    Key(271);
    EXPECT_EQ(frame.DataLogOn, 1);
    EXPECT_TRUE(Spoken().empty());
    Key(491);
    EXPECT_EQ(frame.DataLogOn, 0);
    EXPECT_EQ(Spoken(), Texts { "トラックログ作成：オフ" });

    // A key of no command: to the extended GPS mode's commands, else the virtual walk's.
    std::vector<std::pair<char, UINT>> passed;
    frame.ExtendedGpsCommands = [&](CMainFrame&, UINT key, LPARAM) {
        passed.push_back({ 'x', key });
        return 1;
    };
    frame.VirtualWalkCommands = [&](CMainFrame&, UINT key, LPARAM) {
        passed.push_back({ 'v', key });
        return 0;
    };
    EXPECT_EQ(Key(500), 0);
    frame.ExtendedGpsMode = 1;
    EXPECT_EQ(Key(500), 1);
    EXPECT_EQ(Key(186), 1) << "its own key ends the mode";
    frame.ExtendedGpsMode = 0;
    frame.VirtualMode = 1;
    EXPECT_EQ(Key(500), 0);
    EXPECT_EQ(passed, (std::vector<std::pair<char, UINT>> { { 'x', 500 }, { 'x', 186 }, { 'v', 500 } }));

    frame.VirtualMode = 3;
    h.ClearTranscript();
    Key(228);
    EXPECT_EQ(Spoken(), Texts { "仮想ルート案内中のため実行できません" });

    // 218 in the virtual mode 1 outside the route mode closes the program.
    frame.VirtualMode = 1;
    Key(KeyExit);
    EXPECT_EQ(app.Frame(), nullptr);
}

TEST_F(RouteTest, TheRoutePointsScreen)
{
    CMainFrame& frame = Frame();
    frame.SetRouteStartPoint(Point(u"市役所前", kCityHall));
    frame.AddRouteViaPoint(Point(u"駅前", kStation));
    frame.SetRouteDestinationPoint(Point(u"中央一丁目", kChuo1));
    const int32_t startKeep = frame.RouteStartKeep, viaKeep = frame.RouteViaKeeps[0],
                  destinationKeep = frame.RouteDestinationKeep;
    EXPECT_NE(startKeep, 0);
    EXPECT_NE(viaKeep, 0);
    EXPECT_NE(destinationKeep, 0);
    // A new destination takes the place of the old one's keep point.
    frame.SetRouteDestinationPoint(Point(u"中央一丁目", kChuo1));
    const int32_t newDestinationKeep = frame.RouteDestinationKeep;
    EXPECT_NE(newDestinationKeep, 0);
    if (newDestinationKeep != destinationKeep) {
        EXPECT_EQ(NVE_RemoveMeshKeepPoint(destinationKeep), 1);
    }

    auto open = [&](int choice) {
        frame.OpenRoutePointsScreen();
        frame.List->SetCurSel(choice);
        h.ClearTranscript();
    };
    auto key = [&](UINT code) { return frame.OnKeyMessage(code, 0); };

    // The destination moved up: the roles stay with the positions.
    open(2);
    key(62);
    EXPECT_EQ(frame.FormRoutePointChoice, 1);
    key(KeyConfirm);
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    ASSERT_EQ(frame.RouteViaPoints.GetSize(), 1);
    EXPECT_EQ(frame.RouteViaPoints[0].name, CString(u"中央一丁目"));
    EXPECT_EQ(frame.RouteViaKeeps[0], newDestinationKeep);
    EXPECT_EQ(frame.RouteDestination.name, CString(u"駅前"));
    EXPECT_EQ(frame.RouteDestinationKeep, viaKeep);
    EXPECT_TRUE(Said("地点設定を変更しました"));

    // Moves at the ends change nothing.
    open(0);
    key(62);
    EXPECT_EQ(frame.FormRoutePointChoice, 0);
    open(2);
    key(122);
    EXPECT_EQ(frame.FormRoutePointChoice, 2);
    EXPECT_EQ(frame.FormRoutePoints[2].name, CString(u"駅前"));

    // Deleting the chosen last of three: the choice moves to the new last; its keep point goes.
    key(120);
    EXPECT_EQ(frame.FormRoutePointChoice, 1);
    EXPECT_TRUE(Said("駅前を削除しました"));
    EXPECT_EQ(NVE_RemoveMeshKeepPoint(viaKeep), 1) << "removed at the deletion";
    // Applied: no destination, and the route search says so.
    frame.ViewKind = ViewSetButton;
    key(KeyConfirm);
    EXPECT_FALSE(IsRoutePointSet(frame.RouteDestination));
    h.ClearTranscript();
    frame.OnMainScreenKey(KeyRouteSearch, 0);
    EXPECT_EQ(Spoken(), Texts { "目的地が設定されていません" });

    // The only point deleted twice.
    frame.RouteViaPoints.RemoveAll();
    frame.RouteViaKeeps.RemoveAll();
    open(0);
    ASSERT_EQ(frame.FormRoutePoints.GetSize(), 1);
    key(120);
    key(120);
    EXPECT_EQ(frame.FormRoutePoints.GetSize(), 0);
    const Texts spoken = Spoken();
    EXPECT_EQ(std::count_if(spoken.begin(), spoken.end(),
                  [](const std::string& t) { return t.find("削除") != std::string::npos; }),
        1);
    EXPECT_TRUE(Said("市役所前を削除しました"));

    // The ring of controls; a confirm off the ring beeps.
    frame.ViewKind = ViewRoutePoints;
    const int ring[] = { 52, 36, 53, 54, ViewSetButton, ViewCancelButton, ViewRoutePoints };
    for (int view : ring) {
        key(KeyNextControl);
        EXPECT_EQ(frame.ViewKind, view);
    }
    key(KeyPreviousControl);
    EXPECT_EQ(frame.ViewKind, ViewCancelButton);
    frame.ViewKind = ViewMainStatus;
    const int beeps = Beeps();
    key(KeyConfirm);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(frame.ScreenId, ScreenRoutePoints);
    // Cancel keeps the sets.
    key(KeyExit);
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(Spoken().back(), "キャンセル");
    EXPECT_EQ(frame.RouteStart.name, CString(u"市役所前"));
    EXPECT_EQ(frame.RouteStartKeep, 0) << "its keep point went with the deletion";
    // So a keep point the engine placed since under the same handle stays.
    frame.AddRouteViaPoint(Point(u"駅前", kStation));
    frame.SetRouteStartPoint(Point(u"市役所前", kCityHall));
    EXPECT_EQ(NVE_RemoveMeshKeepPoint(frame.RouteViaKeeps[0]), 0);
}

TEST_F(RouteTest, InTheVirtualModeOnlyTheVirtualPointsChange)
{
    CMainFrame& frame = Frame();
    frame.SetRouteDestinationPoint(Point(u"中央一丁目", kChuo1));
    frame.VirtualMode = 1;
    frame.SetRouteStartPoint(Point(u"市役所前", kCityHall));
    frame.SetRouteDestinationPoint(Point(u"駅前", kStation));
    frame.OpenRoutePointsScreen();
    frame.List->SetCurSel(1);
    frame.OnKeyMessage(62, 0);
    frame.OnKeyMessage(KeyConfirm, 0);
    EXPECT_EQ(frame.VirtualRouteStart.name, CString(u"駅前"));
    EXPECT_EQ(frame.VirtualRouteDestination.name, CString(u"市役所前"));
    EXPECT_EQ(frame.RouteDestination.name, CString(u"中央一丁目"));
    EXPECT_FALSE(IsRoutePointSet(frame.RouteStart));
}

TEST_F(RouteTest, PointAndGpsReports)
{
    CMainFrame& frame = Frame();
    auto report = [&](UINT key) {
        h.ClearTranscript();
        Key(key);
        return Spoken();
    };
    StandAt(kChuo1);
    Key(170); // the maps around the walker loaded
    EXPECT_EQ(report(42), Texts { "出発地が指定されていません" });
    frame.RouteStart = Point(u"", { kCityHall.latitude, 0 });
    EXPECT_EQ(report(42), Texts { "出発地が指定されていません" });
    frame.RouteStart = Point(u"", kChuo1);
    EXPECT_EQ(report(42), Texts { "出発地から移動していません" });
    frame.RouteStart = Point(u"", Offset(kChuo1, 0, 100));
    EXPECT_EQ(report(42), Texts { "出発地から南方向100mの位置にいます" });
    frame.Heading360Display = 1;
    EXPECT_EQ(report(42), Texts { "出発地から南180度方向100mの位置にいます" });
    frame.Heading360Display = 0;
    // From a kilometre on, kilometres and metres.
    frame.RouteStart = Point(u"", Offset(kChuo1, 0, 3000));
    EXPECT_EQ(report(42), Texts { "出発地から南方向3キロメートルの位置にいます" });

    EXPECT_TRUE(report(104).empty()) << "no destination";
    frame.RouteDestination = Point(u"公園", kChuo1);
    EXPECT_EQ(report(104), Texts { "公園に到着しました" });
    EXPECT_EQ(Shown().back(), "公園に到着しました");
    frame.RouteDestination = Point(u"", Offset(kChuo1, 50, 0));
    EXPECT_EQ(report(104), Texts { "目的地は東方向50mの位置にあります" });
    frame.RouteDestination = Point(u"", Offset(kChuo1, 0, 2500));
    EXPECT_EQ(report(104), Texts { "目的地は北方向2キロ500メートルの位置にあります" });
    frame.RouteDestination = Point(u"", Offset(kChuo1, 50, 0));
    frame.RouteDestination.detail = u"東の角";
    frame.RouteState = 1;
    const Texts routed = report(104);
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0].rfind("東の角は東方向50mの位置にあります：道のり", 0), 0u) << routed[0];
    frame.RouteState = 0;

    frame.RunningGpsSource = 2;
    frame.CurrentNavData.Fix.SatellitesUsed = 7;
    EXPECT_EQ(report(108), Texts { "捕捉衛星数7" });
    frame.RunningGpsSource = 1;
    frame.CurrentNavData.Phone.Accuracy = 12.7;
    EXPECT_EQ(report(108), Texts { "精度12m" });

    frame.RunningGpsSource = 2;
    frame.CurrentNavData.Fix.Altitude = 41.6;
    frame.CurrentNavData.Fix.Speed = 4500;
    Key(110);
    EXPECT_EQ(frame.ScreenId, ScreenGpsInfo);
    EXPECT_EQ(frame.ViewKind, ViewGpsInfoLine);
    ASSERT_EQ(frame.GpsInfoLines.GetSize(), 5);
    EXPECT_EQ(frame.GpsInfoLines[2], CString(u"高度: 41"));
    EXPECT_EQ(frame.GpsInfoLines[3], CString(u"速度: 4.5km/h"));
    EXPECT_EQ(frame.GpsInfoLines[4], CString(u"捕捉衛星数: 7"));
    frame.ScreenId = ScreenMain;
    frame.VirtualMode = 1;
    Key(110);
    EXPECT_EQ(frame.GpsInfoLines.GetSize(), 2) << "the virtual walker has no receiver";
}

TEST_F(RouteTest, RoadAndCrossingReports)
{
    // Each report asked twice: the first loads the maps around the walker.
    auto report = [&](const GeoPosition& at, int32_t heading, UINT key) {
        StandAt(at, heading);
        Key(key);
        h.ClearTranscript();
        Key(key);
        return Spoken();
    };
    // On 中央通り 30 m west of 駅前, facing east: the road, no crossing at hand.
    EXPECT_EQ(report(Offset(kStation, -30, 0), 9000, 170), Texts { "中央通り" });
    // The next and the previous crossing along the road.
    EXPECT_EQ(report(Offset(kStation, -30, 0), 9000, 100), Texts { "次の交差点(駅前)は東方向へ30mです" });
    EXPECT_EQ(
        report(Offset(kStation, -30, 0), 9000, 202), Texts { "前の交差点(商店街入口)は西方向へ70mです" });
    // 3 m before 駅前: the road walked on ahead is left out; the others are named main road
    // first, the avenue (left, then right) once.
    EXPECT_EQ(report(Offset(kStation, -3, 0), 9000, 170),
        (Texts { "中央通り", "駅前大通りと駅への通路の交差点駅前付近です" }));
    // At 駅前 itself, facing any road but the one stood on, the same roads in the same order.
    for (int32_t heading : { 0, 4500, 18000, 22500 })
        EXPECT_EQ(report(kStation, heading, 170),
            (Texts { "中央通り", "駅前大通りと中央通りと駅への通路の交差点駅前付近です" }))
            << heading;
}

// Small towns drawn for the reports, away from the sample town: each a few crossings.
constexpr const char* kReportTowns = R"(
origin 35.7 139.75 wgs84
# Two crossings 20 m apart on national road 1.
node x0 @0,-100
node x1 @0,0 name "南の辻"
node x2 @0,20 name "北の辻"
node x3 @0,120
node w1 @-60,0
node e2 @60,20
link x0 x1 kind national route 1
link x1 x2 kind national route 1
link x2 x3 kind national route 1
link x1 w1 name "西通り"
link x2 e2 name "東通り"
# National road 1 crosses national road 2 and a named prefectural road at 大橋.
node ks @500,-100
node k @500,0 name "大橋"
node kn @500,100
node ke @600,0
node kw @400,0
link ks k kind national route 1
link k kn kind national route 1
link k ke kind national route 2
link k kw kind prefectural route 5 name "桜通り"
# A staircase at a crossing of 坂通り.
node ss @1000,-100
node st @1000,0 name "階段下"
node sn @1000,100
node se @1040,0
link ss st name "坂通り"
link st sn name "坂通り"
link st se kind stairs name "展望台の階段"
# Two roads bending to a crossing: 130 m and 110 m along them for 100 m straight.
node r0 @2000,0
node r1 @2000,100 name "曲がり角"
node r2 @2000,200
node r3 @2100,100
link r0 r1 via @2041.5,50 name "長い道"
link r1 r2
link r1 r3
node q0 @2500,0
node q1 @2500,100 name "ゆるい角"
node q2 @2500,200
node q3 @2600,100
link q0 q1 via @2522.9,50 name "短い道"
link q1 q2
link q1 q3
)";

class SmallTownTest : public RouteTest {
protected:
    void SetUp() override
    {
        RouteTest::SetUp();
        GenerateTowns(u"\\flashdisk\\towns", {});
        ASSERT_EQ(NVE_SetMapsFolder("\\flashdisk\\towns"), 0);
        ASSERT_EQ(NVE_SetWalkerMode(1), 0);
    }

    // The report at metres east and north of the towns' origin, facing the heading; asked twice,
    // as the first loads the maps around the walker.
    Texts Report(double east, double north, int32_t heading, UINT key)
    {
        StandAt(Offset(kTownOrigin, east, north), heading);
        Key(key);
        h.ClearTranscript();
        Key(key);
        return Spoken();
    }

    static constexpr GeoPosition kTownOrigin { 35.7, 139.75 };

    // The towns' maps written into a device folder.
    static void GenerateTowns(const char16_t* deviceFolder, const mapgen::MapGenOptions& options)
    {
        WriteTownMaps(kReportTowns, deviceFolder, options);
    }
};

TEST_F(SmallTownTest, CrossingsAtHand)
{
    struct Case {
        const char* name;
        double east, north;
        int32_t heading;
        Texts said;
        int walkerMode = 1;
    } cases[] = {
        // 12 m ahead and 8 m behind: the one behind.
        // The road walked on is left out only as the first link, here behind the side road.
        { "the nearer crossing", 0, 8, 0, { "国道1号", "西通りと国道1号の交差点南の辻付近です" } },
        { "the road walked on left out", 500, -5, 0, { "国道1号", "桜通りと国道2号の交差点大橋付近です" } },
        { "a staircase", 1000, -5, 0, { "坂通り" }, 2 },
    };
    for (const Case& c : cases) {
        // The staircase is a link of the sidewalk network.
        ASSERT_EQ(NVE_SetWalkerMode(c.walkerMode), 0);
        EXPECT_EQ(Report(c.east, c.north, c.heading, 170), c.said) << c.name;
        // The road walked on is one of those whose crossings are told.
        const GeoPosition at = Offset(kTownOrigin, c.east, c.north);
        int kind = -1, number = -1, oneWay = -1;
        NVE_GetRoadKind(at.latitude, at.longitude, c.heading, &kind, &number, &oneWay);
        EXPECT_GE(kind, 0) << c.name;
        EXPECT_LE(kind, 5) << c.name;
    }
}

TEST_F(SmallTownTest, CrossingsAlongTheRoad)
{
    const Texts longer = Report(2000, 3, 0, 100);
    ASSERT_EQ(longer.size(), 1u);
    EXPECT_NE(longer[0].find("次の交差点(曲がり角)は北方向へ"), std::string::npos) << longer[0];
    EXPECT_NE(longer[0].find("m:道のり12"), std::string::npos) << longer[0];
    const Texts shorter = Report(2500, 3, 0, 100);
    ASSERT_EQ(shorter.size(), 1u);
    EXPECT_NE(shorter[0].find("次の交差点(ゆるい角)は北方向へ"), std::string::npos) << shorter[0];
    EXPECT_EQ(shorter[0].find("道のり"), std::string::npos) << shorter[0];
}

TEST_F(SmallTownTest, TheWalkerMapFollowsTheMapsThatAreOpen)
{
    CMainFrame& frame = Frame();
    // Only the sidewalk network: from the car's map to it.
    mapgen::MapGenOptions options;
    options.writeMrd = false;
    GenerateTowns(u"\\flashdisk\\sidewalks", options);
    NVE_SetMapsFolder("\\flashdisk\\sidewalks");
    int open = 0;
    NVE_GetMapsOpenFlg(&open);
    ASSERT_EQ(open, setting_bits::kSidewalkMapOpen);
    frame.WalkerMapUse = 0;
    h.ClearTranscript();
    EXPECT_EQ(Key(228), 1);
    EXPECT_EQ(frame.WalkerMapUse, 2);
    EXPECT_EQ(Spoken(), Texts { "歩行者歩道ナビモードに切り替えました" });
    EXPECT_NE(ReadSettings().find("WALKER_MAP_USE=2"), std::string::npos);
    // From the sidewalk map without the road map: it stays.
    h.ClearTranscript();
    Key(228);
    EXPECT_EQ(frame.WalkerMapUse, 2);
    EXPECT_TRUE(Spoken().empty());

    // Both maps: car, pedestrian, sidewalk, car.
    NVE_SetMapsFolder("\\flashdisk\\towns");
    frame.WalkerMapUse = 0;
    for (int expected : { 1, 2, 0 }) {
        Key(228);
        EXPECT_EQ(frame.WalkerMapUse, expected);
    }

    // No map open: nothing changes and nothing is said.
    std::filesystem::create_directories(DevicePathToHost(u"\\flashdisk\\nomaps"));
    NVE_SetMapsFolder("\\flashdisk\\nomaps");
    NVE_GetMapsOpenFlg(&open);
    ASSERT_EQ(open, 0);
    h.ClearTranscript();
    Key(228);
    EXPECT_EQ(frame.WalkerMapUse, 0);
    EXPECT_TRUE(Spoken().empty());
}

// A key that can do nothing now is refused with the beep, never silence; its texts when it can.
TEST_F(RouteTest, KeysWithNothingToDoBeep)
{
    CMainFrame& frame = Frame();
    StandAt(kCityHall);
    struct Case {
        const char* name;
        UINT key;
        int virtualMode;
    } cases[] = {
        { "destination report without a destination (1-4-5)", 104, 0 },
        { "radar text not yet heard (1-5)", 72, 0 },
        { "route result list outside the route mode (1-2-3)", 14, 0 },
        { "search again outside the route mode (1-3-4-5-6)", 234, 0 },
        { "no command (sp+1-5)", 88, 0 },
        { "no command (1-2-3-4-5-6)", 238, 0 },
        { "no command (sp+1-2-3-4-5-6)", 254, 0 },
        { "no command of the virtual walk (sp+1-2-3-4-5-6)", 254, 1 },
    };
    for (const Case& c : cases) {
        frame.VirtualMode = c.virtualMode;
        h.ClearTranscript();
        Press(c.key);
        EXPECT_EQ(Beeps(), 1) << c.name;
        EXPECT_TRUE(Spoken().empty()) << c.name;
        EXPECT_EQ(frame.ScreenId, ScreenMain) << c.name;
    }
    frame.VirtualMode = 0;

    // With something to do the same keys speak and do not beep.
    frame.LastRadarText = u"右前方にコンビニ";
    frame.RouteDestination = Point(u"公園", kChuo1);
    for (UINT key : { 72u, 104u }) {
        h.ClearTranscript();
        Press(key);
        EXPECT_EQ(Beeps(), 0) << key;
        EXPECT_EQ(Spoken().size(), 1u) << key;
    }
    // The route mode's list; the refusal of the search again while the virtual route is walked.
    frame.RouteState = 1;
    h.ClearTranscript();
    Press(14);
    EXPECT_EQ(frame.ScreenId, ScreenRouteResult);
    EXPECT_EQ(Beeps(), 0);
    frame.ScreenId = ScreenMain;
    frame.ViewKind = ViewMainStatus;
    frame.VirtualMode = 3;
    h.ClearTranscript();
    Press(234);
    EXPECT_EQ(Spoken(), Texts { "仮想ルート案内中のため実行できません" });
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(RouteTest, TheVirtualModeOnAndOff)
{
    CMainFrame& frame = Frame();
    frame.LastVirtualPosition = kCityHall;
    EXPECT_EQ(Key(142), 1);
    EXPECT_EQ(frame.VirtualMode, 1);
    EXPECT_EQ(Spoken(), Texts { "仮想モード, 歩行者ナビモード" });
    frame.VwDataCopy.Latitude = kChuo1.latitude;
    frame.VwDataCopy.Longitude = kChuo1.longitude;
    frame.RouteState = 1;
    frame.RouteGuidanceList.Add(u"右折");
    h.ClearTranscript();
    Key(142);
    EXPECT_EQ(frame.VirtualMode, 0);
    EXPECT_EQ(frame.RouteState, 0);
    EXPECT_EQ(frame.RouteGuidanceList.GetSize(), 0);
    EXPECT_EQ(frame.LastVirtualPosition.latitude, kChuo1.latitude);
    EXPECT_EQ(Spoken(), Texts { "GPSモード, 歩行者ナビモード" });
    EXPECT_NE(ReadSettings().find("LAST_VIRTUAL_LATITUDE="), std::string::npos);
    // Not from the extended GPS mode.
    frame.ExtendedGpsMode = 1;
    Key(142);
    EXPECT_EQ(frame.VirtualMode, 0);
}

} // namespace

} // namespace compass::test
