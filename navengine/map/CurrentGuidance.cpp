// What to tell the user now: joining the route, the next crossing, via point or
// destination and how far it is, arrival, walking the wrong way, leaving the route, and in
// walker mode the way back from a side link.
#include "DirectionNames.h"
#include "FindWideString.h"
#include "Geodesy.h"
#include "PhraseFormat.h"
#include "RouteGuidance.h"
#include "RouteGuidanceState.h"

#include "windows.h"

using navmap::FillPhrase;
using navmap::FormatPhrase;

namespace {

constexpr const char16_t* kOffRoute = u"ルートを外れました。ルートを再検索してください。";
constexpr const char16_t* kLeftRoute = u"ルートを外れました。";
constexpr const char16_t* kWrongWay = u"ルートを逆方向に進んでいます。";
constexpr const char16_t* kJoined = u"ルートに乗りました。ルートガイダンスを開始します。";
constexpr const char16_t* kBranchPassed = u"分岐を通過しました。";

enum Level { kNoLevel = 0, kDistance = 1, kImminent = 2, kReached = 3 };

const char16_t* Towards(double lat, double lon, double toLat, double toLon)
{
    return CompassPointName(GeoDirection(lat, lon, toLat, toLon));
}

} // namespace

int CRouteGuidance::BuildCurrentGuidance(double lat, double lon, int mesh, int link, std::u16string& text)
{
    text.clear();
    if (m_arrived) return S_OK;
    if (m_segmentFirst < 0) return E_FAIL;
    Place user { lat, lon, mesh, link };
    Location where = Locate(user);
    if (where.state != Location::kOnRoute) SnapToViaPoint(where, user);
    if (where.state == Location::kSideLink && !(m_walkerMode && (m_guidePoint != -1 || m_sideCrossing != -1)))
        where.state = Location::kNone;
    if (where.state == Location::kNone && m_guidePoint == m_segmentLast) Rescue(where, user);
    if (where.state == Location::kSideLink) return SideLinkGuidance(user, where.at, text);
    if (where.state == Location::kOnRoute) return OnRouteGuidance(user, text);
    LeaveRoute(text);
    return S_OK;
}

// The user's link among the points of the current segment: a route link ends the search,
// a side link counts unless a route link follows.
CRouteGuidance::Location CRouteGuidance::Locate(const Place& user) const
{
    Location where;
    for (int i = m_segmentFirst; i < m_segmentLast; ++i) {
        const CRoutePoint& p = PointAt(i);
        if (p.kind == routepoint::kShapePoint && EffectiveKind(i) == routepoint::kLink) {
            if (where.firstP < 0) where.firstP = i;
            where.lastP = i;
        }
        if (p.mesh != user.mesh || p.link != user.link) continue;
        if (p.kind == routepoint::kLink) {
            where.state = Location::kOnRoute;
            where.at = i;
            break;
        }
        if (p.kind == routepoint::kSideLink) {
            where.state = Location::kSideLink;
            where.at = i;
        }
    }
    return where;
}

// Close to the via point that began the segment, or to the via point or destination that
// ends it, the user counts as on the route at its nearest shape point.
void CRouteGuidance::SnapToViaPoint(Location& where, Place& user) const
{
    int candidate = -1;
    if (where.firstP >= 0 && PointAt(m_segmentFirst).kind == routepoint::kVia) {
        const CRoutePoint& p = PointAt(where.firstP);
        if (GeoDistance(user.lat, user.lon, p.lat, p.lon) < m_viaArrivalRadius) candidate = where.firstP;
    }
    if (where.lastP >= 0) {
        const CRoutePoint& p = PointAt(where.lastP);
        const double d = GeoDistance(user.lat, user.lon, p.lat, p.lon);
        const char last = PointAt(m_segmentLast).kind;
        const bool near = (last == routepoint::kVia && d < m_viaArrivalRadius)
            || (last == routepoint::kEnd && d < m_goalArrivalRadius);
        if (near && (candidate < 0 || m_segmentFirst < m_guidePoint)) candidate = where.lastP;
    }
    if (candidate < 0) return;
    const CRoutePoint& p = PointAt(candidate);
    user = { p.lat, p.lon, p.mesh, p.link };
    where.at = candidate;
    where.state = Location::kOnRoute;
}

