// The mesh queries of both stores against the generator's description of a town across a
// mesh border with a seeded city beside it: every node's links, also across the border, and
// every link's ends, shape, class, directions and name; then records the generator does not
// write (a cut link, a road number of 0, node 10000) made by patching its files.
#include "GeneratedMaps.h"
#include "KindTable.h"
#include "MapFileIo.h"
#include "MeshDatabase.h"
#include "OutputFiles.h"

#include "tivtest.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

using maptest::GeneratedMaps;
using tiv::test::Utf8;

// Generated on the first call and then shared by the tests of this file, so its files must stay as
// they are; the test that patches records generates a map of its own.
const GeneratedMaps& Town()
{
    static const GeneratedMaps town
        = maptest::GenerateFile("border_town", "border_town.txt", {}, tiv::test::Seed());
    return town;
}

// A plan link holds only an index into the links of the description, where name, kind, route
// number and rules are found.
const mapgen::LinkItem& Item(const GeneratedMaps& g, const mapgen::PlanLink& link)
{
    return g.description.links[static_cast<std::size_t>(link.desc)];
}

// With a start position of 0, rfind can match only at the beginning, which makes it a prefix test.
// Links with such a reading are expected without a master row, so their base-map names are cut to
// 20 bytes.
bool IsFootbridgeReading(const std::u16string& reading)
{
    return reading.rfind(u"ﾎﾄﾞｳｷｮｳ", 0) == 0 || reading.rfind(u"ﾘｯｷｮｳ", 0) == 0;
}

// A base-map name: the master's (names of more than 20 bytes), else the mesh record's: at
// most 20 bytes in characters of two bytes, so an odd byte count ends in a blank.
std::u16string BaseMapName(const std::u16string& name, bool inMaster)
{
    // The limit counts code page bytes, not characters: 11 two-byte characters make 22 bytes and
    // come whole from the master, 10 make 20 and come from the mesh record.
    if (inMaster && maptest::Sjis(name).size() > 20) return name;
    std::string bytes = mapgen::SjisPrefix(name, 20);
    // A prefix of 19 bytes becomes 20 here, the blank being part of the expected name.
    if (bytes.size() % 2) bytes += ' ';
    return navmap::AnsiToWide(bytes);
}

// Base-map classes: pedestrian kinds are other roads there.
int BaseMapClass(const mapgen::LinkItem& item)
{
    // Class 3 stays 3, while a pedestrian class such as 10002 becomes 5.
    const int roadClass = mapgen::LinkKinds()[static_cast<std::size_t>(item.kind)].roadClass;
    return roadClass < 10000 ? roadClass : 5;
}

// Only classes 2 to 4 show their route number through the link attribute. A link of another class
// may have one in the description and is still expected to give -1.
bool CarriesRoadNumber(const mapgen::LinkItem& item)
{
    const int roadClass = mapgen::LinkKinds()[static_cast<std::size_t>(item.kind)].roadClass;
    return roadClass >= 2 && roadClass <= 4;
}

// The meshes of the plan loaded into the database: code -> mesh index.
std::map<int, int> LoadAll(
    CMeshDatabase& db, const GeneratedMaps& g, const std::u16string& folder, MeshDataKind kind)
{
    // Neighbours are named by mesh code but queried by index, hence the map. All meshes have to be
    // loaded before the nodes are checked, because a twin is looked up in its own mesh.
    std::map<int, int> indexes;
    for (const mapgen::MeshPlan& mesh : g.plan.meshes) {
        const int index = db.LoadMesh(folder, kind, mesh.code);
        EXPECT_GE(index, 0) << mesh.code;
        EXPECT_EQ(db.GetMeshCode(index), mesh.code);
        indexes[mesh.code] = index;
    }
    return indexes;
}

// The tolerance is in map units, 3.6 million to the degree. A tolerance of 0 asks for the exact
// coordinate, and 23 units allow about 0.0000064 degrees.
void ExpectNear(const CMeshDatabase& db, int mesh, int link, int k, mapgen::UnitPoint want, int tolerance)
{
    EXPECT_NEAR(db.GetLinkPointLatitude(mesh, link, k), MapUnitsToDegrees(want.lat), tolerance / 3.6e6) << k;
    EXPECT_NEAR(db.GetLinkPointLongitude(mesh, link, k), MapUnitsToDegrees(want.lon), tolerance / 3.6e6) << k;
}

