// The route search on small drawn maps: segment modes and the result file, snapping of the
// start and goal, the highway rule, turn penalties, states of one crossing, the time limit
// shared by the segments, one-way start links, and costs against a textbook Dijkstra on
// seeded grids.
#include "SearchMaps.h"

#include "EdgeList.h"
#include "tivclock.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

namespace {

using searchtest::Draw;
using searchtest::SearchMap;

// A ladder of two streets, squares of 25 m:
//   A---B---C
//   |   |   |
//   D---E---F
constexpr std::string_view kLadder = R"(A---B---C
|   |   |
D---E---F)";
constexpr std::string_view kLadderLinks = R"(
link A B
link B C
link D E
link E F
link A D
link B E
link C F
)";

int Search(SearchMap& m, CRouteSearch& search, mapgen::GeoPoint from, mapgen::GeoPoint to,
    CRouteSearch::SegmentMode mode)
{
    search.SetRoadNetwork(m.net.get());
    search.SetDataFolder(CString(m.maps.folder + u"\\RouteResult.txt"));
    return search.Search(from.lat, from.lon, to.lat, to.lon, mode);
}

std::vector<const CRoutePoint*> OfKind(const CRoutePointList& points, char kind)
{
    std::vector<const CRoutePoint*> found;
    for (const CRoutePoint& p : points.Points())
        if (p.kind == kind) found.push_back(&p);
    return found;
}

std::filesystem::path ResultFile(const SearchMap& m)
{
    return std::filesystem::path(m.maps.host) / "RouteResult.txt";
}

TEST(RouteSearchTest, ModesEndWithTheirPointAndOnlyTheLastWritesTheFile)
{
    auto m = Draw("search_modes", kLadder, 25, kLadderLinks);
    CRouteSearch search;
    std::filesystem::remove(ResultFile(*m));
    ASSERT_EQ(Search(*m, search, m->At("A"), m->At("C"), CRouteSearch::kFirst), 1);
    EXPECT_EQ(search.Points().Points().front().kind, routepoint::kStart);
    EXPECT_EQ(search.Points().Points().back().kind, routepoint::kVia);
    EXPECT_FALSE(std::filesystem::exists(ResultFile(*m))) << "a first segment writes no file";
    ASSERT_EQ(Search(*m, search, m->At("C"), m->At("F"), CRouteSearch::kLast), 1);
    EXPECT_EQ(OfKind(search.Points(), routepoint::kStart).size(), 1u);
    EXPECT_EQ(OfKind(search.Points(), routepoint::kVia).size(), 1u);

    ASSERT_EQ(Search(*m, search, m->At("A"), m->At("F"), CRouteSearch::kOnly), 1);
    const std::vector<CRoutePoint>& points = search.Points().Points();
    EXPECT_EQ(points.front().kind, routepoint::kStart);
    EXPECT_EQ(points.back().kind, routepoint::kEnd);
    EXPECT_TRUE(OfKind(search.Points(), routepoint::kVia).empty()) << "mode 0 starts afresh";
    CRoutePointList saved;
    ASSERT_EQ(saved.Load((m->maps.folder + u"\\RouteResult.txt").c_str()), 1);
    ASSERT_EQ(saved.GetSize(), search.Points().GetSize());
    for (int i = 0; i < saved.GetSize(); ++i) {
        EXPECT_EQ(saved.GetAt(i)->kind, search.Points().GetAt(i)->kind) << i;
        EXPECT_NEAR(saved.GetAt(i)->lat, search.Points().GetAt(i)->lat, 1e-6) << i;
    }
    // 200 m east and 50 m south on general roads, whichever way.
    EXPECT_NEAR(search.RouteCost(), 1.2 * 250, 1.5);
    // A crossing passed lists the links other than the arriving one.
    const std::vector<const CRoutePoint*> crossings = OfKind(search.Points(), routepoint::kNode);
    ASSERT_FALSE(crossings.empty());
    EXPECT_EQ(crossings.front()->roads, 3);
}

