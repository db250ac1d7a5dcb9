// Map matching: route following along the loaded route, ordinary matching against every
// road near the point, and the cache of links around matched places.
#include "RoadNetwork.h"

#include "RoadScan.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNoScore = 40000000.0;
// Sets answer for 500 m around their place and list the links of 600 m around it; a
// larger radius than this is scanned without a set.
constexpr double kSetHalfSide = 500;
constexpr double kSelectionHalfSide = 600;
constexpr int kLargestCachedRadius = 300;
// Every mesh meeting the selection square has a point within this reach of its centre.
constexpr double kSelectionReach = 850;
constexpr double kCloseBehind = 30.0;
constexpr int kRefusedGap = 4500;

// The heading in 1/100 degree, brought into 0 .. 35999 first.
int HeadingUnits(double degrees)
{
    double h = std::fmod(degrees, 360.0);
    if (h < 0) h += 360.0;
    if (h >= 360.0) h = 0.0;
    return static_cast<int>(h * 100);
}

// Angle between the heading and a segment's azimuth, folded to 0 .. 9000: a road walked
// either way counts alike.
int HeadingGap(int heading, int azimuth)
{
    int gap = ((36000 - heading) + azimuth) % 18000;
    return gap > 9000 ? 18000 - gap : gap;
}

struct RouteCandidate {
    double score = kNoScore;
    bool any = false;
    double lat = 0, lon = 0;
    int record = -1; // the L or X record of the segment
    double along = 0;
};

} // namespace

MatchSlot& CRoadNetwork::SlotFor(int slot)
{
    const int at = FindMatchSlot(slot);
    if (at >= 0) return m_matchSlots[static_cast<std::size_t>(at)];
    MatchSlot fresh;
    fresh.slot = slot;
    m_matchSlots.push_back(fresh);
    return m_matchSlots.back();
}

int CRoadNetwork::MatchPosition(int slot, double lat, double lon, double heading, int mode)
{
    MatchSlot& s = SlotFor(slot);
    if (!std::isfinite(lat) || !std::isfinite(lon)) return mapresult::kFail;
    const int hd = std::isfinite(heading) ? HeadingUnits(heading) : 0;
    if (FollowRoute(s, lat, lon, hd)) return 0;
    return MatchOrdinary(s, lat, lon, hd, mode);
}

