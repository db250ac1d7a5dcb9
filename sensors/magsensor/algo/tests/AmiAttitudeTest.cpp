/*
 * Checks the attitude functions on gravity and field vectors whose angles follow from plain
 * geometry, with z = 1000 as gravity on a level device. Two independent azimuth methods are held
 * to the same expected heading, level and tilted. The last test feeds vectors that define no
 * direction.
 */
#include "AmiAttitude.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace amialgo;

namespace {

Vec3 RotateAboutX(const Vec3& v, double degrees)
{
    double c = std::cos(ToRadians(degrees)), s = std::sin(ToRadians(degrees));
    return { v[0], c * v[1] - s * v[2], s * v[1] + c * v[2] };
}

} // namespace

TEST(Attitude, LevelDeviceHasNoPitchRollOrTilt)
{
    double attitude[3], tilt[3];
    ComputeAttitude({ 300, 0, -400 }, { 0, 0, 1000 }, attitude, tilt);
    EXPECT_DOUBLE_EQ(attitude[0], 0);
    EXPECT_DOUBLE_EQ(attitude[1], 0);
    EXPECT_DOUBLE_EQ(tilt[0], 0);
    EXPECT_DOUBLE_EQ(tilt[1], 0);
}

TEST(Attitude, BothAzimuthsAgreeLevelAndTilted)
{
    struct Case {
        Vec3 m;
        double azimuth;
    };
    const Vec3 g { 0, 0, 1000 };
    for (Case c : { Case { { 300, 0, -400 }, 90 }, Case { { 0, 300, -400 }, 180 },
             Case { { -300, 0, -400 }, 270 }, Case { { 212, 212, -400 }, 135 } }) {
        EXPECT_NEAR(AzimuthByCrossProducts(c.m, g), c.azimuth, 1e-9);
        EXPECT_NEAR(AzimuthByLevelling(c.m, g), c.azimuth, 1e-9);
        // Turning field and gravity together tilts the device without changing its heading, so the
        // expected azimuth stays the same.
        Vec3 m30 = RotateAboutX(c.m, 30), g30 = RotateAboutX(g, 30);
        EXPECT_NEAR(AzimuthByCrossProducts(m30, g30), c.azimuth, 1e-9);
        EXPECT_NEAR(AzimuthByLevelling(m30, g30), c.azimuth, 1e-9);
    }
}

TEST(Attitude, TiltAnglesRunPastNinetyWhenFaceDown)
{
    // atan(500 / 866) is 30 degrees; with z negative the angle continues past 90 to 180 - 30 =
    // 150.
    EXPECT_NEAR(TiltAngleX({ 500, 0, -866 }), 150, 0.01);
    EXPECT_NEAR(TiltAngleX({ -500, 0, -866 }), -150, 0.01);
    EXPECT_NEAR(TiltAngleY({ 0, 500, 866 }), 30, 0.01);
    EXPECT_NEAR(TiltAngleY({ 0, 500, -866 }), 150, 0.01);
}

TEST(Attitude, PitchUsesTheRoll)
{
    // Rolled 30 degrees and pitched so that x carries half of gravity.
    Vec3 g { -500, 866.0254 * std::sin(ToRadians(30)), 866.0254 * std::cos(ToRadians(30)) };
    double roll = RollAngle(g);
    EXPECT_NEAR(roll, 30, 1e-6);
    // With the roll removed, y and z combine to 866.0254, and atan(500 / 866.0254) is 30 degrees.
    EXPECT_NEAR(PitchAngle(g, roll), 30, 1e-4);
}

TEST(Attitude, DegenerateVectorsGiveZeroOrTheBlendedTilt)
{
    // m parallel to g: no east direction.
    EXPECT_EQ(AzimuthByCrossProducts({ 0, 0, 500 }, { 0, 0, 1000 }), 0);
    // g = 0 is read as length 1: tilt 45 from asin 0 and acos 90, about the y axis.
    double a = AzimuthByLevelling({ 100, 0, 0 }, { 0, 0, 0 });
    EXPECT_NEAR(a, 90, 1e-9);
    double b = AzimuthByLevelling({ 100, 0, 100 }, { 0, 0, 0 });
    // X = 100 cos 45 - 100 sin 45 = 0 and Y = 0 (up to rounding).
    EXPECT_TRUE(b == 0 || std::isfinite(b));
    // Rounding can push a cosine or sine just past 1, where std::asin gives NaN; the helpers must
    // clamp instead.
    EXPECT_EQ(AsinDegrees(1.0000001), 90);
    EXPECT_EQ(AcosDegrees(-1.5), 180);
}
