/*
 * Runs the engine's sensor, GPS and calibration calls from typed commands and prints what comes
 * back. RegisterEngineCommands adds a handler for each row of kCommands; it goes through
 * RunEngineCommand to the row's function and says the lines returned. Start and Calibrate also
 * give the engine callbacks, whose lines go straight to Say, apart from the command's reply. Start
 * and OnNavData share g_printing, which thins the position lines.
 */
#include "EngineCommands.h"

#include "CommandArgs.h"

#include "codepage.h"
#include "tivconsole.h"
#include "tivdevice.h"
#include "winuser.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace navhost {

namespace {

using Lines = std::vector<std::string>;

// The positioning step runs up to 50 times a second; a person reads one line a second.
constexpr DWORD kLinePeriodMs = 1000;

// While printed is false the next step prints whatever lastTick holds, so a tick of 0 needs no
// special meaning.
struct Printing {
    bool printed = false;
    DWORD lastTick = 0;
};

Printing g_printing;

void Say(const std::string& line)
{
    tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(line, CP_UTF8), u"", 0 });
}

// The snapped GPS position and the name of its road, as the navigator asks for them.
std::string RoadText(const NavData& d)
{
    // State 0 adds nothing to the line; otherwise the position is shown even when the road has no
    // name.
    if (d.MmGpsState == 0) return "";
    std::array<char, 2000> name {};
    NVE_GetRoadName(d.MmGps.Latitude, d.MmGps.Longitude, d.TrueHeading, name.data());
    char at[48];
    std::snprintf(at, sizeof at, "%.6f,%.6f", d.MmGps.Latitude, d.MmGps.Longitude);
    return std::string(", on road ") + at
        + (name[0] ? " " + WideToMb(MbToWide(name.data(), CP_ACP), CP_UTF8) : "");
}

// While a route is guided, the texts the navigator would announce at this position.
void SayGuidance(const NavData& data)
{
    // A latitude of exactly 0 is taken as no position yet.
    if (NVE_GetRouteGuidanceListSize() == 0 || data.Gps.Latitude == 0) return;
    std::vector<char> current(2000), next(2000);
    if (NVE_GetRouteGuidance(
            data.Gps.Latitude, data.Gps.Longitude, data.TrueHeading, current.data(), next.data(), nullptr)
        != 0)
        return;
    if (current[0] == 0) return;
    Say("guide: " + WideToMb(MbToWide(current.data(), CP_ACP), CP_UTF8));
    // The following text is said only after a current one; an empty current text has already ended
    // the method.
    if (next[0]) Say("guide next: " + WideToMb(MbToWide(next.data(), CP_ACP), CP_UTF8));
}

void OnNavData(NavData* data)
{
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is 512
    // ms, still too soon. Steps inside the period are dropped, not kept for later.
    if (g_printing.printed && now - g_printing.lastTick < kLinePeriodMs) return;
    g_printing = { true, now };
    Say(NavDataLine(*data) + RoadText(*data));
    SayGuidance(*data);
}

std::string StageText(int stage)
{
    static constexpr std::pair<int, const char*> kStages[]
        = { { 1, "all 24 sectors seen" }, { 0, "done and saved" }, { 3, "timed out" } };
    for (const auto& [code, text] : kStages)
        if (code == stage) return text;
    // A code outside the table is still shown, as in "stage 2".
    return "stage " + std::to_string(stage);
}

void OnCalibration(int stage)
{
    Say("calibrate: " + StageText(stage));
}

std::string Result(int result)
{
    return "result " + std::to_string(result);
}

std::string SensorName()
{
    std::array<char, 16> name {};
    return NVE_GetUseSensor(name.data()) == 0 ? std::string(name.data()) : std::string("none");
}

int GpsType()
{
    // Stays -1 if the engine writes no type.
    int type = -1;
    NVE_GetUseGPS(&type);
    return type;
}

