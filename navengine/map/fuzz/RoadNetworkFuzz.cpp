// libFuzzer entry for the road network over a broken base-map mesh: the bytes become the
// ".mrd" file of the mesh they name, and matching, the road queries, the crossing queries,
// the area road lists and route searches then run over it.
#include "DecimalText.h"
#include "FuzzFiles.h"
#include "MapFolders.h"
#include "RoadItems.h"
#include "RoadNetwork.h"
#include "RouteSearch.h"

#include <cstdint>
#include <vector>

namespace {

const std::u16string kMaps = u"\\flashdisk\\fuzzroads";

// Runs the position queries at one point. Their results are not looked at; the queries only have
// to come back.
void AskAt(CRoadNetwork& net, double lat, double lon)
{
    net.MatchPosition(1, lat, lon, 45, 1);
    net.MatchPosition(2, lat, lon, 370, 2);
    double la[4], lo[4], pts[2][64];
    // count goes in as 64, the length of each row of pts.
    int f[4], count = 64, segment, mesh, link, kind, start, end;
    net.SearchNearRoads(lat, lon, 4, 300, &la[0], &lo[0], &f[0], &la[1], &lo[1], &f[1], &la[2], &lo[2], &f[2],
        &la[3], &lo[3], &f[3]);
    net.ProjectOnLink(lat, lon, pts[0], pts[1], &count, &segment, &mesh, &link, &kind, &start, &end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int code = 533945;
    // The last whole 256-byte record starting with "11" names the mesh, so the file is written
    // under the code its own content gives.
    for (std::size_t at = 0; at + 256 <= size; at += 256)
        if (bytes.compare(at, 2, "11") == 0) code = ParseFixedInt(bytes.data() + at + 2, 6);
    if (!WriteFuzzFile(MrdMeshPath(kMaps, kMrdLayoutNumbered, code), bytes)
        || !WriteFuzzFile(
            MrdRegulationPath(kMaps, kMrdLayoutNumbered, code), "1,2,1,533945,3,0,0,0,0,0,0\r\n"))
        return 0;
    CRoadNetwork net;
    int west = 0, east = 0, south = 0, north = 0;
    // A code without a rectangle ends the run, since the positions below are derived from its
    // edges.
    if (net.OpenMrdData(CString(kMaps), 33) != 0 || !MeshCodeToRect(code, &west, &east, &south, &north))
        return 0;
    const double w = MapUnitsToDegrees(west), e = MapUnitsToDegrees(east);
    const double s = MapUnitsToDegrees(south), n = MapUnitsToDegrees(north);
    // Points along the diagonal from the south-west corner; 0.999 stays just inside the north-east
    // one.
    for (double f : { 0.0, 0.25, 0.5, 0.999 })
        AskAt(net, s + f * (n - s), w + f * (e - w));
    net.LoadMeshesInArea(1, n, s, e, w);
    // Node numbers and their links first: the queries may load other meshes.
    const MrdMesh* m = net.Database().GetMeshCount() > 0 ? net.Database().BaseMapStore().GetMesh(0) : nullptr;
    std::vector<std::pair<int, int>> ends;
    // Takes the links of the first 64 nodes at most, which bounds the time per input. Index i
    // serves both the record list and the database queries.
    for (std::size_t i = 0; m && i < m->records.Nodes().size() && i < 64; ++i)
        for (int k = 0; k < net.Database().GetNodeLinkCount(0, static_cast<int>(i)); ++k)
            ends.emplace_back(
                m->records.Nodes()[i].node, net.Database().GetNodeLink(0, static_cast<int>(i), k));
    int links[64], meshes[64], nodes[64], kinds[64], flags = 0;
    double lats[64], lons[64];
    for (const auto& [node, link] : ends) {
        // Set again for each call, because the call gets its address and may change it; 64 is the
        // length of the arrays.
        int count = 64;
        net.GetCrossingLinks(code, link, node, links, meshes, nodes, kinds, &count, lats, lons);
        net.GetLinkFlags(code, link, &flags);
    }
    CString message;
    std::vector<CRoadItem> roads;
    net.GetRoadsInArea(0, n, s, e, w, &message, &roads);
    CRouteSearch search;
    // The network and the result file are set before the first Search.
    search.SetRoadNetwork(&net);
    search.SetDataFolder(CString(kMaps + u"\\RouteResult.txt"));
    // As fractions of the mesh's height and width, 0.25 searches from (0.25, 0.25) to (0.125,
    // 0.375), and 0.5 from the centre to (0.25, 0.75), so start and goal lie inside the mesh.
    for (double f : { 0.25, 0.5 })
        search.Search(s + f * (n - s), w + f * (e - w), s + 0.5 * f * (n - s), w + 1.5 * f * (e - w),
            CRouteSearch::kOnly);
    return 0;
}
