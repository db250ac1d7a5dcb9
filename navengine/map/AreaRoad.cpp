/*
 * Joins the links of one road end to end into runs and cuts these at the edges of the road's area.
 * BuildChains drives the work: BuildRun follows the road through NextLinks and GetLinkShape, the
 * links of the run leave a work list, and once the list is empty the shapes of each run are strung
 * together and passed to ClipToArea, which fills chains. Runs hold mesh codes and link numbers,
 * while the lists in meshes hold link indexes of the loaded mesh, so the code has to convert
 * between the two at each lookup.
 */
#include "AreaRoad.h"

#include "Geodesy.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

bool SamePoint(double latA, double lonA, double latB, double lonB)
{
    return latA == latB && lonA == lonB;
}

} // namespace

namespace {

EdgeHit Cross(const AreaEdges& a, int edge, double latA, double lonA, double latB, double lonB)
{
    // Each row holds latitude and longitude of an edge's two ends. The row order matters:
    // FirstCrossing stops at the first hit, so a segment crossing both the north and the west edge
    // is reported at the north one.
    const double edges[4][4] = {
        { a.north, a.west, a.north, a.east },
        { a.south, a.west, a.south, a.east },
        { a.north, a.west, a.south, a.west },
        { a.north, a.east, a.south, a.east },
    };
    const double* e = edges[edge];
    EdgeHit hit;
    hit.found = IntersectSegments(latA, lonA, latB, lonB, e[0], e[1], e[2], e[3], &hit.lat, &hit.lon) == 1;
    return hit;
}

} // namespace

EdgeHit AreaEdges::FirstCrossing(double latA, double lonA, double latB, double lonB) const
{
    for (int edge = 0; edge < 4; ++edge)
        if (const EdgeHit hit = Cross(*this, edge, latA, lonA, latB, lonB); hit.found) return hit;
    return {};
}

bool AreaEdges::CutsThrough(
    double latA, double lonA, double latB, double lonB, EdgeHit& nearA, EdgeHit& nearB) const
{
    // The first hit is taken whatever its distance, as bestA and bestB hold nothing until then.
    // nearA and nearB are written even when a single edge is crossed, so callers may use them only
    // after a true result.
    int crossed = 0;
    double bestA = 0, bestB = 0;
    for (int edge = 0; edge < 4; ++edge) {
        const EdgeHit hit = Cross(*this, edge, latA, lonA, latB, lonB);
        if (!hit.found) continue;
        const double dA = GeoDistance(latA, lonA, hit.lat, hit.lon);
        const double dB = GeoDistance(latB, lonB, hit.lat, hit.lon);
        if (crossed == 0 || dA < bestA) nearA = hit, bestA = dA;
        if (crossed == 0 || dB < bestB) nearB = hit, bestB = dB;
        ++crossed;
    }
    return crossed >= 2;
}

// The result is a position among the meshes loaded now, not a lasting name for the mesh; callers
// keep the code and look the index up again.
int FindLoadedMesh(const CMeshQueries& database, int meshCode)
{
    const int count = database.GetMeshCount();
    for (int m = 0; m < count; ++m)
        if (database.GetMeshCode(m) == meshCode) return m;
    return -1;
}

const MeshLinkList* AreaRoad::ListOf(int meshCode) const
{
    for (const MeshLinkList& list : meshes)
        if (list.meshCode == meshCode) return &list;
    return nullptr;
}

