/*
 * Checks the conversion of mesh codes to frames, the conversion between degrees and integer map
 * units, and the decisions built on frames: which meshes lie within a radius, which touch a
 * rectangle, and whether keep points hold a mesh. Frames and both selections work in units of
 * 1/3,600,000 degree, while the keep rule takes its points in degrees. The selection tests share
 * kCandidates and get back indices into it, so their expected lists depend on its order.
 */
#include "MeshCode.h"
#include "Geodesy.h"
#include "MapTestUtil.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

MeshFrame Frame(int code)
{
    MeshFrame f { code, 0, 0, 0, 0 };
    EXPECT_EQ(MeshCodeToRect(code, &f.west, &f.east, &f.south, &f.north), 1) << code;
    return f;
}

TEST(MeshCodeTest, FramesTable)
{
    // Columns are the code, the expected result, then the edges as west, east, south, north; the
    // edge columns are read only where the code is accepted.
    const auto cases = maptest::ReadCases("mesh_codes.tsv");
    ASSERT_GE(cases.size(), 8u);
    for (const auto& c : cases) {
        // -1 marks an edge as unwritten: a rejected code must leave all four alone.
        int edges[4] = { -1, -1, -1, -1 };
        const int ok = MeshCodeToRect(std::stoi(c[0]), &edges[0], &edges[1], &edges[2], &edges[3]);
        EXPECT_EQ(ok, std::stoi(c[1])) << c[0];
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(edges[i], ok ? std::stoi(c[2 + i]) : -1) << c[0] << " edge " << i;
    }
    // Each output is optional, so a caller can merely ask whether a code is valid.
    EXPECT_EQ(MeshCodeToRect(533945, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST(MeshCodeTest, UnitConversions)
{
    EXPECT_DOUBLE_EQ(MapUnitsToDegrees(128400000), 128400000 * 2.7777777777777776e-07);
    EXPECT_EQ(DegreesToMapUnits(35.5), 127800000);
    // The product is -3.564 units, which flooring would turn into -4.
    EXPECT_EQ(DegreesToMapUnits(-0.00000099), -3) << "truncated toward zero";
    // Values beyond the int range stop at its limits, and NaN becomes 0.
    EXPECT_EQ(DegreesToMapUnits(1e10), 2147483647);
    EXPECT_EQ(DegreesToMapUnits(-1e10), -2147483647 - 1);
    EXPECT_EQ(DegreesToMapUnits(NAN), 0);
}

// Four meshes around the corner of 533945 and 533946 (south) with 533955 and 533956.
const std::vector<MeshFrame> kCandidates
    = { Frame(533945), Frame(533946), Frame(533955), Frame(533956), Frame(533945) };

std::vector<std::size_t> Around(double latDeg, double lonDeg, double radius)
{
    return SelectMeshesAround(DegreesToMapUnits(latDeg), DegreesToMapUnits(lonDeg), radius, kCandidates);
}

TEST(MeshCodeTest, AreaSelection)
{
    using V = std::vector<std::size_t>;
    const double midLat = 35 + 42.5 / 60, midLon = 139.6875; // the middle of 533945
    EXPECT_EQ(Around(midLat, midLon, 100), (V { 0, 4 })) << "the same code listed twice is selected twice";
    EXPECT_EQ(Around(midLat, midLon, 0), (V { 0, 4 }));
    // 4.6 km to the north edge, 5.6 km to the east edge, 7.3 km to the north-east corner.
    EXPECT_EQ(Around(midLat, midLon, 6000), (V { 0, 1, 2, 4 })) << "in the box, but farther than the radius";
    EXPECT_EQ(Around(midLat, midLon, 7500), (V { 0, 1, 2, 3, 4 }));
    // On the north edge of 533945: it belongs to 533955, but the edge (distance 0) still
    // selects 533945, with radius 0 too.
    EXPECT_EQ(Around(35.75, midLon, 0), (V { 0, 2, 4 }));
    // 300 m south of the north edge: only the box margin reaches 533955 at a radius of 260 m.
    const double south300 = 35.75 - 300 / 110950.0;
    EXPECT_EQ(Around(south300, midLon, 260), (V { 0, 4 }));
    EXPECT_EQ(Around(south300, midLon, 320), (V { 0, 2, 4 }));
    // 111 m south and 90 m west of the north-east corner (143 m from it).
    const double lat = 35.75 - 0.001, lon = 139.75 - 0.001;
    // 50 m reaches no edge, 100 m only the east one at 90 m, and 150 m also the north one at 111 m
    // and the corner at 143 m.
    EXPECT_EQ(Around(lat, lon, 50), (V { 0, 4 }));
    EXPECT_EQ(Around(lat, lon, 100), (V { 0, 1, 4 }));
    EXPECT_EQ(Around(lat, lon, 150), (V { 0, 1, 2, 3, 4 }));
}

TEST(MeshCodeTest, RectangleSelectionIncludesItsBounds)
{
    using V = std::vector<std::size_t>;
    const MeshFrame m = kCandidates[0];
    // The bounds go north, south, east, west. Equal pairs shrink the rectangle to a point, here on
    // the edge that 533945 shares with 533955.
    EXPECT_EQ(SelectMeshesInRect(m.north, m.north, m.west + 10, m.west + 10, kCandidates), (V { 0, 2, 4 }));
    EXPECT_EQ(
        SelectMeshesInRect(m.north - 1, m.south + 1, m.east - 1, m.west + 1, kCandidates), (V { 0, 4 }));
    EXPECT_EQ(SelectMeshesInRect(m.north, m.north, m.east, m.east, kCandidates), (V { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(SelectMeshesInRect(m.north + 1, m.north + 1, m.east, m.east, kCandidates), (V { 2, 3 }));
    EXPECT_TRUE(SelectMeshesInRect(0, 0, 0, 0, kCandidates).empty());
}

TEST(MeshCodeTest, KeepRule)
{
    const MeshFrame m = kCandidates[0];
    // A mesh is 450,000 units wide, so 225,000 from the west edge is its middle.
    const double north = MapUnitsToDegrees(m.north), midLon = MapUnitsToDegrees(m.west + 225000);
    double lats[] = { north + 0.01, north, north - 0.001 };
    double lons[] = { midLon, midLon, midLon };
    int radii[] = { 500, 0, 0 };
    EXPECT_FALSE(KeepMesh(m, lats, lons, radii, 0)) << "no keep points release every mesh";
    EXPECT_FALSE(KeepMesh(m, lats, lons, radii, 1)) << "1.1 km north with a radius of 500 m";
    radii[0] = 1200;
    EXPECT_TRUE(KeepMesh(m, lats, lons, radii, 1));
    EXPECT_TRUE(KeepMesh(m, lats + 1, lons + 1, radii + 1, 1)) << "on the north edge, radius 0";
    EXPECT_TRUE(KeepMesh(m, lats + 2, lons + 2, radii + 2, 1)) << "inside";
    // With 500 m the first point misses again, so the result has to come from a later one.
    radii[0] = 500;
    EXPECT_TRUE(KeepMesh(m, lats, lons, radii, 3)) << "the second keep point keeps it";
}

} // namespace
