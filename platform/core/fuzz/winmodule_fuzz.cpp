// libFuzzer entry for ".lng" text modules: the input is loaded as a module and strings are
// read from it whole, into buffers too short for them and by pointer; each read must agree.
#include "winfile.h"
#include "winmodule.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(HMODULE module, UINT id)
{
    const std::u16string whole = LoadModuleText(module, id);
    const WCHAR* pointer = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&pointer), 0);
    if (static_cast<std::size_t>(length) != whole.size()
        || (length > 0 && whole.compare(0, whole.size(), pointer, length) != 0))
        std::abort();
    for (int room : { 1, 2, 8, 1024 }) {
        WCHAR buffer[1024];
        const int copied = LoadStringW(module, id, buffer, room);
        if (copied >= room || buffer[copied] != 0 || whole.compare(0, copied, buffer, copied) != 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char16_t* path = u"\\temp\\fuzz.lng";
    if (!ReplaceDeviceFile(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    HMODULE module = LoadLibraryW(path);
    if (!module) return 0;
    for (UINT id = 0; id < 16; ++id)
        Check(module, id);
    UINT tail = 0;
    if (size >= 4) std::memcpy(&tail, data + size - 4, 4);
    Check(module, tail);
    Check(module, 0xFFFFFFFFu);
    FreeLibrary(module);
    return 0;
}
