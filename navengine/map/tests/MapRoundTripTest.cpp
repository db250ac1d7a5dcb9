// Maps written by the generator read back whole: every node, link, shape point, code, name
// and regulation the generator wrote comes back from the readers, in both base-map layouts,
// all network types and folder variants, with records and rows shuffled.
#include "AttrNameTable.h"
#include "CrossingNameTable.h"
#include "CsvTable.h"
#include "GeneratedMaps.h"
#include "KindTable.h"
#include "MapFileIo.h"
#include "MapFolders.h"
#include "MapTestUtil.h"
#include "MrdRecords.h"
#include "MrxRecords.h"
#include "NodeRegulationTable.h"

#include "tivtest.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace {

using maptest::GeneratedMaps;
using tiv::test::Utf8;

// A seeded city across the corner of four meshes, with hand-made cases beside it: a node on
// a mesh border, a link through a mesh corner, a long name, a long shape.
std::string Description()
{
    // The second origin is the common corner of four meshes, so b1 lies exactly on the border
    // between 533945 and 533955, and k1 to k2 runs diagonally through the corner itself. The link
    // from l2 to l1 has 60 points between its ends, 62 in all, which takes three base-map records
    // of 21 points. Its name and that of l1 are too long for the mesh records and must come from
    // the master tables.
    return R"(origin 35.72 139.70
grid seed 1 size 14x12 spacing 700 jitter 0.3 shape 30 main 0.3 oneway 0.2 footpath 0.1 crosswalk 0.1 stairs 0.1 notguided 0.1 names 0.4 turns 0.2
origin 35.75 139.75
node b1 @-300,0 name "境界線上の交差点" reading "ｷｮｳｶｲｾﾝｼﾞｮｳﾉｺｳｻﾃﾝ"
node b2 @-300,-200
node b3 @-300,200
link b2 b1 name "境界通り" reading "ｷｮｳｶｲﾄﾞｵﾘ" traffic 2 kind national route 246
link b1 b3 name "境界通り" reading "ｷｮｳｶｲﾄﾞｵﾘ" traffic 1
turn b2 b1 b3
node k1 35.749,139.749
node k2 35.751,139.751
link k1 k2 kind footbridge name "角を渡る大きな歩道橋" reading "ﾎﾄﾞｳｷｮｳ"
node l1 @-900,-500 name "長い名前のついた交差点の名前" reading "ﾅｶﾞｲ"
node l2 @-800,-500
link l2 l1 name "長い長い名前のついた曲がりくねった道" reading "ﾅｶﾞｲﾐﾁ" bridge via @-810,-490 @-820,-480 @-830,-470 @-840,-460 @-850,-450 @-860,-440 @-870,-430 @-880,-420 @-890,-410 @-900,-400 @-910,-410 @-920,-420 @-930,-430 @-940,-440 @-950,-450 @-960,-460 @-970,-470 @-980,-480 @-990,-490 @-1000,-500 @-990,-510 @-980,-520 @-970,-530 @-960,-540 @-950,-550 @-940,-560 @-930,-570 @-920,-580 @-910,-570 @-900,-560 @-890,-550 @-880,-540 @-870,-530 @-860,-520 @-850,-510 @-840,-505 @-830,-503 @-820,-502 @-810,-501 @-900,-501 @-905,-500 @-910,-499 @-915,-498 @-920,-497 @-925,-496 @-930,-495 @-935,-494 @-940,-493 @-945,-492 @-950,-491 @-955,-490 @-960,-489 @-965,-488 @-970,-487 @-975,-486 @-980,-485 @-985,-484 @-990,-483 @-995,-482 @-999,-481
)";
}

std::size_t SjisLength(const std::u16string& text)
{
    // Counted in Shift-JIS bytes because the name field of a mesh record holds 20 of them, ten
    // two-byte characters. The 8 characters of the name of b1 take 16 bytes and fit; the 14 of l1
    // take 28 and do not.
    return maptest::Sjis(text).size();
}

