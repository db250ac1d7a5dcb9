// Dead-reckoning track: where a track started, where it is now, how far it went
// and one value the caller carries along. Plain data, copied by value; the holder
// serialises access.
#pragma once

struct TrackState {
    double originLat; // degrees
    double originLon; // degrees, in [-180, 180)
    double lat;
    double lon;
    double distance; // metres since the start
    double carry;
};

// All six values zero; returns the state.
TrackState* TrackState_Clear(TrackState* state);

// Starts a track at the position; distance 0.
void TrackState_Init(TrackState* state, double lat, double lon, double carry);

// Steps from the current position; heading in 1/100 degree clockwise from north,
// step in metres. Returns the new longitude (0 for a missing state).
double TrackState_Advance(TrackState* state, int heading, double step, double carryIncrement);

// Moves to a measured position, adding the distance to it; returns the new distance
// (0 for a missing state).
double TrackState_MoveTo(TrackState* state, double lat, double lon, double carry);

double TrackState_Distance(double lat1, double lon1, double lat2, double lon2);
int TrackState_Direction(double lat1, double lon1, double lat2, double lon2);
