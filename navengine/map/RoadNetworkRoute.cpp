// The road network's loaded route, the reads of its match slots, and the area loads.
#include "RoadNetwork.h"

#include "Geodesy.h"

#include <algorithm>

namespace {

// Keeps the loaded route, the match slots' results and the area lists in step with the data they
// refer to. LoadRoute derives two arrays that run parallel to the route points, a record letter
// and a distance along the route; a slot's routeIndex points into the same sequence, so loading
// and clearing both reset it. The slot reads give fixed defaults for a slot that does not exist.
// LoadMeshesInArea loads a rectangle and lists the links touching it, while KeepMeshesAround drops
// meshes together with link sets and grids that no longer apply.
struct Rect {
    double north, south, east, west;
};

bool MeetsArea(const Rect& area, double west, double east, double south, double north)
{
    // A mesh whose east edge only touches the area's west side does not meet it; touching on the
    // other three sides counts.
    return west <= area.east && area.west < east && south <= area.north && area.south <= north;
}

bool InsideArea(const Rect& area, double lat, double lon)
{
    // The north and east edges count as outside, so a point on a border shared by two areas lies
    // in one of them.
    return area.south <= lat && lat < area.north && area.west <= lon && lon < area.east;
}

// A segment touches the area when an end lies inside or it crosses one of the four sides.
bool TouchesArea(const Rect& a, double latA, double lonA, double latB, double lonB)
{
    // Quick refusal when both ends lie beyond the same side. The comparison is strict, so a
    // segment running along an edge goes on to the tests below.
    if ((latA > a.north && latB > a.north) || (latA < a.south && latB < a.south)
        || (lonA > a.east && lonB > a.east) || (lonA < a.west && lonB < a.west))
        return false;
    if (InsideArea(a, latA, lonA) || InsideArea(a, latB, lonB)) return true;
    // Needed for a segment that passes right through: in an area from 0 to 1 both ways, one from
    // (0.5, -1) to (0.5, 2) has both ends outside and still touches.
    return SegmentsCross(latA, lonA, latB, lonB, a.north, a.west, a.north, a.east)
        || SegmentsCross(latA, lonA, latB, lonB, a.south, a.west, a.south, a.east)
        || SegmentsCross(latA, lonA, latB, lonB, a.south, a.west, a.north, a.west)
        || SegmentsCross(latA, lonA, latB, lonB, a.south, a.east, a.north, a.east);
}

// The pointer leads into the given list and is valid only until that list changes. Null means the
// mesh code is not listed.
const MeshLinks* FindMeshLinks(const std::vector<MeshLinks>& lists, int code)
{
    for (const MeshLinks& list : lists)
        if (list.meshCode == code) return &list;
    return nullptr;
}

} // namespace

int CRoadNetwork::LoadRoute()
{
    // Comes before the load, so a slot cannot keep an index into the former route even when
    // loading fails.
    for (MatchSlot& slot : m_matchSlots)
        slot.routeIndex = -1;
    // Emptied before the load too; after a failure the arrays are shorter than any points present,
    // which is how route following notices it.
    m_routePointKinds.clear();
    m_routeDistances.clear();
    if (!m_routePoints.Load(m_routeResultPath.GetString())) return mapresult::kFail;
    const std::vector<CRoutePoint>& points = m_routePoints.Points();
    if (points.empty()) return 0;
    m_routePointKinds.reserve(points.size());
    m_routeDistances.reserve(points.size());
    char letter = points[0].kind;
    m_routePointKinds.push_back(letter);
    m_routeDistances.push_back(0.0);
    double along = 0.0;
    const CRoutePoint* earlier = nullptr; // the last shape point of a route link
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CRoutePoint& p = points[i];
        if (p.kind != routepoint::kShapePoint) {
            // A record that is not a shape point sets the letter for the shape points after it,
            // until the next such record.
            letter = p.kind;
        } else if (letter == routepoint::kLink) {
            // Neighbouring links repeat their common point, which adds nothing. Links A-B and B-C
            // give the distances 0, AB, AB and AB + BC at their shape points.
            if (earlier && (earlier->lat != p.lat || earlier->lon != p.lon))
                along += GeoDistance(earlier->lat, earlier->lon, p.lat, p.lon);
            // Not reset at a new record, so the distance runs on from link to link. Shape points
            // under other letters do not move it and carry the distance reached so far.
            earlier = &p;
        }
        m_routePointKinds.push_back(letter);
        m_routeDistances.push_back(along);
    }
    return 0;
}

// Ends route following but leaves the slots' last matched positions readable.
int CRoadNetwork::ClearRoute()
{
    m_routePoints.RemoveAll();
    for (MatchSlot& slot : m_matchSlots)
        slot.routeIndex = -1;
    return 0;
}

int CRoadNetwork::FindMatchSlot(int slot) const
{
    for (std::size_t i = 0; i < m_matchSlots.size(); ++i)
        if (m_matchSlots[i].slot == slot) return static_cast<int>(i);
    return -1;
}

int CRoadNetwork::GetMatchFound(int slot, VariantBool* found) const
{
    if (!found) return mapresult::kPointer;
    *found = kVariantFalse;
    const int at = FindMatchSlot(slot);
    if (at >= 0 && m_matchSlots[static_cast<std::size_t>(at)].found != 0) *found = kVariantTrue;
    return 0;
}

// An unknown slot reads as 0.0 with result 0, so only GetMatchFound tells whether there is a
// match.
int CRoadNetwork::GetMatchLatitude(int slot, double* lat) const
{
    if (!lat) return mapresult::kPointer;
    const int at = FindMatchSlot(slot);
    *lat = at >= 0 ? m_matchSlots[static_cast<std::size_t>(at)].lat : 0.0;
    return 0;
}

