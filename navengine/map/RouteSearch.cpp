#include "RouteSearch.h"

#include "Geodesy.h"
#include "RoadClass.h"

#include "winuser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Snapping radius of the start and goal, metres, and the distance within which they sit on
// a node.
constexpr int kSnapRadius = 200;
constexpr double kAtNode = 1.0;
// Segments shorter than this never use expressways.
constexpr double kHighwayDistance = 3000.0;
// The main-road radius at most, metres.
constexpr double kMaxMainRoadRadius = 10000.0;
// The main-road radius is that of a circle (pi taken as 3.14) of this many square metres
// shared out among the goal mesh's named crossings: the sparser they are, the wider.
constexpr int kMainRoadArea = 1200000000;
constexpr double kOneOverPi = 0.3184713375796178;
// The largest factor of CostFactor.
constexpr double kMostCostFactor = 1.3;
// A main-road radius that no estimate exceeds: every road is taken.
constexpr double kNoMainRoadRadius = std::numeric_limits<double>::infinity();
// Links read at one crossing; nodes handed to the turn-regulation test.
constexpr int kSearchCrossingRoom = 64;
constexpr std::size_t kTurnPathNodes = 15;
// Changes of heading (1/100 degree, turning left counts up) that are turns: from 45 degrees
// up to 180 a left turn, from 180 (a U-turn) up to 315 a right one.
constexpr int kLeftTurnFrom = 4500;
constexpr int kUTurn = 18000;
constexpr int kRightTurnTo = 31500;
// Link kinds from this on are not guided (lead-ins, links inside a crossing, network
// transitions).
constexpr int kNotGuidedKind = 30000;
// A link inside a crossing (its flag bit value 2) is marked in the route points by this much
// added to its kind.
constexpr int kInsideCrossingFlag = 2;
constexpr int kInsideCrossingMark = 100000;
// Exits kept between segments at most: past this the next segment starts afresh.
constexpr std::size_t kMostKeptExits = 1 << 19;
// Expansions between two readings of the clock: the time limit is noticed microseconds late
// at worst, and the clock costs no longer than the search.
constexpr int kExpansionsPerClockRead = 16;

bool SameSearchPoint(double latA, double lonA, double latB, double lonB)
{
    return latA == latB && lonA == lonB;
}

// The key of a node or link number in its mesh.
std::uint64_t MeshKey(int mesh, int number)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(mesh)) << 32)
        | static_cast<std::uint32_t>(number);
}

std::size_t HashKey(std::uint64_t key)
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
}

// Puts the network's highway flag back as it was, however the search ends.
class KeptHighwayFlag {
public:
    explicit KeptHighwayFlag(CRoadNetwork& network)
        : m_network(network)
    {
        m_network.GetUseHighway(&m_flag);
    }
    ~KeptHighwayFlag() { m_network.SetUseHighway(m_flag); }
    KeptHighwayFlag(const KeptHighwayFlag&) = delete;
    KeptHighwayFlag& operator=(const KeptHighwayFlag&) = delete;

private:
    CRoadNetwork& m_network;
    VariantBool m_flag = kVariantTrue;
};

// Length of a walk along points, with the headings of its first and last real steps.
struct WalkLength {
    double length = 0;
    int first = -1;
    int last = -1;
};

struct Walks {
    WalkLength fore, back;
};

// The walk along the points and the walk back along them, from one set of step lengths (a
// distance is the same either way, bit for bit). Steps between equal points count for
// nothing.
Walks WalkBothWays(
    const std::vector<double>& lats, const std::vector<double>& lons, std::vector<double>& steps)
{
    Walks walks;
    steps.clear();
    const std::size_t count = lats.size();
    std::size_t first = 0, last = 0; // ends of the first and last real steps; 0 none
    // Each shape point's reduced latitude serves both steps it ends and starts.
    GeoLatitude from {};
    std::size_t reduced = count; // the point `from` belongs to; none yet
    for (std::size_t k = 1; k < count; ++k) {
        if (SameSearchPoint(lats[k - 1], lons[k - 1], lats[k], lons[k])) continue;
        if (reduced != k - 1) from = GeoReduce(lats[k - 1]);
        const GeoLatitude to = GeoReduce(lats[k]);
        steps.push_back(GeoDistance(from, lons[k - 1], to, lons[k]));
        walks.fore.length += steps.back();
        from = to;
        reduced = k;
        if (first == 0) first = k;
        last = k;
    }
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        walks.back.length += *step;
    if (first == 0) return walks;
    // Only the end steps' headings are kept: work out no other.
    const auto heading
        = [&](std::size_t a, std::size_t b) { return GeoDirection(lats[a], lons[a], lats[b], lons[b]); };
    walks.fore.first = heading(first - 1, first);
    walks.back.first = heading(last, last - 1);
    walks.fore.last = last == first ? walks.fore.first : heading(last - 1, last);
    walks.back.last = last == first ? walks.back.first : heading(first, first - 1);
    return walks;
}

// Asks a query of the point arrays with the room they have, again with more room when the
// query reports more points; false when it fails or gives none.
template <typename Query>
bool ReadAllPoints(std::vector<double>& lats, std::vector<double>& lons, int room, Query query)
{
    for (;;) {
        lats.resize(static_cast<std::size_t>(room));
        lons.resize(static_cast<std::size_t>(room));
        int count = room;
        if (query(&count) != 0 || count <= 0) return false;
        if (count <= room) {
            lats.resize(static_cast<std::size_t>(count));
            lons.resize(static_cast<std::size_t>(count));
            return true;
        }
        room = count;
    }
}

