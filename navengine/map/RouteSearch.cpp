#include "RouteSearch.h"

#include "Geodesy.h"

#include "winuser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Snapping radius of the start and goal, and the distance within which they sit on a node.
constexpr int kSnapRadius = 200;
constexpr double kAtNode = 1.0;
// Segments shorter than this never use expressways.
constexpr double kHighwayDistance = 3000.0;
constexpr double kMaxMainRoadRadius = 10000.0;
// The largest factor of CostFactor.
constexpr double kMostCostFactor = 1.3;
// A main-road radius that no estimate exceeds: every road is taken.
constexpr double kNoMainRoadRadius = std::numeric_limits<double>::infinity();
// Links read at one crossing; nodes handed to the turn-regulation test.
constexpr int kSearchCrossingRoom = 64;
constexpr std::size_t kTurnPathNodes = 15;
constexpr int kLeftTurnFrom = 4500;
constexpr int kRightTurnTo = 31500;
constexpr int kUTurn = 18000;
constexpr int kNotGuidedKind = 30000;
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

WalkLength Walk(const std::vector<double>& lats, const std::vector<double>& lons, std::size_t count)
{
    WalkLength walk;
    std::size_t first = 0, last = 0; // ends of the first and last real steps; 0 none
    // Each shape point's reduced latitude serves both steps it ends and starts.
    GeoLatitude from {};
    std::size_t reduced = count; // the point `from` belongs to; none yet
    for (std::size_t k = 1; k < count; ++k) {
        if (SameSearchPoint(lats[k - 1], lons[k - 1], lats[k], lons[k])) continue;
        if (reduced != k - 1) from = GeoReduce(lats[k - 1]);
        const GeoLatitude to = GeoReduce(lats[k]);
        walk.length += GeoDistance(from, lons[k - 1], to, lons[k]);
        from = to;
        reduced = k;
        if (first == 0) first = k;
        last = k;
    }
    // Only the two end steps' headings are kept: work out no other.
    if (first != 0) {
        walk.first = GeoDirection(lats[first - 1], lons[first - 1], lats[first], lons[first]);
        walk.last = last == first ? walk.first
                                  : GeoDirection(lats[last - 1], lons[last - 1], lats[last], lons[last]);
    }
    return walk;
}

// The walk along the points and the walk back along them, from one set of step lengths (a
// distance is the same either way, bit for bit).
std::pair<WalkLength, WalkLength> WalkBothWays(
    const std::vector<double>& lats, const std::vector<double>& lons, std::vector<double>& steps)
{
    WalkLength fore, back;
    steps.clear();
    const std::size_t count = lats.size();
    std::size_t first = 0, last = 0;
    GeoLatitude from {};
    std::size_t reduced = count;
    for (std::size_t k = 1; k < count; ++k) {
        if (SameSearchPoint(lats[k - 1], lons[k - 1], lats[k], lons[k])) continue;
        if (reduced != k - 1) from = GeoReduce(lats[k - 1]);
        const GeoLatitude to = GeoReduce(lats[k]);
        steps.push_back(GeoDistance(from, lons[k - 1], to, lons[k]));
        fore.length += steps.back();
        from = to;
        reduced = k;
        if (first == 0) first = k;
        last = k;
    }
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        back.length += *step;
    if (first != 0) {
        fore.first = GeoDirection(lats[first - 1], lons[first - 1], lats[first], lons[first]);
        back.first = GeoDirection(lats[last], lons[last], lats[last - 1], lons[last - 1]);
        fore.last = last == first ? fore.first
                                  : GeoDirection(lats[last - 1], lons[last - 1], lats[last], lons[last]);
        back.last = last == first ? back.first
                                  : GeoDirection(lats[first], lons[first], lats[first - 1], lons[first - 1]);
    }
    return { fore, back };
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

struct CRouteSearch::Goal {
    double lat = 0, lon = 0; // the snapped goal G
    int mesh = 0, link = -1, startNode = 0, endNode = 0, segment = 0, node = -1;
    std::vector<double> lats, lons; // the goal link's shape in link order
    GeoLatitude reduced {}; // of G, for the estimates
};

struct CRouteSearch::StartLink {
    double lat = 0, lon = 0; // the snapped start S
    int mesh = 0, link = -1, kind = -1, startNode = 0, endNode = 0, segment = 0, node = -1, pass = 0;
    std::vector<double> lats, lons;
};

namespace {

std::size_t HashKey(std::uint64_t key)
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
}

} // namespace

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
    if (roadKind < 0) return 1.3;
    if (roadKind <= 1) return 1.0;
    if (roadKind <= 4) return 1.1;
    if (roadKind == 5) return 1.2;
    return 1.3;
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
    m_nodes.clear();
    m_open.clear();
    m_nodeStates.clear();
    m_nodeExits.clear();
    m_slots.clear();
    m_startStretchNode.clear();
    m_startStretchLats.clear();
    m_startStretchLons.clear();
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

