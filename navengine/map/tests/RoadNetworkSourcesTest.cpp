// The road network object: which data source answers after each open and switch, what a
// switch drops, and the settings' starting values.
#include "RoadTestMaps.h"

#include "tivtest.h"

#include <sstream>

namespace {

using maptest::GeneratedMaps;

// Follows one network object through opens, switches and matches, and checks which folder and kind
// of data answer afterwards. The steps come from a table whose rows build on each other, so their
// order matters. Two shorter tests cover a new object's settings and the load callback, a plain
// function that can only report through this shared list.
std::vector<int> g_stages;

void RecordStage(int stage)
{
    g_stages.push_back(stage);
}

// Turns the active path into a short label, so the table needs no folders of the current run. A
// path that is neither source comes back in full and shows up in the failure text.
std::string Answering(const CRoadNetwork& net, const GeneratedMaps& g)
{
    if (net.GetActivePath().IsEmpty()) return "-";
    if (net.GetActivePath().str() == g.Mrd()) return "mrd";
    if (net.GetActivePath().str() == g.Mrx()) return "mrx";
    return tiv::test::Utf8(net.GetActivePath().str());
}

TEST(RoadNetworkSourcesTest, StepsOfOpensAndSwitches)
{
    const GeneratedMaps g = maptest::GenerateFile("sources", "crossings.txt");
    const mapgen::GeoPoint x = roadtest::At(g, "x");
    // One object serves all rows, so each step starts from what the steps before it left open,
    // matched and cached.
    CRoadNetwork net;
    for (const auto& row : maptest::ReadCases("network_sources.tsv")) {
        ASSERT_EQ(row.size(), 10u);
        SCOPED_TRACE(row[0] + " " + row[1]);
        std::istringstream args(row[1]);
        std::string folder;
        int kind = 0;
        args >> folder >> kind;
        int result = -99;
        if (row[0] == "mrd" || row[0] == "mrx") {
            const bool mrd = row[0] == "mrd";
            // Any word other than "maps" leads to a folder that the test does not create.
            const std::u16string path = folder == "maps" ? (mrd ? g.Mrd() : g.Mrx()) : g.folder + u"\\gone";
            result = mrd ? net.OpenMrdData(CString(path), kind) : net.OpenMrxData(CString(path), kind);
        } else if (row[0] == "use") {
            result = net.UseBaseNetwork(static_cast<VariantBool>(std::stoi(row[1])));
        } else {
            // Any other step is a match at x. It can leave a slot and a cached set behind, so that
            // a later row can show whether a switch drops them.
            result = net.MatchPosition(100, x.lat, x.lon, 0, 1);
        }
        EXPECT_EQ(result, std::stoi(row[2]));
        EXPECT_EQ(Answering(net, g), row[3]);
        EXPECT_EQ(static_cast<int>(net.GetActiveKind()), std::stoi(row[4]));
        EXPECT_EQ(net.GetActiveSourceKind(), std::stoi(row[5]));
        EXPECT_EQ(net.IsBaseNetworkActive() ? "base" : "walk", row[6]);
        EXPECT_EQ(net.MatchSlots().size(), std::stoul(row[7]));
        EXPECT_EQ(net.AreaLinkCache().size(), std::stoul(row[8]));
        EXPECT_EQ(net.Database().GetMeshCount() > 0 ? "yes" : "no", row[9]);
        EXPECT_EQ(net.Database().GetDataKind(), net.GetActiveKind()) << "the database answers for the source";
    }
}

TEST(RoadNetworkSourcesTest, StartingValuesAndSettings)
{
    CRoadNetwork net;
    VariantBool on = 0;
    EXPECT_EQ(net.GetUseHighway(&on), 0);
    EXPECT_EQ(on, kVariantTrue);
    EXPECT_EQ(net.GetUseHighway(nullptr), mapresult::kPointer);
    EXPECT_EQ(net.GetMatchRadius(), 10);
    EXPECT_EQ(net.GetActiveKind(), MeshDataKind::BaseMap);
    EXPECT_TRUE(net.IsBaseNetworkActive());
    EXPECT_EQ(net.SetUseHighway(1), 0);
    EXPECT_EQ(net.GetUseHighway(&on), 0);
    EXPECT_EQ(on, kVariantFalse) << "only -1 is true";
    int mesh = 5, link = 5;
    // A slot that was never matched answers with success and zeros, not with a failure.
    EXPECT_EQ(net.GetMatchLink(100, &mesh, &link), 0);
    EXPECT_EQ(mesh, 0);
    EXPECT_EQ(link, 0);
    int count = 3;
    double lats[3], lons[3];
    int other = 0;
    EXPECT_EQ(net.GetNodeLinks(533925, 1, 1, &count, lats, lons, &other), mapresult::kFail) << "nothing open";
}

TEST(RoadNetworkSourcesTest, LoadCallbackReachesTheDatabase)
{
    const GeneratedMaps g = maptest::GenerateFile("callback", "crossings.txt");
    CRoadNetwork net;
    roadtest::OpenAsEngine(net, g, roadtest::Source::Walker);
    EXPECT_EQ(net.SetMeshLoadCallback(RecordStage), 0);
    // Emptied after the open, so that only stages reported during the match below are looked at.
    g_stages.clear();
    const mapgen::GeoPoint x = roadtest::At(g, "x");
    EXPECT_EQ(net.MatchPosition(3, x.lat, x.lon, 0, 1), 0);
    ASSERT_FALSE(g_stages.empty());
    // Only the first and the last stage are fixed, as the number of meshes loaded in between is
    // left open.
    EXPECT_EQ(g_stages.front(), 1);
    EXPECT_EQ(g_stages.back(), 2);
}

} // namespace
