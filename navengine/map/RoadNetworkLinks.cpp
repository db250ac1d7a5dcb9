// The road network's queries on single links and nodes and on the crossing around a node.
#include "RoadNetwork.h"

#include "Geodesy.h"
#include "RoadClass.h"

#include <algorithm>
#include <array>

// Looks up links and nodes by mesh code and number, translates them to indexes of the mesh
// database, and returns a result code with the values in out parameters. The list queries share
// one protocol: count brings in the room of the arrays and takes back the number of entries, and
// the arrays are filled only when the room is nonzero and large enough. The crossing queries build
// on each other: CollectAdjacent reads the node in one mesh, ListAdjacent adds its twin across the
// mesh border, and GetCrossingLinks replaces neighbouring points that coincide with the crossing.
// GetLinkFlags uses that chain to look at what meets both ends of a link.
struct CRoadNetwork::AdjacentLink {
    int link; // link number
    int meshCode;
    int node; // node number in that mesh
    double lat; // the link's shape point next to the node
    double lon;
};

namespace {

// Room of the crossing lists the queries ask for themselves.
constexpr int kCrossingRoom = 64;

// A crossing's links as GetAdjacentLinks and GetCrossingLinks give them.
struct CrossingList {
    std::array<int, kCrossingRoom> links, meshes, nodes, kinds;
    std::array<double, kCrossingRoom> lats, lons;
    // Starts as the room, because the queries read it as capacity, and holds the number found
    // afterwards. A number above kCrossingRoom means the arrays were not filled.
    int count = kCrossingRoom;
};

bool SamePoint(double latA, double lonA, double latB, double lonB)
{
    // Exact comparison without tolerance: points a hair apart differ and so can give a direction.
    return latA == latB && lonA == lonB;
}

// Directional code of a link relative to one of its ends.
int RelativeCode(int raw, int node, int start, int end)
{
    if (raw != 1 && raw != 2) return 0;
    // The start is tested first, so a link with one node at both ends keeps its raw code.
    if (node == start) return raw;
    // Seen from the end the two directions swap: raw 1 becomes 2 and raw 2 becomes 1.
    if (node == end) return 3 - raw;
    return 0;
}

// A bend of about 90 degrees either way between two directions.
bool IsRightAngle(int first, int last)
{
    // Directions are in 1/100 degree, and adding a full turn keeps the remainder from going
    // negative. First 1000 and last 28000 give 9000, a right angle; first 0 and last 9000 give
    // 27000, the same bend the other way.
    const int bend = (first - last + 36000) % 36000;
    return (bend >= 6751 && bend <= 11249) || (bend >= 24751 && bend <= 29249);
}

} // namespace

// Gives the link's shape points in order away from the given node, and the node at its far end.
// Callers can ask with room 0 and null arrays first, then again with arrays of the size returned.
int CRoadNetwork::GetNodeLinks(
    int mesh, int link, int node, int* count, double* lats, double* lons, int* other)
{
    if (!count) return mapresult::kPointer;
    const int room = *count;
    if (room != 0 && (!lats || !lons || !other)) return mapresult::kPointer;
    int m = 0, l = 0;
    if (!FindMeshLink(mesh, link, m, l)) {
        *count = 0;
        return mapresult::kFail;
    }
    const int start = m_database.GetLinkStartNode(m, l);
    const int end = m_database.GetLinkEndNode(m, l);
    // A node that is not an end of the link has no reading order, so it fails like an unknown
    // link.
    if (node != start && node != end) {
        *count = 0;
        return mapresult::kFail;
    }
    // A link whose two ends are one node is read in link order.
    const bool reverse = node != start;
    const int n = std::max(m_database.GetLinkPointCount(m, l), 0);
    // Too little room still returns 0, with neither the arrays nor other written; the caller has
    // to compare count with its room.
    if (room != 0 && room >= n) {
        for (int i = 0; i < n; ++i) {
            // With 4 points read from the end node, i = 0 takes point 3 and i = 3 takes point 0.
            const int k = reverse ? n - 1 - i : i;
            lats[i] = m_database.GetLinkPointLatitude(m, l, k);
            lons[i] = m_database.GetLinkPointLongitude(m, l, k);
        }
        *other = reverse ? start : end;
    }
    *count = n;
    return 0;
}

