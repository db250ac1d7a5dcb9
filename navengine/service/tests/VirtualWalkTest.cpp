// The virtual walker on generated roads and the virtual clock: walking ticks, halts at
// crossings and dead ends, placement and the ways offered, turns, skips and U-turns.
#include "EngineTestSupport.h"
#include "GeneratedMaps.h"
#include "RoadTestMaps.h"

#include "Geodesy.h"
#include "codepage.h"
#include "tivclock.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace nve::test {

namespace {

std::vector<VwData> g_reports;

void RecordReport(VwData* report)
{
    g_reports.push_back(*report);
}

struct Wgs {
    double lat;
    double lon;
};

Wgs ToWgs(double tokyoLat, double tokyoLon)
{
    Wgs p {};
    double z = 0;
    ConvertTokyoToWgs(tokyoLat, tokyoLon, 0, &p.lat, &p.lon, &z);
    return p;
}

double Metres(const Wgs& a, const Wgs& b)
{
    return GeoDistance(a.lat, a.lon, b.lat, b.lon);
}

Wgs At(const VwData& d)
{
    return { d.Latitude, d.Longitude };
}

} // namespace

// An engine in virtual mode on a maps folder, with the walker's moves as helpers.
class VirtualWalkEngine : public EngineTest {
protected:
    void StartOn(const std::u16string& folder, int walkerMode)
    {
        g_reports.clear();
        CNavEngineApp& e = Start();
        ASSERT_EQ(e.SetMapsFolder(WideToMb(folder, CP_ACP).c_str()), kOk);
        ASSERT_EQ(e.SetWalkerMode(walkerMode), kOk);
        ASSERT_EQ(e.StartVirtualMode(&RecordReport), kOk);
    }

    CNavEngineApp& E() { return *m_engine; }

    // Places the walker and searches; the candidates found.
    std::vector<VwCandidate> Place(const Wgs& p, int room = 4)
    {
        EXPECT_EQ(E().VwInitLocation(p.lat, p.lon), kOk);
        std::vector<VwCandidate> out(static_cast<std::size_t>(std::max(room, 1)));
        int count = room;
        EXPECT_EQ(E().VwMapMatchingSearch(out.data(), &count), kOk);
        out.resize(static_cast<std::size_t>(count));
        return out;
    }

    // The way of a list of azimuths nearest to azimuth; -1 when none is within 5 degrees.
    static int Toward(const int* azimuths, int count, int azimuth)
    {
        int best = -1;
        for (int k = 0; k < count; ++k)
            if (FoldedAngle(azimuths[k], azimuth) < 500
                && (best < 0 || FoldedAngle(azimuths[k], azimuth) < FoldedAngle(azimuths[best], azimuth)))
                best = k;
        return best;
    }

    // Stands the walker at p on the way of candidate 0 that heads nearest to azimuth.
    void Stand(const Wgs& p, int azimuth)
    {
        const std::vector<VwCandidate> found = Place(p);
        ASSERT_FALSE(found.empty());
        const int way = Toward(found[0].Azimuth, found[0].ChoiceCount, azimuth);
        ASSERT_GE(way, 0);
        ASSERT_EQ(E().VwMapMatchingRun(0, way), kOk);
    }

    // Turns at the crossing ahead onto the road heading nearest to azimuth.
    void Turn(int azimuth)
    {
        int count = 0, az[64], kinds[64], attrs[64], ways[64];
        ASSERT_EQ(E().VwGetCLinks(&count, az, kinds, attrs, ways, nullptr), kOk);
        const int way = Toward(az, count, azimuth);
        ASSERT_GE(way, 0);
        ASSERT_EQ(E().VwSelectCLinks(way), kOk);
    }

    // Runs n ticks of 500 ms; the reports they made.
    std::vector<VwData> Ticks(int n)
    {
        g_reports.clear();
        RunFor(static_cast<std::uint64_t>(n) * 500);
        return g_reports;
    }
};

class VirtualWalkTest : public VirtualWalkEngine {
protected:
    void SetUp() override
    {
        VirtualWalkEngine::SetUp();
        m_maps = maptest::Generate(
            "vw_roads", maptest::ReadHost(std::filesystem::path(NAVENGINE_TEST_DATA) / "vw_roads.txt"), {});
        StartOn(m_maps.folder, 2);
    }