// What the route points say of a link besides its shape.
struct PointLink {
    int mesh = 0, link = 0, oneWay = 0, kind = -1, number = -1;
    CString name, text;
};

// A link of the route (or a side link at a crossing) at its first point, then its shape
// points, the first again among them.
void AddLinkPoints(CRoutePointList& points, bool side, const std::vector<double>& lats,
    const std::vector<double>& lons, const PointLink& l)
{
    const int count = static_cast<int>(lats.size());
    if (side)
        points.AddSideLink(
            lats[0], lons[0], l.mesh, l.link, count, l.oneWay, l.kind, l.number, l.name.str(), l.text.str());
    else
        points.AddLink(
            lats[0], lons[0], l.mesh, l.link, count, l.oneWay, l.kind, l.number, l.name.str(), l.text.str());
    for (std::size_t k = 0; k < lats.size(); ++k)
        points.AddShapePoint(lats[k], lons[k], l.mesh, l.link, count, static_cast<int>(k), l.oneWay, l.kind,
            l.number, l.name.str(), l.text.str());
}

} // namespace

// The links at a crossing, as many as the crossing has, of which the search uses 64.
struct CRouteSearch::CrossingLinks {
    std::vector<int> links, meshes, nodes, kinds;
    std::vector<double> lats, lons;
    int count = 0;
    int own = 0; // links at the node in its own mesh, listed first

    bool Read(CRoadNetwork& network, int mesh, int arriving, int node)
    {
        return ReadWith([&](int* n) {
            return network.GetAdjacentLinks(mesh, arriving, node, links.data(), meshes.data(), nodes.data(),
                kinds.data(), n, lats.data(), lons.data());
        });
    }
    // Every link, the arriving one too.
    bool ReadAll(CRoadNetwork& network, int mesh, int node)
    {
        return ReadWith([&](int* n) {
            return network.GetAllAdjacentLinks(mesh, node, links.data(), meshes.data(), nodes.data(),
                kinds.data(), n, lats.data(), lons.data(), &own);
        });
    }
    template <typename Query> bool ReadWith(Query query)
    {
        for (int room = kSearchCrossingRoom;;) {
            Resize(room);
            count = room;
            if (query(&count) != 0) {
                count = 0;
                return false;
            }
            if (count <= room) return true;
            room = count;
        }
    }
    void Resize(int room)
    {
        const std::size_t n = static_cast<std::size_t>(room);
        links.resize(n), meshes.resize(n), nodes.resize(n), kinds.resize(n), lats.resize(n), lons.resize(n);
    }
};

// A point snapped onto its link: the link's shape in link order, the segment the point lies
// on, and the node it stands at (-1: inside the link).
struct CRouteSearch::LinkPlace {
    double lat = 0, lon = 0;
    int mesh = 0, link = -1, kind = -1, startNode = 0, endNode = 0, segment = 0, node = -1;
    std::vector<double> lats, lons;

    // Within a metre of an end of its link the point is that end's node.
    void SnapToLinkEnd()
    {
        if (GeoDistance(lat, lon, lats.front(), lons.front()) < kAtNode) {
            lat = lats.front(), lon = lons.front();
            node = startNode;
        } else if (GeoDistance(lat, lon, lats.back(), lons.back()) < kAtNode) {
            lat = lats.back(), lon = lons.back();
            node = endNode;
        }
    }
};

// The snapped goal G: at a node (link -1), or inside its link.
struct CRouteSearch::Goal : LinkPlace {
    GeoLatitude reduced {}; // of G, for the estimates

    bool AtNode(const SearchNode& c) const { return c.mesh == mesh && c.node == node; }
    // The goal is inside that link.
    bool OnLink(int m, int l) const { return link != -1 && m == mesh && l == link; }
    bool AtPointOnLink(const SearchNode& c) const
    {
        return OnLink(c.mesh, c.link) && SameSearchPoint(c.lat, c.lon, lat, lon);
    }
    bool Reached(const SearchNode& c) const { return link == -1 ? AtNode(c) : AtPointOnLink(c); }
    // The goal link's points from the end `entry`, cut at the goal, which ends them.
    void CutLink(int entry, std::vector<double>& pointLats, std::vector<double>& pointLons) const
    {
        const std::size_t gi = static_cast<std::size_t>(std::max(segment, 0));
        std::size_t count = pointLats.size();
        count = entry == startNode ? std::min(gi + 1, count) : (count > gi + 1 ? count - gi - 1 : 0);
        pointLats.resize(count);
        pointLons.resize(count);
        pointLats.push_back(lat);
        pointLons.push_back(lon);
    }
};

// The snapped start S, with the start link's traffic code away from its start node.
struct CRouteSearch::StartLink : LinkPlace {
    int pass = 0;
};

template <class Slot> Slot& CRouteSearch::SlotTable<Slot>::operator[](std::uint64_t key)
{
    if ((m_used + 1) * 2 > m_entries.size()) Grow();
    const std::size_t mask = m_entries.size() - 1;
    for (std::size_t i = HashKey(key) & mask;; i = (i + 1) & mask) {
        Entry& e = m_entries[i];
        if (e.generation != m_generation) {
            e = Entry { key, m_generation, Slot {} };
            ++m_used;
            return e.slot;
        }
        if (e.key == key) return e.slot;
    }
}

