// The library's trace file "log.txt" and the folder of the host program, where it and the
// other debug files go.
#pragma once

#include <filesystem>
#include <string_view>

namespace boardnet {

// Host folder of the running program's executable; empty when it cannot be found.
std::filesystem::path HostProgramFolder();

class DebugLog {
public:
    void SetFolder(std::filesystem::path folder) { m_folder = std::move(folder); }
    const std::filesystem::path& Folder() const { return m_folder; }
    // Appends text as it stands; dropped when the file cannot be opened or no folder is set.
    void Write(std::string_view text) const;
    void Delete() const;

private:
    std::filesystem::path m_folder;
};

} // namespace boardnet
