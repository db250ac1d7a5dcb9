// What the navigator asks of a searched route at every position report: the guidance
// texts, the guidance list, distances along the route and its path points. The texts are
// built on a link held steady over stray matches.
#include "CallerText.h"
#include "Geodesy.h"
#include "MapResult.h"
#include "NavEngineApp.h"
#include "RoadNetwork.h"
#include "RouteGuidance.h"
#include "RouteParts.h"

#include <algorithm>
#include <cstdlib>

namespace nve {

namespace {

// The slot MatchPoint reads back; MatchQueryPoint must have filled it just before.
constexpr int kPointSlot = 100;
constexpr int kGuidanceMode = 5;
constexpr double kTextFarAway = 20000000.0;
// Directions more than 30 degrees apart, either way (1/100 degree).
constexpr int kTurnLow = 3001;
// Both limits are inclusive: a turn of exactly 3000 or 33000, 30 degrees to either side, still
// counts as along the heading.
constexpr int kTurnHigh = 32999;
// The COM code E_OUTOFMEMORY, cast because it does not fit a positive int.
constexpr int kOutOfMemory = static_cast<int>(0x8007000Eu);

bool SameLink(const GuideMatch& a, const GuideMatch& b)
{
    return a.Mesh == b.Mesh && a.Link == b.Link;
}

bool SamePlace(const GuideMatch& a, const GuideMatch& b)
{
    return a.Latitude == b.Latitude && a.Longitude == b.Longitude;
}

} // namespace

// The point query's match (slot 100) of a WGS 84 point; the match in the Tokyo datum.
bool CNavEngineApp::MatchPoint(double latitude, double longitude, int heading, GuideMatch& match)
{
    if (!MatchQueryPoint(latitude, longitude, heading)) return false;
    m_mapObjects.Roads->GetMatchLatitude(kPointSlot, &match.Latitude);
    m_mapObjects.Roads->GetMatchLongitude(kPointSlot, &match.Longitude);
    m_mapObjects.Roads->GetMatchLink(kPointSlot, &match.Mesh, &match.Link);
    return true;
}

// The point is in WGS 84; the match (the position the guidance is built for) in the Tokyo
// datum.
bool CNavEngineApp::GuidanceLink(
    double latitude, double longitude, int heading, bool stabilise, GuideMatch& match)
{
    double tokyoLatitude = 0, tokyoLongitude = 0, height = 0;
    ConvertWgsToTokyo(latitude, longitude, 0.0, &tokyoLatitude, &tokyoLongitude, &height);
    // On a virtual road link the given position itself serves as the match; no query is made and
    // the memory is left alone.
    if (VirtualRoadLink(match.Mesh, match.Link)) {
        match.Latitude = tokyoLatitude;
        match.Longitude = tokyoLongitude;
        return true;
    }
    if (!MatchPoint(latitude, longitude, heading, match)) return false;
    if (stabilise)
        m_queries.Guide.Stabilise(tokyoLatitude, tokyoLongitude, heading, m_vw.InVirtualMode(), match);
    return true;
}

// Replaces the mesh and link of a match by the held ones and leaves its latitude and longitude as
// matched. The texts are thus asked for the fresh position on the steady link.
void GuideMemory::Stabilise(
    double latitude, double longitude, int heading, bool virtualMode, GuideMatch& match)
{
    GuideMatch& newest = History[2];
    if (virtualMode) {
        // The walker has no link: a match far off the walking direction is taken only when
        // the next one confirms it.
        if (Link.Link == -1) {
            Link = newest = match;
        } else {
            // The direction from the reported position to where it was matched, compared with the
            // heading.
            const int direction = GeoDirection(latitude, longitude, match.Latitude, match.Longitude);
            // The remainder keeps the sign in C++, so a turn is added and the remainder taken
            // again: direction 1000 and heading 35000 give -34000, then 2000, which is 20 degrees.
            const int turn = ((direction - heading) % 36000 + 36000) % 36000;
            if (turn >= kTurnLow && turn <= kTurnHigh) {
                // The held link follows one match behind: holding A, an off-direction match B
                // leaves A held and is only remembered; the next off-direction match makes B the
                // held link.
                Link.Mesh = newest.Mesh;
                Link.Link = newest.Link;
                newest = match;
            }
        }
    } else if (Link.Link == -1) {
        // Nothing is held yet, so the first match is taken unconfirmed.
        Link = match;
    } else if (latitude != PreviousLatitude || longitude != PreviousLongitude) {
        // Only a changed position enters the history, so repeated reports from someone standing
        // still cannot confirm a stray link.
        History[0] = History[1];
        History[1] = newest;
        newest = match;
        const GuideMatch& oldest = History[0];
        const GuideMatch& middle = History[1];
        // Three matches in a row on one link, each at another place than the one before, are
        // needed to change the held link. While holding A, matches B, B, A, B keep A.
        if (SameLink(oldest, middle) && SameLink(middle, newest) && !SamePlace(oldest, middle)
            && !SamePlace(middle, newest))
            Link = oldest;
    }
    // Remembered in both modes, in the Tokyo datum in which the positions come in.
    PreviousLatitude = latitude;
    PreviousLongitude = longitude;
    match.Mesh = Link.Mesh;
    match.Link = Link.Link;
}

// Each of the three buffers may be null, and its text is then not asked for.
int CNavEngineApp::GetRouteGuidance(
    double latitude, double longitude, int heading, char* current, char* next, char* destination)
{
    // Emptied before any check, so every early return leaves empty strings behind.
    for (char* out : { current, next, destination })
        if (out) out[0] = 0;
    if (!m_mapObjects.Roads) return kPartMissing;
    GuideMatch at;
    if (!GuidanceLink(latitude, longitude, heading, true, at)) return kPartMissing;
    if (!m_mapObjects.Guidance) return kPartMissing;
    const double degrees = heading * 0.01;
    std::u16string text;
    // Gets the result of a call that has already filled text. Only running out of memory ends the
    // whole request; any other failure, or an empty text, leaves that one buffer empty and goes
    // on.
    const auto hand = [&](int result, char* out, bool shorten) {
        if (result == kOutOfMemory) return false;
        if (shorten) ShortenWayPhrase(text);
        if (result == 0 && !text.empty()) CopyToCaller(out, kTextBytes, text);
        return true;
    };
    if (current
        && !hand(m_mapObjects.Guidance->GetCurrentGuidance(
                     at.Latitude, at.Longitude, at.Mesh, at.Link, degrees, kGuidanceMode, text),
            current, true))
        return kPartMissing;
    if (next
        && !hand(m_mapObjects.Guidance->GetNextGuidance(
                     at.Latitude, at.Longitude, at.Mesh, at.Link, degrees, kGuidanceMode, text),
            next, true))
        return kPartMissing;
    // The guidance call requires it; the value is not handed to the caller.
    int remaining = 0;
    if (destination
        && !hand(m_mapObjects.Guidance->GetDestinationGuidance(
                     at.Latitude, at.Longitude, at.Mesh, at.Link, remaining, text),
            destination, false))
        return kPartMissing;
    return kOk;
}

int CNavEngineApp::GetRouteGuidanceListSize() const
{
    return static_cast<int>(m_route.GuidanceList.size());
}

int CNavEngineApp::GetRouteGuidanceList(int index, char* line) const
{
    if (!line || index < 0 || index >= GetRouteGuidanceListSize()) return kBadArgument;
    CopyToCaller(line, kTextBytes, m_route.GuidanceList[static_cast<std::size_t>(index)].str());
    return kOk;
}

// Mode 2 measures the whole path and ignores the position. Otherwise the position is matched and
// the path is followed from there, to the end when bit 0 of mode is clear, or back to the start
// when it is set.
int CNavEngineApp::GetRouteDist(double latitude, double longitude, int heading, int mode,
    double* startLatitude, double* startLongitude, double* endLatitude, double* endLongitude,
    double* distance)
{
    if (!startLatitude || !startLongitude || !endLatitude || !endLongitude || !distance) return kBadArgument;
    *startLatitude = *startLongitude = *endLatitude = *endLongitude = *distance = 0.0;
    const std::vector<double>& lats = m_route.Path.Latitudes;
    const std::vector<double>& lons = m_route.Path.Longitudes;
    const int count = static_cast<int>(lats.size());
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    if (mode == 2) {
        // An empty path counts as success with all results 0.
        if (count == 0) return kOk;
        *startLatitude = lats[0];
        *startLongitude = lons[0];
        for (int i = 1; i < count; ++i)
            *distance += GeoDistance(lats[at(i - 1)], lons[at(i - 1)], lats[at(i)], lons[at(i)]);
        *endLatitude = lats[at(count - 1)];
        *endLongitude = lons[at(count - 1)];
        return kOk;
    }
    if (!m_mapObjects.Roads) return kPartMissing;
    GuideMatch match;
    // Not stabilised, so a distance query leaves the memory behind the guidance texts unchanged.
    if (!GuidanceLink(latitude, longitude, heading, false, match)) return kPartMissing;
    double lat = 0, lon = 0, height = 0;
    // Back to WGS 84, because the match is compared with the path points as they are stored.
    ConvertTokyoToWgs(match.Latitude, match.Longitude, 0.0, &lat, &lon, &height);
    int nearest = -1;
    double best = kTextFarAway;
    for (int i = 0; i < count; ++i) {
        // Only points on the matched link qualify; a nearer point on another link, such as a
        // parallel road, is passed over.
        if (m_route.Path.Meshes[at(i)] != match.Mesh || m_route.Path.Links[at(i)] != match.Link) continue;
        const double d = GeoDistance(lat, lon, lats[at(i)], lons[at(i)]);
        if (d < best) best = d, nearest = i;
    }
    // The match is on no link of the path, or there is no path.
    if (nearest < 0) return kBadArgument;
    // From here i is moved so that the position lies between points i and i + 1.
    int i = nearest;
    if (lat == lats[at(i)] && lon == lons[at(i)]) {
        if (i == count - 1 && i > 0) --i;
    } else if (count >= 3) {
        // Keeps a neighbour on both sides. With 5 points a nearest of 0 becomes 1 and a nearest of
        // 4 becomes 3; the angles below then still find the first or last stretch.
        i = std::min(std::max(i, 1), count - 2);
        const int toPosition = GeoDirection(lats[at(i)], lons[at(i)], lat, lon);
        const int back = FoldedAngle(
            GeoDirection(lats[at(i)], lons[at(i)], lats[at(i - 1)], lons[at(i - 1)]) - toPosition);
        const int ahead = FoldedAngle(
            GeoDirection(lats[at(i)], lons[at(i)], lats[at(i + 1)], lons[at(i + 1)]) - toPosition);
        // The position lies toward the neighbour whose direction differs least from its own. If
        // that is the one behind, the stretch begins one point earlier.
        if (back < ahead) --i;
    }
    *startLatitude = *endLatitude = lat;
    *startLongitude = *endLongitude = lon;
    double fromLat = lat, fromLon = lon;
    const bool backward = (mode & 1) != 0;
    // With i = 2 of 5 points, forward visits 3 and 4, backward 2, 1 and 0. The first leg runs from
    // the matched position, and the end is the last point visited.
    for (int k = backward ? i : i + 1; k >= 0 && k < count; k += backward ? -1 : 1) {
        *distance += GeoDistance(fromLat, fromLon, lats[at(k)], lons[at(k)]);
        fromLat = *endLatitude = lats[at(k)];
        fromLon = *endLongitude = lons[at(k)];
    }
    return kOk;
}

// With arrays given, *count is their room: a smaller one gets the count needed and 1.
int CNavEngineApp::GetRoutePath(double* latitudes, double* longitudes, int* count) const
{
    if (!count) return kBadArgument;
    const int needed = static_cast<int>(m_route.Path.Latitudes.size());
    if (!latitudes || !longitudes) {
        *count = needed;
        return kOk;
    }
    // Read before the next line overwrites it with the count needed.
    const int room = *count;
    *count = needed;
    // No coordinates are copied when the room is too small; the caller can allocate by *count and
    // ask again.
    if (room < needed) return kBadArgument;
    std::copy(m_route.Path.Latitudes.begin(), m_route.Path.Latitudes.end(), latitudes);
    std::copy(m_route.Path.Longitudes.begin(), m_route.Path.Longitudes.end(), longitudes);
    return kOk;
}

// Clears the route in the road network only; the stored path and guidance list are not touched
// here.
int CNavEngineApp::EndRouteGuidance()
{
    if (!m_mapObjects.Roads) return kPartMissing;
    m_mapObjects.Roads->ClearRoute();
    return kOk;
}

} // namespace nve