// The traffic rule of a base-map regulation character.
int Rule(char c)
{
    // Turns the character into the traffic value of a description: 1 and 2 for the two directions,
    // 3 for both and 0 for none. Directions are relative to the order of the nodes in the record,
    // so a caller must allow for a reversed link.
    return c == '4' || c == '6' ? 1 : c == '5' || c == '7' ? 2 : c == '2' || c == '3' ? 3 : 0;
}

// The name text of a base-map name record: its first 2n bytes.
std::u16string RecordName(const char* text, int length)
{
    // The length is held to the 20 bytes of the field however large the count is, and the text
    // also ends at a zero byte, so no terminator is needed.
    return navmap::AnsiToWide(
        std::string(text, strnlen(text, static_cast<std::size_t>(std::min(2 * length, 20)))));
}

// The name read from a mesh record: the whole name when it fits in 20 bytes, else its start.
void ExpectMeshName(const std::u16string& read, const std::u16string& name, const std::string& what)
{
    // Blanks that pad the field are dropped before comparing. A long name is checked only as far
    // as the mesh record holds it; the rest is the business of the master tables.
    std::u16string trimmed = read;
    while (!trimmed.empty() && trimmed.back() == u' ')
        trimmed.pop_back();
    if (SjisLength(name) <= 20)
        EXPECT_EQ(trimmed, name) << what;
    else
        EXPECT_EQ(name.substr(0, trimmed.size()), trimmed) << what;
}

const mapgen::LinkItem& LinkOf(const GeneratedMaps& g, const mapgen::PlanLink& link)
{
    // A link that crosses a mesh border is split into several plan links, and each of them points
    // back to the same description item through desc.
    return g.description.links[static_cast<std::size_t>(link.desc)];
}

void CheckMrdNodes(const mapgen::MeshPlan& mesh, const CMrdRecords& r)
{
    ASSERT_EQ(r.Nodes().size(), mesh.nodes.size());
    // The plan numbers its nodes from 1 in list order and the reader sorts by number, so position
    // i holds node i + 1 even when the file was shuffled.
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
        const mapgen::PlanNode& want = mesh.nodes[i];
        const MrdNodeRecord& got = r.Nodes()[i];
        const int number = static_cast<int>(i + 1);
        ASSERT_EQ(got.node, number);
        EXPECT_EQ(r.FindNode(number), static_cast<int>(i));
        // A node on a mesh border has a twin in the next mesh; these two fields lead to it and are
        // how a route gets across.
        EXPECT_EQ(got.neighbourMesh, want.neighbourMesh) << number;
        EXPECT_EQ(got.neighbourNode, want.neighbourNode) << number;
        ASSERT_EQ(got.linkCount, static_cast<int>(want.links.size())) << number;
        for (std::size_t k = 0; k < want.links.size(); ++k) {
            const mapgen::PlanLink& link = mesh.links[static_cast<std::size_t>(want.links[k])];
            // The record names the node at the other end of each link, so the end that is not this
            // node is expected. The order must be that of the links in the plan.
            EXPECT_EQ(got.adjacent[k], link.from == number ? link.to : link.from) << number;
        }
    }
    // The numbers just outside the range at both ends must not be found.
    EXPECT_EQ(r.FindNode(0), -1);
    EXPECT_EQ(r.FindNode(static_cast<int>(mesh.nodes.size()) + 1), -1);
}

