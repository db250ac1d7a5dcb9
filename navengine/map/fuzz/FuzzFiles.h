// Files of the map fuzz targets, written straight to the host: a flushed device write per
// run would slow the fuzzing.
#pragma once

#include "winfile.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

inline bool WriteFuzzFile(const std::u16string& devicePath, std::string_view bytes)
{
    const std::filesystem::path host = DevicePathToHost(devicePath);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}
