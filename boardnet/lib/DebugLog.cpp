#include "DebugLog.h"

#include "winfile.h"
#include "winmodule.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace boardnet {

std::filesystem::path HostProgramFolder()
{
    WCHAR path[260] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, 260);
    std::u16string device(reinterpret_cast<const char16_t*>(path), length);
    const std::size_t cut = device.rfind(u'\\');
    device.resize(cut == std::u16string::npos ? 0 : cut);
    if (device.empty()) return {};
    return std::filesystem::path(DevicePathToHost(std::u16string_view(device)));
}

void DebugLog::Write(std::string_view text) const
{
    if (m_folder.empty()) return;
    std::FILE* file = std::fopen((m_folder / "log.txt").c_str(), "ab");
    if (file == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void DebugLog::Delete() const
{
    if (m_folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(m_folder / "log.txt", ignored);
}

} // namespace boardnet
