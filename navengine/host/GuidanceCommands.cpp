/*
 * Asks the engine library for route guidance and crossing details and turns the answers into UTF-8
 * lines. Each command calls SyncEngine on the host first, so the engine works with the host's maps
 * folder and walker mode. RunGuideCommand keeps its parsed position in storage that RunNextCommand
 * and RunDestCommand read back, so guide has to come before those two; list and cross do not use
 * it. Engine texts arrive in buffers owned by the command and pass through Utf8 before they are
 * printed.
 */
#include "GuidanceCommands.h"

#include "CommandArgs.h"
#include "NavEngine.h"

#include "codepage.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using navhost::ParseNumber;
using navhost::SplitWords;

// The guidance calls get only a pointer to this room, no length, so the size has to cover the
// longest text the engine writes.
constexpr std::size_t kTextBytes = 2000;
constexpr std::size_t kNameBytes = 64;
// Sizes all the road arrays of the cross command and is also passed in as their room, so the two
// must stay equal.
constexpr int kMostLinks = 64;

std::string Utf8(const char* text)
{
    return WideToMb(MbToWide(text, CP_ACP), CP_UTF8);
}

std::string Spoken(const char* text)
{
    return text[0] ? Utf8(text) : "(nothing to say)";
}

std::string Point(double lat, double lon)
{
    // A pair in range takes at most 22 characters, as in -90.000000,-180.000000; snprintf cuts off
    // anything longer.
    char text[48];
    std::snprintf(text, sizeof text, "%.6f,%.6f", lat, lon);
    return text;
}

// The last guided position: WGS 84 degrees and the heading in 1/100 degree.
struct GuidedPlace {
    // Tells a stored position from the initial zeros, since 0,0 with heading 0 is itself a valid
    // place.
    bool set = false;
    double lat = 0, lon = 0;
    int heading = 0;
};

// One place for the whole process, returned by reference so that guide can assign to it and later
// commands see the change.
GuidedPlace& LastPlace()
{
    static GuidedPlace place;
    return place;
}

// LAT LON HEADING [more words]; nothing when they do not read.
std::optional<GuidedPlace> ParsePlace(const std::vector<std::string>& words)
{
    // Extra words pass here; callers check the exact count before they call.
    if (words.size() < 3) return std::nullopt;
    const std::optional<double> lat = ParseNumber(words[0]), lon = ParseNumber(words[1]),
                                heading = ParseNumber(words[2]);
    if (!lat || !lon || !heading || *lat < -90 || *lat > 90 || *lon < -180 || *lon > 180) return std::nullopt;
    // Folds any heading into 0 to 360. The first fmod keeps the sign, so 360 is added and folded
    // again: -90 gives 270 and then 27000, while 725.5 gives 5.5 and then 550.
    const double hundredths = std::fmod(std::fmod(*heading, 360.0) + 360.0, 360.0) * 100.0;
    // The remainder catches a heading just under 360 whose product rounds up to 36000, which
    // becomes 0.
    return GuidedPlace { true, *lat, *lon, static_cast<int>(hundredths) % 36000 };
}

} // namespace

CommandLines RunGuideCommand(CNavHost& host, std::string_view args)
{
    host.SyncEngine();
    const std::vector<std::string> words = SplitWords(args);
    const std::optional<GuidedPlace> place = words.size() == 3 ? ParsePlace(words) : std::nullopt;
    if (!place) return { "usage: guide LAT LON HEADING (WGS 84 degrees, heading in degrees)" };
    // Stored before the engine is asked, so next and dest use this position whatever result comes
    // back.
    LastPlace() = *place;
    std::vector<char> current(kTextBytes);
    // The three text pointers select what is asked for: guide passes the first, next the second
    // and dest the third, with null for the others.
    const int result
        = NVE_GetRouteGuidance(place->lat, place->lon, place->heading, current.data(), nullptr, nullptr);
    return { "guide: at " + Point(place->lat, place->lon) + ", result " + std::to_string(result) + ": "
        + Spoken(current.data()) };
}

CommandLines RunNextCommand(CNavHost& host, std::string_view args)
{
    host.SyncEngine();
    if (!SplitWords(args).empty()) return { "usage: next" };
    const GuidedPlace& place = LastPlace();
    if (!place.set) return { "next: no position yet (use guide first)" };
    std::vector<char> next(kTextBytes);
    const int result
        = NVE_GetRouteGuidance(place.lat, place.lon, place.heading, nullptr, next.data(), nullptr);
    return { "next: result " + std::to_string(result) + ": " + Spoken(next.data()) };
}