void CheckMrdLinks(const GeneratedMaps& g, const mapgen::MeshPlan& mesh, const CMrdRecords& r)
{
    std::size_t records = 0;
    for (const mapgen::PlanLink& link : mesh.links) {
        const mapgen::LinkItem& item = LinkOf(g, link);
        // The base map stores a link from the lower node number to the higher. Where the plan runs
        // the other way, the points are read back in reverse and the direction of a traffic rule
        // is turned round below.
        const bool reversed = link.from > link.to;
        const int low = std::min(link.from, link.to), high = std::max(link.from, link.to);
        auto first = std::find_if(r.Links().begin(), r.Links().end(),
            [&](const MrdLinkRecord& l) { return l.startNode == low && l.endNode == high; });
        ASSERT_NE(first, r.Links().end()) << low << "-" << high;
        const std::size_t count = link.points.size();
        // A record holds 21 points, and this rounds up: 21 points need one record, 22 need two and
        // 62 need three.
        const std::size_t parts = (count + 20) / 21;
        records += parts;
        for (std::size_t k = 0; k < count; ++k) {
            // Point k is in record k / 21 at place k % 21. Stepping on from the first match works
            // because loading sorts the records by nodes and sequence, so the parts of a link
            // stand next to each other.
            const MrdLinkRecord& l = first[static_cast<std::ptrdiff_t>(k / 21)];
            ASSERT_EQ(l.startNode, low);
            ASSERT_EQ(l.endNode, high);
            ASSERT_EQ(l.sequence, static_cast<int>(k / 21 + 1)) << "continuation records follow in order";
            // Each part repeats the point count of the whole link, not its own share.
            EXPECT_EQ(l.pointCount, static_cast<int>(count));
            const mapgen::UnitPoint want = link.points[reversed ? count - 1 - k : k];
            const MrdShapePoint p = l.points[k % 21];
            // Points are stored as steps from the south-west corner, 30 units a step to the north
            // and 45 to the east, so 10000 steps span a mesh. Rounding to the nearest step is off
            // by at most 15 and 22.5 units, hence the limits 15 and 23.
            EXPECT_LE(std::abs(mesh.south + 30 * p.north - want.lat), 15) << "point " << k;
            EXPECT_LE(std::abs(mesh.west + 45 * p.east - want.lon), 23) << "point " << k;
        }
        const MrdLinkRecord& l = *first;
        EXPECT_EQ(l.roadKind, mapgen::RoadKindOf(item));
        // Turning a link round swaps traffic 1 and 2, which 3 minus the value does. The values 0
        // and 3 mean the same in both directions and stay.
        const int rule
            = reversed && (item.traffic == 1 || item.traffic == 2) ? 3 - item.traffic : item.traffic;
        EXPECT_EQ(Rule(l.regulation), rule);
        EXPECT_EQ(l.key1, link.key1);
        EXPECT_EQ(l.key2, link.key2);
    }
    // The parts of all plan links must account for the whole list, so surplus or repeated records
    // are noticed too.
    EXPECT_EQ(r.Links().size(), records);
}

void CheckMrdNames(const GeneratedMaps& g, const mapgen::MeshPlan& mesh, const CMrdRecords& r,
    const CCrossingNameTable& crossings, const CAttrNameTable& attrs, const CAttrNameTable& bridges)
{
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
        // A plan node without a description item has no name to compare.
        if (mesh.nodes[i].desc < 0) continue;
        const mapgen::NodeItem& item = g.description.nodes[static_cast<std::size_t>(mesh.nodes[i].desc)];
        if (item.name.empty()) continue;
        const int number = static_cast<int>(i + 1);
        auto record = std::find_if(r.NodeNames().begin(), r.NodeNames().end(),
            [&](const MrdNodeNameRecord& n) { return n.node == number; });
        ASSERT_NE(record, r.NodeNames().end()) << number;
        ExpectMeshName(RecordName(record->name, record->nameLength), item.name, "node " + item.id);
        // The master table lists only names too long for the mesh record. A short name must give
        // an empty result here, not a second copy.
        EXPECT_EQ(crossings.Find(mesh.code, number), SjisLength(item.name) > 20 ? item.name : u"") << item.id;
    }
    for (const mapgen::PlanLink& link : mesh.links) {
        const mapgen::LinkItem& item = LinkOf(g, link);
        if (item.route > 0) {
            // Attributes and names have no link number of their own; the pair key1 and key2 from
            // the link record connects them to the link.
            auto attr = std::find_if(r.LinkAttrs().begin(), r.LinkAttrs().end(),
                [&](const MrdLinkAttrRecord& a) { return a.key1 == link.key1 && a.key2 == link.key2; });
            ASSERT_NE(attr, r.LinkAttrs().end());
            EXPECT_EQ(attr->value, item.route);
        }
        if (item.name.empty()) continue;
        auto names = std::find_if(r.LinkNames().begin(), r.LinkNames().end(),
            [&](const MrdLinkNameRecord& n) { return n.key1 == link.key1 && n.key2 == link.key2; });
        ASSERT_NE(names, r.LinkNames().end());
        // Takes the first group that has a name. The count in the record is held to 3, the number
        // of groups examined here, so the search stays within them whatever the record claims.
        const MrdNameGroup* group
            = std::find_if(names->groups, names->groups + std::min<int>(names->groupCount, 3),
                [](const MrdNameGroup& grp) { return grp.nameLength > 0; });
        ASSERT_NE(group, names->groups + std::min<int>(names->groupCount, 3));
        ExpectMeshName(RecordName(group->name, group->nameLength), item.name, "link name");
        // Footbridges are told by how their reading begins. Even a long footbridge name is
        // expected to be absent from both master tables.
        const bool footbridge
            = item.reading.rfind(u"ﾎﾄﾞｳｷｮｳ", 0) == 0 || item.reading.rfind(u"ﾘｯｷｮｳ", 0) == 0;
        const std::u16string master = SjisLength(item.name) > 20 && !footbridge ? item.name : u"";
        // A long name belongs to one table only: that of bridges and tunnels if the link is marked
        // as a bridge, otherwise the general one. The other must know nothing of the same keys.
        EXPECT_EQ((item.bridge ? bridges : attrs).Find(mesh.code, link.key1, link.key2), master);
        EXPECT_EQ((item.bridge ? attrs : bridges).Find(mesh.code, link.key1, link.key2), u"");
    }
}

