// Satfix: the device's GPS receiver for a host program, as four C functions loaded by
// name from "Satfix.dll".
#pragma once

#include "GpsData.h"

enum SatfixResult : int {
    kSatfixOk = 0,
    kSatfixGpsDisabled = 2, // switched off in the device options
    kSatfixNoPowerDriver = 256,
    kSatfixPortNotOpened = 1024,
};

#define SATFIX_API __attribute__((visibility("default")))

extern "C" {
SATFIX_API int GPP_EndGPS();
SATFIX_API int GPP_GetData(GpsData* data);
SATFIX_API int GPP_InitLocation(double latitude, double longitude);
SATFIX_API int GPP_StartGPS();
}

using GPP_EndGPSProc = int (*)();
using GPP_GetDataProc = int (*)(GpsData*);
using GPP_InitLocationProc = int (*)(double, double);
using GPP_StartGPSProc = int (*)();