    // A description node, a point a fraction of the way from one node to another, or a point
    // metres east and north of a node.
    Wgs Node(const std::string& id)
    {
        const mapgen::GeoPoint p = roadtest::At(m_maps, id);
        return ToWgs(p.lat, p.lon);
    }
    Wgs Between(const std::string& from, const std::string& to, double fraction)
    {
        const mapgen::GeoPoint a = roadtest::At(m_maps, from), b = roadtest::At(m_maps, to);
        return ToWgs(a.lat + (b.lat - a.lat) * fraction, a.lon + (b.lon - a.lon) * fraction);
    }
    Wgs Offset(const std::string& id, double east, double north)
    {
        const mapgen::GeoPoint p = roadtest::At(m_maps, id);
        const double lat = p.lat + north * 8.9982e-6;
        const double lon = p.lon + east * 8.9982e-6 / std::cos(p.lat * 3.141592653589793 / 180.0);
        return ToWgs(lat, lon);
    }

    maptest::GeneratedMaps m_maps;
};

TEST_F(VirtualWalkTest, WalksHalfAMetreATickEvenAfterAStall)
{
    Stand(Between("a", "b", 0.3), 0);
    E().VwWalkStart();
    std::vector<VwData> r = Ticks(3);
    ASSERT_EQ(r.size(), 3u);
    for (std::size_t i = 1; i < r.size(); ++i) {
        EXPECT_NEAR(r[i].Distance - r[i - 1].Distance, 0.5, 1e-9);
        EXPECT_NEAR(Metres(At(r[i - 1]), At(r[i])), 0.5, 1e-3);
        EXPECT_EQ(r[i].Event, 0);
        EXPECT_EQ(r[i].Walking, 1);
        EXPECT_EQ(r[i].WalkSpeed, 1000);
        EXPECT_LT(FoldedAngle(r[i].Heading, 0), 20);
    }
    // A loop that did not turn for three seconds: one tick, half a metre.
    const VwData before = r.back();
    tiv::AdvanceVirtualClock(3000);
    r = Ticks(0);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].Distance - before.Distance, 0.5, 1e-9);
    EXPECT_GE(r[0].ElapsedMs - before.ElapsedMs, 3000);
}

TEST_F(VirtualWalkTest, StandingTicksTellTheTimeWithoutMoving)
{
    Stand(Between("a", "b", 0.5), 0);
    const std::vector<VwData> r = Ticks(3);
    ASSERT_EQ(r.size(), 3u);
    for (const VwData& d : r) {
        EXPECT_EQ(d.Walking, 0);
        EXPECT_EQ(d.Event, 0);
        EXPECT_EQ(d.Latitude, r[0].Latitude);
        EXPECT_EQ(d.Longitude, r[0].Longitude);
    }
    EXPECT_EQ(r[1].ElapsedMs - r[0].ElapsedMs, 500);
}

TEST_F(VirtualWalkTest, ANegativeSpeedWalksNothing)
{
    Stand(Between("a", "b", 0.5), 0);
    ASSERT_EQ(E().SetVwWalkSpeed(-1), kOk);
    int speed = 0;
    ASSERT_EQ(E().GetVwWalkSpeed(&speed), kOk);
    EXPECT_EQ(speed, -1);
    E().VwWalkStart();
    const std::vector<VwData> r = Ticks(2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].Distance, r[0].Distance);
    EXPECT_EQ(r[1].WalkSpeed, -1);
}

// North to the crossing b: 1 m before it, then on to the node, where the road ends.
TEST_F(VirtualWalkTest, HaltsBeforeTheCrossingThenStandsOnItsEnd)
{
    Stand(Between("a", "b", 0.9), 0); // 3 m before b
    ASSERT_EQ(E().SetVwWalkSpeed(4000), kOk); // 2 m a tick
    E().VwWalkStart();
    const std::vector<VwData> r = Ticks(4);
    ASSERT_EQ(r.size(), 4u);
    const Wgs b = Node("b");
    EXPECT_NEAR(Metres(At(r[0]), b), 1.0, 0.05);
    EXPECT_EQ(r[0].Event, 0);
    EXPECT_NEAR(Metres(At(r[1]), b), 0.0, 0.05);
    EXPECT_EQ(r[1].Event, 1);
    for (std::size_t i = 2; i < r.size(); ++i) {
        EXPECT_EQ(r[i].Event, 1) << i;
        EXPECT_EQ(r[i].Distance, r[1].Distance);
    }
    // The roads leaving b: west, east and north, not the one walked.
    int count = 0, az[64], kinds[64], attrs[64], ways[64];
    ASSERT_EQ(E().VwGetCLinks(&count, az, kinds, attrs, ways, nullptr), kOk);
    ASSERT_EQ(count, 3);
    int north = -1;
    for (int i = 0; i < count; ++i)
        if (FoldedAngle(az[i], 0) < 100) north = i;
    ASSERT_GE(north, 0);
    ASSERT_EQ(E().VwSelectCLinks(north), kOk);
    EXPECT_EQ(E().VwSelectCLinks(count), kBadArgument);
    const std::vector<VwData> on = Ticks(1);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].Event, 0);
    EXPECT_NEAR(Metres(At(on[0]), b), 2.0, 0.05);
    EXPECT_LT(FoldedAngle(on[0].Heading, 0), 20);
}

