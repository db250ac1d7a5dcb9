#include "RouteCommands.h"

#include "CommandArgs.h"
#include "Geodesy.h"
#include "RoadItems.h"

#include "codepage.h"
#include "tivdevice.h"

#include <cstdio>

namespace {

using navhost::ParseNumber;
using navhost::ParseWgsPoint;
using navhost::SplitWords;
using navhost::WgsText;

std::string Utf8(const std::u16string& text)
{
    return WideToMb(text, CP_UTF8);
}

// Lines that come later, from the message loop, go to the transcript as notes.
void Note(const std::string& line)
{
    tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(line, CP_UTF8), u"", 0 });
}

// The route's points as the search wrote them, shape points left out.
void NoteRoute(CNavHost& host)
{
    const std::vector<CRoutePoint>& points = host.Roads().RoutePoints().Points();
    Note("route: " + std::to_string(points.size()) + " points, "
        + std::to_string(host.Route().Guidance().RouteLength()) + " m");
    for (const CRoutePoint& p : points) {
        const std::string at = " at " + WgsText(p.lat, p.lon);
        switch (p.kind) {
        case routepoint::kStart:
            Note("route S: start" + at);
            break;
        case routepoint::kVia:
            Note("route T: via point" + at);
            break;
        case routepoint::kEnd:
            Note("route E: goal" + at);
            break;
        case routepoint::kNode:
            Note("route N: crossing " + (p.text.empty() ? std::string("(no name)") : Utf8(p.text)) + ", "
                + std::to_string(p.roads) + " roads" + at);
            break;
        case routepoint::kLink:
            Note("route L: " + Utf8(p.name) + (p.text.empty() ? "" : " " + Utf8(p.text)) + ", kind "
                + std::to_string(p.roadKind) + ", " + std::to_string(p.count) + " points from"
                + at.substr(3));
            break;
        default:
            break;
        }
    }
}

std::string LinePoints(const std::vector<double>& lats, const std::vector<double>& lons)
{
    if (lats.empty()) return "no points";
    return std::to_string(lats.size()) + " points from " + WgsText(lats.front(), lons.front()) + " to "
        + WgsText(lats.back(), lons.back());
}

} // namespace

CommandLines RunRouteCommand(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    std::vector<RoutePlace> places;
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
        const auto point = ParseWgsPoint(words[i], words[i + 1]);
        if (!point) break;
        places.push_back({ point->lat, point->lon, u"" });
    }
    if (words.size() % 2 != 0 || places.size() < 2 || places.size() * 2 != words.size())
        return { "usage: route LAT LON [LAT LON ...] LAT LON (start, via points, goal; WGS 84 degrees)" };
    CRouteHost& route = host.Route();
    route.Start();
    route.SetMapsFolder(host.MapsFolder());
    route.SetWalkerMode(host.WalkerMode());
    CNavHost* owner = &host;
    const int result = route.RouteSearch(DefaultRouteSearchOptions(), places, [owner](int status) {
        Note("route: status " + std::to_string(status));
        if (status == routestatus::kFound) NoteRoute(*owner);
    });
    return { "route: " + std::to_string(places.size()) + " points, walker mode "
        + std::to_string(host.WalkerMode()) + ", result " + std::to_string(result) };
}

CommandLines RunRoadsCommand(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const auto northEast = words.size() == 4 ? ParseWgsPoint(words[0], words[2]) : std::nullopt;
    const auto southWest = words.size() == 4 ? ParseWgsPoint(words[1], words[3]) : std::nullopt;
    if (!northEast || !southWest || northEast->lat <= southWest->lat || northEast->lon <= southWest->lon)
        return { "usage: roads NORTH SOUTH EAST WEST (WGS 84 degrees)" };
    CRoadNetwork& roads = host.Roads();
    const double north = northEast->lat, south = southWest->lat, east = northEast->lon, west = southWest->lon;
    // The main roads of the area come from an area load.
    roads.LoadMeshesInArea(1, north, south, east, west);
    CString message;
    std::vector<CRoadItem> items;
    roads.GetRoadsInArea(0, north, south, east, west, &message, &items);
    CommandLines lines { "roads: " + Utf8(message.str()) };
    int n = 0;
    for (const CRoadItem& item : items)
        lines.push_back("roads " + std::to_string(++n) + ": class " + std::to_string(item.roadClass)
            + " number " + std::to_string(item.routeNumber)
            + (item.name.IsEmpty() ? "" : " " + Utf8(item.name.str())) + ", "
            + LinePoints(item.lats, item.lons));
    if (roads.RoutePoints().GetSize() == 0) return lines;
    std::vector<CRouteRoadItem> pieces;
    roads.GetRouteRoads(north, south, east, west, &message, &pieces);
    lines.push_back("route roads: " + Utf8(message.str()));
    n = 0;
    for (const CRouteRoadItem& piece : pieces)
        lines.push_back("route roads " + std::to_string(++n) + ": kind " + std::to_string(piece.roadKind)
            + " " + Utf8(piece.kindName.str())
            + (piece.linkName.IsEmpty() ? "" : " " + Utf8(piece.linkName.str())) + ", one-way "
            + std::to_string(piece.oneWay) + ", " + LinePoints(piece.lats, piece.lons));
    return lines;
}
