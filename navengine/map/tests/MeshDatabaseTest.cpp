// The mesh database: opening both stores, loading meshes with the load callback, releasing
// them around keep points, and which store answers by data kind.
#include "MeshDatabase.h"
#include "GeneratedMaps.h"
#include "Geodesy.h"

#include "tivtest.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using maptest::GeneratedMaps;
using tiv::test::Utf8;

// RecordStage has no object to write to, so the stages collect in this global; a test must clear
// it before it counts.
std::vector<int> g_stages;

void RecordStage(int stage)
{
    g_stages.push_back(stage);
}

// The meshes of four_meshes.txt.
constexpr int kSouthWest = 533915, kSouthEast = 533916, kNorthWest = 533925, kNorthEast = 533926;

// Generates the maps of one test. Each caller passes a different name, and several of them then
// delete or rename generated files. The plan holds five meshes: the four that meet at latitude
// 35.5, longitude 139.75, and a distant one at the end of the list.
GeneratedMaps FourMeshes(const std::string& name, const mapgen::MapGenOptions& options = {})
{
    GeneratedMaps g = maptest::GenerateFile(name, "four_meshes.txt", options);
    EXPECT_EQ(g.plan.meshes.size(), 5u);
    return g;
}

// Lists the codes in index order, from the store of the active data kind only. A test that has
// loaded both stores must look at the other one separately.
std::vector<int> LoadedCodes(const CMeshDatabase& db)
{
    std::vector<int> codes;
    for (int i = 0; i < db.GetMeshCount(); ++i)
        codes.push_back(db.GetMeshCode(i));
    return codes;
}

// Builds a path for std::filesystem, which changes files behind the store's back; the stores
// themselves are given g.Mrd() or g.Mrx().
std::string MrdHost(const GeneratedMaps& g, const std::string& tail)
{
    return g.host + "/routedata/MRD/" + tail;
}

