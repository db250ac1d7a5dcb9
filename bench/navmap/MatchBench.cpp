// Map matching along a walk of 10,000 positions through the benchmark city, every mesh
// loaded first, heading weighed (mode 2): with the cache of links around matched places
// (radius 30, as the engine sets it) and with a radius too large for the cache (400 m).
//
// The peer does the same candidate rule over a Boost.Geometry R-tree of the same segments in
// a plane of metres: the segments in the square of the radius (2 % wider, for the plane's
// scale across the city), nearest first, each projected and measured as the engine
// measures it, within the radius and less than 45 degrees off the heading, the best score
// taken (the first in mesh, link and segment order among equals), until the plane's
// distance (less 2 %) exceeds the radius or the best score. Before timing, the engine's match must equal the
// peer's at every position. The counter over_peer is the engine's time over the peer's on the same positions,
// timed in turn. One iteration is one position.
//
// Route following along a loaded route has no peer: its time is shown alone.
#include "BenchCity.h"
#include "Geodesy.h"
#include "RoadNetwork.h"

#include "tivbench.h"
#include "winfile.h"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

constexpr int kWalkLength = 10000;
constexpr double kStep = 1.2; // metres between positions: 20 ms samples, a brisk walk
constexpr int kRoutePositions = 2000;
constexpr int kMatchSlot = 100;
constexpr int kHeadingMode = 2;

struct Walk {
    std::vector<double> lats, lons, headings;
};

// A walk from the city's middle that turns at random now and then and keeps off its edges.
Walk MakeWalk(const navbench::City& city)
{
    Walk walk;
    std::mt19937 random(navbench::Seed());
    std::uniform_real_distribution<double> turn(0, 360);
    const double midLat = (city.south + city.north) / 2, midLon = (city.west + city.east) / 2;
    const double mLat = GeoDistance(midLat - 0.1, midLon, midLat + 0.1, midLon) / 0.2;
    const double mLon = GeoDistance(midLat, midLon - 0.1, midLat, midLon + 0.1) / 0.2;
    double lat = midLat, lon = midLon, heading = turn(random);
    for (int i = 0; i < kWalkLength; ++i) {
        if (i % 80 == 0) heading = turn(random);
        const double a = heading * M_PI / 180;
        const double nextLat = lat + kStep * std::cos(a) / mLat, nextLon = lon + kStep * std::sin(a) / mLon;
        if (nextLat < city.south || nextLat > city.north || nextLon < city.west || nextLon > city.east)
            heading = std::fmod(heading + 180, 360);
        else
            lat = nextLat, lon = nextLon;
        walk.lats.push_back(lat);
        walk.lons.push_back(lon);
        walk.headings.push_back(heading);
    }
    return walk;
}

// A route along the first positions of the walk: a route link every 50 positions, a shape
// point every 10.
std::u16string WriteRoute(const navbench::City& city, const Walk& walk)
{
    CRoutePointList route;
    const std::u16string none;
    route.AddStart(walk.lats[0], walk.lons[0]);
    for (int i = 0; i + 10 < kRoutePositions; i += 10) {
        if (i % 50 == 0) {
            if (i > 0) route.AddNode(walk.lats[i], walk.lons[i], 533946, i, 3, none, none);
            route.AddLink(walk.lats[i], walk.lons[i], 533946, i, 6, 0, 5, -1, none, none);
            route.AddShapePoint(walk.lats[i], walk.lons[i], 533946, i, 6, 0, 0, 5, -1, none, none);
        }
        route.AddShapePoint(walk.lats[i + 10], walk.lons[i + 10], 533946, i, 6, 1, 0, 5, -1, none, none);
    }
    route.AddEnd(walk.lats[kRoutePositions - 1], walk.lons[kRoutePositions - 1]);
    const std::u16string path = city.folder + u"\\RouteResult.txt";
    route.Save(path.c_str());
    return path;
}

// The network on the city's base map with every mesh of the city loaded.
void OpenCity(CRoadNetwork& net, const navbench::City& city)
{
    net.OpenMrdData(CString(city.folder + u"\\routedata\\MRD"), 33);
    net.LoadMeshesInArea(0, city.north, city.south, city.east, city.west);
}

// --- The peer ---

using Point = bg::model::point<double, 2, bg::cs::cartesian>; // metres east and north
using Box = bg::model::box<Point>;
using Entry = std::pair<Box, std::size_t>;

// A plane of metres around the city's middle.
struct Plane {
    double lat, lon, mLat, mLon; // the middle, metres per degree

