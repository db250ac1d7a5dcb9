/*
 * Checks the geodesy functions in three ways: against fixed worked values, against tables of edge
 * cases for angles and segments, and against the command-line tools GeodSolve and cs2cs. Points go
 * in as degrees, latitude first, and the conversion and segment functions hand results back
 * through pointers. GeoDistance is itself compared with GeodSolve and also serves as the yardstick
 * in the nearest-point and datum tests, so a change to it can make those fail too. The tool tests
 * write their points into one text, run the tool once and read the answers back in the same order.
 */
#include "Geodesy.h"
#include "ToolRun.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

struct GeoPair {
    double lat1, lon1, lat2, lon2;
};

TEST(GeodesyTest, WorkedValues)
{
    EXPECT_NEAR(GeoDistance(35, 139, 35, 140), 91287.833, 0.0005);
    EXPECT_NEAR(GeoDistance(35, 139, 36, 139), 110949.676, 0.0005);
    // Directions are whole hundredths of a degree, clockwise from north. A point due east on the
    // same northern latitude is reached by a line that starts slightly north of east, hence 89.71
    // degrees and not 90.
    EXPECT_EQ(GeoDirection(35, 139, 35, 140), 8971);

    double lat = 0, lon = 0, z = 0;
    ConvertWgsToTokyo(35, 139, 12.5, &lat, &lon, &z);
    // 5e-10 degrees is half a unit of the ninth decimal, about 0.06 mm on the ground. The height
    // has to come through the conversion unchanged.
    EXPECT_NEAR(lat, 34.996713687, 5e-10);
    EXPECT_NEAR(lon, 139.003114456, 5e-10);
    EXPECT_EQ(z, 12.5);
    ConvertTokyoToWgs(35, 139, -3, &lat, &lon, &z);
    EXPECT_NEAR(lat, 35.003285946, 5e-10);
    EXPECT_NEAR(lon, 138.996885693, 5e-10);
    EXPECT_EQ(z, -3);
}

TEST(GeodesyTest, ConversionsTolerateMissingOutputs)
{
    double lat = 0;
    ConvertWgsToTokyo(35, 139, 0, &lat, nullptr, nullptr);
    EXPECT_NEAR(lat, 34.996713687, 5e-10);
    // With no output to write there is nothing to compare; the call only has to return.
    ConvertTokyoToWgs(35, 139, 0, nullptr, nullptr, nullptr);
    ProjectOnSegment(35, 139, 36, 139, 35.5, 139.1, nullptr, nullptr);
    EXPECT_EQ(IntersectSegments(35, 139, 36, 140, 35, 140, 36, 139, nullptr, nullptr), 1);
}

TEST(GeodesyTest, DistanceIsZeroForCoincidentPoints)
{
    // A formula that divides by sin(sigma) would have 0/0 here, and the NaN would fail this exact
    // comparison.
    EXPECT_EQ(GeoDistance(35.123, 139.456, 35.123, 139.456), 0.0);
    // Same point written with another longitude: sin(sigma) is 0 as well.
    EXPECT_EQ(GeoDistance(35, 139, 35, 499), 0.0);
    // At the pole each longitude is the same point, but the cosine of 90 degrees is not exactly 0
    // in floating point, so a small tolerance is needed.
    EXPECT_NEAR(GeoDistance(90, 0, 90, 120), 0.0, 1e-6);
}

TEST(GeodesyTest, DirectionsTable)
{
    // Due west from 35 north is about 270.287 degrees: truncation gives 27028 where rounding would
    // give 27029. The last row crosses the 180th meridian and must equal the ordinary one-degree
    // step east, 8971.
    struct Case {
        GeoPair p;
        int expected;
    } cases[] = {
        { { 35, 139, 35, 139 }, 0 },
        { { 35, 139, 36, 139 }, 0 },
        { { 35, 139, 34, 139 }, 18000 },
        { { 0, 10, 0, 11 }, 9000 },
        { { 0, 10, 0, 9 }, 27000 },
        { { 35, 139, 35, 138 }, 27028 }, // truncated, not rounded
        { { 35, 179.5, 35, -179.5 }, 8971 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeoDirection(c.p.lat1, c.p.lon1, c.p.lat2, c.p.lon2), c.expected)
            << c.p.lat1 << "," << c.p.lon1 << " -> " << c.p.lat2 << "," << c.p.lon2;
    }
    // Converting a NaN to int is undefined in C++, so the function has to settle on 0 before any
    // such cast.
    EXPECT_EQ(GeoDirection(NAN, 139, 35, 139), 0);
}

