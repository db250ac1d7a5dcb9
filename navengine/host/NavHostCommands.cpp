/*
 * Holds the console command table and the commands for maps, matching and road probes. A typed
 * line reaches the handler registered for its name, goes through RunNavHostCommand to the table
 * entry, and comes back as UTF-8 lines that are recorded as device notes. The settings commands
 * change the engine first and then the host's own network, so both follow the same folder and
 * switches. The project and crossing probes ask only the host's network, while the matching
 * commands ask the engine.
 */
#include "NavHostCommands.h"

#include "CommandArgs.h"
#include "GuidanceCommands.h"
#include "PlaceSearchCommands.h"
#include "RouteCommands.h"

#include "NavEngine.h"
#include "codepage.h"
#include "tivconsole.h"
#include "tivdevice.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using navhost::ParseInteger;
using navhost::ParseWgsPoint;
using navhost::SplitWords;
using navhost::WgsText;

// The engine's manual road search gives up to 4 roads within 50 m.
constexpr int kNearRoads = 4;
// Used only in the answer's wording; the search call is not given a radius, so changing this does
// not widen the search.
constexpr int kNearRadius = 50;
// Room for the points of a link and for the links at a crossing. Project asks again when a link
// has more points; Crossing lists no more than this.
constexpr int kRoom = 64;

std::string Utf8(const std::u16string& text)
{
    return WideToMb(text, CP_UTF8);
}

std::string OpenNetworks(int flags)
{
    if (flags == (CNavHost::kBaseOpen | CNavHost::kWalkerOpen)) return "base and walker";
    if (flags == CNavHost::kBaseOpen) return "base";
    if (flags == CNavHost::kWalkerOpen) return "walker";
    return "none";
}

// Yields bytes in the code page CP_ACP names, the same one FromSjis reads the engine's texts with;
// the two must stay a pair.
std::string Sjis(const std::u16string& text)
{
    return WideToMb(text, CP_ACP);
}

std::string FromSjis(const char* text)
{
    return Utf8(MbToWide(text, CP_ACP));
}

// Asks the engine rather than the host, so the answer shows the state the engine really took on
// after a change.
std::string EngineMaps()
{
    int flags = 0;
    char mode = 0;
    NVE_GetMapsOpenFlg(&flags);
    NVE_GetWalkerMode(&mode);
    // The mode is a char, which to_string takes as an integer, so mode 2 prints as the digit 2.
    return "open: " + OpenNetworks(flags) + ", walker mode " + std::to_string(mode);
}

// The engine's maps folder; the host's own road network follows it for the map-side probes.
CommandLines Maps(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    if (words.size() > 1) return { "usage: maps [FOLDER]" };
    // Without an argument the current folder is set again, which reopens its data.
    const CString folder = words.empty() ? host.MapsFolder() : CString(MbToWide(words[0], CP_UTF8));
    host.SyncEngine();
    const int result = NVE_SetMapsFolder(Sjis(folder.str()).c_str());
    // The host's own result is dropped here; the answer reports the engine's.
    host.SetMapsFolder(folder);
    return { "maps: " + Utf8(folder.str()) + " result " + std::to_string(result) + ", " + EngineMaps() };
}

CommandLines Walker(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    // Any count of words but one leaves this empty, so a missing number, an extra word and a bad
    // number all end in the same usage line.
    const std::optional<int> mode = words.size() == 1 ? ParseInteger(words[0]) : std::nullopt;
    if (!mode || *mode < 0 || *mode > 2) return { "usage: walker 0|1|2" };
    host.SyncEngine();
    const int result = NVE_SetWalkerMode(*mode);
    // Called whatever the engine answered; the host keeps its old mode when the network that mode
    // needs is not open.
    host.SetWalkerMode(*mode);
    return { "walker: result " + std::to_string(result) + ", " + EngineMaps() };
}

