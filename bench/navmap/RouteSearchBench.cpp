// Route search across the generated benchmark city (meshes preloaded), between crossings 2 to
// 5 km apart that lie on no mesh border.
//
// Equal work beside Boost Graph's A* (geodesic estimate, the path built) on the same graph
// and costs, read from the loaded meshes: the search alone between the two crossings with no
// turn penalties, no regulations and no main-road rule, where both solve the same problem.
// Before timing, every pair's cost must equal A*'s. Warm runs keep one search object, which
// has searched every pair once before timing and keeps what it has read of the crossings;
// cold runs make a new one per route, which reads the map afresh. The counter over_astar is
// the search's time over A*'s on the same pairs, timed in turn.
//
// Work no peer does is timed without a ratio: the engine's whole call (snapping both ends,
// route points and names, the result file written), and searches with the defaults (turn
// penalties, regulations and the main-road rule).
#include "BenchCity.h"
#include "Geodesy.h"
#include "RoadNetwork.h"
#include "RouteSearch.h"

#include "tivbench.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>

namespace {

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
    boost::property<boost::edge_weight_t, double>>;
using Vertex = Graph::vertex_descriptor;
using Place = CRouteSearch::NodePlace;

// The city opened as the engine opens it, its graph and the pairs to route.
struct RouteSetup {
    std::unique_ptr<CRoadNetwork> net = std::make_unique<CRoadNetwork>();
    navbench::City city;
    Graph graph;
    std::vector<Place> places; // per vertex
    std::vector<bool> border; // per vertex: a node with a twin across a mesh border
    std::vector<std::pair<Vertex, Vertex>> pairs;
    std::string fault; // why the pairs cannot be timed; empty when every cost agrees
};

std::uint64_t Key(int mesh, int node)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(mesh)) << 32)
        | static_cast<std::uint32_t>(node);
}

void BuildGraph(RouteSetup& s)
{
    const CMeshDatabase& db = s.net->Database();
    std::unordered_map<std::uint64_t, Vertex> vertices;
    const auto vertexOf = [&](int m, int node, double lat, double lon) {
        const int code = db.GetMeshCode(m);
        const std::uint64_t key = Key(code, node);
        if (const auto it = vertices.find(key); it != vertices.end()) return it->second;
        const Vertex v = boost::add_vertex(s.graph);
        s.places.push_back({ lat, lon, code, node });
        vertices[key] = v;
        // The node's twin across a mesh border is the same crossing.
        const int at = db.FindNode(m, node);
        const bool twin = at >= 0 && db.GetNodeNeighbourNode(m, at) != 0;
        s.border.push_back(twin);
        if (twin) vertices[Key(db.GetNodeNeighbourMesh(m, at), db.GetNodeNeighbourNode(m, at))] = v;
        return v;
    };
    for (int m = 0; m < db.GetMeshCount(); ++m)
        for (int l = 0; l < db.GetLinkCount(m); ++l) {
            const int n = db.GetLinkPointCount(m, l);
            if (n < 2) continue;
            double length = 0;
            for (int k = 0; k + 1 < n; ++k)
                length += GeoDistance(db.GetLinkPointLatitude(m, l, k), db.GetLinkPointLongitude(m, l, k),
                    db.GetLinkPointLatitude(m, l, k + 1), db.GetLinkPointLongitude(m, l, k + 1));
            const Vertex a = vertexOf(m, db.GetLinkStartNode(m, l), db.GetLinkPointLatitude(m, l, 0),
                db.GetLinkPointLongitude(m, l, 0));
            const Vertex b = vertexOf(m, db.GetLinkEndNode(m, l), db.GetLinkPointLatitude(m, l, n - 1),
                db.GetLinkPointLongitude(m, l, n - 1));
            boost::add_edge(a, b, CRouteSearch::CostFactor(db.GetLinkRoadClass(m, l)) * length, s.graph);
        }
}

struct Found { };

// A* goal test by exception, as Boost's visitors stop a search.
class StopAtGoal : public boost::default_astar_visitor {
public:
    explicit StopAtGoal(Vertex goal)
        : m_goal(goal)
    {
    }
    void examine_vertex(Vertex v, const Graph&)
    {
        if (v == m_goal) throw Found {};
    }

private:
    Vertex m_goal;
};

// A*'s cost from a to b, with its path built (b first).
struct AStarRun {
    std::vector<double> distance;
    std::vector<Vertex> predecessor;
    std::vector<Vertex> path;

    explicit AStarRun(const Graph& g)
        : distance(boost::num_vertices(g))
        , predecessor(boost::num_vertices(g))
    {
    }

    double Run(const RouteSetup& s, Vertex a, Vertex b)
    {
        const Place& goal = s.places[b];
        const auto estimate
            = [&](Vertex v) { return GeoDistance(s.places[v].lat, s.places[v].lon, goal.lat, goal.lon); };
        try {
            boost::astar_search(s.graph, a, estimate,
                boost::visitor(StopAtGoal(b))
                    .distance_map(distance.data())
                    .predecessor_map(predecessor.data()));
        } catch (const Found&) {
        }
        path.assign(1, b);
        for (Vertex v = b; v != a && predecessor[v] != v; v = predecessor[v])
            path.push_back(predecessor[v]);
        return distance[b];
    }
};

