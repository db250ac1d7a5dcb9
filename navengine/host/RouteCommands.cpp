/*
 * Runs two console commands on the engine and turns its answers into text lines. The route command
 * checks the points, starts a search and answers at once with the call's own result; the outcome
 * reaches OnRouteStatus later and goes into the transcript as notes. When that status is 1, the
 * finished route is read back from the engine, points first and then guidance. The roads command
 * gives its whole answer in the call, first the roads of the area and then the pieces of the route
 * inside it. Both sync the host with the engine before they look at their arguments.
 */
#include "RouteCommands.h"

#include "CommandArgs.h"
#include "NavEngine.h"

#include "codepage.h"
#include "tivdevice.h"

#include <array>
#include <cstdio>
#include <vector>

namespace {

using navhost::ParseNumber;
using navhost::SplitWords;

// The options the navigator hands the engine when the user has changed none: turn costs of
// 20 m, guidance straight on off, the wrong-way warning on, no log, no expressways.
RouteSearchOptions DefaultOptions()
{
    // The empty braces zero the options not set below, and zero is what leaves them switched off.
    RouteSearchOptions options {};
    options.RightCost = 20.0;
    options.LeftCost = 20.0;
    options.ReverseGuide = 1;
    return options;
}

// The engine's narrow texts (CP932) as UTF-8.
std::string Utf8(const char* text)
{
    // The conversion goes through UTF-16, so a text in the system code page comes out as UTF-8 for
    // the console.
    return WideToMb(MbToWide(text, CP_ACP), CP_UTF8);
}

// Six decimals keep a position to about 0.11 m of latitude. The longest valid pair,
// "-90.000000,-180.000000", takes 22 characters, well inside the buffer; snprintf would cut a
// longer one.
std::string Point(double lat, double lon)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6f,%.6f", lat, lon);
    return text;
}

// Lines that come later, from the message loop, go to the transcript as notes.
void Note(const std::string& line)
{
    tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(line, CP_UTF8), u"", 0 });
}

// The route's start, via points, crossings and goal, and its guidance list.
void NoteRoute()
{
    // The point list is read and released only when the call succeeds; the path and guidance lines
    // below are written either way.
    RoutePointList* points = nullptr;
    if (NVE_GetRoutePoints(&points) == 0) {
        for (int i = 0; i < points->Count; ++i) {
            const RoutePointEntry& p = points->Entries[i];
            // An entry of kind 'N' gets a line each time and one of kind 'L' gets none. Of
            // neighbouring entries of another kind, just the first is noted, so three in a row
            // give one line. The test for i == 0 comes first and keeps the look-back from reading
            // before the array.
            if (p.Kind == 'N' || (p.Kind != 'L' && (i == 0 || points->Entries[i - 1].Kind != p.Kind)))
                Note(std::string("route ") + p.Kind + ": " + (p.Name[0] ? Utf8(p.Name) : "(no name)") + " at "
                    + Point(p.Latitude, p.Longitude));
        }
        // The notes hold their own copies of the names, so the list can go back to the engine
        // here.
        NVE_ReleaseRoutePoints(points);
    }
    int count = 0;
    // Null arrays ask for the number of path points alone; count starts at 0 in case the call
    // leaves it unset.
    NVE_GetRoutePath(nullptr, nullptr, &count);
    Note("route: " + std::to_string(count) + " path points, " + std::to_string(NVE_GetRouteGuidanceListSize())
        + " guidance lines");
    std::vector<char> line(2000);
    for (int i = 0; NVE_GetRouteGuidanceList(i, line.data()) == 0; ++i)
        Note("route guidance " + std::to_string(i + 1) + ": " + Utf8(line.data()));
}

// What the engine's route statuses mean.
const char* RouteStatusMeaning(int status)
{
    switch (status) {
    case 1:
        return "route found";
    case 21:
        return "no route found";
    case 22:
        return "no road near a point";
    case 31:
        return "the search could not be set up";
    case 100:
        return "no road network";
    case 101:
        return "the route could not be loaded into the road network";
    case 102:
        return "no route guidance";
    case 103:
        return "the guidance list could not be built";
    case 104:
        return "no segment left to search";
    case 105:
        return "the next segment could not be started";
    }
    // A status outside the table still shows up in the transcript, because the caller prints its
    // number beside this text.
    return "unknown status";
}

void OnRouteStatus(int status)
{
    Note("route: status " + std::to_string(status) + " (" + RouteStatusMeaning(status) + ")");
    // The other statuses leave no finished route to read back.
    if (status == 1) NoteRoute();
}

} // namespace

