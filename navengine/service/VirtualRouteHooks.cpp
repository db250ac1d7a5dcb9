// Where the route queries answer for the virtual walker instead of the matched point: the
// walker's own link, or while it follows the route, the route itself.
#include "NavEngineApp.h"

#include "RouteParts.h"

namespace nve {

bool CNavEngineApp::InRouteTracing() const
{
    return m_vwActive && m_vwRouteTracing;
}

bool CNavEngineApp::InVirtualMode() const
{
    return m_vwActive != 0;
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

// The walker on the route while route tracing runs: its segment, direction and position.
bool CNavEngineApp::RouteTracingWalker(int& segment, int& forward, double& latitude, double& longitude) const
{
    if (!InRouteTracing()) return false;
    segment = m_vwLink.Segment;
    forward = m_vwForward;
    latitude = m_vwTrack.lat;
    longitude = m_vwTrack.lon;
    return true;
}

} // namespace nve
