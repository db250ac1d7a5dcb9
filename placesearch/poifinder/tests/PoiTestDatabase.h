// Spot databases for the tests, built with the column-file builder into the device root.
#pragma once

#include "PoiFinderApp.h"
#include "SpotBuilder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace poitest {

// A spot with a UTF-8 name.
spotbuild::SpotRecord Spot(int code, std::int32_t lat, std::int32_t lon, std::string_view name);

// Builds the records (lines numbered in order) with the words (UTF-8) into the device
// folder "\flashdisk\<leaf>\spotdata"; returns the base to give SetDatabaseFolder,
// "\flashdisk\<leaf>\".
std::u16string WriteDatabase(const std::string& leaf, std::vector<spotbuild::SpotRecord> records,
    const std::vector<std::string>& words = {});

// The host path of a file in the database folder of a base.
std::string HostFile(const std::u16string& base, const std::string& leaf);
std::string ReadBytes(const std::string& hostPath);
void WriteBytes(const std::string& hostPath, const std::string& bytes);

struct Hit {
    std::int32_t lat = 0, lon = 0;
    std::string name; // UTF-8
    bool operator==(const Hit&) const = default;
};

// The results a finder holds after a search that returned count.
std::vector<Hit> Results(const poifinder::CPoiFinder& finder, int count);
// The UTF-8 names of the results.
std::vector<std::string> Names(const std::vector<Hit>& hits);

} // namespace poitest