void CheckBaseMapLink(
    const CMeshDatabase& db, int mesh, int link, const GeneratedMaps& g, const mapgen::PlanLink& want)
{
    const mapgen::LinkItem& item = Item(g, want);
    SCOPED_TRACE("base-map link " + std::to_string(want.from) + "-" + std::to_string(want.to));
    // The base map keeps a link from its lower node number to its higher one.
    const bool reversed = want.from > want.to;
    // A link planned from node 7 to node 3 is stored from 3 to 7. Its points and its direction
    // rule have to be turned round with it.
    EXPECT_EQ(db.GetLinkStartNode(mesh, link), std::min(want.from, want.to));
    EXPECT_EQ(db.GetLinkEndNode(mesh, link), std::max(want.from, want.to));
    const std::size_t count = want.points.size();
    // The loop below indexes the planned points by this count, so a mismatch ends the check of
    // this link.
    ASSERT_EQ(db.GetLinkPointCount(mesh, link), static_cast<int>(count));
    // For a reversed link, point 0 is compared with the last planned point and so on. The
    // tolerance is needed because the base map stores points in coarse steps from the mesh edge,
    // 30 units each in latitude.
    for (std::size_t k = 0; k < count; ++k)
        ExpectNear(db, mesh, link, static_cast<int>(k), want.points[reversed ? count - 1 - k : k], 23);
    EXPECT_EQ(db.GetLinkRoadClass(mesh, link), BaseMapClass(item));
    // Rules 1 and 2 name the two directions of a link, so reversing it swaps them: 3 - 1 = 2 and 3
    // - 2 = 1. The values 0 and 3 treat both directions alike and stay.
    const int rule = reversed && (item.traffic == 1 || item.traffic == 2) ? 3 - item.traffic : item.traffic;
    EXPECT_EQ(db.GetLinkTrafficRule(mesh, link), rule);
    // The number is expected only if the class carries one and the description gives one above 0;
    // otherwise the answer is -1.
    EXPECT_EQ(db.GetLinkAttribute(mesh, link), CarriesRoadNumber(item) && item.route > 0 ? item.route : -1);
    // The keys depend on a name or a route number of any class, so a link can have keys and still
    // give -1 as its attribute.
    EXPECT_EQ(db.HasLinkAttributeKeys(mesh, link), !item.name.empty() || item.route > 0 ? 1 : 0);
    EXPECT_EQ(db.GetLinkOneWay(mesh, link), 0);
    EXPECT_EQ(db.IsLinkMatchExcluded(mesh, link), 0);
    // A link outside the master keeps only the 20 bytes of its mesh record, however long its full
    // name is.
    const std::u16string name
        = item.name.empty() ? u"" : BaseMapName(item.name, !IsFootbridgeReading(item.reading));
    EXPECT_EQ(Utf8(db.GetLinkName(mesh, link)), Utf8(name));
}

void CheckNetworkLink(
    const CMeshDatabase& db, int mesh, int link, const GeneratedMaps& g, const mapgen::PlanLink& want)
{
    const mapgen::LinkItem& item = Item(g, want);
    SCOPED_TRACE("network link " + std::to_string(want.from) + "-" + std::to_string(want.to));
    // Unlike the base map, the networks keep a link in its planned direction, so ends, points and
    // rules are compared without turning, and the points exactly.
    EXPECT_EQ(db.GetLinkStartNode(mesh, link), want.from);
    EXPECT_EQ(db.GetLinkEndNode(mesh, link), want.to);
    ASSERT_EQ(db.GetLinkPointCount(mesh, link), static_cast<int>(want.points.size()));
    for (std::size_t k = 0; k < want.points.size(); ++k)
        ExpectNear(db, mesh, link, static_cast<int>(k), want.points[k], 0);
    const int roadClass = mapgen::RoadClassOf(item);
    EXPECT_EQ(db.GetLinkRoadClass(mesh, link), roadClass);
    EXPECT_EQ(db.GetLinkOneWay(mesh, link), item.oneway);
    // A rule of 3 is expected to read as 0, the same value as no rule, while 1 and 2 come through
    // unchanged.
    EXPECT_EQ(db.GetLinkTrafficRule(mesh, link), item.traffic == 3 ? 0 : item.traffic) << "closed both ways";
    // Classes from 30000 on are the ones left out of matching.
    EXPECT_EQ(db.IsLinkMatchExcluded(mesh, link), roadClass >= 30000 ? 1 : 0);
    EXPECT_EQ(db.GetLinkAttribute(mesh, link), -1);
    EXPECT_EQ(db.HasLinkAttributeKeys(mesh, link), 0);
    // Links of these three classes give an empty name even if the description has one.
    const bool unnamed = roadClass == 10002 || roadClass == 10004 || roadClass == 30002;
    EXPECT_EQ(Utf8(db.GetLinkName(mesh, link)), Utf8(unnamed ? u"" : item.name));
}

