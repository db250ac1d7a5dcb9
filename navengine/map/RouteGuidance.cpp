#include "RouteGuidance.h"
#include "FindWideString.h"
#include "Geodesy.h"
#include "RouteGuidanceState.h"

#include "windows.h"

#include <new>
#include <stdexcept>

namespace {

// Runs a guidance step; an index outside the route or a failed allocation becomes a
// result code, never an exception for the engine.
template <class Body> int Guarded(std::u16string& text, Body&& body)
{
    try {
        return body();
    } catch (const std::out_of_range&) {
        text.clear();
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        text.clear();
        return E_OUTOFMEMORY;
    }
}

bool IsYes(int value)
{
    return value == -1;
}

} // namespace

int ReturnZero()
{
    return 0;
}

int CRouteGuidance::SetSoonDistance(int metres)
{
    m_soonDistance = metres;
    return S_OK;
}

int CRouteGuidance::SetGoalSoonDistance(int metres)
{
    m_goalSoonDistance = metres;
    return S_OK;
}

int CRouteGuidance::SetViaArrivalRadius(int metres)
{
    m_viaArrivalRadius = metres;
    return S_OK;
}

int CRouteGuidance::SetGoalArrivalRadius(int metres)
{
    m_goalArrivalRadius = metres;
    return S_OK;
}

int CRouteGuidance::SetReverseTolerance(int metres)
{
    m_reverseTolerance = metres;
    return S_OK;
}

int CRouteGuidance::SetReservedValue(int value)
{
    m_reservedValue = value;
    return S_OK;
}

int CRouteGuidance::SetStraightOption(int yes)
{
    m_straightOption = IsYes(yes);
    return S_OK;
}

int CRouteGuidance::SetReverseWarning(int yes)
{
    m_reverseWarning = IsYes(yes);
    return S_OK;
}

int CRouteGuidance::SetWalkerMode(int yes)
{
    m_walkerMode = IsYes(yes);
    return S_OK;
}

int CRouteGuidance::SetReservedFlag(int yes)
{
    m_reservedFlag = IsYes(yes);
    return S_OK;
}

int CRouteGuidance::SetRouteResultFile(const char16_t* path)
{
    m_routeFile = path ? path : u"";
    return S_OK;
}

int CRouteGuidance::AddPointName(std::u16string_view name, double lat, double lon)
{
    m_pointNames.push_back({ std::u16string(name), lat, lon });
    return S_OK;
}

int CRouteGuidance::ClearPointNames()
{
    m_pointNames.clear();
    return S_OK;
}

int CRouteGuidance::GetGuidanceList(std::u16string& text)
{
    text.clear();
    return Guarded(text, [&] { return BuildGuidanceList(); });
}

int CRouteGuidance::GetCurrentGuidance(
    double lat, double lon, int mesh, int link, double, int, std::u16string& text)
{
    return Guarded(text, [&] { return BuildCurrentGuidance(lat, lon, mesh, link, text); });
}

int CRouteGuidance::GetNextGuidance(
    double lat, double lon, int mesh, int link, double, int, std::u16string& text)
{
    return Guarded(text, [&] { return BuildNextGuidance(lat, lon, mesh, link, text); });
}

int CRouteGuidance::GetDestinationGuidance(
    double lat, double lon, int mesh, int link, int& remaining, std::u16string& text)
{
    return Guarded(text, [&] {
        int metres = 0;
        const int result = BuildDestinationGuidance(lat, lon, mesh, link, metres, text);
        if (result == S_OK) remaining = metres;
        return result;
    });
}

const CRoutePoint& CRouteGuidance::PointAt(int index) const
{
    const CRoutePoint* point = m_routePoints.GetAt(index);
    if (!point) throw std::out_of_range("route point index");
    return *point;
}

char CRouteGuidance::EffectiveKind(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_effectiveKinds.size())
        throw std::out_of_range("route point index");
    return m_effectiveKinds[static_cast<std::size_t>(index)];
}

bool CRouteGuidance::IsSignificantPhrase(const std::u16string& phrase) const
{
    return !phrase.empty() && (m_straightOption || !FindWideString(phrase.c_str(), u"直進し"));
}

bool CRouteGuidance::IsSignificantCrossing(int index) const
{
    return PointAt(index).kind == routepoint::kNode && IsSignificantPhrase(BuildCrossingPhraseAt(index));
}

int CRouteGuidance::SignificantCrossingBelow(int from, int lowest) const
{
    for (int i = from; i >= lowest && i >= 0; --i)
        if (IsSignificantCrossing(i)) return i;
    return -1;
}

