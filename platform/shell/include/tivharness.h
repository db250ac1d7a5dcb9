// Test front end of the stand-in shell: runs a program on the calling thread
// on the virtual clock, sends keys by name and reads the transcript.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tivdevice.h"
#include "tivshell.h"

namespace tiv {

struct ScriptLine;

class ShellHarness {
public:
    // 2026-04-01 10:00 in Tokyo unless told otherwise.
    explicit ShellHarness(std::time_t wallStart = 1775005200);
    ~ShellHarness();
    ShellHarness(const ShellHarness&) = delete;
    ShellHarness& operator=(const ShellHarness&) = delete;

    bool Start(CWinApp& app, const std::u16string& program, const std::u16string& argument = u"");
    // Blank-separated key names ("1-2-4 sp+1-4 ent"); false on an unknown name.
    bool Keys(std::string_view names);
    // Sends all the keys before handling any, so keys after one that asks a question answer it;
    // false when a name is not a key (the keys before it are still handled).
    bool QueueKeys(std::string_view names);
    void Route(unsigned cell);
    void Text(const std::u16string& text);
    // Moves the virtual clock on, firing every timer at its due time.
    void Advance(std::uint64_t ms);
    // Handles everything queued for this thread.
    void Pump();
    // Pumps until the predicate holds or the real time limit passes.
    bool WaitUntil(const std::function<bool()>& done, int realMs = 5000);
    // Closes the program's main window.
    void Close();
    // Runs one line of a key script as the console reads it (see ParseScriptLine), with
    // "wait MS" moving the virtual clock on, "until TEXT" moving it on until a line printed
    // since the last acting line holds TEXT (false after a minute), and "quit" closing the
    // program. False for an unknown key name or a bad line.
    bool RunLine(std::string_view line);
    // Runs every line of a script text; false when a line failed (the rest still run).
    bool RunScript(std::string_view text);
    // Runs a script's lines as RunLine does, except that "wait", "idle" and "until" lines call
    // onWait first (for sessions that wait for real replies); the lines that failed come back.
    // While a dialog or a question waits inside a handler, the next lines of keys go to it.
    std::vector<std::string> RunScriptLines(
        const std::vector<std::string>& lines, const std::function<void()>& onWait);

    StandInShell& Shell() { return *m_shell; }
    std::vector<DeviceEvent> Transcript() const { return DeviceTranscript(); }
    std::vector<std::u16string> Texts(DeviceEvent::Kind kind) const;
    // The transcript as the console prints it, a line an event.
    static std::vector<std::string> ConsoleLines();
    void ClearTranscript() { ClearDeviceTranscript(); }

private:
    enum Pumping { PumpEach, PumpAtEnd, PumpNever };
    bool SendKeys(std::string_view names, Pumping pumping);
    bool PostLine(const ScriptLine& line, bool& failed);
    // Whether a transcript line since the last script line that acted holds the text.
    bool PrintedSinceLastLine(std::string_view text) const;

    std::unique_ptr<StandInShell> m_shell;
    CWinApp* m_app = nullptr;
    std::size_t m_linesAtLastLine = 0;
};

} // namespace tiv
