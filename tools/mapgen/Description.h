// A map described in text: crossings and other nodes, links with their shape, kind, names
// and directions, turn regulations, and seeded city grids. The generator turns it into map
// folders; the format is described at the top of Description.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapgen {

// Degrees of the map datum (Tokyo).
struct GeoPoint {
    double lat;
    double lon;
};

struct NodeItem {
    std::string id;
    GeoPoint at;
    std::u16string name; // crossing name
    std::u16string reading; // half-width kana
};

struct LinkItem {
    int from; // node indexes
    int to;
    std::vector<GeoPoint> via; // shape points between the two nodes
    int kind; // index in LinkKinds()
    char roadKind = 0; // base-map road kind character; 0: the kind's
    std::string netKind; // network link kind code; empty: the kind's
    std::u16string name;
    std::u16string reading;
    bool bridge = false; // the name belongs in the bridge and tunnel master
    int route = 0; // route number, 0 for none
    int oneway = 0; // 1 forward, 2 backward (stairs up or down and the like)
    int traffic = 0; // passable 1 only forward, 2 only backward, 3 closed
};

// No passage from nodes[0] through nodes[1] to nodes[2] (and on).
struct TurnItem {
    std::vector<int> nodes;
};

struct MapDescription {
    std::vector<NodeItem> nodes;
    std::vector<LinkItem> links;
    std::vector<TurnItem> turns;
    std::vector<std::uint32_t> gridSeeds; // the seed of each grid statement, as used
};

// Parses a description (UTF-8). A seed given here replaces the seed of every grid statement.
// False with a message naming the line on a fault.
bool ParseDescription(
    std::string_view text, MapDescription& out, std::string& error, std::optional<std::uint32_t> seed = {});

// The base-map road kind character, network kind code and road class of a link (class -1
// for a network kind code of no known kind).
char RoadKindOf(const LinkItem& link);
std::string NetKindOf(const LinkItem& link);
int RoadClassOf(const LinkItem& link);

} // namespace mapgen
