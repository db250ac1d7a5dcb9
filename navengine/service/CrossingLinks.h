// The links leaving a node, each with the point that shows its direction, and the name of
// a link: what the point queries, the crossing query and the virtual walk ask of the road
// network about crossings. Positions are in the Tokyo datum, as the network gives them.
#pragma once

#include "afxstr.h"

#include <cstdint>

class CRoadNetwork;

namespace nve {

// Room of every crossing query.
constexpr int kCrossLinkRoom = 64;

// Up to 64 links leaving one node. CrossingLinks fills the direction points, meshes,
// links, start nodes and road kinds; attributes, one-way codes and the crossing node are
// the caller's.
struct CrossLinkTable {
    double Latitudes[kCrossLinkRoom]; // direction points: the first shape point, walking
    double Longitudes[kCrossLinkRoom]; // away from the node, that is not the node's point
    int32_t Meshes[kCrossLinkRoom];
    int32_t Links[kCrossLinkRoom];
    int32_t StartNodes[kCrossLinkRoom]; // the node the link is walked from
    int32_t RoadKinds[kCrossLinkRoom];
    int32_t Attributes[kCrossLinkRoom];
    int32_t OneWays[kCrossLinkRoom]; // 1 or 2 for travel away from the start node, else 0
    int32_t Count;
    int32_t CrossingNode;
};

// The links at node other than (mesh, link), at most count of them (count is the room on
// entry, at most 64, and the number listed on return; 0 on failure). A link of no length
// gives the direction of the link that continues it, while exactly one does and no link
// comes round twice. Returns the road network's result code.
int CrossingLinks(CRoadNetwork& network, int mesh, int link, int node, CrossLinkTable& table, int& count);

// The link's name; empty when it has none or is unknown.
CString LinkName(CRoadNetwork& network, int mesh, int link);

} // namespace nve
