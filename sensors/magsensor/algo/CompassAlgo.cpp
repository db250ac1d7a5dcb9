// Entry points and the per-sample pipeline of the compass algorithm.
#include "CompassAlgo.h"

#include "AmiAttitude.h"
#include "AmiConvert.h"
#include "AmiEstimation.h"
#include "AmiFieldModel.h"
#include "AmiGrade.h"
#include "AmiMeasurement.h"
#include "AmiSaturation.h"
#include "AmiState.h"

#include <cstring>

using namespace amialgo;

namespace {

void CopyVector(const Vec3& v, double* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = v[k];
}

} // namespace

int CompassAlgo_Init(const AmiParam* param)
{
    ModuleState& s = Module();
    std::memset(&s.param, 0, sizeof s.param);
    ResetSmoothingDefaults();
    std::memset(&s.lastResult, 0, sizeof s.lastResult);
    ResetEstimationDriver();
    ResetFieldModel();
    // Copied after the memset above, which would otherwise wipe it, and before estimation starts.
    // Null leaves the block as the resets left it.
    if (param) s.param = *param;
    return StartEstimation(0);
}

int CompassAlgo_Start(unsigned int periodMs, int)
{
    // Only the low 16 bits are kept: 65546 is stored as 10.
    Module().period = static_cast<uint16_t>(periodMs);
    ResetFieldGrade();
    StartEstimation(0);
    return 0;
}

int CompassAlgo_SetMode(int mode)
{
    return SetSmoothingMode(static_cast<int16_t>(mode));
}

int CompassAlgo_SetParamCallback(AmiParamCallback callback, int)
{
    if (!callback) return 1;
    Module().paramCallback = callback;
    return 0;
}

int CompassAlgo_CheckRawSample(const AmiRawSample* sample)
{
    if (!sample) return 0;
    // Only tests the sample; the chip-reload callback is not called on this path.
    return IsMagSaturated(*sample);
}

int CompassAlgo_Process(AmiRawSample* sample)
{
    if (!sample) return 1;
    ModuleState& s = Module();
    // The conversion is made in the caller's record, so passing the same record twice converts it
    // twice: 2296 becomes 300, then 632.
    sample->temperature = static_cast<uint16_t>((4096 - sample->temperature) / 6);
    s.lastRaw = *sample;

    double mag[3] = {}, acc[3] = {};
    // On failure the last result stays as it was and no result callback runs, but the raw sample
    // has already been stored.
    if (int rc = ConvertSample(*sample, mag, acc)) return rc;

    AmiResult r;
    std::memset(&r, 0, sizeof r);
    // The corrected vectors are read back after ConvertSample, which refreshes them, and are then
    // turned to the device axes.
    Vec3 correctedMag = MapMagAxes(CorrectedMag(), s.param);
    CopyVector(correctedMag, r.correctedMag);
    CopyVector(MapAccAxes(CorrectedAcc(), s.param), r.correctedAcc);
    uint8_t grade = UpdateFieldGrade(correctedMag);
    r.attitudeGrade = grade;
    r.magGrade = grade;
    r.accStatus = 3;

    // Runs after the conversion, so an offset changed here reaches the output vectors from the
    // next sample on.
    EstimationStep(*sample, grade);

    Vec3 smoothedMag = MapMagAxes(Vec3 { mag[0], mag[1], mag[2] }, s.param);
    Vec3 smoothedAcc = MapAccAxes(Vec3 { acc[0], acc[1], acc[2] }, s.param);
    CopyVector(smoothedMag, r.smoothedMag);
    CopyVector(smoothedAcc, r.smoothedAcc);
    double attitude[3], tilt[3];
    // Attitude is computed from the smoothed, axis-mapped vectors, not from the corrected ones
    // that were graded above.
    ComputeAttitude(smoothedMag, smoothedAcc, attitude, tilt);
    r.pitch = attitude[0];
    r.roll = attitude[1];
    // Declination turns the magnetic azimuth into one from true north. levelAzimuth below is
    // stored without it.
    r.azimuth = attitude[2] + s.field.declination;
    r.xTilt = tilt[0];
    r.yTilt = tilt[1];
    r.levelAzimuth = tilt[2];

    s.lastResult = r;
    // The pointer is to the module's own record, which the next sample overwrites; a callback that
    // needs the values later must copy them.
    if (s.resultCallback) s.resultCallback(&s.lastResult);
    return 0;
}

int CompassAlgo_GetResult(AmiResult* result)
{
    if (!result) return 1;
    // The unit and sign changes below are made on a copy, so repeated calls do not scale the
    // stored result again.
    AmiResult r = Module().lastResult;
    r.pitch = -r.pitch;
    r.roll = -r.roll;
    for (int k = 0; k < 3; ++k) {
        // Acceleration goes from thousandths of g to m/s^2: 1000 becomes 9.81. The magnetic values
        // are scaled by -0.1, so 300 becomes -30.
        r.smoothedAcc[k] *= 0.00981;
        r.smoothedMag[k] = r.smoothedMag[k] * 0.1 * -1;
    }
    // Only the returned copy takes this new grade; the stored result keeps the one from Process.
    r.magGrade = UpdateFieldGrade(CorrectedMag());
    std::memcpy(result, &r, sizeof r);
    return 0;
}

int CompassAlgo_Stop()
{
    // Leaves the module state untouched, so samples can still be processed afterwards.
    return 0;
}
int CompassAlgo_Reserved1(int, int)
{
    return 0;
}
int CompassAlgo_Reserved2(int, int)
{
    return 0;
}

int CompassAlgo_SetAxisMap(const uint8_t* map)
{
    if (!map) return 1;
    AmiParam& p = Module().param;
    p.magAxisMap = map[0];
    p.magAxisSigns = map[1];
    p.accAxisMap = map[2];
    p.accAxisSigns = map[3];
    ResetSmoothing();
    return 0;
}

int CompassAlgo_SetMagSmoothing(double weight, unsigned int window)
{
    SetMagSmoothing(weight, window);
    return 0;
}

int CompassAlgo_SetAccSmoothing(double weight, unsigned int window)
{
    SetAccSmoothing(weight, window);
    return 0;
}

int CompassAlgo_SetResultCallback(AmiResultCallback callback)
{
    if (!callback) return 1;
    Module().resultCallback = callback;
    return 0;
}

int CompassAlgo_SetChipReloadCallback(AmiParamCallback callback)
{
    return SetChipReloadCallback(callback);
}

int CompassAlgo_GetRawSample(AmiRawSample* sample)
{
    if (!sample) return 1;
    *sample = Module().lastRaw;
    return 0;
}

int CompassAlgo_SetPosition(const double* latitudeLongitude)
{
    if (!latitudeLongitude) return 1;
    return SetFieldPosition(latitudeLongitude[0], latitudeLongitude[1]);
}

int CompassAlgo_ResetPosition()
{
    ResetFieldModel();
    return 0;
}

int CompassAlgo_EnableEstimation()
{
    Module().driver.estimationOn = true;
    return 0;
}

int CompassAlgo_DisableEstimation()
{
    // Only the switch changes; the running mark stays, so IsBusy can still return 1.
    Module().driver.estimationOn = false;
    return 0;
}

int CompassAlgo_IsBusy()
{
    return (Module().driver.running || MeasurementActive()) ? 1 : 0;
}

int CompassAlgo_StartMeasurement(AmiMeasureCallback callback)
{
    return StartMeasurement(callback);
}
int CompassAlgo_AbortMeasurement()
{
    return AbortMeasurement();
}
int CompassAlgo_FinishMeasurement()
{
    return FinishMeasurement();
}
