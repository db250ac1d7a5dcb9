// Road queries at a point on roads.txt: the distinct roads near a point, the link under a
// point, the names, and the links that area loads list.
#include "RoadTestMaps.h"

#include "tivtest.h"

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

namespace {

using maptest::GeneratedMaps;
using roadtest::Source;
using tiv::test::Utf8;

// Asks one generated map about roads at points: the nearest distinct roads, the link under a
// point, names, and the links that an area load lists. Expected places are given as "east,north"
// text and expected links as pairs of node names, which helpers turn into coordinates or link
// numbers. Outputs are filled with odd values before many calls, so that untouched, defaulted and
// found results can be told apart. Where a count is both room and answer, it carries over from one
// call to the next.
constexpr int kNorthWest = 533925, kSouthWest = 533915;

// One unit is 10 m, so 19.8 is 2 m short of a road at 20, and 19.4 is 6 m short.
mapgen::GeoPoint AtEastNorth(const std::string& eastNorth)
{
    return roadtest::RoadsAt(eastNorth);
}

class RoadQueriesTest : public roadtest::RoadMapsTest {
protected:
    static void SetUpTestSuite() { Generate("queries", "roads.txt"); }

    // "a b" for every link listed, in order.
    std::set<std::string> Ends(const MeshLinks& list)
    {
        std::set<std::string> ends;
        const int mesh = roadtest::LoadedMesh(*m_net, list.meshCode);
        const CMeshDatabase& db = m_net->Database();
        // The list holds database indexes, not link numbers, so they go straight to the node
        // queries. That works only while the mesh is still loaded.
        for (int link : list.links) {
            std::string a = roadtest::IdOf(Maps(), list.meshCode, db.GetLinkStartNode(mesh, link));
            std::string b = roadtest::IdOf(Maps(), list.meshCode, db.GetLinkEndNode(mesh, link));
            ends.insert(a < b ? a + " " + b : b + " " + a);
        }
        return ends;
    }
};

int ResultCode(const std::string& text)
{
    return text == "FAIL" ? mapresult::kFail : std::stoi(text);
}

TEST_F(RoadQueriesTest, NearRoadsTable)
{
    for (const auto& row : maptest::ReadCases("near_cases.tsv")) {
        ASSERT_GE(row.size(), 5u);
        SCOPED_TRACE(row[0] + " at " + row[1] + " roads " + row[2] + " radius " + row[3]);
        CRoadNetwork& net = Open(roadtest::SourceOf(row[0]));
        const mapgen::GeoPoint p = AtEastNorth(row[1]);
        double lats[4], lons[4];
        int found[4];
        // 99 and 7 are neither answers nor the defaults -1 and 0, so a slot left alone differs
        // from one that was asked for and stayed empty.
        std::fill_n(lats, 4, 99.0);
        std::fill_n(found, 4, 7);
        EXPECT_EQ(net.SearchNearRoads(p.lat, p.lon, std::stoi(row[2]), std::stoi(row[3]), &lats[0], &lons[0],
                      &found[0], &lats[1], &lons[1], &found[1], &lats[2], &lons[2], &found[2], &lats[3],
                      &lons[3], &found[3]),
            ResultCode(row[4]));
        std::vector<std::string> want;
        std::istringstream points(row.size() > 5 ? row[5] : "");
        for (std::string point; points >> point;)
            want.push_back(point);
        // The number asked for is held between 0 and 4: a request for 7 uses all four slots, and a
        // negative one uses none.
        const int asked = std::min(std::max(std::stoi(row[2]), 0), 4);
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(j);
            if (j >= asked) {
                EXPECT_EQ(found[j], 7) << "a slot beyond those asked for is not touched";
                EXPECT_EQ(lats[j], 99.0);
            } else if (j >= static_cast<int>(want.size())) {
                EXPECT_EQ(found[j], 0);
                EXPECT_EQ(lats[j], -1.0);
                EXPECT_EQ(lons[j], -1.0);
            } else {
                EXPECT_EQ(found[j], 1);
                // Wanted points are in the order of the slots, so the order of the roads found is
                // checked as well.
                const mapgen::GeoPoint foot = AtEastNorth(want[static_cast<std::size_t>(j)]);
                EXPECT_LT(roadtest::Metres(lats[j], lons[j], foot.lat, foot.lon), 1.5);
            }
        }
    }
}

TEST_F(RoadQueriesTest, NearRoadsFillAtMostFourAndCheckTheirSlots)
{
    CRoadNetwork& net = Open(Source::Walker);
    const mapgen::GeoPoint p = AtEastNorth("-35,45");
    double lats[4], lons[4];
    int found[4] = {};
    EXPECT_EQ(net.SearchNearRoads(p.lat, p.lon, 7, 300, &lats[0], &lons[0], &found[0], &lats[1], &lons[1],
                  &found[1], &lats[2], &lons[2], &found[2], &lats[3], &lons[3], &found[3]),
        0);
    EXPECT_EQ(std::count(found, found + 4, 1), 4) << "five roads lie within 300 m";
    found[0] = 7;
    // Three roads are asked for, but the second slot has no flag. Slots are set to their defaults
    // one after another, so the first has already been reset when the missing one is met.
    EXPECT_EQ(net.SearchNearRoads(p.lat, p.lon, 3, 300, &lats[0], &lons[0], &found[0], &lats[1], &lons[1],
                  nullptr, &lats[2], &lons[2], &found[2], nullptr, nullptr, nullptr),
        mapresult::kPointer);
    EXPECT_EQ(found[0], 0) << "slots before the missing one hold their defaults";
    EXPECT_EQ(lats[0], -1.0);
}

