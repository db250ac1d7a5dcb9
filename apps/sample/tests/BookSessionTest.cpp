/*
 * Drives BookSession and BookSelection through their public calls and checks the returned codes,
 * cursor positions, display windows and files. A test that needs a book describes it as text;
 * InstallBook writes the file, OpenBook loads it, SetPosition places the cursor, and Window
 * returns the cells a reader would feel. Sessions share one thing across their lifetimes, the
 * history file, which one session leaves behind when it ends and the next one picks up when it
 * starts. The fixture therefore clears that file around each of its tests. Pages count from 1,
 * lines and columns from 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BookFixture.h"
#include "BookSession.h"
#include "SimulatedEmbosser.h"
#include "pgmtdll.h"
#include "tivclock.h"
#include "tivtest.h"
#include "winfile.h"

using sampletest::InstallBook;
using tiv::test::Utf8;

namespace {

// Gives each test its own session with an empty history. Tests that build a second BookSession
// inside their body share the history file with this one.
class BookSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file has to go before the session is built, because a new session takes its recent
        // paths and folder from it.
        std::remove(ResolveDevicePath(BookSession::kHistoryPath).c_str());
        session = std::make_unique<BookSession>();
    }
    void TearDown() override
    {
        // Ending the session writes its history, so the reset must come before the removal; the
        // other way round, the file would come back and reach the next test.
        session.reset();
        std::remove(ResolveDevicePath(BookSession::kHistoryPath).c_str());
    }
    // Opens a book of the description, 32 cells unless it says otherwise.
    void Open(const std::string& description, const std::u16string& path = u"\\flashdisk\\work\\t.nab")
    {
        InstallBook(path, description);
        // OpenBook gives a value above 0 on success. The failing loads tested below give 0 for a
        // missing file and -1 for a path with no usable extension.
        ASSERT_GT(session->OpenBook(path), 0);
    }
    // Request 10 shows the window at the cursor, 24 steps right, 23 steps left and 11 gives the
    // whole line. Steps 23 and 24 also move the cursor, so the order of Window calls in a test
    // matters.
    std::string Window(int request) { return Utf8(session->DisplayLine(request).str()); }

    std::unique_ptr<BookSession> session;
};

// ---- files by extension ----

TEST(BookFormats, CodesByExtension)
{
    using Op = BookSession::FileOp;
    // One path and operation with the expected code, -1 meaning refused. The extension counts in
    // all capitals or all small letters but not mixed, so x.Nab is refused, as is a bare .nab with
    // no name before it. A null target means the rewritten path is not checked.
    struct Row {
        const char16_t* path;
        Op op;
        int code;
        const char16_t* target;
    } rows[] = {
        { u"\\SD\\books\\x.NAB", Op::Load, LOAD_NAB, nullptr },
        { u"x.Nab", Op::Load, -1, nullptr },
        { u"old.nab.bes", Op::Load, LOAD_NAB, nullptr },
        { u".nab", Op::Load, -1, nullptr },
        { u"", Op::Load, -1, nullptr },
        { u"a.bse", Op::Insert, INSERT_NAB, nullptr },
        { u"a.BES", Op::Save, SAVE_BES, u"a.BES" },
        { u"a.brl", Op::Load, LOAD_BRL, nullptr },
        { u"a.BET", Op::Insert, INSERT_BET, nullptr },
        { u"a.bmt", Op::Load, LOAD_BMT, nullptr },
        { u"\\flashdisk\\work\\b.bmt", Op::Save, SAVE_NAB, u"\\flashdisk\\work\\b.nab" },
        { u"\\work.bmt\\abc", Op::Save, SAVE_NAB, u"\\work.bmt\\abc.nab" },
        { u"a.txt", Op::Save, -1, nullptr },
    };
    // Saving under .bmt turns into a NAB save with the extension replaced, b.bmt to b.nab. In
    // \work.bmt\abc the .bmt belongs to the folder, so the folder stays as it is and .nab is
    // appended to the name.
    for (const Row& row : rows) {
        CString target;
        EXPECT_EQ(BookSession::FormatCode(row.path, row.op, &target), row.code) << Utf8(row.path);
        if (row.target) {
            EXPECT_EQ(target, CString(row.target)) << Utf8(row.path);
        }
    }
}

TEST_F(BookSessionTest, UnknownOrEmptyPathsReachNoBook)
{
    session->SetDisplayWidth(18);
    EXPECT_EQ(Window(10), std::string(18, ' ')) << "no book: a blank window";
    EXPECT_EQ(session->LoadBook(u""), -1);
    EXPECT_EQ(session->LoadBook(u"\\flashdisk\\work\\x.Nab"), -1);
    EXPECT_EQ(session->SaveBook(u""), -1);
    EXPECT_EQ(session->InsertBook(u"x.doc"), -1);
    EXPECT_EQ(session->Position(POS_BOOK_COUNT), 0);
    // An accepted extension with no file behind it gives 0, unlike the -1 of the paths refused
    // above.
    EXPECT_EQ(session->LoadBook(u"\\flashdisk\\work\\missing.nab"), 0);
    EXPECT_EQ(session->Folder(), CString(BookSession::kDefaultFolder)) << "a failed open keeps the folder";
}

TEST_F(BookSessionTest, OpensAtTheRememberedPlaceAndTakesItsFolder)
{
    std::string text = "numbers off\nremember 2 5\npage\n|A\npage\n|B\n";
    CreateDirectoryW(u"\\flashdisk\\books", nullptr);
    Open(text, u"\\flashdisk\\books\\r.nab");
    EXPECT_EQ(session->Position(POS_PAGE), 2);
    EXPECT_EQ(session->Position(POS_LINE), 5);
    EXPECT_EQ(session->Folder(), CString(u"\\flashdisk\\books\\"));
}

TEST_F(BookSessionTest, SavesBmtAsNabAndRemembersThePlace)
{
    Open("page\n|A\npage\n|B\n");
    EXPECT_EQ(session->Position(POS_LAST_PAGE), 2);
    session->SetPosition(2, POS_PAGE);
    session->SetPosition(3, POS_LINE);
    // The save reports success although the requested name is never created: the data goes to
    // b.nab, and the two reads below check both sides.
    EXPECT_GT(session->SaveBook(u"\\flashdisk\\work\\b.bmt"), 0);
    std::string bytes;
    EXPECT_TRUE(ReadDeviceFile(u"\\flashdisk\\work\\b.nab", bytes));
    EXPECT_FALSE(ReadDeviceFile(u"\\flashdisk\\work\\b.bmt", bytes));
    ASSERT_GT(session->OpenBook(u"\\flashdisk\\work\\b.nab"), 0);
    EXPECT_EQ(session->Position(POS_PAGE), 2);
    EXPECT_EQ(session->Position(POS_LINE), 3);
}

TEST_F(BookSessionTest, NewBooksTakeTheFirstFreeName)
{
    const std::u16string folder = u"\\flashdisk\\work\\";
    CreateDirectoryW(u"\\flashdisk\\work", nullptr);
    // The content is no real book; a file's mere existence makes its name taken.
    for (const char16_t* name : { u"pgbook.nab", u"pgbooka.nab" })
        ASSERT_TRUE(ReplaceDeviceFile(folder + name, "x"));
    EXPECT_EQ(session->FreeBookName(), CString(u"\\flashdisk\\work\\pgbookb.nab"));
    // With pgbook and pgbooka already there, this uses up every single letter to z. The search
    // then goes on with a second letter after the z, giving pgbookza.
    for (char16_t c = u'b'; c <= u'z'; ++c)
        ASSERT_TRUE(ReplaceDeviceFile(folder + u"pgbook" + c + u".nab", "x"));
    EXPECT_EQ(session->FreeBookName(), CString(u"\\flashdisk\\work\\pgbookza.nab"));

    ASSERT_GT(session->NewBook(), 0);
    EXPECT_TRUE(session->IsEditable());
    EXPECT_EQ(session->BookName(), CString(u"\\flashdisk\\work\\pgbookza.nab"));
    std::string bytes;
    EXPECT_FALSE(ReadDeviceFile(u"\\flashdisk\\work\\pgbookza.nab", bytes))
        << "nothing written before a save";
    EXPECT_FALSE(session->SetEditable(POS_LOCK));
    EXPECT_TRUE(session->SetEditable(POS_UNLOCK));
}

// ---- history ----

TEST_F(BookSessionTest, RecentListMovesAPathToTheFront)
{
    auto path = [](int i) { return CString(u"\\b" + std::u16string(1, char16_t(u'0' + i)) + u".nab"); };
    // Each addition goes to the front, so adding 9 down to 0 leaves path(i) at entry i.
    for (int i = 9; i >= 0; --i)
        session->AddHistory(path(i));
    EXPECT_EQ(session->AddHistory(u""), -1);
    EXPECT_EQ(session->AddHistory(path(3)), 0);
    // Moving entry 3 to the front shifts 0, 1 and 2 down by one and leaves 4 to 9 where they were;
    // the path is not listed twice.
    std::vector<int> expected { 3, 0, 1, 2, 4, 5, 6, 7, 8, 9 };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(session->HistoryEntry(i), path(expected[static_cast<std::size_t>(i)])) << i;
    session->AddHistory(u"\\new.nab");
    EXPECT_EQ(session->HistoryEntry(0), CString(u"\\new.nab"));
    EXPECT_EQ(session->HistoryEntry(9), path(8)) << "the old last entry is dropped";
    EXPECT_EQ(session->HistoryEntry(10), CString(u"\\new.nab")) << "outside 0-9: entry 0";
    EXPECT_EQ(session->HistoryEntry(-1), CString(u"\\new.nab"));
}

// Builds the bytes of a history file: UTF-16 with the low byte first, each line closed by a
// carriage return alone. With endLast false the last line stays unterminated, as in a file that
// was cut off.
std::string Utf16Lines(const std::vector<std::u16string>& lines, bool endLast = true)
{
    std::string bytes;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        for (char16_t c : lines[n]) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        // The length 2 is needed because the second byte is zero; built from the bare literal, the
        // string would stop after the carriage return.
        if (endLast || n + 1 < lines.size()) bytes += std::string("\r\0", 2);
    }
    return bytes;
}

TEST_F(BookSessionTest, HistoryFileIsWrittenExactly)
{
    EXPECT_EQ(session->WriteHistory(), 0) << "nothing to write";
    std::string bytes;
    EXPECT_FALSE(ReadDeviceFile(BookSession::kHistoryPath, bytes));
    // Added c, b, a, so the file lists a first: newest at the top. The result 3 counts the paths
    // and leaves out the header and the folder line.
    for (const char16_t* p : { u"\\c.nab", u"\\b.bes", u"\\a.brl" })
        session->AddHistory(p);
    session->SetFolder(u"\\SD\\books\\");
    EXPECT_EQ(session->WriteHistory(), 3);
    ASSERT_TRUE(ReadDeviceFile(BookSession::kHistoryPath, bytes));
    // The comparison is byte for byte, so the header's spelling counts too.
    EXPECT_EQ(bytes,
        Utf16Lines({ u"// pgmt histroy file ver 1.0", u"h:\\a.brl", u"h:\\b.bes", u"h:\\c.nab",
            u"f:\\SD\\books\\" }));
}

TEST_F(BookSessionTest, HistoryFileIsReadAsFarAsItIsSound)
{
    // One file content with the expected result of ReadHistory, which is the number of paths
    // taken, or -1. The header needs // somewhere in the first line, as in "a // b"; unknown lines
    // are skipped, the last folder line wins, and an unterminated last line is not taken.
    struct Case {
        const char* name;
        std::vector<std::u16string> lines;
        bool endLast;
        int result;
        const char16_t* last; // entry 9, or the last entry taken
        const char16_t* folder;
    };
    // A header and the paths \a to \t. Reading stops counting at 15, and entry 9, the last one
    // that can be asked for, is the tenth path, \j.
    std::vector<std::u16string> twenty { u"// x" };
    for (int i = 0; i < 20; ++i)
        twenty.push_back(u"h:\\" + std::u16string(1, char16_t(u'a' + i)));
    const Case cases[] = {
        { "twenty entries", twenty, true, 15, u"\\j", BookSession::kDefaultFolder },
        { "no header", { u"pgmt", u"h:\\a.nab", u"f:\\x\\" }, true, -1, u"", BookSession::kDefaultFolder },
        { "two folders", { u"a // b", u"f:\\x\\", u"h:\\a.nab", u"junk", u"f:\\y\\" }, true, 1, u"\\a.nab",
            u"\\y\\" },
        { "cut last line", { u"// ", u"h:\\a.nab", u"h:\\b.nab" }, false, 1, u"\\a.nab",
            BookSession::kDefaultFolder },
        { "header alone", { u"// " }, false, -1, u"", BookSession::kDefaultFolder },
    };
    for (const Case& c : cases) {
        // The session of the previous pass wrote its own history when it ended; without this
        // removal the next one would start with those paths and that folder.
        std::remove(ResolveDevicePath(BookSession::kHistoryPath).c_str());
        BookSession fresh;
        ASSERT_TRUE(ReplaceDeviceFile(u"\\flashdisk\\database\\t.hst", Utf16Lines(c.lines, c.endLast)));
        EXPECT_EQ(fresh.ReadHistory(u"\\flashdisk\\database\\t.hst"), c.result) << c.name;
        // Turns the result into the index to check: 15 is capped to 10 and gives 9, 1 gives 0, and
        // -1 would give -2 and is raised to 0, where an empty entry is expected.
        const int last = std::max(0, std::min(c.result, 10) - 1);
        EXPECT_EQ(fresh.HistoryEntry(last), CString(c.last)) << c.name;
        if (c.result > 0 && c.result < 10) {
            EXPECT_TRUE(fresh.HistoryEntry(c.result).IsEmpty()) << c.name;
        }
        EXPECT_EQ(fresh.Folder(), CString(c.folder)) << c.name;
    }
    EXPECT_EQ(session->ReadHistory(u"\\flashdisk\\database\\none.hst"), -1);
}

TEST_F(BookSessionTest, HistoryLivesFromOneRunToTheNext)
{
    session->AddHistory(u"\\flashdisk\\work\\a.nab");
    session->SetFolder(u"\\flashdisk\\books\\");
    // No WriteHistory call is made here: ending the session is what saves the paths and the
    // folder, and building the next one is what reads them.
    session.reset();
    BookSession next;
    EXPECT_EQ(next.HistoryEntry(0), CString(u"\\flashdisk\\work\\a.nab"));
    EXPECT_EQ(next.Folder(), CString(u"\\flashdisk\\books\\"));
}

// ---- positions, selection, numbers ----

TEST_F(BookSessionTest, JumpBackStacksPerSlot)
{
    EXPECT_EQ(session->PopPosition(), -1);
    Open("numbers off\n|A\n");
    for (int v : { 7, 3, 2 })
        session->PushPosition(v);
    EXPECT_EQ(session->PopPosition(), 2);
    EXPECT_EQ(session->PopPosition(), 3);
    EXPECT_EQ(session->PopPosition(), 7);
    EXPECT_EQ(session->PopPosition(), -1);
    // A stack holds 30 values, so the 31st push drops the oldest, 1, and popping runs from 31 down
    // to 2.
    for (int v = 1; v <= 31; ++v)
        session->PushPosition(v);
    std::vector<int> popped;
    for (int v; (v = session->PopPosition()) != -1;)
        popped.push_back(v);
    ASSERT_EQ(popped.size(), 30u);
    EXPECT_EQ(popped.front(), 31);
    EXPECT_EQ(popped.back(), 2) << "the first value was dropped";

    session->PushPosition(5);
    InstallBook(u"\\flashdisk\\work\\u.nab", "numbers off\n|B\n");
    ASSERT_GT(session->OpenBook(u"\\flashdisk\\work\\u.nab"), 0);
    EXPECT_EQ(session->PopPosition(), -1) << "another slot, another stack";
    // With two books open, stepping to the next one from the second comes round to the first,
    // whose stack still holds the 5.
    session->SetPosition(1, POS_NEXT_BOOK);
    EXPECT_EQ(session->PopPosition(), 5);
}

TEST(BookSelectionTest, SelectionAndNumbers)
{
    BookSelection s;
    EXPECT_EQ(s.SelectedText(), CString());
    // One marked cell is not yet a selection. The second mark, 2, lies before the first, and both
    // ends belong to the text: cells 2 to 6 are "AB CD".
    s.MarkCell(6);
    EXPECT_FALSE(s.HasSelection());
    s.MarkCell(2);
    EXPECT_EQ(s.SelectInLine(u"  AB CD  EF"), CString(u"AB CD")) << "ends put in order, blanks trimmed";
    EXPECT_EQ(s.SelectionStart(), 2);
    s.ClearSelection();
    EXPECT_FALSE(s.HasSelection());

    // Characters that are not digits are skipped, so 1a2 reads as 12 and abc as 0, while an empty
    // text gives -1. Values too large for an int stop at its maximum.
    EXPECT_EQ(BookSelection::ParseNumber(u"1a2"), 12);
    EXPECT_EQ(BookSelection::ParseNumber(u""), -1);
    EXPECT_EQ(BookSelection::ParseNumber(u"abc"), 0);
    EXPECT_EQ(BookSelection::ParseNumber(u"99999999999"), 0x7FFFFFFF);
    // The setter returns the number it replaces: 0 at first, then 4.
    EXPECT_EQ(s.SetDialogNumber2(4), 0);
    EXPECT_EQ(s.SetDialogNumber2(5), 4);
    s.ClearDialogNumbers();
    EXPECT_EQ(s.DialogNumber2(), 0);

    EXPECT_EQ(BookSession::DigitNumber(7, 3), CString(u"007"));
    EXPECT_EQ(BookSession::DigitNumber(0, 0), CString(u"0"));
    EXPECT_EQ(BookSession::LetterNumber(5, 2), CString(u"JE"));
    EXPECT_EQ(BookSession::LetterNumber(0, 0), CString(u"J"));
    EXPECT_EQ(BookSession::LetterNumber(120, 2), CString(u"ABJ"));
}

// ---- the display window ----

const std::string kTwoLines = "numbers off\nc|ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n|LINE TWO\n";

TEST_F(BookSessionTest, WindowsOfALongLineOnAShortDisplay)
{
    Open(kTwoLines);
    EXPECT_EQ(session->SetDisplayWidth(18), 18);
    session->SetPosition(0, POS_LINE);
    // The line has 32 cells, so on 18 cells its windows start at columns 0 and 18. Column 17 is
    // the last cell of the first; column 20 is cell 2 of the second, which has 14 cells of text
    // and 4 free.
    session->SetPosition(17, POS_COLUMN);
    EXPECT_EQ(Window(10), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(session->CursorInWindow(), 17);
    session->SetPosition(20, POS_COLUMN);
    EXPECT_EQ(Window(10), "STUVWXYZ012345 #JJ") << "14 cells, the status in the free ones";
    EXPECT_EQ(session->CursorInWindow(), 2);

    EXPECT_EQ(Window(24), "LINE TWO          ") << "right from the last window: next line";
    EXPECT_EQ(session->Position(POS_LINE), 1);
    // The step right keeps the cell within the window: column 20 was cell 2, so the cursor lands
    // on column 2 of the next line.
    EXPECT_EQ(session->Position(POS_COLUMN), 2);

    session->SetPosition(5, POS_COLUMN);
    EXPECT_EQ(Window(23), "STUVWXYZ012345 #JJ") << "left from the first window: previous line's end";
    EXPECT_EQ(session->Position(POS_LINE), 0);
    // Going left over a line start puts the cursor on the last cell of the previous line, 31, and
    // does not keep cell 5. Within one line a step moves by the width: 31 - 18 = 13, and back to
    // 31.
    EXPECT_EQ(session->Position(POS_COLUMN), 31);
    EXPECT_EQ(Window(23), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(session->Position(POS_COLUMN), 13);
    EXPECT_EQ(Window(24), "STUVWXYZ012345 #JJ");
    EXPECT_EQ(session->Position(POS_COLUMN), 31);
    EXPECT_EQ(Window(11), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345") << "the raw line";
}

TEST_F(BookSessionTest, WindowKeysMoveByLinesWhenTheLineFits)
{
    Open(kTwoLines);
    session->SetDisplayWidth(32);
    session->SetPosition(0, POS_LINE);
    session->SetPosition(4, POS_COLUMN);
    EXPECT_EQ(Window(24).substr(0, 8), "LINE TWO");
    EXPECT_EQ(Window(23), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    // Column 32 lies one past the line's last cell, so the window slides by one to start at column
    // 1 and the cursor stays on the display, at cell 31.
    session->SetPosition(32, POS_COLUMN);
    EXPECT_EQ(Window(10), "BCDEFGHIJKLMNOPQRSTUVWXYZ012345 ")
        << "just after a full line: the blank under the cursor";
    EXPECT_EQ(session->CursorInWindow(), 31);
}

TEST_F(BookSessionTest, StatusModes)
{
    std::string book = "numbers off\n";
    for (int p = 1; p <= 12; ++p)
        book += "page\n|PAGE\n|\n|\n|\n|\nc|FIVE\n";
    Open(book);
    session->SetDisplayWidth(18);
    session->SetPosition(12, POS_PAGE);
    session->SetPosition(5, POS_LINE);
    session->SetPosition(0, POS_COLUMN);
    EXPECT_EQ(Window(10), "FIVE              ") << "mode 0: a full first window has no status";
    session->SetStatusMode(1);
    EXPECT_EQ(Window(10), "#12JE             ");
    session->SetStatusMode(2);
    EXPECT_EQ(Window(10), "FIVE              ") << "mode 2: only in the last window";
    // The second window has 14 cells of the line and 4 free, but #12JE needs 5, so it covers the
    // window's last line cell as well.
    session->SetPosition(30, POS_COLUMN);
    EXPECT_EQ(Window(10), "             #12JE");
    EXPECT_EQ(session->SetStatusMode(3), 2);
    EXPECT_EQ(Window(10), "                _R");
    session->SetPosition(0, POS_COLUMN);
    EXPECT_EQ(Window(10), "FIVE            _R");
    session->SetPosition(4, POS_LINE);
    EXPECT_EQ(Window(10), "                _=");
}

TEST_F(BookSessionTest, RoutingKeysOnTheStatusCells)
{
    Open(kTwoLines);
    session->SetPosition(1, POS_LINE);
    session->SetDisplayWidth(32);
    EXPECT_FALSE(session->RouteStatusCell(31)) << "mode 0 on a line that fills the display";
    // In modes 2 and 3 the last cell switches between the two modes. In mode 3 the cell before it
    // changes the line's paragraph end, here from 0 to 1; cell 29 is no status cell.
    session->SetStatusMode(2);
    EXPECT_TRUE(session->RouteStatusCell(31));
    EXPECT_EQ(session->StatusMode(), 3);
    EXPECT_EQ(session->Position(POS_PARAGRAPH_END), 0);
    EXPECT_TRUE(session->RouteStatusCell(30));
    EXPECT_EQ(session->Position(POS_PARAGRAPH_END), 1);
    EXPECT_FALSE(session->RouteStatusCell(29));
    EXPECT_TRUE(session->RouteStatusCell(31));
    EXPECT_EQ(session->StatusMode(), 2);

    session->SetDisplayWidth(18);
    session->SetStatusMode(0);
    session->SetPosition(20, POS_COLUMN);
    EXPECT_FALSE(session->RouteStatusCell(16));
    EXPECT_TRUE(session->RouteStatusCell(17)) << "the last cell of the short window";
    EXPECT_EQ(session->StatusMode(), 2);
    // The window starts at column 18, so cell 3 is column 21. Cell 17 would be column 35, which is
    // held to the line's last cell, 31.
    EXPECT_EQ(session->RouteCursor(3), 21);
    EXPECT_EQ(session->RouteCursor(17), 31) << "past the line: its last cell";
}

TEST_F(BookSessionTest, ScrollRequestsFollowTheFlag)
{
    // Requests 21 and 12, and 22 and 13, are exchanged at first, while 23 and 10 pass unchanged.
    // The second loop uses only the first number of each pair, since by then every request comes
    // back as it went in.
    const int pairs[][2] = { { 21, 12 }, { 22, 13 }, { 12, 21 }, { 13, 22 }, { 23, 23 }, { 10, 10 } };
    for (auto [in, out] : pairs)
        EXPECT_EQ(session->MapScrollRequest(in), out) << in;
    EXPECT_EQ(session->MapScrollRequest(112), 112);
    EXPECT_TRUE(session->ScrollPages());
    for (auto [in, out] : pairs)
        EXPECT_EQ(session->MapScrollRequest(in), in) << in;
}

} // namespace

namespace {

TEST_F(BookSessionTest, PrintsEveryLineOfThePageOnTheEmbosser)
{
    pgmtlink::SimulatedEmbosser embosser;
    std::string error;
    ASSERT_TRUE(embosser.Start("COM1", error)) << error;
    Open("width 32\nlines 4\npage\n|AB   \n3|CD\n");
    session->SetPosition(2, POS_LINE);
    // The clock is switched by a free call that nothing undoes on its own. The checks up to
    // UseRealClock are EXPECTs, so a failed one still reaches it and later tests get the real
    // clock.
    tiv::UseVirtualClock(std::time(nullptr));
    session->OpenPrinter(3);
    EXPECT_EQ(session->PrintPage(), 1);
    EXPECT_EQ(session->PrintLine(u"  "), 1) << "a blank line prints one blank";
    session->ClosePrinter();
    tiv::UseRealClock();
    EXPECT_EQ(session->Position(POS_LINE), 2) << "the cursor's line is kept";
    ASSERT_TRUE(embosser.WaitForOutput(5, 5000));
    std::vector<std::string> lines;
    for (const pgmtlink::EmbossedOutput& out : embosser.Output())
        lines.push_back(out.text);
    EXPECT_EQ(lines, (std::vector<std::string> { std::string(27, ' ') + "#A", "AB", " ", "CD", " " }));
}

} // namespace