bool CRoadNetwork::FollowRoute(MatchSlot& slot, double lat, double lon, int heading)
{
    const std::vector<CRoutePoint>& points = m_routePoints.Points();
    const std::size_t n = points.size();
    // A failed load leaves the points without their letters and distances.
    if (m_usePrevLink == 0 || n == 0 || m_routePointKinds.size() < n || m_routeDistances.size() < n)
        return false;
    const int prevIdx = slot.routeIndex;
    const bool prevKnown = prevIdx >= 0 && static_cast<std::size_t>(prevIdx) < n;
    const char prevKind = prevKnown ? m_routePointKinds[static_cast<std::size_t>(prevIdx)] : 0;
    const double prevAlong = std::trunc(slot.routeDistance);
    const bool sideLinks = m_walkerFlag != 0 && prevKind != 0;
    RouteCandidate best[3]; // ahead, close behind, other
    // Segments wholly beyond one side of twice the width cannot come within it.
    const roadscan::MetreScale scale = roadscan::ScaleAt(lat, lon);
    const roadscan::Box linkBox = roadscan::SquareAround(lat, lon, 2.0 * m_prevLinkRange, scale);
    const roadscan::Box sideBox = roadscan::SquareAround(lat, lon, 2.0 * m_prevLinkMargin, scale);
    int record = -1;
    const CRoutePoint* previous = nullptr; // the run's previous shape point
    for (std::size_t j = 0; j < n; ++j) {
        const CRoutePoint& q = points[j];
        if (q.kind != routepoint::kShapePoint) {
            record = static_cast<int>(j);
            previous = nullptr;
            continue;
        }
        const CRoutePoint* p = previous;
        previous = &q;
        const char k = m_routePointKinds[j];
        if (!p || record < 0 || !(k == routepoint::kLink || (k == routepoint::kSideLink && sideLinks)))
            continue;
        const double width = k == routepoint::kLink ? m_prevLinkRange : m_prevLinkMargin;
        if (roadscan::SegmentBeyond(k == routepoint::kLink ? linkBox : sideBox, p->lat, p->lon, q.lat, q.lon))
            continue;
        double footLat = 0, footLon = 0;
        ProjectOnSegment(p->lat, p->lon, q.lat, q.lon, lat, lon, &footLat, &footLon);
        const double d = GeoDistance(lat, lon, footLat, footLon);
        if (!(d <= width)) continue;
        const int gap = HeadingGap(heading, GeoDirection(p->lat, p->lon, q.lat, q.lon));
        const double score = d + gap * width / 18000;
        const double along = m_routeDistances[j - 1] + GeoDistance(p->lat, p->lon, footLat, footLon);
        int cls = 2;
        if (record == prevIdx || (k == routepoint::kLink && record > prevIdx))
            cls = 0;
        else if (prevKind == routepoint::kLink && k == routepoint::kLink && prevAlong - kCloseBehind < along)
            cls = 1;
        RouteCandidate& c = best[cls];
        if (score <= c.score && gap < kRefusedGap) c = { score, true, footLat, footLon, record, along };
    }
    for (const RouteCandidate& c : best) {
        if (!c.any) continue;
        const CRoutePoint& head = points[static_cast<std::size_t>(c.record)];
        slot.found = 1;
        ++slot.matchCount;
        slot.lat = c.lat;
        slot.lon = c.lon;
        slot.meshCode = head.mesh;
        slot.linkNo = head.link;
        slot.routeIndex = c.record;
        slot.routeDistance = c.along;
        return true;
    }
    return false;
}

int CRoadNetwork::MatchOrdinary(MatchSlot& slot, double lat, double lon, int heading, int mode)
{
    const double r = m_matchRadius;
    const roadscan::MetreScale scale = roadscan::ScaleAt(lat, lon);
    if (!m_database.LoadMeshesAround(m_activePath.str(), m_activeKind, lat, lon, r)) return mapresult::kFail;
    const int set = FindAreaLinkSet(lat, lon, m_matchRadius);
    roadscan::Scan scan = roadscan::MakeScan(lat, lon, r, scale, m_useHighway != 0, false);
    const CMeshQueries& q = m_database.Queries();
    double best = kNoScore, chosen = kNoScore, footLat = 0, footLon = 0;
    // A segment surely farther than the radius or than the best score so far is never taken:
    // its score is at least its distance.
    double reach = r;
    scan.reach = &reach;
    int mesh = -1, link = -1;
    roadscan::ScanRoads(
        *this, SetAt(set), scan,
        [&](const roadscan::SegmentHit& h) {
            if (!(h.distance <= r)) return;
            double score = h.distance;
            if (mode != 1) {
                const int gap = HeadingGap(heading, GeoDirection(h.latA, h.lonA, h.latB, h.lonB));
                if (gap >= kRefusedGap) return;
                score += gap * r / 18000;
            }
            if (!(score < best)) return;
            best = score;
            reach = std::min(reach, best);
            chosen = h.distance;
            footLat = h.footLat;
            footLon = h.footLon;
            mesh = h.meshCode;
            link = q.GetLinkId(h.mesh, h.link);
        },
        [] {});
    if (chosen <= r) {
        slot.found = 1;
        ++slot.matchCount;
        slot.lat = footLat;
        slot.lon = footLon;
        slot.meshCode = mesh;
        slot.linkNo = link;
        slot.routeIndex = -1;
        return 0;
    }
    slot.found = 0;
    slot.lat = lat;
    slot.lon = lon;
    slot.meshCode = -1;
    slot.linkNo = -1;
    slot.routeIndex = -1;
    return mapresult::kNothing;
}

