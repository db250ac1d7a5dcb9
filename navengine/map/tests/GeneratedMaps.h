// Map folders made by the map fixture generator in the test's device root.
#pragma once

#include "MapGen.h"
#include "MapTestUtil.h"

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

// Generates a description of tests/data.
inline GeneratedMaps GenerateFile(const std::string& name, const std::string& file,
    const mapgen::MapGenOptions& options = {}, std::optional<std::uint32_t> seed = {})
{
    return Generate(name, ReadHost(DataFolder() / file), options, seed);
}

// Where a description node went: its mesh's code and its number there.
inline std::pair<int, int> NodePlace(const GeneratedMaps& g, const std::string& id)
{
    for (std::size_t i = 0; i < g.description.nodes.size(); ++i)
        if (g.description.nodes[i].id == id) {
            const auto [mesh, number] = g.plan.nodePlaces[i];
            return { g.plan.meshes[static_cast<std::size_t>(mesh)].code, number };
        }
    ADD_FAILURE() << "no node " << id;
    return { 0, 0 };
}

} // namespace maptest
