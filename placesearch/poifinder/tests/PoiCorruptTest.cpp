/*
 * Damages one file of a small spot database per case and checks that the search returns the listed
 * result, whether the files are read or mapped. ReadCases takes the cases from a table, Apply
 * edits the freshly written files, and SetSearch sets up the kind of search the case names.
 */
#include "PoiFinderApp.h"
#include "PoiTestDatabase.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using poifinder::CPoiFinder;
using poitest::Spot;

namespace {

constexpr std::int32_t kCorruptLat = 128452000;
constexpr std::int32_t kCorruptLon = 502900000;

struct Damage {
    std::string file, change;
    long offset = 0, value = 0;
    std::string search;
    int result = 0;
};

std::vector<Damage> ReadCases()
{
    // A table that cannot be opened gives no cases, which the minimum count in the test catches.
    // Fields are split at any whitespace, so every column needs a value, even for a change that
    // ignores it.
    std::ifstream in(std::string(POIFINDER_TEST_DATA) + "/corrupt_databases.tsv");
    std::vector<Damage> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        Damage d;
        fields >> d.file >> d.change >> d.offset >> d.value >> d.search >> d.result;
        cases.push_back(d);
    }
    return cases;
}

// Writes value in little-endian order; a negative offset counts from the end, so -4 in a 100-byte
// file starts at 96. at() throws when a case points outside the file.
void Put(std::string& bytes, long offset, int size, long value)
{
    size_t at = offset < 0 ? bytes.size() + offset : static_cast<size_t>(offset);
    for (int i = 0; i < size; ++i)
        bytes.at(at + i) = static_cast<char>((static_cast<unsigned long>(value) >> (8 * i)) & 0xFF);
}

void Apply(const std::u16string& base, const Damage& d)
{
    if (d.change == "none") return;
    std::string path = poitest::HostFile(base, d.file);
    if (d.change == "remove") {
        std::filesystem::remove(path);
        return;
    }
    std::string bytes = poitest::ReadBytes(path);
    // The offset column changes meaning with the kind of change: the new length for truncate, the
    // number of bytes for append, a position for the put changes.
    if (d.change == "truncate") bytes.resize(static_cast<size_t>(d.offset));
    if (d.change == "put32") Put(bytes, d.offset, 4, d.value);
    if (d.change == "put8") Put(bytes, d.offset, 1, d.value);
    if (d.change == "append") bytes.append(static_cast<size_t>(d.offset), static_cast<char>(d.value));
    poitest::WriteBytes(path, bytes);
}

void SetSearch(CPoiFinder& finder, const std::string& search)
{
    finder.ClearFilter();
    // Any word other than "keyword" sets the circle; "both" adds the keyword and "category" adds
    // code 12.
    if (search != "keyword") finder.SetCircleArea(kCorruptLat, kCorruptLon, 1000);
    if (search == "keyword" || search == "both") finder.SetKeyword(u"駅");
    int code[] = { 12 };
    if (search == "category") finder.SetCategoryCode(code, 1);
}

TEST(PoiCorrupt, DamagedColumnFilesFailTheSearchWithoutAFault)
{
    auto cases = ReadCases();
    ASSERT_GE(cases.size(), 20u);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Damage& d = cases[i];
        SCOPED_TRACE(d.file + " " + d.change + " " + std::to_string(d.offset) + " " + d.search);
        // Each case has its own folder, so damage from one cannot reach the next. All four spots
        // lie within 10 units of the centre on each axis; three names contain 駅 and two spots have
        // code 12.
        std::u16string base = poitest::WriteDatabase("pc_" + std::to_string(i),
            { Spot(12, kCorruptLat, kCorruptLon, "西桜駅"), Spot(12, kCorruptLat - 300, kCorruptLon + 450, "本町駅"),
                Spot(29, kCorruptLat + 300, kCorruptLon - 450, "西桜銀行"),
                Spot(34, kCorruptLat + 30, kCorruptLon + 45, "コンビニ西桜駅前店") },
            { "西桜", "駅" });
        Apply(base, d);
        for (std::uint32_t bufferLimit : { 32768u, 0u }) { // read, then mapped
            CPoiFinder finder(u"\\flashdisk\\nowhere");
            finder.SetDatabaseFolder(base.c_str());
            finder.SetMaxBufferSize(bufferLimit);
            SetSearch(finder, d.search);
            EXPECT_EQ(finder.Search(), d.result) << bufferLimit;
            int lat, lon;
            char16_t name[80];
            // After a failed or empty search not even the first result may be readable.
            EXPECT_EQ(finder.GetResult(0, &lat, &lon, name), d.result > 0 ? 1 : 0);
        }
    }
}

} // namespace
