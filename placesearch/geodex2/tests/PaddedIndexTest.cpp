// An index padded in front with zero records (holes on disk), so that its few real
// addresses lie across the first piece boundary of the address records and of the
// position index.
#include "IndexFixture.h"
#include "IndexLayout.h"
#include "IndexSession.h"
#include "LevelSearch.h"
#include "PositionSearch.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace geodex {
namespace {

using test::Deg;
using test::FromSjis;
using test::kLat;
using test::kLon;
using test::Sjis;
// Records 4,194,302 .. 4,194,306 and entries 11,010,046 .. 11,010,050: the third of each
// is the first of piece 01.
constexpr std::uint64_t kPadRecords = kRecordsPerPiece - 2;
// Two short of a piece, so five entries split into two at the end of piece 00 and three in piece
// 01.
constexpr std::uint64_t kPadEntries = kEntriesPerPiece - 2;

// The index is built once for the suite, as its padding runs to millions of records, and the tests
// only read it.
class PaddedIndex : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<geodexbuild::AddressRow> rows;
        // Each row lies 100 micro-degrees further north and east than the one before, and its last
        // name is one higher. Order by name and order by longitude therefore agree, and row i is
        // the i-th real record and the i-th real entry.
        for (int i = 1; i <= 5; ++i)
            rows.push_back(test::Address({ "東京都", "霞ヶ丘区", "桜台", "１丁目", "５", std::to_string(i) },
                kLat + 100 * i, kLon + 100 * i));
        s_folder = test::BuildIndex("padded", rows, {}, { kPadRecords, kPadEntries });
    }

    // Other suites choose folders of their own, so the path is set before each test.
    void SetUp() override { SetIndexFolder(s_folder.c_str()); }

    static inline std::u16string s_folder;
};

// 2 short of a piece plus 5 rows leaves 3 in the second piece. file_size gives the logical length
// with holes counted, not the disk space used.
TEST_F(PaddedIndex, ThePiecesAreFullSizeAndMostlyHoles)
{
    std::string host = test::HostPath(s_folder);
    EXPECT_EQ(std::filesystem::file_size(host + "/addr_piece00.srt"), kRecordsPerPiece * kAddressRecordSize);
    EXPECT_EQ(std::filesystem::file_size(host + "/addr_piece01.srt"), 3 * kAddressRecordSize);
    EXPECT_EQ(std::filesystem::file_size(host + "/lonlat_piece00.dat"), kEntriesPerPiece * kEntrySize);
    EXPECT_EQ(std::filesystem::file_size(host + "/lonlat_piece01.dat"), 3 * kEntrySize);
}

// Ids count from 0 and include the padding: the third row is (kRecordsPerPiece - 2) + 2 =
// kRecordsPerPiece, the first record of piece 01. The second row is one lower, the last of piece
// 00.
TEST_F(PaddedIndex, TheNearestAddressIsFoundInTheSecondPieces)
{
    GeodexResult result;
    ASSERT_EQ(AddressSearch(Deg(kLat + 300), Deg(kLon + 300), &result), kSuccess);
    EXPECT_EQ(result.id, static_cast<std::int32_t>(kRecordsPerPiece));
    EXPECT_EQ(FromSjis(result.address), "東京都,霞ヶ丘区,桜台,１丁目,５,3");
    EXPECT_EQ(result.latitude, (kLat + 300) * 0.000001);
    ASSERT_EQ(AddressSearch(Deg(kLat + 200), Deg(kLon + 200), &result), kSuccess);
    EXPECT_EQ(result.id, static_cast<std::int32_t>(kRecordsPerPiece - 1));
}

TEST_F(PaddedIndex, LevelNamesReachTheRecordInTheSecondPiece)
{
    const char* levels[6];
    std::vector<std::string> names
        = { Sjis("東京都"), Sjis("霞ヶ丘区"), Sjis("桜台"), Sjis("１丁目"), Sjis("５"), "3" };
    // The names stay unchanged from here on, so the pointers hold during the search.
    for (int i = 0; i < 6; ++i)
        levels[i] = names[i].c_str();
    GeodexResult result;
    ASSERT_EQ(PosByLevelAddr(levels, &result), kSuccess);
    EXPECT_EQ(result.id, static_cast<std::int32_t>(kRecordsPerPiece));
    EXPECT_EQ(result.longitude, (kLon + 300) * 0.000001);
}

// Names 1 and 2 come from piece 00 and 3 to 5 from piece 01, so the listing has to go on where the
// first file ends.
TEST_F(PaddedIndex, TheLastLevelListingRunsAcrossThePieces)
{
    std::vector<std::string> names
        = { Sjis("東京都"), Sjis("霞ヶ丘区"), Sjis("桜台"), Sjis("１丁目"), Sjis("５") };
    const char* levels[5];
    for (int i = 0; i < 5; ++i)
        levels[i] = names[i].c_str();
    GeodexResult2 list;
    ASSERT_EQ(NextLevelAddr(levels, &list), kSuccess);
    ASSERT_EQ(list.Count(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(list.At(i)->text, std::to_string(i + 1));
}

} // namespace
} // namespace geodex