// Appends the node's links within one mesh to out. It fails only if the mesh or node is not found;
// a node without usable links succeeds and adds nothing. The neighbour outputs are written on
// success only.
bool CRoadNetwork::CollectAdjacent(int code, int arriving, int node, bool skipArriving,
    std::vector<AdjacentLink>& out, int& neighbourMesh, int& neighbourNode)
{
    const int mesh = LoadMeshIndex(code);
    const int at = mesh >= 0 ? m_database.FindNode(mesh, node) : -1;
    if (at < 0) return false;
    const int links = m_database.GetLinkCount(mesh);
    for (int k = 0; k < m_database.GetNodeLinkCount(mesh, at); ++k) {
        const int id = m_database.GetNodeLink(mesh, at, k);
        // Only the link number is compared, not the mesh, so skipping is right just for the mesh
        // the arriving link lies in.
        if (skipArriving && id == arriving) continue;
        const int link = m_database.FindLink(mesh, id);
        if (link < 0 || link >= links) continue;
        const int points = m_database.GetLinkPointCount(mesh, link);
        // With fewer than two points there is no shape point next to the node.
        if (points < 2) continue;
        int next = -1;
        if (node == m_database.GetLinkStartNode(mesh, link))
            next = 1;
        else if (node == m_database.GetLinkEndNode(mesh, link))
            next = points - 2;
        else
            continue;
        // On a two-point link next is 1 seen from the start and 0 seen from the end, which is the
        // opposite end either way.
        out.push_back({ id, code, node, m_database.GetLinkPointLatitude(mesh, link, next),
            m_database.GetLinkPointLongitude(mesh, link, next) });
    }
    neighbourMesh = m_database.GetNodeNeighbourMesh(mesh, at);
    neighbourNode = m_database.GetNodeNeighbourNode(mesh, at);
    return true;
}

int CRoadNetwork::GetAdjacentLinks(int mesh, int arriving, int node, int* links, int* meshes, int* nodes,
    int* kinds, int* count, double* lats, double* lons)
{
    return ListAdjacent(mesh, arriving, true, node, links, meshes, nodes, kinds, count, lats, lons, nullptr);
}

// Leaves no link out, so the arriving number 0 passed on is not looked at. The first *own entries
// lie in the given mesh, and the rest come from the neighbouring one.
int CRoadNetwork::GetAllAdjacentLinks(int mesh, int node, int* links, int* meshes, int* nodes, int* kinds,
    int* count, double* lats, double* lons, int* own)
{
    return ListAdjacent(mesh, 0, false, node, links, meshes, nodes, kinds, count, lats, lons, own);
}

int CRoadNetwork::ListAdjacent(int mesh, int arriving, bool skipArriving, int node, int* links, int* meshes,
    int* nodes, int* kinds, int* count, double* lats, double* lons, int* own)
{
    if (!count) return mapresult::kPointer;
    const int room = *count;
    if (room != 0 && (!links || !meshes || !nodes || !kinds || !lats || !lons)) return mapresult::kPointer;
    std::vector<AdjacentLink> found;
    found.reserve(16);
    int neighbourMesh = 0, neighbourNode = 0;
    bool ok = CollectAdjacent(mesh, arriving, node, skipArriving, found, neighbourMesh, neighbourNode);
    // Taken before the twin's links are appended, so it counts the first mesh alone.
    if (own) *own = static_cast<int>(found.size());
    // The node's twin in the neighbouring mesh: the arriving link lies in the first mesh.
    if (ok && neighbourNode != 0) {
        int unused1 = 0, unused2 = 0;
        // The twin's own neighbour is dropped, so the search crosses one border at most. If the
        // twin cannot be read, the whole query fails rather than giving half a crossing.
        ok = CollectAdjacent(neighbourMesh, arriving, neighbourNode, false, found, unused1, unused2);
    }
    if (!ok) {
        *count = 0;
        if (own) *own = 0;
        return mapresult::kFail;
    }
    const int n = static_cast<int>(found.size());
    if (room != 0 && room >= n) {
        for (int i = 0; i < n; ++i) {
            links[i] = found[i].link;
            meshes[i] = found[i].meshCode;
            nodes[i] = found[i].node;
            lats[i] = found[i].lat;
            lons[i] = found[i].lon;
            // The result can be ignored: an unknown link leaves its kind at -1.
            GetLinkKind(meshes[i], links[i], &kinds[i]);
        }
    }
    *count = n;
    return 0;
}

