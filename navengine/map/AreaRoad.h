// One road of an area (links of one road class, route number and name, per mesh) and the
// chain builder that joins its links end to end into lines a user can follow, cut at the
// area's edges. Degrees of the map datum (Tokyo).
#pragma once

#include "MeshQueries.h"
#include "RoadNetwork.h"

#include "afxstr.h"

#include <vector>

// Where a segment meets the edges of an area, taken in the order north, south, west, east,
// each from its west or north end.
struct EdgeHit {
    bool found = false;
    double lat = 0, lon = 0;
};

struct AreaEdges {
    double north, south, east, west;

    // Edges included.
    bool Inside(double lat, double lon) const
    {
        return south <= lat && lat <= north && west <= lon && lon <= east;
    }
    // The crossing of the first edge the segment crosses.
    EdgeHit FirstCrossing(double latA, double lonA, double latB, double lonB) const;
    // The segment's crossings nearest to A and to B among all edges (an earlier edge wins
    // equal distances); false when fewer than two edges are crossed.
    bool CutsThrough(
        double latA, double lonA, double latB, double lonB, EdgeHit& nearA, EdgeHit& nearB) const;
};

struct RoadChain {
    std::vector<double> lats;
    std::vector<double> lons;
};

// One link of a run: its mesh, the node the run enters it at, the node it leaves by, and
// its number.
struct LinkStep {
    int mesh;
    int entry;
    int exit;
    int link;
};

struct AreaRoad {
    int roadClass = -1;
    int routeNumber = 0;
    CString name;
    double north = 0.0, south = 0.0, east = 0.0, west = 0.0;
    std::vector<MeshLinkList> meshes; // per mesh code, the road's link indexes there
    std::vector<std::vector<LinkStep>> pieces;
    std::vector<RoadChain> chains;

    // Fills pieces and chains; always -1.
    int BuildChains(const CMeshQueries& database);
    // The road's links meeting the link at node (itself left out), across a mesh border
    // too. Arrays are filled only when the room in count suffices; the true count is
    // written. E_POINTER, E_FAIL (count 0) for a mesh not loaded or a node not in it, else 0.
    int NextLinks(const CMeshQueries& database, int mesh, int link, int node, int* links, int* meshCodes,
        int* nodes, int* count) const;
    // The link's shape walked from node and the node at its other end, for a link of one
    // of the road's loaded meshes; otherwise count 0 and E_FAIL.
    int GetLinkShape(const CMeshQueries& database, int mesh, int link, int node, int* count, double* lats,
        double* lons, int* other) const;

private:
    struct Next {
        int link;
        int mesh;
        int node;
    };
    const MeshLinkList* ListOf(int meshCode) const;
    bool Continues(const CMeshQueries& database, int mesh, int link, int node, Next& next) const;
    bool Shape(const CMeshQueries& database, int mesh, int link, int node, std::vector<double>& lats,
        std::vector<double>& lons, int& other) const;
    std::vector<LinkStep> BuildRun(const CMeshQueries& database, int mesh, int link, int node) const;
    std::vector<LinkStep> SingleLink(const CMeshQueries& database, int mesh, int link, int node) const;
    void ClipToArea(const std::vector<double>& lats, const std::vector<double>& lons);
};

// The loaded mesh of a code, or -1.
int FindLoadedMesh(const CMeshQueries& database, int meshCode);

// The roads of an area, sorted by class, route number and name (named first).
struct AreaRoadQuery {
    double north = 0.0, south = 0.0, east = 0.0, west = 0.0;
    std::vector<AreaRoad> roads;
};

// Groups the listed links that meet the area into roads.
void CollectAreaRoads(double north, double south, double east, double west, const CMeshQueries& database,
    const std::vector<MeshLinks>& mainRoadLinks, AreaRoadQuery& query);