// The via point was announced and the user is no longer on this segment: already on a link
// after it (the via point was passed), or back on an earlier one.
void CRouteGuidance::Rescue(Location& where, Place& user) const
{
    const int last = m_routePoints.GetSize() - 1;
    if (FindRouteLink(m_segmentLast, last, 1, user.mesh, user.link) >= 0) {
        if (where.lastP < 0) return;
        const CRoutePoint& p = PointAt(where.lastP);
        user = { p.lat, p.lon, p.mesh, p.link };
        where.at = where.lastP;
        where.state = Location::kOnRoute;
        return;
    }
    const int at = FindRouteLink(m_segmentLast, 0, -1, user.mesh, user.link);
    if (at < 0) return;
    where.at = at;
    where.state = Location::kOnRoute;
}

void CRouteGuidance::LeaveRoute(std::u16string& text)
{
    text.clear();
    if (m_guidePoint != -1 || m_sideCrossing != -1) {
        m_guidePoint = m_nextPoint = -1;
        text = kOffRoute;
    }
    m_extremeRemaining = m_sideCrossing = m_sideDistance = -1;
    m_reversing = false;
}

int CRouteGuidance::OnRouteGuidance(const Place& user, std::u16string& text)
{
    int prev = SignificantCrossingBelow(m_guidePoint - 1, 0);
    if (prev < 0) prev = m_segmentFirst;
    const Projection foot = ProjectOnRoute(user, m_segmentLast - 1, prev, 0);
    if (foot.index < 0) return E_FAIL;
    Walk walk;
    if (!WalkToGuidancePoint(foot, walk)) return E_FAIL;

    Walk total = walk;
    SumShapeDistance(walk.target, m_routePoints.GetSize() - 1, routepoint::kLink, total);
    if (foot.lat == m_routeStartLat && foot.lon == m_routeStartLon)
        total.remaining += GeoDistance(user.lat, user.lon, foot.lat, foot.lon);
    if (CheckDirection(navmap::TruncateMetres(total.remaining), text)) return S_OK;

    const int level = TargetText(foot, walk, text);
    Announce(foot, walk.target, level, text);
    if (!text.empty() && level == kReached) {
        for (int i = m_segmentLast + 1; i < m_routePoints.GetSize(); ++i) {
            const char kind = PointAt(i).kind;
            if (kind != routepoint::kVia && kind != routepoint::kEnd) continue;
            m_segmentFirst = m_segmentLast;
            m_segmentLast = i;
            break;
        }
    }
    m_sideCrossing = m_sideDistance = -1;
    return S_OK;
}

// Watches the remaining route length for walking the wrong way; true when the call ends
// here (with the warning, or silent while it stands).
bool CRouteGuidance::CheckDirection(int remaining, std::u16string& text)
{
    const long long t = remaining;
    const long long tolerance = m_reverseTolerance;
    const long long ceiling = m_routeLength + tolerance;
    if (m_reversing) {
        if (t < m_extremeRemaining - tolerance) {
            m_reversing = false;
            m_guidePoint = m_nextPoint = m_sideCrossing = m_sideDistance = -1;
            return false;
        }
        if (t > ceiling)
            m_extremeRemaining = static_cast<int>(ceiling);
        else if (t > m_extremeRemaining)
            m_extremeRemaining = remaining;
        return true;
    }
    if (m_extremeRemaining == -1 || t < m_extremeRemaining) {
        m_extremeRemaining = remaining;
        return false;
    }
    if (t <= m_extremeRemaining + tolerance) return false;
    if (m_reverseWarning) {
        m_extremeRemaining = remaining;
    } else if (t > ceiling) {
        m_extremeRemaining = static_cast<int>(ceiling);
    } else {
        return false;
    }
    text = kWrongWay;
    m_reversing = true;
    return true;
}

