// The loaded route of the road network and route following in map matching, on route files
// written from short descriptions (no maps needed: route following reads only the route).
#include "Geodesy.h"
#include "MapTestUtil.h"
#include "RoadNetwork.h"

#include "tivtest.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

// Checks how CRoadNetwork loads a route file and matches positions to that route without map data.
// WriteRoute turns a short text into the file and returns the record index of each label,
// LoadRoute reads the file, MatchPosition gets places laid out in metres around this origin, and
// MatchedLabel turns the matched record back into its label. The tests share one file path and
// each write replaces the last, so a route has to be written before the LoadRoute meant to read
// it.
constexpr double kOriginLat = 35.6, kOriginLon = 139.6;
const CString kRouteFile = u"\\flashdisk\\maps\\RouteResult.txt";

// Degrees, latitude first, while the route texts give east before north; PlaceAt makes the swap.
struct Place {
    double lat;
    double lon;
};

// Metres east and north of the origin.
Place PlaceAt(double east, double north)
{
    // Metres per degree, measured over 0.2 degrees centred on the origin and worked out once. A
    // degree of longitude is about 90 km here, so 100 m east adds roughly 0.0011 degrees. The
    // scale is fixed, so it suits places near the origin.
    static const double mLat = GeoDistance(kOriginLat - 0.1, kOriginLon, kOriginLat + 0.1, kOriginLon) / 0.2;
    static const double mLon = GeoDistance(kOriginLat, kOriginLon - 0.1, kOriginLat, kOriginLon + 0.1) / 0.2;
    return { kOriginLat + north / mLat, kOriginLon + east / mLon };
}

// The text needs a comma with a number on each side: "100,-6" is 100 m east and 6 m south.
// std::stod throws when a part does not begin with a number.
Place ParsePlace(const std::string& text)
{
    const std::size_t comma = text.find(',');
    return PlaceAt(std::stod(text.substr(0, comma)), std::stod(text.substr(comma + 1)));
}

// Route points "KIND[:LABEL]@EAST,NORTH ..." written as the route file; the labels name the
// L and X records.
std::map<std::string, int> WriteRoute(const std::string& text)
{
    std::map<std::string, int> labels;
    CRoutePointList list;
    std::istringstream in(text);
    for (std::string token; in >> token;) {
        const std::size_t at = token.find('@');
        const Place p = ParsePlace(token.substr(at + 1));
        const char kind = token[0];
        // Read before the record is added, so the size is the index the record is about to get. In
        // "L:a@100,-6" the @ stands at 3, which leaves the one character at 2 as the label.
        if (token[1] == ':') labels[token.substr(2, at - 2)] = list.GetSize();
        static const std::u16string none;
        switch (kind) {
        case 'S':
            list.AddStart(p.lat, p.lon);
            break;
        case 'T':
            list.AddVia(p.lat, p.lon);
            break;
        case 'E':
            list.AddEnd(p.lat, p.lon);
            break;
        case 'N':
            list.AddNode(p.lat, p.lon, 533900, list.GetSize(), 3, none, none);
            break;
        case 'L':
            // The link number is built from the record's index, so a match can be traced to its
            // record: the L at index 16 becomes link 1016.
            list.AddLink(p.lat, p.lon, 533900, 1000 + list.GetSize(), 2, 0, 5, -1, none, none);
            break;
        case 'X':
            list.AddSideLink(p.lat, p.lon, 533900, 1000 + list.GetSize(), 2, 0, 5, -1, none, none);
            break;
        default:
            // P has no case of its own; it and other unlisted letters become shape points.
            list.AddShapePoint(p.lat, p.lon, 533900, -1, 2, 0, 0, 5, -1, none, none);
            break;
        }
    }
    std::filesystem::create_directories(DevicePathToHost(u"\\flashdisk\\maps"));
    EXPECT_EQ(list.Save(kRouteFile.GetString()), 1);
    return labels;
}

