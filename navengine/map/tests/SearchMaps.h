// Small maps for the route search and road list tests, drawn in characters: every letter of
// the drawing is a node at its column (east) and row (north up), one character a square of
// the given metres; the links follow as description lines.
#pragma once

#include "RoadTestMaps.h"
#include "RouteSearch.h"

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace searchtest {

constexpr mapgen::GeoPoint kOrigin { 35.6930, 139.6950 };

inline std::string Sketch(std::string_view drawing, double scale, std::string_view links)
{
    std::ostringstream text;
    text.precision(12);
    text << "origin " << kOrigin.lat << " " << kOrigin.lon << " scale " << scale << "\n";
    std::istringstream rows { std::string(drawing) };
    std::string row;
    for (int r = 0; std::getline(rows, row); ++r)
        for (std::size_t c = 0; c < row.size(); ++c)
            if (std::isalpha(static_cast<unsigned char>(row[c])))
                text << "node " << row[c] << " @" << c << "," << -r << "\n";
    text << links;
    return text.str();
}

// A drawn map with the base network open as the engine opens it.
struct SearchMap {
    maptest::GeneratedMaps maps;
    std::unique_ptr<CRoadNetwork> net = std::make_unique<CRoadNetwork>();
    double scale = 1;

    mapgen::GeoPoint At(const std::string& id) const { return roadtest::At(maps, id); }
    // A point east and north of a node, in metres.
    mapgen::GeoPoint Near(const std::string& id, double east, double north) const
    {
        return roadtest::Offset(At(id), 1, east, north);
    }
};

inline std::unique_ptr<SearchMap> Draw(
    const std::string& name, std::string_view drawing, double scale, std::string_view links)
{
    auto map = std::make_unique<SearchMap>();
    map->scale = scale;
    map->maps = maptest::Generate(name, Sketch(drawing, scale, links), {});
    roadtest::OpenAsEngine(*map->net, map->maps, roadtest::Source::Base);
    return map;
}

} // namespace searchtest
