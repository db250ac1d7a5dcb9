// libFuzzer entry for NavHost's command lines: any line, as the console hands it over, gets
// its answer (or none) from the host on the sample town.
#include "NavHostCommands.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CNavHost* host = [] {
        auto* made = new CNavHost;
        made->SetMapsFolder(u"\\flashdisk\\maps");
        return made;
    }();
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::size_t blank = line.find(' ');
    const std::string_view args = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    RunNavHostCommand(*host, line.substr(0, blank), args);
    return 0;
}