CommandLines RunRouteCommand(CNavHost& host, std::string_view args)
{
    host.SyncEngine();
    const std::vector<std::string> words = SplitWords(args);
    std::vector<double> lats, lons;
    // Words are taken in pairs, and i + 1 keeps a lone last word from being read as a latitude.
    // The first pair that does not parse or lies out of range ends the loop, which the count check
    // below then notices.
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
        const std::optional<double> lat = ParseNumber(words[i]), lon = ParseNumber(words[i + 1]);
        if (!lat || !lon || *lat < -90 || *lat > 90 || *lon < -180 || *lon > 180) break;
        lats.push_back(*lat);
        lons.push_back(*lon);
    }
    // The last comparison catches a bad pair after two good ones: six words with a faulty third
    // pair leave two latitudes, and 2 * 2 is not 6.
    if (words.size() % 2 != 0 || lats.size() < 2 || lats.size() * 2 != words.size())
        return { "usage: route LAT LON [LAT LON ...] LAT LON (start, via points, goal; WGS 84 degrees)" };
    // Names the guidance gives the start and the goal (via points go unnamed), in the
    // system code page.
    std::vector<std::string> names(lats.size());
    // At least two points have passed the check, so front and back are different entries; those
    // between stay empty strings.
    names.front() = WideToMb(u"スタート", CP_ACP);
    names.back() = WideToMb(u"ゴール", CP_ACP);
    // These pointers borrow the text of names, which must stay unchanged until the engine call has
    // returned.
    std::vector<const char*> namePointers;
    for (const std::string& name : names)
        namePointers.push_back(name.c_str());
    const RouteSearchOptions options = DefaultOptions();
    const int result = NVE_RouteSearch(&options, lats.data(), lons.data(), namePointers.data(),
        static_cast<int>(lats.size()), &OnRouteStatus);
    // This result covers the call itself; whether a route was found comes with the later status.
    return { "route: " + std::to_string(lats.size()) + " points, result " + std::to_string(result) };
}

CommandLines RunRoadsCommand(CNavHost& host, std::string_view args)
{
    host.SyncEngine();
    const std::vector<std::string> words = SplitWords(args);
    std::array<std::optional<double>, 4> v;
    // With a word count other than four nothing is parsed, so all four values stay empty and the
    // check below gives the usage.
    for (std::size_t i = 0; i < v.size() && words.size() == 4; ++i)
        v[i] = ParseNumber(words[i]);
    // The limits must be strictly apart: north 35.7 with south 35.8 is refused, and so is an area
    // of no height or width.
    if (!v[0] || !v[1] || !v[2] || !v[3] || *v[0] <= *v[1] || *v[2] <= *v[3])
        return { "usage: roads NORTH SOUTH EAST WEST (WGS 84 degrees)" };
    const double north = *v[0], south = *v[1], east = *v[2], west = *v[3];
    // The main roads of the area come from an area load.
    const int loaded = NVE_LoadMeshFilesFromArea(1, north, south, east, west);
    // The list starts as null, which the count and the loop below read as no roads.
    RoadList* roads = nullptr;
    const int result = NVE_GetRoadFromArea(4, north, south, east, west, &roads);
    CommandLines lines { "roads: load " + std::to_string(loaded) + ", result " + std::to_string(result) + ", "
        + std::to_string(roads ? roads->Count : 0) + " roads" };
    for (int i = 0; roads && i < roads->Count; ++i) {
        const RoadEntry& r = roads->Entries[i];
        // A road without points gives last = -1, and the from and to part is then left out instead
        // of indexing the arrays.
        const int last = r.PointCount - 1;
        lines.push_back("roads " + std::to_string(i + 1) + ": kind " + std::to_string(r.RoadKind) + " number "
            + std::to_string(r.RouteNumber) + (r.Name[0] ? " " + Utf8(r.Name) : "") + ", "
            + std::to_string(r.PointCount) + " points"
            + (last >= 0 ? " from " + Point(r.Latitudes[0], r.Longitudes[0]) + " to "
                        + Point(r.Latitudes[last], r.Longitudes[last])
                         : ""));
    }
    NVE_ReleaseRoads(roads);
    RouteRoadList* pieces = nullptr;
    // Without route pieces the answer ends with the area's roads, so the command also works before
    // a route search.
    if (NVE_GetRouteRoad(north, south, east, west, &pieces) != 0 || !pieces) return lines;
    for (int i = 0; i < pieces->Count; ++i) {
        const RouteRoadEntry& r = pieces->Entries[i];
        const int last = r.PointCount - 1;
        lines.push_back("route roads " + std::to_string(i + 1) + ": kind " + std::to_string(r.RoadKind) + " "
            + Utf8(r.KindText) + (r.Name[0] ? " " + Utf8(r.Name) : "") + ", one-way "
            + std::to_string(r.PointCode7) + ", " + std::to_string(r.PointCount) + " points"
            + (last >= 0 ? " from " + Point(r.Latitudes[0], r.Longitudes[0]) + " to "
                        + Point(r.Latitudes[last], r.Longitudes[last])
                         : ""));
    }
    NVE_ReleaseRouteRoad(pieces);
    return lines;
}
