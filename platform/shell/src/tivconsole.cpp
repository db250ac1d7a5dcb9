#include "tivconsole.h"

#include <atomic>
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
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "codepage.h"
#include "consoleforward.h"
#include "consoleinput.h"
#include "tivactivity.h"
#include "tivdevice.h"
#include "tivkeys.h"
#include "tivlifetime.h"
#include "tivnestedloop.h"
#include "tivshell.h"

namespace tiv {

namespace {

// The answer to a key name that the console does not know.
constexpr const char* kKeyNaming = "keys are dots (1-2-4), chords with + (sp+1-4, ent+1-3-6), sp, ent, bs, "
                                   "up, down, or as the menus show them (sp^^z, ent^^u, uscr^^); route N, "
                                   "text 日本語; quit ends the program";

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
void SpawnProgram(StartedPrograms& started, const std::u16string& program, const std::u16string& argument)
{
    std::string name = Utf8(program);
    auto cut = name.find_last_of("\\/");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0)
        name.resize(name.size() - 4);
    std::string path = ProgramFolder() + "/" + name;
    if (name.empty() || name.find("..") != std::string::npos || access(path.c_str(), X_OK) != 0) return;
    pid_t pid;
    if (started.Start(path, Utf8(argument), pid))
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
                // A started program that has closed hands its lines back to the one before it.
                if (StartedPrograms::IsStarted() && !RegisteredFrame())
                    m_frameGone = true;
                else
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
    // Set once a line came after the program's frame had gone (started programs only).
    const std::atomic<bool>& FrameGone() const { return m_frameGone; }

    void Quit()
    {
        if (HWND frame = RegisteredFrame()) ::SendMessage(frame, WM_CLOSE, 0, 0);
        PostQuitMessage(0);
    }

private:
    HANDLE m_lineDone;
    std::atomic<bool> m_frameGone { false };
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
        case ScriptLine::Text: {
            const std::u16string text = MbToWide(line.rest, CP_UTF8);
            if (text.size() > kJapaneseTextMax) {
                std::printf("note: text cut to its first %zu characters, as much as the input record holds\n",
                    kJapaneseTextMax);
                std::fflush(stdout);
            }
            SendJapaneseText(text);
            break;
        }
        case ScriptLine::Command:
            RunConsoleCommand(line.word, line.rest);
            break;
        case ScriptLine::Keys:
            SendKeys(line.rest);
            break;
        case ScriptLine::Bad:
            std::printf("note: bad line: %.*s\n", static_cast<int>(line.rest.size()), line.rest.data());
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
        std::string unknown;
        while (!names.empty()) {
            auto end = names.find(' ');
            std::string_view name = names.substr(0, end);
            if (!name.empty()) {
                if (auto code = ParseKeyName(name))
                    SendBrailleKey(*code);
                else
                    unknown += (unknown.empty() ? "" : " ") + std::string(name);
            }
            names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
        }
        if (!unknown.empty()) std::printf("note: unknown key %s; %s\n", unknown.c_str(), kKeyNaming);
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

// Lines go to the program in front: the last one started from here that still runs, else
// the console's own.
void ReadLines(ConsoleInput& in, StartedPrograms& started, HWND shell, HANDLE lineDone,
    const std::atomic<bool>& frameGone)
{
    std::string line;
    while (in.Next(line)) {
        ScriptLine parsed = ParseScriptLine(line);
        if (parsed.kind == ScriptLine::Wait) {
            if (!in.Pause(parsed.number)) return;
        } else if (parsed.kind != ScriptLine::Nothing && !started.Forward(line, in)) {
            // "idle" and "until" wait for the console's own program; one in front waits itself.
            if (parsed.kind == ScriptLine::Idle) {
                if (!PauseUntilIdle(in, shell)) return;
            } else if (parsed.kind == ScriptLine::Until) {
                if (!PauseUntilPrinted(in, parsed.rest)) return;
            } else {
                ForgetPrinted();
                if (!SendLine(in, shell, lineDone, line) || frameGone) return;
            }
        }
        StartedPrograms::Answer('d');
    }
    if (in.Stopped()) return;
    started.EndAll(&in);
    std::string quit = "quit";
    SendLine(in, shell, lineDone, quit);
}

// The reader of key lines. It is stopped and joined before the program returns, so that
// no thread of the console is still ending while the process exits. An error on it ends
// the program as "quit" would, and is kept for the report.
class ReaderThread {
public:
    // failure receives the description of an error on the thread.
    ReaderThread(int fd, bool owned, StartedPrograms& started, HWND shell, HANDLE lineDone,
        const std::atomic<bool>& frameGone, std::string& failure)
        : m_input(fd, owned)
        , m_done(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , m_thread([this, &started, shell, lineDone, &frameGone, &failure] {
            try {
                ReadLines(m_input, started, shell, lineDone, frameGone);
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
    StartedPrograms started;
    ConsoleShell shell;
    shell.onRun = [&started](const std::u16string& name, const std::u16string& argument) {
        SpawnProgram(started, name, argument);
    };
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
        ReaderThread reader(
            fd, fd != STDIN_FILENO, started, shell.m_hWnd, shell.LineDone(), shell.FrameGone(), readerFailure);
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
    std::string kind, text = Utf8(e.text);
    switch (e.kind) {
    case DeviceEvent::Speech:
        kind = "speech: ";
        break;
    case DeviceEvent::Braille:
        kind = "braille: ";
        break;
    case DeviceEvent::Sound:
        kind = "sound: ";
        break;
    case DeviceEvent::Beep:
        return "beep: " + std::to_string(e.value);
    case DeviceEvent::Run:
        kind = "run: ";
        text += " " + Utf8(e.extra);
        break;
    case DeviceEvent::Media:
        kind = "media: ";
        break;
    case DeviceEvent::Note:
        kind = "note: ";
        break;
    }
    // Each line of a text with line breaks keeps the kind, so every printed line has one.
    std::string out = kind;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            out += text[i];
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += '\n' + kind;
    }
    return out;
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
            if (std::strcmp(argv[i], "--script") == 0 && (i + 1 == argc || argv[i + 1][0] == 0)) {
                std::fprintf(stderr, "--script needs the name of a key file\n");
                return 2;
            }
            if (std::strcmp(argv[i], "--script") == 0)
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
