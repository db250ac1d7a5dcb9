// Writes the road networks of a plan: per network type, one little-endian ".mrx" file per
// mesh with its name table, and the mesh-frame, link-kind and attribute-class tables.
#pragma once

#include "Description.h"
#include "MapPlan.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mapgen {

struct MrxOptions {
    std::vector<int> types { 0, 1, 2 }; // 0 "10000", 1 "25000", 2 the pedestrian network
    int pedestrianVariant = 1; // folders of type 2: 1 plain, 2 "二条化", 3 "非二条化"
    bool fallbackNames = false; // names in CSV\<code>_csv\路線.csv instead of MDB\<code>.csv
    bool shuffle = false;
    std::uint32_t seed = 0;
};

// Codes of the attribute records the generator writes.
inline constexpr const char* kNameAttrCode = "bfn@@@@";
inline constexpr const char* kTrafficAttrCode = "bff@@@@";
inline constexpr const char* kOneWayAttrCode = "bfg@@@@";

// folder: the networks folder (".../routedata/MRX").
bool WriteMrx(const MapDescription& description, const MapPlan& plan, const std::filesystem::path& folder,
    const MrxOptions& options, std::string& error);

// The name table key of a link name in a mesh: "R" and the name's number there in 15
// digits, 16 bytes.
std::string NameKey(int number);

} // namespace mapgen
