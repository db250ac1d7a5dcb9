#include "tivharness.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "codepage.h"
#include "tivactivity.h"
#include "tivclock.h"
#include "tivconsole.h"
#include "tivkeys.h"
#include "tivnestedloop.h"

namespace tiv {

ShellHarness::ShellHarness(std::time_t wallStart)
{
    UseVirtualClock(wallStart);
    ClearDeviceTranscript();
    m_shell = std::make_unique<StandInShell>();
}

ShellHarness::~ShellHarness()
{
    Close();
    m_shell.reset();
    // Messages left behind by the end of the shell are dispatched while the virtual clock is still
    // in force.
    Pump();
    UseRealClock();
}

bool ShellHarness::Start(CWinApp& app, const std::u16string& program, const std::u16string& argument)
{
    m_app = &app;
    bool ok = m_shell->StartProgram(app, program, argument);
    Pump();
    return ok;
}

// Stops at the first name that is no key, but the keys before it have already been sent: with a
// bad second name of three, the first is sent and the third is not. PumpEach lets the program
// handle each key before the next one.
bool ShellHarness::SendKeys(std::string_view names, Pumping pumping)
{
    bool ok = true;
    while (ok && !names.empty()) {
        auto start = names.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        names.remove_prefix(start);
        auto end = names.find(' ');
        auto code = ParseKeyName(names.substr(0, end));
        if (!code) {
            ok = false;
            break;
        }
        m_shell->SendBrailleKey(*code);
        if (pumping == PumpEach) Pump();
        names.remove_prefix(end == std::string_view::npos ? names.size() : end);
    }
    if (pumping == PumpAtEnd) Pump();
    return ok;
}

bool ShellHarness::Keys(std::string_view names)
{
    return SendKeys(names, PumpEach);
}

bool ShellHarness::QueueKeys(std::string_view names)
{
    return SendKeys(names, PumpAtEnd);
}

void ShellHarness::Route(unsigned cell)
{
    m_shell->SendCursorKey(cell);
    Pump();
}

void ShellHarness::Text(const std::u16string& text)
{
    m_shell->SendJapaneseText(text);
    Pump();
}

void ShellHarness::Pump()
{
    MSG msg;
    // The limit ends the loop when handlers keep posting new messages without end.
    for (int guard = 0; guard < 1000000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        // A quit message is dropped, so the messages behind it are still handled and the harness
        // can go on.
        if (msg.message == WM_QUIT) continue;
        DispatchMessage(&msg);
    }
}

// Stops at each timer's due time instead of jumping to the target, so timers run in order and at
// their own time. From 1000 with ms 500 and a timer due at 1200, it moves 200, pumps, then moves
// the remaining 300 if no other timer is due by 1500.
void ShellHarness::Advance(std::uint64_t ms)
{
    std::uint64_t target = ClockNowMs() + ms;
    Pump();
    for (;;) {
        std::uint64_t now = ClockNowMs();
        std::uint64_t due = NextTimerDue();
        if (due > target) break;
        if (due > now) AdvanceVirtualClock(due - now);
        Pump();
    }
    std::uint64_t now = ClockNowMs();
    if (target > now) AdvanceVirtualClock(target - now);
    Pump();
}

bool ShellHarness::WaitUntil(const std::function<bool()>& done, int realMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    for (;;) {
        Pump();
        // Checked after a pump and before the deadline, so the condition is tested at least once
        // even when realMs is 0.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ShellHarness::Close()
{
    // The application may already be gone (a test object destroyed first).
    if (m_app && AfxGetApp() != m_app) m_app = nullptr;
    if (m_app && m_app->m_pMainWnd) {
        m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        Pump();
        // The pointer is read again because closing may have cleared it; a window still there
        // after WM_CLOSE is destroyed.
        if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
        Pump();
    }
    if (m_app) {
        m_app->ExitInstance();
        // Clearing m_app makes a second Close, such as the destructor's, do nothing.
        m_app = nullptr;
    }
}

bool ShellHarness::PrintedSinceLastLine(std::string_view text) const
{
    std::vector<std::string> lines = ConsoleLines();
    // Keeps the start within the list when the transcript has become shorter than the remembered
    // position.
    std::size_t from = std::min(m_linesAtLastLine, lines.size());
    return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
        [text](const std::string& line) { return line.find(text) != std::string::npos; });
}

bool ShellHarness::RunLine(std::string_view text)
{
    ScriptLine line = ParseScriptLine(text);
    if (line.kind == ScriptLine::Until) {
        // The virtual clock moves on until the text is printed, a minute at most.
        constexpr std::uint64_t kStepMs = 50;
        for (std::uint64_t waited = 0; !PrintedSinceLastLine(line.rest); waited += kStepMs) {
            if (waited >= 60000) return false;
            Advance(kStepMs);
        }
        return true;
    }
    // Waiting lines leave the mark alone, so an "until" after a "wait" still finds what was
    // printed during that wait.
    if (line.kind != ScriptLine::Nothing && line.kind != ScriptLine::Wait && line.kind != ScriptLine::Idle)
        m_linesAtLastLine = DeviceTranscript().size();
    switch (line.kind) {
    case ScriptLine::Keys:
        return Keys(line.rest);
    case ScriptLine::Route:
        Route(line.number);
        return true;
    case ScriptLine::Text:
        Text(MbToWide(line.rest, CP_UTF8));
        return true;
    case ScriptLine::Wait:
        Advance(line.number);
        return true;
    case ScriptLine::Idle:
        return WaitUntil([] { return RunningActivities() == 0; }, 60000);
    case ScriptLine::Until:
    case ScriptLine::Quit:
        Close();
        return true;
    case ScriptLine::Command:
        RunConsoleCommand(line.word, line.rest);
        Pump();
        return true;
    case ScriptLine::Nothing:
        return true;
    case ScriptLine::Bad:
        break;
    }
    return false;
}

bool ShellHarness::RunScript(std::string_view text)
{
    bool ok = true;
    while (!text.empty()) {
        auto end = text.find('\n');
        // A failed line does not end the script; the later lines still run.
        if (!RunLine(text.substr(0, end))) ok = false;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return ok;
}

// Input for a loop that runs inside a handler (a dialog, a question): posted, never pumped
// here, since that loop takes it. False when nothing was posted.
bool ShellHarness::PostLine(const ScriptLine& line, bool& failed)
{
    failed = false;
    switch (line.kind) {
    case ScriptLine::Keys:
        failed = !SendKeys(line.rest, PumpNever);
        return true;
    case ScriptLine::Route:
        m_shell->SendCursorKey(line.number);
        return true;
    case ScriptLine::Text:
        m_shell->SendJapaneseText(MbToWide(line.rest, CP_UTF8));
        return true;
    case ScriptLine::Nothing:
    case ScriptLine::Wait:
    case ScriptLine::Idle:
    case ScriptLine::Until:
        return false;
    default:
        failed = true; // quitting or a command waits for the loop to end
        return false;
    }
}

std::vector<std::string> ShellHarness::RunScriptLines(
    const std::vector<std::string>& lines, const std::function<void()>& onWait)
{
    std::vector<std::string> failed;
    std::size_t next = 0;
    // A line that opened a dialog is done once the dialog's loop waits: the next lines go to
    // it, as the console gives them.
    SetNestedLoopWaitHook([&] {
        // Shares next with the loop below, so a line taken here is not run again there. It returns
        // after one posted line to let the nested loop handle it, and is called again at the next
        // wait.
        while (next < lines.size()) {
            const std::string& text = lines[next++];
            bool bad = false;
            const bool posted = PostLine(ParseScriptLine(text), bad);
            if (bad) failed.push_back(text);
            if (posted) return;
        }
    });
    while (next < lines.size()) {
        const std::string& text = lines[next++];
        auto kind = ParseScriptLine(text).kind;
        if (kind == ScriptLine::Wait || kind == ScriptLine::Idle || kind == ScriptLine::Until)
            onWait();
        // An "until" line is not skipped here: after onWait it still goes to RunLine, which checks
        // for the text.
        if (kind == ScriptLine::Wait || kind == ScriptLine::Idle) continue;
        if (!RunLine(text)) failed.push_back(text);
    }
    // The hook refers to locals of this call, so it must be gone before they are.
    SetNestedLoopWaitHook({});
    return failed;
}

std::vector<std::string> ShellHarness::ConsoleLines()
{
    std::vector<std::string> lines;
    for (const auto& e : DeviceTranscript()) {
        const std::string printed = ConsoleLine(e);
        for (std::size_t start = 0;;) {
            const std::size_t end = printed.find('\n', start);
            // An event whose text has line breaks gives several entries: for "x\ny" the first pass
            // takes "x" and the second, starting at 2, takes "y" up to the end.
            lines.push_back(printed.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return lines;
}

std::vector<std::u16string> ShellHarness::Texts(DeviceEvent::Kind kind) const
{
    std::vector<std::u16string> out;
    for (const auto& e : DeviceTranscript())
        if (e.kind == kind) out.push_back(e.text);
    return out;
}

} // namespace tiv
