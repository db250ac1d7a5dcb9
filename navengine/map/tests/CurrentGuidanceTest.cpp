// Current, next and destination guidance as tables of positions and texts, and a walk along
// a whole route compared with its recorded texts.
#include "MapTestUtil.h"
#include "RouteGuidance.h"
#include "RouteSketch.h"

#include "windows.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace guidetest;
using tiv::test::Utf8;

// The scenarios fill this by position, so a new or moved member changes the meaning of lists such
// as { false, true, true }.
struct Options {
    bool walker = false;
    bool reverseWarning = true;
    bool straight = false;
};

// As the engine sets the guidance before a search in walker mode.
void Prepare(CRouteGuidance& g, const RouteSketch& route, const Options& options,
    std::initializer_list<std::pair<std::u16string, Xy>> names)
{
    g.SetSoonDistance(20);
    g.SetGoalSoonDistance(20);
    g.SetReservedValue(0);
    // On/off settings are passed as -1 and 0, not as 1 and 0.
    g.SetStraightOption(options.straight ? -1 : 0);
    g.SetReverseWarning(options.reverseWarning ? -1 : 0);
    g.SetReverseTolerance(30);
    g.SetReservedFlag(0);
    g.SetViaArrivalRadius(12);
    g.SetGoalArrivalRadius(10);
    g.SetWalkerMode(options.walker ? -1 : 0);
    // Old names go first, so the guidance holds just this scenario's names when the route is
    // prepared. Their places repeat the route's own points: 市役所 at { 250, 102 } is where Town
    // ends.
    g.ClearPointNames();
    for (const auto& [name, at] : names) {
        const LatLon p = At(at);
        g.AddPointName(name, p.lat, p.lon);
    }
    // A failed ASSERT returns from this helper only, and the calling test goes on.
    ASSERT_EQ(PrepareGuidance(g, route.File()), S_OK);
}

// North on 駅前通り to the T junction 駅前, right onto 中央通り, straight on at a fork, to
// the destination 市役所.
RouteSketch Town()
{
    // Links 3 and 5 share this road, so its name and number stay the same across the fork at node
    // 11.
    const Road avenue { 4, 20, u"県道20号", u"中央通り" };
    RouteSketch route;
    route.Start({ 0, -5 })
        .Link(1, { 5, 0, u"一般道", u"駅前通り" }, { { 0, 0 }, { 0, 50 }, { 0, 100 } })
        .Node(10, { 0, 100 }, 4, u"駅前")
        .Side(2, {}, { { 0, 100 }, { -40, 100 }, { -80, 100 } })
        .Link(3, avenue, { { 0, 100 }, { 50, 100 }, { 150, 100 } })
        .Node(11, { 150, 100 }, 4)
        .Side(4, {}, { { 150, 100 }, { 150, 180 } })
        .Link(5, avenue, { { 150, 100 }, { 250, 100 } })
        .End({ 250, 102 });
    return route;
}

// North to the via point 郵便局, then east and right at a T junction to 駅.
RouteSketch ViaRoute()
{
    // The same road runs on both sides of node 12, so the right turn there is not a change of
    // name. The via point lies 4.5 m beside the end of link 1, within the arrival radius of 12 set
    // in Prepare.
    const Road street { 5, 0, u"一般道", u"本町通り" };
    RouteSketch route;
    route.Start({ 0, -5 })
        .Link(1, { 5, 0, u"一般道", u"駅前通り" }, { { 0, 0 }, { 0, 60 }, { 0, 120 } })
        .Via({ 4.5, 120 })
        .Link(2, street, { { 0, 120 }, { 100, 120 } })
        .Node(12, { 100, 120 }, 4)
        .Side(3, {}, { { 100, 120 }, { 100, 200 } })
        .Link(4, street, { { 100, 120 }, { 100, 40 } })
        .End({ 102, 40 });
    return route;
}

// A straight road without a crossing, whose destination lies 2 m beyond the last shape point.
RouteSketch Line()
{
    RouteSketch route;
    route.Start({ 0, -5 }).Link(1, {}, { { 0, 0 }, { 0, 100 }, { 0, 200 }, { 0, 300 } }).End({ 0, 302 });
    return route;
}

// The same line ending where the destination stands.
RouteSketch LineToItsEnd()
{
    RouteSketch route;
    route.Start({ 0, -5 }).Link(1, {}, { { 0, 0 }, { 0, 100 }, { 0, 200 }, { 0, 300 } }).End({ 0, 300 });
    return route;
}

// The way in heads north-east, and the two other links leave at equal angles: 45 degrees left to
// the north and 45 degrees right to the east. The route takes the right one, and all three roads
// have different names.
RouteSketch Diagonal()
{
    RouteSketch route;
    route.Start({ 0, -1 })
        .Link(1, { 5, 0, u"一般道", u"さくら通り" }, { { 0, 0 }, { 100, 100 } })
        .Node(20, { 100, 100 }, 4)
        .Side(21, { 5, 0, u"一般道", u"けやき通り" }, { { 100, 100 }, { 100, 200 } })
        .Link(22, { 5, 0, u"一般道", u"もみじ通り" }, { { 100, 100 }, { 200, 100 } })
        .End({ 200, 101 });
    return route;
}

