// The second authentication step's area lines, from bytes in the system code page.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ServiceReplies.h"
#include "codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const airtuner::AreaReply reply = airtuner::ParseAreaReply(CString(MbToWide(bytes, CP_ACP)));
    for (const airtuner::AreaInfo& area : reply.areas)
        if (area.areaNumber < 0 || area.areaNumber > 47) __builtin_trap();
    return 0;
}
