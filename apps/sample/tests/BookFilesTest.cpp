// The main menu, the dialog screens, and saving, closing and printing books, driven by keys.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BookSession.h"
#include "DicSettings.h"
#include "DotKeys.h"
#include "MainApp.h"
#include "MainFrame.h"
#include "MainMenu.h"
#include "SimulatedEmbosser.h"
#include "TacLex.h"
#include "pgmtdll.h"
#include "tivharness.h"
#include "tivkeys.h"
#include "tivtest.h"
#include "winfile.h"

using tiv::test::Utf8;

namespace {

using Lines = std::vector<std::string>;
using Ids = std::vector<UINT>;

constexpr const char16_t* kWork = u"\\flashdisk\\work\\";

// Each test gets a fresh program and harness, driven through keys or by calling the frame
// directly. SetUp clears what earlier tests left on the device, and the test then calls Start
// itself, so it can first place files that the program reads at start.
class BookFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings, word history and book history outlive a program run. Left in place, they would
        // change the first dictionary and bring the history submenu into menus expected without
        // it.
        for (const char16_t* path :
            { sample::kDicSettingsPath, CMainFrame::kHistoryPath, BookSession::kHistoryPath })
            std::remove(ResolveDevicePath(path).c_str());
        // These are set through free functions and not through the app object, so a new fixture
        // alone would not reset them.
        TacLex_SetUEB(false);
        TacLex_HistDeletefile(u"taclex.hst");
        std::filesystem::remove_all(ResolveDevicePath(kWork));
        CreateDirectoryW(u"\\flashdisk\\work", nullptr);
    }
    void Start()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(h.Start(app, u"Sample"));
        ASSERT_NE(app.Frame(), nullptr);
    }
    CMainFrame& Frame() { return *app.Frame(); }
    BookSession& Book() { return *Frame().Book(); }
    Lines After(const char* keys)
    {
        // Cleared first, so that the returned lines come from these keys alone.
        h.ClearTranscript();
        EXPECT_TRUE(h.Keys(keys)) << keys;
        return h.ConsoleLines();
    }
    // All the keys reach the frame's queue before any is handled, so that those after a key
    // that asks a question answer it.
    Lines Queued(const std::string& keys)
    {
        h.ClearTranscript();
        EXPECT_TRUE(h.QueueKeys(keys)) << keys;
        return h.ConsoleLines();
    }
    // A sample book under the work folder.
    CString CopyBook(const std::string& name, const std::u16string& as)
    {
        // Tests save over, lock and compare the book, so they work on a copy and leave the sample
        // as it is.
        std::string bytes = tiv::test::ReadHostFile(std::string(PGMT_SAMPLE_BOOKS) + "/nab/" + name + ".nab");
        EXPECT_FALSE(bytes.empty()) << name;
        CString path = CString(kWork) + CString(as.c_str());
        EXPECT_TRUE(ReplaceDeviceFile(path.str(), bytes));
        return path;
    }
    // Opens the book, editable, on the book view.
    void Open(const CString& path)
    {
        // The book is opened through the session, past the file dialog and the menu. The frame
        // therefore has to be told to switch its view and draw.
        ASSERT_GT(Book().OpenBook(path), 0) << Utf8(path.str());
        Book().SetPosition(0, POS_UNLOCK);
        Frame().ShowBookView();
        Frame().RefreshScreen();
    }
    // One cell typed into the current book.
    void Edit()
    {
        // The key is dot 1. The edit count is checked because a book without edits closes unasked,
        // and the tests of the questions would then have nothing to answer.
        h.Keys("1");
        ASSERT_GT(Book().Position(POS_EDIT_COUNT), 0);
    }
    std::string DeviceFile(const CString& path)
    {
        // The result of the read is not looked at. The string starts empty, which is how a test
        // sees that no file was written.
        std::string bytes;
        ReadDeviceFile(path.str(), bytes);
        return bytes;
    }
    static bool Has(const Lines& lines, const std::string& part)
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    static int Count(const Lines& lines, const std::string& part)
    {
        int n = 0;
        // Only speech lines count, so a question that is both spoken and shown in braille counts
        // once.
        for (const std::string& line : lines)
            n += line.rfind("speech:", 0) == 0 && line.find(part) != std::string::npos;
        return n;
    }
    // The ids of the open menu's current level, first to last.
    Ids MenuLevel()
    {
        Ids ids;
        // Goes to the first item and steps on until the id no longer changes, which marks the last
        // one. With four items the fifth reading repeats the fourth and ends the loop. The empty
        // test must come first, as back() needs an element. The menu is left on the level's last
        // item.
        h.Keys("sp+1-2-3");
        for (UINT id = Frame().Menu()->GetCurrentID(); ids.empty() || ids.back() != id;
             id = Frame().Menu()->GetCurrentID()) {
            ids.push_back(id);
            h.Keys("sp+4");
        }
        return ids;
    }

    // Members are destroyed in reverse order, so the harness goes before the program it was
    // started with.
    CMainApp app;
    tiv::ShellHarness h;
};

