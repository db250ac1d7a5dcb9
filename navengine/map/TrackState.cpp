/*
 * Keeps a track moving by dead reckoning or by measured fixes, in a TrackState the caller holds.
 * Init sets origin and position alike; later steps leave the origin and change position, distance
 * and carry. Longitudes are normalised before they are stored, and the functions taking a state
 * accept null.
 */
#include "TrackState.h"

#include "Geodesy.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kHundredthDegToRad = 0.00017453292519943296;
constexpr double kLatDegPerMetre = 8.998200359928014e-06;
constexpr double kSemiMajor = 6378140.0;
constexpr double kRadToDeg = 57.29577951308232;

} // namespace

TrackState* TrackState_Clear(TrackState* state)
{
    if (state) *state = TrackState {};
    return state;
}

void TrackState_Init(TrackState* state, double lat, double lon, double carry)
{
    if (!state) return;
    double normLon = NormalizeLongitude(lon);
    *state = TrackState { lat, normLon, lat, normLon, 0.0, carry };
}

double TrackState_Advance(TrackState* state, int heading, double step, double carryIncrement)
{
    if (!state) return 0.0;
    state->distance += step;
    state->carry += carryIncrement;
    // 64-bit so that any heading is safe; 0 .. 35999 give the angle from east, counter-clockwise.
    int64_t turn = (int64_t { 45000 } - heading) % 36000;
    // Heading 0 (north) gives turn 9000, so the whole step goes into latitude; heading 9000 (east)
    // gives turn 0.
    double a = static_cast<double>(turn) * kHundredthDegToRad;
    // Taken before lat changes, so the longitude step uses the starting latitude.
    double c = std::cos(state->lat * 0.017453292519943295);
    state->lat = state->lat + std::sin(a) * step * kLatDegPerMetre;
    state->lon = NormalizeLongitude(state->lon + std::cos(a) / (c * kSemiMajor) * step * kRadToDeg);
    return state->lon;
}

double TrackState_MoveTo(TrackState* state, double lat, double lon, double carry)
{
    if (!state) return 0.0;
    lon = NormalizeLongitude(lon);
    // Must come before lat and lon are overwritten, since it needs the old position.
    state->distance += GeoDistance(state->lat, state->lon, lat, lon);
    state->lat = lat;
    state->lon = lon;
    state->carry = carry;
    return state->distance;
}

double TrackState_Distance(double lat1, double lon1, double lat2, double lon2)
{
    return GeoDistance(lat1, lon1, lat2, lon2);
}

int TrackState_Direction(double lat1, double lon1, double lat2, double lon2)
{
    return GeoDirection(lat1, lon1, lat2, lon2);
}
