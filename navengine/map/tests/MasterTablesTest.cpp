/*
 * Checks how the three comma-separated master tables (attribute names, crossing names, node
 * regulations) turn text rows into sorted entries and answer lookups, and how the decimal parsers
 * treat odd input. Single rows come from a case file; row order, equal keys and bulk loading are
 * tested with text built in the code. Entries are turned into short strings by the Describe
 * overloads, so a failed comparison shows readable text. Apart from the missing-file test, the
 * tables are filled from memory through LoadText, which adds to what a table already holds. Each
 * test builds its own tables, so the tests depend on no order among themselves.
 */
#include "AttrNameTable.h"
#include "CrossingNameTable.h"
#include "DecimalText.h"
#include "MapTestUtil.h"
#include "NodeRegulationTable.h"

#include "tivtest.h"

#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

// Gives "mesh key1 key2=name", the form the expected column of the case file has to use for
// attribute rows.
std::string Describe(const AttrNameEntry& e)
{
    return std::to_string(e.meshCode) + " " + std::to_string(e.key1) + " " + std::to_string(e.key2) + "="
        + tiv::test::Utf8(e.name);
}

std::string Describe(const CrossingNameEntry& e)
{
    return std::to_string(e.meshCode) + " " + std::to_string(e.node) + "=" + tiv::test::Utf8(e.name);
}

// Joins the pairs as "mesh:node" with one blank between them; the blank is left out while the text
// is still empty, so none leads.
std::string Describe(const NodeRegulation& r)
{
    std::string text;
    for (const MeshNodePair& p : r)
        text += (text.empty() ? "" : " ") + std::to_string(p.meshCode) + ":" + std::to_string(p.node);
    return text;
}

// Folds the three outcomes of loading one line into one string: "-" if the row was refused, the
// described entry if it was taken, "several" if one line gave more than one entry.
template <class Table> std::string ReadOne(Table& table)
{
    return table.size() == 1 ? Describe(table[0]) : table.empty() ? "-" : "several";
}

TEST(MasterTablesTest, RowRulesTable)
{
    const auto cases = maptest::ReadCases("master_rows.tsv");
    ASSERT_GT(cases.size(), 20u);
    // The columns are the message shown on failure, the table kind, the row and the expected text.
    for (const auto& c : cases) {
        ASSERT_EQ(c.size(), 4u);
        // The case file is UTF-8, while the loaders read bytes of the ANSI code page, so the row
        // is converted first.
        const std::string line = maptest::Sjis(c[2]);
        std::string got;
        if (c[1] == "attr") {
            CAttrNameTable t;
            t.LoadText(line);
            got = ReadOne(t.Entries());
        } else if (c[1] == "crossing") {
            CCrossingNameTable t;
            t.LoadText(line);
            got = ReadOne(t.Entries());
        } else {
            // A kind other than "attr" and "crossing" lands here. The mesh code is an argument
            // because a regulation row gives its first two nodes without one.
            CNodeRegulationTable t;
            t.LoadText(line, 533945);
            got = ReadOne(t.Regulations());
        }
        EXPECT_EQ(got, c[3]) << c[0];
    }
}

TEST(MasterTablesTest, LinesAreReadWholeAndShortLinesSkipped)
{
    const std::string longName(3000, 'x');
    // Four lines follow one another: the long row, an empty one, a one-letter one and a row that
    // ends with the text. Only the first and last may become entries.
    const std::string text = "533945,1,0,0," + longName + "\n\r\nx\n533945,2,0,0,yyyyyyyyyyyyyyyyyyyyyyyy";
    CCrossingNameTable table;
    table.LoadText(text);
    ASSERT_EQ(table.Entries().size(), 2u) << "the tail of a long line is no row of its own";
    EXPECT_EQ(table.Find(533945, 1).size(), 3000u);
    EXPECT_EQ(table.Find(533945, 2), u"yyyyyyyyyyyyyyyyyyyyyyyy") << "the last line needs no line end";
}

