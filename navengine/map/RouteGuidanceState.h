// The working records that the route guidance's steps hand to each other.
#pragma once

#include "RouteGuidance.h"

namespace navmap {

// The one-way code seen from the other end of the link.
inline int SwapOneWay(int code)
{
    return code == 1 ? 2 : code == 2 ? 1 : code;
}

// Metres truncated to an int; out of range values are held at the ends, NaN is 0.
inline int TruncateMetres(double metres)
{
    if (!(metres == metres)) return 0;
    if (metres >= 2147483647.0) return 2147483647;
    if (metres <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(metres);
}

} // namespace navmap

struct CRouteGuidance::Place {
    double lat = 0;
    double lon = 0;
    int mesh = -1;
    int link = -1;
};

struct CRouteGuidance::Location {
    enum State { kNone, kOnRoute, kSideLink };
    State state = kNone;
    int at = -1; // the matching L or X point, or the snapped shape point
    int firstP = -1; // first and last shape point of a route link in the segment
    int lastP = -1;
};

struct CRouteGuidance::Projection {
    int index = -1; // first point of the nearest route piece; -1 when none
    double lat = 0;
    double lon = 0;
    double distance = 40000000;
};

struct CRouteGuidance::Walk {
    int target = -1; // the next guidance point: a significant crossing, a T or an E
    double remaining = 0; // metres from the foot to the last shape point passed
    double prevLat = 0; // where the sum stands
    double prevLon = 0;
    double lastLat = 0; // the last route shape point passed; 0 when none
    double lastLon = 0;
    std::u16string phrase; // the crossing phrase of a crossing target
};
