// Route search in mode 0 between crossings 2 to 5 km apart across the generated benchmark
// city (meshes preloaded): once with turn penalties 0, regulations off and no expressways
// (the settings of the test oracle), once with the design's defaults. Beside them, Boost
// Graph's Dijkstra and A* (geodesic estimate) on the same graph and costs, read from the
// loaded meshes; the search benchmarks report their time per route over A*'s, by the wall
// clock (with the result file written and flushed each time) and by processor time. The cold
// runs search each route with a new search object, which has read nothing of the map yet.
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
#include <ctime>
#include <memory>
#include <random>
#include <unordered_map>

namespace {

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
    boost::property<boost::edge_weight_t, double>>;
using Vertex = Graph::vertex_descriptor;

struct Place {
    double lat, lon;
    Vertex vertex;
};

// The city opened as the engine opens it, its graph and the pairs to route.
struct Setup {
    std::unique_ptr<CRoadNetwork> net = std::make_unique<CRoadNetwork>();
    navbench::City city;
    Graph graph;
    std::vector<double> lats, lons; // per vertex
    std::vector<std::pair<Place, Place>> pairs;
};

std::uint64_t Key(int mesh, int node)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(mesh)) << 32)
        | static_cast<std::uint32_t>(node);
}

void BuildGraph(Setup& s)
{
    const CMeshDatabase& db = s.net->Database();
    std::unordered_map<std::uint64_t, Vertex> vertices;
    const auto vertexOf = [&](int m, int node, double lat, double lon) {
        const int code = db.GetMeshCode(m);
        const std::uint64_t key = Key(code, node);
        if (const auto it = vertices.find(key); it != vertices.end()) return it->second;
        const Vertex v = boost::add_vertex(s.graph);
        s.lats.push_back(lat);
        s.lons.push_back(lon);
        vertices[key] = v;
        // The node's twin across a mesh border is the same crossing.
        const int at = db.FindNode(m, node);
        if (at >= 0 && db.GetNodeNeighbourNode(m, at) != 0)
            vertices[Key(db.GetNodeNeighbourMesh(m, at), db.GetNodeNeighbourNode(m, at))] = v;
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

Setup& SetupFor(int links)
{
    static std::map<int, Setup> setups;
    if (const auto it = setups.find(links); it != setups.end()) return it->second;
    Setup& s = setups[links];
    s.city = navbench::MakeCity(links);
    s.net->OpenMrdData(CString(s.city.folder + u"\\routedata\\MRD"), 33);
    s.net->SetRouteResultFile(CString(s.city.folder + u"\\RouteResult.txt"));
    s.net->LoadMeshesInArea(0, s.city.north, s.city.south, s.city.east, s.city.west);
    BuildGraph(s);
    std::mt19937 random(navbench::Seed());
    std::uniform_int_distribution<std::size_t> pick(0, s.lats.size() - 1);
    while (s.pairs.size() < 16) {
        const Vertex a = pick(random), b = pick(random);
        const double d = GeoDistance(s.lats[a], s.lons[a], s.lats[b], s.lons[b]);
        if (d >= 2000 && d <= 5000)
            s.pairs.push_back({ { s.lats[a], s.lons[a], a }, { s.lats[b], s.lons[b], b } });
    }
    return s;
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

double AStar(Setup& s, const std::pair<Place, Place>& pair, std::vector<double>& distance)
{
    const Place goal = pair.second;
    const auto estimate = [&](Vertex v) { return GeoDistance(s.lats[v], s.lons[v], goal.lat, goal.lon); };
    try {
        boost::astar_search(s.graph, pair.first.vertex, estimate,
            boost::visitor(StopAtGoal(goal.vertex)).distance_map(distance.data()));
    } catch (const Found&) {
    }
    return distance[goal.vertex];
}

// Wall-clock and processor seconds since a start.
struct Times {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();

    double WallSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double CpuSeconds() const { return static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

// Wall and processor seconds per route of A* over the pairs.
std::pair<double, double> AStarSeconds(Setup& s)
{
    std::vector<double> distance(boost::num_vertices(s.graph));
    const double n = static_cast<double>(s.pairs.size());
    const Times start;
    for (const auto& pair : s.pairs)
        benchmark::DoNotOptimize(AStar(s, pair, distance));
    return { start.WallSeconds() / n, start.CpuSeconds() / n };
}

void SetUp(CRouteSearch& search, const Setup& s, bool defaults)
{
    search.SetRoadNetwork(s.net.get());
    search.SetDataFolder(CString(s.city.folder + u"\\RouteResult.txt"));
    search.useHighway = 0;
    search.useRegulations = defaults ? 1 : 0;
    search.leftTurnPenalty = search.rightTurnPenalty = defaults ? 20.0 : 0.0;
}

void Search(benchmark::State& state, bool defaults, bool cold)
{
    Setup& s = SetupFor(static_cast<int>(state.range(0)));
    auto search = std::make_unique<CRouteSearch>();
    SetUp(*search, s, defaults);
    std::size_t i = 0, found = 0, routes = 0;
    const Times start;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            search = std::make_unique<CRouteSearch>();
            SetUp(*search, s, defaults);
            state.ResumeTiming();
        }
        const auto& [from, to] = s.pairs[i];
        found += static_cast<std::size_t>(
            search->Search(from.lat, from.lon, to.lat, to.lon, CRouteSearch::kOnly));
        ++routes;
        i = (i + 1) % s.pairs.size();
    }
    const double n = static_cast<double>(routes);
    const double wall = start.WallSeconds() / n, cpu = start.CpuSeconds() / n;
    if (found != routes) state.SkipWithError("a route was not found");
    const auto [astarWall, astarCpu] = AStarSeconds(s);
    state.counters["candidates"] = static_cast<double>(search->CandidateCount());
    state.counters["over_astar"] = wall / astarWall;
    state.counters["over_astar_cpu"] = cpu / astarCpu;
}

void BoostDijkstra(benchmark::State& state)
{
    Setup& s = SetupFor(static_cast<int>(state.range(0)));
    std::vector<double> distance(boost::num_vertices(s.graph));
    std::size_t i = 0;
    for (auto _ : state) {
        boost::dijkstra_shortest_paths(
            s.graph, s.pairs[i].first.vertex, boost::distance_map(distance.data()));
        benchmark::DoNotOptimize(distance[s.pairs[i].second.vertex]);
        i = (i + 1) % s.pairs.size();
    }
    state.counters["vertices"] = static_cast<double>(boost::num_vertices(s.graph));
}

void BoostAStar(benchmark::State& state)
{
    Setup& s = SetupFor(static_cast<int>(state.range(0)));
    std::vector<double> distance(boost::num_vertices(s.graph));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AStar(s, s.pairs[i], distance));
        i = (i + 1) % s.pairs.size();
    }
}

const bool kRouteSearchRegistered = [] {
    for (int links : { 50000, 200000 }) {
        if (tiv::bench::Smoke() && links > 50000) break;
        benchmark::RegisterBenchmark("RouteSearchOracleSettings", Search, false, false)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RouteSearchDefaults", Search, true, false)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RouteSearchDefaultsCold", Search, true, true)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BoostDijkstra", BoostDijkstra)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BoostAStar", BoostAStar)->Arg(links)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
