// A found route as the ordered list of its points, and its file "RouteResult.txt": the
// route search writes it once per search, the road network and the guidance read it back.
//
// The file: one point a line ended by CR LF, 14 comma-separated fields: kind letter,
// latitude and longitude with six decimals, mesh, node, link, roads, count, index, one-way,
// road kind and road number as decimal integers, then the two texts in CP932. A text that
// holds a comma is written in double quotes; double quotes, CR, LF and NUL are left out of
// the texts.
#pragma once

#include "RoutePoint.h"

#include <string>
#include <string_view>
#include <vector>

class CRoutePointList {
public:
    // Appends a copy; returns its index.
    int Add(const CRoutePoint& point);
    // Stores a copy at the index, growing the list with unset points as needed; returns the
    // index, or -1 (nothing stored) for a negative index.
    int SetAtGrow(int index, const CRoutePoint& point);
    void RemoveAll() { m_points.clear(); }

    int GetSize() const { return static_cast<int>(m_points.size()); }
    // Null for an index out of range.
    const CRoutePoint* GetAt(int index) const;
    const std::vector<CRoutePoint>& Points() const { return m_points; }

    // Append an S, T or E point.
    int AddStart(double lat, double lon);
    int AddVia(double lat, double lon);
    int AddEnd(double lat, double lon);
    // Append an N, L, P or X point (see CRoutePoint's setters).
    int AddNode(double lat, double lon, int mesh, int node, int roads, std::u16string_view name,
        std::u16string_view text);
    int AddLink(double lat, double lon, int mesh, int link, int count, int oneWay, int roadKind,
        int roadNumber, std::u16string_view name, std::u16string_view text);
    int AddShapePoint(double lat, double lon, int mesh, int link, int count, int index, int oneWay,
        int roadKind, int roadNumber, std::u16string_view name, std::u16string_view text);
    int AddSideLink(double lat, double lon, int mesh, int link, int count, int oneWay, int roadKind,
        int roadNumber, std::u16string_view name, std::u16string_view text);

    // Writes the route file (device path) in one step; 1 when written, 0 when not.
    int Save(const char16_t* path) const;
    // Replaces the list with the points of a route file (device path), skipping every line
    // that is not 14 fields. 1 for a usable route (2 points or more, S first, E last); 0
    // otherwise, also for a file that cannot be read (the list is then empty).
    int Load(const char16_t* path);

    // The file's bytes, and the list from them.
    std::string SaveText() const;
    int LoadText(std::string_view bytes);

    bool IsUsableRoute() const;

private:
    std::vector<CRoutePoint> m_points;
};
