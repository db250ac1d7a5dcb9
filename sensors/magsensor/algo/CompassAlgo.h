// The 6-axis compass algorithm: raw chip samples to corrected magnetic and
// acceleration vectors, attitude, azimuth and a quality grade, learning the
// magnetometer's offsets while the device is used.
//
// One module-wide state per linked copy; no locks: every entry runs on the
// host's sampling thread. Results are small codes: 0 success, 1 bad argument
// or nothing to do.
#pragma once

#include "AmiRecords.h"

#include <cstdint>

// Events of a measurement run, handed to its callback with the fitted centre
// (field units) and sensitivities (per mille of the expected field) when known.
enum {
    COMPASS_MEASURE_DONE = 0,
    COMPASS_MEASURE_REJECTED = 1,
    COMPASS_MEASURE_OUT_OF_RANGE = 2,
    COMPASS_MEASURE_ABORTED = 3,
};
using AmiMeasureCallback = int (*)(int event, const double* centre, const double* sensitivity);

// Entries used by the hosts, in the order of their use.

// Resets the module, copies the block (when given) and starts offset learning in mode 0.
int CompassAlgo_Init(const AmiParam* param);
// Sample period in ms (held as 16 bits); the second argument is ignored.
int CompassAlgo_Start(unsigned int periodMs, int unused);
// Smoothing mode 0 low-pass, 1 low-pass and running mean, 2 none (taken as 16 bits); 1 for another value.
int CompassAlgo_SetMode(int mode);
// Called with a copy of the block whenever the module changes it; null returns 1 and keeps the old one.
int CompassAlgo_SetParamCallback(AmiParamCallback callback, int unused);
// 1 when a magnetic count is more than 1800 from mid-scale (the chip data must be read
// again); 0 otherwise and for a null pointer.
int CompassAlgo_CheckRawSample(const AmiRawSample* sample);
// Runs one sample through the pipeline; rewrites its temperature channel. 1 for a null pointer.
int CompassAlgo_Process(AmiRawSample* sample);
// Copies the last result in host units and grades the field once more. 1 for a null pointer.
int CompassAlgo_GetResult(AmiResult* result);

// Further entries.
int CompassAlgo_Stop();
int CompassAlgo_Reserved1(int a, int b);
int CompassAlgo_Reserved2(int a, int b);
// Four bytes that replace the axis maps and signs (bytes 104-107). 1 for a null pointer.
int CompassAlgo_SetAxisMap(const uint8_t* map);
// Weight clamped to 0.1..0.5, window to 2..25; both restart the smoothing.
int CompassAlgo_SetMagSmoothing(double weight, unsigned int window);
int CompassAlgo_SetAccSmoothing(double weight, unsigned int window);
// Called with every result record; null returns 1 and keeps the old one.
int CompassAlgo_SetResultCallback(AmiResultCallback callback);
// Told of saturated samples with a copy of the block; null returns 1.
int CompassAlgo_SetChipReloadCallback(AmiParamCallback callback);
// Copies the last 14-byte raw sample. 1 for a null pointer.
int CompassAlgo_GetRawSample(AmiRawSample* sample);
// latitudeLongitude: two doubles, -90..90 and -180..180 (else 1). Sets the
// declination, inclination and total intensity of the field model.
int CompassAlgo_SetPosition(const double* latitudeLongitude);
int CompassAlgo_ResetPosition();
int CompassAlgo_EnableEstimation();
int CompassAlgo_DisableEstimation();
// 1 while a learning run or a measurement run is active.
int CompassAlgo_IsBusy();
// A measurement run suspends the learning for 120 samples, fits the extreme
// field points and reports one event. Start returns 1 for a null callback or
// while a run is active; Abort and Finish return 1 when none is.
int CompassAlgo_StartMeasurement(AmiMeasureCallback callback);
int CompassAlgo_AbortMeasurement();
int CompassAlgo_FinishMeasurement();
