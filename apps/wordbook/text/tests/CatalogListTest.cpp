// The catalog list's lines and titles.
#include "CatalogList.h"

#include <gtest/gtest.h>

#include "codepage.h"

namespace {

using Lines = std::vector<std::string>;

TEST(CatalogList, LinesEndedByALineFeed)
{
    EXPECT_EQ(wordbook::CatalogLines("A\nB\n\nC"), (Lines { "A", "B", "" }));
    EXPECT_EQ(wordbook::CatalogLines(""), Lines {});
    EXPECT_EQ(wordbook::CatalogLines("no feed"), Lines {});
}

// Over 511 bytes a line is cut, between two characters.
TEST(CatalogList, LongLinesAreCutOnACharacter)
{
    std::string kana;
    for (int i = 0; i < 300; ++i)
        kana += "\x82\xa0"; // あ
    const Lines even = wordbook::CatalogLines(kana + "\nB\n");
    ASSERT_EQ(even.size(), 2u);
    EXPECT_EQ(even[0], kana.substr(0, 510));
    EXPECT_EQ(even[1], "B");
    const Lines odd = wordbook::CatalogLines("x" + kana + "\n");
    EXPECT_EQ(odd[0], "x" + kana.substr(0, 510));
    EXPECT_EQ(wordbook::CatalogLines(std::string(600, 'a') + "\n")[0].size(), 511u);
}

TEST(CatalogList, TitlesLoseTheirTrailingBlanks)
{
    EXPECT_EQ(wordbook::CatalogTitle(" Title \r\n \r"), u" Title");
    EXPECT_EQ(wordbook::CatalogTitle("\x8e\xab\x8f\x91"), u"辞書");
    EXPECT_EQ(wordbook::CatalogTitle(" \r"), u"");
    // A title field filled with full-width blanks, and one of blanks only.
    EXPECT_EQ(wordbook::CatalogTitle("\x8b\x4c\x8d\x86\x81\x40\x81\x40 \x81\x40\n"), u"記号");
    EXPECT_EQ(wordbook::CatalogTitle("\x81\x40\x81\x40"), u"");
    EXPECT_EQ(wordbook::CatalogTitle("\x8b\x4c\x81\x40\x8d\x86"), u"記\u3000号") << "only at the end";
}

} // namespace