// Every node of every mesh: its twin across the border and its links, each checked from the
// node's end; and every description node has all its links over its mesh and its twin's.
void CheckNodes(
    const CMeshDatabase& db, const GeneratedMaps& g, const std::map<int, int>& indexes, bool baseMap)
{
    for (const mapgen::MeshPlan& mesh : g.plan.meshes) {
        SCOPED_TRACE("mesh " + std::to_string(mesh.code));
        const int m = indexes.at(mesh.code);
        for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
            const mapgen::PlanNode& want = mesh.nodes[i];
            // Node numbers start at 1 and follow the plan's order, so nodes[0] is node 1.
            const int number = static_cast<int>(i + 1);
            const int node = db.FindNode(m, number);
            ASSERT_GE(node, 0) << number;
            EXPECT_EQ(db.GetNodeNeighbourMesh(m, node), want.neighbourMesh) << number;
            EXPECT_EQ(db.GetNodeNeighbourNode(m, node), want.neighbourNode) << number;
            // A neighbour mesh of 0 means the node has no twin. Where there is one, the twin has
            // to point back to this mesh and number.
            if (want.neighbourMesh) {
                const int twinMesh = indexes.at(want.neighbourMesh);
                const int twin = db.FindNode(twinMesh, want.neighbourNode);
                EXPECT_EQ(db.GetNodeNeighbourMesh(twinMesh, twin), mesh.code);
                EXPECT_EQ(db.GetNodeNeighbourNode(twinMesh, twin), number);
            }
            // The empty literal makes the conditional yield a temporary string, which the const
            // reference keeps alive to the end of the block. A node with desc below 0 has no entry
            // in the description and so no name.
            const std::u16string& name
                = want.desc >= 0 ? g.description.nodes[static_cast<std::size_t>(want.desc)].name : u"";
            // Only the base map gives node names, and they follow the same 20-byte rule as link
            // names.
            EXPECT_EQ(Utf8(db.GetNodeName(m, node)),
                Utf8(!baseMap || name.empty() ? u"" : BaseMapName(name, true)));
            ASSERT_EQ(db.GetNodeLinkCount(m, node), static_cast<int>(want.links.size())) << number;
            for (std::size_t k = 0; k < want.links.size(); ++k) {
                // A node lists link ids, which FindLink turns into the index the other queries
                // take. The ids must come in the order of the plan, since slot k is compared with
                // planned link k.
                const int id = db.GetNodeLink(m, node, static_cast<int>(k));
                const int link = db.FindLink(m, id);
                ASSERT_GE(link, 0) << number << " link " << k;
                EXPECT_EQ(db.GetLinkId(m, link), id);
                const mapgen::PlanLink& planLink = mesh.links[static_cast<std::size_t>(want.links[k])];
                if (baseMap)
                    CheckBaseMapLink(db, m, link, g, planLink);
                else
                    CheckNetworkLink(db, m, link, g, planLink);
            }
        }
    }
    // The pass above compares with the plan; this one goes back to the description, so a link the
    // plan itself had lost would show here.
    for (std::size_t d = 0; d < g.description.nodes.size(); ++d) {
        const auto [meshIndex, number] = g.plan.nodePlaces[d];
        const int m = indexes.at(g.plan.meshes[static_cast<std::size_t>(meshIndex)].code);
        const int node = db.FindNode(m, number);
        int links = db.GetNodeLinkCount(m, node);
        // A border node has its links shared out between its own mesh and its twin's, so the two
        // counts are added before comparing.
        if (const int neighbour = db.GetNodeNeighbourMesh(m, node))
            links += db.GetNodeLinkCount(
                indexes.at(neighbour), db.FindNode(indexes.at(neighbour), db.GetNodeNeighbourNode(m, node)));
        // A link with both ends at the same node would count once, because the two ends are joined
        // by "or".
        const auto degree = std::count_if(
            g.description.links.begin(), g.description.links.end(), [&](const mapgen::LinkItem& l) {
                return l.from == static_cast<int>(d) || l.to == static_cast<int>(d);
            });
        EXPECT_EQ(links, degree) << g.description.nodes[d].id;
    }
}