void CheckBaseMap(const GeneratedMaps& g)
{
    const int layout = g.options.mrd.layout;
    std::vector<MeshFrame> index;
    ASSERT_EQ(ListMrdMeshes(g.Mrd(), index), layout);
    ASSERT_EQ(index.size(), g.plan.meshes.size());
    // The three master tables cover the whole map and are loaded once, with the mesh code as part
    // of the key. Mesh records and regulations have a file for each mesh and are loaded inside the
    // loop.
    CCrossingNameTable crossings;
    CAttrNameTable attrs, bridges;
    ASSERT_EQ(crossings.Load(MrdCrossingMasterPath(g.Mrd(), layout).c_str()), 1);
    ASSERT_EQ(attrs.Load(MrdAttrNameMasterPath(g.Mrd(), layout).c_str()), 1);
    ASSERT_EQ(bridges.Load(MrdBridgeTunnelMasterPath(g.Mrd(), layout).c_str()), 1);
    for (std::size_t m = 0; m < g.plan.meshes.size(); ++m) {
        const mapgen::MeshPlan& mesh = g.plan.meshes[m];
        SCOPED_TRACE("mesh " + std::to_string(mesh.code));
        // The listing has to come out in the same order as the meshes of the plan, since both are
        // read with the same index.
        EXPECT_EQ(index[m].code, mesh.code);
        EXPECT_EQ(index[m].west, mesh.west);
        EXPECT_EQ(index[m].north, mesh.north);
        CMrdRecords r;
        ASSERT_EQ(r.Load(MrdMeshPath(g.Mrd(), layout, mesh.code).c_str()), 1);
        ASSERT_EQ(r.Meshes().size(), 1u);
        EXPECT_EQ(r.Meshes()[0].meshCode, mesh.code);
        CheckMrdNodes(mesh, r);
        CheckMrdLinks(g, mesh, r);
        CheckMrdNames(g, mesh, r, crossings, attrs, bridges);
        CNodeRegulationTable regulations;
        ASSERT_EQ(regulations.Load(MrdRegulationPath(g.Mrd(), layout, mesh.code).c_str(), mesh.code), 1);
        EXPECT_EQ(regulations.Regulations().size(), mesh.regulations.size());
        for (const mapgen::PlanRegulation& want : mesh.regulations) {
            // A regulation has to match the end of a path, so the path starts with a node that is
            // not part of it. Each node comes with its own mesh code, because a turn may lead
            // across a border.
            std::vector<int> meshes { 533900 }, nodes { 99 }; // anything before the regulation
            for (const auto& [code, node] : want) {
                meshes.push_back(code);
                nodes.push_back(node);
            }
            EXPECT_EQ(regulations.Match(meshes.data(), nodes.data(), static_cast<int>(nodes.size())), 1);
        }
    }
}

