/*
 * Runs the engine's positioning step without hardware or a sensor thread of its own: the start and
 * stop entries of the compass and GPS tables only report success, and the data comes from the
 * test. SetFix fills the shared g_gps, which the engine reads through GpsGetData, and Sample moves
 * the virtual clock by 20 ms and hands the engine one compass sample. StartPositioning must come
 * first, because it puts the tables in place before StartSensor.
 */
#include "PositioningTestSupport.h"

#include "tivclock.h"

namespace nve::test {

GpsData g_gps {};
bool g_gpsFails = false;

namespace {

int CompassStart(int, MGS_DataCallback)
{
    return 0;
}

int CompassEnd()
{
    return 0;
}

int GpsStart()
{
    return 0;
}

int GpsEnd()
{
    return 0;
}

int GpsGetData(GpsData* out)
{
    *out = g_gps; // copied whatever the answer, as the receiver library does
    return g_gpsFails ? kSatfixNoNewData : kSatfixOk;
}

} // namespace

CNavEngineApp& PositioningTest::StartPositioning(int gpsType, int sensorType)
{
    WriteSettings("[COMPASS_SETTINGS]\nSENSOR_TYPE=" + std::to_string(sensorType)
        + "\nGPS_TYPE=" + std::to_string(gpsType) + "\n");
    CNavEngineApp& e = Start();
    e.m_mgs = {};
    e.m_mgs.StartSensor = &CompassStart;
    e.m_mgs.EndSensor = &CompassEnd;
    e.m_gpp = {};
    e.m_gpp.StartGPS = &GpsStart;
    e.m_gpp.EndGPS = &GpsEnd;
    e.m_gpp.GetData = &GpsGetData;
    g_gpsFails = false;
    m_steps = 0;
    EXPECT_EQ(e.StartSensor(&RecordNavData), kOk);
    return e;
}

void PositioningTest::SetFix(double latitude, double longitude, int satellites, double pdop, int quality)
{
    // Cleared first so that a course or speed set by hand for an earlier fix does not carry over;
    // a test that wants a course adds it, and its sentence bit, after this call.
    g_gps = {};
    g_gps.latitude = latitude;
    g_gps.longitude = longitude;
    g_gps.pdop = pdop;
    g_gps.satellitesUsed = static_cast<uint8_t>(satellites);
    g_gps.fixQuality = static_cast<uint8_t>(quality);
    g_gps.sentenceMask = kGpsSentenceGga | kGpsSentenceGsa;
}

const NavData& PositioningTest::Sample(int heading, int walking, int steps)
{
    tiv::AdvanceVirtualClock(20);
    CompassData data {};
    data.heading = heading;
    data.walking = walking;
    data.stepCount = steps;
    // Returned when the step recorded nothing, as on the first sample after a start. It is static
    // so that the reference outlives the call.
    static const NavData kNone {};
    const std::size_t before = g_records.size();
    m_engine->OnCompassSample(data);
    return g_records.size() > before ? g_records.back() : kNone;
}

} // namespace nve::test