TEST(MeshAccessorsTest, BaseMapAgreesWithTheDescription)
{
    const GeneratedMaps& g = Town();
    // Failures reported while the town was generated end the test here, before the database is
    // blamed for them.
    ASSERT_FALSE(HasFailure());
    CMeshDatabase db;
    ASSERT_EQ(db.Open(g.Mrd(), MeshDataKind::BaseMap), 1);
    const std::map<int, int> indexes = LoadAll(db, g, g.Mrd(), MeshDataKind::BaseMap);
    ASSERT_EQ(indexes.size(), g.plan.meshes.size());
    ASSERT_GE(indexes.size(), 2u) << "the town crosses a mesh border";
    CheckNodes(db, g, indexes, true);
}

TEST(MeshAccessorsTest, NetworksAgreeWithTheDescription)
{
    const GeneratedMaps& g = Town();
    // The three networks share one folder and are checked against the same plan; the data kind
    // selects which of them is opened.
    for (MeshDataKind kind :
        { MeshDataKind::Network10000, MeshDataKind::Network25000, MeshDataKind::Pedestrian }) {
        SCOPED_TRACE("data kind " + std::to_string(static_cast<int>(kind)));
        CMeshDatabase db;
        ASSERT_EQ(db.Open(g.Mrx(), kind), 1);
        const std::map<int, int> indexes = LoadAll(db, g, g.Mrx(), kind);
        CheckNodes(db, g, indexes, false);
        EXPECT_EQ(db.GetNodeNameCount(0), 0);
        const int route[] = { g.plan.meshes[0].code, 1, 2, 3 };
        EXPECT_EQ(db.CheckRouteRegulation(route, route, 3), 0) << "the networks have no turn regulations";
    }
}

// A base-map link of 30 points lies in two records; its point 25 is slot 4 of the second.
TEST(MeshAccessorsTest, LongBaseMapLinkContinuesInTheNextRecord)
{
    const GeneratedMaps& g = Town();
    CMeshDatabase db;
    ASSERT_EQ(db.Open(g.Mrd(), MeshDataKind::BaseMap), 1);
    // NodePlace gives the mesh code and the node number of a node named in the description.
    const auto [code, l] = maptest::NodePlace(g, "l");
    const int p = maptest::NodePlace(g, "p").second;
    const int mesh = db.LoadMesh(g.Mrd(), MeshDataKind::BaseMap, code);
    const int node = db.FindNode(mesh, l);
    int link = -1;
    // In the base map a link's id is also its index, so the result of GetNodeLink goes straight
    // into the link queries. The higher of the two numbers is the end node, whichever way the link
    // was planned.
    for (int k = 0; k < db.GetNodeLinkCount(mesh, node); ++k)
        if (db.GetLinkEndNode(mesh, db.GetNodeLink(mesh, node, k)) == std::max(l, p))
            link = db.GetNodeLink(mesh, node, k);
    ASSERT_GE(link, 0);
    ASSERT_EQ(db.GetLinkPointCount(mesh, link), 30);
    // The link index is the position of its first record, so the record behind it is the
    // continuation. The first record holds 21 points, which makes point 25 slot 25 - 21 = 4 here.
    const MrdLinkRecord& next
        = db.BaseMapStore().GetMesh(mesh)->records.Links()[static_cast<std::size_t>(link) + 1];
    ASSERT_EQ(next.sequence, 2);
    int southEdge = 0;
    ASSERT_TRUE(MeshCodeToRect(code, nullptr, nullptr, &southEdge, nullptr));
    // The expected value is built from the raw record: the south edge of the mesh plus 30 map
    // units for each step north.
    EXPECT_DOUBLE_EQ(
        db.GetLinkPointLatitude(mesh, link, 25), MapUnitsToDegrees(southEdge + 30 * next.points[4].north));
    EXPECT_EQ(db.GetLinkPointLatitude(mesh, link, 30), 0.0) << "no point 30";
}

