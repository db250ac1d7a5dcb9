/*
 * Tests window messages, event and thread handles, timers and the clock behind them. A Recorder
 * window notes what reaches it: a message sent on the same thread arrives at once, a posted one or
 * a due timer only after PumpKernelMessages has drained the queue. Timer tests move a virtual
 * clock by hand instead of waiting. That clock is shared state, so they return to the real one at
 * their end, which the tick count test relies on.
 */
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "afxwin.h"
#include "tivclock.h"

namespace {

// Notes each message before handling it, so the order in seen is the order of arrival. WM_USER + 1
// answers twice its first parameter, which lets a sender see that the reply came from this
// procedure; the rest goes to CWnd.
struct Recorder : CWnd {
    std::vector<UINT> seen;
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
    {
        seen.push_back(message);
        if (message == WM_USER + 1) return static_cast<LRESULT>(w * 2);
        return CWnd::WindowProc(message, w, l);
    }
};

// Empties the calling thread's queue without blocking. The null window filter also lets through
// messages that belong to no window, such as those of a timer set without one.
void PumpKernelMessages()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

// Lives on the stack of the test that starts the thread, so that test has to wait for the thread
// before it reads result or returns.
struct Worker {
    HWND target;
    LRESULT result = 0;
};

DWORD SendFromWorker(LPVOID p)
{
    auto* w = static_cast<Worker*>(p);
    // The call returns only after the owner's thread has handled the message, so result is set
    // before the thread ends.
    w->result = SendMessage(w->target, WM_USER + 1, 21, 0);
    return 7;
}

} // namespace

TEST(Kernel, UnknownWindowIsHarmlessTarget)
{
    HWND bogus = HwndFromId(-1);
    EXPECT_FALSE(PostMessage(bogus, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(bogus, WM_USER, 0, 0), 0);
    EXPECT_EQ(SendMessage(nullptr, WM_USER, 0, 0), 0);
    EXPECT_FALSE(IsWindow(bogus));
}

TEST(Kernel, RegisteredMessagesAreStablePerName)
{
    UINT a = RegisterWindowMessage(u"WinInetEndThread");
    // Windows hands out registered messages from 0xC000 up, clear of the WM_USER and WM_APP
    // ranges.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(a, RegisterWindowMessage(u"WinInetEndThread"));
    EXPECT_NE(a, RegisterWindowMessage(u"WinInetFileName"));
}

TEST(Kernel, PostQueuesAndSendCallsDirectlyOnSameThread)
{
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, u"T", u"", 0, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(w.SendMessage(WM_USER + 1, 5, 0), 10);
    w.PostMessage(WM_USER + 2);
    // The last message is still the sent one, which shows that posting has only queued the other.
    EXPECT_EQ(w.seen.back(), WM_USER + 1u);
    PumpKernelMessages();
    EXPECT_EQ(w.seen.back(), WM_USER + 2u);
}

// The owner waits for the worker while the worker sends to the owner: the
// owner's wait must handle the sent message or both would block forever.
TEST(Kernel, CrossThreadSendWhileOwnerWaitsForWorker)
{
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, u"T", u"", 0, 0, 0, 0, 0, nullptr, nullptr));
    Worker job { w.m_hWnd };
    HANDLE t = CreateThread(nullptr, 0, SendFromWorker, &job, 0, nullptr);
    ASSERT_NE(t, nullptr);
    // The limit turns a deadlock into a failure after five seconds instead of a hanging test run.
    ASSERT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(job.result, 42);
    EXPECT_TRUE(CloseKernelHandle(t));
}

TEST(Kernel, EventsManualAndAutoReset)
{
    HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    // A successful wait consumes the automatic event, so the next wait times out. The manual event
    // above stays set through repeated waits.
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    HANDLE both[] = { automatic, manual };
    // The automatic event has been used up, so the wait is met by index 1 and the result carries
    // that index.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    CloseKernelHandle(manual);
    CloseKernelHandle(automatic);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
}

namespace {
// Global because a timer callback gets no pointer to the caller's data. The test clears it before
// use.
std::vector<DWORD> g_fired;
void CountTick(HWND, UINT, UINT_PTR, DWORD now)
{
    g_fired.push_back(now);
}
} // namespace

TEST(Kernel, TimersFollowTheVirtualClock)
{
    tiv::UseVirtualClock(1767225600); // 2026-01-01 09:00 in Tokyo
    g_fired.clear();
    DWORD start = GetTickCount();
    UINT_PTR id = SetTimer(nullptr, 0, 20, CountTick);
    ASSERT_NE(id, 0u);
    PumpKernelMessages();
    EXPECT_TRUE(g_fired.empty());
    // Pumping after every step collects each tick separately, so five steps of 20 ms give the
    // times start + 20 to start + 100.
    for (int i = 0; i < 5; ++i) {
        tiv::AdvanceVirtualClock(20);
        PumpKernelMessages();
    }
    ASSERT_EQ(g_fired.size(), 5u);
    EXPECT_EQ(g_fired.front(), start + 20);
    EXPECT_EQ(g_fired.back(), start + 100);
    KillTimer(nullptr, id);
    // The 100 ms would be five more periods, so an unchanged count shows that the timer is really
    // gone.
    tiv::AdvanceVirtualClock(100);
    PumpKernelMessages();
    EXPECT_EQ(g_fired.size(), 5u);

    SYSTEMTIME st;
    GetLocalTime(&st);
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wHour, 9);
    tiv::UseRealClock();
}

