// Satfix: the device's GPS receiver for a host program, as four C functions loaded by
// name from "Satfix.dll".
#pragma once

#include "GpsData.h"

enum SatfixResult : int {
    kSatfixOk = 0,
    kSatfixFailed = 1, // a null record pointer, or the library could not run the call
    kSatfixGpsDisabled = 2, // switched off in the device options
    kSatfixNoPowerDriver = 256,
    kSatfixPortNotOpened = 1024,
};

#define SATFIX_API __attribute__((visibility("default")))

// All four run on the host's thread; the record is shared with the library's reader
// thread under one lock.
extern "C" {
// Ends the reader, closes the port and switches the receiver off; 0.
SATFIX_API int GPP_EndGPS();
// Copies the 200-byte record into the caller's room; 0, or kSatfixFailed for null.
SATFIX_API int GPP_GetData(GpsData* data);
// A starting position in degrees (WGS 84, north and east positive), kept until a fix
// replaces it; 0.
SATFIX_API int GPP_InitLocation(double latitude, double longitude);
// Switches the receiver on and starts reading it (reopening the port when it runs);
// 0, kSatfixGpsDisabled, kSatfixNoPowerDriver or kSatfixPortNotOpened.
SATFIX_API int GPP_StartGPS();
}

using GPP_EndGPSProc = int (*)();
using GPP_GetDataProc = int (*)(GpsData*);
using GPP_InitLocationProc = int (*)(double, double);
using GPP_StartGPSProc = int (*)();
