// mapgen: writes map folders from a map description.
#include "EdgeList.h"
#include "MapGen.h"
#include "OutputFiles.h"
#include "WalkLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns 2 so that main can pass it on as the exit code; failures while loading or writing return
// 1.
int Usage()
{
    std::fprintf(stderr,
        "usage: mapgen [options] DESCRIPTION MAPS_FOLDER\n"
        "  --seed N           seed of every grid statement (else each statement's own)\n"
        "  --layout 8100|8000 base-map folders numbered (default) or Japanese\n"
        "  --networks LIST    network types to write, e.g. 0,1,2 (default) or 1\n"
        "  --variant 1|2|3    folders of the pedestrian network: plain, 二条化, 非二条化\n"
        "  --fallback-names   network names in CSV\\<code>_csv\\路線.csv\n"
        "  --no-base          write the networks only\n"
        "  --shuffle          records and rows in a seeded random order\n"
        "  --edges FILE       also write the network as an edge list\n"
        "  --replace          remove MAPS_FOLDER/routedata first\n"
        "  --walk NODES FILE  also write FILE in MAPS_FOLDER: an NMEA log of a walk through\n"
        "                     the nodes (comma-separated ids) at 1.4 m/s\n");
    return 2;
}

// Reads single digits and skips commas, so "0,2" and "02" both give types 0 and 2. The default
// list is dropped first, and a list without digits is refused. Repeated digits are kept, and each
// type is then written again.
bool ParseTypes(const char* text, std::vector<int>& types)
{
    types.clear();
    for (const char* p = text; *p; ++p) {
        if (*p == ',') continue;
        if (*p < '0' || *p > '2') return false;
        types.push_back(*p - '0');
    }
    return !types.empty();
}

// Walking pace of the log, metres a second.
constexpr double kWalkSpeed = 1.4;

bool WriteWalk(const mapgen::MapDescription& description, const std::string& nodes,
    const std::filesystem::path& file, std::string& error)
{
    std::vector<std::string> ids;
    std::size_t from = 0;
    // Each pass takes the id before a comma; the last id has no comma after it and is added below
    // the loop. Empty ids are kept, so "a,,b" makes WalkLogText look for a node with an empty id.
    for (std::size_t comma; (comma = nodes.find(',', from)) != std::string::npos; from = comma + 1)
        ids.push_back(nodes.substr(from, comma - from));
    ids.push_back(nodes.substr(from));
    std::string text;
    // The file is written only when the log text was built, so an unknown node leaves an existing
    // log untouched.
    return mapgen::WalkLogText(description, ids, kWalkSpeed, text, error)
        && mapgen::WriteFile(file.string(), text, error);
}

} // namespace

int main(int argc, char** argv)
{
    mapgen::MapGenOptions options;
    // Stays unset without --seed, which lets each grid statement use its own seed.
    std::optional<std::uint32_t> seed;
    std::string edges;
    bool replace = false;
    std::string walkNodes, walkFile;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // An option missing its value fails this kind of test, falls through to the check for a
        // leading dash and ends in the usage text.
        if (arg == "--seed" && hasValue) {
            seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--layout" && hasValue) {
            options.mrd.layout = std::atoi(argv[++i]);
            if (options.mrd.layout != 8100 && options.mrd.layout != 8000) return Usage();
        } else if (arg == "--networks" && hasValue) {
            if (!ParseTypes(argv[++i], options.mrx.types)) return Usage();
        } else if (arg == "--variant" && hasValue) {
            options.mrx.pedestrianVariant = std::atoi(argv[++i]);
        } else if (arg == "--fallback-names") {
            options.mrx.fallbackNames = true;
        } else if (arg == "--no-base") {
            options.writeMrd = false;
        } else if (arg == "--shuffle") {
            options.mrd.shuffle = options.mrx.shuffle = true;
        } else if (arg == "--edges" && hasValue) {
            edges = argv[++i];
        } else if (arg == "--walk" && i + 2 < argc) {
            // Takes two arguments, the node list and then the file, hence the test for i + 2.
            walkNodes = argv[++i];
            walkFile = argv[++i];
        } else if (arg == "--replace") {
            replace = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return Usage();
    mapgen::MapDescription description;
    std::string error;
    if (!mapgen::LoadDescription(files[0], description, error, seed)) {
        std::fprintf(stderr, "mapgen: %s\n", error.c_str());
        return 1;
    }
    // Printing the seeds lets a run with an automatic seed be repeated through --seed.
    for (std::uint32_t used : description.gridSeeds)
        std::printf("mapgen: grid seed %u\n", used);
    // Both writers shuffle from the first grid seed. Without any grid seed they use 1, so the
    // order is still the same on every run.
    options.mrd.seed = options.mrx.seed = description.gridSeeds.empty() ? 1 : description.gridSeeds[0];
    const std::filesystem::path folder = files[1];
    std::error_code ec;
    // Placed after loading, so a description that does not parse leaves the old maps alone. Only
    // routedata is removed; other files in the folder stay, and a folder that does not exist yet
    // is no error.
    if (replace) std::filesystem::remove_all(folder / "routedata", ec);
    mapgen::MapPlan plan;
    // The edge list is written only after the maps succeed. Its path is used as given, while the
    // walk file is placed under the maps folder.
    if (!mapgen::GenerateMaps(description, folder, options, plan, error)
        || (!edges.empty() && !mapgen::WriteFile(edges, mapgen::EdgeListText(description), error))) {
        std::fprintf(stderr, "mapgen: %s\n", error.c_str());
        return 1;
    }
    if (!walkFile.empty() && !WriteWalk(description, walkNodes, folder / walkFile, error)) {
        std::fprintf(stderr, "mapgen: %s\n", error.c_str());
        return 1;
    }
    // Meshes are counted in the plan but nodes and links in the description, so a link cut at mesh
    // borders counts once.
    std::printf("mapgen: %zu meshes, %zu nodes, %zu links\n", plan.meshes.size(), description.nodes.size(),
        description.links.size());
    return 0;
}
