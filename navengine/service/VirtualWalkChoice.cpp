// Putting the virtual walker on a road: the roads near its place offered as candidates with
// the ways that can be taken from each, the walker set on a chosen way, and at a crossing
// the roads leaving it and the turn onto one of them.
#include "NavEngineApp.h"

#include "CallerText.h"
#include "CrossingLinks.h"
#include "Geodesy.h"
#include "RoadNetwork.h"

#include <algorithm>
#include <cstring>

namespace nve {

namespace {

// The walker's own match slot and how the search looks for roads.
constexpr int kVwMatchSlot = 100;
constexpr int kWalkerMatchMode = 2;
constexpr int kNearRoads = 4;
constexpr int kNearRadius = 300;
// A place nearer than this to a link's end stands on the end's node.
constexpr double kSnapMetres = 1.0;
// Start value of the minimum search in Nearest. A point this far away or farther cannot win there,
// so the result then stays at index 0.
constexpr double kFarAway = 20000000.0;
// A place this near a shape point stands on it: the map's projection and the datum
// conversions leave millimetres where the place is meant to be the point itself.
constexpr double kOnPoint = 0.01;
// The search makes at most as many candidates as the run accepts.
constexpr int kMaxCandidates = 4;
// One place more than kNearRoads: the four near roads and, ahead of them, the place found by the
// matcher.
constexpr int kPlaces = 5;
// Marks a place that nobody filled in. It is compared exactly and on the latitude alone.
constexpr double kEmpty = -1.0;

// The comparison is exact to the last bit. It holds between coordinates copied from one another or
// converted from the same map point; for a place that went through different conversions use IsOn,
// which allows kOnPoint.
struct Point {
    double Lat;
    double Lon;
    bool operator==(const Point&) const = default;
};

Point ToWgs(double lat, double lon)
{
    Point p {};
    double z = 0;
    ConvertTokyoToWgs(lat, lon, 0, &p.Lat, &p.Lon, &z);
    return p;
}

Point ToTokyo(double lat, double lon)
{
    Point p {};
    double z = 0;
    ConvertWgsToTokyo(lat, lon, 0, &p.Lat, &p.Lon, &z);
    return p;
}

// The link under a place with its shape points (WGS 84), first to last.
struct ProjectedLink {
    int Mesh = 0;
    int Link = 0;
    int FirstNode = 0;
    int LastNode = 0;
    std::vector<Point> Points;
};

// Points are appended to out, so the caller must pass a fresh ProjectedLink. The result code of
// the projection is not looked at; the point count alone decides.
bool Project(CRoadNetwork& net, const Point& tokyo, ProjectedLink& out)
{
    std::vector<double> lats(kCrossLinkRoom), lons(kCrossLinkRoom);
    int count = kCrossLinkRoom, segment = 0, kind = 0;
    net.ProjectOnLink(tokyo.Lat, tokyo.Lon, lats.data(), lons.data(), &count, &segment, &out.Mesh, &out.Link,
        &kind, &out.FirstNode, &out.LastNode);
    // The count goes in as the room in the arrays and comes back as the number of points. A longer
    // link is asked for again with arrays of that size, count now serving as the new room.
    if (count > kCrossLinkRoom) {
        lats.resize(static_cast<std::size_t>(count));
        lons.resize(static_cast<std::size_t>(count));
        net.ProjectOnLink(tokyo.Lat, tokyo.Lon, lats.data(), lons.data(), &count, &segment, &out.Mesh,
            &out.Link, &kind, &out.FirstNode, &out.LastNode);
    }
    // A count of zero means no link under the place, and a count still above the array size would
    // make the loop below read past the end.
    if (count <= 0 || count > static_cast<int>(lats.size())) return false;
    for (int i = 0; i < count; ++i)
        out.Points.push_back(ToWgs(lats[static_cast<std::size_t>(i)], lons[static_cast<std::size_t>(i)]));
    return true;
}

// Index of the point nearest to p, the first of equals.
int Nearest(const std::vector<Point>& points, const Point& p)
{
    // The strict comparison below keeps the earlier of two equally near points. An empty list also
    // gives 0, so a caller that indexes with the result needs at least one point.
    int best = 0;
    double bestDistance = kFarAway;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = GeoDistance(p.Lat, p.Lon, points[i].Lat, points[i].Lon);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool IsOn(const Point& a, const Point& b)
{
    return GeoDistance(a.Lat, a.Lon, b.Lat, b.Lon) < kOnPoint;
}

// True when p lies nearer the side of point s - 1 than of s + 1, seen from point s.
bool NearerBefore(const std::vector<Point>& points, int s, const Point& p)
{
    // Both neighbours are read, so s must lie from 1 to the last index minus 1; callers clamp or
    // test it first. Equal angles give false, which means the side of s + 1.
    const Point& at = points[static_cast<std::size_t>(s)];
    const Point& before = points[static_cast<std::size_t>(s - 1)];
    const Point& after = points[static_cast<std::size_t>(s + 1)];
    const int32_t toP = GeoDirection(at.Lat, at.Lon, p.Lat, p.Lon);
    return FoldedAngle(toP, GeoDirection(at.Lat, at.Lon, before.Lat, before.Lon))
        < FoldedAngle(toP, GeoDirection(at.Lat, at.Lon, after.Lat, after.Lon));
}

int OneWayFrom(CRoadNetwork& net, int mesh, int link, int node)
{
    // The code is told as seen from the given node, so the same link can answer differently from
    // its other end. Anything but 1 or 2 is reported as 0.
    int code = 0;
    net.GetOneWayDirection(mesh, link, node, &code);
    return code == 1 || code == 2 ? code : 0;
}

int AttributeOf(CRoadNetwork& net, int mesh, int link)
{
    int attribute = -1;
    // Set again on failure, so that a value written by a failing call is not taken for an
    // attribute.
    if (net.GetLinkAttribute(mesh, link, &attribute) != mapresult::kOk) attribute = -1;
    return attribute;
}

// The name into a 64-byte buffer; all zeros for a road without one.
void NameInto(char* buffer, const CString& name)
{
    if (!buffer) return;
    std::memset(buffer, 0, kNameBytes);
    if (!name.IsEmpty()) CopyToCaller(buffer, kNameBytes, name.str());
}

int LinksAt(CRoadNetwork& net, int mesh, int link, int node, CrossLinkTable& table)
{
    // A failed query counts as zero links, so callers treat it just like a dead end. The links
    // returned do not include the one asked from, which is why NodeChoices and RoadKindOf ask a
    // second time from a neighbour.
    int count = kCrossLinkRoom;
    if (CrossingLinks(net, mesh, link, node, table, count) != mapresult::kOk) count = 0;
    table.Count = count;
    return count;
}

// The road kind of a link: found among the links of its end with more links (the last
// end when equal); -1 when it is not there.
int32_t RoadKindOf(CRoadNetwork& net, const ProjectedLink& link)
{
    // A link is missing from the list it asks for itself, so its road kind has to be read from a
    // neighbour's list. With 1 neighbour at the first node and 3 at the last, the last node is
    // used and the list is asked again from the first of those 3.
    CrossLinkTable first {}, last {};
    const int atFirst = LinksAt(net, link.Mesh, link.Link, link.FirstNode, first);
    const int atLast = LinksAt(net, link.Mesh, link.Link, link.LastNode, last);
    const bool useFirst = atFirst > atLast;
    const CrossLinkTable& other = useFirst ? first : last;
    // Neither end has a neighbour to ask, so the kind stays unknown.
    if (other.Count == 0) return -1;
    CrossLinkTable all {};
    LinksAt(net, other.Meshes[0], other.Links[0], useFirst ? link.FirstNode : link.LastNode, all);
    for (int i = 0; i < all.Count; ++i)
        if (all.Meshes[i] == link.Mesh && all.Links[i] == link.Link) return all.RoadKinds[i];
    return -1;
}

// One way onto a link: its direction point (Tokyo datum) and codes.
void SetChoice(
    CrossLinkTable& table, int i, int mesh, int link, int startNode, int32_t kind, const Point& tokyo)
{
    // The one-way code and the attribute are left alone here, as is Count; DescribeChoices fills
    // the codes once the table is complete. The start node is the one the link is walked away
    // from.
    table.Meshes[i] = mesh;
    table.Links[i] = link;
    table.StartNodes[i] = startNode;
    table.RoadKinds[i] = kind;
    table.Latitudes[i] = tokyo.Lat;
    table.Longitudes[i] = tokyo.Lon;
}

// The ways from a node: every link there, or the candidate's own link alone at a dead end.
// A link of no length that leads on to exactly one further link is followed to its end.
void NodeChoices(CRoadNetwork& net, const ProjectedLink& link, bool atFirst, const Point& position,
    int32_t kind, CrossLinkTable& table)
{
    int node = atFirst ? link.FirstNode : link.LastNode;
    CrossLinkTable others {};
    LinksAt(net, link.Mesh, link.Link, node, others);
    // At a dead end the one way leads back along the candidate's own link. Its direction point is
    // the first shape point that differs from the end, since a repeated point would give no
    // direction. If they all coincide, the end itself is used.
    if (others.Count == 0) {
        const Point& at = atFirst ? link.Points.front() : link.Points.back();
        Point direction = at;
        const int n = static_cast<int>(link.Points.size());
        for (int k = 0; k < n; ++k) {
            // Counts inward from the chosen end: with 4 points and the last end, k = 0, 1, 2, 3
            // reads the points 3, 2, 1, 0.
            const Point& p = link.Points[static_cast<std::size_t>(atFirst ? k : n - 1 - k)];
            if (!(p == at)) {
                direction = p;
                break;
            }
        }
        // The shape points are WGS 84 but the tables hold Tokyo datum, so the point is converted
        // back.
        SetChoice(table, 0, link.Mesh, link.Link, node, kind, ToTokyo(direction.Lat, direction.Lon));
        table.Count = 1;
        table.CrossingNode = node;
        return;
    }
    // A sole onward link whose direction point equals the position has no length and would give no
    // azimuth. The guard bounds the walk where such links lead round in a circle.
    for (int guard = 0; guard < kCrossLinkRoom && others.Count == 1; ++guard) {
        const Point direction = ToWgs(others.Latitudes[0], others.Longitudes[0]);
        if (!(direction == position)) break;
        int count = 0, far = 0;
        // Asked without coordinate arrays, because the far node is what is wanted here.
        net.GetNodeLinks(others.Meshes[0], others.Links[0], node, &count, nullptr, nullptr, &far);
        CrossLinkTable next {};
        // Nothing lies beyond the link of no length, so it stays as the way offered and node keeps
        // its value.
        if (LinksAt(net, others.Meshes[0], others.Links[0], far, next) == 0) break;
        node = far;
        others = next;
    }
    // Asking from the first neighbour brings in the candidate's own link. At a node joining A (the
    // candidate), B and C, others holds B and C; seen from B the rest is A and C, so the table
    // becomes B followed by A and C, with none twice.
    CrossLinkTable rest {};
    LinksAt(net, others.Meshes[0], others.Links[0], node, rest);
    table = others;
    // The copy supplies entry 0 and the loop overwrites the entries after it. The cap keeps the
    // sum within the table's arrays; ways beyond it are dropped.
    table.Count = std::min(1 + rest.Count, kCrossLinkRoom);
    for (int i = 1; i < table.Count; ++i)
        SetChoice(table, i, rest.Meshes[i - 1], rest.Links[i - 1], rest.StartNodes[i - 1],
            rest.RoadKinds[i - 1], { rest.Latitudes[i - 1], rest.Longitudes[i - 1] });
    table.CrossingNode = node;
}

// The two ways along the candidate's own link from a place inside it.
void InnerChoices(const ProjectedLink& link, const Point& position, int32_t kind, CrossLinkTable& table)
{
    // Finds the shape points on either side of the position, which give the two directions. With 5
    // points and a place between 2 and 3 but nearer to 2, b is 2 and the after side wins, so the
    // ways point at 2 and 3. Standing on point 2 itself, they point at 1 and 3, as point 2 would
    // give no direction.
    const auto& pts = link.Points;
    const int n = static_cast<int>(pts.size());
    int toFirst = 0, toLast = n - 1;
    if (n > 2) {
        const int b = Nearest(pts, position);
        if (b > 0 && b < n - 1 && IsOn(pts[static_cast<std::size_t>(b)], position)) {
            toFirst = b - 1;
            toLast = b + 1;
        } else {
            // The clamp keeps both neighbours of s inside the list when an end point is the
            // nearest one.
            const int s = std::clamp(b, 1, n - 2);
            const bool before = NearerBefore(pts, s, position);
            toFirst = before ? s - 1 : s;
            toLast = before ? s : s + 1;
        }
    }
    const Point a
        = ToTokyo(pts[static_cast<std::size_t>(toFirst)].Lat, pts[static_cast<std::size_t>(toFirst)].Lon);
    const Point z
        = ToTokyo(pts[static_cast<std::size_t>(toLast)].Lat, pts[static_cast<std::size_t>(toLast)].Lon);
    // The way towards the first point starts at the last node, and the other way round: the start
    // node lies behind the walker, and LoadWalkLink later loads the link from it.
    SetChoice(table, 0, link.Mesh, link.Link, link.LastNode, kind, a);
    SetChoice(table, 1, link.Mesh, link.Link, link.FirstNode, kind, z);
    table.Count = 2;
    // The place is not on a node, so there is no crossing node to name.
    table.CrossingNode = 0;
}

// Azimuth, one-way code, attribute and name of every way of the table.
void DescribeChoices(CRoadNetwork& net, CrossLinkTable& table, const Point& position, VwCandidate& record)
{
    for (int i = 0; i < table.Count; ++i) {
        const Point direction = ToWgs(table.Latitudes[i], table.Longitudes[i]);
        record.Azimuth[i] = GeoDirection(position.Lat, position.Lon, direction.Lat, direction.Lon);
        record.RoadKind[i] = table.RoadKinds[i];
        // Codes go into both the record and the table: the record is what the caller receives,
        // while VwMapMatchingRun sets the walker's link from the table.
        table.OneWays[i] = record.OneWay[i]
            = OneWayFrom(net, table.Meshes[i], table.Links[i], table.StartNodes[i]);
        table.Attributes[i] = record.Attribute[i] = AttributeOf(net, table.Meshes[i], table.Links[i]);
        NameInto(record.Name[i], LinkName(net, table.Meshes[i], table.Links[i]));
    }
    record.ChoiceCount = table.Count;
}

} // namespace

// Asks for the point count first and then for the points. On false, out is untouched. On success
// the segment, road kind, attribute and one-way code are still the caller's to set.
bool LoadWalkLink(CRoadNetwork& net, int mesh, int link, int startNode, VwLink& out)
{
    int count = 0, far = 0;
    net.GetNodeLinks(mesh, link, startNode, &count, nullptr, nullptr, &far);
    if (count <= 0) return false;
    std::vector<double> lats(static_cast<std::size_t>(count)), lons(static_cast<std::size_t>(count));
    int room = count;
    // A count differing from the first answer is refused, since the arrays were sized for that one
    // and would hold unfilled points or too few.
    if (net.GetNodeLinks(mesh, link, startNode, &room, lats.data(), lons.data(), &far) != mapresult::kOk
        || room != count)
        return false;
    out.PointLat.resize(lats.size());
    out.PointLon.resize(lons.size());
    for (std::size_t i = 0; i < lats.size(); ++i) {
        const Point p = ToWgs(lats[i], lons[i]);
        out.PointLat[i] = p.Lat;
        out.PointLon[i] = p.Lon;
    }
    out.Mesh = mesh;
    out.Link = link;
    out.FirstNode = startNode;
    out.LastNode = far;
    return true;
}

int CNavEngineApp::VwMapMatchingSearch(VwCandidate* out, int* count)
{
    if (!count) return kBadArgument;
    // The room must be read before the count is zeroed; from there on an early return reports no
    // candidates.
    const int room = std::min(*count, kMaxCandidates);
    *count = 0;
    if (!m_vw.Active) return kWrongState;
    // Tested before out, so a caller with no room may pass a null array.
    if (room <= 0) return kOk;
    if (!out) return kBadArgument;
    // Candidates of the previous search end here, and VwMapMatchingRun refuses their numbers even
    // if this search finds nothing.
    m_vw.CandidateCount = 0;
    if (!m_mapObjects.Roads) return kOk;
    CRoadNetwork& net = *m_mapObjects.Roads;

    const Point tokyo = ToTokyo(m_vw.Report.Latitude, m_vw.Report.Longitude);
    Point places[kPlaces];
    int found[kNearRoads] = {};
    // Marked empty beforehand, because neither the search's result code nor the found values are
    // consulted; a place left at the marker is skipped below.
    for (Point& p : places)
        p = { kEmpty, kEmpty };
    net.SearchNearRoads(tokyo.Lat, tokyo.Lon, kNearRoads, kNearRadius, &places[0].Lat, &places[0].Lon,
        &found[0], &places[1].Lat, &places[1].Lon, &found[1], &places[2].Lat, &places[2].Lon, &found[2],
        &places[3].Lat, &places[3].Lon, &found[3]);
    VariantBool matched = kVariantFalse;
    // The heading is kept in hundredths of a degree and the matcher takes degrees, so 9000 is
    // passed as 90.0.
    if (net.MatchPosition(kVwMatchSlot, tokyo.Lat, tokyo.Lon, m_vw.Report.Heading / 100.0, kWalkerMatchMode)
            == mapresult::kOk
        && net.GetMatchFound(kVwMatchSlot, &matched) == mapresult::kOk && matched) {
        // The four near places move up by one, so the matched place is tried first. The fifth slot
        // was still empty, so nothing is lost.
        std::move_backward(places, places + kPlaces - 1, places + kPlaces);
        net.GetMatchLatitude(kVwMatchSlot, &places[0].Lat);
        net.GetMatchLongitude(kVwMatchSlot, &places[0].Lon);
    }
    for (int i = 0; i < kPlaces && m_vw.CandidateCount < room; ++i) {
        if (places[i].Lat == kEmpty) continue;
        // Exact repeats of an earlier place are passed over before the costlier work, including
        // places that gave no candidate.
        if (std::find(places, places + i, places[i]) != places + i) continue;
        // The candidate is built at index CandidateCount and is counted after it has been copied
        // out, so a refused place leaves its slot to be used again.
        if (VwMakeCandidate(places[i].Lat, places[i].Lon)) {
            out[m_vw.CandidateCount] = m_vw.Candidates[static_cast<std::size_t>(m_vw.CandidateCount)];
            ++m_vw.CandidateCount;
        }
    }
    *count = m_vw.CandidateCount;
    return kOk;
}

// Makes candidate number m_vw.CandidateCount from a road point (Tokyo datum); false when the
// place gives none or repeats an earlier one.
bool CNavEngineApp::VwMakeCandidate(double tokyoLat, double tokyoLon)
{
    // Roads is used without a test, and CandidateCount must be below kMaxCandidates; the search
    // ensures both before calling.
    CRoadNetwork& net = *m_mapObjects.Roads;
    ProjectedLink link;
    if (!Project(net, { tokyoLat, tokyoLon }, link)) return false;
    Point position = ToWgs(tokyoLat, tokyoLon);
    const Point first = link.Points.front(), last = link.Points.back();
    const double d0 = GeoDistance(position.Lat, position.Lon, first.Lat, first.Lon);
    const double dN = GeoDistance(position.Lat, position.Lon, last.Lat, last.Lon);
    bool snapped = true;
    // The nearer end wins, the first one when equal: 0.4 m and 0.7 m snap to the first end, 0.9 m
    // and 0.5 m to the last. Snapping copies the end's exact coordinates, on which the exact
    // comparisons below and in NodeChoices depend.
    if (dN >= d0 && d0 < kSnapMetres)
        position = first;
    else if (dN < kSnapMetres)
        position = last;
    else
        snapped = false;
    const auto made = static_cast<std::size_t>(m_vw.CandidateCount);
    for (std::size_t k = 0; k < made; ++k) {
        const VwCandidate& earlier = m_vw.Candidates[k];
        if (earlier.Latitude == position.Lat && earlier.Longitude == position.Lon) return false;
        const CrossLinkTable& t = m_vw.CandidateTables[k];
        // A place inside a link is refused when an earlier candidate already offers that link. A
        // snapped place is compared by position alone, so two ends of one link can both be
        // candidates.
        for (int i = 0; !snapped && i < t.Count; ++i)
            if (t.Meshes[i] == link.Mesh && t.Links[i] == link.Link) return false;
    }

    const int32_t kind = RoadKindOf(net, link);
    CrossLinkTable& table = m_vw.CandidateTables[made];
    VwCandidate& record = m_vw.Candidates[made];
    // The slots still hold data from an earlier search or a refused place and must be emptied
    // first.
    table = {};
    record = {};
    const bool loop = first == last;
    const bool onFirst = position == first, onLast = position == last;
    // On a closed link both ends are the same point, so the position cannot tell which node is
    // meant. The node with more links is taken, the last one when equal.
    if (loop && (onFirst || onLast)) {
        CrossLinkTable a {}, b {};
        NodeChoices(net, link,
            LinksAt(net, link.Mesh, link.Link, link.FirstNode, a)
                > LinksAt(net, link.Mesh, link.Link, link.LastNode, b),
            position, kind, table);
    } else if (onFirst || onLast)
        NodeChoices(net, link, onFirst, position, kind, table);
    else
        InnerChoices(link, position, kind, table);
    record.Latitude = position.Lat;
    record.Longitude = position.Lon;
    DescribeChoices(net, table, position, record);
    return true;
}

int CNavEngineApp::VwMapMatchingRun(int candidate, int choice)
{
    if (!m_vw.Active) return kWrongState;
    if (candidate < 0 || candidate >= kMaxCandidates || candidate >= m_vw.CandidateCount) return kBadArgument;
    const auto c = static_cast<std::size_t>(candidate);
    const CrossLinkTable& table = m_vw.CandidateTables[c];
    const VwCandidate& record = m_vw.Candidates[c];
    if (choice < 0 || choice >= record.ChoiceCount) return kBadArgument;
    // The old road is given up before loading, so a failed load leaves the walker on no link. A
    // prepared skip holds a copy of the old link and is dropped with it.
    m_vw.Link.Clear();
    m_vw.PendingValid = 0;
    if (!m_mapObjects.Roads
        || !LoadWalkLink(*m_mapObjects.Roads, table.Meshes[choice], table.Links[choice],
            table.StartNodes[choice], m_vw.Link))
        return kPartMissing;
    std::vector<Point> points(m_vw.Link.PointLat.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = { m_vw.Link.PointLat[i], m_vw.Link.PointLon[i] };
    const Point position { record.Latitude, record.Longitude };
    const int n = static_cast<int>(points.size());
    // Turns the nearest point into the index where the walker's segment begins. With 5 points,
    // nearest 4 gives segment 3; nearest 2 gives 1 when the place lies before that point, and 2
    // when it lies on or after it.
    int segment = Nearest(points, position);
    if (segment > 0) {
        // The last point begins no segment, and NearerBefore would read past the end there.
        if (segment == n - 1)
            segment -= 1;
        else if (!IsOn(points[static_cast<std::size_t>(segment)], position)
            && NearerBefore(points, segment, position))
            segment -= 1;
    }
    m_vw.Link.Segment = segment;
    m_vw.Link.RoadKind = table.RoadKinds[choice];
    m_vw.Link.Attribute = table.Attributes[choice];
    m_vw.Link.OneWay = table.OneWays[choice];
    // The link was loaded from the way's start node, so taking the chosen way means walking
    // forward.
    m_vw.Forward = 1;
    TrackState_MoveTo(&m_vw.Track, position.Lat, position.Lon, m_vw.Track.carry);
    m_vw.Report.Latitude = m_vw.Track.lat;
    m_vw.Report.Longitude = m_vw.Track.lon;
    m_vw.Report.Distance = m_vw.Track.distance;
    return kOk;
}

int CNavEngineApp::VwGetCLinks(
    int* count, int* azimuths, int* roadKinds, int* attributes, int* oneWays, char** names)
{
    // The count is written but not read as a room, so the arrays must hold as many ways as the
    // crossing has. Names may be null.
    if (!count || !azimuths || !roadKinds || !attributes || !oneWays) return kBadArgument;
    const int32_t n = m_vw.Link.PointCount();
    // The walker must stand on an end segment of the link: with 5 points, segments 0 and 3 pass, 1
    // and 2 do not.
    if (n < 2 || (m_vw.Link.Segment != 0 && m_vw.Link.Segment != n - 2)) return kWrongState;
    const std::size_t end = m_vw.Forward ? static_cast<std::size_t>(n - 1) : 0;
    const Point crossing { m_vw.Link.PointLat[end], m_vw.Link.PointLon[end] };
    // Emptied before the early returns, so VwSelectCLinks cannot pick from the list of an earlier
    // crossing.
    m_vw.Crossing.Count = 0;
    m_vw.Crossing.CrossingNode = m_vw.Forward ? m_vw.Link.LastNode : m_vw.Link.FirstNode;
    *count = 0;
    if (m_vw.RouteTracing) return kOk;
    if (!m_mapObjects.Roads) return kPartMissing;
    CRoadNetwork& net = *m_mapObjects.Roads;
    LinksAt(net, m_vw.Link.Mesh, m_vw.Link.Link, m_vw.Crossing.CrossingNode, m_vw.Crossing);
    CrossLinkTable& t = m_vw.Crossing;
    std::vector<int> flags(static_cast<std::size_t>(t.Count), 0);
    for (int i = 0; i < t.Count; ++i)
        net.GetLinkFlags(t.Meshes[i], t.Links[i], &flags[static_cast<std::size_t>(i)]);
    const auto held = std::count_if(flags.begin(), flags.end(), [](int f) { return f & kVwHeldHeadingFlag; });
    for (int i = 0; i < t.Count; ++i) {
        const Point direction = ToWgs(t.Latitudes[i], t.Longitudes[i]);
        azimuths[i] = GeoDirection(crossing.Lat, crossing.Lon, direction.Lat, direction.Lon);
        // With exactly one flagged link its azimuth is replaced by the walker's present heading.
        // With two or more it would be unclear which one continues the heading, so the measured
        // azimuths stay.
        if (held == 1 && (flags[static_cast<std::size_t>(i)] & kVwHeldHeadingFlag))
            azimuths[i] = m_vw.Report.Heading;
        roadKinds[i] = t.RoadKinds[i];
        oneWays[i] = t.OneWays[i] = OneWayFrom(net, t.Meshes[i], t.Links[i], t.StartNodes[i]);
        if (names) NameInto(names[i], LinkName(net, t.Meshes[i], t.Links[i]));
        attributes[i] = t.Attributes[i] = AttributeOf(net, t.Meshes[i], t.Links[i]);
    }
    *count = t.Count;
    return kOk;
}

int CNavEngineApp::VwSelectCLinks(int index)
{
    if (m_vw.RouteTracing) return kWrongState;
    // The index refers to the list stored by VwGetCLinks, which must have been called before; an
    // empty list refuses any index.
    if (index < 0 || index >= m_vw.Crossing.Count) return kBadArgument;
    const int32_t n = m_vw.Link.PointCount();
    if (n < 1) return kWrongState;
    const std::size_t end = m_vw.Forward ? static_cast<std::size_t>(n - 1) : 0;
    // Copied now, because the link's points are gone after Clear and the crossing is still needed
    // to orient the new link.
    const Point crossing { m_vw.Link.PointLat[end], m_vw.Link.PointLon[end] };
    const CrossLinkTable& t = m_vw.Crossing;
    m_vw.Link.Clear();
    m_vw.PendingValid = 0;
    if (!m_mapObjects.Roads
        || !LoadWalkLink(
            *m_mapObjects.Roads, t.Meshes[index], t.Links[index], t.StartNodes[index], m_vw.Link))
        return kPartMissing;
    m_vw.Link.RoadKind = t.RoadKinds[index];
    m_vw.Link.Attribute = t.Attributes[index];
    m_vw.Link.OneWay = t.OneWays[index];
    const int32_t count = m_vw.Link.PointCount();
    const Point first { m_vw.Link.PointLat.front(), m_vw.Link.PointLon.front() };
    const Point last { m_vw.Link.PointLat.back(), m_vw.Link.PointLon.back() };
    // Tells at which end of the new link the crossing lies. A closed link, or one where neither
    // end matches, is walked forward. Walking backward from the last of 5 points starts on segment
    // 3.
    const bool backward = !(crossing == first) && crossing == last;
    m_vw.Link.Segment = backward ? std::max(count - 2, 0) : 0;
    m_vw.Forward = backward ? 0 : 1;
    return kOk;
}

} // namespace nve
