/*
 * Checks the field grade, from 3 (steady) down to 0, that UpdateFieldGrade derives from how much
 * the field magnitude varies over differing directions. Each call may add an entry to a history;
 * the spread of its magnitudes is averaged in a ring, and the average decides the grade. The
 * sample counter and the period turn samples into time, so the fixture sets the period before it
 * resets the grade.
 */
#include "AmiGrade.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace amialgo;

namespace {

class GradeTest : public AlgoTest {
protected:
    void SetUp() override
    {
        AlgoTest::SetUp();
        Module().period = 20;
        // Every test starts from an empty history and a counter of 0, on which the exact counter
        // values below rely.
        ResetFieldGrade();
    }

    // Direction i of a fan in the horizontal plane, far enough apart to be kept.
    static Vec3 Fan(int i, double magnitude)
    {
        double a = ToRadians(i * 37.0);
        return { magnitude * std::cos(a), magnitude * std::sin(a), 0 };
    }
};

} // namespace

TEST_F(GradeTest, FreshStartGradesThree)
{
    // The magnitudes already differ by 200, but four samples are too few to lower the starting
    // grade.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(UpdateFieldGrade(Fan(i, 300 + 200 * (i % 2))), 3);
    EXPECT_EQ(FieldHistorySpread(), 0);
}

TEST_F(GradeTest, SpreadOfMagnitudesSetsTheGrade)
{
    struct Case {
        double low, high, spread;
        uint8_t grade;
    };
    // The spread is the difference of the magnitudes over 600: (360 - 300) / 600 = 0.1. The
    // largest value, 1500, stays below the strong-field level, which would empty the history.
    for (Case c : { Case { 300, 360, 0.1, 2 }, Case { 300, 600, 0.5, 1 }, Case { 300, 1500, 2.0, 0 },
             Case { 300, 305, 5.0 / 600, 3 } }) {
        ResetFieldGrade();
        uint8_t grade = 0;
        // 16 samples per mean update at 20 ms; 11 updates fill the ring of 10.
        for (int i = 0; i < 200; ++i)
            grade = UpdateFieldGrade(Fan(i, i % 2 ? c.high : c.low));
        EXPECT_NEAR(Module().grade.spread, c.spread, 1e-12) << c.high;
        EXPECT_EQ(grade, c.grade) << c.high;
        EXPECT_EQ(FieldGrade(), c.grade);
    }
}

TEST_F(GradeTest, DeviceAtRestAddsNoEntriesAndRestartsAfterFifteenSeconds)
{
    UpdateFieldGrade({ 300, 0, 0 });
    // The direction never changes, so the 20 units of difference in magnitude do not earn a second
    // entry.
    for (int i = 1; i < 750; ++i)
        UpdateFieldGrade({ 300 + (i % 2) * 20.0, 0, 0 });
    EXPECT_EQ(Module().grade.count, 1u);
    EXPECT_EQ(Module().grade.history[0].counter, 0u);
    // 750 samples x 20 ms = 15000 ms since the only push.
    UpdateFieldGrade({ 300, 0, 0 });
    // The old entry is dropped and the current sample becomes the only one, carrying its own
    // counter of 750.
    EXPECT_EQ(Module().grade.count, 1u);
    EXPECT_EQ(Module().grade.history[0].counter, 750u);
}

TEST_F(GradeTest, MeanAbovePiIsStoredAsPi)
{
    // Set by hand to a value above pi, so that the stored mean shows the cap.
    Module().grade.spread = 4;
    Module().grade.counter = 100;
    EXPECT_EQ(UpdateFieldGrade({ 300, 0, 0 }), 0);
    EXPECT_EQ(Module().grade.mean, kPi);
}

TEST_F(GradeTest, StrongFieldEmptiesTheHistoryUntilItDrops)
{
    for (int i = 0; i < 6; ++i)
        UpdateFieldGrade(Fan(i, 300));
    // Six equal magnitudes are all kept, because an entry is judged by its direction.
    ASSERT_EQ(Module().grade.count, 6u);
    UpdateFieldGrade({ 1801, 0, 0 });
    EXPECT_TRUE(Module().grade.strong);
    EXPECT_EQ(Module().grade.count, 0u);
    UpdateFieldGrade({ 0, 1850, 0 });
    EXPECT_EQ(Module().grade.count, 0u);
    // The sample that ends the strong state is itself recorded, hence a count of 1 and not 0.
    UpdateFieldGrade({ 0, 1799, 0 });
    EXPECT_FALSE(Module().grade.strong);
    EXPECT_EQ(Module().grade.count, 1u);
}

TEST_F(GradeTest, ResetStartsOverAndClearHistoryOnlyEmptiesEntries)
{
    UpdateFieldGrade({ 1900, 0, 0 });
    // Forty samples cover more than one mean update of 16 samples, so there is a mean for the
    // reset to clear.
    for (int i = 0; i < 40; ++i)
        UpdateFieldGrade(Fan(i, 300 + 100 * (i % 2)));
    ResetFieldGrade();
    EXPECT_EQ(Module().grade.counter, 0u);
    EXPECT_EQ(Module().grade.count, 0u);
    EXPECT_EQ(Module().grade.mean, 0);
    UpdateFieldGrade(Fan(0, 300));
    UpdateFieldGrade(Fan(1, 300));
    uint32_t counter = Module().grade.counter;
    ClearFieldHistory();
    EXPECT_EQ(Module().grade.count, 0u);
    EXPECT_EQ(Module().grade.counter, counter);
}
