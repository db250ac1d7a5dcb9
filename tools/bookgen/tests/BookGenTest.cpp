// The generator's own checks: descriptions it refuses, and the byte edits. What its files
// hold is checked against the library, which reads them (braille/pgmt tests).
#include "BookDescription.h"
#include "BookWriters.h"

#include <gtest/gtest.h>

namespace {

// A failed parse is recorded but does not end the test, because ASSERT macros can't be used in a
// function that returns a value.
bookgen::BookDescription Parse(const std::string& text)
{
    bookgen::BookDescription book;
    std::string error;
    EXPECT_TRUE(bookgen::ParseDescription(text, book, error)) << error;
    return book;
}

TEST(BookGen, RefusesBrokenStatementsNamingTheLine)
{
    const char* rows[][2] = {
        { "width 0", "line 1: bad arguments to 'width'" },
        { "page\npage sideways", "line 2: bad arguments to 'page'" },
        { "bold on", "line 1: unknown statement 'bold'" },
        { "x|ABC", "line 1: bad line prefix" },
        { "patch doc 3 41", "line 1: bad byte edit" },
        { "insert bes 3 4G", "line 1: bad byte edit" },
        { "truncate bet -1", "line 1: bad byte edit" },
        { "fill brl 0 0 41", "line 1: bad byte edit" },
        { "fill brl 0 3", "line 1: bad byte edit" },
        { "s|{FE}", "line 1: body bytes without 'stream'" },
        { "stream\ns|{FE 1G}", "line 2: bad body bytes" },
        { "record", "line 1: bad arguments to 'record'" },
    };
    for (const auto& row : rows) {
        bookgen::BookDescription book;
        std::string error;
        EXPECT_FALSE(bookgen::ParseDescription(row[0], book, error)) << row[0];
        EXPECT_EQ(error, row[1]);
    }
}

TEST(BookGen, LinesPlaceAndEditsApplyToTheirFormatOnly)
{
    auto book = Parse("width 8\nlines 3\npage break\n2c|AB\n|lost\npage\n|X\n"
                      "patch bes -1 EE\ninsert bet 0 41 42\ntruncate nab 10\nfill brl 2 3 42 43\n");
    ASSERT_EQ(book.pages.size(), 2u);
    EXPECT_TRUE(book.pages[0].pageBreak);
    EXPECT_TRUE(book.pages[0].lines[2].mark);
    EXPECT_EQ(bookgen::WriteBook(book, "brl"), " \nBCBCBCAB\nX\n \n");
    EXPECT_EQ(bookgen::WriteBook(book, "bes").back(), '\xEE');
    EXPECT_EQ(bookgen::WriteBook(book, "bet").substr(0, 10), "AB%BET200%");
    EXPECT_EQ(bookgen::WriteBook(book, "nab").size(), 10u);
    // The text starts at 513, after the header and its newline. It is whole although "nab" was cut
    // to 10 bytes: both names share a writer, but edits go by name.
    EXPECT_EQ(bookgen::WriteBook(book, "bse").substr(513), "   #A   p\n        p\nAB      cp\n   #B\nX\n \n");
    EXPECT_EQ(bookgen::WriteBook(book, "doc"), "");
}

TEST(BookGen, ConverterFormBodiesAndHeaderCells)
{
    auto book = Parse("title|AB\nstream\ns|{F4}A\nrecord\ns|{FE}B\nrecord 6\ns|{0D}\n");
    const std::string bes = bookgen::WriteBook(book, "bes");
    // The header, two leading bytes, FF, a record of 2 + 2 bytes, one of 6 + 1, and the final FF.
    ASSERT_EQ(bes.size(), 1024u + 2 + 1 + 4 + 7 + 1);
    EXPECT_EQ(bes.substr(47, 3), "\xA1\xA3 ");
    // The length 15 is given because the literal holds zero bytes, where the string would
    // otherwise end.
    EXPECT_EQ(
        bes.substr(1024), std::string("\xF4\xA1\xFF\x04\x00\xFE\xA3\x00\x00\x07\x00\x00\x00\x0D\xFF", 15));
    const std::string bet = bookgen::WriteBook(book, "bet");
    // The same body bytes in one run: BET has no lengths and no FF between the parts.
    EXPECT_EQ(bet.substr(512), "\xF4\xA1\xFE\xA3\x0D\xFF");
}

} // namespace
