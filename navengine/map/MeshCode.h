// Second-level meshes of the Japanese standard regional mesh (JIS X 0410): the frame of a
// mesh code, and which meshes to load around a point or for a rectangle and which loaded
// ones to keep. Frames are in map angle units (1/3,600,000 degree) and half-open: a point
// belongs to a mesh when west <= longitude < east and south <= latitude < north.
#pragma once

#include <cstddef>
#include <vector>

constexpr int kMapUnitsPerDegree = 3600000;

double MapUnitsToDegrees(int units);
// Truncated toward zero; clamped to the 32-bit range (NaN gives 0).
int DegreesToMapUnits(double degrees);

// One mesh of the base map's mesh index.
struct MeshFrame {
    int code;
    int west;
    int east;
    int south;
    int north;
};

// 1 and the frame for 200000 <= code <= 700000 (digits "ppqqrs": south pp x 40' + r x 5',
// west 100 + qq degrees + s x 7'30"); 0 and the outputs untouched otherwise.
int MeshCodeToRect(int code, int* west, int* east, int* south, int* north);

// Candidates (indexes, in candidate order) that hold the point (map angle units) or have an
// edge within radius metres of it; a box of 1.2 times the radius narrows the edge tests.
std::vector<std::size_t> SelectMeshesAround(
    int lat, int lon, double radius, const std::vector<MeshFrame>& candidates);

// Candidates (indexes, in order) that meet the rectangle, bounds included.
std::vector<std::size_t> SelectMeshesInRect(
    int north, int south, int east, int west, const std::vector<MeshFrame>& candidates);

// Whether a loaded mesh with this frame stays: one of the keep points (degrees) lies in it
// or has one of its edges within its radius (metres). No keep points release every mesh.
bool KeepMesh(const MeshFrame& frame, const double* lats, const double* lons, const int* radii, int count);
