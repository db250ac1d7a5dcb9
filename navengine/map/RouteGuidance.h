// Spoken Japanese guidance along a found route. The engine sets the distances, options and
// point names before each search, prepares the guidance from the route result file after
// it (GetGuidanceList), then asks on every positioning step what to tell the user now
// (GetCurrentGuidance) and, when the user asks, what comes next and how far the
// destination is. Positions are degrees of the map datum (Tokyo), with the mesh code and
// link number that map matching put the user on. No locks: the owner calls from one
// thread at a time.
//
// Results: S_OK, E_FAIL, E_OUTOFMEMORY (the Get calls, when a text cannot be allocated).
#pragma once

#include "RoutePointList.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One link that meets at a crossing of the route.
struct CrossingLink {
    int angle = 0; // 1/100 degree clockwise from north, seen from the crossing
    char kind = 0; // L (a route link) or X (a side link)
    int mesh = 0;
    int link = 0;
    int oneWay = 0; // of the incoming route link with 1 and 2 exchanged
    int roadKind = 0; // plus 100000 when flagged in the route file
    int roadNumber = 0;
    std::u16string name; // road kind name with its number
    std::u16string text; // link name

    bool operator==(const CrossingLink&) const = default;
};

// One crossing (N point) of the route: the incoming route link first, then the side links
// in file order, then the outgoing route link.
struct CrossingRecord {
    double lat = 0;
    double lon = 0;
    int mesh = 0;
    int node = 0;
    std::u16string name;
    std::u16string text; // the crossing's name
    std::vector<CrossingLink> links;
};

// A named start, via or destination point, in route order.
struct GuidancePointName {
    std::u16string name;
    double lat = 0;
    double lon = 0;
};

// Phrase modes of a crossing sentence: the user is on the route (announcement), or stands
// on a side link (instruction).
namespace phrasemode {
constexpr char kOnRoute = 'L';
constexpr char kSideLink = 'X';
} // namespace phrasemode

class CRouteGuidance {
public:
    CRouteGuidance() = default;
    CRouteGuidance(const CRouteGuidance&) = delete;
    CRouteGuidance& operator=(const CRouteGuidance&) = delete;

    // Settings, each returning S_OK. Distances in metres; yes/no values in the -1/0
    // convention: only -1 is yes, every other value (1 too) is no.
    int SetSoonDistance(int metres);
    int SetGoalSoonDistance(int metres);
    int SetViaArrivalRadius(int metres);
    int SetGoalArrivalRadius(int metres);
    int SetReverseTolerance(int metres);
    int SetReservedValue(int value);
    int SetStraightOption(int yes);
    int SetReverseWarning(int yes);
    int SetWalkerMode(int yes);
    int SetReservedFlag(int yes);
    // The route result file (a device path).
    int SetRouteResultFile(const char16_t* path);
    int AddPointName(std::u16string_view name, double lat, double lon);
    int ClearPointNames();

    // Resets every guidance state and prepares the route from the route result file;
    // S_OK or E_FAIL (no usable route). The text handed out is always empty.
    int GetGuidanceList(std::u16string& text);
    int BuildGuidanceList();
    // The same from the bytes of a route result file.
    int BuildGuidanceListText(std::string_view routeFile);
    // Rebuilds the crossing table from the points.
    void BuildCrossingTable(const CRoutePointList& points);

    // The sentence template for passing a crossing, holding two "%s" for the caller's
    // timing and distance words and every other "%" doubled; empty when there is nothing to
    // say or no crossing holds both links. Mode: phrasemode.
    std::u16string BuildCrossingPhrase(
        int nodeMesh, int node, int inMesh, int inLink, int outMesh, int outLink, char mode) const;
    // At the N point at the index, between the route links before and after it in the
    // current segment.
    std::u16string BuildCrossingPhraseAt(int index) const;
    // From the side link (mesh, link) of the N point at the index back onto the route.
    std::u16string BuildReturnPhrase(int index, int mesh, int link) const;

    // What to tell the user now; an empty text when there is nothing new. Heading and mode
    // are accepted and not used. E_FAIL before a route is prepared.
    int GetCurrentGuidance(
        double lat, double lon, int mesh, int link, double heading, int mode, std::u16string& text);
    // The next guidance point and how far it is.
    int GetNextGuidance(
        double lat, double lon, int mesh, int link, double heading, int mode, std::u16string& text);
    // Where the destination lies and how much of the route remains (metres, written only on
    // success).
    int GetDestinationGuidance(
        double lat, double lon, int mesh, int link, int& remaining, std::u16string& text);

    // The bodies of the Get calls; they throw std::out_of_range for an index outside the
    // route (which a prepared route never gives) and std::bad_alloc.
    int BuildCurrentGuidance(double lat, double lon, int mesh, int link, std::u16string& text);
    int BuildNextGuidance(double lat, double lon, int mesh, int link, std::u16string& text);
    int BuildDestinationGuidance(
        double lat, double lon, int mesh, int link, int& remaining, std::u16string& text);

