// The engine's one view of the road map: the base road network (".mrd" meshes) and the
// walker network (".mrx" meshes) through one mesh database, exactly one of them answering;
// the map-matching settings and numbered results; the loaded route with its per-point
// letters and distances; the cache of links around matched places; the links of the area
// loads.
//
// Every operation returns a mapresult code (0, 1, E_POINTER, E_FAIL); yes/no values are
// VariantBool. Latitudes and longitudes are double degrees of the Tokyo datum, distances
// metres, headings and azimuths 1/100 degree clockwise from north unless said otherwise.
// Array outputs take a count holding the room the caller gives (0 asks for the size): the
// true count is always written, the arrays filled only when the room suffices. No locks:
// the owner calls from one thread at a time.
#pragma once

#include "MapResult.h"
#include "MeshDatabase.h"
#include "MeshLinkGrid.h"
#include "RoutePointList.h"

#include "afxstr.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

struct CRoadItem;
struct CRouteRoadItem;

// One numbered map-matching result.
struct MatchSlot {
    int slot = 0;
    int found = 0; // 1 when the last match found a road
    double lat = 0.0; // the matched point, or the given one when nothing was found
    double lon = 0.0;
    int matchCount = 0; // successful matches
    int meshCode = 0; // of the matched link; -1 when nothing was found
    int linkNo = 0;
    int routeIndex = -1; // route point (L or X record) that route following matched; -1 none
    double routeDistance = 0.0; // metres along the route of that match
};

// The links of one mesh that an area load met: mesh code and link indexes.
struct MeshLinks {
    int meshCode = 0;
    std::vector<int> links;
};

struct MeshLinkList {
    int meshCode = 0;
    std::vector<int> links; // link indexes within the mesh
    std::vector<LinkBox> boxes; // per link
};

// The links around one matched place: every loaded mesh meeting the square of 600 m
// half-side, with its links that have a segment not wholly outside it. The edges are
// those of the square of 500 m half-side that the set answers for.
struct AreaLinkSet {
    double north = 0, south = 0, east = 0, west = 0;
    std::vector<MeshLinkList> meshes;
};

class CRoadNetwork {
public:
    // Nothing open; the base network answers (data kind 33), match radius 10 m, expressways
    // taken part, route following off.
    CRoadNetwork();
    CRoadNetwork(const CRoadNetwork&) = delete;
    CRoadNetwork& operator=(const CRoadNetwork&) = delete;

    // --- Data sources ---
    // The base network's folder and kind number (17, 18, 33 or 34; 18 is data kind 20, 34
    // is 33). 1 when the folder cannot be opened or the kind is none of these; the folder
    // and kind are kept all the same. When the base network answers, opening it drops the
    // loaded meshes, the match slots and the area link cache.
    int OpenMrdData(const CString& path, int kind);
    // The same for the walker network.
    int OpenMrxData(const CString& path, int kind);
    // -1 makes the base network answer, any other value the walker network; a change
    // reopens the chosen source. Always 0.
    int UseBaseNetwork(VariantBool useBase);

    // --- Settings (each returns 0) ---
    int SetMatchRadius(int metres);
    int SetUsePrevLink(VariantBool on);
    int SetPrevLinkRange(int metres);
    int SetPrevLinkMargin(int metres);
    int SetWalkerFlag(int flag);
    int SetUseHighway(VariantBool on);
    int GetUseHighway(VariantBool* on) const;
    int SetMeshLoadCallback(MeshLoadCallback callback);
    int SetRouteResultFile(const CString& path);