// Every pair's cost by the search alone must be A*'s.
void CheckCosts(RouteSetup& s)
{
    CRouteSearch search;
    search.SetRoadNetwork(s.net.get());
    search.useHighway = 0;
    search.useRegulations = 0;
    AStarRun astar(s.graph);
    std::vector<Place> path;
    for (const auto& [a, b] : s.pairs) {
        const double expected = astar.Run(s, a, b);
        const double cost = search.SearchBetween(s.places[a], s.places[b], false, path);
        if (!(std::abs(cost - expected) <= 1e-6 * expected)) {
            s.fault = "pair " + std::to_string(a) + " to " + std::to_string(b) + ": cost "
                + std::to_string(cost) + " where A* gives " + std::to_string(expected);
            return;
        }
    }
}

RouteSetup& RouteSetupFor(int links)
{
    static std::map<int, RouteSetup> setups;
    if (const auto it = setups.find(links); it != setups.end()) return it->second;
    RouteSetup& s = setups[links];
    s.city = navbench::MakeCity(links);
    s.net->OpenMrdData(CString(s.city.folder + u"\\routedata\\MRD"), 33);
    s.net->SetRouteResultFile(CString(s.city.folder + u"\\RouteResult.txt"));
    s.net->LoadMeshesInArea(0, s.city.north, s.city.south, s.city.east, s.city.west);
    BuildGraph(s);
    std::mt19937 random(navbench::Seed());
    std::uniform_int_distribution<std::size_t> pick(0, s.places.size() - 1);
    while (s.pairs.size() < 16) {
        const Vertex a = pick(random), b = pick(random);
        if (s.border[a] || s.border[b]) continue;
        const double d = GeoDistance(s.places[a].lat, s.places[a].lon, s.places[b].lat, s.places[b].lon);
        if (d >= 2000 && d <= 5000) s.pairs.push_back({ a, b });
    }
    CheckCosts(s);
    return s;
}

using navbench::Clock;
using navbench::Seconds;

std::unique_ptr<CRouteSearch> NewSearch(const RouteSetup& s, bool defaults)
{
    auto search = std::make_unique<CRouteSearch>();
    search->SetRoadNetwork(s.net.get());
    search->SetDataFolder(CString(s.city.folder + u"\\RouteResult.txt"));
    search->useHighway = 0;
    search->useRegulations = defaults ? 1 : 0;
    search->leftTurnPenalty = search->rightTurnPenalty = defaults ? 20.0 : 0.0;
    return search;
}

// The search alone, each route in turn with A* on the same pair.
void SearchItself(benchmark::State& state, bool cold)
{
    RouteSetup& s = RouteSetupFor(static_cast<int>(state.range(0)));
    if (!s.fault.empty()) return state.SkipWithError(s.fault.c_str());
    auto search = NewSearch(s, false);
    AStarRun astar(s.graph);
    std::vector<Place> path;
    if (!cold)
        for (const auto& [a, b] : s.pairs)
            search->SearchBetween(s.places[a], s.places[b], false, path);
    double engine = 0, peer = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            search = NewSearch(s, false);
            state.ResumeTiming();
        }
        const auto [a, b] = s.pairs[i];
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(search->SearchBetween(s.places[a], s.places[b], false, path));
        engine += Seconds(start);
        state.PauseTiming();
        const Clock::time_point peerStart = Clock::now();
        benchmark::DoNotOptimize(astar.Run(s, a, b));
        benchmark::DoNotOptimize(astar.path.data());
        peer += Seconds(peerStart);
        state.ResumeTiming();
        i = (i + 1) % s.pairs.size();
    }
    state.counters["over_astar"] = engine / peer;
    state.counters["candidates"] = static_cast<double>(search->CandidateCount());
}

// The engine's whole call; found is the share of routes found.
void WholeCall(benchmark::State& state, bool defaults, bool cold)
{
    RouteSetup& s = RouteSetupFor(static_cast<int>(state.range(0)));
    auto search = NewSearch(s, defaults);
    std::size_t i = 0, found = 0, routes = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            search = NewSearch(s, defaults);
            state.ResumeTiming();
        }
        const Place& from = s.places[s.pairs[i].first];
        const Place& to = s.places[s.pairs[i].second];
        found += static_cast<std::size_t>(
            search->Search(from.lat, from.lon, to.lat, to.lon, CRouteSearch::kOnly));
        ++routes;
        i = (i + 1) % s.pairs.size();
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(routes);
}

void BoostAStar(benchmark::State& state)
{
    RouteSetup& s = RouteSetupFor(static_cast<int>(state.range(0)));
    AStarRun astar(s.graph);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(astar.Run(s, s.pairs[i].first, s.pairs[i].second));
        i = (i + 1) % s.pairs.size();
    }
    state.counters["vertices"] = static_cast<double>(boost::num_vertices(s.graph));
}

const bool kRouteSearchRegistered = [] {
    for (int links : { 50000, 200000, 400000 }) {
        if (tiv::bench::Smoke() && links > 50000) break;
        benchmark::RegisterBenchmark("RouteSearchItself", SearchItself, false)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RouteSearchItselfCold", SearchItself, true)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BoostAStarWithPath", BoostAStar)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RouteSearchWholeCall", WholeCall, false, false)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RouteSearchDefaults", WholeCall, true, false)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RouteSearchDefaultsCold", WholeCall, true, true)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
