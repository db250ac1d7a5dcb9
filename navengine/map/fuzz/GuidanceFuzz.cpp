// libFuzzer entry for the route guidance on any route file: guidance at the route's own
// points and beside them ends in S_OK or E_FAIL, never outside the route's arrays.
#include "RouteGuidance.h"

#include "windows.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(int result)
{
    if (result != S_OK && result != E_FAIL) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRouteGuidance guidance;
    guidance.SetWalkerMode(size % 2 ? -1 : 0);
    guidance.SetStraightOption(size % 3 ? 0 : -1);
    if (guidance.BuildGuidanceListText(std::string_view(reinterpret_cast<const char*>(data), size)) != S_OK)
        return 0;
    const auto& points = guidance.RoutePoints().Points();
    std::u16string text;
    for (std::size_t i = 0; i < points.size() && i < 48; ++i) {
        const CRoutePoint& p = points[i];
        guidance.BuildCrossingPhraseAt(static_cast<int>(i));
        guidance.BuildReturnPhrase(static_cast<int>(i), p.mesh, p.link);
        for (double offset : { 0.0, 0.00005 }) {
            Check(guidance.GetCurrentGuidance(p.lat + offset, p.lon, p.mesh, p.link, 0, 5, text));
            Check(guidance.GetNextGuidance(p.lat, p.lon + offset, p.mesh, p.link, 0, 5, text));
            int remaining = 0;
            Check(guidance.GetDestinationGuidance(p.lat, p.lon, p.mesh, p.link, remaining, text));
        }
    }
    return 0;
}