CommandLines RunDestCommand(CNavHost& host, std::string_view args)
{
    host.SyncEngine();
    if (!SplitWords(args).empty()) return { "usage: dest" };
    const GuidedPlace& place = LastPlace();
    if (!place.set) return { "dest: no position yet (use guide first)" };
    std::vector<char> destination(kTextBytes);
    const int result
        = NVE_GetRouteGuidance(place.lat, place.lon, place.heading, nullptr, nullptr, destination.data());
    double startLat = 0, startLon = 0, endLat = 0, endLon = 0, ahead = 0, whole = 0;
    // The two calls differ in the fourth argument: 0 gives the distance printed as ahead, 2 the
    // one printed as the whole. The start and end points are required outputs that are not
    // printed.
    NVE_GetRouteDist(place.lat, place.lon, place.heading, 0, &startLat, &startLon, &endLat, &endLon, &ahead);
    NVE_GetRouteDist(place.lat, place.lon, place.heading, 2, &startLat, &startLon, &endLat, &endLon, &whole);
    return { "dest: result " + std::to_string(result) + ", " + std::to_string(static_cast<int>(ahead))
        + " of " + std::to_string(static_cast<int>(whole)) + " m ahead: " + Spoken(destination.data()) };
}

CommandLines RunListCommand(CNavHost& host, std::string_view args)
{
    host.SyncEngine();
    if (!SplitWords(args).empty()) return { "usage: list" };
    const int count = NVE_GetRouteGuidanceListSize();
    CommandLines lines { "list: " + std::to_string(count) + " guidance lines" };
    std::vector<char> line(kTextBytes);
    // Stops at the first line the engine does not give, so fewer lines than the announced count
    // can follow. The one buffer is reused because Utf8 copies each text out; the engine counts
    // from 0, the printed lines from 1.
    for (int i = 0; i < count && NVE_GetRouteGuidanceList(i, line.data()) == 0; ++i)
        lines.push_back("list " + std::to_string(i + 1) + ": " + Utf8(line.data()));
    return lines;
}

CommandLines RunCrossCommand(CNavHost& host, std::string_view args)
{
    host.SyncEngine();
    const std::vector<std::string> words = SplitWords(args);
    // A fourth word other than exactly "behind" leads to the usage line.
    const bool behind = words.size() == 4 && words[3] == "behind";
    const std::optional<GuidedPlace> place
        = words.size() == 3 || behind ? ParsePlace(words) : std::optional<GuidedPlace>();
    if (!place) return { "usage: cross LAT LON HEADING [behind] (WGS 84 degrees, heading in degrees)" };
    double startLat = 0, startLon = 0, crossLat = 0, crossLon = 0, distance = 0;
    // The count goes in as the room in the arrays and is read back as the number of roads.
    int arrival = 0, count = kMostLinks;
    char name[kNameBytes] = {};
    std::array<int, kMostLinks> azimuths {}, kinds {}, attributes {}, oneWays {};
    std::array<std::array<char, kNameBytes>, kMostLinks> names {};
    std::array<char*, kMostLinks> namePointers {};
    // The engine takes an array of char pointers, so each one is aimed at its own row of names,
    // which must stay in place until the lines are built.
    for (std::size_t i = 0; i < names.size(); ++i)
        namePointers[i] = names[i].data();
    const int result = NVE_GetCrossPos(place->lat, place->lon, place->heading, behind ? 1 : 0, &startLat,
        &startLon, &crossLat, &crossLon, &distance, &arrival, name, &count, azimuths.data(), kinds.data(),
        attributes.data(), oneWays.data(), namePointers.data());
    if (result != 0) return { "cross: result " + std::to_string(result) + ", no crossing" };
    char metres[32];
    std::snprintf(metres, sizeof metres, "%.1f", distance);
    CommandLines lines { "cross: " + (name[0] ? Utf8(name) : std::string("(no name)")) + " at "
        + Point(crossLat, crossLon) + ", " + metres + " m from " + Point(startLat, startLon) + ", arriving "
        + std::to_string(arrival / 100) + " degrees, " + std::to_string(count) + " roads" };
    // The heading line gives the count as returned, but the arrays hold 64 entries, so the listing
    // ends there.
    for (int i = 0; i < count && i < kMostLinks; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // Whole degrees by integer division: 27050 prints as 270.
        lines.push_back("cross " + std::to_string(i + 1) + ": " + std::to_string(azimuths[k] / 100)
            + " degrees, kind " + std::to_string(kinds[k]) + ", attribute " + std::to_string(attributes[k])
            + ", one-way " + std::to_string(oneWays[k])
            + (names[k][0] ? ", " + Utf8(names[k].data()) : std::string()));
    }
    return lines;
}
