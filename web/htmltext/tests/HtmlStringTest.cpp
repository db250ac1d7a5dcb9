// The string helpers, and the attribute reader on the rows of tests/data/attributes.tsv.
#include "HtmlString.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct AttributeRow {
    std::string tag, name, expected, note;
};

std::vector<AttributeRow> AttributeRows()
{
    std::ifstream in(std::string(WEB_HTMLTEXT_TEST_DATA) + "/attributes.tsv");
    std::vector<AttributeRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        // Splits on tabs and keeps empty fields, so "a<TAB><TAB>b" gives "a", "" and "b". On the
        // last field tab is npos, and the huge length npos - start makes substr stop at the end of
        // the line.
        for (std::size_t start = 0;;) {
            std::size_t tab = line.find('\t', start);
            f.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        // Pads a short row with empty strings, so f[3] exists even when the note is left out;
        // columns past the fourth are dropped.
        f.resize(4);
        rows.push_back({ f[0], f[1], f[2], f[3] });
    }
    return rows;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AttributeRow.
void PrintTo(const AttributeRow& row, std::ostream* os)
{
    *os << row.tag << " " << row.name;
}

class Attribute : public testing::TestWithParam<AttributeRow> { };

TEST_P(Attribute, IsRead)
{
    const AttributeRow& row = GetParam();
    char* value = HtmlGetAttribute(row.tag.c_str(), row.name.c_str());
    // A null result becomes "(null)", which lets the table tell a missing attribute from an empty
    // one.
    EXPECT_EQ(value ? std::string(value) : std::string("(null)"), row.expected) << row.note;
    HtmlFreeMem(value);
}

INSTANTIATE_TEST_SUITE_P(Table, Attribute, testing::ValuesIn(AttributeRows()));

TEST(HtmlString, Blank)
{
    EXPECT_TRUE(HtmlIsBlank(nullptr));
    EXPECT_TRUE(HtmlIsBlank(""));
    EXPECT_TRUE(HtmlIsBlank("  \x81\x40 \x81\x40"));
    EXPECT_FALSE(HtmlIsBlank(" a"));
    EXPECT_FALSE(HtmlIsBlank("\x81")); // half an ideographic space
    EXPECT_FALSE(HtmlIsBlank("\x81\x42")); // ideographic full stop
    EXPECT_FALSE(HtmlIsBlank("\x82\x81\x40")); // 0x81 0x40 only as a character's bytes
}

TEST(HtmlString, CaseFoldsAsciiOnly)
{
    EXPECT_EQ(HtmlStrICmp("Refresh", "REFRESH"), 0);
    EXPECT_NE(HtmlStrICmp("refresh", "refreshx"), 0);
    // Holds only if both sides are folded: as raw bytes 'a' (0x61) is above 'B' (0x42).
    EXPECT_LT(HtmlStrICmp("a", "B"), 0);
    EXPECT_EQ(HtmlStrNICmp("POST-it", "post", 4), 0);
    EXPECT_EQ(HtmlStrICmp("\x82\xA0", "\x82\xC0"), -1); // double-byte bytes are not folded
    // Ignoring case, the first match is at offset 1; the exact search below passes over it to
    // offset 5.
    EXPECT_STREQ(HtmlStrIStr("x.WAV.wav", ".wav"), ".WAV.wav");
    EXPECT_EQ(HtmlStrIStr("abc", "abd"), nullptr);
    EXPECT_STREQ(HtmlStrStr("x.WAV.wav", ".wav"), ".wav");
    EXPECT_EQ(HtmlStrLen(nullptr), 0u);
    EXPECT_EQ(HtmlStrCmp(nullptr, ""), 0);
}

} // namespace
