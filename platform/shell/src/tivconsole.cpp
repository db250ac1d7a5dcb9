#include "tivconsole.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <spawn.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "codepage.h"
#include "consoleinput.h"
#include "tivdevice.h"
#include "tivkeys.h"
#include "tivlifetime.h"
#include "tivshell.h"

extern char** environ;

namespace tiv {

namespace {

constexpr UINT kConsoleLine = WM_APP + 0x100;
constexpr UINT kConsoleRun = WM_APP + 0x101;

std::map<std::string, std::function<void(std::string_view)>>& Commands()
{
    static auto& commands = tiv::Immortal<std::map<std::string, std::function<void(std::string_view)>>>();
    return commands;
}

std::string Utf8(const std::u16string& s)
{
    return WideToMb(s, CP_UTF8);
}

void PrintEvent(const DeviceEvent& e)
{
    std::printf("%s\n", ConsoleLine(e).c_str());
    std::fflush(stdout);
}

// Folder of this executable, where the suite's programs are installed.
std::string ProgramFolder()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A suite program asked for by the shell: "\flashdisk\program\Pagewalk.exe" or "Pagewalk.exe".
void SpawnProgram(const std::u16string& program, const std::u16string& argument)
{
    std::string name = Utf8(program);
    auto cut = name.find_last_of("\\/");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0)
        name.resize(name.size() - 4);
    std::string path = ProgramFolder() + "/" + name;
    if (name.empty() || name.find("..") != std::string::npos || access(path.c_str(), X_OK) != 0) return;
    std::string arg = Utf8(argument);
    char* argv[] = { path.data(), arg.data(), nullptr };
    pid_t pid;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0)
        RecordDeviceEvent({ DeviceEvent::Note, u"started " + program, u"", static_cast<int>(pid) });
}

class ConsoleShell : public StandInShell {
public:
    ConsoleShell()
        : m_lineDone(::CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
    }
    ~ConsoleShell() override { ::CloseHandle(m_lineDone); }

    // Signalled each time a line and everything it caused have been handled.
    HANDLE LineDone() const { return m_lineDone; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kConsoleLine) {
            // A sent line may arrive while the program waits inside one of its handlers;
            // it is handled from the message loop, never inside that handler.
            m_pending.push_back(*reinterpret_cast<const std::string*>(lParam));
            ::PostMessage(m_hWnd, kConsoleRun, 0, 0);
            return 0;
        }
        if (message != kConsoleRun) return StandInShell::WindowProc(message, wParam, lParam);
        while (!m_pending.empty()) {
            std::string line = std::move(m_pending.front());
            m_pending.pop_front();
            Handle(line);
            DrainQueue();
            ::SetEvent(m_lineDone);
        }
        return 0;
    }

private:
    HANDLE m_lineDone;
    std::deque<std::string> m_pending;

    // Lets the program handle everything a line caused (keys, the messages they post)
    // before the next line is read, so a script runs as if typed slowly.
    static void DrainQueue()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    void Handle(const std::string& line)
    {
        std::string_view text(line);
        while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
            text.remove_suffix(1);
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        if (text.empty() || text.front() == '#') return;
        auto space = text.find(' ');
        std::string word(text.substr(0, space));
        std::string_view rest = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        if (word == "quit") {
            Quit();
        } else if (word == "route") {
            SendCursorKey(static_cast<unsigned>(std::strtoul(std::string(rest).c_str(), nullptr, 10)));
        } else if (word == "text") {
            SendJapaneseText(MbToWide(rest, CP_UTF8));
        } else if (auto it = Commands().find(word); it != Commands().end()) {
            it->second(rest);
        } else {
            SendKeys(text);
        }
    }

    void SendKeys(std::string_view names)
    {
        while (!names.empty()) {
            auto end = names.find(' ');
            std::string_view name = names.substr(0, end);
            if (!name.empty()) {
                if (auto code = ParseKeyName(name))
                    SendBrailleKey(*code);
                else
                    std::printf("unknown key: %.*s\n", static_cast<int>(name.size()), name.data());
            }
            names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
        }
        std::fflush(stdout);
    }

