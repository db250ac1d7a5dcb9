// A program that uses the platform while it exits: from a thread-local destructor of the
// main thread that runs after the platform's own, from a static destructor that runs before
// the platform's statics would go, from an exit handler that runs after every static, and
// from a thread still running meanwhile. It prints one line per stage and exits with 0; a
// wrong result exits with 1.
#include "codepage.h"
#include "mmsystem.h"
#include "tivdevice.h"
#include "winfile.h"
#include "winreg.h"
#include "winuser.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ok, const char* stage, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "%s: %s failed\n", stage, what);
    std::fflush(stderr);
    std::_Exit(1);
}

LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM w, LPARAM l)
{
    return message == WM_APP ? static_cast<LRESULT>(w) + 1 : DefWindowProcW(hwnd, message, w, l);
}

void OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
}

DWORD Quick(LPVOID)
{
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // a queue to end with the thread
    return WideToMb(u"終了", CP_ACP).size() == 4 ? 7 : 1;
}

std::atomic<long> g_workerRounds { 0 };

// Keeps using the kernel until the process is gone.
DWORD Worker(LPVOID)
{
    for (;;) {
        PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) { }
        HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
        WaitForSingleObject(event, 0);
        CloseHandle(event);
        MbToWide(WideToMb(u"終了", CP_ACP), CP_ACP);
        ++g_workerRounds;
        Sleep(1);
    }
}

// What a program's last statics or a library's exit step may do.
void UsePlatform(const char* stage)
{
    const std::u16string text = u"MagSensor.dll 終了";
    std::string narrow = WideToMb(text, CP_ACP);
    Check(MbToWide(narrow, CP_ACP) == text, stage, "conversion");
    char bytes[32];
    Check(WideCharToMultiByte(CP_ACP, 0, u"終了", -1, bytes, sizeof bytes, nullptr, nullptr) == 5, stage,
        "WideCharToMultiByte");
    WCHAR wide[8];
    Check(MultiByteToWideChar(CP_ACP, 0, bytes, -1, wide, 8) == 3 && wide[0] == u'終', stage,
        "MultiByteToWideChar");

    WNDCLASSW wc {};
    wc.lpfnWndProc = &ProbeProc;
    wc.lpszClassName = u"ExitProbe";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, u"ExitProbe", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    Check(hwnd && SendMessageW(hwnd, WM_APP, 41, 0) == 42, stage, "SendMessage");
    PostMessageW(hwnd, WM_APP, 1, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    KillTimer(nullptr, SetTimer(nullptr, 0, 10, &OnTimer));
    Check(DestroyWindow(hwnd), stage, "DestroyWindow");

    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetEvent(event);
    Check(WaitForSingleObject(event, 0) == WAIT_OBJECT_0, stage, "event");
    CloseHandle(event);
    HANDLE thread = CreateThread(nullptr, 0, &Quick, nullptr, 0, nullptr);
    DWORD code = 0;
    Check(
        WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0 && GetExitCodeThread(thread, &code) && code == 7,
        stage, "thread");
    CloseHandle(thread);

    HANDLE file
        = CreateFileW(u"\\flashdisk\\exit_probe.txt", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    Check(file != INVALID_HANDLE_VALUE, stage, "CreateFileW");
    SetFilePointer(file, 0, nullptr, FILE_END);
    std::string line = std::string(stage) + "\n";
    DWORD written = 0;
    Check(
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr), stage, "WriteFile");
    CloseHandle(file);
    HKEY key = nullptr;
    Check(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\ExitProbe", 0, nullptr, 0, 0, nullptr, &key, nullptr)
            == 0,
        stage, "RegCreateKeyExW");
    DWORD value = 1;
    RegSetValueExW(key, u"Stage", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);

    sndPlaySoundW(u"exit.wav", SND_ASYNC);
    Check(!tiv::DeviceTranscript().empty(), stage, "device transcript");
    SYSTEMTIME now {};
    GetLocalTime(&now);
    Check(now.wYear >= 2000, stage, "GetLocalTime");

    std::printf("%s: ok\n", stage);
    std::fflush(stdout);
}

// Registered before any static is built, so it runs after every static destructor.
__attribute__((constructor(101))) void RegisterLastHandler()
{
    std::atexit([] { UsePlatform("last exit handler"); });
}

struct LateThreadLocal {
    bool touched = false;
    ~LateThreadLocal() { UsePlatform("thread-local destructor"); }
};
thread_local LateThreadLocal t_late;

struct FirstStatic {
    ~FirstStatic() { UsePlatform("first static destructor"); }
};

} // namespace

int main()
{
    t_late.touched = true; // before the platform's own thread-locals: destroyed after them
    HANDLE worker = CreateThread(nullptr, 0, &Worker, nullptr, 0, nullptr);
    UsePlatform("main");
    while (g_workerRounds < 10)
        Sleep(1);
    CloseHandle(worker);
    static FirstStatic first; // built last: destroyed first
    return 0;
}
