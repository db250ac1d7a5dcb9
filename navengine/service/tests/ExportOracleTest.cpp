// The engine's geodesy exports against outside references: NVE_GetGeoDistance against
// GeographicLib, the datum conversions against PROJ (Tokyo datum EPSG:4301, WGS 84
// EPSG:4326).
#include "NavEngine.h"

#include "ToolRun.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Tokyo-datum points across Honshu, from Aomori to Shimonoseki.
const double kHonshu[][2] = { { 40.82, 140.74 }, { 38.27, 140.87 }, { 37.92, 139.04 }, { 36.65, 138.18 },
    { 35.68, 139.77 }, { 35.18, 136.91 }, { 34.69, 135.50 }, { 34.39, 132.46 }, { 33.96, 130.94 } };

TEST(ExportOracle, GeoDistanceAgreesWithGeographicLib)
{
    // A missing tool fails the test rather than skipping it, so a run without the reference cannot
    // pass unnoticed.
    if (!ToolExists("GeodSolve"))
        FAIL() << "GeodSolve not found: install the Debian package geographiclib-tools";
    // Offsets in degrees, from about a centimetre (1e-7 of latitude) to several hundred
    // kilometres.
    const double offsets[][2]
        = { { 1e-7, 0 }, { 1e-5, 2e-5 }, { 0.003, -0.004 }, { 0.4, 0.9 }, { -3.7, 4.2 } };
    std::ostringstream input;
    // The default of six digits would print 40.8200001 as 40.82 and lose the smallest offset; 17
    // digits carry a double unchanged.
    input.precision(17);
    for (const auto& p : kHonshu)
        for (const auto& o : offsets)
            input << p[0] << ' ' << p[1] << ' ' << p[0] + o[0] << ' ' << p[1] + o[1] << '\n';
    // The engine's ellipsoid: a = 6378140 m, f = 1 / 298.257.
    std::istringstream output(
        RunTool("GeodSolve -i -e 6378140 0.0033528583568251 -p 9", input.str(), "export_geod"));
    // The loops must run in the same order as those that wrote the input, because the answers are
    // matched to the points by position alone.
    for (const auto& p : kHonshu)
        for (const auto& o : offsets) {
            double azi1 = 0, azi2 = 0, s12 = -1;
            ASSERT_TRUE(output >> azi1 >> azi2 >> s12) << "GeodSolve gave no answer";
            const double d = NVE_GetGeoDistance(p[0], p[1], p[0] + o[0], p[1] + o[1]);
            // The allowance is 1 mm up to 500 m and two millionths of the distance beyond that:
            // 0.2 m at 100 km.
            EXPECT_NEAR(d, s12, std::max(0.001, 2e-6 * s12))
                << p[0] << "," << p[1] << " + " << o[0] << "," << o[1];
        }
}

TEST(ExportOracle, DatumConversionsAgreeWithProj)
{
    if (!ToolExists("cs2cs")) FAIL() << "cs2cs not found: install the Debian package proj-bin";
    std::ostringstream input;
    input.precision(12);
    for (const auto& p : kHonshu)
        input << p[0] << ' ' << p[1] << '\n';
    std::istringstream output(RunTool("cs2cs -f %.10f EPSG:4301 EPSG:4326", input.str(), "export_datum"));
    for (const auto& p : kHonshu) {
        double wgsLat = 0, wgsLon = 0, h = 0;
        // The height is not compared, but it has to be read so that the next point starts at its
        // own latitude.
        ASSERT_TRUE(output >> wgsLat >> wgsLon >> h) << "cs2cs gave no answer";
        double lat = 0, lon = 0;
        ASSERT_EQ(NVE_Convert_Tokyo2WGS(p[0], p[1], &lat, &lon), 0);
        // The difference is measured as a distance on the ground, so one limit of 10 m covers
        // latitude and longitude together.
        EXPECT_LT(NVE_GetGeoDistance(lat, lon, wgsLat, wgsLon), 10.0)
            << "Tokyo to WGS at " << p[0] << "," << p[1];
        // The way back starts from PROJ's point, not from the engine's own result. Otherwise
        // errors that cancel each other in a round trip would go unseen.
        ASSERT_EQ(NVE_Convert_WGS2Tokyo(wgsLat, wgsLon, &lat, &lon), 0);
        EXPECT_LT(NVE_GetGeoDistance(lat, lon, p[0], p[1]), 10.0)
            << "WGS to Tokyo at " << p[0] << "," << p[1];
    }
}

} // namespace