TEST_F(RoadQueriesTest, ProjectOnLink)
{
    for (Source source : { Source::Base, Source::Walker }) {
        SCOPED_TRACE(roadtest::Name(source));
        CRoadNetwork& net = Open(source);
        const mapgen::GeoPoint p = AtEastNorth("-41,19.8");
        double lats[80], lons[80];
        std::fill_n(lats, 80, 99.0);
        int count = 0, segment = -7, mesh = -7, link = -7, kind = -7, start = -7, end = -7;
        // Without arrays, and with a room of 0, the call reports just the number of points.
        EXPECT_EQ(net.ProjectOnLink(p.lat, p.lon, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr),
            0);
        EXPECT_EQ(count, 2) << "the size alone";
        // count is the room on the way in and the number of points on the way out, so it is set
        // again before calls that need more room than the last answer.
        count = 64;
        ASSERT_EQ(
            net.ProjectOnLink(p.lat, p.lon, lats, lons, &count, &segment, &mesh, &link, &kind, &start, &end),
            0);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(segment, 0);
        EXPECT_EQ(mesh, kNorthWest);
        EXPECT_EQ(link, roadtest::LinkBetween(net, Maps(), "a1", "a2"));
        EXPECT_EQ(kind, 2);
        const auto a1 = maptest::NodePlace(Maps(), "a1").second, a2 = maptest::NodePlace(Maps(), "a2").second;
        // A link may be stored from either end, so the pair is compared without order. The points
        // run from the start node, which therefore decides the place expected for the first one.
        EXPECT_EQ(std::minmax(start, end), std::minmax(a1, a2));
        const mapgen::GeoPoint first = roadtest::At(Maps(), start == a1 ? "a1" : "a2");
        EXPECT_LT(roadtest::Metres(lats[0], lons[0], first.lat, first.lon), 1.5);
        // 6 m away: no link within 5 m.
        const mapgen::GeoPoint away = AtEastNorth("-41,19.4");
        count = 64;
        EXPECT_EQ(net.ProjectOnLink(
                      away.lat, away.lon, lats, lons, &count, &segment, &mesh, &link, &kind, &start, &end),
            mapresult::kFail);
        EXPECT_EQ(count, 0);
        // A path of 80 points asks for more room than 64.
        const mapgen::GeoPoint path = AtEastNorth("-40,-20");
        std::fill_n(lats, 80, 99.0);
        count = 64;
        segment = -7;
        EXPECT_EQ(net.ProjectOnLink(
                      path.lat, path.lon, lats, lons, &count, &segment, &mesh, &link, &kind, &start, &end),
            0);
        // Too little room still counts as success: the size needed comes back and the arrays and
        // the segment stay untouched, so a caller has to compare count with its room before
        // reading them.
        EXPECT_EQ(count, 80);
        EXPECT_EQ(lats[0], 99.0);
        EXPECT_EQ(segment, -7);
        // count still holds the 80 from the call before, which is now enough room, so the same
        // call fills the arrays.
        EXPECT_EQ(net.ProjectOnLink(
                      path.lat, path.lon, lats, lons, &count, &segment, &mesh, &link, &kind, &start, &end),
            0);
        EXPECT_EQ(mesh, kSouthWest);
        // The place is near the middle of the path's 79 segments. The exact one is left open, as
        // the two sources may store the path from different ends.
        EXPECT_GT(segment, 30);
        EXPECT_LT(segment, 50);
        // The same path has a different kind number in each source.
        EXPECT_EQ(kind, source == Source::Base ? 5 : 10001);
        EXPECT_EQ(net.ProjectOnLink(
                      path.lat, path.lon, lats, nullptr, &count, &segment, &mesh, &link, &kind, &start, &end),
            mapresult::kPointer);
        EXPECT_EQ(net.ProjectOnLink(
                      path.lat, path.lon, lats, lons, nullptr, &segment, &mesh, &link, &kind, &start, &end),
            mapresult::kPointer);
    }
}

