/*
 * Drives the book view through simulated keys and checks the text on the output, the position in
 * the book and the kind of view that follow. The fixture starts the program in a harness, closes
 * it afterwards and removes the book history file on both sides, so that one test's entries do not
 * reach the next. Test books are made from host text files and put under device paths, partly over
 * shipped help books, whose bytes are read first and written back at the end. The table test
 * carries the program's state from one row to the next.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BookFixture.h"
#include "MainApp.h"
#include "MainFrame.h"
#include "TacLex.h"
#include "pgmtdll.h"
#include "tivharness.h"
#include "tivkeys.h"
#include "tivtest.h"
#include "winfile.h"

using tiv::test::Utf8;

namespace {

class BookViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A history left by an earlier run would otherwise be there when the program starts. The
        // file may well be missing, so the result is not looked at.
        std::remove(ResolveDevicePath(BookSession::kHistoryPath).c_str());
        // A fatal failure in SetUp makes the framework skip the test body, so the accessors below
        // are not used on a null frame.
        ASSERT_TRUE(h.Start(app, u"Sample"));
        ASSERT_NE(app.Frame(), nullptr);
    }
    void TearDown() override
    {
        // Closing comes before the removal, so that a history written on closing goes too.
        h.Close();
        std::remove(ResolveDevicePath(BookSession::kHistoryPath).c_str());
    }
    CMainFrame& Frame() { return *app.Frame(); }
    BookSession& Book() { return *Frame().Book(); }
    // Installs the book of tests/data/books/<name>.txt as \flashdisk\work\<name>.nab (or in the
    // format of the extension given, "wide.bmt") and opens it.
    void OpenBook(std::string name)
    {
        std::string file = name.find('.') == std::string::npos ? name + ".nab" : name;
        // For "wide.bmt" the dot is at 4 and "wide" remains for the host text file. Without a dot
        // find gives npos, which min brings down to the size: erase then removes nothing, where a
        // position beyond the end would throw.
        name.erase(std::min(name.find('.'), name.size()));
        // Widened one char at a time, so the name has to be ASCII.
        std::u16string path = u"\\flashdisk\\work\\" + std::u16string(file.begin(), file.end());
        sampletest::InstallBook(
            path, tiv::test::ReadHostFile(std::string(SAMPLE_TEST_DATA) + "/books/" + name + ".txt"));
        // A failed ASSERT leaves only this helper: the view is then not switched, but the calling
        // test goes on.
        ASSERT_GT(Book().OpenBook(path), 0);
        Frame().ShowBookView();
        Frame().RefreshScreen();
    }
    // The keys of a row reach the frame's queue before any is handled, so that the keys after
    // one that asks a question answer it.
    void Queue(const std::string& keys) { EXPECT_TRUE(h.QueueKeys(keys)) << keys; }
    std::string Shown() { return Utf8(Frame().Output()->GetText().str()); }
    std::string Where()
    {
        return std::to_string(Book().Position(POS_PAGE)) + "/" + std::to_string(Book().Position(POS_LINE))
            + "/" + std::to_string(Book().Position(POS_COLUMN));
    }

    // Declared before the harness that runs it: members are destroyed in reverse order, so the
    // application outlives the harness.
    CMainApp app;
    tiv::ShellHarness h;
};

// Rows of tests/data/book_view.tsv: keys, then the braille shown (trailing blanks dropped),
// the cursor's page/line/column and view kind/item after them; the keys of a row are queued
// together. "@open NAME" opens a test
// book, "@route N" presses the routing key over cell N.
TEST_F(BookViewTest, KeysOnTheBookView)
{
    const std::string help = tiv::test::ReadHostFile(std::string(SAMPLE_TEST_DATA) + "/books/help.txt");
    const char16_t* helpPath = u"\\flashdisk\\taclex\\help\\manualpg.nab";
    std::string shipped;
    ASSERT_TRUE(ReadDeviceFile(helpPath, shipped));
    // The shipped bytes are already in hand here; the last line of the test writes them back over
    // this text.
    sampletest::InstallBook(helpPath, help);
    std::istringstream rows(tiv::test::ReadHostFile(std::string(SAMPLE_TEST_DATA) + "/book_view.tsv"));
    // When the variable is set, the rows are printed with the values found instead of being
    // compared. Comments and empty lines are printed too, so the output is a complete table.
    const bool record = std::getenv("SAMPLE_RECORD") != nullptr;
    std::string row;
    while (std::getline(rows, row)) {
        if (row.empty() || row[0] == '#') {
            if (record) std::printf("%s\n", row.c_str());
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream split(row);
        // Two tabs in a row give an empty cell, so a row for an empty display still splits into
        // four: keys, "", position and state.
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        const std::string& keys = cells[0];
        if (keys.rfind("@open ", 0) == 0)
            OpenBook(keys.substr(6));
        else if (keys.rfind("@route ", 0) == 0)
            h.Route(static_cast<unsigned>(std::stoi(keys.substr(7))));
        else
            Queue(keys);
        std::string shown = Frame().InBookView() ? Shown() : "(dictionary)";
        // On an all-blank text the search gives npos, and npos + 1 wraps to 0, so the whole text
        // is erased.
        shown.erase(shown.find_last_not_of(' ') + 1);
        // The position is asked for only while a book is open; "-" takes its place otherwise.
        const std::string where = Frame().Book()->Position(POS_BOOK_COUNT) > 0 ? Where() : "-";
        const std::string state
            = std::to_string(Frame().ViewKind()) + "/" + std::to_string(Frame().BookViewItem());
        if (record) {
            std::printf("%s\t%s\t%s\t%s\n", keys.c_str(), shown.c_str(), where.c_str(), state.c_str());
            continue;
        }
        // Checked after the recording branch, so a row holding just its keys is enough when
        // recording. Here the cells up to index 3 are about to be read.
        ASSERT_EQ(cells.size(), 4u) << row;
        EXPECT_EQ(shown, cells[1]) << row;
        EXPECT_EQ(where, cells[2]) << row;
        EXPECT_EQ(state, cells[3]) << row;
    }
    ASSERT_TRUE(ReplaceDeviceFile(helpPath, shipped));
}

TEST_F(BookViewTest, ASelectionLooksUpInTheDictionaryOfALetterAndComesBack)
{
    OpenBook("reader");
    UINT letter = 0;
    // The letter is found by asking the frame: even codes from 2 to 254 without bit 16 are tried,
    // and the first that gives dictionary 2 ends the loop. A zero left over means none was found.
    for (UINT key = 2; key < 256 && !letter; key += 2)
        if ((key & 16) == 0 && Frame().DictionaryKeyToNumber(key) == 2) letter = key;
    ASSERT_NE(letter, 0u) << "a letter for dictionary 2";

    h.Keys("ent+2-4-5-6");
    EXPECT_TRUE(Frame().DictionaryChoicePending());
    h.Keys("sp+1-5");
    EXPECT_FALSE(Frame().DictionaryChoicePending()) << "88 ends the choice without a lookup";
    EXPECT_EQ(Frame().ViewKind(), CMainFrame::ViewBookTemporary);

    // The two routing keys mark the ends of the selection that the next chord asks a dictionary
    // for.
    h.Route(0);
    h.Route(3);
    h.Keys("ent+2-4-5-6");
    // Sent as a bare code, since the search above found a code and not a key name for the harness.
    h.Shell().SendBrailleKey(letter);
    h.Pump();
    EXPECT_FALSE(Frame().DictionaryChoicePending());
    EXPECT_EQ(Frame().ViewKind(), CMainFrame::ViewDictionaryFromBook);
    EXPECT_EQ(Frame().DictionaryViewState(), CMainFrame::DicResult);
    // The lookup runs in slot 1, above the dictionary in slot 0, which is current again after the
    // return.
    EXPECT_EQ(Frame().Dictionary()->Slot(), 1);
    EXPECT_EQ(Frame().Dictionary()->DictionaryNumber(), 2);
    EXPECT_FALSE(Book().HasSelection());

    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().ViewKind(), CMainFrame::ViewBookFile) << "back to the book";
    EXPECT_EQ(Frame().BookViewItem(), CMainFrame::BookReading);
    EXPECT_EQ(Frame().Dictionary()->Slot(), 0);
    EXPECT_EQ(Shown().substr(0, 8), "ABCDEFGH");

    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(h.Shell().RegisteredFrame(), nullptr)
        << "218 in a book reached back from a dictionary ends the program";
}

TEST_F(BookViewTest, TheHelpKeyOfTheDictionaryOpensTheHelpBookForAWhile)
{
    const char16_t* path = u"\\flashdisk\\taclex\\help\\manualtx.nab";
    std::string shipped;
    ASSERT_TRUE(ReadDeviceFile(path, shipped));
    sampletest::InstallBook(path, tiv::test::ReadHostFile(std::string(SAMPLE_TEST_DATA) + "/books/help.txt"));
    // No book has been opened in this test, so the key comes from the dictionary view, and closing
    // the help has to lead back there.
    h.Keys("sp+1-2-5");
    EXPECT_EQ(Frame().ViewKind(), CMainFrame::ViewBookTemporary);
    EXPECT_EQ(Frame().BookViewItem(), CMainFrame::BookTemporary);
    EXPECT_EQ(Shown().substr(0, 9), "HELP TEXT");
    EXPECT_FALSE(Book().IsEditable());
    h.Keys("1-2");
    EXPECT_EQ(Shown().substr(0, 9), "HELP TEXT") << "read-only";
    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().ViewKind(), CMainFrame::ViewDictionary);
    EXPECT_EQ(Frame().Book()->Position(POS_BOOK_COUNT), 0);
    EXPECT_EQ(Frame().Book()->HistoryEntry(0), CString()) << "help books stay out of the history";
    ASSERT_TRUE(ReplaceDeviceFile(path, shipped));
}

TEST_F(BookViewTest, TheShippedExplanatoryBookOfTheOpenDictionary)
{
    ASSERT_EQ(Frame().Dictionary()->DictionaryNumber(), 1);
    Frame().OpenExplanatoryBook();
    EXPECT_EQ(Frame().ViewKind(), CMainFrame::ViewBookTemporary);
    EXPECT_NE(Book().BookName().Find(u"\\help\\mb_adic.nab"), -1) << Utf8(Book().BookName().str());
    Frame().OpenExplanatoryBook();
    EXPECT_EQ(Book().Position(POS_TEMP_MODE), 1) << "nothing more in a book view";
    EXPECT_TRUE(Frame().CloseTemporaryBook());
    EXPECT_EQ(Frame().ViewKind(), CMainFrame::ViewDictionary);
    // The first call has already closed the book, so the second finds none and returns false.
    EXPECT_FALSE(Frame().CloseTemporaryBook());
}

} // namespace
