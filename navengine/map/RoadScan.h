// The road scan shared by map matching and the road queries at a point: which loaded meshes
// to read, which links, and the foot point and distance of every segment near the point.
// Internal to the road network.
#pragma once

#include "Geodesy.h"
#include "MeshQueries.h"
#include "RoadNetwork.h"

#include <algorithm>
#include <cmath>

namespace roadscan {

// Metres per 0.2 degree of latitude and of longitude at a point.
struct MetreScale {
    double lat;
    double lon;
};

inline MetreScale ScaleAt(double lat, double lon)
{
    return { GeoDistance(lat - 0.1, lon, lat + 0.1, lon), GeoDistance(lat, lon - 0.1, lat, lon + 0.1) };
}

struct Box {
    double south, north, west, east;
};

// The square of the given half-side in metres around a point.
inline Box SquareAround(double lat, double lon, double metres, MetreScale scale)
{
    const double halfLat = 0.2 * metres / scale.lat, halfLon = 0.2 * metres / scale.lon;
    return { lat - halfLat, lat + halfLat, lon - halfLon, lon + halfLon };
}

// Both ends of a segment beyond one side of the box (strictly).
inline bool SegmentBeyond(const Box& b, double latA, double lonA, double latB, double lonB)
{
    return (latA > b.north && latB > b.north) || (latA < b.south && latB < b.south)
        || (lonA > b.east && lonB > b.east) || (lonA < b.west && lonB < b.west);
}

// Every point of a link beyond one side of the box: so is every segment.
inline bool LinkBeyond(const Box& b, const LinkBox& link)
{
    return link.south > b.north || link.north < b.south || link.west > b.east || link.east < b.west;
}

// One segment that the scan met near the point.
struct SegmentHit {
    int mesh; // index of the loaded mesh
    int meshCode;
    int link; // link index in the mesh
    int segment; // index of its first shape point
    double latA, lonA, latB, lonB;
    double footLat, footLon;
    double distance; // metres from the point to the foot
};

struct Scan {
    double lat, lon; // the point
    double radius; // metres
    Box box; // the point +- 2 radius
    bool useHighway;
    bool skipExcluded; // pass over links that matching leaves out
    MetreScale scale;
    // When set, segments surely farther from the point than this many metres are passed
    // over; the caller may lower it as the scan goes.
    const double* reach = nullptr;
};

inline Scan MakeScan(
    double lat, double lon, double radius, MetreScale scale, bool useHighway, bool skipExcluded)
{
    return { lat, lon, radius, SquareAround(lat, lon, 2 * radius, scale), useHighway, skipExcluded, scale };
}

// Metres that the distance from the point to any point within the bounds is never below:
// the gap in the point's local metric, less 1 % for the change of scale and the earth's
// curve over a scan's reach (both well below 0.1 % in Japan).
inline double GapFloor(const Scan& s, double south, double north, double west, double east)
{
    const double gapLat = std::max({ south - s.lat, s.lat - north, 0.0 });
    const double gapLon = std::max({ west - s.lon, s.lon - east, 0.0 });
    // Across the date line the plain gap means nothing: no floor.
    if (gapLon > 1.0) return 0.0;
    const double y = gapLat * 5 * s.scale.lat, x = gapLon * 5 * s.scale.lon;
    return 0.99 * std::sqrt(x * x + y * y);
}

inline double SegmentGapFloor(const Scan& s, double latA, double lonA, double latB, double lonB)
{
    return GapFloor(
        s, std::min(latA, latB), std::max(latA, latB), std::min(lonA, lonB), std::max(lonA, lonB));
}

// The part of the search box where a segment can come within the scan's reach as it stands:
// beyond the square of the reach (over the floor's 1 %) every gap floor exceeds it.
inline Box ReachBox(const Scan& s)
{
    if (!s.reach) return s.box;
    const Box r = SquareAround(s.lat, s.lon, *s.reach / 0.99 * 1.001, s.scale);
    return { std::max(r.south, s.box.south), std::min(r.north, s.box.north), std::max(r.west, s.box.west),
        std::min(r.east, s.box.east) };
}

// No segment of a link within these bounds can come into the scan.
inline bool LinkOutOfScan(const Scan& s, const LinkBox& link)
{
    return LinkBeyond(s.box, link)
        || (s.reach && GapFloor(s, link.south, link.north, link.west, link.east) > *s.reach);
}

// The mesh is read when the point lies in its frame, or when the search box meets the frame
// and the nearest point of one of its edges (north, west, south, east) lies within reach.
inline bool MeshInReach(const Scan& s, double west, double east, double south, double north)
{
    if (west <= s.lon && s.lon < east && south <= s.lat && s.lat < north) return true;
    if (!(west <= s.box.east && s.box.west < east && south <= s.box.north && s.box.south <= north))
        return false;
    const double edges[4][4] = {
        { north, west, north, east },
        { south, west, north, west },
        { south, west, south, east },
        { south, east, north, east },
    };
    for (const auto& e : edges) {
        double lat = 0, lon = 0;
        ProjectOnSegment(e[0], e[1], e[2], e[3], s.lat, s.lon, &lat, &lon);
        if (GeoDistance(s.lat, s.lon, lat, lon) <= s.radius) return true;
    }
    return false;
}

inline const MeshLinkList* FindMeshList(const AreaLinkSet& set, int code)
{
    for (const MeshLinkList& list : set.meshes)
        if (list.meshCode == code) return &list;
    return nullptr;
}

// Calls onSegment(hit) for every segment of a link not wholly beyond one side of the search
// box, then onLinkEnd() once the link's segments are done.
template <class OnSegment, class OnLinkEnd>
void ScanLink(const CMeshQueries& q, const Scan& s, int mesh, int code, int link, OnSegment& onSegment,
    OnLinkEnd& onLinkEnd)
{
    if (!s.useHighway && q.GetLinkRoadClass(mesh, link) < 2) return;
    if (s.skipExcluded && q.IsLinkMatchExcluded(mesh, link) != 0) return;
    const int points = q.GetLinkPointCount(mesh, link);
    if (points < 2) return;
    SegmentHit hit { mesh, code, link, 0, 0, 0, q.GetLinkPointLatitude(mesh, link, 0),
        q.GetLinkPointLongitude(mesh, link, 0), 0, 0, 0 };
    for (int k = 0; k + 1 < points; ++k) {
        hit.segment = k;
        hit.latA = hit.latB;
        hit.lonA = hit.lonB;
        hit.latB = q.GetLinkPointLatitude(mesh, link, k + 1);
        hit.lonB = q.GetLinkPointLongitude(mesh, link, k + 1);
        if (SegmentBeyond(s.box, hit.latA, hit.lonA, hit.latB, hit.lonB)) continue;
        if (s.reach && SegmentGapFloor(s, hit.latA, hit.lonA, hit.latB, hit.lonB) > *s.reach) continue;
        ProjectOnSegment(hit.latA, hit.lonA, hit.latB, hit.lonB, s.lat, s.lon, &hit.footLat, &hit.footLon);
        hit.distance = GeoDistance(s.lat, s.lon, hit.footLat, hit.footLon);
        onSegment(static_cast<const SegmentHit&>(hit));
    }
    onLinkEnd();
}

// Every loaded mesh in order; with a cached set only the meshes and links it names, else the
// links of the network's grids that meet the search box: in either case every link that can
// have a segment in the box, in link order.
template <class OnSegment, class OnLinkEnd>
void ScanRoads(
    CRoadNetwork& net, const AreaLinkSet* set, const Scan& s, OnSegment onSegment, OnLinkEnd onLinkEnd)
{
    const CMeshQueries& q = net.Database().Queries();
    const int meshes = q.GetMeshCount();
    for (int mesh = 0; mesh < meshes; ++mesh) {
        double west = 0, east = 0, south = 0, north = 0;
        if (!q.GetMeshRect(mesh, &west, &east, &south, &north)) continue;
        const int code = q.GetMeshCode(mesh);
        const MeshLinkList* list = set ? FindMeshList(*set, code) : nullptr;
        if (set && !list) continue;
        if (!MeshInReach(s, west, east, south, north)) continue;
        if (!list) {
            const CMeshLinkGrid& grid = net.LinkGrid(mesh);
            const Box near = ReachBox(s);
            for (const int link : net.LinksNear(mesh, near.south, near.north, near.west, near.east))
                if (!LinkOutOfScan(s, grid.Bounds(link)))
                    ScanLink(q, s, mesh, code, link, onSegment, onLinkEnd);
            continue;
        }
        for (std::size_t i = 0; i < list->links.size(); ++i)
            if (!LinkOutOfScan(s, list->boxes[i]))
                ScanLink(q, s, mesh, code, list->links[i], onSegment, onLinkEnd);
    }
}

} // namespace roadscan
