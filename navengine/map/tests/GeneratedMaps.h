// Map folders made by the map fixture generator in the test's device root.
#pragma once

#include "MapGen.h"

#include "winfile.h"

#include <gtest/gtest.h>

namespace maptest {

struct GeneratedMaps {
    mapgen::MapDescription description;
    mapgen::MapPlan plan;
    mapgen::MapGenOptions options;
    std::u16string folder; // the maps folder as a device path
    std::string host; // the same on the host

    std::u16string Mrd() const { return folder + u"\\routedata\\MRD"; }
    std::u16string Mrx() const { return folder + u"\\routedata\\MRX"; }
};

// Generates the description under "\flashdisk\generated\<name>"; fails the test on a fault.
inline GeneratedMaps Generate(const std::string& name, const std::string& text,
    const mapgen::MapGenOptions& options, std::optional<std::uint32_t> seed = {})
{
    GeneratedMaps g;
    g.options = options;
    g.folder = u"\\flashdisk\\generated\\" + std::u16string(name.begin(), name.end());
    g.host = DevicePathToHost(g.folder);
    std::string error;
    EXPECT_TRUE(mapgen::ParseDescription(text, g.description, error, seed)) << error;
    EXPECT_TRUE(mapgen::GenerateMaps(g.description, g.host, options, g.plan, error)) << error;
    return g;
}

} // namespace maptest