// The row of a name table with this key: its field 8.
std::u16string TableName(const CCsvTable& table, const std::u16string& key)
{
    // A row that is too short gives an empty name while an absent key gives a marker text, so the
    // two cases look different when a comparison fails.
    for (const CCsvTable::Row& row : table.Rows())
        if (!row.empty() && row[0] == key) return row.size() > 8 ? row[8] : u"";
    return u"(missing)";
}

void CheckNetworkMesh(const GeneratedMaps& g, int type, const mapgen::MeshPlan& mesh)
{
    const std::string code = std::to_string(mesh.code);
    const auto variants = MrxMeshFileVariants(g.Mrx(), type, code);
    CMrxRecords r;
    std::size_t variant = 0;
    // Tries the folders in the order of the list and stops at the first that loads. The option
    // counts from 1 and the list from 0, so pedestrian variant 3 is expected at index 2; the other
    // types have one place only. If none loads, the assertion ends the function before the index
    // is used.
    while (variant < variants.size() && r.Load(variants[variant].mesh.c_str()) != 1)
        ++variant;
    ASSERT_EQ(variant, type == 2 ? static_cast<std::size_t>(g.options.mrx.pedestrianVariant - 1) : 0u);
    CCsvTable names;
    // The names must come from the same variant as the mesh, either from its normal table or from
    // its fallback.
    ASSERT_EQ(
        names.Load((g.options.mrx.fallbackNames ? variants[variant].fallbackNames : variants[variant].names)
                       .c_str()),
        1);
    const MrxHeader& h = r.Header();
    EXPECT_EQ(std::string(h.meshCode), code);
    EXPECT_EQ(h.west, mesh.west);
    EXPECT_EQ(h.east, mesh.east);
    EXPECT_EQ(h.south, mesh.south);
    EXPECT_EQ(h.north, mesh.north);
    ASSERT_EQ(h.nodeCount, static_cast<int>(mesh.nodes.size()));
    ASSERT_EQ(h.linkCount, static_cast<int>(mesh.links.size()));
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
        const mapgen::PlanNode& want = mesh.nodes[i];
        // Looked up by number, because FindNode gives the position in the reader's own order.
        const int at = r.FindNode(static_cast<int>(i + 1));
        ASSERT_GE(at, 0);
        const MrxNodeRecord& got = r.Nodes()[static_cast<std::size_t>(at)];
        // The neighbour's code is text in a field of 8 bytes and is read with a bounded length. It
        // is empty where the plan has 0, that is, no neighbour.
        EXPECT_EQ(std::string(got.neighbourMesh, strnlen(got.neighbourMesh, 8)),
            want.neighbourMesh ? std::to_string(want.neighbourMesh) : "");
        EXPECT_EQ(got.neighbourNode, want.neighbourNode);
        std::vector<std::int32_t> links;
        // The plan refers to links by index from 0 while the network numbers them from 1.
        for (int link : want.links)
            links.push_back(link + 1);
        EXPECT_EQ(got.links, links);
    }
    for (std::size_t i = 0; i < mesh.links.size(); ++i) {
        const mapgen::PlanLink& want = mesh.links[i];
        const mapgen::LinkItem& item = LinkOf(g, want);
        const int id = static_cast<int>(i + 1);
        const int at = r.FindLink(id);
        ASSERT_GE(at, 0);
        const MrxLinkRecord& got = r.Links()[static_cast<std::size_t>(at)];
        EXPECT_EQ(std::string(got.kindCode), mapgen::NetKindOf(item));
        // The network keeps the direction of the plan and stores coordinates in full. Ends and
        // points are therefore compared exactly and in order, without the reversal and rounding of
        // the base map.
        EXPECT_EQ(got.startNode, want.from);
        EXPECT_EQ(got.endNode, want.to);
        ASSERT_EQ(got.points.size(), want.points.size());
        for (std::size_t k = 0; k < want.points.size(); ++k) {
            EXPECT_EQ(got.points[k].lat, want.points[k].lat);
            EXPECT_EQ(got.points[k].lon, want.points[k].lon);
        }
        // A rule for both directions has an item for each, which reads as 0, the same as no rule.
        EXPECT_EQ(r.GetAttrDirection(id, "bff@@@@"), item.traffic == 3 ? 0 : item.traffic) << id;
        EXPECT_EQ(r.GetAttrDirection(id, "bfg@@@@"), item.oneway) << id;
        // The mesh file gives only a key; the name itself is looked up with it in the separate
        // name table. A link without a name must have no key.
        const std::u16string key = r.GetLinkName(id);
        EXPECT_EQ(key.empty(), item.name.empty());
        if (!key.empty()) {
            EXPECT_EQ(TableName(names, key), item.name);
        }
    }
}

