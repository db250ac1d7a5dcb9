/*
 * Drives EstimationStep, the per-sample driver of offset learning, with hand-set module state and
 * checks when it restarts, saves or ends a run. The fixture starts the algorithm from a block with
 * a known learned offset and installs a callback that counts saves and keeps the last block.
 * Learning passes from mode 0 through mode 1 to mode 2, and temperature drift, a fall in grade or
 * a saturated sample can send it back. Tests write Module() fields directly to reach a late state
 * without feeding a whole run.
 */
#include "AmiEstimation.h"

#include "AmiExtreme.h"
#include "CompassAlgo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace amialgo;

namespace {

int g_callbacks = 0;
AmiParam g_handed {};

// Copies the block, so a test can compare what the callback was given with what the module holds
// afterwards.
int CountParam(AmiParam* p)
{
    ++g_callbacks;
    g_handed = *p;
    return 0;
}

class EstimationTest : public AlgoTest {
protected:
    void SetUp() override
    {
        AlgoTest::SetUp();
        g_callbacks = 0;
        // The offsets differ per axis and in sign, so that a cleared, swapped or reloaded record
        // can be told from the starting one.
        AmiParam p = NeutralParam();
        p.learned = AmiOffsetRecord { { 30, -40, 50 }, { 1, 2, 3 } };
        CompassAlgo_Init(&p);
        CompassAlgo_Start(20, 0);
        CompassAlgo_SetParamCallback(CountParam, 0);
    }

    // The defaults give a sample that does not count as saturated; passing 247 for mx makes it
    // one.
    static AmiRawSample Sample(int16_t temperature, uint16_t mx = 2048)
    {
        return AmiRawSample { { mx, 2048, 2048 }, { 2048, 2048, 3048 }, static_cast<uint16_t>(temperature) };
    }

    // Marks the four-point state so that a restart (which clears it) shows.
    static void Mark() { Module().fourPoint.pointCount = 2; }
    // Means something only after Mark(), since a count of 0 is also the normal state before the
    // first point.
    static bool Restarted() { return Module().fourPoint.pointCount == 0; }
};

} // namespace

TEST_F(EstimationTest, TemperatureAverageSettlesAndWatchesForDrift)
{
    // Each value is the old average plus the new reading, halved and truncated, starting from 0:
    // (0 + 516) / 2 = 258, then (258 + 516) / 2 = 387, then 903 / 2 = 451. Truncation makes it
    // stop at 515, one short of the input.
    const int16_t averages[] = { 258, 387, 451, 483, 499, 507, 511, 513, 514, 515, 515 };
    for (int i = 0; i < 11; ++i) {
        EXPECT_FALSE(Module().driver.established);
        EstimationStep(Sample(516), 3);
        EXPECT_EQ(Module().driver.tempAverage, averages[i]) << i;
    }
    EXPECT_TRUE(Module().driver.established);
    // A mode other than 0 is set so that the fall back to mode 0 is visible. The two readings that
    // follow lie 5 and 6 above the settled 515, and only the second one restarts.
    Module().driver.mode = 1;
    Mark();
    EstimationStep(Sample(520), 3);
    EXPECT_FALSE(Restarted());
    EstimationStep(Sample(521), 3);
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(Module().driver.mode, 0);
    EXPECT_FALSE(Module().driver.established);
}

TEST_F(EstimationTest, GradeDropsRestartTheMatchingMode)
{
    struct Case {
        uint8_t remembered, grade, mode;
        bool running, restarted;
        uint8_t modeAfter;
    };
    // The cases share one module, so each sets all the state it depends on. Grade 0 leads to mode
    // 0, grade 1 to mode 1 and grade 2 to mode 2, the last only when no run is active.
    for (Case c : {
             Case { 3, 1, 0, true, false, 0 }, // mode 0 already runs
             Case { 3, 0, 1, true, true, 0 }, Case { 3, 1, 2, true, true, 1 },
             Case { 3, 2, 2, true, false, 2 }, // a run is active
             Case { 3, 2, 2, false, true, 2 }, Case { 1, 3, 2, false, false, 2 }, // a rise only is remembered
         }) {
        Module().driver.rememberedGrade = c.remembered;
        Module().driver.mode = c.mode;
        Module().driver.running = c.running;
        // 999 is a marker: a mode-2 start overwrites it with the learned 30, while the other cases
        // leave the test to the point count.
        Module().extreme.saved.mag[0] = 999;
        Mark();
        EstimationStep(Sample(516), c.grade);
        // A mode-2 start reloads the extreme estimator's saved record from the block.
        bool restarted = c.modeAfter == 2 ? Module().extreme.saved.mag[0] == 30 : Restarted();
        EXPECT_EQ(restarted, c.restarted)
            << int(c.remembered) << "->" << int(c.grade) << " mode " << int(c.mode);
        EXPECT_EQ(Module().driver.mode, c.modeAfter);
        EXPECT_EQ(Module().driver.rememberedGrade, c.grade);
    }
}

