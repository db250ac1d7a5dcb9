// The four dead-reckoning tracks snapped to the road network: each advanced by its own
// heading (corrected by the offset it learnt from the roads walked), matched once it has
// moved a metre, and moved onto or along the road only when the matches agree with its
// movement.
#include "NavEngineApp.h"

#include "Geodesy.h"
#include "RoadNetwork.h"

namespace nve {

namespace {

constexpr double kExamineMove = 1.0; // metres
// A match may lie up to 5 % farther from the last examined point than the track itself moved:
// after 10 m, one at 10.5 m is still judged directly, one at 12 m goes to JudgeHistory.
constexpr double kLongerPath = 1.05;
// Compared with MmTrackCount, which the first match sets to 1 and each learnt sample raises by
// one, so the offset comes into use after 19 samples.
constexpr int kOffsetFromMatch = 20;
constexpr int kLearnLimit = 4500;
// The track's own match slot, in NavData order.
constexpr int kSlots[kTrackCount] = { 2, 1, 4, 3 };

bool IsStepTrack(int t)
{
    return t == kStepDr || t == kStepHybrid;
}

bool IsHybrid(int t)
{
    return t == kSpeedHybrid || t == kStepHybrid;
}

// Expects an angle already folded into 0 .. 35999, as Mod returns it; a negative difference would
// pass as small.
bool Within45(int d)
{
    return d <= 4500 || d >= 31500;
}

// The second remainder brings negative angles into range: -500 becomes 35500.
int Mod(int a)
{
    return ((a % 36000) + 36000) % 36000;
}

// Exact comparison is enough because on-road and examined points are copies of one another, not
// recomputed.
bool Same(const TrackState& a, const TrackState& b)
{
    return a.lat == b.lat && a.lon == b.lon;
}

// Changes the coordinates alone, so the track keeps its carry.
void PlaceAt(TrackState& t, const TrackState& at)
{
    t.lat = at.lat;
    t.lon = at.lon;
}

// Where a track is now, its state and headings, while one step examines it.
struct Examined {
    TrackState& w;
    MmTrackState& state;
    int32_t& roadHeading;
};

} // namespace

// Works in two passes: all tracks are first advanced in the local array w, then a pending manual
// match is applied, and only then is each track examined and written back to the step's data.
void CNavEngineApp::SnapTracks(StepInput& in)
{
    NavData& d = in.work;
    PositioningState& p = m_positioning.Tracks;
    TrackState w[kTrackCount];
    for (int t = 0; t < kTrackCount; ++t) {
        TrackState_Init(&w[t], d.MmTrack[t].Latitude, d.MmTrack[t].Longitude, in.accuracyBefore[t]);
        int h = IsStepTrack(t) ? in.stepHeading : in.trueHeading;
        // The sum can leave the circle and is folded back: 35800 with an offset of 500 gives 300.
        if (p.Matched[t].MmTrackCount >= kOffsetFromMatch) h = Mod(h + p.Matched[t].HeadingOffset + 36000);
        d.MmTrackHeading[t] = h;
        const bool step = IsStepTrack(t);
        const double distance = step ? in.stepDistance : in.speedDistance;
        const double increment = step ? in.stepIncrement : in.speedIncrement;
        // Here a hybrid track takes over the GPS match's position instead of advancing by its own
        // heading.
        if (IsHybrid(t) && in.fixKind == 2) {
            TrackState_MoveTo(&w[t], d.MmGps.Latitude, d.MmGps.Longitude, 0);
            TrackMatchState& m = p.Matched[t];
            // With the examined point on the same spot, ExamineTrack finds no movement and returns
            // early, so the status set below survives this step.
            TrackState_MoveTo(&m.ExaminedPoint, d.MmGps.Latitude, d.MmGps.Longitude, 0);
            if (d.MmGpsState != 0) {
                TrackState_MoveTo(&m.OnRoadPoint, d.MmGps.Latitude, d.MmGps.Longitude, 0);
                d.MmTrackState[t].Status = d.MmGpsState;
                d.MmRoadHeading[t] = d.MmGpsHeading;
            }
            continue;
        }
        TrackState_Advance(&w[t], h, distance, increment);
        if (IsHybrid(t) && in.fixKind == 1) PullTowardGps(w[t], in.gps);
    }
    // The chosen point becomes both the on-road and the examined point, so the next examination
    // measures from it and can continue along the road. The request is used once; an index out of
    // range is dropped.
    if (m_positioning.ManualMatch.Track >= 0 && m_positioning.ManualMatch.Track < kTrackCount) {
        TrackMatchState& m = p.Matched[m_positioning.ManualMatch.Track];
        m.HistoryCount = 0;
        TrackState_MoveTo(
            &m.OnRoadPoint, m_positioning.ManualMatch.Latitude, m_positioning.ManualMatch.Longitude, 0);
        m.ExaminedPoint = m.OnRoadPoint;
    }
    m_positioning.ManualMatch.Track = -1;
    for (int t = 0; t < kTrackCount; ++t) {
        if (m_mapObjects.Roads) ExamineTrack(in, t, w[t]);
        d.MmTrack[t].Latitude = w[t].lat;
        d.MmTrack[t].Longitude = w[t].lon;
        d.MmTrack[t].Accuracy = w[t].carry;
    }
}

// One track matched after it moved a metre since its last examination.
void CNavEngineApp::ExamineTrack(StepInput& in, int t, TrackState& w)
{
    TrackMatchState& m = m_positioning.Tracks.Matched[t];
    MmTrackState& s = in.work.MmTrackState[t];
    const TrackState prev = m.ExaminedPoint;
    const double moveDistance = GeoDistance(prev.lat, prev.lon, w.lat, w.lon);
    // The examined point stays where it was, so short moves add up: steps of 0.4 m in a straight
    // line are examined at the third, at 1.2 m.
    if (moveDistance < kExamineMove) return;
    const int moveDirection = GeoDirection(prev.lat, prev.lon, w.lat, w.lon);
    s.Status = 0;
    TrackState match {};
    if (MatchTrack(kSlots[t], w, moveDirection, match)) {
        const int matchDirection = GeoDirection(prev.lat, prev.lon, match.lat, match.lon);
        const double matchDistance = GeoDistance(prev.lat, prev.lon, match.lat, match.lon);
        const int angle = Mod(matchDirection - moveDirection + 36000);
        s.Status = 1;
        s.Reason = 0;
        s.MoveHeading = moveDirection;
        s.MatchHeading = matchDirection;
        s.MoveDistance = moveDistance;
        s.MatchDistance = matchDistance;
        // The first match is taken without any distance or angle test, as there is no earlier one
        // to compare with.
        if (m.MmTrackCount == 0) {
            TrackState_MoveTo(&w, match.lat, match.lon, w.carry);
            m.OnRoadPoint = w;
            m.MmTrackCount = 1;
            m.HistoryCount = 0;
            s.Status = 2;
        } else if (Same(match, prev)) {
            // The same point: nothing to apply.
        } else if (matchDistance > kLongerPath * moveDistance) {
            JudgeHistory(t, w, prev, match, angle, s);
        } else if (!Within45(angle)) {
            s.Reason = 1;
        } else if (Same(prev, m.OnRoadPoint)) {
            // The track was on the road, so it goes on from there in the match's direction but by
            // its own distance: after moving 10 m with a match at 9.5 m, it advances 10 m.
            PlaceAt(w, prev);
            TrackState_Advance(&w, matchDirection, moveDistance, 0);
            m.OnRoadPoint = w;
            m.HistoryCount = 0;
            s.Status = 3;
            in.work.MmRoadHeading[t] = matchDirection;
            // Learnt only in this branch: from a point off the road, the match direction would
            // also contain the sideways jump onto it.
            LearnHeading(t, moveDirection, matchDirection);
        } else {
            // The track had left the road, so it jumps to the match.
            TrackState_MoveTo(&w, match.lat, match.lon, w.carry);
            m.OnRoadPoint = w;
            m.HistoryCount = 0;
            s.Status = 2;
        }
    }
    // Updated even without a match. After a rejected one it differs from OnRoadPoint, so the next
    // accepted match takes the jump branch.
    m.ExaminedPoint = w;
}

// The track's position matched in its slot along its movement; false when no road was found.
bool CNavEngineApp::MatchTrack(int slot, const TrackState& w, int heading, TrackState& match)
{
    double lat = 0, lon = 0, z = 0;
    // The road network works in the Tokyo datum; the match is converted back below.
    ConvertWgsToTokyo(w.lat, w.lon, 0.0, &lat, &lon, &z);
    const int result = m_mapObjects.Roads->MatchPosition(slot, lat, lon, heading * 0.01, 2);
    VariantBool found = kVariantFalse;
    if ((result != 0 && result != 1) || m_mapObjects.Roads->GetMatchFound(slot, &found) != 0
        || found != kVariantTrue)
        return false;
    m_mapObjects.Roads->GetMatchLatitude(slot, &lat);
    m_mapObjects.Roads->GetMatchLongitude(slot, &lon);
    double wLat = 0, wLon = 0;
    ConvertTokyoToWgs(lat, lon, 0.0, &wLat, &wLon, &z);
    TrackState_Init(&match, wLat, wLon, 0);
    return true;
}

// A match farther than the track moved: applied only when the last three samples of the
// track and of its matches tell the same story.
void CNavEngineApp::JudgeHistory(
    int t, TrackState& w, const TrackState& prev, const TrackState& match, int angle, MmTrackState& s)
{
    TrackMatchState& m = m_positioning.Tracks.Matched[t];
    const int z = m.HistoryCount;
    m.HistoryCount = z + 1;
    TrackState_MoveTo(&m.TrackHistory[z % kRingSize], w.lat, w.lon, w.carry);
    TrackState_MoveTo(&m.MatchHistory[z % kRingSize], match.lat, match.lon, 0);
    if (z + 1 < 3) {
        s.Reason = 2;
        return;
    }
    // In a ring of four, z + 3 is the previous slot and z + 2 the one before: z = 5 reads slots 1,
    // 0 and 3. Another kRingSize needs other offsets.
    const TrackState& d0 = m.TrackHistory[z % kRingSize];
    const TrackState& d1 = m.TrackHistory[(z + 3) % kRingSize];
    const TrackState& d2 = m.TrackHistory[(z + 2) % kRingSize];
    const TrackState& m0 = m.MatchHistory[z % kRingSize];
    const TrackState& m1 = m.MatchHistory[(z + 3) % kRingSize];
    const TrackState& m2 = m.MatchHistory[(z + 2) % kRingSize];
    // All three matches are one point. The track moves toward it by its own distance, which falls
    // short of it since the match is farther than the move. OnRoadPoint stays unchanged.
    if (Same(m2, m1) && Same(m1, m0)) {
        if (angle <= 3000 || angle >= 33000) {
            const int matchDirection = GeoDirection(prev.lat, prev.lon, match.lat, match.lon);
            PlaceAt(w, prev);
            TrackState_Advance(&w, matchDirection, s.MoveDistance, 0);
            s.Status = 4;
        }
        return;
    }
    if (Same(m2, m1) || Same(m2, m0) || Same(m1, m0)) {
        s.Reason = 3;
        return;
    }
    s.TrackHeading2 = GeoDirection(d2.lat, d2.lon, d0.lat, d0.lon);
    s.TrackHeading1 = GeoDirection(d1.lat, d1.lon, d0.lat, d0.lon);
    s.MatchHeading2 = GeoDirection(m2.lat, m2.lon, m0.lat, m0.lon);
    s.MatchHeading1 = GeoDirection(m1.lat, m1.lon, m0.lat, m0.lon);
    s.TrackDistance2 = GeoDistance(d2.lat, d2.lon, d0.lat, d0.lon);
    s.TrackDistance1 = GeoDistance(d1.lat, d1.lon, d0.lat, d0.lon);
    s.MatchDistance2 = GeoDistance(m2.lat, m2.lon, m0.lat, m0.lon);
    s.MatchDistance1 = GeoDistance(m1.lat, m1.lon, m0.lat, m0.lon);
    // The order fixes the reported codes: the first failing test i gives Reason 4 + i, so 4 to 9.
    const bool tests[] = {
        s.MatchDistance2 <= kLongerPath * s.TrackDistance2,
        s.MatchDistance1 <= kLongerPath * s.TrackDistance1,
        s.MatchDistance2 > s.MatchDistance1,
        Within45(Mod(s.MatchHeading2 - s.TrackHeading2)),
        Within45(Mod(s.MatchHeading1 - s.TrackHeading1)),
        Within45(Mod(s.MatchHeading1 - s.MatchHeading2)),
    };
    for (int i = 0; i < 6; ++i)
        if (!tests[i]) {
            s.Reason = 4 + i;
            return;
        }
    TrackState_MoveTo(&w, match.lat, match.lon, w.carry);
    m.OnRoadPoint = w;
    m.HistoryCount = 0;
    s.Status = 2;
}

// The offset between the sensor's heading and the roads walked, averaged over the last 16
// moves along a road.
void CNavEngineApp::LearnHeading(int t, int moveDirection, int matchDirection)
{
    TrackMatchState& m = m_positioning.Tracks.Matched[t];
    int s = moveDirection;
    // SnapTracks already added the offset to the heading; it is taken out again so that the whole
    // deviation is learnt, not just the remainder.
    if (m.MmTrackCount >= kOffsetFromMatch) s = Mod(s - m.HeadingOffset);
    // Folds the difference into -18000 .. 17999: match 500 and sensor 35900 give 600, not -35400.
    const int diff = (matchDirection - s + 54000) % 36000 - 18000;
    // A rejected sample does not raise MmTrackCount either.
    if (diff < -kLearnLimit || diff > kLearnLimit) return;
    m.OffsetSamples[(m.MmTrackCount - 1) % kOffsetSamples] = diff;
    // At least 1, because the first match sets the count before any learning, so the division
    // below is defined.
    const int n = std::min(m.MmTrackCount, kOffsetSamples);
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += m.OffsetSamples[i];
    // A plain mean works because the samples are signed and within 45 degrees, with no wrap at
    // north.
    m.HeadingOffset = sum / n;
    m.MmTrackCount += 1;
}

} // namespace nve