template <class Slot> void CRouteSearch::SlotTable<Slot>::clear()
{
    m_used = 0;
    if (++m_generation != 0) return;
    // The generation wrapped: forget every entry for good.
    for (Entry& e : m_entries)
        e.generation = 0;
    m_generation = 1;
}

template <class Slot> void CRouteSearch::SlotTable<Slot>::Grow()
{
    std::vector<Entry> old = std::move(m_entries);
    m_entries.assign(std::max<std::size_t>(old.size() * 2, 1024), Entry {});
    const std::uint32_t generation = m_generation;
    m_used = 0;
    for (const Entry& e : old)
        if (e.generation == generation) (*this)[e.key] = e.slot;
}

CRouteSearch::CRouteSearch()
    : m_crossing(std::make_unique<CrossingLinks>())
{
}

CRouteSearch::~CRouteSearch() = default;

int CRouteSearch::SetRoadNetwork(CRoadNetwork* network)
{
    if (!network) return 0;
    m_network = network;
    return 1;
}

int CRouteSearch::SetDataFolder(const CString& path)
{
    m_resultFile = path;
    return 1;
}

double CRouteSearch::CostFactor(int roadKind)
{
    if (roadKind < 0) return 1.3; // not known
    if (roadKind <= roadclass::kTollRoad) return 1.0;
    if (roadKind <= roadclass::kPrefecturalRoad) return 1.1;
    if (roadKind == roadclass::kOtherRoad) return 1.2;
    return 1.3; // paths, crossings, stairs and the links of the networks
}

double CRouteSearch::TurnPenalty(int arrival, int departure, int links, double left, double right)
{
    if (links < 2 || arrival == -1) return 0.0;
    const int v = (arrival - departure + 36000) % 36000;
    if (v < kLeftTurnFrom || v > kRightTurnTo) return 0.0;
    return v < kUTurn ? left : right;
}

void CRouteSearch::ClearLists()
{
    m_candidates.clear();
    m_open.clear();
    m_slots.clear();
    m_startStretches.clear();
}

bool CRouteSearch::TimeUp() const
{
    return static_cast<std::uint32_t>(GetTickCount() - m_startTick) > kTimeLimit;
}

// Empty candidate lists, with states of their own.
void CRouteSearch::BeginPass()
{
    ClearLists();
    m_dominance = DominanceMargin();
    if (++m_segment == 0) {
        // The segment stamps wrapped: start afresh.
        m_segment = 1;
        m_crossingsNetwork = nullptr;
    }
    KeepCrossingsFresh();
}

int CRouteSearch::Search(double startLat, double startLon, double goalLat, double goalLon, SegmentMode mode)
{
    m_noRoadNear = false;
    if (!m_network) return 0;
    if (mode == kOnly || mode == kFirst) {
        m_points.RemoveAll();
        m_startTick = GetTickCount();
    }
    BeginPass();
    const KeptHighwayFlag kept(*m_network);
    return RunSegment(startLat, startLon, goalLat, goalLon, mode);
}

double CRouteSearch::SearchBetween(
    const NodePlace& from, const NodePlace& to, bool mainRoadRule, std::vector<NodePlace>& path)
{
    path.clear();
    if (!m_network) return -1;
    m_startTick = GetTickCount();
    BeginPass();
    const KeptHighwayFlag kept(*m_network);
    UseHighwayFor(from.lat, from.lon, to.lat, to.lon);
    Goal goal;
    goal.lat = to.lat;
    goal.lon = to.lon;
    goal.mesh = to.mesh;
    goal.node = to.node;
    goal.reduced = GeoReduce(goal.lat);
    PushStart(from.lat, from.lon, from.mesh, from.node, -1, goal);
    const int found = MainLoop(goal, mainRoadRule ? MainRoadRadius(goal.mesh) : kNoMainRoadRadius);
    if (found < 0) return -1;
    for (const int k : PathTo(found)) {
        const SearchNode& c = NodeAt(k);
        path.push_back({ c.lat, c.lon, c.mesh, c.node });
    }
    return NodeAt(found).cost;
}

int CRouteSearch::RunSegment(
    double startLat, double startLon, double goalLat, double goalLon, SegmentMode mode)
{
    UseHighwayFor(startLat, startLon, goalLat, goalLon);
    double snappedLat = 0, snappedLon = 0;
    if (!SnapToRoad(startLat, startLon, snappedLat, snappedLon)) {
        m_noRoadNear = true;
        return 0;
    }
    Goal goal;
    if (!SetUpGoal(goalLat, goalLon, mode, goal)) return 0;
    StartLink start;
    if (!SetUpStart(snappedLat, snappedLon, goal, start)) return 0;
    int goalIndex = MainLoop(goal, MainRoadRadius(goal.mesh));
    // Main roads alone may not lead to a goal inside a block that they ring: then every road,
    // within the same time limit.
    if (goalIndex < 0 && m_pruned && !TimeUp()) {
        BeginPass();
        start = {};
        if (!SetUpStart(snappedLat, snappedLon, goal, start)) return 0;
        goalIndex = MainLoop(goal, kNoMainRoadRadius);
    }
    if (goalIndex < 0) return 0;
    m_routeCost = NodeAt(goalIndex).cost;
    BuildRoutePoints(goalIndex, goal, mode, startLat, startLon, goalLat, goalLon);
    return 1;
}

