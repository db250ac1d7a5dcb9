/*
 * Gives the console a "vw" command whose first word picks an action from a table. Each action
 * checks its words, calls the engine's virtual walker and answers with lines that start with the
 * call's result. The walker's own reports take another path: the engine calls OnReport, which
 * writes a line to the transcript when something has changed since the last printed report. That
 * last report is the state kept between reports, and starting virtual mode clears it.
 */
#include "VirtualWalkCommands.h"

#include "CommandArgs.h"
#include "NavHostCommands.h"

#include "codepage.h"
#include "tivconsole.h"
#include "tivdevice.h"

#include <array>
#include <cstdio>
#include <optional>

namespace navhost {

namespace {

using Lines = std::vector<std::string>;

// The link and name buffers go to the engine without their size, so these numbers must not fall
// below what it can write; the candidate room is passed along in the count.
constexpr int kCandidateRoom = 4;
constexpr int kLinkRoom = 64;
constexpr std::size_t kNameBytes = 64;

void Say(const std::string& line)
{
    tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(line, CP_UTF8), u"", 0 });
}

std::string Result(int result)
{
    return "result " + std::to_string(result);
}

std::string Utf8(const char* systemText)
{
    return WideToMb(MbToWide(systemText, CP_ACP), CP_UTF8);
}

// Headings arrive in hundredths of a degree, so 9050 reads "90.50". Even the lowest int32_t value,
// "-21474836.48", fits the buffer.
std::string Degrees(int32_t hundredths)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
    return text;
}

std::string Place(double lat, double lon)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6f,%.6f", lat, lon);
    return text;
}

std::string Metres(double metres)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f m", metres);
    return text;
}

std::string EventText(int32_t event)
{
    static constexpr const char* kEvents[] = { "", ", end of the road", ", the route's end",
        ", the route's start", ", a route crossing passed" };
    // Event 0 adds no text. A number outside the table, negative ones included, is printed as it
    // stands: 5 gives ", event 5".
    if (event >= 0 && event < static_cast<int32_t>(std::size(kEvents))) return kEvents[event];
    return ", event " + std::to_string(event);
}

std::string Road(int kind, int attribute, int oneWay, const char* name)
{
    std::string text = "kind " + std::to_string(kind) + ", attribute " + std::to_string(attribute)
        + ", one-way " + std::to_string(oneWay);
    // A null or empty name adds nothing, so a nameless road ends with its one-way value.
    if (name && name[0]) text += " " + Utf8(name);
    return text;
}

// The walker's lines: one for each report that tells something new.
std::optional<VwData> g_lastPrinted;

// Distance is left out, so a change in the distance alone prints no line. WalkSpeed does count
// although the line does not show it, so a new speed can print a line that looks like the last
// one. Positions are compared exactly, with no tolerance.
bool SameReport(const VwData& a, const VwData& b)
{
    return a.Walking == b.Walking && a.Heading == b.Heading && a.Latitude == b.Latitude
        && a.Longitude == b.Longitude && a.Event == b.Event && a.WalkSpeed == b.WalkSpeed;
}

void OnReport(VwData* data)
{
    if (!data || (g_lastPrinted && SameReport(*g_lastPrinted, *data))) return;
    // Keeps a copy, not the pointer, so the next comparison does not depend on what the engine
    // does with its record.
    g_lastPrinted = *data;
    Say(VwDataLine(*data));
}

Lines Start(const std::vector<std::string>&)
{
    // Cleared ahead of the call, so the first report of a new session is printed even if it equals
    // the last one of the session before.
    g_lastPrinted.reset();
    return { "vw start: " + Result(NVE_StartVirtualMode(&OnReport)) };
}

Lines End(const std::vector<std::string>&)
{
    return { "vw end: " + Result(NVE_EndVirtualMode()) };
}