int AreaRoad::NextLinks(const CMeshQueries& database, int mesh, int link, int node, int* links,
    int* meshCodes, int* nodes, int* count) const
{
    if (!count) return mapresult::kPointer;
    // The room is read before count is overwritten with the result. With room 0 the arrays may be
    // null, and the call only counts.
    const int room = *count;
    if (room != 0 && (!links || !meshCodes || !nodes)) return mapresult::kPointer;
    std::vector<Next> found;
    int passMesh = mesh, passNode = node;
    // The first pass looks at the node in the link's own mesh, the second at the same place in the
    // neighbour mesh. If the road has no links in a mesh, the search ends there without an error
    // and keeps what it has found.
    for (int pass = 0; pass < 2; ++pass) {
        const MeshLinkList* list = ListOf(passMesh);
        if (!list) break;
        const int m = FindLoadedMesh(database, passMesh);
        const int at = m >= 0 ? database.FindNode(m, passNode) : -1;
        if (at < 0) {
            *count = 0;
            return mapresult::kFail;
        }
        for (int k = 0; k < database.GetNodeLinkCount(m, at); ++k) {
            const int id = database.GetNodeLink(m, at, k);
            // Link numbers are told apart per mesh, so the same number met in the neighbour mesh
            // is another link and stays in.
            if (passMesh == mesh && id == link) continue;
            const int index = database.FindLink(m, id);
            // Links of other roads meeting at the node are dropped here. The road's list holds
            // indexes, which is why the number was turned into an index first.
            if (std::find(list->links.begin(), list->links.end(), index) != list->links.end())
                found.push_back({ id, passMesh, passNode });
        }
        // Neighbour node 0 means that the node has no counterpart across a mesh border.
        const int neighbourNode = database.GetNodeNeighbourNode(m, at);
        if (pass == 1 || neighbourNode == 0) break;
        passMesh = database.GetNodeNeighbourMesh(m, at);
        passNode = neighbourNode;
    }
    const int n = static_cast<int>(found.size());
    if (room != 0 && room >= n)
        for (int i = 0; i < n; ++i) {
            links[i] = found[static_cast<std::size_t>(i)].link;
            meshCodes[i] = found[static_cast<std::size_t>(i)].mesh;
            nodes[i] = found[static_cast<std::size_t>(i)].node;
        }
    *count = n;
    return 0;
}

int AreaRoad::GetLinkShape(const CMeshQueries& database, int mesh, int link, int node, int* count,
    double* lats, double* lons, int* other) const
{
    if (!count) return mapresult::kPointer;
    const int room = *count;
    if (room != 0 && (!lats || !lons || !other)) return mapresult::kPointer;
    const int m = ListOf(mesh) ? FindLoadedMesh(database, mesh) : -1;
    const int l = m >= 0 ? database.FindLink(m, link) : -1;
    const int start = l >= 0 ? database.GetLinkStartNode(m, l) : -1;
    const int end = l >= 0 ? database.GetLinkEndNode(m, l) : -1;
    // The test of l must come first: for an unknown link start and end are both -1, and a node of
    // -1 would otherwise pass as one of its ends.
    if (l < 0 || (node != start && node != end)) {
        *count = 0;
        return mapresult::kFail;
    }
    // A link that starts and ends at the same node is walked forwards, and the node at its other
    // end is that node again.
    const bool reverse = node != start;
    const int n = std::max(database.GetLinkPointCount(m, l), 0);
    if (room != 0 && room >= n) {
        for (int i = 0; i < n; ++i) {
            // With 4 points walked in reverse, i = 0 to 3 reads points 3, 2, 1, 0, so the shape
            // begins at the given node.
            const int k = reverse ? n - 1 - i : i;
            lats[i] = database.GetLinkPointLatitude(m, l, k);
            lons[i] = database.GetLinkPointLongitude(m, l, k);
        }
        *other = reverse ? start : end;
    }
    *count = n;
    return 0;
}

// Exactly one of the road's links goes on from the link at node.
bool AreaRoad::Continues(const CMeshQueries& database, int mesh, int link, int node, Next& next) const
{
    // There is room for one link. At a fork with two links NextLinks writes count 2 and leaves
    // next alone, at a dead end it writes 0, and both give false.
    int count = 1;
    return NextLinks(database, mesh, link, node, &next.link, &next.mesh, &next.node, &count) == 0
        && count == 1;
}

