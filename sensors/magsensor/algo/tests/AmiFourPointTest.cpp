/*
 * Tests the four-point run of modes 0 and 1, which picks field vectors while the device moves,
 * puts a sphere through four of them and adds its centre to the driver's store once the fit is
 * confirmed. FourPointStep is called directly with an acceleration and a field vector and returns
 * nonzero when the run completes. A point has to pass a chain of gates: motion, spacing, triangle
 * angles and, for the fourth, distance from the plane of the first three. Feed keeps the motion
 * gate open, so that a test can look at the geometry alone.
 */
#include "AmiFourPoint.h"

#include "AmiEstimation.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace amialgo;

namespace {

class FourPointTest : public AlgoTest {
protected:
    void StartRun(uint8_t mode, uint16_t period = 20)
    {
        // The period goes in before the start, because a run takes its time limit from the period
        // in force when it begins.
        Module().period = period;
        StartEstimation(mode);
    }

    // Alternates the acceleration so that every sample passes the motion gate.
    int Feed(const Vec3& m)
    {
        // The x acceleration switches between 300 and 0, so two successive samples always differ
        // by 300. Mixing in direct FourPointStep calls would break this alternation.
        m_moving = !m_moving;
        return FourPointStep(Vec3 { m_moving ? 300.0 : 0.0, 0, 1000 }, m);
    }

    static Vec3 OnSphere(const Vec3& centre, double radius, double azimuth, double elevation)
    {
        double a = ToRadians(azimuth), e = ToRadians(elevation);
        return { centre[0] + radius * std::cos(e) * std::cos(a),
            centre[1] + radius * std::cos(e) * std::sin(a), centre[2] + radius * std::sin(e) };
    }

    bool m_moving = false;
};

} // namespace

TEST_F(FourPointTest, SettingsFollowModeAndRunIntensity)
{
    StartRun(0);
    Feed({ 0, 0, 0 });
    // A reference into the module, so it follows later restarts.
    const FourPointSettings& s = Module().fourPoint.settings;
    // Half the run intensity of 466.257 in mode 0; mode 1 below uses six tenths of it, 279.75.
    EXPECT_NEAR(s.spacing, 233.13, 0.01);
    EXPECT_NEAR(s.planeDistance, 466.257347195 * 40 / 100, 1e-9);
    EXPECT_EQ(s.maxAngle, 120);
    EXPECT_FALSE(s.improvementTest);
    RestartEstimation(1);
    Feed({ 0, 0, 0 });
    EXPECT_NEAR(Module().fourPoint.settings.spacing, 279.75, 0.01);
    EXPECT_TRUE(Module().fourPoint.settings.improvementTest);
    // The run intensity is clamped to 250..500.
    Module().field.intensity = 100;
    RestartEstimation(0);
    Feed({ 0, 0, 0 });
    // 100 is raised to 250, and half of that is 125.
    EXPECT_DOUBLE_EQ(Module().fourPoint.settings.spacing, 125);
}

TEST_F(FourPointTest, StillDeviceNeverAdvances)
{
    StartRun(0);
    for (int i = 0; i < 400; ++i) {
        // Each axis moves by 20 or 40 between samples, too little for the motion gate, while the
        // field directions are spread widely enough to be useful points.
        double wobble = (i % 3) * 20.0;
        EXPECT_EQ(
            FourPointStep(Vec3 { wobble, -wobble, 1000 }, OnSphere({}, 400, i * 47.0, i * 13.0 - 60)), 0);
    }
    EXPECT_EQ(Module().fourPoint.stage, 0);
    EXPECT_LE(Module().fourPoint.pointCount, 1);
}

TEST_F(FourPointTest, FourthPointOnThePlaneIsRefused)
{
    StartRun(0);
    // The three points span the plane z = 0, with sides of 566, 566 and 800 and angles of 90, 45
    // and 45 degrees, so spacing and angle gates pass.
    Feed({ 400, 0, 0 });
    Feed({ 0, 400, 0 });
    Feed({ -400, 0, 0 });
    ASSERT_EQ(Module().fourPoint.pointCount, 3);
    // Lies in that plane, at distance 0 where mode 0 asks for 186.5. The point after it is 400
    // away and completes the set, which moves the run to stage 1.
    Feed({ 0, -400, 0 });
    EXPECT_EQ(Module().fourPoint.pointCount, 3);
    Feed({ 0, 0, 400 });
    EXPECT_EQ(Module().fourPoint.pointCount, 4);
    EXPECT_EQ(Module().fourPoint.stage, 1);
}

