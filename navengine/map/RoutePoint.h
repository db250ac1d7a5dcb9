// One point of a found route: the start, a via point, the end, a crossing on the route, a
// link the route follows, a shape point of a link, or a side link at a crossing.
#pragma once

#include <string>
#include <string_view>

// Point kind letters.
namespace routepoint {
constexpr char kStart = 'S';
constexpr char kVia = 'T';
constexpr char kEnd = 'E';
constexpr char kNode = 'N';
constexpr char kLink = 'L';
constexpr char kShapePoint = 'P';
constexpr char kSideLink = 'X';
constexpr char kUnset = static_cast<char>(0xFF);
} // namespace routepoint

struct CRoutePoint {
    double lat = 0; // degrees of the map datum (Tokyo)
    double lon = 0;
    char kind = routepoint::kUnset;
    int mesh = -1; // mesh code of the node or link
    int node = -1; // node number (N)
    int link = -1; // link number (L, P, X)
    int roads = 0; // N: one more than the links the crossing query gives
    int count = 0; // L, P, X: shape points of this stretch of the link
    int index = -1; // P: place of the point in its stretch
    int oneWay = 0; // 0 none, 1 or 2 by direction
    int roadKind = -1; // plus 100000 for a not-guided L-shaped link
    int roadNumber = -1;
    std::u16string name; // L, P, X: the road kind's name with its number
    std::u16string text; // L, P, X: the link's name; N: the crossing's

    CRoutePoint() = default;
    CRoutePoint(const CRoutePoint&) = default;
    CRoutePoint& operator=(const CRoutePoint&) = default;
    CRoutePoint(CRoutePoint&&) noexcept = default;
    CRoutePoint& operator=(CRoutePoint&&) noexcept = default;

    // Each setter puts the fields it does not take back to their unset values.
    void SetStart(double lat, double lon);
    void SetVia(double lat, double lon);
    void SetEnd(double lat, double lon);
    void SetNode(double lat, double lon, int mesh, int node, int roads, std::u16string_view name,
        std::u16string_view text);
    void SetLink(double lat, double lon, int mesh, int link, int count, int oneWay, int roadKind,
        int roadNumber, std::u16string_view name, std::u16string_view text);
    void SetShapePoint(double lat, double lon, int mesh, int link, int count, int index, int oneWay,
        int roadKind, int roadNumber, std::u16string_view name, std::u16string_view text);
    void SetSideLink(double lat, double lon, int mesh, int link, int count, int oneWay, int roadKind,
        int roadNumber, std::u16string_view name, std::u16string_view text);

    bool operator==(const CRoutePoint&) const = default;
};
