// Helpers of the map reader tests: table files of cases, files in the device root, CP932.
#pragma once

#include "codepage.h"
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

// "\xHH", "\r", "\n", "\t" and "\\" in a table cell.
inline std::string Unescape(std::string_view cell)
{
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\' || i + 1 == cell.size()) {
            out += cell[i];
            continue;
        }
        const char c = cell[++i];
        if (c == 'x' && i + 2 < cell.size()) {
            out += static_cast<char>(std::stoi(std::string(cell.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
    }
    return out;
}

// The rows of a tab-separated case table; lines starting with '#' and empty lines are
// skipped, cells are unescaped.
inline std::vector<std::vector<std::string>> ReadCases(const std::string& name)
{
    std::ifstream in(DataFolder() / name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            cells.push_back(Unescape(std::string_view(line).substr(start, tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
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
