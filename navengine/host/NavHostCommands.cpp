#include "NavHostCommands.h"

#include "CommandArgs.h"
#include "GuidanceCommands.h"
#include "PlaceSearchCommands.h"
#include "RouteCommands.h"

#include "codepage.h"
#include "tivconsole.h"
#include "tivdevice.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

using navhost::ParseInteger;
using navhost::ParseWgsPoint;
using navhost::SplitWords;
using navhost::WgsText;

// Slot of the point queries; the engine's manual road search asks for 4 roads within 50 m.
constexpr int kPointSlot = 100;
constexpr int kNearRoads = 4;
constexpr int kNearRadius = 50;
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

CommandLines Maps(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    if (words.size() > 1) return { "usage: maps [FOLDER]" };
    const CString folder = words.empty() ? host.MapsFolder() : CString(MbToWide(words[0], CP_UTF8));
    const int result = host.SetMapsFolder(folder);
    return { "maps: " + Utf8(folder.str()) + " result " + std::to_string(result) + ", open: "
        + OpenNetworks(host.MapsOpenFlags()) + ", walker mode " + std::to_string(host.WalkerMode()) };
}

CommandLines Walker(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const std::optional<int> mode = words.size() == 1 ? ParseInteger(words[0]) : std::nullopt;
    if (!mode || *mode < 0 || *mode > 2) return { "usage: walker 0|1|2" };
    const int result = host.SetWalkerMode(*mode);
    return { "walker: result " + std::to_string(result) + ", walker mode "
        + std::to_string(host.WalkerMode()) };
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
    const int on = Switch(args);
    if (on < 0) return { "usage: mm on|off" };
    const int result = host.SetMapMatching(on);
    return { std::string("mm: ") + (on ? "on" : "off") + ", result " + std::to_string(result)
        + ", match radius " + std::to_string(host.Roads().GetMatchRadius()) };
}

CommandLines RoadAngle(CNavHost& host, std::string_view args)
{
    const int on = Switch(args);
    if (on < 0) return { "usage: angle on|off" };
    host.SetMMUseRoadAngle(on);
    return { std::string("angle: ") + (on ? "on" : "off") + ", match mode "
        + std::to_string(host.PointMatchMode()) };
}

CommandLines Match(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const auto point = words.size() == 3 ? ParseWgsPoint(words[0], words[1]) : std::nullopt;
    const std::optional<double> heading = words.size() == 3 ? navhost::ParseNumber(words[2]) : std::nullopt;
    if (!point || !heading) return { "usage: match LAT LON HEADING (WGS 84 degrees, heading in degrees)" };
    CRoadNetwork& roads = host.Roads();
    const int mode = host.PointMatchMode();
    const int result = roads.MatchPosition(kPointSlot, point->lat, point->lon, *heading, mode);
    VariantBool found = kVariantFalse;
    roads.GetMatchFound(kPointSlot, &found);
    const std::string head = "match: mode " + std::to_string(mode) + ", result " + std::to_string(result);
    if (found != kVariantTrue) return { head + ", no road" };
    double lat = 0, lon = 0;
    int mesh = 0, link = 0;
    roads.GetMatchLatitude(kPointSlot, &lat);
    roads.GetMatchLongitude(kPointSlot, &lon);
    roads.GetMatchLink(kPointSlot, &mesh, &link);
    CString name;
    roads.GetLinkName(mesh, link, &name);
    return { head + ", road at " + WgsText(lat, lon) + " mesh " + std::to_string(mesh) + " link "
        + std::to_string(link) + (name.IsEmpty() ? "" : " " + Utf8(name.str())) };
}

CommandLines Near(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const auto point = words.size() == 2 ? ParseWgsPoint(words[0], words[1]) : std::nullopt;
    if (!point) return { "usage: near LAT LON" };
    std::array<double, kNearRoads> lats {}, lons {};
    std::array<int, kNearRoads> found {};
    const int result = host.Roads().SearchNearRoads(point->lat, point->lon, kNearRoads, kNearRadius, &lats[0],
        &lons[0], &found[0], &lats[1], &lons[1], &found[1], &lats[2], &lons[2], &found[2], &lats[3], &lons[3],
        &found[3]);
    CommandLines lines;
    int count = 0;
    for (int j = 0; j < kNearRoads; ++j)
        if (found[static_cast<std::size_t>(j)])
            lines.push_back("near " + std::to_string(++count) + ": "
                + WgsText(lats[static_cast<std::size_t>(j)], lons[static_cast<std::size_t>(j)]));
    lines.insert(lines.begin(),
        "near: result " + std::to_string(result) + ", " + std::to_string(count) + " roads within "
            + std::to_string(kNearRadius) + " m");
    return lines;
}

CommandLines Project(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const auto point = words.size() == 2 ? ParseWgsPoint(words[0], words[1]) : std::nullopt;
    if (!point) return { "usage: project LAT LON" };
    std::vector<double> lats(kRoom), lons(kRoom);
    int count = kRoom, segment = 0, mesh = 0, link = 0, kind = 0, start = 0, end = 0;
    CRoadNetwork& roads = host.Roads();
    int result = roads.ProjectOnLink(point->lat, point->lon, lats.data(), lons.data(), &count, &segment,
        &mesh, &link, &kind, &start, &end);
    if (result == 0 && count > kRoom) {
        // A longer link: ask again with room for all of it.
        lats.resize(static_cast<std::size_t>(count));
        lons.resize(static_cast<std::size_t>(count));
        result = roads.ProjectOnLink(point->lat, point->lon, lats.data(), lons.data(), &count, &segment,
            &mesh, &link, &kind, &start, &end);
    }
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
    CommandLines lines { "crossing: result " + std::to_string(result) + ", " + std::to_string(count)
        + " links" };
    for (int i = 0; result == 0 && i < count && i < kRoom; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        lines.push_back("crossing " + std::to_string(i + 1) + ": mesh " + std::to_string(meshes[k]) + " link "
            + std::to_string(links[k]) + " node " + std::to_string(nodes[k]) + " kind "
            + std::to_string(kinds[k]) + " toward " + WgsText(lats[k], lons[k]));
    }
    return lines;
}

struct Command {
    const char* name;
    CommandLines (*run)(CNavHost&, std::string_view);
};

constexpr Command kCommands[] = {
    { "maps", Maps },
    { "walker", Walker },
    { "mm", MapMatching },
    { "angle", RoadAngle },
    { "match", Match },
    { "near", Near },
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

CommandLines RunNavHostCommand(CNavHost& host, std::string_view name, std::string_view args)
{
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
        tiv::RegisterConsoleCommand(name, [&host, name](std::string_view args) {
            for (const std::string& line : RunNavHostCommand(host, name, args))
                tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(line, CP_UTF8), u"", 0 });
        });
    }
}
