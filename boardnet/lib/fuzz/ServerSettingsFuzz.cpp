// libFuzzer entry for the "BoardNet.ini" reader: the input is the file's text.
#include "ServerSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const boardnet::ServerSettings settings = boardnet::ParseServerSettings(text);
    // The client id is a decimal number of at most nine digits; the prefix is never empty.
    if (settings.clientId < 0 || settings.clientId > 999999999) std::abort();
    if (settings.digestPrefix.empty()) std::abort();
    return 0;
}
