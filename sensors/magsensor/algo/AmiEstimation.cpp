/*
 * Watches every sample for saturation, a falling grade and temperature drift, and restarts offset
 * learning when one of them calls for it. A completed run moves the mode from 0 to 1 to 2 and then
 * stops. The working offset lives in the driver's store: it is seeded from the learned block when
 * mode 0 or 1 starts, changed by the estimators and copied back into the block at each completion.
 */
#include "AmiEstimation.h"

#include "AmiConvert.h"
#include "AmiExtreme.h"
#include "AmiFourPoint.h"
#include "AmiGrade.h"
#include "AmiMeasurement.h"
#include "AmiSaturation.h"
#include "AmiState.h"

#include <cstdlib>

namespace amialgo {

namespace {

constexpr uint32_t kTemperatureSamples = 10;
constexpr int kTemperatureDrift = 5;

DriverState& Driver()
{
    return Module().driver;
}

void HandToHost(AmiParam& copy)
{
    // The callback gets a pointer to the caller's local copy, valid only during the call.
    SetParam(copy);
    if (AmiParamCallback callback = Module().paramCallback) callback(&copy);
}

void OnSaturation()
{
    AmiParam copy = Module().param;
    for (int16_t& v : copy.learned.mag)
        v = 0;
    // The zeroed block goes in first, since the restart seeds the store from the learned offset.
    HandToHost(copy);
    ResetSmoothing();
    RestartEstimation(0);
}

void OnGrade(uint8_t g)
{
    DriverState& d = Driver();
    if (g == d.rememberedGrade) return;
    // Only a fall can restart: grade 0 interrupts modes 1 and 2, grade 1 interrupts mode 2, and
    // grade 2 starts a run only when none is active.
    if (g < d.rememberedGrade) {
        if (g == 0 && (d.mode > 0 || !d.running))
            RestartEstimation(0);
        else if (g == 1 && (d.mode > 1 || !d.running))
            RestartEstimation(1);
        else if (g == 2 && !d.running)
            RestartEstimation(2);
    }
    d.rememberedGrade = g;
}

void OnTemperature(int16_t t)
{
    DriverState& d = Driver();
    if (!d.established) {
        // Each sample halves the gap to t: a steady 400 gives 200, 300, 350 and so on, reaching
        // 399 when the 11th sample establishes the average.
        d.tempAverage = static_cast<int16_t>((t + d.tempAverage) / 2);
        ++d.tempCount;
        if (d.tempCount > kTemperatureSamples) d.established = true;
    }
    if (d.established && std::abs(t - d.tempAverage) > kTemperatureDrift) {
        d.established = false;
        RestartEstimation(0);
    }
}

int RunEstimator()
{
    if (Driver().mode == 2) return EstimateOffsetAndGain(CorrectedMag());
    return FourPointStep(ScaledAcc(), CorrectedMag());
}

void OnRunCompleted()
{
    DriverState& d = Driver();
    if (d.mode < 2) {
        ++d.mode;
    } else {
        ResetFieldGrade();
        d.running = false;
    }
    AmiParam copy = Module().param;
    for (int k = 0; k < 3; ++k)
        copy.learned.mag[k] = d.store.mag[k];
    SetParam(copy);
    ResetEstimator(d.store);
    ResetSmoothing();
    ClearFieldHistory();
    if (AmiParamCallback callback = Module().paramCallback) callback(&copy);
}

} // namespace

int StartEstimation(uint8_t mode)
{
    DriverState& d = Driver();
    if (d.running) return 1;
    d.mode = mode;
    if (mode == 2) {
        d.running = true;
        ResetEstimator(Module().param.learned);
    } else {
        d.store = Module().param.learned;
        d.runPeriod = Module().period;
        d.runIntensity = Module().field.intensity;
        // ResetFourPoint also sets running, so both branches leave a run active.
        ResetFourPoint();
    }
    return 0;
}

int RestartEstimation(uint8_t mode)
{
    Driver().running = false;
    return StartEstimation(mode);
}

void ResetEstimationDriver()
{
    DriverState& d = Driver();
    d.tempCount = 0;
    d.tempAverage = 0;
    d.established = false;
    d.rememberedGrade = 3;
    d.running = false;
    d.mode = 0;
    d.store = AmiOffsetRecord {};
}

void EstimationStep(const AmiRawSample& raw, uint8_t grade)
{
    // A measurement run suspends the learning.
    if (!MeasurementActive()) {
        if (Driver().estimationOn) {
            if (CheckMagSaturation(raw)) OnSaturation();
            OnGrade(grade);
            OnTemperature(static_cast<int16_t>(raw.temperature));
        }
        if (Driver().running && RunEstimator() == 1) OnRunCompleted();
    }
    MeasurementStep();
}

} // namespace amialgo