// ---- the main menu ----

TEST_F(BookFilesTest, TheMenuTreeFollowsTheView)
{
    Start();
    h.Keys("sp+1-3-4");
    ASSERT_EQ(Frame().InputLayer(), CMainFrame::LayerMenu);
    EXPECT_EQ(MenuLevel(), (Ids { 61204, 61205, 61206, 61207 }));
    // MenuLevel stopped on the last item, so the first has to be selected again before enter opens
    // it.
    h.Keys("sp+1-2-3 ent");
    // New and open appear without a book because no nested dictionary is open. 61242 is missing,
    // as it needs a nested dictionary or two books.
    EXPECT_EQ(MenuLevel(), (Ids { 61256, 61243, 61241, 61236, 61208 })) << "no book, no history";
    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().InputLayer(), CMainFrame::LayerView);

    // A book, read-only, remembered.
    const CString path = CopyBook("momotaro", u"momotaro.nab");
    Open(path);
    // This fills history entry 0, the condition for 61261 in the file menu below.
    Book().AddHistory(path);
    Book().SetEditable(POS_LOCK);
    h.Keys("sp+1-3-4");
    EXPECT_EQ(MenuLevel(), (Ids { 61204, 61247, 61252, 61205, 61206, 61207 }));
    // Dots 1, 2 and 4 make 44, the hot key of 61204.
    h.Keys("1-2-4");
    // 61242 is still missing: one open book is not enough for it.
    EXPECT_EQ(MenuLevel(), (Ids { 61256, 61243, 61260, 61244, 61245, 61241, 61255, 61236, 61261, 61208 }));
    // Inside a submenu 88 goes up one level and the menu stays open, so the next hot key is taken
    // at the top level.
    h.Keys("sp+1-5 2-3-4");
    EXPECT_EQ(MenuLevel(), (Ids { 61276, 61237, 61271, 61257 })) << "read-only";
    h.Keys("sp+1-5 1-2-3-6");
    // The current mode is not offered: mode 0 hides 61279 here, and mode 3 hides 61290 further
    // down.
    EXPECT_EQ(MenuLevel(), (Ids { 61270, 61253, 61254, 61268, 61269, 61272, 61278, 61277, 61290 }))
        << "status mode 0";
    h.Keys("sp+1-3-5-6");

    Book().SetEditable(POS_UNLOCK);
    Book().SetStatusMode(3);
    h.Keys("sp+1-3-4 2-3-4");
    EXPECT_EQ(MenuLevel(), (Ids { 61275, 61237, 61271, 61257 }));
    h.Keys("sp+1-5 1-2-3-6");
    EXPECT_EQ(MenuLevel(), (Ids { 61270, 61253, 61254, 61268, 61269, 61272, 61279, 61278, 61277 }))
        << "status mode 3";
    h.Keys("sp+1-5 1-5");
    // 61273 and 61274 show although nothing was typed here, so the search text is not empty at the
    // start. 61288 comes before 61287 because the order is that of the table, not of the ids.
    EXPECT_EQ(MenuLevel(), (Ids { 61266, 61273, 61274, 61248, 61249, 61250, 61251, 61289, 61288, 61287 }))
        << "with a search text";
    // A remembered book opens from the menu.
    Book().AddHistory(CopyBook("primer", u"primer.nab"));
    // 61261 shares hot key 78 with 61245, so it is reached by going to the last item and one back.
    // Dot 2 is key 4, the first history item, and the count of 2 shows that a second book was
    // opened.
    h.Keys("sp+1-5 1-2-4 sp+4-5-6 sp+1 ent 2");
    EXPECT_EQ(Book().Position(POS_BOOK_COUNT), 2);
    EXPECT_EQ(Frame().InputLayer(), CMainFrame::LayerView);
}

