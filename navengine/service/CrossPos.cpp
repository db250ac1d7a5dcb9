// The crossing query: from a point and a heading, the road under the point is followed
// ahead (or behind) through every node where it merely continues, to the first node where
// it branches or ends. The two ends of the link the last query started on are kept, so a
// walker staying on one link is answered without walking the network again.
#include "CallerText.h"
#include "CrossingLinks.h"
#include "Geodesy.h"
#include "MapResult.h"
#include "NavEngineApp.h"
#include "RoadNetwork.h"
#include "RouteParts.h"

#include <algorithm>
#include <cstdlib>

namespace nve {

namespace {

// Points a link may have on the first try; MatchedRoad enlarges its arrays for longer ones.
constexpr int kCrossProjectionRoom = 64;
constexpr double kCrossFarAway = 20000000.0;
// A closed chain of links that only continue into each other has no crossing; the walk
// stops after this many links.
constexpr int kMostLinksWalked = 10000;
// Flag of a link that is not guided, inside a crossing (bit value 2).
constexpr int kCornerLinkFlag = 2;

// Directions are in hundredths of a degree: 9000 becomes 27000, and 27000 becomes 45000 % 36000 =
// 9000. The input must not be negative, or the remainder could be negative too.
int Reverse(int direction)
{
    return (direction + 18000) % 36000;
}

void ToWgs(const double* lats, const double* lons, int count, std::vector<double>& outLats,
    std::vector<double>& outLons)
{
    outLats.resize(static_cast<std::size_t>(count));
    outLons.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double height = 0;
        const auto k = static_cast<std::size_t>(i);
        ConvertTokyoToWgs(lats[i], lons[i], 0.0, &outLats[k], &outLons[k], &height);
    }
}

// Metres along the points from..to (inclusive, either way), starting at the given point.
double WalkDistance(const std::vector<double>& lats, const std::vector<double>& lons, double lat, double lon,
    int from, int to, double& endLat, double& endLon)
{
    double sum = 0;
    const int step = to >= from ? 1 : -1;
    // The first leg runs from the given point to point from, so from equal to to still adds one
    // leg. From 3 to 1 the legs are start to 3, 3 to 2 and 2 to 1.
    for (int i = from;; i += step) {
        const auto k = static_cast<std::size_t>(i);
        sum += GeoDistance(lat, lon, lats[k], lons[k]);
        lat = lats[k];
        lon = lons[k];
        if (i == to) break;
    }
    endLat = lat;
    endLon = lon;
    return sum;
}

} // namespace

// A Node of -1 marks a record as not filled, which is what WalkToCrossing tests before it reuses
// one.
void CrossingRecordReset(CrossingRecord& r)
{
    r.Latitude = r.Longitude = r.Distance = -1.0;
    r.Mesh = r.Link = r.Node = r.ArrivalAzimuth = -1;
    r.Name.clear();
    r.LinkCount = 0;
    for (int i = 0; i < CrossingRecord::kMaxLinks; ++i) {
        r.Azimuth[i] = r.RoadKind[i] = r.Attribute[i] = r.OneWay[i] = -1;
        r.LinkNames[i].clear();
    }
}

// The link under the matched point, with its start segment and walking direction.
bool CNavEngineApp::MatchedRoad(double latitude, double longitude, int heading, int behind, WalkerRoad& road)
{
    GuideMatch match;
    if (!MatchPoint(latitude, longitude, heading, match)) return false;
    double height = 0;
    std::vector<double> lats(kCrossProjectionRoom), lons(kCrossProjectionRoom);
    int count = kCrossProjectionRoom, segment = 0, kind = 0;
    // A lambda because it may run twice: count goes in as the room of the arrays and comes out as
    // the link's number of points.
    const auto project = [&] {
        return m_mapObjects.Roads->ProjectOnLink(match.Latitude, match.Longitude, lats.data(), lons.data(),
            &count, &segment, &road.Mesh, &road.Link, &kind, &road.FirstNode, &road.LastNode);
    };
    if (project() != 0) return false;
    // A link of 90 points comes back with count 90; the arrays grow to that size and count goes in
    // again as the new room. A count still above the arrays' size is refused, as the points could
    // not be read from them.
    if (count > kCrossProjectionRoom) {
        lats.resize(static_cast<std::size_t>(count));
        lons.resize(static_cast<std::size_t>(count));
        if (project() != 0 || count > static_cast<int>(lats.size())) return false;
    }
    if (count <= 0) return false;
    ToWgs(lats.data(), lons.data(), count, road.Latitudes, road.Longitudes);
    ConvertTokyoToWgs(
        match.Latitude, match.Longitude, 0.0, &road.StartLatitude, &road.StartLongitude, &height);
    // Needs the converted points and start position, so it comes after both conversions.
    ChooseStartSegment(road, heading, behind);
    return true;
}

