/*
 * Checks the WM_COPYDATA blocks that carry launch and beep requests. CaptureWnd takes the place of
 * the receiving window and keeps the raw block, so sizes and offsets can be compared; one beep
 * test goes through the shell harness and reads its transcript instead. Offsets into a block are
 * in bytes, while field lengths are in 16-bit units.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ShellRequests.h"
#include "TivWinApp.h"
#include "tivharness.h"
#include "tivshellmsg.h"

namespace {

// Keeps the last request block sent to it.
class CaptureWnd : public CWnd {
public:
    ULONG_PTR dwData = 0;
    std::vector<char> block;
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
    {
        if (message == WM_COPYDATA) {
            auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
            dwData = cds->dwData;
            // The data belongs to the sender and is valid only while the message is handled, so it
            // is copied.
            block.assign(static_cast<char*>(cds->lpData), static_cast<char*>(cds->lpData) + cds->cbData);
            return 1;
        }
        return CWnd::WindowProc(message, w, l);
    }
    std::u16string Field(std::size_t offset) const
    {
        auto* p = reinterpret_cast<const char16_t*>(block.data() + offset);
        return tiv::FieldText(p, 8192);
    }
};

} // namespace

TEST(ShellRequests, LaunchBlockCutsFieldsToFit)
{
    CaptureWnd shell;
    ASSERT_TRUE(shell.CreateEx(0, u"S", u"", 0, 0, 0, 0, 0, nullptr, nullptr));
    struct Row {
        int argLength;
        int keptArg;
    } rows[] = { { 0, 0 }, { 10, 10 }, { 8191, 8191 }, { 8192, 8191 }, { 20000, 8191 } };
    for (const auto& r : rows) {
        CString arg(u'a', r.argLength);
        SendLaunchRequest(shell.m_hWnd, nullptr, arg, u"\\flashdisk\\program\\Pagewalk.exe");
        ASSERT_EQ(shell.dwData, TIV_COPYDATA_RUN);
        // Two fields of 8192 units at two bytes each make 32768, and the second field starts at
        // 16384. An argument of 8192 units is cut to 8191 to leave room for the terminator.
        ASSERT_EQ(shell.block.size(), 32768u);
        EXPECT_EQ(static_cast<int>(shell.Field(0).size()), r.keptArg);
        // The last unit of each field is always the terminator.
        EXPECT_EQ(shell.block[16382], 0);
        EXPECT_EQ(shell.block[16383], 0);
        EXPECT_EQ(shell.Field(16384), u"\\flashdisk\\program\\Pagewalk.exe");
    }
}

TEST(ShellRequests, LaunchWithoutShellGoesNowhere)
{
    // Nothing is compared: the test passes if both calls return.
    SendLaunchRequest(nullptr, nullptr, u"x", u"y");
    SendLaunchRequest(HwndFromId(-1), nullptr, u"x", u"y");
}

TEST(ShellRequests, BeepCarriesTextAndKind)
{
    tiv::ShellHarness h;
    CTivWinApp app;
    app.SetStartup(u"Beeper", u"");
    CString line;
    // The startup line gives the program the shell's window as a decimal number, and the beeps
    // below are sent there.
    line.Format(u"%d", static_cast<int>(HwndToId(h.Shell().m_hWnd)));
    app.SetStartup(u"Beeper", line);
    app.InitInstance();
    EXPECT_TRUE(SendNullMessageBeep(kNullMessageBeep));
    EXPECT_TRUE(SendNullMessageBeep(7));
    auto t = h.Transcript();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].kind, tiv::DeviceEvent::Beep);
    EXPECT_EQ(t[0].value, 32);
    EXPECT_EQ(t[1].value, 7);
}

TEST(ShellRequests, TaskProgramBeepsToItsOwnWindow)
{
    CaptureWnd own;
    ASSERT_TRUE(own.CreateEx(0, u"S", u"", 0, 0, 0, 0, 0, nullptr, nullptr));
    CTivWinApp app;
    // The -1 stands where the shell's window would be, so the beep has to go to the main window
    // set below.
    app.SetStartup(u"TivTask", u"-1 0");
    app.InitInstance();
    app.m_pMainWnd = &own;
    SendNullMessageBeep(32);
    ASSERT_EQ(own.dwData, TIV_COPYDATA_BEEP);
    // The text takes 16384 bytes and the kind is the last four, at 16388: 16384 + 4 + 4 = 16392.
    ASSERT_EQ(own.block.size(), 16392u);
    EXPECT_EQ(tiv::FieldText(reinterpret_cast<const char16_t*>(own.block.data()), 8192), kShellBeepText);
    std::int32_t kind;
    std::memcpy(&kind, own.block.data() + 16388, 4);
    EXPECT_EQ(kind, 32);
    app.m_pMainWnd = nullptr;
}
