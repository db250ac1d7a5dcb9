/*
 * Builds a square test city for a link count, writes its maps under the device root and keeps the
 * result for the rest of the process. The seed and corner coordinates go into a text description
 * that is parsed and turned into map files, and the resulting plan tells which mesh is densest.
 */
#include "BenchCity.h"

#include "MapGen.h"

#include "winfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace navbench {

std::uint32_t Seed()
{
    static const std::uint32_t seed = [] {
        const char* env = std::getenv("TIV_BENCH_SEED");
        const std::uint32_t s = env ? static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10)) : 20240401u;
        std::printf("TIV_BENCH_SEED=%u\n", s);
        return s;
    }();
    return seed;
}

const City& MakeCity(int links)
{
    static std::map<int, City> cities;
    auto it = cities.find(links);
    if (it != cities.end()) return it->second;
    // A grid of n by n crossings has about 2n² links, so n comes from half the count: 50000 links
    // give 158 + 1 = 159 crossings a side.
    const int side = static_cast<int>(std::sqrt(links / 2.0)) + 1;
    const double spacing = 40;
    // Half the city's side south and west of the corner 35°45' N, 139°45' E.
    const double half = side * spacing / 2;
    City city;
    city.south = 35.75 - half / 110950.0;
    city.west = 139.75 - half / 90400.0;
    city.north = 35.75 + half / 110950.0;
    city.east = 139.75 + half / 90400.0;
    char text[256];
    std::snprintf(text, sizeof text,
        "origin 35.75 139.75\norigin %.9f %.9f\ngrid seed %u size %dx%d spacing %.0f shape 3\n", city.south,
        city.west, Seed(), side, side, spacing);
    const std::string folder = "\\flashdisk\\bench\\city" + std::to_string(links);
    city.folder = std::u16string(folder.begin(), folder.end());
    mapgen::MapDescription description;
    mapgen::MapPlan plan;
    mapgen::MapGenOptions options;
    options.mrx.types = { 1 };
    std::string error;
    if (!mapgen::ParseDescription(text, description, error)
        || !mapgen::GenerateMaps(description, DevicePathToHost(city.folder), options, plan, error))
        std::fprintf(stderr, "%s\n", error.c_str());
    std::size_t most = 0;
    // On a tie the earlier mesh stays, as only a larger count replaces it.
    for (const mapgen::MeshPlan& mesh : plan.meshes)
        if (mesh.links.size() > most) {
            most = mesh.links.size();
            city.denseMesh = mesh.code;
        }
    // Callers may hold this reference while other sizes are added, because std::map does not move
    // its elements.
    return cities[links] = city;
}

} // namespace navbench
