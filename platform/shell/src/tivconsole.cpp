#include "tivconsole.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "codepage.h"
#include "consoleinput.h"
#include "tivactivity.h"
#include "tivdevice.h"
#include "tivkeys.h"
#include "tivlifetime.h"
#include "tivnestedloop.h"
#include "tivshell.h"

extern char** environ;

namespace tiv {

namespace {

constexpr UINT kConsoleLine = WM_APP + 0x100;
constexpr UINT kConsoleRun = WM_APP + 0x101;

using CommandHandler = std::function<void(std::string_view)>;

// The registered commands; the reader's thread looks names up while the program may add one.
struct CommandTable {
    std::mutex mutex;
    std::map<std::string, CommandHandler, std::less<>> handlers;

    CommandHandler Find(std::string_view name)
    {
        std::lock_guard lock(mutex);
        auto it = handlers.find(name);
        return it == handlers.end() ? CommandHandler() : it->second;
    }
};

CommandTable& Commands()
{
    static auto& commands = tiv::Immortal<CommandTable>();
    return commands;
}

std::string Utf8(const std::u16string& s)
{
    return WideToMb(s, CP_UTF8);
}

// The lines printed since the script's last line was handed over, for "until" lines.
struct PrintedSinceLine {
    std::mutex mutex;
    std::vector<std::string> lines;
};

PrintedSinceLine& Printed()
{
    static PrintedSinceLine& printed = Immortal<PrintedSinceLine>();
    return printed;
}

void ForgetPrinted()
{
    std::lock_guard lock(Printed().mutex);
    Printed().lines.clear();
}

bool PrintedContains(std::string_view text)
{
    std::lock_guard lock(Printed().mutex);
    for (const std::string& line : Printed().lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void PrintEvent(const DeviceEvent& e)
{
    std::string line = ConsoleLine(e);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    std::lock_guard lock(Printed().mutex);
    Printed().lines.push_back(std::move(line));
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

// The exception being handled, described on one line.
std::string CurrentError()
{
    std::string what;
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception of unknown type";
    }
    for (char& c : what)
        if (c == '\n' || c == '\r') c = ' ';
    return what.empty() ? "an exception without a message" : what;
}

int ReportStop(const std::u16string& program, const std::string& what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: stopped by an error: %s\n", Utf8(program).c_str(), what.c_str());
    return kConsoleStoppedByError;
}

class ConsoleShell : public StandInShell {
public:
    ConsoleShell()
        : m_lineDone(::CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
        // A line that opened a dialog or a question is done once the program waits for the
        // keys that answer it.
        SetNestedLoopWaitHook([this] { FinishLine(); });
    }
    ~ConsoleShell() override
    {
        SetNestedLoopWaitHook({});
        ::CloseHandle(m_lineDone);
    }

    // Signalled each time a line and everything it caused have been handled.
    HANDLE LineDone() const { return m_lineDone; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Once stopped, lines still get their answer, so the reader never waits in vain.
        if (message == kConsoleLine && !m_failure.empty()) {
            ::SetEvent(m_lineDone);
            return 0;
        }
        if (message == kConsoleLine) {
            // A sent line may arrive while the program waits inside one of its handlers;
            // it is handled from the message loop, never inside that handler.
            m_pending.push_back(*reinterpret_cast<const std::string*>(lParam));
            ::PostMessage(m_hWnd, kConsoleRun, 0, 0);
            return 0;
        }
        if (message != kConsoleRun) return StandInShell::WindowProc(message, wParam, lParam);
        try {
            while (!m_pending.empty()) {
                std::string line = std::move(m_pending.front());
                m_pending.pop_front();
                m_lineOpen = true;
                Handle(line);
                DrainQueue();
                FinishLine();
            }
        } catch (...) {
            Fail(CurrentError());
            ::SetEvent(m_lineDone);
            PostQuitMessage(kConsoleStoppedByError); // ends the program's loop
        }
        return 0;
    }

    // Keeps the first error that stopped the program.
    void Fail(const std::string& what)
    {
        if (m_failure.empty()) m_failure = what;
    }
    const std::string& Failure() const { return m_failure; }

    void Quit()
    {
        if (HWND frame = RegisteredFrame()) ::SendMessage(frame, WM_CLOSE, 0, 0);
        PostQuitMessage(0);
    }

private:
    HANDLE m_lineDone;
    std::deque<std::string> m_pending;
    bool m_lineOpen = false; // a line is being handled and the reader waits for it

    void FinishLine()
    {
        if (!m_lineOpen) return;
        m_lineOpen = false;
        ::SetEvent(m_lineDone);
    }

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

    void Handle(const std::string& text)
    {
        ScriptLine line = ParseScriptLine(text);
        switch (line.kind) {
        case ScriptLine::Quit:
            Quit();
            break;
        case ScriptLine::Route:
            SendCursorKey(line.number);
            break;
        case ScriptLine::Text:
            SendJapaneseText(MbToWide(line.rest, CP_UTF8));
            break;
        case ScriptLine::Command:
            RunConsoleCommand(line.word, line.rest);
            break;
        case ScriptLine::Keys:
            SendKeys(line.rest);
            break;
        case ScriptLine::Bad:
            std::printf("bad line: %.*s\n", static_cast<int>(line.rest.size()), line.rest.data());
            std::fflush(stdout);
            break;
        case ScriptLine::Wait:
        case ScriptLine::Idle:
        case ScriptLine::Until:
        case ScriptLine::Nothing:
            break;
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

    std::string m_failure;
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

// Waits until no request of the program is in flight and its thread has handled every
// message waiting for it, seen twice 20 ms apart; at most a minute. False once stopped.
bool PauseUntilIdle(ConsoleInput& in, HWND shell)
{
    constexpr int kStepMs = 20;
    constexpr int kLimitMs = 60000;
    DWORD thread = ::GetWindowThreadProcessId(shell, nullptr);
    int quiet = 0;
    for (int waited = 0; waited < kLimitMs && quiet < 2; waited += kStepMs) {
        if (!in.Pause(kStepMs)) return false;
        quiet = RunningActivities() == 0 && NoMessageWaiting(thread) ? quiet + 1 : 0;
    }
    return true;
}

// Waits until a line printed since the last line was handed over holds the text; at most a
// minute. False once stopped.
bool PauseUntilPrinted(ConsoleInput& in, std::string_view text)
{
    constexpr int kStepMs = 20;
    constexpr int kLimitMs = 60000;
    for (int waited = 0; waited < kLimitMs && !PrintedContains(text); waited += kStepMs)
        if (!in.Pause(kStepMs)) return false;
    return true;
}

void ReadLines(ConsoleInput& in, HWND shell, HANDLE lineDone)
{
    std::string line;
    while (in.Next(line)) {
        ScriptLine parsed = ParseScriptLine(line);
        if (parsed.kind == ScriptLine::Wait) {
            if (!in.Pause(parsed.number)) return;
            continue;
        }
        if (parsed.kind == ScriptLine::Idle) {
            if (!PauseUntilIdle(in, shell)) return;
            continue;
        }
        if (parsed.kind == ScriptLine::Until) {
            if (!PauseUntilPrinted(in, parsed.rest)) return;
            continue;
        }
        if (parsed.kind != ScriptLine::Nothing) ForgetPrinted();
        if (!SendLine(in, shell, lineDone, line)) return;
    }
    if (in.Stopped()) return;
    std::string quit = "quit";
    SendLine(in, shell, lineDone, quit);
}

// The reader of key lines. It is stopped and joined before the program returns, so that
// no thread of the console is still ending while the process exits. An error on it ends
// the program as "quit" would, and is kept for the report.
class ReaderThread {
public:
    // failure receives the description of an error on the thread.
    ReaderThread(int fd, bool owned, HWND shell, HANDLE lineDone, std::string& failure)
        : m_input(fd, owned)
        , m_done(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , m_thread([this, shell, lineDone, &failure] {
            try {
                ReadLines(m_input, shell, lineDone);
            } catch (...) {
                failure = CurrentError();
                std::string quit = "quit";
                if (::IsWindow(shell)) ::SendMessage(shell, kConsoleLine, 0, reinterpret_cast<LPARAM>(&quit));
            }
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

// Device events go to standard output while the console runs.
class PrintedEvents {
public:
    PrintedEvents() { SetDeviceListener(PrintEvent); }
    ~PrintedEvents() { SetDeviceListener({}); }
    PrintedEvents(const PrintedEvents&) = delete;
    PrintedEvents& operator=(const PrintedEvents&) = delete;
};

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// A whole decimal number that fits in unsigned.
std::optional<unsigned> Number(std::string_view text)
{
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int RunProgram(
    CWinApp& app, const std::u16string& program, const std::string& script, const std::u16string& argument)
{
    if (!InstallDeviceSeed()) std::fprintf(stderr, "some device files could not be installed\n");
    PrintedEvents printed;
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
    std::string readerFailure;
    {
        ReaderThread reader(fd, fd != STDIN_FILENO, shell.m_hWnd, shell.LineDone(), readerFailure);
        try {
            code = app.Run();
        } catch (...) {
            // From here the shell answers the reader's lines without handling them.
            shell.Fail(CurrentError());
        }
        shell.DestroyWindow();
    }
    if (!shell.Failure().empty()) return ReportStop(program, shell.Failure());
    if (!readerFailure.empty()) return ReportStop(program, readerFailure);
    return code;
}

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
    case DeviceEvent::Media:
        return "media: " + Utf8(e.text);
    case DeviceEvent::Note:
        break;
    }
    return "note: " + Utf8(e.text);
}

void RegisterConsoleCommand(const std::string& name, std::function<void(std::string_view)> handler)
{
    std::lock_guard lock(Commands().mutex);
    Commands().handlers[name] = std::move(handler);
}

bool RunConsoleCommand(std::string_view name, std::string_view args)
{
    CommandHandler handler = Commands().Find(name);
    if (!handler) return false;
    handler(args);
    return true;
}

ScriptLine ParseScriptLine(std::string_view text)
{
    ScriptLine line;
    text = Trimmed(text);
    if (text.empty() || text.front() == '#') return line;
    auto space = text.find(' ');
    std::string_view word = text.substr(0, space);
    std::string_view rest
        = space == std::string_view::npos ? std::string_view() : Trimmed(text.substr(space + 1));
    line.word = word;
    line.rest = rest;
    if (word == "quit") {
        line.kind = ScriptLine::Quit;
    } else if (word == "idle" && rest.empty()) {
        line.kind = ScriptLine::Idle;
    } else if (word == "until") {
        line.kind = rest.empty() ? ScriptLine::Bad : ScriptLine::Until;
        if (rest.empty()) line.rest = text;
    } else if (word == "wait" || (word == "route" && (Number(rest) || !Commands().Find(word)))) {
        // "route" with a cell number presses it; with other words it is a program's command
        // of that name when there is one.
        auto number = Number(rest);
        line.kind = !number ? ScriptLine::Bad : word == "route" ? ScriptLine::Route : ScriptLine::Wait;
        line.number = number.value_or(0);
        if (!number) line.rest = text;
    } else if (word == "text") {
        line.kind = ScriptLine::Text;
        line.rest = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    } else if (Commands().Find(word)) {
        line.kind = ScriptLine::Command;
    } else {
        line.kind = ScriptLine::Keys;
        line.rest = text;
    }
    return line;
}

int RunConsole(CWinApp& app, const std::u16string& program, int argc, char** argv)
{
    try {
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
        return RunProgram(app, program, script, argument);
    } catch (...) {
        return ReportStop(program, CurrentError());
    }
}

} // namespace tiv
