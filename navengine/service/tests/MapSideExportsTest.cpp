// The engine's map, route and virtual-walk operations without map data: their argument
// checks, the members the engine keeps itself, and their refusals.
#include "EngineTestSupport.h"

#include "CallerText.h"

#include <cstring>

namespace nve::test {

namespace {

class MapSideExports : public EngineTest { };

TEST_F(MapSideExports, AnswerAsWithoutMapData)
{
    CNavEngineApp& e = Start();
    // The outputs start with values the engine should replace, here -1 and 9, so a zero afterwards
    // was really written, even where the call is refused.
    int flags = -1;
    char mode = 9;
    EXPECT_EQ(e.SetMapsFolder("\\SD\\maps"), kBadArgument) << "nothing opens";
    EXPECT_EQ(e.SetMapsFolder(nullptr), kBadArgument);
    EXPECT_EQ(e.GetMapsOpenFlags(&flags), kOk);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(e.GetWalkerMode(&mode), kWrongState) << "no map data open";
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(e.SetWalkerMode(1), kWrongState);
    EXPECT_EQ(e.SetMapMatching(1), kWrongState);
    EXPECT_EQ(e.SetMeshLoadCallback(nullptr), kOk);

    double latitude = 0, longitude = 0;
    // Without a road the given point itself comes back, so the caller has a usable position
    // despite the error code.
    EXPECT_EQ(e.GetMatchingRoadPos(35.1, 139.2, 0, &latitude, &longitude), kPartMissing);
    EXPECT_EQ(latitude, 35.1) << "the given point";
    char name[kTextBytes];
    // Old text must be cleared on failure, or a caller would go on showing the name of an earlier
    // road.
    std::strcpy(name, "old");
    EXPECT_EQ(e.GetRoadName(35.1, 139.2, 0, name), kPartMissing);
    EXPECT_STREQ(name, "");
    int kind = 0, attribute = 0, oneWay = 0;
    EXPECT_EQ(e.GetRoadKind(35.1, 139.2, 0, &kind, &attribute, &oneWay), kPartMissing);
    EXPECT_EQ(kind, -1);
    // Any address that is not null will do here; it is never meant to be read. It shows that the
    // call replaces the pointer. An empty area still gives a list object, which the caller has to
    // hand back with ReleaseRoads, whereas a missing route below gives a null pointer.
    RoadList* roads = reinterpret_cast<RoadList*>(&kind);
    ASSERT_EQ(e.GetRoadFromArea(4, 35.2, 35.1, 139.2, 139.1, &roads), kOk);
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(roads->Count, 0) << "no roads is no error";
    EXPECT_EQ(e.ReleaseRoads(roads), kOk);
    RoutePointList* points = reinterpret_cast<RoutePointList*>(&kind);
    EXPECT_EQ(e.GetRoutePoints(&points), kWrongState) << "no route";
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(e.GetRouteGuidanceListSize(), 0);
    // The list is empty, so even index 0 is out of range.
    EXPECT_EQ(e.GetRouteGuidanceList(0, name), kBadArgument);
    int count = -1;
    // Null arrays are allowed when the caller only wants the count.
    EXPECT_EQ(e.GetRoutePath(nullptr, nullptr, &count), kOk);
    EXPECT_EQ(count, 0);
    const double lats[2] = { 35.1, 35.2 }, lons[2] = { 139.1, 139.2 };
    const char* names[2] = { "", "" };
    RouteSearchOptions options {};
    EXPECT_EQ(e.RouteSearch(&options, lats, lons, names, 2, nullptr), kWrongState) << "no map data open";

    // Bad arguments are reported before the state is looked at: null pointers give kBadArgument,
    // while good ones give kWrongState because the sensors are not running. The count is then set
    // to 0, so no stale candidate is read.
    EXPECT_EQ(e.ManualMapMatchingSearch(0, nullptr, nullptr), kBadArgument);
    MatchCandidate candidate;
    count = 1;
    EXPECT_EQ(e.ManualMapMatchingSearch(0, &candidate, &count), kWrongState) << "sensors not running";
    EXPECT_EQ(count, 0);
    EXPECT_EQ(e.VwGetRoadKind(&kind, &attribute, &oneWay), kWrongState) << "no virtual walk";
    EXPECT_EQ(oneWay, -1);
    VwData report;
    // Filled with ones so that the zero speed below must come from the call. Having no virtual
    // walk is not an error for this report, unlike for VwGetRoadKind above.
    std::memset(&report, 1, sizeof report);
    EXPECT_EQ(e.GetVwData(&report), kOk);
    EXPECT_EQ(report.WalkSpeed, 0) << "a zeroed report";
}

TEST_F(MapSideExports, KeepPointsTakeGrowingHandles)
{
    CNavEngineApp& e = Start();
    int first = 0, second = 0, third = 0;
    EXPECT_EQ(e.SetMeshKeepPoint(35.1, 139.1, &first), kOk);
    EXPECT_EQ(e.SetMeshKeepPoint(35.2, 139.2, &second), kOk);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(e.RemoveMeshKeepPoint(1), kOk);
    EXPECT_EQ(e.RemoveMeshKeepPoint(1), kBadArgument);
    // One point is left at this moment, with handle 2. Numbering by count would hand out 2 again
    // and make two points share it, so the next handle is 3.
    EXPECT_EQ(e.SetMeshKeepPoint(35.3, 139.3, &third), kOk);
    EXPECT_EQ(third, 3);
    EXPECT_EQ(e.SetMeshKeepPoint(35.3, 139.3, nullptr), kBadArgument);
    // Only emptying the list brings the numbers back to 1, so handles kept from before this call
    // may later name other points.
    EXPECT_EQ(e.RemoveAllMeshKeepPoints(), kOk);
    EXPECT_EQ(e.SetMeshKeepPoint(35.4, 139.4, &first), kOk);
    EXPECT_EQ(first, 1) << "an empty list starts again at 1";
    EXPECT_EQ(e.SetAutoRelease(0), kOk);
}

} // namespace

} // namespace nve::test