int CRoadNetwork::GetCrossingLinks(int mesh, int arriving, int node, int* links, int* meshes, int* nodes,
    int* kinds, int* count, double* lats, double* lons)
{
    // Saved now because the call below overwrites count. A null count is left for that call to
    // refuse.
    const int room = count ? *count : 0;
    const int result = GetAdjacentLinks(mesh, arriving, node, links, meshes, nodes, kinds, count, lats, lons);
    // When the room was 0 or too small the arrays hold nothing to improve.
    if (result != 0 || room == 0 || room < *count) return result;
    for (int i = 0; i < *count; ++i) {
        double lat = 0, lon = 0;
        // Without a direction point the entry keeps the neighbouring shape point it already has.
        if (FindDirectionPoint(meshes[i], links[i], nodes[i], lat, lon)) {
            lats[i] = lat;
            lons[i] = lon;
        }
    }
    return 0;
}

// The first shape point away from the crossing that differs from its position; through
// links of no length as long as exactly one link continues, and never round a closed chain.
bool CRoadNetwork::FindDirectionPoint(int mesh, int link, int node, double& lat, double& lon)
{
    std::vector<std::pair<int, int>> followed;
    std::vector<double> lats, lons;
    double crossingLat = 0, crossingLon = 0;
    for (;;) {
        followed.emplace_back(mesh, link);
        int n = 0, other = 0;
        if (GetNodeLinks(mesh, link, node, &n, nullptr, nullptr, nullptr) != 0 || n <= 0) return false;
        lats.resize(static_cast<std::size_t>(n));
        lons.resize(static_cast<std::size_t>(n));
        if (GetNodeLinks(mesh, link, node, &n, lats.data(), lons.data(), &other) != 0) return false;
        // Only the first link fixes the crossing's position; points of links followed later are
        // compared with it too, although those links start at other nodes.
        if (followed.size() == 1) {
            crossingLat = lats[0];
            crossingLon = lons[0];
        }
        // Point 0 is the node itself.
        for (int k = 1; k < n; ++k)
            if (!SamePoint(lats[k], lons[k], crossingLat, crossingLon)) {
                lat = lats[k];
                lon = lons[k];
                return true;
            }
        // Made anew on each turn, so that count is the full room again.
        CrossingList next;
        if (GetAdjacentLinks(mesh, link, other, next.links.data(), next.meshes.data(), next.nodes.data(),
                next.kinds.data(), &next.count, next.lats.data(), next.lons.data())
                != 0
            || next.count != 1)
            return false;
        // Each turn adds a link not followed before, so a chain that returns to itself ends here
        // instead of looping.
        if (std::find(followed.begin(), followed.end(), std::make_pair(next.meshes[0], next.links[0]))
            != followed.end())
            return false;
        mesh = next.meshes[0];
        link = next.links[0];
        // The node number belongs to the next link's mesh and may be the twin's, so mesh, link and
        // node have to move on together.
        node = next.nodes[0];
    }
}

// Shared body of the single-value reads; the member pointer picks the value. Out is set to -1
// before the lookup, so a failure leaves -1.
int CRoadNetwork::ReadLinkValue(int mesh, int link, int* out, int (CMeshDatabase::*read)(int, int) const)
{
    if (!out) return mapresult::kPointer;
    *out = -1;
    int m = 0, l = 0;
    if (!FindMeshLink(mesh, link, m, l)) return mapresult::kFail;
    *out = (m_database.*read)(m, l);
    return 0;
}

int CRoadNetwork::GetLinkKind(int mesh, int link, int* kind)
{
    return ReadLinkValue(mesh, link, kind, &CMeshDatabase::GetLinkRoadClass);
}

int CRoadNetwork::GetLinkAttribute(int mesh, int link, int* attribute)
{
    return ReadLinkValue(mesh, link, attribute, &CMeshDatabase::GetLinkAttribute);
}

// Code 0 stands for a link not found, a raw value other than 1 or 2, or a node that is not an end;
// only the result tells the first case apart.
int CRoadNetwork::ReadDirection(
    int mesh, int link, int node, int* code, int (CMeshDatabase::*read)(int, int) const)
{
    if (!code) return mapresult::kPointer;
    *code = 0;
    int m = 0, l = 0;
    if (!FindMeshLink(mesh, link, m, l)) return mapresult::kFail;
    *code = RelativeCode(
        (m_database.*read)(m, l), node, m_database.GetLinkStartNode(m, l), m_database.GetLinkEndNode(m, l));
    return 0;
}

