// The virtual walker's records inside the engine object: the link it walks and the state a
// skip prepares for the next tick.
#pragma once

#include "CrossingLinks.h"
#include "NavEngine.h"
#include "TrackState.h"

#include <array>
#include <cstdint>
#include <vector>

class CRoadNetwork;

namespace nve {

// Link flag of a not-guided link inside a crossing: the walker keeps its heading there.
constexpr int kVwHeldHeadingFlag = 2;

// Requested identifier and period of the walker's window-less timer.
constexpr unsigned kVwTimerId = 8;
constexpr unsigned kVwPeriodMs = 500;

// The link the walker stands on: its shape points (WGS 84) in the order chosen when it was
// taken, and the map's codes of it. While the route is traced the points are the route's
// and the codes are read per route point instead.
struct VwLink {
    std::vector<double> PointLat;
    std::vector<double> PointLon;
    int32_t Mesh = 0;
    int32_t Link = 0;
    int32_t FirstNode = 0; // node at point 0
    int32_t LastNode = 0; // node at the last point
    int32_t Segment = 0; // the walker is between point Segment and Segment + 1
    int32_t RoadKind = 0;
    int32_t Attribute = 0;
    int32_t OneWay = 0; // 1 or 2 for travel away from FirstNode, else 0

    int32_t PointCount() const { return static_cast<int32_t>(PointLat.size()); }
    // Drops the points and the codes.
    void Clear() { *this = VwLink {}; }
};

// What a skip prepares and the next tick applies.
struct VwPending {
    VwLink Link;
    TrackState Track {};
    int32_t Heading = 0;
    int32_t Forward = 1;
};

// The virtual walk's state in the engine: the report the caller reads, the walker's track and
// link, its timer, the candidates of a manual match, the crossing it chooses at, and the skip
// waiting for the next tick.
struct VirtualWalkState {
    VwData Report {};
    TrackState Track {};
    int32_t Forward = 0;
    int32_t Walking = 0;
    uint32_t StartTick = 0;
    int32_t Active = 0;
    UINT_PTR TimerId = 0;
    VirtualWalkCallback Callback = nullptr;
    int32_t InTick = 0;
    int32_t PendingValid = 0;
    VwLink Link;
    std::array<CrossLinkTable, 5> CandidateTables {};
    std::array<VwCandidate, 5> Candidates {};
    int32_t CandidateCount = 0;
    CrossLinkTable Crossing {};
    VwPending Pending;
    int32_t RouteTracing = 0;

    bool InVirtualMode() const { return Active != 0; }
    bool InRouteTracing() const { return Active && RouteTracing; }
    // Whether the walker's position is on a road: route tracing, or standing on a link.
    bool PointOnRoad() const { return Active && (RouteTracing || (Link.Mesh != 0 && Link.Link != 0)); }
    // Takes the skip's link, position, heading and direction.
    void ApplyPending();
    // Another network answers: the walker's link (or its copy of the route) is of the old one.
    void ResetLink();
};

// Map codes of the road at one route point.
struct VwRoadCodes {
    int32_t Mesh = 0;
    int32_t Link = 0;
    int32_t RoadKind = 0;
    int32_t Attribute = 0;
    int32_t OneWay = 0;
};

// A one-way code told for the opposite walking direction.
inline int32_t ReversedOneWay(int32_t code)
{
    return code == 1 ? 2 : code == 2 ? 1 : code;
}

// Puts the link's shape points, walked away from startNode, into out (WGS 84) with its
// identifiers and end nodes; false when the link has no points.
bool LoadWalkLink(CRoadNetwork& net, int mesh, int link, int startNode, VwLink& out);

// The angle between two azimuths (1/100 degree), folded into 0 .. 18000.
inline int32_t FoldedAngle(int32_t a, int32_t b)
{
    int32_t d = (a - b) % 36000;
    if (d < 0) d += 36000;
    return d > 18000 ? 36000 - d : d;
}

} // namespace nve
