/*
 * Checks the compass algorithm through its C-style entry points and through the state that
 * Module() exposes. The fixture resets the module and the callback counters before each test, so
 * no order between tests matters. A typical test loads a neutral parameter block with
 * CompassAlgo_Init, sets modes or callbacks, feeds a raw sample to CompassAlgo_Process and then
 * compares the stored or returned result. The callbacks are plain functions that leave their
 * traces in file-level counters.
 */
#include "CompassAlgo.h"

#include "AmiAttitude.h"
#include "AmiConvert.h"
#include "AmiSaturation.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace amialgo;

namespace {

// Global because the callbacks are plain function pointers and carry no context; SetUp clears it
// for each test.
int g_params = 0;
int CountParam(AmiParam*)
{
    ++g_params;
    return 0;
}
// Leaves g_params alone, so a count that stands still shows that this callback has replaced
// CountParam.
int OtherParam(AmiParam*)
{
    return 0;
}

int g_results = 0;
int CountResult(const AmiResult*)
{
    ++g_results;
    return 0;
}

// -1 means that no event has arrived since SetUp.
int g_event = -1;
int RecordEvent(int event, const double*, const double*)
{
    g_event = event;
    return 0;
}

class CompassAlgoTest : public AlgoTest {
protected:
    void SetUp() override
    {
        // Resets the module first; the counters below belong to this file and the base class does
        // not know them.
        AlgoTest::SetUp();
        g_params = g_results = 0;
        g_event = -1;
    }

    static AmiRawSample Raw(uint16_t mx, uint16_t my, uint16_t mz, uint16_t temperature = 1000)
    {
        // With raw zeros of 2048 the fixed acceleration reads (100, -100, 952), a slightly tilted
        // device; the tests that compute an azimuth rely on these numbers.
        return AmiRawSample { { mx, my, mz }, { 2148, 1948, 3000 }, temperature };
    }
};

} // namespace

TEST_F(CompassAlgoTest, ModuleStartsEmptyAndCopiesTheBlock)
{
    const AmiParam zero {};
    EXPECT_EQ(std::memcmp(&Module().param, &zero, sizeof zero), 0);
    EXPECT_EQ(Module().period, 0);

    AmiParam mine = NeutralParam();
    EXPECT_EQ(CompassAlgo_Init(&mine), 0);
    // Changing the caller's block after Init must not reach the module, which still shows the gain
    // of 1000.
    mine.magGain[0] = 1234;
    EXPECT_EQ(Module().param.magGain[0], 1000);
    EXPECT_EQ(CompassAlgo_IsBusy(), 1);

    // A null block is accepted and clears the module's parameters back to zero.
    EXPECT_EQ(CompassAlgo_Init(nullptr), 0);
    EXPECT_EQ(std::memcmp(&Module().param, &zero, sizeof zero), 0);
}

TEST_F(CompassAlgoTest, NullArgumentsAreRefused)
{
    EXPECT_EQ(CompassAlgo_GetResult(nullptr), 1);
    EXPECT_EQ(CompassAlgo_GetRawSample(nullptr), 1);
    EXPECT_EQ(CompassAlgo_Process(nullptr), 1);
    EXPECT_EQ(CompassAlgo_SetAxisMap(nullptr), 1);
    EXPECT_EQ(CompassAlgo_SetPosition(nullptr), 1);
    EXPECT_EQ(CompassAlgo_SetChipReloadCallback(nullptr), 1);
    EXPECT_EQ(CompassAlgo_StartMeasurement(nullptr), 1);
    // Not a null case: 3 is a mode number that is refused.
    EXPECT_EQ(CompassAlgo_SetMode(3), 1);
}

TEST_F(CompassAlgoTest, NullParamCallbackKeepsThePreviousOne)
{
    AmiParam p = NeutralParam();
    CompassAlgo_Init(&p);
    EXPECT_EQ(CompassAlgo_SetParamCallback(CountParam, 0), 0);
    EXPECT_EQ(CompassAlgo_SetParamCallback(nullptr, 0), 1);
    // An x of 100 lies below the lower limit of 248, and a saturated sample makes Process call the
    // parameter callback. That call shows which callback is installed.
    AmiRawSample saturated = Raw(100, 2048, 2048);
    EXPECT_EQ(CompassAlgo_CheckRawSample(&saturated), 1);
    CompassAlgo_Process(&saturated);
    // Reaches 1 only if the refused null left CountParam in place.
    EXPECT_EQ(g_params, 1);
    CompassAlgo_SetParamCallback(OtherParam, 0);
    CompassAlgo_Process(&saturated);
    EXPECT_EQ(g_params, 1);
}

