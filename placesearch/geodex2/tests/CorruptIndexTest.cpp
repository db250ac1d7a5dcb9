// Missing, truncated and corrupt index files, over-long names, and the folder itself.
#include "AddressParse.h"
#include "EstabSearch.h"
#include "IndexFixture.h"
#include "IndexSession.h"
#include "LevelSearch.h"
#include "PositionSearch.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace geodex {
namespace {

using test::FromSjis;
using test::Sjis;

namespace fs = std::filesystem;

// A position of the fixture town (霞ヶ丘区役所 and 桜台１丁目５番３号 lie near it).
constexpr double kTownLat = 35.6930005;
// The last digit adds half a micro-degree. The search truncates, so 139.6950005 gives 139695000
// even when the product comes out slightly low.
constexpr double kTownLon = 139.6950005;

// Gives a test its own copy to damage. The old copy is removed first, so that no file changed by
// an earlier case survives. The name is widened char by char and must be ASCII. The device path is
// returned; HostPath turns it into the one the file system calls need.
std::u16string CopyOfTown(const std::string& name)
{
    std::u16string device = u"\\flashdisk\\geodex\\" + std::u16string(name.begin(), name.end());
    fs::remove_all(test::HostPath(device));
    fs::copy(test::HostPath(test::FixtureTown()), test::HostPath(device), fs::copy_options::recursive);
    return device;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a search opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The searches a damaged index is tried with.
std::map<std::string, std::function<Code()>> Searches()
{
    // Static, so the lambdas can use it without a capture and the c_str pointers stay valid after
    // this function returns.
    static const std::string l[6]
        = { Sjis("東京都"), Sjis("霞ヶ丘区"), Sjis("桜台"), Sjis("１丁目"), Sjis("５"), Sjis("３") };
    return {
        { "here",
            [] {
                GeodexResult r;
                return AddressSearch(kTownLat, kTownLon, &r);
            } },
        { "estab",
            [] {
                GeodexResult r;
                return EstabByPos(kTownLat, kTownLon, &r);
            } },
        { "range",
            [] {
                GeodexResult3 list;
                return EstabsByPosAndRange(kTownLat, kTownLon, 1000, &list);
            } },
        { "name",
            [] {
                GeodexResult3 list;
                return EstabByName(Sjis("ふれあいマート"), &list);
            } },
        { "first",
            [] {
                GeodexResult2 list;
                // All five pointers are null, which asks for the level-1 names.
                const char* none[5] = {};
                return NextLevelAddr(none, &list);
            } },
        { "levels",
            [] {
                GeodexResult r;
                const char* levels[6]
                    = { l[0].c_str(), l[1].c_str(), l[2].c_str(), l[3].c_str(), l[4].c_str(), l[5].c_str() };
                return PosByLevelAddr(levels, &r);
            } },
        { "full",
            [] {
                GeodexResult r;
                return PosByFullAddr(Sjis("東京都霞ヶ丘区桜台１丁目５番３号"), &r);
            } },
    };
}

// One damaged file, the search to run on it, and the module and reason its code must carry. The
// step is not compared.
struct Damage {
    const char* file;
    const char* bytes; // nullptr: the file is removed
    // Given apart from the bytes because they may contain NUL, where a C string would end.
    std::size_t size;
    const char* search;
    Code module;
    Code reason;
};

// A null pointer removes the file and "" leaves it empty, which are different failures:
// addr_piece00.srt gives "levels" reason 110 when missing and 111 when empty. The same damage can
// also differ by search: without addr_addr1.idx, "first" gives 110 and "levels" 113.
const Damage kDamage[] = {
    { "addr_addr1.idx", nullptr, 0, "first", 5, 110 },
    { "addr_addr1.idx", nullptr, 0, "levels", 5, 113 },
    { "addr_addr1.idx", "\x00\xFF\xFF\x7F", 4, "first", 5, 111 },
    { "addr_addr1.idx", "\x00\xFF\xFF\x7F", 4, "levels", 5, 111 },
    { "addr_lonlat.il3", nullptr, 0, "here", 4, 110 },
    { "lonlat_piece00.dat", nullptr, 0, "here", 4, 110 },
    { "addr_piece00.srt", nullptr, 0, "here", 1, 110 },
    { "addr_piece00.srt", nullptr, 0, "levels", 5, 110 },
    { "addr_piece00.srt", "", 0, "levels", 5, 111 },
    { "addr_addr6.dat", nullptr, 0, "here", 1, 110 },
    { "addr_addr6.dat", "", 0, "here", 1, 111 },
    { "addr_addr.ix1", nullptr, 0, "levels", 5, 110 },
    { "estab_info.dat", nullptr, 0, "estab", 3, 110 },
    { "estab_info.dat", "", 0, "estab", 3, 111 },
    { "estab_info.dat", "", 0, "range", 3, 111 },
    { "estab_info.dat", nullptr, 0, "name", 3, 110 },
    { "estab_name.idx", nullptr, 0, "name", 2, 113 },
    { "estab_name.dat", "", 0, "estab", 2, 111 },
    { "estab_name_info.srt", nullptr, 0, "name", 2, 110 },
    { "estab_lonlat.is1", nullptr, 0, "range", 4, 110 },
};

TEST(CorruptIndex, DamagedFilesGiveTheirCodes)
{
    for (const Damage& d : kDamage) {
        SCOPED_TRACE(std::string(d.file) + " for " + d.search);
        // A fresh copy for every row keeps the damage to one file at a time.
        std::u16string folder = CopyOfTown("damaged");
        std::string path = test::HostPath(folder) + "/" + d.file;
        if (d.bytes)
            WriteFile(path, std::string(d.bytes, d.size));
        else
            fs::remove(path);
        SetIndexFolder(folder.c_str());
        Code code = Searches().at(d.search)();
        // The division leaves the module: 50501113 gives 5. A bare 0 or 1 would give 0 and fail
        // the row.
        EXPECT_EQ(code / 10000000, d.module) << code;
        EXPECT_EQ(ReasonOf(code), d.reason) << code;
    }
}

// Success and "not found" count as designed too, since garbage may still read as an index with no
// match. Module and step are not looked at.
bool IsDesignedReason(Code code)
{
    switch (ReasonOf(code)) {
    case 0:
    case kReasonNotFound:
    case kReasonFewLevels:
    case kReasonOpen:
    case kReasonRead:
    case kReasonSeek:
    case kReasonSize:
        return true;
    default:
        return false;
    }
}

TEST(CorruptIndex, GarbageEverywhereGivesDesignedCodes)
{
    // Every file overwritten with the same bytes; the sanitizers watch the reads.
    for (const std::string& garbage :
        { std::string(5, '\xFF'), std::string(37, '\x7F'), std::string(3000, '\x01') }) {
        // Lengths 5 and 37 are odd, so records of an even size cannot fill those files exactly;
        // 3000 bytes leave room for many records.
        std::u16string folder = CopyOfTown("garbage");
        for (const auto& entry : fs::directory_iterator(test::HostPath(folder)))
            WriteFile(entry.path().string(), garbage);
        SetIndexFolder(folder.c_str());
        for (const auto& [name, search] : Searches())
            EXPECT_TRUE(IsDesignedReason(search())) << name;
    }
}

TEST(IndexFolder, NoFolderFailsWithoutTouchingAPath)
{
    SetIndexFolder(nullptr);
    for (const auto& [name, search] : Searches()) {
        Code code = search();
        if (name == "full") {
            // The typed address search is held to its whole code, so it must fail in the level
            // index first. For the others only reason and step are fixed, as their modules differ.
            EXPECT_EQ(code, MakeCode(kModuleLevel, kStepNoFolder, kReasonOpen));
            continue;
        }
        EXPECT_EQ(ReasonOf(code), kReasonOpen) << name << " " << code;
        // Drops the reason, then the module: 40001110 becomes 40001 and then 1, which is
        // kStepNoFolder.
        EXPECT_EQ(code / 1000 % 10000, kStepNoFolder) << name << " " << code;
    }
    SetIndexFolder(u"");
    GeodexResult r;
    EXPECT_EQ(AddressSearch(kTownLat, kTownLon, &r), MakeCode(kModulePosition, kStepNoFolder, kReasonOpen));
}

TEST(IndexFolder, ATrailingBackslashMakesNoDifference)
{
    std::u16string folder = test::FixtureTown();
    GeodexResult plain;
    GeodexResult slashed;
    SetIndexFolder(folder.c_str());
    ASSERT_EQ(AddressSearch(kTownLat, kTownLon, &plain), kSuccess);
    SetIndexFolder((folder + u"\\").c_str());
    ASSERT_EQ(AddressSearch(kTownLat, kTownLon, &slashed), kSuccess);
    EXPECT_STREQ(plain.address, slashed.address);
    // Two equal addresses could both be wrong, so the expected text is spelled out as well.
    EXPECT_EQ(FromSjis(plain.address), "東京都,霞ヶ丘区,桜台,１丁目,５,３");
}

TEST(LongNames, A127ByteNameIsReadWholeAndTheAddressIsCutOnACharacter)
{
    std::string long3;
    // 63 two-byte characters and one single byte make 127 bytes in CP932. In this UTF-8 string
    // each of those characters takes three bytes.
    for (int i = 0; i < 63; ++i)
        long3 += "あ";
    long3 += "x";
    auto row = test::Address({ "東京都", "霞ヶ丘区", "", "１丁目", "５", "３" }, 35689000, 139691000);
    row.names[2] = Sjis(long3);
    ASSERT_EQ(row.names[2].size(), 127u);
    SetIndexFolder(test::BuildIndex("long", { row }, {}).c_str());
    std::string l1 = Sjis("東京都");
    std::string l2 = Sjis("霞ヶ丘区");
    // The other three pointers are null, so the names of level 3 are listed.
    const char* two[5] = { l1.c_str(), l2.c_str() };
    GeodexResult2 list;
    ASSERT_EQ(NextLevelAddr(two, &list), kSuccess);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(0)->text, row.names[2]);
    GeodexResult result;
    ASSERT_EQ(AddressSearch(35.6890005, 139.6910005, &result), kSuccess);
    std::string address = result.address;
    // The field has 128 bytes, 127 without the NUL. The first two levels and their commas take 16,
    // and 55 characters of the long name add 110, which makes 126. One more character would end at
    // 128, so it is left out whole.
    EXPECT_EQ(address.size(), 126u);
    EXPECT_EQ(FromSjis(address), "東京都,霞ヶ丘区," + long3.substr(0, 55 * 3));
}

TEST(LongNames, StoredNamesWithoutAnEndAreCutOnACharacter)
{
    std::u16string folder = CopyOfTown("unended");
    std::string host = test::HostPath(folder);
    std::string endless;
    for (int i = 0; i < 100; ++i)
        endless += "\x82\xA0"; // あ
    WriteFile(host + "/addr_addr1.dat", endless);
    // A single offset of 0 remains, so the list gets one item that starts at the beginning of the
    // endless text.
    WriteFile(host + "/addr_addr1.idx", std::string(4, '\0'));
    WriteFile(host + "/estab_name.dat", endless);
    WriteFile(host + "/estab_name.idx", std::string(4, '\0'));
    // Zeroed records give name number 0 for whichever establishment is nearest, the only one that
    // estab_name.idx still holds.
    WriteFile(host + "/estab_info.dat", std::string(12 * 6, '\0'));
    SetIndexFolder(folder.c_str());
    GeodexResult2 list;
    const char* none[5] = {};
    ASSERT_EQ(NextLevelAddr(none, &list), kSuccess);
    ASSERT_EQ(list.Count(), 1u);
    // A level-1 name has at most 99 bytes, and the cut falls back to 98 so as not to split a
    // two-byte character.
    EXPECT_EQ(list.At(0)->text, endless.substr(0, 98));
    GeodexResult result;
    ASSERT_EQ(EstabByPos(kTownLat, kTownLon, &result), kSuccess);
    // The name field has 104 bytes, 103 without the NUL, so 51 whole characters or 102 bytes fit.
    EXPECT_EQ(std::string(result.name), endless.substr(0, 102));
}

} // namespace
} // namespace geodex