    // --- Links, nodes and crossings (mesh codes, link and node numbers) ---
    // The link's shape points walked away from node (an end of the link) and the node at
    // the other end.
    int GetNodeLinks(int mesh, int link, int node, int* count, double* lats, double* lons, int* other);
    // The links meeting at node other than the arriving link, also those of the node's twin
    // in the neighbouring mesh, each with the shape point next to the node.
    int GetAdjacentLinks(int mesh, int arriving, int node, int* links, int* meshes, int* nodes, int* kinds,
        int* count, double* lats, double* lons);
    // GetAdjacentLinks with no link left out; own: how many of them (the first ones) meet
    // the node in its own mesh, the rest its twin (written when not null, 0 on failure).
    int GetAllAdjacentLinks(int mesh, int node, int* links, int* meshes, int* nodes, int* kinds, int* count,
        double* lats, double* lons, int* own);
    // The same links, each with the first point that shows its direction (zero-length links
    // followed while exactly one link continues).
    int GetCrossingLinks(int mesh, int arriving, int node, int* links, int* meshes, int* nodes, int* kinds,
        int* count, double* lats, double* lons);
    int GetLinkKind(int mesh, int link, int* kind);
    int GetLinkAttribute(int mesh, int link, int* attribute);
    // One-way and traffic codes relative to node: 1 the permitted way leads away from it,
    // 2 towards it, 0 none.
    int GetOneWayDirection(int mesh, int link, int node, int* code);
    int GetPassDirection(int mesh, int link, int node, int* code);
    int IsMainRoad(int mesh, int link, VariantBool* main);
    int GetMeshDensity(int mesh, int* density);
    int IsTurnRegulated(const int* meshes, const int* nodes, int count, int* regulated);
    // False when IsTurnRegulated gives 0 for every route ending at the node, so that a
    // caller may leave out building the route.
    bool MayBeTurnRegulated(int mesh, int node) const { return m_database.MayEndRegulation(mesh, node); }
    // Bit 1: a link not guided; bit 2: a not-guided L-shaped link inside a crossing that
    // joins a sidewalk and a crosswalk at each end.
    int GetLinkFlags(int mesh, int link, int* flags);

    // --- Loaded route, match slots and area loads ---
    int LoadRoute();
    int ClearRoute();
    int FindMatchSlot(int slot) const;
    int GetMatchFound(int slot, VariantBool* found) const;
    int GetMatchLatitude(int slot, double* lat) const;
    int GetMatchLongitude(int slot, double* lon) const;
    int GetMatchLink(int slot, int* mesh, int* link) const;
    // Loads the meshes of the rectangle and lists the links touching it (flag not 0: only
    // road kinds 0 to 4, and the main-road lists grow over calls).
    int LoadMeshesInArea(int flag, double north, double south, double east, double west);
    // Releases meshes and cached link sets away from the points (radii below 500 m count as
    // 500 m).
    int KeepMeshesAround(const double* lats, const double* lons, const int* radii, int count);

    // --- Map matching ---
    // Matches the point (heading in degrees) into the slot, made on first use: route
    // following first, then the road nearest (mode 1) or the best along the heading (mode
    // 2). 0 found, 1 nothing found, E_FAIL when the meshes around cannot be loaded.
    int MatchPosition(int slot, double lat, double lon, double heading, int mode);
    // Index of a cached link set covering the square of radius metres around the point,
    // made when none does and radius <= 300; -1 when there is none.
    int FindAreaLinkSet(double lat, double lon, int radius);

    // --- Roads at a point and names ---
    // Up to four points of distinct roads within radius metres, nearest first; unfilled
    // slots read -1.0, -1.0, 0.
    int SearchNearRoads(double lat, double lon, int maxCount, int radius, double* lat0, double* lon0,
        int* found0, double* lat1, double* lon1, int* found1, double* lat2, double* lon2, int* found2,
        double* lat3, double* lon3, int* found3);
    // The link nearest to the point within 5 m with all its shape points.
    int ProjectOnLink(double lat, double lon, double* lats, double* lons, int* count, int* segment,
        int* meshCode, int* linkNo, int* roadKind, int* startNode, int* endNode);
    int GetLinkName(int mesh, int link, CString* name);
    int GetNodeName(int mesh, int node, CString* name);
    // The road kind's name, then the number with "号" when it is above 0.
    static int GetRoadKindName(int kind, int number, CString* name);

    // --- Road lists of an area ---
    // Appends the lines of the roads that the last area load listed and that meet the area
    // (edges in degrees), and says how many there are. The first argument is not read.
    int GetRoadsInArea(int unused, double north, double south, double east, double west, CString* message,
        std::vector<CRoadItem>* roads);
    // Replaces the items with the loaded route's pieces inside the area, one per road.
    int GetRouteRoads(double north, double south, double east, double west, CString* message,
        std::vector<CRouteRoadItem>* items);

