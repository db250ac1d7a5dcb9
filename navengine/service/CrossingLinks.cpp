#include "CrossingLinks.h"

#include "RoadNetwork.h"

#include <algorithm>
#include <vector>

namespace nve {

// The network's own crossing list already walks links of no length to the direction
// point (and stops on a closed chain of them), so the table takes its entries as they are.
int CrossingLinks(CRoadNetwork& network, int mesh, int link, int node, CrossLinkTable& table, int& count)
{
    const int room = std::clamp(count, 0, kCrossLinkRoom);
    count = room;
    if (room == 0) return 0;
    int result = network.GetCrossingLinks(mesh, link, node, table.Links, table.Meshes, table.StartNodes,
        table.RoadKinds, &count, table.Latitudes, table.Longitudes);
    if (result != 0) {
        count = 0;
        return result;
    }
    if (count <= room) return 0;
    // More links than room: the network fills nothing then, so list them all and keep the
    // first ones.
    const std::size_t n = static_cast<std::size_t>(count);
    std::vector<int> links(n), meshes(n), nodes(n), kinds(n);
    std::vector<double> lats(n), lons(n);
    result = network.GetCrossingLinks(mesh, link, node, links.data(), meshes.data(), nodes.data(),
        kinds.data(), &count, lats.data(), lons.data());
    if (result != 0 || count > static_cast<int>(n)) {
        count = 0;
        return result;
    }
    count = room;
    std::copy_n(links.begin(), room, table.Links);
    std::copy_n(meshes.begin(), room, table.Meshes);
    std::copy_n(nodes.begin(), room, table.StartNodes);
    std::copy_n(kinds.begin(), room, table.RoadKinds);
    std::copy_n(lats.begin(), room, table.Latitudes);
    std::copy_n(lons.begin(), room, table.Longitudes);
    return 0;
}

CString LinkName(CRoadNetwork& network, int mesh, int link)
{
    CString name;
    if (network.GetLinkName(mesh, link, &name) != 0) name.Empty();
    return name;
}

} // namespace nve