// The whole shape, however many points the link has.
bool AreaRoad::Shape(const CMeshQueries& database, int mesh, int link, int node, std::vector<double>& lats,
    std::vector<double>& lons, int& other) const
{
    // The first call only measures; its count then serves as the room for the second call, which
    // fills the vectors. A link without points counts as unreadable.
    int count = 0;
    if (GetLinkShape(database, mesh, link, node, &count, nullptr, nullptr, nullptr) != 0 || count <= 0)
        return false;
    lats.resize(static_cast<std::size_t>(count));
    lons.resize(static_cast<std::size_t>(count));
    return GetLinkShape(database, mesh, link, node, &count, lats.data(), lons.data(), &other) == 0;
}

std::vector<LinkStep> AreaRoad::BuildRun(const CMeshQueries& database, int mesh, int link, int node) const
{
    std::vector<double> lats, lons;
    // Walk back while exactly one link continues, never round a ring.
    std::set<std::pair<int, int>> seen { { mesh, link } };
    for (Next next {}; Continues(database, mesh, link, node, next);) {
        // On a ring the walk comes back to the start link, which is in seen from the outset. It
        // stops at the link before it, and the forward walk from there still covers the whole
        // ring.
        if (!seen.insert({ next.mesh, next.link }).second) break;
        int other = 0;
        if (!Shape(database, next.mesh, next.link, next.node, lats, lons, other)) break;
        // The walk moves to the far end of the link just passed, so node is the outer end of the
        // run so far and the place where the forward walk begins.
        mesh = next.mesh, link = next.link, node = other;
    }
    std::vector<LinkStep> run;
    // The forward walk passes the same links again, so the set must be emptied first; otherwise
    // the run would end before its first link.
    seen.clear();
    for (;;) {
        int other = 0;
        if (!seen.insert({ mesh, link }).second) break;
        if (!Shape(database, mesh, link, node, lats, lons, other)) break;
        run.push_back({ mesh, node, other, link });
        Next next {};
        if (!Continues(database, mesh, link, other, next)) break;
        // The next link is entered at next.node rather than at other: across a mesh border the
        // same place has another node number.
        mesh = next.mesh, link = next.link, node = next.node;
    }
    return run;
}

// The link alone, walked from node; empty when its shape cannot be read.
std::vector<LinkStep> AreaRoad::SingleLink(const CMeshQueries& database, int mesh, int link, int node) const
{
    std::vector<double> lats, lons;
    int other = 0;
    if (!Shape(database, mesh, link, node, lats, lons, other)) return {};
    return { { mesh, node, other, link } };
}

