// One segment of a route search at a time over the road network: a best-first search of
// the A* kind over crossings (states of mesh, node and arrival heading), whose cost is the
// length travelled plus turn penalties, each times the road kind's factor, and whose
// estimate is the straight distance to the goal. The found segment is appended to the
// route points; the last segment writes them to the route result file.
//
// Positions are degrees of the map datum (Tokyo); the owner calls from one thread at a
// time and sets the penalties and flags before each segment.
#pragma once

#include "Geodesy.h"
#include "RoadNetwork.h"
#include "RoutePointList.h"

#include "afxstr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One candidate of the search.
struct SearchNode {
    double cost = 0; // from the start, weighted
    double estimate = 0; // straight metres to the goal
    double lat = 0;
    double lon = 0;
    int mesh = 0;
    int node = -1; // -1: not at a node (start inside a link)
    int link = -1; // -1: a start at a node
    int heading = -1; // arrival heading, 1/100 degree; -1 none
    int parent = -1; // index of the candidate it was reached from; -1 for the start
};

class CRouteSearch {
public:
    // Segment modes: the only segment, the first, a middle one and the last of several.
    enum class SegmentMode { kOnly = 0, kFirst = 1, kMiddle = 2, kLast = 3 };
    using enum SegmentMode;
    // Milliseconds that all segments of a route may take together.
    static constexpr std::uint32_t kTimeLimit = 60000;

    CRouteSearch();
    ~CRouteSearch();
    CRouteSearch(const CRouteSearch&) = delete;
    CRouteSearch& operator=(const CRouteSearch&) = delete;

    // 0 (nothing stored) for a null network, else 1.
    int SetRoadNetwork(CRoadNetwork* network);
    // The route result file (device path); 1.
    int SetDataFolder(const CString& path);

    // Searches one segment; 1 when found and its points appended, else 0.
    int Search(double startLat, double startLon, double goalLat, double goalLon, SegmentMode mode);
    // A crossing: its position, mesh code and node number.
    struct NodePlace {
        double lat = 0, lon = 0;
        int mesh = 0, node = 0;
    };
    // The search alone from one crossing to another as a segment runs it, with the main-road
    // rule or without, but with no snapping and no route points: the route's cost with its
    // crossings in travel order, or -1 when none is found. For measurements and checks.
    double SearchBetween(
        const NodePlace& from, const NodePlace& to, bool mainRoadRule, std::vector<NodePlace>& path);
    void ClearLists();
    static double CostFactor(int roadKind);
    // The penalty of leaving a crossing of that many links at the departure heading after
    // arriving at the arrival heading (-1: none).
    static double TurnPenalty(int arrival, int departure, int links, double left, double right);
    // Keeps the candidate unless a candidate of its state is as cheap or cheaper; returns
    // its index, or -1 when it was dropped. A kept one replaces a dearer one of its state.
    int AddCandidate(const SearchNode& node);

    double leftTurnPenalty = 0.0; // metres, for turns of 45 up to 180 degrees left
    double rightTurnPenalty = 0.0; // metres, for turns of 45 to 180 degrees right (U-turns too)
    int useRegulations = 1;
    int useHighway = 0;

