// The network of a description as a plain graph, for checking route searches against a
// textbook shortest-path search: nodes with their positions and links with their lengths
// along the shape.
#pragma once

#include "Description.h"

#include <string>
#include <vector>

namespace mapgen {

struct Edge {
    int from; // node indexes of the description
    int to;
    int roadClass;
    double length; // metres, GeoDistance summed along the shape
    int traffic; // as described: 1 only forward, 2 only backward, 3 closed
    int oneway;
};

std::vector<Edge> MakeEdges(const MapDescription& description);

// The text form: "node ID LAT LON" lines (map datum), "edge FROM TO CLASS LENGTH TRAFFIC
// ONEWAY" lines and "turn A B C ..." lines.
std::string EdgeListText(const MapDescription& description);

} // namespace mapgen
