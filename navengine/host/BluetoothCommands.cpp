/*
 * Hands a typed device name to the engine and reports which device the engine then holds;
 * registration adds this command beside the shared "bt" one. Names go from UTF-8 through UTF-16 to
 * the ANSI code page for the engine, and back the same way.
 */
#include "BluetoothCommands.h"

#include "BtConsole.h"
#include "NavEngine.h"

#include "codepage.h"
#include "tivconsole.h"
#include "tivdevice.h"

namespace {

constexpr std::size_t kEngineNameBytes = 1024;

} // namespace

std::vector<std::string> RunBtGpsCommand(std::string_view args)
{
    const std::size_t first = args.find_first_not_of(" \t");
    const std::string typed(first == std::string_view::npos
            ? std::string_view()
            : args.substr(first, args.find_last_not_of(" \t") + 1 - first));
    if (typed.empty()) return { "usage: btgps NAME" };
    const int result = NVE_SetBlueToothGPS(WideToMb(MbToWide(typed, CP_UTF8), CP_ACP).c_str());
    // Zeroed so that it reads as "none" if nothing is written. The name is read back, not echoed,
    // so a refused choice shows too.
    char chosen[kEngineNameBytes] = {};
    NVE_GetBlueToothGPS(chosen);
    const std::string name = WideToMb(MbToWide(chosen, CP_ACP), CP_UTF8);
    return { "btgps: result " + std::to_string(result) + ", device " + (name.empty() ? "none" : name) };
}

void RegisterBluetoothCommands()
{
    serialgps::RegisterBtConsoleCommands();
    tiv::RegisterConsoleCommand("btgps", [](std::string_view args) {
        for (const std::string& line : RunBtGpsCommand(args))
            tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(line, CP_UTF8), u"", 0 });
    });
}
