/* The phone library's calls ("IPhoneSensor.dll"): a phone on the network as a GPS and
   heading source. The stand-in serves a simulated phone (phonesim.h).

   Results: 0 success, 1 a bad argument, 68 from IPN_GetData when the phone is lost (not
   started, or not answering); IPN_StartSensor sets bit 6 (64) when the phone does not answer. */
#pragma once

#include <stdint.h>

/* One sample, 80 bytes: ten 32-bit values, then the position. */
typedef struct IPN_SensorData {
    int32_t magX, magY, magZ; /* 0.1 uT */
    int32_t accX, accY, accZ; /* 1/1000 g */
    int32_t heading; /* magnetic, 1/100 degree */
    int32_t trueCourse; /* true north, 1/100 degree */
    int32_t walking; /* 1 while walking */
    int32_t stepCount; /* steps since the phone started counting */
    double latitude; /* degrees, WGS 84 */
    double longitude;
    double accuracy; /* horizontal, metres */
    double altitude; /* metres */
    double altitudeAccuracy; /* metres */
} IPN_SensorData;

#define IPN_PHONE_LOST 68
#define IPN_NOT_ANSWERING 64

#ifdef __cplusplus
static_assert(sizeof(IPN_SensorData) == 80, "80-byte record");
extern "C" {
#endif

/* Called on the phone library's own thread for every sample in mode 1; the record lives
   only during the call. */
typedef void (*IPN_DataCallback)(IPN_SensorData* data);

/* The phone's address as dotted IPv4 text; kept for the next start. */
int IPN_SetIPhoneIP(const char* address);
/* Milliseconds between samples (above 0). */
int IPN_SetSampleTime(int milliseconds);
/* Mode 1: heading source, the callback (not null) gets every sample. Mode 2: GPS only, no
   callback. A running phone is restarted. 0, 1, or a code with bit 6 set. */
int IPN_StartSensor(int mode, IPN_DataCallback callback);
/* Copies the latest sample into the caller's record; 0, 1 for null, 68 when lost. */
int IPN_GetData(IPN_SensorData* data);
/* Stops the phone; no callback runs after it returns. Never call it from the callback. */
int IPN_EndSensor(void);

#ifdef __cplusplus
}
#endif
