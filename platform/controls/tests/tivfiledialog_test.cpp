/*
 * Tests the modal file dialog in its save, open and folder forms. DoModal blocks the test's
 * thread, so a second thread plays the user: it waits until the dialog has registered with the
 * stub main window, then sends keys to the dialog and Japanese text by way of the main window.
 * After DoModal returns, the tests read the result, the paths and the beeps. The user thread must
 * be joined before another one starts and before the data it writes is read.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "ctrl_test_support.h"
#include "winfile.h"

namespace {

using namespace tiv::brlkey;
using ctrltest::LastSpeech;

// The program's main window as the dialog sees it: it keeps the modal key window and hands
// it Japanese text input, as the frame base and a main frame do.
struct MainStub : CWnd {
    // Atomic because the user's thread polls it while the window procedure sets and clears it.
    std::atomic<CWnd*> modal { nullptr };
    CTivFileDialog* dialog = nullptr;
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
    {
        if (message == tiv::kSetModalKeyWnd) modal = reinterpret_cast<CWnd*>(w);
        if (message == tiv::kClearModalKeyWnd) modal = nullptr;
        // Text is passed on only while a dialog is registered; otherwise the message takes the
        // default way.
        if (message == WM_COPYDATA && modal)
            return dialog->OnCopyData(nullptr, reinterpret_cast<COPYDATASTRUCT*>(l));
        return CWnd::WindowProc(message, w, l);
    }
};

class FileDialogTest : public ctrltest::CtrlTest {
protected:
    void SetUp() override
    {
        CtrlTest::SetUp();
        ASSERT_TRUE(main.CreateEx(0, u"Main", u"", 0, 0, 0, 0, 0, nullptr, nullptr));
        main.dialog = &dialog;
        ASSERT_TRUE(dialog.Create(nullptr));
        dialog.SetMainWnd(&main);
    }
    void TearDown() override
    {
        // Destroying a thread that is still joinable ends the whole program, so it is joined here
        // even when a failed assertion left the test early.
        if (user.joinable()) user.join();
    }
    // The user, on a thread of their own: waits for the dialog to open, then acts.
    void User(std::function<void()> act)
    {
        user = std::thread([this, act] {
            // After ten seconds the actions run even if no dialog opened, so the wait cannot go on
            // forever.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!main.modal && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            act();
        });
    }
    // SendMessage returns after the key has been handled, so the dialog's state can be read right
    // afterwards.
    void Key(UINT key) { ::SendMessage(dialog.m_hWnd, tiv::kModalBrailleKey, key, 0); }
    void Text(const std::u16string& text)
    {
        JPNDATA data {};
        data.dwSize = sizeof data;
        data.dwLength = static_cast<DWORD>(text.size());
        data.dwInput = 1;
        std::copy(text.begin(), text.end(), data.szText);
        // The record lives on this stack, which is enough because the call below waits until it
        // has been handled.
        COPYDATASTRUCT cds { TIV_COPYDATA_JPNTEXT, sizeof data, &data };
        ::SendMessage(main.m_hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    }

    MainStub main;
    CTivFileDialog dialog;
    std::thread user;
};

TEST_F(FileDialogTest, SaveDialogEditsTheInitialPathAndConfirms)
{
    dialog.SetInitDlg(shell.m_hWnd, CTivFileDialog::kSaveDialog, 1);
    dialog.SetInitPath(u"\\flashdisk\\download\\page.txt", 600);
    dialog.SetFixedExtention(0);
    User([this] {
        // The three deletions take away "txt" and leave the dot, so the typed text becomes the new
        // extension.
        Key(Backspace);
        Key(Backspace);
        Key(Backspace);
        Text(u"テキスト");
        Key(Enter);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(main.modal.load(), nullptr) << "withdrawn from the main window";
    ASSERT_EQ(dialog.GetSize(), 1);
    dialog.SetPos(0);
    EXPECT_EQ(dialog.GetPathName(), CString(u"\\flashdisk\\download\\page.テキスト"));
    // A position past the single result gives an empty path.
    dialog.SetPos(1);
    EXPECT_TRUE(dialog.GetPathName().IsEmpty());
    // The cursor cell is the label's 8 characters, a blank and the path's 28, which makes 37.
    EXPECT_EQ(ctrltest::Events().front(), u"B:保存するファイル \\flashdisk\\download\\page.txt@37");
    EXPECT_EQ(shell.beeps, 0);
}

// A folder with two folders and two files, the folder "b" empty.
void MakeFolderTree()
{
    // The results are not checked, so folders that already exist do no harm. A failed ASSERT below
    // leaves just this function, not the test that called it.
    CreateDirectoryW(u"\\fdtest", nullptr);
    CreateDirectoryW(u"\\fdtest\\b", nullptr);
    CreateDirectoryW(u"\\fdtest\\A", nullptr);
    ASSERT_TRUE(ReplaceDeviceFile(u"\\fdtest\\z.txt", "z"));
    ASSERT_TRUE(ReplaceDeviceFile(u"\\fdtest\\c.dic", "c"));
}

TEST_F(FileDialogTest, FolderDialogListsFoldersFirstAndMovesThroughFolders)
{
    MakeFolderTree();
    dialog.SetInitDlg(shell.m_hWnd, CTivFileDialog::kFolderDialog, 1);
    dialog.SetInitPath(u"\\fdtest\\z.txt", 600);
    std::vector<std::u16string> seen;
    User([this, &seen] {
        auto item = [this] { return std::u16string(dialog.GetListedItem().str()); };
        // The list is "A\", "b\", "c.dic", "z.txt". Last and First reach its ends, and the scroll
        // key after each finds nothing beyond, so it beeps and the item stays.
        for (UINT key : { Last, ScrollDown, First, ScrollUp }) {
            Key(key);
            seen.push_back(item());
        }
        Key(Next); // "b\"
        Key(CharRight); // into the empty folder
        seen.push_back(std::u16string(dialog.GetListedFolder().str()) + u"|" + LastSpeech());
        Key(CharRight); // nothing to open
        Key(CharLeft); // back, on "b\"
        seen.push_back(item());
        Key(Enter);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The join comes before seen is compared, because the user's thread fills it.
    user.join();
    EXPECT_EQ(seen,
        (std::vector<std::u16string> {
            u"z.txt", u"z.txt", u"A\\", u"A\\", u"\\fdtest\\b\\|空のフォルダ", u"b\\" }));
    EXPECT_EQ(shell.beeps, 3) << "past the last, before the first, nothing to open";
    dialog.SetPos(0);
    EXPECT_EQ(dialog.GetPathName(), CString(u"\\fdtest\\b\\"));
}

TEST_F(FileDialogTest, FolderDialogTakesATypedPathOrCancels)
{
    MakeFolderTree();
    dialog.SetInitDlg(shell.m_hWnd, CTivFileDialog::kFolderDialog, 1);
    dialog.SetInitPath(u"\\fdtest\\", 600);
    User([this] {
        // A letter key leaves the list and starts a name after the listed folder.
        Key(tiv::AsciiToBrailleKey(u'n'));
        Text(u"辞書");
        Key(Enter);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    user.join();
    dialog.SetPos(0);
    EXPECT_EQ(dialog.GetPathName(), CString(u"\\fdtest\\n辞書"));

    User([this] { Key(Exit); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The cancelled run also drops the path chosen in the first one.
    EXPECT_EQ(dialog.GetSize(), 0);
}

TEST_F(FileDialogTest, ExitAndBackCancel)
{
    for (UINT key : { Exit, Back }) {
        dialog.SetInitDlg(shell.m_hWnd, CTivFileDialog::kSaveDialog, 1);
        dialog.SetInitPath(u"\\flashdisk\\a.txt", 600);
        User([this, key] { Key(key); });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.GetSize(), 0);
        // Assigning a new thread to one still joinable would end the program, so each round joins
        // its own.
        user.join();
    }
}

TEST_F(FileDialogTest, OpenDialogTakesOnlyAFileThatExists)
{
    ASSERT_TRUE(ReplaceDeviceFile(u"\\flashdisk\\upload.txt", "x"));
    dialog.SetInitDlg(shell.m_hWnd, CTivFileDialog::kOpenDialog, 1);
    dialog.SetInitPath(u"\\flashdisk\\", 600);
    User([this] {
        // The two refused Enter keys beep and leave the dialog open with its text, so the user can
        // correct the name.
        Key(Enter); // a folder
        Key(Dot2 | Dot3 | Dot4); // "s"
        Key(Enter); // no such file
        Key(Backspace);
        for (char16_t c : std::u16string(u"upload.txt"))
            Key(tiv::AsciiToBrailleKey(c));
        Key(Enter);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    dialog.SetPos(0);
    EXPECT_EQ(dialog.GetPathName(), CString(u"\\flashdisk\\upload.txt"));
    EXPECT_EQ(shell.beeps, 2);
}

TEST_F(FileDialogTest, FixedExtensionAndLongestPath)
{
    dialog.SetInitDlg(shell.m_hWnd, CTivFileDialog::kSaveDialog, 1);
    // The limit of 9 does not count the fixed extension: after the deletions "\x\p" has 4
    // characters, five digits fill it to 9, the sixth beeps, and ".html" is added to the result.
    dialog.SetInitPath(u"\\x\\p.html", 9);
    dialog.SetFixedExtention(1);
    User([this] {
        for (int i = 0; i < 5; ++i)
            Key(Backspace); // "\x\p"
        for (char16_t c : std::u16string(u"123456")) // the sixth is one too many
            Key(tiv::AsciiToBrailleKey(c));
        Key(Enter);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    dialog.SetPos(0);
    EXPECT_EQ(dialog.GetPathName(), CString(u"\\x\\p12345.html"));
    EXPECT_EQ(shell.beeps, 1);
}

TEST_F(FileDialogTest, EndsAtOnceWithoutAMainWindowAndWhenEnded)
{
    CTivFileDialog lone;
    // No main window was set, so there is nothing to register with and DoModal returns without
    // waiting.
    EXPECT_EQ(lone.DoModal(), IDCANCEL);
    dialog.SetInitDlg(shell.m_hWnd, CTivFileDialog::kSaveDialog, 1);
    dialog.SetInitPath(u"\\a.txt", 0);
    // The program ends the dialog itself, from a message handled inside its loop.
    struct Ender : CWnd {
        CTivFileDialog* dialog;
        LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
        {
            if (message == WM_APP) dialog->EndDialog(IDOK);
            return CWnd::WindowProc(message, w, l);
        }
    } ender;
    ender.dialog = &dialog;
    ASSERT_TRUE(ender.CreateEx(0, u"Ender", u"", 0, 0, 0, 0, 0, nullptr, nullptr));
    // Posted before DoModal starts, so the dialog's own message loop handles it and no user thread
    // is needed.
    ender.PostMessage(WM_APP);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    dialog.SetPos(0);
    EXPECT_EQ(dialog.GetPathName(), CString(u"\\a.txt"));
    EXPECT_FALSE(dialog.IsRunning());
}

} // namespace
