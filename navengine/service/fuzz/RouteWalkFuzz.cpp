// libFuzzer entry for the route walk: whatever the route result file holds, the walk builds
// the route arrays, the guidance list, the track and the log, and the route points list.
#include "NavEngineApp.h"

#include "winfile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static nve::CNavEngineApp* engine = [] {
        auto* made = new nve::CNavEngineApp;
        made->InitInstance();
        CreateDirectoryW(u"\\flashdisk\\fuzzmaps", nullptr);
        // Nothing opens there, but the route result file is set.
        made->SetMapsFolder("\\flashdisk\\fuzzmaps");
        return made;
    }();
    ReplaceDeviceFile(
        u"\\flashdisk\\fuzzmaps\\RouteResult.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    engine->WalkRoute();
    if (engine->RoutePathLatitudes().size() != engine->RoutePathLinks().size()) std::abort();
    for (int32_t index : engine->RoutePathCrossings())
        if (index < 0 || static_cast<std::size_t>(index) >= engine->RoutePathLatitudes().size()) std::abort();
    char line[2000];
    for (int i = 0; i < engine->GetRouteGuidanceListSize(); ++i)
        if (engine->GetRouteGuidanceList(i, line) != 0) std::abort();
    RoutePointList* points = nullptr;
    if (engine->GetRoutePoints(&points) == 0) engine->ReleaseRoutePoints(points);
    return 0;
}