TEST_F(BookFilesTest, ADictionaryIsChosenByItsHotKey)
{
    Start();
    // 218 is pressed inside the dictionary submenu and leaves the whole menu at once, unlike 88,
    // which goes up one level.
    Lines closed = After("sp+1-3-4 1-4-5 sp+1-3-5-6");
    EXPECT_EQ(Frame().Dictionary()->DictionaryNumber(), 1) << "218 runs no command";
    EXPECT_EQ(Frame().InputLayer(), CMainFrame::LayerView);
    ASSERT_FALSE(closed.empty());
    EXPECT_EQ(closed.back(), R"(speech: ^?LAFB'"1 WORD)") << "the view again";

    // Dots 1 and 5 make 72, the key of dictionary 2.
    h.Keys("sp+1-3-4 1-4-5 1-5");
    EXPECT_EQ(Frame().Dictionary()->DictionaryNumber(), 2);
    EXPECT_EQ(Frame().CurrentWord(), TacLex_dicdefaultword(2));
    // Dots 1, 2, 4, 5 and 6 make 236, the key of dictionary 29. With no item for it the menu is
    // still open, and 218 is needed to leave it.
    h.Keys("sp+1-3-4 1-4-5 1-2-4-5-6 sp+1-3-5-6");
    EXPECT_EQ(Frame().Dictionary()->DictionaryNumber(), 2) << "dictionary 29 is absent: no item";
    // Backspace held with the four dots makes 205, where the dots alone would be 204.
    h.Keys("sp+1-3-4 1-4-5 bs+1-2-5-6");
    EXPECT_EQ(Frame().Dictionary()->DictionaryNumber(), 32);
}

TEST_F(BookFilesTest, WithoutDictionariesTheDictionaryMenuSaysSo)
{
    CreateDirectoryW(u"\\SD", nullptr);
    CreateDirectoryW(u"\\SD\\none", nullptr);
    // Written before Start, since the program reads its settings as it starts. The folder has no
    // dictionaries, so no title is found and 61235 is the one item left.
    ASSERT_TRUE(ReplaceDeviceFile(sample::kDicSettingsPath, "p=\\SD\\none\\\nd=1\n"));
    Start();
    h.Keys("sp+1-3-4 1-4-5");
    EXPECT_EQ(MenuLevel(), (Ids { 61235 }));
    h.Keys("ent");
    EXPECT_EQ(Frame().DictionaryViewState(), CMainFrame::DicNoDictionary);
}