TEST(MeshDatabaseTest, CallbackAroundEveryRead)
{
    const GeneratedMaps g = FourMeshes("callbacks");
    // The map file of 533915 stays, so its load gets as far as the regulations and fails there.
    std::filesystem::remove(MrdHost(g, "06All_Node_Traffic_Control/533915_kisei_n.csv"));
    // A file that names another mesh is not taken for the one asked for.
    std::filesystem::copy_file(MrdHost(g, "00Base_DB/533925.mrd"), MrdHost(g, "00Base_DB/533935.mrd"));
    std::filesystem::copy_file(MrdHost(g, "06All_Node_Traffic_Control/533925_kisei_n.csv"),
        MrdHost(g, "06All_Node_Traffic_Control/533935_kisei_n.csv"));
    CMeshDatabase db;
    ASSERT_EQ(db.Open(g.Mrd(), MeshDataKind::BaseMap), 1);
    db.SetMeshLoadCallback(RecordStage);
    g_stages.clear();
    EXPECT_EQ(db.LoadMesh(g.Mrd(), MeshDataKind::BaseMap, kSouthWest), -1)
        << "its regulations cannot be read";
    // A read that fails still reports both stages, so whatever a callback starts at 1 it can end
    // at 2.
    EXPECT_EQ(g_stages, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(db.LoadMesh(g.Mrd(), MeshDataKind::BaseMap, 533935), -1);
    EXPECT_EQ(db.LoadMesh(g.Mrd(), MeshDataKind::BaseMap, kNorthWest), 0);
    // The two failed loads took up no index: 533925 got 0 and this mesh gets 1. The four reads so
    // far, failed ones included, make the 8 stages checked next.
    EXPECT_EQ(db.LoadMesh(g.Mrd(), MeshDataKind::BaseMap, kNorthEast), 1);
    EXPECT_EQ(g_stages.size(), 8u);
    // A mesh that is already loaded returns its existing index, whether it is asked for by number
    // or by text.
    EXPECT_EQ(db.LoadMeshByText(g.Mrd(), MeshDataKind::BaseMap, "533925"), 0) << "loaded already";
    EXPECT_EQ(db.LoadMesh(g.Mrd(), MeshDataKind::BaseMap, kNorthWest), 0);
    EXPECT_EQ(g_stages.size(), 8u) << "no read, no callback";
    EXPECT_EQ(db.LoadMesh(g.Mrd(), static_cast<MeshDataKind>(19), kSouthEast), -1);
    EXPECT_EQ(db.NetworkStore().LoadMesh(g.Mrx(), static_cast<NetworkType>(3), "533916"), -1);
    EXPECT_EQ(g_stages.size(), 8u) << "an unknown kind or type reads nothing";
    // The network store the same way.
    ASSERT_EQ(db.Open(g.Mrx(), MeshDataKind::Pedestrian), 1);
    // No network file exists for this code, yet the attempt still counts as a read and adds two
    // stages.
    EXPECT_EQ(db.LoadMesh(g.Mrx(), MeshDataKind::Pedestrian, 533935), -1);
    // Indices are separate in each store: this is the first mesh of the network store although the
    // base map already holds two. The callback set once on the database serves both stores.
    EXPECT_EQ(db.LoadMesh(g.Mrx(), MeshDataKind::Pedestrian, kSouthEast), 0);
    EXPECT_EQ(db.LoadMeshByText(g.Mrx(), MeshDataKind::Pedestrian, "533916"), 0);
    EXPECT_EQ(g_stages.size(), 12u);
    db.SetMeshLoadCallback(nullptr);
    // Indices follow the order of loading, not of codes: 533915 comes after 533916 here. Without a
    // callback the load works the same and the stage count stands still.
    EXPECT_EQ(db.LoadMesh(g.Mrx(), MeshDataKind::Pedestrian, kSouthWest), 1);
    EXPECT_EQ(g_stages.size(), 12u);
}

// Loads read under the folder of the call, also a mesh that the index does not list.
TEST(MeshDatabaseTest, MeshMissingFromTheIndex)
{
    const GeneratedMaps g = FourMeshes("unindexed");
    const int far = g.plan.meshes.back().code;
    const std::string file = MrdHost(g, "00Base_DB/" + std::to_string(far) + ".mrd");
    // Open builds the index from the files it finds, so hiding the file until after the open
    // leaves a mesh that exists on disk but not in the index.
    std::filesystem::rename(file, file + ".away");
    CMeshDatabase db;
    ASSERT_EQ(db.Open(g.Mrd(), MeshDataKind::BaseMap), 1);
    EXPECT_EQ(db.BaseMapStore().GetMeshIndex().size(), 4u);
    std::filesystem::rename(file + ".away", file);
    const double farLat = g.description.nodes[4].at.lat, farLon = g.description.nodes[4].at.lon;
    // The area load picks its meshes from the index. The result 1 says only that the request was
    // carried out, not that a mesh was loaded.
    EXPECT_EQ(db.LoadMeshesAround(g.Mrd(), MeshDataKind::BaseMap, farLat, farLon, 100.0), 1);
    EXPECT_EQ(db.GetMeshCount(), 0) << "the index does not list it";
    // A load by code goes straight to the file and does not need an index entry.
    EXPECT_EQ(db.LoadMesh(g.Mrd(), MeshDataKind::BaseMap, far), 0);
    EXPECT_EQ(db.GetMeshCode(0), far);
}

TEST(MeshDatabaseTest, KeepMeshesAround)
{
    const GeneratedMaps g = FourMeshes("keep");
    CMeshDatabase db;
    ASSERT_EQ(db.Open(g.Mrd(), MeshDataKind::BaseMap), 1);
    // The last successful open sets the active kind, so the database's own queries below answer
    // from the network store, and the base map is checked through BaseMapStore().
    ASSERT_EQ(db.Open(g.Mrx(), MeshDataKind::Network25000), 1);
    auto loadAll = [&] {
        for (const mapgen::MeshPlan& mesh : g.plan.meshes) {
            db.LoadMesh(g.Mrd(), MeshDataKind::BaseMap, mesh.code);
            db.LoadMesh(g.Mrx(), MeshDataKind::Network25000, mesh.code);
        }
    };
    const mapgen::NodeItem& nw = g.description.nodes[0];
    struct Case {
        const char* what;
        double lat;
        double lon;
        int radius;
        std::vector<int> kept;
    };
    // One metre of longitude at this latitude is close to 1/90,000 degree. Along a meridian the
    // same step is about 1.23 m, so the 200 m north of the corner are really about 247 m. The
    // corner is then some 320 m away: inside the radius of 500 m, outside that of 100 m.
    const double metre = 1 / 90000.0; // near enough in both directions for the distances here
    const Case cases[] = {
        { "a point deep inside", nw.at.lat, nw.at.lon, 500, { kNorthWest } },
        { "300 m from the border east", nw.at.lat, 139.75 - 300 * metre, 500, { kNorthWest, kNorthEast } },
        { "300 m from the corner", 35.5 + 200 * metre, 139.75 - 200 * metre, 500,
            { kSouthWest, kSouthEast, kNorthWest, kNorthEast } },
        { "beyond its radius", 35.5 + 200 * metre, 139.75 - 200 * metre, 100, { kNorthWest } },
    };
    for (const Case& c : cases) {
        // Each case starts from empty stores, because the previous one ended by releasing
        // everything; that is why 533915 is at index 0 every time.
        loadAll();
        ASSERT_EQ(db.GetMeshCount(), 5);
        EXPECT_EQ(db.GetMeshCode(0), kSouthWest);
        // One call releases meshes in both stores. Those kept move together from index 0 in their
        // former order, so an index obtained before the call may afterwards mean another mesh or
        // none.
        db.KeepMeshesAround(&c.lat, &c.lon, &c.radius, 1);
        EXPECT_EQ(LoadedCodes(db), c.kept) << c.what;
        EXPECT_EQ(db.BaseMapStore().GetMeshCount(), static_cast<int>(c.kept.size())) << c.what;
        // With a count of 0 the arrays are not needed and may be null; no keep point means that
        // nothing is kept.
        db.KeepMeshesAround(nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(db.NetworkStore().GetMeshCount(), 0);
        EXPECT_EQ(db.BaseMapStore().GetMeshCount(), 0);
    }
    loadAll();
    db.RemoveAllMeshes();
    EXPECT_EQ(db.NetworkStore().GetMeshCount() + db.BaseMapStore().GetMeshCount(), 0);
}

TEST(MeshDatabaseTest, OpeningTheBaseMap)
{
    const GeneratedMaps g = FourMeshes("open_base");
    CMrdMeshStore store;
    EXPECT_EQ(store.Open(u""), 0);
    EXPECT_EQ(store.Open(g.folder + u"\\missing"), 0);
    EXPECT_FALSE(store.IsOpen());
    ASSERT_EQ(store.Open(g.Mrd()), 1);
    EXPECT_EQ(store.GetLayout(), 8100);
    EXPECT_EQ(store.GetMeshIndex().size(), 5u);
    const int mesh = store.LoadMesh(g.Mrd(), kNorthWest);
    // The node is looked up by its number in the map; the index found stays usable below because
    // the mesh is never reloaded.
    const int nw = store.FindNode(mesh, maptest::NodePlace(g, "nw").second);
    EXPECT_EQ(Utf8(store.GetNodeName(mesh, nw)), "北西のとても長い名前の交差点")
        << "from the crossing master";
    // The open folder again: nothing is read, not even masters that are gone now.
    std::filesystem::remove_all(MrdHost(g, "12Intersection_Info"));
    std::filesystem::remove_all(MrdHost(g, "13Link_Attrib_Name_Info"));
    std::filesystem::remove_all(MrdHost(g, "19Bridge_Tunnel_Info"));
    // This succeeds only because the folder is already open, which makes the call return without
    // looking at the disk.
    EXPECT_EQ(store.Open(g.Mrd()), 1);
    EXPECT_EQ(Utf8(store.GetNodeName(mesh, nw)), "北西のとても長い名前の交差点");
    // Without masters it opens, and names come from the mesh's own records.
    store.Clear();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.GetMeshCount(), 1) << "loaded meshes stay";
    ASSERT_EQ(store.Open(g.Mrd()), 1);
    // The mesh was not loaded again, yet its name changed: names are resolved when asked for,
    // first in the masters and then in the mesh's record. Twenty bytes hold ten characters of two
    // bytes, so the last four of the fourteen are cut off.
    EXPECT_EQ(Utf8(store.GetNodeName(mesh, nw)), "北西のとても長い名前") << "the record's 20 bytes";
    int road = -1;
    for (int link = 0; link < store.GetLinkCount(mesh); ++link)
        if (store.GetLinkAttribute(mesh, link) == 16) road = link;
    // Stops here if no link has attribute 16, since -1 would otherwise be passed on as a link
    // index.
    ASSERT_GE(road, 0);
    EXPECT_EQ(Utf8(store.GetLinkName(mesh, road)), "北の環状道路の長い長");
    // A folder without meshes does not open.
    std::filesystem::rename(MrdHost(g, "00Base_DB"), MrdHost(g, "base"));
    EXPECT_EQ(store.Open(g.folder + u"\\routedata\\MRD"), 1) << "the open folder";
    // A fresh store has no open folder to fall back on, so it must search the disk and finds no
    // meshes.
    CMrdMeshStore other;
    EXPECT_EQ(other.Open(g.Mrd()), 0);
    EXPECT_EQ(other.GetMeshIndex().size(), 0u);
}

TEST(MeshDatabaseTest, OpeningNetworks)
{
    mapgen::MapGenOptions options;
    // Only type 1 is generated, which gives the pedestrian open below nothing to find.
    options.mrx.types = { 1 };
    const GeneratedMaps g = FourMeshes("open_networks", options);
    CMeshDatabase db;
    db.SetDataKind(MeshDataKind::BaseMap);
    EXPECT_EQ(db.Open(g.Mrx(), MeshDataKind::Pedestrian), 0) << "no pedestrian network";
    // A failed open leaves the active kind as it was; only a successful one switches it.
    EXPECT_EQ(db.GetDataKind(), MeshDataKind::BaseMap);
    ASSERT_EQ(db.Open(g.Mrx(), MeshDataKind::Network25000), 1);
    EXPECT_EQ(db.GetDataKind(), MeshDataKind::Network25000);
    const std::size_t kinds = db.NetworkStore().GetLinkKindTable().GetRowCount();
    EXPECT_GT(kinds, 20u);
    // The folder that is open stays open with its tables, whatever the type asked for.
    EXPECT_EQ(db.Open(g.Mrx(), MeshDataKind::Pedestrian), 1);
    // The kind switches even though this folder has no pedestrian files, because the folder was
    // open already and its contents were not checked for the new type. The lack shows up only at
    // the load that follows.
    EXPECT_EQ(db.GetDataKind(), MeshDataKind::Pedestrian);
    EXPECT_EQ(db.NetworkStore().GetLinkKindTable().GetRowCount(), kinds);
    EXPECT_EQ(db.LoadMesh(g.Mrx(), MeshDataKind::Pedestrian, kNorthWest), -1) << "its files are of type 1";
    const int mesh = db.LoadMesh(g.Mrx(), MeshDataKind::Network25000, kNorthWest);
    ASSERT_EQ(mesh, 0);
    std::vector<int> classes;
    for (int link = 0; link < db.GetLinkCount(mesh); ++link)
        classes.push_back(db.GetLinkRoadClass(mesh, link));
    EXPECT_EQ(std::count(classes.begin(), classes.end(), 2), 1) << "the national road";
    // A failed open closes the store; its loaded meshes stay and lose their classes.
    std::filesystem::remove(g.host + "/routedata/MRX/25000/管理ファイル/属性分類定義/mrx_acd.csv");
    CMrxMeshStore& store = db.NetworkStore();
    // The added backslash makes this a different folder string, so the store really tries to open
    // it and fails on the deleted table. With the plain path the call would have returned 1 at
    // once.
    EXPECT_EQ(store.Open(g.Mrx() + u"\\", NetworkType::Map25000), 0);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.GetLinkKindTable().GetRowCount(), 0u);
    EXPECT_EQ(db.GetMeshCount(), 1);
    // Road classes are looked up in the table of link kinds at query time. With that table gone,
    // the loaded link has no class.
    EXPECT_EQ(db.GetLinkRoadClass(mesh, 0), -1);
    // The same path that was open before now fails too, since the store is closed and has to read
    // the missing table.
    EXPECT_EQ(store.Open(g.Mrx(), NetworkType::Map25000), 0);
    EXPECT_EQ(store.Open(u"", NetworkType::Map25000), 0);
    EXPECT_EQ(store.Open(g.Mrx(), static_cast<NetworkType>(3)), 0);
}