TEST_F(RoadQueriesTest, NamesOfLinksNodesAndRoadKinds)
{
    CRoadNetwork& net = Open(Source::Base);
    const int avenue = roadtest::LinkBetween(net, Maps(), "a1", "a2");
    // Starts with text in it, so that the failed lookup below can be seen to empty it.
    CString name = u"old";
    EXPECT_EQ(net.GetLinkName(kNorthWest, avenue, &name), 0);
    EXPECT_EQ(Utf8(name.str()), "大通り");
    EXPECT_EQ(net.GetLinkName(kNorthWest, 99999, &name), mapresult::kFail);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(net.GetLinkName(kNorthWest, avenue, nullptr), mapresult::kPointer);
    const int a2 = maptest::NodePlace(Maps(), "a2").second;
    EXPECT_EQ(net.GetNodeName(kNorthWest, a2, &name), 0);
    EXPECT_EQ(Utf8(name.str()), "大通り中央");
    EXPECT_EQ(net.GetNodeName(kNorthWest, 9999, &name), mapresult::kFail);
    EXPECT_EQ(net.GetNodeName(533999, a2, &name), mapresult::kFail);
    EXPECT_TRUE(name.IsEmpty());
    CRoadNetwork& walker = Open(Source::Walker);
    EXPECT_EQ(walker.GetLinkName(kNorthWest, roadtest::LinkBetween(walker, Maps(), "a2", "a3"), &name), 0);
    EXPECT_EQ(Utf8(name.str()), "大通り");

    // The number is added to the kind's name only when it is above 0: kind 2 with 246 gives both,
    // kind 5 with 0 the name alone. Kind 7 has no name of its own and leaves just the number, and
    // -1 with -5 leaves nothing.
    const struct {
        int kind, number;
        const char* name;
    } kinds[] = {
        { 0, 0, "高速道路" },
        { 2, 246, "国道246号" },
        { 5, 0, "一般道" },
        { 10002, 0, "横断歩道" },
        { 10400, 12, "スロープ12号" },
        { 30002, 0, "誘導対象外(交差点内)" },
        { 7, 3, "3号" },
        { -1, -5, "" },
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(CRoadNetwork::GetRoadKindName(k.kind, k.number, &name), 0);
        EXPECT_EQ(Utf8(name.str()), k.name) << k.kind << " " << k.number;
    }
    EXPECT_EQ(CRoadNetwork::GetRoadKindName(2, 1, nullptr), mapresult::kPointer);
}

TEST_F(RoadQueriesTest, AreaLoadsListTheLinksTouchingTheArea)
{
    CRoadNetwork& net = Open(Source::Base);
    const mapgen::GeoPoint sw = AtEastNorth("-65,15"), ne = AtEastNorth("-15,25");
    // The edges are passed in the order north, south, east, west.
    ASSERT_EQ(net.LoadMeshesInArea(0, ne.lat, sw.lat, ne.lon, sw.lon), 0);
    ASSERT_EQ(net.MainRoadLinks().size(), 1u);
    EXPECT_EQ(net.MainRoadLinks()[0].meshCode, kNorthWest);
    EXPECT_EQ(Ends(net.MainRoadLinks()[0]), (std::set<std::string> { "a1 a2", "a2 a3", "b1 b2" }));
    EXPECT_TRUE(net.AreaLinks().empty());
    // Flag 1: only road kinds 0 to 4, and the lists grow over calls.
    ASSERT_EQ(net.LoadMeshesInArea(1, ne.lat, sw.lat, ne.lon, sw.lon), 0);
    ASSERT_EQ(net.AreaLinks().size(), 1u);
    // x1 x2 is not in the list of the area below, so the growing list also takes links of these
    // kinds that lie outside the area asked for. b1 b2 is missing from both because of its kind.
    EXPECT_EQ(Ends(net.AreaLinks()[0]), (std::set<std::string> { "a1 a2", "a2 a3", "x1 x2" }));
    EXPECT_EQ(Ends(net.MainRoadLinks()[0]), (std::set<std::string> { "a1 a2", "a2 a3" }));
    const mapgen::GeoPoint south = AtEastNorth("-65,-25"), north = AtEastNorth("-15,-15");
    ASSERT_EQ(net.LoadMeshesInArea(1, north.lat, south.lat, north.lon, south.lon), 0);
    EXPECT_EQ(net.AreaLinks().size(), 2u);
    // This list is made anew by each load, while AreaLinks above has gained an entry for the
    // second mesh. A mesh without a fitting link keeps an entry with no links.
    ASSERT_EQ(net.MainRoadLinks().size(), 1u);
    EXPECT_TRUE(net.MainRoadLinks()[0].links.empty()) << "the path is no main road";
    // Flag 0 lists expressways and footpaths too.
    const mapgen::GeoPoint top = AtEastNorth("-50,65"), bottom = AtEastNorth("-45,55");
    ASSERT_EQ(net.LoadMeshesInArea(0, top.lat, bottom.lat, top.lon, bottom.lon), 0);
    EXPECT_EQ(Ends(net.MainRoadLinks()[0]), (std::set<std::string> { "x1 x2" }));
    ASSERT_EQ(net.LoadMeshesInArea(0, north.lat, south.lat, north.lon, south.lon), 0);
    EXPECT_EQ(Ends(net.MainRoadLinks()[0]), (std::set<std::string> { "w1 w2" }));
    // Opening a source empties the growing list.
    ASSERT_EQ(net.OpenMrxData(CString(Maps().Mrx()), 18), 0);
    EXPECT_TRUE(net.AreaLinks().empty());
}

} // namespace
