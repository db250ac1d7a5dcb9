// Bindery by keys under the test shell, read from the transcript: start-up and bindery.ini,
// the focus ring, the folder dialog, conversions and their messages, and output switched off.
#include "MainFrame.h"
#include "BookDescription.h"
#include "BookWriters.h"
#include "ConvertFolder.h"
#include "FolderPath.h"
#include "MainApp.h"
#include "codepage.h"
#include "tivctrl.h"
#include "tivharness.h"
#include "tivkeys.h"
#include "tivshellmsg.h"
#include "winfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

const std::u16string kSettingsPath = u"\\flashdisk\\program\\bindery.ini";

// The transcript holds UTF-16 and the expected lines are narrow literals, so speech is turned into
// UTF-8 before the two are compared.
std::string Utf8(const std::u16string& text)
{
    return WideToMb(text, CP_UTF8);
}

std::string DeviceText(const std::u16string& path)
{
    // The bytes are taken as CP_ACP, the code page WriteSettings writes, and turned into UTF-8 so
    // that they compare with the literals.
    std::string bytes;
    ReadDeviceFile(path, bytes);
    return WideToMb(MbToWide(bytes, CP_ACP), CP_UTF8);
}

// The whole file is replaced, not one key of it. Call this before the program starts: the tests
// expect the first announcements to name these folders already.
void WriteSettings(const std::string& input, const std::string& output)
{
    ReplaceDeviceFile(kSettingsPath,
        WideToMb(
            MbToWide("[SETTING]\nINPUT_DIR=" + input + "\nOUTPUT_DIR=" + output + "\n", CP_UTF8), CP_ACP));
}

// A braille volume of the generator's description at a device path.
void WriteVolume(const std::u16string& path, const std::string& description)
{
    bookgen::BookDescription book;
    std::string error;
    // In a helper, ASSERT_TRUE returns from the helper only. The test is marked as failed, but the
    // caller goes on without the volume.
    ASSERT_TRUE(bookgen::ParseDescription(description, book, error)) << error;
    CreateDirectoryPath(CString(path.c_str()));
    ASSERT_TRUE(ReplaceDeviceFile(path, bookgen::WriteBook(book, "bes")));
}

// Key names that type the text as computer braille.
std::string Typed(const std::string& text)
{
    // Gives one key name for each byte, parted by single blanks, which is the form Keys takes. The
    // text must be ASCII, since every byte is cast to a character of its own.
    std::string keys;
    for (char c : text)
        keys
            += (keys.empty() ? "" : " ") + tiv::KeyCodeName(tiv::AsciiToBrailleKey(static_cast<char16_t>(c)));
    return keys;
}

class BinderyTest : public ::testing::Test {
protected:
    // Every test begins without a settings file, so one that wants folders other than the defaults
    // calls WriteSettings before Start. A file that is not there is no error here.
    void SetUp() override { DeleteFileW(kSettingsPath.c_str()); }
    // The pacer is not part of the fixture and would outlive the test that sets it. It is taken
    // away here so that this also happens when an ASSERT ends the test early.
    void TearDown() override { daisy::SetConversionPacer(nullptr); }

