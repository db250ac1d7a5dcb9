/*
 * Implements the "compass" console command, which sets, shows or animates the simulated attitude.
 * Attitudes go through SetAmiAttitude into the shared state, where the next device read picks them
 * up. A turn is driven by a timer whose ticks arrive while messages are dispatched; g_turnTimer
 * and g_turnStep carry it from tick to tick.
 */
#include "amiconsole.h"

#include "amidev.h"
#include "tivconsole.h"
#include "tivdevice.h"
#include "winuser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace tiv {

namespace {

constexpr int kTurnSteps = 72; // 5 degrees each
constexpr int kFaceDownSteps = 8;

UINT_PTR g_turnTimer = 0;
int g_turnStep = 0;

void Note(const std::string& text)
{
    // Widens char by char, so the text must be ASCII.
    RecordDeviceEvent({ DeviceEvent::Note, std::u16string(text.begin(), text.end()), u"", 0 });
}

void ShowAttitude()
{
    AmiSimState s = GetAmiState();
    char line[96];
    std::snprintf(line, sizeof line, "compass heading %.1f pitch %.1f roll %.1f", s.heading, s.pitch, s.roll);
    Note(line);
}

void StopTurn()
{
    if (g_turnTimer) KillTimer(nullptr, g_turnTimer);
    g_turnTimer = 0;
}

// Level face up round the circle, then face down for a while, then face up again.
void TurnTick(HWND, UINT, UINT_PTR, DWORD)
{
    // Steps 1 to 72 give headings 5 to 360, steps 73 to 80 lie face down, and step 81 levels the
    // device and ends the turn.
    int step = ++g_turnStep;
    if (step <= kTurnSteps) {
        SetAmiAttitude(step * 5.0, 0, 0);
    } else if (step <= kTurnSteps + kFaceDownSteps) {
        SetAmiAttitude(0, 0, 180);
    } else {
        SetAmiAttitude(0, 0, 0);
        StopTurn();
        Note("compass turn done");
    }
}

void StartTurn(double seconds)
{
    // Must come first: a new timer id would overwrite the old one, whose timer would keep ticking.
    StopTurn();
    if (!(seconds >= 1 && seconds <= 600)) seconds = 20;
    g_turnStep = 0;
    SetAmiAttitude(0, 0, 0);
    // 20 seconds give a tick every 277 ms; the face-down steps come on top of that time.
    g_turnTimer = SetTimer(nullptr, 0, static_cast<UINT>(seconds * 1000 / kTurnSteps), &TurnTick);
    Note("compass turn started");
}

// The whole word must be a finite number. On failure value keeps what the caller preset.
bool ReadNumber(std::istringstream& in, double& value)
{
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    double number = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != 0 || !std::isfinite(number)) return false;
    value = number;
    return true;
}

} // namespace

void RunCompassCommand(std::string_view args)
{
    std::istringstream in { std::string(args) };
    std::string first;
    in >> first;
    if (first == "show") return ShowAttitude();
    if (first == "turn") {
        double seconds = 20;
        ReadNumber(in, seconds);
        return StartTurn(seconds);
    }
    // A fresh stream, because the first one has already consumed the heading.
    std::istringstream numbers { std::string(args) };
    double heading = 0, pitch = 0, roll = 0;
    if (!ReadNumber(numbers, heading)) {
        Note("usage: compass HEADING [PITCH [ROLL]] | compass turn [SECONDS] | compass show");
        return;
    }
    ReadNumber(numbers, pitch);
    ReadNumber(numbers, roll);
    // Otherwise the next tick of a running turn would overwrite this attitude.
    StopTurn();
    SetAmiAttitude(heading, pitch, roll);
    ShowAttitude();
}

void RegisterAmiConsoleCommands()
{
    RegisterConsoleCommand("compass", &RunCompassCommand);
}

} // namespace tiv