// "on" or "off" as 1 or 0, -1 for anything else.
int Switch(std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    if (words.size() != 1) return -1;
    return words[0] == "on" ? 1 : words[0] == "off" ? 0 : -1;
}

CommandLines MapMatching(CNavHost& host, std::string_view args)
{
    // Checked before SyncEngine, so a mistyped switch does not touch the engine.
    const int on = Switch(args);
    if (on < 0) return { "usage: mm on|off" };
    host.SyncEngine();
    const int result = NVE_SetMapMatching(on);
    host.SetMapMatching(on);
    return { std::string("mm: ") + (on ? "on" : "off") + ", result " + std::to_string(result) };
}

CommandLines RoadAngle(CNavHost& host, std::string_view args)
{
    const int on = Switch(args);
    if (on < 0) return { "usage: angle on|off" };
    host.SyncEngine();
    NVE_SetMMUseRoadAngle(on);
    host.SetMMUseRoadAngle(on);
    int now = 0;
    // Read back from the engine, so the line tells the switch as it now stands and not as it was
    // typed. The match mode follows the same rule as PointMatchMode: 2 with the road angle, 1
    // without.
    NVE_GetMMUseRoadAngle(&now);
    return { std::string("angle: ") + (now ? "on" : "off") + ", match mode " + std::to_string(now ? 2 : 1) };
}

std::string WgsPoint(double lat, double lon)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6f,%.6f", lat, lon);
    return text;
}

// The engine's point queries at a WGS 84 point and heading.
CommandLines Match(CNavHost& host, std::string_view args)
{
    host.SyncEngine();
    const std::vector<std::string> words = SplitWords(args);
    std::optional<double> lat, lon, heading;
    // The commas join the three assignments into the one statement the if governs. With another
    // number of words all three stay empty and the check below gives the usage line.
    if (words.size() == 3)
        lat = navhost::ParseNumber(words[0]), lon = navhost::ParseNumber(words[1]),
        heading = navhost::ParseNumber(words[2]);
    if (!lat || !lon || !heading || std::abs(*lat) > 90 || std::abs(*lon) > 180 || std::abs(*heading) > 360)
        return { "usage: match LAT LON HEADING (WGS 84 degrees, heading in degrees)" };
    // Rounded, not cut: 1.15 times 100 comes out just under 115 in floating point and would
    // otherwise become 114. Negative headings keep their sign, so -90 goes out as -9000.
    const int hundredths = static_cast<int>(std::lround(*heading * 100));
    double roadLat = 0, roadLon = 0;
    const int result = NVE_GetMatchingRoadPos(*lat, *lon, hundredths, &roadLat, &roadLon);
    // Name and kind are asked for only once a road is known to be there.
    if (result != 0) return { "match: result " + std::to_string(result) + ", no road" };
    // Zero-filled, so a call that writes no name leaves an empty text and the answer simply ends
    // after the attribute.
    std::array<char, 2000> name {};
    NVE_GetRoadName(*lat, *lon, hundredths, name.data());
    int kind = 0, attribute = 0, oneWay = 0;
    NVE_GetRoadKind(*lat, *lon, hundredths, &kind, &attribute, &oneWay);
    return { "match: result 0, road at " + WgsPoint(roadLat, roadLon) + " kind " + std::to_string(kind)
        + " attribute " + std::to_string(attribute) + (name[0] ? " " + FromSjis(name.data()) : "") };
}

