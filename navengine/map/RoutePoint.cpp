/*
 * Turns coordinates, map numbers and texts into one complete route point of a given kind. Each
 * setter builds a separate point through Fresh, the three link kinds by way of LinkPoint, and then
 * moves it over the object. CRoutePointList appends points through these setters, and its file
 * writes every field whatever the kind.
 */
#include "RoutePoint.h"

namespace {

// A point of the kind with every other field unset. The setters fill one and then replace
// the point with it, so that texts taken from the point itself stay valid while they copy.
CRoutePoint Fresh(char kind, double lat, double lon)
{
    // The member defaults supply the unset values, such as -1 for mesh and 0 for count, so
    // equality never depends on what the object held before.
    CRoutePoint point;
    point.kind = kind;
    point.lat = lat;
    point.lon = lon;
    return point;
}

// Leaves node, roads and index unset; SetShapePoint adds the index itself.
CRoutePoint LinkPoint(char kind, double lat, double lon, int mesh, int link, int count, int oneWay,
    int roadKind, int roadNumber, std::u16string_view name, std::u16string_view text)
{
    CRoutePoint point = Fresh(kind, lat, lon);
    point.mesh = mesh;
    point.link = link;
    point.count = count;
    point.oneWay = oneWay;
    point.roadKind = roadKind;
    point.roadNumber = roadNumber;
    point.name = name;
    point.text = text;
    return point;
}

} // namespace

void CRoutePoint::SetStart(double newLat, double newLon)
{
    *this = Fresh(routepoint::kStart, newLat, newLon);
}

void CRoutePoint::SetVia(double newLat, double newLon)
{
    *this = Fresh(routepoint::kVia, newLat, newLon);
}

void CRoutePoint::SetEnd(double newLat, double newLon)
{
    *this = Fresh(routepoint::kEnd, newLat, newLon);
}

void CRoutePoint::SetNode(double newLat, double newLon, int newMesh, int newNode, int newRoads,
    std::u16string_view newName, std::u16string_view newText)
{
    CRoutePoint point = Fresh(routepoint::kNode, newLat, newLon);
    point.mesh = newMesh;
    point.node = newNode;
    point.roads = newRoads;
    point.name = newName;
    // Copies the characters, so the caller's buffer may go once the setter returns. A view into
    // this point's own old text must not be used after the move below.
    point.text = newText;
    *this = std::move(point);
}

void CRoutePoint::SetLink(double newLat, double newLon, int newMesh, int newLink, int newCount, int newOneWay,
    int newRoadKind, int newRoadNumber, std::u16string_view newName, std::u16string_view newText)
{
    *this = LinkPoint(routepoint::kLink, newLat, newLon, newMesh, newLink, newCount, newOneWay, newRoadKind,
        newRoadNumber, newName, newText);
}

void CRoutePoint::SetShapePoint(double newLat, double newLon, int newMesh, int newLink, int newCount,
    int newIndex, int newOneWay, int newRoadKind, int newRoadNumber, std::u16string_view newName,
    std::u16string_view newText)
{
    CRoutePoint point = LinkPoint(routepoint::kShapePoint, newLat, newLon, newMesh, newLink, newCount,
        newOneWay, newRoadKind, newRoadNumber, newName, newText);
    // Counts from 0 within the stretch: AddLinkPoints gives a stretch of 3 points the indexes 0, 1
    // and 2, each with count 3.
    point.index = newIndex;
    *this = std::move(point);
}

// Takes the same fields as SetLink, so only the kind letter tells a side link from a route link.
void CRoutePoint::SetSideLink(double newLat, double newLon, int newMesh, int newLink, int newCount,
    int newOneWay, int newRoadKind, int newRoadNumber, std::u16string_view newName,
    std::u16string_view newText)
{
    *this = LinkPoint(routepoint::kSideLink, newLat, newLon, newMesh, newLink, newCount, newOneWay,
        newRoadKind, newRoadNumber, newName, newText);
}
