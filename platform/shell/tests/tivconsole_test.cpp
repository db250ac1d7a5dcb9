/*
 * Checks how the console reads script lines, what it prints and the status it ends with. FaultyApp
 * stands in for a program under the console: its frame registers with the shell, then throws at
 * the point its Fault selects or reports each key and text as a speech event. The tests write
 * their key scripts below TIV_DEVICE_ROOT, which must be set, and capture the output of
 * RunConsole. Commands registered by a test are not removed again, so their names must not clash
 * with words that another test expects to be plain keys.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "codepage.h"
#include "tivconsole.h"
#include "tivctrl.h"
#include "tivkeys.h"
#include "tivshellmsg.h"

namespace {

using tiv::ScriptLine;

// For Keys and Bad lines, rest is the whole line without its outer blanks; for the other kinds it
// is only what follows the word.
TEST(ScriptLines, TheConsoleGrammar)
{
    // Blanks inside a line survive, as in "1-2  3". After "text" just one blank separates, so a
    // second one belongs to the text, and "text" alone is valid with an empty text. A number that
    // does not fit, such as 99999999999, makes the line Bad rather than wrapping round.
    struct Row {
        const char* line;
        ScriptLine::Kind kind;
        const char* word;
        const char* rest;
        unsigned number;
    } rows[] = {
        { "", ScriptLine::Nothing, "", "", 0 },
        { "   \r", ScriptLine::Nothing, "", "", 0 },
        { "# sp+1-4", ScriptLine::Nothing, "", "", 0 },
        { "  # indented comment", ScriptLine::Nothing, "", "", 0 },
        { "sp+1-4 ent\r", ScriptLine::Keys, "sp+1-4", "sp+1-4 ent", 0 },
        { "  1-2  3 ", ScriptLine::Keys, "1-2", "1-2  3", 0 },
        { "route 12", ScriptLine::Route, "route", "12", 12 },
        { "route  7 ", ScriptLine::Route, "route", "7", 7 },
        { "route", ScriptLine::Bad, "route", "route", 0 },
        { "route x1", ScriptLine::Bad, "route", "route x1", 0 },
        { "route -1", ScriptLine::Bad, "route", "route -1", 0 },
        { "route 99999999999", ScriptLine::Bad, "route", "route 99999999999", 0 },
        { "wait 1500", ScriptLine::Wait, "wait", "1500", 1500 },
        { "wait 1.5", ScriptLine::Bad, "wait", "wait 1.5", 0 },
        { " idle ", ScriptLine::Idle, "idle", "", 0 },
        { "until speech: 停止", ScriptLine::Until, "until", "speech: 停止", 0 },
        { "until", ScriptLine::Bad, "until", "until", 0 },
        { "text 歯医者 b", ScriptLine::Text, "text", "歯医者 b", 0 },
        { "text  two blanks", ScriptLine::Text, "text", " two blanks", 0 },
        { "text", ScriptLine::Text, "text", "", 0 },
        { "quit", ScriptLine::Quit, "quit", "", 0 },
        { "console-test-command a  b ", ScriptLine::Command, "console-test-command", "a  b", 0 },
        { "routes 3", ScriptLine::Keys, "routes", "routes 3", 0 },
    };
    // Must come before the table is run: a first word that is neither built in nor registered
    // reads as Keys, as the row "routes 3" shows.
    tiv::RegisterConsoleCommand("console-test-command", [](std::string_view) {});
    for (const Row& r : rows) {
        ScriptLine line = tiv::ParseScriptLine(r.line);
        EXPECT_EQ(line.kind, r.kind) << r.line;
        // For blank lines and comments only the kind is promised, so the other fields go
        // unchecked.
        if (line.kind == ScriptLine::Nothing) continue;
        EXPECT_EQ(line.word, r.word) << r.line;
        EXPECT_EQ(line.rest, r.rest) << r.line;
        EXPECT_EQ(line.number, r.number) << r.line;
    }
    // A program's own "route" command takes the lines that are not a cell number.
    tiv::RegisterConsoleCommand("route", [](std::string_view) {});
    // Registered only after the table, whose rows expect "route" and "route x1" to be Bad. A line
    // with a plain cell number stays the built-in Route even now.
    EXPECT_EQ(tiv::ParseScriptLine("route 12").kind, ScriptLine::Route);
    const ScriptLine command = tiv::ParseScriptLine("route 35.68 139.69 35.67 139.70");
    EXPECT_EQ(command.kind, ScriptLine::Command);
    EXPECT_EQ(command.rest, "35.68 139.69 35.67 139.70");
    EXPECT_EQ(tiv::ParseScriptLine("route").kind, ScriptLine::Command);
}

// Where the program under the console throws.
enum class Fault { AtStart, OnKey, OnPostedMessage, InCommand, NotAStdException, Never };

// The WM_APP range belongs to applications, so this number cannot meet a system message.
constexpr UINT kFaultyMessage = WM_APP + 7;

std::u16string Utf16Number(unsigned n)
{
    return MbToWide(std::to_string(n), CP_UTF8);
}

// Throws from inside message handling, or echoes its input. AtStart and InCommand have no branch
// here, since those errors come from InitInstance and from the "explode" command; such a frame
// handles keys as one with Never does.
class FaultyFrame : public CWnd {
public:
    Fault fault = Fault::OnKey;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The line break in the message is deliberate: the test expects the console to print it as
        // a blank, so the report stays on one line.
        if (message == WM_TIV_SHELL_BRAILLEKEY && fault == Fault::OnKey)
            throw std::runtime_error("the key handler failed\non two lines");
        // An int gets past a handler for std::exception, so this checks that the console catches
        // other types as well.
        if (message == WM_TIV_SHELL_BRAILLEKEY && fault == Fault::NotAStdException) throw 42;
        // Needs no look at fault, because InitInstance posts this message only for
        // OnPostedMessage.
        if (message == kFaultyMessage) throw std::out_of_range("a posted message failed");
        // Without a fault it says each key it gets, and the length of a text.
        if (message == WM_TIV_SHELL_BRAILLEKEY)
            tiv::RecordDeviceEvent({ tiv::DeviceEvent::Speech, MbToWide(tiv::KeyCodeName(wParam), CP_UTF8), u"" });
        // A null from JpnDataFrom means that the message carries no text record, and then nothing
        // is recorded.
        if (message == WM_COPYDATA)
            if (const JPNDATA* text = tiv::JpnDataFrom(reinterpret_cast<const COPYDATASTRUCT*>(lParam)))
                tiv::RecordDeviceEvent({ tiv::DeviceEvent::Speech, u"text of " + Utf16Number(text->dwLength), u"" });
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Registers its frame with the shell whose handle ends the command line.
class FaultyApp : public CWinApp {
public:
    explicit FaultyApp(Fault fault) { m_frame.fault = fault; }
    BOOL InitInstance() override
    {
        // Thrown before the window exists, so the console has to cope with a program that never
        // registered.
        if (m_frame.fault == Fault::AtStart) throw std::runtime_error("the start failed");
        std::u16string line(m_lpCmdLine);
        // The id follows the last blank, as StandInShell::StartProgram writes it. That blank is
        // there even when the argument is empty, so rfind finds one.
        HWND shell = HwndFromId(std::stoll(std::string(line.begin() + line.rfind(u' ') + 1, line.end())));
        m_frame.CreateEx(0, u"Faulty", u"", 0, 0, 0, 0, 0, nullptr, nullptr);
        m_pMainWnd = &m_frame;
        ::SendMessage(shell, WM_TIV_REGISTER, reinterpret_cast<WPARAM>(m_frame.m_hWnd), 0);
        // Posted rather than sent, so the throw comes later from the message loop and not from
        // within InitInstance.
        if (m_frame.fault == Fault::OnPostedMessage) m_frame.PostMessage(kFaultyMessage);
        return TRUE;
    }
    int ExitInstance() override
    {
        // Cleared before the window is destroyed, so the app does not keep pointing at a window
        // that is gone.
        m_pMainWnd = nullptr;
        m_frame.DestroyWindow();
        return CWinApp::ExitInstance();
    }

private:
    FaultyFrame m_frame;
};

TEST(Console, AnErrorStopsTheProgramWithOneLine)
{
    struct Row {
        Fault fault;
        const char* script;
        const char* line;
    } rows[] = {
        { Fault::AtStart, "sp\n", "Faulty: stopped by an error: the start failed\n" },
        { Fault::OnKey, "# first a comment\nsp\n1-2\n",
            "Faulty: stopped by an error: the key handler failed on two lines\n" },
        // The reader waits in the script's pause when the program fails.
        { Fault::OnPostedMessage, "wait 600000\nsp\n",
            "Faulty: stopped by an error: a posted message failed\n" },
        { Fault::InCommand, "explode now\nsp\n", "Faulty: stopped by an error: no fuel: now\n" },
        { Fault::NotAStdException, "sp\n", "Faulty: stopped by an error: an exception of unknown type\n" },
    };
    // The arguments come back in the error text, so the row "explode now" must end in "no fuel:
    // now".
    tiv::RegisterConsoleCommand(
        "explode", [](std::string_view args) { throw std::logic_error("no fuel: " + std::string(args)); });
    std::string script = std::string(std::getenv("TIV_DEVICE_ROOT")) + "/faulty.keys";
    // Comparing the whole captured text also proves that nothing else was printed, for instance
    // for the keys after the failing one. The row with "wait 600000" would take ten minutes if the
    // failure did not break off the reader's pause.
    for (const Row& r : rows) {
        // Truncating drops the previous row's script, and the temporary stream is closed at the
        // end of the statement, so the file is complete before RunConsole opens it.
        std::ofstream(script, std::ios::trunc) << r.script;
        FaultyApp app(r.fault);
        // argv needs writable characters, hence the strings instead of literals. The count passed
        // below is 3, without the closing null.
        std::string program = "Faulty", option = "--script";
        char* argv[] = { program.data(), option.data(), script.data(), nullptr };
        testing::internal::CaptureStderr();
        int code = tiv::RunConsole(app, u"Faulty", 3, argv);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.line) << r.script;
        EXPECT_EQ(code, tiv::kConsoleStoppedByError) << r.script;
    }
}

// The console's own lines, by a script run under it: what it printed and its status.
struct ConsoleRun {
    std::string printed;
    std::string errors;
    int status;
};

// Runs keys as a script under a program without a fault. The script needs no "quit", since the run
// ends with its last line.
ConsoleRun RunUnderConsole(const std::string& keys)
{
    std::string script = std::string(std::getenv("TIV_DEVICE_ROOT")) + "/echo.keys";
    std::ofstream(script, std::ios::trunc) << keys;
    FaultyApp app(Fault::Never);
    std::string program = "Echo", option = "--script";
    char* argv[] = { program.data(), option.data(), script.data(), nullptr };
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = tiv::RunConsole(app, u"Echo", 3, argv);
    // A braced list is evaluated from left to right, and status is already set, so both captures
    // end after the run.
    return { testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr(), status };
}

TEST(Console, KeysAsTheMenusShowThemAndAnswersToWhatItDoesNotKnow)
{
    // Longer than the 511 characters that the input record holds, to force the cut and its note.
    const std::string longText(600, 'a');
    const ConsoleRun run = RunUnderConsole("sp^^z\nent^^u 1-2\nsp^^uscr^^\nhelp\nq exit 1\nwait x\ntext "
        + longText + "\ntext 点字\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string hint = "keys are dots (1-2-4), chords with + (sp+1-4, ent+1-3-6), sp, ent, bs, up, down, or "
                             "as the menus show them (sp^^z, ent^^u, uscr^^); route N, text 日本語; quit ends "
                             "the program\n";
    // On the line "q exit 1" the known key is still pressed, and the unknown words share one note
    // after it. "ent^^u 1-2" is two chords and so gives two speech lines. The last text, 点字,
    // counts as 2 because the length is in UTF-16 units, not bytes.
    EXPECT_EQ(run.printed,
        "speech: sp+1-3-5-6\n"
        "speech: ent+1-3-6\nspeech: 1-2\n"
        "speech: sp+up\n"
        "note: unknown key help; "
            + hint + "speech: 1\nnote: unknown key q exit; " + hint
            + "note: bad line: wait x\n"
              "note: text cut to its first 511 characters, as much as the input record holds\n"
              "speech: text of 511\n"
              "speech: text of 2\n");
}

TEST(Console, EachLineOfATextKeepsItsKind)
{
    using tiv::DeviceEvent;
    // The prefix is repeated after each break, and "\r\n", "\n" and a lone "\r" each count as one
    // break, so no empty line appears between the two speech lines. Run joins program and argument
    // with a blank, and Beep prints its number.
    struct Row {
        DeviceEvent event;
        const char* printed;
    } rows[] = {
        { { DeviceEvent::Speech, u"システムエラー エラーコード：12029\r\nエラー詳細：接続できません", u"" },
            "speech: システムエラー エラーコード：12029\nspeech: エラー詳細：接続できません" },
        { { DeviceEvent::Braille, u"a\nb\rc", u"" }, "braille: a\nbraille: b\nbraille: c" },
        { { DeviceEvent::Note, u"one line", u"" }, "note: one line" },
        { { DeviceEvent::Run, u"\\flashdisk\\program\\Pagewalk.exe", u"\\temp\\temp_web.url" },
            "run: \\flashdisk\\program\\Pagewalk.exe \\temp\\temp_web.url" },
        { { DeviceEvent::Beep, u"", u"", 32 }, "beep: 32" },
    };
    for (const Row& r : rows)
        EXPECT_EQ(tiv::ConsoleLine(r.event), r.printed);
}

TEST(Console, ScriptOptionWithoutAFileIsAnError)
{
    // An empty string stands for an empty file name, and null for a command line that ends after
    // the option, with a count of 2 instead of 3.
    for (const char* name : { static_cast<const char*>(""), static_cast<const char*>(nullptr) }) {
        // AtStart makes a started program visible: its error would add a line to the captured text
        // and change the status.
        FaultyApp app(Fault::AtStart);
        char program[] = "Test", option[] = "--script";
        std::string file = name ? name : "";
        char* argv[] = { program, option, name ? file.data() : nullptr, nullptr };
        testing::internal::CaptureStderr();
        EXPECT_EQ(tiv::RunConsole(app, u"Test", name ? 3 : 2, argv), 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "--script needs the name of a key file\n");
    }
}

TEST(Console, MissingScriptEndsBeforeTheProgramStarts)
{
    FaultyApp app(Fault::AtStart);
    char program[] = "Test", option[] = "--script", path[] = "no/such/script.keys";
    char* argv[] = { program, option, path, nullptr };
    testing::internal::CaptureStderr();
    EXPECT_EQ(tiv::RunConsole(app, u"Test", 3, argv), 2) << "never started, so never failed";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot open no/such/script.keys\n");
}

} // namespace
