// The map fixture generator: a description in, real map folders out. Written from the file
// formats alone, so that a reader that misreads a field disagrees with it.
#pragma once

#include "Description.h"
#include "MapPlan.h"
#include "MrdWriter.h"
#include "MrxWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace mapgen {

struct MapGenOptions {
    bool writeMrd = true;
    MrdOptions mrd;
    MrxOptions mrx;
};

// Plans the description and writes "routedata\MRD" (the base map) and "routedata\MRX" (the
// networks) under the maps folder (a host path). False with a message on a fault.
bool GenerateMaps(const MapDescription& description, const std::filesystem::path& mapsFolder,
    const MapGenOptions& options, MapPlan& plan, std::string& error);

// Reads and parses a description file (UTF-8).
bool LoadDescription(const std::filesystem::path& file, MapDescription& description, std::string& error,
    std::optional<std::uint32_t> seed = {});

// A crossing master of rows rows spread over four meshes around 533945, in a seeded random
// order: most names longer than 20 bytes, some shorter, and some nodes listed twice.
std::string ShuffledCrossingMaster(int rows, std::uint32_t seed);

} // namespace mapgen
