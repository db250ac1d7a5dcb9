/*
 * Tests the path from raw counts to corrected and smoothed vectors, then the axis mapping. The
 * conversion tests start from a neutral parameter block in the module state and change only the
 * fields they examine. Because smoothing remembers earlier samples, successive conversions within
 * a test act as one sample stream, and their order matters. The mapping tests need no module state
 * and check the forward maps against their inverses.
 */
#include "AmiConvert.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace amialgo;

namespace {

class ConvertTest : public AlgoTest {
protected:
    void SetUp() override
    {
        AlgoTest::SetUp();
        // Set after the base set-up, so that every test starts with this block. Under it a count
        // of 2148 converts to 100.
        Module().param = NeutralParam();
    }

    // Each call also advances the smoothing state, so it counts as one more sample of the stream.
    Vec3 Convert(const AmiRawSample& raw, Vec3* acc = nullptr)
    {
        double m[3] = {}, a[3] = {};
        EXPECT_EQ(ConvertSample(raw, m, a), 0);
        if (acc) *acc = { a[0], a[1], a[2] };
        return { m[0], m[1], m[2] };
    }

    // The default acceleration is a level device: x and y at mid-scale 2048, z 1000 counts above
    // it.
    static AmiRawSample Raw(
        uint16_t mx, uint16_t my, uint16_t mz, uint16_t ax = 2048, uint16_t ay = 2048, uint16_t az = 3048)
    {
        return AmiRawSample { { mx, my, mz }, { ax, ay, az }, 0 };
    }
};

} // namespace

TEST_F(ConvertTest, MissingOutputIsRefused)
{
    double m[3];
    EXPECT_EQ(ConvertSample(Raw(2048, 2048, 2048), m, nullptr), 1);
    EXPECT_EQ(ConvertSample(Raw(2048, 2048, 2048), nullptr, m), 1);
}

TEST_F(ConvertTest, CalibrationGainSkewAndOffsetsInOrder)
{
    AmiParam& p = Module().param;
    // Counts are scaled by 1000 / sensitivity after the zero is taken off: y is (2100 - 2000) *
    // 1000 / 500 = 200, and z is (2000 - 2100) * 1000 / 2000 = -50.
    p.magSensitivity[1] = 500;
    p.magSensitivity[2] = 2000;
    p.magRawZero[1] = 2000;
    p.magRawZero[2] = 2100;
    p.magInterference[2] = 127 + 100; // x from y
    p.magGain[1] = 2000;
    p.magGain[2] = 0; // read as 1000
    p.learned = AmiOffsetRecord { { 10, -20, 5 }, { 5, 0, 0 } };
    p.accSkew = 50;
    SetSmoothingMode(2);

    Vec3 acc;
    // Scaled: (300, 200, -50); x less (200 / 500) * 100 * 1000 / 1000 = 40 from y.
    Vec3 m = Convert(Raw(2348, 2100, 2000, 2148, 1948, 3048), &acc);
    EXPECT_DOUBLE_EQ(ScaledMag()[0], 300);
    EXPECT_DOUBLE_EQ(ScaledMag()[1], 200);
    EXPECT_DOUBLE_EQ(ScaledMag()[2], -50);
    EXPECT_DOUBLE_EQ(m[0], 260 - 10);
    // The gain of 2000 halves y from 200 to 100, then the offset of -20 is subtracted. The 40
    // taken from x came from y before this gain.
    EXPECT_DOUBLE_EQ(m[1], 100 + 20);
    EXPECT_DOUBLE_EQ(m[2], -50 - 5);
    // Skew 0.05 from the unskewed values, then the offset.
    EXPECT_DOUBLE_EQ(acc[0], 100 + 0.05 * -100 - 5);
    // Uses x = 100 from before its own skew, giving -105; the already skewed 95 would give
    // -104.75.
    EXPECT_DOUBLE_EQ(acc[1], -100 - 0.05 * 100);
    EXPECT_DOUBLE_EQ(acc[2], 1000);
    EXPECT_EQ(CorrectedMag(), m);
    EXPECT_EQ(CorrectedAcc(), acc);
}

TEST_F(ConvertTest, ZeroSensitivityLeavesTheVectorZeroButSubtractsTheOffset)
{
    Module().param.magSensitivity[2] = 0;
    Module().param.learned.mag[0] = 7;
    SetSmoothingMode(2);
    Vec3 m = Convert(Raw(2348, 2100, 2000));
    // One zero sensitivity clears all three axes, although x and y alone would have read 300 and
    // 52.
    EXPECT_EQ(m, (Vec3 { -7, 0, 0 }));
}

TEST_F(ConvertTest, LowPassPassesTheFirstSampleThenBlends)
{
    SetSmoothingMode(0);
    Vec3 first = Convert(Raw(2148, 2048, 2048));
    EXPECT_DOUBLE_EQ(first[0], 100);
    Vec3 second = Convert(Raw(2248, 2048, 2048));
    // The new sample has weight 0.3 and the previous output 0.7: 60 + 70 = 130.
    EXPECT_DOUBLE_EQ(second[0], 200 * 0.3 + 100 * (1 - 0.3));
}

