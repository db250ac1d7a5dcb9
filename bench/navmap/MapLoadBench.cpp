// Loading map files: the crossing master (shuffled rows), and the densest mesh of a generated
// city in both formats; and reading that mesh through the mesh database as matching and route
// search do. The files are generated once per size into the device root.
#include "BenchCity.h"
#include "CrossingNameTable.h"
#include "MapFolders.h"
#include "MapGen.h"
#include "MeshDatabase.h"
#include "MrdRecords.h"
#include "MrxRecords.h"
#include "OutputFiles.h"

#include "tivbench.h"
#include "winfile.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using navbench::City;
using navbench::MakeCity;
using navbench::Seed;

// Widens each char to one UTF-16 unit without any code page, so it is right for ASCII paths only.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// The crossing master of this many rows, as a device path.
std::u16string CrossingMaster(int rows)
{
    const std::string device = "\\flashdisk\\bench\\Kousaten_" + std::to_string(rows) + ".csv";
    std::string error;
    static std::map<int, bool> written;
    // Indexing adds a false flag for a new row count, so the file is written at the first request
    // of this run and reused afterwards.
    if (!written[rows]
        && !mapgen::WriteFile(DevicePathToHost(device), mapgen::ShuffledCrossingMaster(rows, Seed()), error))
        std::fprintf(stderr, "%s\n", error.c_str());
    written[rows] = true;
    return Wide(device);
}

// The file is made before the timed loop. Each iteration starts from a new table, so its
// construction and destruction are timed along with the load.
void LoadCrossingMaster(benchmark::State& state)
{
    const std::u16string path = CrossingMaster(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CCrossingNameTable table;
        benchmark::DoNotOptimize(table.Load(path.c_str()));
        benchmark::DoNotOptimize(table.Entries().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Loads the mesh into new records each time, so nothing carries over from one iteration to the
// next. The links counter shows how much data one load covers.
void LoadDenseMrdMesh(benchmark::State& state)
{
    const City& city = MakeCity(static_cast<int>(state.range(0)));
    const std::u16string path
        = MrdMeshPath(city.folder + u"\\routedata\\MRD", kMrdLayoutNumbered, city.denseMesh);
    std::size_t links = 0;
    for (auto _ : state) {
        CMrdRecords records;
        benchmark::DoNotOptimize(records.Load(path.c_str()));
        // Taken inside the loop because the records are gone once the iteration ends.
        links = records.Links().size();
    }
    state.counters["links"] = static_cast<double>(links);
}

void LoadDenseMrxMesh(benchmark::State& state)
{
    const City& city = MakeCity(static_cast<int>(state.range(0)));
    // Type 1 is the one MakeCity has the generator write; the first of the file variants is the
    // one loaded.
    const auto files
        = MrxMeshFileVariants(city.folder + u"\\routedata\\MRX", 1, std::to_string(city.denseMesh));
    std::size_t links = 0;
    for (auto _ : state) {
        CMrxRecords records;
        benchmark::DoNotOptimize(records.Load(files[0].mesh.c_str()));
        links = records.Links().size();
    }
    state.counters["links"] = static_cast<double>(links);
}

// Every shape point of every link and every link of every node of the densest mesh, through
// the database's dispatch; items are the values read.
void WalkDenseMesh(benchmark::State& state, MeshDataKind kind)
{
    const City& city = MakeCity(static_cast<int>(state.range(0)));
    const std::u16string folder
        = city.folder + (kind == MeshDataKind::BaseMap ? u"\\routedata\\MRD" : u"\\routedata\\MRX");
    CMeshDatabase db;
    // Open must succeed before the mesh is loaded; either failure ends in a negative index and the
    // benchmark is skipped. Both calls come before the loop, so only the reads are timed.
    const int mesh = db.Open(folder, kind) ? db.LoadMesh(folder, kind, city.denseMesh) : -1;
    if (mesh < 0) return state.SkipWithError("the city's mesh does not load");
    // Runs on over all iterations, so it is already the total for the item rate and is not
    // multiplied by the iteration count.
    std::int64_t reads = 0;
    for (auto _ : state) {
        // Every value read goes into this sum, which is handed to DoNotOptimize so that the
        // compiler cannot drop the reads.
        double sum = 0;
        for (int link = 0; link < db.GetLinkCount(mesh); ++link) {
            const int points = db.GetLinkPointCount(mesh, link);
            for (int k = 0; k < points; ++k)
                sum += db.GetLinkPointLatitude(mesh, link, k) + db.GetLinkPointLongitude(mesh, link, k);
            sum += db.GetLinkRoadClass(mesh, link) + db.GetLinkTrafficRule(mesh, link);
            // Two coordinates a point, plus the point count, road class and traffic rule: a link
            // of 5 points counts 13.
            reads += 2 * points + 3;
        }
        // No node count is asked for: the walk ends at the first node that reports no links, so it
        // relies on the database giving zero or less past the last node.
        for (int node = 0, links; (links = db.GetNodeLinkCount(mesh, node)) > 0; ++node) {
            for (int k = 0; k < links; ++k)
                sum += db.FindLink(mesh, db.GetNodeLink(mesh, node, k));
            // For each link, its number in the node's list and the lookup of that number, plus the
            // link count: a node with 4 links counts 9.
            reads += 2 * links + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(reads);
}

// Times the whole way from description text to map files. It writes to a folder of its own, so the
// cities that the loading benchmarks read stay untouched.
void GenerateCity(benchmark::State& state)
{
    for (auto _ : state) {
        std::string error;
        mapgen::MapDescription description;
        char text[160];
        // The same rule as in MakeCity: 200000 links give 316 + 1 = 317 crossings a side.
        const int side = static_cast<int>(std::sqrt(state.range(0) / 2.0)) + 1;
        std::snprintf(text, sizeof text, "origin 35.72 139.72\ngrid seed %u size %dx%d spacing 40 shape 3\n",
            Seed(), side, side);
        mapgen::MapPlan plan;
        mapgen::MapGenOptions options;
        options.mrx.types = { 1 };
        if (!mapgen::ParseDescription(text, description, error)
            || !mapgen::GenerateMaps(
                description, DevicePathToHost(u"\\flashdisk\\bench\\generated"), options, plan, error))
            state.SkipWithError(error.c_str());
    }
}

// The constant exists only for its initialiser, which registers the benchmarks during static
// initialisation.
const bool kRegistered = [] {
    const bool smoke = tiv::bench::Smoke();
    for (int rows : { 20000, 200000 }) {
        // The sizes ascend, so leaving the loop at the first one too large keeps just the smallest
        // for a smoke run.
        if (smoke && rows > 20000) break;
        benchmark::RegisterBenchmark("LoadCrossingMaster", LoadCrossingMaster)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond);
    }
    for (int links : { 50000, 200000 }) {
        if (smoke && links > 50000) break;
        benchmark::RegisterBenchmark("LoadDenseMrdMesh", LoadDenseMrdMesh)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("LoadDenseMrxMesh", LoadDenseMrxMesh)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        // The kind is passed on to WalkDenseMesh after the state, where it picks both the folder
        // and the database's format, so one function serves both walks.
        benchmark::RegisterBenchmark("WalkDenseMrdMesh", WalkDenseMesh, MeshDataKind::BaseMap)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("WalkDenseMrxMesh", WalkDenseMesh, MeshDataKind::Network25000)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond);
        // Fixed at one iteration, since each one generates and writes a complete city.
        benchmark::RegisterBenchmark("GenerateCity", GenerateCity)
            ->Arg(links)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return true;
}();

} // namespace
