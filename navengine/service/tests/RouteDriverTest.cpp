// The route search driver on the sample town, with the message loop turned by hand: the
// statuses come only from the loop, segment by segment, and only for the latest search.
#include "RouteTestSupport.h"

#include "RoadNetwork.h"

#include <filesystem>

namespace nve::test {

namespace {

class RouteDriver : public RouteTest { };

// Town takes metres, east first and north second, so -200 here is west of the centre and -2400
// below is south of it.
const TownPoint kCityHall = Town(-200, 0); // 市役所前
const TownPoint kPark = Town(200, 0); // 公園前, the via point
const TownPoint kSouthTown = Town(200, -2400); // 南町二丁目
const TownPoint kFarAway = Town(0, 3400); // north of every road

// Two points make one segment, so one message is waiting and its handling gives the single status
// 1. The guidance list stays empty until that message is dispatched.
TEST_F(RouteDriver, TwoPointsReportOnlyFromTheLoop)
{
    CNavEngineApp& e = StartOnTown();
    ASSERT_EQ(Begin(e, { kCityHall, kPark }), kOk);
    EXPECT_TRUE(g_statuses.empty()) << "never from inside the call";
    EXPECT_EQ(e.GetRouteGuidanceListSize(), 0);
    EXPECT_EQ(DispatchWaiting(), 1);
    EXPECT_EQ(g_statuses, std::vector<int> { 1 });
    EXPECT_GT(e.GetRouteGuidanceListSize(), 0) << "the route walk ran before the callback";
    EXPECT_FALSE(e.RoutePathLatitudes().empty());
}

// Three points make two segments. The messages are taken from the queue by hand, since
// DispatchWaiting would run both and hide the state between them: after the first, the segment
// index has moved from 0 to 1 but no status has been reported.
TEST_F(RouteDriver, AViaPointIsSearchedFromItsOwnMessage)
{
    CNavEngineApp& e = StartOnTown();
    ASSERT_EQ(Begin(e, { kCityHall, kPark, kSouthTown }), kOk);
    EXPECT_EQ(EngineInternals::Segment(e), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u) << "a segment before the last";
    DispatchMessageW(&msg);
    EXPECT_EQ(EngineInternals::Segment(e), 1);
    EXPECT_TRUE(g_statuses.empty());
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u) << "the last segment";
    DispatchMessageW(&msg);
    EXPECT_EQ(g_statuses, std::vector<int> { 1 });
}

// The refused calls share one callback with the accepted search at the end. One waiting message
// and one status there show that none of the refusals queued anything.
TEST_F(RouteDriver, RefusalsCallNothing)
{
    CNavEngineApp& e = StartOnTown();
    const double lats[2] = { kCityHall.latitude, kPark.latitude };
    const double lons[2] = { kCityHall.longitude, kPark.longitude };
    const char* names[2] = { "start", "goal" };
    RouteSearchOptions options {};
    EXPECT_EQ(e.RouteSearch(&options, lats, lons, names, 1, &RecordStatus), kBadArgument);
    EXPECT_EQ(e.RouteSearch(nullptr, lats, lons, names, 2, &RecordStatus), kBadArgument);
    EXPECT_EQ(e.RouteSearch(&options, lats, nullptr, names, 2, &RecordStatus), kBadArgument);
    EXPECT_EQ(e.RouteSearch(&options, lats, lons, nullptr, 2, &RecordStatus), kBadArgument);
    // Walker mode 2 with only the base network open.
    int flags = 0;
    ASSERT_EQ(e.GetMapsOpenFlags(&flags), kOk);
    ASSERT_EQ(flags, 3);
    // Only the MRD folder is copied, so the maps folder on the card holds a base network and
    // nothing else of routedata.
    std::filesystem::create_directories(HostPath(u"\\SD\\maps\\routedata"));
    std::filesystem::copy(HostPath(u"\\flashdisk\\maps\\routedata\\MRD"),
        HostPath(u"\\SD\\maps\\routedata\\MRD"),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(e.SetMapsFolder("\\SD\\maps"), kOk);
    EXPECT_EQ(e.SetWalkerMode(2), kWrongState);
    // SetWalkerMode has just refused mode 2, so the mode is written straight into the engine to
    // reach the check that RouteSearch makes itself. With mode 1 the same arguments are accepted.
    EngineInternals::WalkerMode(e) = 2;
    EXPECT_EQ(e.RouteSearch(&options, lats, lons, names, 2, &RecordStatus), kWrongState);
    EngineInternals::WalkerMode(e) = 1;
    EXPECT_EQ(e.RouteSearch(&options, lats, lons, names, 2, &RecordStatus), kOk);
    EXPECT_EQ(DispatchWaiting(), 1);
    EXPECT_EQ(g_statuses, std::vector<int> { 1 }) << "only the search that ran reports";
}

// A goal or start with no road near it is told apart from a route not found.
TEST_F(RouteDriver, APointWithNoRoadNearEndsWithoutARouteWalk)
{
    // The search call itself still returns kOk; the failure arrives only as status 22, whichever
    // end of the route is the one without a road.
    CNavEngineApp& e = StartOnTown();
    EXPECT_EQ(Search(e, { kCityHall, kFarAway }), kOk);
    EXPECT_EQ(g_statuses, std::vector<int> { 22 });
    EXPECT_EQ(e.GetRouteGuidanceListSize(), 0);
    EXPECT_TRUE(e.RoutePathLatitudes().empty());
    EXPECT_FALSE(std::filesystem::exists(HostPath(u"\\flashdisk\\RouteGuidance\\Route.trk")));
    // Statuses add up over searches, so the first 22 has to go before the second search is
    // checked.
    g_statuses.clear();
    EXPECT_EQ(Search(e, { kFarAway, kCityHall }), kOk);
    EXPECT_EQ(g_statuses, std::vector<int> { 22 });
}

// Begin has already searched the first segment, so taking the network away afterwards hits only
// the second one, which is started from the loop. The caller then gets two statuses, 105 first and
// 31 after it.
TEST_F(RouteDriver, ALaterSegmentThatCannotStartGives105Then31)
{
    CNavEngineApp& e = StartOnTown();
    ASSERT_EQ(Begin(e, { kCityHall, kPark, kSouthTown }), kOk);
    CRoadNetwork* network = EngineInternals::RoadNetwork(e);
    EngineInternals::RoadNetwork(e) = nullptr;
    EXPECT_EQ(DispatchWaiting(), 2);
    // The engine gets its network back before the checks, so that it is whole again when the test
    // ends.
    EngineInternals::RoadNetwork(e) = network;
    EXPECT_EQ(g_statuses, (std::vector<int> { 105, 31 }));
}

// The first search has two segments and leaves code 2 in the queue; the second has only one. If
// the old code were taken for the new search, the segment index would become 1 instead of staying
// 0, so both the index and the single status are checked.
TEST_F(RouteDriver, AnEarlierSearchsQueuedCodeIsIgnored)
{
    CNavEngineApp& e = StartOnTown();
    ASSERT_EQ(Begin(e, { kCityHall, kPark, kSouthTown }), kOk);
    // Re-routed before the first search's message came: its code must not advance this one.
    ASSERT_EQ(Begin(e, { kCityHall, kPark }), kOk);
    // Repeated until a pass handles nothing, because a handled message can queue another.
    while (DispatchWaiting() > 0) { }
    EXPECT_EQ(g_statuses, std::vector<int> { 1 });
    EXPECT_EQ(EngineInternals::Segment(e), 0);
}

// The switch is stored as 0 or 1: setting 5 reads back as 1. The value starts at -1 so that a
// getter that wrote nothing would be noticed.
TEST_F(RouteDriver, HighwaySwitch)
{
    CNavEngineApp& e = Start();
    int on = -1;
    EXPECT_EQ(e.SetUseHighway(0), kOk);
    EXPECT_EQ(e.GetUseHighway(&on), kOk);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(e.SetUseHighway(5), kOk);
    EXPECT_EQ(e.GetUseHighway(&on), kOk);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(e.GetUseHighway(nullptr), kBadArgument);
}

} // namespace

} // namespace nve::test
