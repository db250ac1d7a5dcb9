// Preparing the guidance: the route from its file, the first segment, the route length, the
// effective kind of every point and the crossing table.
#include "Geodesy.h"
#include "RouteGuidance.h"
#include "RouteGuidanceState.h"

#include "windows.h"

namespace {

// A shape point takes the kind of the last point before it that is not a shape point: L on
// a route link, X on a side link.
std::vector<char> EffectiveKindsOf(const CRoutePointList& points)
{
    std::vector<char> kinds;
    kinds.reserve(points.Points().size());
    for (const CRoutePoint& p : points.Points())
        kinds.push_back(p.kind == routepoint::kShapePoint && !kinds.empty() ? kinds.back() : p.kind);
    return kinds;
}

bool SamePosition(const CRoutePoint& p, double lat, double lon)
{
    return p.lat == lat && p.lon == lon;
}

CrossingLink LinkOf(const CRoutePoint& p, int angle)
{
    return { angle, p.kind, p.mesh, p.link, p.oneWay, p.roadKind, p.roadNumber, p.name, p.text };
}

// The direction of a link leaving the crossing: towards its first shape point away from the
// crossing; the route's own direction for a flagged link or one without such a point.
int LinkAngle(
    const std::vector<CRoutePoint>& points, std::size_t at, const CRoutePoint& crossing, int routeAzimuth)
{
    if (points[at].roadKind >= 100000) return routeAzimuth;
    for (std::size_t k = at + 1; k < points.size() && points[k].kind == routepoint::kShapePoint; ++k)
        if (!SamePosition(points[k], crossing.lat, crossing.lon))
            return GeoDirection(crossing.lat, crossing.lon, points[k].lat, points[k].lon);
    return routeAzimuth;
}

} // namespace

void CRouteGuidance::ResetGuidance()
{
    m_guidePoint = m_nextPoint = m_segmentFirst = m_segmentLast = -1;
    m_routeLength = m_extremeRemaining = m_sideCrossing = m_sideDistance = -1;
    m_routeStartLat = m_routeStartLon = 0;
    m_reversing = m_arrived = false;
    m_effectiveKinds.clear();
    m_crossings.clear();
    m_crossingsByNode.clear();
}

int CRouteGuidance::BuildGuidanceList()
{
    ResetGuidance();
    if (!m_routePoints.Load(m_routeFile.c_str())) return E_FAIL;
    return PrepareRoute();
}

int CRouteGuidance::BuildGuidanceListText(std::string_view routeFile)
{
    ResetGuidance();
    if (!m_routePoints.LoadText(routeFile)) return E_FAIL;
    return PrepareRoute();
}

int CRouteGuidance::PrepareRoute()
{
    const std::vector<CRoutePoint>& points = m_routePoints.Points();
    int first = -1;
    for (std::size_t i = 1; i < points.size() && first < 0; ++i)
        if (points[i].kind == routepoint::kVia || points[i].kind == routepoint::kEnd)
            first = static_cast<int>(i);
    if (first < 0) return E_FAIL;
    m_segmentFirst = 0;
    m_segmentLast = first;
    m_effectiveKinds = EffectiveKindsOf(m_routePoints);

    double length = 0, prevLat = 0, prevLon = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CRoutePoint& p = points[i];
        if (m_effectiveKinds[i] != routepoint::kLink || p.kind != routepoint::kShapePoint) continue;
        if (prevLat == 0) {
            m_routeStartLat = prevLat = p.lat;
            m_routeStartLon = prevLon = p.lon;
        }
        if (!SamePosition(p, prevLat, prevLon)) {
            length += GeoDistance(prevLat, prevLon, p.lat, p.lon);
            prevLat = p.lat;
            prevLon = p.lon;
        }
    }
    m_routeLength = navmap::TruncateMetres(length);
    BuildCrossingTable(m_routePoints);
    return S_OK;
}

void CRouteGuidance::BuildCrossingTable(const CRoutePointList& list)
{
    m_crossings.clear();
    m_crossingsByNode.clear();
    const std::vector<CRoutePoint>& points = list.Points();
    if (points.empty()) return;
    const std::vector<char> kinds = EffectiveKindsOf(list);
    double prevLat = points[0].lat, prevLon = points[0].lon;
    int azimuth = 0;
    const CRoutePoint* lastLink = nullptr;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CRoutePoint& p = points[i];
        if (kinds[i] == routepoint::kLink && p.kind == routepoint::kShapePoint
            && !SamePosition(p, prevLat, prevLon)) {
            azimuth = GeoDirection(prevLat, prevLon, p.lat, p.lon);
            prevLat = p.lat;
            prevLon = p.lon;
        }
        if (p.kind == routepoint::kLink) lastLink = &p;
        if (p.kind != routepoint::kNode) continue;

        CrossingRecord record { p.lat, p.lon, p.mesh, p.node, p.name, p.text, {} };
        if (lastLink) {
            // Seen from the crossing, the incoming link points back along the route.
            record.links.push_back(LinkOf(*lastLink, (azimuth + 18000) % 36000));
            record.links.back().oneWay = navmap::SwapOneWay(lastLink->oneWay);
        }
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const char kind = points[j].kind;
            if (kind == routepoint::kShapePoint) continue;
            if (kind != routepoint::kSideLink && kind != routepoint::kLink) break;
            record.links.push_back(LinkOf(points[j], LinkAngle(points, j, p, azimuth)));
            if (kind == routepoint::kLink) break;
        }
        m_crossingsByNode[{ record.mesh, record.node }].push_back(static_cast<int>(m_crossings.size()));
        m_crossings.push_back(std::move(record));
    }
}