TEST_F(VirtualWalkTest, ADeadEndIsReportedOnEveryWalkingTick)
{
    Stand(Between("a", "b", 0.1), 18000); // 3 m north of a, facing it
    ASSERT_EQ(E().SetVwWalkSpeed(4000), kOk);
    E().VwWalkStart();
    std::vector<VwData> r = Ticks(3);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].Event, 0);
    EXPECT_EQ(r[1].Event, 1);
    EXPECT_EQ(r[2].Event, 1);
    EXPECT_NEAR(Metres(At(r[2]), Node("a")), 0.0, 0.05);
    int count = 0, az[64], kinds[64], attrs[64], ways[64];
    ASSERT_EQ(E().VwGetCLinks(&count, az, kinds, attrs, ways, nullptr), kOk);
    EXPECT_EQ(count, 0);
    E().VwWalkStop();
    r = Ticks(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Event, 0);
    EXPECT_EQ(r[0].Walking, 0);
}

// Inside the crossing p-q the walker keeps the heading it came with, though the link turns.
TEST_F(VirtualWalkTest, KeepsItsHeadingOnALinkInsideACrossing)
{
    Stand(Between("s1", "p", 0.9), 0);
    E().VwWalkStart();
    std::vector<VwData> r = Ticks(6);
    ASSERT_EQ(r.back().Event, 1);
    int count = 0, az[64], kinds[64], attrs[64], ways[64];
    ASSERT_EQ(E().VwGetCLinks(&count, az, kinds, attrs, ways, nullptr), kOk);
    ASSERT_EQ(count, 2);
    int inside = -1;
    for (int i = 0; i < count; ++i)
        if (kinds[i] == 30002) inside = i;
    ASSERT_GE(inside, 0);
    EXPECT_EQ(az[inside], r.back().Heading); // the one such link takes the walker's heading
    ASSERT_EQ(E().VwSelectCLinks(inside), kOk);
    ASSERT_EQ(E().SetVwWalkSpeed(10000), kOk);
    const int32_t entered = r.back().Heading;
    r = Ticks(8);
    ASSERT_EQ(r.size(), 8u);
    for (const VwData& d : r)
        EXPECT_EQ(d.Heading, entered);
    EXPECT_EQ(r.back().Event, 1);
    EXPECT_NEAR(Metres(At(r.back()), Node("q")), 0.0, 0.05);
    // A U-turn there turns the heading at once.
    ASSERT_EQ(E().VwUTurn(), kOk);
    VwData now {};
    E().GetVwData(&now);
    EXPECT_EQ(now.Heading, (entered + 18000) % 36000);
}

TEST_F(VirtualWalkTest, ASecondStartIsRefusedAndKeepsTheFirstCallback)
{
    EXPECT_EQ(E().StartVirtualMode(nullptr), kAlreadyRunning);
    Stand(Between("a", "b", 0.5), 0);
    EXPECT_EQ(Ticks(2).size(), 2u);
    EXPECT_EQ(E().EndVirtualMode(), kOk);
    EXPECT_EQ(Ticks(2).size(), 0u);
    int kind = 0, attribute = 0, oneWay = 0;
    EXPECT_EQ(E().VwGetRoadKind(&kind, &attribute, &oneWay), kWrongState);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(oneWay, -1);
}

