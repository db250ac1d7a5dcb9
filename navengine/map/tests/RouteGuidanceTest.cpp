// The route guidance's settings and the tables it prepares from the route result file.
#include "RouteGuidance.h"
#include "DirectionNames.h"
#include "MapTestUtil.h"
#include "RouteSketch.h"

#include "windows.h"

#include <gtest/gtest.h>

namespace {

using namespace guidetest;
using tiv::test::Utf8;

// Tests the settings of CRouteGuidance, the compass names, and the tables it builds from a route
// file. A route test draws its route with RouteSketch, hands the file text to Prepare, and then
// reads back the record letters, crossings, segment and length. Preparing has to succeed before
// those tables mean anything; after a failure they are back at their empty values. Expected
// positions and lengths go through At and GeoDistance, so they are compared in the same
// coordinates as the file.
int Prepare(CRouteGuidance& guidance, const std::string& file)
{
    return PrepareGuidance(guidance, file);
}

// Joins the letters into one text, one per record. Shape points carry the letter of the link they
// belong to, so a link drawn with two points shows as LLL.
std::string Kinds(const CRouteGuidance& guidance)
{
    return std::string(guidance.EffectiveKinds().begin(), guidance.EffectiveKinds().end());
}

// Measures between the converted positions instead of using the sketch's plain coordinates, since
// the route length under test also comes from latitudes and longitudes.
double Metres(Xy a, Xy b)
{
    const LatLon p = At(a), q = At(b);
    return GeoDistance(p.lat, p.lon, q.lat, q.lon);
}

TEST(RouteGuidanceTest, SettingsAndDefaults)
{
    CRouteGuidance guidance;
    EXPECT_EQ(guidance.SoonDistance(), 20);
    EXPECT_EQ(guidance.GoalSoonDistance(), 20);
    EXPECT_EQ(guidance.ReverseTolerance(), 40);
    EXPECT_TRUE(guidance.ReverseWarning());
    EXPECT_FALSE(guidance.StraightOption());
    EXPECT_FALSE(guidance.WalkerMode());
    EXPECT_EQ(guidance.ViaArrivalRadius(), 10);
    EXPECT_EQ(guidance.GoalArrivalRadius(), 10);
    // -1 stands for nothing prepared yet; a failed preparation brings the same values back.
    EXPECT_EQ(guidance.GuidePoint(), -1);
    EXPECT_EQ(guidance.SegmentFirst(), -1);
    EXPECT_EQ(guidance.RouteLength(), -1);

    // Only -1 is yes.
    const int values[] = { -1, 1, 0, 2 };
    // The first round turns the flags on, so the second shows that 1 does not merely fail to set a
    // flag but turns it off.
    const bool stored[] = { true, false, false, false };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(guidance.SetWalkerMode(values[i]), S_OK);
        EXPECT_EQ(guidance.SetStraightOption(values[i]), S_OK);
        EXPECT_EQ(guidance.SetReverseWarning(values[i]), S_OK);
        EXPECT_EQ(guidance.SetReservedFlag(values[i]), S_OK);
        EXPECT_EQ(guidance.WalkerMode(), stored[i]) << values[i];
        EXPECT_EQ(guidance.StraightOption(), stored[i]);
        EXPECT_EQ(guidance.ReverseWarning(), stored[i]);
        EXPECT_EQ(guidance.ReservedFlag(), stored[i]);
    }
    // Each setter gets a different number, so two settings stored in each other's place would
    // show. The -3 is kept as given, without a range check.
    EXPECT_EQ(guidance.SetSoonDistance(200), S_OK);
    EXPECT_EQ(guidance.SetGoalSoonDistance(201), S_OK);
    EXPECT_EQ(guidance.SetViaArrivalRadius(12), S_OK);
    EXPECT_EQ(guidance.SetGoalArrivalRadius(-3), S_OK);
    EXPECT_EQ(guidance.SetReverseTolerance(30), S_OK);
    EXPECT_EQ(guidance.SetReservedValue(7), S_OK);
    EXPECT_EQ(guidance.SoonDistance(), 200);
    EXPECT_EQ(guidance.GoalSoonDistance(), 201);
    EXPECT_EQ(guidance.ViaArrivalRadius(), 12);
    EXPECT_EQ(guidance.GoalArrivalRadius(), -3);
    EXPECT_EQ(guidance.ReverseTolerance(), 30);
    EXPECT_EQ(guidance.ReservedValue(), 7);

    EXPECT_EQ(guidance.AddPointName(u"自宅", 35.1, 139.1), S_OK);
    EXPECT_EQ(guidance.AddPointName(u"駅", 35.2, 139.2), S_OK);
    // Must hold before the second name is read by index; the names stay in the order they were
    // added.
    ASSERT_EQ(guidance.PointNames().size(), 2u);
    EXPECT_EQ(guidance.PointNames()[1].name, u"駅");
    EXPECT_EQ(guidance.ClearPointNames(), S_OK);
    EXPECT_TRUE(guidance.PointNames().empty());
    EXPECT_EQ(ReturnZero(), 0);
}

