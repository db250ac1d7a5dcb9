#include "BookSketch.h"

#include <gtest/gtest.h>
#include <string>

using namespace pgmt::test;

namespace {

std::string Text(int page, int line)
{
    return "P" + std::to_string(page) + "L" + std::to_string(line);
}

// A 32 x 22 book whose text lines each read "P<page>L<line>" on the pages given.
std::string Filled(std::initializer_list<int> pages, int lines = 22)
{
    std::string sketch;
    for (int p : pages)
        for (int l = 1; l < lines; ++l)
            sketch += (sketch.empty() ? "" : "|") + std::to_string(p) + "." + std::to_string(l) + ":"
                + Text(p, l);
    return sketch;
}

// Line 'to' of page 'toPage' reads what line 'from' of page 'fromPage' read in Filled.
std::string Moved(int toPage, int to, int fromPage, int from)
{
    // The leading bar lets the pieces be joined freely. A sketch that begins with such a piece
    // drops it with substr(1).
    return "|" + std::to_string(toPage) + "." + std::to_string(to) + ":" + Text(fromPage, from);
}

// Lines from..to of page 1 read what the line above each read.
std::string ShiftedDown(int from, int to)
{
    std::string out;
    for (int l = from; l <= to; ++l)
        out += Moved(1, l, 1, l - 1);
    return out;
}

// Returns the line at its full width, trailing spaces included, so the column of the number is
// checked too.
std::string Line0(const BrailleBook& book, int page)
{
    std::u16string text = book.LineText(page, 0).str();
    return std::string(text.begin(), text.end());
}

TEST(PageFlow, OpeningALineOnAFullPagePushesItsLastLineOn)
{
    struct Row {
        const char* flag;
        const char* rest; // after the lines pushed down and page 2's line 1
        int pages;
    } const rows[] = {
        { "", "|2.2:NEXT", 2 }, // onto the next page, in front of its text
        { "|1!", "|2!|3.1:NEXT", 3 }, // past a page break: onto a new page, which takes the flag
    };
    for (const Row& row : rows) {
        auto book = BookFromSketch(32, 22, Filled({ 1 }) + row.flag + "|2.1:NEXT");
        book->OpenLine(1);
        std::string after = ShiftedDown(2, 21) + Moved(2, 1, 1, 21) + row.rest;
        EXPECT_EQ(CompareWithSketch(*book, after.substr(1)), "") << row.flag;
        EXPECT_EQ(book->PageCount(), row.pages);
        EXPECT_EQ(CursorOf(*book), "1.1.0");
        EXPECT_EQ(Line0(*book, 2), "                           #B   ");
    }
}

TEST(PageFlow, AMarkerLineEndsTheTextArea)
{
    const std::string marker = "3333333 @N3 3333333";
    auto book = BookFromSketch(32, 22, Filled({ 1 }) + "|1.15:" + marker);
    book->SetLine(14);
    book->NextTextLine();
    EXPECT_EQ(CursorOf(*book), "2.1.0");
    book->MoveTo(1, 1, 0);
    book->OpenLine(1);
    std::string after = ShiftedDown(2, 14) + "|1.15:" + marker;
    for (int l = 16; l <= 21; ++l)
        after += Moved(1, l, 1, l);
    after += Moved(2, 1, 1, 14);
    EXPECT_EQ(CompareWithSketch(*book, after.substr(1)), "");
}

TEST(PageFlow, DeletingALinePullsTheNextPageUp)
{
    auto book = BookFromSketch(32, 22, Filled({ 1, 2 }));
    book->DeleteLine(3);
    std::string after = Moved(1, 1, 1, 1) + Moved(1, 2, 1, 2);
    for (int l = 3; l <= 20; ++l)
        after += Moved(1, l, 1, l + 1);
    after += Moved(1, 21, 2, 1);
    for (int l = 1; l <= 20; ++l)
        after += Moved(2, l, 2, l + 1);
    EXPECT_EQ(CompareWithSketch(*book, after.substr(1)), "");
    EXPECT_EQ(book->PageCount(), 2);
}

TEST(PageFlow, DeletingALineStopsAtAPageBreak)
{
    auto book = BookFromSketch(32, 6, "1.1:A|1.2:B|1.5:E|1!|2.1:F");
    book->DeleteLine(1);
    EXPECT_EQ(CompareWithSketch(*book, "1.1:B|1.4:E|1!|2.1:F"), "");
}

TEST(PageFlow, DeletingPages)
{
    // DeletePage returns the pages left. The only page of a book is emptied rather than removed,
    // so the count stays 1.
    auto only = BookFromSketch(32, 22, "1.1:A|1.5:B");
    EXPECT_EQ(only->DeletePage(), 1);
    EXPECT_EQ(CompareWithSketch(*only, "-"), "");

    auto three = BookFromSketch(32, 22, "1.1:A|2.1:B|2!|3.1:C");
    // Deleting the last page puts the cursor at the start of the page before it.
    three->MoveTo(3, 5, 7);
    EXPECT_EQ(three->DeletePage(), 2);
    EXPECT_EQ(CursorOf(*three), "2.1.0");
    EXPECT_EQ(CompareWithSketch(*three, "1.1:A|2.1:B|2!"), "");

    // The flag goes with the deleted page, and C's page, now the second, is numbered #B.
    auto middle = BookFromSketch(32, 22, "1.1:A|2.1:B|2!|3.1:C");
    middle->MoveTo(2, 1, 0);
    EXPECT_EQ(middle->DeletePage(), 2);
    EXPECT_EQ(CompareWithSketch(*middle, "1.1:A|2.1:C"), "");
    EXPECT_EQ(Line0(*middle, 2), "                           #B   ");
}

TEST(PageFlow, InsertingAPageMovesTheTextOnAndKeepsTheNumbers)
{
    auto book = BookFromSketch(32, 22, "1.1:A|1!|2.1:B");
    book->MoveTo(1, 5, 3);
    EXPECT_EQ(book->InsertPage(), 3);
    EXPECT_EQ(CompareWithSketch(*book, "1!|2.1:A|2!|3.1:B"), "");
    EXPECT_EQ(CursorOf(*book), "1.1.3");
    EXPECT_EQ(Line0(*book, 3), "                           #C   ");
}

TEST(PageFlow, TrimmingDropsPagesThatHoldOnlyNumbers)
{
    // HEAD stands on the number line, so page 5 counts as blank and pages 3 to 5 go. The cursor
    // moves from page 4 to the new last page with its line and column kept.
    auto book = BookFromSketch(32, 22, "1.1:A|2.21:B|5.0:HEAD");
    book->MoveTo(4, 3, 2);
    EXPECT_EQ(book->TrimBlankPages(), 3);
    EXPECT_EQ(book->PageCount(), 2);
    EXPECT_EQ(CursorOf(*book), "2.3.2");
}

// Without page numbers line 0 is a text line: trimming keeps a page whose only text is
// there, and page moves and line deletes carry it like any other line.
TEST(PageFlow, WithoutPageNumbersLineZeroIsText)
{
    auto book = BookFromSketch(32, 22, "1.0:ZERO|1.1:A|2.0:TWO");
    book->SetNumbering(0);
    // The first step goes to page 2 and the second adds a blank page 3, the one page that trimming
    // then drops.
    book->SetPosition(-1, 21);
    book->SetPosition(-1, 21);
    EXPECT_EQ(book->PageCount(), 3);
    EXPECT_EQ(book->TrimBlankPages(), 1);
    EXPECT_EQ(CompareWithSketch(*book, "1.0:ZERO|1.1:A|2.0:TWO"), "");
    book->MoveTo(1, 0, 0);
    EXPECT_EQ(book->InsertPage(), 3);
    EXPECT_EQ(CompareWithSketch(*book, "2.0:ZERO|2.1:A|3.0:TWO"), "");
    EXPECT_EQ(book->DeletePage(), 2);
    EXPECT_EQ(CompareWithSketch(*book, "1.0:ZERO|1.1:A|2.0:TWO"), "");
    book->DeleteLine(0);
    EXPECT_EQ(CompareWithSketch(*book, "1.0:A|1.21:TWO"), "");
    EXPECT_EQ(book->TrimBlankPages(), 1);
}

TEST(PageFlow, RenumberingFollowsThePageBefore)
{
    auto book = BookFromSketch(32, 22, "1.1:A|3.0:TITLE  #E|4.1:D");
    book->MoveTo(2, 1, 0);
    book->SetPosition(0, 10);
    book->SetPosition(0, 5);
    book->Edit(u"", 0, 47);
    EXPECT_EQ(Line0(*book, 3), "                           #C   ");
    EXPECT_EQ(Line0(*book, 4), "                           #D   ");
    EXPECT_EQ(CursorOf(*book), "2.0.0");
}

TEST(PageFlow, PagesAppendedCarryTheRunningHeadAndCountOn)
{
    auto book = BookFromSketch(32, 22, "1.0:ABC                        #A");
    // Nine steps from page 1 add pages 2 to 10. The tenth number, #AJ, is one cell longer and uses
    // up one of the blanks after it, so the line keeps its width.
    for (int i = 0; i < 9; ++i)
        book->SetPosition(-1, 21);
    EXPECT_EQ(book->PageCount(), 10);
    EXPECT_EQ(Line0(*book, 9), "ABC                        #I   ");
    EXPECT_EQ(Line0(*book, 10), "ABC                        #AJ  ");
}

} // namespace
