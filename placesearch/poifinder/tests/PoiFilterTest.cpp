/*
 * Checks what the finder's setters store, how it chooses its default folder, and when a column is
 * read or mapped. Most tests look at the state through Selection, Filter, BufferLimit and Folder
 * and need no database; the category rules come from a table, one row per case. Each test makes
 * its own finders, so no filter carries over from one test to another.
 */
#include "PoiColumn.h"
#include "PoiFinderApp.h"
#include "PoiTestDatabase.h"

#include "codepage.h"
#include "tivtest.h"
#include "winfile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using poifinder::CPoiFinder;

namespace {

std::vector<int> IntList(const std::string& text)
{
    std::vector<int> values;
    // A dash stands for an empty list. Anything else must be numbers with commas between them,
    // since stoi throws on other text.
    if (text == "-") return values;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        values.push_back(std::stoi(item));
    return values;
}

std::vector<std::vector<std::string>> ReadTsv(const std::string& leaf)
{
    std::ifstream in(std::string(POIFINDER_TEST_DATA) + "/" + leaf);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream fieldsIn(line);
        // Splitting at tabs keeps an empty field in the middle of a line but yields none after a
        // final tab, so the caller checks the field count.
        for (std::string field; std::getline(fieldsIn, field, '\t');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// A finder whose library folder has no spot database.
CPoiFinder& Fresh(std::unique_ptr<CPoiFinder>& holder)
{
    holder = std::make_unique<CPoiFinder>(u"\\flashdisk\\nowhere");
    return *holder;
}

TEST(PoiFilter, CategoryCodesFollowTheSlotTableAndTheFlagRules)
{
    auto rows = ReadTsv("category_codes.tsv");
    ASSERT_GE(rows.size(), 10u);
    // Columns: the codes set beforehand, the codes under test, the count passed, the expected
    // return value, the expected slots, and the expected all-categories and reload flags.
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 7u);
        SCOPED_TRACE(row[0] + " then " + row[1] + " count " + row[2]);
        std::unique_ptr<CPoiFinder> holder;
        CPoiFinder& finder = Fresh(holder);
        finder.ClearFilter();
        if (auto prior = IntList(row[0]); !prior.empty())
            finder.SetCategoryCode(prior.data(), static_cast<int>(prior.size()));
        // This search is there to lower the reload flag. It does so although it fails, so a raised
        // flag at the end of the case can only come from the second SetCategoryCode.
        finder.SetCircleArea(0, 0, 10);
        EXPECT_EQ(finder.Search(), -1); // no folder; the reload flag is spent
        EXPECT_FALSE(finder.Selection().reload);

        std::vector<int> codes = IntList(row[1]);
        // Padding with code 1 lets the count column exceed the number of listed codes, up to 65,
        // without reading past the array.
        codes.resize(65, 1);
        EXPECT_EQ(finder.SetCategoryCode(codes.data(), std::stoi(row[2])), std::stoi(row[3]));
        const auto& selection = finder.Selection();
        std::vector<int> slots(selection.slots.begin(), selection.slots.begin() + selection.count);
        EXPECT_EQ(slots, IntList(row[4]));
        EXPECT_EQ(selection.allCategories, row[5] == "1");
        EXPECT_EQ(selection.reload, row[6] == "1");
    }
}

// A null array is refused even with a count of 3, and the selection stays as ClearFilter left it:
// one slot, covering all categories.
TEST(PoiFilter, NullCodesChangeNothing)
{
    std::unique_ptr<CPoiFinder> holder;
    CPoiFinder& finder = Fresh(holder);
    finder.ClearFilter();
    EXPECT_EQ(finder.SetCategoryCode(nullptr, 3), 0);
    EXPECT_EQ(finder.Selection().count, 1);
    EXPECT_TRUE(finder.Selection().allCategories);
}

TEST(PoiFilter, RadiusFromTheSafeRangeOnlyAndClearFilterKeepsLimits)
{
    std::unique_ptr<CPoiFinder> holder;
    CPoiFinder& finder = Fresh(holder);
    // The defaults have to be read before any setter runs.
    EXPECT_EQ(finder.Filter().limit, 1000);
    EXPECT_EQ(finder.BufferLimit(), 32768u);
    // 46340 squared is 2147395600 and fits a signed 32-bit integer; 46341 squared is 2147488281
    // and does not. A radius above that is stored as 0, yet the circle still counts as set.
    const std::pair<int, int> cases[]
        = { { 46340, 46340 }, { 46341, 0 }, { 1000000, 0 }, { 0, 0 }, { 150, 150 } };
    for (auto [given, stored] : cases) {
        finder.SetCircleArea(128452000, 502900000, given);
        EXPECT_EQ(finder.Filter().radius, stored) << given;
        EXPECT_TRUE(finder.Filter().circleSet);
    }
    finder.SetKeyword(u"駅");
    finder.SetLimitCount(7);
    finder.SetMaxBufferSize(100);
    EXPECT_EQ(finder.ClearFilter(), 0);
    EXPECT_FALSE(finder.Filter().circleSet);
    EXPECT_EQ(finder.Filter().radius, 0);
    EXPECT_EQ(finder.Filter().keyword, "");
    EXPECT_EQ(finder.Filter().limit, 7);
    EXPECT_EQ(finder.BufferLimit(), 100u);
    // The expected value is the same whether unsigned long has 32 or 64 bits.
    finder.SetMaxBufferSize(~0ul);
    EXPECT_EQ(finder.BufferLimit(), 0xFFFFFFFFu);
}

TEST(PoiFilter, KeywordAndFolderStayBoundedAtCharacterBoundaries)
{
    std::unique_ptr<CPoiFinder> holder;
    CPoiFinder& finder = Fresh(holder);
    // 駅 takes two bytes in CP932. After the single byte of "a", 39 of them fill the 79 bytes
    // exactly; without it they stop at 78, because half a character is not kept.
    struct Case {
        std::u16string word;
        size_t bytes;
    } cases[] = {
        { std::u16string(40, u'駅'), 78 }, // 80 bytes: the 40th character does not fit
        { u"a" + std::u16string(40, u'駅'), 79 },
        { std::u16string(100, u'x'), 79 },
        { u"西桜駅", 6 },
    };
    for (const auto& c : cases) {
        finder.SetKeyword(c.word.c_str());
        EXPECT_EQ(finder.Filter().keyword.size(), c.bytes) << tiv::test::Utf8(c.word);
        EXPECT_EQ(c.word.rfind(MbToWide(finder.Filter().keyword, CP_ACP), 0), 0u); // a prefix of the word
    }
    finder.SetKeyword(nullptr);
    EXPECT_EQ(finder.Filter().keyword, "");

    finder.SetDatabaseFolder(u"\\flashdisk\\maps\\");
    EXPECT_EQ(finder.Folder(), u"\\flashdisk\\maps\\spotdata");
    finder.SetDatabaseFolder(u"\\flashdisk\\maps"); // no separator is added
    EXPECT_EQ(finder.Folder(), u"\\flashdisk\\mapsspotdata");
    // One backslash, 257 letters and a surrogate pair make 260 units, with the pair at 258 and
    // 259. The pair is dropped whole and nothing of "spotdata" is added after it.
    std::u16string longBase = u"\\" + std::u16string(257, u'a') + u"\U0001F5FA";
    finder.SetDatabaseFolder(longBase.c_str());
    EXPECT_EQ(finder.Folder(), longBase.substr(0, 258)); // the pair at 258 would not fit
    finder.SetDatabaseFolder(nullptr);
    EXPECT_EQ(finder.Folder(), u"");
}

TEST(PoiFilter, DefaultFolderBesideTheLibraryOrTwoLevelsUp)
{
    std::string root = GetDeviceRoot() + "/flashdisk/pf_default";
    // Folders left by an earlier run would make the first check, which expects no folder, fail.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/a/b");
    EXPECT_EQ(CPoiFinder(u"\\flashdisk\\pf_default\\a\\b").Folder(), u"");
    std::filesystem::create_directories(root + "/spotdata");
    EXPECT_EQ(CPoiFinder(u"\\flashdisk\\pf_default\\a\\b").Folder(),
        u"\\flashdisk\\pf_default\\a\\b\\..\\..\\spotdata");
    // Both folders exist from here on, so this check shows that the one beside the library wins.
    std::filesystem::create_directories(root + "/a/b/spotdata");
    EXPECT_EQ(
        CPoiFinder(u"\\flashdisk\\pf_default\\a\\b").Folder(), u"\\flashdisk\\pf_default\\a\\b\\spotdata");
}

TEST(PoiColumn, ReadUpToTheBufferLimitMappedAbove)
{
    std::string folder = GetDeviceRoot() + "/flashdisk/pf_column";
    std::filesystem::create_directories(folder);
    std::string bytes(4096, '\0');
    // The period of 251 does not divide the powers of two, so data shifted by 256 bytes, for
    // instance, would not compare equal.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 251);
    poitest::WriteBytes(folder + "/col.dat", bytes);
    poitest::WriteBytes(folder + "/empty.dat", "");
    const std::u16string path = u"\\flashdisk\\pf_column\\col.dat";
    struct Case {
        std::uint32_t limit;
        bool mapped;
    } cases[] = { { 4096, false }, { 4095, true }, { 0, true }, { 1u << 20, false } };
    // The limit is inclusive: the 4096-byte file is read at a limit of 4096 and mapped at 4095.
    // The contents must be the same either way.
    for (const auto& c : cases) {
        poifinder::CPoiColumn column;
        ASSERT_TRUE(column.Load(path, c.limit)) << c.limit;
        EXPECT_EQ(column.Mapped(), c.mapped) << c.limit;
        ASSERT_EQ(column.Size(), bytes.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(column.Data()), column.Size()), bytes);
        // Word takes a byte offset and reads little-endian: bytes 4, 5, 6 and 7 hold their own
        // positions, which gives 0x07060504.
        EXPECT_EQ(column.Word(4), 0x07060504u);
        column.Release();
        EXPECT_FALSE(column.Loaded());
        EXPECT_EQ(column.Size(), 0u);
    }
    poifinder::CPoiColumn column;
    // An empty file fails to load just as a missing one does, and neither leaves the column
    // loaded.
    EXPECT_FALSE(column.Load(u"\\flashdisk\\pf_column\\empty.dat", 0));
    EXPECT_FALSE(column.Load(u"\\flashdisk\\pf_column\\missing.dat", 100));
    EXPECT_FALSE(column.Loaded());
}

} // namespace