int CRouteSearch::Search(double startLat, double startLon, double goalLat, double goalLon, int mode)
{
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
    const int segmentHighway
        = useHighway && GeoDistance(from.lat, from.lon, to.lat, to.lon) >= kHighwayDistance ? 1 : 0;
    m_network->SetUseHighway(segmentHighway ? kVariantTrue : kVariantFalse);
    Goal goal;
    goal.lat = to.lat;
    goal.lon = to.lon;
    goal.mesh = to.mesh;
    goal.node = to.node;
    goal.reduced = GeoReduce(goal.lat);
    PushStart(from.lat, from.lon, from.mesh, from.node, -1, goal);
    const int found
        = MainLoop(goal, segmentHighway, mainRoadRule ? MainRoadRadius(goal.mesh) : kNoMainRoadRadius);
    if (found < 0) return -1;
    for (int k = found; k >= 0; k = m_nodes[static_cast<std::size_t>(k)].parent) {
        const SearchNode& c = m_nodes[static_cast<std::size_t>(k)];
        path.push_back({ c.lat, c.lon, c.mesh, c.node });
    }
    std::reverse(path.begin(), path.end());
    return m_nodes[static_cast<std::size_t>(found)].cost;
}

int CRouteSearch::RunSegment(double startLat, double startLon, double goalLat, double goalLon, int mode)
{
    const int segmentHighway
        = useHighway && GeoDistance(startLat, startLon, goalLat, goalLon) >= kHighwayDistance ? 1 : 0;
    m_network->SetUseHighway(segmentHighway ? kVariantTrue : kVariantFalse);
    Goal goal;
    StartLink start;
    int found = 0;
    double none = 0;
    if (m_network->SearchNearRoads(startLat, startLon, 1, kSnapRadius, &start.lat, &start.lon, &found, &none,
            &none, &found, &none, &none, &found, &none, &none, &found)
            != 0
        || start.lat == -1.0)
        return 0;
    if (!SetUpGoal(goalLat, goalLon, mode, segmentHighway, goal)) return 0;
    goal.reduced = GeoReduce(goal.lat);
    const double snappedLat = start.lat, snappedLon = start.lon;
    if (!SetUpStart(snappedLat, snappedLon, goal, start)) return 0;
    int goalIndex = MainLoop(goal, segmentHighway, MainRoadRadius(goal.mesh));
    // Main roads alone may not lead to a goal inside a block that they ring: then every road,
    // within the same time limit.
    if (goalIndex < 0 && m_pruned && !TimeUp()) {
        BeginPass();
        start = {};
        if (!SetUpStart(snappedLat, snappedLon, goal, start)) return 0;
        goalIndex = MainLoop(goal, segmentHighway, kNoMainRoadRadius);
    }
    if (goalIndex < 0) return 0;
    m_routeCost = m_nodes[static_cast<std::size_t>(goalIndex)].cost;
    BuildRoutePoints(goalIndex, goal, mode, startLat, startLon, goalLat, goalLon);
    return 1;
}

// Beyond this distance from the goal only main roads are taken where a crossing has any.
double CRouteSearch::MainRoadRadius(int goalMesh)
{
    int density = 0;
    m_network->GetMeshDensity(goalMesh, &density);
    if (density == 0) return kMaxMainRoadRadius;
    const int q = 1200000000 / density;
    return std::min(std::sqrt(q * 0.3184713375796178), kMaxMainRoadRadius);
}

// The link nearest to the point with all its shape points, however many.
bool CRouteSearch::Project(double lat, double lon, std::vector<double>& lats, std::vector<double>& lons,
    int& segment, int& mesh, int& link, int& kind, int& startNode, int& endNode)
{
    return ReadAllPoints(lats, lons, kSearchCrossingRoom, [&](int* count) {
        return m_network->ProjectOnLink(
            lat, lon, lats.data(), lons.data(), count, &segment, &mesh, &link, &kind, &startNode, &endNode);
    });
}