TEST(GeodesyTest, NormalizeLongitudeTable)
{
    // The range is half open, from -180 up to but not including 180, so 180 itself becomes -180.
    // For example 540 less two turns is -180, and 3600000.25 less 10000 turns is 0.25.
    struct Case {
        double in, expected;
    } cases[] = {
        { 180, -180 },
        { -180, -180 },
        { 540, -180 },
        { -540, -180 },
        { 359.5, -0.5 },
        { -181, 179 },
        { 179.999, 179.999 },
        { 139.75, 139.75 },
        { 3600000.25, 0.25 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeLongitude(c.in), c.expected) << c.in;

    // Values far beyond any turn count end in range instead of looping for ever.
    double far = NormalizeLongitude(1e300);
    // Near 1e300 neighbouring doubles lie far more than 360 apart, so taking one turn off changes
    // nothing. The angle has no meaning left, and only the range can be checked.
    EXPECT_GE(far, -180.0);
    EXPECT_LT(far, 180.0);
    EXPECT_TRUE(std::isnan(NormalizeLongitude(INFINITY)));
    EXPECT_TRUE(std::isnan(NormalizeLongitude(NAN)));
}

// Two segments, a to b and c to d, each point as latitude and longitude. The two results differ on
// touching: SegmentsCross gives -1 only for a real crossing, while IntersectSegments also gives 1
// for a shared end or a T.
struct SegmentCase {
    const char* name;
    double a[2], b[2], c[2], d[2];
    int cross; // SegmentsCross
    int onBoth; // IntersectSegments
    // The point where the endless lines meet, also filled in when it lies outside the segments.
    // Parallel and collinear pairs give 0, 0.
    double lat, lon; // IntersectSegments point
};

TEST(GeodesyTest, SegmentPairsTable)
{
    // In the first tie row -900 plus two turns is -180, so the segment runs from (0, 0) to (10,
    // -180) and meets longitude -90 halfway, at latitude 5.
    const SegmentCase cases[] = {
        { "X", { 35, 139 }, { 36, 140 }, { 35, 140 }, { 36, 139 }, -1, 1, 35.5, 139.5 },
        { "shared end point", { 35, 139 }, { 36, 140 }, { 36, 140 }, { 37, 139 }, 0, 1, 36, 140 },
        { "T", { 35, 139 }, { 35, 141 }, { 35, 140 }, { 36, 140 }, 0, 1, 35, 140 },
        { "parallel", { 35, 139 }, { 36, 140 }, { 35, 139.5 }, { 36, 140.5 }, 0, 0, 0, 0 },
        { "collinear", { 35, 139 }, { 36, 140 }, { 35.5, 139.5 }, { 37, 141 }, 0, 0, 0, 0 },
        { "lines meet outside", { 35, 139 }, { 35, 140 }, { 36, 141 }, { 37, 141 }, 0, 0, 35, 141 },
        { "across 180", { 35, 179.5 }, { 36, -179.5 }, { 35, -179.5 }, { 36, 179.5 }, -1, 1, 35.5, -180 },
        { "across 180, second wrapped", { 35, 179.5 }, { 36, 180.5 }, { 35, -179.5 }, { 36, -180.5 }, -1, 1,
            35.5, -180 },
        // B two and a half turns away lands half a turn west (east) of A, as stepping
        // one turn at a time does; it used to land on the other side.
        { "B far west, half-turn tie", { 0, 0 }, { 10, -900 }, { -10, -90 }, { 20, -90 }, -1, 1, 5, -90 },
        { "B far east, half-turn tie", { 0, 0 }, { 10, 900 }, { -10, 90 }, { 20, 90 }, -1, 1, 5, 90 },
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SegmentsCross(c.a[0], c.a[1], c.b[0], c.b[1], c.c[0], c.c[1], c.d[0], c.d[1]), c.cross);
        // No row expects -1, so an output left unwritten shows up as a failure.
        double lat = -1, lon = -1;
        EXPECT_EQ(
            IntersectSegments(c.a[0], c.a[1], c.b[0], c.b[1], c.c[0], c.c[1], c.d[0], c.d[1], &lat, &lon),
            c.onBoth);
        EXPECT_NEAR(lat, c.lat, 1e-12);
        EXPECT_NEAR(lon, c.lon, 1e-12);
    }
}

