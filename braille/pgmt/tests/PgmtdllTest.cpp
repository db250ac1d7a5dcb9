// The library through its exports, as the reader program links it.
#include "PgmtFixture.h"
#include "winfile.h"

#include <gtest/gtest.h>
#include <string>

// Both are defined in a C file, so they need C linkage here. Each returns null on success,
// otherwise the text of the check that failed.
extern "C" const char* PgmtCExportsCheck(void);
extern "C" const char* PgmtDynamicSymbolsCheck(const char* libraryPath);

using namespace pgmt::test;

namespace {

TEST_F(Pgmt, ANewBookHasOneNumberedPageAndTheCursorOnItsFirstTextLine)
{
    EXPECT_EQ(NewBook(), 1);
    EXPECT_EQ(LineAt(0), std::string(27, ' ') + "#A   ");
    EXPECT_EQ(Get(POS_PAGE), 1);
    EXPECT_EQ(Get(POS_LINE), 1);
    EXPECT_EQ(Get(POS_COLUMN), 0);
    EXPECT_EQ(Get(POS_WIDTH), 32);
    EXPECT_EQ(Get(POS_LINES), 22);
    EXPECT_EQ(Get(POS_FILE_COUNT), 0);
}

TEST_F(Pgmt, PagesAppendedCountOnInLettersAndCharacters)
{
    NewBook();
    for (int page = 1; page < 9; ++page)
        Set(-1, POS_NEXT_PAGE);
    Set(-1, POS_NEXT_PAGE);
    EXPECT_EQ(Get(POS_PAGE), 10);
    EXPECT_EQ(LineAt(0), std::string(27, ' ') + "#AJ  ");
    while (Get(POS_PAGE) < 99)
        Set(-1, POS_NEXT_PAGE);
    EXPECT_EQ(LineAt(0), std::string(27, ' ') + "#II  ");
    Set(-1, POS_NEXT_PAGE);
    EXPECT_EQ(LineAt(0), std::string(27, ' ') + "#AJJ ");

    NewBook();
    // Column 28 is the cell right after the number sign. Typing 9 over the A turns the number into
    // characters, so the next page counts on as "#10" and not as "#AJ".
    Overwrite(0, 28, u"9");
    Set(-1, POS_NEXT_PAGE);
    EXPECT_EQ(LineAt(0), std::string(27, ' ') + "#10  ");
}

TEST_F(Pgmt, ARunningHeadTravelsWithTheNumbers)
{
    NewBook();
    Overwrite(0, 0, u"ABC");
    EXPECT_EQ(Get(POS_EDIT_COUNT), 3);
    Set(-1, POS_NEXT_PAGE);
    Set(-1, POS_NEXT_PAGE);
    EXPECT_EQ(LineAt(0), "ABC" + std::string(24, ' ') + "#C   ");
}

TEST_F(Pgmt, ARememberedPositionIsKeptForTheCaller)
{
    NewBook();
    Set(-1, POS_NEXT_PAGE);
    Set(7, POS_LINE);
    EXPECT_EQ(Get(POS_REMEMBERED_PAGE), 1);
    EXPECT_EQ(Get(POS_REMEMBERED_LINE), 1);
    EXPECT_EQ(Set(0, POS_REMEMBER), 2);
    Set(1, POS_PAGE);
    EXPECT_EQ(Get(POS_REMEMBERED_PAGE), 2);
    EXPECT_EQ(Get(POS_REMEMBERED_LINE), 7);
}

// Setting a margin answers the old value, 0 and 32 here, and leaves the page already shown as it
// was: the A still goes in at column 0. The page loaded next starts the cursor at column 4.
TEST_F(Pgmt, MarginsReachThePageAtItsNextLoad)
{
    NewBook();
    EXPECT_EQ(Set(4, POS_LEFT_MARGIN), 0);
    EXPECT_EQ(Set(30, POS_RIGHT_MARGIN), 32);
    Set(0, POS_COLUMN);
    EXPECT_EQ(Key(u'A'), "A" + std::string(31, ' '));
    Set(-1, POS_NEXT_PAGE);
    EXPECT_EQ(Get(POS_COLUMN), 4);
    EXPECT_EQ(Key(u'B'), std::string(4, ' ') + "B" + std::string(27, ' '));
    // The end column is one past the last text cell: the B stands in column 4, so the answer is 5.
    EXPECT_EQ(Get(POS_END_COLUMN), 5);
}

// An unknown code answers -1 even with a book open, which keeps it apart from a failed load or
// save, which answers 0.
TEST_F(Pgmt, CodesOutsideTheTablesGiveMinusOne)
{
    NewBook();
    for (int code : { -1, 0, 1, 7, 11, 21, 32, 76, 114, 200 })
        EXPECT_EQ(Get(code), -1) << code;
    for (int code : { -1, 0, 7, 26, 27, 29, 30, 31, 37, 113, 200 })
        EXPECT_EQ(Set(0, code), -1) << code;
    EXPECT_EQ(pgmt_loadfile(CString(), 77), -1);
    EXPECT_EQ(pgmt_loadfile(CString(), 89), -1);
    EXPECT_EQ(pgmt_savefile(CString(), 90), -1);
    EXPECT_EQ(pgmt_savefile(CString(), 79), -1);
}

// With a library but no book the refusals differ by call: positions and inserts give -1, saves and
// closing give 0, and lines come back empty. Callers that test for one value only would miss the
// other.
TEST_F(Pgmt, WithoutABookOnlyTheLibraryAnswers)
{
    EXPECT_EQ(Get(POS_MAX_BOOKS), 10);
    EXPECT_EQ(Get(POS_BOOK_COUNT), 0);
    EXPECT_EQ(Get(POS_CURRENT_BOOK), 0);
    EXPECT_EQ(Get(POS_COLUMN), -1);
    EXPECT_EQ(Set(3, POS_COLUMN), -1);
    EXPECT_EQ(Line(), "");
    EXPECT_EQ(Line(LINE_BOOK_NAME), "");
    EXPECT_EQ(Narrow(pgmt_editline(CString(u"A"), 0, EDIT_INSERT_CHAR)), "");
    EXPECT_EQ(pgmt_loadfile(CString(u"\\flashdisk\\work\\a.nab"), INSERT_NAB), -1);
    EXPECT_EQ(pgmt_savefile(CString(u"\\flashdisk\\work\\a.nab"), SAVE_NAB), 0);
    EXPECT_EQ(pgmt_savenabfile(CString(u"\\flashdisk\\work\\a.nab")), 0);
    EXPECT_EQ(pgmt_closebook(), 0);
    EXPECT_EQ(Set(1, POS_NEXT_BOOK), 0);
    EXPECT_EQ(Set(1, POS_COPY_TO_TEMP), -1);
}

// Odd turns use the general load and even turns the NAB call, so both count against the same limit
// of ten. The eleventh book is refused by either call and the tenth stays current.
TEST_F(Pgmt, TenBooksAtMost)
{
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(i % 2 ? NewBook() : pgmt_loadnabfile(CString()), 1);
    EXPECT_EQ(NewBook(), -1);
    EXPECT_EQ(pgmt_loadnabfile(CString()), -1);
    EXPECT_EQ(Get(POS_BOOK_COUNT), 10);
    EXPECT_EQ(Get(POS_CURRENT_BOOK), 10);
}

TEST_F(Pgmt, BlankBooksByCode)
{
    EXPECT_EQ(pgmt_loadfile(CString(), LOAD_BES), 1);
    EXPECT_EQ(Get(POS_FILE_COUNT), 0);
    EXPECT_EQ(Line(LINE_BOOK_NAME), "");
    // LOAD_NEW takes the path as the book's name without reading a file, so the file count stays
    // 0.
    EXPECT_EQ(pgmt_loadfile(CString(u"\\flashdisk\\work\\new.nab"), LOAD_NEW), 1);
    EXPECT_EQ(Line(LINE_BOOK_NAME), "\\flashdisk\\work\\new.nab");
    EXPECT_EQ(Get(POS_FILE_COUNT), 0);

    // The new geometry applies to books made afterwards, and setting it answers the previous
    // value. Blank books from pgmt_loadfile follow it, while pgmt_loadnabfile keeps to 32 x 22.
    EXPECT_EQ(Set(40, POS_NEW_WIDTH), 32);
    EXPECT_EQ(Set(25, POS_NEW_LINES), 22);
    NewBook();
    EXPECT_EQ(Get(POS_WIDTH), 40);
    EXPECT_EQ(Get(POS_LINES), 25);
    EXPECT_EQ(LineAt(0), std::string(35, ' ') + "#A   ");
    pgmt_loadfile(CString(), LOAD_BRL);
    EXPECT_EQ(Get(POS_WIDTH), 40);
    pgmt_loadnabfile(CString());
    EXPECT_EQ(Get(POS_WIDTH), 32);
    EXPECT_EQ(Get(POS_LINES), 22);
}

// Every width from 1 and every line count that leaves a text line under the page number,
// up to what every format that saves can store.
TEST_F(Pgmt, NewBookGeometryEveryFormatCanStore)
{
    struct Row {
        int code, value, kept;
    } rows[] = {
        { POS_NEW_WIDTH, 1, 1 },
        { POS_NEW_WIDTH, 7, 7 },
        { POS_NEW_WIDTH, 99, 32 },
        { POS_NEW_WIDTH, 0, 32 },
        { POS_NEW_WIDTH, 98, 98 },
        { POS_NEW_LINES, 1, 22 },
        { POS_NEW_LINES, 100, 22 },
        { POS_NEW_LINES, 0, 22 },
        { POS_NEW_LINES, 2, 2 },
        { POS_NEW_LINES, 99, 99 },
    };
    for (const Row& row : rows) {
        // Starting the library again restores 32 and 22, so a refused value shows up as the
        // default. Without it the 99 after the accepted 7 would read back as 7.
        pgmt_init();
        Set(row.value, row.code);
        EXPECT_EQ(Get(row.code), row.kept) << row.code << " " << row.value;
    }
}

// The two load calls treat a missing file differently: pgmt_loadfile answers 0 and adds no book,
// while pgmt_loadnabfile opens a blank book of one page.
TEST_F(Pgmt, FilesThatCannotBeReadAreFailedLoads)
{
    EXPECT_EQ(pgmt_loadfile(CString(u"\\flashdisk\\work\\missing.bes"), LOAD_BES), 0);
    EXPECT_EQ(Get(POS_BOOK_COUNT), 0);
    EXPECT_EQ(pgmt_loadnabfile(CString(u"\\flashdisk\\work\\missing.nab")), 1);
    EXPECT_EQ(Get(POS_WIDTH), 32);
    EXPECT_EQ(Get(POS_FILE_COUNT), 0);
}

// The temporary book is number 0, outside the count of ordinary books, and cannot be edited, saved
// or cycled away from. Closing it leaves the mode and returns to book 1, which was current on
// entry.
TEST_F(Pgmt, TemporaryModeShowsOneMoreBookWithoutDisturbingTheOthers)
{
    NewBook();
    NewBook();
    Set(1, POS_PREV_BOOK);
    EXPECT_EQ(Set(0, POS_ENTER_TEMP), -1);
    EXPECT_EQ(Get(POS_TEMP_MODE), 1);
    EXPECT_EQ(Get(POS_CURRENT_BOOK), 0);
    EXPECT_EQ(pgmt_loadfile(CString(), LOAD_NAB), 1);
    EXPECT_EQ(Get(POS_BOOK_COUNT), 2);
    EXPECT_EQ(Get(POS_EDITABLE), 0);
    EXPECT_EQ(Key(u'A'), std::string(32, ' '));
    EXPECT_EQ(Set(1, POS_NEXT_BOOK), 0);
    EXPECT_EQ(pgmt_savefile(CString(u"\\flashdisk\\work\\t.nab"), SAVE_NAB), 0);
    EXPECT_EQ(pgmt_savefile(CString(), SAVE_BMT), 0);
    EXPECT_EQ(pgmt_closebook(), -1);
    EXPECT_EQ(Get(POS_TEMP_MODE), 0);
    EXPECT_EQ(Get(POS_CURRENT_BOOK), 1);
    EXPECT_EQ(Get(POS_BOOK_COUNT), 2);
    EXPECT_EQ(Get(POS_EDITABLE), 1);
}

// The second entry happens while the current book is already 0, and must not replace the book to
// go back to. Leaving when the mode is off changes nothing.
TEST_F(Pgmt, EnteringTemporaryModeTwiceStillReturnsToTheBook)
{
    NewBook();
    Set(0, POS_ENTER_TEMP);
    Set(0, POS_ENTER_TEMP);
    EXPECT_EQ(Set(0, POS_LEAVE_TEMP), -1);
    EXPECT_EQ(Get(POS_CURRENT_BOOK), 1);
    EXPECT_EQ(Set(0, POS_LEAVE_TEMP), -1);
    EXPECT_EQ(Get(POS_CURRENT_BOOK), 1);
}

// Copying takes the unsaved Q along but does not switch modes; the copy is seen only after
// entering temporary mode, and its own edit count starts at 0.
TEST_F(Pgmt, TheTemporaryCopyHoldsTheLatestEdits)
{
    NewBook();
    Key(u'Q');
    EXPECT_EQ(Set(0, POS_COPY_TO_TEMP), 1);
    EXPECT_EQ(Get(POS_TEMP_MODE), 0);
    Set(0, POS_ENTER_TEMP);
    EXPECT_EQ(Line(), "Q" + std::string(31, ' '));
    EXPECT_EQ(Get(POS_EDIT_COUNT), 0);
}

// Closing B in slot 2 moves C down from slot 3, so the current number stays 2 but names another
// book. Closing the last slot makes the one before it current.
TEST_F(Pgmt, ClosingKeepsTheSlotsPacked)
{
    for (char16_t name : { u'A', u'B', u'C' })
        pgmt_loadfile(CString(name, 1), LOAD_NEW);
    Set(1, POS_PREV_BOOK);
    EXPECT_EQ(Get(POS_CURRENT_BOOK), 2);
    EXPECT_EQ(pgmt_closebook(), 2);
    EXPECT_EQ(Get(POS_CURRENT_BOOK), 2);
    EXPECT_EQ(Line(LINE_BOOK_NAME), "C");
    EXPECT_EQ(pgmt_closebook(), 1);
    EXPECT_EQ(Get(POS_CURRENT_BOOK), 1);
    EXPECT_EQ(Line(LINE_BOOK_NAME), "A");
    EXPECT_EQ(pgmt_closebook(), 0);
    EXPECT_EQ(Get(POS_CURRENT_BOOK), 0);
}

// Cycling wraps at both ends: next from book 3 gives 1, and previous from book 1 gives 3.
TEST_F(Pgmt, BooksCycle)
{
    NewBook();
    NewBook();
    NewBook();
    Set(1, POS_NEXT_BOOK);
    EXPECT_EQ(Get(POS_CURRENT_BOOK), 1);
    EXPECT_EQ(Set(1, POS_NEXT_BOOK), 2);
    EXPECT_EQ(Set(1, POS_NEXT_BOOK), 3);
    EXPECT_EQ(Set(1, POS_NEXT_BOOK), 1);
    EXPECT_EQ(Set(1, POS_PREV_BOOK), 3);
}

TEST_F(Pgmt, ASaveThatWritesNothingReportsItAndKeepsTheCounts)
{
    NewBook();
    Key(u'A');
    Set(-1, POS_NEXT_PAGE);
    Set(-1, POS_NEXT_PAGE);
    EXPECT_EQ(Get(POS_LAST_PAGE), 3);
    // BMT is not written, yet the call answers the page count, 3. Only the unchanged edit and file
    // counts show that nothing was saved.
    EXPECT_EQ(pgmt_savefile(CString(), SAVE_BMT), 3);
    EXPECT_EQ(Get(POS_EDIT_COUNT), 1);
    EXPECT_EQ(Get(POS_FILE_COUNT), 0);
    // A read-only file in the work folder: neither it nor the fall-back may be written.
    const char16_t* locked = u"\\flashdisk\\work\\locked.nab";
    // The folder must exist before the file can be put in it; the result is ignored because an
    // existing folder serves as well.
    CreateDirectoryW(u"\\flashdisk\\work", nullptr);
    ASSERT_TRUE(ReplaceDeviceFile(locked, "old"));
    ASSERT_TRUE(SetFileAttributesW(locked, FILE_ATTRIBUTE_READONLY));
    for (int code : { SAVE_NAB, SAVE_BES, SAVE_BRL, SAVE_BET })
        EXPECT_EQ(pgmt_savefile(CString(locked), code), 0) << code;
    std::string bytes;
    EXPECT_TRUE(ReadDeviceFile(locked, bytes));
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(pgmt_savenabfile(CString()), 0);
    EXPECT_EQ(Get(POS_EDIT_COUNT), 1);
    EXPECT_EQ(Get(POS_FILE_COUNT), 0);
    // The blank pages 2 and 3 after the text are gone although no save succeeded, so a failed save
    // can still shorten the book.
    EXPECT_EQ(Get(POS_LAST_PAGE), 1);
}

// An insert whose file cannot be read answers the book's page count, 1, rather than the 0 of a
// failed load.
TEST_F(Pgmt, InsertCodesKeepTheBookAsItIs)
{
    NewBook();
    for (int code : { INSERT_NAB, INSERT_BES, INSERT_BRL, INSERT_BET, INSERT_BMT })
        EXPECT_EQ(pgmt_loadfile(CString(u"\\flashdisk\\work\\missing.nab"), code), 1) << code;
    EXPECT_EQ(Get(POS_BOOK_COUNT), 1);
}

TEST_F(Pgmt, ACursorOffThePageReadsNothingAndEditsNothing)
{
    NewBook();
    Key(u'A');
    EXPECT_EQ(Set(40, POS_LINE), 1);
    EXPECT_EQ(Line(), "");
    EXPECT_EQ(Narrow(pgmt_editline(CString(u"B"), 0, EDIT_INSERT_CHAR)), "");
    EXPECT_EQ(Narrow(pgmt_editline(CString(), 0, EDIT_BACKSPACE)), "");
    EXPECT_EQ(Get(POS_PARAGRAPH_END), -1);
    Set(1, POS_LINE);
    Set(500, POS_COLUMN);
    EXPECT_EQ(Narrow(pgmt_editline(CString(), 500, EDIT_SPLIT_PARAGRAPH)), "A" + std::string(31, ' '));
    EXPECT_EQ(Get(POS_EDIT_COUNT), 1);
}

TEST_F(Pgmt, ReadOnlyBooksMoveAndSearchButDoNotChange)
{
    NewBook();
    Key(u'A');
    Key(u'B');
    Set(0, POS_COLUMN);
    EXPECT_EQ(Set(0, POS_LOCK), 1);
    EXPECT_EQ(Key(u'X'), "AB" + std::string(30, ' '));
    // Searching ignores case: "b" finds the B in column 1. It moves the cursor only, so a locked
    // book allows it.
    EXPECT_EQ(Narrow(pgmt_editline(CString(u"b"), 0, EDIT_FIND_NEXT)), "AB" + std::string(30, ' '));
    EXPECT_EQ(Get(POS_COLUMN), 1);
    Set(0, POS_COLUMN);
    Set(0, POS_NEXT_LINE);
    EXPECT_EQ(Get(POS_LINE), 2);
    Set(1, POS_LINE);
    pgmt_editline(CString(), 0, EDIT_NEXT_LINE);
    EXPECT_EQ(Get(POS_LINE), 2);
    // Position codes also work through pgmt_editline. The edit count stays at the two cells typed
    // before locking.
    pgmt_editline(CString(), -1, POS_NEXT_PAGE);
    EXPECT_EQ(Get(POS_PAGE), 2);
    EXPECT_EQ(Get(POS_EDIT_COUNT), 2);
    EXPECT_EQ(Set(0, POS_UNLOCK), 0);
}

TEST_F(Pgmt, PastingFromAnEmptyLineClipInsertsABlankLine)
{
    NewBook();
    Key(u'A');
    EXPECT_EQ(Narrow(pgmt_editline(CString(), 1, EDIT_PASTE_LINE)), std::string(32, ' '));
    EXPECT_EQ(LineAt(2), "A" + std::string(31, ' '));
    EXPECT_EQ(Get(POS_EDIT_COUNT), 2);
}

TEST_F(Pgmt, CodesWithoutALibraryDoNothing)
{
    // The fixture deletes the library again after the test, so a second delete must do no harm.
    pgmt_delete();
    EXPECT_EQ(Get(POS_MAX_BOOKS), -1);
    EXPECT_EQ(NewBook(), -1);
    EXPECT_EQ(pgmt_loadnabfile(CString()), -1);
    EXPECT_EQ(Line(), "");
    EXPECT_EQ(pgmt_closebook(), 0);
}

// No fixture here: the C check makes and deletes the library itself, and starts by testing the
// calls without one.
TEST(PgmtC, TheHeaderServesACaller)
{
    const char* failure = PgmtCExportsCheck();
    EXPECT_EQ(failure, nullptr) << failure;
}

TEST(PgmtC, TheLibraryExportsExactlyItsElevenFunctions)
{
    const char* failure = PgmtDynamicSymbolsCheck(PGMT_LIBRARY);
    EXPECT_EQ(failure, nullptr) << failure;
}

} // namespace