// The route of route_follow.tsv.
const char* const kFollowRoute = "S@100,-6 L:a@100,-6 P@100,-6 P@0,-6 N@0,-6 X:xs@0,-6 P@0,-6 P@-30,-6 "
                                 "L:b@0,-6 P@0,-6 P@0,0 N@0,0 L:c@0,0 P@0,0 P@100,0 N@100,0 "
                                 "L:d@100,0 P@100,0 P@100,100 E@100,100";

// Switches on the use of the previous link, with one width for both its range and its margin. This
// sets options only; LoadRoute must still be called before positions can follow the route.
void FollowRoutes(CRoadNetwork& net, int width)
{
    net.SetRouteResultFile(kRouteFile);
    net.SetUsePrevLink(kVariantTrue);
    net.SetPrevLinkRange(width);
    net.SetPrevLinkMargin(width);
    net.SetWalkerFlag(-1);
}

// Gives "-" when the slot holds no match and "?" when the matched record has no label. The slot
// number must already have been used in MatchPosition, because the index found for it is used
// unchecked.
std::string MatchedLabel(const CRoadNetwork& net, const std::map<std::string, int>& labels, int slot)
{
    const MatchSlot& s = net.MatchSlots()[static_cast<std::size_t>(net.FindMatchSlot(slot))];
    if (!s.found) return "-";
    for (const auto& [label, index] : labels)
        if (index == s.routeIndex) return label;
    return "?";
}

TEST(RoadRouteTest, LettersAndDistancesOfLoadedRoutes)
{
    for (const auto& row : maptest::ReadCases("route_loads.tsv")) {
        ASSERT_EQ(row.size(), 3u);
        SCOPED_TRACE(row[0]);
        WriteRoute(row[0]);
        // A new network for each row, so no letters or distances of the previous row can remain.
        CRoadNetwork net;
        net.SetRouteResultFile(kRouteFile);
        ASSERT_EQ(net.LoadRoute(), 0);
        EXPECT_EQ(std::string(net.RoutePointKinds().begin(), net.RoutePointKinds().end()), row[1]);
        std::istringstream want(row[2]);
        std::vector<double> distances;
        for (double d; want >> d;)
            distances.push_back(d);
        // Stops the test on a different count, which keeps the index in the loop below within both
        // lists.
        ASSERT_EQ(net.RouteDistances().size(), distances.size());
        for (std::size_t i = 0; i < distances.size(); ++i)
            EXPECT_NEAR(net.RouteDistances()[i], distances[i], 0.3) << "point " << i;
    }
}