TEST_F(EstimationTest, SaturatedSampleClearsTheLearnedOffsetEveryTime)
{
    Module().driver.mode = 2;
    for (int i = 1; i <= 2; ++i) {
        EstimationStep(Sample(516, 247), 3);
        EXPECT_EQ(g_callbacks, i);
        EXPECT_EQ(g_handed.learned.mag[0], 0);
        EXPECT_EQ(g_handed.learned.mag[2], 0);
        // Only the magnetic half of the record is cleared; the acceleration half keeps its 3.
        EXPECT_EQ(g_handed.learned.acc[2], 3);
        EXPECT_EQ(Module().param.learned.mag[1], 0);
        EXPECT_EQ(Module().driver.mode, 0);
        EXPECT_TRUE(Module().driver.running);
        // Mode 2 is put back so that the second saturated sample again has a mode to fall from.
        Module().driver.mode = 2;
    }
}

TEST_F(EstimationTest, DisabledEstimationIgnoresSaturationGradeAndTemperature)
{
    CompassAlgo_DisableEstimation();
    EstimationStep(Sample(516, 247), 0);
    EXPECT_EQ(g_callbacks, 0);
    EXPECT_EQ(Module().driver.tempCount, 0u);
    EXPECT_EQ(Module().driver.rememberedGrade, 3);
    CompassAlgo_EnableEstimation();
    EstimationStep(Sample(516), 3);
    EXPECT_EQ(Module().driver.tempCount, 1u);
}

TEST_F(EstimationTest, CompletingModeOneSavesTheOffsetAndMovesToExtremePoints)
{
    Module().driver.mode = 1;
    Module().fourPoint.stage = 3;
    // The last acceleration differs from the scaledAcc set below, so the step sees a moving device
    // and can finish from stage 3.
    Module().fourPoint.prevAcc = { 500, 0, 0 };
    Module().driver.store = AmiOffsetRecord { { 11, 22, 33 }, { 1, 2, 3 } };
    Module().smoothing.scaledAcc = { 0, 0, 1000 };
    EstimationStep(Sample(516), 3);
    EXPECT_EQ(g_callbacks, 1);
    EXPECT_EQ(g_handed.learned.mag[0], 11);
    EXPECT_EQ(g_handed.learned.mag[2], 33);
    EXPECT_EQ(Module().param.learned.mag[1], 22);
    EXPECT_EQ(Module().driver.mode, 2);
    EXPECT_EQ(Module().extreme.saved.mag[1], 22);

    // The first sample after an estimator reset fills all slots, so the last one shows that mode 2
    // now receives the corrected field.
    Module().smoothing.correctedMag = { 100, 200, 300 };
    EstimationStep(Sample(516), 3);
    EXPECT_EQ(Module().extreme.slots[11], (Vec3 { 100, 200, 300 }));
}

TEST_F(EstimationTest, CompletingModeTwoEndsTheLearning)
{
    Module().driver.mode = 2;
    ResetEstimator(Module().param.learned);
    std::mt19937 rng(tiv::test::Seed());
    for (int i = 0; i < 3000 && g_callbacks == 0; ++i) {
        Vec3 d = RandomDirection(rng);
        // Points on a sphere of radius 320.5 around (20.5, -10.5, 5.5). The halves keep the
        // truncated results 20, -10 and 5 clear of a whole-number edge.
        Module().smoothing.correctedMag = { 20.5 + 320.5 * d[0], -10.5 + 320.5 * d[1], 5.5 + 320.5 * d[2] };
        EstimationStep(Sample(516), 3);
    }
    ASSERT_EQ(g_callbacks, 1);
    EXPECT_FALSE(Module().driver.running);
    EXPECT_EQ(Module().grade.counter, 0u);
    EXPECT_EQ(CompassAlgo_IsBusy(), 0);
    // The centre found is added to the offset already learned, giving 50, -50 and 55.
    EXPECT_EQ(g_handed.learned.mag[0], 30 + 20);
    EXPECT_EQ(g_handed.learned.mag[1], -40 - 10);
    EXPECT_EQ(g_handed.learned.mag[2], 50 + 5);
    EXPECT_EQ(g_handed.magGain[1], 1000);
    // Nothing runs afterwards until something restarts the learning.
    Module().smoothing.correctedMag = { 500, 0, 0 };
    EstimationStep(Sample(516), 3);
    EXPECT_EQ(g_callbacks, 1);
}
