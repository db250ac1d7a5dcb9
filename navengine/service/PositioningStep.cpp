// The positioning step as far as this library has it: the GPS source read and marked seen
// for the timer, the sample's headings and counters published, the caller's callback
// called. Dead reckoning and map matching come with the full step.
#include "NavEngineApp.h"

#include "Geodesy.h"

#include "winuser.h"

#include <cstddef>
#include <cstring>

namespace nve {

namespace {

// Sentences that bring a course over ground.
constexpr uint32_t kCourseSentences = kGpsSentenceRmc | kGpsSentenceVtg;

int32_t Angle(int32_t hundredths)
{
    int32_t angle = hundredths % 36000;
    return angle < 0 ? angle + 36000 : angle;
}

NmeaFix FixOf(const GpsData& d)
{
    NmeaFix fix {};
    fix.Latitude = d.latitude;
    fix.Longitude = d.longitude;
    fix.Altitude = d.altitude;
    fix.Pdop = d.pdop;
    fix.Hdop = d.hdop;
    fix.Vdop = d.vdop;
    fix.Speed = d.speed;
    fix.SatellitesUsed = d.satellitesUsed;
    fix.FixQuality = d.fixQuality;
    fix.MaxElevation = d.maxElevation;
    fix.HighSatellites = d.highSatellites;
    for (int i = 0; i < 32; ++i)
        fix.Prns[i] = d.prns[i];
    return fix;
}

// The serial reader's record has the engine's layout.
static_assert(sizeof(serialgps::NmeaFix) == sizeof(NmeaFix)
    && offsetof(serialgps::NmeaFix, Speed) == offsetof(NmeaFix, Speed)
    && offsetof(serialgps::NmeaFix, Prns) == offsetof(NmeaFix, Prns));

NmeaFix FixOf(const serialgps::NmeaFix& serial)
{
    NmeaFix fix;
    std::memcpy(&fix, &serial, sizeof fix);
    return fix;
}

bool Changed(const NmeaFix& now, const NmeaFix& before)
{
    return now.Latitude != before.Latitude || now.Longitude != before.Longitude
        || now.SatellitesUsed != before.SatellitesUsed || now.FixQuality != before.FixQuality
        || now.Pdop != before.Pdop;
}

} // namespace

void CNavEngineApp::PositioningStep(const SensorSample& sample)
{
    // The first call after a start produces nothing; the second sets the origin.
    if (m_stepCounter++ == 0) return;
    m_lastSample = sample;
    ReadGpsSource();
    if (m_stepCounter == 2)
        ResetLocation(m_navData.Gps.Latitude, m_navData.Gps.Longitude, m_navData.Gps.Accuracy);
    PublishSample(sample);
    if (m_navDataCallback) m_navDataCallback(&m_navData);
}

// A source that is not running or gives nothing leaves the previous position in place.
void CNavEngineApp::ReadGpsSource()
{
    NavData& d = m_navData;
    d.GpsUpdated = 0;
    if (m_gpsType == kGpsSerial && m_serialGpsState != 0) {
        serialgps::NmeaFix serial {};
        if (m_serialGps.GetFix(&serial)) m_serialGpsFresh = 1;
        const uint32_t kinds = static_cast<uint32_t>(m_serialGps.GetSentenceKinds());
        TakeFix(FixOf(serial), kinds & kCourseSentences, m_serialGps.GetCourse());
        return;
    }
    if (m_gpsType == kGpsSatfix && m_satfixState != 0 && m_gpp.GetData) {
        GpsData data {};
        if (m_gpp.GetData(&data) != 0) return;
        m_satfixFresh = 1;
        TakeFix(FixOf(data), data.sentenceMask & kCourseSentences, data.course);
        return;
    }
    if (m_gpsType == kGpsPhone && m_phoneState != 0) {
        IPN_SensorData data {};
        if (IPN_GetData(&data) != 0) return;
        PhoneFix phone { data.latitude, data.longitude, data.altitude, data.accuracy, data.altitudeAccuracy };
        d.GpsUpdated = phone.Latitude != d.Phone.Latitude || phone.Longitude != d.Phone.Longitude
            || phone.Accuracy != d.Phone.Accuracy;
        d.Phone = phone;
        d.Gps = { phone.Latitude, phone.Longitude, phone.Accuracy, 0 };
    }
}

// A changed fix with a quality gives the GPS position, and its course when a sentence
// brought one.
void CNavEngineApp::TakeFix(const NmeaFix& fix, bool hasCourse, int32_t course)
{
    NavData& d = m_navData;
    const bool changed = Changed(fix, d.Fix);
    d.Fix = fix;
    if (!changed || fix.FixQuality == 0) return;
    d.Gps = { fix.Latitude, fix.Longitude, 0, 0 };
    d.GpsUpdated = 1;
    if (hasCourse) m_gpsCourse = Angle(course);
}

void CNavEngineApp::PublishSample(const SensorSample& sample)
{
    NavData& d = m_navData;
    d.ElapsedMs = static_cast<int32_t>(GetTickCount() - m_startTick);
    d.StepCount = sample.StepCount - m_stepBase;
    d.Walking = sample.Walking;
    if (m_sensorType == kSensorGpsOnly) {
        d.MagneticHeading = d.TrueHeading = m_gpsCourse;
    } else {
        d.MagneticHeading = Angle(sample.Heading);
        d.TrueHeading = m_sensorType == kSensorPhone ? Angle(sample.TrueCourse) : d.MagneticHeading;
    }
    for (int i = 0; i < 3; ++i) {
        d.Magnetometer[i] = sample.Magnetometer[i];
        d.Accelerometer[i] = sample.Accelerometer[i];
    }
    d.WalkSpeed = m_walkingSpeed;
    d.WalkStride = m_walkingStride;
    d.Gps.Longitude = NormalizeLongitude(d.Gps.Longitude);
    d.MmGps = d.Gps;
}

void CNavEngineApp::ResetLocation(double latitude, double longitude, double accuracy)
{
    NavData& d = m_navData;
    const PositionRecord origin { latitude, NormalizeLongitude(longitude), accuracy, 0 };
    m_startTick = GetTickCount();
    m_stepBase = m_lastSample.StepCount;
    d.ElapsedMs = d.StepCount = d.Walking = 0;
    d.InitialPosition = d.Gps = d.SpeedDr = d.StepDr = d.SpeedHybrid = d.StepHybrid = d.MmGps = origin;
    for (PositionRecord& track : d.MmTrack)
        track = origin;
    m_serialGps.SetPosition(latitude, origin.Longitude);
    if (m_gpp.InitLocation) m_gpp.InitLocation(latitude, origin.Longitude);
}

} // namespace nve