TEST(GeodesyTest, SegmentFunctionsEndOnFarLongitudes)
{
    // Longitudes whole turns beyond precision must not keep the unwrapping going.
    const double far[] = { 1e300, -1e300, 1e20, 1e17, INFINITY, NAN };
    double lat = 0, lon = 0;
    for (double f : far) {
        SCOPED_TRACE(f);
        int cross = SegmentsCross(35, 139, 36, f, 35, f, 36, 139);
        // At 1e17 neighbouring doubles are 16 apart, so the angle is mostly rounding and either
        // answer is accepted. The two calls after this only have to return.
        EXPECT_TRUE(cross == 0 || cross == -1);
        IntersectSegments(35, 139, 36, f, 35, -f, 36, 139, &lat, &lon);
        ProjectOnSegment(35, f, 36, 139, 35.5, -f, &lat, &lon);
    }
    // A far value that is a whole number of turns away is still brought next to A.
    EXPECT_EQ(SegmentsCross(35, 139, 36, 140 + 360.0 * 1000, 35, 140, 36, 139), -1);
}

TEST(GeodesyTest, ProjectOnSegmentEndsAndFoot)
{
    double lat = 0, lon = 0;
    // A segment of no length has no direction to project on; dividing by its squared length would
    // be 0/0. The answer is A itself, exactly.
    ProjectOnSegment(35, 139, 35, 139, 35.2, 139.3, &lat, &lon);
    EXPECT_EQ(lat, 35);
    EXPECT_EQ(lon, 139);

    // P lies beyond B here and before A in the next call, so the foot is held at the nearer end.
    ProjectOnSegment(35, 139, 36, 140, 36.5, 140.7, &lat, &lon);
    EXPECT_NEAR(lat, 36, 1e-12);
    EXPECT_NEAR(lon, 140, 1e-12);
    ProjectOnSegment(35, 139, 36, 140, 34.2, 138.9, &lat, &lon);
    EXPECT_NEAR(lat, 35, 1e-12);
    EXPECT_NEAR(lon, 139, 1e-12);

    ProjectOnSegment(35, 139, 36, 139, 35.5, 139.3, &lat, &lon);
    EXPECT_NEAR(lat, 35.5, 1e-12);
    EXPECT_NEAR(lon, 139, 1e-12);
    // The foot keeps latitude 35 because a segment is straight in latitude and longitude; a great
    // circle between these ends would bulge north.
    ProjectOnSegment(35, 139, 35, 140, 35.3, 139.25, &lat, &lon);
    EXPECT_NEAR(lat, 35, 1e-12);
    EXPECT_NEAR(lon, 139.25, 1e-12);

    // A segment across the 180th meridian; the foot is normalised.
    ProjectOnSegment(35, 179.99, 35, -179.99, 35.001, 180.0, &lat, &lon);
    EXPECT_NEAR(lat, 35, 1e-12);
    EXPECT_NEAR(lon, -180, 1e-9);
}

TEST(GeodesyTest, ProjectOnSegmentIsTheNearestPoint)
{
    // A short diagonal street; the foot beside it is nearer to P than any other point on it.
    const double latA = 35.68, lonA = 139.76, latB = 35.6812, lonB = 139.7627;
    // At this latitude a degree of longitude is only about 0.82 of a degree of latitude in metres,
    // so a foot worked out in raw degrees would land in the wrong place on a diagonal.
    const double latP = 35.6811, lonP = 139.7610;
    double lat = 0, lon = 0;
    ProjectOnSegment(latA, lonA, latB, lonB, latP, lonP, &lat, &lon);
    double best = GeoDistance(latP, lonP, lat, lon);
    // 201 samples along a street of about 280 m, one every 1.4 m; the foot may lose to none of
    // them by more than a centimetre.
    for (int i = 0; i <= 200; ++i) {
        double s = i / 200.0;
        double d = GeoDistance(latP, lonP, latA + (latB - latA) * s, lonA + (lonB - lonA) * s);
        EXPECT_LE(best, d + 0.01) << "s=" << s;
    }
    // The foot must lie strictly inside, so this case exercises the projection and not the holding
    // at an end.
    EXPECT_GT(lat, latA);
    EXPECT_LT(lat, latB);
}