TEST_F(VirtualWalkTest, ACallbackThatPumpsMessagesStartsNoNestedTick)
{
    static int depth = 0, deepest = 0, calls = 0;
    depth = deepest = calls = 0;
    E().EndVirtualMode();
    ASSERT_EQ(E().StartVirtualMode([](VwData*) {
        ++calls;
        deepest = std::max(deepest, ++depth);
        if (calls == 1) RunFor(1200);
        --depth;
    }),
        kOk);
    RunFor(500);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(calls, 1);
    RunFor(500);
    EXPECT_EQ(calls, 2);
}

TEST_F(VirtualWalkTest, OneWayIsToldForTheWalkingDirection)
{
    // b-e may be walked only from b to e.
    Stand(Between("b", "e", 0.5), 9000);
    int kind = 0, attribute = 0, oneWay = 0;
    ASSERT_EQ(E().VwGetRoadKind(&kind, &attribute, &oneWay), kOk);
    const int eastward = oneWay;
    EXPECT_NE(eastward, 0);
    ASSERT_EQ(E().VwUTurn(), kOk);
    ASSERT_EQ(E().VwGetRoadKind(&kind, &attribute, &oneWay), kOk);
    EXPECT_EQ(oneWay, 3 - eastward);
    ASSERT_EQ(E().VwUTurn(), kOk);
    ASSERT_EQ(E().VwGetRoadKind(&kind, &attribute, &oneWay), kOk);
    EXPECT_EQ(oneWay, eastward);
}

// ---- Placement and the ways offered ----

TEST_F(VirtualWalkTest, APlaceNearAnEndStandsOnItsNodeWithEveryWay)
{
    const std::vector<VwCandidate> found = Place(Between("a", "b", 0.98)); // 0.6 m before b
    ASSERT_FALSE(found.empty());
    const Wgs b = Node("b");
    EXPECT_NEAR(Metres({ found[0].Latitude, found[0].Longitude }, b), 0.0, 0.05);
    ASSERT_EQ(found[0].ChoiceCount, 4);
    for (int expected : { 0, 9000, 18000, 27000 })
        EXPECT_GE(Toward(found[0].Azimuth, 4, expected), 0) << expected;
}

TEST_F(VirtualWalkTest, APlaceInsideALinkGivesTwoOppositeWays)
{
    const std::vector<VwCandidate> found = Place(Between("a", "b", 0.4));
    ASSERT_FALSE(found.empty());
    ASSERT_EQ(found[0].ChoiceCount, 2);
    EXPECT_LT(FoldedAngle(found[0].Azimuth[0], 18000), 50);
    EXPECT_LT(FoldedAngle(found[0].Azimuth[1], 0), 50);
    EXPECT_GE(FoldedAngle(found[0].Azimuth[0], found[0].Azimuth[1]), 17950);
    EXPECT_STREQ(found[0].Name[0], WideToMb(u"南の道", CP_ACP).c_str());
    // On the middle segment the walker is at no crossing.
    ASSERT_EQ(E().VwMapMatchingRun(0, 1), kOk);
    int count = 0, az[64], kinds[64], attrs[64], ways[64];
    EXPECT_EQ(E().VwGetCLinks(&count, az, kinds, attrs, ways, nullptr), kWrongState);
    EXPECT_EQ(E().VwMapMatchingRun(4, 0), kBadArgument);
    EXPECT_EQ(E().VwMapMatchingRun(0, 2), kBadArgument);
    EXPECT_EQ(E().VwMapMatchingRun(0, -1), kBadArgument);
}

TEST_F(VirtualWalkTest, ADeadEndGivesOneWayIntoTheRoad)
{
    const std::vector<VwCandidate> found = Place(Node("a"));
    ASSERT_FALSE(found.empty());
    ASSERT_EQ(found[0].ChoiceCount, 1);
    EXPECT_LT(FoldedAngle(found[0].Azimuth[0], 0), 50);
}

TEST_F(VirtualWalkTest, TwoPlacesOnOneLinkGiveOneCandidate)
{
    // Inside the V facing north: 0.5 m from its eastern arm, the nearest road, and 2 m from
    // its northern arm, which the match along the heading takes.
    const std::vector<VwCandidate> found = Place(Offset("v1", 2.0, 3.161 - 30.0));
    EXPECT_EQ(found.size(), 1u);
}

