// Road queries at one place: the distinct roads near a point, the link under a point, and
// the names of links, nodes and road kinds.
#include "RoadNetwork.h"

#include "RoadClass.h"
#include "RoadScan.h"

#include <algorithm>

namespace {

// Finds the roads near a point and supplies display names. Both place queries load the meshes
// around the point first, then fetch the cached link set, and let ScanRoads pass segments to a
// callback; without a set the scan gets a null one. SearchNearRoads keeps the nearest foot of each
// link, sorts them and drops those that repeat a road already accepted. ProjectOnLink keeps the
// single nearest segment and returns the whole link it belongs to. The name queries empty the
// string before the lookup, so a failure leaves no old text.
constexpr double kNoDistance = 40000000.0;
// Both queries read the cached set around the point whatever their own radius.
constexpr int kCacheRadius = 5;
constexpr double kProjectRadius = 5.0;
// SearchNearRoads has four sets of out parameters, so this cannot grow without changing its
// signature.
constexpr int kMostRoads = 4;
// Serves two tests: the gap between the feet of two roads, and a further road's distance from the
// query point.
constexpr double kSameSpot = 2.0;

struct RoadKindName {
    int kind;
    const char16_t* name;
};

// A kind not listed here gets an empty name.
constexpr RoadKindName kRoadKindNames[] = {
    { roadclass::kExpressway, u"高速道路" },
    { roadclass::kTollRoad, u"都市高速" },
    { roadclass::kNationalRoad, u"国道" },
    { roadclass::kMainLocalRoad, u"主要県道" },
    { roadclass::kPrefecturalRoad, u"県道" },
    { roadclass::kOtherRoad, u"一般道" },
    { roadclass::kPedestrianRoad, u"歩道" },
    { roadclass::kCrosswalk, u"横断歩道" },
    { roadclass::kFootbridge, u"歩道橋" },
    { roadclass::kLevelCrossing, u"踏切" },
    { roadclass::kFerry, u"乗換リンク" },
    { roadclass::kStairs, u"階段" },
    { roadclass::kEscalator, u"エスカレータ" },
    { roadclass::kElevator, u"エレベータ" },
    { roadclass::kSlope, u"スロープ" },
    { roadclass::kLeadIn, u"誘導対象外(引出し)" },
    { roadclass::kInsideCrossing, u"誘導対象外(交差点内)" },
    { roadclass::kNetworkTransition, u"誘導対象外(1条2条遷移)" },
};

// The nearest point of one road, with the azimuth of the segment it lies on.
struct NearRoad {
    double distance;
    double lat;
    double lon;
    // In 1/100 degree, along the link's point order.
    int azimuth;
};

// Within 30 degrees of a line, either way (15000, 21000 and 33000 themselves are not).
bool Axial(int angle)
{
    // Expects an angle from 0 to 35999. 17000 is 10 degrees off the line walked backwards and
    // passes; 9000 is square to it and does not.
    return angle < 3000 || (angle > 15000 && angle < 21000) || angle > 33000;
}

// k seen again: its foot next to a's, or lying along a's road and running along the line
// between the two feet.
bool SameRoad(const NearRoad& a, const NearRoad& k)
{
    // Feet this close settle it before a direction between them is needed.
    if (GeoDistance(a.lat, a.lon, k.lat, k.lon) < kSameSpot) return true;
    const int b = GeoDirection(a.lat, a.lon, k.lat, k.lon);
    // With a at 9000, k at 27000 and k's foot due east (b = 9000), the angles are 0 and 18000: one
    // road continuing. Two parallel roads at 0 with b = 9000 give 27000 and stay separate.
    return Axial((a.azimuth - b + 36000) % 36000) && Axial((b - k.azimuth + 36000) % 36000);
}

} // namespace

// Fills up to four out slots with the nearest points of distinct roads, nearest first. Slots
// without a road keep -1 and found 0, and finding none still returns 0.
int CRoadNetwork::SearchNearRoads(double lat, double lon, int maxCount, int radius, double* lat0,
    double* lon0, int* found0, double* lat1, double* lon1, int* found1, double* lat2, double* lon2,
    int* found2, double* lat3, double* lon3, int* found3)
{
    if (maxCount <= 0) return mapresult::kFail;
    const int n = std::min(maxCount, kMostRoads);
    const double r = radius;
    if (!m_database.LoadMeshesAround(m_activePath.str(), m_activeKind, lat, lon, r)) return mapresult::kFail;
    const int set = FindAreaLinkSet(lat, lon, kCacheRadius);
    double* const lats[kMostRoads] = { lat0, lat1, lat2, lat3 };
    double* const lons[kMostRoads] = { lon0, lon1, lon2, lon3 };
    int* const founds[kMostRoads] = { found0, found1, found2, found3 };
    for (int j = 0; j < n; ++j) {
        // Only the first n slots are checked and reset; pointers beyond them may be null.
        if (!lats[j] || !lons[j] || !founds[j]) return mapresult::kPointer;
        *lats[j] = -1.0;
        *lons[j] = -1.0;
        *founds[j] = 0;
    }
    roadscan::Scan scan
        = roadscan::MakeScan(lat, lon, r, roadscan::ScaleAt(lat, lon), m_useHighway != 0, true);
    // Segments farther than this change nothing: beyond the radius, beyond the link's nearest
    // segment so far, and when one road is asked for, beyond the nearest road so far (a road
    // as near as that comes after it).
    double settled = r, reach = r;
    // The scan reads this through the pointer, so the callbacks tighten the limit while it runs.
    scan.reach = &reach;
    std::vector<NearRoad> sorted;
    NearRoad link { kNoDistance, 0, 0, 0 };
    roadscan::ScanRoads(
        *this, SetAt(set), scan,
        [&](const roadscan::SegmentHit& h) {
            // On equal distance the later segment wins and supplies the azimuth.
            if (h.distance <= link.distance)
                link = { h.distance, h.footLat, h.footLon, GeoDirection(h.latA, h.lonA, h.latB, h.lonB) };
            reach = std::min(settled, link.distance);
        },
        [&] {
            if (link.distance <= r) {
                // The upper bound puts a link behind others of equal distance, so ties keep scan
                // order.
                const auto at = std::upper_bound(sorted.begin(), sorted.end(), link.distance,
                    [](double d, const NearRoad& e) { return d < e.distance; });
                sorted.insert(at, link);
                // With one road wanted, a nearest foot at 12 m makes anything farther useless.
                // With more wanted the limit stays at the radius, since near entries may yet fall
                // out as repeats.
                if (n == 1) settled = sorted.front().distance;
            }
            // Must be reset for each link, or the next one would be measured against this link's
            // nearest segment.
            link.distance = kNoDistance;
            reach = settled;
        });
    std::vector<const NearRoad*> accepted;
    for (const NearRoad& k : sorted) {
        if (!accepted.empty()) {
            // Within 2 m of the point only the nearest road counts: after one at 0.5 m, another at
            // 1.5 m is passed over.
            if (k.distance < kSameSpot) continue;
            if (std::any_of(
                    accepted.rbegin(), accepted.rend(), [&](const NearRoad* a) { return SameRoad(*a, k); }))
                continue;
        }
        const std::size_t l = accepted.size();
        *lats[l] = k.lat;
        *lons[l] = k.lon;
        *founds[l] = 1;
        // The pointer stays valid because sorted no longer changes.
        accepted.push_back(&k);
        if (static_cast<int>(accepted.size()) == n) break;
    }
    return 0;
}