TEST_F(BookFilesTest, MenuHotKeysAreTheBrailleAsciiOfTheirDots)
{
    std::map<char, int> dotsOf;
    // Turns the table round, from dots to character into character to dots, so that the expected
    // key can be worked out from the letter.
    for (const auto& [bits, c] : tiv::test::ReadBrailleDisplayTable(BRF_TABLE))
        dotsOf[c] = bits;
    // Searches the three tables that make up the menu; 0 stands for an id found in none of them.
    auto hotKey = [](UINT id) -> UINT {
        for (const sample::MenuRow& row : sample::MainMenuRows())
            if (row.id == id) return row.hotKey;
        for (const sample::DictionaryItem& d : sample::DictionaryItems())
            if (d.id == id) return d.hotKey;
        if (id >= sample::kFirstHistoryItem && id < sample::kFirstHistoryItem + sample::kHistoryItems)
            return sample::kHistoryHotKeys[id - sample::kFirstHistoryItem];
        return 0;
    };
    std::ifstream rows(std::string(SAMPLE_TEST_DATA) + "/menu_hotkeys.tsv");
    int checked = 0;
    for (std::string line; std::getline(rows, line);) {
        if (line.empty() || line[0] == '#') continue;
        // stoul reads the leading digits and stops there, and the character is the last one on the
        // line. A space at the end of a data line would be taken as the hot key.
        const UINT id = static_cast<UINT>(std::stoul(line));
        const char c = line.back();
        ASSERT_TRUE(dotsOf.count(c)) << line;
        const UINT key = hotKey(id);
        // The backspace bit is masked out because dictionary 32 carries it on top of its dots. The
        // character check below uses the whole key, so the bit must not change the letter.
        EXPECT_EQ(key & ~tiv::brlkey::Backspace, sampletest::KeyOfDots(dotsOf[c])) << line;
        EXPECT_EQ(CMainFrame::KeyToCharacter(key), char16_t(c)) << line;
        ++checked;
    }
    // The sum is 53 menu rows, 10 history items and 34 dictionaries. It also catches a data file
    // that could not be opened, for which the loop would check nothing. A new menu row needs a
    // data line and a higher number here.
    EXPECT_EQ(checked, 97);
    EXPECT_EQ(hotKey(61295), 205u) << "dictionary 32 with the key beside dot 3";
}

// ---- the dialog screens ----

TEST_F(BookFilesTest, EveryDialogCyclesThroughItsItems)
{
    Start();
    Open(CopyBook("momotaro", u"momotaro.nab"));
    // Each list starts with the item the dialog opens on and ends with the same one, which proves
    // that it wraps round. The sp+1-2 lists are the sp+4-5 lists read backward.
    const struct {
        void (CMainFrame::*open)();
        const char* key;
        std::vector<int> items;
    } rows[] = {
        { &CMainFrame::OpenPrintDialog, "sp+4-5", { 23, 24, 25, 21, 22, 23 } },
        { &CMainFrame::OpenPrintDialog, "sp+1-2", { 23, 22, 21, 25, 24, 23 } },
        { &CMainFrame::OpenPageFormat, "sp+4-5", { 27, 28, 21, 22, 27 } },
        { &CMainFrame::OpenPageFormat, "sp+1-2", { 27, 22, 21, 28, 27 } },
        { &CMainFrame::OpenGoToPage, "sp+4-5", { 26, 21, 22, 26 } },
        { &CMainFrame::OpenGoToPage, "sp+1-2", { 26, 22, 21, 26 } },
        { &CMainFrame::ShowSearchDirections, "sp+4-5", { 0, 9, 21, 22, 0 } },
        { &CMainFrame::ShowSearchDirections, "sp+1-2", { 0, 22, 21, 9, 0 } },
        { &CMainFrame::ShowSpeedList, "sp+4-5", { 9, 21, 22, 9 } },
        { &CMainFrame::ShowSpeedList, "sp+1-2", { 9, 22, 21, 9 } },
    };
    for (const auto& r : rows) {
        (Frame().*r.open)();
        // Opening only sets the state when called directly. From the menu, OnMenuKey would do this
        // refresh.
        Frame().RefreshScreen();
        const int layer = Frame().InputLayer();
        std::vector<int> seen { Frame().LayerItem() };
        // Starts at 1 because the opening item is already in the list before any key is pressed.
        for (std::size_t i = 1; i < r.items.size(); ++i) {
            h.Keys(r.key);
            seen.push_back(Frame().LayerItem());
        }
        EXPECT_EQ(seen, r.items) << "layer " << layer << " " << r.key;
        h.Keys("sp+1-5");
        EXPECT_EQ(Frame().InputLayer(), CMainFrame::LayerView) << layer;
    }
    // The about screen: the text and its close button.
    Frame().RunMenuCommand(sample::kAboutItem);
    Frame().RefreshScreen();
    EXPECT_EQ(Frame().InputLayer(), CMainFrame::LayerAbout);
    EXPECT_EQ(Frame().LayerItem(), 8);
    EXPECT_NE(Utf8(Frame().Output()->GetText().str()).find("braille book reader 1.5"), std::string::npos);
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().LayerItem(), 14);
    h.Keys("ent");
    EXPECT_EQ(Frame().InputLayer(), CMainFrame::LayerView);
}

