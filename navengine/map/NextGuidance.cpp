// Answers to the user's questions: the next guidance point and how far it is; where the
// destination lies and how much of the route remains.
#include "DirectionNames.h"
#include "Geodesy.h"
#include "PhraseFormat.h"
#include "RouteGuidance.h"
#include "RouteGuidanceState.h"

#include "windows.h"

using navmap::FillPhrase;
using navmap::FormatPhrase;

// Places the user on the route, walks on to the next guidance point and phrases it with direction
// and distance. S_OK with an empty text means there is nothing to say.
int CRouteGuidance::BuildNextGuidance(double lat, double lon, int mesh, int link, std::u16string& text)
{
    text.clear();
    if (m_segmentFirst < 0) return E_FAIL;
    if (FindRouteLink(m_segmentFirst, m_segmentLast - 1, 1, mesh, link) < 0) {
        // The off-route message is given once: m_guidePoint is -1 afterwards, so asking again
        // while it stays so gives S_OK and no text.
        if (m_guidePoint != -1) {
            m_guidePoint = m_nextPoint = -1;
            text = u"ルートを外れました。ルートを再検索してください。";
        }
        // The way back from a side link ends here too: no further directions from it.
        m_reversing = false;
        m_extremeRemaining = m_sideCrossing = m_sideDistance = -1;
        return S_OK;
    }
    int prev = SignificantCrossingBelow(m_nextPoint - 1, m_segmentFirst);
    // Without an earlier significant crossing the projection may reach back to the segment's
    // start.
    if (prev < 0) prev = m_segmentFirst;
    if (m_segmentLast - 1 < m_segmentFirst) return S_OK;
    const Place user { lat, lon, mesh, link };
    const Projection foot = ProjectOnRoute(user, m_segmentLast - 1, prev, m_segmentFirst);
    if (foot.index < 0) return S_OK;
    Walk walk;
    if (!WalkToGuidancePoint(foot, walk)) return E_FAIL;

    const int metres = navmap::TruncateMetres(walk.remaining);
    const std::u16string_view dir = DirectionWith(
        metres, CompassPointName(GeoDirection(foot.lat, foot.lon, walk.lastLat, walk.lastLon)));
    const CRoutePoint& target = PointAt(walk.target);
    if (target.kind == routepoint::kVia)
        text = FormatPhrase(u"%s%dメートル先、通過地点%sです。", { dir, metres, PointName(walk.target) });
    else if (target.kind == routepoint::kEnd)
        text = FormatPhrase(u"%s%dメートル先、目的地%sです。", { dir, metres, PointName(walk.target) });
    else
        text = FillPhrase(walk.phrase, u"", FormatPhrase(u"%s%dメートル先、", { dir, metres }));
    // Remembered so that the next question starts its search from the crossing before this target.
    m_nextPoint = walk.target;
    return S_OK;
}

// Being off the route is a plain E_FAIL here, without a message. On each failure remaining keeps
// the caller's value, while text is already emptied.
int CRouteGuidance::BuildDestinationGuidance(
    double lat, double lon, int mesh, int link, int& remaining, std::u16string& text)
{
    text.clear();
    if (m_segmentFirst < 0 || FindRouteLink(m_segmentFirst, m_segmentLast - 1, 1, mesh, link) < 0)
        return E_FAIL;
    int prev = SignificantCrossingBelow(m_guidePoint - 1, m_segmentFirst);
    if (prev < 0) prev = m_segmentFirst;
    const Place user { lat, lon, mesh, link };
    const Projection foot = ProjectOnRoute(user, m_segmentLast - 1, prev, m_segmentFirst);
    if (foot.index < 0) return E_FAIL;
    // The whole rest of the route, later segments included.
    Walk sum;
    // The sum starts at the user's foot on the route, so the stretch up to the next shape point is
    // counted as well.
    sum.prevLat = foot.lat;
    sum.prevLon = foot.lon;
    SumShapeDistance(foot.index + 1, m_routePoints.GetSize() - 1, routepoint::kLink, sum);
    // A last coordinate of 0 is taken as no end point found, which leaves no direction to name.
    if (sum.lastLat == 0 || sum.lastLon == 0) return E_FAIL;
    remaining = navmap::TruncateMetres(sum.remaining);
    // The direction is taken straight from the foot to the last point, while the distance follows
    // the route.
    text = FormatPhrase(u"目的地は%s方向にあり、残り%dメートルの道のりがあります",
        { CompassPointName(GeoDirection(foot.lat, foot.lon, sum.lastLat, sum.lastLon)), remaining });
    return S_OK;
}