bool CRouteSearch::SetUpGoal(double lat, double lon, int mode, int segmentHighway, Goal& goal)
{
    // The final goal never snaps onto an expressway.
    if (mode == kOnly || mode == kLast) m_network->SetUseHighway(kVariantFalse);
    double none = 0;
    int found = 0;
    const int near = m_network->SearchNearRoads(lat, lon, 1, kSnapRadius, &goal.lat, &goal.lon, &found, &none,
        &none, &found, &none, &none, &found, &none, &none, &found);
    m_network->SetUseHighway(segmentHighway ? kVariantTrue : kVariantFalse);
    if (near != 0 || goal.lat == -1.0) return false;
    int kind = 0;
    if (!Project(goal.lat, goal.lon, goal.lats, goal.lons, goal.segment, goal.mesh, goal.link, kind,
            goal.startNode, goal.endNode))
        return false;
    if (GeoDistance(goal.lat, goal.lon, goal.lats.front(), goal.lons.front()) < kAtNode) {
        goal.lat = goal.lats.front(), goal.lon = goal.lons.front();
        goal.node = goal.startNode;
    } else if (GeoDistance(goal.lat, goal.lon, goal.lats.back(), goal.lons.back()) < kAtNode) {
        goal.lat = goal.lats.back(), goal.lon = goal.lons.back();
        goal.node = goal.endNode;
    }
    // A goal at a node is recognised by mesh and node alone.
    if (goal.node != -1) goal.link = -1;
    return true;
}