// Expressways only on segments of 3 km and more, when they are wanted at all.
void CRouteSearch::UseHighwayFor(double fromLat, double fromLon, double toLat, double toLon)
{
    m_segmentHighway = useHighway && GeoDistance(fromLat, fromLon, toLat, toLon) >= kHighwayDistance;
    m_network->SetUseHighway(m_segmentHighway ? kVariantTrue : kVariantFalse);
}

// Beyond this distance from the goal only main roads are taken where a crossing has any.
double CRouteSearch::MainRoadRadius(int goalMesh)
{
    int density = 0;
    m_network->GetMeshDensity(goalMesh, &density);
    if (density == 0) return kMaxMainRoadRadius;
    const int q = kMainRoadArea / density;
    return std::min(std::sqrt(q * kOneOverPi), kMaxMainRoadRadius);
}

// The nearest road point within the snapping radius; false when there is none.
bool CRouteSearch::SnapToRoad(double lat, double lon, double& snappedLat, double& snappedLon)
{
    double none = 0;
    int found = 0;
    return m_network->SearchNearRoads(lat, lon, 1, kSnapRadius, &snappedLat, &snappedLon, &found, &none,
               &none, &found, &none, &none, &found, &none, &none, &found)
        == 0
        && snappedLat != -1.0;
}

// The link nearest to the place's point with all its shape points, however many.
bool CRouteSearch::Project(LinkPlace& place)
{
    return ReadAllPoints(place.lats, place.lons, kSearchCrossingRoom, [&](int* count) {
        return m_network->ProjectOnLink(place.lat, place.lon, place.lats.data(), place.lons.data(), count,
            &place.segment, &place.mesh, &place.link, &place.kind, &place.startNode, &place.endNode);
    });
}

bool CRouteSearch::SetUpGoal(double lat, double lon, SegmentMode mode, Goal& goal)
{
    // The final goal never snaps onto an expressway.
    if (mode == kOnly || mode == kLast) m_network->SetUseHighway(kVariantFalse);
    const bool snapped = SnapToRoad(lat, lon, goal.lat, goal.lon);
    m_network->SetUseHighway(m_segmentHighway ? kVariantTrue : kVariantFalse);
    if (!snapped) {
        m_noRoadNear = true;
        return false;
    }
    if (!Project(goal)) return false;
    goal.SnapToLinkEnd();
    // A goal at a node is recognised by mesh and node alone.
    if (goal.node != -1) goal.link = -1;
    goal.reduced = GeoReduce(goal.lat);
    return true;
}

bool CRouteSearch::SetUpStart(double lat, double lon, const Goal& goal, StartLink& start)
{
    start.lat = lat;
    start.lon = lon;
    if (!Project(start)) return false;
    start.pass = 0;
    if (useRegulations) m_network->GetPassDirection(start.mesh, start.link, start.startNode, &start.pass);
    start.SnapToLinkEnd();
    // Starting at the goal's node, the start is taken as inside its link.
    if (start.node != -1 && start.mesh == goal.mesh && start.node == goal.node)
        start.node = -1;
    else if (start.node != -1)
        start.link = -1;
    m_startNodes = { start.startNode, start.endNode };
    PushStart(start.lat, start.lon, start.mesh, start.node, start.link, goal);
    if (start.link != -1) StartInsideLink(goal, start);
    return true;
}

// The start candidate, the first of the open list.
void CRouteSearch::PushStart(double lat, double lon, int mesh, int node, int link, const Goal& goal)
{
    SearchNode first;
    first.estimate = GeoDistance(lat, lon, goal.lat, goal.lon);
    first.lat = lat;
    first.lon = lon;
    first.mesh = mesh;
    first.node = node;
    first.link = link;
    PushOpen(first, StateOf(first, CrossingId(mesh, node)));
}

void CRouteSearch::StartInsideLink(const Goal& goal, const StartLink& start)
{
    // The start candidate is done with: only its two walks along the start link go on.
    StateSlot& slot = SlotAt(CandidateAt(0).state);
    slot.open = -1;
    slot.closed = 0;
    m_open.clear();
    const int last = static_cast<int>(start.lats.size()) - 1;
    const std::size_t si = static_cast<std::size_t>(std::clamp(start.segment, 0, last));
    StartStretch back, fore;
    back.Add(start.lat, start.lon);
    fore.Add(start.lat, start.lon);
    bool goalAhead = false, goalBehind = false;
    std::size_t gi = 0;
    if (goal.OnLink(start.mesh, start.link)) {
        gi = static_cast<std::size_t>(std::clamp(goal.segment, 0, last));
        const double u = GeoDistance(start.lat, start.lon, start.lats[si], start.lons[si]);
        const double v = GeoDistance(goal.lat, goal.lon, goal.lats[gi], goal.lons[gi]);
        goalAhead
            = !SameSearchPoint(start.lat, start.lon, goal.lat, goal.lon) && (si < gi || (si == gi && u < v));
        goalBehind = !goalAhead;
    }
    const bool coincide = goalBehind && SameSearchPoint(start.lat, start.lon, goal.lat, goal.lon);
    if (goalBehind) {
        for (std::size_t k = si; k > gi; --k)
            if (!coincide) back.Add(start.lats[k], start.lons[k]);
        back.Add(goal.lat, goal.lon);
    } else {
        for (std::size_t k = si + 1; k-- > 0;)
            back.Add(start.lats[k], start.lons[k]);
    }
    if (goalAhead) {
        for (std::size_t k = si + 1; k <= gi; ++k)
            fore.Add(start.lats[k], start.lons[k]);
        fore.Add(goal.lat, goal.lon);
    } else if (coincide) {
        fore.Add(goal.lat, goal.lon);
    } else {
        for (std::size_t k = si + 1; k < start.lats.size(); ++k)
            fore.Add(start.lats[k], start.lons[k]);
    }
    if (start.pass != 1) AddStartStretch(goal, start, start.startNode, std::move(back));
    if (start.pass != 2) AddStartStretch(goal, start, start.endNode, std::move(fore));
}

