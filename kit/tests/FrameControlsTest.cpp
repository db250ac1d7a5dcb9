// The main frame's control set and the folder choice, in a small frame under the test shell.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FolderChoice.h"
#include "FrameControls.h"
#include "TivFrameWnd.h"
#include "TivWinApp.h"
#include "tivharness.h"
#include "winfile.h"

namespace {

using namespace tiv::brlkey;

// A frame that builds its controls while it is being created, as the tests need them ready once
// the harness has started the program.
class CControlsFrame : public CTivFrameWnd {
public:
    // Three buttons and a list box; the test further down passes false to get a set without the
    // list.
    CFrameControls controls { 3, true };
    ReadingOptionControls beforeCreate;

    int OnCreate(LPCREATESTRUCT cs)
    {
        // The base call must come first: it fills in m_hShellWnd, which Attach needs below.
        if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
        // Taken before Create, so that the test can see that the options hold null pointers until
        // the controls exist.
        beforeCreate = controls.ReadingOptions();
        controls.Create(this);
        controls.Attach(m_hWnd, m_hShellWnd);
        // Four labels for three buttons: the last one has no button and must do no harm.
        controls.LabelButtons({ u"開く", u"閉じる", u"次へ", u"余り" });
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CControlsFrame, CTivFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CControlsApp : public CTivWinApp {
public:
    BOOL InitInstance() override
    {
        CTivWinApp::InitInstance();
        return StartMainFrame(new CControlsFrame);
    }
    // The cast holds because InitInstance makes the main window a CControlsFrame. The pointer is
    // null if the frame could not be created, so this is for use after a successful start.
    CControlsFrame& Frame() { return *static_cast<CControlsFrame*>(m_pMainWnd); }
};

class FrameControlsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.Start(app, u"ControlsProgram")); }

    // The app is declared before the harness, so it is destroyed after it and outlives the harness
    // that runs it.
    CControlsApp app;
    tiv::ShellHarness h;
};

TEST_F(FrameControlsTest, MadeOnceAndAttachedToTheFrameAndTheShell)
{
    CControlsFrame& frame = app.Frame();
    CFrameControls& c = frame.controls;
    ASSERT_TRUE(c.IsCreated());
    EXPECT_EQ(frame.beforeCreate.edit, nullptr);
    EXPECT_EQ(frame.beforeCreate.fileDialog, nullptr);

    CTivEdit* edit = &c.Edit();
    CTivListboxCtrl* list = c.ListBox();
    c.Create(&frame);
    EXPECT_EQ(&c.Edit(), edit) << "a second Create makes nothing new";
    EXPECT_EQ(c.ListBox(), list);

    ASSERT_NE(list, nullptr);
    // The file dialog is left out on purpose, as it has no windows until it runs.
    std::vector<CTivCtrlBase*> attached { &c.Menu(), &c.Edit(), &c.Prompt(), list };
    for (int i = 0; i < c.ButtonCount(); ++i)
        attached.push_back(&c.Button(i));
    for (CTivCtrlBase* control : attached) {
        EXPECT_EQ(control->GetLocalWnd(), frame.m_hWnd);
        EXPECT_EQ(control->GetTaskWnd(), h.Shell().m_hWnd);
    }
    EXPECT_EQ(c.FileDialog().GetLocalWnd(), nullptr) << "the dialog gets its windows when it runs";

    ASSERT_EQ(c.ButtonCount(), 3);
    EXPECT_EQ(c.Button(0).GetLabel(), CString(u"開く"));
    EXPECT_EQ(c.Button(2).GetLabel(), CString(u"次へ"));
    EXPECT_EQ(c.Button(2).GetMask(), 0);

    const ReadingOptionControls options = c.ReadingOptions();
    EXPECT_EQ(options.edit, &c.Edit());
    EXPECT_EQ(options.menu, &c.Menu());
    EXPECT_EQ(options.prompt, &c.Prompt());
    EXPECT_EQ(options.fileDialog, &c.FileDialog());

    // With false for the list, ListBox stays null even after Create, so callers must be ready for
    // a null pointer.
    CFrameControls withoutList(1, false);
    withoutList.Create(nullptr);
    EXPECT_EQ(withoutList.ListBox(), nullptr);
}

class FolderChoiceTest : public FrameControlsTest {
protected:
    void TearDown() override
    {
        // Destroying a std::thread that is still joinable ends the whole process, so a test that
        // stops early is joined here.
        if (user.joinable()) user.join();
    }
    // The user at the dialog, once keys reach it.
    void User(std::vector<UINT> keys)
    {
        // ChooseFolder does not return until the dialog ends, so the keys have to come from a
        // second thread.
        user = std::thread([this, keys] {
            CTivFileDialog& dialog = app.Frame().controls.FileDialog();
            // Waits up to 5000 times 2 ms, about ten seconds, for the dialog to take keys. After
            // that the keys are sent anyway, so the wait itself cannot hang.
            for (int i = 0; i < 5000 && !dialog.IsRunning(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            for (UINT key : keys)
                h.Shell().SendBrailleKey(key);
        });
    }
    CString Choose(const CString& start)
    {
        CControlsFrame& frame = app.Frame();
        return ChooseFolder(frame.controls.FileDialog(), &frame, frame.m_hShellWnd, start);
    }

    std::thread user;
};

TEST_F(FolderChoiceTest, ChoosesAFolderOrNothing)
{
    CreateDirectoryW(u"\\flashdisk\\daisy", nullptr);
    CreateDirectoryW(u"\\flashdisk\\daisy\\books", nullptr);
    ASSERT_TRUE(ReplaceDeviceFile(u"\\flashdisk\\daisy\\note.txt", "x"));

    // The start folder holds one folder and one file, and Enter chooses the folder "books",
    // returned with a closing backslash.
    User({ Enter });
    EXPECT_EQ(Choose(u"\\flashdisk\\daisy\\"), CString(u"\\flashdisk\\daisy\\books\\"));
    // The thread must be joined before User assigns a new one, because assigning to a joinable
    // std::thread ends the process.
    user.join();
    EXPECT_EQ(app.Frame().GetModalKeyWnd(), nullptr) << "withdrawn when it ends";

    User({ Exit });
    EXPECT_TRUE(Choose(u"\\flashdisk\\daisy\\").IsEmpty());
}

} // namespace