// Finds the segment the start lies on, where segment g joins points g and g + 1, and the end of
// the link the walker faces. The nearest shape point narrows the choice to the segments on its two
// sides; the heading is then compared with the link's direction each way.
void CNavEngineApp::ChooseStartSegment(WalkerRoad& road, int heading, int behind) const
{
    const std::vector<double>& lats = road.Latitudes;
    const std::vector<double>& lons = road.Longitudes;
    const int n = static_cast<int>(lats.size());
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    const auto direction = [&](int from, int to) {
        return GeoDirection(lats[at(from)], lons[at(from)], lats[at(to)], lons[at(to)]);
    };
    const double lat = road.StartLatitude, lon = road.StartLongitude;
    int g = 0;
    double best = kCrossFarAway;
    for (int i = 0; i < n; ++i) {
        const double d = GeoDistance(lat, lon, lats[at(i)], lons[at(i)]);
        if (d < best) best = d, g = i;
    }
    int backward = 0, forward = 0;
    // A link of one point has no segment to take a direction from; two fixed opposite directions
    // let the heading still pick an end.
    if (n < 2) {
        g = 0;
        forward = 0;
        backward = 18000;
    } else if (lat == lats[at(g)] && lon == lons[at(g)]) {
        if (g == 0) {
            // The link's end directions come from its first and last segment.
            forward = direction(0, 1);
            backward = Reverse(forward);
        } else if (g == n - 1) {
            // No segment begins at the last point, so the one ending there is used and g steps
            // back to n - 2.
            backward = direction(n - 1, n - 2);
            forward = Reverse(backward);
            g = n - 2;
        } else {
            backward = direction(g, g - 1);
            forward = direction(g, g + 1);
        }
    } else {
        // Keeps g + 1 a valid index when the last point is the nearest.
        g = std::min(g, n - 2);
        if (g > 0) {
            const int toStart = GeoDirection(lats[at(g)], lons[at(g)], lat, lon);
            // The start belongs to whichever segment points more nearly at it. If the previous
            // point lies at 27000, the next at 9000 and the start at 26000, the differences are
            // 1000 and 17000, and g moves to the segment before.
            if (FoldedAngle(direction(g, g - 1) - toStart) < FoldedAngle(direction(g, g + 1) - toStart)) --g;
        }
        forward = direction(g, g + 1);
        backward = direction(g + 1, g);
    }
    road.Segment = g;
    road.TowardLast = FoldedAngle(forward - heading) < FoldedAngle(backward - heading);
    // Only the lowest bit counts: an odd value turns the walk round, an even one leaves it.
    if (behind & 1) road.TowardLast = !road.TowardLast;
}