// The candidate at the end of a walk from the start along the start link; the stretch is kept
// for the route points.
void CRouteSearch::AddStartStretch(const Goal& goal, const StartLink& start, int node, StartStretch stretch)
{
    const WalkLength walk = WalkBothWays(stretch.lats, stretch.lons, m_steps).fore;
    SearchNode c;
    c.lat = stretch.lats.back();
    c.lon = stretch.lons.back();
    c.mesh = start.mesh;
    c.node = node;
    c.link = start.link;
    c.heading = walk.last;
    c.cost = NodeAt(0).cost + CostFactor(start.kind) * walk.length;
    c.estimate = GeoDistance(c.lat, c.lon, goal.lat, goal.lon);
    c.parent = 0;
    stretch.candidate = AddCandidate(c);
    if (stretch.candidate >= 0) m_startStretches.push_back(std::move(stretch));
}

// The index of the crossing of the mesh and node in m_crossingList, made unread when new.
// A start inside its link (node -1) has one of its own.
int CRouteSearch::CrossingId(int mesh, int node)
{
    Index& index = m_crossings[MeshKey(mesh, node)];
    if (index.id < 0) {
        index.id = static_cast<int>(m_crossingList.size());
        m_crossingList.emplace_back();
    }
    return index.id;
}

// The candidate's state among those of its crossing, made when new.
int CRouteSearch::StateOf(const SearchNode& node, int crossing)
{
    Crossing& at = CrossingOf(crossing);
    if (at.statesSegment != m_segment) {
        at.statesSegment = m_segment;
        at.states = -1;
        at.least = std::numeric_limits<double>::infinity();
    }
    for (int s = at.states; s >= 0; s = SlotAt(s).next)
        if (SlotAt(s).heading == node.heading) return s;
    const int s = static_cast<int>(m_slots.size());
    m_slots.push_back({ -1, -1, node.heading, at.states });
    at.states = s;
    return s;
}

int CRouteSearch::PushOpen(const SearchNode& node, int state)
{
    const int index = static_cast<int>(m_candidates.size());
    m_candidates.push_back({ node, state, -1 });
    m_open.push_back({ node.cost + node.estimate, index });
    std::push_heap(m_open.begin(), m_open.end(), OpenLater {});
    SlotAt(state).open = index;
    return index;
}

int CRouteSearch::AddCandidate(const SearchNode& node)
{
    return Admit(node, StateOf(node, CrossingId(node.mesh, node.node)));
}

int CRouteSearch::Admit(const SearchNode& node, int state)
{
    const double f = node.cost + node.estimate;
    StateSlot& slot = SlotAt(state);
    if (slot.closed >= 0) {
        const SearchNode& closed = NodeAt(slot.closed);
        if (!(f < closed.cost + closed.estimate)) return -1;
        slot.closed = -1;
    }
    if (slot.open >= 0) {
        const SearchNode& open = NodeAt(slot.open);
        // The open one comes first among equals: the newcomer is dropped.
        if (open.cost + open.estimate <= f) return -1;
        slot.open = -1; // its heap entry goes stale
    }
    return PushOpen(node, state);
}

// How much dearer than the cheapest arrival at a crossing another arrival may be and still
// lead somewhere cheaper: one turn penalty's worth at the dearest road kind, since the
// arrival heading changes the cost of the first turn after it alone. None (-1) with turn
// regulations, where the way to a crossing decides where it may go on.
double CRouteSearch::DominanceMargin() const
{
    if (useRegulations) return -1;
    const double most = std::max({ 0.0, leftTurnPenalty, rightTurnPenalty });
    const double least = std::min({ 0.0, leftTurnPenalty, rightTurnPenalty });
    return kMostCostFactor * (most - least);
}

// An arrival at the crossing dearer than the cheapest by more than the margin: nothing it
// leads to is cheaper than what the cheapest leads to.
bool CRouteSearch::Dominated(double cost, const Crossing& at) const
{
    return m_dominance >= 0 && at.statesSegment == m_segment && cost > at.least + m_dominance;
}