TEST_F(FourPointTest, TriangleAngleLimitDependsOnMode)
{
    const Vec3 p0 { 0, 0, 0 }, p1 { 300, 0, 0 };
    // Two sides of 300 enclose 100 degrees, leaving 40 at each other corner: allowed by a limit of
    // 120, refused by 95. The last point, (150, 260, 0), gives a nearly equilateral triangle that
    // passes both.
    Vec3 x { 300 * std::cos(ToRadians(100)), 300 * std::sin(ToRadians(100)), 0 };
    EXPECT_TRUE(TriangleAnglesOk(p0, p1, x, 120));
    EXPECT_FALSE(TriangleAnglesOk(p0, p1, x, 95));
    EXPECT_TRUE(TriangleAnglesOk(p0, p1, { 150, 260, 0 }, 95));
}

TEST_F(FourPointTest, PlaneDistanceOfDegeneratePlaneUsesUnitNormal)
{
    EXPECT_NEAR(PlaneDistance({ 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 5, 5, 7 }), 7, 1e-12);
    // Three points on a line: the normal is zero and its length read as 1.
    EXPECT_EQ(PlaneDistance({ 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 5, 5, 7 }), 0);
}

TEST_F(FourPointTest, TimeLimitStartsTheRunOverOnlyWithAPeriod)
{
    StartRun(0, 20);
    // The acceleration is constant from here on, so no further point is taken and the count of 1
    // shows whether the run has been started over.
    FourPointStep({ 300, 0, 1000 }, { 400, 0, 0 });
    for (int i = 1; i < 501; ++i)
        FourPointStep({ 300, 0, 1000 }, { 0, 0, 0 });
    EXPECT_EQ(Module().fourPoint.sampleCount, 501u);
    EXPECT_EQ(Module().fourPoint.pointCount, 1);
    // The 502nd sample starts the run over and counts as its first.
    FourPointStep({ 300, 0, 1000 }, { 0, 0, 0 });
    EXPECT_EQ(Module().fourPoint.sampleCount, 1u);
    EXPECT_EQ(Module().fourPoint.pointCount, 0);

    // A run started before the first CompassAlgo_Start has period 0: no limit.
    StartRun(0, 0);
    RestartEstimation(0);
    FourPointStep({ 0, 0, 1000 }, { 400, 0, 0 });
    for (int i = 0; i < 2000; ++i)
        FourPointStep({ 0, 0, 1000 }, { 0, 0, 0 });
    EXPECT_EQ(Module().fourPoint.pointCount, 1);
}

namespace {

// Runs a full four-point run on points of a sphere around centre and returns the samples it took.
int RunToCompletion(const std::function<int(const Vec3&)>& feed, const Vec3& centre)
{
    // Azimuth and elevation in degrees. The first three form a level equilateral triangle with
    // sides of 606, and the fourth stands 350 * sin(70) = 329 above it, so the set passes the
    // mode-0 gates.
    const double dirs[][2]
        = { { 0, 0 }, { 120, 0 }, { 240, 0 }, { 60, 70 }, { 0, 0 }, { 180, -40 }, { 90, 10 } };
    int n = 0;
    for (int round = 0; round < 10; ++round) {
        for (auto& d : dirs) {
            double a = ToRadians(d[0]), e = ToRadians(d[1]);
            Vec3 m { centre[0] + 350 * std::cos(e) * std::cos(a), centre[1] + 350 * std::cos(e) * std::sin(a),
                centre[2] + 350 * std::sin(e) };
            ++n;
            if (feed(m)) return n;
        }
    }
    // Ten rounds of seven samples, 70 in all, went by without completion.
    return -1;
}

} // namespace

TEST_F(FourPointTest, ConfirmedFitAddsTheCentreToTheStore)
{
    Module().param.learned = AmiOffsetRecord { { 5, 6, 7 }, { 1, 2, 3 } };
    StartRun(0);
    // Fractions are cut toward zero, not rounded: -80.7 becomes -80, so the stored y is 6 - 80 =
    // -74.
    const Vec3 centre { 120.4, -80.7, 60.2 };
    int n = RunToCompletion([&](const Vec3& m) { return Feed(m); }, centre);
    ASSERT_GT(n, 0);
    const AmiOffsetRecord& store = Module().driver.store;
    EXPECT_EQ(store.mag[0], 5 + 120);
    EXPECT_EQ(store.mag[1], 6 - 80);
    EXPECT_EQ(store.mag[2], 7 + 60);
    EXPECT_EQ(store.acc[2], 3);
    EXPECT_EQ(Module().fourPoint.stage, 0);
}

TEST_F(FourPointTest, ModeZeroAcceptsAFitThatMakesNothingSteadier)
{
    // The centre found truncates to 0, so taking it off makes the magnitude no
    // steadier: mode 0 completes all the same, mode 1 starts over each time.
    StartRun(0);
    int n = RunToCompletion([&](const Vec3& m) { return Feed(m); }, { 0.4, 0, 0 });
    EXPECT_GT(n, 0);

    // The same points now meet the improvement test, which mode 0 leaves off.
    RestartEstimation(1);
    n = RunToCompletion([&](const Vec3& m) { return Feed(m); }, { 0.4, 0, 0 });
    EXPECT_EQ(n, -1);
}