TEST_F(ConvertTest, RunningMeanFollowsAStepOverItsWindow)
{
    ASSERT_EQ(Module().smoothing.mode, 1);
    Vec3 m;
    for (int i = 0; i < 3; ++i)
        m = Convert(Raw(2148, 2048, 2048));
    EXPECT_DOUBLE_EQ(m[0], 100);
    double previous = m[0];
    // With weight 0.3 and a window of 25, 60 samples are enough for the old level to leave the
    // mean and for the low-pass remainder to drop below 0.001.
    for (int i = 0; i < 60; ++i) {
        m = Convert(Raw(2348, 2048, 2048));
        EXPECT_GE(m[0], previous);
        previous = m[0];
    }
    EXPECT_NEAR(m[0], 300, 1e-3);
}

TEST_F(ConvertTest, SmoothingSettersClampAndRestartBothVectors)
{
    struct Case {
        double weight;
        uint32_t window;
        double storedWeight;
        uint32_t storedWindow;
    };
    // A weight that is not a number would poison every later output: it takes the lower limit.
    for (Case c : { Case { 0.05, 40, 0.1, 25 }, Case { 0.7, 1, 0.5, 2 }, Case { 0.2, 10, 0.2, 10 },
             Case { std::nan(""), 10, 0.1, 10 } }) {
        // Fills the smoothing state first; without a sample the checks for a cleared state would
        // prove nothing.
        Convert(Raw(2148, 2048, 2048));
        SetMagSmoothing(c.weight, c.window);
        EXPECT_DOUBLE_EQ(Module().smoothing.magWeight, c.storedWeight);
        EXPECT_EQ(Module().smoothing.magWindow, c.storedWindow);
        EXPECT_FALSE(Module().smoothing.seeded);
        // The magnetic setter must clear the acceleration means too. Axis 2 is the one to check,
        // as the default sample has 1000 there and 0 on the others.
        EXPECT_EQ(Module().smoothing.accMean[2].sum, 0);
    }
    SetAccSmoothing(0.9, 100);
    EXPECT_DOUBLE_EQ(Module().smoothing.accWeight, 0.5);
    EXPECT_EQ(Module().smoothing.accWindow, 25u);
}

TEST_F(ConvertTest, SmoothingModeClearsMeansOnlyWhenEnteringModeOne)
{
    EXPECT_EQ(SetSmoothingMode(3), 1);
    EXPECT_EQ(SetSmoothingMode(-1), 1);
    SetSmoothingMode(1);
    Convert(Raw(2148, 2048, 2048));
    ASSERT_NE(Module().smoothing.magMean[0].sum, 0);
    // Setting mode 1 while already in it is no entry, so the running means carry on.
    EXPECT_EQ(SetSmoothingMode(1), 0);
    EXPECT_NE(Module().smoothing.magMean[0].sum, 0);
    SetSmoothingMode(0);
    Convert(Raw(2148, 2048, 2048));
    // Mode 0 leaves the old sums in place; they are cleared only on the way back into mode 1, so
    // stale samples cannot enter the new mean.
    EXPECT_NE(Module().smoothing.magMean[0].sum, 0);
    SetSmoothingMode(1);
    EXPECT_EQ(Module().smoothing.magMean[0].sum, 0);
}

TEST(AxisMapping, MapsBySourceIndexAndSignBits)
{
    struct Case {
        uint8_t map, signs;
        Vec3 expected;
    };
    const Vec3 in { 1, 2, 3 };
    // Two bits per output axis, first axis highest, name the source: 0x24 is 10 01 00, so the
    // outputs take inputs 3, 2, 1. A clear sign bit negates: 0x05 is 101, which turns only the
    // middle one.
    for (Case c : { Case { 0x24, 0x05, { 3, -2, 1 } }, Case { 0x06, 0x07, { 1, 2, 3 } },
             Case { 0x06, 0x00, { -1, -2, -3 } }, Case { 0x12, 0x06, { 2, 1, -3 } },
             // Repeated or out-of-range source indexes read as the identity map.
             Case { 0x00, 0x07, { 1, 2, 3 } }, Case { 0x3F, 0x05, { 1, -2, 3 } } }) {
        EXPECT_EQ(MapAxes(in, c.map, c.signs), c.expected) << std::hex << int(c.map);
    }
}

TEST(AxisMapping, InverseMappingsUndoTheForwardOnes)
{
    const int16_t in[3] = { 11, -22, 33 };
    // These are all six orders of the source indexes 0, 1, 2; with the eight sign patterns every
    // valid mapping is covered.
    for (uint8_t map : { 0x06, 0x09, 0x12, 0x18, 0x21, 0x24 }) {
        for (uint8_t signs = 0; signs < 8; ++signs) {
            Vec3 mapped = MapAxes(Vec3 { 11, -22, 33 }, map, signs);
            // The mapped values are whole numbers within 16 bits, so the casts lose nothing.
            int16_t forward[3] = { int16_t(mapped[0]), int16_t(mapped[1]), int16_t(mapped[2]) };
            int16_t back[3];
            MapInverseSigned(forward, map, signs, back);
            EXPECT_EQ(back[0], 11);
            EXPECT_EQ(back[1], -22);
            EXPECT_EQ(back[2], 33);
        }
        int16_t plain[3], back[3];
        MapForward(in, map, plain);
        MapInverse(plain, map, back);
        EXPECT_EQ(back[0], 11);
        EXPECT_EQ(back[2], 33);
    }
}
