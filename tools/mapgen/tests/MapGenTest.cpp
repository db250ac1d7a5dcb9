/*
 * Checks the generator from parsing through planning to the edge list. Error cases come from
 * tables read by ReadCases, while the other tests parse short descriptions written inline and
 * compare the resulting items, edges or mesh parts. Tests that draw on tiv::test::Seed must hold
 * for whatever seed it returns.
 */
#include "MapGen.h"
#include "EdgeList.h"
#include "KindTable.h"

#include "Geodesy.h"
#include "tivtest.h"

#include <gtest/gtest.h>

namespace {

// In both tables column 0 names the case, column 1 is the description text and column 2 a piece of
// the expected message.
std::vector<std::vector<std::string>> ReadCases(const std::string& name)
{
    return tiv::test::ReadCaseTable(std::string(MAPGEN_TEST_DATA) + "/" + name);
}

TEST(MapGenTest, DescriptionErrorsNameTheFault)
{
    const auto cases = ReadCases("description_errors.tsv");
    // Guards against a table that is empty or cut short, with which the loop would pass without
    // testing much.
    ASSERT_GT(cases.size(), 10u);
    for (const auto& c : cases) {
        mapgen::MapDescription d;
        std::string error;
        EXPECT_FALSE(mapgen::ParseDescription(c[1], d, error)) << c[0];
        EXPECT_NE(error.find(c[2]), std::string::npos) << c[0] << ": " << error;
    }
}

TEST(MapGenTest, PlanErrorsNameTheFault)
{
    for (const auto& c : ReadCases("plan_errors.tsv")) {
        mapgen::MapDescription d;
        mapgen::MapPlan plan;
        std::string error;
        // The description itself must parse, so that the failure below can only come from
        // planning.
        ASSERT_TRUE(mapgen::ParseDescription(c[1], d, error)) << c[0] << ": " << error;
        EXPECT_FALSE(mapgen::PlanMaps(d, plan, error)) << c[0];
        EXPECT_NE(error.find(c[2]), std::string::npos) << c[0] << ": " << error;
    }
}

TEST(MapGenTest, DescriptionStatements)
{
    mapgen::MapDescription d;
    std::string error;
    ASSERT_TRUE(mapgen::ParseDescription(R"(# a comment
origin 35.68986564518177 139.6916793762527 wgs84 scale 10
node a @0,0 name "駅前" reading "ｴｷﾏｴ"   # after a statement
node b @10,0
node c 35.7,139.7
link a b kind stairs oneway 1 traffic 2 route 12 name "長い階段" bridge via @3,1 @6,-1 roadkind 5 netkind zzzzz@@
turn c a b
)",
        d, error))
        << error;
    ASSERT_EQ(d.nodes.size(), 3u);
    double lat = 0, lon = 0, z = 0;
    ConvertWgsToTokyo(35.68986564518177, 139.6916793762527, 0, &lat, &lon, &z);
    // A node at @0,0 lies on the origin, so it must equal the origin after the same datum
    // conversion.
    EXPECT_DOUBLE_EQ(d.nodes[0].at.lat, lat) << "the origin in the map datum";
    EXPECT_NEAR(
        GeoDistance(d.nodes[0].at.lat, d.nodes[0].at.lon, d.nodes[1].at.lat, d.nodes[1].at.lon), 100, 0.5)
        << "scale 10: 10 squares are 100 m";
    EXPECT_EQ(d.nodes[0].name, u"駅前");
    ASSERT_EQ(d.links.size(), 1u);
    const mapgen::LinkItem& l = d.links[0];
    EXPECT_EQ(l.via.size(), 2u);
    EXPECT_EQ(l.oneway, 1);
    EXPECT_EQ(l.traffic, 2);
    EXPECT_EQ(l.route, 12);
    EXPECT_TRUE(l.bridge);
    // The explicit roadkind and netkind win over the values that kind stairs would give.
    EXPECT_EQ(mapgen::RoadKindOf(l), '5');
    EXPECT_EQ(mapgen::NetKindOf(l), "zzzzz@@");
    EXPECT_EQ(mapgen::RoadClassOf(l), -1) << "a kind code of no known kind";
    ASSERT_EQ(d.turns.size(), 1u);
    // Turns hold node indexes in order of declaration: c, a, b become 2, 0, 1.
    EXPECT_EQ(d.turns[0].nodes, (std::vector<int> { 2, 0, 1 }));
}

