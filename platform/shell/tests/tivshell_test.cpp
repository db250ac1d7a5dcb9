/*
 * Drives StandInShell through ShellHarness and reads the results from its transcript and the
 * clock. The tests send raw WM_COPYDATA records as a program would, run script lines, and move a
 * virtual clock on with Advance, "wait" or "until", so timers fire without real waiting.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "tivdevice.h"
#include "tivharness.h"
#include "tivshellmsg.h"

namespace {

// Keeps the command line it was started with and opens no window, so it never registers with the
// shell.
class RecordingApp : public CWinApp {
public:
    CString cmdLine;
    BOOL InitInstance() override
    {
        cmdLine = m_lpCmdLine;
        return TRUE;
    }
};

} // namespace

TEST(StandInShell, CommandLineEndsWithShellHandle)
{
    tiv::ShellHarness h;
    RecordingApp app;
    // The blank in "a b.txt" shows that the argument is passed on unquoted and the id still comes
    // last.
    ASSERT_TRUE(h.Start(app, u"Test", u"\\flashdisk\\a b.txt"));
    CString expected;
    expected.Format(u"\\flashdisk\\a b.txt %d", static_cast<int>(HwndToId(h.Shell().m_hWnd)));
    EXPECT_EQ(app.cmdLine, expected);
}

TEST(StandInShell, RecordsBeepAndRunRequests)
{
    tiv::ShellHarness h;
    // The kind fills the last four bytes: 16388 + 4 = 16392.
    std::vector<char> beep(16392, 0);
    std::int32_t kind = 32;
    std::memcpy(beep.data() + 16388, &kind, 4);
    COPYDATASTRUCT cds { TIV_COPYDATA_BEEP, 16392, beep.data() };
    ::SendMessage(h.Shell().m_hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));

    // 16384 units are 32768 bytes, the smallest size that the shell takes as a run request; the
    // program starts at unit 8192.
    std::vector<char16_t> run(16384, 0);
    std::u16string arg = u"\\temp\\temp_web.url", prog = u"\\flashdisk\\program\\Pagewalk.exe";
    std::copy(arg.begin(), arg.end(), run.begin());
    std::copy(prog.begin(), prog.end(), run.begin() + 8192);
    std::u16string seenProgram;
    h.Shell().onRun = [&](const std::u16string& p, const std::u16string&) { seenProgram = p; };
    COPYDATASTRUCT runCds { TIV_COPYDATA_RUN, 32768, run.data() };
    ::SendMessage(h.Shell().m_hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&runCds));

    auto t = h.Transcript();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].kind, tiv::DeviceEvent::Beep);
    EXPECT_EQ(t[0].value, 32);
    EXPECT_EQ(t[1].kind, tiv::DeviceEvent::Run);
    EXPECT_EQ(t[1].text, prog);
    EXPECT_EQ(t[1].extra, arg);
    EXPECT_EQ(seenProgram, prog);
}

TEST(StandInShell, AdvanceFiresTimersAtTheirDueTimes)
{
    tiv::ShellHarness h;
    // Static, because a lambda that serves as a plain callback cannot capture; cleared in case the
    // test is repeated in one process.
    static std::vector<DWORD> ticks;
    ticks.clear();
    UINT_PTR id = SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR, DWORD now) { ticks.push_back(now); });
    DWORD start = GetTickCount();
    h.Advance(1600);
    // 1600 ms hold three periods of 500. Each callback gets its own due time, and the clock still
    // moves on the last 100 ms.
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], start + 500);
    EXPECT_EQ(ticks[2], start + 1500);
    EXPECT_EQ(GetTickCount(), start + 1600);
    KillTimer(nullptr, id);
}

TEST(StandInShell, ScriptLinesRunAsTheConsoleRunsThem)
{
    tiv::ShellHarness h;
    DWORD start = GetTickCount();
    EXPECT_TRUE(h.RunLine("  # a comment"));
    EXPECT_TRUE(h.RunLine("wait 1500"));
    EXPECT_EQ(GetTickCount(), start + 1500) << "on the virtual clock";
    EXPECT_FALSE(h.RunLine("1-2 no-such-key"));
    EXPECT_FALSE(h.RunLine("route twelve"));
    EXPECT_FALSE(h.RunScript("wait 10\nroute\nwait 5\n")) << "one bad line fails the script";
    // 1500 + 10 + 5 = 1515, so the refused lines take no time.
    EXPECT_EQ(GetTickCount(), start + 1515) << "the other lines still run";
}

TEST(StandInShell, UntilMovesTheClockOnUntilTheTextIsPrinted)
{
    tiv::ShellHarness h;
    UINT_PTR id = SetTimer(nullptr, 0, 700,
        [](HWND, UINT, UINT_PTR, DWORD) { tiv::RecordDeviceEvent({ tiv::DeviceEvent::Speech, u"再生中", u"", 0 }); });
    DWORD start = GetTickCount();
    EXPECT_TRUE(h.RunLine("until speech: 再生中"));
    EXPECT_GE(GetTickCount(), start + 700);
    // The upper bound shows that "until" stops soon after the match instead of using up its
    // minute.
    EXPECT_LT(GetTickCount(), start + 800);
    // With the timer gone, the next lines can match only what was already printed.
    KillTimer(nullptr, id);
    EXPECT_TRUE(h.RunLine("wait 10"));
    EXPECT_TRUE(h.RunLine("until 再生中")) << "a line printed since the last acting line counts";
    EXPECT_FALSE(h.RunLine("until 停止")) << "never printed: false after a minute";
}
