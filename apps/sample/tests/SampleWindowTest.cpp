/*
 * Runs the whole program in a simulated shell and checks, key by key, the dictionary window's
 * state, its text and the braille and speech lines it sends. The keys go through the harness to
 * the frame, which works on a dictionary session over the engine. Because settings, histories and
 * the UEB switch outlive a program, the fixture resets them before a test. Tests start the program
 * themselves, so that they can first write the settings file or set options. The last test plays
 * key scripts and compares the full transcripts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DicSettings.h"
#include "DotKeys.h"
#include "MainApp.h"
#include "MainFrame.h"
#include "TacLex.h"
#include "readoption.h"
#include "tivharness.h"
#include "tivkeys.h"
#include "tivshellmsg.h"
#include "tivtest.h"
#include "tlhelp32.h"
#include "winfile.h"

using tiv::test::Utf8;

namespace {

using Lines = std::vector<std::string>;
using State = CMainFrame::DicState;

// The trailing blank belongs to the prompt: the word on show is appended to it directly.
const std::string kPrompt1 = R"(braille: ^?LAFB'"1 )";
// Shown when a lookup begins, so its presence or absence in the transcript tells whether one was
// started.
const std::string kPleaseWait = R"(braille: IZR %"O:B4)";

class SampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a settings file the program starts on dictionary 1 of the default folder.
        for (const char16_t* path : { sample::kDicSettingsPath, CMainFrame::kHistoryPath })
            std::remove(ResolveDevicePath(path).c_str());
        // The switch belongs to the engine and not to a session, so an earlier test could have
        // left it on.
        TacLex_SetUEB(false);
        TacLex_HistDeletefile(u"taclex.hst"); // the engine keeps its history between programs
        // Removed once more, so that it is gone whatever the engine's call before did.
        std::remove(ResolveDevicePath(CMainFrame::kHistoryPath).c_str());
    }
    void Start(const std::u16string& argument = u"")
    {
        ASSERT_TRUE(h.Start(app, u"Sample", argument));
        ASSERT_NE(app.Frame(), nullptr);
    }
    // Starts on dictionary n of the default folder.
    void StartOn(int dictionary)
    {
        // The file has to be in place before the start, which is when it is read.
        ASSERT_TRUE(ReplaceDeviceFile(sample::kDicSettingsPath, "d=" + std::to_string(dictionary) + "\n"));
        Start();
    }
    CMainFrame& Frame() { return *app.Frame(); }
    DicSession& Dic() { return *Frame().Dictionary(); }
    // The shell knows the frame as long as it is registered; a program that has ended leaves null
    // here.
    bool Running() { return h.Shell().RegisteredFrame() != nullptr; }
    Lines After(const char* keys)
    {
        // Cleared first, so that the lines returned come from these keys alone.
        h.ClearTranscript();
        EXPECT_TRUE(h.Keys(keys)) << keys;
        return h.ConsoleLines();
    }
    // Clears the word field and types a word in computer braille.
    void Type(const std::string& word)
    {
        ASSERT_EQ(Frame().DictionaryViewState(), State::DicWordEntry);
        // The length is read once, before the first backspace, so the shrinking text does not
        // shorten the loop. With an empty word this is all that Type does.
        for (int n = Frame().Output()->GetText().GetLength(); n > 0; --n)
            h.Keys("bs");
        // The characters go through an ASCII conversion, so words are limited to ASCII.
        for (char c : word)
            h.Shell().SendBrailleKey(tiv::AsciiToBrailleKey(char16_t(c)));
        h.Pump();
    }
    // The result line on show.
    std::u16string Shown() { return Frame().Output()->GetText().str(); }

    CMainApp app;
    tiv::ShellHarness h;
};

TEST_F(SampleTest, StartsOnTheDictionaryOrItsAbsence)
{
    Start();
    EXPECT_EQ(h.ConsoleLines(), (Lines { kPrompt1 + "WORD", R"(speech: ^?LAFB'"1 WORD)" }));
    EXPECT_EQ(Frame().DictionaryViewState(), State::DicWordEntry);
    EXPECT_EQ(Frame().Output()->GetText(), CString(u"WORD"));
    h.Close();
    std::string settings;
    ASSERT_TRUE(ReadDeviceFile(sample::kDicSettingsPath, settings));
    EXPECT_EQ(settings, "// taclex ver1.0 velmora-guild\np=\\flashdisk\\taclex\\\nd=1\nu=f\n")
        << "written at the end";

    // A new application on the same harness, possible because the first was closed above.
    CMainApp second;
    ASSERT_TRUE(ReplaceDeviceFile(sample::kDicSettingsPath, "d=6\n")); // absent
    h.ClearTranscript();
    ASSERT_TRUE(h.Start(second, u"Sample"));
    auto& frame = *second.Frame();
    EXPECT_EQ(frame.DictionaryViewState(), State::DicNoDictionary);
    EXPECT_EQ(h.ConsoleLines(), (Lines { R"(braille: "\@W 5UBD"* (N*HZ]04)" }));
    h.ClearTranscript();
    EXPECT_TRUE(h.Keys("sp+4-5 sp+1-2"));
    EXPECT_EQ(frame.DictionaryViewState(), State::DicNoDictionary) << "reopened, still absent";
    // Two keys, one line for each failed attempt to reopen.
    EXPECT_EQ(h.ConsoleLines().size(), 2u);
}

// The task program's second window: it takes the options the frame announces and hands the
// rest on to the shell.
struct TaskWindow : CWnd {
    // Has to be set before the frame registers, since the messages below are passed to it.
    HWND shell = nullptr;
    std::vector<std::pair<int, int>> options;
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
    {
        // Recorded and answered here; the shell does not get these.
        if (message == WM_TIV_OPTION_CHANGED) {
            options.emplace_back(static_cast<int>(w), static_cast<int>(l));
            return 0;
        }
        // Passed on with SendMessage, so the sender gets the shell's own answer.
        if (message == WM_TIV_REGISTER || message == WM_TIV_UNREGISTER || message == WM_COPYDATA)
            return ::SendMessage(shell, message, w, l);
        return CWnd::WindowProc(message, w, l);
    }
};

TEST_F(SampleTest, WithoutAShellOnItsCommandLineItFindsTheTaskProgramAndKeepsItsOptions)
{
    // These five values differ from the ones the program sets for itself, so both the change at
    // the start and the return at the end can be seen.
    SetComBrlDisplay(1);
    SetBrailleCursorDisplay(0);
    SetComputerBrlMode(0);
    SetSoundSignal(1);
    SetWordWrapMode(1);
    TaskWindow task;
    task.shell = h.Shell().m_hWnd;
    ASSERT_TRUE(task.CreateEx(0, u"TaskWindow", u"", 0, 0, 0, 0, 0, nullptr, nullptr));
    // The window is given the shell's process, so that the search takes it for one of the task
    // program's windows.
    ASSERT_TRUE(tiv::SetWindowProcess(task.m_hWnd, h.Shell().ProcessId()));
    EXPECT_EQ(FindTaskWindow(), task.m_hWnd) << "the later of the task program's two windows";

    // The argument names no shell window, so the frame has to search for one.
    Start(u"-1");
    EXPECT_EQ(Frame().m_hShellWnd, task.m_hWnd);
    ASSERT_GE(task.options.size(), 5u);
    using Option = std::pair<int, int>;
    // Compared as far as the fifth entry; more may follow. The size check above keeps the range
    // valid.
    const std::vector<Option> atStart(task.options.begin(), task.options.begin() + 5);
    EXPECT_EQ(atStart, (std::vector<Option> { { 6, 0 }, { 18, 1 }, { 33, 1 }, { 7, 0 }, { 55, 0 } }));
    // The five options are packed into the digits of one number: 1100 is 0, 1, 1, 0, 0 in the
    // order of the calls.
    EXPECT_EQ(GetComBrlDisplay() * 10000 + GetBrailleCursorDisplay() * 1000 + GetComputerBrlMode() * 100
            + GetSoundSignal() * 10 + GetWordWrapMode(),
        1100);

    h.Keys("ent");
    ASSERT_EQ(Frame().DictionaryViewState(), State::DicResult);
    EXPECT_EQ(GetComBrlDisplay(), 0) << "back after the result";
    EXPECT_EQ(GetBrailleCursorDisplay(), 1);

    // Emptied so that the list holds just what closing announces.
    task.options.clear();
    h.Close();
    EXPECT_EQ(task.options, (std::vector<Option> { { 55, 1 }, { 18, 0 }, { 33, 0 }, { 6, 1 }, { 7, 1 } }));
    // 10011 is 1, 0, 0, 1, 1, the values set at the top of the test.
    EXPECT_EQ(GetComBrlDisplay() * 10000 + GetBrailleCursorDisplay() * 1000 + GetComputerBrlMode() * 100
            + GetSoundSignal() * 10 + GetWordWrapMode(),
        10011);
}

TEST_F(SampleTest, LookupsByEnterTabAndBackTab)
{
    Start();
    Type("CAT");
    // The wait text comes in braille and in speech before the result line, which is therefore the
    // third.
    Lines lookup = After("ent");
    ASSERT_GE(lookup.size(), 3u);
    EXPECT_EQ(lookup[0], kPleaseWait);
    EXPECT_EQ(lookup[1], "speech: おまちください");
    EXPECT_EQ(lookup[2].rfind("braille: CAT", 0), 0u) << lookup[2];
    EXPECT_EQ(Frame().DictionaryViewState(), State::DicResult);
    EXPECT_EQ(Frame().DisplayRequest(), 22);
    EXPECT_EQ(Frame().CurrentWord(), CString(u"cat"));
    EXPECT_EQ(Frame().DisplayWidth(), 32) << "the simulated device is of type 8";

    // Tab on a result returns to the word field, which now holds the looked-up word in lower case.
    EXPECT_EQ(After("sp+4-5"), (Lines { kPrompt1 + "cat", R"(speech: ^?LAFB'"1 cat)" }));
    Type("DOG");
    // From the word field tab looks up as enter does, and the typed word becomes the current one.
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().CurrentWord(), CString(u"dog"));
    EXPECT_EQ(Shown().rfind(u"DOG", 0), 0u);
    h.Keys("sp+1-2");
    Type("BIRD");
    h.Keys("sp+1-2");
    EXPECT_EQ(Shown().rfind(u"BIRD", 0), 0u);
    EXPECT_EQ(Frame().CurrentWord(), CString(u"dog")) << "28 keeps the word";
    // The field is filled from the current word, so "dog" comes back although "BIRD" was looked up
    // last.
    EXPECT_EQ(After("sp+1-2"), (Lines { kPrompt1 + "dog", R"(speech: ^?LAFB'"1 dog)" }));

    // An empty word looks nothing up.
    Type("");
    h.Keys("ent");
    EXPECT_EQ(Frame().DictionaryViewState(), State::DicWordEntry);
}

TEST_F(SampleTest, AJumpTextSwitchesDictionariesOnEnterOnly)
{
    Start();
    // E is the letter of dictionary 2: enter opens it and puts its default word in the field
    // instead of looking anything up.
    Type("__E");
    h.Keys("ent");
    EXPECT_EQ(Dic().DictionaryNumber(), 2);
    EXPECT_EQ(Frame().DictionaryViewState(), State::DicWordEntry);
    EXPECT_EQ(Frame().CurrentWord(), TacLex_dicdefaultword(2));
    Type("__J");
    h.Keys("sp+4-5");
    EXPECT_EQ(Dic().DictionaryNumber(), 2) << "looked up as a word";
    EXPECT_EQ(Frame().DictionaryViewState(), State::DicResult);
    EXPECT_EQ(Frame().CurrentWord(), CString(u"__j"));
    // An absent dictionary's letter is a word too.
    h.Keys("sp+4-5");
    // Type needs the word field, which the tab just before brings back from the result.
    Type("__M");
    h.Keys("ent");
    EXPECT_EQ(Frame().DictionaryViewState(), State::DicResult);
}

TEST_F(SampleTest, EveryResultKeyAsksForItsDisplay)
{
    Start();
    h.Keys("ent");
    const struct {
        const char* key;
        int request;
    } rows[] = {
        { "sp+4-5-6", 14 },
        { "sp+1", 24 },
        { "sp+4", 23 },
        { "1", 26 },
        { "4", 25 },
        { "2", 28 },
        { "5", 27 },
        { "3", 30 },
        { "6", 29 },
        { "2-3", 32 },
        { "5-6", 31 },
        { "up", 12 },
        { "down", 10 },
        { "sp+2-3-5-6", 33 },
        { "1-3-6", 40 },
        { "sp+1-2-3", 13 },
        { "sp", 22 },
        { "bs", 22 },
        { "sp+1-5", 11 },
    };
    // The rows share one program. Each key has to leave the result on show, or the next would be
    // handled in another state.
    for (const auto& r : rows) {
        h.Keys(r.key);
        EXPECT_EQ(Frame().DisplayRequest(), r.request) << r.key;
        EXPECT_EQ(Frame().DictionaryViewState(), State::DicResult) << r.key;
    }
    // The fixture switched UEB off and the "1-3-6" in the table switched it on. The press that
    // follows switches it off again and says so in the text.
    EXPECT_TRUE(TacLex_GetUEB());
    h.Keys("1-3-6");
    EXPECT_FALSE(TacLex_GetUEB());
    EXPECT_NE(Shown().find(u"EBAE"), std::u16string::npos) << Utf8(Shown());
    // Without marks a chord outside the table does nothing.
    EXPECT_EQ(After("1-2-4"), Lines {});
}

TEST_F(SampleTest, DictionaryKeysFollowTheBrailleAsciiOfTheirDots)
{
    Start();
    for (const auto& [bits, c] : tiv::test::ReadBrailleDisplayTable(BRF_TABLE)) {
        const UINT key = sampletest::KeyOfDots(bits);
        // The pattern without dots is a blank in the table but must give no dictionary, so it is
        // set apart. The space bar added below does not change the answer.
        int expected = key == 0 ? DicSession::kNoDictionary : Dic().DictionaryForLetter(char16_t(c));
        EXPECT_EQ(Frame().DictionaryKeyToNumber(key | tiv::brlkey::Space), expected) << c;
    }
    // Two fixed examples without the space bar: dot 1 is "a" and gives 1, dots 1-5 are "e" and
    // give 2.
    EXPECT_EQ(Frame().DictionaryKeyToNumber(tiv::brlkey::Dot1), 1);
    EXPECT_EQ(Frame().DictionaryKeyToNumber(tiv::brlkey::Dot1 | tiv::brlkey::Dot5), 2);
}

TEST_F(SampleTest, MarkedWordsJumpIntoNestedDictionaries)
{
    Start();
    const struct {
        int from, to;
        const char16_t* prefix;
    } rows[] = { { 1, 2, u"" }, { 3, 2, u"7" }, { 1, 4, u"" }, { 3, 4, u"7" }, { 2, 1, u"" } };
    // The rows run in one program: each jump is closed at the end, so the next row starts from
    // slot 0. In these rows a word taken from dictionary 3 gets "7" in front, the others nothing.
    for (const auto& r : rows) {
        // Opens the dictionary behind the frame's back, so a result of the row before may still be
        // on show; the tab after it leads to the word field.
        Dic().Open(r.from);
        if (Frame().DictionaryViewState() != State::DicWordEntry) h.Keys("sp+4-5");
        Type(Utf8(TacLex_dicdefaultword(r.from).str()));
        h.Keys("ent");
        ASSERT_EQ(Frame().DictionaryViewState(), State::DicResult);
        // A result may begin with blanks. The first mark goes on its first other cell, the second
        // two cells further on.
        const int word = static_cast<int>(Shown().find_first_not_of(u' '));
        h.Route(static_cast<unsigned>(word));
        h.Route(static_cast<unsigned>(word + 2));
        EXPECT_EQ(Frame().FirstMark(), word);
        EXPECT_EQ(Frame().SecondMark(), word + 2);
        // Asked for before the jump, which clears the marks and changes the slot.
        const CString marked = TacLex_SearchOnArrow(0, 35, word, word + 2);
        ASSERT_FALSE(marked.IsEmpty());
        EXPECT_EQ(Frame().JumpWord(r.to), r.prefix + marked) << r.from << " to " << r.to;
        EXPECT_EQ(Dic().Slot(), 1);
        EXPECT_EQ(Dic().DictionaryNumber(), r.to);
        EXPECT_EQ(Frame().FirstMark(), -1);
        h.Keys("sp+1-3-5-6"); // closes the jump
        EXPECT_EQ(Dic().Slot(), 0);
    }
}

TEST_F(SampleTest, ALetterChordAfterTwoMarksJumpsAndAnAbsentOneClearsThem)
{
    Start();
    Type("BOOK");
    h.Keys("ent");
    h.Route(0);
    h.Route(3);
    // The marks are given up even though no jump takes place, so they have to be set again for the
    // next attempt.
    h.Keys("1-3-4"); // m: dictionary 6 is absent
    EXPECT_EQ(Frame().FirstMark(), -1);
    EXPECT_EQ(Frame().SecondMark(), -1);
    EXPECT_EQ(Dic().Slot(), 0);
    h.Route(0);
    h.Route(3);
    Lines jump = After("1-5"); // e: dictionary 2
    EXPECT_EQ(Dic().Slot(), 1);
    EXPECT_EQ(Dic().DictionaryNumber(), 2);
    EXPECT_EQ(Frame().DictionaryViewState(), State::DicResult);
    ASSERT_FALSE(jump.empty());
    EXPECT_EQ(jump.front(), kPleaseWait);

    // Tab and back-tab inside a jump: close button, title path, result.
    const struct {
        const char* key;
        int state;
    } rows[] = {
        { "sp+4-5", State::DicCloseButton },
        { "sp+4-5", State::DicTitlePath },
        { "sp+4-5", State::DicResult },
        { "sp+1-2", State::DicTitlePath },
        { "sp+1-2", State::DicCloseButton },
        { "sp+1-2", State::DicResult },
    };
    // Three tabs go once round the ring, from the result to the result, and three back-tabs go
    // round it the other way.
    for (const auto& r : rows) {
        h.Keys(r.key);
        EXPECT_EQ(Frame().DictionaryViewState(), r.state) << r.key;
    }
    // One back-tab from the result is enough to reach the title path, and the next one the close
    // button.
    h.Keys("sp+1-2");
    EXPECT_EQ(Shown(), Dic().TitlePath().str());
    EXPECT_EQ(Dic().TitlePath(), TacLex_dicprompt(1) + DicSession::kTitleSeparator + TacLex_dicprompt(2));
    h.Keys("sp+1-2");
    EXPECT_EQ(After("1-2-3"), Lines {}) << "the button's own keys only";
    h.Keys("ent");
    EXPECT_EQ(Dic().Slot(), 0) << "enter on the close button closes the level";
    EXPECT_EQ(Frame().DictionaryViewState(), State::DicResult);
    EXPECT_EQ(Frame().DisplayRequest(), 11);
    // The two extra stops exist only inside a jump: at the top, tab goes from the result straight
    // to the word field.
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().DictionaryViewState(), State::DicWordEntry) << "at the top level";
}

TEST_F(SampleTest, TheCloseKeyClosesALevelAndEndsAtTheTop)
{
    Start();
    Type("BOOK");
    h.Keys("ent");
    h.Route(0);
    h.Route(3);
    h.Keys("ent");
    // The dictionary number is unchanged, so the slot is what shows that a level was opened.
    EXPECT_EQ(Dic().Slot(), 1) << "enter with marks: the same dictionary";
    EXPECT_EQ(Dic().DictionaryNumber(), 1);
    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Dic().Slot(), 0);
    EXPECT_EQ(Frame().DictionaryViewState(), State::DicResult);
    EXPECT_TRUE(Running());
    // With no level left, the tab leads to the word field, and the same close key now ends the
    // program.
    h.Keys("sp+4-5 sp+1-3-5-6");
    // Lets messages still in the queue be handled before the test asks whether the program runs.
    h.Pump();
    EXPECT_FALSE(Running());
    std::string history, settings;
    EXPECT_TRUE(ReadDeviceFile(CMainFrame::kHistoryPath, history));
    // The number after "h" is the dictionary, and the word is kept in lower case.
    EXPECT_EQ(history, "// taclex history file ver 1.0\nh1:book\n");
    EXPECT_TRUE(ReadDeviceFile(sample::kDicSettingsPath, settings));
}

TEST_F(SampleTest, NoJumpBelowTheTenthSlot)
{
    Start();
    h.Keys("ent");
    // The nine levels fill slots 1 to 9. They are opened on the session directly, so the frame
    // stays in its result state.
    for (int level = 1; level <= 9; ++level)
        ASSERT_EQ(Dic().OpenNested(1), 1);
    // No lookup ran in the innermost slot, so the word is brought up there by hand; the key after
    // it has the frame show it for marking.
    Dic().DisplayWord(u"BOOK");
    Dic().StepContent(22);
    h.Keys("sp+1-5");
    h.Route(0);
    h.Route(3);
    // The chord would normally start a jump, so a missing wait line means that no lookup was
    // begun.
    for (const std::string& line : After("1-5"))
        EXPECT_NE(line, kPleaseWait);
    EXPECT_EQ(Dic().Slot(), 9);
    EXPECT_TRUE(Frame().JumpWord(1).IsEmpty());
}

TEST_F(SampleTest, OneCellMarkedTwiceInTheFourthDictionaryAsksTheEngine)
{
    StartOn(4);
    Type("GASO");
    h.Keys("ent");
    // If the sign is missing, npos becomes -1 as an int and the check below stops the test before
    // the value is used as a cell.
    const int mark = static_cast<int>(Shown().rfind(u'#')); // the last sense's mark
    ASSERT_GT(mark, 0) << Utf8(Shown());
    const std::u16string before = Shown();
    h.Route(static_cast<unsigned>(mark));
    h.Route(static_cast<unsigned>(mark));
    // The second press on the same cell is acted on at once: the marks are gone without a chord or
    // enter.
    EXPECT_EQ(Frame().FirstMark(), -1);
    EXPECT_EQ(Frame().DisplayRequest(), 11);
    EXPECT_NE(Shown(), before) << "moved to the note";

    // In another dictionary the marks stay for a chord or enter.
    Dic().Open(1);
    h.Keys("sp+4-5");
    Type("BOOK");
    h.Keys("ent");
    // The same two presses as above now set both marks to cell 2, and they wait there.
    h.Route(2);
    h.Route(2);
    EXPECT_EQ(Frame().FirstMark(), 2);
    EXPECT_EQ(Frame().SecondMark(), 2);
}

TEST_F(SampleTest, TheHistoryStepsBackAndForthAcrossDictionaries)
{
    Start();
    // Nothing has been looked up, so there is no entry to step to and the default word stays.
    h.Keys("sp+1"); // an empty history: the key goes to the field
    EXPECT_EQ(Frame().CurrentWord(), CString(u"WORD"));
    EXPECT_EQ(Frame().DictionaryViewState(), State::DicWordEntry);
    Type("CAT");
    h.Keys("ent sp+4-5");
    Type("__E");
    h.Keys("ent");
    Type("WATER");
    h.Keys("ent sp+4-5");
    EXPECT_EQ(Dic().DictionaryNumber(), 2);
    const struct {
        const char* key;
        int dictionary;
        const char16_t* word;
    } rows[] = { { "sp+1", 2, u"water" }, { "sp+1", 1, u"cat" }, { "sp+1", 1, u"cat" },
        { "sp+4", 2, u"water" }, { "sp+4", 2, u"water" } };
    // Going back starts at the newest entry and brings its dictionary along: "water" in 2, then
    // "cat" in 1. At either end a further step repeats the last entry, as the doubled rows show.
    for (const auto& r : rows) {
        h.Keys(r.key);
        EXPECT_EQ(Dic().DictionaryNumber(), r.dictionary) << r.key;
        EXPECT_EQ(Frame().CurrentWord(), CString(r.word)) << r.key;
    }
    EXPECT_EQ(After("ent+2-3-4"), Lines {}) << "saved without a redraw";
    std::string history;
    EXPECT_TRUE(ReadDeviceFile(CMainFrame::kHistoryPath, history));
    // The jump text "__E" is not among the entries: it switched dictionaries and looked nothing
    // up.
    EXPECT_EQ(history, "// taclex history file ver 1.0\nh1:cat\nh2:water\n");
}

TEST_F(SampleTest, NextAndPreviousDictionarySkipTheAbsentOnes)
{
    Start();
    const struct {
        const char* key;
        int dictionary;
    } rows[] = { { "ent+1-4-5", 2 }, { "ent+1-4-5", 3 }, { "bs+1-4-5", 2 }, { "bs+1-4-5", 1 },
        { "bs+1-4-5", 32 }, { "ent+1-4-5", 1 } };
    // Each key starts where the last one ended: 1, 2, 3, back to 2 and 1, then round to 32, and
    // forward from there to 1 again.
    for (const auto& r : rows) {
        h.Keys(r.key);
        EXPECT_EQ(Dic().DictionaryNumber(), r.dictionary) << r.key;
        EXPECT_EQ(Frame().CurrentWord(), TacLex_dicdefaultword(r.dictionary)) << r.key;
    }
    // A dictionary number from outside the catalogue still finds its way round.
    Dic().Open(99);
    h.Keys("ent+1-4-5");
    EXPECT_EQ(Dic().DictionaryNumber(), 1);
}

TEST_F(SampleTest, OutputOffSilencesTheWordEntry)
{
    Start();
    ::SendMessage(Frame().m_hWnd, WM_TIV_OUTPUT_OFF, 1, 0);
    // The key would normally send a prompt in braille and in speech; while output is off, neither
    // comes.
    EXPECT_EQ(After("ent+1-4-5"), Lines {});
    ::SendMessage(Frame().m_hWnd, WM_TIV_OUTPUT_OFF, 0, 0);
    // With output on again the prompt is back as its two lines.
    EXPECT_EQ(After("bs+1-4-5").size(), 2u);
}

TEST_F(SampleTest, TheFolderKeyChoosesTheDictionaryFolder)
{
    // A second folder holding only dictionary 2, under the name of dictionary 1.
    std::string bytes;
    ASSERT_TRUE(ReadDeviceFile(u"\\flashdisk\\taclex\\ix_edic.dic", bytes));
    CreateDirectoryW(u"\\SD", nullptr);
    CreateDirectoryW(u"\\SD\\dic", nullptr);
    // Named like dictionary 1, the file is what the session finds when it opens number 1 in this
    // folder.
    ASSERT_TRUE(ReplaceDeviceFile(u"\\SD\\dic\\ix_adic.dic", bytes));
    Start();
    // The dialog opens on the dictionary folder.
    Dic().SetFolder(u"\\SD\\");
    // The key that opens the dialog is handled inside After, which returns once the dialog has
    // ended. The answer therefore comes from a second thread, started beforehand.
    std::thread user([this] {
        // Waits until the dialog runs, checking every 2 ms; an enter sent sooner would be taken by
        // the frame itself.
        while (!Frame().FileDialog()->IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The frame hands keys on to the dialog by posting them, so they are handled in
        // order but later: the dialog's list is not read from this thread. "\SD" holds
        // only "dic": it is on show and chosen. Browsing is the dialog's own test.
        h.Shell().SendBrailleKey(tiv::brlkey::Enter);
    });
    Lines chosen = After("ent+1-2-4");
    // A thread object must be joined before it is destroyed, or the program is terminated. It also
    // uses the fixture through this.
    user.join();
    EXPECT_EQ(Dic().Folder(), CString(u"\\SD\\dic\\"));
    EXPECT_EQ(Dic().OpenStatus(), 1);
    EXPECT_EQ(Frame().GetModalKeyWnd(), nullptr);
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(chosen.front(), "speech: 辞書のフォルダを選んでください");
    std::string settings;
    ASSERT_TRUE(ReadDeviceFile(sample::kDicSettingsPath, settings));
    // The chosen folder is already in the file while the program still runs.
    EXPECT_NE(settings.find("p=\\SD\\dic\\\nd=1\n"), std::string::npos);
}

TEST_F(SampleTest, TheKeyScriptsPlayAsTheirTranscriptsSay)
{
    for (const char* name : { "dictionary", "bookview" }) {
        const std::string script
            = tiv::test::ReadHostFile(std::string(SAMPLE_TEST_DATA) + "/" + name + ".keys");
        ASSERT_FALSE(script.empty()) << name;
        TacLex_SetUEB(true); // as the engine loads, and as the console starts it
        // A new application for each script; the harness and its shell are used for both.
        CMainApp run;
        h.ClearTranscript();
        ASSERT_TRUE(h.Start(run, u"Sample"));
        EXPECT_TRUE(h.RunScript(script)) << name;
        std::string actual;
        // Each line gets a newline, the last one too, to match the form of the transcript file.
        for (const std::string& line : h.ConsoleLines())
            actual += line + "\n";
        // Prints the transcript for keeping; the comparison below is made all the same.
        if (std::getenv("SAMPLE_WRITE_TRANSCRIPT")) std::fputs(actual.c_str(), stdout);
        EXPECT_EQ(actual, tiv::test::ReadHostFile(std::string(SAMPLE_TEST_DATA) + "/" + name + ".transcript"))
            << name;
        // Nothing closes the program here: the script itself has to end it, before the next one
        // starts on the same shell.
        EXPECT_FALSE(Running()) << name;
    }
}

} // namespace