TEST_F(CompassAlgoTest, SaturationLimitsOfTheRawCheck)
{
    struct Case {
        uint16_t x, y, z;
        int saturated;
    };
    // The limits are 1800 either side of the raw zero 2048: 248 and 3848 still pass, 247 and 3849
    // do not. One axis outside is enough.
    for (Case c : { Case { 248, 2048, 3848, 0 }, Case { 247, 2048, 2048, 1 }, Case { 2048, 3849, 2048, 1 },
             Case { 2048, 2048, 0, 1 } }) {
        AmiRawSample raw = Raw(c.x, c.y, c.z);
        EXPECT_EQ(CompassAlgo_CheckRawSample(&raw), c.saturated) << c.x << " " << c.y << " " << c.z;
    }
}

TEST_F(CompassAlgoTest, ProcessRewritesTheTemperatureAndKeepsTheSample)
{
    AmiParam p = NeutralParam();
    CompassAlgo_Init(&p);
    CompassAlgo_Start(20, 0);
    // The expected values fit (4096 - in) / 6 truncated toward zero: 3096 / 6 = 516, and -904 / 6
    // gives -150, which the unsigned 16-bit field holds as 65386.
    for (auto [in, out] :
        { std::pair { 1000, 516 }, std::pair { 5000, 65536 - 150 }, std::pair { 4096, 0 } }) {
        AmiRawSample raw = Raw(2348, 2048, 1648, static_cast<uint16_t>(in));
        EXPECT_EQ(CompassAlgo_Process(&raw), 0);
        EXPECT_EQ(raw.temperature, out);
        AmiRawSample kept;
        CompassAlgo_GetRawSample(&kept);
        // The kept sample equals raw after the call, so it carries the rewritten temperature and
        // not the one passed in.
        EXPECT_EQ(std::memcmp(&kept, &raw, sizeof raw), 0);
    }
}

TEST_F(CompassAlgoTest, ResultIsStoredInDeviceUnitsAndHandedOutInHostUnits)
{
    AmiParam p = NeutralParam();
    CompassAlgo_Init(&p);
    CompassAlgo_Start(20, 0);
    CompassAlgo_SetMode(2);
    CompassAlgo_SetResultCallback(CountResult);
    AmiRawSample raw = Raw(2348, 2048, 1648);
    CompassAlgo_Process(&raw);
    EXPECT_EQ(g_results, 1);

    const AmiResult& stored = Module().lastResult;
    // The sample less its raw zeros: 2348 - 2048 = 300 and 1648 - 2048 = -400. Sensitivities and
    // gains of 1000 leave these values unscaled.
    Vec3 m { 300, 0, -400 }, g { 100, -100, 952 };
    EXPECT_EQ(stored.azimuth, AzimuthByCrossProducts(m, g));
    EXPECT_EQ(stored.levelAzimuth, AzimuthByLevelling(m, g));
    EXPECT_EQ(stored.accStatus, 3);

    AmiResult out;
    ASSERT_EQ(CompassAlgo_GetResult(&out), 0);
    // Only the copy handed out is converted: pitch and roll change sign, acceleration is
    // multiplied by 0.00981, and the smoothed field is divided by 10 with its sign turned, so 300
    // becomes -30. correctedMag and azimuth pass through unchanged.
    EXPECT_EQ(out.pitch, -stored.pitch);
    EXPECT_EQ(out.roll, -stored.roll);
    EXPECT_DOUBLE_EQ(out.smoothedAcc[2], 952 * 0.00981);
    EXPECT_DOUBLE_EQ(out.smoothedMag[0], -30);
    EXPECT_DOUBLE_EQ(out.smoothedMag[2], 40);
    EXPECT_EQ(out.correctedMag[0], 300);
    EXPECT_EQ(out.azimuth, stored.azimuth);
}

