// The place-holder's route search through its hidden window: every segment after the first
// and the end of the search run from a delivered message, with the codes and statuses the
// engine gives, on the sample town.
#include "Geodesy.h"
#include "NavHost.h"

#include "winuser.h"

#include <gtest/gtest.h>

namespace {

// Places of the sample town (map datum).
RoutePlace Town(double east, double north)
{
    // East and north of the crossing 駅前, in metres.
    constexpr double mLat = 110950, mLon = 90400;
    double lat = 0, lon = 0;
    // Route places are in the Tokyo datum, so the WGS position of the crossing is converted before
    // the offsets are added. Town(200, -150) then lies 200 / 90400 = 0.00221 degrees east and 150
    // / 110950 = 0.00135 degrees south of it.
    ConvertWgsToTokyo(35.68986564518177, 139.6916793762527, 0, &lat, &lon, nullptr);
    return { lat + north / mLat, lon + east / mLon, u"" };
}

// GoogleTest builds a new fixture for each test, so a test starts with its own host, an empty
// status list and walker mode 0.
class RouteHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_host.SetMapsFolder(u"\\flashdisk\\maps"), 0);
        ASSERT_TRUE(Route().Start());
        Route().SetMapsFolder(m_host.MapsFolder());
        Route().SetWalkerMode(0);
    }

    CRouteHost& Route() { return m_host.Route(); }

    int Search(const std::vector<RoutePlace>& places)
    {
        return Route().RouteSearch(
            DefaultRouteSearchOptions(), places, [this](int status) { m_statuses.push_back(status); });
    }

    // Delivers the window's next message; its code, or 0 when none is waiting.
    WPARAM Deliver()
    {
        MSG msg {};
        // Only messages of the route window are taken, one per call. DispatchMessage returns after
        // the window procedure has run, so the statuses and the segment number can be checked
        // straight after Deliver. A message other than WM_USER is dispatched too but gives 0.
        if (!PeekMessage(&msg, Route().Window()->GetSafeHwnd(), 0, 0, PM_REMOVE)) return 0;
        DispatchMessage(&msg);
        return msg.message == WM_USER ? msg.wParam : 0;
    }

    CNavHost m_host;
    std::vector<int> m_statuses;
};

TEST_F(RouteHostTest, EachSegmentRunsFromADeliveredMessage)
{
    // Three places make two segments, numbered 0 and 1, so one message leads on to the next
    // segment and one ends the search.
    ASSERT_EQ(Search({ Town(0, 0), Town(200, 0), Town(200, -150) }), 0);
    EXPECT_EQ(Route().Segment(), 0);
    EXPECT_TRUE(m_statuses.empty()) << "nothing is reported inside the call";
    EXPECT_EQ(Deliver(), routecode::kNextSegment);
    EXPECT_EQ(Route().Segment(), 1) << "the second segment ran from the message";
    EXPECT_TRUE(m_statuses.empty());
    EXPECT_EQ(Deliver(), routecode::kComplete);
    EXPECT_EQ(m_statuses, std::vector<int> { routestatus::kFound });
    EXPECT_EQ(Deliver(), 0u);
    const std::vector<CRoutePoint>& points = m_host.Roads().RoutePoints().Points();
    ASSERT_FALSE(points.empty()) << "the route was loaded";
    EXPECT_EQ(points.front().kind, routepoint::kStart);
    EXPECT_EQ(points.back().kind, routepoint::kEnd);
    // The legs are 200 m and 150 m in a straight line, 350 m together; the limit of 300 leaves
    // room for places that lie a little off the road.
    EXPECT_GT(Route().Guidance().RouteLength(), 300);
}

TEST_F(RouteHostTest, AFailingSegmentEndsTheSearch)
{
    // The third point lies 2 km from any road of the town.
    ASSERT_EQ(Search({ Town(0, 0), Town(200, 0), Town(0, 2000), Town(200, -150) }), 0);
    // Segment 0 succeeds and segment 1 has no route. Segment 2 is not tried, which the empty queue
    // and the segment number staying at 1 show.
    EXPECT_EQ(Deliver(), routecode::kNextSegment);
    EXPECT_EQ(Deliver(), routecode::kNoRoute);
    EXPECT_EQ(m_statuses, std::vector<int> { static_cast<int>(routecode::kNoRoute) });
    EXPECT_EQ(Deliver(), 0u) << "nothing after it";
    EXPECT_EQ(Route().Segment(), 1);

    m_statuses.clear();
    // Four places give segments 0 to 2, so 7 is out of range. The call itself returns 1, and the
    // failure code still arrives by message.
    EXPECT_EQ(Route().SearchRouteSegment(7), 1);
    EXPECT_EQ(Deliver(), routecode::kBadSegment);
    EXPECT_EQ(m_statuses, std::vector<int> { static_cast<int>(routecode::kBadSegment) });
}

TEST_F(RouteHostTest, CodesOfAnEarlierSearchAreNotTaken)
{
    ASSERT_EQ(Search({ Town(0, 0), Town(200, 0), Town(200, -150) }), 0);
    ASSERT_EQ(Search({ Town(0, 0), Town(200, -150) }), 0);
    // The second search has a single segment, so this code can only come from the first search,
    // whose message was still waiting. Were it acted on, the segment number checked below would
    // become 1.
    EXPECT_EQ(Deliver(), routecode::kNextSegment);
    EXPECT_EQ(Deliver(), routecode::kComplete);
    EXPECT_EQ(m_statuses, std::vector<int> { routestatus::kFound }) << "only the later search reports";
    EXPECT_EQ(Route().Segment(), 0);
}

TEST_F(RouteHostTest, TheGuidanceIsSetUpForTheWalkerMode)
{
    Route().SetWalkerMode(1);
    RouteSearchOptions options = DefaultRouteSearchOptions();
    options.StraightGuide = 1;
    options.ReverseGuide = 0;
    std::vector<RoutePlace> places { Town(0, 0), Town(200, -150) };
    places.back().name = u"公園";
    // No message is delivered in this test, so the values below must be in place when RouteSearch
    // returns. A null callback is accepted.
    ASSERT_EQ(Route().RouteSearch(options, places, nullptr), 0);
    const CRouteGuidance& guidance = Route().Guidance();
    EXPECT_EQ(guidance.SoonDistance(), 20);
    EXPECT_EQ(guidance.GoalSoonDistance(), 20);
    EXPECT_EQ(guidance.ReverseTolerance(), 30);
    EXPECT_EQ(guidance.ViaArrivalRadius(), 12);
    EXPECT_EQ(guidance.GoalArrivalRadius(), 10);
    EXPECT_TRUE(guidance.StraightOption());
    EXPECT_FALSE(guidance.ReverseWarning());
    EXPECT_TRUE(guidance.WalkerMode());
    ASSERT_EQ(guidance.PointNames().size(), 2u);
    EXPECT_EQ(guidance.PointNames()[1].name, u"公園");
    EXPECT_EQ(Route().Search().useRegulations, 0) << "walker mode 1 walks against one-way streets";
    EXPECT_EQ(Route().Search().leftTurnPenalty, 20.0);
}

} // namespace
