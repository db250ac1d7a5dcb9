/* MagSensor: the compass-chip library ("MagSensor.dll", libMagSensor.so). Hosts load it by
 * file name and bind the 17 MGS_* exports by name, or link it and include this header (C or
 * C++).
 *
 * Every export returns int: 0 success, 1 bad argument (a NULL pointer, a refused code or
 * mode), 2 a call in the wrong state, 0x20 the ring buffer could not be allocated, or a code
 * passed on from the chip device. All exports and every callback run on the one host thread
 * that calls the library; that thread must run a message loop, which drives the library's
 * timer. States: 1 idle, 2 running, 4 paused, 10 calibrating. No export lets an exception
 * out. */
#ifndef MAGSENSOR_H
#define MAGSENSOR_H

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <stddef.h>
#include <stdint.h>
#endif

#define MAGSENSOR_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* One sample, 68 bytes: seventeen little-endian 32-bit integers. */
typedef struct CompassData {
    int32_t reserved1[4]; /* always 0 */
    int32_t magX; /* 0.1 uT, offsets included */
    int32_t magY;
    int32_t magZ;
    int32_t accX; /* 1/1000 g, -32768..32767 */
    int32_t accY;
    int32_t accZ;
    int32_t reserved2[3]; /* always 0 */
    int32_t heading; /* 1/100 degree, tilt-compensated magnetic heading, 0..36000 */
    int32_t correctedHeading; /* 1/100 degree, heading minus declination, 0..35999 */
    int32_t walking; /* 1 while steps are being detected */
    int32_t stepCount; /* steps of the current walk, 0 when walking ends */
} CompassData;
/* The layout, checked where the compiler can (C11 and C++). */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L)
#ifndef __cplusplus
#include <assert.h>
#endif
static_assert(sizeof(CompassData) == 68, "CompassData is 68 bytes");
static_assert(offsetof(CompassData, magX) == 16, "CompassData.magX");
static_assert(offsetof(CompassData, accX) == 28, "CompassData.accX");
static_assert(offsetof(CompassData, heading) == 52, "CompassData.heading");
static_assert(offsetof(CompassData, stepCount) == 64, "CompassData.stepCount");
#endif

/* One record per sample in start mode 1; the record belongs to the library and lives only
 * during the call. */
typedef void (*MGS_DataCallback)(CompassData* data);
/* Calibration stage: 1 all 24 sectors seen (turn face down now), 0 done and saved, 3 timed
 * out. */
typedef void (*MGS_CalibCallback)(int stage);

/* Setters, allowed while idle (state 1); else 2. */
MAGSENSOR_API int MGS_SetSampleTime(unsigned int milliseconds);
/* Ring capacity in records; drops buffered records. Negative or too large: 0x20 at start. */
MAGSENSOR_API int MGS_SetRingBuffSize(int records);
MAGSENSOR_API int MGS_SetMagDec(int declination); /* 1/100 degree */
MAGSENSOR_API int MGS_SetMagDecFromLocation(int latitude, int longitude); /* 1/100 degree each */
/* Getters, any state; the caller's variable receives the value; NULL gives 1. */
MAGSENSOR_API int MGS_GetSampleTime(unsigned int* milliseconds);
MAGSENSOR_API int MGS_GetRingBuffSize(int* records);
MAGSENSOR_API int MGS_GetMagDec(int* declination);
/* Axis orientation: low nibble y source, high nibble z source (0-5). States 1 and 4; in
 * state 4 the ring buffer is emptied first. 1 for a code that is refused. */
MAGSENSOR_API int MGS_SetDir(int code);
MAGSENSOR_API int MGS_GetDir(int* code); /* NULL gives 1 */
/* Sampling, state 1 -> 2: mode 0 ring buffer, 1 callback (not NULL), 2 on demand; any other
 * mode or a NULL callback in mode 1 gives 1. The callback runs on the host's message loop. */
MAGSENSOR_API int MGS_StartSensor(int mode, MGS_DataCallback callback);
MAGSENSOR_API int MGS_StopSensor(void); /* 2 -> 4 */
MAGSENSOR_API int MGS_RestartSensor(void); /* 4 -> 2 */
MAGSENSOR_API int MGS_EndSensor(void); /* 2 or 4 -> 1 */
/* *count: the ring's record count in mode 0, else 1. NULL gives 1. */
MAGSENSOR_API int MGS_GetDataNum(int* count);
/* records: the caller's room for *count records. Mode 0 takes up to *count records, oldest
 * first, and sets *count to the number taken; mode 2 reads one fresh sample into records[0]
 * and sets *count to 1 (1 when *count is below 1); mode 1 copies nothing. NULL pointers
 * give 1. */
MAGSENSOR_API int MGS_GetData(CompassData* records, int* count);
/* Calibration: state 1 -> 10; the callback must not be NULL (else 1). */
MAGSENSOR_API int MGS_CalibrationStart(MGS_CalibCallback callback);
MAGSENSOR_API int MGS_CalibrationCancel(void); /* 10 -> 1, no callback */

/* Pointer types for hosts that bind the exports by name. */
typedef int (*MGS_SetSampleTimeProc)(unsigned int);
typedef int (*MGS_SetRingBuffSizeProc)(int);
typedef int (*MGS_SetMagDecProc)(int);
typedef int (*MGS_SetMagDecFromLocationProc)(int, int);
typedef int (*MGS_GetSampleTimeProc)(unsigned int*);
typedef int (*MGS_GetRingBuffSizeProc)(int*);
typedef int (*MGS_GetMagDecProc)(int*);
typedef int (*MGS_SetDirProc)(int);
typedef int (*MGS_GetDirProc)(int*);
typedef int (*MGS_StartSensorProc)(int, MGS_DataCallback);
typedef int (*MGS_StopSensorProc)(void);
typedef int (*MGS_RestartSensorProc)(void);
typedef int (*MGS_EndSensorProc)(void);
typedef int (*MGS_GetDataNumProc)(int*);
typedef int (*MGS_GetDataProc)(CompassData*, int*);
typedef int (*MGS_CalibrationStartProc)(MGS_CalibCallback);
typedef int (*MGS_CalibrationCancelProc)(void);

#ifdef __cplusplus
}
#endif

#endif /* MAGSENSOR_H */
