// The map-matching queries of the navigator: the road position, name and kind at a point,
// and the manual matching that puts a dead-reckoning track onto a road the user chose.
#include "NavEngineApp.h"

#include "CallerText.h"
#include "CrossingLinks.h"
#include "Geodesy.h"
#include "RoadNetwork.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace nve {

namespace {

// The point queries' own match slot (the positioning step uses 0 to 4).
constexpr int kQuerySlot = 100;
// The SearchNearRoads call spells out its four places one by one, so this number cannot change
// without that call.
constexpr int kNearRoads = 4;
constexpr int kNearRadius = 50;
// Marks a place that the search did not fill or that was dropped as a duplicate.
constexpr double kEmpty = -1.0;
// First guess at a link's shape points; Project tries once more with the reported count when it is
// too small.
constexpr int kShapeRoom = 64;

struct LatLon {
    double lat, lon;
};

LatLon ToTokyo(double lat, double lon)
{
    LatLon p {};
    double z = 0;
    ConvertWgsToTokyo(lat, lon, 0.0, &p.lat, &p.lon, &z);
    return p;
}

LatLon ToWgs(LatLon tokyo)
{
    LatLon p {};
    double z = 0;
    ConvertTokyoToWgs(tokyo.lat, tokyo.lon, 0.0, &p.lat, &p.lon, &z);
    return p;
}

// A link under a place: identifiers, end nodes and shape points (Tokyo datum).
struct ProjectedLink {
    int mesh = 0, link = 0, firstNode = 0, lastNode = 0;
    std::vector<double> lats, lons;
};

// Fills out with the link under place. count goes in as the room and comes back as the number of
// points: a link of 100 points overruns the first room of 64, and the second attempt then has room
// for 100. On true the vectors hold at least one point, which MakeCandidate relies on for front()
// and back().
bool Project(CRoadNetwork& net, LatLon place, ProjectedLink& out)
{
    int count = kShapeRoom;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int room = count;
        out.lats.assign(static_cast<std::size_t>(room), 0.0);
        out.lons.assign(static_cast<std::size_t>(room), 0.0);
        int segment = 0, kind = 0;
        if (net.ProjectOnLink(place.lat, place.lon, out.lats.data(), out.lons.data(), &count, &segment,
                &out.mesh, &out.link, &kind, &out.firstNode, &out.lastNode)
            != 0)
            return false;
        if (count <= 0) return false;
        if (count <= room) {
            out.lats.resize(static_cast<std::size_t>(count));
            out.lons.resize(static_cast<std::size_t>(count));
            return true;
        }
    }
    // The second attempt reported more points than the first had asked for.
    return false;
}

// The road kind of a link as its crossing lists it: at the first node that has other
// links, listed again without the first of them so that the link itself is among them.
int CrossingRoadKind(CRoadNetwork& net, const ProjectedLink& p)
{
    CrossLinkTable table {};
    int node = p.firstNode;
    int count = kCrossLinkRoom;
    CrossingLinks(net, p.mesh, p.link, node, table, count);
    // No other link meets this one at its first node, so the other end is tried; count was
    // overwritten by the call and must be set to the full room again.
    if (count == 0) {
        node = p.lastNode;
        count = kCrossLinkRoom;
        CrossingLinks(net, p.mesh, p.link, node, table, count);
    }
    if (count == 0) return -1;
    // A crossing's list leaves out the link it is asked from. Asking from a neighbour at the same
    // node therefore brings this link into the list, with its road kind.
    const int otherMesh = table.Meshes[0], otherLink = table.Links[0];
    count = kCrossLinkRoom;
    CrossingLinks(net, otherMesh, otherLink, node, table, count);
    // A link is identified by mesh and link number together, so both must agree.
    for (int i = 0; i < count; ++i)
        if (table.Links[i] == p.link && table.Meshes[i] == p.mesh) return table.RoadKinds[i];
    return -1;
}

// Exchanges codes 1 and 2, for a link looked at from its other end; other codes, such as 0, stay.
int SwappedOneWay(int code)
{
    return code == 1 ? 2 : code == 2 ? 1 : code;
}

} // namespace

