// The positioning step: one tick's sensor sample and GPS fix turned into a new NavData
// record, with dead reckoning, map matching, mesh keeping and the caller's callback.
#include "NavEngineApp.h"

#include "Geodesy.h"
#include "RoadNetwork.h"

#include "winuser.h"

#include <cmath>

namespace nve {

namespace {

// Milliseconds a walking sample counts for after a sample that was not walking.
constexpr int32_t kFirstWalkMs = 2500;
constexpr int kKeepRadius = 1000;
// NavData's five raw positions kept around, then the virtual walker's.
constexpr int kKeptPositions = 6;

// Indexed by MatchedTrack, so the order here must stay that of the enum: Publish writes track t
// into the record at place t.
PositionRecord NavData::*const kDrRecords[kTrackCount]
    = { &NavData::SpeedDr, &NavData::StepDr, &NavData::SpeedHybrid, &NavData::StepHybrid };

bool IsStepTrack(int t)
{
    return t == kStepDr || t == kStepHybrid;
}

// Position, then the carried value as the accuracy, then the distance; the braces fill
// PositionRecord in its field order.
PositionRecord RecordOf(const TrackState& track)
{
    return { track.lat, track.lon, track.carry, track.distance };
}

} // namespace

// Moves a hybrid part of the way toward the GPS position, by the weight of their
// accuracies; onto it when neither has one.
void PullTowardGps(TrackState& h, const PositionRecord& gps)
{
    // The track goes h.carry / total of the way. With a carry of 30 m, a GPS accuracy of 10 m and
    // 100 m between them it moves 75 m; with a carry of 0 it stays where it is.
    const double total = h.carry + gps.Accuracy;
    // Written as a negation so that a NaN total also lands here instead of reaching the division.
    if (!(total > 0)) {
        TrackState_MoveTo(&h, gps.Latitude, gps.Longitude, gps.Accuracy);
        return;
    }
    const double d = GeoDistance(h.lat, h.lon, gps.Latitude, gps.Longitude);
    const int a = GeoDirection(h.lat, h.lon, gps.Latitude, gps.Longitude);
    TrackState_Advance(&h, a, d * h.carry / total, 0);
    h.carry = gps.Accuracy;
}

// Control runs from reading the sources, through heading and snapping, to either a reset or a
// normal step. Everything in between travels in one StepInput; the published Result still holds
// the previous step until Publish or ResetLocation rewrites it.
void CNavEngineApp::PositioningStep(const SensorSample& sample)
{
    // The first call after a start produces nothing; the second sets the origin.
    if (m_positioning.Step.Count++ == 0) return;
    // Stored before anything else, because ResetLocation takes its step count base from it and
    // MeasureMovement and Publish read it again.
    m_positioning.Step.LastSample = sample;
    StepInput in {};
    // The tick counter wraps after about 49.7 days; taken as 32 bits the difference still comes
    // out right across the wrap.
    in.elapsed = static_cast<int32_t>(GetTickCount() - m_positioning.Step.StartTick);
    // Starts as a copy of the last record, so fields that no stage writes carry over to the next
    // one.
    in.work = m_positioning.Result;
    in.previous = in.gps = m_positioning.Result.Gps;
    in.fix = in.previousFix = m_positioning.Result.Fix;
    in.phone = m_positioning.Result.Phone;
    in.trueCourse = in.magneticCourse = -1;
    ReadGpsSource(in);
    CourseFromMovement(in);
    TakeHeadings(in);
    SnapGps(in);
    // The count was raised on entry, so 2 means the second call after a start. A first fix moves
    // the origin again, even later on.
    if (m_positioning.Step.Count == 2 || in.firstFix) {
        PublishReset(in);
    } else {
        MeasureMovement(in);
        DeadReckon(in);
        // Needs the tracks already advanced by DeadReckon, and writes before Publish turns the
        // working record into the result.
        if (m_maps.MapMatching) SnapTracks(in);
        Publish(in);
    }
    // Comes after both branches because it reads the new positions from Result.
    KeepMeshes();
    // The callback gets the address of the live record, not a copy; the next step overwrites it.
    if (m_sources.Callback) m_sources.Callback(&m_positioning.Result);
}

// The step's own location reset: the origin moves to the GPS position.
void CNavEngineApp::PublishReset(const StepInput& in)
{
    NavData& d = m_positioning.Result;
    d.TrueHeading = in.trueHeading;
    d.MagneticHeading = in.magneticHeading;
    d.GpsUpdated = 1;
    d.WalkSpeed = m_settings.WalkingSpeed;
    d.WalkStride = m_settings.WalkingStride;
    d.Gps = in.gps;
    d.Gps.Longitude = NormalizeLongitude(in.gps.Longitude);
    d.Fix = in.fix;
    d.Phone = in.phone;
    m_positioning.Tracks.MmGpsCount = 0;
    for (TrackMatchState& m : m_positioning.Tracks.Matched)
        m.MmTrackCount = 0;
    // Last, because it sets Gps and the other positions of the record to the new origin, with
    // distance 0, and restarts the tracks there.
    ResetLocation(in.gps.Latitude, in.gps.Longitude, in.gps.Accuracy);
}

// Step and speed distances, with the running mean of the heading between two step counts.
void CNavEngineApp::MeasureMovement(StepInput& in)
{
    PositioningState& p = m_positioning.Tracks;
    const SensorSample& s = m_positioning.Step.LastSample;
    // Steps since the origin; Result.StepCount below is still the count of the previous step.
    const int32_t steps = s.StepCount - m_positioning.Step.StepCountBase;
    // A standing sample, or the first one after a counted step, starts a new mean with the current
    // heading alone.
    if (!s.Walking || p.MeanCount == 0) {
        p.MeanCount = 1;
        p.MeanHeading = in.trueHeading;
    } else {
        const int n = p.MeanCount + 1;
        double d = in.trueHeading - p.MeanHeading;
        // Takes the short way round north. With a mean of 35900 over one sample and a new heading
        // of 100, the difference -35800 becomes 200, half of it is added, and 36000 wraps to 0; a
        // plain average would have given 18000, due south.
        if (d <= -18000) d += 36000;
        if (d >= 18000) d -= 36000;
        p.MeanHeading += d / n;
        if (p.MeanHeading < 0) p.MeanHeading += 36000;
        if (p.MeanHeading >= 36000) p.MeanHeading -= 36000;
        p.MeanCount = n;
    }
    if (steps > m_positioning.Result.StepCount) {
        // Rounding can reach a full turn: 35999.6 gives 36000, which the next line brings back to
        // 0.
        int heading = static_cast<int>(p.MeanHeading + 0.5);
        in.stepHeading = heading >= 36000 ? heading - 36000 : heading;
        // Makes the next sample start a fresh mean, so each counted step gets the headings walked
        // since the one before.
        p.MeanCount = 0;
        // The factor turns a stride in millimetres into metres: 2 new steps of 750 make 1.5 m.
        // Several steps counted in one tick share the one mean heading.
        in.stepDistance
            = static_cast<double>(steps - m_positioning.Result.StepCount) * m_settings.WalkingStride * 0.001;
    } else {
        in.stepHeading = in.trueHeading;
        in.stepDistance = 0;
    }
    if (s.Walking) {
        // Result.Walking is the previous sample's. Only if that one was walking too does the time
        // between the two count as walked; otherwise a fixed time stands in for it.
        const int32_t dt
            = m_positioning.Result.Walking ? in.elapsed - m_positioning.Result.ElapsedMs : kFirstWalkMs;
        // Speed in mm/s times milliseconds, brought to metres: 1200 over 2500 ms is 3 m. Without
        // walking the distance stays at its initial 0.
        in.speedDistance = m_settings.WalkingSpeed * static_cast<double>(dt) * 0.000001;
    }
    in.stepIncrement = m_settings.DrAccuracy * in.stepDistance;
    in.speedIncrement = m_settings.DrAccuracy * in.speedDistance;
    // Has to be copied here, since DeadReckon changes the carried accuracies.
    for (int t = 0; t < kTrackCount; ++t)
        in.accuracyBefore[t] = p.Tracks[t].carry;
}

// The two plain tracks only ever advance by movement. The hybrids jump onto a trusted fix, are
// advanced and then pulled toward a usable one, and go on like the plain tracks when the fix is
// untrusted.
void CNavEngineApp::DeadReckon(StepInput& in)
{
    for (int t = 0; t < kTrackCount; ++t) {
        TrackState& track = m_positioning.Tracks.Tracks[t];
        const bool step = IsStepTrack(t);
        const bool hybrid = t == kSpeedHybrid || t == kStepHybrid;
        // The movement of this tick is skipped, because the fix already contains it.
        if (hybrid && in.fixKind == 2) {
            TrackState_MoveTo(&track, in.gps.Latitude, in.gps.Longitude, 0);
            continue;
        }
        TrackState_Advance(&track, step ? in.stepHeading : in.trueHeading,
            step ? in.stepDistance : in.speedDistance, step ? in.stepIncrement : in.speedIncrement);
        // After the advance, so that the weight includes the accuracy this tick's movement has
        // added.
        if (hybrid && in.fixKind == 1) PullTowardGps(track, in.gps);
    }
}

void CNavEngineApp::Publish(const StepInput& in)
{
    NavData d = in.work;
    const SensorSample& s = m_positioning.Step.LastSample;
    d.ElapsedMs = in.elapsed;
    d.StepCount = s.StepCount - m_positioning.Step.StepCountBase;
    d.Walking = s.Walking;
    d.TrueHeading = in.trueHeading;
    d.MagneticHeading = in.magneticHeading;
    d.Gps = in.gps;
    // Only the published longitude is normalised; in.gps itself stays as it was read.
    d.Gps.Longitude = NormalizeLongitude(in.gps.Longitude);
    for (int t = 0; t < kTrackCount; ++t)
        d.*kDrRecords[t] = RecordOf(m_positioning.Tracks.Tracks[t]);
    d.GpsUpdated = in.updated;
    d.WalkSpeed = m_settings.WalkingSpeed;
    d.WalkStride = m_settings.WalkingStride;
    d.Fix = in.fix;
    d.Fix.Longitude = NormalizeLongitude(in.fix.Longitude);
    d.Phone = in.phone;
    d.Phone.Longitude = NormalizeLongitude(in.phone.Longitude);
    for (int i = 0; i < 3; ++i) {
        d.Magnetometer[i] = s.Magnetometer[i];
        d.Accelerometer[i] = s.Accelerometer[i];
    }
    // The sources' flags are the timer's.
    d.SourceFlags = m_positioning.Result.SourceFlags;
    // The record is built aside and stored in one assignment; the flags above had to be read from
    // the old Result first.
    m_positioning.Result = d;
}

// Keeps the meshes around the positions and the keep points loaded, and lets the others go.
void CNavEngineApp::KeepMeshes()
{
    if (!m_meshKeeping.AutoRelease || !m_mapObjects.Roads) return;
    const NavData& d = m_positioning.Result;
    const PositionRecord* records[] = { &d.Gps, &d.SpeedDr, &d.StepDr, &d.SpeedHybrid, &d.StepHybrid };
    // Must equal the number of put calls below: five records, the walker and the keep points. The
    // arrays are sized from it, and put does not check its index.
    const std::size_t n = m_meshKeeping.Points.size() + kKeptPositions;
    std::vector<double> lats(n), lons(n);
    std::vector<int> radii(n, kKeepRadius);
    // The mesh keeping takes Tokyo datum coordinates, while the records and keep points are in WGS
    // 84; the height is dropped.
    auto put = [&](std::size_t i, double lat, double lon) {
        double z = 0;
        ConvertWgsToTokyo(lat, lon, 0.0, &lats[i], &lons[i], &z);
    };
    std::size_t i = 0;
    for (const PositionRecord* r : records)
        put(i++, r->Latitude, r->Longitude);
    put(i++, m_vw.Report.Latitude, m_vw.Report.Longitude);
    for (const MeshKeepPoint& k : m_meshKeeping.Points)
        put(i++, k.Latitude, k.Longitude);
    m_mapObjects.Roads->KeepMeshesAround(lats.data(), lons.data(), radii.data(), static_cast<int>(n));
}

// With the count at 0 the next PositioningStep is swallowed and the one after it sets the origin,
// so the tracks themselves need no restart here.
void Positioning::ClearSteps()
{
    Step.Count = 0;
    Step.GpsCourse = Step.TrueCourse = Step.MagneticCourse = 0;
    Tracks.FirstFixSeen = 0;
    Tracks.MmGpsCount = 0;
    for (TrackMatchState& m : Tracks.Matched)
        m.MmTrackCount = m.HistoryCount = 0;
}

// Moves the origin: time, steps and distances count from here, and every raw and snapped position
// becomes this point. The match counts in MmTrackCount are not touched; PublishReset clears them
// itself before calling.
void CNavEngineApp::ResetLocation(double latitude, double longitude, double accuracy)
{
    NavData& d = m_positioning.Result;
    const PositionRecord origin { latitude, NormalizeLongitude(longitude), accuracy, 0 };
    m_positioning.Step.StartTick = GetTickCount();
    // Later step counts are differences from this base, so the sensor's own counter need not
    // restart.
    m_positioning.Step.StepCountBase = m_positioning.Step.LastSample.StepCount;
    d.ElapsedMs = d.StepCount = d.Walking = 0;
    d.InitialPosition = d.Gps = d.SpeedDr = d.StepDr = d.SpeedHybrid = d.StepHybrid = d.MmGps = origin;
    for (PositionRecord& track : d.MmTrack)
        track = origin;
    // Every track of the step starts again here.
    PositioningState& p = m_positioning.Tracks;
    auto restart = [&](TrackState& t) { TrackState_Init(&t, latitude, origin.Longitude, accuracy); };
    for (TrackState& t : p.Tracks)
        restart(t);
    // All slots are filled with the origin, so no entry from before the reset remains in either
    // ring.
    for (int i = 0; i < kRingSize; ++i) {
        restart(p.CourseRing[i]);
        restart(p.MmGpsRing[i]);
    }
    for (TrackMatchState& m : p.Matched) {
        restart(m.OnRoadPoint);
        restart(m.ExaminedPoint);
        m.HistoryCount = 0;
    }
    m_serialGps.SetPosition(latitude, origin.Longitude);
    // InitLocation is optional and is called only when set.
    if (m_gpp.InitLocation) m_gpp.InitLocation(latitude, origin.Longitude);
}

} // namespace nve
