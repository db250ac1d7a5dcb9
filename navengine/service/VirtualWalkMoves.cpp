// Moves of the virtual walker that do not come from walking: the skip to just before the
// next crossing (prepared here, carried out by the next tick), the U-turn, and following
// the searched route instead of a single road.
#include "NavEngineApp.h"

#include "CallerText.h"
#include "CrossingLinks.h"
#include "Geodesy.h"
#include "RoadNetwork.h"
#include "RouteGuidance.h"

#include <algorithm>

namespace nve {

namespace {

// A skip stops on the last point that leaves more than this to the crossing.
constexpr double kSkipMargin = 2.0;
// Links passed through in one skip at most (a road that closes on itself has no crossing).
constexpr int kMaxLinksPassed = 10000;

// Exact on purpose: it finds repeated points, from which no heading can be taken.
bool IsAt(const TrackState& track, double lat, double lon)
{
    return track.lat == lat && track.lon == lon;
}

// Moves the pending walker over the points from..to (dir +1 or -1) while more than 2 m
// remain to the crossing dc metres ahead, the scratch track measuring from the start.
// Returns the index it stopped before, or -1 when every point was passed.
int SkipOver(VwPending& p, const std::vector<double>& lats, const std::vector<double>& lons, int from, int to,
    int dir, double dc, TrackState& scratch, bool holdHeading)
{
    // The caller keeps the scratch track across links, so its distance grows from the start of the
    // skip. With dc = 50 and points at 20, 45 and 49 m, the remainders are 30, 5 and 1; the index
    // of the third is returned and the walker stands at 45 m.
    for (int j = from; dir > 0 ? j <= to : j >= to; j += dir) {
        const double lat = lats[static_cast<std::size_t>(j)], lon = lons[static_cast<std::size_t>(j)];
        if (IsAt(p.Track, lat, lon)) continue;
        TrackState_MoveTo(&scratch, lat, lon, 0);
        if (dc - scratch.distance <= kSkipMargin) return j;
        const double fromLat = p.Track.lat, fromLon = p.Track.lon;
        TrackState_MoveTo(&p.Track, lat, lon, p.Track.carry);
        if (!holdHeading) p.Heading = GeoDirection(fromLat, fromLon, lat, lon);
    }
    return -1;
}

bool Holds(CRoadNetwork* net, int mesh, int link)
{
    int flags = 0;
    // Without a road network or on a failed query the answer is false, and the heading then
    // follows the points.
    return net && net->GetLinkFlags(mesh, link, &flags) == mapresult::kOk && (flags & kVwHeldHeadingFlag);
}

} // namespace

int CNavEngineApp::VwSkipToNextCross(int* roadKind, int* attribute, int* oneWay, char* name)
{
    if (!roadKind || !attribute || !oneWay || !name) return kBadArgument;
    // A second skip is refused until the first one has been carried out or dropped.
    if (m_vw.PendingValid || m_vw.Link.PointCount() == 0) return kWrongState;
    // The whole skip runs on this copy. The walker itself stays where it is, also when the method
    // returns early with kPartMissing.
    VwPending p { m_vw.Link, m_vw.Track, m_vw.Report.Heading, m_vw.Forward };
    VwRoadCodes road = VwWalkerCodes();
    int32_t roadOneWay = m_vw.Forward ? road.OneWay : ReversedOneWay(road.OneWay);

    double startLat = 0, startLon = 0, crossLat = 0, crossLon = 0, dc = 0;
    // With a distance of 0 the first point that differs from the walker's place already ends the
    // skip, so the walker does not move.
    if (GetCrossPos(m_vw.Track.lat, m_vw.Track.lon, p.Heading, 0, &startLat, &startLon, &crossLat, &crossLon,
            &dc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
        != kOk)
        dc = 0;
    TrackState scratch {};
    TrackState_Init(&scratch, m_vw.Track.lat, m_vw.Track.lon, 0);

    if (m_vw.RouteTracing) {
        const int32_t s = p.Link.Segment, last = p.Link.PointCount() - 1;
        const auto& crossings = m_route.Path.Crossings;
        // The walker's segment lies between crossings m and o. With crossings at 0, 4 and 9 and
        // segment 5, m is 4 and o is 9: forward runs towards 9, backward towards 4. This relies on
        // the indices being in ascending order.
        const auto after = std::find_if(crossings.begin(), crossings.end(), [&](auto e) { return e > s; });
        const int32_t o = after != crossings.end() ? *after : last;
        int32_t m = 0;
        for (auto e : crossings)
            if (e <= s) m = e;
        const VwRoadCodes here = m_route.Path.CodesAt(s);
        const bool hold = Holds(m_mapObjects.Roads, here.Mesh, here.Link);
        int32_t at = 0;
        if (p.Forward) {
            const int stop
                = SkipOver(p, p.Link.PointLat, p.Link.PointLon, std::min(s + 1, o), o, 1, dc, scratch, hold);
            // Stopping before point 8 leaves the walker on segment 7; passing every point up to 9
            // leaves it on segment 8, the one that ends at the crossing.
            p.Link.Segment = std::max(stop >= 0 ? stop - 1 : o - 1, 0);
            at = p.Link.Segment;
        } else {
            const int stop
                = SkipOver(p, p.Link.PointLat, p.Link.PointLon, std::max(m, s), m, -1, dc, scratch, hold);
            p.Link.Segment = stop >= 0 ? stop : m;
            at = p.Link.Segment + 1;
        }
        road = m_route.Path.CodesAt(at);
        roadOneWay = p.Forward ? road.OneWay : ReversedOneWay(road.OneWay);
    } else {
        for (int passed = 0; passed < kMaxLinksPassed; ++passed) {
            const int32_t n = p.Link.PointCount();
            const bool forward = p.Forward != 0;
            const bool hold = Holds(m_mapObjects.Roads, p.Link.Mesh, p.Link.Link);
            // The next point ahead is the segment's end when walking forward and its beginning
            // when walking backward.
            const int from = forward ? std::min(p.Link.Segment + 1, n - 1) : std::max(p.Link.Segment, 0);
            const int stop = SkipOver(p, p.Link.PointLat, p.Link.PointLon, from, forward ? n - 1 : 0,
                forward ? 1 : -1, dc, scratch, hold);
            p.Link.Segment = std::max(forward ? (stop >= 0 ? stop - 1 : n - 2) : std::max(stop, 0), 0);
            if (stop >= 0 || !m_mapObjects.Roads) break;
            // On the link's end: go on only where the road merely continues.
            const int node = forward ? p.Link.LastNode : p.Link.FirstNode;
            CrossLinkTable onward {};
            int count = kCrossLinkRoom;
            // One onward link means the road merely continues. None is a dead end and several are
            // a real crossing; in both cases the walker stays at the end of this link.
            if (CrossingLinks(*m_mapObjects.Roads, p.Link.Mesh, p.Link.Link, node, onward, count)
                    != mapresult::kOk
                || count != 1)
                break;
            VwLink next;
            if (!LoadWalkLink(*m_mapObjects.Roads, onward.Meshes[0], onward.Links[0], node, next))
                return kPartMissing;
            int code = 0;
            m_mapObjects.Roads->GetOneWayDirection(next.Mesh, next.Link, node, &code);
            next.OneWay = code == 1 || code == 2 ? code : 0;
            if (m_mapObjects.Roads->GetLinkAttribute(next.Mesh, next.Link, &next.Attribute) != mapresult::kOk)
                next.Attribute = -1;
            next.RoadKind = onward.RoadKinds[0];
            const std::size_t end = forward ? static_cast<std::size_t>(n - 1) : 0;
            const double endLat = p.Link.PointLat[end], endLon = p.Link.PointLon[end];
            // The new link may run against the walk. If its last point, and not its first, is
            // where the old link ended, it is walked backward from its last segment.
            const bool backward = !(next.PointLat.front() == endLat && next.PointLon.front() == endLon)
                && next.PointLat.back() == endLat && next.PointLon.back() == endLon;
            next.Segment = backward ? std::max(next.PointCount() - 2, 0) : 0;
            p.Forward = backward ? 0 : 1;
            road = { next.Mesh, next.Link, next.RoadKind, next.Attribute, next.OneWay };
            // The codes follow the walker from link to link, so the caller is told about the road
            // on which the skip ends, with the one-way code turned to the walking direction.
            roadOneWay = backward ? ReversedOneWay(next.OneWay) : next.OneWay;
            // Must come last, since next is emptied by the move and the old link's end was needed
            // above.
            p.Link = std::move(next);
        }
    }
    *roadKind = road.RoadKind;
    *attribute = road.Attribute;
    *oneWay = roadOneWay;
    CopyToCaller(name, kNameBytes,
        m_mapObjects.Roads ? LinkName(*m_mapObjects.Roads, road.Mesh, road.Link).str() : u"");
    m_vw.Pending = std::move(p);
    m_vw.PendingValid = 1;
    return kOk;
}

int CNavEngineApp::VwUTurn()
{
    m_vw.Forward = 1 - m_vw.Forward;
    // The heading turns by half a circle in hundredths of a degree: 27000 + 18000 = 45000, which
    // wraps to 9000. On a road without the flag the heading is not touched here.
    if (VwLinkFlags() & kVwHeldHeadingFlag) m_vw.Report.Heading = (m_vw.Report.Heading + 18000) % 36000;
    return kOk;
}

int CNavEngineApp::VwRouteTracingStart()
{
    if (!m_vw.Active || m_route.Path.Latitudes.empty() || m_vw.RouteTracing) return kWrongState;
    if (!m_mapObjects.Guidance) return kPartMissing;
    m_mapObjects.Guidance->BuildGuidanceList();
    m_vw.RouteTracing = 1;
    m_vw.PendingValid = 0;
    // The whole route becomes a single link made of its points. It has no mesh or link number of
    // its own, so road codes are looked up in the route by point index, and the one-way code is
    // set to -1.
    m_vw.Link.Clear();
    m_vw.Link.PointLat = m_route.Path.Latitudes;
    m_vw.Link.PointLon = m_route.Path.Longitudes;
    m_vw.Link.OneWay = -1;
    m_vw.Forward = 1;
    // The walker jumps to the start of the route, its carry handed through unchanged, and the
    // report is then copied from the track so that both agree.
    TrackState_MoveTo(&m_vw.Track, m_vw.Link.PointLat.front(), m_vw.Link.PointLon.front(), m_vw.Track.carry);
    m_vw.Report.Latitude = m_vw.Track.lat;
    m_vw.Report.Longitude = m_vw.Track.lon;
    m_vw.Report.Distance = m_vw.Track.distance;
    return kOk;
}

int CNavEngineApp::VwRouteTracingEnd()
{
    // Leaves the walker on no road, though its position stays. A skip or a crossing query is
    // refused until a road is chosen again or tracing restarts.
    m_vw.Link.Clear();
    m_vw.Link.OneWay = -1;
    m_vw.PendingValid = 0;
    m_vw.RouteTracing = 0;
    return kOk;
}

} // namespace nve