Lines PlaceCommand(const std::vector<std::string>& words)
{
    // The count includes the command word itself, so two arguments make three words.
    if (words.size() != 3) return { "usage: vw place LAT LON" };
    const std::optional<double> lat = ParseNumber(words[1]);
    const std::optional<double> lon = ParseNumber(words[2]);
    if (!lat || !lon) return { "usage: vw place LAT LON" };
    // Both values are present after the check above; the 0.0 is not reached.
    const double latitude = lat.value_or(0.0);
    const double longitude = lon.value_or(0.0);
    // The search below takes no position of its own, so the starting point has to be set first.
    NVE_VW_InitLocation(latitude, longitude);
    // Static storage keeps this large array off the stack. Entries past the returned count may
    // still hold an earlier call's data and are not read.
    static std::array<VwCandidate, kCandidateRoom> candidates;
    // Goes in as the room in the array and is read back as the number of candidates.
    int count = kCandidateRoom;
    const int result = NVE_VW_MapMatchingSearch(candidates.data(), &count);
    Lines lines { "vw place: " + Place(latitude, longitude) + ", " + Result(result) + ", "
        + std::to_string(count) + " candidates" };
    for (int c = 0; c < count; ++c) {
        const VwCandidate& k = candidates[static_cast<std::size_t>(c)];
        lines.push_back("  candidate " + std::to_string(c) + " at " + Place(k.Latitude, k.Longitude) + ", "
            + std::to_string(k.ChoiceCount) + " ways");
        // The stored ways end at the room of 64, whatever ChoiceCount says.
        for (int i = 0; i < k.ChoiceCount && i < kLinkRoom; ++i)
            lines.push_back("    way " + std::to_string(i) + ": heading " + Degrees(k.Azimuth[i]) + ", "
                + Road(k.RoadKind[i], k.Attribute[i], k.OneWay[i], k.Name[i]));
    }
    return lines;
}

Lines Take(const std::vector<std::string>& words)
{
    // The word count is tested before the index, so a short line gives the usage and reads nothing
    // out of bounds. C and K are the numbers "vw place" prints, counted from 0; they are not
    // range-checked here, and the engine's result tells whether they were taken.
    const std::optional<int> c = words.size() == 3 ? ParseInteger(words[1]) : std::nullopt;
    const std::optional<int> k = words.size() == 3 ? ParseInteger(words[2]) : std::nullopt;
    if (!c || !k) return { "usage: vw take C K" };
    return { "vw take: " + Result(NVE_VW_MapMatchingRun(*c, *k)) };
}

// The table needs one signature for all its functions, so the words are accepted but unused: "vw
// walk now" does the same as "vw walk".
Lines Walk(const std::vector<std::string>&)
{
    return { "vw walk: " + Result(NVE_VW_WalkStart()) };
}

Lines Stop(const std::vector<std::string>&)
{
    return { "vw stop: " + Result(NVE_VW_WalkStop()) };
}

Lines Speed(const std::vector<std::string>& words)
{
    if (words.size() == 2) {
        const std::optional<int> speed = ParseInteger(words[1]);
        if (!speed) return { "usage: vw speed [MM_S]" };
        NVE_VW_SetWalkSpeed(*speed);
    } else if (words.size() != 1) {
        return { "usage: vw speed [MM_S]" };
    }
    int speed = 0;
    // The speed is read back from the engine in both forms, so the line shows the value in force
    // and not just the one asked for.
    NVE_VW_GetWalkSpeed(&speed);
    return { "vw speed: " + std::to_string(speed) + " mm/s" };
}