TEST_F(BookFilesTest, ThePrintDialogMovesOnKeepsOrClearsAndPrintsOnEnterInTheCopies)
{
    Start();
    Open(CopyBook("momotaro", u"momotaro.nab"));
    const int pages = Book().Position(POS_LAST_PAGE);
    Frame().OpenPrintDialog();
    Frame().RefreshScreen();
    EXPECT_EQ(Frame().Output()->GetText(), CString(u"1"));
    // Enter prints only from item 25, the copies; here it goes from 23 to 24, which shows the last
    // page.
    h.Keys("ent");
    EXPECT_EQ(Frame().LayerItem(), 24) << "enter on the first page only moves on";
    EXPECT_EQ(Frame().Output()->GetText(), CString(BookSession::DigitNumber(pages, 0)));
    h.Keys("bs 2-3"); // the last page becomes 2
    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().InputLayer(), CMainFrame::LayerView);
    EXPECT_EQ(Book().DialogNumber2(), pages) << "218 stores nothing and keeps the numbers";
    EXPECT_EQ(Book().DialogNumber3(), 1);

    Frame().OpenPrintDialog();
    Frame().RefreshScreen();
    // One step back from 23 wraps to 22, the close button. Unlike 218 it sets the three numbers to
    // 0.
    h.Keys("sp+1-2 ent");
    EXPECT_EQ(Frame().InputLayer(), CMainFrame::LayerView);
    EXPECT_EQ(Book().DialogNumber1() + Book().DialogNumber2() + Book().DialogNumber3(), 0)
        << "the close button clears them";

    Frame().OpenPrintDialog();
    Frame().RefreshScreen();
    // Goes to the last page and replaces it with 1, dot 2, then to the copies and replaces them
    // with 2, dots 2 and 3. The first page keeps the 1 the dialog opened with, so page 1 is
    // printed twice.
    Lines printed = After("sp+4-5 bs 2 sp+4-5 bs 2-3 ent");
    EXPECT_EQ(Frame().InputLayer(), CMainFrame::LayerView);
    EXPECT_TRUE(Has(printed, "braille: 01C 01P"));
    EXPECT_TRUE(Has(printed, "braille: 02C 01P"));
    EXPECT_FALSE(Has(printed, "02P")) << "pages 1 to 1, twice";
    EXPECT_EQ(Book().DialogNumber3(), 0);
}

TEST_F(BookFilesTest, TheSearchTextIsUpperCasedOnlyWhenTheSearchIsConfirmed)
{
    Start();
    Open(CopyBook("momotaro", u"momotaro.nab"));
    Frame().ShowSearchDirections();
    Frame().RefreshScreen();
    // The six backspaces empty the field of its starting text. A longer starting text would leave
    // a rest in front of the new one.
    h.Keys("bs bs bs bs bs bs 1-2-4-5 1-3-6"); // "gu"
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().SearchText(), CString(u"gu")) << "moving off keeps the case";
    // The step before went from the text to the direction list, item 9, so this key chooses a
    // direction.
    h.Keys("sp+4 ent"); // direction 1, backward
    EXPECT_EQ(Frame().SearchText(), CString(u"GU"));
    EXPECT_EQ(Frame().SearchDirection(), 1);
    EXPECT_EQ(Frame().InputLayer(), CMainFrame::LayerView);
    // The place it started from is on the jump-back stack.
    EXPECT_EQ(Book().PopPosition(), 2) << "the remembered page";
}