using Setup = std::function<void(CRouteGuidance&)>;

// Maps the first cell of a step row to a function that sets up a new guidance object. The map is
// built on the first call and then reused.
const std::map<std::string, Setup>& Scenarios()
{
    static const std::map<std::string, Setup> scenarios {
        { "town",
            [](CRouteGuidance& g) {
                Prepare(g, Town(), {}, { { u"自宅", { 0, -5 } }, { u"市役所", { 250, 102 } } });
            } },
        { "town walker",
            [](CRouteGuidance& g) {
                Prepare(g, Town(), { true }, { { u"自宅", { 0, -5 } }, { u"市役所", { 250, 102 } } });
            } },
        { "town straight",
            [](CRouteGuidance& g) {
                Prepare(g, Town(), { false, true, true },
                    { { u"自宅", { 0, -5 } }, { u"市役所", { 250, 102 } } });
            } },
        { "via",
            [](CRouteGuidance& g) {
                Prepare(g, ViaRoute(), {},
                    { { u"自宅", { 0, -5 } }, { u"郵便局", { 4.5, 120 } }, { u"駅", { 102, 40 } } });
            } },
        { "via rescue",
            [](CRouteGuidance& g) {
                // Same setup as "via". The separate name makes Steps build a new object, so these
                // rows start without anything the "via" rows left behind.
                Prepare(g, ViaRoute(), {},
                    { { u"自宅", { 0, -5 } }, { u"郵便局", { 4.5, 120 } }, { u"駅", { 102, 40 } } });
            } },
        { "line",
            [](CRouteGuidance& g) {
                Prepare(g, Line(), {}, { { u"自宅", { 0, -5 } }, { u"駅", { 0, 302 } } });
            } },
        { "line quiet",
            [](CRouteGuidance& g) {
                // The second false turns the reverse warning off; the rest matches "line".
                Prepare(g, Line(), { false, false }, { { u"自宅", { 0, -5 } }, { u"駅", { 0, 302 } } });
            } },
        { "line end",
            [](CRouteGuidance& g) {
                Prepare(g, LineToItsEnd(), {}, { { u"自宅", { 0, -5 } }, { u"駅", { 0, 300 } } });
            } },
        { "diagonal", [](CRouteGuidance& g) { Prepare(g, Diagonal(), {}, {}); } },
        { "none", [](CRouteGuidance&) {} },
    };
    return scenarios;
}

// Cells of a row: scenario, call, east, north, link, expected result, expected remaining value,
// expected text. Neighbouring rows of one scenario share a guidance object, so each call can
// depend on those before it, and the order of the rows is part of the test.
TEST(CurrentGuidanceTest, Steps)
{
    const auto rows = maptest::ReadCases("guidance_steps.tsv");
    ASSERT_GT(rows.size(), 40u);
    std::unique_ptr<CRouteGuidance> guidance;
    std::string scenario;
    int line = 0;
    for (const auto& row : rows) {
        ++line;
        ASSERT_EQ(row.size(), 8u) << line;
        // Only a change of name builds a new object; a scenario that comes back after another one
        // starts afresh.
        if (row[0] != scenario) {
            scenario = row[0];
            // Reports an unknown name as a test failure before at() could throw on it.
            ASSERT_EQ(Scenarios().count(scenario), 1u) << scenario;
            guidance = std::make_unique<CRouteGuidance>();
            Scenarios().at(scenario)(*guidance);
        }
        const LatLon p = At({ std::stod(row[2]), std::stod(row[3]) });
        const int link = std::stoi(row[4]);
        // The text and the remaining value start with marks, so an output the call never wrote can
        // be told from one written empty or as 0.
        std::u16string text = u"(not written)";
        constexpr int kUnwritten = 777777;
        int remaining = kUnwritten;
        int result = -1;
        if (row[1] == "guide")
            result = guidance->GetCurrentGuidance(p.lat, p.lon, kMesh, link, 45.0, 5, text);
        else if (row[1] == "next")
            result = guidance->GetNextGuidance(p.lat, p.lon, kMesh, link, 45.0, 5, text);
        else if (row[1] == "dest")
            result = guidance->GetDestinationGuidance(p.lat, p.lon, kMesh, link, remaining, text);
        else
            FAIL() << "unknown call " << row[1];
        const std::string where
            = scenario + " row " + std::to_string(line) + " " + row[1] + " " + row[2] + "," + row[3];
        // The table spells E_FAIL by name; other results are plain numbers.
        EXPECT_EQ(result, row[5] == "E_FAIL" ? E_FAIL : std::stoi(row[5])) << where;
        EXPECT_EQ(Utf8(text), row[7]) << where;
        // "-" skips the check, as for the calls that do not take this output, and "unwritten"
        // demands that the mark is still there.
        if (row[6] != "-") {
            EXPECT_EQ(remaining, row[6] == "unwritten" ? kUnwritten : std::stoi(row[6])) << where;
        }
    }
}

