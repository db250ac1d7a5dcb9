// Test helpers: table rows from tests/data and dictionaries installed in the device root.
#pragma once

#include "DicWriter.h"
#include "HexFixture.h"

#include "afxstr.h"
#include "codepage.h"
#include "winfile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace taclex::test {

// Tab-separated rows of a table; lines that begin with "//" and empty lines are skipped.
inline std::vector<std::vector<std::string>> ReadRows(const std::string& name)
{
    std::ifstream in(std::string(TACLEX_TEST_DATA) + "/" + name);
    if (!in) throw std::runtime_error("cannot read " + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.starts_with("//")) continue;
        std::vector<std::string> cells;
        std::stringstream split(line);
        std::string cell;
        while (std::getline(split, cell, '\t'))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

inline std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

inline std::string Fixture(const std::string& name)
{
    return LoadHexFixture(std::string(TACLEX_TEST_DATA) + "/" + name);
}

// Writes bytes as a device file "\flashdisk\taclex\<name>" and gives its device path.
inline CString InstallFile(const std::string& name, const std::string& bytes)
{
    const std::u16string device = u"\\flashdisk\\taclex\\" + MbToWide(name, CP_UTF8);
    const std::string host = DevicePathToHost(device);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return CString(device);
}

// Removes the help and explanatory books the suite ships, so that a test sees only its own.
inline void RemoveShippedBooks()
{
    std::error_code ec;
    std::filesystem::remove_all(DevicePathToHost(u"\\flashdisk\\taclex\\help"), ec);
}

// The bytes of a dictionary written from a source text.
inline std::string WriteDic(const std::string& source)
{
    dicwrite::DicSource parsed;
    std::string bytes, error;
    if (!dicwrite::ParseDicSource(source, parsed, error) || !dicwrite::WriteDic(parsed, bytes, error))
        throw std::runtime_error(error);
    return bytes;
}

} // namespace taclex::test
