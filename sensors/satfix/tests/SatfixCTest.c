/* A host written in C: the header compiles as C and every export is called, also with NULL,
 * and GPP_StartGPS in each device state that refuses it. */
#include "Satfix.h"
#include "tivctest.h"

#include <string.h>

/* Before each start the C++ side arranges the device: 0 GPS switched off in the options,
 * 1 no power driver, 2 no port configured. */
typedef void (*SatfixDeviceSetup)(int state);

int SatfixCTest(SatfixDeviceSetup setup);

int SatfixCTest(SatfixDeviceSetup setup)
{
    static const int refusals[] = { kSatfixGpsDisabled, kSatfixNoPowerDriver, kSatfixPortNotOpened };
    int failures = 0;
    int state;
    GpsData record;

    TIV_CHECK(GPP_GetData(NULL) == kSatfixFailed);
    memset(&record, 0xAB, sizeof record);
    /* No receiver runs: the record is copied, and nothing new came. */
    TIV_CHECK(GPP_GetData(&record) == kSatfixNoNewData);
    TIV_CHECK(record.latitude == 0 && record.sentenceMask == 0 && record.prns[31] == 0);
    TIV_CHECK(GPP_InitLocation(35.5, 139.25) == kSatfixOk);
    TIV_CHECK(GPP_GetData(&record) == kSatfixNoNewData);
    TIV_CHECK(record.latitude == 35.5 && record.longitude == 139.25);
    TIV_CHECK(GPP_EndGPS() == kSatfixOk); /* nothing was running */

    for (state = 0; state < 3; ++state) {
        setup(state);
        TIV_CHECK(GPP_StartGPS() == refusals[state]);
        TIV_CHECK(GPP_EndGPS() == kSatfixOk);
    }
    TIV_CHECK(GPP_GetData(&record) == kSatfixNoNewData && record.sentenceMask == 0);
    return failures;
}