int CRouteSearch::MainLoop(const Goal& goal, double mainRoadRadius)
{
    int untilClockRead = 0;
    m_pruned = false;
    while (!m_open.empty()) {
        std::pop_heap(m_open.begin(), m_open.end(), OpenLater {});
        const int at = m_open.back().node;
        m_open.pop_back();
        StateSlot& slot = SlotAt(CandidateAt(at).state);
        if (slot.open != at) continue; // replaced by a cheaper candidate of its state
        if (goal.Reached(NodeAt(at))) return at;
        if (untilClockRead-- == 0) {
            if (TimeUp()) return -1;
            untilClockRead = kExpansionsPerClockRead - 1;
        }
        slot.open = -1;
        slot.closed = at;
        Expand(at, goal, mainRoadRadius);
    }
    return -1;
}

// Whether going on from the candidate to the node passes a turn regulation. The path to the
// candidate is read on the first call of an expansion that needs it.
bool CRouteSearch::TurnRegulated(int at, int mesh, int node, bool& pathRead)
{
    if (!m_network->MayBeTurnRegulated(mesh, node)) return false;
    if (!pathRead) TurnPath(at, m_pathMeshes, m_pathNodes);
    pathRead = true;
    m_pathMeshes.push_back(mesh);
    m_pathNodes.push_back(node);
    int regulated = 0;
    m_network->IsTurnRegulated(
        m_pathMeshes.data(), m_pathNodes.data(), static_cast<int>(m_pathMeshes.size()), &regulated);
    m_pathMeshes.pop_back();
    m_pathNodes.pop_back();
    return regulated != 0;
}

// The candidates from the start to this one, in travel order.
std::vector<int> CRouteSearch::PathTo(int index) const
{
    std::vector<int> path;
    for (int k = index; k >= 0; k = NodeAt(k).parent)
        path.push_back(k);
    std::reverse(path.begin(), path.end());
    return path;
}

void CRouteSearch::TurnPath(int at, std::vector<int>& meshes, std::vector<int>& nodes) const
{
    meshes.clear();
    nodes.clear();
    int reached = at;
    for (int k = at; k >= 0 && meshes.size() < kTurnPathNodes; k = NodeAt(k).parent) {
        meshes.push_back(NodeAt(k).mesh);
        nodes.push_back(NodeAt(k).node);
        reached = k;
    }
    std::reverse(meshes.begin(), meshes.end());
    std::reverse(nodes.begin(), nodes.end());
    // A start inside its link continues behind the start: its entry is the link's far end.
    const SearchNode& first = NodeAt(reached);
    if (first.parent == -1 && first.node == -1 && first.link != -1 && nodes.size() >= 2)
        nodes[0] = nodes[1] == m_startNodes[0] ? m_startNodes[1] : m_startNodes[0];
}

bool CRouteSearch::ReadLink(
    int mesh, int link, int node, std::vector<double>& lats, std::vector<double>& lons, int& other)
{
    return ReadAllPoints(
        lats, lons, std::max(static_cast<int>(lats.size()), kSearchCrossingRoom), [&](int* count) {
            return m_network->GetNodeLinks(mesh, link, node, count, lats.data(), lons.data(), &other);
        });
}

// Drops what was read of the crossings once the map data may have changed or it grew too
// large.
void CRouteSearch::KeepCrossingsFresh()
{
    if (m_crossingsNetwork == m_network && m_crossingsData == m_network->DataGeneration()
        && m_exits.size() <= kMostKeptExits)
        return;
    m_crossings.clear();
    m_crossingList.clear();
    m_exits.clear();
    m_walkedLinks.clear();
    m_walkedList.clear();
    // Candidates of the segment may name exits just dropped.
    for (Candidate& c : m_candidates)
        c.exit = -1;
    m_crossingsNetwork = m_network;
    m_crossingsData = m_network->DataGeneration();
}

// Every link at a node, read once: a node is expanded again for each link and heading it
// is reached by, and only the arriving link's place in the list depends on them.
const CRouteSearch::Crossing& CRouteSearch::CrossingAt(int at)
{
    // A mesh load may call back into the owner, which may open other map data.
    KeepCrossingsFresh();
    const Candidate& m = CandidateAt(at);
    // The exit the candidate came by knows its crossing after the first time.
    const int id = m.exit >= 0 ? FarCrossing(m_exits[static_cast<std::size_t>(m.exit)])
                               : CrossingId(m.node.mesh, m.node.node);
    Crossing& found = CrossingOf(id);
    if (found.read || found.failed == m_segment) return found;
    CrossingLinks& crossing = *m_crossing;
    if (!crossing.ReadAll(*m_network, m.node.mesh, m.node.node)) {
        found.failed = m_segment;
        return found;
    }
    found.read = true;
    found.begin = m_exits.size();
    found.count = crossing.count;
    found.own = crossing.own;
    for (std::size_t k = 0; k < static_cast<std::size_t>(found.count); ++k) {
        Exit exit;
        exit.mesh = crossing.meshes[k];
        exit.link = crossing.links[k];
        exit.node = crossing.nodes[k];
        exit.kind = crossing.kinds[k];
        m_exits.push_back(exit);
    }
    return found;
}

// The exits of the crossing left after arriving along the link: all but the arriving one
// in the node's own mesh, the first 64 of them.
void CRouteSearch::ChooseExits(const Crossing& crossing, int arriving, std::vector<std::size_t>& chosen) const
{
    chosen.clear();
    for (int i = 0; i < crossing.count && chosen.size() < static_cast<std::size_t>(kSearchCrossingRoom);
         ++i) {
        const std::size_t k = crossing.begin + static_cast<std::size_t>(i);
        if (i < crossing.own && m_exits[k].link == arriving) continue;
        chosen.push_back(k);
    }
}