// The route search hands the nodes it passes; a border node is named once, in the mesh it
// was reached in, and the check adds its twin.
TEST(MeshAccessorsTest, TurnRegulationAcrossTheBorder)
{
    const GeneratedMaps& g = Town();
    CMeshDatabase db;
    ASSERT_EQ(db.Open(g.Mrd(), MeshDataKind::BaseMap), 1);
    // The whole town is loaded because finding a border node's twin needs the meshes on both
    // sides.
    LoadAll(db, g, g.Mrd(), MeshDataKind::BaseMap);
    const auto d = maptest::NodePlace(g, "d"), gNode = maptest::NodePlace(g, "g"),
               j = maptest::NodePlace(g, "j");
    const auto h = maptest::NodePlace(g, "h"), e = maptest::NodePlace(g, "e"), f = maptest::NodePlace(g, "f");
    const auto c = maptest::NodePlace(g, "c");
    // Without this the first case would pass through a single mesh and prove nothing about the
    // border.
    ASSERT_NE(j.first, gNode.first) << "g lies north of the border, j south";
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> route;
        int regulated;
    };
    // The second route starts in a mesh that is not loaded; this must not keep its tail from
    // matching. The last two are too short to hold a turn.
    const Case cases[] = {
        { "d g j crosses the border", { d, gNode, j }, 1 },
        { "from an unloaded mesh on", { { 533999, 7 }, d, gNode, j }, 1 },
        { "d g h turns elsewhere", { d, gNode, h }, 0 },
        { "e f c in one mesh", { e, f, c }, 1 },
        { "one node", { f }, 0 },
        { "none", {}, 0 },
    };
    for (const Case& k : cases) {
        std::vector<int> meshes, nodes;
        for (const auto& [mesh, node] : k.route) {
            meshes.push_back(mesh);
            nodes.push_back(node);
        }
        EXPECT_EQ(
            db.CheckRouteRegulation(meshes.data(), nodes.data(), static_cast<int>(nodes.size())), k.regulated)
            << k.what;
    }
}

// Every query with an index out of range gives the "no data" value and reads nothing.
TEST(MeshAccessorsTest, IndexesOutOfRange)
{
    const GeneratedMaps& g = Town();
    for (MeshDataKind kind : { MeshDataKind::BaseMap, MeshDataKind::Pedestrian }) {
        SCOPED_TRACE("data kind " + std::to_string(static_cast<int>(kind)));
        CMeshDatabase db;
        const std::u16string folder = kind == MeshDataKind::BaseMap ? g.Mrd() : g.Mrx();
        ASSERT_EQ(db.Open(folder, kind), 1);
        const int mesh = db.LoadMesh(folder, kind, maptest::NodePlace(g, "l").first);
        // One mesh is loaded, at index 0, so index 1 below is the first one past the end.
        ASSERT_EQ(mesh, 0);
        const int links = db.GetLinkCount(mesh);
        ASSERT_GT(links, 0);
        for (int bad : { -1, 1, 1 << 30 }) {
            EXPECT_EQ(db.GetMeshCode(bad), -1);
            EXPECT_EQ(db.GetLinkCount(bad), -1);
            // The 7 is a marker: a bad index must leave the output untouched, and the null outputs
            // beside it are allowed.
            double west = 7;
            db.GetMeshRect(bad, &west, nullptr, nullptr, nullptr);
            EXPECT_EQ(west, 7);
            EXPECT_EQ(db.FindNode(bad, 1), -1);
            EXPECT_EQ(db.GetNodeNameCount(bad), 0);
        }
        for (int link : { -1, links, 1 << 30 }) {
            EXPECT_EQ(db.GetLinkId(mesh, link), -1);
            EXPECT_EQ(db.GetLinkStartNode(mesh, link), -1);
            EXPECT_EQ(db.GetLinkEndNode(mesh, link), -1);
            EXPECT_EQ(db.GetLinkPointCount(mesh, link), -1);
            EXPECT_EQ(db.GetLinkPointLatitude(mesh, link, 0), 0.0);
            EXPECT_EQ(db.GetLinkRoadClass(mesh, link), -1);
            // The traffic rule answers 0 rather than -1, so a bad index reads like a link without
            // a rule.
            EXPECT_EQ(db.GetLinkTrafficRule(mesh, link), 0);
            EXPECT_EQ(db.GetLinkAttribute(mesh, link), -1);
            EXPECT_EQ(db.GetLinkName(mesh, link), u"");
        }
        for (int node : { -1, 1 << 20 }) {
            EXPECT_EQ(db.GetNodeLinkCount(mesh, node), 0);
            EXPECT_EQ(db.GetNodeLink(mesh, node, 0), -1);
            EXPECT_EQ(db.GetNodeNeighbourMesh(mesh, node), 0);
            EXPECT_EQ(db.GetNodeNeighbourNode(mesh, node), 0);
            EXPECT_EQ(db.GetNodeName(mesh, node), u"");
        }
        // The last valid point is points - 1, so this count is the nearest index out of range; the
        // link slots of node 0 are tried at the same edge.
        const int points = db.GetLinkPointCount(mesh, 0);
        EXPECT_EQ(db.GetLinkPointLongitude(mesh, 0, points), 0.0);
        EXPECT_EQ(db.GetLinkPointLongitude(mesh, 0, -1), 0.0);
        EXPECT_EQ(db.GetNodeLink(mesh, 0, db.GetNodeLinkCount(mesh, 0)), -1);
        EXPECT_EQ(db.GetNodeLink(mesh, 0, -1), -1);
    }
}

