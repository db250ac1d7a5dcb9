// Map matching along a walk of 10,000 positions through the benchmark city, every mesh
// loaded first: ordinary matching with the cache of links around matched places (radius 30,
// as the engine sets it) and without it (radius 400), route following along a loaded route,
// and, as a reference figure, the nearest segment from a Boost.Geometry R-tree of the same
// segments. One iteration is one position.
#include "BenchCity.h"
#include "Geodesy.h"
#include "RoadNetwork.h"

#include "tivbench.h"
#include "winfile.h"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <random>
#include <vector>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

constexpr int kWalkLength = 10000;
constexpr double kStep = 1.2; // metres between positions: 20 ms samples, a brisk walk
constexpr int kRoutePositions = 2000;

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

void Match(benchmark::State& state, int radius, bool followRoute)
{
    const navbench::City& city = navbench::MakeCity(static_cast<int>(state.range(0)));
    const Walk walk = MakeWalk(city);
    CRoadNetwork net;
    OpenCity(net, city);
    net.SetMatchRadius(radius);
    int positions = kWalkLength;
    if (followRoute) {
        net.SetRouteResultFile(CString(WriteRoute(city, walk)));
        net.SetUsePrevLink(kVariantTrue);
        net.SetPrevLinkRange(50);
        net.SetPrevLinkMargin(10);
        if (net.LoadRoute() != 0) return state.SkipWithError("the route does not load");
        positions = kRoutePositions;
    }
    std::size_t i = 0, found = 0, onRoute = 0, count = 0;
    for (auto _ : state) {
        found += net.MatchPosition(100, walk.lats[i], walk.lons[i], walk.headings[i], 2) == 0;
        onRoute += net.MatchSlots()[0].routeIndex >= 0;
        ++count;
        i = (i + 1) % static_cast<std::size_t>(positions);
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(count);
    state.counters["sets"] = static_cast<double>(net.AreaLinkCache().size());
    if (followRoute) state.counters["onRoute"] = static_cast<double>(onRoute) / static_cast<double>(count);
}

using Point = bg::model::point<double, 2, bg::cs::cartesian>;
using Segment = bg::model::segment<Point>;

// The same segments in a plane of metres around the city's middle.
void RtreeNearest(benchmark::State& state)
{
    const navbench::City& city = navbench::MakeCity(static_cast<int>(state.range(0)));
    const Walk walk = MakeWalk(city);
    CRoadNetwork net;
    OpenCity(net, city);
    const double midLat = (city.south + city.north) / 2, midLon = (city.west + city.east) / 2;
    const double mLat = GeoDistance(midLat - 0.1, midLon, midLat + 0.1, midLon) / 0.2;
    const double mLon = GeoDistance(midLat, midLon - 0.1, midLat, midLon + 0.1) / 0.2;
    auto plane = [&](double lat, double lon) { return Point((lon - midLon) * mLon, (lat - midLat) * mLat); };
    std::vector<Segment> segments;
    const CMeshDatabase& db = net.Database();
    for (int mesh = 0; mesh < db.GetMeshCount(); ++mesh)
        for (int link = 0; link < db.GetLinkCount(mesh); ++link)
            for (int k = 0; k + 1 < db.GetLinkPointCount(mesh, link); ++k)
                segments.emplace_back(
                    plane(db.GetLinkPointLatitude(mesh, link, k), db.GetLinkPointLongitude(mesh, link, k)),
                    plane(db.GetLinkPointLatitude(mesh, link, k + 1),
                        db.GetLinkPointLongitude(mesh, link, k + 1)));
    const bgi::rtree<Segment, bgi::quadratic<16>> tree(segments.begin(), segments.end());
    std::size_t i = 0;
    std::vector<Segment> nearest;
    for (auto _ : state) {
        nearest.clear();
        tree.query(bgi::nearest(plane(walk.lats[i], walk.lons[i]), 1), std::back_inserter(nearest));
        benchmark::DoNotOptimize(nearest.data());
        i = (i + 1) % kWalkLength;
    }
    state.counters["segments"] = static_cast<double>(segments.size());
}

const bool kMatchRegistered = [] {
    for (int links : { 50000, 200000 }) {
        if (tiv::bench::Smoke() && links > 50000) break;
        benchmark::RegisterBenchmark("MatchPositionCached", Match, 30, false)
            ->Arg(links)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MatchPositionRadius400", Match, 400, false)
            ->Arg(links)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MatchPositionFollowingRoute", Match, 30, true)
            ->Arg(links)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("RtreeNearestSegment", RtreeNearest)
            ->Arg(links)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