// Pairs across Japan, from a centimetre to the length of the country.
std::vector<GeoPair> JapanPairs()
{
    std::vector<GeoPair> pairs;
    const double starts[][2] = { { 24.34, 124.16 }, { 26.21, 127.68 }, { 33.59, 130.40 }, { 34.69, 135.50 },
        { 35.68, 139.77 }, { 38.27, 140.87 }, { 43.06, 141.35 }, { 45.41, 141.67 } };
    const double offsets[][2]
        = { { 1e-7, 1e-7 }, { 1e-5, -2e-5 }, { 0.0001, 0.0 }, { 0.0, 0.0002 }, { 0.003, -0.004 },
              { -0.05, 0.07 }, { 0.4, 0.9 }, { -1.3, 2.1 }, { 3.7, -4.2 }, { -9.0, 11.5 }, { 18.0, 16.0 } };
    // Eight starts with eleven offsets each make 88 pairs.
    for (const auto& s : starts)
        for (const auto& o : offsets)
            pairs.push_back({ s[0], s[1], s[0] + o[0], s[1] + o[1] });
    return pairs;
}

TEST(GeodesyTest, DistanceAgreesWithGeographicLib)
{
    // A missing tool fails the test instead of skipping it, so the comparison cannot drop out
    // unnoticed.
    if (!ToolExists("GeodSolve"))
        FAIL() << "GeodSolve not found: install the Debian package geographiclib-tools";
    const std::vector<GeoPair> pairs = JapanPairs();
    std::ostringstream input;
    // 17 significant digits carry a double through text unchanged; the default of 6 would lose the
    // smallest offsets.
    input.precision(17);
    for (const GeoPair& p : pairs)
        input << p.lat1 << ' ' << p.lon1 << ' ' << p.lat2 << ' ' << p.lon2 << '\n';
    // The map ellipsoid: a = 6378140 m, b/a = 0.9966471416431749.
    std::istringstream output(
        RunTool("GeodSolve -i -e 6378140 0.0033528583568251 -p 9", input.str(), "geod"));
    for (const GeoPair& p : pairs) {
        double azi1 = 0, azi2 = 0, s12 = -1;
        // Each answer has three numbers and only the distance is used. Once a read fails the later
        // ones would be out of step, so the test stops.
        ASSERT_TRUE(output >> azi1 >> azi2 >> s12) << "GeodSolve gave no answer";
        double d = GeoDistance(p.lat1, p.lon1, p.lat2, p.lon2);
        // The tolerance is 1 mm up to 500 m and two millionths of the distance beyond, for example
        // 2 m at 1000 km.
        EXPECT_NEAR(d, s12, std::max(0.001, 2e-6 * s12))
            << p.lat1 << "," << p.lon1 << " -> " << p.lat2 << "," << p.lon2;
    }
}

TEST(GeodesyTest, DatumConversionsAgreeWithProj)
{
    if (!ToolExists("cs2cs")) FAIL() << "cs2cs not found: install the Debian package proj-bin";
    // Tokyo-datum points across Honshu, from Aomori to Shimonoseki.
    const double points[][2] = { { 40.82, 140.74 }, { 39.70, 141.15 }, { 38.27, 140.87 }, { 37.92, 139.04 },
        { 36.65, 138.18 }, { 35.68, 139.77 }, { 34.97, 138.38 }, { 35.18, 136.91 }, { 36.56, 136.65 },
        { 34.69, 135.50 }, { 34.66, 133.92 }, { 35.47, 133.05 }, { 34.39, 132.46 }, { 33.96, 130.94 } };
    std::ostringstream input;
    input.precision(12);
    for (const auto& p : points)
        input << p[0] << ' ' << p[1] << '\n';
    std::istringstream output(RunTool("cs2cs -f %.10f EPSG:4301 EPSG:4326", input.str(), "datum"));
    for (const auto& p : points) {
        double wgsLat = 0, wgsLon = 0, h = 0;
        // The height is read only to keep the stream in step with the points.
        ASSERT_TRUE(output >> wgsLat >> wgsLon >> h) << "cs2cs gave no answer";
        double lat = 0, lon = 0;
        ConvertTokyoToWgs(p[0], p[1], 0, &lat, &lon, nullptr);
        // The datum shift itself is about 460 m by the worked values above, so a missing or
        // reversed shift cannot pass a limit of 10 m.
        EXPECT_LT(GeoDistance(lat, lon, wgsLat, wgsLon), 10.0) << "Tokyo to WGS at " << p[0] << "," << p[1];
        // Starts from the tool's own WGS point and not from the result above, so errors of the two
        // conversions cannot cancel out.
        ConvertWgsToTokyo(wgsLat, wgsLon, 0, &lat, &lon, nullptr);
        EXPECT_LT(GeoDistance(lat, lon, p[0], p[1]), 10.0) << "WGS to Tokyo at " << p[0] << "," << p[1];
    }
}

} // namespace