    const CRoutePointList& Points() const { return m_points; }
    const CString& ResultFile() const { return m_resultFile; }
    // Candidates made by the last segment, for checks.
    std::size_t CandidateCount() const { return m_candidates.size(); }
    // Cost of the last segment found.
    double RouteCost() const { return m_routeCost; }
    // Whether the last segment that found nothing had no road within the snapping radius of
    // its start or its goal (rather than no way between them).
    bool NoRoadNear() const { return m_noRoadNear; }

private:
    struct LinkPlace;
    struct Goal;
    struct StartLink;
    struct CrossingLinks;
    // A kept candidate with its state and the exit it was reached by (-1 none).
    struct Candidate {
        SearchNode node;
        int state = -1;
        int exit = -1;
    };
    // A stretch of the start link travelled by one of the start's two candidates.
    struct StartStretch {
        int candidate = -1;
        std::vector<double> lats, lons;
        void Add(double lat, double lon)
        {
            lats.push_back(lat);
            lons.push_back(lon);
        }
    };
    // A state of the segment: a crossing reached with a heading.
    struct StateSlot {
        int open = -1;
        int closed = -1;
        int heading = -1;
        int next = -1; // the crossing's next state; -1 none
    };
    struct Index {
        int id = -1; // -1: none yet
    };
    // Candidates are numbered in the order they are kept, which is the order among equals.
    struct OpenEntry {
        double f;
        int node;
    };
    // The heap's order: by cost plus estimate, then by candidate number.
    struct OpenLater {
        bool operator()(const OpenEntry& a, const OpenEntry& b) const
        {
            return a.f > b.f || (a.f == b.f && a.node > b.node);
        }
    };
    // Slots by 64-bit key, open addressing: no allocation per key, and clearing costs
    // nothing. A slot stays where it is until the table grows.
    template <class Slot> class SlotTable {
    public:
        Slot& operator[](std::uint64_t key);
        void clear();

    private:
        struct Entry {
            std::uint64_t key = 0;
            std::uint32_t generation = 0; // in use when it is the table's
            Slot slot {};
        };
        void Grow();

        std::vector<Entry> m_entries;
        std::size_t m_used = 0;
        std::uint32_t m_generation = 1;
    };
    // A link leaving a crossing, with what has been read of it so far. What it says of the
    // map outlives the segment; the estimate is the segment's own.
    struct Exit {
        int mesh = 0, link = 0, node = 0, kind = 0;
        bool walked = false, readable = false;
        int main = -1; // 1 a main road, 0 not, -1 not asked yet
        int pass = -1; // traffic code away from node; -1 not asked yet
        int far = 0; // node at the other end
        double lat = 0, lon = 0; // the far end
        GeoLatitude reduced {}; // of the far end
        double length = 0;
        int first = -1, last = -1; // headings of the walk's end steps
        double estimate = 0;
        std::uint32_t estimated = 0; // the segment whose estimate it holds; 0 none
        int farCrossing = -1; // index in m_crossingList of its far end; -1 not known yet
    };
    // One way along a link, from node to far, as walked before.
    struct LinkWay {
        int node = 0, far = 0;
        double lat = 0, lon = 0; // the far end
        GeoLatitude reduced {};
        double length = 0;
        int first = -1, last = -1;
    };
    struct WalkedLink {
        LinkWay ways[2];
    };
    // Where an exit's walk ends in this segment, and what it costs to get there.
    struct Step {
        int far = 0;
        double lat = 0, lon = 0, length = 0, estimate = 0;
        int first = -1, last = -1;
    };
    // A node's links, as exits in m_exits.
    struct Crossing {
        bool read = false;
        std::uint32_t failed = 0; // the segment that could not read it: it is tried again later
        std::size_t begin = 0;
        int count = 0;
        int own = 0; // exits in the node's own mesh, listed first
        std::uint32_t statesSegment = 0; // the segment whose states start at states
        int states = -1; // the first of them in m_slots
        double least = 0; // the cheapest arrival of that segment
    };
    void BeginPass();
    int RunSegment(double startLat, double startLon, double goalLat, double goalLon, SegmentMode mode);
    void UseHighwayFor(double fromLat, double fromLon, double toLat, double toLon);
    double MainRoadRadius(int goalMesh);
    double DominanceMargin() const;
    bool Dominated(double cost, const Crossing& at) const;
    bool SnapToRoad(double lat, double lon, double& snappedLat, double& snappedLon);
    bool Project(LinkPlace& place);
    bool SetUpGoal(double lat, double lon, SegmentMode mode, Goal& goal);
    bool SetUpStart(double lat, double lon, const Goal& goal, StartLink& start);
    void PushStart(double lat, double lon, int mesh, int node, int link, const Goal& goal);
    void StartInsideLink(const Goal& goal, const StartLink& start);
    void AddStartStretch(const Goal& goal, const StartLink& start, int node, StartStretch stretch);
    int MainLoop(const Goal& goal, double mainRoadRadius);
    void Expand(int at, const Goal& goal, double mainRoadRadius);
    void KeepCrossingsFresh();
    const Crossing& CrossingAt(int at);
    int Admit(const SearchNode& node, int state);
    int FarCrossing(Exit& exit);
    void ChooseExits(const Crossing& crossing, int arriving, std::vector<std::size_t>& chosen) const;
    bool IsMain(Exit& exit);
    bool WalkExit(Exit& exit);
    static void Take(Exit& exit, const LinkWay& way);
    bool StepAlong(Exit& exit, const Goal& goal, Step& step);
    bool TimeUp() const;
    int CrossingId(int mesh, int node);
    int StateOf(const SearchNode& node, int crossing);
    int PushOpen(const SearchNode& node, int state);
    Candidate& CandidateAt(int index) { return m_candidates[static_cast<std::size_t>(index)]; }
    const SearchNode& NodeAt(int index) const { return m_candidates[static_cast<std::size_t>(index)].node; }
    StateSlot& SlotAt(int state) { return m_slots[static_cast<std::size_t>(state)]; }
    Crossing& CrossingOf(int id) { return m_crossingList[static_cast<std::size_t>(id)]; }
    std::vector<int> PathTo(int index) const;
    void TurnPath(int at, std::vector<int>& meshes, std::vector<int>& nodes) const;
    bool TurnRegulated(int at, int mesh, int node, bool& pathRead);
    bool ReadLink(
        int mesh, int link, int node, std::vector<double>& lats, std::vector<double>& lons, int& other);
    void BuildRoutePoints(int goalIndex, const Goal& goal, SegmentMode mode, double startLat, double startLon,
        double goalLat, double goalLon);
    void AddRouteLink(const SearchNode& c, const Goal& goal, int index);
    void AddCrossing(const SearchNode& c, const SearchNode* next);
    void LinkIdentity(int mesh, int link, int& kind, int& number, CString& name, CString& text);

