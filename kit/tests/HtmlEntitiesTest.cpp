/*
 * Checks the table of HTML entities against a data file of the standard's names, and the decoder
 * that turns references into characters. The table test applies the known differences to the
 * standard set before comparing. The decoder tests cover named, decimal and hexadecimal
 * references, malformed ones, and a long text that would expose a slow search.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "HtmlEntities.h"

namespace {

// Widens byte by byte, which is right only for ASCII text such as the entity names.
std::u16string Ascii(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

TEST(HtmlEntities, TableIsHtml401WithoutRsaquoAndEuroAndAPlainBlankForNbsp)
{
    std::ifstream in(std::string(TIV_KIT_TEST_DATA) + "/html401_entities.tsv");
    ASSERT_TRUE(in.good());
    std::map<std::u16string, char16_t> standard;
    std::string name;
    long code;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t tab = line.find('\t');
        name = line.substr(0, tab);
        code = std::stol(line.substr(tab + 1));
        // The data file has the bare name, a tab and the code, while the table's names include "&"
        // and ";", so both are added to the key here.
        standard[u"&" + Ascii(name) + u";"] = static_cast<char16_t>(code);
    }
    // A short or damaged data file stops the test here, before its content is taken as the
    // standard.
    ASSERT_EQ(standard.size(), 252u);
    standard.erase(u"&rsaquo;");
    standard.erase(u"&euro;");
    standard[u"&nbsp;"] = u' ';

    std::map<std::u16string, char16_t> table;
    int rows = 0;
    // The table ends with a row whose name is empty, and that row is not counted.
    for (const HtmlEntity* row = g_HtmlEntities; row->name[0]; ++row, ++rows)
        table[row->name] = row->code;
    EXPECT_EQ(rows, kHtmlEntityCount);
    EXPECT_EQ(table, standard);
    // The map comparison above says nothing about order, so the first four rows and the last one
    // are checked by position.
    EXPECT_EQ(std::u16string(g_HtmlEntities[0].name), u"&quot;");
    EXPECT_EQ(std::u16string(g_HtmlEntities[1].name), u"&lt;");
    EXPECT_EQ(std::u16string(g_HtmlEntities[2].name), u"&gt;");
    EXPECT_EQ(std::u16string(g_HtmlEntities[3].name), u"&nbsp;");
    EXPECT_EQ(std::u16string(g_HtmlEntities[kHtmlEntityCount - 1].name), u"&amp;");
}

TEST(HtmlEntities, Decode)
{
    // Code points above FFFF become two units. For 1F600, taking away 10000 leaves F600: its upper
    // ten bits, 3D, give D83D and its lower ten, 200, give DE00. Surrogate codes, negative numbers
    // and values past 10FFFF become FFFD, while 0 yields no character at all.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"&amp;lt;", u"&lt;" }, // one pass only
        { u"AT&T; more", u"AT&T; more" },
        { u"&#12 abc;x",
            u"\x000C"
            u"x" },
        { u"&#x3042;&#X3042;&#12354;", u"あああ" },
        { u"&#x1F600;", u"\xD83D\xDE00" }, // a surrogate pair, not the low 16 bits
        { u"&#128512;", u"\xD83D\xDE00" },
        { u"&#xD800;&#-5;&#x110000;", u"\xFFFD\xFFFD\xFFFD" },
        { u"&#0;a", u"a" },
        { u"&#99999999999999999999;", u"\xFFFD" },
        { u"&AMP; &Agrave;&agrave;", u"&AMP; \x00C0\x00E0" },
        { u"a&nbsp;b&copy;", u"a b\x00A9" },
        { u"&rsaquo;&euro;", u"&rsaquo;&euro;" },
        { u"&#;&#x;&#abc;", u"&#;&#x;&#abc;" },
        { u"& no semicolon & at all", u"& no semicolon & at all" },
        { u"&lt&gt;", u"&lt>" }, // the reference runs to the first ";"
        { u"&# 65;&#x 41;&#+66;", u"AAB" }, // as the C library reads numbers
        { u"", u"" },
    };
    for (const auto& [in, expected] : cases) {
        SCOPED_TRACE(CString(in));
        EXPECT_EQ(DecodeHtmlEntities(CString(in)), CString(expected));
    }
}

TEST(HtmlEntities, ManyAmpersandsWithoutSemicolonStayLinear)
{
    // Searching to the end of the text for a semicolon from each "&" would take about 20 billion
    // steps. Such a decoder would still pass the length check, so it shows only as a very long
    // run.
    std::u16string text(200000, u'&');
    EXPECT_EQ(DecodeHtmlEntities(CString(text)).GetLength(), 200000);
}

} // namespace
