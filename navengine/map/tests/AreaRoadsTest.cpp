// The roads of an area as lines (joined through the nodes where a road goes on without a
// branch, cut at the area's edges) and the pieces of the loaded route inside an area.
#include "AreaRoad.h"
#include "MapFolders.h"
#include "RoadItems.h"
#include "SearchMaps.h"

#include <string>

namespace {

// Roads drawn on squares of 10 m, each in its own place; all main roads so that the area
// load lists them.
constexpr std::string_view kRoads = R"(
node L1 @0,0
node L2 @4,0
node L3 @8,0
node L4 @12,0
link L1 L2 kind national route 1 name "一の通り"
link L2 L3 kind national route 1 name "一の通り"
link L3 L4 kind national route 1 name "一の通り"
node F1 @30,0
node F2 @34,0
node F3 @38,0
node F4 @34,-4
link F1 F2 kind national route 2
link F2 F3 kind national route 2
link F2 F4 kind national route 2
node U1 @60,0
node U2 @60,6
node U3 @64,6
node U4 @64,0
link U1 U2 kind national route 3
link U2 U3 kind national route 3
link U3 U4 kind national route 3
node K1 @88,-5
node K2 @95,2
link K1 K2 kind national route 4
node R1 @120,0
node R2 @124,0
node R3 @124,4
node R4 @120,4
link R1 R2 kind national route 6
link R2 R3 kind national route 6
link R3 R4 kind national route 6
link R4 R1 kind national route 6
node N1 @150,0
node N2 @154,0
node N3 @150,2
node N4 @154,2
link N1 N2 kind national route 7
link N3 N4 kind national route 7 name "七の通り"
)";

struct Box {
    double west, south, east, north; // squares of 10 m east and north of the origin
};

mapgen::GeoPoint Corner(double east, double north)
{
    return roadtest::Offset(searchtest::kOrigin, 10, east, north);
}

class AreaRoadsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_map = searchtest::Draw("area_roads", "", 10, kRoads); }
    static void TearDownTestSuite() { s_map.reset(); }

    static std::vector<CRoadItem> Roads(const Box& box, CString* message = nullptr)
    {
        const mapgen::GeoPoint sw = Corner(box.west, box.south), ne = Corner(box.east, box.north);
        CRoadNetwork& net = *s_map->net;
        net.LoadMeshesInArea(1, ne.lat, sw.lat, ne.lon, sw.lon);
        CString text;
        std::vector<CRoadItem> items;
        EXPECT_EQ(
            net.GetRoadsInArea(0, ne.lat, sw.lat, ne.lon, sw.lon, message ? message : &text, &items), 0);
        return items;
    }

    inline static std::unique_ptr<searchtest::SearchMap> s_map;
};

TEST_F(AreaRoadsTest, LinesPerRoadCutAtTheEdges)
{
    struct Row {
        const char* what;
        Box box;
        std::vector<std::size_t> points; // per item, in order
    } const rows[] = {
        { "a line through the area, shared points once", { 2, -1, 10, 1 }, { 4 } },
        { "a fork ends the runs", { 29, -5, 39, 1 }, { 2, 2, 2 } },
        { "a road leaving and coming back", { 59, -1, 65, 3 }, { 2, 2 } },
        { "a corner cut by one segment", { 90, -10, 100, 0 }, { 2 } },
        { "a ring with no fork", { 119, -1, 125, 5 }, { 5 } },
    };
    for (const Row& row : rows) {
        const std::vector<CRoadItem> items = Roads(row.box);
        ASSERT_EQ(items.size(), row.points.size()) << row.what;
        std::vector<std::size_t> sizes;
        for (const CRoadItem& item : items) {
            sizes.push_back(item.lats.size());
            EXPECT_EQ(item.lats.size(), item.lons.size());
            EXPECT_EQ(item.roadClass, 2) << row.what;
        }
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, row.points) << row.what;
    }
    // The line's ends lie on the west and east edges.
    const std::vector<CRoadItem> line = Roads({ 2, -1, 10, 1 });
    ASSERT_EQ(line.size(), 1u);
    const mapgen::GeoPoint sw = Corner(2, -1), ne = Corner(10, 1);
    const double west = line[0].lons.front(), east = line[0].lons.back();
    EXPECT_NEAR(std::min(west, east), sw.lon, 1e-9);
    EXPECT_NEAR(std::max(west, east), ne.lon, 1e-9);
    EXPECT_EQ(line[0].name, CString(u"一の通り"));
    EXPECT_EQ(line[0].routeNumber, 1);
    // The corner cut: its first point on the west edge, its second on the north edge.
    const std::vector<CRoadItem> corner = Roads({ 90, -10, 100, 0 });
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_NEAR(corner[0].lons[0], Corner(90, 0).lon, 1e-9);
    EXPECT_NEAR(corner[0].lats[1], Corner(0, 0).lat, 1e-9);
}

TEST_F(AreaRoadsTest, NamedRoadsComeFirstAndTheMessageCounts)
{
    CString message;
    const std::vector<CRoadItem> items = Roads({ 149, -1, 155, 3 }, &message);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, CString(u"七の通り"));
    EXPECT_TRUE(items[1].name.IsEmpty());
    EXPECT_EQ(message, CString(u"2件の道路が見つかりました"));
    EXPECT_TRUE(Roads({ 200, 200, 210, 210 }, &message).empty());
    EXPECT_EQ(message, CString(u"主要な道路が見つかりませんでした。"));
}