// What a search has read of the map is kept for the next one, but never past a change of
// the map data: the same drawing at twice the size, opened on the same network, has the same
// meshes, nodes and links with other lengths.
TEST(RouteSearchTest, KeptCrossingsFollowTheMapData)
{
    auto small = Draw("search_kept_small", kLadder, 25, kLadderLinks);
    auto large = Draw("search_kept_large", kLadder, 50, kLadderLinks);
    CRouteSearch search;
    ASSERT_EQ(Search(*small, search, small->At("A"), small->At("F"), CRouteSearch::kOnly), 1);
    EXPECT_NEAR(search.RouteCost(), 1.2 * 250, 1.5);

    roadtest::OpenAsEngine(*small->net, large->maps, roadtest::Source::Base);
    ASSERT_EQ(Search(*small, search, large->At("A"), large->At("F"), CRouteSearch::kOnly), 1);
    CRouteSearch fresh;
    ASSERT_EQ(Search(*large, fresh, large->At("A"), large->At("F"), CRouteSearch::kOnly), 1);
    EXPECT_NEAR(search.RouteCost(), 1.2 * 500, 3);
    EXPECT_EQ(search.RouteCost(), fresh.RouteCost());
    EXPECT_EQ(search.Points().GetSize(), fresh.Points().GetSize());

    // Released meshes are read again.
    ASSERT_EQ(small->net->KeepMeshesAround(nullptr, nullptr, nullptr, 0), 0);
    ASSERT_EQ(Search(*small, search, large->At("A"), large->At("F"), CRouteSearch::kOnly), 1);
    EXPECT_EQ(search.RouteCost(), fresh.RouteCost());
}

TEST(RouteSearchTest, FarStartOrGoalGivesNothingAtOnce)
{
    auto m = Draw("search_far", kLadder, 25, kLadderLinks);
    CRouteSearch search;
    EXPECT_EQ(Search(*m, search, m->Near("A", 0, 250), m->At("F"), CRouteSearch::kOnly), 0);
    EXPECT_EQ(search.CandidateCount(), 0u);
    EXPECT_EQ(search.Points().GetSize(), 0);
    EXPECT_EQ(Search(*m, search, m->At("A"), m->Near("F", 250, 0), CRouteSearch::kOnly), 0);
    EXPECT_EQ(search.CandidateCount(), 0u);
    // Within 200 m the point snaps to the road.
    EXPECT_EQ(Search(*m, search, m->Near("A", 0, 150), m->At("F"), CRouteSearch::kOnly), 1);
    CRoadNetwork none;
    CRouteSearch unset;
    EXPECT_EQ(unset.SetRoadNetwork(nullptr), 0);
    EXPECT_EQ(unset.Search(0, 0, 1, 1, CRouteSearch::kOnly), 0);
}

TEST(RouteSearchTest, ShortSegmentsNeverUseExpressways)
{
    // An expressway straight from A to B, a general road round by C.
    constexpr std::string_view drawing = R"(    C

A       B)";
    constexpr std::string_view links = R"(
link A B kind expressway
link A C
link C B
)";
    for (const double scale : { 300.0, 700.0 }) {
        auto m = Draw(scale < 500 ? "search_short" : "search_long", drawing, scale, links);
        CRouteSearch search;
        search.useHighway = 1;
        ASSERT_EQ(Search(*m, search, m->At("A"), m->At("B"), CRouteSearch::kOnly), 1) << scale;
        bool expressway = false;
        for (const CRoutePoint* p : OfKind(search.Points(), routepoint::kLink))
            expressway = expressway || p->roadKind < 2;
        EXPECT_EQ(expressway, scale > 500) << "A to B is " << 8 * scale << " m";
        search.useHighway = 0;
        ASSERT_EQ(Search(*m, search, m->At("A"), m->At("B"), CRouteSearch::kOnly), 1);
        for (const CRoutePoint* p : OfKind(search.Points(), routepoint::kLink))
            EXPECT_GE(p->roadKind, 2);
        VariantBool highway = kVariantFalse;
        m->net->GetUseHighway(&highway);
        EXPECT_EQ(highway, kVariantTrue) << "the network's flag is put back";
    }
}

