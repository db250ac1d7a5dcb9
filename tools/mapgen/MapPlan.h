// What the generator writes, before it is encoded: the description cut into meshes. A link
// whose shape crosses a mesh border is cut there into one link per mesh, and the cut gets a
// node on each side that names its twin in the other mesh; a node lying on a border with
// links in the other mesh gets such a twin too. Node numbers (base map) and node
// identifiers (networks) are the node's index + 1 in its mesh; link identifiers of the
// networks are the link's index + 1.
#pragma once

#include "Description.h"

#include <string>
#include <utility>
#include <vector>

namespace mapgen {

// Map angle units: 1/3,600,000 degree.
struct UnitPoint {
    int lat;
    int lon;
    bool operator==(const UnitPoint&) const = default;
};

int ToUnits(double degrees);

struct PlanNode {
    int desc = -1; // description node, -1 for a node made at a border
    UnitPoint at {};
    int neighbourMesh = 0; // mesh code of the twin, 0 for none
    int neighbourNode = 0; // the twin's number there
    std::vector<int> links; // links at the node (indexes in the mesh), in order
};

struct PlanLink {
    int desc; // description link
    int from; // node numbers in this mesh, in the description's direction
    int to;
    std::vector<UnitPoint> points; // from `from` to `to`
    int key1 = 0; // base-map attribute keys of a named or numbered link, else 0
    int key2 = 0;
};

// A turn regulation as the route sees it: (mesh code, node number) pairs; the first two lie
// in the regulation's own mesh.
using PlanRegulation = std::vector<std::pair<int, int>>;

struct MeshPlan {
    int code;
    int west, east, south, north; // map angle units
    std::vector<PlanNode> nodes;
    std::vector<PlanLink> links;
    std::vector<PlanRegulation> regulations;
};

struct MapPlan {
    std::vector<MeshPlan> meshes; // ascending by code
    std::vector<std::pair<int, int>> nodePlaces; // per description node: mesh index, node number
    std::vector<std::vector<std::pair<int, int>>> linkParts; // per description link: (mesh index, link index)
};

// The mesh code of a point, or 0 outside the codes 200000 .. 700000.
int MeshCodeOf(UnitPoint point);

// Cuts the description into meshes. False with a message when it cannot be written as map
// data (a node with more than 8 links in a mesh, two links joining the same nodes, a mesh
// with more than 99999 nodes, a named node beyond number 9999, a point outside the meshes...).
bool PlanMaps(const MapDescription& description, MapPlan& plan, std::string& error);

} // namespace mapgen