TEST_F(VirtualWalkTest, NothingIsOfferedOutsideVirtualModeOrFarFromRoads)
{
    std::vector<VwCandidate> out(4);
    E().VwInitLocation(35.0, 139.0);
    int count = 4;
    EXPECT_EQ(E().VwMapMatchingSearch(out.data(), &count), kOk);
    EXPECT_EQ(count, 0);
    count = 0;
    EXPECT_EQ(E().VwMapMatchingSearch(out.data(), &count), kOk);
    E().EndVirtualMode();
    count = 4;
    EXPECT_EQ(E().VwMapMatchingSearch(out.data(), &count), kWrongState);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(E().VwMapMatchingRun(0, 0), kWrongState);
}

// ---- Skips and turns ----

TEST_F(VirtualWalkTest, ASkipStopsOnTheLastPointMoreThanTwoMetresBeforeTheCrossing)
{
    Stand(Node("a"), 0);
    int kind = 0, attribute = 0, oneWay = 0;
    char name[64];
    ASSERT_EQ(E().VwSkipToNextCross(&kind, &attribute, &oneWay, name), kOk);
    EXPECT_STREQ(name, WideToMb(u"南の道", CP_ACP).c_str());
    EXPECT_EQ(E().VwSkipToNextCross(&kind, &attribute, &oneWay, name), kWrongState);
    const Wgs b = Node("b");
    E().VwWalkStop();
    std::vector<VwData> r = Ticks(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(Metres(At(r[0]), b), 5.0, 0.05);
    // Walking, the next tick goes on to 1 m before the crossing.
    ASSERT_EQ(E().VwSkipToNextCross(&kind, &attribute, &oneWay, name), kOk);
    E().VwWalkStart();
    r = Ticks(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(Metres(At(r[0]), b), 1.0, 0.05);
}

// West from b the road goes on through w and m, which join two links each, to the dead end h.
TEST_F(VirtualWalkTest, ASkipPassesNodesWhereTheRoadMerelyContinues)
{
    Stand(Between("w", "b", 0.5), 27000);
    int kind = 0, attribute = 0, oneWay = 0;
    char name[64];
    ASSERT_EQ(E().VwSkipToNextCross(&kind, &attribute, &oneWay, name), kOk);
    const std::vector<VwData> r = Ticks(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(Metres(At(r[0]), Node("m")), 0.0, 0.05);
    EXPECT_LT(FoldedAngle(r[0].Heading, 27000), 20);
}

TEST_F(VirtualWalkTest, TwoUTurnsRestoreTheDirectionWithoutMoving)
{
    Stand(Between("a", "b", 0.5), 0);
    VwData before {};
    E().GetVwData(&before);
    ASSERT_EQ(E().VwUTurn(), kOk);
    ASSERT_EQ(E().VwUTurn(), kOk);
    E().VwWalkStart();
    const std::vector<VwData> r = Ticks(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_LT(FoldedAngle(r[0].Heading, 0), 20);
    EXPECT_GT(r[0].Latitude, before.Latitude);
}

namespace {

int g_status = 0;

void RecordStatus(int status)
{
    g_status = status;
}

} // namespace

// The route from 14.5 m before b north to f, followed at 10 m/s: 2 m from its start (the
// walker goes at most 2 m past the point behind it), then toward the route's crossing b
// 5 m, 5 m, 1.5 m to 1 m before it, then 3 m to 2 m past it, where the crossing is reported.
TEST_F(VirtualWalkTest, FollowsTheRouteThroughItsCrossings)
{
    EXPECT_EQ(E().VwRouteTracingStart(), kWrongState);
    const Wgs start = Between("a", "b", 15.5 / 30.0), goal = Node("f");
    const RouteSearchOptions options { 20.0, 20.0, 0, 0, 0, 0, 0 };
    const double lats[] = { start.lat, goal.lat }, lons[] = { start.lon, goal.lon };
    const char* names[] = { "start", "goal" };
    g_status = 0;
    ASSERT_EQ(E().RouteSearch(&options, lats, lons, names, 2, &RecordStatus), kOk);
    ASSERT_TRUE(RunUntil([] { return g_status != 0; }));
    ASSERT_EQ(g_status, 1);
    E().VwInitLocation(goal.lat, goal.lon);
    ASSERT_EQ(E().VwRouteTracingStart(), kOk);
    EXPECT_EQ(E().VwRouteTracingStart(), kWrongState);
    VwData now {};
    E().GetVwData(&now);
    EXPECT_NEAR(Metres(At(now), start), 0.0, 0.05);
    EXPECT_NEAR(now.Distance, Metres(start, goal), 0.05); // the jump counts
    int count = -1, az[64], kinds[64], attrs[64], ways[64];
    ASSERT_EQ(E().SetVwWalkSpeed(10000), kOk);
    E().VwWalkStart();
    std::vector<VwData> r = Ticks(5);
    ASSERT_EQ(r.size(), 5u);
    const double expected[] = { 2.0, 5.0, 5.0, 1.5, 3.0 };
    double before = now.Distance;
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(r[i].Distance - before, expected[i], 0.1) << i;
        EXPECT_EQ(r[i].Event, i == 4 ? 4 : 0) << i;
        before = r[i].Distance;
    }
    EXPECT_NEAR(Metres(At(r[4]), Node("b")), 2.0, 0.05);
    // The crossing query follows the route: behind the walker lies b, with its other roads.
    double startLat = 0, startLon = 0, crossLat = 0, crossLon = 0, d = 0;
    int links = 64, arrival = 0, linkAz[64], linkKinds[64], linkAttrs[64], linkWays[64];
    ASSERT_EQ(E().GetCrossPos(0, 0, 0, 1, &startLat, &startLon, &crossLat, &crossLon, &d, &arrival, nullptr,
                  &links, linkAz, linkKinds, linkAttrs, linkWays, nullptr),
        kOk);
    EXPECT_NEAR(Metres({ crossLat, crossLon }, Node("b")), 0.0, 0.05);
    EXPECT_NEAR(d, 2.0, 0.1);
    EXPECT_EQ(links, 3);
    char current[2000], next[2000];
    EXPECT_EQ(E().GetRouteGuidance(r[4].Latitude, r[4].Longitude, 0, current, next, nullptr), kOk);
    // No roads to choose while the route is followed; at its end, event 2 on every tick.
    int kind = 0, attribute = 0, oneWay = 0;
    EXPECT_EQ(E().VwGetRoadKind(&kind, &attribute, &oneWay), kOk);
    EXPECT_EQ(kind, 5);
    r = Ticks(8);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().Event, 2);
    EXPECT_NEAR(Metres(At(r.back()), goal), 0.0, 0.05);
    ASSERT_EQ(E().VwGetCLinks(&count, az, kinds, attrs, ways, nullptr), kOk);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(E().VwSelectCLinks(0), kWrongState);
    // Back toward the start: event 3 there.
    ASSERT_EQ(E().VwUTurn(), kOk);
    r = Ticks(12);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().Event, 3);
    ASSERT_EQ(E().VwRouteTracingEnd(), kOk);
    const VwData last = r.back();
    r = Ticks(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Distance, last.Distance);
}

// Standing on a link, the point queries answer for the walker's road wherever they are
// asked; another walker mode takes the walker off its link.
TEST_F(VirtualWalkTest, PointQueriesAnswerForTheWalkersRoad)
{
    Stand(Between("a", "b", 0.5), 18000);
    const Wgs far = Node("e");
    char name[2000];
    ASSERT_EQ(E().GetRoadName(far.lat, far.lon, 0, name), kOk);
    EXPECT_STREQ(name, WideToMb(u"南の道", CP_ACP).c_str());
    double lat = 0, lon = 0;
    ASSERT_EQ(E().GetMatchingRoadPos(far.lat, far.lon, 0, &lat, &lon), kOk);
    EXPECT_NEAR(Metres({ lat, lon }, far), 0.0, 0.01) << "the point itself";
    int kind = 0, attribute = 0, oneWay = 0;
    ASSERT_EQ(E().GetRoadKind(far.lat, far.lon, 0, &kind, &attribute, &oneWay), kOk);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(oneWay, 0);

    ASSERT_EQ(E().SetWalkerMode(2), kOk);
    int count = 0, az[64], kinds[64], attrs[64], ways[64];
    EXPECT_EQ(E().VwGetCLinks(&count, az, kinds, attrs, ways, nullptr), kWrongState);
    E().VwWalkStart();
    const std::vector<VwData> r = Ticks(2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].Distance, r[0].Distance);
}