    explicit Plane(const navbench::City& city)
        : lat((city.south + city.north) / 2)
        , lon((city.west + city.east) / 2)
        , mLat(GeoDistance(lat - 0.1, lon, lat + 0.1, lon) / 0.2)
        , mLon(GeoDistance(lat, lon - 0.1, lat, lon + 0.1) / 0.2)
    {
    }
    Point At(double pointLat, double pointLon) const
    {
        return Point((pointLon - lon) * mLon, (pointLat - lat) * mLat);
    }
};

struct Segment {
    int mesh, meshCode, linkNo, link, k;
    double latA, lonA, latB, lonB;
};

struct Match {
    bool found = false;
    int meshCode = -1, linkNo = -1;
    double lat = 0, lon = 0;

    bool operator==(const Match&) const = default;
};

class PeerMatcher {
public:
    PeerMatcher(const CMeshDatabase& db, const Plane& plane)
        : m_plane(plane)
    {
        std::vector<Entry> entries;
        for (int mesh = 0; mesh < db.GetMeshCount(); ++mesh)
            for (int link = 0; link < db.GetLinkCount(mesh); ++link)
                for (int k = 0; k + 1 < db.GetLinkPointCount(mesh, link); ++k) {
                    const Segment s { mesh, db.GetMeshCode(mesh), db.GetLinkId(mesh, link), link, k,
                        db.GetLinkPointLatitude(mesh, link, k), db.GetLinkPointLongitude(mesh, link, k),
                        db.GetLinkPointLatitude(mesh, link, k + 1),
                        db.GetLinkPointLongitude(mesh, link, k + 1) };
                    const Point a = plane.At(s.latA, s.lonA), b = plane.At(s.latB, s.lonB);
                    entries.emplace_back(
                        Box(Point(std::min(a.get<0>(), b.get<0>()), std::min(a.get<1>(), b.get<1>())),
                            Point(std::max(a.get<0>(), b.get<0>()), std::max(a.get<1>(), b.get<1>()))),
                        m_segments.size());
                    m_segments.push_back(s);
                }
        m_tree = std::make_unique<bgi::rtree<Entry, bgi::rstar<16>>>(entries.begin(), entries.end());
    }

    // Heading in degrees, as the engine takes it.
    Match Run(double lat, double lon, double heading, double radius)
    {
        double h = std::fmod(heading, 360.0);
        if (h < 0) h += 360.0;
        if (h >= 360.0) h = 0.0;
        const int hd = static_cast<int>(h * 100);
        const Point at = m_plane.At(lat, lon);
        Match best;
        double bestScore = 0, limit = radius;
        std::tuple<int, int, int> bestKey {};
        const double half = 1.02 * radius;
        m_found.clear();
        m_tree->query(bgi::intersects(Box(Point(at.get<0>() - half, at.get<1>() - half),
                          Point(at.get<0>() + half, at.get<1>() + half))),
            std::back_inserter(m_found));
        m_near.clear();
        for (const Entry& e : m_found)
            m_near.emplace_back(bg::distance(at, e.first), e.second);
        std::sort(m_near.begin(), m_near.end());
        for (const auto& [planar, index] : m_near) {
            if (0.98 * planar > limit) break;
            const Segment& s = m_segments[index];
            double footLat = 0, footLon = 0;
            ProjectOnSegment(s.latA, s.lonA, s.latB, s.lonB, lat, lon, &footLat, &footLon);
            const double d = GeoDistance(lat, lon, footLat, footLon);
            if (!(d <= radius)) continue;
            int gap = ((36000 - hd) + GeoDirection(s.latA, s.lonA, s.latB, s.lonB)) % 18000;
            if (gap > 9000) gap = 18000 - gap;
            if (gap >= 4500) continue;
            const double score = d + gap * radius / 18000;
            const std::tuple<int, int, int> key { s.mesh, s.link, s.k };
            if (best.found && (score > bestScore || (score == bestScore && key > bestKey))) continue;
            best = { true, s.meshCode, s.linkNo, footLat, footLon };
            bestScore = score;
            limit = std::min(radius, score);
            bestKey = key;
        }
        return best;
    }

private:
    Plane m_plane;
    std::vector<Segment> m_segments;
    std::unique_ptr<bgi::rtree<Entry, bgi::rstar<16>>> m_tree;
    std::vector<Entry> m_found;
    std::vector<std::pair<double, std::size_t>> m_near;
};