// The foot of the user on the piece from point index to the next.
CRouteGuidance::Projection CRouteGuidance::ProjectOnPiece(int index, const Place& user) const
{
    const CRoutePoint& p = PointAt(index);
    const CRoutePoint& q = PointAt(index + 1);
    Projection foot;
    foot.index = index;
    ProjectOnSegment(p.lat, p.lon, q.lat, q.lon, user.lat, user.lon, &foot.lat, &foot.lon);
    foot.distance = GeoDistance(user.lat, user.lon, foot.lat, foot.lon);
    return foot;
}

// The nearest piece between two shape points of a route link on the user's link, scanning
// down from `from`; once a piece is found the scan ends at the first crossing at or below
// prev.
CRouteGuidance::Projection CRouteGuidance::ProjectOnRoute(
    const Place& user, int from, int prev, int lowest) const
{
    Projection best;
    for (int i = from; i >= lowest && i >= 0; --i) {
        const CRoutePoint& p = PointAt(i);
        if (best.index >= 0 && i <= prev && p.kind == routepoint::kNode) break;
        if (p.kind != routepoint::kShapePoint || EffectiveKind(i) != routepoint::kLink || p.mesh != user.mesh
            || p.link != user.link || PointAt(i + 1).kind != routepoint::kShapePoint)
            continue;
        const Projection foot = ProjectOnPiece(i, user);
        if (foot.distance < best.distance) best = foot;
    }
    return best;
}

// Adds a shape point to the sum of distances between consecutive distinct points.
void CRouteGuidance::AddShapePoint(const CRoutePoint& p, Walk& sum) const
{
    if (p.lat != sum.prevLat || p.lon != sum.prevLon) {
        sum.remaining += GeoDistance(sum.prevLat, sum.prevLon, p.lat, p.lon);
        sum.prevLat = p.lat;
        sum.prevLon = p.lon;
    }
    sum.lastLat = p.lat;
    sum.lastLon = p.lon;
}

// Sums the shape points of the kind (L route links, X side links) from `from` to `to`, in
// either direction.
void CRouteGuidance::SumShapeDistance(int from, int to, char kind, Walk& sum) const
{
    const int step = from <= to ? 1 : -1;
    for (int i = from; i != to + step; i += step) {
        const CRoutePoint& p = PointAt(i);
        if (p.kind == routepoint::kShapePoint && EffectiveKind(i) == kind) AddShapePoint(p, sum);
    }
}

// From the foot along the route to the next significant crossing, via point or
// destination of the segment; false when there is none or no shape point lies between.
bool CRouteGuidance::WalkToGuidancePoint(const Projection& foot, Walk& walk) const
{
    walk.prevLat = foot.lat;
    walk.prevLon = foot.lon;
    for (int j = foot.index + 1; j <= m_segmentLast; ++j) {
        const CRoutePoint& p = PointAt(j);
        if (p.kind == routepoint::kShapePoint) {
            if (EffectiveKind(j) == routepoint::kLink) AddShapePoint(p, walk);
        } else if (p.kind == routepoint::kNode) {
            std::u16string phrase = BuildCrossingPhraseAt(j);
            if (!IsSignificantPhrase(phrase)) continue;
            walk.target = j;
            walk.phrase = std::move(phrase);
            break;
        } else if (p.kind == routepoint::kVia || p.kind == routepoint::kEnd) {
            walk.target = j;
            break;
        }
    }
    return walk.target >= 0 && walk.lastLat != 0 && walk.lastLon != 0;
}

// The name given for the S, T or E point at the index: names are matched to those points
// in order, each within a metre.
std::u16string CRouteGuidance::PointName(int index) const
{
    std::size_t next = 0;
    for (int i = 0; i <= index; ++i) {
        const CRoutePoint& p = PointAt(i);
        if (p.kind != routepoint::kStart && p.kind != routepoint::kVia && p.kind != routepoint::kEnd)
            continue;
        if (next >= m_pointNames.size()) break;
        const GuidancePointName& named = m_pointNames[next];
        if (GeoDistance(named.lat, named.lon, p.lat, p.lon) >= 1.0) continue;
        if (i == index) return named.name;
        ++next;
    }
    return {};
}

// The first L point of the link in from .. to (step 1 or -1), or -1.
int CRouteGuidance::FindRouteLink(int from, int to, int step, int mesh, int link) const
{
    for (int i = from; step > 0 ? i <= to : i >= to; i += step) {
        const CRoutePoint& p = PointAt(i);
        if (p.kind == routepoint::kLink && p.mesh == mesh && p.link == link) return i;
    }
    return -1;
}