bool CRouteSearch::SetUpStart(double lat, double lon, const Goal& goal, StartLink& start)
{
    start.lat = lat;
    start.lon = lon;
    if (!Project(lat, lon, start.lats, start.lons, start.segment, start.mesh, start.link, start.kind,
            start.startNode, start.endNode))
        return false;
    start.pass = 0;
    if (useRegulations) m_network->GetPassDirection(start.mesh, start.link, start.startNode, &start.pass);
    if (GeoDistance(start.lat, start.lon, start.lats.front(), start.lons.front()) < kAtNode) {
        start.lat = start.lats.front(), start.lon = start.lons.front();
        start.node = start.startNode;
    } else if (GeoDistance(start.lat, start.lon, start.lats.back(), start.lons.back()) < kAtNode) {
        start.lat = start.lats.back(), start.lon = start.lons.back();
        start.node = start.endNode;
    }
    // Starting at the goal's node, the start is taken as inside its link.
    if (start.node != -1 && start.mesh == goal.mesh && start.node == goal.node)
        start.node = -1;
    else if (start.node != -1)
        start.link = -1;
    m_startNodes[0] = start.startNode;
    m_startNodes[1] = start.endNode;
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

void CRouteSearch::StartInsideLink(const Goal& goal, StartLink& start)
{
    // The start candidate is done with: only its two walks along the start link go on.
    const SearchNode first = m_nodes[0];
    StateSlot& slot = m_slots[static_cast<std::size_t>(m_nodeStates[0])];
    slot.open = -1;
    slot.closed = 0;
    m_open.clear();
    const std::size_t n = start.lats.size();
    const std::size_t si = static_cast<std::size_t>(std::clamp(start.segment, 0, static_cast<int>(n) - 1));
    std::vector<double> backLats { start.lat }, backLons { start.lon };
    std::vector<double> foreLats { start.lat }, foreLons { start.lon };
    const auto add = [](std::vector<double>& lats, std::vector<double>& lons, double lat, double lon) {
        lats.push_back(lat);
        lons.push_back(lon);
    };
    bool goalAhead = false, goalBehind = false;
    std::size_t gi = 0;
    if (goal.link != -1 && goal.mesh == start.mesh && goal.link == start.link) {
        gi = static_cast<std::size_t>(std::clamp(goal.segment, 0, static_cast<int>(n) - 1));
        const double u = GeoDistance(start.lat, start.lon, start.lats[si], start.lons[si]);
        const double v = GeoDistance(goal.lat, goal.lon, goal.lats[gi], goal.lons[gi]);
        goalAhead = !SameSearchPoint(start.lat, start.lon, goal.lat, goal.lon) && (si < gi || (si == gi && u < v));
        goalBehind = !goalAhead;
    }
    const bool coincide = goalBehind && SameSearchPoint(start.lat, start.lon, goal.lat, goal.lon);
    if (goalBehind) {
        for (std::size_t k = si; k > gi; --k)
            if (!coincide) add(backLats, backLons, start.lats[k], start.lons[k]);
        add(backLats, backLons, goal.lat, goal.lon);
    } else {
        for (std::size_t k = si + 1; k-- > 0;)
            add(backLats, backLons, start.lats[k], start.lons[k]);
    }
    if (goalAhead) {
        for (std::size_t k = si + 1; k <= gi; ++k)
            add(foreLats, foreLons, start.lats[k], start.lons[k]);
        add(foreLats, foreLons, goal.lat, goal.lon);
    } else if (coincide) {
        add(foreLats, foreLons, goal.lat, goal.lon);
    } else {
        for (std::size_t k = si + 1; k < n; ++k)
            add(foreLats, foreLons, start.lats[k], start.lons[k]);
    }
    const auto candidate = [&](std::vector<double>& lats, std::vector<double>& lons, int node) {
        const WalkLength walk = Walk(lats, lons, lats.size());
        SearchNode c;
        c.lat = lats.back();
        c.lon = lons.back();
        c.mesh = start.mesh;
        c.node = node;
        c.link = start.link;
        c.heading = walk.last;
        c.cost = first.cost + CostFactor(start.kind) * walk.length;
        c.estimate = GeoDistance(c.lat, c.lon, goal.lat, goal.lon);
        c.parent = 0;
        const int index = AddCandidate(c);
        if (index < 0) return;
        m_startStretchNode.push_back(index);
        m_startStretchLats.push_back(std::move(lats));
        m_startStretchLons.push_back(std::move(lons));
    };
    if (start.pass != 1) candidate(backLats, backLons, start.startNode);
    if (start.pass != 2) candidate(foreLats, foreLons, start.endNode);
}

namespace {

bool Later(double fA, int a, double fB, int b)
{
    return fA > fB || (fA == fB && a > b);
}

} // namespace

// The index of the crossing of the mesh and node in m_crossingList, made unread when new.
// A start inside its link (node -1) has one of its own.
int CRouteSearch::CrossingId(int mesh, int node)
{
    Index& index = m_crossings[(static_cast<std::uint64_t>(static_cast<std::uint32_t>(mesh)) << 32)
        | static_cast<std::uint32_t>(node)];
    if (index.id < 0) {
        index.id = static_cast<int>(m_crossingList.size());
        m_crossingList.emplace_back();
    }
    return index.id;
}

// The candidate's state among those of its crossing, made when new.
int CRouteSearch::StateOf(const SearchNode& node, int crossing)
{
    Crossing& at = m_crossingList[static_cast<std::size_t>(crossing)];
    if (at.statesSegment != m_segment) {
        at.statesSegment = m_segment;
        at.states = -1;
        at.least = std::numeric_limits<double>::infinity();
    }
    for (int s = at.states; s >= 0; s = m_slots[static_cast<std::size_t>(s)].next)
        if (m_slots[static_cast<std::size_t>(s)].heading == node.heading) return s;
    const int s = static_cast<int>(m_slots.size());
    m_slots.push_back({ -1, -1, node.heading, at.states });
    at.states = s;
    return s;
}

int CRouteSearch::PushOpen(const SearchNode& node, int state)
{
    const int index = static_cast<int>(m_nodes.size());
    m_nodes.push_back(node);
    m_nodeStates.push_back(state);
    m_nodeExits.push_back(-1);
    m_open.push_back({ node.cost + node.estimate, index });
    std::push_heap(m_open.begin(), m_open.end(),
        [](const OpenEntry& a, const OpenEntry& b) { return Later(a.f, a.node, b.f, b.node); });
    m_slots[static_cast<std::size_t>(state)].open = index;
    return index;
}

int CRouteSearch::AddCandidate(const SearchNode& node)
{
    return Admit(node, StateOf(node, CrossingId(node.mesh, node.node)));
}

int CRouteSearch::Admit(const SearchNode& node, int state)
{
    const double f = node.cost + node.estimate;
    StateSlot& slot = m_slots[static_cast<std::size_t>(state)];
    if (slot.closed >= 0) {
        const SearchNode& closed = m_nodes[static_cast<std::size_t>(slot.closed)];
        if (!(f < closed.cost + closed.estimate)) return -1;
        slot.closed = -1;
    }
    if (slot.open >= 0) {
        const SearchNode& open = m_nodes[static_cast<std::size_t>(slot.open)];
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

int CRouteSearch::MainLoop(const Goal& goal, int segmentHighway, double mainRoadRadius)
{
    const auto later = [](const OpenEntry& a, const OpenEntry& b) { return Later(a.f, a.node, b.f, b.node); };
    int untilClockRead = 0;
    m_pruned = false;
    while (!m_open.empty()) {
        std::pop_heap(m_open.begin(), m_open.end(), later);
        const int at = m_open.back().node;
        m_open.pop_back();
        const SearchNode m = m_nodes[static_cast<std::size_t>(at)];
        StateSlot& slot = m_slots[static_cast<std::size_t>(m_nodeStates[static_cast<std::size_t>(at)])];
        if (slot.open != at) continue; // replaced by a cheaper candidate of its state
        const bool reached = goal.link == -1
            ? m.mesh == goal.mesh && m.node == goal.node
            : m.mesh == goal.mesh && m.link == goal.link && SameSearchPoint(m.lat, m.lon, goal.lat, goal.lon);
        if (reached) return at;
        if (untilClockRead-- == 0) {
            if (TimeUp()) return -1;
            untilClockRead = kExpansionsPerClockRead - 1;
        }
        slot.open = -1;
        slot.closed = at;
        Expand(at, goal, segmentHighway, mainRoadRadius);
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

void CRouteSearch::TurnPath(int at, std::vector<int>& meshes, std::vector<int>& nodes) const
{
    meshes.clear();
    nodes.clear();
    int reached = at;
    for (int k = at; k >= 0 && meshes.size() < kTurnPathNodes;
         k = m_nodes[static_cast<std::size_t>(k)].parent) {
        meshes.push_back(m_nodes[static_cast<std::size_t>(k)].mesh);
        nodes.push_back(m_nodes[static_cast<std::size_t>(k)].node);
        reached = k;
    }
    std::reverse(meshes.begin(), meshes.end());
    std::reverse(nodes.begin(), nodes.end());
    // A start inside its link continues behind the start: its entry is the link's far end.
    const SearchNode& first = m_nodes[static_cast<std::size_t>(reached)];
    if (first.parent == -1 && first.node == -1 && first.link != -1 && nodes.size() >= 2)
        nodes[0] = nodes[1] == m_startNodes[0] ? m_startNodes[1] : m_startNodes[0];
}

bool CRouteSearch::ReadLink(
    int mesh, int link, int node, std::vector<double>& lats, std::vector<double>& lons, int& other)
{
    return ReadAllPoints(lats, lons, std::max(static_cast<int>(lats.size()), kSearchCrossingRoom), [&](int* count) {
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
    std::fill(m_nodeExits.begin(), m_nodeExits.end(), -1);
    m_crossingsNetwork = m_network;
    m_crossingsData = m_network->DataGeneration();
}

// Every link at a node, read once: a node is expanded again for each link and heading it
// is reached by, and only the arriving link's place in the list depends on them.
const CRouteSearch::Crossing& CRouteSearch::CrossingAt(int at)
{
    // A mesh load may call back into the owner, which may open other map data.
    KeepCrossingsFresh();
    const SearchNode& m = m_nodes[static_cast<std::size_t>(at)];
    // The exit the candidate came by knows its crossing after the first time.
    const int via = m_nodeExits[static_cast<std::size_t>(at)];
    const int id
        = via >= 0 ? FarCrossing(m_exits[static_cast<std::size_t>(via)]) : CrossingId(m.mesh, m.node);
    Crossing& found = m_crossingList[static_cast<std::size_t>(id)];
    if (found.read || found.failed == m_segment) return found;
    CrossingLinks& crossing = *m_crossing;
    if (!crossing.ReadAll(*m_network, m.mesh, m.node)) {
        found.failed = m_segment;
        return found;
    }
    found.read = true;
    found.begin = m_exits.size();
    found.count = crossing.count;
    found.own = crossing.own;
    for (int i = 0; i < found.count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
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
    for (int i = 0; i < crossing.count && chosen.size() < static_cast<std::size_t>(kSearchCrossingRoom); ++i) {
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
    Index& walked = m_walkedLinks[(static_cast<std::uint64_t>(static_cast<std::uint32_t>(exit.mesh)) << 32)
        | static_cast<std::uint32_t>(exit.link)];
    if (walked.id >= 0) {
        for (const LinkWay& way : m_walkedList[static_cast<std::size_t>(walked.id)].ways)
            if (way.node == exit.node) {
                Take(exit, way);
                return true;
            }
    }
    if (!ReadLink(exit.mesh, exit.link, exit.node, m_lats, m_lons, exit.far)) return false;
    const auto [fore, back] = WalkBothWays(m_lats, m_lons, m_steps);
    const LinkWay foreWay { exit.node, exit.far, m_lats.back(), m_lons.back(), GeoReduce(m_lats.back()),
        fore.length, fore.first, fore.last };
    Take(exit, foreWay);
    // A link from a node back to it reads the same both ways: nothing to keep.
    if (exit.far == exit.node || walked.id >= 0) return true;
    const LinkWay backWay { exit.far, exit.node, m_lats.front(), m_lons.front(), GeoReduce(m_lats.front()),
        back.length, back.first, back.last };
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
    if (goal.link == -1 || exit.mesh != goal.mesh || exit.link != goal.link) {
        if (exit.estimated != m_segment) {
            exit.estimate = GeoDistance(exit.reduced, exit.lon, goal.reduced, goal.lon);
            exit.estimated = m_segment;
        }
        step = { exit.far, exit.lat, exit.lon, exit.length, exit.estimate, exit.first, exit.last };
        return true;
    }
    int far = 0;
    if (!ReadLink(exit.mesh, exit.link, exit.node, m_lats, m_lons, far)) return false;
    const std::size_t gi = static_cast<std::size_t>(std::max(goal.segment, 0));
    std::size_t count = m_lats.size();
    count = exit.node == goal.startNode ? std::min(gi + 1, count) : (count > gi + 1 ? count - gi - 1 : 0);
    m_lats.resize(count + 1);
    m_lons.resize(count + 1);
    m_lats[count] = goal.lat;
    m_lons[count] = goal.lon;
    ++count;
    const WalkLength walk = Walk(m_lats, m_lons, count);
    step.far = far;
    step.lat = m_lats[count - 1];
    step.lon = m_lons[count - 1];
    step.length = walk.length;
    step.first = walk.first;
    step.last = walk.last;
    step.estimate = GeoDistance(GeoReduce(step.lat), step.lon, goal.reduced, goal.lon);
    return true;
}

void CRouteSearch::Expand(int at, const Goal& goal, int segmentHighway, double mainRoadRadius)
{
    const SearchNode m = m_nodes[static_cast<std::size_t>(at)];
    // Copied: new crossings may be listed below.
    const Crossing crossing = CrossingAt(at);
    if (!crossing.read) return;
    // A cheaper arrival came after this one was listed.
    if (Dominated(m.cost, crossing)) return;
    ChooseExits(crossing, m.link, m_chosen);
    const int c = static_cast<int>(m_chosen.size());
    const bool regulations = useRegulations != 0;
    bool pathRead = false;
    // Far from the goal, keep to main roads where the crossing has any.
    bool pruning = false;
    if (m.estimate > mainRoadRadius && c >= 1)
        for (const std::size_t k : m_chosen)
            pruning = IsMain(m_exits[k]) || pruning;
    for (const std::size_t k : m_chosen) {
        Exit& exit = m_exits[k];
        // Expressways stay out of the segment: never read.
        if (segmentHighway == 0 && exit.kind < 2) continue;
        if (pruning && exit.main != 1) {
            m_pruned = true;
            continue;
        }
        Step step;
        if (!StepAlong(exit, goal, step)) continue;
        if (regulations) {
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
        const bool atGoal = goal.link != -1 && exit.mesh == goal.mesh && exit.link == goal.link;
        if (!atGoal && Dominated(next.cost, m_crossingList[static_cast<std::size_t>(far)])) continue;
        const int index = Admit(next, StateOf(next, far));
        if (index < 0) continue;
        m_nodeExits[static_cast<std::size_t>(index)] = static_cast<int>(k);
        Crossing& reached = m_crossingList[static_cast<std::size_t>(far)];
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
    const auto stored = std::find(m_startStretchNode.begin(), m_startStretchNode.end(), index);
    if (stored != m_startStretchNode.end()) {
        const std::size_t s = static_cast<std::size_t>(stored - m_startStretchNode.begin());
        lats = m_startStretchLats[s];
        lons = m_startStretchLons[s];
    } else {
        int entry = 0;
        if (!ReadLink(c.mesh, c.link, c.node, lats, lons, entry)) return;
        std::reverse(lats.begin(), lats.end());
        std::reverse(lons.begin(), lons.end());
        if (goal.link != -1 && c.mesh == goal.mesh && c.link == goal.link
            && SameSearchPoint(c.lat, c.lon, goal.lat, goal.lon)) {
            const std::size_t gi = static_cast<std::size_t>(std::max(goal.segment, 0));
            std::size_t count = lats.size();
            count = entry == goal.startNode ? std::min(gi + 1, count) : (count > gi + 1 ? count - gi - 1 : 0);
            lats.resize(count);
            lons.resize(count);
            lats.push_back(goal.lat);
            lons.push_back(goal.lon);
        }
    }
    int oneWay = 0, kind = -1, number = -1, flags = 0;
    m_network->GetOneWayDirection(c.mesh, c.link, c.node, &oneWay);
    // Relative to the end the route leaves from.
    if (oneWay == 1 || oneWay == 2) oneWay = 3 - oneWay;
    CString name, text;
    LinkIdentity(c.mesh, c.link, kind, number, name, text);
    m_network->GetLinkFlags(c.mesh, c.link, &flags);
    if (flags & kInsideCrossingFlag) kind += kInsideCrossingMark;
    const int count = static_cast<int>(lats.size());
    m_points.AddLink(lats[0], lons[0], c.mesh, c.link, count, oneWay, kind, number, name.str(), text.str());
    for (int k = 0; k < count; ++k)
        m_points.AddShapePoint(lats[static_cast<std::size_t>(k)], lons[static_cast<std::size_t>(k)], c.mesh,
            c.link, count, k, oneWay, kind, number, name.str(), text.str());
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
    for (int i = 0; i < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const int mesh = crossing.meshes[k], link = crossing.links[k], node = crossing.nodes[k];
        if (mesh == next->mesh && link == next->link) continue;
        int far = 0;
        if (!ReadLink(mesh, link, node, m_lats, m_lons, far)) continue;
        int oneWay = 0, kind = -1, number = -1;
        m_network->GetOneWayDirection(mesh, link, node, &oneWay);
        CString name, text;
        LinkIdentity(mesh, link, kind, number, name, text);
        if (routeFlags & kInsideCrossingFlag) kind += kInsideCrossingMark;
        const int points = static_cast<int>(m_lats.size());
        m_points.AddSideLink(
            m_lats[0], m_lons[0], mesh, link, points, oneWay, kind, number, name.str(), text.str());
        for (int p = 0; p < points; ++p)
            m_points.AddShapePoint(m_lats[static_cast<std::size_t>(p)], m_lons[static_cast<std::size_t>(p)],
                mesh, link, points, p, oneWay, kind, number, name.str(), text.str());
    }
}

void CRouteSearch::BuildRoutePoints(int goalIndex, const Goal& goal, int mode, double startLat,
    double startLon, double goalLat, double goalLon)
{
    std::vector<int> path;
    for (int k = goalIndex; k >= 0; k = m_nodes[static_cast<std::size_t>(k)].parent)
        path.push_back(k);
    std::reverse(path.begin(), path.end());
    if (mode == kOnly || mode == kFirst) m_points.AddStart(startLat, startLon);
    for (std::size_t j = 0; j < path.size(); ++j) {
        const SearchNode& c = m_nodes[static_cast<std::size_t>(path[j])];
        // Reached along a link: link number 0 is a link too.
        const bool alongLink = c.link != -1 && c.node > 0;
        if (alongLink) AddRouteLink(c, goal, path[j]);
        const bool atGoal = goal.link == -1 ? c.mesh == goal.mesh && c.node == goal.node
                                            : c.mesh == goal.mesh && c.link == goal.link;
        if (!atGoal && alongLink)
            AddCrossing(c, j + 1 < path.size() ? &m_nodes[static_cast<std::size_t>(path[j + 1])] : nullptr);
    }
    if (mode == kFirst || mode == kMiddle) {
        m_points.AddVia(goalLat, goalLon);
    } else {
        m_points.AddEnd(goalLat, goalLon);
        m_points.Save(m_resultFile.GetString());
    }
}