TEST(RouteSearchTest, GoalSnapsToANodeOrInsideItsLink)
{
    auto m = Draw("search_goal", kLadder, 25, kLadderLinks);
    CRouteSearch search;
    // Within 1 m of F: the goal is the node, reached by any link.
    ASSERT_EQ(Search(*m, search, m->At("A"), m->Near("F", -0.5, 0), CRouteSearch::kOnly), 1);
    const CRoutePoint& last = search.Points().Points().end()[-2];
    EXPECT_LT(GeoDistance(last.lat, last.lon, m->At("F").lat, m->At("F").lon), 1.0) << "the map's F";
    // Half way along E-F, 3 m off the road: the route ends at the foot on the link.
    const mapgen::GeoPoint goal = m->Near("E", 50, 3);
    ASSERT_EQ(Search(*m, search, m->At("A"), goal, CRouteSearch::kOnly), 1);
    const CRoutePoint& foot = search.Points().Points().end()[-2];
    EXPECT_EQ(foot.kind, routepoint::kShapePoint);
    EXPECT_NEAR(GeoDistance(foot.lat, foot.lon, goal.lat, goal.lon), 3, 0.2);
    EXPECT_GT(GeoDistance(foot.lat, foot.lon, m->At("F").lat, m->At("F").lon), 40);
    // Start and goal on one link, the goal behind the start: straight back along it.
    ASSERT_EQ(Search(*m, search, m->Near("A", 80, 0), m->Near("A", 20, 0), CRouteSearch::kOnly), 1);
    EXPECT_NEAR(search.RouteCost(), 1.2 * 60, 0.5);
    ASSERT_EQ(Search(*m, search, m->Near("A", 20, 0), m->Near("A", 80, 0), CRouteSearch::kOnly), 1);
    EXPECT_NEAR(search.RouteCost(), 1.2 * 60, 0.5);
    ASSERT_EQ(Search(*m, search, m->Near("A", 50, 0), m->Near("A", 50, 0), CRouteSearch::kOnly), 1);
    EXPECT_NEAR(search.RouteCost(), 0, 1e-9) << "start and goal at one place";
}

TEST(RouteSearchTest, TurnPenaltiesByAngle)
{
    struct Row {
        int arrival, departure, links;
        double expected;
    } const rows[] = {
        { 10000, 5501, 3, 0 }, // 44.99 degrees left: no turn
        { 10000, 5500, 3, 7 }, // 45 degrees left
        { 10000, 1000, 3, 7 }, // 90 degrees left
        { 10000, 28000, 3, 11 }, // a U-turn counts as right
        { 10000, 14500, 3, 11 }, // 45 degrees right
        { 10000, 14499, 3, 0 }, // 44.99 degrees right
        { 10000, 19000, 1, 0 }, // one way on: no penalty
        { -1, 19000, 3, 0 }, // no arrival heading
    };
    for (const Row& row : rows)
        EXPECT_EQ(CRouteSearch::TurnPenalty(row.arrival, row.departure, row.links, 7, 11), row.expected)
            << row.arrival << " " << row.departure;
}

TEST(RouteSearchTest, OneStateKeepsTheCheaperCandidate)
{
    CRouteSearch search;
    SearchNode node;
    node.mesh = 533945;
    node.node = 7;
    node.heading = 9000;
    const auto with = [&](double cost, int heading) {
        SearchNode n = node;
        n.cost = cost;
        n.heading = heading;
        return search.AddCandidate(n);
    };
    EXPECT_GE(with(10, 9000), 0);
    EXPECT_EQ(with(12, 9000), -1) << "dearer, same state";
    EXPECT_EQ(with(10, 9000), -1) << "equal: the earlier stays";
    EXPECT_GE(with(8, 9000), 0) << "cheaper replaces it";
    EXPECT_GE(with(20, 27000), 0) << "another heading is another state";
}

TEST(RouteSearchTest, PenaltiesAtCrossingsOfSeveralLinks)
{
    // A T of 25 m squares: A-B-C straight on, B-D a side street.
    auto m = Draw("search_turns", "A---B---C\n\n    D", 25, "link A B\nlink B C\nlink B D\n");
    CRouteSearch search;
    search.leftTurnPenalty = 7;
    search.rightTurnPenalty = 11;
    struct Row {
        const char *from, *to;
        double metres;
    } const rows[] = {
        { "A", "C", 200 }, // straight on at B
        { "A", "D", 150 + 11 }, // right at B
        { "D", "A", 150 + 7 }, // left at B
        { "C", "D", 150 + 7 }, // left at B
    };
    for (const Row& row : rows) {
        ASSERT_EQ(Search(*m, search, m->At(row.from), m->At(row.to), CRouteSearch::kOnly), 1) << row.from;
        EXPECT_NEAR(search.RouteCost(), 1.2 * row.metres, 1.5) << row.from << " to " << row.to;
    }
}

