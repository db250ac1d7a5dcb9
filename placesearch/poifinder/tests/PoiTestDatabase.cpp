/*
 * Builds spot databases on the device root and reads a finder's results back in a form that tests
 * can compare. Names and words come in as UTF-8, are turned into CP932 for the builder, and hits
 * go back to UTF-8. Conversion and write errors are reported as test failures, without stopping
 * the test.
 */
#include "PoiTestDatabase.h"

#include "codepage.h"
#include "tivtest.h"
#include "winfile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace poitest {

spotbuild::SpotRecord Spot(int code, std::int32_t lat, std::int32_t lon, std::string_view name)
{
    spotbuild::SpotRecord record;
    record.code = code;
    record.lat = lat;
    record.lon = lon;
    EXPECT_TRUE(spotbuild::Utf8ToCp932(name, record.name)) << name;
    return record;
}

std::u16string WriteDatabase(const std::string& leaf, std::vector<spotbuild::SpotRecord> records,
    const std::vector<std::string>& words)
{
    // Numbers the records from 1 in list order, replacing any line they came with.
    for (size_t i = 0; i < records.size(); ++i)
        records[i].line = static_cast<int>(i + 1);
    std::vector<std::string> cp932Words;
    for (const auto& word : words) {
        std::string coded;
        EXPECT_TRUE(spotbuild::Utf8ToCp932(word, coded));
        cp932Words.push_back(coded);
    }
    std::u16string base = u"\\flashdisk\\" + MbToWide(leaf, CP_UTF8) + u"\\";
    std::string folder = ResolveDevicePath(base + u"spotdata");
    // No files are written for a category without spots, so files left by an earlier run would
    // otherwise still be found.
    std::filesystem::remove_all(folder);
    std::string error;
    EXPECT_TRUE(spotbuild::WriteSpotDatabase(folder, spotbuild::BuildSpotColumns(records, cp932Words), error))
        << error;
    return base;
}

std::string HostFile(const std::u16string& base, const std::string& leaf)
{
    return ResolveDevicePath(base + u"spotdata") + "/" + leaf;
}

std::string ReadBytes(const std::string& hostPath)
{
    // A file that can't be opened reads as an empty string.
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& hostPath, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the function returns.
    std::ofstream(hostPath, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<Hit> Results(const poifinder::CPoiFinder& finder, int count)
{
    std::vector<Hit> hits;
    for (int i = 0; i < count; ++i) {
        Hit hit;
        // Room for the longest name, 79 units, and its terminator.
        char16_t name[80];
        EXPECT_EQ(finder.GetResult(i, &hit.lat, &hit.lon, name), 1) << i;
        hit.name = tiv::test::Utf8(name);
        hits.push_back(hit);
    }
    return hits;
}

std::vector<std::string> Names(const std::vector<Hit>& hits)
{
    std::vector<std::string> names;
    for (const auto& hit : hits)
        names.push_back(hit.name);
    return names;
}

} // namespace poitest