// The queries go to the store of the active kind; no kind gives fixed values.
TEST(MeshDatabaseTest, DispatchByDataKind)
{
    // A base map that is not open names its files in the Japanese layout.
    mapgen::MapGenOptions options;
    options.mrd.layout = 8000;
    const GeneratedMaps g = FourMeshes("dispatch", options);
    CMeshDatabase db;
    // Loads one mesh into the base map and two into the network, without opening either. The
    // different counts show later which store is answering.
    ASSERT_EQ(db.LoadMesh(g.Mrd(), MeshDataKind::BaseMap, kNorthWest), 0) << "loads work on any kind";
    ASSERT_EQ(db.LoadMesh(g.Mrx(), MeshDataKind::Network10000, kNorthWest), 0);
    ASSERT_EQ(db.LoadMesh(g.Mrx(), MeshDataKind::Network10000, kNorthEast), 1);
    // Neither 0 nor 19 belongs to a store, so the loaded meshes must stay invisible under both.
    for (MeshDataKind kind : { static_cast<MeshDataKind>(0), static_cast<MeshDataKind>(19) }) {
        db.SetDataKind(kind);
        // 5 is a marker that no mesh edge here can equal; it must survive the call, so a caller
        // has to initialise the edges itself.
        double west = 5;
        db.GetMeshRect(0, &west, nullptr, nullptr, nullptr);
        const int route[] = { kNorthWest, kNorthWest, kNorthWest };
        // The order matches the expected list below, value by value. The defaults differ: the mesh
        // count is 0 but the link count is -1, which still ends a counting loop at once. The two
        // neighbour queries give 0, which looks like a valid index.
        const int values[] = { db.GetMeshCount(), db.GetMeshCode(0), db.GetLinkCount(0), db.GetLinkId(0, 0),
            db.FindLink(0, 1), db.GetLinkStartNode(0, 0), db.GetLinkEndNode(0, 0), db.GetLinkPointCount(0, 0),
            db.IsLinkMatchExcluded(0, 0), db.GetLinkRoadClass(0, 0), db.GetLinkOneWay(0, 0),
            db.GetLinkTrafficRule(0, 0), db.GetLinkAttribute(0, 0), db.FindNode(0, 1),
            db.GetNodeLinkCount(0, 0), db.GetNodeLink(0, 0, 0), db.GetNodeNeighbourMesh(0, 0),
            db.GetNodeNeighbourNode(0, 0), db.HasLinkAttributeKeys(0, 0), db.GetNodeNameCount(0),
            db.CheckRouteRegulation(route, route, 3) };
        EXPECT_EQ(std::vector<int>(std::begin(values), std::end(values)),
            (std::vector<int> { 0, -1, -1, -1, -1, -1, -1, -1, 0, -1, 0, 0, -1, -1, 0, -1, 0, 0, 0, 0, 0 }));
        EXPECT_EQ(west, 5);
        EXPECT_EQ(db.GetLinkPointLatitude(0, 0, 0), 0.0);
        EXPECT_EQ(db.GetLinkPointLongitude(0, 0, 0), 0.0);
        EXPECT_EQ(db.GetLinkName(0, 0), u"");
        EXPECT_EQ(db.GetNodeName(0, 0), u"");
        EXPECT_EQ(db.Open(g.Mrd(), static_cast<MeshDataKind>(19)), 0);
        EXPECT_EQ(db.GetDataKind(), kind) << "unchanged";
        // Area loads report an unknown kind with 0, while loads of a single mesh report it with
        // -1, because 0 is a valid mesh index there.
        EXPECT_EQ(db.LoadMeshesAround(g.Mrd(), kind, 35.5, 139.7, 100.0), 0);
        EXPECT_EQ(db.LoadMeshesInRect(g.Mrd(), kind, 36.0, 35.0, 140.0, 139.0), 0);
        EXPECT_EQ(db.LoadMeshByText(g.Mrd(), kind, "533925"), -1);
    }
    db.SetDataKind(MeshDataKind::BaseMap);
    EXPECT_EQ(db.GetMeshCount(), 1);
    // Opening a store keeps the meshes loaded before it was open, and makes its kind the active
    // one.
    ASSERT_EQ(db.Open(g.Mrx(), MeshDataKind::Network10000), 1);
    EXPECT_EQ(db.GetMeshCount(), 2) << "the network store answers, the base map open or not";
    ASSERT_EQ(db.Open(g.Mrd(), MeshDataKind::BaseMap), 1);
    EXPECT_EQ(db.GetMeshCount(), 1);
    double west = 0, east = 0, south = 0, north = 0;
    db.GetMeshRect(0, &west, &east, &south, &north);
    EXPECT_DOUBLE_EQ(west, 139.625);
    EXPECT_DOUBLE_EQ(east, 139.75);
    EXPECT_DOUBLE_EQ(south, 35.5);
    EXPECT_DOUBLE_EQ(north, 35.5 + 5 / 60.0);
    // The base map has no one-way codes and matches every link; the network passes over
    // the lead-in and knows the stairs' direction.
    const int stairs = db.LoadMesh(g.Mrd(), MeshDataKind::BaseMap, kSouthWest);
    int oneWay = 0, excluded = 0;
    for (int link = 0; link < db.GetLinkCount(stairs); ++link) {
        // Counts links with any nonzero one-way code, so an unexpected code would show up as well.
        oneWay += db.GetLinkOneWay(stairs, link) != 0;
        excluded += db.IsLinkMatchExcluded(stairs, link);
    }
    EXPECT_EQ(oneWay + excluded, 0);
    ASSERT_EQ(db.Open(g.Mrx(), MeshDataKind::Network10000), 1);
    const int network = db.LoadMesh(g.Mrx(), MeshDataKind::Network10000, kSouthWest);
    const int far = db.LoadMesh(g.Mrx(), MeshDataKind::Network10000, g.plan.meshes.back().code);
    // Continues from the 0 confirmed above, but adds the codes themselves: with no negative codes,
    // a total of 1 means a single link with code 1.
    for (int link = 0; link < db.GetLinkCount(network); ++link)
        oneWay += db.GetLinkOneWay(network, link);
    EXPECT_EQ(oneWay, 1);
    EXPECT_EQ(db.IsLinkMatchExcluded(far, 0), 1);
}