// Matches the point into the queries' slot; false when the match failed or found no road.
bool CNavEngineApp::MatchQueryPoint(double latitude, double longitude, int heading)
{
    // Roads must not be null here; each caller checks it first.
    const LatLon t = ToTokyo(latitude, longitude);
    const int mode = m_maps.MmUseRoadAngle ? 2 : 1;
    // The heading comes in 1/100 degree, so 9000 is passed on as 90.0.
    const int result = m_mapObjects.Roads->MatchPosition(kQuerySlot, t.lat, t.lon, heading * 0.01, mode);
    // Neither 0 nor 1 proves that a road was found; the slot's found flag decides that.
    if (result != 0 && result != 1) return false;
    VariantBool found = kVariantFalse;
    return m_mapObjects.Roads->GetMatchFound(kQuerySlot, &found) == 0 && found == kVariantTrue;
}

int CNavEngineApp::GetMatchingRoadPos(
    double latitude, double longitude, int heading, double* outLatitude, double* outLongitude)
{
    // Preset with the caller's point, so a failed match still leaves a position in the outputs.
    if (outLatitude) *outLatitude = latitude;
    if (outLongitude) *outLongitude = longitude;
    if (!m_mapObjects.Roads) return kPartMissing;
    LatLon t = ToTokyo(latitude, longitude);
    // While the virtual walk's point is on a road there is nothing to match: the given point is
    // only converted to Tokyo datum and back.
    if (!m_vw.PointOnRoad()) {
        if (!MatchQueryPoint(latitude, longitude, heading)) return kPartMissing;
        m_mapObjects.Roads->GetMatchLatitude(kQuerySlot, &t.lat);
        m_mapObjects.Roads->GetMatchLongitude(kQuerySlot, &t.lon);
    }
    const LatLon w = ToWgs(t);
    if (outLatitude) *outLatitude = w.lat;
    if (outLongitude) *outLongitude = w.lon;
    return kOk;
}

int CNavEngineApp::GetRoadName(double latitude, double longitude, int heading, char* name)
{
    if (name) name[0] = 0;
    if (!m_mapObjects.Roads) return kPartMissing;
    int mesh = 0, link = 0;
    // The virtual walk's link goes first; the match slot is asked only when there is none.
    if (!VirtualRoadLink(mesh, link)) {
        if (!MatchQueryPoint(latitude, longitude, heading)) return kPartMissing;
        m_mapObjects.Roads->GetMatchLink(kQuerySlot, &mesh, &link);
    }
    const CString text = LinkName(*m_mapObjects.Roads, mesh, link);
    // A link without a name still gives kOk, with the empty text set at the start.
    if (name && !text.IsEmpty()) CopyToCaller(name, kTextBytes, text.str());
    return kOk;
}

int CNavEngineApp::GetRoadKind(
    double latitude, double longitude, int heading, int* roadKind, int* attribute, int* oneWay)
{
    int kind = -1, attr = -1, way = -1;
    int result = kOk;
    if (!VirtualRoadKind(kind, attr, way)) {
        // The refused virtual query had these by reference, so they are set back to unknown before
        // the match fills them.
        kind = attr = way = -1;
        int mesh = 0, link = 0;
        if (!m_mapObjects.Roads || !MatchQueryPoint(latitude, longitude, heading)) {
            result = kPartMissing;
        } else {
            // way is not asked for here, so a matched point reports its one-way code as -1.
            m_mapObjects.Roads->GetMatchLink(kQuerySlot, &mesh, &link);
            m_mapObjects.Roads->GetLinkKind(mesh, link, &kind);
            m_mapObjects.Roads->GetLinkAttribute(mesh, link, &attr);
        }
    }
    if (roadKind) *roadKind = kind;
    if (attribute) *attribute = attr;
    if (oneWay) *oneWay = way;
    return result;
}

