// The roads of an area and the pieces of the loaded route inside an area, as lines.
#include "AreaRoad.h"
#include "Geodesy.h"
#include "RoadItems.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr char16_t kNoRoads[] = u"主要な道路が見つかりませんでした。";

CString CountMessage(std::size_t count)
{
    // The digits are plain ASCII, so each char can be widened to one UTF-16 unit: 12 gives "12"
    // followed by the text.
    const std::string digits = std::to_string(count);
    return CString(std::u16string(digits.begin(), digits.end()) + u"件の道路が見つかりました");
}

// Class, number, then named before unnamed, names by their UTF-16 code units.
int CompareKeys(const AreaRoad& a, int roadClass, int routeNumber, const std::u16string& name)
{
    if (a.roadClass != roadClass) return a.roadClass < roadClass ? -1 : 1;
    if (a.routeNumber != routeNumber) return a.routeNumber < routeNumber ? -1 : 1;
    const std::u16string& own = a.name.str();
    // When just one of the two names is empty, the unnamed road comes later. Two empty names go on
    // to the comparison below and are equal.
    if (own.empty() != name.empty()) return own.empty() ? 1 : -1;
    return own.compare(name) < 0 ? -1 : own == name ? 0 : 1;
}

using Area = AreaEdges;

// Whether one of the link's segments has an end inside (north and east edges outside) or
// crosses an edge.
bool LinkMeetsArea(const CMeshQueries& db, int mesh, int link, const Area& a)
{
    const int n = db.GetLinkPointCount(mesh, link);
    // A link with fewer than two points has no segment and so does not meet the area.
    for (int k = 0; k + 1 < n; ++k) {
        const double latA = db.GetLinkPointLatitude(mesh, link, k),
                     lonA = db.GetLinkPointLongitude(mesh, link, k);
        const double latB = db.GetLinkPointLatitude(mesh, link, k + 1);
        const double lonB = db.GetLinkPointLongitude(mesh, link, k + 1);
        // Both ends beyond the same edge means that the segment cannot touch the area, which
        // spares the crossing tests. A segment lying exactly on an edge is not ruled out here.
        if ((latA > a.north && latB > a.north) || (latA < a.south && latB < a.south)
            || (lonA > a.east && lonB > a.east) || (lonA < a.west && lonB < a.west))
            continue;
        const auto in = [&](double lat, double lon) {
            return a.south <= lat && lat < a.north && a.west <= lon && lon < a.east;
        };
        // This test is needed besides the crossings: a segment wholly inside the area crosses no
        // edge.
        if (in(latA, lonA) || in(latB, lonB)) return true;
        if (SegmentsCross(latA, lonA, latB, lonB, a.north, a.west, a.north, a.east)
            || SegmentsCross(latA, lonA, latB, lonB, a.south, a.west, a.south, a.east)
            || SegmentsCross(latA, lonA, latB, lonB, a.north, a.west, a.south, a.west)
            || SegmentsCross(latA, lonA, latB, lonB, a.north, a.east, a.south, a.east))
            return true;
    }
    return false;
}

} // namespace

// New roads go in at their sorted place, so roads already in query must be in CompareKeys order.
// Link indexes are grouped per mesh code within a road, in the order they are met.
void CollectAreaRoads(double north, double south, double east, double west, const CMeshQueries& database,
    const std::vector<MeshLinks>& mainRoadLinks, AreaRoadQuery& query)
{
    query.north = north, query.south = south, query.east = east, query.west = west;
    const Area area { north, south, east, west };
    std::vector<std::pair<int, int>> selected; // mesh code, loaded index
    for (int m = 0; m < database.GetMeshCount(); ++m) {
        double w = 0, e = 0, s = 0, n = 0;
        database.GetMeshRect(m, &w, &e, &s, &n);
        // Meshes whose rectangle only touches the area's edge are selected too; whether a link
        // really meets the area is decided link by link below.
        if (w <= east && west < e && s <= north && south <= n)
            selected.emplace_back(database.GetMeshCode(m), m);
    }
    for (const MeshLinks& record : mainRoadLinks) {
        const auto sel = std::find_if(
            selected.begin(), selected.end(), [&](const auto& p) { return p.first == record.meshCode; });
        // Records of meshes that are not loaded, or lie away from the area, are passed over.
        if (sel == selected.end()) continue;
        const int m = sel->second;
        for (const int link : record.links) {
            if (!LinkMeetsArea(database, m, link, area)) continue;
            const int roadClass = database.GetLinkRoadClass(m, link);
            const int number = database.GetLinkAttribute(m, link);
            const std::u16string name = database.GetLinkName(m, link);
            // The first road not below the key is either the same road or the place to insert a
            // new one. With numbers 4 and 20 of one class present, number 7 stops at 20 and is put
            // before it.
            const auto at = std::find_if(query.roads.begin(), query.roads.end(),
                [&](const AreaRoad& r) { return CompareKeys(r, roadClass, number, name) >= 0; });
            if (at != query.roads.end() && CompareKeys(*at, roadClass, number, name) == 0) {
                const auto list = std::find_if(at->meshes.begin(), at->meshes.end(),
                    [&](const MeshLinkList& l) { return l.meshCode == record.meshCode; });
                if (list != at->meshes.end())
                    list->links.push_back(link);
                else
                    at->meshes.push_back({ record.meshCode, { link }, {} });
                continue;
            }
            AreaRoad road;
            road.roadClass = roadClass;
            road.routeNumber = number;
            road.name = CString(name);
            // The road carries the area with it, as BuildChains cuts its lines at these edges.
            road.north = north, road.south = south, road.east = east, road.west = west;
            road.meshes.push_back({ record.meshCode, { link }, {} });
            query.roads.insert(at, std::move(road));
        }
    }
}

