// Application base of every program: the command line handed over by the shell.
#pragma once

#include "afxwin.h"

// The command line "<argument> <shell handle>": only the last blank splits.
struct AppCommandLine {
    CString argument;
    HWND shellWnd = nullptr;
    int leadingNumber = 0;
};
AppCommandLine SplitCommandLine(const CString& commandLine);

// Decimal conversion like the C library's strtol on UTF-16 text: leading white
// space and a sign allowed, 0 when there are no digits, clamped on overflow.
long WideStrToLong(const char16_t* text);

class CTivWinApp : public CWinApp {
public:
    CTivWinApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
    // The rest of every program's start: the registry key "Local AppWizard-Generated
    // Applications", then the frame as the main window, loaded from frame resource 128
    // with WS_OVERLAPPEDWINDOW and FWS_ADDTOTITLE. Returns TRUE.
    BOOL StartMainFrame(CFrameWnd* frame);

    CString m_strArgument;
    HWND m_hShellWnd = nullptr;
    int m_nLeadingNumber = 0;
};

// The running program's application base, or null.
CTivWinApp* TivGetApp();
