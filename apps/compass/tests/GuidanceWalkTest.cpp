// Walks played into the built-in receiver's port through the pseudo-terminal while the
// navigator runs on the engine and the simulated compass chip: the texts of a walk through the
// sample town, and route guidance with its cues on a walker's route.
#include "CompassTestSupport.h"
#include "PlayedWalk.h"

#include "tivtest.h"
#include "winfile.h"

#include <algorithm>
#include <fstream>

namespace compass::test {

namespace {

using Texts = std::vector<std::string>;

// The route the walkers follow: 市役所前 east along 中央通り, right at 駅前, south to 中央一丁目.
constexpr double kRouteLatitudes[] = { 35.689866, 35.688514 };
constexpr double kRouteLongitudes[] = { 139.689577, 139.691679 };
// 駅前.
constexpr GeoPosition kStationCrossing { 35.68986564518177, 139.6916793762527 };

class GuidanceWalkTest : public SampleWalkTest {
protected:
    // The route searched with the main screen's key from the points the search screens set; the
    // route mode on as its status comes.
    void SearchTheRoute()
    {
        CMainFrame& frame = Frame();
        PlacePoint start, destination;
        start.latitude = kRouteLatitudes[0];
        start.longitude = kRouteLongitudes[0];
        destination.latitude = kRouteLatitudes[1];
        destination.longitude = kRouteLongitudes[1];
        frame.SetRouteStartPoint(start);
        frame.SetRouteDestinationPoint(destination);
        ASSERT_EQ(frame.OnMainScreenKey(KeyRouteSearch, 0), 1);
        ASSERT_TRUE(h.WaitUntil([&frame] { return frame.RouteState != 0; }));
        ASSERT_EQ(frame.RouteState, 1);
    }

