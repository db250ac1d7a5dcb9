#include "GuidanceCommands.h"

#include "CommandArgs.h"

#include "codepage.h"

namespace {

using navhost::ParseNumber;
using navhost::ParseWgsPoint;
using navhost::SplitWords;
using navhost::WgsText;

// The point queries' slot, as the positioning step of the engine uses it.
constexpr int kPointSlot = 100;

std::string Utf8(const std::u16string& text)
{
    return WideToMb(text, CP_UTF8);
}

// The last guided position: map datum, with the mesh and link it matched.
struct GuidedPlace {
    bool set = false;
    double lat = 0, lon = 0, heading = 0;
    int mesh = -1, link = -1;
};

GuidedPlace& LastPlace()
{
    static GuidedPlace place;
    return place;
}

std::string Spoken(const std::u16string& text)
{
    return text.empty() ? "(nothing to say)" : Utf8(text);
}

std::string Result(int result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(result));
    return result == 0 ? "0" : text;
}

} // namespace

CommandLines RunGuideCommand(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const auto point = words.size() == 3 ? ParseWgsPoint(words[0], words[1]) : std::nullopt;
    const std::optional<double> heading = words.size() == 3 ? ParseNumber(words[2]) : std::nullopt;
    if (!point || !heading) return { "usage: guide LAT LON HEADING (WGS 84 degrees, heading in degrees)" };
    CRoadNetwork& roads = host.Roads();
    GuidedPlace place { true, point->lat, point->lon, *heading, -1, -1 };
    roads.MatchPosition(kPointSlot, point->lat, point->lon, *heading, host.PointMatchMode());
    VariantBool found = kVariantFalse;
    roads.GetMatchFound(kPointSlot, &found);
    if (found == kVariantTrue) {
        roads.GetMatchLatitude(kPointSlot, &place.lat);
        roads.GetMatchLongitude(kPointSlot, &place.lon);
        roads.GetMatchLink(kPointSlot, &place.mesh, &place.link);
    }
    LastPlace() = place;
    std::u16string text;
    const int result = host.Route().Guidance().GetCurrentGuidance(
        place.lat, place.lon, place.mesh, place.link, place.heading, host.PointMatchMode(), text);
    return { "guide: at " + WgsText(place.lat, place.lon) + " link " + std::to_string(place.link)
        + ", result " + Result(result) + ": " + Spoken(text) };
}

CommandLines RunNextCommand(CNavHost& host, std::string_view args)
{
    if (!SplitWords(args).empty()) return { "usage: next" };
    const GuidedPlace& place = LastPlace();
    if (!place.set) return { "next: no position yet (use guide first)" };
    std::u16string text;
    const int result = host.Route().Guidance().GetNextGuidance(
        place.lat, place.lon, place.mesh, place.link, place.heading, host.PointMatchMode(), text);
    return { "next: result " + Result(result) + ": " + Spoken(text) };
}

CommandLines RunDestCommand(CNavHost& host, std::string_view args)
{
    if (!SplitWords(args).empty()) return { "usage: dest" };
    const GuidedPlace& place = LastPlace();
    if (!place.set) return { "dest: no position yet (use guide first)" };
    std::u16string text;
    int remaining = -1;
    const int result = host.Route().Guidance().GetDestinationGuidance(
        place.lat, place.lon, place.mesh, place.link, remaining, text);
    return { "dest: result " + Result(result) + ", remaining " + std::to_string(remaining)
        + " m: " + Spoken(text) };
}

CommandLines RunListCommand(CNavHost& host, std::string_view args)
{
    if (!SplitWords(args).empty()) return { "usage: list" };
    CRouteGuidance& guidance = host.Route().Guidance();
    std::u16string text;
    const int result = guidance.GetGuidanceList(text);
    CommandLines lines { "list: result " + Result(result) + ", " + std::to_string(guidance.Crossings().size())
        + " crossings, route length " + std::to_string(guidance.RouteLength()) + " m" };
    int n = 0;
    for (const CrossingRecord& crossing : guidance.Crossings())
        lines.push_back("list " + std::to_string(++n) + ": "
            + (crossing.text.empty() ? std::string("(no name)") : Utf8(crossing.text)) + " at "
            + WgsText(crossing.lat, crossing.lon) + ", " + std::to_string(crossing.links.size()) + " links");
    return lines;
}