TEST(Kernel, SleepMovesTheVirtualClockOnlyOnItsDriver)
{
    tiv::UseVirtualClock(1767225600);
    const std::uint64_t start = tiv::ClockNowMs();
    const auto realStart = std::chrono::steady_clock::now();
    Sleep(25000);
    // The sleeping thread drives the clock, so Sleep moves it by 25 seconds and returns in little
    // real time.
    EXPECT_EQ(tiv::ClockNowMs(), start + 25000);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(5));

    std::thread other([] { Sleep(20); });
    other.join();
    EXPECT_EQ(tiv::ClockNowMs(), start + 25000) << "another thread's sleep is real time";
    tiv::UseRealClock();
}

TEST(Kernel, TickCountIsTheHostsTimeSinceBoot)
{
    ASSERT_FALSE(tiv::IsVirtualClock());
    const auto sinceBoot = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    const DWORD tick = GetTickCount();
    // Both values are cut to 32 bits and subtracted unsigned, so the difference survives the wrap
    // after about 49.7 days: tick 4 less 4294967290 gives 10. The tick is read second, so it is
    // not expected to be behind.
    EXPECT_LT(static_cast<DWORD>(tick - static_cast<DWORD>(sinceBoot.count())), 1000u) << tick;
}

TEST(Kernel, WindowTimerArrivesAsWmTimer)
{
    tiv::UseVirtualClock(1767225600);
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, u"T", u"", 0, 0, 0, 0, 0, nullptr, nullptr));
    w.SetTimer(3, 1000);
    // One millisecond short of the period, so no tick may arrive yet.
    tiv::AdvanceVirtualClock(999);
    PumpKernelMessages();
    EXPECT_EQ(std::count(w.seen.begin(), w.seen.end(), WM_TIMER), 0);
    tiv::AdvanceVirtualClock(1);
    PumpKernelMessages();
    EXPECT_EQ(std::count(w.seen.begin(), w.seen.end(), WM_TIMER), 1);
    w.DestroyWindow();
    // Five more periods pass after the window is destroyed. The pump must get through them without
    // a window to deliver to.
    tiv::AdvanceVirtualClock(5000);
    PumpKernelMessages();
    tiv::UseRealClock();
}

TEST(Kernel, AfxBeginThreadRunsAndDeletesItself)
{
    static std::atomic<int> ran { 0 };
    static int value = 5;
    CWinThread* t = AfxBeginThread(
        [](LPVOID p) -> UINT {
            ran = *static_cast<int*>(p);
            return 0;
        },
        &value, 3, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    // Must be set while the thread is still suspended. Once running, it could end and delete its
    // object before m_hThread is read below. With the flag off, the test owns the object and
    // deletes it after the wait.
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(ran, 5);
    delete t;
}

TEST(Kernel, EndedThreadsWindowsAreGoneOnceItsHandleIsSignalled)
{
    // Static so that the thread function can reach it without a capture, which would stop the
    // lambda from converting to a function pointer.
    static HWND made = nullptr;
    WNDCLASS wc {};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"KernelTestWorkerWindow";
    RegisterClass(&wc);
    // Cleaning up the windows and signalling the handle could race, so one lucky round would prove
    // little.
    for (int round = 0; round < 20; ++round) {
        HANDLE thread = CreateThread(
            nullptr, 0,
            [](LPVOID) -> DWORD {
                made = CreateWindowEx(
                    0, u"KernelTestWorkerWindow", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
                return 0;
            },
            nullptr, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(IsWindow(made)) << round;
        EXPECT_FALSE(PostMessage(made, WM_USER, 0, 0));
        CloseHandle(thread);
    }
}

// Uses the kernel in its destructor, which runs after the thread's own state has ended
// (thread-locals go in the reverse order of their first use).
struct LateKernelUse {
    DWORD* tid = nullptr;
    BOOL* posted = nullptr;
    BOOL* peeked = nullptr;
    ~LateKernelUse()
    {
        // A thread that used the object without setting its pointers has nothing to report to.
        if (!tid) return;
        *tid = GetCurrentThreadId();
        *posted = PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
        MSG msg;
        *peeked = PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    }
};
thread_local LateKernelUse t_lateKernelUse;

TEST(Kernel, AThreadsLateCleanUpFindsItsQueueEndedAndLeavesNoneBehind)
{
    DWORD early = 0, late = 0;
    // Both start as TRUE, so the FALSE expected below can come only from the destructor's calls.
    BOOL posted = TRUE, peeked = TRUE;
    std::thread([&] {
        t_lateKernelUse.tid = &late; // first use: destroyed after the thread's state
        t_lateKernelUse.posted = &posted;
        t_lateKernelUse.peeked = &peeked;
        early = GetCurrentThreadId();
        EXPECT_TRUE(PostThreadMessage(early, WM_USER, 0, 0));
    }).join();
    // join returns after the thread's thread-local destructors have run, so the values they wrote
    // are final here.
    EXPECT_EQ(late, early) << "the id holds to the thread's end";
    EXPECT_FALSE(posted);
    EXPECT_FALSE(peeked);
    EXPECT_FALSE(PostThreadMessage(early, WM_USER, 0, 0)) << "no queue is left for an ended thread";
}