int CNavEngineApp::GetCrossPos(double latitude, double longitude, int heading, int behind,
    double* startLatitude, double* startLongitude, double* crossLatitude, double* crossLongitude,
    double* distance, int* arrivalAzimuth, char* name, int* linkCount, int* azimuths, int* roadKinds,
    int* attributes, int* oneWays, char** linkNames)
{
    if (!startLatitude || !startLongitude || !crossLatitude || !crossLongitude || !distance)
        return kBadArgument;
    *startLatitude = *startLongitude = *crossLatitude = *crossLongitude = *distance = 0;
    if (name) name[0] = 0;
    if (!m_mapObjects.Roads) return kPartMissing;
    CrossPosAnswer answer;
    // Route tracing comes first and answers from the route alone. Otherwise a virtual walker's
    // road is preferred, and the given position is matched to a link only when there is none.
    if (m_vw.InRouteTracing()) {
        if (const int result = RouteTracingCrossPos(behind, answer)) return result;
    } else {
        WalkerRoad road;
        if (!VirtualWalkerRoad(behind, road) && !MatchedRoad(latitude, longitude, heading, behind, road))
            return kPartMissing;
        if (const int result = WalkToCrossing(road, answer)) return result;
    }
    const CrossingRecord& r = answer.Crossing;
    *startLatitude = answer.StartLatitude;
    *startLongitude = answer.StartLongitude;
    *crossLatitude = r.Latitude;
    *crossLongitude = r.Longitude;
    *distance = answer.Distance;
    if (arrivalAzimuth) *arrivalAzimuth = r.ArrivalAzimuth;
    if (name && !r.Name.empty()) CopyToCaller(name, kNameBytes, r.Name);
    // Without a count the room in the arrays is unknown, so none of them is touched.
    if (!linkCount) return kOk;
    const int room = *linkCount;
    *linkCount = r.LinkCount;
    // Too little room is not an error: with room for 2 and 5 links, the count becomes 5, the
    // arrays stay as they were and the result is kOk. The caller has to compare the count with its
    // room.
    if (room < r.LinkCount) return kOk;
    for (int i = 0; i < r.LinkCount; ++i) {
        if (azimuths) azimuths[i] = r.Azimuth[i];
        if (roadKinds) roadKinds[i] = r.RoadKind[i];
        if (attributes) attributes[i] = r.Attribute[i];
        if (oneWays) oneWays[i] = r.OneWay[i];
        if (linkNames && linkNames[i]) {
            // Clears the whole buffer first, since CopyToCaller writes no further than the NUL.
            // Each name buffer must therefore hold kNameBytes.
            std::fill(linkNames[i], linkNames[i] + kNameBytes, '\0');
            CopyToCaller(linkNames[i], kNameBytes, r.LinkNames[i]);
        }
    }
    return kOk;
}

