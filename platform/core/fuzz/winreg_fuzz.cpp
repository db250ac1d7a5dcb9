// libFuzzer entry for the registry file: the input is "registry.ini". Every key and value is
// read (also into a short buffer), then one value is set, which rewrites the file: read
// again, the rest of the registry must be as it was.
#include "winfile.h"
#include "winreg.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Each key below root (its path) and its values (name, type, data), in order.
void Dump(HKEY key, const std::u16string& path, std::u16string& out, int depth)
{
    WCHAR name[300];
    BYTE data[600];
    out += path + u"\n";
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = 300, size = sizeof data, type = 0, shortSize = 1;
        LONG found = RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data, &size);
        if (found == ERROR_NO_MORE_ITEMS) break;
        if (found != ERROR_SUCCESS) continue;
        const std::string typeText = std::to_string(type);
        out += path + u"|" + name + u"|" + std::u16string(typeText.begin(), typeText.end()) + u"|";
        out.append(reinterpret_cast<const char16_t*>(data), size / 2);
        if (size > 1 && RegQueryValueExW(key, name, nullptr, nullptr, data, &shortSize) != ERROR_MORE_DATA)
            std::abort();
        out += u"\n";
    }
    for (DWORD i = 0; depth < 8; ++i) {
        DWORD nameSize = 300;
        if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY child;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
        Dump(child, path + u"\\" + name, out, depth + 1);
        RegCloseKey(child);
    }
}

std::u16string DumpAll()
{
    std::u16string out;
    Dump(HKEY_LOCAL_MACHINE, u"HKLM", out, 0);
    Dump(HKEY_CURRENT_USER, u"HKCU", out, 0);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Seen missing first, so that the new file is read even when it looks like the last one.
    std::remove(GetRegistryFilePath().c_str());
    DumpAll();
    if (!WriteHostFileAtomically(
            GetRegistryFilePath(), std::string_view(reinterpret_cast<const char*>(data), size), false))
        return 0;
    const std::u16string before = DumpAll();
    HKEY key;
    if (RegCreateKeyExW(
            HKEY_CLASSES_ROOT, u"fuzz\\written", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return 0;
    const DWORD value = 7;
    const bool set = RegSetValueExW(key, u"set", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4)
        == ERROR_SUCCESS;
    RegCloseKey(key);
    // The rewritten file, read afresh (a new file of the same text).
    std::string text;
    if (!set || !ReadHostFile(GetRegistryFilePath(), text)
        || !WriteHostFileAtomically(GetRegistryFilePath(), text, false))
        return 0;
    if (DumpAll() != before) std::abort(); // the rewrite changed what was read
    return 0;
}
