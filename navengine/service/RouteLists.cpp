// The current route as plain lists for the navigator: its roads inside a rectangle (the
// braille map's route layer) and its points with their names. The engine allocates both;
// only their own release exports free them.
#include "CallerText.h"
#include "Geodesy.h"
#include "NavEngineApp.h"
#include "RoadItems.h"
#include "RoadNetwork.h"
#include "RouteParts.h"

namespace nve {

namespace {

// The kinds GetRoutePoints puts in its list. It passes over links and side links before asking, so
// any other kind ends the list there.
bool Listed(char kind)
{
    return kind == routepoint::kEnd || kind == routepoint::kNode || kind == routepoint::kShapePoint
        || kind == routepoint::kStart || kind == routepoint::kVia;
}

} // namespace

int CNavEngineApp::GetRouteRoad(
    double latitudeA, double latitudeB, double longitudeA, double longitudeB, RouteRoadList** out)
{
    if (!out) return kBadArgument;
    *out = nullptr;
    if (!m_mapObjects.Roads) return kPartMissing;
    // The road part is asked with the Tokyo datum corners; ConvertLine turns the points it answers
    // back to WGS 84.
    const AreaCorners c = ConvertCorners(latitudeA, latitudeB, longitudeA, longitudeB);
    CString message;
    std::vector<CRouteRoadItem> items;
    // A nonzero result goes back unchanged, with *out already null; the message is dropped.
    if (const int result = m_mapObjects.Roads->GetRouteRoads(
            c.tokyoLatitudeA, c.tokyoLatitudeB, c.tokyoLongitudeA, c.tokyoLongitudeB, &message, &items))
        return result;
    *out = MakeLineList<RouteRoadList>(items, [](RouteRoadEntry& entry, const CRouteRoadItem& item) {
        entry.RoadKind = item.roadKind;
        entry.PointCode9 = item.routeNumber;
        entry.PointCode7 = item.oneWay;
        CopyToCaller(entry.Name, sizeof entry.Name, item.linkName.str());
        CopyToCaller(entry.KindText, sizeof entry.KindText, item.kindName.str());
        // Without corners, clipped coordinates are not set to the caller's border values.
        // MakeLineList has allocated both arrays before this runs.
        ConvertLine(item.lats, item.lons, nullptr, entry.Latitudes, entry.Longitudes);
    });
    return kOk;
}

int CNavEngineApp::ReleaseRouteRoad(RouteRoadList* list)
{
    FreeLineList(list);
    return kOk;
}

int CNavEngineApp::GetRoutePoints(RoutePointList** out)
{
    if (!out) return kBadArgument;
    *out = nullptr;
    std::vector<RoutePointEntry> entries;
    char kind = 0;
    for (const CRoutePoint& p : m_route.Points.Points()) {
        // A shape point takes the kind of the last other point before it. For link, shape, shape,
        // node the list gets two entries of the link's kind and then the node; the link itself is
        // skipped.
        if (p.kind != routepoint::kShapePoint) kind = p.kind;
        // Must come before the Listed test, which knows neither kind and would end the list. Shape
        // points that follow a side link are skipped with it.
        if (kind == routepoint::kSideLink || p.kind == routepoint::kLink) continue;
        if (!Listed(p.kind)) break;
        RoutePointEntry entry {};
        double height = 0;
        ConvertTokyoToWgs(p.lat, p.lon, 0.0, &entry.Latitude, &entry.Longitude, &height);
        entry.Kind = kind;
        const int codes[6] = { p.roads, p.count, p.index, p.oneWay, p.roadKind, p.roadNumber };
        std::copy(std::begin(codes), std::end(codes), entry.Codes);
        CopyToCaller(entry.Name, sizeof entry.Name, p.text);
        entries.push_back(entry);
    }
    // No listed point is an error to the caller, and *out stays null.
    if (entries.empty()) return kWrongState;
    auto* list = new RoutePointList { nullptr, 0 };
    try {
        list->Entries = new RoutePointEntry[entries.size()];
    } catch (...) {
        delete list;
        throw;
    }
    std::copy(entries.begin(), entries.end(), list->Entries);
    list->Count = static_cast<int32_t>(entries.size());
    *out = list;
    return kOk;
}

int CNavEngineApp::ReleaseRoutePoints(RoutePointList* list)
{
    if (!list) return kOk;
    // Unlike road entries, these hold no arrays of their own to free first.
    delete[] list->Entries;
    delete list;
    return kOk;
}

} // namespace nve
