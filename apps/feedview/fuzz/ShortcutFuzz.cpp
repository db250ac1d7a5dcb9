// The address read from the first bytes of a favorites file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FeedDiscovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CString url;
    if (feedview::ReadShortcutUrl(std::string_view(reinterpret_cast<const char*>(data), size), url))
        (void)url.GetLength();
    return 0;
}
