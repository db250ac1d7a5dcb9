// MagSensor: the compass-chip library ("MagSensor.dll", libMagSensor.so). Hosts load it
// by file name and bind the 17 MGS_* exports by name.
//
// Every export returns int: 0 success, 1 bad argument, 2 a call in the wrong state,
// 0x20 the ring buffer could not be allocated, or a code passed on from the chip
// device. All exports and every callback run on the one host thread that calls the
// library; that thread must run a message loop, which drives the library's timer.
// States: 1 idle, 2 running, 4 paused, 10 calibrating.
#pragma once

#include <cstddef>
#include <cstdint>

// One sample, 68 bytes: seventeen little-endian 32-bit integers.
struct CompassData {
    int32_t reserved1[4]; // always 0
    int32_t magX; // 0.1 uT, offsets included
    int32_t magY;
    int32_t magZ;
    int32_t accX; // 1/1000 g, -32768..32767
    int32_t accY;
    int32_t accZ;
    int32_t reserved2[3]; // always 0
    int32_t heading; // 1/100 degree, tilt-compensated magnetic heading, 0..36000
    int32_t correctedHeading; // 1/100 degree, heading minus declination, 0..35999
    int32_t walking; // 1 while steps are being detected
    int32_t stepCount; // steps of the current walk, 0 when walking ends
};
static_assert(sizeof(CompassData) == 68);
static_assert(offsetof(CompassData, magX) == 16);
static_assert(offsetof(CompassData, accX) == 28);
static_assert(offsetof(CompassData, heading) == 52);
static_assert(offsetof(CompassData, stepCount) == 64);

extern "C" {

// One record per sample in start mode 1; the record lives only during the call.
typedef void (*MGS_DataCallback)(CompassData* data);
// Calibration stage: 1 all 24 sectors seen (turn face down now), 0 done and saved, 3 timed out.
typedef void (*MGS_CalibCallback)(int stage);

// Setters, allowed while idle (state 1); else 2.
int MGS_SetSampleTime(unsigned int milliseconds);
int MGS_SetRingBuffSize(int records); // drops buffered records; negative or too large: 0x20 at start
int MGS_SetMagDec(int declination); // 1/100 degree
int MGS_SetMagDecFromLocation(int latitude, int longitude); // 1/100 degree each
// Getters, any state; a null pointer gives 1.
int MGS_GetSampleTime(unsigned int* milliseconds);
int MGS_GetRingBuffSize(int* records);
int MGS_GetMagDec(int* declination);
// Axis orientation: low nibble y source, high nibble z source (0-5). States 1 and 4;
// in state 4 the ring buffer is emptied first. 1 for a code that is refused.
int MGS_SetDir(int code);
int MGS_GetDir(int* code);
// Sampling: mode 0 ring buffer, 1 callback (not null), 2 on demand.
int MGS_StartSensor(int mode, MGS_DataCallback callback); // state 1 -> 2
int MGS_StopSensor(); // 2 -> 4
int MGS_RestartSensor(); // 4 -> 2
int MGS_EndSensor(); // 2 or 4 -> 1
// *count: the ring's record count in mode 0, else 1.
int MGS_GetDataNum(int* count);
// records: room for *count records (caller's). Mode 0 takes up to *count records, oldest
// first, and sets *count to the number taken; mode 2 reads one fresh sample into
// records[0] and sets *count to 1; mode 1 copies nothing.
int MGS_GetData(CompassData* records, int* count);
// Calibration: state 1 -> 10; the callback must not be null.
int MGS_CalibrationStart(MGS_CalibCallback callback);
int MGS_CalibrationCancel(); // 10 -> 1, no callback

} // extern "C"

// Pointer types for hosts that bind the exports by name.
using MGS_SetSampleTimeProc = int (*)(unsigned int);
using MGS_SetRingBuffSizeProc = int (*)(int);
using MGS_SetMagDecProc = int (*)(int);
using MGS_SetMagDecFromLocationProc = int (*)(int, int);
using MGS_GetSampleTimeProc = int (*)(unsigned int*);
using MGS_GetRingBuffSizeProc = int (*)(int*);
using MGS_GetMagDecProc = int (*)(int*);
using MGS_SetDirProc = int (*)(int);
using MGS_GetDirProc = int (*)(int*);
using MGS_StartSensorProc = int (*)(int, MGS_DataCallback);
using MGS_StopSensorProc = int (*)();
using MGS_RestartSensorProc = int (*)();
using MGS_EndSensorProc = int (*)();
using MGS_GetDataNumProc = int (*)(int*);
using MGS_GetDataProc = int (*)(CompassData*, int*);
using MGS_CalibrationStartProc = int (*)(MGS_CalibCallback);
using MGS_CalibrationCancelProc = int (*)();
