/*
 * Indexes the links of one mesh by their bounding boxes, so that a search by rectangle looks at a
 * few cells instead of every link. Build copies what it needs from the queries into flat arrays:
 * the links of a cell are the slice of m_cellLinks between two neighbouring entries of
 * m_cellStart. LinksMeeting reads only those arrays, so Build must run again when the mesh or its
 * index changes.
 */
#include "MeshLinkGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// About two links a cell; a cell side of a few tens of metres in a dense mesh.
constexpr double kLinksPerCell = 2.0;
// Reached at 2 x 512 x 512 = 524288 links; beyond that the cells grow fuller instead of more
// numerous.
constexpr int kMostCellsPerSide = 512;

// The cell of a coordinate along one side, held inside the grid (a link or a box reaching
// beyond the frame falls into the edge cells, which keeps every overlap).
int CellOf(double value, double origin, double cell, int cells)
{
    // Compared as a double before the cast, so a far-off value cannot overflow int. The negated
    // test also sends NaN to cell 0.
    const double at = std::floor((value - origin) / cell);
    if (!(at > 0)) return 0;
    return at >= cells - 1 ? cells - 1 : static_cast<int>(at);
}

} // namespace

int CMeshLinkGrid::Row(double lat) const
{
    return CellOf(lat, m_south, m_cellLat, m_rows);
}

int CMeshLinkGrid::Column(double lon) const
{
    return CellOf(lon, m_west, m_cellLon, m_columns);
}

void CMeshLinkGrid::Build(const CMeshQueries& q, int mesh)
{
    // A negative count, the answer for a mesh without data, is treated as no links.
    const int links = std::max(q.GetLinkCount(mesh), 0);
    double west = 0, east = 0, south = 0, north = 0;
    const bool framed = q.GetMeshRect(mesh, &west, &east, &south, &north) && west < east && south < north;
    // 20000 links give sqrt(10000) = 100 cells a side; no links give 0, raised to 1.
    const int side = std::clamp(static_cast<int>(std::sqrt(links / kLinksPerCell)), 1, kMostCellsPerSide);
    // Without a usable frame there is a single cell that takes every coordinate, and searches rely
    // on the box test alone.
    m_rows = m_columns = framed ? side : 1;
    m_south = framed ? south : 0;
    m_west = framed ? west : 0;
    m_cellLat = framed ? (north - south) / m_rows : 1;
    m_cellLon = framed ? (east - west) / m_columns : 1;
    m_bounds.assign(static_cast<std::size_t>(links), LinkBox { 0, 0, 0, 0 });
    // Per link: its cells' corners, or -1 when it is never listed in a cell.
    std::vector<int> corners(static_cast<std::size_t>(links) * 4, -1);
    std::vector<int> counts(static_cast<std::size_t>(m_rows * m_columns) + 1, 0);
    for (int link = 0; link < links; ++link) {
        const int points = q.GetLinkPointCount(mesh, link);
        if (points < 2) continue;
        LinkBox box { q.GetLinkPointLatitude(mesh, link, 0), 0, q.GetLinkPointLongitude(mesh, link, 0), 0 };
        // Both far sides start from the first point; left at 0 they would stretch the box towards
        // the origin.
        box.north = box.south;
        box.east = box.west;
        for (int k = 1; k < points; ++k) {
            const double lat = q.GetLinkPointLatitude(mesh, link, k),
                         lon = q.GetLinkPointLongitude(mesh, link, k);
            box = { std::min(box.south, lat), std::max(box.north, lat), std::min(box.west, lon),
                std::max(box.east, lon) };
        }
        m_bounds[static_cast<std::size_t>(link)] = box;
        int* c = &corners[static_cast<std::size_t>(link) * 4];
        c[0] = Row(box.south), c[1] = Row(box.north), c[2] = Column(box.west), c[3] = Column(box.east);
        for (int r = c[0]; r <= c[1]; ++r)
            for (int col = c[2]; col <= c[3]; ++col)
                ++counts[static_cast<std::size_t>(r * m_columns + col) + 1];
    }
    // Counts were stored one place on, so the running sum gives each cell's start: 2, 0 and 3
    // links make 0, 2, 0, 3 and then 0, 2, 2, 5.
    for (std::size_t i = 1; i < counts.size(); ++i)
        counts[i] += counts[i - 1];
    // Copied before the fill below, which advances counts as write positions.
    m_cellStart = counts;
    m_cellLinks.assign(static_cast<std::size_t>(counts.back()), 0);
    // Links in ascending order within each cell.
    for (int link = 0; link < links; ++link) {
        const int* c = &corners[static_cast<std::size_t>(link) * 4];
        if (c[0] < 0) continue;
        for (int r = c[0]; r <= c[1]; ++r)
            for (int col = c[2]; col <= c[3]; ++col)
                m_cellLinks[static_cast<std::size_t>(counts[static_cast<std::size_t>(r * m_columns + col)]++)]
                    = link;
    }
}

void CMeshLinkGrid::LinksMeeting(
    double south, double north, double west, double east, std::vector<int>& links) const
{
    links.clear();
    // Nothing has been built yet, so there are no cells to read.
    if (m_cellStart.empty()) return;
    const int r0 = Row(south), r1 = Row(north), c0 = Column(west), c1 = Column(east);
    for (int r = r0; r <= r1; ++r)
        for (int col = c0; col <= c1; ++col) {
            const std::size_t cell = static_cast<std::size_t>(r * m_columns + col);
            for (int i = m_cellStart[cell]; i < m_cellStart[cell + 1]; ++i) {
                const int link = m_cellLinks[static_cast<std::size_t>(i)];
                const LinkBox& b = m_bounds[static_cast<std::size_t>(link)];
                // Cells are only a coarse filter. Touching boxes count as meeting, and a box may
                // meet the rectangle where the link's line does not.
                if (b.south <= north && south <= b.north && b.west <= east && west <= b.east)
                    links.push_back(link);
            }
        }
    // A link spanning several cells is found once in each; sorting brings the repeats together for
    // unique and leaves the result in ascending order.
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
}