const CMeshLinkGrid& CRoadNetwork::LinkGrid(int mesh)
{
    const int code = m_database.GetMeshCode(mesh);
    const auto found = m_linkGrids.find(code);
    if (found != m_linkGrids.end()) return found->second;
    CMeshLinkGrid& grid = m_linkGrids[code];
    grid.Build(m_database.Queries(), mesh);
    return grid;
}

const std::vector<int>& CRoadNetwork::LinksNear(
    int mesh, double south, double north, double west, double east)
{
    LinkGrid(mesh).LinksMeeting(south, north, west, east, m_nearLinks);
    return m_nearLinks;
}

const AreaLinkSet* CRoadNetwork::SetAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_areaLinkCache.size()) return nullptr;
    return &m_areaLinkCache[static_cast<std::size_t>(index)];
}

int CRoadNetwork::FindAreaLinkSet(double lat, double lon, int radius)
{
    if (!std::isfinite(lat) || !std::isfinite(lon)) return -1;
    const roadscan::MetreScale scale = roadscan::ScaleAt(lat, lon);
    const roadscan::Box query = roadscan::SquareAround(lat, lon, radius, scale);
    for (std::size_t i = 0; i < m_areaLinkCache.size(); ++i) {
        const AreaLinkSet& s = m_areaLinkCache[i];
        if (s.west <= query.west && query.east <= s.east && s.south <= query.south && query.north <= s.north)
            return static_cast<int>(i);
    }
    if (radius > kLargestCachedRadius) return -1;
    return BuildAreaLinkSet(lat, lon, scale.lat, scale.lon);
}

int CRoadNetwork::BuildAreaLinkSet(double lat, double lon, double metresPerFifthLat, double metresPerFifthLon)
{
    const roadscan::MetreScale scale { metresPerFifthLat, metresPerFifthLon };
    // A set names only the meshes loaded when it is made; load all it must cover first, or
    // a mesh loaded later beside the place would be passed over while the set answers.
    m_database.LoadMeshesAround(m_activePath.str(), m_activeKind, lat, lon, kSelectionReach);
    const roadscan::Box square = roadscan::SquareAround(lat, lon, kSetHalfSide, scale);
    const roadscan::Box selection = roadscan::SquareAround(lat, lon, kSelectionHalfSide, scale);
    AreaLinkSet set;
    set.north = square.north;
    set.south = square.south;
    set.east = square.east;
    set.west = square.west;
    const CMeshQueries& q = m_database.Queries();
    for (int mesh = 0; mesh < q.GetMeshCount(); ++mesh) {
        double west = 0, east = 0, south = 0, north = 0;
        if (!q.GetMeshRect(mesh, &west, &east, &south, &north)) continue;
        if (!(west <= selection.east && selection.west < east && south <= selection.north
                && selection.south <= north))
            continue;
        MeshLinkList list;
        list.meshCode = q.GetMeshCode(mesh);
        const CMeshLinkGrid& grid = LinkGrid(mesh);
        // Links whose bounds miss the selection have every segment beyond one of its sides.
        for (const int link :
            LinksNear(mesh, selection.south, selection.north, selection.west, selection.east)) {
            const int points = q.GetLinkPointCount(mesh, link);
            bool meets = false;
            double latA = q.GetLinkPointLatitude(mesh, link, 0),
                   lonA = q.GetLinkPointLongitude(mesh, link, 0);
            for (int k = 1; k < points && !meets; ++k) {
                const double latB = q.GetLinkPointLatitude(mesh, link, k);
                const double lonB = q.GetLinkPointLongitude(mesh, link, k);
                meets = !roadscan::SegmentBeyond(selection, latA, lonA, latB, lonB);
                latA = latB;
                lonA = lonB;
            }
            if (!meets) continue;
            list.links.push_back(link);
            list.boxes.push_back(grid.Bounds(link));
        }
        if (!list.links.empty()) set.meshes.push_back(std::move(list));
    }
    if (set.meshes.empty()) return -1;
    m_areaLinkCache.push_back(std::move(set));
    return static_cast<int>(m_areaLinkCache.size() - 1);
}
