// The maps folder, the point queries, the manual matching and the snapped tracks of the
// positioning step on small generated maps.
#include "PositioningTestSupport.h"

#include "CallerText.h"
#include "RoadNetwork.h"
#include "RoadTestMaps.h"

#include "codepage.h"

#include <cmath>
#include <filesystem>

namespace nve::test {

namespace {

using mapgen::GeoPoint;

std::unique_ptr<maptest::GeneratedMaps> g_roads, g_onlyMrx, g_onlyMrd;

std::string Narrow(const std::u16string& folder)
{
    return WideToMb(folder, CP_ACP);
}

// A generated map with one of its networks taken away.
std::unique_ptr<maptest::GeneratedMaps> Without(const std::string& name, const char* network)
{
    auto g = std::make_unique<maptest::GeneratedMaps>(maptest::Generate(
        name, maptest::ReadHost(std::string(NAVENGINE_TEST_DATA) + "/engine_roads.txt"), {}));
    std::filesystem::remove_all(g->host + "/routedata/" + network);
    return g;
}

class MatchingTest : public PositioningTest {
protected:
    static void SetUpTestSuite()
    {
        g_roads = std::make_unique<maptest::GeneratedMaps>(maptest::Generate(
            "engine_roads", maptest::ReadHost(std::string(NAVENGINE_TEST_DATA) + "/engine_roads.txt"), {}));
        g_onlyMrx = Without("engine_roads_mrx", "MRD");
        g_onlyMrd = Without("engine_roads_mrd", "MRX");
    }
    static void TearDownTestSuite()
    {
        g_roads.reset();
        g_onlyMrx.reset();
        g_onlyMrd.reset();
    }

    // A point of the map (east and north in its squares of 10 m) in WGS 84.
    static GeoPoint Wgs(double east, double north)
    {
        const GeoPoint tokyo = roadtest::Offset({ 35.51, 139.76 }, 10, east, north);
        GeoPoint wgs {};
        double z = 0;
        ConvertTokyoToWgs(tokyo.lat, tokyo.lon, 0.0, &wgs.lat, &wgs.lon, &z);
        return wgs;
    }

    static void OpenRoads(CNavEngineApp& e)
    {
        ASSERT_EQ(e.SetMapsFolder(Narrow(g_roads->folder).c_str()), kOk);
        ASSERT_EQ(e.SetMapMatching(1), kOk);
    }

