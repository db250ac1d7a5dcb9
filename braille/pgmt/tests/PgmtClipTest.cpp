// The line clip and the page clip through the edit codes: stacks shared by all books, popped
// in reverse order of pushing, 32 spaces from an empty stack.
#include "PgmtFixture.h"

using namespace pgmt::test;

namespace {

class PgmtClip : public Pgmt {
protected:
    // A 32 x 22 book whose pages hold "P<page>L<line>" on lines 1 to 3.
    static void FilledBook(int pages)
    {
        NewBook();
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) Set(-1, POS_NEXT_PAGE);
            for (int line = 1; line <= 3; ++line) {
                std::string text = "P" + std::to_string(page) + "L" + std::to_string(line);
                Overwrite(line, 0, std::u16string(text.begin(), text.end()).c_str());
            }
        }
        Set(1, POS_FIRST_PAGE);
    }
    static std::string Padded(std::string text, int width = 32)
    {
        text.resize(width, ' ');
        return text;
    }
    static std::string LineOf(int page, int line)
    {
        int old = Set(page, POS_PAGE);
        std::string text = LineAt(line);
        Set(old, POS_PAGE);
        return text;
    }
};

TEST_F(PgmtClip, LinesComeBackInReverseOrder)
{
    NewBook();
    Overwrite(1, 0, u"A");
    Overwrite(2, 0, u"B");
    Set(1, POS_LINE);
    Edit(EDIT_COPY_LINE);
    Set(2, POS_LINE);
    Edit(EDIT_COPY_LINE);
    Set(5, POS_LINE);
    EXPECT_EQ(Edit(EDIT_PASTE_LINE), Padded("B"));
    EXPECT_EQ(Edit(EDIT_INSERT_LINE), Padded("A"));
    EXPECT_EQ(LineAt(6), Padded("B"));
    EXPECT_EQ(Edit(EDIT_PASTE_LINE), Padded(""));
    EXPECT_EQ(Get(POS_EDIT_COUNT), 2 + 3);
}

TEST_F(PgmtClip, ACutPageIsPastedAsANewPageInItsOrder)
{
    FilledBook(3);
    Set(2, POS_PAGE);
    Edit(EDIT_CUT_PAGE);
    EXPECT_EQ(Get(POS_LAST_PAGE), 2);
    Set(1, POS_FIRST_PAGE);
    Edit(EDIT_PASTE_NEW_PAGE);
    EXPECT_EQ(Get(POS_LAST_PAGE), 3);
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(LineOf(1, line), Padded("P2L" + std::to_string(line)));
    EXPECT_EQ(LineOf(1, 4), Padded(""));
    EXPECT_EQ(LineOf(2, 1), Padded("P1L1"));
    EXPECT_EQ(LineOf(3, 3), Padded("P3L3"));
}

TEST_F(PgmtClip, AnEmptyPageClipPastesBlankLinesAboveThePagesText)
{
    FilledBook(1);
    int edits = Get(POS_EDIT_COUNT);
    Edit(EDIT_PASTE_PAGE);
    EXPECT_EQ(Get(POS_EDIT_COUNT), edits + 21);
    EXPECT_EQ(Get(POS_LAST_PAGE), 2);
    EXPECT_EQ(LineOf(1, 1), Padded(""));
    EXPECT_EQ(LineOf(1, 21), Padded(""));
    EXPECT_EQ(LineOf(2, 1), Padded("P1L1"));
    EXPECT_EQ(LineOf(2, 3), Padded("P1L3"));
}

// The stacks are the library's: a line copied in one book pastes into another of another
// width, cut or padded to it.
TEST_F(PgmtClip, ClipsCrossBooksAndWidths)
{
    NewBook();
    Overwrite(1, 0, u"ABC");
    Set(1, POS_LINE);
    Edit(EDIT_COPY_LINE);
    Set(40, POS_NEW_WIDTH);
    NewBook();
    Overwrite(1, 0, std::u16string(40, u'X').c_str());
    Set(1, POS_LINE);
    EXPECT_EQ(Edit(EDIT_PASTE_OVER_LINE), Padded("ABC", 40));
    EXPECT_EQ(Get(POS_EDIT_COUNT), 40);
    Edit(EDIT_CUT_LINE);
    Set(1, POS_PREV_BOOK);
    Set(3, POS_LINE);
    EXPECT_EQ(Edit(EDIT_PASTE_LINE), Padded("ABC"));
}

// A read-only book changes no line, but its clip codes still push and pop.
TEST_F(PgmtClip, ReadOnlyBooksStillPushAndPop)
{
    FilledBook(1);
    Set(0, POS_LOCK);
    Set(1, POS_LINE);
    Edit(EDIT_COPY_LINE);
    Set(2, POS_LINE);
    Edit(EDIT_CUT_LINE);
    EXPECT_EQ(LineAt(2), Padded("P1L2"));
    EXPECT_EQ(Edit(EDIT_PASTE_OVER_LINE), Padded("P1L2")); // pops P1L2
    Edit(EDIT_COPY_PAGE);
    Edit(EDIT_PASTE_PAGE); // pops the page again
    EXPECT_EQ(LineAt(1), Padded("P1L1"));
    Set(0, POS_UNLOCK);
    Set(3, POS_LINE);
    EXPECT_EQ(Edit(EDIT_PASTE_OVER_LINE), Padded("P1L1"));
    EXPECT_EQ(Edit(EDIT_PASTE_OVER_LINE), Padded(""));
    EXPECT_EQ(Get(POS_LAST_PAGE), 1);
}

} // namespace