    // State, for the engine's logs and the tests.
    const CRoutePointList& RoutePoints() const { return m_routePoints; }
    const std::vector<CrossingRecord>& Crossings() const { return m_crossings; }
    const std::vector<char>& EffectiveKinds() const { return m_effectiveKinds; }
    const std::vector<GuidancePointName>& PointNames() const { return m_pointNames; }
    int SoonDistance() const { return m_soonDistance; }
    int GoalSoonDistance() const { return m_goalSoonDistance; }
    int ViaArrivalRadius() const { return m_viaArrivalRadius; }
    int GoalArrivalRadius() const { return m_goalArrivalRadius; }
    int ReverseTolerance() const { return m_reverseTolerance; }
    int ReservedValue() const { return m_reservedValue; }
    bool StraightOption() const { return m_straightOption; }
    bool ReverseWarning() const { return m_reverseWarning; }
    bool ReservedFlag() const { return m_reservedFlag; }
    bool WalkerMode() const { return m_walkerMode; }
    int GuidePoint() const { return m_guidePoint; }
    int NextPoint() const { return m_nextPoint; }
    int GuideLevel() const { return m_guideLevel; }
    int SegmentFirst() const { return m_segmentFirst; }
    int SegmentLast() const { return m_segmentLast; }
    int RouteLength() const { return m_routeLength; }
    double RouteStartLat() const { return m_routeStartLat; }
    double RouteStartLon() const { return m_routeStartLon; }
    int ExtremeRemaining() const { return m_extremeRemaining; }
    bool Reversing() const { return m_reversing; }
    bool Arrived() const { return m_arrived; }
    int SideCrossing() const { return m_sideCrossing; }
    int SideDistance() const { return m_sideDistance; }

private:
    struct Place; // the user's position, mesh and link
    struct Location; // where the user is in the current segment
    struct Projection; // the user's foot on the route
    struct Walk; // from the foot to the next guidance point

    void ResetGuidance();
    int PrepareRoute();

    const CRoutePoint& PointAt(int index) const;
    char EffectiveKind(int index) const;
    bool IsSignificantCrossing(int index) const;
    int SignificantCrossingBelow(int from, int lowest) const;
    Projection ProjectOnRoute(const Place& user, int from, int prev, int lowest) const;
    bool WalkToGuidancePoint(const Projection& foot, Walk& walk) const;
    Projection ProjectOnPiece(int index, const Place& user) const;
    void SumShapeDistance(int from, int to, char kind, Walk& sum) const;
    void AddShapePoint(const CRoutePoint& point, Walk& sum) const;
    bool IsSignificantPhrase(const std::u16string& phrase) const;
    std::u16string PointName(int index) const;
    int FindRouteLink(int from, int to, int step, int mesh, int link) const;

    Location Locate(const Place& user) const;
    void SnapToViaPoint(Location& where, Place& user) const;
    void Rescue(Location& where, Place& user) const;
    void LeaveRoute(std::u16string& text);
    int OnRouteGuidance(const Place& user, std::u16string& text);
    bool CheckDirection(int remaining, std::u16string& text);
    int TargetText(const Projection& foot, const Walk& walk, std::u16string& text);
    void Announce(const Projection& foot, int target, int level, std::u16string& text);
    int SideLinkGuidance(const Place& user, int at, std::u16string& text);

    CRoutePointList m_routePoints;
    std::u16string m_routeFile;
    std::vector<GuidancePointName> m_pointNames;
    int m_soonDistance = 20;
    int m_reservedValue = 0;
    bool m_straightOption = false;
    int m_reverseTolerance = 40;
    bool m_reverseWarning = true;
    bool m_reservedFlag = false;
    int m_goalSoonDistance = 20;
    int m_viaArrivalRadius = 10;
    int m_goalArrivalRadius = 10;
    int m_guidePoint = -1;
    int m_nextPoint = -1;
    int m_guideLevel = 0;
    int m_segmentFirst = -1;
    int m_segmentLast = -1;
    int m_routeLength = -1;
    double m_routeStartLat = 0;
    double m_routeStartLon = 0;
    int m_extremeRemaining = -1;
    bool m_reversing = false;
    bool m_arrived = false;
    int m_sideCrossing = -1;
    int m_sideDistance = -1;
    bool m_walkerMode = false;
    std::vector<CrossingRecord> m_crossings;
    std::vector<char> m_effectiveKinds;
    // Crossing records by mesh and node, in table order.
    std::map<std::pair<int, int>, std::vector<int>> m_crossingsByNode;
};

// Does nothing; the engine binds operations without effect to it.
int ReturnZero();