TEST_F(CompassAlgoTest, EachGetResultGradesTheFieldOnceMore)
{
    AmiParam p = NeutralParam();
    CompassAlgo_Init(&p);
    CompassAlgo_Start(20, 0);
    AmiRawSample raw = Raw(2348, 2048, 1648);
    CompassAlgo_Process(&raw);
    // Read after Process, so the difference below comes from the two GetResult calls alone.
    // Reading a result therefore changes module state.
    uint32_t counter = Module().grade.counter;
    AmiResult out;
    CompassAlgo_GetResult(&out);
    CompassAlgo_GetResult(&out);
    EXPECT_EQ(Module().grade.counter, counter + 2);
}

TEST_F(CompassAlgoTest, PositionSetsTheFieldModelWithinRange)
{
    AmiParam p = NeutralParam();
    CompassAlgo_Init(&p);
    CompassAlgo_SetMode(2);
    // Latitude comes first, up to 90 either way, then longitude, up to 180. One value out of range
    // refuses the pair and leaves the field model at its default.
    const double outside[][2] = { { 91, 0 }, { 0, -181 }, { -90.5, 10 } };
    for (auto& pos : outside)
        EXPECT_EQ(CompassAlgo_SetPosition(pos), 1);
    EXPECT_EQ(Module().field.intensity, kDefaultIntensity);

    const double tokyo[2] = { 35.68, 139.77 };
    ASSERT_EQ(CompassAlgo_SetPosition(tokyo), 0);
    double declination = Module().field.declination;
    EXPECT_GT(Module().field.inclination, 30);
    EXPECT_GT(Module().field.intensity, 250);
    EXPECT_LT(Module().field.intensity, 600);

    AmiRawSample raw = Raw(2348, 2048, 1648);
    CompassAlgo_Process(&raw);
    // Once a position is set, the stored azimuth includes the declination, on top of the angle
    // computed from the two vectors.
    EXPECT_DOUBLE_EQ(Module().lastResult.azimuth,
        AzimuthByCrossProducts({ 300, 0, -400 }, { 100, -100, 952 }) + declination);

    // The limits themselves are valid positions.
    const double corners[][2] = { { 90, 180 }, { -90, -180 } };
    for (auto& pos : corners)
        EXPECT_EQ(CompassAlgo_SetPosition(pos), 0);
    CompassAlgo_ResetPosition();
    EXPECT_EQ(Module().field.declination, 0);
    EXPECT_EQ(Module().field.intensity, kDefaultIntensity);
}

TEST_F(CompassAlgoTest, AxisMapEntryReplacesTheMapBytes)
{
    AmiParam p = NeutralParam();
    CompassAlgo_Init(&p);
    CompassAlgo_SetMode(2);
    // Read two bits per output axis from the top, 0x24 is 2, 1, 0, which swaps x and z; 0x05 has
    // the middle sign bit clear, which negates y. The input (300, 100, -400) thus becomes (-400,
    // -100, 300). The last two bytes equal the neutral acceleration map.
    const uint8_t map[4] = { 0x24, 0x05, 0x06, 0x07 };
    EXPECT_EQ(CompassAlgo_SetAxisMap(map), 0);
    AmiRawSample raw = Raw(2348, 2148, 1648);
    CompassAlgo_Process(&raw);
    EXPECT_EQ(Module().lastResult.correctedMag[0], -400);
    EXPECT_EQ(Module().lastResult.correctedMag[1], -100);
    EXPECT_EQ(Module().lastResult.correctedMag[2], 300);
}

TEST_F(CompassAlgoTest, MeasurementSuspendsLearningAndReportsOnce)
{
    AmiParam p = NeutralParam();
    CompassAlgo_Init(&p);
    CompassAlgo_Start(20, 0);
    ASSERT_EQ(CompassAlgo_StartMeasurement(RecordEvent), 0);
    // A second start is refused while the first measurement is running.
    EXPECT_EQ(CompassAlgo_StartMeasurement(RecordEvent), 1);
    AmiRawSample raw = Raw(2348, 2048, 1648);
    CompassAlgo_Process(&raw);
    // Temperature learning stands still during a measurement; the count moves again only after the
    // measurement has ended.
    EXPECT_EQ(Module().driver.tempCount, 0u);
    EXPECT_EQ(CompassAlgo_AbortMeasurement(), 0);
    EXPECT_EQ(g_event, COMPASS_MEASURE_ABORTED);
    // Abort and finish both need a running measurement, and the first abort has already ended it.
    EXPECT_EQ(CompassAlgo_AbortMeasurement(), 1);
    EXPECT_EQ(CompassAlgo_FinishMeasurement(), 1);

    // A still device over the whole window gives nothing to fit.
    CompassAlgo_StartMeasurement(RecordEvent);
    for (int i = 0; i < 120; ++i) {
        // Rebuilt on each pass because Process overwrites the temperature; reusing the sample
        // would feed the converted value back in.
        raw = Raw(2348, 2048, 1648);
        CompassAlgo_Process(&raw);
    }
    EXPECT_EQ(g_event, COMPASS_MEASURE_REJECTED);
    raw = Raw(2348, 2048, 1648);
    CompassAlgo_Process(&raw);
    EXPECT_EQ(Module().driver.tempCount, 1u);
}

