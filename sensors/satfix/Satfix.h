/* Satfix: the device's GPS receiver for a host program, as four C functions loaded by name
 * from "Satfix.dll" (libSatfix.so), or linked and declared here (C or C++).
 *
 * All four run on the host's thread; the record is shared with the library's reader thread
 * under one lock. No export lets an exception out. */
#ifndef SATFIX_H
#define SATFIX_H

#include "GpsData.h"

#define SATFIX_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef enum SatfixResult {
    kSatfixOk = 0,
    kSatfixFailed = 1, /* a NULL record pointer, or the library could not run the call */
    kSatfixGpsDisabled = 2, /* switched off in the device options */
    kSatfixNoNewData = 3, /* GPP_GetData: the receiver is silent (no sentence at the
                           * reader's last three drains, about 3 s, or none since the
                           * start, or none running); the record is still copied */
    kSatfixNoPowerDriver = 256,
    kSatfixPortNotOpened = 1024
} SatfixResult;

/* Ends the reader, closes the port and switches the receiver off; 0 (also when it was not
 * running). */
SATFIX_API int GPP_EndGPS(void);
/* Copies the 200-byte record into the caller's room; 0 while the receiver speaks (a
 * sentence, with or without a fix, came within about the last 3 s), kSatfixNoNewData when
 * it is silent, or kSatfixFailed for NULL. Any number of callers may poll: none takes the
 * news from another. */
SATFIX_API int GPP_GetData(GpsData* data);
/* A starting position in degrees (WGS 84, north and east positive), kept until a fix
 * replaces it; 0. */
SATFIX_API int GPP_InitLocation(double latitude, double longitude);
/* Switches the receiver on and starts reading it (reopening the port when it runs); 0,
 * kSatfixGpsDisabled, kSatfixNoPowerDriver or kSatfixPortNotOpened. */
SATFIX_API int GPP_StartGPS(void);

/* Pointer types for hosts that bind the exports by name. */
typedef int (*GPP_EndGPSProc)(void);
typedef int (*GPP_GetDataProc)(GpsData*);
typedef int (*GPP_InitLocationProc)(double, double);
typedef int (*GPP_StartGPSProc)(void);

#ifdef __cplusplus
}
#endif

#endif /* SATFIX_H */