TEST(MapGenTest, GridIsSeeded)
{
    const std::string text
        = "origin 35.7 139.7\ngrid seed 5 size 20x15 spacing 80 shape 2 main 0.2 names 0.3\n";
    mapgen::MapDescription a, b, c;
    std::string error;
    ASSERT_TRUE(mapgen::ParseDescription(text, a, error)) << error;
    ASSERT_TRUE(mapgen::ParseDescription(text, b, error));
    // The shift binds before the or, so the top bit is always set and the seed can never equal the
    // grid's own 5.
    ASSERT_TRUE(mapgen::ParseDescription(text, c, error, tiv::test::Seed() | 1u << 31));
    EXPECT_EQ(a.gridSeeds, std::vector<std::uint32_t> { 5 });
    EXPECT_EQ(mapgen::EdgeListText(a), mapgen::EdgeListText(b));
    EXPECT_NE(mapgen::EdgeListText(a), mapgen::EdgeListText(c))
        << "a seed given to the parser replaces the grid's";
    EXPECT_EQ(a.nodes.size(), 300u);
    // Each of the 20 columns has 14 links and each of the 15 rows has 19: 280 + 285 = 565.
    EXPECT_EQ(a.links.size(), 20u * 14 + 15 * 19);
    mapgen::MapDescription autoSeeded;
    ASSERT_TRUE(mapgen::ParseDescription(
        "origin 35.7 139.7\ngrid seed auto size 3x3 spacing 80\n", autoSeeded, error));
    // An automatic seed is recorded as well, which is what allows main to print it.
    EXPECT_EQ(autoSeeded.gridSeeds.size(), 1u);
}

TEST(MapGenTest, EdgesMeasureTheShape)
{
    mapgen::MapDescription d;
    std::string error;
    ASSERT_TRUE(mapgen::ParseDescription(
        "origin 35.7 139.7\nnode a @0,0\nnode b @100,0\nlink a b kind crosswalk traffic 1 via @50,50\n", d,
        error));
    const auto edges = mapgen::MakeEdges(d);
    ASSERT_EQ(edges.size(), 1u);
    // The link bends through @50,50, giving two legs of about 70.71 m and 141.42 m in all, not the
    // straight 100 m. The text check below relies on the same figure.
    EXPECT_NEAR(edges[0].length, 2 * std::hypot(50.0, 50.0), 0.5);
    EXPECT_EQ(edges[0].roadClass, 10002);
    EXPECT_EQ(edges[0].traffic, 1);
    const std::string text = mapgen::EdgeListText(d);
    EXPECT_NE(text.find("\nedge a b 10002 141."), std::string::npos) << text;
}

TEST(MapGenTest, LinksAreCutAtMeshBorders)
{
    mapgen::MapDescription d;
    mapgen::MapPlan plan;
    std::string error;
    // From mesh 533945 north over 35°45' into 533955 and back: three parts.
    ASSERT_TRUE(mapgen::ParseDescription(
        "node a 35.74,139.70\nnode b 35.745,139.70\nlink a b via 35.76,139.70 35.76,139.71 35.74,139.71\n", d,
        error));
    ASSERT_TRUE(mapgen::PlanMaps(d, plan, error)) << error;
    ASSERT_EQ(plan.meshes.size(), 2u);
    EXPECT_EQ(plan.meshes[0].code, 533945);
    EXPECT_EQ(plan.meshes[1].code, 533955);
    // The path leaves the southern mesh, runs through the northern one and returns, so the
    // southern mesh holds two parts and the northern one.
    ASSERT_EQ(plan.linkParts[0].size(), 3u);
    const mapgen::MeshPlan& north = plan.meshes[1];
    ASSERT_EQ(north.links.size(), 1u);
    const mapgen::PlanLink& middle = north.links[0];
    // Plan units are 3600000 to the degree, so the border at 35.75 is exactly 128700000 and can be
    // compared without tolerance.
    EXPECT_EQ(middle.points.front().lat, 35.75 * 3600000) << "cut on the border";
    // The two cut points and the two via points between them.
    EXPECT_EQ(middle.points.size(), 4u);
    // from and to count from one, hence the minus one when indexing. Each border node must name
    // its twin in the other mesh, and the twin must point back to it at the same position.
    for (int end : { middle.from, middle.to }) {
        const mapgen::PlanNode& node = north.nodes[static_cast<std::size_t>(end - 1)];
        EXPECT_EQ(node.neighbourMesh, 533945);
        const mapgen::PlanNode& twin = plan.meshes[0].nodes[static_cast<std::size_t>(node.neighbourNode - 1)];
        EXPECT_EQ(twin.neighbourMesh, 533955);
        EXPECT_EQ(twin.neighbourNode, end);
        EXPECT_EQ(twin.at, node.at);
    }
    // A point exactly on the border belongs to the mesh north of it; a latitude of 10 degrees
    // yields code 0.
    EXPECT_EQ(mapgen::MeshCodeOf({ mapgen::ToUnits(35.75), mapgen::ToUnits(139.70) }), 533955);
    EXPECT_EQ(mapgen::MeshCodeOf({ mapgen::ToUnits(10.0), mapgen::ToUnits(139.70) }), 0);
}

TEST(MapGenTest, ShuffledCrossingMaster)
{
    const std::string text = mapgen::ShuffledCrossingMaster(1000, tiv::test::Seed());
    // Counts line ends, so every row must be terminated, the last one included.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000);
    // The same seed must reproduce the same text.
    EXPECT_EQ(text, mapgen::ShuffledCrossingMaster(1000, tiv::test::Seed()));
}

} // namespace