// Through the town to the via point 郵便局, right at 本町 onto the riverside walk, down the
// stairs and left along the river to 駅.
RouteSketch WalkRoute()
{
    const Road avenue { 4, 20, u"県道20号", u"中央通り" };
    // Links 8 and 10 share this road, with the stairs of link 9 between them. Link 5 is drawn in
    // two parts, before and after the via point.
    const Road riverside { 10001, 0, u"歩道", u"川沿いの歩道" };
    RouteSketch route;
    route.Start({ 0, -5 })
        .Link(1, { 5, 0, u"一般道", u"駅前通り" }, { { 0, 0 }, { 0, 50 }, { 0, 100 } })
        .Node(10, { 0, 100 }, 4, u"駅前")
        .Side(2, {}, { { 0, 100 }, { -80, 100 } })
        .Link(3, avenue, { { 0, 100 }, { 50, 100 }, { 150, 100 } })
        .Node(11, { 150, 100 }, 4)
        .Side(4, {}, { { 150, 100 }, { 150, 180 } })
        .Link(5, avenue, { { 150, 100 }, { 250, 100 } })
        .Via({ 250, 103 })
        .Link(5, avenue, { { 250, 100 }, { 300, 100 } })
        .Node(13, { 300, 100 }, 5, u"本町")
        .Side(6, { 10002, 0, u"横断歩道", u"" }, { { 300, 100 }, { 300, 120 } })
        .Side(7, {}, { { 300, 100 }, { 380, 100 } })
        .Link(8, riverside, { { 300, 100 }, { 300, 60 }, { 320, 0 } })
        .Node(14, { 320, 0 }, 3)
        .Link(9, { 10100, 0, u"階段", u"", 2 }, { { 320, 0 }, { 320, -30 } })
        .Node(15, { 320, -30 }, 3)
        .Link(10, riverside, { { 320, -30 }, { 400, -30 } })
        .End({ 400, -28 });
    return route;
}

// Walks the route's links from start to end in 3 m steps, 1.5 m to the right of the line,
// and then stands at the end; returns each text with the metres walked and the link.
std::string WalkAlong(CRouteGuidance& guidance, const RouteSketch& route)
{
    std::string said;
    double walked = 0;
    // Asks at one place and logs only a text or a result other than S_OK, so silent steps leave no
    // line in the record.
    const auto ask = [&](Xy at, int link) {
        const LatLon p = At(at);
        std::u16string text;
        const int result = guidance.GetCurrentGuidance(p.lat, p.lon, kMesh, link, 0, 5, text);
        if (result != S_OK) said += "result " + std::to_string(result) + "\n";
        if (!text.empty())
            said += std::to_string(static_cast<int>(walked)) + " m, link " + std::to_string(link) + ": "
                + Utf8(text) + "\n";
    };
    const auto& path = route.Path();
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const auto& [link, a] = path[i];
        const Xy b = path[i + 1].second;
        const double de = b.east - a.east, dn = b.north - a.north, length = std::hypot(de, dn);
        // Two neighbouring points with different link numbers are a joint, not a stretch to walk.
        // A repeated point on one link has length 0 and would turn the division below into NaN.
        if (link != path[i + 1].first || length == 0) continue;
        // Turns the direction a quarter clockwise: walking north, with de 0 and dn 100, gives {
        // 1.5, 0 }, which is east of the line.
        const Xy right { dn / length * 1.5, -de / length * 1.5 };
        // Each stretch starts again at its first point while walked grows by 3 per question. A 50
        // m stretch has 17 questions, from 0 to 48, and adds 51, so changing the step changes the
        // recorded metres as well.
        for (double d = 0; d < length; d += 3, walked += 3)
            ask({ a.east + de * d / length + right.east, a.north + dn * d / length + right.north }, link);
    }
    // Standing still is asked three times, without the sideways offset, so the record also shows
    // whether a text is repeated. WalkRoute's last link ends 2 m from its destination, within the
    // goal radius of 10.
    for (int i = 0; i < 3; ++i)
        ask(path.back().second, path.back().first);
    return said;
}

TEST(CurrentGuidanceTest, WalkToTheDestination)
{
    CRouteGuidance guidance;
    Prepare(guidance, WalkRoute(), { true },
        { { u"自宅", { 0, -5 } }, { u"郵便局", { 250, 103 } }, { u"駅", { 400, -28 } } });
    const std::string said = WalkAlong(guidance, WalkRoute());
    const std::filesystem::path golden = maptest::DataFolder() / "guidance_walk.txt";
    // With the variable set, the new record is written first and the comparison then reads it
    // back, so it passes. The temporary stream closes at the end of the statement, before that
    // read.
    if (std::getenv("TIV_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << said;
    EXPECT_EQ(said, maptest::ReadHost(golden));
    // The texts alone do not show the arrival state, so it is checked once the walk is over.
    EXPECT_TRUE(guidance.Arrived());
}

} // namespace
