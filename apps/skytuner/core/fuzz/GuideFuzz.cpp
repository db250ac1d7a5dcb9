// A programme-guide reply of arbitrary bytes read both as the programme now on air and as the
// programme lists of a day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "GuideReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    skytuner::ReadProgramTitles(reply);
    int previous = -1;
    for (const skytuner::StationPrograms& list : skytuner::ReadProgramLists(reply)) {
        if (list.station <= previous || list.station >= skytuner::kStationCount) std::abort();
        previous = list.station;
    }
    return 0;
}
