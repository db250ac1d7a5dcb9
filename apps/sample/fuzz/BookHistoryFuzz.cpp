// The book history file, read as the program reads it at start, written and read again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "BookSession.h"
#include "winfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto session = std::make_unique<BookSession>();
    const char16_t* path = u"\\flashdisk\\database\\fuzz.hst";
    CreateDirectoryW(u"\\flashdisk\\database", nullptr);
    if (!ReplaceDeviceFile(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    int taken = session->ReadHistory(path);
    if (taken > BookSession::kHistorySize) __builtin_trap();
    if (taken < 0) return 0;
    int written = session->WriteHistory(path);
    if (written > 0 && session->ReadHistory(path) != written) __builtin_trap();
    return 0;
}
