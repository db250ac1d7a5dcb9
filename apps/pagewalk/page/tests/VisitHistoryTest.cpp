/*
 * Checks the fixed-size list of visited pages, newest first. A visit to a listed page moves it to
 * the top with its new title, and a new page pushes the last one out of a full list.
 */
#include <gtest/gtest.h>

#include "VisitHistory.h"

namespace {

using pagewalk::kHistorySize;

CString Url(int n)
{
    CString url;
    url.Format(u"http://site.jp/%d", n);
    return url;
}

// History holding pages 0 to 9, page 0 the newest.
void Fill(ListItem (&history)[kHistorySize])
{
    for (int i = 0; i < kHistorySize; ++i)
        history[i] = ListItem { u"title", Url(i), 0 };
}

TEST(VisitHistory, AVisitedPageMovesToTheTop)
{
    ListItem history[kHistorySize];
    Fill(history);
    pagewalk::RecordVisit(history, Url(4), u"again");
    // Pages 0 to 3 move down one place into the gap left by page 4, and 5 to 9 stay.
    const int order[] = { 4, 0, 1, 2, 3, 5, 6, 7, 8, 9 };
    for (int i = 0; i < kHistorySize; ++i)
        EXPECT_EQ(history[i].url, Url(order[i])) << i;
    EXPECT_EQ(history[0].title, CString(u"again"));
}

TEST(VisitHistory, AnEleventhPageDropsTheOldest)
{
    ListItem history[kHistorySize];
    Fill(history);
    pagewalk::RecordVisit(history, Url(10), u"new");
    EXPECT_EQ(history[0].url, Url(10));
    for (int i = 1; i < kHistorySize; ++i)
        EXPECT_EQ(history[i].url, Url(i - 1));
    // A page at the last position comes up without any page dropping.
    pagewalk::RecordVisit(history, Url(8), u"old");
    // The list was 10, 0, 1 to 8, with page 8 last. Moving it up leaves 7 at the end.
    EXPECT_EQ(history[0].url, Url(8));
    EXPECT_EQ(history[9].url, Url(7));
}

TEST(VisitHistory, EmptyHistoryFillsFromTheTopAndTitlesLoseControlCharacters)
{
    ListItem history[kHistorySize];
    pagewalk::RecordVisit(history, Url(1), u"a\r\n[SETTING]\r\nHOME=x\tend\x7F");
    // Each control character becomes one blank, so "\r\n" gives two and 0x7F gives the last one.
    // The title stays on a single line.
    EXPECT_EQ(history[0].title, CString(u"a  [SETTING]  HOME=x end "));
    EXPECT_TRUE(history[1].url.IsEmpty());
}

} // namespace
