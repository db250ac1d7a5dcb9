#include "TivWinApp.h"

#include <cstdint>

namespace {

bool IsBlankOrControl(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

} // namespace

long WideStrToLong(const char16_t* text)
{
    if (!text) return 0;
    const char16_t* p = text;
    while (IsBlankOrControl(*p))
        ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
    // The device's long is 32 bits: out-of-range values clamp as strtol's do there.
    constexpr long long kMax = INT32_MAX, kMin = INT32_MIN;
    long long value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        if (value > kMax + 1) value = kMax + 1;
    }
    if (negative) value = -value;
    if (value > kMax) value = kMax;
    if (value < kMin) value = kMin;
    return static_cast<long>(value);
}

AppCommandLine SplitCommandLine(const CString& commandLine)
{
    AppCommandLine result;
    const CString& s = commandLine;
    int p = s.ReverseFind(u' ');
    CString before = p > 0 ? s.Left(p) : CString();
    result.leadingNumber = static_cast<int>(WideStrToLong(before));
    if (result.leadingNumber == -1) return result;
    CString token = p >= 0 ? s.Mid(p + 1) : s;
    CString argument = p >= 0 ? s.Left(p) : CString();
    argument.TrimRight(u" \t\r\n");
    // A window handle is a 32-bit value on the device.
    result.shellWnd = HwndFromId(static_cast<std::int32_t>(WideStrToLong(token)));
    result.argument = argument;
    return result;
}

CTivWinApp::CTivWinApp()
    : CWinApp(nullptr)
{
}

BOOL CTivWinApp::InitInstance()
{
    AppCommandLine line = SplitCommandLine(CString(m_lpCmdLine ? m_lpCmdLine : u""));
    m_strArgument = line.argument;
    m_hShellWnd = line.shellWnd;
    m_nLeadingNumber = line.leadingNumber;
    return TRUE;
}

int CTivWinApp::ExitInstance()
{
    return CWinApp::ExitInstance();
}

BOOL CTivWinApp::StartMainFrame(CFrameWnd* frame)
{
    SetRegistryKey(u"Local AppWizard-Generated Applications");
    m_pMainWnd = frame;
    if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        // A frame whose creation failed never gets a window to destroy it: the program
        // ends at once instead of running on with no window.
        m_pMainWnd = nullptr;
        delete frame;
        PostQuitMessage(0);
    }
    return TRUE;
}

CTivWinApp* TivGetApp()
{
    return dynamic_cast<CTivWinApp*>(AfxGetApp());
}