// The manual matching's road choices around a running track (0 speed DR, 1 step DR,
// 2 speed hybrid, 3 step hybrid).
CommandLines Near(CNavHost& host, std::string_view args)
{
    host.SyncEngine();
    const std::vector<std::string> words = SplitWords(args);
    // No word means track 1, one word must read as a number, and more words give the usage line.
    const std::optional<int> track = words.empty() ? std::optional<int>(1)
        : words.size() == 1                        ? ParseInteger(words[0])
                                                   : std::nullopt;
    if (!track) return { "usage: near [TRACK 0-3]" };
    std::vector<MatchCandidate> found(kNearRoads);
    // Goes in as the room in found and comes back as the number of roads, so it has to match the
    // size of the vector above.
    int count = kNearRoads;
    const int result = NVE_ManualMapMatchingSearch(*track, found.data(), &count);
    CommandLines lines { "near: result " + std::to_string(result) + ", " + std::to_string(count)
        + " roads within " + std::to_string(kNearRadius) + " m" };
    for (int i = 0; i < count; ++i) {
        const MatchCandidate& c = found[static_cast<std::size_t>(i)];
        // A candidate carries arrays for its roads; the line shows the first entry of each. The
        // azimuth is in 1/100 degree, so 27050 prints as 270.
        lines.push_back("near " + std::to_string(i + 1) + ": " + WgsPoint(c.Latitude, c.Longitude)
            + " azimuth " + std::to_string(c.Azimuth[0] / 100) + " kind " + std::to_string(c.RoadKind[0])
            + " one-way " + std::to_string(c.OneWay[0]) + (c.Name[0][0] ? " " + FromSjis(c.Name[0]) : ""));
    }
    return lines;
}

// Puts a track onto a chosen road place from the next positioning step.
CommandLines MatchRun(CNavHost&, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    std::optional<int> track;
    std::optional<double> lat, lon;
    if (words.size() == 3)
        track = ParseInteger(words[0]), lat = navhost::ParseNumber(words[1]),
        lon = navhost::ParseNumber(words[2]);
    if (!track || !lat || !lon) return { "usage: mmrun TRACK LAT LON" };
    return { "mmrun: result " + std::to_string(NVE_ManualMapMatchingRun(*track, *lat, *lon)) };
}

// Asks the host's own network and makes no engine call, so it works without loading the engine.
CommandLines Project(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const auto point = words.size() == 2 ? ParseWgsPoint(words[0], words[1]) : std::nullopt;
    if (!point) return { "usage: project LAT LON" };
    std::vector<double> lats(kRoom), lons(kRoom);
    // The count starts as the room in the vectors; after the call it is the number of points the
    // link has, which can be larger.
    int count = kRoom, segment = 0, mesh = 0, link = 0, kind = 0, start = 0, end = 0;
    CRoadNetwork& roads = host.Roads();
    int result = roads.ProjectOnLink(point->lat, point->lon, lats.data(), lons.data(), &count, &segment,
        &mesh, &link, &kind, &start, &end);
    // For a link of 90 points the first call returns 90, both vectors grow to 90, and the second
    // call gets that same count as its room.
    if (result == 0 && count > kRoom) {
        // A longer link: ask again with room for all of it.
        lats.resize(static_cast<std::size_t>(count));
        lons.resize(static_cast<std::size_t>(count));
        result = roads.ProjectOnLink(point->lat, point->lon, lats.data(), lons.data(), &count, &segment,
            &mesh, &link, &kind, &start, &end);
    }
    // Also keeps an empty link away from the index of the last point below, which needs a count of
    // at least 1.
    if (result != 0 || count <= 0)
        return { "project: result " + std::to_string(result) + ", no link within 5 m" };
    const std::size_t last = static_cast<std::size_t>(count - 1);
    return { "project: result " + std::to_string(result) + ", mesh " + std::to_string(mesh) + " link "
        + std::to_string(link) + " kind " + std::to_string(kind) + " nodes " + std::to_string(start) + "-"
        + std::to_string(end) + " segment " + std::to_string(segment) + " of " + std::to_string(count)
        + " points from " + WgsText(lats[0], lons[0]) + " to " + WgsText(lats[last], lons[last]) };
}

