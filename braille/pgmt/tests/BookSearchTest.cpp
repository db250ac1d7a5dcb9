/*
 * Runs key searches in both directions over small sketched books and checks where the cursor
 * lands, then checks the jump from a page reference and the move to the last page. A search row
 * builds its own book, places the cursor, searches from that column and compares CursorOf with the
 * expected place, so the rows share no state. A search without a match must leave the cursor where
 * it stood.
 */
#include "BookSketch.h"

#include <gtest/gtest.h>

using namespace pgmt::test;

namespace {

struct Row {
    const char* name;
    const char* book;
    const char* cursor;
    int code; // 108 forward, 109 backward
    const char* key;
    const char* found; // cursor after
} const kRows[] = {
    { "lower case finds upper case", "1.5:XX ABC", "1.1.0", 108, "abc", "1.5.3" },
    { "forward starts after the cursor cell", "1.1:ABC ABC", "1.1.0", 108, "ABC", "1.1.4" },
    { "forward crosses pages and reads number lines", "1.1:X|3.0:#AB", "1.1.0", 108, "#AB", "3.0.0" },
    { "a key split over two lines is not found", "1.1:                              AB|1.2:C", "1.1.0", 108,
        "ABC", "1.1.0" },
    { "a key missing from the book leaves the cursor", "1.1:ABC", "1.3.7", 108, "XYZ", "1.3.7" },
    { "backward finds the last match ending before the column", "1.1:ABC ABC ABC", "1.1.9", 109, "ABC",
        "1.1.4" },
    { "backward from column 0 reads the whole line before", "1.4:                             XYZ", "1.5.0",
        109, "XYZ", "1.4.29" },
    { "backward crosses pages", "1.2:KEY|2.1:AAA", "2.1.0", 109, "KEY", "1.2.0" },
    { "backward with nothing found restores", "1.2:KEY", "1.2.0", 109, "KEY", "1.2.0" },
};

TEST(BookSearch, FindsKeysInsideLines)
{
    for (const Row& row : kRows) {
        auto book = BookFromSketch(32, 22, row.book);
        int page = 1, line = 1, column = 0;
        std::sscanf(row.cursor, "%d.%d.%d", &page, &line, &column);
        book->MoveTo(page, line, column);
        // The search takes UTF-16, so the key is widened byte by byte, which is enough for the
        // ASCII keys in the table.
        std::string key = row.key;
        std::u16string wide(key.begin(), key.end());
        if (row.code == 108)
            book->FindNext(wide, column);
        else
            book->FindPrevious(wide, column);
        EXPECT_EQ(CursorOf(*book), row.found) << row.name;
    }
}

TEST(BookSearch, PageReferenceLeadsToThePageOfThatNumber)
{
    // Column 9 is the "#" of "#C", and C is the third letter, so the jump goes to page 3. That
    // page exists, though blank, because the sketch names page 4. From column 0 there is no number
    // to follow: the result is 2 and the cursor stays.
    auto book = BookFromSketch(32, 22, "1.2:CONTENTS #C|4.1:X");
    book->MoveTo(1, 2, 9);
    EXPECT_EQ(book->GoToPageReference(9), 1);
    EXPECT_EQ(CursorOf(*book), "3.1.0");
    book->MoveTo(1, 2, 0);
    EXPECT_EQ(book->GoToPageReference(0), 2);
    EXPECT_EQ(CursorOf(*book), "1.2.0");
}

TEST(BookSearch, PageCodeZeroLoadsTheLastPage)
{
    auto book = BookFromSketch(32, 22, "3.1:X");
    EXPECT_EQ(book->SetPosition(0, 19), 1);
    EXPECT_EQ(book->GetPosition(19), 3);
}

} // namespace
