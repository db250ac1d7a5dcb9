// The positioning step driven sample by sample: a compass chip and a GPS library of the
// test's own, so that each call of Sample is one step with the fix the test set.
#pragma once

#include "EngineTestSupport.h"

#include "Geodesy.h"

namespace nve::test {

// The fix the test's GPS library answers with; GetData answers no new data while gpsFails is
// set.
extern GpsData g_gps;
extern bool g_gpsFails;

class PositioningTest : public EngineTest {
protected:
    // An engine with the compass chip and the GPS library (type 2) of the test, or the
    // phone (type 1) as the GPS, started; the heading from the chip, or from the GPS course.
    CNavEngineApp& StartPositioning(int gpsType = kGpsSatfix, int sensorType = kSensorOnHand);
    // A fix of the test's GPS library; a changed one is a new fix.
    static void SetFix(
        double latitude, double longitude, int satellites = 8, double pdop = 1.5, int quality = 1);
    // One positioning step with this compass sample, 20 ms after the last.
    const NavData& Sample(int heading, int walking = 0, int steps = 0);

    int m_steps = 0;
};

} // namespace nve::test