TEST(RouteSearchTest, TimeLimitCoversAllSegments)
{
    auto m = Draw("search_time", kLadder, 25, kLadderLinks);
    tiv::UseVirtualClock(0);
    CRouteSearch search;
    EXPECT_EQ(Search(*m, search, m->At("A"), m->At("C"), CRouteSearch::kFirst), 1);
    tiv::AdvanceVirtualClock(CRouteSearch::kTimeLimit);
    EXPECT_EQ(Search(*m, search, m->At("C"), m->At("E"), CRouteSearch::kMiddle), 1);
    tiv::AdvanceVirtualClock(1);
    EXPECT_EQ(Search(*m, search, m->At("E"), m->At("F"), CRouteSearch::kLast), 0);
    EXPECT_EQ(Search(*m, search, m->At("A"), m->At("F"), CRouteSearch::kOnly), 1)
        << "a new route restarts it";
    tiv::UseRealClock();
}

TEST(RouteSearchTest, OneWayStartLinkWithoutRegulations)
{
    // A one-way street from A to B and nothing else: walking back needs regulations off.
    auto m = Draw("search_oneway", "A---B", 25, "link A B traffic 1\n");
    CRouteSearch search;
    EXPECT_EQ(Search(*m, search, m->Near("A", 60, 0), m->Near("A", 20, 0), CRouteSearch::kOnly), 0);
    search.useRegulations = 0;
    EXPECT_EQ(Search(*m, search, m->Near("A", 60, 0), m->Near("A", 20, 0), CRouteSearch::kOnly), 1);
    search.useRegulations = 1;
    EXPECT_EQ(Search(*m, search, m->Near("A", 20, 0), m->Near("A", 60, 0), CRouteSearch::kOnly), 1);
}

TEST(RouteSearchTest, TheFirstLinkOfAMeshIsRouted)
{
    auto m = Draw("search_link0", kLadder, 25, kLadderLinks);
    const auto [code, unused] = maptest::NodePlace(m->maps, "A");
    const int mesh = roadtest::LoadedMesh(*m->net, code);
    const CMeshDatabase& db = m->net->Database();
    int zero = -1;
    for (int l = 0; l < db.GetLinkCount(mesh); ++l)
        if (db.GetLinkId(mesh, l) == 0) zero = l;
    ASSERT_GE(zero, 0) << "the base map numbers its links from 0";
    const std::string from = roadtest::IdOf(m->maps, code, db.GetLinkStartNode(mesh, zero));
    const std::string to = roadtest::IdOf(m->maps, code, db.GetLinkEndNode(mesh, zero));
    CRouteSearch search;
    ASSERT_EQ(Search(*m, search, m->At(from), m->At(to), CRouteSearch::kOnly), 1);
    const std::vector<const CRoutePoint*> links = OfKind(search.Points(), routepoint::kLink);
    ASSERT_EQ(links.size(), 1u) << from << " to " << to;
    EXPECT_EQ(links[0]->link, 0);
    EXPECT_EQ(links[0]->count, 2);
    EXPECT_EQ(OfKind(search.Points(), routepoint::kShapePoint).size(), 2u);
}

// Degrees put on the base map's grid (steps of 30 and 45 map units from the mesh's south-west
// corner), so that the maps and the edge list hold one geometry.
double OnGrid(double degrees, long long meshUnits, long long step)
{
    const long long units = std::llround(degrees * 3600000.0);
    const long long corner = units / meshUnits * meshUnits;
    return static_cast<double>(corner + std::llround(static_cast<double>(units - corner) / step) * step)
        / 3600000.0;
}