TEST_F(BookFilesTest, TheSpeedListStoresOnlyOnConfirm)
{
    Start();
    Frame().ShowSpeedList();
    EXPECT_EQ(Frame().SpeedChoice(), 3);
    // Chooses the next speed, then passes item 21 to reach 22, the close button. The stored choice
    // must still be 3 although the list had moved.
    h.Keys("sp+4 sp+4-5 sp+4-5 ent");
    EXPECT_EQ(Frame().SpeedChoice(), 3) << "the close button";
    Frame().ShowSpeedList();
    h.Keys("sp+4 ent");
    EXPECT_EQ(Frame().SpeedChoice(), 4);
}

// ---- closing and saving ----

TEST_F(BookFilesTest, ClosingAskYesToOverwriteSavesUnderTheSameName)
{
    Start();
    const CString path = CopyBook("momotaro", u"momotaro.nab");
    // Kept to tell a saved book from an untouched one, as the edit must change the bytes.
    const std::string before = DeviceFile(path);
    Open(path);
    h.Keys("sp+1-2-3-4-5"); // 126 on a book without edits: closed unasked
    EXPECT_EQ(Book().Position(POS_BOOK_COUNT), 0);
    EXPECT_EQ(Frame().ViewKind(), CMainFrame::ViewDictionary);

    Open(path);
    Edit();
    // The enter is queued behind the closing key and answers its question. The list opens on yes,
    // so no movement is needed.
    Lines asked = Queued("sp+1-2-3-4-5 ent");
    EXPECT_TRUE(Has(asked, Utf8(path.str()) + " を上書きしますか？"));
    EXPECT_EQ(Book().Position(POS_BOOK_COUNT), 0);
    EXPECT_NE(DeviceFile(path), before) << "saved";
}

