// Feeds arbitrary bytes to the server-line parser; dumps go to a folder that does not exist.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ReceivedCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static boardnet::CommandRecordSet set;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    boardnet::ParseServerCommand(set, line, u"\\flashdisk\\fuzz-no-such-folder");
    return 0;
}