TEST_F(CompassAlgoTest, SmoothingEntriesAndReservedOnesAnswerZero)
{
    EXPECT_EQ(CompassAlgo_SetMagSmoothing(0.05, 40), 0);
    // Windows outside the range are pulled to its ends: 40 becomes 25, and 1 becomes 2 below.
    EXPECT_EQ(Module().smoothing.magWindow, 25u);
    EXPECT_EQ(CompassAlgo_SetAccSmoothing(0.7, 1), 0);
    EXPECT_EQ(Module().smoothing.accWindow, 2u);
    EXPECT_EQ(CompassAlgo_Stop(), 0);
    EXPECT_EQ(CompassAlgo_Reserved1(1, 2), 0);
    EXPECT_EQ(CompassAlgo_Reserved2(3, 4), 0);
    // Mode is taken as 16 bits.
    EXPECT_EQ(CompassAlgo_SetMode(65536 + 2), 0);
    EXPECT_EQ(Module().smoothing.mode, 2);
}

namespace {

int g_reloads = 0;
int CountReload(AmiParam* p)
{
    ++g_reloads;
    // Written to show that the callback works on a copy; the test later finds the module's gain
    // still at 1000.
    p->magGain[0] = 1; // the copy only
    return 0;
}

} // namespace

TEST_F(CompassAlgoTest, SaturationCheckTellsTheReloadCallbackWithACopy)
{
    AmiParam p = NeutralParam();
    CompassAlgo_Init(&p);
    // The second sample sits on both limits, which still count as unsaturated.
    AmiRawSample saturated = Raw(2048, 3849, 2048), fine = Raw(248, 2048, 3848);
    EXPECT_EQ(amialgo::CheckMagSaturation(saturated), 1);
    // Without a reload callback, a saturated check leaves the parameters as they were.
    EXPECT_EQ(std::memcmp(&Module().param, &p, sizeof p), 0);
    ASSERT_EQ(CompassAlgo_SetChipReloadCallback(CountReload), 0);
    EXPECT_EQ(amialgo::CheckMagSaturation(fine), 0);
    EXPECT_EQ(amialgo::CheckMagSaturation(saturated), 1);
    // One call for the two checks made since registration: only the saturated sample triggers it.
    EXPECT_EQ(g_reloads, 1);
    EXPECT_EQ(Module().param.magGain[0], 1000);
}

TEST_F(CompassAlgoTest, WorldTableFollowsTheEarthsDipole)
{
    // Returns the field model by value, so an earlier result survives the next change of position.
    auto at = [](double lat, double lon) {
        const double pos[2] = { lat, lon };
        EXPECT_EQ(CompassAlgo_SetPosition(pos), 0);
        return Module().field;
    };
    FieldModel north = at(75, 10), equator = at(5, 10), south = at(-75, 10);
    EXPECT_GT(north.inclination, 60);
    EXPECT_LT(south.inclination, -60);
    EXPECT_LT(std::fabs(equator.inclination), 40);
    // A dipole is about twice as strong at the poles as at the equator.
    EXPECT_GT(north.intensity, 1.5 * equator.intensity);
    // Between two nodes the values lie between the nodes' values.
    FieldModel a = at(30, 130), b = at(40, 130), mid = at(35, 130);
    EXPECT_GT(mid.intensity, std::min(a.intensity, b.intensity));
    EXPECT_LT(mid.intensity, std::max(a.intensity, b.intensity));
    EXPECT_EQ(mid.position[0], 35);
}