int CRoadNetwork::GetMatchLongitude(int slot, double* lon) const
{
    if (!lon) return mapresult::kPointer;
    const int at = FindMatchSlot(slot);
    *lon = at >= 0 ? m_matchSlots[static_cast<std::size_t>(at)].lon : 0.0;
    return 0;
}

int CRoadNetwork::GetMatchLink(int slot, int* mesh, int* link) const
{
    if (!mesh || !link) return mapresult::kPointer;
    // An unknown slot gives 0 for both numbers, whereas a slot whose ordinary match found no road
    // holds -1.
    const int at = FindMatchSlot(slot);
    *mesh = at >= 0 ? m_matchSlots[static_cast<std::size_t>(at)].meshCode : 0;
    *link = at >= 0 ? m_matchSlots[static_cast<std::size_t>(at)].linkNo : 0;
    return 0;
}

// Links of road kinds 0 to 4 in link order, or every link.
void CRoadNetwork::AreaMeshLinks(int mesh, bool mainRoadsOnly, std::vector<int>& links) const
{
    const int count = m_database.GetLinkCount(mesh);
    for (int link = 0; link < count; ++link) {
        const int kind = m_database.GetLinkRoadClass(mesh, link);
        if (!mainRoadsOnly || (kind >= 0 && kind < 5)) links.push_back(link);
    }
}

// With flag 0 every link is a candidate; otherwise only kinds 0 to 4 are, from lists remembered by
// mesh code. Either way m_mainRoadLinks ends up with the links that touch the area.
int CRoadNetwork::LoadMeshesInArea(int flag, double north, double south, double east, double west)
{
    if (!m_database.LoadMeshesInRect(m_activePath.str(), m_activeKind, north, south, east, west))
        return mapresult::kFail;
    const Rect area { north, south, east, west };
    std::vector<int> meeting; // loaded meshes meeting the area
    for (int mesh = 0; mesh < m_database.GetMeshCount(); ++mesh) {
        double w = 0, e = 0, s = 0, n = 0;
        if (m_database.Queries().GetMeshRect(mesh, &w, &e, &s, &n) && MeetsArea(area, w, e, s, n))
            meeting.push_back(mesh);
    }
    if (flag != 0) {
        for (int mesh : meeting) {
            const int code = m_database.GetMeshCode(mesh);
            // A mesh listed by an earlier call keeps its list, so the road classes are read once
            // per mesh code.
            if (FindMeshLinks(m_areaLinks, code)) continue;
            MeshLinks list { code, {} };
            AreaMeshLinks(mesh, true, list.links);
            m_areaLinks.push_back(std::move(list));
        }
    }
    // Holds the answer for this call's area only, unlike m_areaLinks, which grows from call to
    // call.
    m_mainRoadLinks.clear();
    for (int mesh : meeting) {
        const int code = m_database.GetMeshCode(mesh);
        if (FindMeshLinks(m_mainRoadLinks, code)) continue;
        std::vector<int> candidates;
        if (flag != 0) {
            const MeshLinks* known = FindMeshLinks(m_areaLinks, code);
            if (!known) continue;
            candidates = known->links;
        } else {
            AreaMeshLinks(mesh, false, candidates);
        }
        MeshLinks taken { code, {} };
        for (int link : candidates) {
            const int points = m_database.GetLinkPointCount(mesh, link);
            for (int k = 0; k + 1 < points; ++k)
                if (TouchesArea(area, m_database.GetLinkPointLatitude(mesh, link, k),
                        m_database.GetLinkPointLongitude(mesh, link, k),
                        m_database.GetLinkPointLatitude(mesh, link, k + 1),
                        m_database.GetLinkPointLongitude(mesh, link, k + 1))) {
                    taken.links.push_back(link);
                    // One touching segment is enough, and stopping here lists the link once.
                    break;
                }
        }
        // Added even when no link touches, so a mesh that was examined still has an entry.
        m_mainRoadLinks.push_back(std::move(taken));
    }
    return 0;
}

int CRoadNetwork::KeepMeshesAround(const double* lats, const double* lons, const int* radii, int count)
{
    // A negative count acts as 0, which leaves no place to keep and so drops every cached set.
    count = std::max(count, 0);
    if (count > 0 && (!lats || !lons || !radii)) return mapresult::kPointer;
    std::vector<int> raised(radii, radii + count);
    // Works on a copy, so the caller's radii stay as they are: 200 becomes 500, and 800 stays.
    for (int& radius : raised)
        radius = std::max(radius, 500);
    // A set survives if at least one place lies in its rectangle, edges included.
    std::erase_if(m_areaLinkCache, [&](const AreaLinkSet& set) {
        for (int i = 0; i < count; ++i)
            if (set.south <= lats[i] && lats[i] <= set.north && set.west <= lons[i] && lons[i] <= set.east)
                return false;
        return true;
    });
    const auto loaded
        = [&] { return m_database.NetworkStore().GetMeshCount() + m_database.BaseMapStore().GetMeshCount(); };
    // Both stores are counted together, so a drop in either one shows.
    const int before = loaded();
    m_database.KeepMeshesAround(lats, lons, raised.data(), count);
    if (loaded() == before) return 0;
    // Grids are found by mesh code, so one left behind would answer for a mesh loaded again later.
    std::erase_if(m_linkGrids, [&](const auto& grid) {
        for (int mesh = 0; mesh < m_database.GetMeshCount(); ++mesh)
            if (m_database.GetMeshCode(mesh) == grid.first) return false;
        return true;
    });
    // Reached only when the number of loaded meshes changed.
    ++m_dataGeneration;
    return 0;
}