TEST(RouteGuidanceTest, CompassPointNames)
{
    // This table goes in steps of 22.5 degrees, so entries 1 and 15 are the neighbours of north on
    // either side.
    EXPECT_EQ(std::u16string(DirectionNames[1]), u"北北東");
    EXPECT_EQ(std::u16string(DirectionNames[15]), u"北北西");
    // Hundredths of a degree, chosen around the borders of eight sectors of 45 degrees, each
    // centred on its direction. North reaches up to 2249, 2250 is already north-east, and north
    // begins again at 33750.
    const int azimuths[]
        = { 0, 2249, 2250, 4500, 9000, 13500, 18000, 22500, 27000, 31500, 33749, 33750, 35999 };
    const char* names[]
        = { "北", "北", "北東", "北東", "東", "南東", "南", "南西", "西", "北西", "北西", "北", "北" };
    for (std::size_t i = 0; i < std::size(azimuths); ++i)
        EXPECT_EQ(Utf8(CompassPointName(azimuths[i])), names[i]) << azimuths[i];
}

TEST(RouteGuidanceTest, UnusableRoutes)
{
    CRouteGuidance guidance;
    // Filled beforehand, so the empty text expected below shows that a failing call clears its
    // output.
    std::u16string text = u"x";
    EXPECT_EQ(guidance.GetGuidanceList(text), E_FAIL) << "no route file set";
    EXPECT_EQ(text, u"");
    EXPECT_EQ(guidance.GetCurrentGuidance(35.69, 139.69, kMesh, 1, 0, 5, text), E_FAIL);

    // A route that was prepared is forgotten when the file goes bad.
    RouteSketch route;
    route.Start({ 0, 0 }).Link(1, {}, { { 0, 0 }, { 0, 50 } }).End({ 0, 50 });
    ASSERT_EQ(Prepare(guidance, route.File()), S_OK);
    const LatLon p = At({ 0, 10 });
    ASSERT_EQ(guidance.GetCurrentGuidance(p.lat, p.lon, kMesh, 1, 0, 5, text), S_OK);
    EXPECT_NE(text, u"");
    // The link takes record 1 and its two shape points 2 and 3, so the guide point is the end
    // record at 4.
    EXPECT_EQ(guidance.GuidePoint(), 4);
    // An empty file, a start alone, a complete route cut off just before its end record, and text
    // that is no route at all.
    const std::string broken[] = { "", "S,35.1,139.1\r\n", route.File().substr(0, route.File().rfind("E,")),
        "\xff\xfe garbage,,,\n,,,,,,,,,,,,,,\n" };
    for (const std::string& file : broken) {
        // The same object that was prepared above, so the values checked next show that the old
        // route was dropped and not kept beside the error.
        EXPECT_EQ(Prepare(guidance, file), E_FAIL) << file;
        EXPECT_EQ(guidance.GuidePoint(), -1);
        EXPECT_EQ(guidance.SegmentFirst(), -1);
        EXPECT_EQ(guidance.RouteLength(), -1);
        EXPECT_TRUE(guidance.Crossings().empty());
        // This position was answered while the good route was loaded, so the failure comes from
        // the lost route and not from the place.
        EXPECT_EQ(guidance.GetCurrentGuidance(p.lat, p.lon, kMesh, 1, 0, 5, text), E_FAIL);
        EXPECT_EQ(text, u"");
    }
}

TEST(RouteGuidanceTest, StartAndEndOnly)
{
    CRouteGuidance guidance;
    RouteSketch route;
    route.Start({ 0, 0 }).End({ 0, 100 });
    ASSERT_EQ(Prepare(guidance, route.File()), S_OK);
    // Start and end lie 100 apart, yet the length is 0, because only the shape points of route
    // links count.
    EXPECT_EQ(guidance.RouteLength(), 0);
    EXPECT_TRUE(guidance.Crossings().empty());
    EXPECT_EQ(guidance.SegmentFirst(), 0);
    EXPECT_EQ(guidance.SegmentLast(), 1);
    // The route start comes from the first link's first shape point; without a link it stays 0.
    EXPECT_EQ(guidance.RouteStartLat(), 0);
    EXPECT_EQ(Kinds(guidance), "SE");
}