TEST(MasterTablesTest, EqualKeysKeepTheRowReadFirst)
{
    const std::string a = "533945,7,0,0,";
    const std::string text
        = maptest::Sjis(a + "一番目に読んだ交差点の名前\n" + a + "二番目に読んだ交差点の名前\n" + a
            + "三番目に読んだ交差点の名前\n533945,6,0,0,前にある別の交差点の名前\n");
    CCrossingNameTable table;
    table.LoadText(text);
    EXPECT_EQ(table.Find(533945, 7), u"一番目に読んだ交差点の名前");
    ASSERT_EQ(table.Entries().size(), 4u);
    // Later rows of an equal key stand in front of the first one read, in reading order: first,
    // then second-first, then second-third-first. Node 6 sorts to index 0, so node 7 fills 1 to 3,
    // and Find has to return the last of the group.
    EXPECT_EQ(table.Entries()[1].name, u"二番目に読んだ交差点の名前");
    EXPECT_EQ(table.Entries()[2].name, u"三番目に読んだ交差点の名前");
    EXPECT_EQ(table.Entries()[3].name, u"一番目に読んだ交差点の名前");
    EXPECT_EQ(table.Find(533945, 8), u"");
    EXPECT_EQ(table.Find(0, 0), u"");
    EXPECT_EQ(CCrossingNameTable().Find(533945, 7), u"");
}

// Loading in bulk gives the order of one sorted insert per row, also into a filled table.
TEST(MasterTablesTest, BulkLoadEqualsOneInsertPerRow)
{
    std::mt19937 random(tiv::test::Seed());
    for (int round = 0; round < 20; ++round) {
        std::vector<AttrNameEntry> rows;
        std::vector<std::string> lines;
        // Up to 300 rows share 2 * 5 * 4 = 40 keys, so equal keys are frequent, and the number in
        // each name shows which of them was read first.
        const int n = 1 + static_cast<int>(random() % 300);
        for (int i = 0; i < n; ++i) {
            const std::string name = "a_name_longer_than_twenty_bytes_" + std::to_string(i);
            AttrNameEntry e { 533945 + static_cast<int>(random() % 2), static_cast<int>(random() % 5),
                static_cast<int>(random() % 4), std::u16string(name.begin(), name.end()) };
            rows.push_back(e);
            // key2 is the fourth column and the name the tenth; the zeros between them fill
            // columns the entry does not keep.
            lines.push_back(std::to_string(e.meshCode) + "," + std::to_string(e.key1) + ",0,"
                + std::to_string(e.key2) + ",0,0,0,0,0," + name + ",ｱ\r\n");
        }
        // Bulk: the first part into the empty table, the rest into the filled one.
        const std::size_t cut = random() % lines.size();
        // The cut lies between 0 and one less than the line count, so the first part can be empty
        // but the second has at least one row.
        std::string first, rest;
        for (std::size_t i = 0; i < lines.size(); ++i)
            (i < cut ? first : rest) += lines[i];
        CAttrNameTable bulk, single;
        bulk.LoadText(first);
        bulk.LoadText(rest);
        for (const AttrNameEntry& e : rows)
            single.Insert(e);
        std::vector<std::string> a, b;
        for (const auto& e : bulk.Entries())
            a.push_back(Describe(e));
        for (const auto& e : single.Entries())
            b.push_back(Describe(e));
        ASSERT_EQ(a, b) << "round " << round << ", cut " << cut;
    }
}

