// Where the route queries answer for the virtual walker instead of the matched point: the
// walker's own link, or while it follows the route, the route itself.
#include "NavEngineApp.h"

#include "RouteParts.h"

namespace nve {

// The walker's link, position, segment and walking direction for the crossing query.
bool CNavEngineApp::VirtualWalkerRoad(int behind, WalkerRoad& road) const
{
    if (!m_vw.Active || m_vw.Link.PointCount() == 0) return false;
    road.Latitudes = m_vw.Link.PointLat;
    road.Longitudes = m_vw.Link.PointLon;
    road.Mesh = m_vw.Link.Mesh;
    road.Link = m_vw.Link.Link;
    road.FirstNode = m_vw.Link.FirstNode;
    road.LastNode = m_vw.Link.LastNode;
    road.StartLatitude = m_vw.Track.lat;
    road.StartLongitude = m_vw.Track.lon;
    road.Segment = m_vw.Link.Segment;
    road.TowardLast = ((behind & 1) + m_vw.Forward) % 2 == 1;
    return true;
}

// The walker on the route while route tracing runs: its segment, direction and position.
bool CNavEngineApp::RouteTracingWalker(int& segment, int& forward, double& latitude, double& longitude) const
{
    if (!m_vw.InRouteTracing()) return false;
    segment = m_vw.Link.Segment;
    forward = m_vw.Forward;
    latitude = m_vw.Track.lat;
    longitude = m_vw.Track.lon;
    return true;
}

} // namespace nve
