/*
 * Works out mesh frames from codes and chooses meshes by position. Rectangles are compared with
 * frames in whole map units, while distances to frame edges are measured in degrees with the
 * projection and distance functions of Geodesy.h. Choosing meshes around a point and deciding
 * whether to keep one use the same rule: the point lies in the half-open frame, or EdgeWithin
 * finds an edge near enough. No state is held between calls.
 */
#include "MeshCode.h"

#include "Geodesy.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kDegreesPerUnit = 2.7777777777777776e-07;

// A frame's edges in degrees.
struct FrameDegrees {
    double west, east, south, north;
};

FrameDegrees ToDegrees(const MeshFrame& f)
{
    return { MapUnitsToDegrees(f.west), MapUnitsToDegrees(f.east), MapUnitsToDegrees(f.south),
        MapUnitsToDegrees(f.north) };
}

// The first of the north, west, south and east edges whose nearest point lies within
// radius metres of the point.
bool EdgeWithin(const FrameDegrees& f, double lat, double lon, double radius)
{
    const double edges[4][4] = {
        { f.north, f.west, f.north, f.east },
        { f.north, f.west, f.south, f.west },
        { f.south, f.west, f.south, f.east },
        { f.north, f.east, f.south, f.east },
    };
    for (const auto& e : edges) {
        double nearLat = 0, nearLon = 0;
        ProjectOnSegment(e[0], e[1], e[2], e[3], lat, lon, &nearLat, &nearLon);
        if (GeoDistance(lat, lon, nearLat, nearLon) <= radius) return true;
    }
    return false;
}

// Inclusive on all four sides, unlike the half-open test for a point: a rectangle whose east
// equals a frame's west still meets it.
bool Meets(const MeshFrame& f, int north, int south, int east, int west)
{
    return f.west <= east && west <= f.east && f.south <= north && south <= f.north;
}

} // namespace

double MapUnitsToDegrees(int units)
{
    return units * kDegreesPerUnit;
}

int DegreesToMapUnits(double degrees)
{
    const double units = std::trunc(degrees * 3600000.0);
    // NaN would fail both range checks below and reach the cast. Converting NaN or an out-of-range
    // double to int is undefined, so these three tests must stay ahead of it.
    if (std::isnan(units)) return 0;
    if (units >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (units <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(units);
}

int MeshCodeToRect(int code, int* west, int* east, int* south, int* north)
{
    if (code < 200000 || code > 700000) return 0;
    // For 533945: pp 53, qq 39, r 4, s 5. South is 53 x 2400000 + 4 x 300000 = 128400000 (35
    // degrees 40'), west is (312 + 5 + 800) x 450000 = 502650000 (139.625 degrees).
    const int pp = code / 10000, qq = code % 10000 / 100, r = code % 100 / 10, s = code % 10;
    const int southEdge = pp * 2400000 + r * 300000;
    const int westEdge = (8 * qq + s + 800) * 450000;
    if (west) *west = westEdge;
    if (east) *east = westEdge + 450000;
    if (south) *south = southEdge;
    if (north) *north = southEdge + 300000;
    return 1;
}

std::vector<std::size_t> SelectMeshesAround(
    int lat, int lon, double radius, const std::vector<MeshFrame>& candidates)
{
    const double phi = MapUnitsToDegrees(lat), lambda = MapUnitsToDegrees(lon);
    const double dLat = GeoDistance(phi - 0.1, lambda, phi + 0.1, lambda);
    const double dLon = GeoDistance(phi, lambda - 0.1, phi, lambda + 0.1);
    // dLat and dLon are the metres spanned by 0.2 degree, so 0.24 is 0.2 x 1.2. If 0.2 degree
    // spans 22000 m, a radius of 500 gives about 0.00545 degree, or 600 m.
    const double halfLat = 0.24 * radius / dLat, halfLon = 0.24 * radius / dLon;
    const int north = DegreesToMapUnits(phi + halfLat), south = DegreesToMapUnits(phi - halfLat);
    const int east = DegreesToMapUnits(lambda + halfLon), west = DegreesToMapUnits(lambda - halfLon);
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const MeshFrame& f = candidates[i];
        // Tested apart from the edges, because a point deep inside a large mesh can be farther
        // than the radius from all four of them.
        const bool inside = f.west <= lon && lon < f.east && f.south <= lat && lat < f.north;
        if (inside || (Meets(f, north, south, east, west) && EdgeWithin(ToDegrees(f), phi, lambda, radius)))
            selected.push_back(i);
    }
    return selected;
}

std::vector<std::size_t> SelectMeshesInRect(
    int north, int south, int east, int west, const std::vector<MeshFrame>& candidates)
{
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (Meets(candidates[i], north, south, east, west)) selected.push_back(i);
    return selected;
}

bool KeepMesh(const MeshFrame& frame, const double* lats, const double* lons, const int* radii, int count)
{
    if (count <= 0 || !lats || !lons || !radii) return false;
    const FrameDegrees f = ToDegrees(frame);
    for (int i = 0; i < count; ++i) {
        const double lat = lats[i], lon = lons[i];
        if (f.west <= lon && lon < f.east && f.south <= lat && lat < f.north) return true;
        if (EdgeWithin(f, lat, lon, radii[i])) return true;
    }
    return false;
}
