// Writes the base road map of a plan: one ".mrd" file of 256-byte records per mesh, its node
// regulation file, and the link attribute, bridge and tunnel, and crossing masters.
#pragma once

#include "Description.h"
#include "MapPlan.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace mapgen {

struct MrdOptions {
    int layout = 8100; // 8100 numbered folders, 8000 Japanese folders
    bool shuffle = false; // records and rows in a seeded random order
    std::uint32_t seed = 0;
};

// folder: the base-map folder (".../routedata/MRD").
bool WriteMrd(const MapDescription& description, const MapPlan& plan, const std::filesystem::path& folder,
    const MrdOptions& options, std::string& error);

// Base-map offset of a point inside its mesh: 0 .. 10000 from the south-west corner.
int MrdEast(const MeshPlan& mesh, UnitPoint point);
int MrdNorth(const MeshPlan& mesh, UnitPoint point);

} // namespace mapgen