    void Start()
    {
        ASSERT_TRUE(h.Start(app, u"Bindery"));
        ASSERT_NE(app.Frame(), nullptr);
    }
    // Valid only after Start has succeeded, because the pointer is not checked here.
    CMainFrame& Frame() { return *app.Frame(); }
    bool Running() { return h.Shell().RegisteredFrame() != nullptr; }
    // Gives the speech since the transcript was last cleared, in order. Beeps and other events are
    // left out.
    Lines Spoken() const
    {
        Lines lines;
        for (const std::u16string& text : h.Texts(tiv::DeviceEvent::Speech))
            lines.push_back(Utf8(text));
        return lines;
    }
    // What the keys made the device speak.
    Lines SpokenAfter(const std::string& keys)
    {
        h.ClearTranscript();
        EXPECT_TRUE(h.Keys(keys)) << keys;
        h.Pump();
        return Spoken();
    }
    // Runs the keys while a user answers the folder dialog they open with the answer keys.
    Lines Answered(const std::string& keys, const std::vector<std::string>& answers)
    {
        // Opening the dialog keeps the Keys call busy until the dialog ends, so the answers must
        // come from a second thread, started before the keys are sent. It polls for at most 2000
        // times 5 ms, about 10 seconds, and then sends the answers whether or not the dialog runs.
        std::thread user([this, answers] {
            for (int i = 0; i < 2000 && !Frame().FileDialog().IsRunning(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (const std::string& answer : answers)
                h.Shell().SendBrailleKey(*tiv::ParseKeyName(answer));
        });
        const Lines spoken = SpokenAfter(keys);
        // The thread uses the fixture through this, so it must have ended before the test can go
        // on or be torn down.
        user.join();
        return spoken;
    }
    // From the input folder to the convert button, then enter.
    Lines Convert() { return SpokenAfter("sp+4-5 sp+4-5 sp+4-5 sp+4-5 ent"); }

    CMainApp app;
    // Declared after app and therefore destroyed before it, so the shell never outlives the
    // program it was given.
    tiv::ShellHarness h;
};

TEST_F(BinderyTest, AFirstStartMakesTheSettingsFileAndAClosingFillsIt)
{
    Start();
    EXPECT_EQ(Spoken(), Lines { "入力フォルダ \\flashdisk" });
    std::string bytes;
    // Before the closing only the file's existence is checked; its two folders are compared after
    // Close, once the program has written them.
    EXPECT_TRUE(ReadDeviceFile(kSettingsPath, bytes));
    EXPECT_EQ(Frame().ProgramFolder.str(), u"\\flashdisk\\program");
    h.Close();
    EXPECT_EQ(DeviceText(kSettingsPath), "[SETTING]\nINPUT_DIR=\\flashdisk\nOUTPUT_DIR=\\flashdisk\\daisy\n");
}

TEST_F(BinderyTest, TheFocusRingBothWays)
{
    WriteSettings("\\flashdisk\\in", "\\flashdisk\\out");
    Start();
    const Lines forward = { "入力フォルダ選択ダイアログ", "出力フォルダ \\flashdisk\\out",
        "出力フォルダ選択ダイアログ", "変換", "閉じる", "入力フォルダ \\flashdisk\\in" };
    // The ring has six stops, so six steps end on the input folder again. The backward run below
    // starts from there.
    EXPECT_EQ(SpokenAfter("sp+4-5 sp+4-5 sp+4-5 sp+4-5 sp+4-5 sp+4-5"), forward);
    const Lines backward = { "閉じる", "変換", "出力フォルダ選択ダイアログ", "出力フォルダ \\flashdisk\\out",
        "入力フォルダ選択ダイアログ", "入力フォルダ \\flashdisk\\in" };
    EXPECT_EQ(SpokenAfter("sp+1-2 sp+1-2 sp+1-2 sp+1-2 sp+1-2 sp+1-2"), backward);
    // Enter on a folder field has nothing to do.
    h.ClearTranscript();
    h.Keys("ent");
    // The focus is back on the input folder here, and a single beep is the whole answer expected.
    EXPECT_EQ(h.Texts(tiv::DeviceEvent::Beep).size(), 1u);
}

TEST_F(BinderyTest, TheMenuClosesTheProgram)
{
    Start();
    EXPECT_EQ(SpokenAfter("sp+1-3-4"), Lines { "ファイル" });
    EXPECT_EQ(SpokenAfter("sp+1-5"), Lines { "入力フォルダ \\flashdisk" });
    SpokenAfter("sp+1-3-4 ent");
    // The first enter leaves the program running; it takes a second one, on the item reached, to
    // close it.
    EXPECT_TRUE(Running());
    h.Keys("ent");
    h.Pump();
    EXPECT_FALSE(Running());
}

TEST_F(BinderyTest, TheFolderDialogKeepsTheFolderWhenCancelledAndTakesTheOneChosen)
{
    CreateDirectoryPath(u"\\flashdisk\\books\\a\\");
    CreateDirectoryPath(u"\\flashdisk\\books\\b\\");
    WriteSettings("\\flashdisk\\books\\", "\\flashdisk\\out");
    Start();
    // The lines in order are the button reached, the dialog's title, its current folder and the
    // first entry, then the button again once the dialog is cancelled.
    EXPECT_EQ(Answered("sp+4-5 ent", { "sp+1-5" }),
        (Lines { "入力フォルダ選択ダイアログ", "フォルダの選択", "\\flashdisk\\books\\", "a\\",
            "入力フォルダ選択ダイアログ" }));
    EXPECT_EQ(Frame().InputFolder.str(), u"\\flashdisk\\books\\");
    Answered("ent", { "down", "ent" });
    EXPECT_EQ(Frame().InputFolder.str(), u"\\flashdisk\\books\\b\\");
    EXPECT_EQ(SpokenAfter("sp+1-2"), Lines { "入力フォルダ \\flashdisk\\books\\b\\" });
}

TEST_F(BinderyTest, AConversionTellsItsProgressAndItsEnd)
{
    // Several volumes are needed for a percentage between the first and the last, which the any_of
    // check below asks for.
    for (int v = 1; v <= 4; ++v)
        WriteVolume(u"\\flashdisk\\four\\v" + MbToWide(std::to_string(v)) + u".bes",
            "stream\nrecord\ns|{FD}#A{FE}A4{0D}");
    WriteSettings("\\flashdisk\\four", "\\flashdisk\\daisy");
    Start();
    // Each volume takes a while, so that the window sees the count rise.
    daisy::SetConversionPacer([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(250)); });
    bool hundredWaited = false;
    tiv::SetDeviceListener([&](const tiv::DeviceEvent& e) {
        // IsSync is read while 100% is being spoken, because its value after the conversion would
        // say nothing about that moment.
        if (e.kind == tiv::DeviceEvent::Speech && e.text == u"100%") hundredWaited = Frame().Edit().IsSync();
    });
    const Lines all = Convert();
    // The listener holds a reference to a local variable, so it is removed before the first ASSERT
    // that could leave the test.
    tiv::SetDeviceListener(nullptr);
    // After the buttons on the way: the start, the percents, the result, the button again.
    const Lines spoken(std::find(all.begin(), all.end(), "変換開始"), all.end());
    // Start, two percentages, result and button make five, so the iterator arithmetic below stays
    // in range. If the start was never spoken, the list is empty and the test stops here.
    ASSERT_GE(spoken.size(), 5u);
    EXPECT_EQ(spoken[1], "  0%");
    // Drops the start in front and the result and button at the end: seven lines leave four
    // percentages.
    const Lines percents(spoken.begin() + 1, spoken.end() - 2);
    EXPECT_EQ(percents.back(), "100%");
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())); // "  0%" < " 50%" < "100%"
    // Compared as padded strings: " 50%" lies between the bounds, while "100%" does not, as '1'
    // sorts after a blank.
    EXPECT_TRUE(std::any_of(percents.begin(), percents.end(), [](const std::string& p) {
        return p < " 99%" && p > "  0%";
    })) << ::testing::PrintToString(percents);
    EXPECT_TRUE(hundredWaited);
    EXPECT_EQ(spoken[spoken.size() - 2], "変換しました");
    EXPECT_EQ(spoken.back(), "変換");
    EXPECT_TRUE(PathExists(u"\\flashdisk\\daisy\\four\\Bindery.opf"));
}