void SnapToMapUnits(mapgen::MapDescription& d)
{
    const auto snap = [](mapgen::GeoPoint& p) {
        p.lat = OnGrid(p.lat, 300000, 30);
        p.lon = OnGrid(p.lon, 450000, 45);
    };
    for (mapgen::NodeItem& n : d.nodes)
        snap(n.at);
    for (mapgen::LinkItem& l : d.links)
        for (mapgen::GeoPoint& p : l.via)
            snap(p);
}

TEST(RouteSearchTest, CostsMatchDijkstraOnSeededGrids)
{
    const std::uint32_t seed = tiv::test::Seed();
    const std::string text = "origin 35.6930 139.6950\n"
                             "grid seed "
        + std::to_string(seed)
        + " size 14x12 spacing 80 jitter 0.3 shape 3 main 0 oneway 0 footpath 0 crosswalk 0 stairs 0 "
          "notguided 0 names 0 turns 0\n"
          "node island1 @3000,3000\nnode island2 @3100,3000\nlink island1 island2\n";
    maptest::GeneratedMaps g;
    g.folder = u"\\flashdisk\\generated\\search_oracle";
    g.host = DevicePathToHost(g.folder);
    std::string error;
    ASSERT_TRUE(mapgen::ParseDescription(text, g.description, error, seed)) << error;
    SnapToMapUnits(g.description);
    ASSERT_TRUE(mapgen::GenerateMaps(g.description, g.host, {}, g.plan, error)) << error;
    SearchMap m;
    m.maps = g;
    // The walker network keeps the kinds of the edge list (the base map folds walkways into
    // general roads).
    roadtest::OpenAsEngine(*m.net, m.maps, roadtest::Source::Walker);

    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
        boost::property<boost::edge_weight_t, double>>;
    Graph graph(g.description.nodes.size());
    for (const mapgen::Edge& e : mapgen::MakeEdges(g.description))
        boost::add_edge(static_cast<std::size_t>(e.from), static_cast<std::size_t>(e.to),
            CRouteSearch::CostFactor(e.roadClass) * e.length, graph);
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, g.description.nodes.size() - 1);
    CRouteSearch search;
    search.useRegulations = 0;
    int found = 0;
    for (int pair = 0; pair < 40; ++pair) {
        const std::size_t a = pick(random), b = pick(random);
        if (a == b) continue;
        std::vector<double> distance(boost::num_vertices(graph));
        boost::dijkstra_shortest_paths(graph, a, boost::distance_map(distance.data()));
        const mapgen::GeoPoint from = g.description.nodes[a].at, to = g.description.nodes[b].at;
        const int result = Search(m, search, from, to, CRouteSearch::kOnly);
        const bool reachable = distance[b] < std::numeric_limits<double>::max() / 2;
        ASSERT_EQ(result, reachable ? 1 : 0)
            << g.description.nodes[a].id << " to " << g.description.nodes[b].id;
        if (!reachable) continue;
        ++found;
        EXPECT_NEAR(search.RouteCost(), distance[b], distance[b] * 1e-9)
            << g.description.nodes[a].id << " to " << g.description.nodes[b].id;
    }
    EXPECT_GT(found, 20);
}

} // namespace

namespace {

TEST(RouteSearchTest, FarFromTheGoalOnlyMainRoadsAreTaken)
{
    // S to G: a straight street of 1500 m, or the main road round by M1 and M2 (2300 m).
    constexpr std::string_view links = R"(
node S @0,0
node X @750,0
node G @1500,0
node M1 @0,400
node M2 @1500,400
link S X
link X G
link S M1 kind national route 1 name "本通り"
link M1 M2 kind national route 1 name "本通り"
link M2 G kind national route 1 name "本通り"
)";
    // 400 named crossings 2 km away in the goal's mesh bring the main-road radius to about 980 m.
    constexpr std::string_view names = "origin 35.71103 139.71712\n"
                                       "grid seed 1 size 20x20 spacing 20 main 0 oneway 0 names 1 turns 0\n";
    for (const bool dense : { false, true }) {
        auto m = Draw(dense ? "search_prune_dense" : "search_prune", "", 1,
            std::string(links) + (dense ? std::string(names) : std::string()));
        int density = 0;
        const auto [code, unused] = maptest::NodePlace(m->maps, "G");
        m->net->GetMeshDensity(code, &density);
        EXPECT_EQ(density >= 400, dense);
        CRouteSearch search;
        ASSERT_EQ(Search(*m, search, m->At("S"), m->At("G"), CRouteSearch::kOnly), 1);
        EXPECT_NEAR(search.RouteCost(), dense ? 1.1 * 2300 : 1.2 * 1500, 5)
            << (dense ? "pruned" : "not pruned");
        // From within the radius every road is taken again.
        ASSERT_EQ(Search(*m, search, m->At("X"), m->At("G"), CRouteSearch::kOnly), 1);
        EXPECT_NEAR(search.RouteCost(), 1.2 * 750, 5);
    }
}

} // namespace