    std::string WalkThrough(const std::vector<std::string>& nodes, double speed)
    {
        return SampleTownWalk(COMPASS_SAMPLE_TOWN, nodes, speed);
    }
};

TEST_F(GuidanceWalkTest, ASampleTownWalkTellsHeadingsAndRoads)
{
    CMainFrame& frame = Frame();
    ASSERT_TRUE(h.RunScript("compass 0"));
    PlayedWalk walk;
    walk.Start(h, frame, DevicePathToHost(u"\\flashdisk\\maps\\sample_walk.nmea"));
    walk.Walk(h, 60000); // 84 m east of 駅前 on 中央通り
    walk.Steps(h, 2); // a second after "地図を読み込み中" at the new position
    ASSERT_TRUE(h.RunScript("compass 90"));
    frame.AutoReadFlags |= 16; // road names from here on
    walk.Walk(h, 60000);
    ASSERT_TRUE(h.RunScript("compass 0")); // the corner at 公園前
    walk.Walk(h, 60000); // north on 公園通り
    walk.Steps(h, 1);
    // Walking at 1.4 m/s by the receiver, though the compass counts no steps.
    EXPECT_TRUE(HeardInOrder({ "speech: GPSデータの受信を開始しました", "speech: 中央通り",
        "speech: 東方向移動中", "speech: 北方向移動中", "speech: 公園通り" }));
}

TEST_F(GuidanceWalkTest, TheRouteIsGuidedAtItsCrossings)
{
    CMainFrame& frame = Frame();
    ASSERT_TRUE(h.RunScript("compass 90"));
    PlayedWalk walk;
    walk.Start(h, frame, WalkThrough({ "a1", "c", "s" }, 50.0));
    SearchTheRoute();
    // An earlier off-route report: joining the route forgets it.
    frame.OffRoutePosition = kDefaultPosition;
    frame.AutoRerouteDistance = 10000;
    walk.Steps(h, 2); // to 駅前
    ASSERT_TRUE(h.RunScript("compass 180"));
    walk.Steps(h, 4);
    // Joined at once, the first text waits for the second of "地図を読み込み中" to pass.
    EXPECT_TRUE(HeardInOrder({ "speech: 地図を読み込み中", "sound: GetIntoRoute.wav",
        "speech: ルートに乗りました。ルートガイダンスを開始します。次は右折。", "sound: TurningWayPoint.wav",
        "speech: まもなく右折。", "speech: 南方向停止中", "sound: ArrivedNearDestination.wav",
        "speech: 分岐を通過しました。まもなく南方向目的地", "sound: ArrivedNearDestination.wav",
        "speech: 目的地は" }));
    EXPECT_EQ(frame.OffRoutePosition.latitude, 0);
    EXPECT_EQ(frame.OffRoutePosition.longitude, 0);
}

TEST_F(GuidanceWalkTest, GoingOnPastTheTurnLeavesTheRouteThenSearchesAgain)
{
    CMainFrame& frame = Frame();
    ASSERT_TRUE(h.RunScript("compass 90"));
    PlayedWalk walk;
    walk.Start(h, frame, WalkThrough({ "a1", "c", "e", "ne", "n" }, 50.0));
    SearchTheRoute();
    frame.AutoRerouteDistance = 0;
    const auto heardLast = [](const std::string& beginning) {
        const Texts lines = Heard();
        return !lines.empty() && lines.back().rfind(beginning, 0) == 0;
    };
    // On the side road east of 駅前: the way back to the turn.
    ASSERT_TRUE(walk.StepUntil(h, [&] { return heardLast("speech: ルートを外れました。西"); }));
    EXPECT_NE(Heard().back().find("メートル先、"), std::string::npos);
    EXPECT_EQ(frame.OffRoutePosition.latitude, 0) << "no new route asked for yet";
    // Off every road of the route.
    ASSERT_TRUE(walk.StepUntil(
        h, [&] { return heardLast("speech: ルートを外れました。ルートを再検索してください。"); }));
    EXPECT_TRUE(HeardInOrder({ "sound: GetIntoRoute.wav", "speech: ルートに乗りました。",
        "sound: TurningWayPoint.wav", "speech: まもなく右折。", "sound: RouteWarningOffRoute.wav",
        "speech: ルートを外れました。西", "sound: WalkingReverse.wav", "speech: 西",
        "sound: RouteWarningOffRoute.wav", "speech: ルートを外れました。ルートを再検索してください。" }));
    const GeoPosition offRoute = frame.OffRoutePosition;
    EXPECT_NE(offRoute.latitude, 0);

    // 20 m on, a new route to the destination from where the walker is; once.
    frame.AutoRerouteDistance = 20;
    frame.RouteDestination.latitude = kRouteLatitudes[1];
    frame.RouteDestination.longitude = kRouteLongitudes[1];
    h.ClearTranscript();
    walk.Steps(h, 2);
    // The new route's status turns the route mode on again with its first guidance line.
    EXPECT_TRUE(HeardInOrder(
        { "sound: RecalculatingPedestrian.wav", "speech: ルートを再検索します", "speech: ルート検索完了",
            "speech: ルートモードを開始します", "speech: 出発地から道路上の出発点は" }));
    const Texts heard = Heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "speech: ルートを再検索します"), 1);
    EXPECT_EQ(frame.RouteState, 1);
    EXPECT_NE(frame.LastGuidanceText.Find(u"ルートの道のりは"), -1);
    EXPECT_EQ(frame.OffRoutePosition.latitude, 0);
    EXPECT_EQ(frame.BusyCue, nullptr);
    int points = 0;
    ASSERT_EQ(NVE_GetRoutePath(nullptr, nullptr, &points), 0);
    std::vector<double> latitudes(static_cast<std::size_t>(points)), longitudes(latitudes.size());
    ASSERT_EQ(NVE_GetRoutePath(latitudes.data(), longitudes.data(), &points), 0);
    ASSERT_GE(points, 2);
    EXPECT_LT(NVE_GetGeoDistance(latitudes[0], longitudes[0], offRoute.latitude, offRoute.longitude), 150)
        << "the new route starts near the walker";
    EXPECT_LT(
        NVE_GetGeoDistance(latitudes.back(), longitudes.back(), kRouteLatitudes[1], kRouteLongitudes[1]), 30);
}