// The degree forms truncate towards zero: 35.5 is 127,800,000, the south edge of 533925.
TEST(MeshDatabaseTest, DegreeForms)
{
    const GeneratedMaps g = FourMeshes("degrees");
    // Both stores have to select the same meshes, so every check runs once for each.
    for (MeshDataKind kind : { MeshDataKind::BaseMap, MeshDataKind::Network25000 }) {
        const std::u16string folder = kind == MeshDataKind::BaseMap ? g.Mrd() : g.Mrx();
        CMeshDatabase db;
        ASSERT_EQ(db.Open(folder, kind), 1);
        // 35.4999999999 degrees is 127,799,999.9996 units and truncates to 127,799,999, one unit
        // south of the edge. Rounding would put the point on the edge and select 533925 as well.
        EXPECT_EQ(db.LoadMeshesAround(folder, kind, 35.4999999999, 139.6875, 0.0), 1);
        EXPECT_EQ(LoadedCodes(db), std::vector<int> { kSouthWest });
        db.RemoveAllMeshes();
        // Integer arguments choose the form in map units; these are 35.5 and 139.6875 degrees. Its
        // result serves as the reference for the degree form, so the meshes are removed in
        // between.
        EXPECT_EQ(db.LoadMeshesAround(folder, kind, 127800000, 502875000, 0.0), 1);
        const std::vector<int> atTheEdge = LoadedCodes(db);
        EXPECT_NE(std::find(atTheEdge.begin(), atTheEdge.end(), kNorthWest), atTheEdge.end());
        db.RemoveAllMeshes();
        db.LoadMeshesAround(folder, kind, 35.5, 139.6875, 0.0);
        EXPECT_EQ(LoadedCodes(db), atTheEdge);
        db.RemoveAllMeshes();
        // The bounds go north, south, east, west. The longitudes lie on both sides of 139.75 and
        // so take in two meshes, while the north bound truncates to just below the northern pair.
        EXPECT_EQ(db.LoadMeshesInRect(folder, kind, 35.4999999999, 35.45, 139.8, 139.7), 1);
        EXPECT_EQ(LoadedCodes(db), (std::vector<int> { kSouthWest, kSouthEast }));
        db.RemoveAllMeshes();
        // Now the east bound stops short of 139.75, which drops 533916, and the north bound lies
        // exactly on 35.5, which brings in 533925.
        db.LoadMeshesInRect(folder, kind, 35.5, 35.45, 139.74, 139.7);
        EXPECT_EQ(LoadedCodes(db), (std::vector<int> { kSouthWest, kNorthWest })) << "edges included";
    }
}

