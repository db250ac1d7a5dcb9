#include "PageNumbers.h"

#include <gtest/gtest.h>

namespace {

std::u16string Wide(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The previous page's line 0 (number column 6 in a 10-cell line) and the next page's.
struct PageNumberRow {
    const char* previous;
    const char* next;
} const kPageNumberRows[] = {
    { "      #A  ", "      #B  " }, { "      #I  ", "      #AJ " }, { "      #II ", "      #AJJ" },
    { "      #AJ ", "      #AA " }, { "      #9  ", "      #10 " }, { "      #99 ", "      #100" },
    { "ABC   #H  ", "ABC   #I  " }, // a running head travels
    { "      #III", "      #AJJ" }, // a number that outgrows the line is cut at its end
    { "          ", "          " }, // no number: left alone
    { "      #A- ", "          " }, // not a digit at the end: left alone
    { "      #A4 ", "      #A5 " }, // the last digit decides the form
};

TEST(PageNumbers, NextPageCountsOnInTheSameForm)
{
    for (const PageNumberRow& row : kPageNumberRows) {
        BrailleLine previous(10), next(10);
        previous.SetText(Wide(row.previous));
        pgmt::NumberFromPrevious(previous, next, 6);
        EXPECT_EQ(next.Text(), CString(Wide(row.next))) << row.previous;
    }
}

TEST(PageNumbers, FirstPageIsNumberSignAndA)
{
    BrailleLine line(32);
    pgmt::WriteFirstPageNumber(line, 27);
    EXPECT_EQ(line.Text(), CString(u"                           #A   "));
}

} // namespace