bool CRouteSearch::IsMain(Exit& exit)
{
    if (exit.main < 0) {
        VariantBool main = kVariantFalse;
        m_network->IsMainRoad(exit.mesh, exit.link, &main);
        exit.main = main == kVariantTrue ? 1 : 0;
    }
    return exit.main == 1;
}

// The walk along the exit's link to its far end; false when the link cannot be read.
bool CRouteSearch::WalkExit(Exit& exit)
{
    if (exit.walked) return exit.readable;
    exit.walked = true;
    // A link is walked both ways at once: the other way is met at the far crossing.
    Index& walked = m_walkedLinks[MeshKey(exit.mesh, exit.link)];
    if (walked.id >= 0) {
        for (const LinkWay& way : m_walkedList[static_cast<std::size_t>(walked.id)].ways)
            if (way.node == exit.node) {
                Take(exit, way);
                return true;
            }
    }
    if (!ReadLink(exit.mesh, exit.link, exit.node, m_lats, m_lons, exit.far)) return false;
    const Walks walks = WalkBothWays(m_lats, m_lons, m_steps);
    const LinkWay foreWay { exit.node, exit.far, m_lats.back(), m_lons.back(), GeoReduce(m_lats.back()),
        walks.fore.length, walks.fore.first, walks.fore.last };
    Take(exit, foreWay);
    // A link from a node back to it reads the same both ways: nothing to keep.
    if (exit.far == exit.node || walked.id >= 0) return true;
    const LinkWay backWay { exit.far, exit.node, m_lats.front(), m_lons.front(), GeoReduce(m_lats.front()),
        walks.back.length, walks.back.first, walks.back.last };
    walked.id = static_cast<int>(m_walkedList.size());
    m_walkedList.push_back({ { foreWay, backWay } });
    return true;
}

void CRouteSearch::Take(Exit& exit, const LinkWay& way)
{
    exit.readable = true;
    exit.far = way.far;
    exit.lat = way.lat;
    exit.lon = way.lon;
    exit.reduced = way.reduced;
    exit.length = way.length;
    exit.first = way.first;
    exit.last = way.last;
}

// The exit's walk in this segment: to the far end, or cut at the goal inside its link.
bool CRouteSearch::StepAlong(Exit& exit, const Goal& goal, Step& step)
{
    if (!WalkExit(exit)) return false;
    if (!goal.OnLink(exit.mesh, exit.link)) {
        if (exit.estimated != m_segment) {
            exit.estimate = GeoDistance(exit.reduced, exit.lon, goal.reduced, goal.lon);
            exit.estimated = m_segment;
        }
        step = { exit.far, exit.lat, exit.lon, exit.length, exit.estimate, exit.first, exit.last };
        return true;
    }
    int far = 0;
    if (!ReadLink(exit.mesh, exit.link, exit.node, m_lats, m_lons, far)) return false;
    goal.CutLink(exit.node, m_lats, m_lons);
    const WalkLength walk = WalkBothWays(m_lats, m_lons, m_steps).fore;
    step.far = far;
    step.lat = m_lats.back();
    step.lon = m_lons.back();
    step.length = walk.length;
    step.first = walk.first;
    step.last = walk.last;
    step.estimate = GeoDistance(GeoReduce(step.lat), step.lon, goal.reduced, goal.lon);
    return true;
}

void CRouteSearch::Expand(int at, const Goal& goal, double mainRoadRadius)
{
    const SearchNode m = NodeAt(at);
    // Copied: new crossings may be listed below.
    const Crossing crossing = CrossingAt(at);
    if (!crossing.read) return;
    // A cheaper arrival came after this one was listed.
    if (Dominated(m.cost, crossing)) return;
    ChooseExits(crossing, m.link, m_chosen);
    const int c = static_cast<int>(m_chosen.size());
    bool pathRead = false;
    // Far from the goal, keep to main roads where the crossing has any.
    bool pruning = false;
    if (m.estimate > mainRoadRadius && c >= 1)
        for (const std::size_t k : m_chosen)
            pruning = IsMain(m_exits[k]) || pruning;
    for (const std::size_t k : m_chosen) {
        Exit& exit = m_exits[k];
        // Expressways and toll roads stay out of the segment (kinds that cannot be read too):
        // never read.
        if (!m_segmentHighway && exit.kind < roadclass::kNationalRoad) continue;
        if (pruning && exit.main != 1) {
            m_pruned = true;
            continue;
        }
        Step step;
        if (!StepAlong(exit, goal, step)) continue;
        if (useRegulations) {
            if (exit.pass < 0) m_network->GetPassDirection(exit.mesh, exit.link, exit.node, &exit.pass);
            if (exit.pass == 2) continue;
            if (TurnRegulated(at, exit.mesh, step.far, pathRead)) continue;
        }
        int first = step.first, last = step.last;
        if (first < 0) first = last = m.heading;
        // No turn into a link that is not guided (its flag bit 1, kinds 30000 and above); the
        // heading is carried through it.
        if (exit.kind >= kNotGuidedKind) first = last = m.heading;
        const double penalty = TurnPenalty(m.heading, first, c, leftTurnPenalty, rightTurnPenalty);
        const double factor = CostFactor(exit.kind);
        SearchNode next;
        next.lat = step.lat;
        next.lon = step.lon;
        next.mesh = exit.mesh;
        next.node = step.far;
        next.link = exit.link;
        next.heading = last;
        next.cost = m.cost + factor * step.length + factor * penalty;
        next.estimate = step.estimate;
        next.parent = at;
        const int far = FarCrossing(exit);
        // A candidate at the goal inside its link is named by the link's far node, where it
        // does not stand: it neither is passed over nor passes others over.
        const bool atGoal = goal.OnLink(exit.mesh, exit.link);
        if (!atGoal && Dominated(next.cost, CrossingOf(far))) continue;
        const int index = Admit(next, StateOf(next, far));
        if (index < 0) continue;
        CandidateAt(index).exit = static_cast<int>(k);
        Crossing& reached = CrossingOf(far);
        if (!atGoal) reached.least = std::min(reached.least, next.cost);
    }
}