void CheckNetworks(const GeneratedMaps& g)
{
    for (int type : g.options.mrx.types) {
        SCOPED_TRACE("network type " + std::to_string(type));
        CCsvTable frames, kinds, classes;
        // The management tables belong to a network type and not to a mesh, so they are loaded
        // once per type.
        ASSERT_EQ(frames.Load(MrxMeshFrameTablePath(g.Mrx(), type).c_str()), 1);
        ASSERT_EQ(kinds.Load(MrxLinkKindTablePath(g.Mrx(), type).c_str()), 1);
        ASSERT_EQ(classes.Load(MrxAttrClassTablePath(g.Mrx(), type).c_str()), 1);
        ASSERT_EQ(frames.GetRowCount(), g.plan.meshes.size());
        for (std::size_t m = 0; m < g.plan.meshes.size(); ++m) {
            MrxMeshFrameRow row;
            // Row m must describe mesh m, so the order of this table is part of what is checked.
            ASSERT_TRUE(ReadMeshFrameRow(frames.GetRow(m), row));
            EXPECT_EQ(row.frame.code, g.plan.meshes[m].code);
            EXPECT_EQ(row.frame.south, g.plan.meshes[m].south);
            EXPECT_EQ(row.frame.east, g.plan.meshes[m].east);
        }
        // A set, because only the presence of each kind matters and not the order of the rows. It
        // holds strings of its own, since code and path are views that are set anew for each row.
        // Rows that are not link kinds are passed over.
        std::set<std::pair<std::u16string, std::u16string>> read;
        for (const CCsvTable::Row& row : kinds.Rows()) {
            std::u16string_view code, path;
            if (ReadLinkKindRow(row, code, path)) read.emplace(code, path);
        }
        for (const mapgen::LinkKind& kind : mapgen::LinkKinds())
            EXPECT_TRUE(read.count(
                { std::u16string(kind.netKind.begin(), kind.netKind.end()), std::u16string(kind.classPath) }))
                << kind.name;
        for (const mapgen::MeshPlan& mesh : g.plan.meshes) {
            SCOPED_TRACE("mesh " + std::to_string(mesh.code));
            CheckNetworkMesh(g, type, mesh);
        }
    }
}

// One combination of generator options to write and read back. The name doubles as the folder the
// maps are written to, so it must be unique among the variants.
struct Variant {
    const char* name;
    int layout;
    std::vector<int> types;
    // Counts from 1 and matters only for network type 2; the other types have a single place for
    // their files.
    int pedestrianVariant;
    bool fallbackNames;
    bool shuffle;
};

TEST(MapRoundTripTest, ReadersGiveBackWhatTheGeneratorWrote)
{
    // Between them the rows cover both layouts, the three network types, the three pedestrian
    // folders, both kinds of name table, and files with and without shuffling.
    const Variant variants[] = {
        { "plain", 8100, { 0, 1, 2 }, 1, false, false },
        { "japanese", 8000, { 2 }, 3, true, true },
        { "shuffled", 8100, { 1, 2 }, 2, false, true },
    };
    const std::uint32_t seed = tiv::test::Seed();
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        mapgen::MapGenOptions options;
        options.mrd.layout = v.layout;
        // Base map and networks are shuffled together and from the same seed, so a failure can be
        // repeated with that seed.
        options.mrd.shuffle = options.mrx.shuffle = v.shuffle;
        options.mrd.seed = options.mrx.seed = seed;
        options.mrx.types = v.types;
        options.mrx.pedestrianVariant = v.pedestrianVariant;
        options.mrx.fallbackNames = v.fallbackNames;
        const GeneratedMaps g = maptest::Generate(v.name, Description(), options, seed);
        // Generate reports a fault without stopping and then returns a plan that may be half
        // filled, so the test has to end here before anything is read from it.
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(g.plan.meshes.size(), 4u);
        CheckBaseMap(g);
        CheckNetworks(g);
    }
}

