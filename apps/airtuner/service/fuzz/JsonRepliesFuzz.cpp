// The exclusion list and the member replies, from the same JSON bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ServiceReplies.h"

// Feeds the same bytes to the three JSON readers. It traps if an exclusion names no station or a
// member's area-free mark is above 1; ErrorMessage's result is dropped, so it can fail just by
// crashing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    std::vector<airtuner::AreaExclusion> exclusions;
    airtuner::ParseExclusions(json, exclusions);
    for (const airtuner::AreaExclusion& exclusion : exclusions)
        if (exclusion.stationIds.empty()) __builtin_trap();
    const airtuner::MemberInfo member = airtuner::ParseMember(json);
    if (member.areaFree > 1) __builtin_trap();
    airtuner::ErrorMessage(json);
    return 0;
}