public:
    void Quit()
    {
        if (HWND frame = RegisteredFrame()) ::SendMessage(frame, WM_CLOSE, 0, 0);
        PostQuitMessage(0);
    }
};

// Hands a line to the shell and waits until it has been handled, so that the next line is
// read only then; false once the shell or the input has gone.
bool SendLine(ConsoleInput& in, HWND shell, HANDLE lineDone, std::string& line)
{
    if (!::IsWindow(shell)) return false;
    ::SendMessage(shell, kConsoleLine, 0, reinterpret_cast<LPARAM>(&line));
    while (::WaitForSingleObject(lineDone, 50) == WAIT_TIMEOUT)
        if (!::IsWindow(shell) || in.Stopped()) return false;
    return true;
}

void ReadLines(ConsoleInput& in, HWND shell, HANDLE lineDone)
{
    std::string line;
    while (in.Next(line)) {
        if (line.rfind("wait ", 0) == 0) {
            if (!in.Pause(static_cast<unsigned>(std::strtoul(line.c_str() + 5, nullptr, 10)))) return;
            continue;
        }
        if (!SendLine(in, shell, lineDone, line)) return;
    }
    if (in.Stopped()) return;
    std::string quit = "quit";
    SendLine(in, shell, lineDone, quit);
}

// The reader of key lines. It is stopped and joined before the program returns, so that
// no thread of the console is still ending while the process exits.
class ReaderThread {
public:
    ReaderThread(int fd, bool owned, HWND shell, HANDLE lineDone)
        : m_input(fd, owned)
        , m_done(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , m_thread([this, shell, lineDone] {
            ReadLines(m_input, shell, lineDone);
            ::SetEvent(m_done);
        })
    {
    }
    ~ReaderThread()
    {
        m_input.Stop();
        ::WaitForSingleObject(m_done, INFINITE);
        m_thread.join();
        ::CloseHandle(m_done);
    }

private:
    ConsoleInput m_input;
    HANDLE m_done;
    std::thread m_thread;
};

} // namespace

std::string ConsoleLine(const DeviceEvent& e)
{
    switch (e.kind) {
    case DeviceEvent::Speech:
        return "speech: " + Utf8(e.text);
    case DeviceEvent::Braille:
        return "braille: " + Utf8(e.text);
    case DeviceEvent::Sound:
        return "sound: " + Utf8(e.text);
    case DeviceEvent::Beep:
        return "beep: " + std::to_string(e.value);
    case DeviceEvent::Run:
        return "run: " + Utf8(e.text) + " " + Utf8(e.extra);
    case DeviceEvent::Note:
        break;
    }
    return "note: " + Utf8(e.text);
}

void RegisterConsoleCommand(const std::string& name, std::function<void(std::string_view)> handler)
{
    Commands()[name] = std::move(handler);
}

int RunConsole(CWinApp& app, const std::u16string& program, int argc, char** argv)
{
    std::string script;
    std::u16string argument;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            script = argv[++i];
        else
            argument = MbToWide(argv[i], CP_UTF8);
    }
    if (!script.empty() && !std::ifstream(script)) {
        std::fprintf(stderr, "cannot open %s\n", script.c_str());
        return 2;
    }
    if (!InstallDeviceSeed()) std::fprintf(stderr, "some device files could not be installed\n");
    SetDeviceListener(PrintEvent);
    ConsoleShell shell;
    shell.onRun = SpawnProgram;
    if (!shell.StartProgram(app, program, argument)) {
        std::fprintf(stderr, "%s did not start\n", Utf8(program).c_str());
        return 1;
    }
    int fd = STDIN_FILENO;
    if (!script.empty()) {
        fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) std::fprintf(stderr, "cannot open %s\n", script.c_str());
    }
    int code = 0;
    {
        ReaderThread reader(fd, fd != STDIN_FILENO, shell.m_hWnd, shell.LineDone());
        code = app.Run();
        shell.DestroyWindow();
    }
    SetDeviceListener({});
    return code;
}

} // namespace tiv