// Returns the shape points, ends and kind of the link nearest to the point, with the index of its
// nearest segment; the foot on that segment is not returned.
int CRoadNetwork::ProjectOnLink(double lat, double lon, double* lats, double* lons, int* count, int* segment,
    int* meshCode, int* linkNo, int* roadKind, int* startNode, int* endNode)
{
    if (!count) return mapresult::kPointer;
    const int room = *count;
    if (room != 0
        && (!lats || !lons || !segment || !meshCode || !linkNo || !roadKind || !startNode || !endNode))
        return mapresult::kPointer;
    if (!m_database.LoadMeshesAround(m_activePath.str(), m_activeKind, lat, lon, kProjectRadius))
        return mapresult::kFail;
    const int set = FindAreaLinkSet(lat, lon, kCacheRadius);
    const roadscan::Scan scan
        = roadscan::MakeScan(lat, lon, kProjectRadius, roadscan::ScaleAt(lat, lon), m_useHighway != 0, true);
    double best = kNoDistance;
    int mesh = -1, link = -1, seg = -1, code = 0;
    roadscan::ScanRoads(
        *this, SetAt(set), scan,
        [&](const roadscan::SegmentHit& h) {
            if (!(h.distance <= best)) return;
            best = h.distance;
            // Mesh and link are indexes for reading the database below; code is the mesh code the
            // caller receives.
            mesh = h.mesh;
            code = h.meshCode;
            link = h.link;
            seg = h.segment;
        },
        [] {});
    // Also catches a scan that found nothing, as best is then still kNoDistance. A foot at exactly
    // 5 m is a miss.
    if (!(best < kProjectRadius)) {
        *count = 0;
        return mapresult::kFail;
    }
    const int m = m_database.GetLinkPointCount(mesh, link);
    // Too little room gives the number of points needed and writes nothing else.
    if (room == 0 || room < m) {
        *count = m;
        return 0;
    }
    *count = m;
    for (int i = 0; i < m; ++i) {
        lats[i] = m_database.GetLinkPointLatitude(mesh, link, i);
        lons[i] = m_database.GetLinkPointLongitude(mesh, link, i);
    }
    *segment = seg;
    *meshCode = code;
    *linkNo = m_database.GetLinkId(mesh, link);
    *startNode = m_database.GetLinkStartNode(mesh, link);
    *endNode = m_database.GetLinkEndNode(mesh, link);
    // Looks the link up by code and number, so it has to follow the write of linkNo.
    GetLinkKind(code, *linkNo, roadKind);
    return 0;
}

int CRoadNetwork::GetLinkName(int mesh, int link, CString* name)
{
    if (!name) return mapresult::kPointer;
    name->Empty();
    int m = 0, l = 0;
    if (!FindMeshLink(mesh, link, m, l)) return mapresult::kFail;
    *name = CString(m_database.GetLinkName(m, l));
    return 0;
}

int CRoadNetwork::GetNodeName(int mesh, int node, CString* name)
{
    if (!name) return mapresult::kPointer;
    name->Empty();
    const int m = LoadMeshIndex(mesh);
    const int n = m >= 0 ? m_database.FindNode(m, node) : -1;
    if (n < 0) return mapresult::kFail;
    *name = CString(m_database.GetNodeName(m, n));
    return 0;
}

int CRoadNetwork::GetRoadKindName(int kind, int number, CString* name)
{
    if (!name) return mapresult::kPointer;
    name->Empty();
    for (const RoadKindName& entry : kRoadKindNames)
        if (entry.kind == kind) *name = entry.name;
    // The number is added even when the kind has no name. A national road with number 16 becomes
    // 国道16号.
    if (number > 0) {
        // The digits are plain ASCII, so widening them one by one gives the right UTF-16 text.
        const std::string digits = std::to_string(number);
        *name += CString(std::u16string(digits.begin(), digits.end()) + u"号");
    }
    return 0;
}