// The records of one ".mrd" file, to patch.
struct MrdFile {
    std::string path;
    std::vector<std::string> records;

    MrdFile(const GeneratedMaps& g, int code)
        : path(g.host + "/routedata/MRD/00Base_DB/" + std::to_string(code) + ".mrd")
    {
        const std::string bytes = maptest::ReadHost(path);
        // Records are 256 bytes each. A remainder shorter than that is not taken up, and Save
        // would not write it back.
        for (std::size_t at = 0; at + 256 <= bytes.size(); at += 256)
            records.push_back(bytes.substr(at, 256));
    }
    // Rewrites the whole file, so erased records make it shorter. It has to run before a database
    // loads the mesh, or the patch is not seen.
    void Save() const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& r : records)
            out << r;
    }
};

// Compares both ends in stored order, lower number first, so the two nodes can be given either way
// round. An unknown node has a link count of 0 and leads to -1.
int BaseMapLink(const CMeshDatabase& db, int mesh, int node, int other)
{
    const int at = db.FindNode(mesh, node);
    for (int k = 0; k < db.GetNodeLinkCount(mesh, at); ++k) {
        const int link = db.GetNodeLink(mesh, at, k);
        if (db.GetLinkStartNode(mesh, link) == std::min(node, other)
            && db.GetLinkEndNode(mesh, link) == std::max(node, other))
            return link;
    }
    return -1;
}

