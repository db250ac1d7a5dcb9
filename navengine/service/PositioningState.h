// The positioning step's working state kept between steps: the tracks it runs, the rings
// its courses come from, and the matching history of the snapped tracks.
#pragma once

#include "NavEngine.h"
#include "TrackState.h"

#include <cstdint>

namespace nve {

// The snapped tracks in NavData order.
enum MatchedTrack : int { kSpeedDr = 0, kStepDr = 1, kSpeedHybrid = 2, kStepHybrid = 3, kTrackCount = 4 };

constexpr int kRingSize = 4;
constexpr int kOffsetSamples = 16;

// Matching of one snapped track.
struct TrackMatchState {
    int32_t MmTrackCount; // matches since the origin; the offset applies from 20 on
    int32_t HeadingOffset; // 1/100 degree, learnt from the roads walked
    int32_t OffsetSamples[kOffsetSamples];
    int32_t HistoryCount;
    TrackState TrackHistory[kRingSize];
    TrackState MatchHistory[kRingSize];
    TrackState OnRoadPoint; // where the track last was on a road
    TrackState ExaminedPoint; // where it was last examined
};

struct PositioningState {
    int32_t FirstFixSeen;
    TrackState CourseRing[kRingSize];
    // The dead-reckoning tracks; their carried value is the accuracy in metres.
    TrackState Tracks[kTrackCount];
    double MeanHeading; // 1/100 degree
    int32_t MeanCount;
    int32_t Declination; // 1/100 degree
    TrackState MmGpsRing[kRingSize];
    int32_t MmGpsCount;
    PositionRecord MmGpsHistory[kRingSize];
    TrackMatchState Matched[kTrackCount];
};

// A manual match waiting for the next step; Track -1 when none.
struct PendingManualMatch {
    int Track = -1;
    double Latitude = 0;
    double Longitude = 0;
};

// What one positioning step works on, from reading the sources to publishing.
struct StepInput {
    int32_t elapsed; // ms since the origin
    PositionRecord previous; // the Gps record before this step
    PositionRecord gps; // the GPS position of this step
    NmeaFix fix;
    NmeaFix previousFix;
    PhoneFix phone;
    int fixKind; // 0 untrusted, 1 usable, 2 trusted
    int updated;
    int trueCourse; // 1/100 degree, -1 none
    int magneticCourse;
    int firstFix;
    int trueHeading;
    int magneticHeading;
    int stepHeading;
    double stepDistance, speedDistance; // metres
    double stepIncrement, speedIncrement; // accuracy added, metres
    double accuracyBefore[kTrackCount]; // of the dead-reckoning tracks before this step
    NavData work; // the record being made; its snapped part is the step's working copy
};

// Distance and direction from a track's start to where it is now.
double TrackState_DistanceFromStart(const TrackState& track);
int TrackState_DirectionFromStart(const TrackState& track);

// Moves a hybrid track part of the way toward the GPS position, by the weight of their
// accuracies (onto it when neither has one); its accuracy becomes the GPS's.
void PullTowardGps(TrackState& hybrid, const PositionRecord& gps);

// The fix of a receiver that is not running, or not heard, at the last GPS position: no
// satellites, no speed, nothing else of the last fix.
NmeaFix NoFixAt(const PositionRecord& gps);

// Declination of the compass in Japan, degrees: true = magnetic - declination.
double MagneticDeclination(double latitude, double longitude);

} // namespace nve
