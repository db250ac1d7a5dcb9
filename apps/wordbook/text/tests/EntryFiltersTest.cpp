// The entry text filters, alone and as the options choose them, and the replacement list.
#include "EntryFilters.h"

#include <gtest/gtest.h>

#include "TextTestSupport.h"

namespace {

using namespace wordbooktext;

using wordbook::DisplayOptions;
using wordbook::GaijiReplacement;

const std::vector<GaijiReplacement> kReplacements = {
    { u"[A121]", u"ae" },
    { u"[A122]", u"[B001]x" }, // a replacement that holds a mark
    { u"[B021]", u"髙" },
};

// Options as letters: l links, p transcriptions, s syllable dots marked, r gaiji replaced, v gaiji
// marks kept; "-" for none.
DisplayOptions Options(const std::string& letters)
{
    auto has = [&](char c) { return letters.find(c) != std::string::npos ? 1 : 0; };
    DisplayOptions o;
    o.LinkVisible = has('l');
    o.PhSignsVisible = has('p');
    o.SyllableVisible = has('s');
    o.GaijiReplace = has('r');
    o.GaijiVisible = has('v');
    return o;
}

struct FilterCase {
    const char* options;
    const char* text;
    const char* shown;
};

TEST(EntryFilters, ByOptions)
{
    const FilterCase cases[] = {
        // The default options: link text, no transcriptions, no dots, gaiji replaced or gone.
        { "r", "see <→dog|2092> and <恋|2146>", "see dog and <恋|2146>" },
        { "r", "<→dog|12|34>", "dog|12" }, // only the last number goes
        { "r", "x<→123>y", "xy" }, // a link without text
        { "r", "x<→>y", "xy" },
        { "r", "<→a|b>", "<→a|b>" }, // no number after the last "|": no link
        { "r", "<→a|1", "<→a|1" },
        { "r", "<→<→a|1>|2>", "a" },
        { "r", "<→１|2>", "１" },
        { "r", "cat /kæt/ 猫", "cat  猫" },
        { "r", "a//b", "ab" },
        { "r", "/日本/", "/日本/" }, // slashes around Japanese stay
        { "r", "and/or", "and/or" }, // a lone slash with Latin text to the end
        { "r", "/ab\r\ncd/", "/ab\r\ncd/" },
        { "r", "/a/b/", "b/" },
        { "r", "cat･e･go･ry", "category" },
        { "r", "･ab", "･ab" }, // at position 0
        { "r", "あ･い", "あい" }, // kana are letters
        { "r", "1･2 a･ ･", "1･2 a･ ･" },
        { "r", "[A121] [B022] [B021]", "ae  髙" },
        { "r", "[A122]", "x" }, // the mark a replacement holds goes
        { "r", "[a121] [1F4D0] [A12] [A12G]", "[a121] [1F4D0] [A12] [A12G]" },
        { "r", "[[A121]]", "[ae]" },
        // Each option on its own.
        { "rv", "[A122] [B022]", "[B001]x [B022]" },
        { "v", "[A121] [B022]", "[A121] [B022]" },
        { "-", "[A121] [B022]", " " },
        { "rs", "cat･e･go･ry あ･い", "cat-e-go-ry あ-い" },
        { "rp", "cat /k[A121]t/", "cat /kaet/" },
        { "r", "cat /k[A121]t/", "cat " },
        { "rl", "<→dog|2092>", "<→dog|2092>" },
        { "rl", "<→a/b/|1>", "<→a|1>" },
        { "r", "<→a/b/|1>", "a" },
        { "lpsrv", "<→a|1> /b/ c･d [A121]", "<→a|1> /b/ c-d ae" },
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(Utf8(wordbook::FilterEntryText(Wide(c.text), Options(c.options), kReplacements)), c.shown)
            << c.options << " " << c.text;
}

TEST(EntryFilters, GaijiMarks)
{
    const std::pair<const char*, bool> rows[] = {
        { "[A121]", true },
        { "[0000]", true },
        { "[FFFF]x", true },
        { "[a121]", false },
        { "[A12]", false },
        { "[A1211]", false },
        { "(A121)", false },
        { "[Ａ121]", false },
        { "", false },
    };
    for (const auto& [text, mark] : rows)
        EXPECT_EQ(wordbook::IsGaijiMark(Wide(text), 0), mark) << text;
    EXPECT_TRUE(wordbook::IsGaijiMark(u"ab[0123]", 2));
    EXPECT_FALSE(wordbook::IsGaijiMark(u"ab[0123]", 3));
    EXPECT_FALSE(wordbook::IsGaijiMark(u"[0123]", -1));
}

// Each record as "mark=text".
std::vector<std::string> Records(const std::string& file)
{
    std::vector<std::string> records;
    for (const GaijiReplacement& r : wordbook::ParseGaijiReplacements(file))
        records.push_back(Utf8(r.Mark) + "=" + Utf8(r.Text));
    return records;
}

TEST(EntryFilters, ReplacementList)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        { Sjis("A121=ae\n0xA122=[B001]x\r\nb021=高\n"), { "[A121]=ae", "[A122]=[B001]x", "[B021]=高" } },
        { "\n  41=a  42=b\t\n\n", { "[0041]=a", "[0042]=b" } },
        { "1F4D0=x\nFFFFFFFFFFFF=y\n", { "[1F4D0]=x", "[FFFFFFFF]=y" } },
        { "41=a\nnot a record\n42=b\n", { "[0041]=a" } }, // reading stops at the first other form
        { "41=a b\n", { "[0041]=a" } }, // "b" reads as a code without "="
        { "41 = a\n", {} },
        { "41=\n42=b", { "[0041]=42=b" } }, // the text is read after white space
        { "41=", {} },
        { "0x=a", {} },
        { "-41=a", {} },
    };
    for (const auto& [file, records] : cases)
        EXPECT_EQ(Records(file), records) << file;
}

// A text longer than 1023 bytes is cut on a character boundary, and the next record still reads.
TEST(EntryFilters, LongReplacementTexts)
{
    std::string kana;
    for (int i = 0; i < 600; ++i)
        kana += "あ";
    const auto list = wordbook::ParseGaijiReplacements(Sjis("41=a" + kana + "\n42=b\n"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Text, u"a" + CString(std::u16string(511, u'あ')));
    EXPECT_EQ(list[1].Mark, u"[0042]");
}

} // namespace