// A road whose link record names a wrong end node (one digit changed, as a damaged file
// has it): its nodes no longer list the link, and a walk from the link leads away from it.
// The lines still come, each link in one of them at most.
TEST(AreaRoadsDamagedTest, AWrongEndNodeStillGivesTheRoadOnce)
{
    constexpr std::string_view kLine = R"(
node A @0,0
node B @4,0
node C @8,0
node D @12,0
node E @16,0
link A B kind national route 1
link B C kind national route 1
link C D kind national route 1
link D E kind national route 1
)";
    const auto map = searchtest::Draw("area_roads_damaged", "", 10, kLine);
    const auto [code, unused] = maptest::NodePlace(map->maps, "A");
    const std::filesystem::path file
        = DevicePathToHost(MrdMeshPath(map->maps.Mrd(), kMrdLayoutNumbered, code));
    const std::string intact = maptest::ReadHost(file);
    const mapgen::GeoPoint sw = Corner(-1, -1), ne = Corner(17, 1);
    constexpr std::size_t kRecord = 256, kEndNode = 7, kEndNodeDigits = 5;
    int damaged = 0;
    for (std::size_t at = 0; at + kRecord <= intact.size(); at += kRecord) {
        if (intact.compare(at, 2, "32") != 0) continue;
        for (char digit = '0'; digit <= '9'; ++digit) {
            std::string bytes = intact;
            char& last = bytes[at + kEndNode + kEndNodeDigits - 1];
            if (last == digit) continue;
            last = digit;
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
            ++damaged;
            CRoadNetwork net;
            roadtest::OpenAsEngine(net, map->maps, roadtest::Source::Base);
            net.LoadMeshesInArea(1, ne.lat, sw.lat, ne.lon, sw.lon);
            CString message;
            std::vector<CRoadItem> items;
            ASSERT_EQ(net.GetRoadsInArea(0, ne.lat, sw.lat, ne.lon, sw.lon, &message, &items), 0);
            const std::string what = "record " + std::to_string(at / kRecord) + " end node ..." + digit;
            EXPECT_GE(items.size(), 1u) << what;
            EXPECT_LE(items.size(), 4u) << what;
            std::size_t points = 0;
            for (const CRoadItem& item : items)
                points += item.lats.size();
            EXPECT_LE(points, 8u) << what << ": no link twice";
        }
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << intact;
    EXPECT_EQ(damaged, 36);
}

// A route on one road: S, the L point and its shape points (squares of 10 m), E.
void LoadRoute(
    CRoadNetwork& net, const searchtest::SearchMap& m, const std::vector<std::pair<double, double>>& at)
{
    CRoutePointList points;
    const mapgen::GeoPoint first = Corner(at.front().first, at.front().second);
    points.AddStart(first.lat, first.lon);
    const int count = static_cast<int>(at.size());
    points.AddLink(first.lat, first.lon, 533946, 1, count, 0, 5, 0, u"一般道", u"川沿いの道");
    for (int i = 0; i < count; ++i) {
        const mapgen::GeoPoint p
            = Corner(at[static_cast<std::size_t>(i)].first, at[static_cast<std::size_t>(i)].second);
        points.AddShapePoint(p.lat, p.lon, 533946, 1, count, i, 0, 5, 0, u"一般道", u"川沿いの道");
    }
    const mapgen::GeoPoint last = Corner(at.back().first, at.back().second);
    points.AddEnd(last.lat, last.lon);
    const std::u16string file = m.maps.folder + u"\\AreaRoute.txt";
    ASSERT_EQ(points.Save(file.c_str()), 1);
    net.SetRouteResultFile(CString(file));
    ASSERT_EQ(net.LoadRoute(), 0);
}

TEST_F(AreaRoadsTest, RoutePiecesInsideTheArea)
{
    CRoadNetwork& net = *s_map->net;
    const mapgen::GeoPoint sw = Corner(-2, -2), ne = Corner(2, 2);
    const auto pieces = [&] {
        CString message;
        std::vector<CRouteRoadItem> items(3);
        EXPECT_EQ(net.GetRouteRoads(ne.lat, sw.lat, ne.lon, sw.lon, &message, &items), 0);
        return items;
    };
    // Every point outside, west and east of the area: one piece from edge to edge.
    LoadRoute(net, *s_map, { { -5, 0 }, { 5, 0 } });
    std::vector<CRouteRoadItem> items = pieces();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].lats.size(), 2u);
    EXPECT_NEAR(items[0].lons[0], sw.lon, 1e-9);
    EXPECT_NEAR(items[0].lons[1], ne.lon, 1e-9);
    EXPECT_EQ(items[0].linkName, CString(u"川沿いの道"));
    EXPECT_EQ(items[0].kindName, CString(u"一般道"));
    EXPECT_EQ(items[0].roadKind, 5);
    // Out and back in on the same road: two pieces; a repeated point adds nothing.
    LoadRoute(net, *s_map, { { -1, 0 }, { 0, 0 }, { 0, 0 }, { 0, 5 }, { 1, 5 }, { 1, 0 } });
    items = pieces();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].lats.size(), 3u) << "-1,0 and 0,0 and the exit at the north edge";
    EXPECT_EQ(items[1].lats.size(), 2u);
    // No route: nothing.
    net.SetRouteResultFile(CString(s_map->maps.folder + u"\\NoRoute.txt"));
    net.LoadRoute();
    EXPECT_TRUE(pieces().empty());
}

} // namespace
