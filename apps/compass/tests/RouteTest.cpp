// Route searches asked at the main screen on the sample town, their refusals and status texts;
// the main screen's commands; the route points screen with the keep points; the position reports.
#include "CompassTestSupport.h"

#include "NarrowText.h"
#include "PairedDevices.h"
#include "tivtest.h"

#include <algorithm>
#include <cmath>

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
        std::vector<double> latitudes(static_cast<std::size_t>(std::max(count, 1))), longitudes(latitudes.size());
        EXPECT_EQ(NVE_GetRoutePath(latitudes.data(), longitudes.data(), &count), 0);
        return { { latitudes.front(), longitudes.front() },
            { latitudes[static_cast<std::size_t>(count - 1)], longitudes[static_cast<std::size_t>(count - 1)] } };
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
        const CString expected = raw.Left(comma) == u"交差点" ? raw.Mid(comma + 1) : raw.Left(comma) + raw.Mid(comma + 1);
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
        { "reverse without a start",
            [](CMainFrame& f) { f.RouteDestination = Point(u"s", kChuo1); }, 78, "出発地が設定されていません" },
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
        { "search again outside the route mode", [](CMainFrame& f) { f.RouteDestination = Point(u"s", kChuo1); },
            234, nullptr },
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
    // A destination no road reaches: the engine finds no route (21).
    StandAt(kCityHall);
    frame.RouteDestination = Point(u"遠く", Offset(kStation, 3000, 3000));
    Key(KeyRouteSearch);
    ASSERT_TRUE(WaitForRoute());
    EXPECT_EQ(frame.RouteState, 21);
    EXPECT_EQ(Spoken().back(), "ルート検索エラー：経路検索タイムアウト");
    struct Case {
        int status;
        Texts said;
    } cases[] = {
        { 21, { "ルート検索エラー：経路検索タイムアウト" } },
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
    // The walker mode's map is not open: the sidewalk network is missing from the sample town
    // when the engine is asked for it.
    int open = 0;
    NVE_GetMapsOpenFlg(&open);
    frame.RouteDestination = Point(u"s", kChuo1);
    StandAt(kCityHall);
    if (!(open & setting_bits::kSidewalkMapOpen)) {
        ASSERT_NE(NVE_SetWalkerMode(2), 0);
    }
    NVE_SetMapsFolder("\\flashdisk\\nomaps");
    h.ClearTranscript();
    Key(KeyRouteSearch);
    const Texts spoken = Spoken();
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], "ルート検索開始");
    EXPECT_EQ(spoken[1], "ルート検索エラー：その他のエラー");
    EXPECT_NE(frame.RouteState, 0);
    EXPECT_NE(frame.RouteState, 1);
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

} // namespace

} // namespace compass::test
