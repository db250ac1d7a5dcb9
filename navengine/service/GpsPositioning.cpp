// The GPS side of the positioning step: the chosen source read and its fix graded, the
// course, the headings with the magnetic declination, and the GPS position snapped to the
// roads.
#include "NavEngineApp.h"

#include "Geodesy.h"
#include "GpsDataFix.h"
#include "RoadNetwork.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace nve {

namespace {

// Sentences that bring a course over ground.
constexpr uint32_t kCourseSentences = kGpsSentenceRmc | kGpsSentenceVtg;
// Metres a ring slot must move before its direction counts.
constexpr double kCourseMinMove = 2.0;
constexpr int kStepsBeforeCourse = 10;
constexpr int kGpsSlot = 0;

int32_t Angle(int32_t hundredths)
{
    int32_t angle = hundredths % 36000;
    return angle < 0 ? angle + 36000 : angle;
}

bool Usable(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90
        && std::fabs(longitude) <= 360;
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

NmeaFix FixOf(const GpsData& data)
{
    return FixOf(serialgps::FixOfGpsData(data));
}

bool Changed(const NmeaFix& now, const NmeaFix& before)
{
    return now.Latitude != before.Latitude || now.Longitude != before.Longitude
        || now.SatellitesUsed != before.SatellitesUsed || now.FixQuality != before.FixQuality
        || now.Pdop != before.Pdop;
}

// A fix to trust: enough satellites with a good geometry, or the first usable one after a
// poor fix.
bool Trusted(const NmeaFix& fix, const NmeaFix& before)
{
    if (fix.FixQuality == 0 || !Usable(fix.Latitude, fix.Longitude)) return false;
    if (fix.SatellitesUsed >= 5 && fix.Pdop < 5.0) return true;
    return fix.SatellitesUsed >= 3 && (before.SatellitesUsed < 3 || before.FixQuality == 0);
}

} // namespace

NmeaFix NoFixAt(const PositionRecord& gps)
{
    NmeaFix fix {};
    fix.Latitude = gps.Latitude;
    fix.Longitude = gps.Longitude;
    return fix;
}

double TrackState_DistanceFromStart(const TrackState& track)
{
    return GeoDistance(track.originLat, track.originLon, track.lat, track.lon);
}

int TrackState_DirectionFromStart(const TrackState& track)
{
    return GeoDirection(track.originLat, track.originLon, track.lat, track.lon);
}

double MagneticDeclination(double latitude, double longitude)
{
    const double p = latitude - 37, l = longitude - 138;
    return 7.6190333 + 0.3603667 * p - 0.1278667 * l + 0.0070333 * p * p - 0.0053333 * p * l
        - 0.01125 * l * l;
}

void CNavEngineApp::ReadGpsSource(StepInput& in)
{
    if (m_sources.GpsType == kGpsSerial) ReadSerialFix(in);
    if (m_sources.GpsType == kGpsSatfix) ReadSatfixFix(in);
    if (m_sources.GpsType == kGpsPhone) ReadPhoneFix(in);
}

void CNavEngineApp::ReadSerialFix(StepInput& in)
{
    if (m_sources.SerialGps.State == 0) {
        in.fix = NoFixAt(in.previous);
    } else {
        serialgps::NmeaFix serial {};
        if (m_serialGps.GetFix(&serial)) m_sources.SerialGps.Fresh = 1;
        in.fix = FixOf(serial);
        if (static_cast<uint32_t>(m_serialGps.GetSentenceKinds()) & kCourseSentences) {
            in.trueCourse = Angle(m_serialGps.GetCourse());
            in.magneticCourse = Angle(m_serialGps.GetMagneticCourse());
        }
        if (!m_positioning.Tracks.FirstFixSeen && m_serialGps.IsOpen() && in.fix.FixQuality != 0)
            m_positioning.Tracks.FirstFixSeen = in.firstFix = 1;
    }
    GradeFix(in);
}

void CNavEngineApp::ReadSatfixFix(StepInput& in)
{
    GpsData data {};
    if (m_sources.Satfix.State == 0) {
        in.fix = NoFixAt(in.previous);
    } else if (m_gpp.GetData && m_gpp.GetData(&data) == 0) {
        in.fix = FixOf(data);
        m_sources.Satfix.Fresh = 1;
        if (data.sentenceMask & kCourseSentences) {
            in.trueCourse = Angle(data.course);
            in.magneticCourse = Angle(data.magneticCourse);
        }
    }
    if (m_sources.Satfix.State != 0 && !m_positioning.Tracks.FirstFixSeen && in.fix.FixQuality != 0)
        m_positioning.Tracks.FirstFixSeen = in.firstFix = 1;
    GradeFix(in);
}

// A changed fix is an update; a trusted one gives the GPS position and its course.
void CNavEngineApp::GradeFix(StepInput& in)
{
    const bool trusted = Trusted(in.fix, in.previousFix);
    if (Changed(in.fix, in.previousFix)) {
        in.updated = 1;
        if (trusted) {
            in.fixKind = 2;
            in.gps = { in.fix.Latitude, in.fix.Longitude, 0, 0 };
        }
    }
    if (in.fixKind != 2) in.trueCourse = in.magneticCourse = -1;
}

void CNavEngineApp::ReadPhoneFix(StepInput& in)
{
    if (m_sources.PhoneState == 0) {
        in.gps = { in.previous.Latitude, in.previous.Longitude, m_settings.DrTrustRadius, 0 };
        return;
    }
    IPN_SensorData data {};
    // A reading that is not a position keeps the last one.
    if (IPN_GetData(&data) == 0 && Usable(data.latitude, data.longitude) && std::isfinite(data.accuracy)
        && data.accuracy >= 0) {
        const PhoneFix phone { data.latitude, data.longitude, data.altitude, data.accuracy,
            data.altitudeAccuracy };
        if (phone.Latitude != in.phone.Latitude || phone.Longitude != in.phone.Longitude
            || phone.Accuracy != in.phone.Accuracy) {
            in.updated = 1;
            in.fixKind = phone.Accuracy < m_settings.GpsTrustRadius ? 2
                : phone.Accuracy < m_settings.DrTrustRadius         ? 1
                                                                    : 0;
        }
        in.phone = phone;
    }
    in.gps = { in.phone.Latitude, in.phone.Longitude, in.phone.Accuracy, 0 };
}

// Without a course from the fix, the direction the GPS position moved over four steps. A step
// that brought no new position keeps the course of the step before: its ring slot may have
// been set long ago, before the walker turned, while the fixes brought their own course.
void CNavEngineApp::CourseFromMovement(StepInput& in)
{
    StepState& step = m_positioning.Step;
    if (in.trueCourse == -1) {
        TrackState& slot = m_positioning.Tracks.CourseRing[step.Count % kRingSize];
        if (step.Count > kStepsBeforeCourse) {
            TrackState_MoveTo(&slot, in.gps.Latitude, in.gps.Longitude, 1.0);
            if (TrackState_DistanceFromStart(slot) >= kCourseMinMove)
                step.GpsCourse = TrackState_DirectionFromStart(slot);
        }
        TrackState_Init(&slot, in.gps.Latitude, in.gps.Longitude, 1.0);
        const bool moved
            = in.gps.Latitude != in.previous.Latitude || in.gps.Longitude != in.previous.Longitude;
        in.trueCourse = moved ? step.GpsCourse : step.TrueCourse;
        in.magneticCourse = moved ? step.GpsCourse : step.MagneticCourse;
    }
    step.TrueCourse = in.trueCourse;
    step.MagneticCourse = in.magneticCourse;
}

void CNavEngineApp::TakeHeadings(StepInput& in)
{
    SensorSample& s = m_positioning.Step.LastSample;
    if (m_sources.SensorType == kSensorGpsOnly) {
        s.Heading = in.magneticCourse;
        s.TrueCourse = in.trueCourse;
        in.magneticHeading = Angle(s.Heading);
        in.trueHeading = Angle(s.TrueCourse);
        return;
    }
    in.magneticHeading = Angle(s.Heading);
    if (m_sources.SensorType == kSensorPhone) {
        in.trueHeading = Angle(s.TrueCourse);
        return;
    }
    const double lat = in.gps.Latitude, lon = in.gps.Longitude;
    if (lat >= 20 && lat <= 46 && lon >= 122 && lon <= 154) {
        m_positioning.Tracks.Declination = static_cast<int32_t>(MagneticDeclination(lat, lon) * 100 + 0.5);
        in.trueHeading = (in.magneticHeading - m_positioning.Tracks.Declination + 36000) % 36000;
    } else {
        in.trueHeading = in.magneticHeading;
    }
}

// The GPS position on the road network, and how steadily it matches.
void CNavEngineApp::SnapGps(StepInput& in)
{
    NavData& w = in.work;
    if (in.gps.Latitude == in.previous.Latitude && in.gps.Longitude == in.previous.Longitude) return;
    PositioningState& p = m_positioning.Tracks;
    w.MmGps = in.gps;
    if (!m_maps.MapMatching || !m_mapObjects.Roads) {
        w.MmGpsState = 0;
        p.MmGpsCount = 0;
        return;
    }
    bool matched = false;
    double lat = 0, lon = 0, z = 0;
    ConvertWgsToTokyo(in.gps.Latitude, in.gps.Longitude, 0.0, &lat, &lon, &z);
    const int result = m_mapObjects.Roads->MatchPosition(kGpsSlot, lat, lon, in.trueCourse * 0.01, 2);
    VariantBool found = kVariantFalse;
    if ((result == 0 || result == 1) && m_mapObjects.Roads->GetMatchFound(kGpsSlot, &found) == 0
        && found == kVariantTrue) {
        m_mapObjects.Roads->GetMatchLatitude(kGpsSlot, &lat);
        m_mapObjects.Roads->GetMatchLongitude(kGpsSlot, &lon);
        ConvertTokyoToWgs(lat, lon, 0.0, &w.MmGps.Latitude, &w.MmGps.Longitude, &z);
        matched = true;
    }
    TrackState& slot = p.MmGpsRing[m_positioning.Step.Count % kRingSize];
    if (m_positioning.Step.Count > kStepsBeforeCourse) {
        TrackState_MoveTo(&slot, w.MmGps.Latitude, w.MmGps.Longitude, 1.0);
        if (TrackState_DistanceFromStart(slot) >= kCourseMinMove)
            w.MmGpsHeading = TrackState_DirectionFromStart(slot);
    }
    TrackState_Init(&slot, w.MmGps.Latitude, w.MmGps.Longitude, 1.0);
    if (!matched) {
        w.MmGpsState = 0;
        p.MmGpsCount = 0;
        return;
    }
    const int n = p.MmGpsCount;
    p.MmGpsHistory[n % kRingSize] = w.MmGps;
    w.MmGpsState = n >= 4 ? 2 : 3;
    // Among the first four, a point that stays put for three matches is told apart.
    if (n >= 2 && n < 4) {
        const PositionRecord& a = p.MmGpsHistory[(n - 2) % kRingSize];
        const PositionRecord& b = p.MmGpsHistory[(n - 1) % kRingSize];
        const PositionRecord& c = p.MmGpsHistory[n % kRingSize];
        if (a.Latitude == b.Latitude && b.Latitude == c.Latitude && a.Longitude == b.Longitude
            && b.Longitude == c.Longitude)
            w.MmGpsState = 4;
    }
    p.MmGpsCount = n + 1;
}

} // namespace nve