int AreaRoad::BuildChains(const CMeshQueries& database)
{
    // Links are crossed off a copy, because ListOf reads meshes during the walks and would lose
    // the road's connections if that list shrank. pieces and chains are appended to, so a road is
    // built once.
    std::vector<MeshLinkList> work = meshes;
    while (!work.empty()) {
        MeshLinkList& entry = work.front();
        const int m = FindLoadedMesh(database, entry.meshCode);
        if (m < 0 || entry.links.empty()) {
            work.erase(work.begin());
            continue;
        }
        const int first = entry.links.front();
        const int code = entry.meshCode, id = database.GetLinkId(m, first);
        std::vector<LinkStep> run = BuildRun(database, code, id, database.GetLinkStartNode(m, first));
        // Damaged links (an end node whose node does not list the link) can lead the walks
        // away from the start link: it then stands alone, so that every pass takes at least
        // its start link off the work list.
        if (std::none_of(
                run.begin(), run.end(), [&](const LinkStep& s) { return s.mesh == code && s.link == id; }))
            run = SingleLink(database, code, id, database.GetLinkStartNode(m, first));
        // A start link whose shape cannot be read still leaves the work list.
        if (run.empty()) entry.links.erase(entry.links.begin());
        // The run may pass through several meshes, so its links are taken out of every list;
        // otherwise they would start runs of their own later. Lists of meshes that are not loaded
        // are emptied here.
        for (MeshLinkList& list : work) {
            const int lm = FindLoadedMesh(database, list.meshCode);
            if (lm < 0) {
                list.links.clear();
                continue;
            }
            std::erase_if(list.links, [&](int index) {
                const int id = database.GetLinkId(lm, index);
                return std::any_of(run.begin(), run.end(),
                    [&](const LinkStep& s) { return s.mesh == list.meshCode && s.link == id; });
            });
        }
        // Entries are erased here, so the reference entry must not be used beyond this point.
        std::erase_if(work, [](const MeshLinkList& list) { return list.links.empty(); });
        if (!run.empty()) pieces.push_back(std::move(run));
    }
    for (const std::vector<LinkStep>& run : pieces) {
        std::vector<double> lats, lons, shapeLats, shapeLons;
        for (const LinkStep& step : run) {
            int other = 0;
            if (!Shape(database, step.mesh, step.link, step.entry, shapeLats, shapeLons, other)) continue;
            for (std::size_t k = 0; k < shapeLats.size(); ++k) {
                // Neighbouring links both hold the point they share, and it is kept once: links of
                // 3 and 4 points give a line of 6. The match is exact, so points differing in the
                // last digit both stay.
                if (!lats.empty() && SamePoint(lats.back(), lons.back(), shapeLats[k], shapeLons[k]))
                    continue;
                lats.push_back(shapeLats[k]);
                lons.push_back(shapeLons[k]);
            }
        }
        if (lats.size() >= 2) ClipToArea(lats, lons);
    }
    return -1;
}

// Needs at least one point, which the caller ensures. part holds points just while the line is
// inside the area. Points outside, inside, inside, outside give one chain of four: the entry
// crossing, both inside points and the exit crossing. A line that comes back later starts a new
// chain.
void AreaRoad::ClipToArea(const std::vector<double>& lats, const std::vector<double>& lons)
{
    const AreaEdges area { north, south, east, west };
    RoadChain part;
    const auto add = [&](double lat, double lon) {
        part.lats.push_back(lat);
        part.lons.push_back(lon);
    };
    const auto close = [&] {
        chains.push_back(std::move(part));
        part = {};
    };
    if (area.Inside(lats[0], lons[0])) add(lats[0], lons[0]);
    const std::size_t last = lats.size() - 1;
    for (std::size_t k = 1; k <= last; ++k) {
        const bool was = area.Inside(lats[k - 1], lons[k - 1]), is = area.Inside(lats[k], lons[k]);
        const EdgeHit hit
            = was != is ? area.FirstCrossing(lats[k - 1], lons[k - 1], lats[k], lons[k]) : EdgeHit {};
        if (was && is) {
            add(lats[k], lons[k]);
            if (k == last) close();
        } else if (was) {
            // If no crossing is found, the outside point itself is used, so the piece still gets
            // its second point. The entry case below does the same with the previous point.
            hit.found ? add(hit.lat, hit.lon) : add(lats[k], lons[k]);
            close();
        } else if (is) {
            hit.found ? add(hit.lat, hit.lon) : add(lats[k - 1], lons[k - 1]);
            add(lats[k], lons[k]);
            // No exit follows the last point, so a piece still inside has to be closed here or it
            // would be lost.
            if (k == last) close();
        } else if (EdgeHit nearPrev, nearCur;
                   area.CutsThrough(lats[k - 1], lons[k - 1], lats[k], lons[k], nearPrev, nearCur)) {
            // Both ends outside, the segment cutting through the area.
            add(nearPrev.lat, nearPrev.lon);
            // The crossing nearest the previous point went in first, so the chain keeps the
            // direction of the line.
            add(nearCur.lat, nearCur.lon);
            close();
        }
    }
}
