// Maps of small towns drawn for a test (tools/mapgen's description text), written into a
// folder of the device.
#pragma once

#include "MapGen.h"
#include "tivtest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace compass::test {

inline void WriteTownMaps(
    const char* description, const char16_t* deviceFolder, const mapgen::MapGenOptions& options = {})
{
    mapgen::MapDescription town;
    std::string error;
    ASSERT_TRUE(mapgen::ParseDescription(description, town, error)) << error;
    mapgen::MapPlan plan;
    const std::filesystem::path folder = DevicePathToHost(deviceFolder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(mapgen::GenerateMaps(town, folder, options, plan, error)) << error;
}

} // namespace compass::test
