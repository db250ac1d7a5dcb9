// A loaded library's windows, posts, sends and window timers go through the program's
// platform: the program's loop dispatches them on the thread that made the window.
#include "tivclock.h"
#include "winfile.h"
#include "winmodule.h"
#include "winuser.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One recorded message. The defaulted comparison lets Saw match the message, its wParam and the
// handling thread together, so the right message on the wrong thread does not count.
struct Seen {
    UINT message;
    WPARAM wParam;
    DWORD thread;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> g_seen;

// Handed to the library as its Report callback and run from the probe's window procedure. The
// thread id is the one the library read itself, so a match with the program's id also shows that
// both number threads alike.
void OnProbeMessage(UINT message, WPARAM wParam, DWORD thread)
{
    g_seen.push_back({ message, wParam, thread });
}

LRESULT HostWindowProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message >= WM_USER) g_seen.push_back({ message, wParam, GetCurrentThreadId() });
    return 0;
}

using Report = void (*)(UINT, WPARAM, DWORD);

bool Saw(const Seen& expected)
{
    return std::find(g_seen.begin(), g_seen.end(), expected) != g_seen.end();
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message posted to a thread has no window, so DispatchMessageW has no procedure to call
        // for it. It is recorded here instead; the worker's WM_USER + 3 arrives this way.
        if (!msg.hwnd && msg.message >= WM_USER)
            g_seen.push_back({ msg.message, msg.wParam, GetCurrentThreadId() });
        DispatchMessageW(&msg);
    }
}

TEST(HostBridge, LibraryWindowsRunOnTheHostLoop)
{
    namespace fs = std::filesystem;
    fs::copy_file(TIV_BRIDGE_PROBE, ResolveDevicePath(u"\\flashdisk\\program") + "/libBridgeProbe.so",
        fs::copy_options::overwrite_existing);
    HMODULE probe = LoadLibraryW(u"BridgeProbe.dll");
    ASSERT_NE(probe, nullptr);
    auto start = reinterpret_cast<int (*)(HWND, Report)>(GetProcAddress(probe, "BridgeProbeStart"));
    auto runWorker = reinterpret_cast<int (*)()>(GetProcAddress(probe, "BridgeProbeRunWorker"));
    auto threadId = reinterpret_cast<DWORD (*)()>(GetProcAddress(probe, "BridgeProbeThreadId"));
    auto window = reinterpret_cast<HWND (*)()>(GetProcAddress(probe, "BridgeProbeWindow"));
    auto stop = reinterpret_cast<void (*)()>(GetProcAddress(probe, "BridgeProbeStop"));
    ASSERT_TRUE(start && runWorker && threadId && window && stop);

    // Set before start() creates the timer, so that its 100 ms pass on the clock the test moves by
    // hand.
    tiv::UseVirtualClock(1445383779);
    WNDCLASSW wc {};
    wc.lpfnWndProc = &HostWindowProc;
    wc.lpszClassName = u"BridgeHost";
    RegisterClassW(&wc);
    HWND host
        = CreateWindowExW(0, u"BridgeHost", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);

    const DWORD me = GetCurrentThreadId();
    ASSERT_EQ(start(host, &OnProbeMessage), 1);
    HWND hidden = window();
    EXPECT_EQ(threadId(), me) << "one numbering of threads";
    EXPECT_EQ(FindWindowW(nullptr, u"BridgeProbe"), hidden)
        << "the library's window is in the program's table";
    EXPECT_EQ(GetWindowThreadProcessId(hidden, nullptr), me);
    // The probe's procedure answers wParam + 1, so 66 comes back as 67.
    EXPECT_EQ(SendMessageW(hidden, WM_USER + 6, 66, 0), 67);

    // The worker's three posts only queue up, but its send of 44 blocks until this thread handles
    // it. The wait inside runWorker must let that send in, or it gives up after 10 s and returns
    // 0. This is why WM_USER + 4 is already recorded before Pump runs.
    ASSERT_EQ(runWorker(), 1) << "the worker's send was handled while the library waited";
    EXPECT_TRUE(Saw({ WM_USER + 4, 44, me }));
    Pump();
    EXPECT_TRUE(Saw({ WM_USER + 1, 11, me })) << "post to the library's window";
    EXPECT_TRUE(Saw({ WM_USER + 2, 22, me })) << "post to the program's window";
    EXPECT_TRUE(Saw({ WM_USER + 3, 33, me })) << "post to the program's thread";
    EXPECT_TRUE(Saw({ WM_USER + 5, 45, me })) << "the send's answer";

    // Moves the clock by exactly one period of timer 9, whose id arrives as the wParam of
    // WM_TIMER.
    tiv::AdvanceVirtualClock(100);
    Pump();
    EXPECT_TRUE(Saw({ WM_TIMER, 9, me })) << "the library's window timer";

    // Deletes the library's window object. The handle must then be dead for the program too, so a
    // post to it is refused.
    stop();
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_FALSE(PostMessageW(hidden, WM_USER + 7, 0, 0));
    DestroyWindow(host);
    tiv::UseRealClock();
    // The probe stays loaded: its worker thread may still be winding down in its code.
}

} // namespace