TEST_F(BookFilesTest, ANewBookIsOfferedTheSaveDialogAndStaysUnsavedWhenItIsLeft)
{
    Start();
    ASSERT_GT(Book().NewBook(), 0);
    Frame().ShowBookView();
    Frame().RefreshScreen();
    Edit();
    // The save dialog runs its own loop while Queued has not yet returned, so its key has to come
    // from another thread. The thread waits until the dialog runs, because a key sent sooner would
    // go to the question.
    std::thread user([this] {
        while (!Frame().FileDialog()->IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        h.Shell().SendBrailleKey(tiv::brlkey::Exit);
    });
    Lines asked = Queued("sp+1-2-3-4-5 ent");
    user.join();
    // A new book has no file yet, so the question is about saving under the default name and not
    // about overwriting.
    EXPECT_TRUE(Has(asked, "pgbook.nab を保存しますか？"));
    EXPECT_EQ(Book().Position(POS_BOOK_COUNT), 0);
    EXPECT_TRUE(DeviceFile(CString(kWork) + u"pgbook.nab").empty()) << "nothing written";
}

TEST_F(BookFilesTest, CloseAllWithNoToAllOrYesToAllAsksOnce)
{
    Start();
    std::vector<CString> paths;
    std::vector<std::string> before;
    for (const char16_t* name : { u"a.nab", u"b.nab", u"c.nab" }) {
        paths.push_back(CopyBook("momotaro", name));
        before.push_back(DeviceFile(paths.back()));
        Open(paths.back());
        Edit();
    }
    // The answers go in before the command, whose question takes them when it appears. The list
    // runs yes, yes to all, no, no to all, so three steps down reach the last.
    h.Shell().SendBrailleKey(tiv::brlkey::ScrollDown);
    h.Shell().SendBrailleKey(tiv::brlkey::ScrollDown);
    h.Shell().SendBrailleKey(tiv::brlkey::ScrollDown);
    h.Shell().SendBrailleKey(tiv::brlkey::Enter);
    h.ClearTranscript();
    Frame().RunMenuCommand(61242);
    // Three edited books and one question: the answer for all is carried over to the remaining
    // two.
    EXPECT_EQ(Count(h.ConsoleLines(), "を上書きしますか？"), 1);
    EXPECT_EQ(Book().Position(POS_BOOK_COUNT), 0);
    EXPECT_EQ(Frame().ViewKind(), CMainFrame::ViewDictionary);
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(DeviceFile(paths[i]), before[i]) << "すべていいえ saves none";

    // No to all left the files unchanged, so the earlier bytes still serve for comparison.
    for (const CString& path : paths) {
        Open(path);
        Edit();
    }
    h.Shell().SendBrailleKey(tiv::brlkey::ScrollDown);
    h.Shell().SendBrailleKey(tiv::brlkey::Enter);
    h.ClearTranscript();
    Frame().RunMenuCommand(61242);
    EXPECT_EQ(Count(h.ConsoleLines(), "を上書きしますか？"), 1);
    EXPECT_TRUE(Has(h.ConsoleLines(), "すべてはい"));
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_NE(DeviceFile(paths[i]), before[i]) << "すべてはい saves all";
}

TEST_F(BookFilesTest, AFailedSaveKeepsTheBookAndItsEdits)
{
    Start();
    const CString path = CopyBook("momotaro", u"locked.nab");
    Open(path);
    Edit();
    // The file is locked, not the book. Editing still works, and it is the write that fails.
    ASSERT_TRUE(SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY));
    const int edits = Book().Position(POS_EDIT_COUNT);
    Lines tried = Queued("sp+1-2-3-4-5 ent");
    // Taken off again before the checks, so that the locked file does not stay behind for the next
    // SetUp to remove.
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(Has(tried, "speech: 保存できませんでした"));
    EXPECT_EQ(Book().Position(POS_BOOK_COUNT), 1) << "still open";
    // The edits must survive a failed save; with the count back at 0 the book could be closed
    // unasked and the changes lost.
    EXPECT_EQ(Book().Position(POS_EDIT_COUNT), edits);
    EXPECT_TRUE(Frame().InBookView());

    // Close all stops at it too.
    h.Shell().SendBrailleKey(tiv::brlkey::Enter);
    ASSERT_TRUE(SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY));
    Frame().RunMenuCommand(61242);
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Book().Position(POS_BOOK_COUNT), 1);
}

TEST_F(BookFilesTest, LeavingAsksAboutEditedBooksAndAnUnansweredQuestionStays)
{
    Start();
    Open(CopyBook("momotaro", u"a.nab"));
    Open(CopyBook("primer", u"b.nab"));
    // Only the second book is edited, so one question is expected and it must name b.nab.
    Edit();
    Lines asked = Queued("sp+1-3-5-6 sp+1-5");
    EXPECT_EQ(Count(asked, "b.nab を上書きしますか？"), 1);
    EXPECT_EQ(Book().Position(POS_BOOK_COUNT), 2) << "88 in the list cancels the leaving";
    EXPECT_TRUE(Frame().InBookView());

    h.Shell().SendBrailleKey(tiv::brlkey::Exit);
    Frame().RunMenuCommand(61208);
    // MenuExit posts WM_CLOSE, so its effect would show only after the queue has been worked
    // through. Without the pump the next check would pass even if the exit had gone ahead.
    h.Pump();
    EXPECT_EQ(Book().Position(POS_BOOK_COUNT), 2) << "exit cancelled as well";
    EXPECT_TRUE(h.Shell().RegisteredFrame() != nullptr);

    // Two steps down from yes pass yes to all and stop on no.
    Queued("sp+1-3-5-6 down down ent"); // "いいえ": b closes unsaved, a has no edits
    EXPECT_EQ(Frame().ViewKind(), CMainFrame::ViewDictionary);
}

