/*
 * Checks the mode-2 estimator, which gathers extreme and well-spread field vectors and fits an
 * ellipsoid to them for the offset and the gains relative to x. The small tests call
 * CollectExtremePoints and look at its slots and list; the others sweep a synthetic ellipsoid
 * through EstimateOffsetAndGain until it publishes. Results land in the parameter block (gains)
 * and the driver's store (offset). ResetEstimator has to follow any change of the learned record,
 * because the estimator works from its own saved copy.
 */
#include "AmiExtreme.h"

#include "AmiEstimation.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace amialgo;

namespace {

class ExtremeTest : public AlgoTest {
protected:
    void SetUp() override
    {
        AlgoTest::SetUp();
        Module().param = NeutralParam();
        Module().driver.running = true;
        Module().driver.mode = 2;
        ResetEstimator(Module().param.learned);
    }

    // Field vectors from directions all over the ellipsoid, until one publishes.
    int Sweep(const Vec3& centre, const Vec3& semi, int samples)
    {
        // Returns 1 as soon as a result is published, or 0 when the samples run out. Stopping
        // there matters, since further samples could act on the values just written.
        std::mt19937 rng(tiv::test::Seed());
        int published = 0;
        for (int i = 0; i < samples; ++i) {
            Vec3 d = RandomDirection(rng);
            Vec3 m { centre[0] + semi[0] * d[0], centre[1] + semi[1] * d[1], centre[2] + semi[2] * d[2] };
            published += EstimateOffsetAndGain(m);
            if (published) break;
        }
        return published;
    }
};

} // namespace

TEST_F(ExtremeTest, FirstSampleFillsEverySlot)
{
    CollectExtremePoints({ 10, 20, 30 });
    const ExtremeState& s = Module().extreme;
    for (int i = 0; i < kExtremeSlots; ++i)
        EXPECT_EQ(s.slots[i], (Vec3 { 10, 20, 30 }));
    // The diagonal trackers hold projections on 45-degree axes: here 7.07 - 14.14 = -7.07, and
    // 7.07 + 14.14 = 21.21 for the sum.
    EXPECT_DOUBLE_EQ(s.trackers[6], 0.707 * 10 - 0.707 * 20);
    EXPECT_DOUBLE_EQ(s.trackers[8], 0.707 * 10 + 0.707 * 20);
    EXPECT_EQ(s.count, 1u);
}

TEST_F(ExtremeTest, NotReadyUntilSpansAndSpreadPointsSuffice)
{
    // Wide spans but only six points in the list.
    const Vec3 pts[] = { { 300, 10, 10 }, { -300, 10, 10 }, { 10, 300, 10 }, { 10, -300, 10 },
        { 10, 10, 300 }, { 10, 10, -300 } };
    // Holds the answer of the last call only, when all six points are in and each axis spans 600.
    int ready = 0;
    for (const Vec3& p : pts)
        ready = CollectExtremePoints(p);
    EXPECT_EQ(ready, 0);
}

TEST_F(ExtremeTest, FullListKeepsReplacingTheLastEntry)
{
    // A grid of 10 by 6 points, 100 apart, wide enough for all of them to enter the list and fill
    // it.
    for (int i = 0; i < kSpreadListSize; ++i)
        CollectExtremePoints({ 100.0 * (i % 10) + 1, 100.0 * (i / 10) + 1, 1 });
    ASSERT_EQ(Module().extreme.count, 60u);
    Vec3 before = Module().extreme.list[58];
    // Both points are far from the grid and from each other. The second takes index 59 from the
    // first, and index 58 stays as it was.
    CollectExtremePoints({ 5000, 5000, 5000 });
    CollectExtremePoints({ -5000, 5000, 5000 });
    EXPECT_EQ(Module().extreme.count, 60u);
    EXPECT_EQ(Module().extreme.list[58], before);
    EXPECT_EQ(Module().extreme.list[59], (Vec3 { -5000, 5000, 5000 }));
}

TEST_F(ExtremeTest, GainsFromSemiAxesWithinLimitsArePublished)
{
    struct Case {
        double semiY;
        int published;
        int16_t gainY;
    };
    // The gain is 1000 times the truncated semi-axis over that of x: 450 / 300 gives 1500 and is
    // accepted, 460 / 300 gives 1533 and is refused, leaving 1000 in place, and 330 / 300 gives
    // 1100.
    for (Case c : { Case { 450.5, 1, 1500 }, Case { 460.5, 0, 1000 }, Case { 330.5, 1, 1100 } }) {
        // Restores the neutral block, so that a gain published by one case is not the starting
        // gain of the next. The learned record is then changed, which is why the estimator is
        // reset once more.
        SetUp();
        Module().param.learned = AmiOffsetRecord { { 3, 4, 5 }, { 7, 8, 9 } };
        ResetEstimator(Module().param.learned);
        int published = Sweep({ 50.5, -30.5, 20.5 }, { 300.5, c.semiY, 300.5 }, 3000);
        EXPECT_EQ(published, c.published) << c.semiY;
        EXPECT_EQ(Module().param.magGain[0], 1000);
        EXPECT_EQ(Module().param.magGain[1], c.gainY) << c.semiY;
        if (c.published) {
            const AmiOffsetRecord& store = Module().driver.store;
            // For a semi-axis of 450 the y offset checked below is (4 - 30) * 300 / 450 = -17.3,
            // stored as -17; x has no such factor because its gain is the reference.
            EXPECT_EQ(store.mag[0], 3 + 50);
            // The y offset is rescaled by the gain change r_x / r_y.
            EXPECT_EQ(store.mag[1], static_cast<int16_t>((4 - 30) * 1000.0 / 1000 * 300 / int(c.semiY)));
            EXPECT_EQ(store.mag[2], 5 + 20);
            EXPECT_EQ(store.acc[0], 7);
        }
    }
}

TEST_F(ExtremeTest, ZeroGainXIsReadAsNeutral)
{
    // With 0 used as it stands, the gains scaled from x would be lost; the results must equal
    // those of a gain of 1000.
    Module().param.magGain[0] = 0;
    ASSERT_EQ(Sweep({ 50.5, -30.5, 20.5 }, { 300.5, 330.5, 300.5 }, 3000), 1);
    EXPECT_EQ(Module().param.magGain[0], 1000);
    EXPECT_EQ(Module().param.magGain[1], 1100);
    EXPECT_EQ(Module().driver.store.mag[0], 50);
}

TEST_F(ExtremeTest, OffsetsAreMappedBackToSensorAxes)
{
    // x from sensor y, y from sensor x with its sign flipped, z kept.
    Module().param.magAxisMap = 0x12;
    // All three semi-axes are equal in the sweep below, so no gain change mixes into the offsets
    // and only the mapping is tested.
    Module().param.magAxisSigns = 0x05;
    ResetEstimator(Module().param.learned);
    // In sensor axes the centre is (50.5, -30.5, 20.5); in mapped axes (-30.5, -50.5, 20.5).
    ASSERT_EQ(Sweep({ 50.5, -30.5, 20.5 }, { 310.5, 310.5, 310.5 }, 3000), 1);
    EXPECT_EQ(Module().driver.store.mag[0], 50);
    EXPECT_EQ(Module().driver.store.mag[1], -30);
    EXPECT_EQ(Module().driver.store.mag[2], 20);
}