// Adds two parts: the way left on the starting link, measured for each query, and the way from
// that link's end to the crossing, which the record keeps.
int CNavEngineApp::WalkToCrossing(const WalkerRoad& road, CrossPosAnswer& answer)
{
    const int n = static_cast<int>(road.Latitudes.size());
    if (n == 0) return kPartMissing;
    answer.StartLatitude = road.StartLatitude;
    answer.StartLongitude = road.StartLongitude;
    // From the start point to the end of its link.
    double endLat = 0, endLon = 0;
    // The first shape point ahead: on segment 2 that is point 3 toward the last node and point 2
    // toward the first. The limit of n - 1 matters for a link of one point.
    const int from = road.TowardLast ? std::min(road.Segment + 1, n - 1) : std::min(road.Segment, n - 1);
    const double onLink = WalkDistance(road.Latitudes, road.Longitudes, road.StartLatitude,
        road.StartLongitude, from, road.TowardLast ? n - 1 : 0, endLat, endLon);
    CrossingRecord& record = m_queries.Crossings[road.TowardLast ? 1 : 0];
    // The record's distance starts at the link's end, so it holds for any start on the same link,
    // and just the part on the link is new.
    if (record.Mesh == road.Mesh && record.Link == road.Link && record.Node != -1) {
        answer.Crossing = record;
        answer.Distance = onLink + record.Distance;
        return kOk;
    }
    // Both records are cleared so that neither can keep an end of an earlier link; the one for
    // this walking direction is filled below.
    for (CrossingRecord& r : m_queries.Crossings) {
        CrossingRecordReset(r);
        r.Mesh = road.Mesh;
        r.Link = road.Link;
    }
    // The last point before the end that shows the direction of arrival.
    const auto before = [&](const std::vector<double>& lats, const std::vector<double>& lons, int last,
                            int step, double& lat, double& lon) {
        // Points that coincide with the end give no direction and are skipped. If all of them do,
        // lat and lon keep the values they came with.
        for (int i = last; i >= 0 && i < static_cast<int>(lats.size()); i -= step) {
            const auto k = static_cast<std::size_t>(i);
            if (lats[k] != endLat || lons[k] != endLon) {
                lat = lats[k];
                lon = lons[k];
                return;
            }
        }
    };
    double arriveLat = road.StartLatitude, arriveLon = road.StartLongitude;
    before(road.Latitudes, road.Longitudes, road.TowardLast ? n - 1 : 0, road.TowardLast ? 1 : -1, arriveLat,
        arriveLon);
    // These three name the link the walk arrives by and the node it arrives at; each round moves
    // them one link on.
    int mesh = road.Mesh, link = road.Link, node = road.TowardLast ? road.LastNode : road.FirstNode;
    double beyond = 0;
    int links[CrossingRecord::kMaxLinks], meshes[CrossingRecord::kMaxLinks], nodes[CrossingRecord::kMaxLinks],
        kinds[CrossingRecord::kMaxLinks];
    double lats[CrossingRecord::kMaxLinks], lons[CrossingRecord::kMaxLinks];
    int count = 0;
    for (int walked = 0;; ++walked) {
        // The count is room on entry and result on return, so it is set anew each round. One
        // leaving link means the road continues, none is a dead end, and a failed query counts as
        // none.
        count = CrossingRecord::kMaxLinks;
        if (m_mapObjects.Roads->GetCrossingLinks(
                mesh, link, node, links, meshes, nodes, kinds, &count, lats, lons)
            != 0)
            count = 0;
        count = std::min(count, static_cast<int>(CrossingRecord::kMaxLinks));
        if (count != 1 || walked >= kMostLinksWalked) break;
        int points = 0, far = -1;
        // The first call has no arrays and just asks for the number of points; the second fills
        // them and gives the node at the far end.
        if (m_mapObjects.Roads->GetNodeLinks(
                meshes[0], links[0], nodes[0], &points, nullptr, nullptr, nullptr)
                != 0
            || points <= 0)
            return kPartMissing;
        std::vector<double> tokyoLats(static_cast<std::size_t>(points)),
            tokyoLons(static_cast<std::size_t>(points));
        if (m_mapObjects.Roads->GetNodeLinks(
                meshes[0], links[0], nodes[0], &points, tokyoLats.data(), tokyoLons.data(), &far)
            != 0)
            return kPartMissing;
        std::vector<double> wgsLats, wgsLons;
        ToWgs(tokyoLats.data(), tokyoLons.data(), points, wgsLats, wgsLons);
        // WalkDistance overwrites the end position, so the link's beginning is saved for the
        // direction of arrival below.
        const double startLat = endLat, startLon = endLon;
        beyond += WalkDistance(wgsLats, wgsLons, startLat, startLon, 0, points - 1, endLat, endLon);
        before(wgsLats, wgsLons, points - 1, 1, arriveLat, arriveLon);
        // A link of no length leaves the earlier arrival point standing. If that point is the new
        // end itself, the link's beginning replaces it, as two equal points have no direction.
        if (arriveLat == endLat && arriveLon == endLon) arriveLat = startLat, arriveLon = startLon;
        mesh = meshes[0];
        link = links[0];
        node = far;
        // The count is still 1 here, so the record lists the starting link as the one leaving.
        if (mesh == road.Mesh && link == road.Link) break; // round a closed ring back to the start
    }
    // Written only once the walk has ended: a walk broken off above leaves Node at -1, and the
    // next query walks again.
    record.Latitude = endLat;
    record.Longitude = endLon;
    record.Distance = beyond;
    record.Node = node;
    record.ArrivalAzimuth = GeoDirection(arriveLat, arriveLon, endLat, endLon);
    CString nodeName;
    m_mapObjects.Roads->GetNodeName(mesh, node, &nodeName);
    record.Name = nodeName.str();
    FillCrossingLinks(record, links, meshes, nodes, kinds, lats, lons, count, record.ArrivalAzimuth);
    answer.Crossing = record;
    answer.Distance = onLink + beyond;
    return kOk;
}

// The links leaving the crossing, each seen from the crossing; the one not-guided corner
// link inside the crossing, when there is exactly one, gets the corner azimuth.
void CNavEngineApp::FillCrossingLinks(CrossingRecord& r, const int* links, const int* meshes,
    const int* nodes, const int* kinds, const double* lats, const double* lons, int count, int cornerAzimuth)
{
    r.LinkCount = count;
    // The corner links are counted before any azimuth is set, because one gets the special azimuth
    // only if it is the sole one.
    int corner = -1, corners = 0;
    for (int i = 0; i < count; ++i) {
        int flags = 0;
        if (m_mapObjects.Roads->GetLinkFlags(meshes[i], links[i], &flags) == 0 && (flags & kCornerLinkFlag)) {
            corner = i;
            ++corners;
        }
    }
    for (int i = 0; i < count; ++i) {
        double lat = 0, lon = 0, height = 0;
        ConvertTokyoToWgs(lats[i], lons[i], 0.0, &lat, &lon, &height);
        r.Azimuth[i]
            = corners == 1 && corner == i ? cornerAzimuth : GeoDirection(r.Latitude, r.Longitude, lat, lon);
        r.RoadKind[i] = kinds[i];
        int attribute = -1;
        if (m_mapObjects.Roads->GetLinkAttribute(meshes[i], links[i], &attribute) != 0) attribute = -1;
        r.Attribute[i] = attribute;
        int oneWay = 0;
        m_mapObjects.Roads->GetOneWayDirection(meshes[i], links[i], nodes[i], &oneWay);
        r.OneWay[i] = oneWay == 1 || oneWay == 2 ? oneWay : 0;
        r.LinkNames[i] = LinkName(*m_mapObjects.Roads, meshes[i], links[i]).str();
    }
}

