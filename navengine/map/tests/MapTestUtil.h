// Helpers of the map reader tests: table files of cases, files in the device root, CP932.
#pragma once

#include "codepage.h"
#include "tivtest.h"
#include "winfile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace maptest {

inline std::filesystem::path DataFolder()
{
    return NAVMAP_TEST_DATA;
}

// The rows of a case table in tests/data.
inline std::vector<std::vector<std::string>> ReadCases(const std::string& name)
{
    return tiv::test::ReadCaseTable((DataFolder() / name).string());
}

inline std::string Sjis(std::u16string_view text)
{
    return WideToMb(text, CP_ACP);
}

inline std::string Sjis(std::string_view utf8)
{
    return WideToMb(MbToWide(utf8, CP_UTF8), CP_ACP);
}

inline std::u16string Wide(std::string_view utf8)
{
    return MbToWide(utf8, CP_UTF8);
}

// Writes a file at a device path ("\flashdisk\x\y.csv"), making its folders.
inline void WriteDeviceFile(std::u16string_view devicePath, std::string_view bytes)
{
    const std::filesystem::path host = DevicePathToHost(devicePath);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadHost(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace maptest