TEST_F(BinderyTest, TheResultsOfConversionsThatCannotRunOrFail)
{
    WriteVolume(u"\\flashdisk\\cut\\v1.bes", "stream\nrecord\ns|{FE}A4{0D}B4{0D}\ntruncate bes 1032");
    // The second volume holds a short line only.
    WriteVolume(u"\\flashdisk\\short\\v1.bes", "stream\nrecord\ns|{FE}A4{0D}B4{0D}");
    WriteVolume(u"\\flashdisk\\short\\v2.bes", "stream\ns|{F5}AB");
    CreateDirectoryPath(u"\\flashdisk\\nothing\\");
    const struct {
        const char* input;
        const char* output;
        const char* message;
    } rows[] = {
        { "\\flashdisk\\nothing", "\\flashdisk\\out", "入力フォルダ内にBESファイルが見つかりませんでした" },
        { "", "\\flashdisk\\out", "入力フォルダ名が入力されていません" },
        { "\\flashdisk\\cut", "", "出力フォルダ名が入力されていません" },
        { "\\flashdisk\\cut", "\\flashdisk\\out", "変換に失敗した巻があります" },
        { "\\flashdisk\\short", "\\flashdisk\\out", "変換に失敗した巻があります" },
    };
    for (const auto& row : rows) {
        WriteSettings(row.input, row.output);
        // Each row needs its own start, because the folders come from the settings file. The
        // fixture's app and h stay unused in this test.
        CMainApp program;
        tiv::ShellHarness shell;
        ASSERT_TRUE(shell.Start(program, u"Bindery"));
        shell.ClearTranscript();
        shell.Keys("sp+4-5 sp+4-5 sp+4-5 sp+4-5 ent");
        shell.Pump();
        Lines spoken;
        for (const std::u16string& text : shell.Texts(tiv::DeviceEvent::Speech))
            spoken.push_back(Utf8(text));
        ASSERT_GE(spoken.size(), 2u);
        // The result is the last line but one, since the convert button is announced again after
        // it.
        EXPECT_EQ(spoken[spoken.size() - 2], row.message) << row.input << " " << row.output;
        shell.Close();
    }
    // No volume was touched where a folder was missing.
    EXPECT_FALSE(PathExists(u"\\flashdisk\\out\\nothing"));
    // A volume that fails can still leave output behind: the cut one has its first page file.
    EXPECT_TRUE(PathExists(u"\\flashdisk\\out\\cut\\Bindery00001.xml"));
    EXPECT_TRUE(PathExists(u"\\flashdisk\\out\\short\\Bindery.opf"));
    // Only the second volume of this folder fails. The first still yields a book with its .opf,
    // and the second adds no page file.
    EXPECT_FALSE(PathExists(u"\\flashdisk\\out\\short\\Bindery00002.xml"));
}