int CRoadNetwork::GetRoadsInArea(int, double north, double south, double east, double west, CString* message,
    std::vector<CRoadItem>* roads)
{
    if (!message || !roads) return mapresult::kPointer;
    message->Empty();
    AreaRoadQuery query;
    CollectAreaRoads(north, south, east, west, m_database.Queries(), m_mainRoadLinks, query);
    if (query.roads.empty()) {
        *message = kNoRoads;
        return 0;
    }
    for (AreaRoad& road : query.roads) {
        // The return value says nothing about success; the chains are the result. A road that
        // leaves the area and comes back has several chains and gives one item for each.
        road.BuildChains(m_database.Queries());
        for (const RoadChain& chain : road.chains)
            roads->push_back({ road.roadClass, road.routeNumber, road.name, chain.lats, chain.lons });
    }
    *message = CountMessage(roads->size());
    return 0;
}

namespace {

// The route's cut into pieces of one road inside the area.
class RoutePieces {
public:
    // The area is copied, so a temporary will do, as in GetRouteRoads. items is held by reference
    // and must outlive this object.
    RoutePieces(const Area& area, std::vector<CRouteRoadItem>& items)
        : m_area(area)
        , m_items(items)
    {
    }

    // Expects the points in route order. A change of road ends the current piece, and the new road
    // starts at its own first point with no line between the two. A repeated position is ignored,
    // as it makes no segment.
    void Take(const CRoutePoint& p)
    {
        if (m_prevLat == 0.0 || !SameRoad(p)) {
            Emit();
            m_road = p;
            m_inside = false;
            if (m_area.Inside(p.lat, p.lon)) {
                Add(p.lat, p.lon);
                m_inside = true;
            }
        } else if (p.lat != m_prevLat || p.lon != m_prevLon) {
            Segment(p.lat, p.lon);
        }
        // Points outside the area are remembered too, since Segment needs both ends to find where
        // the line enters.
        m_prevLat = p.lat;
        m_prevLon = p.lon;
    }

    // A single point makes no line and is dropped. The lists are emptied either way, ready for the
    // next piece. GetRouteRoads has to call this once more after the last point, or the final
    // piece would be missing.
    void Emit()
    {
        if (m_lats.size() >= 2)
            m_items.push_back({ m_road.roadKind, m_road.roadNumber, CString(m_road.text), m_road.oneWay,
                CString(m_road.name), m_lats, m_lons });
        m_lats.clear();
        m_lons.clear();
    }

private:
    bool SameRoad(const CRoutePoint& p) const
    {
        // All five fields must agree: a change in one-way state alone starts a new piece of the
        // same road.
        return p.text == m_road.text && p.name == m_road.name && p.oneWay == m_road.oneWay
            && p.roadKind == m_road.roadKind && p.roadNumber == m_road.roadNumber;
    }

    void Add(double lat, double lon)
    {
        m_lats.push_back(lat);
        m_lons.push_back(lon);
    }

    // Follows the rules of ClipToArea, but one segment per call, with m_inside carrying the state
    // between calls. While m_inside is false the point lists are empty, so the entry and
    // cut-through cases start a fresh piece.
    void Segment(double lat, double lon)
    {
        const bool in = m_area.Inside(lat, lon);
        const EdgeHit hit
            = in != m_inside ? m_area.FirstCrossing(m_prevLat, m_prevLon, lat, lon) : EdgeHit {};
        if (m_inside && in) {
            Add(lat, lon);
        } else if (m_inside) {
            hit.found ? Add(hit.lat, hit.lon) : Add(lat, lon);
            m_inside = false;
            // The piece is written out on leaving, so a road that comes back into the area gives a
            // second item.
            Emit();
        } else if (in) {
            hit.found ? Add(hit.lat, hit.lon) : Add(m_prevLat, m_prevLon);
            Add(lat, lon);
            m_inside = true;
        } else if (EdgeHit nearPrev, nearThis;
                   m_area.CutsThrough(m_prevLat, m_prevLon, lat, lon, nearPrev, nearThis)) {
            Add(nearPrev.lat, nearPrev.lon);
            Add(nearThis.lat, nearThis.lon);
            Emit();
        }
    }

    Area m_area;
    std::vector<CRouteRoadItem>& m_items;
    CRoutePoint m_road; // the current road's identity
    bool m_inside = false;
    // Latitude 0.0 stands for no point taken yet, which makes the first call of Take start a road.
    double m_prevLat = 0.0, m_prevLon = 0.0;
    std::vector<double> m_lats, m_lons;
};

} // namespace

int CRoadNetwork::GetRouteRoads(double north, double south, double east, double west, CString* message,
    std::vector<CRouteRoadItem>* items)
{
    if (!message || !items) return mapresult::kPointer;
    message->Empty();
    items->clear();
    RoutePieces pieces({ north, south, east, west }, *items);
    const std::vector<CRoutePoint>& points = m_routePoints.Points();
    // After a failed load the letters can be fewer than the points: the rest are not used.
    const std::size_t usable = std::min(points.size(), m_routePointKinds.size());
    for (std::size_t i = 0; i < usable; ++i) {
        const CRoutePoint& p = points[i];
        // The two lists run in step by index, and both must class the entry as part of a link. An
        // entry left out here does not end the piece: if the road is the same afterwards, the
        // points on either side are joined directly.
        if (p.kind == routepoint::kShapePoint && m_routePointKinds[i] == routepoint::kLink
            && p.roadKind < 30000)
            pieces.Take(p);
    }
    pieces.Emit();
    *message = CountMessage(items->size());
    return 0;
}