TEST(RoadRouteTest, FailedLoadClearAndSlotReads)
{
    CRoadNetwork net;
    FollowRoutes(net, 10);
    WriteRoute(kFollowRoute);
    ASSERT_EQ(net.LoadRoute(), 0);
    const Place onA = PlaceAt(50, -5);
    ASSERT_EQ(net.MatchPosition(100, onA.lat, onA.lon, 270, 1), 0);
    // Shows that a match exists now, so the -1 expected after the failed load is a real reset.
    EXPECT_NE(net.MatchSlots()[0].routeIndex, -1);
    // A route file that ends after a via point: points without letters or distances.
    WriteRoute("S@0,0 L@0,0 P@0,0 P@50,0 T@50,0");
    EXPECT_EQ(net.LoadRoute(), mapresult::kFail);
    // The five records stay readable after the failure; only the letters and distances are gone.
    EXPECT_EQ(net.RoutePoints().GetSize(), 5);
    EXPECT_TRUE(net.RoutePointKinds().empty());
    EXPECT_EQ(net.MatchSlots()[0].routeIndex, -1);
    EXPECT_EQ(net.MatchPosition(100, onA.lat, onA.lon, 270, 1), 1) << "route following skipped, no maps";
    // Neither yes nor no, so the check below fails if the call leaves the output untouched.
    VariantBool found = 7;
    EXPECT_EQ(net.GetMatchFound(100, &found), 0);
    EXPECT_EQ(found, kVariantFalse);
    double lat = 0, lon = 0;
    EXPECT_EQ(net.GetMatchLatitude(100, &lat), 0);
    EXPECT_EQ(net.GetMatchLongitude(100, &lon), 0);
    EXPECT_EQ(lat, onA.lat) << "the given position when nothing was found";
    EXPECT_EQ(lon, onA.lon);
    int mesh = 0, link = 0;
    EXPECT_EQ(net.GetMatchLink(100, &mesh, &link), 0);
    EXPECT_EQ(mesh, -1);
    EXPECT_EQ(link, -1);
    // Clearing keeps the letters and distances of the last load.
    WriteRoute(kFollowRoute);
    ASSERT_EQ(net.LoadRoute(), 0);
    ASSERT_EQ(net.MatchPosition(100, onA.lat, onA.lon, 270, 1), 0);
    EXPECT_EQ(net.ClearRoute(), 0);
    EXPECT_EQ(net.RoutePoints().GetSize(), 0);
    // One letter for each of the 20 records of kFollowRoute, though the point list itself is now
    // empty.
    EXPECT_EQ(net.RoutePointKinds().size(), 20u);
    EXPECT_EQ(net.MatchSlots()[0].routeIndex, -1);
    // Unknown slots and missing outputs.
    EXPECT_EQ(net.GetMatchFound(7, &found), 0);
    EXPECT_EQ(found, kVariantFalse);
    EXPECT_EQ(net.GetMatchLatitude(7, &lat), 0);
    // The variable still held the latitude read from slot 100, so the zero was written by this
    // call.
    EXPECT_EQ(lat, 0.0);
    EXPECT_EQ(net.GetMatchLink(7, &mesh, &link), 0);
    // An unknown slot gives 0, whereas a known slot without a match gave -1 above.
    EXPECT_EQ(mesh, 0);
    EXPECT_EQ(net.GetMatchLink(7, &mesh, nullptr), mapresult::kPointer);
    EXPECT_EQ(net.GetMatchFound(100, nullptr), mapresult::kPointer);
    EXPECT_EQ(net.GetMatchLongitude(100, nullptr), mapresult::kPointer);
    CRoadNetwork none;
    EXPECT_EQ(none.LoadRoute(), mapresult::kFail) << "no route file set";
}

TEST(RoadRouteTest, RouteFollowingSteps)
{
    const std::map<std::string, int> labels = WriteRoute(kFollowRoute);
    CRoadNetwork net;
    FollowRoutes(net, 10);
    ASSERT_EQ(net.LoadRoute(), 0);
    // The rows share one network and one slot, so each starts from the match the row before left
    // behind. Reordering the rows can change the expected labels.
    for (const auto& row : maptest::ReadCases("route_follow.tsv")) {
        ASSERT_EQ(row.size(), 4u);
        SCOPED_TRACE(row[0] + " heading " + row[1]);
        const Place p = ParsePlace(row[0]);
        EXPECT_EQ(net.MatchPosition(100, p.lat, p.lon, std::stod(row[1]), 1), std::stoi(row[2]));
        EXPECT_EQ(MatchedLabel(net, labels, 100), row[3]);
    }
    const Place onD = PlaceAt(100, 50);
    ASSERT_EQ(net.MatchPosition(100, onD.lat, onD.lon, 0, 1), 0);
    const MatchSlot& slot = net.MatchSlots().back();
    EXPECT_EQ(slot.meshCode, 533900);
    EXPECT_EQ(slot.linkNo, 1000 + labels.at("d")) << "the link of the route's L record";
    // Link a gives 100 m, b 6 m and c 100 m, and the place lies 50 m up link d: 256 m in all. The
    // side link xs adds nothing.
    EXPECT_NEAR(slot.routeDistance, 256, 0.3);
}

