/*
 * Appends to and deletes one log file in the host program's folder; an empty folder turns both
 * calls into no-ops.
 */
#include "DebugLog.h"

#include "winfile.h"
#include "winmodule.h"

namespace boardnet {

std::u16string HostProgramFolder()
{
    WCHAR path[260] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, 260);
    std::u16string folder(path, length);
    const std::size_t cut = folder.rfind(u'\\');
    // The backslash goes too, since Path() adds its own.
    folder.resize(cut == std::u16string::npos ? 0 : cut);
    return folder;
}

void DebugLog::Write(std::string_view text) const
{
    if (!m_folder.empty()) AppendDeviceFile(Path(), text);
}

void DebugLog::Delete() const
{
    if (!m_folder.empty()) DeleteFileW(Path().c_str());
}

} // namespace boardnet