    // The compass heading that gives this true heading at the map.
    static int Magnetic(int trueHeading)
    {
        return (trueHeading + static_cast<int>(MagneticDeclination(35.51, 139.76) * 100 + 0.5)) % 36000;
    }
};

TEST_F(MatchingTest, MapsFolderOpensWhatIsThereAndFitsTheWalkerMode)
{
    CNavEngineApp& e = Start();
    char mode = 9;
    int flags = -1;
    EXPECT_EQ(e.GetWalkerMode(&mode), kWrongState) << "before any folder";
    EXPECT_EQ(mode, 0);

    EXPECT_EQ(e.SetMapsFolder(Narrow(g_onlyMrx->folder).c_str()), kOk);
    e.GetMapsOpenFlags(&flags);
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(e.GetWalkerMode(&mode), kOk);
    EXPECT_EQ(mode, 2) << "only the pedestrian network";
    EXPECT_FALSE(e.Roads()->IsBaseNetworkActive());

    EXPECT_EQ(e.SetMapsFolder(Narrow(g_onlyMrd->folder).c_str()), kOk);
    e.GetMapsOpenFlags(&flags);
    EXPECT_EQ(flags, 1);
    e.GetWalkerMode(&mode);
    EXPECT_EQ(mode, 1) << "mode 2 without its network";
    EXPECT_TRUE(e.Roads()->IsBaseNetworkActive());
    EXPECT_EQ(e.SetWalkerMode(2), kWrongState);
    e.GetWalkerMode(&mode);
    EXPECT_EQ(mode, 1);

    EXPECT_EQ(e.SetMapsFolder(Narrow(g_roads->folder).c_str()), kOk);
    e.GetMapsOpenFlags(&flags);
    EXPECT_EQ(flags, 3);
    EXPECT_EQ(e.SetWalkerMode(2), kOk);
    EXPECT_FALSE(e.Roads()->IsBaseNetworkActive());
    EXPECT_EQ(e.SetWalkerMode(0), kOk);
    EXPECT_TRUE(e.Roads()->IsBaseNetworkActive());

    EXPECT_EQ(e.SetMapMatching(1), kOk);
    EXPECT_EQ(e.Roads()->GetMatchRadius(), 30);
    EXPECT_EQ(e.SetMapMatching(0), kOk);
    EXPECT_EQ(e.Roads()->GetMatchRadius(), 30) << "switching off keeps the settings";
    EXPECT_EQ(e.Roads()->GetRouteResultFile(), CString(g_roads->folder + u"\\RouteResult.txt"));

    EXPECT_EQ(e.SetMapsFolder("\\flashdisk\\nothing here"), kBadArgument);
    e.GetMapsOpenFlags(&flags);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(e.SetWalkerMode(0), kWrongState);
}

TEST_F(MatchingTest, PointQueriesPutThePointOnTheRoad)
{
    CNavEngineApp& e = Start();
    OpenRoads(e);
    const GeoPoint beside = Wgs(15, 0.5), onRoad = Wgs(15, 0);
    double lat = 0, lon = 0;
    ASSERT_EQ(e.GetMatchingRoadPos(beside.lat, beside.lon, 9000, &lat, &lon), kOk);
    EXPECT_LT(GeoDistance(lat, lon, onRoad.lat, onRoad.lon), 0.2);
    char name[kTextBytes];
    ASSERT_EQ(e.GetRoadName(beside.lat, beside.lon, 9000, name), kOk);
    EXPECT_EQ(MbToWide(name, CP_ACP), u"東西通り");
    int kind = 0, attribute = 0, oneWay = 0;
    ASSERT_EQ(e.GetRoadKind(beside.lat, beside.lon, 9000, &kind, &attribute, &oneWay), kOk);
    EXPECT_GE(kind, 0);
    EXPECT_EQ(oneWay, -1) << "never told for a matched point";

    // Far from every road: 16, the outputs as set first.
    const GeoPoint far = Wgs(60, 20);
    EXPECT_EQ(e.GetMatchingRoadPos(far.lat, far.lon, 0, &lat, &lon), kPartMissing);
    EXPECT_EQ(lat, far.lat);
    EXPECT_EQ(e.GetRoadName(far.lat, far.lon, 0, name), kPartMissing);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(e.GetRoadKind(far.lat, far.lon, 0, &kind, &attribute, &oneWay), kPartMissing);
    EXPECT_EQ(kind, -1);
}

TEST_F(MatchingTest, RoadAngleRefusesARoadSixtyDegreesOff)
{
    CNavEngineApp& e = Start();
    OpenRoads(e);
    const GeoPoint beside = Wgs(5, -9.7);
    double lat = 0, lon = 0;
    EXPECT_EQ(e.GetMatchingRoadPos(beside.lat, beside.lon, 3000, &lat, &lon), kOk);
    e.SetMmUseRoadAngle(1);
    EXPECT_EQ(e.GetMatchingRoadPos(beside.lat, beside.lon, 3000, &lat, &lon), kPartMissing);
    EXPECT_EQ(e.GetMatchingRoadPos(beside.lat, beside.lon, 8000, &lat, &lon), kOk) << "10 degrees off";
}

TEST_F(MatchingTest, ManualSearchFoldsTheAzimuthAndBlanksCoincidingPlaces)
{
    CNavEngineApp& e = StartPositioning();
    OpenRoads(e);
    ASSERT_EQ(e.SetWalkerMode(2), kOk) << "one-way roads are the pedestrian network's";
    MatchCandidate found[4];
    int count = 4;
    EXPECT_EQ(e.ManualMapMatchingSearch(4, found, &count), kBadArgument);
    EXPECT_EQ(count, 0);

    // Beside the one-way road drawn from east to west.
    const GeoPoint westward = Wgs(25, -19.8);
    SetFix(westward.lat, westward.lon);
    Sample(0);
    Sample(0);
    count = 4;
    ASSERT_EQ(e.ManualMapMatchingSearch(0, found, &count), kOk);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(found[0].ChoiceCount, 1);
    EXPECT_NEAR(found[0].Azimuth[0], 9000, 2) << "27000 folded";
    EXPECT_EQ(found[0].OneWay[0], 2) << "one way westward, against the folded azimuth";
    EXPECT_EQ(MbToWide(found[0].Name[0], CP_ACP), u"西行き");
    EXPECT_GE(found[0].RoadKind[0], 0);
    const GeoPoint onRoad = Wgs(25, -20);
    EXPECT_LT(GeoDistance(found[0].Latitude, found[0].Longitude, onRoad.lat, onRoad.lon), 0.5);
    count = 0;
    EXPECT_EQ(e.ManualMapMatchingSearch(0, found, &count), kOk) << "no room";
    EXPECT_EQ(count, 0);

    // Beyond the corner, where the nearest points of both roads are the corner node.
    const GeoPoint corner = Wgs(10.3, -40.3);
    ASSERT_EQ(e.InitLocation(corner.lat, corner.lon, 0), kOk);
    count = 4;
    ASSERT_EQ(e.ManualMapMatchingSearch(1, found, &count), kOk);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(found[0].Name[0][0], 0) << "no name: all zero";
}

TEST_F(MatchingTest, ManualRunPutsTheTrackOnTheChosenPlace)
{
    CNavEngineApp& e = StartPositioning();
    OpenRoads(e);
    const GeoPoint start = Wgs(5, 0);
    SetFix(start.lat, start.lon);
    Sample(0);
    Sample(0);
    const GeoPoint chosen = Wgs(5, -10);
    ASSERT_EQ(e.ManualMapMatchingRun(2, chosen.lat, chosen.lon), kOk);
    NavData d {};
    e.GetData(&d);
    EXPECT_EQ(d.MmTrack[2].Latitude, chosen.lat);
    EXPECT_EQ(d.MmTrackState[2].Status, 2);
    EXPECT_EQ(e.ManualMapMatchingRun(-1, 0, 0), kBadArgument);
    e.EndSensor();
    EXPECT_EQ(e.ManualMapMatchingRun(0, 0, 0), kWrongState);
}

// Walking east along the avenue, 1.2 m a sample: the step track is snapped at its first
// match, then moved along the road, and learns the compass's error of 5 degrees, which it
// applies from its 20th match on.
TEST_F(MatchingTest, SnappedTrackMovesAlongTheRoadAndLearnsTheOffset)
{
    CNavEngineApp& e = StartPositioning();
    OpenRoads(e);
    const GeoPoint start = Wgs(2, 0.5);
    SetFix(start.lat, start.lon);
    const int heading = Magnetic(9500);
    Sample(heading, 1, 0);
    Sample(heading, 1, 0);
    std::vector<NavData> walk;
    for (int i = 1; i <= 30; ++i)
        walk.push_back(Sample(heading, 1, 2 * i));
    EXPECT_EQ(walk[0].MmTrackState[kStepDr].Status, 2) << "the first match snaps";
    const GeoPoint road = Wgs(0, 0);
    for (std::size_t i = 1; i < walk.size(); ++i) {
        const NavData& w = walk[i];
        EXPECT_EQ(w.MmTrackState[kStepDr].Status, 3) << "sample " << i;
        EXPECT_NEAR(w.MmTrack[kStepDr].Latitude, road.lat, 2e-6) << "on the road, sample " << i;
        EXPECT_NEAR(w.MmRoadHeading[kStepDr], 9000, 5);
    }
    // Before the 20th match the heading is the compass's; from it on, corrected.
    EXPECT_NEAR(walk[15].MmTrackHeading[kStepDr], 9500, 1);
    EXPECT_NEAR(walk[25].MmTrackHeading[kStepDr], 9000, 10);
    // The plain step track keeps the compass's error: 36 m at 95 degrees.
    const NavData& last = walk.back();
    EXPECT_NEAR(GeoDistance(start.lat, last.StepDr.Longitude, last.StepDr.Latitude, last.StepDr.Longitude),
        36 * std::sin(5 * M_PI / 180), 0.05);
}

// The step track put 10 m beside the avenue, or 20 m beyond its end, by a manual match
// after it matched on the road: three samples of history before a match farther away than
// the track moved is taken.
TEST_F(MatchingTest, MatchesFartherThanTheMoveWaitForThreeSamples)
{
    struct Case {
        const char* name;
        double east, north; // where the manual match puts the track, squares of 10 m
        int heading;
        int status[3], reason[3];
    } cases[] = {
        { "beside the road, walking along it", 10, 1, 9000, { 1, 1, 2 }, { 2, 2, 0 } },
        { "beyond the end, walking toward it", 32, 0, 27000, { 1, 1, 4 }, { 2, 2, 0 } },
    };
    for (const Case& c : cases) {
        CNavEngineApp& e = StartPositioning();
        OpenRoads(e);
        const GeoPoint start = Wgs(2, 0);
        SetFix(start.lat, start.lon);
        Sample(Magnetic(9000), 1, 0);
        Sample(Magnetic(9000), 1, 0);
        int steps = 0;
        for (int i = 0; i < 3; ++i)
            Sample(Magnetic(9000), 1, steps += 2);
        ASSERT_EQ(g_records.back().MmTrackState[kStepDr].Status, 3) << c.name;
        const GeoPoint put = Wgs(c.east, c.north);
        ASSERT_EQ(e.ManualMapMatchingRun(kStepDr, put.lat, put.lon), kOk);
        for (int i = 0; i < 3; ++i) {
            const MmTrackState& s = Sample(Magnetic(c.heading), 1, steps += 2).MmTrackState[kStepDr];
            EXPECT_EQ(s.Status, c.status[i]) << c.name << ", sample " << i;
            EXPECT_EQ(s.Reason, c.reason[i]) << c.name << ", sample " << i;
        }
        const NavData& d = g_records.back();
        if (c.status[2] == 2) {
            EXPECT_NEAR(d.MmTrack[kStepDr].Latitude, Wgs(0, 0).lat, 2e-6) << "snapped onto the avenue";
            EXPECT_NEAR(d.MmTrackState[kStepDr].MatchDistance2, 2.4, 0.05);
        } else {
            // Moved toward the road's end by the step's length, not onto it.
            EXPECT_NEAR(
                GeoDistance(d.MmTrack[kStepDr].Latitude, d.MmTrack[kStepDr].Longitude, put.lat, put.lon),
                3 * 1.2, 0.1);
        }
    }
}

// Standing still, or moving less than a metre, leaves the matching state alone.
TEST_F(MatchingTest, TracksExaminedOnlyAfterAMetre)
{
    CNavEngineApp& e = StartPositioning();
    OpenRoads(e);
    const GeoPoint start = Wgs(2, 0);
    SetFix(start.lat, start.lon);
    Sample(Magnetic(9000), 1, 0);
    Sample(Magnetic(9000), 1, 0);
    NavData d = Sample(Magnetic(9000), 0, 1); // 0.6 m
    EXPECT_EQ(d.MmTrackState[kStepDr].Status, 0);
    EXPECT_EQ(d.MmTrackState[kStepDr].MoveDistance, 0);
    d = Sample(Magnetic(9000), 0, 2); // 1.2 m from where it was examined
    EXPECT_EQ(d.MmTrackState[kStepDr].Status, 2);
    EXPECT_NEAR(d.MmTrackState[kStepDr].MoveDistance, 1.2, 0.01);
}

} // namespace

} // namespace nve::test