// The along-route place of the point as route following works it out on link c.
double AlongC(const CRoadNetwork& net, int c, Place q)
{
    // The L record at c is followed by its two shape points. In kFollowRoute c is 12, so these are
    // records 13 and 14, the ends of the link.
    const CRoutePoint& p = *net.RoutePoints().GetAt(c + 1);
    const CRoutePoint& r = *net.RoutePoints().GetAt(c + 2);
    double lat = 0, lon = 0;
    ProjectOnSegment(p.lat, p.lon, r.lat, r.lon, q.lat, q.lon, &lat, &lon);
    // Distance of the link's first point plus the way to the foot of q on the link. For a foot 85
    // m along c that is 106 + 85 = 191.
    return net.RouteDistances()[static_cast<std::size_t>(c + 1)] + GeoDistance(p.lat, p.lon, lat, lon);
}

// A point 3.5 m south of link c (2.5 m north of a) whose place along c is the target.
Place BehindOnC(const CRoadNetwork& net, int c, double target)
{
    // Halves the stretch between 0 and 100 m east, which works because the place along c grows
    // with east. The target must lie on link c, about 106 to 206 m along the route; otherwise the
    // search ends at one end of the link.
    double lowEast = 0, highEast = 100;
    for (int i = 0; i < 100; ++i) {
        const double mid = (lowEast + highEast) / 2;
        (AlongC(net, c, PlaceAt(mid, -3.5)) < target ? lowEast : highEast) = mid;
    }
    return PlaceAt(lowEast, -3.5);
}

TEST(RoadRouteTest, CloseBehindReachesThirtyMetres)
{
    const std::map<std::string, int> labels = WriteRoute(kFollowRoute);
    for (const double behind : { 29.0, 30.001 }) {
        SCOPED_TRACE(behind);
        CRoadNetwork net;
        FollowRoutes(net, 10);
        ASSERT_EQ(net.LoadRoute(), 0);
        // 14 m up link d, which is about 100 + 6 + 100 + 14 = 220 m along the route.
        const Place onD = PlaceAt(100, 14);
        ASSERT_EQ(net.MatchPosition(100, onD.lat, onD.lon, 0, 1), 0);
        ASSERT_EQ(MatchedLabel(net, labels, 100), "d");
        // The gap is counted from the last distance cut to whole metres, so the 30 m limit is
        // tested against that value and not against the exact one.
        const double last = std::trunc(net.MatchSlots()[0].routeDistance);
        const Place q = BehindOnC(net, labels.at("c"), last - behind);
        ASSERT_NEAR(AlongC(net, labels.at("c"), q), last - behind, 1e-6);
        // Link a lies nearer, but only on link c is the point close behind the last match.
        EXPECT_EQ(net.MatchPosition(100, q.lat, q.lon, 90, 1), 0);
        // At 29 m the point is still taken as close behind and c wins although it is 3.5 m away.
        // At 30.001 m that preference ends and a, 2.5 m away, is matched.
        EXPECT_EQ(MatchedLabel(net, labels, 100), behind < 30 ? "c" : "a");
    }
}

TEST(RoadRouteTest, LaterSegmentWinsATie)
{
    // Twice round a block: the first stretch is passed again at the end.
    const std::map<std::string, int> labels
        = WriteRoute("S@0,0 L:p@0,0 P@0,0 P@50,0 N@50,0 L:u@50,0 P@50,0 P@50,20 N@50,20 "
                     "L:v@50,20 P@50,20 P@0,20 N@0,20 L:w@0,20 P@0,20 P@0,0 N@0,0 "
                     "L:p2@0,0 P@0,0 P@50,0 E@50,0");
    CRoadNetwork net;
    FollowRoutes(net, 10);
    ASSERT_EQ(net.LoadRoute(), 0);
    // 1 m from both p and p2, which cover the same ground: 25 m along the route on the first pass,
    // 50 + 20 + 50 + 20 + 25 = 165 m on the second. The network has no earlier match that could
    // decide between them.
    const Place q = PlaceAt(25, 1);
    EXPECT_EQ(net.MatchPosition(100, q.lat, q.lon, 90, 1), 0);
    EXPECT_EQ(MatchedLabel(net, labels, 100), "p2");
}

} // namespace
