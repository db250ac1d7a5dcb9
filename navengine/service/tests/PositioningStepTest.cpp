// The positioning step on the virtual clock, a sample at a time, with fixes of the test's
// GPS library or of the simulated phone.
#include "PositioningTestSupport.h"

#include "ToolRun.h"

#include "phonesim.h"

#include <cmath>
#include <sstream>

namespace nve::test {

namespace {

// Outside Japan: no declination.
constexpr double kNorthLat = 46.5, kNorthLon = 140.0;
constexpr double kTownLat = 35.6899, kTownLon = 139.6917;

bool Finite(const NavData& d)
{
    const PositionRecord* records[] = { &d.InitialPosition, &d.Gps, &d.SpeedDr, &d.StepDr, &d.SpeedHybrid,
        &d.StepHybrid, &d.MmGps, &d.MmTrack[0], &d.MmTrack[1], &d.MmTrack[2], &d.MmTrack[3] };
    for (const PositionRecord* r : records)
        if (!std::isfinite(r->Latitude) || !std::isfinite(r->Longitude) || !std::isfinite(r->Accuracy)
            || !std::isfinite(r->Distance))
            return false;
    return true;
}

TEST_F(PositioningTest, FirstCallIsSilentAndTheSecondSetsTheOrigin)
{
    StartPositioning();
    SetFix(kNorthLat, kNorthLon);
    Sample(9000);
    EXPECT_TRUE(g_records.empty()) << "the first call after a start";
    const NavData& d = Sample(9000);
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(d.InitialPosition.Latitude, kNorthLat);
    EXPECT_EQ(d.InitialPosition.Longitude, kNorthLon);
    EXPECT_EQ(d.StepDr.Latitude, kNorthLat);
    EXPECT_EQ(d.MmTrack[3].Longitude, kNorthLon);
    EXPECT_EQ(d.GpsUpdated, 1);
    EXPECT_EQ(d.ElapsedMs, 0);
    EXPECT_EQ(d.TrueHeading, 9000) << "no declination at 46.5 N";
}

// A fix after another: trusted fixes move Gps and put the hybrids onto it.
TEST_F(PositioningTest, GpsTrustAtTheSatelliteAndPdopBounds)
{
    struct Case {
        int satellitesBefore, qualityBefore;
        int satellites;
        double pdop;
        int quality;
        bool trusted;
    } cases[] = {
        { 2, 1, 4, 9.0, 1, true }, // the first usable fix after a poor one
        { 4, 0, 3, 9.0, 1, true },
        { 4, 1, 4, 9.0, 1, false },
        { 5, 1, 5, 4.9, 1, true },
        { 5, 1, 5, 5.0, 1, false },
        { 5, 1, 9, 1.0, 0, false }, // no quality
        { 1, 1, 2, 1.0, 1, false },
    };
    for (const Case& c : cases) {
        StartPositioning();
        SetFix(kNorthLat, kNorthLon, 8);
        Sample(0);
        Sample(0); // the origin
        SetFix(kNorthLat + 0.001, kNorthLon, c.satellitesBefore, 9.0, c.qualityBefore);
        Sample(0);
        SetFix(kNorthLat + 0.002, kNorthLon, c.satellites, c.pdop, c.quality);
        const NavData& d = Sample(0);
        const bool moved = d.Gps.Latitude == kNorthLat + 0.002;
        EXPECT_EQ(moved, c.trusted) << c.satellitesBefore << "/" << c.qualityBefore << " then "
                                    << c.satellites << " pdop " << c.pdop << " quality " << c.quality;
        EXPECT_EQ(d.GpsUpdated, 1);
        if (c.trusted) {
            EXPECT_EQ(d.Gps.Accuracy, 0);
            EXPECT_EQ(d.SpeedHybrid.Latitude, d.Gps.Latitude);
            EXPECT_EQ(d.StepHybrid.Accuracy, 0);
        }
    }
}

// The phone's accuracy against the two trust radii (50 and 200 m): trusted puts the
// hybrids onto the position, usable pulls them, untrusted leaves them.
TEST_F(PositioningTest, PhoneAccuracyAgainstTheTrustRadii)
{
    struct Case {
        double accuracy;
        int kind;
    } cases[] = { { 49.9, 2 }, { 50, 1 }, { 199.9, 1 }, { 200, 0 } };
    for (const Case& c : cases) {
        tiv::SetPhonePosition(kNorthLat, kNorthLon, 10);
        StartPositioning(kGpsPhone);
        Sample(0);
        Sample(0);
        tiv::SetPhonePosition(kNorthLat + 0.001, kNorthLon, c.accuracy);
        ASSERT_TRUE(RunUntil([&] { return Sample(0).Phone.Accuracy == c.accuracy; })) << c.accuracy;
        const NavData& d = g_records.back();
        EXPECT_EQ(d.Gps.Accuracy, c.accuracy);
        const double hybridToGps
            = GeoDistance(d.SpeedHybrid.Latitude, d.SpeedHybrid.Longitude, d.Gps.Latitude, d.Gps.Longitude);
        if (c.kind == 2) {
            EXPECT_EQ(hybridToGps, 0) << c.accuracy;
        }
        if (c.kind == 1) {
            EXPECT_EQ(d.SpeedHybrid.Accuracy, c.accuracy);
            // Pulled by 10 / (10 + accuracy) of the way.
            EXPECT_NEAR(hybridToGps, 111.2 * c.accuracy / (10 + c.accuracy), 1.0) << c.accuracy;
        }
        if (c.kind == 0) {
            EXPECT_EQ(d.SpeedHybrid.Latitude, kNorthLat) << c.accuracy;
        }
    }
}

// A phone of accuracy 0 with a GPS trust radius of 0 is only usable: the pull of a hybrid
// whose accuracy is 0 too puts it onto the position.
TEST_F(PositioningTest, PullWithoutAccuraciesGoesOntoTheFix)
{
    tiv::SetPhonePosition(kNorthLat, kNorthLon, 0);
    CNavEngineApp& e = StartPositioning(kGpsPhone);
    ASSERT_EQ(e.SetThresholdOfAccuracy(0, 200), kOk);
    Sample(0);
    Sample(0);
    tiv::SetPhonePosition(kNorthLat + 0.001, kNorthLon, 0);
    ASSERT_TRUE(RunUntil([&] { return Sample(0).Phone.Latitude == kNorthLat + 0.001; }));
    const NavData& d = g_records.back();
    EXPECT_TRUE(Finite(d));
    EXPECT_EQ(d.SpeedHybrid.Latitude, kNorthLat + 0.001);
    EXPECT_EQ(d.StepHybrid.Longitude, kNorthLon);
}

TEST_F(PositioningTest, StepsAndWalkingAdvanceTheTracks)
{
    StartPositioning();
    SetFix(kNorthLat, kNorthLon);
    Sample(9000, 0, 10);
    Sample(9000, 0, 10);
    // A walking sample after one that was not: 2.5 s at 1000 mm/s.
    NavData d = Sample(9000, 1, 10);
    EXPECT_DOUBLE_EQ(d.SpeedDr.Distance, 2.5);
    EXPECT_EQ(d.StepDr.Distance, 0);
    // Three steps at the 600 mm stride, along the mean of the headings since the last count.
    Sample(8000, 1, 10);
    d = Sample(10000, 1, 13);
    EXPECT_NEAR(d.StepDr.Distance, 1.8, 1e-9);
    EXPECT_EQ(d.StepCount, 3);
    const double along = GeoDistance(kNorthLat, kNorthLon, d.StepDr.Latitude, d.StepDr.Longitude);
    EXPECT_NEAR(along, 1.8, 0.01);
    EXPECT_NEAR(GeoDirection(kNorthLat, kNorthLon, d.StepDr.Latitude, d.StepDr.Longitude), 9000, 5);
    EXPECT_NEAR(d.StepDr.Accuracy, 0.18, 1e-9) << "10 % of the distance";
    // The walking sample 20 ms after a walking one.
    EXPECT_NEAR(d.SpeedDr.Distance, 2.54, 1e-9);
}

TEST_F(PositioningTest, HeadingsAndTheDeclination)
{
    struct Case {
        double latitude, longitude;
        int heading, trueHeading;
    } cases[] = {
        { 36.67, 138.0, 35990, 35240 }, // a declination of 7.50 degrees
        { 36.67, 138.0, 500, 35750 },
        { kTownLat, kTownLon, 9000, 8308 },
        { 46.5, 140.0, 35990, 35990 }, // outside the bounds
        { 46.0, 154.0, 9000, 8426 }, // the corner is inside
        { 19.99, 140.0, 9000, 9000 },
    };
    for (const Case& c : cases) {
        StartPositioning();
        SetFix(c.latitude, c.longitude);
        Sample(c.heading);
        const NavData& d = Sample(c.heading);
        EXPECT_EQ(d.MagneticHeading, c.heading);
        EXPECT_EQ(d.TrueHeading, c.trueHeading) << c.latitude << "," << c.longitude;
    }
}

TEST_F(PositioningTest, MagneticDeclinationFormula)
{
    EXPECT_NEAR(MagneticDeclination(37, 138), 7.6190333, 1e-9);
    EXPECT_NEAR(MagneticDeclination(kTownLat, kTownLon), 6.9223, 1e-4);
    EXPECT_NEAR(MagneticDeclination(20, 122), 1.2406, 1e-4);
}

TEST_F(PositioningTest, WithoutMatchingTheSnappedGpsIsTheGps)
{
    StartPositioning();
    SetFix(kNorthLat, kNorthLon);
    Sample(0);
    Sample(0);
    SetFix(kNorthLat + 0.001, kNorthLon + 0.001);
    const NavData& d = Sample(0);
    EXPECT_EQ(d.MmGps.Latitude, d.Gps.Latitude);
    EXPECT_EQ(d.MmGps.Longitude, d.Gps.Longitude);
    EXPECT_EQ(d.MmGpsState, 0);
}

// A failing library keeps the last fix; a fix with values that are no position is never
// trusted; the record stays finite.
TEST_F(PositioningTest, BadFixesKeepThePosition)
{
    StartPositioning();
    SetFix(kNorthLat, kNorthLon);
    Sample(0);
    Sample(0);
    g_gpsFails = true;
    EXPECT_EQ(Sample(0).Gps.Latitude, kNorthLat);
    g_gpsFails = false;
    for (double bad : { double(NAN), double(INFINITY), 1e300 }) {
        SetFix(bad, kNorthLon);
        const NavData& d = Sample(0);
        EXPECT_EQ(d.Gps.Latitude, kNorthLat);
        EXPECT_TRUE(Finite(d));
    }
}

// A track dead-reckoned over 400 steps of 0.6 m ends where GeographicLib's direct geodesic
// from the origin along the heading ends, within 0.5 % of the distance.
TEST_F(PositioningTest, DeadReckoningAgreesWithTheDirectGeodesic)
{
    if (!ToolExists("GeodSolve"))
        FAIL() << "GeodSolve not found: install the Debian package geographiclib-tools";
    struct Case {
        double latitude, longitude;
        int heading;
    } cases[]
        = { { 46.5, 140.0, 4500 }, { 46.5, 140.0, 20000 }, { 60.0, 10.0, 9000 }, { -33.9, 151.2, 31000 } };
    std::ostringstream input;
    input.precision(17);
    std::vector<NavData> ends;
    for (const Case& c : cases) {
        StartPositioning();
        SetFix(c.latitude, c.longitude);
        Sample(c.heading, 1, 0);
        Sample(c.heading, 1, 0);
        for (int i = 1; i <= 400; ++i)
            Sample(c.heading, 1, i);
        ends.push_back(g_records.back());
        input << c.latitude << ' ' << c.longitude << ' ' << c.heading / 100.0 << ' ' << 240.0 << '\n';
    }
    std::istringstream output(RunTool("GeodSolve -p 9", input.str(), "dead_reckoning"));
    for (std::size_t i = 0; i < ends.size(); ++i) {
        double lat = 0, lon = 0, azimuth = 0;
        ASSERT_TRUE(output >> lat >> lon >> azimuth) << "GeodSolve gave no answer";
        EXPECT_NEAR(ends[i].StepDr.Distance, 240.0, 1e-6);
        EXPECT_LT(GeoDistance(ends[i].StepDr.Latitude, ends[i].StepDr.Longitude, lat, lon), 0.005 * 240)
            << cases[i].latitude << "," << cases[i].longitude << " heading " << cases[i].heading;
    }
}

// The heading from the GPS course: fixes that bring their course walk north, then east. A step
// that finds no new fix keeps the last course, where the movement since a point far behind
// would point between the two roads.
TEST_F(PositioningTest, AStepWithoutANewFixKeepsTheLastCourse)
{
    StartPositioning(kGpsSatfix, kSensorGpsOnly);
    double lat = kNorthLat, lon = kNorthLon;
    const auto walk = [&](double north, double east, int course) {
        lat += north / 111000.0;
        lon += east / 76600.0;
        SetFix(lat, lon);
        g_gps.sentenceMask |= kGpsSentenceRmc;
        g_gps.course = g_gps.magneticCourse = course;
        return Sample(0);
    };
    walk(0, 0, 0);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(walk(5, 0, 0).TrueHeading, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(walk(0, 5, 9000).TrueHeading, 9000);
    for (int i = 0; i < 8; ++i) {
        const NavData& d = Sample(0); // the same fix again
        EXPECT_EQ(d.GpsUpdated, 0);
        EXPECT_EQ(d.TrueHeading, 9000) << "step " << i;
        EXPECT_EQ(d.MagneticHeading, 9000) << "step " << i;
    }
    // Fixes without a course: the movement over the last steps gives it.
    for (int i = 0; i < 8; ++i) {
        lat += 5 / 111000.0;
        SetFix(lat, lon);
        Sample(0);
    }
    EXPECT_NEAR(Sample(0).TrueHeading, 0, 1) << "the course of the movement, kept";
}

// A running receiver that answers no new data keeps the previous fix and course, though the
// record it copies already holds a newer one: the walker's heading does not turn.
TEST_F(PositioningTest, NoNewDataKeepsThePreviousFixAndCourse)
{
    StartPositioning(kGpsSatfix, kSensorGpsOnly);
    double lat = kNorthLat;
    for (int i = 0; i < 15; ++i) {
        lat += 5 / 111000.0;
        SetFix(lat, kNorthLon);
        g_gps.sentenceMask |= kGpsSentenceRmc;
        g_gps.course = g_gps.magneticCourse = 0;
        Sample(0);
    }
    const NavData before = Sample(0);
    SetFix(lat - 20 / 111000.0, kNorthLon + 20 / 76600.0, 4, 6.0);
    g_gps.sentenceMask |= kGpsSentenceRmc;
    g_gps.course = g_gps.magneticCourse = 18000;
    g_gps.speed = 3000;
    g_gpsFails = true;
    for (int i = 0; i < 8; ++i) {
        const NavData& d = Sample(0);
        EXPECT_EQ(d.Gps.Latitude, before.Gps.Latitude) << "step " << i;
        EXPECT_EQ(d.Gps.Longitude, before.Gps.Longitude) << "step " << i;
        EXPECT_EQ(d.Fix.SatellitesUsed, before.Fix.SatellitesUsed) << "step " << i;
        EXPECT_EQ(d.Fix.Speed, before.Fix.Speed) << "step " << i;
        EXPECT_EQ(d.GpsUpdated, 0) << "step " << i;
        EXPECT_EQ(d.TrueHeading, 0) << "step " << i;
        EXPECT_EQ(d.MagneticHeading, 0) << "step " << i;
    }
    g_gpsFails = false;
    EXPECT_EQ(Sample(0).GpsUpdated, 1) << "taken once it is told";
}

// NVE_InitLocation moves every track, the raw and the snapped, to the position.
TEST_F(PositioningTest, InitLocationResetsEveryTrack)
{
    CNavEngineApp& e = StartPositioning();
    SetFix(kNorthLat, kNorthLon);
    Sample(9000);
    Sample(9000);
    Sample(9000, 1, 5);
    EXPECT_EQ(e.InitLocation(35.0, 179.5 + 1.0, 0), kOk);
    NavData d {};
    e.GetData(&d);
    EXPECT_EQ(d.InitialPosition.Longitude, -179.5);
    EXPECT_EQ(d.StepDr.Longitude, -179.5);
    EXPECT_EQ(d.MmTrack[1].Latitude, 35.0);
    EXPECT_EQ(d.StepCount, 0);
}

} // namespace

} // namespace nve::test
