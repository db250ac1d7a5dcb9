// The console's "gps" command over the NMEA log player.
#include "gpsconsole.h"

#include "codepage.h"
#include "nmeaplay.h"
#include "text_util.h"
#include "tivconsole.h"
#include "tivdevice.h"
#include "winfile.h"

#include <string>

namespace tiv {

namespace {

constexpr const char* kUsage = "gps: usage: gps play FILE [COM1-COM9] | gps stop [PORT] | gps";

void Say(const std::string& text)
{
    RecordDeviceEvent({ DeviceEvent::Note, MbToWide(text, CP_UTF8), u"", 0 });
}

using gpsdev::Trim;

std::string Join(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// "FILE [PORT]": a last word that names a port is the port; the file name may hold blanks.
void Play(std::string_view rest)
{
    if (rest.empty()) {
        Say(kUsage);
        return;
    }
    std::string file(rest);
    std::string port = "COM2";
    std::size_t blank = rest.find_last_of(" \t");
    if (blank != std::string_view::npos) {
        if (auto named = NormalizeComPort(rest.substr(blank + 1))) {
            port = *named;
            file = std::string(Trim(rest.substr(0, blank)));
        }
    }
    // A device path (\flashdisk\maps\walk.nmea) is read from the device root, so that a
    // script plays the logs installed there from any folder.
    const std::u16string wide = MbToWide(file, CP_UTF8);
    if (IsDevicePath(wide)) file = ResolveDevicePath(wide);
    std::string info;
    std::string error;
    if (PlayNmeaLog(file, port, info, error))
        Say("gps: " + info);
    else
        Say("gps: " + error);
}

void Stop(std::string_view rest)
{
    if (!rest.empty() && !NormalizeComPort(rest)) {
        Say("gps: not a GPS port: " + std::string(rest));
        return;
    }
    std::vector<std::string> stopped = StopNmeaLog(std::string(rest));
    Say(stopped.empty() ? std::string("gps: nothing plays") : "gps: stopped " + Join(stopped));
}

} // namespace

void RunGpsCommand(std::string_view args)
{
    args = Trim(args);
    std::size_t blank = args.find_first_of(" \t");
    std::string_view word = args.substr(0, blank);
    std::string_view rest
        = blank == std::string_view::npos ? std::string_view() : Trim(args.substr(blank + 1));
    if (word == "play") {
        Play(rest);
    } else if (word == "stop") {
        Stop(rest);
    } else if (word.empty()) {
        std::vector<std::string> ports = PlayingNmeaPorts();
        Say(ports.empty() ? std::string("gps: nothing plays") : "gps: playing into " + Join(ports));
    } else {
        Say(kUsage);
    }
}

void RegisterGpsConsoleCommands()
{
    RegisterConsoleCommand("gps", RunGpsCommand);
}

} // namespace tiv