int CNavEngineApp::ManualMapMatchingSearch(int track, MatchCandidate* out, int* count)
{
    if (!count) return kBadArgument;
    // count carries the room of out on entry and the number of candidates on return, so it must be
    // read before it is zeroed.
    const int capacity = *count;
    *count = 0;
    if (!m_sources.SensorRunning) return kWrongState;
    // A null out is accepted with a capacity of 0; the call then ends in kOk with no candidates.
    if (track < 0 || track > 3 || (!out && capacity > 0)) return kBadArgument;
    if (!m_mapObjects.Roads) return kPartMissing;
    // The search starts from the track's matched position in the last result, not from a point of
    // the caller's.
    const LatLon t = ToTokyo(
        m_positioning.Result.MmTrack[track].Latitude, m_positioning.Result.MmTrack[track].Longitude);
    LatLon places[kNearRoads];
    int found[kNearRoads] = {};
    for (LatLon& p : places)
        p = { kEmpty, kEmpty };
    m_mapObjects.Roads->SearchNearRoads(t.lat, t.lon, kNearRoads, kNearRadius, &places[0].lat, &places[0].lon,
        &found[0], &places[1].lat, &places[1].lon, &found[1], &places[2].lat, &places[2].lon, &found[2],
        &places[3].lat, &places[3].lon, &found[3]);
    // Of places with exactly equal coordinates the first stays and later ones are emptied: A, B,
    // A, C becomes A, B, empty, C. The order of the rest is kept.
    for (int i = 0; i < kNearRoads - 1; ++i)
        for (int j = i + 1; j < kNearRoads; ++j)
            if (places[i].lat != kEmpty && places[j].lat == places[i].lat && places[j].lon == places[i].lon)
                places[j] = { kEmpty, kEmpty };
    // *count is both the number written and the next free entry, so a place that makes no
    // candidate leaves its entry to the next one.
    for (const LatLon& place : places) {
        if (*count >= capacity) break;
        if (place.lat == kEmpty && place.lon == kEmpty) continue;
        if (MakeCandidate(place.lat, place.lon, out[*count])) ++*count;
    }
    return kOk;
}

// One candidate of the manual search from a near-road place (Tokyo datum).
bool CNavEngineApp::MakeCandidate(double latitude, double longitude, MatchCandidate& out)
{
    CRoadNetwork& net = *m_mapObjects.Roads;
    ProjectedLink p;
    // Nothing has been written to out yet, so a false return leaves the entry as it was.
    if (!Project(net, { latitude, longitude }, p)) return false;
    int oneWay = 0;
    net.GetOneWayDirection(p.mesh, p.link, p.firstNode, &oneWay);
    // Only 1 and 2 name a direction; other codes are taken as 0.
    if (oneWay != 1 && oneWay != 2) oneWay = 0;
    int attribute = -1;
    if (net.GetLinkAttribute(p.mesh, p.link, &attribute) != 0) attribute = -1;
    const CString name = LinkName(net, p.mesh, p.link);
    const LatLon place = ToWgs({ latitude, longitude });
    const LatLon first = ToWgs({ p.lats.front(), p.lons.front() });
    // With a single shape point, the near-road place serves as the second point of the azimuth.
    const LatLon last = p.lats.size() > 1 ? ToWgs({ p.lats.back(), p.lons.back() }) : place;
    int azimuth = GeoDirection(first.lat, first.lon, last.lat, last.lon);
    // Folded into one half-circle; the one-way code then speaks of the folded direction.
    if (azimuth >= 18000) {
        // For example, 27000 with one-way code 1 becomes 9000 with code 2.
        azimuth -= 18000;
        oneWay = SwappedOneWay(oneWay);
    }
    out.Latitude = place.lat;
    out.Longitude = place.lon;
    out.RoadKind[0] = CrossingRoadKind(net, p);
    out.Attribute[0] = attribute;
    out.OneWay[0] = oneWay;
    // Cleared in full first, so a nameless link does not keep the text of an earlier use of the
    // buffer.
    std::memset(out.Name[0], 0, kNameBytes);
    if (!name.IsEmpty()) CopyToCaller(out.Name[0], kNameBytes, name.str());
    out.Azimuth[0] = azimuth;
    out.ChoiceCount = 1;
    return true;
}

int CNavEngineApp::ManualMapMatchingRun(int track, double latitude, double longitude)
{
    if (!m_sources.SensorRunning) return kWrongState;
    if (track < 0 || track > 3) return kBadArgument;
    // Written into the result at once, so the caller, and a new ManualMapMatchingSearch on this
    // track, see the chosen place before the next positioning step.
    m_positioning.Result.MmTrack[track].Latitude = latitude;
    m_positioning.Result.MmTrack[track].Longitude = longitude;
    m_positioning.Result.MmTrackState[track].Status = 2;
    // Left for the next positioning step to apply. Only one match is held, so another call before
    // that step replaces it, whichever track it names.
    m_positioning.ManualMatch = { track, latitude, longitude };
    return kOk;
}

} // namespace nve