    CString m_resultFile;
    CRoadNetwork* m_network = nullptr;
    std::vector<Candidate> m_candidates; // every candidate of the segment; parents stay valid
    std::vector<OpenEntry> m_open; // a heap on (cost plus estimate, insertion order)
    std::vector<StateSlot> m_slots; // by state
    CRoutePointList m_points;
    std::uint32_t m_startTick = 0;
    double m_routeCost = 0;
    std::array<int, 2> m_startNodes {}; // the start link's start and end nodes
    std::vector<StartStretch> m_startStretches;
    bool m_segmentHighway = false; // the segment may use expressways
    bool m_noRoadNear = false;
    // Scratch buffers of the expansion.
    std::vector<double> m_lats, m_lons;
    std::vector<int> m_pathMeshes, m_pathNodes;
    std::unique_ptr<CrossingLinks> m_crossing;
    // What the searches have read of the crossings they expanded, kept while the network's
    // map data stay the same: a search again near the last one reads no link twice.
    SlotTable<Index> m_crossings; // by mesh and node, into m_crossingList
    std::vector<Crossing> m_crossingList;
    std::vector<Exit> m_exits;
    SlotTable<Index> m_walkedLinks; // by mesh and link, into m_walkedList
    std::vector<WalkedLink> m_walkedList;
    std::vector<double> m_steps; // scratch
    const CRoadNetwork* m_crossingsNetwork = nullptr;
    std::uint64_t m_crossingsData = 0; // the network's map data generation they were read from
    std::uint32_t m_segment = 0; // counts the passes searched
    bool m_pruned = false; // the last pass left a link out for the main-road rule
    double m_dominance = -1; // DominanceMargin of the pass
    std::vector<std::size_t> m_chosen;
};