// A crossing right after the start has no incoming link.
TEST(RouteGuidanceTest, CrossingBeforeAnyLink)
{
    // The route meets a node before its first L record, so the crossing can list only the side
    // link and the link leaving it.
    CRouteGuidance guidance;
    RouteSketch route;
    route.Start({ 0, 0 })
        .Node(7, { 0, 0 }, 3)
        .Side(2, {}, { { 0, 0 }, { -50, 0 } })
        .Link(1, { 4, 20, u"県道20号", u"中央通り", 1 }, { { 0, 0 }, { 0, 80 } })
        .Via({ 0, 80 })
        .Link(1, {}, { { 0, 80 }, { 0, 90 } })
        .End({ 0, 90 });
    ASSERT_EQ(Prepare(guidance, route.File()), S_OK);
    EXPECT_EQ(Kinds(guidance), "SNXXXLLLTLLLE");
    // The first segment ends at the via point: S is 0, N is 1, the side link takes 2 to 4, the
    // route link 5 to 7, and T is 8.
    EXPECT_EQ(guidance.SegmentLast(), 8);
    ASSERT_EQ(guidance.Crossings().size(), 1u);
    const CrossingRecord& c = guidance.Crossings()[0];
    EXPECT_EQ(c.node, 7);
    EXPECT_EQ(c.mesh, kMesh);
    ASSERT_EQ(c.links.size(), 2u);
    EXPECT_EQ(c.links[0].kind, 'X');
    EXPECT_NEAR(c.links[0].angle, 27000, 5);
    EXPECT_EQ(c.links[1].kind, 'L');
    EXPECT_EQ(c.links[1].oneWay, 1) << "only the incoming link's code is exchanged";
    EXPECT_EQ(c.links[1].text, u"中央通り");
    EXPECT_NEAR(c.links[1].angle, 0, 5);
    // The two links are summed first and the total is then cut to whole metres. Cutting each link
    // on its own could lose a metre.
    EXPECT_EQ(
        guidance.RouteLength(), static_cast<int>(Metres({ 0, 0 }, { 0, 80 }) + Metres({ 0, 80 }, { 0, 90 })));
}

// Side links point at their first shape point away from the crossing, or along the route
// when they have none or are flagged; the route length counts each route shape point once.
TEST(RouteGuidanceTest, CrossingTableAndRouteLength)
{
    CRouteGuidance guidance;
    RouteSketch route;
    const Road road { 5, 0, u"一般道", u"駅前通り", 1 };
    // The start lies 5 short of the first link, and several points are given twice. These show
    // where the route start is taken from and that repeated points add no length or direction.
    route.Start({ 0, -5 })
        .Link(1, road, { { 0, 0 }, { 0, 50 }, { 0, 50 }, { 0, 100 } })
        .Node(10, { 0, 100 }, 6, u"駅前")
        .Side(2, {}, { { 0, 100 }, { 0, 100 } })
        .Side(3, { 100005, 0, u"一般道", u"", 0 }, { { 0, 100 }, { -50, 100 } })
        .Side(4, {}, { { 0, 100 }, { 0, 100 }, { 50, 100 } })
        .Link(5, { 4, 20, u"県道20号", u"中央通り", 2 }, { { 0, 100 }, { 0, 100 }, { 30, 140 } })
        .End({ 30, 140 });
    ASSERT_EQ(Prepare(guidance, route.File()), S_OK);
    // The first link has four points and so five letters. The side links have two, two and three
    // points, which makes 3 + 3 + 4 = 10 letters X.
    EXPECT_EQ(Kinds(guidance), "SLLLLLNXXXXXXXXXXLLLLE");
    const LatLon start = At({ 0, 0 });
    // The first shape point of the first link, not the S record 5 further south.
    EXPECT_EQ(guidance.RouteStartLat(), start.lat);
    EXPECT_EQ(guidance.RouteStartLon(), start.lon);
    // Three stretches of about 50 m each, the last because 30 east and 40 north make 50. The gap
    // after the start and the side links are left out.
    const double length
        = Metres({ 0, 0 }, { 0, 50 }) + Metres({ 0, 50 }, { 0, 100 }) + Metres({ 0, 100 }, { 30, 140 });
    EXPECT_EQ(guidance.RouteLength(), static_cast<int>(length));

    ASSERT_EQ(guidance.Crossings().size(), 1u);
    const CrossingRecord& c = guidance.Crossings()[0];
    EXPECT_EQ(c.text, u"駅前");
    EXPECT_EQ(c.node, 10);
    const LatLon at = At({ 0, 100 });
    EXPECT_EQ(c.lat, at.lat);
    ASSERT_EQ(c.links.size(), 5u);
    const int links[] = { 1, 2, 3, 4, 5 };
    const char kinds[] = { 'L', 'X', 'X', 'X', 'L' };
    // Link 1 points back south to where the route came from. Link 2 has no point away from the
    // crossing and link 3 is flagged, so both get the arriving direction, 0, although link 3 is
    // drawn to the west. Link 4 skips its repeated point and points east. Link 5 goes 30 east and
    // 40 north, which is 36.87 degrees.
    const int angles[] = { 18000, 0, 0, 9000, 3687 };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(c.links[i].link, links[i]);
        EXPECT_EQ(c.links[i].kind, kinds[i]);
        EXPECT_NEAR(c.links[i].angle, angles[i], 30) << i; // spherical directions on metres of the ellipsoid
    }
    // The incoming link is seen from the crossing, against the direction of travel, so its code 1
    // becomes 2. The leaving link keeps its 2.
    EXPECT_EQ(c.links[0].oneWay, 2) << "the incoming code exchanged";
    EXPECT_EQ(c.links[0].text, u"駅前通り");
    EXPECT_EQ(c.links[2].roadKind, 100005);
    EXPECT_EQ(c.links[4].oneWay, 2);
    EXPECT_EQ(c.links[4].name, u"県道20号");
}

} // namespace
