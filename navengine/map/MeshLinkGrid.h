// The links of one loaded mesh sorted into the cells of a grid over the mesh's frame, so that
// the links near a place are found without reading every link of the mesh: a scan then
// costs the same in a dense mesh as in a sparse one. Degrees of the map datum.
#pragma once

#include "MeshQueries.h"

#include <vector>

// Bounds of a link's shape points, kept with a listed link to pass over it quickly.
struct LinkBox {
    double south, north, west, east;
};

class CMeshLinkGrid {
public:
    // Reads every link of the loaded mesh.
    void Build(const CMeshQueries& q, int mesh);
    // The links of at least 2 shape points whose bounds meet the box (edges included), in
    // ascending order, each once.
    void LinksMeeting(double south, double north, double west, double east, std::vector<int>& links) const;
    // Bounds of a link's shape points (of a link that LinksMeeting can give).
    const LinkBox& Bounds(int link) const { return m_bounds[static_cast<std::size_t>(link)]; }

private:
    int Row(double lat) const;
    int Column(double lon) const;

    double m_south = 0, m_west = 0, m_cellLat = 1, m_cellLon = 1;
    int m_rows = 1, m_columns = 1;
    std::vector<LinkBox> m_bounds; // per link
    std::vector<int> m_cellStart; // per cell, row by row, and one past the last
    std::vector<int> m_cellLinks;
};