Lines Sensor(std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    if (words.size() > 1) return { "usage: sensor [ONHAND|IPHONE3GS|GPS_DATA]" };
    if (words.empty()) return { "sensor: " + SensorName() + ", GPS type " + std::to_string(GpsType()) };
    const int result = NVE_SetUseSensor(words[0].c_str());
    // The sensor and type are asked for again after the change, so the reply shows what the engine
    // now uses, even when the result reports a failure.
    return { "sensor: " + SensorName() + ", GPS type " + std::to_string(GpsType()) + ", " + Result(result) };
}

Lines GpsTypeCommand(std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const std::optional<int> type = words.size() == 1 ? ParseInteger(words[0]) : std::nullopt;
    // An empty type means either no word or a word that is not a whole number; only the second is
    // a usage error. The range is left to the engine: "gpstype 7" is passed on.
    if (words.size() > 1 || (words.size() == 1 && !type)) return { "usage: gpstype [0|1|2]" };
    if (!type) return { "gpstype: " + std::to_string(GpsType()) };
    const int result = NVE_SetUseGPS(*type);
    return { "gpstype: " + std::to_string(GpsType()) + ", " + Result(result) };
}

Lines Start(std::string_view args)
{
    if (!SplitWords(args).empty()) return { "usage: start" };
    // Cleared before the engine gets the callback, so the first step of a new run prints at once,
    // however recent the last line was.
    g_printing = {};
    const int result = NVE_StartSensor(&OnNavData);
    return { "start: sensor " + SensorName() + ", GPS type " + std::to_string(GpsType()) + ", "
        + Result(result) };
}

Lines Stop(std::string_view args)
{
    if (!SplitWords(args).empty()) return { "usage: stop" };
    return { "stop: " + Result(NVE_EndSensor()) };
}

Lines Calibrate(std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    if (words.size() == 1 && words[0] == "cancel")
        return { "calibrate: cancel, " + Result(NVE_CalibrationCancel()) };
    if (!words.empty()) return { "usage: calibrate [cancel]" };
    // The reply tells only how the start went; later stages arrive through OnCalibration.
    return { "calibrate: " + Result(NVE_CalibrationStart(3, &OnCalibration)) };
}

struct Command {
    const char* name;
    Lines (*run)(std::string_view);
};

// Dispatch, the list of names and registration all read this table, so a new command needs just a
// function and a row.
constexpr Command kCommands[] = {
    { "sensor", Sensor },
    { "gpstype", GpsTypeCommand },
    { "start", Start },
    { "stop", Stop },
    { "calibrate", Calibrate },
};

std::string Degrees(int32_t hundredths)
{
    char text[16];
    // Dividing by 100.0 keeps the fraction: 12345 gives "123.45".
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
    return text;
}

std::string Position(const PositionRecord& p)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6f,%.6f", p.Latitude, p.Longitude);
    return text;
}

} // namespace

std::string NavDataLine(const NavData& d)
{
    return "navdata: sources " + std::to_string(d.SourceFlags) + ", heading " + Degrees(d.TrueHeading)
        + ", gps " + Position(d.Gps) + ", fix " + std::to_string(d.Fix.FixQuality) + " with "
        + std::to_string(d.Fix.SatellitesUsed) + " satellites, steps " + std::to_string(d.StepCount)
        + (d.Walking ? ", walking" : "");
}

Lines RunEngineCommand(std::string_view name, std::string_view args)
{
    for (const Command& command : kCommands)
        if (name == command.name) return command.run(args);
    // An unknown name gives no lines at all, unlike wrong arguments, which give a usage line.
    return {};
}

std::vector<std::string> EngineCommandNames()
{
    std::vector<std::string> names;
    for (const Command& command : kCommands)
        names.emplace_back(command.name);
    return names;
}

void RegisterEngineCommands()
{
    for (const Command& command : kCommands) {
        const std::string name = command.name;
        // The name is captured by value, as the handler is called after this loop has ended.
        tiv::RegisterConsoleCommand(name, [name](std::string_view args) {
            for (const std::string& line : RunEngineCommand(name, args))
                Say(line);
        });
    }
}

} // namespace navhost