// The text for the walk's target and its level.
int CRouteGuidance::TargetText(const Projection& foot, const Walk& walk, std::u16string& text)
{
    const CRoutePoint& target = PointAt(walk.target);
    const std::u16string_view dir = Towards(foot.lat, foot.lon, walk.lastLat, walk.lastLon);
    const int metres = navmap::TruncateMetres(walk.remaining);
    const double remaining = walk.remaining;
    if (target.kind == routepoint::kNode) {
        if (remaining < m_soonDistance) {
            text = FillPhrase(walk.phrase, u"まもなく", FormatPhrase(u"%s方向", { dir }));
            return kImminent;
        }
        text = FillPhrase(walk.phrase, u"次は", FormatPhrase(u"%s%dメートル先、", { dir, metres }));
        return kDistance;
    }
    const bool via = target.kind == routepoint::kVia;
    const std::u16string name = PointName(walk.target);
    if (walk.target == m_guidePoint) {
        if (remaining >= (via ? m_viaArrivalRadius : m_goalArrivalRadius)) return kNoLevel;
        const int away = navmap::TruncateMetres(GeoDistance(foot.lat, foot.lon, target.lat, target.lon));
        const std::u16string_view towards
            = DirectionWith(away, Towards(foot.lat, foot.lon, target.lat, target.lon));
        text = FormatPhrase(via ? u"通過地点%sは%s%dメートルです。" : u"目的地%sは%s%dメートルです。",
            { name, towards, away });
        if (!via) m_arrived = true;
        return kReached;
    }
    if (remaining < (via ? m_soonDistance : m_goalSoonDistance)) {
        text = FormatPhrase(
            via ? u"まもなく%s方向通過地点%s付近です。" : u"まもなく%s方向目的地%s付近です。", { dir, name });
        return kImminent;
    }
    text = FormatPhrase(via ? u"%s%dメートル先、通過地点%s付近です。" : u"%s%dメートル先、目的地%s付近です。",
        { dir, metres, name });
    return kDistance;
}

// Says a guidance point once per level; a new one after joining the route or passing a
// branch says so first.
void CRouteGuidance::Announce(const Projection& foot, int target, int level, std::u16string& text)
{
    if (target > m_guidePoint) {
        const int passed = SignificantCrossingBelow(foot.index, 0);
        if (m_guidePoint == -1) {
            text = kJoined + text;
        } else if (passed == m_guidePoint && PointAt(passed).roads > 2
            && !FindWideString(BuildCrossingPhraseAt(passed).c_str(), u"切り替わります。")) {
            text = kBranchPassed + text;
        }
        m_guidePoint = m_nextPoint = target;
        m_guideLevel = level;
    } else if (target == m_guidePoint && m_guideLevel < level) {
        m_guideLevel = level;
    } else {
        text.clear();
    }
}

// On a side link of a route crossing (walker mode): the way back to the crossing and on,
// renewed at every 10 m step of the distance.
int CRouteGuidance::SideLinkGuidance(const Place& user, int at, std::u16string& text)
{
    text.clear();
    const bool leaving = m_guidePoint != -1;
    if (leaving) {
        m_guidePoint = m_nextPoint = -1;
        text = kOffRoute;
    }
    m_extremeRemaining = -1;
    m_reversing = false;
    int crossing = -1;
    for (int i = at - 1; i >= m_segmentFirst && crossing < 0; --i)
        if (PointAt(i).kind == routepoint::kNode) crossing = i;
    if (at + 1 >= m_segmentLast) return S_OK;

    Projection best;
    for (int i = at + 1; i < m_segmentLast && EffectiveKind(i) == routepoint::kSideLink
         && PointAt(i).kind == routepoint::kShapePoint && PointAt(i + 1).kind == routepoint::kShapePoint;
         ++i) {
        const CRoutePoint& p = PointAt(i);
        if (p.mesh != user.mesh || p.link != user.link) continue;
        const Projection foot = ProjectOnPiece(i, user);
        if (foot.distance <= best.distance) best = foot;
    }
    if (best.index < 0) return S_OK;

    // Back along the side link to the crossing.
    Walk back;
    back.prevLat = best.lat;
    back.prevLon = best.lon;
    SumShapeDistance(best.index, at + 1, routepoint::kSideLink, back);
    if (back.lastLat == 0 || back.lastLon == 0) return E_FAIL;
    if (crossing < 0) return S_OK;

    const std::u16string_view dir = Towards(best.lat, best.lon, back.lastLat, back.lastLon);
    const std::u16string_view prefix = leaving ? kLeftRoute : u"";
    text.clear();
    const int distance = navmap::TruncateMetres(back.remaining);
    // Rounded to 10 m.
    const long long steps = (distance + 5LL) / 10;
    if ((m_sideDistance + 5LL) / 10 != steps || leaving) {
        const std::u16string phrase = BuildReturnPhrase(crossing, user.mesh, user.link);
        const std::u16string second = steps != 0
            ? FormatPhrase(u"%s%dメートル先、", { dir, navmap::TruncateMetres(steps * 10.0) })
            : u"現在地付近、";
        text = FillPhrase(phrase, prefix, second);
    }
    m_sideCrossing = crossing;
    m_sideDistance = distance;
    return S_OK;
}
