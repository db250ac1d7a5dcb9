// libFuzzer entry for the ADTS reader: any bytes. The frames it reports must lie one after the
// other within the input, and end where the last one ends.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Adts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const radiogen::AdtsScan scan = radiogen::ReadAdts(bytes);
    std::size_t at = 0;
    for (const radiogen::AdtsFrame& frame : scan.frames) {
        if (frame.offset != at || frame.size < 7 || frame.size > size - at) std::abort();
        at += frame.size;
    }
    if (scan.end != at || scan.end > size) std::abort();
    return 0;
}