// The hand-made cases of the description come out as planned.
TEST(MapRoundTripTest, BorderNodesAndCorners)
{
    const GeneratedMaps g = maptest::Generate("border", Description(), {}, tiv::test::Seed());
    // Gives the index of the mesh and not its code, because the plan node itself is fetched next.
    // An unknown name gives -1, which the assertion below catches.
    auto place = [&](const char* id) {
        for (std::size_t i = 0; i < g.description.nodes.size(); ++i)
            if (g.description.nodes[i].id == id) return g.plan.nodePlaces[i];
        return std::pair<int, int> { -1, -1 };
    };
    const auto [mesh, number] = place("b1");
    ASSERT_GE(mesh, 0);
    // The border at 35.75 degrees is the south edge of 533955 and the north edge of 533945; a node
    // on an edge belongs to the mesh whose south edge it is.
    EXPECT_EQ(g.plan.meshes[static_cast<std::size_t>(mesh)].code, 533955)
        << "a node on the border lies north of it";
    // Node numbers start at 1 and the list at 0, hence the minus one.
    const mapgen::PlanNode& b1
        = g.plan.meshes[static_cast<std::size_t>(mesh)].nodes[static_cast<std::size_t>(number - 1)];
    EXPECT_EQ(b1.neighbourMesh, 533945) << "its link to the south has its twin there";
    // The footbridge through the corner of four meshes has one part in each diagonal mesh.
    std::size_t footbridge = 0;
    // The link is found by its name, so this text has to agree with the one in Description.
    while (g.description.links[footbridge].name != u"角を渡る大きな歩道橋")
        ++footbridge;
    // The fifth digit of a code counts meshes northward and the sixth eastward, so from 533945 the
    // diagonal neighbour is 533956. The two meshes that the link meets only at the corner point
    // get no part, and the parts come in the order of travel.
    ASSERT_EQ(g.plan.linkParts[footbridge].size(), 2u);
    EXPECT_EQ(g.plan.meshes[static_cast<std::size_t>(g.plan.linkParts[footbridge][0].first)].code, 533945);
    EXPECT_EQ(g.plan.meshes[static_cast<std::size_t>(g.plan.linkParts[footbridge][1].first)].code, 533956);
}

TEST(MapRoundTripTest, SampleTownIsInTheDeviceRoot)
{
    // This map is not generated here; the test expects it in the device root already. Only its
    // meshes, its crossing names and rough link counts are checked, so its details may change.
    const std::u16string mrd = u"\\flashdisk\\maps\\routedata\\MRD";
    std::vector<MeshFrame> index;
    ASSERT_EQ(ListMrdMeshes(mrd, index), kMrdLayoutNumbered);
    std::vector<int> codes;
    for (const MeshFrame& f : index)
        codes.push_back(f.code);
    EXPECT_EQ(codes, (std::vector<int> { 533935, 533945 })) << "the town crosses a mesh border";
    CCrossingNameTable crossings;
    EXPECT_EQ(crossings.Load(MrdCrossingMasterPath(mrd, kMrdLayoutNumbered).c_str()), 1);
    CMrdRecords start;
    ASSERT_EQ(start.Load(MrdMeshPath(mrd, kMrdLayoutNumbered, 533945).c_str()), 1);
    EXPECT_GT(start.Links().size(), 10u);
    // The 1:25,000 network (data kind 18) lies in "25000"; the engine opens the pedestrian
    // network (data kind 20), which MeshDatabaseTest reads.
    const auto files = MrxMeshFileVariants(u"\\flashdisk\\maps\\routedata\\MRX", 1, "533945");
    CMrxRecords network;
    ASSERT_EQ(network.Load(files[0].mesh.c_str()), 1);
    EXPECT_GT(network.Header().linkCount, 10);
}

} // namespace
