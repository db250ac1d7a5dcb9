// Small indexes for the tests and the fuzz target, built under the device root.
#pragma once

#include "GeodexBuilder.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace geodex::test {

// A place near the fixtures, micro-degrees.
constexpr std::int32_t kLat = 35689000;
constexpr std::int32_t kLon = 139691000;

// Degrees that truncate back to exactly these micro-degrees.
inline double Deg(std::int32_t micro)
{
    return (micro + (micro < 0 ? -0.5 : 0.5)) * 0.000001;
}

std::string Sjis(std::string_view utf8);
std::string FromSjis(std::string_view cp932);

// Host path of a device path.
std::string HostPath(std::u16string_view device);

// Builds the rows into "\flashdisk\geodex\<name>" (emptied first) and returns that path;
// aborts when the builder refuses the rows (a fault of the caller's own rows).
std::u16string BuildIndex(const std::string& name, const std::vector<geodexbuild::AddressRow>& addresses,
    const std::vector<geodexbuild::EstabRow>& establishments, const geodexbuild::BuildOptions& options = {});

// An address of six UTF-8 names at a position in micro-degrees.
geodexbuild::AddressRow Address(
    std::initializer_list<std::string_view> names, std::int32_t lat, std::int32_t lon);
geodexbuild::EstabRow Estab(std::string_view name, std::int32_t lat, std::int32_t lon);

// Rows of a CSV file of tests/data (Tokyo datum degrees).
std::vector<geodexbuild::AddressRow> AddressCsv(const std::string& file);
std::vector<geodexbuild::EstabRow> EstabCsv(const std::string& file);

// Rows of a tab-separated file of tests/data, without "#" lines.
std::vector<std::vector<std::string>> ReadTsv(const std::string& file);

// The fixture town of tests/data, built once per process; its device path.
std::u16string FixtureTown();

// The fuzz target's index (the fixture town) and its file names in name order.
std::u16string FuzzIndex();
const std::vector<std::string>& FuzzIndexFiles();
std::string ReadHostFile(const std::string& path);
// Every search of the library over the index in folder, results dropped.
void RunEverySearch(const std::u16string& folder);

} // namespace geodex::test