TEST_F(BinderyTest, BlanksTypedInAFolderAreGoneAfterARestart)
{
    Start();
    h.Keys(Typed("\\my"));
    h.Text(u" books");
    // The text is checked in InputFolder after the focus has left the field.
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().InputFolder.str(), u"\\flashdisk\\my books");
    h.Close();
    CMainApp again;
    tiv::ShellHarness h2;
    ASSERT_TRUE(h2.Start(again, u"Bindery"));
    // The blank was still there before the closing, so it is lost on the way through the settings
    // file.
    EXPECT_EQ(again.Frame()->InputFolder.str(), u"\\flashdisk\\mybooks");
    h2.Close();
}

TEST_F(BinderyTest, OutputOffSilencesTheAnnouncementsWhileTheScreenStillChanges)
{
    WriteSettings("\\flashdisk\\samplebook", "\\flashdisk\\daisy");
    Start();
    ::SendMessage(h.Shell().RegisteredFrame(), WM_TIV_OUTPUT_OFF, 1, 0);
    const Lines spoken = Convert();
    // The focus changes are still spoken, but the start, the percentages and the result are
    // missing. The second 変換 is the button told again after the conversion.
    EXPECT_EQ(spoken,
        (Lines { "入力フォルダ選択ダイアログ", "出力フォルダ \\flashdisk\\daisy",
            "出力フォルダ選択ダイアログ", "変換", "変換" }));
    EXPECT_EQ(Frame().Focus, CMainFrame::ItemConvert);
    EXPECT_TRUE(PathExists(u"\\flashdisk\\daisy\\samplebook\\Bindery.ncx"));
    ::SendMessage(h.Shell().RegisteredFrame(), WM_TIV_OUTPUT_OFF, 0, 0);
    // The focus has stayed on the convert button, so enter alone converts again. Only the first
    // and last lines are compared, as the percentages between them may vary.
    const Lines again = SpokenAfter("ent");
    EXPECT_EQ(again.front(), "変換開始");
    EXPECT_EQ(again.back(), "変換");
}

} // namespace
