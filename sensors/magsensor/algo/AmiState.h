// The compass algorithm's module-wide state: one instance per linked copy of
// the module, used from the host's sampling thread only.
#pragma once

#include "AmiRecords.h"
#include "AmiVector.h"
#include "CompassAlgo.h"

#include <cstdint>

namespace amialgo {

struct SmoothingState {
    int16_t mode = 1; // 0 low-pass, 1 low-pass and running mean, 2 none
    double magWeight = 0.3;
    double accWeight = 0.3;
    uint32_t magWindow = 25;
    uint32_t accWindow = 25;
    bool seeded = false;
    Vec3 prevMag {};
    Vec3 prevAcc {};
    MeanRing25 magMean[3] {};
    MeanRing25 accMean[3] {};
    Vec3 scaledMag {};
    Vec3 scaledAcc {};
    Vec3 correctedMag {};
    Vec3 correctedAcc {};
};

struct GradeEntry {
    Vec3 m;
    uint32_t counter;
};

constexpr int kGradeHistory = 19;
constexpr int kGradeRing = 10;

struct GradeState {
    uint32_t counter = 0;
    GradeEntry history[kGradeHistory] {};
    uint32_t count = 0;
    double spread = 0;
    uint32_t lastMeanUpdate = 0;
    double ringSlots[kGradeRing] {};
    MeanRingRef ring {}; // points into ringSlots
    double mean = 0;
    uint8_t grade = 0;
    bool strong = false;
};

struct FourPointSettings {
    double spacing;
    double planeDistance;
    double maxAngle; // degrees
    double confirmFactor;
    bool improvementTest;
};

struct FourPointState {
    uint32_t sampleCount = 0;
    bool settingsSet = false;
    FourPointSettings settings {};
    uint8_t stage = 0; // 0 collecting, 1 fitting, 2 confirming, 3 done
    Vec3 points[4] {};
    uint8_t pointCount = 0;
    int16_t centre[3] {};
    double radius = 0;
    bool firstPending = false;
    Vec3 first {};
    double magMax = 0, magMin = 99999;
    double relMax = 0, relMin = 99999;
    Vec3 prevAcc {};
};

constexpr int kExtremeSlots = 12;
constexpr int kSpreadListSize = 60;

struct ExtremeState {
    uint8_t state = 0; // 0 collecting, 1 ready to fit
    AmiOffsetRecord saved {};
    double trackers[kExtremeSlots] {};
    Vec3 slots[kExtremeSlots] {};
    Vec3 list[kSpreadListSize] {};
    uint32_t count = 0;
};

struct DriverState {
    AmiOffsetRecord store {};
    uint8_t mode = 0;
    bool running = false;
    uint16_t runPeriod = 0;
    double runIntensity = 0;
    uint8_t rememberedGrade = 3;
    int16_t tempAverage = 0;
    uint32_t tempCount = 0;
    bool established = false;
    bool estimationOn = true;
};

constexpr double kDefaultIntensity = 466.257347195;

struct FieldModel {
    double declination = 0;
    double inclination = 0;
    double intensity = kDefaultIntensity;
    double position[2] {}; // latitude, longitude
};

constexpr uint32_t kMeasureWindow = 120;

struct MeasurementState {
    bool active = false;
    AmiMeasureCallback callback = nullptr;
    uint32_t samples = 0;
    double trackers[6] {};
    Vec3 slots[6] {};
    Vec3 list[kSpreadListSize] {};
    uint32_t count = 0;
};

struct ModuleState {
    AmiParam param {};
    uint16_t period = 0;
    AmiResult lastResult {};
    AmiRawSample lastRaw {};
    AmiParamCallback paramCallback = nullptr;
    AmiResultCallback resultCallback = nullptr;
    AmiParamCallback chipReloadCallback = nullptr;
    FieldModel field;
    SmoothingState smoothing;
    GradeState grade;
    FourPointState fourPoint;
    ExtremeState extreme;
    DriverState driver;
    MeasurementState measurement;
};

ModuleState& Module();

// Back to the state the module has when it is loaded (tests use it).
void ResetModuleState();

// Replaces the module's parameter block with a changed copy.
inline void SetParam(const AmiParam& param)
{
    Module().param = param;
}

} // namespace amialgo
