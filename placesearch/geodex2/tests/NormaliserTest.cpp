// The normaliser: its tables as the build made them, and its rewriting cases.
#include "Normaliser.h"
#include "IndexFixture.h"
#include "NormaliserTables.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace geodex {
namespace {

using test::FromSjis;
using test::Sjis;

// Binary mode keeps line ends as they are, so the text can be compared byte for byte. A missing
// file gives an empty string.
std::string ReadSource()
{
    std::ifstream in(GEODEX2_TABLE_SOURCE, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

TEST(NormaliserTables, TheBuildsBytesAreTheSourceInCp932)
{
    std::string source = ReadSource();
    ASSERT_FALSE(source.empty());
    // Both directions are needed: CP932 has some characters under two codes, so equal decoded text
    // does not prove equal bytes.
    EXPECT_EQ(FromSjis(NormaliserTableBytes()), source);
    EXPECT_EQ(Sjis(source), NormaliserTableBytes());
}

// The list sizes count characters, while c.size() counts bytes: table1 goes from one-byte to
// two-byte characters, and table2 stays within two-byte ones.
TEST(NormaliserTables, EveryListHasItsLength)
{
    const NormaliserTables& t = Tables();
    EXPECT_EQ(t.table1From.size(), 120u);
    EXPECT_EQ(t.table1To.size(), 120u);
    EXPECT_EQ(t.table2From.size(), 130u);
    EXPECT_EQ(t.table2To.size(), 130u);
    EXPECT_EQ(t.keFollowers.size(), 197u);
    EXPECT_EQ(t.separators.size(), 14u);
    EXPECT_EQ(t.noFollowers.size(), 41u);
    EXPECT_EQ(t.numberSeparators.size(), 7u);
    ASSERT_EQ(t.prefectures.size(), 47u);
    EXPECT_EQ(FromSjis(t.prefectures.front()), "北海道");
    EXPECT_EQ(FromSjis(t.prefectures[12]), "東京都");
    EXPECT_EQ(FromSjis(t.prefectures.back()), "沖縄県");
    for (const auto& c : t.table1From)
        EXPECT_EQ(c.size(), 1u);
    for (const auto& list : { t.table1To, t.table2From, t.table2To, t.keFollowers })
        for (const auto& c : list)
            EXPECT_EQ(c.size(), 2u) << FromSjis(c);
}

// These dashes look alike in an editor and differ only in code, so bytes are compared, each at its
// fixed place in the list.
TEST(NormaliserTables, TheDashesHaveTheirCodes)
{
    const auto& s = Tables().separators;
    ASSERT_EQ(s.size(), 14u);
    EXPECT_EQ(s[0], " ");
    EXPECT_EQ(s[4], "-");
    EXPECT_EQ(s[5], "\x81\x7C");
    EXPECT_EQ(s[6], "\x81\x5B");
    EXPECT_EQ(s[12], "\x81\x5C");
    EXPECT_EQ(s[13], "\x81\x5D");
}

// "-" stands for no result: an empty optional from "rewrite", or length 0 from "separator".
std::string Apply(const std::string& op, const std::string& input)
{
    if (op == "widen") return WidenDigits(input);
    if (op == "normalise") return NormaliseChars(input);
    if (op == "rewrite") return RewriteNumberSeparators(input).value_or("-");
    if (op == "separator") {
        // The length is in bytes, so a two-byte separator gives 2 and substr cuts it whole.
        std::size_t n = LeadingSeparatorLength(input);
        return n ? input.substr(0, n) : "-";
    }
    if (op == "no") return StartsWithDroppableNo(input) ? "yes" : "no";
    ADD_FAILURE() << "unknown op " << op;
    return "";
}

TEST(Normaliser, Cases)
{
    for (const auto& row : test::ReadTsv("normaliser_cases.tsv")) {
        ASSERT_EQ(row.size(), 3u);
        std::string got = Apply(row[0], Sjis(row[1]));
        // Answers to "no" are plain yes or no; the other answers are text and compared in CP932.
        std::string expected = row[0] == "no" ? row[2] : Sjis(row[2]);
        EXPECT_EQ(got, expected) << row[0] << " " << row[1] << " gave " << FromSjis(got);
    }
}

// 82 and 83 begin two-byte characters. With no byte after them they are passed on alone, and
// nothing beyond the end is read as their second half.
TEST(Normaliser, ALeadByteAtTheEndIsOneCharacter)
{
    EXPECT_EQ(WidenDigits("1\x82"), "\x82\x50\x82");
    EXPECT_EQ(NormaliseChars("\x83"), "\x83");
    // The same 83 with its second byte is one character.
    EXPECT_EQ(NormaliseChars("\x83\x4B"), Sjis("ガ"));
    // １ and の are followed here by a lone lead byte, which is no digit, so there is nothing to
    // rewrite.
    EXPECT_FALSE(RewriteNumberSeparators("\x82\x50\x82\xCC\x82").has_value());
}

} // namespace
} // namespace geodex
