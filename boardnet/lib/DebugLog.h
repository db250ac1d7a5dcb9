// The library's trace file "log.txt" and the folder of the host program, where it and the
// other debug files go.
#pragma once

#include <string>
#include <string_view>

namespace boardnet {

// Device folder of the running program's executable ("\flashdisk\program"); empty when its
// path has no folder.
std::u16string HostProgramFolder();

class DebugLog {
public:
    void SetFolder(std::u16string folder) { m_folder = std::move(folder); }
    const std::u16string& Folder() const { return m_folder; }
    // Appends text as it stands; dropped when the file cannot be written or no folder is set.
    void Write(std::string_view text) const;
    void Delete() const;

private:
    std::u16string Path() const { return m_folder + u"\\log.txt"; }

    std::u16string m_folder;
};

} // namespace boardnet
