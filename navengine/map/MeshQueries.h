// The questions every mesh store answers about its loaded meshes. "mesh" is the index of a
// loaded mesh (its place in load order, valid until the next release), "link" and "node"
// indexes within that mesh, k a shape point or a node's link. Coordinates are double degrees
// of the map datum (Tokyo).
//
// An index out of range (mesh, link, node, k) reads nothing and gives the value that a
// database of no data kind gives: -1 for counts of links and points, codes, identifiers,
// node numbers, classes and attributes; 0 for node link counts, neighbours, flags, one-way
// and traffic codes; 0.0 for coordinates; an empty name; GetMeshRect writes nothing.
#pragma once

#include <string>

// Called with 1 just before a mesh's files are read and with 2 just after.
using MeshLoadCallback = void (*)(int stage);

class CMeshQueries {
public:
    virtual ~CMeshQueries() = default;

    virtual int GetMeshCount() const = 0;
    // False (nothing written) for an invalid index; null outputs are skipped.
    virtual bool GetMeshRect(int mesh, double* west, double* east, double* south, double* north) const = 0;
    virtual int GetMeshCode(int mesh) const = 0;

    virtual int GetLinkCount(int mesh) const = 0;
    virtual int GetLinkId(int mesh, int link) const = 0;
    // Link index of an identifier, or -1.
    virtual int FindLink(int mesh, int linkId) const = 0;
    virtual int GetLinkStartNode(int mesh, int link) const = 0;
    virtual int GetLinkEndNode(int mesh, int link) const = 0;
    virtual int GetLinkPointCount(int mesh, int link) const = 0;
    virtual double GetLinkPointLatitude(int mesh, int link, int k) const = 0;
    virtual double GetLinkPointLongitude(int mesh, int link, int k) const = 0;
    // 1 for the links that map matching passes over.
    virtual int IsLinkMatchExcluded(int mesh, int link) const = 0;
    virtual int GetLinkRoadClass(int mesh, int link) const = 0;
    // 0 none, 1 forward only, 2 backward only.
    virtual int GetLinkOneWay(int mesh, int link) const = 0;
    // 0 none, 1 forward only, 2 backward only, 3 closed.
    virtual int GetLinkTrafficRule(int mesh, int link) const = 0;
    // The road's number, or -1.
    virtual int GetLinkAttribute(int mesh, int link) const = 0;
    virtual int HasLinkAttributeKeys(int mesh, int link) const = 0;

    // Node index of a node number (base map) or identifier (networks), or -1.
    virtual int FindNode(int mesh, int nodeId) const = 0;
    virtual int GetNodeLinkCount(int mesh, int node) const = 0;
    // Identifier of the node's link k (FindLink turns it into an index), or -1.
    virtual int GetNodeLink(int mesh, int node, int k) const = 0;
    // Where a node on the mesh border continues: the neighbour mesh's code and the node's
    // number there (0 when it does not continue).
    virtual int GetNodeNeighbourMesh(int mesh, int node) const = 0;
    virtual int GetNodeNeighbourNode(int mesh, int node) const = 0;
    virtual int GetNodeNameCount(int mesh) const = 0;

    // 1 when the route (parallel arrays of mesh codes and node numbers, in travel order)
    // passes a turn regulation of a loaded mesh, else 0.
    virtual int CheckRouteRegulation(const int* meshCodes, const int* nodeNumbers, int count) const = 0;
    // False when no turn regulation of a loaded mesh ends at the node: no route ending there
    // passes one. A store that cannot tell says true.
    virtual bool MayEndRegulation(int, int) const { return true; }

    virtual std::u16string GetLinkName(int mesh, int link) const = 0;
    virtual std::u16string GetNodeName(int mesh, int node) const = 0;
};
