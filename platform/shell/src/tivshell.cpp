/*
 * Plays the shell's side of the message exchange with a program. StartProgram passes the id of the
 * shell's window on the command line, and the program answers with WM_TIV_REGISTER. Keys and text
 * then go to that registered window through SendMessage, and its beep and run requests come back
 * as WM_COPYDATA, which WindowProc records as device events.
 */
#include "tivshell.h"

#include <cstddef>
#include <cstring>

#include "tivdevice.h"
#include "tivshellmsg.h"
#include "tlhelp32.h"

namespace tiv {

// Stops at the first null or after units, so a field filled to its end needs no terminator.
std::u16string FieldText(const char16_t* field, std::size_t units)
{
    std::size_t n = 0;
    while (n < units && field[n])
        ++n;
    return std::u16string(field, n);
}

StandInShell::StandInShell()
    : m_process(StartStandInProcess(kTaskProgram))
{
    CreateEx(0, u"TivShell", u"TivShell", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
    SetWindowProcess(m_hWnd, m_process);
}

StandInShell::~StandInShell()
{
    // The window goes first, while the process it was assigned to still exists.
    DestroyWindow();
    EndStandInProcess(m_process);
}

bool StandInShell::StartProgram(CWinApp& app, const std::u16string& program, const std::u16string& argument)
{
    CString commandLine;
    // The id stands last, after a blank, so that an argument with blanks of its own can still be
    // told from it.
    commandLine.Format(u"%s %d", argument.c_str(), static_cast<int>(HwndToId(m_hWnd)));
    app.SetStartup(CString(program), commandLine);
    SetModuleFileName(u"\\flashdisk\\program\\" + program + u".exe");
    return app.InitInstance() != FALSE;
}

void StandInShell::SendBrailleKey(unsigned code)
{
    ::SendMessage(m_registered, WM_TIV_SHELL_BRAILLEKEY, code, 0);
}

void StandInShell::SendCursorKey(unsigned cell)
{
    ::SendMessage(m_registered, WM_TIV_SHELL_CURSORKEY, cell, 0);
}

std::size_t StandInShell::SendJapaneseText(const std::u16string& text)
{
    JPNDATA data {};
    // The returned count tells the caller whether the text was cut.
    std::size_t n = std::min<std::size_t>(text.size(), kJapaneseTextMax);
    // Never half a surrogate pair.
    if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;
    data.dwSize = sizeof data;
    data.dwLength = static_cast<DWORD>(n);
    data.dwInput = 1;
    std::memcpy(data.szText, text.data(), n * sizeof(char16_t));
    // The record can live on the stack because SendMessage returns only after the receiver has
    // handled it.
    COPYDATASTRUCT cds { TIV_COPYDATA_JPNTEXT, sizeof data, &data };
    ::SendMessage(
        m_registered, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&cds));
    return n;
}

LRESULT StandInShell::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIV_REGISTER:
        m_registered = reinterpret_cast<HWND>(wParam);
        return 0;
    case WM_TIV_UNREGISTER:
        // An unregister from a window that another has since replaced leaves the newer one
        // registered.
        if (m_registered == reinterpret_cast<HWND>(wParam)) m_registered = nullptr;
        return 0;
    case WM_COPYDATA: {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!cds || !cds->lpData) return 0;
        // The size is checked before the read, and memcpy asks no alignment of the sender's
        // buffer.
        if (cds->dwData == TIV_COPYDATA_BEEP && cds->cbData >= sizeof(ShellBeepRequest)) {
            std::int32_t kind;
            std::memcpy(
                &kind, static_cast<const char*>(cds->lpData) + offsetof(ShellBeepRequest, kind), sizeof kind);
            RecordDeviceEvent({ DeviceEvent::Beep, u"", u"", kind });
            return 1;
        }
        // Two fields of 8192 two-byte units make 32768 bytes: the argument first, then the
        // program.
        if (cds->dwData == TIV_COPYDATA_RUN && cds->cbData >= 32768) {
            auto* units = static_cast<const char16_t*>(cds->lpData);
            std::u16string argument = FieldText(units, 8192);
            std::u16string program = FieldText(units + 8192, 8192);
            RecordDeviceEvent({ DeviceEvent::Run, program, argument, 0 });
            if (onRun) onRun(program, argument);
            return 1;
        }
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

} // namespace tiv