// With the heading from the GPS course the engine's step comes with its own second: when a fix
// comes late a step finds none. The walker goes west along 中央通り to 駅前 and turns left
// there, as the route does, to a destination on the avenue south of 駅前.
TEST_F(GuidanceWalkTest, AStepWithoutANewFixKeepsTheCourse)
{
    CMainFrame& frame = Frame();
    frame.WalkerMapUse = 2;
    mapgen::MapDescription town = SampleTown(COMPASS_SAMPLE_TOWN);
    AddWayPoint(town, "from", "c", "e", 0.3); // 60 m east of 駅前
    AddWayPoint(town, "to", "c", "s", 0.4); // 60 m south
    PlayedWalk walk;
    // At 5 m/s: at 駅前 with fix 12, 40 m on with fix 20.
    walk.Start(h, frame, TownWalk(town, { "from", "c", "to" }, 5.0, { 20 }), 99);
    PlacePoint start, destination;
    start.latitude = kStationCrossing.latitude;
    start.longitude = kStationCrossing.longitude + 60 / 90100.0;
    destination.latitude = kStationCrossing.latitude - 50 / 110946.0;
    destination.longitude = kStationCrossing.longitude;
    frame.SetRouteStartPoint(start);
    frame.SetRouteDestinationPoint(destination);
    ASSERT_EQ(frame.OnMainScreenKey(KeyRouteSearch, 0), 1);
    ASSERT_TRUE(h.WaitUntil([&frame] { return frame.RouteState != 0; }));
    ASSERT_EQ(frame.RouteState, 1);
    // On to the destination's arrival text, before the walker stops.
    ASSERT_TRUE(walk.StepUntil(h, [] { return Heard().back().rfind("speech: 目的地は", 0) == 0; }));
    EXPECT_TRUE(HeardInOrder({ "speech: 西方向", "speech: ルートに乗りました。", "speech: まもなく左折。",
        "speech: 南方向", "speech: 分岐を通過しました。", "speech: 目的地は" }));
    // The heading texts: a direction name and "方向".
    Texts headings;
    for (const std::string& line : Heard())
        if (line.size() <= 20 && line.ends_with("方向")) headings.push_back(line);
    EXPECT_EQ(headings, (Texts { "speech: 西方向", "speech: 南方向" }));
    const Texts heard = Heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "speech: ルートを逆方向に進んでいます。"), 0);
}

// The route runs east along 中央通り from 市役所前 to 公園前; the walker joins it at 駅前 and
// walks west, back along it. The warning is followed by a new route from where the walker is,
// a metre on (AUTO_REROUTE's default); walking at the receiver's speed while the compass counts
// no steps, the heading text says the walker moves.
TEST_F(GuidanceWalkTest, WalkingTheWrongWayBringsANewRoute)
{
    CMainFrame& frame = Frame();
    ASSERT_EQ(frame.AutoRerouteDistance, 1);
    ASSERT_TRUE(h.RunScript("compass 270"));
    PlayedWalk walk;
    walk.Start(h, frame, WalkThrough({ "c", "a1" }, 10.0));
    PlacePoint start, destination;
    start.latitude = kRouteLatitudes[0];
    start.longitude = kRouteLongitudes[0];
    destination.latitude = kStationCrossing.latitude;
    destination.longitude = kStationCrossing.longitude + 200 / 90100.0;
    frame.SetRouteStartPoint(start);
    frame.SetRouteDestinationPoint(destination);
    ASSERT_EQ(frame.OnMainScreenKey(KeyRouteSearch, 0), 1);
    ASSERT_TRUE(h.WaitUntil([&frame] { return frame.RouteState != 0; }));
    ASSERT_EQ(frame.RouteState, 1);
    walk.Steps(h, 5);
    EXPECT_EQ(frame.DirectionText, CString(u"西方向移動中"));
    walk.StepUntil(h, [] { return false; });
    EXPECT_TRUE(HeardInOrder({ "speech: ルートに乗りました。", "speech: ルートを逆方向に進んでいます。",
        "sound: RecalculatingPedestrian.wav", "speech: ルートを再検索します", "speech: ルート検索完了" }));
    EXPECT_EQ(frame.RouteState, 1);
}

} // namespace

} // namespace compass::test