// Route tracing: the crossing is the next route crossing in the walking direction (the goal
// or the route's first point when none is left), reached along the route's points.
int CNavEngineApp::RouteTracingCrossPos(int behind, CrossPosAnswer& answer)
{
    int segment = 0, forward = 1;
    double latitude = 0, longitude = 0;
    const int n = static_cast<int>(m_route.Path.Latitudes.size());
    if (!RouteTracingWalker(segment, forward, latitude, longitude) || n == 0) return kWrongState;
    segment = std::clamp(segment, 0, n - 1);
    // Forward 1 with behind 0 gives 1, toward the goal; forward 1 with behind 1 gives 2, back to
    // the start; forward 0 with behind 1 leads to the goal again.
    const bool towardGoal = ((behind + forward) & 1) != 0;
    int target = towardGoal ? n - 1 : 0;
    // Relies on ascending crossings: ahead, the first one past the segment ends the search;
    // behind, later ones replace earlier ones. With crossings 3, 7, 12 and segment 7, the target
    // is 12 ahead and 7 behind.
    for (int32_t index : m_route.Path.Crossings) {
        if (towardGoal && index > segment) {
            target = index;
            break;
        }
        if (!towardGoal && index <= segment) target = index;
    }
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    const int step = towardGoal ? 1 : -1;
    answer.StartLatitude = latitude;
    answer.StartLongitude = longitude;
    double lat = latitude, lon = longitude, sum = 0;
    // The loop ends only on meeting the target exactly, so it must start on the near side of it.
    // The min covers a walker already on the last point.
    for (int k = towardGoal ? std::min(segment + 1, target) : segment;; k += step) {
        sum += GeoDistance(lat, lon, m_route.Path.Latitudes[at(k)], m_route.Path.Longitudes[at(k)]);
        lat = m_route.Path.Latitudes[at(k)];
        lon = m_route.Path.Longitudes[at(k)];
        if (k == target) break;
    }
    answer.Distance = sum;
    // Fills the answer's own record and leaves those in m_queries alone, whose distances start at
    // a link's end and not at the walker.
    CrossingRecord& r = answer.Crossing;
    CrossingRecordReset(r);
    r.Latitude = lat;
    r.Longitude = lon;
    r.Distance = sum;
    r.Mesh = m_route.Path.Meshes[at(target)];
    r.Node = m_route.Path.Nodes[at(target)];
    // The arriving link is the entry before the crossing in the walking direction.
    int before = target - step;
    // Route points repeated at the crossing's position are passed over, since they show no
    // direction of arrival.
    while (before >= 0 && before < n && m_route.Path.Latitudes[at(before)] == lat
        && m_route.Path.Longitudes[at(before)] == lon)
        before -= step;
    // With no different point before the target, the position and distance still stand, with no
    // links and an azimuth of -1.
    if (before < 0 || before >= n) return kOk;
    r.Link = m_route.Path.Links[at(before)];
    r.ArrivalAzimuth
        = GeoDirection(m_route.Path.Latitudes[at(before)], m_route.Path.Longitudes[at(before)], lat, lon);
    if (r.Node < 0) return kOk;
    CString nodeName;
    m_mapObjects.Roads->GetNodeName(r.Mesh, r.Node, &nodeName);
    r.Name = nodeName.str();
    CrossLinkTable table {};
    int count = kCrossLinkRoom;
    if (CrossingLinks(*m_mapObjects.Roads, r.Mesh, r.Link, r.Node, table, count) != 0) count = 0;
    // The table may hold more links than a record, hence the limit. A sole corner link gets -1
    // here instead of the arrival azimuth.
    FillCrossingLinks(r, table.Links, table.Meshes, table.StartNodes, table.RoadKinds, table.Latitudes,
        table.Longitudes, std::min(count, CrossingRecord::kMaxLinks), -1);
    return kOk;
}

} // namespace nve