// Records the generator does not write, made by patching its files: the continuation records
// of every long link gone, a road number of 0, a node numbered 10000 listed in the master.
TEST(MeshAccessorsTest, PatchedRecords)
{
    // Same description and seed as the shared town, so node numbers and points can be compared
    // with it, but in a folder of its own that can be changed.
    const GeneratedMaps patched = maptest::GenerateFile("patched", "border_town.txt", {}, tiv::test::Seed());
    const auto [south, l] = maptest::NodePlace(patched, "l");
    const int p = maptest::NodePlace(patched, "p").second;
    const auto [north, b] = maptest::NodePlace(patched, "b");
    const int c = maptest::NodePlace(patched, "c").second;
    MrdFile southFile(patched, south);
    // Link records begin with "32" and carry their place in the link at bytes 12 and 13. Those
    // other than "01" are continuations and go.
    std::erase_if(southFile.records,
        [](const std::string& r) { return r.compare(0, 2, "32") == 0 && r.compare(12, 2, "01") != 0; });
    southFile.Save();
    MrdFile northFile(patched, north);
    // The replacement is as wide as the old number, which keeps the record at 256 bytes and the
    // fields behind it in place.
    for (std::string& r : northFile.records)
        if (r.compare(0, 2, "22") == 0 && r.compare(14, 4, "0412") == 0) r.replace(14, 4, "0000");
    // Finds the node record ("31") with the highest number. Other records compare as an empty
    // string, below any number, so they cannot win while a node record exists.
    auto last = std::max_element(
        northFile.records.begin(), northFile.records.end(), [](const std::string& x, const std::string& y) {
            return (x.compare(0, 2, "31") == 0 ? x.substr(2, 5) : "")
                < (y.compare(0, 2, "31") == 0 ? y.substr(2, 5) : "");
        });
    // Adding 100000 and dropping the first digit pads the number to five places: 7 becomes 100007,
    // then "00007". If b were the highest node, the renumbering would take away the node the later
    // checks need.
    ASSERT_NE(last->substr(2, 5), std::to_string(100000 + b).substr(1)) << "b keeps its number";
    // Raising the highest number leaves the order of the node numbers as it was.
    last->replace(2, 5, "10000");
    northFile.Save();
    // The stream is a temporary that closes at the end of the statement, so both rows are in the
    // file before the database opens the folder. Binary mode keeps the line ends as written.
    std::ofstream(
        patched.host + "/routedata/MRD/12Intersection_Info/Kousaten.csv", std::ios::app | std::ios::binary)
        << std::to_string(north) << ",10000,0,0,"
        << maptest::Sjis(std::string_view("一万番目の交差点の長い名前")) << ",ｲﾁﾏﾝ\r\n"
        << std::to_string(north) << "," << b << ",0,0,"
        << maptest::Sjis(std::string_view("名前のなかった交差点の長い名前")) << ",ﾅｼ\r\n";

    // The untouched town serves as the reference for the points of the cut link.
    CMeshDatabase original, db;
    ASSERT_EQ(original.Open(Town().Mrd(), MeshDataKind::BaseMap), 1);
    ASSERT_EQ(db.Open(patched.Mrd(), MeshDataKind::BaseMap), 1);
    const int was = original.LoadMesh(Town().Mrd(), MeshDataKind::BaseMap, south);
    const int mesh = db.LoadMesh(patched.Mrd(), MeshDataKind::BaseMap, south);
    ASSERT_GE(mesh, 0);
    // A link cut to its first record keeps the points it has and takes none of the next link.
    const int cut = BaseMapLink(db, mesh, l, p), whole = BaseMapLink(original, was, l, p);
    ASSERT_GE(cut, 0);
    EXPECT_EQ(original.GetLinkPointCount(was, whole), 30);
    // Of the 30 points, the 21 of the first record remain. Reading on by position would have taken
    // points from whatever record now follows.
    ASSERT_EQ(db.GetLinkPointCount(mesh, cut), 21);
    for (int k = 0; k < 21; ++k) {
        EXPECT_EQ(db.GetLinkPointLatitude(mesh, cut, k), original.GetLinkPointLatitude(was, whole, k));
        EXPECT_EQ(db.GetLinkPointLongitude(mesh, cut, k), original.GetLinkPointLongitude(was, whole, k));
    }
    EXPECT_EQ(db.GetLinkPointLatitude(mesh, cut, 21), 0.0);
    // With the continuations gone from the whole file, no link may have more points than one
    // record holds.
    for (int link = 0; link < db.GetLinkCount(mesh); ++link)
        EXPECT_LE(db.GetLinkPointCount(mesh, link), 21);

    const int top = db.LoadMesh(patched.Mrd(), MeshDataKind::BaseMap, north);
    const int numbered = BaseMapLink(db, top, b, c);
    // Only the number was patched; the class still says the road could carry one, so the -1 below
    // comes from the 0 itself.
    EXPECT_EQ(db.GetLinkRoadClass(top, numbered), 2);
    EXPECT_EQ(db.GetLinkAttribute(top, numbered), -1) << "a road number of 0 is none";
    // The master does list node 10000 in this mesh, so the empty name comes from the limit on the
    // number and not from a missing row.
    EXPECT_EQ(db.GetNodeName(top, db.FindNode(top, 10000)), u"") << "numbers from 10000 on have no name";
    // The name comes from the appended row. Its 15 two-byte characters make 30 bytes, over the 20
    // of a mesh record, so it is expected whole.
    EXPECT_EQ(Utf8(db.GetNodeName(top, db.FindNode(top, b))), "名前のなかった交差点の長い名前");
    // The base map names a link by its first record's index, unchecked.
    EXPECT_EQ(db.FindLink(top, 1 << 20), 1 << 20);
    // The range check happens in the query: FindLink passes the index on as it is, and the start
    // node is then -1.
    EXPECT_EQ(db.GetLinkStartNode(top, db.FindLink(top, 1 << 20)), -1);
}

} // namespace
