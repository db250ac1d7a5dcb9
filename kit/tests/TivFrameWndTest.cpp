/*
 * Runs small programs built on CTivFrameWnd and checks which window gets each key. Keys enter
 * through the shell harness and reach the frame, which hands them to the modal receiver, else to
 * the secondary one, else to its own handler; KeySink and CTestFrame record what arrives.
 * Receivers are set by sending the frame a CWnd pointer and withdrawn by a matching clear message.
 * The last test covers a frame that cannot be created.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Announce.h"
#include "TivFrameWnd.h"
#include "TivWinApp.h"
#include "tivharness.h"
#include "tivshellmsg.h"

namespace {

struct Received {
    UINT message;
    WPARAM w;
    LPARAM l;
};

// A window that records the key messages it is handed.
class KeySink : public CWnd {
public:
    std::vector<Received> got;
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
    {
        // Messages from 3000 to 3999 are recorded and go no further; the rest must reach CWnd, or
        // the window could not be created and destroyed properly.
        if (message >= 3000 && message < 4000) {
            got.push_back({ message, w, l });
            return 0;
        }
        return CWnd::WindowProc(message, w, l);
    }
    // A receiver needs a real window, since the frame refuses a pointer that is not a live one.
    bool Make() { return CreateEx(0, u"Sink", u"", 0, 0, 0, 0, 0, nullptr, nullptr); }
};

// A small main frame: records its keys and announces them.
class CTestFrame : public CTivFrameWnd, public CAnnouncer {
public:
    std::vector<Received> keys;
    void Announce(const CString& text, int, int, BOOL) override
    {
        // Speech goes into the device transcript, where a test finds it again through the harness.
        tiv::RecordDeviceEvent({ tiv::DeviceEvent::Speech, text.str(), u"", 0 });
    }
    void AnnounceBrailleOnly(const CString& text, int position, int) override
    {
        tiv::RecordDeviceEvent({ tiv::DeviceEvent::Braille, text.str(), u"", position });
    }
    LRESULT OnKey(WPARAM w, LPARAM l)
    {
        keys.push_back({ WM_TIV_KEY_FRAME, w, l });
        CString text;
        text.Format(u"key %d", static_cast<int>(w));
        Announce(text, -1, -1, FALSE);
        return 0;
    }
    LRESULT OnCursor(WPARAM w, LPARAM l)
    {
        keys.push_back({ WM_TIV_CURSOR_FRAME, w, l });
        return 0;
    }
    LRESULT OnSubEnded(WPARAM w, LPARAM l)
    {
        keys.push_back({ WM_TIV_SUB_ENDED, w, l });
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CTivFrameWnd)
ON_MESSAGE(WM_TIV_KEY_FRAME, OnKey)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursor)
ON_MESSAGE(WM_TIV_SUB_ENDED, OnSubEnded)
END_MESSAGE_MAP()

class CTestApp : public CTivWinApp {
public:
    BOOL InitInstance() override
    {
        CTivWinApp::InitInstance();
        SetRegistryKey(u"Local AppWizard-Generated Applications");
        auto* frame = new CTestFrame;
        m_pMainWnd = frame;
        frame->LoadFrame(128);
        return TRUE;
    }
    // The cast holds because InitInstance puts nothing but a CTestFrame into m_pMainWnd.
    CTestFrame* Frame() { return static_cast<CTestFrame*>(m_pMainWnd); }
};

} // namespace

TEST(TivFrameWnd, RegistersAndRoutesKeysUnderTheShell)
{
    CTestApp app;
    tiv::ShellHarness h;
    ASSERT_TRUE(h.Start(app, u"TestProgram"));
    CTestFrame* frame = app.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(h.Shell().RegisteredFrame(), frame->m_hWnd);
    EXPECT_EQ(frame->m_hShellWnd, h.Shell().m_hWnd);

    ASSERT_TRUE(h.Keys("1-2-4 sp+1-4"));
    h.Route(12);
    ASSERT_EQ(frame->keys.size(), 3u);
    // The shared dots 1 and 4 give the bits 8 and 32, dot 2 adds 4 and the space bar 16. The two
    // chords are therefore 44 and 56, and the first is announced as key 44.
    EXPECT_EQ(frame->keys[0].w, 8u | 4u | 32u);
    EXPECT_EQ(frame->keys[1].w, 16u | 8u | 32u);
    EXPECT_EQ(frame->keys[2].message, WM_TIV_CURSOR_FRAME);
    EXPECT_EQ(frame->keys[2].w, 12u);
    auto spoken = h.Texts(tiv::DeviceEvent::Speech);
    // Three messages arrived but only two texts: OnCursor records without announcing.
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], u"key 44");

    h.Close();
    EXPECT_EQ(h.Shell().RegisteredFrame(), nullptr);
}

TEST(TivFrameWnd, ModalAndSecondaryReceiversTakePrecedence)
{
    CTestApp app;
    tiv::ShellHarness h;
    ASSERT_TRUE(h.Start(app, u"TestProgram"));
    CTestFrame* frame = app.Frame();
    KeySink modal, sub;
    ASSERT_TRUE(modal.Make());
    ASSERT_TRUE(sub.Make());

    // The steps build on each other. Withdrawing the secondary receiver while the modal one is set
    // changes nothing for the keys, and only the last step brings them back to the frame.
    struct Step {
        const char* action;
        UINT expectModal, expectSub, expectFrame; // message each window should get, 0 for none
    } steps[] = {
        { "sub", 0, WM_TIV_KEY_SUB, 0 },
        { "modal", WM_TIV_KEY_MODAL, 0, 0 },
        { "clear-sub", WM_TIV_KEY_MODAL, 0, 0 },
        { "clear-modal", 0, 0, WM_TIV_KEY_FRAME },
    };
    for (const auto& s : steps) {
        std::string a = s.action;
        if (a == "sub") frame->SendMessage(WM_TIV_SET_SUB, reinterpret_cast<WPARAM>(&sub), 0);
        if (a == "modal") frame->SendMessage(WM_TIV_SET_MODAL, reinterpret_cast<WPARAM>(&modal), 0);
        if (a == "clear-sub") frame->SendMessage(WM_TIV_CLEAR_SUB, 0, 77);
        if (a == "clear-modal") frame->SendMessage(WM_TIV_CLEAR_MODAL, 12345, 0); // any sender clears it
        // Clearing the secondary receiver also sends notices to the modal receiver and the frame.
        // They are delivered first and then wiped, so that only the key counts below.
        h.Pump();
        modal.got.clear();
        sub.got.clear();
        frame->keys.clear();
        ASSERT_TRUE(h.Keys("1"));
        // An empty list gives 0, the value the table uses for no message.
        auto last = [](const std::vector<Received>& v) { return v.empty() ? 0u : v.back().message; };
        EXPECT_EQ(last(modal.got), s.expectModal) << a;
        EXPECT_EQ(last(sub.got), s.expectSub) << a;
        EXPECT_EQ(frame->keys.empty() ? 0u : frame->keys.back().message, s.expectFrame) << a;
    }

    // Cursor keys never go to the secondary receiver.
    frame->SendMessage(WM_TIV_SET_SUB, reinterpret_cast<WPARAM>(&sub), 0);
    sub.got.clear();
    frame->keys.clear();
    h.Route(3);
    EXPECT_TRUE(sub.got.empty());
    ASSERT_EQ(frame->keys.size(), 1u);
    EXPECT_EQ(frame->keys[0].message, WM_TIV_CURSOR_FRAME);

    // A pointer that is not a live window is not taken as a receiver.
    frame->SendMessage(WM_TIV_SET_MODAL, 0xDEAD0, 0);
    EXPECT_EQ(frame->GetModalKeyWnd(), nullptr);
}

TEST(TivFrameWnd, ClearingSecondaryReceiverTellsModalAndKeyWindow)
{
    CTestApp app;
    tiv::ShellHarness h;
    ASSERT_TRUE(h.Start(app, u"TestProgram"));
    CTestFrame* frame = app.Frame();
    KeySink modal, sub;
    ASSERT_TRUE(modal.Make());
    ASSERT_TRUE(sub.Make());
    frame->SendMessage(WM_TIV_SET_SUB, reinterpret_cast<WPARAM>(&sub), 0);
    frame->SendMessage(WM_TIV_SET_MODAL, reinterpret_cast<WPARAM>(&modal), 0);
    frame->SendMessage(WM_TIV_CLEAR_SUB, 0, 55);
    h.Pump();
    // The modal receiver and the frame are each told once, and the 55 passed as the second
    // parameter of the clear message arrives as the first parameter of the notice.
    ASSERT_EQ(modal.got.size(), 1u);
    EXPECT_EQ(modal.got[0].message, WM_TIV_SUB_ENDED);
    EXPECT_EQ(modal.got[0].w, 55u);
    ASSERT_EQ(frame->keys.size(), 1u);
    EXPECT_EQ(frame->keys[0].message, WM_TIV_SUB_ENDED);
    EXPECT_EQ(frame->keys[0].w, 55u);
}

TEST(TivFrameWnd, RunsWithoutAShell)
{
    CTestApp app;
    tiv::ShellHarness h;
    // A shell window of -1 means there is none, so the frame keeps a null handle and registers
    // nowhere.
    app.SetStartup(u"TestProgram", u"-1 0");
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.Frame(), nullptr);
    EXPECT_EQ(app.Frame()->m_hShellWnd, nullptr);
    EXPECT_EQ(h.Shell().RegisteredFrame(), nullptr);
    app.Frame()->DestroyWindow();
    h.Pump();
}

TEST(TivFrameWnd, ReceiverDestroyedWithoutWithdrawingIsDropped)
{
    CTestApp app;
    tiv::ShellHarness h;
    ASSERT_TRUE(h.Start(app, u"TestProgram"));
    CTestFrame* frame = app.Frame();
    // Held by pointer so that they can be destroyed while the frame still has them as receivers.
    auto modal = std::make_unique<KeySink>();
    auto sub = std::make_unique<KeySink>();
    ASSERT_TRUE(modal->Make());
    ASSERT_TRUE(sub->Make());
    frame->SendMessage(WM_TIV_SET_MODAL, reinterpret_cast<WPARAM>(modal.get()), 0);
    frame->SendMessage(WM_TIV_SET_SUB, reinterpret_cast<WPARAM>(sub.get()), 0);
    modal.reset();
    sub.reset();
    // Neither destroyed receiver may be touched now: the key and the cursor message both fall back
    // to the frame.
    ASSERT_TRUE(h.Keys("1"));
    h.Route(4);
    ASSERT_EQ(frame->keys.size(), 2u);
    EXPECT_EQ(frame->keys[0].message, WM_TIV_KEY_FRAME);
    EXPECT_EQ(frame->keys[1].message, WM_TIV_CURSOR_FRAME);
    EXPECT_EQ(frame->GetModalKeyWnd(), nullptr);
}

namespace {

// A frame whose own creation fails, as a program's does when the base's fails.
class CFailingFrame : public CTivFrameWnd {
public:
    // Counts the living frames, which shows whether a frame that failed was also deleted.
    static inline int alive = 0;
    CFailingFrame() { ++alive; }
    ~CFailingFrame() override { --alive; }
    // Returning -1 from the WM_CREATE handler makes the creation of the window fail.
    int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFailingFrame, CTivFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CFailingApp : public CTivWinApp {
public:
    BOOL InitInstance() override
    {
        CTivWinApp::InitInstance();
        return StartMainFrame(new CFailingFrame);
    }
};

} // namespace

TEST(TivFrameWnd, FrameThatFailsToCreateEndsTheProgram)
{
    CFailingApp app;
    tiv::ShellHarness h;
    app.SetStartup(u"TestProgram", u"-1 0");
    // The failure is not reported through the return value. The program ends by the quit message
    // looked for below, with the frame deleted and no pointer to it left behind.
    EXPECT_TRUE(app.InitInstance());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(CFailingFrame::alive, 0);
    bool quit = false;
    MSG msg;
    // PeekMessage returns at once on an empty queue, so a missing WM_QUIT fails the test instead
    // of hanging it.
    while (!quit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        quit = msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
}