Lines Links(const std::vector<std::string>&)
{
    int count = 0;
    std::array<int, kLinkRoom> azimuths {}, kinds {}, attributes {}, oneWays {};
    // The engine fills names through an array of char pointers, each aimed at its own 64-byte row
    // here.
    static std::array<std::array<char, kNameBytes>, kLinkRoom> names;
    std::array<char*, kLinkRoom> pointers {};
    for (std::size_t i = 0; i < pointers.size(); ++i)
        pointers[i] = names[i].data();
    const int result = NVE_VW_GetCLinks(
        &count, azimuths.data(), kinds.data(), attributes.data(), oneWays.data(), pointers.data());
    Lines lines { "vw links: " + Result(result) + ", " + std::to_string(count) + " roads" };
    // The heading line gives the engine's count in full, while the list stops at the 64 roads
    // there is room for.
    for (int i = 0; i < count && i < kLinkRoom; ++i) {
        const auto k = static_cast<std::size_t>(i);
        lines.push_back("  road " + std::to_string(i) + ": heading " + Degrees(azimuths[k]) + ", "
            + Road(kinds[k], attributes[k], oneWays[k], names[k].data()));
    }
    return lines;
}

Lines Select(const std::vector<std::string>& words)
{
    const std::optional<int> index = words.size() == 2 ? ParseInteger(words[1]) : std::nullopt;
    if (!index) return { "usage: vw select I" };
    return { "vw select: " + Result(NVE_VW_SelectCLinks(*index)) };
}

Lines Skip(const std::vector<std::string>&)
{
    int kind = 0, attribute = 0, oneWay = 0;
    char name[kNameBytes] = {};
    const int result = NVE_VW_Skip2NextCross(&kind, &attribute, &oneWay, name);
    // The road values are printed on success alone; after a failure they would just be the zeros
    // set above.
    if (result != 0) return { "vw skip: " + Result(result) };
    return { "vw skip: " + Result(result) + ", onto " + Road(kind, attribute, oneWay, name) };
}

Lines UTurn(const std::vector<std::string>&)
{
    return { "vw uturn: " + Result(NVE_VW_U_Turn()) };
}

Lines Trace(const std::vector<std::string>&)
{
    return { "vw trace: " + Result(NVE_VW_RouteTracingStart()) };
}

Lines Untrace(const std::vector<std::string>&)
{
    return { "vw untrace: " + Result(NVE_VW_RouteTracingEnd()) };
}

// One console word and the function that runs it. The function gets the whole word list, so its
// first argument is words[1].
struct Word {
    const char* name;
    Lines (*run)(const std::vector<std::string>&);
};

// A new word needs an entry here and a place in the usage text of RunVirtualWalkCommand, which is
// written by hand.
constexpr Word kWords[] = {
    { "start", Start },
    { "end", End },
    { "place", PlaceCommand },
    { "take", Take },
    { "walk", Walk },
    { "stop", Stop },
    { "speed", Speed },
    { "links", Links },
    { "select", Select },
    { "skip", Skip },
    { "uturn", UTurn },
    { "trace", Trace },
    { "untrace", Untrace },
};

} // namespace

std::string VwDataLine(const VwData& d)
{
    return std::string("vw: ") + (d.Walking ? "walking" : "standing") + ", heading " + Degrees(d.Heading)
        + ", at " + Place(d.Latitude, d.Longitude) + ", " + Metres(d.Distance) + " walked"
        + EventText(d.Event);
}

Lines RunVirtualWalkCommand(CNavHost& host, std::string_view args)
{
    // The maps are set before the words are read, so this happens even when the answer is the
    // usage.
    UseEngineMaps(host);
    const std::vector<std::string> words = SplitWords(args);
    // An empty line and an unknown word both fall through to the usage below.
    if (!words.empty())
        for (const Word& word : kWords)
            if (words[0] == word.name) return word.run(words);
    return { "usage: vw start|end|place LAT LON|take C K|walk|stop|speed [MM_S]|links|select I|skip|uturn|"
             "trace|untrace" };
}

void RegisterVirtualWalkCommands(CNavHost& host)
{
    // The lambda holds the host by reference, so the host must live as long as the command can be
    // called.
    tiv::RegisterConsoleCommand("vw", [&host](std::string_view args) {
        for (const std::string& line : RunVirtualWalkCommand(host, args))
            Say(line);
    });
}

} // namespace navhost