// A search fills no more records than the room the caller gives.
TEST_F(VirtualWalkTest, ASearchFillsNoMoreThanTheRoomGiven)
{
    EXPECT_EQ(Place(Offset("b", 3.0, -3.0), 8).size(), 2u);
    EXPECT_EQ(Place(Offset("b", 3.0, -3.0), 1).size(), 1u);
}

TEST_F(VirtualWalkTest, TracingNeedsARoute)
{
    EXPECT_EQ(E().VwRouteTracingStart(), kWrongState);
    EXPECT_EQ(E().VwRouteTracingEnd(), kOk);
    E().VwWalkStart();
    VwData before {};
    E().GetVwData(&before);
    const std::vector<VwData> r = Ticks(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Distance, before.Distance);
}

} // namespace nve::test

// ---- A walk over the sample town, kept as a golden file of reports ----

namespace nve::test {

namespace {

int g_routeStatus = 0;

void RecordRouteStatus(int status)
{
    g_routeStatus = status;
}

std::string Row(const VwData& d)
{
    char line[160];
    std::snprintf(line, sizeof line, "%6d %d %5d %.7f %.7f %8.2f %d", d.ElapsedMs, d.Walking, d.Heading,
        d.Latitude, d.Longitude, d.Distance, d.Event);
    return line;
}

} // namespace

class VirtualWalkTownTest : public VirtualWalkEngine {
protected:
    void Note(const std::string& text) { m_rows += "# " + text + "\n"; }

