// A saved configuration copy of arbitrary bytes: decoded by its declaration and parsed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ChannelConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    skytuner::CChannelConfig config;
    const int result = config.DecodeSavedConfig(reinterpret_cast<const char*>(data), size);
    if (result == skytuner::kConfigParsed && config.m_areas.empty()) std::abort();
    for (const AreaStreams& area : config.m_areas)
        if (area.areajp.IsEmpty() || area.areakey.IsEmpty() || area.r1hls.IsEmpty()) std::abort();
    return 0;
}
