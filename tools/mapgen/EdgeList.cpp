/*
 * Flattens a parsed description into graph edges and prints them as text. MakeEdges measures each
 * link along its shape and keeps the order of the links; EdgeListText writes nodes, then those
 * edges, then turns, replacing node indexes by ids, so the indexes must be valid for d.nodes.
 */
#include "EdgeList.h"

#include "Geodesy.h"

#include <cstdio>

namespace mapgen {

std::vector<Edge> MakeEdges(const MapDescription& d)
{
    std::vector<Edge> edges;
    edges.reserve(d.links.size());
    for (const LinkItem& link : d.links) {
        std::vector<GeoPoint> shape { d.nodes[static_cast<std::size_t>(link.from)].at };
        shape.insert(shape.end(), link.via.begin(), link.via.end());
        shape.push_back(d.nodes[static_cast<std::size_t>(link.to)].at);
        double length = 0;
        // Adds the legs between neighbouring points: two via points make four points and three
        // legs.
        for (std::size_t i = 0; i + 1 < shape.size(); ++i)
            length += GeoDistance(shape[i].lat, shape[i].lon, shape[i + 1].lat, shape[i + 1].lon);
        edges.push_back({ link.from, link.to, RoadClassOf(link), length, link.traffic, link.oneway });
    }
    return edges;
}

std::string EdgeListText(const MapDescription& d)
{
    std::string text = "# node ID LAT LON / edge FROM TO CLASS LENGTH TRAFFIC ONEWAY / turn A B C ...\n";
    // Holds only the formatted numbers; ids are appended to the string directly, whatever their
    // length.
    char line[256];
    for (const NodeItem& node : d.nodes) {
        std::snprintf(line, sizeof line, " %.9f %.9f\n", node.at.lat, node.at.lon);
        text += "node " + node.id + line;
    }
    for (const Edge& e : MakeEdges(d)) {
        std::snprintf(line, sizeof line, " %d %.3f %d %d\n", e.roadClass, e.length, e.traffic, e.oneway);
        text += "edge " + d.nodes[static_cast<std::size_t>(e.from)].id + " "
            + d.nodes[static_cast<std::size_t>(e.to)].id + line;
    }
    for (const TurnItem& turn : d.turns) {
        text += "turn";
        for (int node : turn.nodes)
            text += " " + d.nodes[static_cast<std::size_t>(node)].id;
        text += "\n";
    }
    return text;
}

} // namespace mapgen
