// Where the route queries answer for the virtual walker instead of the matched point: the
// walker's own link, or while it follows the route, the route itself.
#include "NavEngineApp.h"

#include "Geodesy.h"
#include "RoadNetwork.h"
#include "RouteParts.h"

#include <algorithm>

namespace nve {

namespace {

constexpr int kProjectionRoom = 64;
// Flag of a link that is not guided, inside a crossing (bit value 2).
constexpr int kCornerLinkFlag = 2;

struct TokyoPoint {
    double Lat = 0;
    double Lon = 0;
};

TokyoPoint ToTokyo(double lat, double lon)
{
    TokyoPoint p;
    double z = 0;
    ConvertWgsToTokyo(lat, lon, 0, &p.Lat, &p.Lon, &z);
    return p;
}

} // namespace

bool CNavEngineApp::InRouteTracing() const
{
    return m_vwActive && m_vwRouteTracing;
}

bool CNavEngineApp::InVirtualMode() const
{
    return m_vwActive != 0;
}

// The walker's own link (route tracing: the link of its current route point).
bool CNavEngineApp::VirtualGuideLink(GuideMatch& match) const
{
    if (!m_vwActive) return false;
    const VwRoadCodes codes = VwWalkerCodes();
    if (!m_vwRouteTracing && (codes.Mesh == 0 || codes.Link == 0)) return false;
    match.Mesh = codes.Mesh;
    match.Link = codes.Link;
    return true;
}

// The walker's link, position, segment and walking direction for the crossing query.
bool CNavEngineApp::VirtualWalkerRoad(int behind, WalkerRoad& road) const
{
    if (!m_vwActive || m_vwLink.PointCount() == 0) return false;
    road.Latitudes = m_vwLink.PointLat;
    road.Longitudes = m_vwLink.PointLon;
    road.Mesh = m_vwLink.Mesh;
    road.Link = m_vwLink.Link;
    road.FirstNode = m_vwLink.FirstNode;
    road.LastNode = m_vwLink.LastNode;
    road.StartLatitude = m_vwTrack.lat;
    road.StartLongitude = m_vwTrack.lon;
    road.Segment = m_vwLink.Segment;
    road.TowardLast = ((behind & 1) + m_vwForward) % 2 == 1;
    return true;
}

// The crossing query along the route while route tracing runs: the next route crossing in
// the walking direction (or the route's end), the distance to it over the route's points,
// and the links leaving it; 2 without route points.
int CNavEngineApp::RouteTracingCrossPos(int behind, CrossPosAnswer& answer)
{
    const auto& lats = m_vwLink.PointLat;
    const auto& lons = m_vwLink.PointLon;
    const int n = m_vwLink.PointCount();
    if (n == 0) return kWrongState;
    const int s = std::clamp(m_vwLink.Segment, 0, n - 1);
    const bool towardGoal = ((behind & 1) + m_vwForward) % 2 == 1;
    const auto& crossings = m_routePathCrossings;
    int c = towardGoal ? n - 1 : 0;
    if (towardGoal) {
        const auto next = std::find_if(crossings.begin(), crossings.end(), [&](auto e) { return e > s; });
        if (next != crossings.end()) c = std::min<int>(*next, n - 1);
    } else {
        for (auto e : crossings)
            if (e <= s) c = e;
    }
    double lat = m_vwTrack.lat, lon = m_vwTrack.lon, distance = 0;
    const int first = towardGoal ? std::min(s + 1, c) : s;
    for (int i = first;; i += towardGoal ? 1 : -1) {
        const auto k = static_cast<std::size_t>(i);
        distance += GeoDistance(lat, lon, lats[k], lons[k]);
        lat = lats[k];
        lon = lons[k];
        if (i == c) break;
    }
    answer.StartLatitude = m_vwTrack.lat;
    answer.StartLongitude = m_vwTrack.lon;
    answer.Distance = distance;
    CrossingRecord& r = answer.Crossing;
    r.Latitude = lats[static_cast<std::size_t>(c)];
    r.Longitude = lons[static_cast<std::size_t>(c)];
    r.Distance = distance;
    const int arriving = towardGoal ? c - 1 : c + 1;
    if (arriving < 0 || arriving >= n) return kOk;
    const auto a = static_cast<std::size_t>(arriving);
    r.ArrivalAzimuth = GeoDirection(lats[a], lons[a], r.Latitude, r.Longitude);
    RouteCrossingLinks(lats[a], lons[a], r);
    return kOk;
}

// The links leaving a route crossing: the arriving link is the one under the middle of the
// route's last segment before it; its end at the crossing is the node.
void CNavEngineApp::RouteCrossingLinks(double arrivingLat, double arrivingLon, CrossingRecord& r)
{
    if (!m_roadNetwork) return;
    const TokyoPoint crossing = ToTokyo(r.Latitude, r.Longitude);
    const TokyoPoint from = ToTokyo(arrivingLat, arrivingLon);
    std::vector<double> lats(kProjectionRoom), lons(kProjectionRoom);
    int count = kProjectionRoom, segment = 0, kind = 0, mesh = 0, link = 0, firstNode = 0, lastNode = 0;
    const TokyoPoint middle { (crossing.Lat + from.Lat) / 2, (crossing.Lon + from.Lon) / 2 };
    const auto project = [&] {
        return m_roadNetwork->ProjectOnLink(middle.Lat, middle.Lon, lats.data(), lons.data(), &count,
            &segment, &mesh, &link, &kind, &firstNode, &lastNode);
    };
    if (project() != mapresult::kOk) return;
    if (count > kProjectionRoom) {
        lats.resize(static_cast<std::size_t>(count));
        lons.resize(static_cast<std::size_t>(count));
        if (project() != mapresult::kOk || count > static_cast<int>(lats.size())) return;
    }
    if (count <= 0) return;
    const auto distanceTo
        = [&](std::size_t i) { return GeoDistance(crossing.Lat, crossing.Lon, lats[i], lons[i]); };
    const int node = distanceTo(0) <= distanceTo(static_cast<std::size_t>(count - 1)) ? firstNode : lastNode;
    CrossLinkTable table {};
    int found = kCrossLinkRoom;
    if (CrossingLinks(*m_roadNetwork, mesh, link, node, table, found) != mapresult::kOk) return;
    r.Node = node;
    CString name;
    m_roadNetwork->GetNodeName(mesh, node, &name);
    r.Name = name.str();
    FillCrossingLinks(r, table.Links, table.Meshes, table.StartNodes, table.RoadKinds, table.Latitudes,
        table.Longitudes, found);
    // Here the one link inside the crossing has no direction of its own.
    int corner = -1, corners = 0;
    for (int i = 0; i < found; ++i) {
        int flags = 0;
        if (m_roadNetwork->GetLinkFlags(table.Meshes[i], table.Links[i], &flags) == mapresult::kOk
            && (flags & kCornerLinkFlag)) {
            corner = i;
            ++corners;
        }
    }
    if (corners == 1) r.Azimuth[corner] = -1;
}

} // namespace nve
