// The stand-in device shell: a shell window in the program's process that
// starts a program, takes its registration, sends it keys and answers its
// beep and run-program requests. Everything it sees goes to the transcript.
#pragma once

#include <functional>
#include <string>

#include "afxwin.h"
#include "tivshellmsg.h"

namespace tiv {

// The shell is the device's task program: the process "tivtask.exe" (tlhelp32.h), which
// owns the shell window.
class StandInShell : public CWnd {
public:
    static constexpr const char16_t* kTaskProgram = u"tivtask.exe";

    StandInShell();
    ~StandInShell() override;

    // Module path "\flashdisk\program\<program>.exe", command line
    // "<argument> <shell handle>", then the application's InitInstance.
    bool StartProgram(CWinApp& app, const std::u16string& program, const std::u16string& argument);

    HWND RegisteredFrame() const { return m_registered; }
    DWORD ProcessId() const { return m_process; }
    void SendBrailleKey(unsigned code);
    void SendCursorKey(unsigned cell);
    // Japanese text input (WM_COPYDATA dwData 9, mode 1). The record holds kJapaneseTextMax
    // UTF-16 units; a longer text is cut. Returns the units sent.
    static constexpr std::size_t kJapaneseTextMax = JPNDATA_TEXT_MAX - 1;
    std::size_t SendJapaneseText(const std::u16string& text);

    // Called for a run-program request after it is recorded.
    std::function<void(const std::u16string& program, const std::u16string& argument)> onRun;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    DWORD m_process;
    HWND m_registered = nullptr;
};

// Text of a UTF-16 field that may lack its terminator.
std::u16string FieldText(const char16_t* field, std::size_t units);

} // namespace tiv
