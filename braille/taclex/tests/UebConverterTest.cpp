// EBAE-to-UEB rewriting of English runs: a table per pass, the chains, the run finders through
// the entry conversion, random entries, and liblouis as an oracle.
#include "UebConverter.h"

#include "DicIndexFile.h"
#include "TestData.h"

#include "tivlouis.h"
#include "tivtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <random>

namespace taclex {
namespace {

using test::ReadRows;
using test::Wide;
using tiv::test::Utf8;

// Checks UebConverter from single passes up to whole entries. Table cells are widened to the
// CString the converter takes, and results come back as UTF-8 text to be compared. Passes, chains
// and entry conversions share one member-pointer type, so one loop can serve a whole group. The
// random test takes its expected runs from the chains themselves, so it relies on the tables to
// show that the chains are right. The two oracle tests also need lou_translate to run.
CString Cells(const std::string& text)
{
    return CString(Wide(text));
}

std::string Text(const CString& cells)
{
    return Utf8(cells.str());
}

// A missing last cell is an empty one: a row "X<tab>" reads as one cell.
std::string Cell(const std::vector<std::string>& row, std::size_t i)
{
    return i < row.size() ? row[i] : std::string();
}

using Conversion = CString (UebConverter::*)(const CString&) const;

// Ties a pass to its table in the test data. The file name has no extension, because it also
// serves as the test's name, where GoogleTest takes only letters, digits and underscores.
struct PassTable {
    const char* file;
    Conversion pass;
};

// A new pass needs a row here and a table of the same name. The last two rows run whole chains,
// the others a single pass.
const PassTable kPassTables[] = {
    { "ueb_ellipsis", &UebConverter::ConvertEllipsis },
    { "ueb_closing_quote", &UebConverter::ConvertClosingSingleQuote },
    { "ueb_brackets", &UebConverter::ConvertBracketsAndBraces },
    { "ueb_parentheses", &UebConverter::ConvertParentheses },
    { "ueb_ble", &UebConverter::ExpandBle },
    { "ueb_com", &UebConverter::ExpandCom },
    { "ueb_ally_ation", &UebConverter::ExpandAllyAtion },
    { "ueb_spelled_groups", &UebConverter::ContractSpelledGroupSigns },
    { "ueb_ed_ea", &UebConverter::ContractEdEa },
    { "ueb_oclock", &UebConverter::ExpandOclock },
    { "ueb_final_groups", &UebConverter::ContractFinalGroupSigns },
    { "ueb_numeric_punctuation", &UebConverter::ConvertNumericPunctuation },
    { "ueb_dollar", &UebConverter::ConvertDollarSign },
    { "ueb_degree", &UebConverter::ConvertDegreeSign },
    { "ueb_percent", &UebConverter::ConvertPercentSign },
    { "ueb_ordinals", &UebConverter::ConvertOrdinalEndings },
    { "ueb_to_into_by", &UebConverter::SeparateToIntoBy },
    { "ueb_dd", &UebConverter::ExpandDd },
    { "ueb_italics", &UebConverter::ConvertItalics },
    { "ueb_parentheses_lower", &UebConverter::ConvertParenthesesAndLowerWordSigns },
    { "ueb_chain_basic", &UebConverter::ConvertRunBasic },
    { "ueb_chain_full", &UebConverter::ConvertRunFull },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PassTable. Without it a failure would print the parameter as raw bytes.
void PrintTo(const PassTable& table, std::ostream* out)
{
    *out << table.file;
}

class UebTable : public testing::TestWithParam<PassTable> { };

TEST_P(UebTable, RunBecomesExpected)
{
    const UebConverter ueb;
    const auto rows = ReadRows(std::string(GetParam().file) + ".tsv");
    // A table with no rows would otherwise pass without checking anything; a table that cannot be
    // opened already throws in ReadRows.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows)
        EXPECT_EQ(Text((ueb.*GetParam().pass)(Cells(row[0]))), Cell(row, 1)) << row[0];
}

INSTANTIATE_TEST_SUITE_P(Passes, UebTable, testing::ValuesIn(kPassTables),
    [](const testing::TestParamInfo<PassTable>& info) { return std::string(info.param.file); });

TEST(UebConverter, SplitJoinedSigns)
{
    const UebConverter ueb;
    // Columns are the joined signs, the run and the expected run. The number of signs picks the
    // method: three go to SplitJoinedTriple, any other number to SplitJoinedPair. Note that the
    // methods take the run first.
    for (const auto& row : ReadRows("ueb_split_joined.tsv")) {
        const CString signs = Cells(row[0]), run = Cells(row[1]);
        const CString split
            = signs.GetLength() == 3 ? ueb.SplitJoinedTriple(run, signs) : ueb.SplitJoinedPair(run, signs);
        EXPECT_EQ(Text(split), row[2]) << row[0] << " in " << row[1];
    }
    // With no signs to look for, the run comes back unchanged.
    EXPECT_EQ(ueb.SplitJoinedPair(CString(u"AB"), CString()), CString(u"AB"));
}

// Indexed by kind less one, so a table row of kind 2 takes element 1, ConvertEntryKind2. The order
// must follow the kinds.
const Conversion kEntryConversions[] = {
    &UebConverter::ConvertEntryKind1,
    &UebConverter::ConvertEntryKind2,
    &UebConverter::ConvertEntryKind3,
};

TEST(UebConverter, EntriesFindTheirRunsByKind)
{
    const UebConverter ueb;
    for (const auto& row : ReadRows("ueb_entries.tsv")) {
        const Conversion convert = kEntryConversions[std::stoi(row[0]) - 1];
        EXPECT_EQ(Text((ueb.*convert)(Cells(Cell(row, 1)))), Cell(row, 2))
            << "kind " << row[0] << ": " << row[1];
    }
}

// Entries read from written kind 1 to 3 dictionaries as the display loads them: the padded
// body without its trailing blanks, then the kind's conversion.
TEST(UebConverter, WrittenDictionaryEntries)
{
    // A dictionary has one kind, so the rows are gathered by kind and each group is written to a
    // file of its own.
    std::map<std::string, std::vector<std::vector<std::string>>> byKind;
    for (auto& row : ReadRows("ueb_written_entries.tsv"))
        byKind[row[0]].push_back(row);
    // A kind missing from the table would otherwise go untested without a sign.
    ASSERT_EQ(byKind.size(), 3u);
    const UebConverter ueb;
    for (auto& [kind, rows] : byKind) {
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[1] < b[1]; });
        // Builds the source text that WriteDic parses: three header lines, then one line per entry
        // with the key, two bars and the body.
        std::string source = "dic " + kind + "\ncells 64\nwidth 16\n";
        for (const auto& row : rows)
            source += row[1] + "||" + row[2] + "\n";
        DicIndexFile file(test::InstallFile("ueb" + kind + ".dic", test::WriteDic(source)), 58);
        ASSERT_TRUE(file.IsOpen());
        const Conversion convert = kEntryConversions[std::stoi(kind) - 1];
        for (const auto& row : rows) {
            // Exactly one hit is required, so that HitBody(1) is surely this row's entry; a key
            // must therefore be unique within its kind.
            ASSERT_EQ(file.Search(row[1]), 1) << row[1];
            CString body = file.HitBody(1);
            body.TrimRight(u' ');
            // Comparing the stored body before converting it tells a fault in writing or reading
            // the dictionary from one in the conversion.
            EXPECT_EQ(Text(body), row[2]) << "stored, shown as it is in EBAE";
            EXPECT_EQ(Text((ueb.*convert)(body)), row[3]) << "kind " << kind << ": " << row[1];
        }
    }
}

TEST(UebConverter, FindSpanAndIsCharIn)
{
    for (const auto& row : ReadRows("ueb_find_span.tsv"))
        EXPECT_EQ(UebConverter::FindSpan(Cells(row[0]), Cells(row[1]), std::stoi(row[2])), std::stoi(row[3]))
            << row[0] << " " << row[1] << " from " << row[2];
    EXPECT_TRUE(UebConverter::IsCharIn(CString(u" .,"), u','));
    EXPECT_FALSE(UebConverter::IsCharIn(CString(u" .,"), u'A'));
    EXPECT_FALSE(UebConverter::IsCharIn(CString(), u' '));
}

// Random runs built mostly from the signs the rules name.
std::u16string RandomRun(std::mt19937& random, std::size_t maxLength)
{
    // Eight letters, A B D E H N S T, stand here twice and so come up twice as often. The digit 8
    // is absent, so the one that the test puts into an entry is the only one there.
    static constexpr std::u16string_view kSigns
        = u"#-,;./'07243569\"<>_@^!&=()?]$ABCDEGHIJLNOPRSTWY ABDEHNST";
    // The length runs from 0 to maxLength inclusive, so empty runs occur too.
    std::u16string run(random() % (maxLength + 1), u' ');
    for (char16_t& cell : run)
        cell = kSigns[random() % kSigns.size()];
    return run;
}

// Any entry ends with no blank at its end; an entry with one run closed by "0 " converts as
// its run does alone, with the text around it kept.
TEST(UebConverter, RandomEntriesAndRuns)
{
    std::mt19937 random(tiv::test::Seed());
    const UebConverter ueb;
    for (int i = 0; i < 3000; ++i) {
        // Up to 40 cells come before the 8 and up to 20 after it, and nothing ensures a closing "0
        // ", so unclosed runs are tried as well.
        const CString entry(RandomRun(random, 40) + u"8" + RandomRun(random, 20));
        for (Conversion convert : kEntryConversions) {
            const CString converted = (ueb.*convert)(entry);
            ASSERT_FALSE(converted.str().ends_with(u' ')) << Text(entry);
        }
        std::u16string run = RandomRun(random, 24);
        // A 0 followed by a blank inside the run would close it early, and the expected text below
        // would no longer match.
        std::erase(run, u'0');
        std::erase(run, u'8');
        // The test for an empty run must come first, since front and back need a cell. An empty
        // run becomes "X", " AB" becomes "X AB", and "AB," becomes "AB,X".
        if (run.empty() || run.front() == u' ') run.insert(0, 1, u'X');
        if (run.back() == u' ' || run.back() == u',') run += u'X';
        const CString inEntry = CString(u"X 8" + run + u"0 Y");
        // Kind 1 is held to the basic chain and kind 2 to the full one. What is tested is where
        // the run begins and ends, not the rules within it.
        EXPECT_EQ(
            ueb.ConvertEntryKind1(inEntry), CString(u"X 8") + ueb.ConvertRunBasic(CString(run)) + u"0 Y")
            << Utf8(run);
        EXPECT_EQ(ueb.ConvertEntryKind2(inEntry), CString(u"X 8") + ueb.ConvertRunFull(CString(run)) + u"0 Y")
            << Utf8(run);
    }
}

struct OracleRow {
    std::string print;
    std::string ebae; // liblouis's, or the row's own
    std::string ueb;
};

// Each print text through liblouis to EBAE and to UEB.
std::vector<OracleRow> Oracle(const std::vector<std::vector<std::string>>& rows)
{
    // Results are matched to rows by position alone, so the order of the prints must be kept.
    std::vector<std::string> prints;
    for (const auto& row : rows)
        prints.push_back(row[0]);
    const auto ebae = tiv::test::LouTranslate("--forward en-us-brf.dis,en-us-g2.ctb", prints);
    const auto ueb = tiv::test::LouTranslate("--forward en-us-brf.dis,en-ueb-g2.ctb", prints);
    std::vector<OracleRow> oracle;
    // A different number of lines would pair texts with the wrong results, so an empty list is
    // returned, which both callers treat as a failure.
    if (ebae.size() != rows.size() || ueb.size() != rows.size()) return oracle;
    // A second cell in the row replaces liblouis's EBAE as the input of the chain; the expected
    // UEB is still liblouis's.
    for (std::size_t i = 0; i < rows.size(); ++i)
        oracle.push_back({ prints[i], rows[i].size() > 1 ? rows[i][1] : ebae[i], ueb[i] });
    return oracle;
}

TEST(UebOracle, FullChainAgreesWithLiblouis)
{
    const auto rows = ReadRows("ueb_oracle.tsv");
    const auto oracle = Oracle(rows);
    ASSERT_EQ(oracle.size(), rows.size()) << "lou_translate did not run";
    const UebConverter ueb;
    for (const OracleRow& row : oracle)
        EXPECT_EQ(Text(ueb.ConvertRunFull(Cells(row.ebae))), row.ueb) << row.print << " from " << row.ebae;
}

// Not a gate: lists where the full chain and liblouis part on a longer word list, for review.
// Known: liblouis adds grade-1 indicators and capital signs, contracts words the stored runs
// spell, and knows ordinals of more than two digits.
TEST(UebOracle, DifferenceReport)
{
    const auto oracle = Oracle(ReadRows("ueb_oracle_words.txt"));
    ASSERT_FALSE(oracle.empty()) << "lou_translate did not run";
    const UebConverter ueb;
    int differences = 0;
    for (const OracleRow& row : oracle) {
        const std::string ours = Text(ueb.ConvertRunFull(Cells(row.ebae)));
        // Differences are only counted and printed; the test fails just when the oracle gives
        // nothing.
        if (ours == row.ueb) continue;
        ++differences;
        std::cout << row.print << "\tEBAE " << row.ebae << "\tours " << ours << "\tliblouis " << row.ueb
                  << "\n";
    }
    std::cout << differences << " of " << oracle.size() << " differ from liblouis\n";
}

} // namespace
} // namespace taclex