namespace {

TEST(RouteSearchTest, WithNoRouteOnMainRoadsEveryRoadIsTaken)
{
    // G lies off the main road, 1500 m from M1 where the only street to it leaves: main roads
    // alone end at M2.
    constexpr std::string_view links = R"(
node S @0,0
node M1 @0,1000
node M2 @-1500,1000
node X @750,1000
node G @1500,1000
link S M1 kind national route 1 name "本通り"
link M1 M2 kind national route 1 name "本通り"
link M1 X
link X G
origin 35.71103 139.71712
grid seed 1 size 20x20 spacing 20 main 0 oneway 0 names 1 turns 0
)";
    auto m = Draw("search_fallback", "", 1, links);
    const auto place = [&](const std::string& id) {
        const auto [code, number] = maptest::NodePlace(m->maps, id);
        return CRouteSearch::NodePlace { m->At(id).lat, m->At(id).lon, code, number };
    };
    CRouteSearch search;
    search.SetRoadNetwork(m->net.get());
    std::vector<CRouteSearch::NodePlace> path;
    EXPECT_EQ(search.SearchBetween(place("S"), place("G"), true, path), -1) << "main roads only";
    EXPECT_NEAR(search.SearchBetween(place("S"), place("G"), false, path), 1.1 * 1000 + 1.2 * 1500, 5);
    ASSERT_EQ(Search(*m, search, m->At("S"), m->At("G"), CRouteSearch::kOnly), 1);
    EXPECT_NEAR(search.RouteCost(), 1.1 * 1000 + 1.2 * 1500, 5);
    EXPECT_EQ(OfKind(search.Points(), 'E').size(), 1u);
}

} // namespace

namespace {

// Without turn regulations, an arrival at a crossing dearer than the cheapest by more than a
// turn penalty is passed over. With no turn regulation in the map, the search that keeps
// every arrival (regulations on) must find the same costs.
TEST(RouteSearchTest, PassingOverDearerArrivalsKeepsTheCost)
{
    const std::uint32_t seed = tiv::test::Seed();
    auto m = std::make_unique<SearchMap>();
    m->maps = maptest::Generate("search_dominance",
        "origin 35.6930 139.6950\ngrid seed " + std::to_string(seed)
            + " size 12x10 spacing 60 jitter 0.3 shape 3 main 0 oneway 0 footpath 0.2 crosswalk 0.1 "
              "notguided 0.2 turns 0\n",
        {}, seed);
    roadtest::OpenAsEngine(*m->net, m->maps, roadtest::Source::Walker);
    const auto& nodes = m->maps.description.nodes;
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, nodes.size() - 1);
    for (const auto& [left, right] : { std::pair { 0.0, 0.0 }, { 15.0, 25.0 }, { 40.0, -10.0 } }) {
        CRouteSearch passing, keeping;
        passing.useRegulations = 0;
        keeping.useRegulations = 1;
        for (CRouteSearch* s : { &passing, &keeping }) {
            s->leftTurnPenalty = left;
            s->rightTurnPenalty = right;
        }
        for (int pair = 0; pair < 20; ++pair) {
            const mapgen::GeoPoint from = nodes[pick(random)].at, to = nodes[pick(random)].at;
            const int found = Search(*m, keeping, from, to, CRouteSearch::kOnly);
            ASSERT_EQ(Search(*m, passing, from, to, CRouteSearch::kOnly), found);
            if (found == 1) {
                EXPECT_NEAR(passing.RouteCost(), keeping.RouteCost(), 1e-9 * keeping.RouteCost())
                    << "penalties " << left << ", " << right << ", pair " << pair;
            }
        }
    }
}

} // namespace
