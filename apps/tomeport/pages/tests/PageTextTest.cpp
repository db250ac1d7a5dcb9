/*
 * Checks the text tools, above all the entity replacement, which is tested three ways:
 * hand-written cases for the order of the rows, a data file for the single references, and random
 * texts compared with the plain row-by-row version. The last test covers decoding, ranges,
 * addresses and marked text.
 */
#include "PageText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "EntitiesRowByRow.h"
#include "HtmlEntities.h"
#include "tivtest.h"

namespace {

using namespace tomeport;

TEST(ReplaceEntities, EscapedEntitiesAndTheTableOrder)
{
    // In the first case the amp row gives &lt;b&gt;, which the lt and gt rows then turn into <b>.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"&amp;lt;b&amp;gt;", u"<b>" }, // amp comes before lt and gt
        { u"&amp;quot;", u"&quot;" }, // quot comes before amp
        { u"&amp;amp;", u"&amp;" }, // one pass per row
        { u"a&nbsp;b", u"a b" },
        { u"&rsaquo;&euro;&#60;&#x3C;", u"&rsaquo;&euro;&#60;&#x3C;" },
        { u"&LT;&lt&l&lt;t;", u"&LT;&lt&l<t;" },
        { u"&&lt;;", u"&<;" },
        { u"5 &lt; 6 &amp; 7 &gt; 2", u"5 < 6 & 7 > 2" },
        { u"", u"" },
    };
    for (const auto& [in, expected] : cases) {
        SCOPED_TRACE(CString(in));
        EXPECT_EQ(ReplaceEntities(in), CString(expected));
    }
}

// Every row against HTML 4.01's set (Python's html.entities), with nbsp a plain blank.
TEST(ReplaceEntities, EveryRowGivesItsCharacter)
{
    std::ifstream in(std::string(TIV_KIT_TEST_DATA) + "/html401_entities.tsv");
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        const std::string name = line.substr(0, tab);
        char16_t code = static_cast<char16_t>(std::stol(line.substr(tab + 1)));
        const CString reference = CString(u"&") + CString(std::u16string(name.begin(), name.end())) + u";";
        SCOPED_TRACE(name);
        if (name == "rsaquo" || name == "euro") {
            EXPECT_EQ(ReplaceEntities(reference), reference);
            continue;
        }
        if (name == "nbsp") code = u' ';
        // The x and y around the reference show that nothing beside it is changed.
        EXPECT_EQ(ReplaceEntities(u"x" + reference + u"y"), CString(u"x") + CString(code) + u"y");
        ++rows;
    }
    // Catches a row that is in the code's table but not in the file, which the loop cannot notice.
    EXPECT_EQ(rows, kHtmlEntityCount);
}

// Texts made of pieces of references: the one pass gives what the passes row by row give.
TEST(ReplaceEntities, SameAsRowByRow)
{
    // The pieces are cut so that they can join into nested references: "&amp;" before "lt;"
    // becomes a new entity once amp is replaced.
    const char16_t* pieces[] = { u"&", u"amp;", u"lt;", u"quot;", u"gt", u";", u"a", u"&amp;", u"&lt;", u"&hellip;",
        u"nbsp;", u"&#", u"x", u"あ", u"&copy" };
    const std::uint32_t seed = tiv::test::Seed();
    std::mt19937 random(seed);
    for (int n = 0; n < 3000; ++n) {
        CString text;
        // 0 to 7 pieces, so empty texts occur too.
        const int count = static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % std::size(pieces)];
        // The seed is printed so that a failing text can be made again.
        ASSERT_EQ(ReplaceEntities(text), ReplaceEntitiesRowByRow(text)) << CString(text) << " (seed " << seed << ")";
    }
}

TEST(PageText, RepliesRangesAndAddresses)
{
    EXPECT_EQ(ReplyText("\x83\x8D\x83\x4F\x83\x41\x83\x45\x83\x67"), CString(u"ログアウト"));
    // The length is given because a plain literal would already end at the NUL, and ReplyText
    // would never get the bytes behind it.
    EXPECT_EQ(ReplyText(std::string("ab\0cd", 5)), CString(u"ab")) << "the text ends at a NUL byte";

    EXPECT_EQ(StringFromRange(u"abcdef", 2, 4), CString(u"cd"));
    // An end before the start gives an empty text, not the range the other way round.
    EXPECT_EQ(StringFromRange(u"abcdef", 4, 2), CString(u""));
    EXPECT_EQ(StringFromRange(u"abcdef", -3, 99), CString(u"abcdef"));

    EXPECT_EQ(CombineUrl(u"https://lib.example/a/b.html", u"../c?x=1"), CString(u"https://lib.example/c?x=1"));
    EXPECT_TRUE(CombineUrl(u"no scheme", u"c.html").IsEmpty());
    EXPECT_TRUE(CombineUrl(u"https://lib.example/", CString(u'x', 1100)).IsEmpty()) << "too long for its buffer";

    CString found;
    int next = 0;
    // Searching from 1 passes over the first <b> at 0. The next stands at 8, its text at 11 and
    // its </b> at 12 to 15, so next becomes 16.
    EXPECT_TRUE(TextBetween(u"<b>1</b><b>2</b>", u"<b>", u"</b>", 1, found, &next));
    EXPECT_EQ(found, CString(u"2"));
    EXPECT_EQ(next, 16);
    EXPECT_FALSE(TextBetween(u"<b>1", u"<b>", u"</b>", 0, found));
    EXPECT_EQ(found, CString(u"2")) << "unchanged when not found";
}

} // namespace
