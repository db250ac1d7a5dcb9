/*
 * Checks how CCsvTable turns bytes into rows of fields, from one split line up to whole texts and
 * files. Split wraps the pointer-based call and returns copied strings, which the table test
 * compares with the cells decoded by Expected. Rows takes the full path from bytes to UTF-16 rows,
 * where encoding and line ends matter. The last tests cover files, whose rows are added to those
 * already held, and the substring search FindWideString.
 */
#include "CsvTable.h"
#include "FindWideString.h"
#include "MapTestUtil.h"

#include "tivtest.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Takes the line by value because SplitLine needs a writable buffer. The array has at least one
// slot beyond the capacity, which must still be null afterwards.
std::vector<std::string> Split(std::string line, int capacity = 256, int* length = nullptr)
{
    std::vector<char*> fields(static_cast<std::size_t>(std::max(capacity, 1)) + 1, nullptr);
    std::uint8_t count = 0;
    const int n = CCsvTable::SplitLine(line.data(), fields.data(), capacity, &count);
    if (length) *length = n;
    EXPECT_EQ(fields[static_cast<std::size_t>(capacity)], nullptr) << "wrote past the caller's array";
    return std::vector<std::string>(fields.begin(), fields.begin() + count);
}

// Bars separate the fields and "<>" stands for an empty one, so "a|<>|b" gives a, an empty field
// and b.
std::vector<std::string> Expected(const std::string& cell)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = cell.find('|', start);
        // At the last field bar is npos, and substr cuts the oversized length at the cell's end.
        const std::string field = cell.substr(start, bar - start);
        fields.push_back(field == "<>" ? "" : field);
        if (bar == std::string::npos) return fields;
        start = bar + 1;
    }
}

TEST(CsvTableTest, SplitLineTable)
{
    const auto cases = maptest::ReadCases("csv_split.tsv");
    ASSERT_GT(cases.size(), 10u);
    for (const auto& c : cases) {
        ASSERT_EQ(c.size(), 3u);
        const std::string line = c[1] == "<>" ? "" : c[1];
        int length = -1;
        EXPECT_EQ(Split(line, 256, &length), Expected(c[2])) << c[0];
        // The return value is the length of the whole line, not the number of fields.
        EXPECT_EQ(length, static_cast<int>(line.size())) << c[0];
    }
}

TEST(CsvTableTest, SplitLineStopsAtTheCallersCapacityAndNeverWraps)
{
    std::string line;
    for (int i = 0; i < 270; ++i)
        line += (i ? "," : "") + std::to_string(i);
    const auto all = Split(line, 256);
    // The field count is one byte, so 255 is its limit even with room for 256; a wrapped count for
    // 270 fields would read 14.
    ASSERT_EQ(all.size(), 255u) << "a 270-field line keeps 255 fields";
    EXPECT_EQ(all[254], "254");
    const auto few = Split(line, 14);
    ASSERT_EQ(few.size(), 14u);
    EXPECT_EQ(few[13], "13") << "the last stored field still ends at its comma";
    EXPECT_TRUE(Split(line, 0).empty());
    // Starts nonzero to show that the count is reset even when there is no line.
    std::uint8_t count = 7;
    EXPECT_EQ(CCsvTable::SplitLine(nullptr, nullptr, 0, &count), 0);
    EXPECT_EQ(count, 0);
}

std::vector<std::vector<std::u16string>> Rows(std::string_view bytes)
{
    CCsvTable table;
    table.LoadText(bytes);
    return table.Rows();
}

TEST(CsvTableTest, ByteOrderMarkGivesTheSameRowsAsShiftJis)
{
    const std::string utf8 = "21,bfaaa@@,道路/高速道路\r\n21,\"全角,カンマ\",ｶﾀｶﾅ ①\r\n";
    const auto fromBom = Rows("\xEF\xBB\xBF" + utf8);
    EXPECT_EQ(fromBom, Rows(maptest::Sjis(utf8)));
    ASSERT_EQ(fromBom.size(), 2u);
    EXPECT_EQ(fromBom[1][1], u"全角,カンマ");
    EXPECT_EQ(fromBom[1][2], u"ｶﾀｶﾅ ①");
}

TEST(CsvTableTest, OnlyCarriageReturnLineFeedEndsALine)
{
    using R = std::vector<std::vector<std::u16string>>;
    EXPECT_EQ(Rows(""), R {});
    EXPECT_EQ(Rows("\r\n"), (R { { u"" } }));
    EXPECT_EQ(Rows("a,b\r\n"), (R { { u"a", u"b" } })) << "a final CR LF adds no row";
    EXPECT_EQ(Rows("a\r\n\r\nb"), (R { { u"a" }, { u"" }, { u"b" } }));
    EXPECT_EQ(Rows("a\nb\r\nc"), (R { { u"a\nb" }, { u"c" } })) << "a lone LF stays in the field";
    EXPECT_EQ(Rows("a\rb"), (R { { u"a\rb" } }));
    // The explicit length of 9 carries the bytes after the NUL into the string; without it the
    // literal would already end there.
    EXPECT_EQ(Rows(std::string("a\r\nb\0c\r\nd", 9)), (R { { u"a" }, { u"b" } })) << "a NUL ends the text";
}

TEST(CsvTableTest, LoadAppendsAndAMissingFileChangesNothing)
{
    maptest::WriteDeviceFile(u"\\flashdisk\\csv\\a.csv", "1,2\r\n3\r\n");
    CCsvTable table;
    EXPECT_EQ(table.Load(u"\\flashdisk\\csv\\a.csv"), 1);
    EXPECT_EQ(table.Load(u"\\flashdisk\\csv\\a.csv"), 1);
    // Two loads of a two-row file give four rows. The failed loads below must keep that number, so
    // the added row gets index 4.
    EXPECT_EQ(table.GetRowCount(), 4u);
    EXPECT_EQ(table.Load(u"\\flashdisk\\csv\\missing.csv"), 0);
    EXPECT_EQ(table.Load(nullptr), 0);
    EXPECT_EQ(table.GetRowCount(), 4u);
    EXPECT_EQ(table.AddRow({ u"x" }), 4);
    EXPECT_EQ(table.GetRow(4), CCsvTable::Row { u"x" });
}

TEST(CsvTableTest, FindWideString)
{
    const char16_t* text = u"道路/歩行者ネットワーク/横断歩道";
    EXPECT_EQ(FindWideString(text, u"歩行者"), text + 3);
    // Three units for the first part with its slash, nine for the second and one more slash make
    // 13.
    EXPECT_EQ(FindWideString(text, u"横断歩道"), text + 13);
    EXPECT_EQ(FindWideString(text, u""), text);
    EXPECT_EQ(FindWideString(text, nullptr), text);
    EXPECT_EQ(FindWideString(text, u"階段"), nullptr);
    EXPECT_EQ(FindWideString(nullptr, u"x"), nullptr);
    EXPECT_EQ(FindWideString(u"ab", u"abc"), nullptr) << "reads only up to the text's end";
}

} // namespace