// The engine's maps of the device seed open as it opens them.
TEST(MeshDatabaseTest, SampleTown)
{
    CMeshDatabase db;
    const std::u16string mrd = u"\\flashdisk\\maps\\routedata\\MRD",
                         mrx = u"\\flashdisk\\maps\\routedata\\MRX";
    ASSERT_EQ(db.Open(mrd, MeshDataKind::BaseMap), 1);
    // Opened last, so the queries below go to the pedestrian network and not to the base map.
    ASSERT_EQ(db.Open(mrx, MeshDataKind::Pedestrian), 1);
    double lat = 0, lon = 0, z = 0;
    // The maps are in the Tokyo datum, so a WGS position is converted before it is used for a
    // search. The point lies more than 2 km from the nearest mesh edge, which is why a radius of
    // 500 m loads just one mesh.
    ConvertWgsToTokyo(35.68986564518177, 139.6916793762527, 0, &lat, &lon, &z);
    ASSERT_EQ(db.LoadMeshesAround(mrx, MeshDataKind::Pedestrian, lat, lon, 500.0), 1);
    ASSERT_EQ(LoadedCodes(db), std::vector<int> { 533945 });
    std::vector<std::string> names;
    for (int link = 0; link < db.GetLinkCount(0); ++link)
        names.push_back(Utf8(db.GetLinkName(0, link)));
    EXPECT_NE(std::find(names.begin(), names.end(), "中央通り"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "駅のエレベーター"), names.end());
}

} // namespace