int CRoadNetwork::GetOneWayDirection(int mesh, int link, int node, int* code)
{
    return ReadDirection(mesh, link, node, code, &CMeshDatabase::GetLinkOneWay);
}

int CRoadNetwork::GetPassDirection(int mesh, int link, int node, int* code)
{
    return ReadDirection(mesh, link, node, code, &CMeshDatabase::GetLinkTrafficRule);
}

// Decided by the link's attribute keys, not by its road class. The answer is written only when the
// link is found.
int CRoadNetwork::IsMainRoad(int mesh, int link, VariantBool* main)
{
    if (!main) return mapresult::kPointer;
    int m = 0, l = 0;
    if (!FindMeshLink(mesh, link, m, l)) return mapresult::kFail;
    *main = m_database.HasLinkAttributeKeys(m, l) == 1 ? kVariantTrue : kVariantFalse;
    return 0;
}

// The figure is the number of node names in the mesh, not a value per area.
int CRoadNetwork::GetMeshDensity(int mesh, int* density)
{
    if (!density) return mapresult::kPointer;
    *density = 0;
    const int m = LoadMeshIndex(mesh);
    if (m < 0) return mapresult::kFail;
    *density = m_database.GetNodeNameCount(m);
    return 0;
}

int CRoadNetwork::IsTurnRegulated(const int* meshes, const int* nodes, int count, int* regulated)
{
    if (!regulated) return mapresult::kPointer;
    *regulated = 0;
    // An empty route is unregulated, and this comes before the array check so that null arrays are
    // accepted with it.
    if (count <= 0) return 0;
    if (!meshes || !nodes) return mapresult::kPointer;
    *regulated = m_database.CheckRouteRegulation(meshes, nodes, count);
    return 0;
}

// Exactly two other links at the node: one sidewalk and one crosswalk.
bool CRoadNetwork::EndsBetweenWalkways(int mesh, int link, int node)
{
    CrossingList at;
    if (GetCrossingLinks(mesh, link, node, at.links.data(), at.meshes.data(), at.nodes.data(),
            at.kinds.data(), &at.count, at.lats.data(), at.lons.data())
            != 0
        || at.count != 2)
        return false;
    // Ordering both pairs makes the sequence of the two links irrelevant; two sidewalks or two
    // crosswalks do not match.
    return std::minmax(at.kinds[0], at.kinds[1])
        == std::minmax(roadclass::kPedestrianRoad, roadclass::kCrosswalk);
}

// Bit 1 marks kinds from 30000 up. Bit 2 marks a link inside a crossing that turns at a right
// angle and has a sidewalk and a crosswalk at both ends.
int CRoadNetwork::GetLinkFlags(int mesh, int link, int* flags)
{
    if (!flags) return mapresult::kPointer;
    *flags = 0;
    int kind = -1;
    if (GetLinkKind(mesh, link, &kind) != 0) return mapresult::kFail;
    if (kind >= 30000) *flags |= 1;
    // Returns with bit 1 as already set; the rest concerns bit 2 alone.
    if (kind != roadclass::kInsideCrossing) return 0;
    int m = 0, l = 0;
    if (!FindMeshLink(mesh, link, m, l)) return mapresult::kFail;
    const int n = m_database.GetLinkPointCount(m, l);
    if (n < 2) return 0;
    int first = -1, last = -1;
    for (int k = 0; k + 1 < n; ++k) {
        const double latA = m_database.GetLinkPointLatitude(m, l, k);
        const double lonA = m_database.GetLinkPointLongitude(m, l, k);
        const double latB = m_database.GetLinkPointLatitude(m, l, k + 1);
        const double lonB = m_database.GetLinkPointLongitude(m, l, k + 1);
        // A segment of no length has no direction and would distort the bend.
        if (SamePoint(latA, lonA, latB, lonB)) continue;
        last = GeoDirection(latA, lonA, latB, lonB);
        if (first < 0) first = last;
    }
    // First stays negative when all points coincide. A single usable segment gives a bend of 0 and
    // is refused as well.
    if (first < 0 || !IsRightAngle(first, last)) return 0;
    const int start = m_database.GetLinkStartNode(m, l);
    const int end = m_database.GetLinkEndNode(m, l);
    if (EndsBetweenWalkways(mesh, link, start) && EndsBetweenWalkways(mesh, link, end)) *flags |= 2;
    return 0;
}