TEST(MasterTablesTest, RegulationMatchesTheRouteTail)
{
    CNodeRegulationTable table;
    // A row holds two nodes of the given mesh, a count, and that many mesh and node pairs. The
    // third row reads as 4 and 5 in 533945, then 6 in 533945 and 7 in 533935: four pairs in all.
    table.LoadText(
        "1,2,1,533945,3,0,0,0,0,0,0\n9,2,1,533945,3,0,0,0,0,0,0\n4,5,2,533945,6,533935,7,0,0,0,0,0,0\n",
        533945);
    const int m = 533945;
    struct Case {
        std::vector<int> meshes, nodes;
        int expected;
        const char* what;
    } cases[] = {
        { { m, m }, { 2, 3 }, 0, "a route of 2 pairs" },
        { { m, m, m }, { 1, 2, 3 }, 1, "the regulation itself" },
        { { 533935, m, m, m }, { 8, 1, 2, 3 }, 1, "whatever precedes it" },
        { { m, m, m }, { 9, 2, 3 }, 1, "a second regulation with the same last pair" },
        { { m, m, m }, { 8, 2, 3 }, 0, "another entry node" },
        { { m, m, m }, { 1, 2, 4 }, 0, "another exit node" },
        { { m, m, 533935 }, { 1, 2, 3 }, 0, "another exit mesh" },
        { { m, m, m, 533935 }, { 4, 5, 6, 7 }, 1, "four pairs across a border" },
        { { m, m, 533935 }, { 5, 6, 7 }, 0, "shorter than the regulation" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.Match(c.meshes.data(), c.nodes.data(), static_cast<int>(c.nodes.size())), c.expected)
            << c.what;
    // A null route gives no match even with a length of 3, and an empty table matches nothing.
    EXPECT_EQ(table.Match(nullptr, nullptr, 3), 0);
    EXPECT_EQ(CNodeRegulationTable().Match(cases[1].meshes.data(), cases[1].nodes.data(), 3), 0);
}

TEST(MasterTablesTest, LoadersReportMissingFiles)
{
    maptest::WriteDeviceFile(u"\\flashdisk\\m\\Kousaten.csv", "533945,1,0,0,aaaaaaaaaaaaaaaaaaaaaaaa\r\n");
    CCrossingNameTable crossings;
    EXPECT_EQ(crossings.Load(u"\\flashdisk\\m\\Kousaten.csv"), 1);
    EXPECT_EQ(crossings.Load(u"\\flashdisk\\m\\none.csv"), 0);
    // A failed load leaves the rows of the earlier one in place.
    EXPECT_EQ(crossings.Entries().size(), 1u);
    CAttrNameTable attrs;
    EXPECT_EQ(attrs.Load(u"\\flashdisk\\m\\none.csv"), 0);
    CNodeRegulationTable regulations;
    EXPECT_EQ(regulations.Load(u"\\flashdisk\\m\\none.csv", 533945), 0);
}

TEST(MasterTablesTest, DecimalNumbers)
{
    // Values beyond the int range stop at its limits instead of wrapping. Leading zeros do not
    // count towards overflow, and a blank after the sign ends the number before it has a digit.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        { "12", 12 },
        { "  \t12", 12 },
        { "-5", -5 },
        { "+7", 7 },
        { "12abc", 12 },
        { "abc", 0 },
        { "", 0 },
        { "- 5", 0 },
        { "2147483647", INT_MAX },
        { "2147483648", INT_MAX },
        { "-2147483648", INT_MIN },
        { "-2147483649", INT_MIN },
        { "000000000000000000000042", 42 },
        { "99999999999999999999999999", INT_MAX },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(ParseDecimal(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(ParseFixedInt("123456", 3), 123);
    EXPECT_EQ(ParseFixedInt("   ", 3), 0);
    EXPECT_EQ(ParseFixedInt("  42xx", 4), 42);
    // The literal is split because "\034" would be read as one octal escape. Parsing stops at the
    // zero byte although the width of 5 takes in the digits behind it.
    EXPECT_EQ(ParseFixedInt("12\0"
                            "34",
                  5),
        12);
    EXPECT_EQ(ParseFixedInt("1234567890123456789012345678901234567890", 40), INT_MAX) << "at most 31 bytes";
    EXPECT_EQ(ParseFixedInt("5", 0), 0);
    // The number ends at the dot, so a mesh code can be read straight from a file name.
    EXPECT_EQ(ParseDecimal(std::u16string_view(u"533945.mrd")), 533945);
}

} // namespace