TEST_F(BookFilesTest, SaveAsReplacesOnlyARealExtension)
{
    // The third row has a dot in a folder name, which must not be taken for the start of an
    // extension: a.b\\cd becomes a.b\\cd.bes. An empty path stays empty and does not turn into a
    // bare extension.
    const struct {
        const char16_t *path, *extension, *expected;
    } rows[] = {
        { u"\\flashdisk\\work\\book.nab", u".brl", u"\\flashdisk\\work\\book.brl" },
        { u"\\flashdisk\\work\\abc", u".brl", u"\\flashdisk\\work\\abc.brl" },
        { u"\\flashdisk\\work\\a.b\\cd", u".bes", u"\\flashdisk\\work\\a.b\\cd.bes" },
        { u"", u".nab", u"" },
    };
    for (const auto& r : rows)
        EXPECT_EQ(CMainFrame::WithExtension(r.path, r.extension), CString(r.expected)) << Utf8(r.path);
}

// ---- printing ----

TEST_F(BookFilesTest, PagesArePrintedCopyByCopyOnTheEmbosser)
{
    pgmtlink::SimulatedEmbosser embosser;
    std::string error;
    ASSERT_TRUE(embosser.Start("COM1", error)) << error;
    Start();
    Open(CopyBook("momotaro", u"momotaro.nab"));
    // Kept because printing must give the reader back the same place, which is checked after the
    // run.
    const int page = Book().Position(POS_PAGE), line = Book().Position(POS_LINE),
              column = Book().Position(POS_COLUMN);
    const int lines = Book().Position(POS_LINES);

    // The first page, 3, lies behind the last, 2, and the range is refused with -1.
    Book().SetDialogNumber1(3);
    Book().SetDialogNumber2(2);
    Book().SetDialogNumber3(1);
    EXPECT_EQ(Frame().PrintPages(), -1);

    // Two pages in two copies make four page runs, the smallest job that shows whether copies or
    // pages come first.
    Book().SetDialogNumber1(1);
    Book().SetDialogNumber2(2);
    Book().SetDialogNumber3(2);
    h.ClearTranscript();
    EXPECT_EQ(Frame().PrintPages(), 2);
    Lines progress;
    // Picks the progress lines out of the transcript: in 01C 02P the copy comes first and then the
    // page.
    for (const std::string& l : h.ConsoleLines())
        if (l.find("C 0") != std::string::npos) progress.push_back(l);
    EXPECT_EQ(
        progress, (Lines { "braille: 01C 01P", "braille: 01C 02P", "braille: 02C 01P", "braille: 02C 02P" }));
    EXPECT_EQ(Book().Position(POS_PAGE), page);
    EXPECT_EQ(Book().Position(POS_LINE), line);
    EXPECT_EQ(Book().Position(POS_COLUMN), column);

    // Four page runs of a full page each: blank lines are sent too, so the number does not depend
    // on the text.
    const std::size_t sent = static_cast<std::size_t>(4 * lines);
    ASSERT_TRUE(embosser.WaitForOutput(sent, 5000));
    const std::string received = embosser.Received();
    // The literal is split because F is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    const std::string before = "\x1b\x1b"
                               "F00\x1b\x1bN";
    std::size_t heads = 0;
    for (std::size_t at = received.find(before); at != std::string::npos; at = received.find(before, at + 1))
        ++heads;
    EXPECT_EQ(heads, sent) << "before each line";
    const auto out = embosser.Output();
    // Must stop the test on a wrong size, since the loop below indexes up to the last line.
    ASSERT_EQ(out.size(), sent);
    // The lines come as copy 1 page 1, copy 1 page 2, copy 2 page 1, copy 2 page 2. Copy 2
    // therefore starts at twice the lines of a page, and its second page at three times.
    for (int i = 0; i < lines; ++i) {
        EXPECT_EQ(out[i].text, out[2 * lines + i].text) << "copy 2 repeats page 1, line " << i;
        EXPECT_EQ(out[lines + i].text, out[3 * lines + i].text) << "copy 2 repeats page 2, line " << i;
    }
    // Guards against page 1 being sent in place of page 2, which the comparison between copies
    // would not notice.
    EXPECT_NE(out[0].text + out[1].text, out[lines].text + out[lines + 1].text) << "page 2 follows page 1";
    embosser.Stop();
}

} // namespace