CommandLines Crossing(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    std::optional<int> mesh, link, node;
    if (words.size() == 3)
        mesh = ParseInteger(words[0]), link = ParseInteger(words[1]), node = ParseInteger(words[2]);
    if (!mesh || !link || !node) return { "usage: crossing MESH LINK NODE" };
    std::array<int, kRoom> links {}, meshes {}, nodes {}, kinds {};
    std::array<double, kRoom> lats {}, lons {};
    int count = kRoom;
    const int result = host.Roads().GetCrossingLinks(*mesh, *link, *node, links.data(), meshes.data(),
        nodes.data(), kinds.data(), &count, lats.data(), lons.data());
    // Built on failure as well, so the result code is always told.
    CommandLines lines { "crossing: result " + std::to_string(result) + ", " + std::to_string(count)
        + " links" };
    // A failed call lists nothing, and a crossing with more links than the arrays hold is listed
    // up to their end: for 70 links the first line says 70 and 64 lines follow.
    for (int i = 0; result == 0 && i < count && i < kRoom; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        lines.push_back("crossing " + std::to_string(i + 1) + ": mesh " + std::to_string(meshes[k]) + " link "
            + std::to_string(links[k]) + " node " + std::to_string(nodes[k]) + " kind "
            + std::to_string(kinds[k]) + " toward " + WgsText(lats[k], lons[k]));
    }
    return lines;
}

// A table row: the name as typed and a plain function that gets the host and the rest of the line.
struct Command {
    const char* name;
    CommandLines (*run)(CNavHost&, std::string_view);
};

// Dispatch, the list of names and the registration all read this table, so a new command needs
// just a row here. The first row with a matching name wins, so names must differ.
constexpr Command kCommands[] = {
    { "maps", Maps },
    { "walker", Walker },
    { "mm", MapMatching },
    { "angle", RoadAngle },
    { "match", Match },
    { "near", Near },
    { "mmrun", MatchRun },
    { "project", Project },
    { "crossing", Crossing },
    { "addr", RunAddrCommand },
    { "spot", RunSpotCommand },
    { "route", RunRouteCommand },
    { "roads", RunRoadsCommand },
    { "guide", RunGuideCommand },
    { "next", RunNextCommand },
    { "dest", RunDestCommand },
    { "list", RunListCommand },
    { "cross", RunCrossCommand },
};

} // namespace

// The engine loads at its first call and lists the paired devices then; it takes the
// host's maps folder at the first command that needs it.
void UseEngineMaps(CNavHost& host)
{
    // Shared by the whole process: after the first call this does nothing, even when the host's
    // folder has changed since.
    static bool s_set = false;
    if (s_set) return;
    s_set = true;
    NVE_SetMapsFolder(Sjis(host.MapsFolder().str()).c_str());
}

// Built from the host's own flags and mode, because asking the engine as EngineMaps does would
// load it at start-up.
std::string StartupMapsLine(CNavHost& host, int result)
{
    return "maps: " + Utf8(host.MapsFolder().str()) + " result " + std::to_string(result) + ", open: "
        + OpenNetworks(host.MapsOpenFlags()) + ", walker mode " + std::to_string(host.WalkerMode());
}

CommandLines RunNavHostCommand(CNavHost& host, std::string_view name, std::string_view args)
{
    // Compares the characters, not the pointers, since name is a string_view. The match is exact,
    // including case.
    for (const Command& command : kCommands)
        if (name == command.name) return command.run(host, args);
    return {};
}

std::vector<std::string> NavHostCommandNames()
{
    std::vector<std::string> names;
    for (const Command& command : kCommands)
        names.emplace_back(command.name);
    return names;
}

void RegisterNavHostCommands(CNavHost& host)
{
    for (const Command& command : kCommands) {
        const std::string name = command.name;
        // The handler keeps a reference to the host, which must therefore outlive the
        // registration, and its own copy of the name, which is local to this loop.
        tiv::RegisterConsoleCommand(name, [&host, name](std::string_view args) {
            // Lines are recorded one by one in the order the command built them, each as a
            // separate note.
            for (const std::string& line : RunNavHostCommand(host, name, args))
                tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(line, CP_UTF8), u"", 0 });
        });
    }
}
