// libFuzzer entry for the route result file reader: any bytes load into points whose file
// loads back to the same points, and the usable flag follows the points.
#include "RoutePointList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRoutePointList list;
    const int usable = list.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (usable != (list.IsUsableRoute() ? 1 : 0)) std::abort();
    // Texts may change once (characters CP932 cannot hold); after that a file is stable.
    CRoutePointList once;
    once.LoadText(list.SaveText());
    const std::string text = once.SaveText();
    CRoutePointList twice;
    twice.LoadText(text);
    if (twice.GetSize() != once.GetSize() || twice.SaveText() != text) std::abort();
    return 0;
}
