#include "RingFiles.h"

#include <cstdio>

#include "winfile.h"
#include "winmodule.h"

namespace ringplay {

namespace {

// The module path up to its last backslash, or false when it cannot be read.
bool ModuleFolder(CString& folder)
{
    char16_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    CString module(path);
    int slash = module.ReverseFind(u'\\');
    if (slash < 0) return false;
    folder = module.Left(slash);
    return true;
}

} // namespace

CString GetSoundFolder()
{
    CString folder;
    if (!ModuleFolder(folder)) return CString(u"\\flashdisk\\PROGRAM");
    return folder;
}

void WriteRingLog(const CString& text, bool fresh)
{
    FILE* f = DeviceFopen(std::u16string_view(kDebugLogPath), fresh ? "wb" : "ab");
    if (!f) return;
    // The device's wide characters: UTF-16 little-endian units.
    for (char16_t c : text.str()) {
        const unsigned char bytes[2]
            = { static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 8) };
        std::fwrite(bytes, 1, 2, f);
    }
    std::fclose(f);
}

} // namespace ringplay