Match EngineMatch(CRoadNetwork& net, double lat, double lon, double heading)
{
    if (net.MatchPosition(kMatchSlot, lat, lon, heading, kHeadingMode) != 0) return {};
    const MatchSlot& s = net.MatchSlots()[static_cast<std::size_t>(net.FindMatchSlot(kMatchSlot))];
    return { true, s.meshCode, s.linkNo, s.lat, s.lon };
}

// The city with its walk, and the peer over its segments.
struct Setup {
    navbench::City city;
    Walk walk;
    std::unique_ptr<CRoadNetwork> net = std::make_unique<CRoadNetwork>();
    std::unique_ptr<PeerMatcher> peer;
    std::map<int, std::string> faults; // by radius: the first position where the two differ
};

Setup& SetupFor(int links)
{
    static std::map<int, Setup> setups;
    if (const auto it = setups.find(links); it != setups.end()) return it->second;
    Setup& s = setups[links];
    s.city = navbench::MakeCity(links);
    s.walk = MakeWalk(s.city);
    OpenCity(*s.net, s.city);
    s.peer = std::make_unique<PeerMatcher>(s.net->Database(), Plane(s.city));
    return s;
}

// Every position matched alike by both, on a network of its own so that the timed one
// starts with an empty cache.
const std::string& Check(Setup& s, int radius)
{
    if (const auto it = s.faults.find(radius); it != s.faults.end()) return it->second;
    std::string& fault = s.faults[radius];
    CRoadNetwork net;
    OpenCity(net, s.city);
    net.SetMatchRadius(radius);
    // The test command's run checks the first positions only.
    const int positions = tiv::bench::Smoke() ? 500 : kWalkLength;
    for (int i = 0; i < positions; ++i) {
        const double lat = s.walk.lats[i], lon = s.walk.lons[i], heading = s.walk.headings[i];
        if (EngineMatch(net, lat, lon, heading) == s.peer->Run(lat, lon, heading, radius)) continue;
        fault = "position " + std::to_string(i) + ": the engine's match differs from the peer's";
        break;
    }
    return fault;
}

using navbench::Clock;
using navbench::Seconds;

void MatchBesidePeer(benchmark::State& state, int radius)
{
    Setup& s = SetupFor(static_cast<int>(state.range(0)));
    if (const std::string& fault = Check(s, radius); !fault.empty())
        return state.SkipWithError(fault.c_str());
    CRoadNetwork net;
    OpenCity(net, s.city);
    net.SetMatchRadius(radius);
    double engine = 0, peer = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const double lat = s.walk.lats[i], lon = s.walk.lons[i], heading = s.walk.headings[i];
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(net.MatchPosition(kMatchSlot, lat, lon, heading, kHeadingMode));
        const double own = Seconds(start);
        engine += own;
        state.SetIterationTime(own);
        const Clock::time_point peerStart = Clock::now();
        benchmark::DoNotOptimize(s.peer->Run(lat, lon, heading, radius));
        peer += Seconds(peerStart);
        i = (i + 1) % kWalkLength;
    }
    state.counters["over_peer"] = engine / peer;
    state.counters["sets"] = static_cast<double>(net.AreaLinkCache().size());
}

void FollowRoute(benchmark::State& state)
{
    Setup& s = SetupFor(static_cast<int>(state.range(0)));
    CRoadNetwork net;
    OpenCity(net, s.city);
    net.SetMatchRadius(30);
    net.SetRouteResultFile(CString(WriteRoute(s.city, s.walk)));
    net.SetUsePrevLink(kVariantTrue);
    net.SetPrevLinkRange(50);
    net.SetPrevLinkMargin(10);
    if (net.LoadRoute() != 0) return state.SkipWithError("the route does not load");
    std::size_t i = 0, onRoute = 0, count = 0;
    for (auto _ : state) {
        net.MatchPosition(kMatchSlot, s.walk.lats[i], s.walk.lons[i], s.walk.headings[i], kHeadingMode);
        onRoute += net.MatchSlots()[0].routeIndex >= 0;
        ++count;
        i = (i + 1) % static_cast<std::size_t>(kRoutePositions);
    }
    state.counters["onRoute"] = static_cast<double>(onRoute) / static_cast<double>(count);
}

const bool kMatchRegistered = [] {
    for (int links : { 50000, 200000, 400000 }) {
        if (tiv::bench::Smoke() && links > 50000) break;
        benchmark::RegisterBenchmark("MatchPositionCached", MatchBesidePeer, 30)
            ->Arg(links)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MatchPositionRadius400", MatchBesidePeer, 400)
            ->Arg(links)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MatchPositionFollowingRoute", FollowRoute)
            ->Arg(links)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
