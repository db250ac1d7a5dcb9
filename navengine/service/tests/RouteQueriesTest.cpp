// What the navigator asks of a searched route on the sample town: guidance texts on a link
// held steady, distances along the route, its path, its roads and points as lists, and the
// roads of an area.
#include "RouteTestSupport.h"

#include "CallerText.h"
#include "Geodesy.h"
#include "RouteGuidance.h"
#include "RoutePointList.h"

#include "codepage.h"
#include "tivtest.h"

#include <filesystem>
#include <string>

namespace nve::test {

namespace {

class RouteQueries : public RouteTest { };

// The engine's texts are multibyte strings, so they go through wide characters to UTF-8 before
// they can be compared with the literals of this file.
std::string Text(const char* text)
{
    return tiv::test::Utf8(MbToWide(text));
}

struct Texts {
    int result;
    std::string current, next, destination;
};

// One call stands for one position of the user. The engine keeps its guidance state between calls,
// so the order of the calls in a test matters. The buffers are not cleared beforehand: the engine
// has to end each text itself, also when it returns an error.
Texts Guide(CNavEngineApp& e, TownPoint at, int heading)
{
    char current[kTextBytes], next[kTextBytes], destination[kTextBytes];
    const int result = e.GetRouteGuidance(at.latitude, at.longitude, heading, current, next, destination);
    return { result, Text(current), Text(next), Text(destination) };
}

TEST_F(RouteQueries, GuidanceTextsAlongTheRoute)
{
    CNavEngineApp& e = StartOnTown();
    ASSERT_EQ(Search(e, { Town(-200, 0), Town(200, 0), Town(200, -300) }), kOk);
    ASSERT_EQ(g_statuses, std::vector<int> { 1 });
    // Headings are in hundredths of a degree, so 9000 is east, the direction of the first leg.
    const Texts start = Guide(e, Town(-180, 0), 9000);
    EXPECT_EQ(start.result, kOk);
    EXPECT_EQ(start.current.rfind("ルートに乗りました。", 0), 0u) << start.current;
    EXPECT_NE(start.next, "") << start.next;
    EXPECT_EQ(start.destination.rfind("目的地は", 0), 0u) << start.destination;
    EXPECT_EQ(Guide(e, Town(-180, 0), 9000).current, "") << "nothing new at the same place";
    const Texts far = Guide(e, Town(0, 3400), 0);
    EXPECT_EQ(far.result, kPartMissing) << "no road";
    EXPECT_EQ(far.current, "");
    // The three text buffers are optional; a caller may report a position without asking for any
    // text.
    EXPECT_EQ(
        e.GetRouteGuidance(Town(-170, 0).latitude, Town(-170, 0).longitude, 9000, nullptr, nullptr, nullptr),
        kOk);
}

// The guidance link changes only at the third place in a row on another road, and a match on the
// route starts the count again. Here one stray place is followed by a return to the route, then 40
// and 60 m up the side road still keep the link and 80 m moves it. Without the restart, the place
// at 60 m would already be the third.
TEST_F(RouteQueries, AStrayMatchDoesNotMoveTheGuidanceLink)
{
    CNavEngineApp& e = StartOnTown();
    ASSERT_EQ(Search(e, { Town(-200, 0), Town(200, 0) }), kOk);
    Guide(e, Town(-150, 0), 9000);
    const int onRoute = EngineInternals::GuideLink(e);
    // A link of -1 would make the comparisons below pass without any guidance having started.
    ASSERT_NE(onRoute, -1);
    Guide(e, Town(0, 40), 0); // one stray match on 駅前大通り
    EXPECT_EQ(EngineInternals::GuideLink(e), onRoute);
    Guide(e, Town(-120, 0), 9000);
    EXPECT_EQ(EngineInternals::GuideLink(e), onRoute);
    Guide(e, Town(0, 40), 0);
    Guide(e, Town(0, 60), 0);
    EXPECT_EQ(EngineInternals::GuideLink(e), onRoute);
    Guide(e, Town(0, 80), 0); // the third place in a row on the side road
    EXPECT_NE(EngineInternals::GuideLink(e), onRoute);
}

// The walker mode and the options are handed to the guidance with a search, so each mode is
// checked after a search of its own. The soon distance follows the mode: 20 walking and 200
// otherwise.
TEST_F(RouteQueries, WalkerModeReachesTheGuidance)
{
    CNavEngineApp& e = StartOnTown();
    ASSERT_EQ(e.SetWalkerMode(1), kOk);
    RouteSearchOptions options {};
    options.StraightGuide = 1;
    ASSERT_EQ(Search(e, { Town(-200, 0), Town(200, 0) }, options), kOk);
    ASSERT_NE(e.Guidance(), nullptr);
    EXPECT_TRUE(e.Guidance()->WalkerMode());
    EXPECT_TRUE(e.Guidance()->StraightOption());
    EXPECT_FALSE(e.Guidance()->ReverseWarning());
    EXPECT_EQ(e.Guidance()->SoonDistance(), 20) << "restored after the route walk";
    ASSERT_EQ(e.SetWalkerMode(0), kOk);
    ASSERT_EQ(Search(e, { Town(-200, 0), Town(200, 0) }), kOk);
    EXPECT_FALSE(e.Guidance()->WalkerMode());
    EXPECT_EQ(e.Guidance()->SoonDistance(), 200);
}

// Walking, a side road at a crossing of the route gets its own guidance back to the route:
// the walker flag reaches the guidance as the map side's true.
TEST_F(RouteQueries, SideRoadGuidanceReachesAWalker)
{
    CNavEngineApp& e = StartOnTown();
    ASSERT_EQ(e.SetWalkerMode(1), kOk);
    ASSERT_EQ(Search(e, { Town(-200, 0), Town(0, -150) }), kOk);
    ASSERT_EQ(g_statuses, std::vector<int> { 1 });
    // The route has to be joined first, as the text about leaving it is expected only from someone
    // who was on it.
    EXPECT_EQ(Guide(e, Town(-150, 0), 9000).current.rfind("ルートに乗りました。", 0), 0u);
    Guide(e, Town(-100, 0), 9000);
    // Three places in a row on 駅前大通り north of 駅前, walking south towards it.
    Guide(e, Town(0, 30), 18000);
    // The first two places only count towards the three that move the guidance link, so their
    // texts are not looked at; the third brings the new guidance.
    Guide(e, Town(0, 25), 18000);
    const Texts side = Guide(e, Town(0, 20), 18000);
    // The route turns south at the crossing, so the road north of it is off the route, and the way
    // back is south to 駅前.
    EXPECT_EQ(side.current.rfind("ルートを外れました。南", 0), 0u) << side.current;
    EXPECT_NE(side.current.find("駅前"), std::string::npos) << side.current;
}

TEST_F(RouteQueries, DistancesAlongTheRoute)
{
    CNavEngineApp& e = StartOnTown();
    ASSERT_EQ(Search(e, { Town(-200, 0), Town(200, 0) }), kOk);
    int count = 0;
    // Without arrays the call only tells the number of points, which sizes the vectors below.
    ASSERT_EQ(e.GetRoutePath(nullptr, nullptr, &count), kOk);
    ASSERT_GE(count, 2);
    std::vector<double> lats(static_cast<std::size_t>(count)), lons(static_cast<std::size_t>(count));
    // One place too few is refused without copying anything, but room comes back as the number
    // needed. The next call relies on that and passes the same variable again.
    int room = count - 1;
    EXPECT_EQ(e.GetRoutePath(lats.data(), lons.data(), &room), kBadArgument) << "too little room";
    EXPECT_EQ(room, count);
    EXPECT_EQ(lats[0], 0.0) << "nothing copied";
    ASSERT_EQ(e.GetRoutePath(lats.data(), lons.data(), &room), kOk);
    // The length summed from the path's own points is the measure for the distances below, so the
    // test needs no fixed number of metres.
    double length = 0;
    for (std::size_t i = 1; i < lats.size(); ++i)
        length += GeoDistance(lats[i - 1], lons[i - 1], lats[i], lons[i]);
    // The route runs about 400 m from -200 to 200, with Town(0, 0) halfway. Mode 2 gives the whole
    // length and mode 0 the part ahead, both ending at the goal. Modes 1 and 3 measure back to the
    // start: from -50 that is 200 - 50 = 150 m.
    struct Row {
        TownPoint at;
        int mode;
        double distance;
        bool endsAtTheGoal;
    } rows[] = {
        { Town(0, 0), 2, length, true },
        { Town(0, 0), 0, length / 2, true },
        { Town(0, 0), 1, length / 2, false },
        { Town(-50, 0), 3, length / 2 - 50, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        double sLat = 0, sLon = 0, eLat = 0, eLon = 0, distance = 0;
        ASSERT_EQ(e.GetRouteDist(row.at.latitude, row.at.longitude, 9000, row.mode, &sLat, &sLon, &eLat,
                      &eLon, &distance),
            kOk);
        EXPECT_NEAR(distance, row.distance, 1.5);
        const std::size_t end = row.endsAtTheGoal ? lats.size() - 1 : 0;
        // Compared exactly, since the end handed out is expected to be the path's own first or
        // last point and not a computed one.
        EXPECT_EQ(eLat, lats[end]);
        EXPECT_EQ(eLon, lons[end]);
    }
    // At the end of the goal's segment nothing is left ahead.
    double sLat = 0, sLon = 0, eLat = 0, eLon = 0, distance = -1;
    // The distance starts at -1, so the 0 expected here must have been written by the call.
    ASSERT_EQ(e.GetRouteDist(lats.back(), lons.back(), 9000, 0, &sLat, &sLon, &eLat, &eLon, &distance), kOk);
    EXPECT_NEAR(distance, 0, 0.1) << "the matched point, a few centimetres off";
    EXPECT_NEAR(GeoDistance(eLat, eLon, lats.back(), lons.back()), 0, 0.1);
    EXPECT_EQ(e.GetRouteDist(
                  Town(0, 40).latitude, Town(0, 40).longitude, 0, 0, &sLat, &sLon, &eLat, &eLon, &distance),
        kBadArgument)
        << "a road not on the route";
    EXPECT_EQ(e.EndRouteGuidance(), kOk);
}

TEST_F(RouteQueries, RouteRoadsInsideARectangle)
{
    CNavEngineApp& e = StartOnTown();
    ASSERT_EQ(Search(e, { Town(-200, 0), Town(200, 0) }), kOk);
    // The rectangle is given by its north-eastern and south-western corners, and the call takes
    // north, south, east, west in that order.
    const TownPoint ne = Town(100, 60), sw = Town(-100, -60);
    RouteRoadList* list = nullptr;
    ASSERT_EQ(e.GetRouteRoad(ne.latitude, sw.latitude, ne.longitude, sw.longitude, &list), kOk);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count, 1);
    EXPECT_EQ(Text(list->Entries[0].Name), "中央通り");
    EXPECT_EQ(Text(list->Entries[0].KindText), "県道11号");
    // The road's number on its own, the same 11 that stands in the kind text.
    EXPECT_EQ(list->Entries[0].PointCode9, 11);
    EXPECT_GE(list->Entries[0].PointCount, 2);
    EXPECT_EQ(e.ReleaseRouteRoad(list), kOk);
    // A rectangle 500 to 600 m south of the route. The call still succeeds and hands out a list
    // with no entries, which is released like any other; releasing null is accepted too.
    const TownPoint ne2 = Town(100, -500), sw2 = Town(-100, -600);
    ASSERT_EQ(e.GetRouteRoad(ne2.latitude, sw2.latitude, ne2.longitude, sw2.longitude, &list), kOk);
    EXPECT_EQ(list->Count, 0) << "the route does not cross it";
    EXPECT_EQ(e.ReleaseRouteRoad(list), kOk);
    EXPECT_EQ(e.ReleaseRouteRoad(nullptr), kOk);
}

// The route comes from a result file written here and read back by WalkRoute, so no search is run.
// A P after S is listed as another S, while a P after L is left out, as is X. The unknown letter Q
// ends the list: of SLPQPE only S and L remain, and the E behind it is not reached.
TEST_F(RouteQueries, RoutePointsTakeTheRunningKind)
{
    CNavEngineApp& e = Start();
    // Set directly, because this folder holds only the result file and no road network to open.
    EngineInternals::MapsFolder(e) = u"\\SD\\maps";
    std::filesystem::create_directories(HostPath(u"\\SD\\maps"));
    struct Case {
        std::string kinds;
        std::string listed;
    } cases[] = {
        { "SPPNE", "SSSNE" },
        { "SLPNXPLPTLPE", "SLNLTLE" },
        { "SLPQPE", "SL" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds);
        CRoutePointList route;
        for (char kind : c.kinds) {
            CRoutePoint p;
            p.kind = kind;
            p.lat = 35.69;
            // Each point lies a little further east than the one before, so no two share a
            // position.
            p.lon = 139.69 + 0.0001 * static_cast<double>(route.GetSize());
            p.text = u"名前";
            p.roads = 3;
            p.roadNumber = 9;
            route.Add(p);
        }
        ASSERT_EQ(route.Save(u"\\SD\\maps\\RouteResult.txt"), 1);
        e.WalkRoute();
        RoutePointList* list = nullptr;
        ASSERT_EQ(e.GetRoutePoints(&list), kOk);
        std::string listed;
        for (int i = 0; i < list->Count; ++i)
            listed += list->Entries[i].Kind;
        EXPECT_EQ(listed, c.listed);
        // The first entry shows that the name and the numbers survive the file: roads comes back
        // as the first code and roadNumber as the sixth.
        EXPECT_EQ(Text(list->Entries[0].Name), "名前");
        EXPECT_EQ(list->Entries[0].Codes[0], 3);
        EXPECT_EQ(list->Entries[0].Codes[5], 9);
        EXPECT_EQ(e.ReleaseRoutePoints(list), kOk);
    }
}

// Roads that cross the border are cut there, and the new end carries the caller's own border
// value, which is why it is compared with == and not within a tolerance.
TEST_F(RouteQueries, AreaRoadsEndOnTheCallersBorder)
{
    CNavEngineApp& e = StartOnTown();
    const double north = 35.6905, south = 35.6890, east = 139.6925, west = 139.6905;
    ASSERT_EQ(e.LoadMeshFilesFromArea(1, north, south, east, west), kOk);
    RoadList* list = nullptr;
    ASSERT_EQ(e.GetRoadFromArea(4, north, south, east, west, &list), kOk);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count, 2);
    // Gathered over both ends of both roads, so the test depends neither on the order of the list
    // nor on the direction in which a road's points run.
    bool westernEnd = false, northernEnd = false;
    for (int i = 0; i < list->Count; ++i) {
        const RoadEntry& road = list->Entries[i];
        ASSERT_GE(road.PointCount, 2);
        for (int k : { 0, road.PointCount - 1 }) {
            westernEnd = westernEnd || road.Longitudes[k] == west;
            northernEnd = northernEnd || road.Latitudes[k] == north;
        }
    }
    EXPECT_TRUE(westernEnd) << "中央通り clipped at the western border";
    EXPECT_TRUE(northernEnd) << "駅前大通り clipped at the northern border";
    EXPECT_EQ(e.ReleaseRoads(list), kOk);
}

} // namespace

} // namespace nve::test