// The crossing at the exit's far end, looked up once.
int CRouteSearch::FarCrossing(Exit& exit)
{
    if (exit.farCrossing < 0) exit.farCrossing = CrossingId(exit.mesh, exit.far);
    return exit.farCrossing;
}

void CRouteSearch::LinkIdentity(int mesh, int link, int& kind, int& number, CString& name, CString& text)
{
    m_network->GetLinkKind(mesh, link, &kind);
    m_network->GetLinkAttribute(mesh, link, &number);
    CRoadNetwork::GetRoadKindName(kind, number, &name);
    m_network->GetLinkName(mesh, link, &text);
}

void CRouteSearch::AddRouteLink(const SearchNode& c, const Goal& goal, int index)
{
    std::vector<double> lats, lons;
    const auto stored = std::find_if(m_startStretches.begin(), m_startStretches.end(),
        [index](const StartStretch& s) { return s.candidate == index; });
    if (stored != m_startStretches.end()) {
        lats = stored->lats;
        lons = stored->lons;
    } else {
        int entry = 0;
        if (!ReadLink(c.mesh, c.link, c.node, lats, lons, entry)) return;
        std::reverse(lats.begin(), lats.end());
        std::reverse(lons.begin(), lons.end());
        if (goal.AtPointOnLink(c)) goal.CutLink(entry, lats, lons);
    }
    PointLink l;
    l.mesh = c.mesh;
    l.link = c.link;
    m_network->GetOneWayDirection(c.mesh, c.link, c.node, &l.oneWay);
    // Relative to the end the route leaves from.
    if (l.oneWay == 1 || l.oneWay == 2) l.oneWay = 3 - l.oneWay;
    LinkIdentity(c.mesh, c.link, l.kind, l.number, l.name, l.text);
    int flags = 0;
    m_network->GetLinkFlags(c.mesh, c.link, &flags);
    if (flags & kInsideCrossingFlag) l.kind += kInsideCrossingMark;
    AddLinkPoints(m_points, false, lats, lons, l);
}

void CRouteSearch::AddCrossing(const SearchNode& c, const SearchNode* next)
{
    CrossingLinks crossing;
    crossing.Read(*m_network, c.mesh, c.link, c.node);
    const int count = std::min(crossing.count, kSearchCrossingRoom);
    CString nodeName;
    m_network->GetNodeName(c.mesh, c.node, &nodeName);
    m_points.AddNode(c.lat, c.lon, c.mesh, c.node, count + 1, u"", nodeName.str());
    if (!next) return;
    int routeFlags = 0;
    m_network->GetLinkFlags(c.mesh, c.link, &routeFlags);
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
        PointLink l;
        l.mesh = crossing.meshes[k];
        l.link = crossing.links[k];
        const int node = crossing.nodes[k];
        if (l.mesh == next->mesh && l.link == next->link) continue;
        int far = 0;
        if (!ReadLink(l.mesh, l.link, node, m_lats, m_lons, far)) continue;
        m_network->GetOneWayDirection(l.mesh, l.link, node, &l.oneWay);
        LinkIdentity(l.mesh, l.link, l.kind, l.number, l.name, l.text);
        if (routeFlags & kInsideCrossingFlag) l.kind += kInsideCrossingMark;
        AddLinkPoints(m_points, true, m_lats, m_lons, l);
    }
}

void CRouteSearch::BuildRoutePoints(int goalIndex, const Goal& goal, SegmentMode mode, double startLat,
    double startLon, double goalLat, double goalLon)
{
    const std::vector<int> path = PathTo(goalIndex);
    if (mode == kOnly || mode == kFirst) m_points.AddStart(startLat, startLon);
    for (std::size_t j = 0; j < path.size(); ++j) {
        const SearchNode& c = NodeAt(path[j]);
        // Reached along a link: link number 0 is a link too.
        const bool alongLink = c.link != -1 && c.node > 0;
        if (alongLink) AddRouteLink(c, goal, path[j]);
        const bool atGoal = goal.link == -1 ? goal.AtNode(c) : goal.OnLink(c.mesh, c.link);
        if (!atGoal && alongLink) AddCrossing(c, j + 1 < path.size() ? &NodeAt(path[j + 1]) : nullptr);
    }
    if (mode == kFirst || mode == kMiddle) {
        m_points.AddVia(goalLat, goalLon);
    } else {
        m_points.AddEnd(goalLat, goalLon);
        m_points.Save(m_resultFile.GetString());
    }
}