    // Walks tick by tick until a report has the event, at most limit ticks.
    void WalkUntil(int event, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            const std::vector<VwData> r = Ticks(1);
            for (const VwData& d : r)
                m_rows += Row(d) + "\n";
            if (!r.empty() && r.back().Event == event) return;
        }
        ADD_FAILURE() << "no event " << event << " within " << limit << " ticks";
    }

    void Walk(int ticks)
    {
        for (const VwData& d : Ticks(ticks))
            m_rows += Row(d) + "\n";
    }

    std::string m_rows;
};

// Along 中央通り east to 駅前, north on 駅前大通り and back, a skip south to 中央一丁目, then
// the route from 市役所前 to 公園前 followed to its end.
TEST_F(VirtualWalkTownTest, AWalkOverTheSampleTownMatchesItsRecord)
{
    StartOn(u"\\flashdisk\\maps", 2);
    const std::vector<VwCandidate> found = Place({ 35.689866, 139.691458 });
    ASSERT_FALSE(found.empty());
    Note("placed: " + std::to_string(found.size()) + " candidates, " + std::to_string(found[0].ChoiceCount)
        + " ways");
    const int east = Toward(found[0].Azimuth, found[0].ChoiceCount, 9000);
    ASSERT_GE(east, 0);
    ASSERT_EQ(E().VwMapMatchingRun(0, east), kOk);
    ASSERT_EQ(E().SetVwWalkSpeed(10000), kOk);
    ASSERT_EQ(E().VwWalkStart(), kOk);
    Note("east to the crossing");
    WalkUntil(1, 20);
    Note("north");
    Turn(0);
    Walk(4);
    Note("U-turn");
    ASSERT_EQ(E().VwUTurn(), kOk);
    WalkUntil(1, 20);
    Note("south, then a skip");
    Turn(18000);
    Walk(1);
    int kind = 0, attribute = 0, oneWay = 0;
    char name[64];
    ASSERT_EQ(E().VwSkipToNextCross(&kind, &attribute, &oneWay, name), kOk);
    Note("skip onto kind " + std::to_string(kind) + " " + WideToMb(MbToWide(name, CP_ACP), CP_UTF8));
    WalkUntil(1, 20);

    Note("the route from 市役所前 to 公園前");
    const RouteSearchOptions options { 1.0, 1.0, 0, 0, 0, 0, 0 };
    const double lats[] = { 35.689866, 35.689866 }, lons[] = { 139.689467, 139.693891 };
    const char* names[] = { "start", "goal" };
    g_routeStatus = 0;
    ASSERT_EQ(E().RouteSearch(&options, lats, lons, names, 2, &RecordRouteStatus), kOk);
    ASSERT_TRUE(RunUntil([] { return g_routeStatus != 0; }));
    ASSERT_EQ(g_routeStatus, 1);
    ASSERT_EQ(E().VwRouteTracingStart(), kOk);
    WalkUntil(2, 200);
    ASSERT_EQ(E().VwRouteTracingEnd(), kOk);

    const std::filesystem::path golden = std::filesystem::path(NAVENGINE_TEST_DATA) / "vw_sample_town.txt";
    const std::string kept = maptest::ReadHost(golden);
    if (kept != m_rows) {
        std::ofstream("vw_sample_town.actual", std::ios::binary) << m_rows;
        FAIL() << "the walk differs from " << golden << "; it is in vw_sample_town.actual:\n" << m_rows;
    }
}

} // namespace nve::test
