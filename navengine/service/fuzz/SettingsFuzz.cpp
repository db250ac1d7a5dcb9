// libFuzzer entry for the engine's settings file: start-up reads every key of whatever the
// file holds, and a setter writes its key back into it.
#include "NavEngineApp.h"

#include "winfile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static nve::CNavEngineApp engine; // never started: only its settings are used
    static const bool folder = CreateDirectoryW(u"\\flashdisk\\program", nullptr) || true;
    (void)folder;
    ReplaceDeviceFile(
        u"\\flashdisk\\program\\WKS_DLL.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    engine.LoadSettings();
    char name[16];
    char address[1024];
    int percent = 0;
    engine.GetUseSensor(name);
    engine.GetPhoneAddress(address);
    if (engine.GetDrAccuracyPercentage(&percent) != 0) std::abort();
    engine.SetWalkSpeed(800);
    engine.LoadSettings();
    int speed = 0;
    if (engine.GetWalkSpeed(&speed) != 0 || speed != 800) std::abort();
    return 0;
}