    // --- Read access for the engine's other parts and for checks ---
    const CMeshDatabase& Database() const { return m_database; }
    // The grid of the loaded mesh's links, made on first use.
    const CMeshLinkGrid& LinkGrid(int mesh);
    // The links of the loaded mesh whose bounds meet the box (degrees), ascending; valid
    // until the next call.
    const std::vector<int>& LinksNear(int mesh, double south, double north, double west, double east);
    const CString& GetActivePath() const { return m_activePath; }
    MeshDataKind GetActiveKind() const { return m_activeKind; }
    int GetActiveSourceKind() const { return m_activeSourceKind; }
    bool IsBaseNetworkActive() const { return m_useBaseNetwork != 0; }
    int GetMatchRadius() const { return m_matchRadius; }
    const CString& GetRouteResultFile() const { return m_routeResultPath; }
    const std::vector<MatchSlot>& MatchSlots() const { return m_matchSlots; }
    const CRoutePointList& RoutePoints() const { return m_routePoints; }
    const std::vector<char>& RoutePointKinds() const { return m_routePointKinds; }
    const std::vector<double>& RouteDistances() const { return m_routeDistances; }
    const std::vector<AreaLinkSet>& AreaLinkCache() const { return m_areaLinkCache; }
    const std::vector<MeshLinks>& AreaLinks() const { return m_areaLinks; }
    const std::vector<MeshLinks>& MainRoadLinks() const { return m_mainRoadLinks; }
    // Changes whenever what the mesh queries answer may change (another folder or source
    // opened, meshes released): what was read of the map before may be stale.
    std::uint64_t DataGeneration() const { return m_dataGeneration; }

private:
    struct AdjacentLink;

    int OpenSource(bool base);
    // The loaded mesh of a code in the answering source, or -1.
    int LoadMeshIndex(int code);
    // Mesh and link indexes of a link number; false when either is not found.
    bool FindMeshLink(int code, int linkNo, int& mesh, int& link);
    int ListAdjacent(int mesh, int arriving, bool skipArriving, int node, int* links, int* meshes, int* nodes,
        int* kinds, int* count, double* lats, double* lons, int* own);
    bool CollectAdjacent(int code, int arriving, int node, bool skipArriving, std::vector<AdjacentLink>& out,
        int& neighbourMesh, int& neighbourNode);
    bool FindDirectionPoint(int mesh, int link, int node, double& lat, double& lon);
    bool EndsBetweenWalkways(int mesh, int link, int node);
    // A value of the link (-1 written first), or a directional code of it relative to a
    // node (0 written first).
    int ReadLinkValue(int mesh, int link, int* out, int (CMeshDatabase::*read)(int, int) const);
    int ReadDirection(int mesh, int link, int node, int* code, int (CMeshDatabase::*read)(int, int) const);
    MatchSlot& SlotFor(int slot);
    bool FollowRoute(MatchSlot& slot, double lat, double lon, int heading);
    int MatchOrdinary(MatchSlot& slot, double lat, double lon, int heading, int mode);
    int BuildAreaLinkSet(double lat, double lon, double metresPerFifthLat, double metresPerFifthLon);
    const AreaLinkSet* SetAt(int index) const;
    void AreaMeshLinks(int mesh, bool mainRoadsOnly, std::vector<int>& links) const;

    CString m_activePath;
    int m_activeSourceKind = 0;
    CString m_basePath;
    int m_baseKind = 33;
    CString m_walkPath;
    int m_walkKind = 18;
    int m_useBaseNetwork = 1;
    CMeshDatabase m_database;
    MeshDataKind m_activeKind = MeshDataKind::BaseMap;
    int m_matchRadius = 10;
    int m_usePrevLink = 0;
    int m_prevLinkRange = 0;
    int m_walkerFlag = 0;
    int m_prevLinkMargin = 0;
    int m_useHighway = 1;
    std::vector<MatchSlot> m_matchSlots;
    CString m_routeResultPath;
    CRoutePointList m_routePoints;
    std::vector<char> m_routePointKinds;
    std::vector<double> m_routeDistances;
    std::vector<AreaLinkSet> m_areaLinkCache;
    // Per mesh code of a loaded mesh, the grid of its links, made on first use.
    std::unordered_map<int, CMeshLinkGrid> m_linkGrids;
    std::vector<int> m_nearLinks;
    std::vector<MeshLinks> m_areaLinks;
    std::vector<MeshLinks> m_mainRoadLinks;
    std::uint64_t m_dataGeneration = 0;
};
