// Downloads: the proposed name, the chooser, the end of a download and the unzip and play
// answers, against the sample sites.
#include "PagewalkTestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "tivkeycodes.h"
#include "tivtest.h"

namespace {

using namespace pagewalktest;
using tiv::test::LoopbackReply;
using tiv::test::LoopbackRequest;
using tiv::test::LoopbackServer;

// Has to equal the title the chooser shows, since the user thread recognises the chooser by this
// text at the start of a braille line.
const std::u16string kChooserTitle = u"保存するファイル";

// Fixture that downloads through the running frame. The test thread fetches and waits while a
// second thread plays the user at the chooser, and the checks then read the console transcript and
// the files on the device.
class Downloads : public PagewalkTest {
protected:
    void SetUp() override
    {
        PagewalkTest::SetUp();
        Start();
        // Starts each test with an empty download folder, which the check for refused downloads
        // relies on.
        RemoveFolder("\\flashdisk\\download");
        CreateDirectoryW(u"\\flashdisk\\download", nullptr);
    }
    static void RemoveFolder(const std::string& device)
    {
        // With an error code, a folder that does not exist is no exception.
        std::error_code ec;
        std::filesystem::remove_all(ResolveDevicePath(MbToWide(device, CP_UTF8)), ec);
    }
    // Takes the wording from the program's own messages, so the expected lines follow them.
    std::string Msg(UINT id) { return WideToMb(Frame().LoadMsgText(id).str(), CP_UTF8); }

    // Fetches the URL; the user answers the chooser on another thread, given the path it
    // proposes. Returns the transcript from the fetch on.
    Lines Download(const std::u16string& url, std::function<void(const std::u16string& proposed)> answer)
    {
        // Must come before the thread starts: a chooser line from an earlier download would
        // otherwise be taken for the new one.
        h.ClearTranscript();
        // Started before the fetch, because this thread is held in Fetch and WaitIdle until the
        // chooser has been answered.
        std::thread user([this, answer] {
            std::u16string proposed;
            // Waits up to 2000 times 5 ms, about 10 seconds. If no chooser appears, the answer
            // still runs, with an empty path, and the thread ends.
            for (int i = 0; i < 2000 && proposed.empty(); ++i) {
                for (const auto& e : tiv::DeviceTranscript())
                    if (e.kind == tiv::DeviceEvent::Braille && e.text.rfind(kChooserTitle, 0) == 0)
                        proposed = e.text.substr(kChooserTitle.size());
                if (proposed.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // The title is shown before keys reach the chooser: wait until they do.
            for (int i = 0; i < 2000 && !proposed.empty() && !Frame().FileDialog->IsRunning(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The braille line: the title, a blank, the path.
            if (!proposed.empty() && proposed[0] == u' ') proposed.erase(0, 1);
            // Written on the user thread and read by the tests only after the join in Download, so
            // it needs no lock.
            m_proposed = proposed;
            answer(proposed);
        });
        Frame().SchemeAdded = 0;
        Frame().Fetch(CString(url), nullptr, FetchNewPage);
        WaitIdle();
        // Also ensures that the answer, which uses the fixture, has finished before the transcript
        // is read.
        user.join();
        return ConsoleLines();
    }
    Lines Accept(const std::string& path)
    {
        // Enter alone accepts the proposed path unchanged.
        return Download(
            WideUrl(path), [this](const std::u16string&) { h.Shell().SendBrailleKey(tiv::brlkey::Enter); });
    }
    bool Has(const Lines& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int Count(const Lines& lines, const std::string& line)
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Calls the prompt's handler directly with yes, so the transcript holds what the answer caused
    // and no key handling.
    Lines Answer(void (CMainFrame::*action)(bool))
    {
        h.ClearTranscript();
        (Frame().*action)(true);
        return ConsoleLines();
    }
    std::u16string m_proposed;
};

// A server that sends any path as a file, and a download cut short.
void FileServer(const LoopbackRequest& request, LoopbackReply& reply)
{
    // Promises 100000 bytes and sends three, so the body can never be complete.
    if (request.target == "/cut.bin") {
        reply.Write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 100000\r\n\r\nnew");
        return;
    }
    reply.Send(200, "Content-Type: application/octet-stream\r\n", "data");
}

TEST_F(Downloads, ProposedNames)
{
    // Needed for the address without a path: this server sends a file for its root as well.
    LoopbackServer files(FileServer);
    // %C6%FC%CB%DC is 日本 in EUC-JP, so that row depends on the page charset. In "a:b?c.txt" the
    // name ends at the colon, leaving "a". A name that starts with a NUL, or an address without
    // one, gets the fallback name.
    struct Row {
        std::u16string url;
        const char16_t* charset;
        std::u16string name;
    } rows[] = {
        { WideUrl("/pagewalk/sample.zip"), u"", u"sample.zip" }, // the server's name
        { WideUrl("/pagewalk/files/Report%20Final.ZIP"), u"", u"Report Final.ZIP" },
        { WideUrl("/pagewalk/files/%C6%FC%CB%DC.txt"), u"euc-jp", u"日本.txt" },
        { WideUrl("/pagewalk/files/a:b?c.txt"), u"", u"a" },
        { WideUrl("/pagewalk/files/%00x.txt"), u"", u"ダウンロード" },
        { files.WideUrl("/").substr(0, files.WideUrl("/").size() - 1), u"",
            u"ダウンロード" }, // "http://" and a host
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(tiv::test::Utf8(row.url));
        // Set before the fetch, since the name is decoded with the charset of the page the user is
        // on.
        Frame().PageCharset = row.charset;
        const Lines lines = Download(
            row.url, [this](const std::u16string&) { h.Shell().SendBrailleKey(tiv::brlkey::Exit); });
        EXPECT_EQ(m_proposed, u"\\flashdisk\\download\\" + row.name);
        // Refused: the download ends with nothing further said and no file.
        EXPECT_FALSE(Has(lines, "speech: " + Msg(62)));
        EXPECT_FALSE(Has(lines, "speech: " + Msg(64)));
        EXPECT_TRUE(std::filesystem::is_empty(ResolveDevicePath(u"\\flashdisk\\download")));
    }
}

TEST_F(Downloads, AnotherFolderBecomesTheSaveFolder)
{
    CreateDirectoryW(u"\\flashdisk\\other", nullptr);
    // Removes the file of an earlier run, so that the text found later can only come from this
    // download.
    DeleteFileW(u"\\flashdisk\\other\\got.bin");
    const Lines lines = Download(WideUrl("/pagewalk/notes.txt"), [this](const std::u16string& proposed) {
        // One Backspace for each UTF-16 unit of the proposed path rubs it out completely.
        for (std::size_t i = 0; i < proposed.size(); ++i)
            h.Shell().SendBrailleKey(tiv::brlkey::Backspace);
        // Keys reach the chooser through the frame, Japanese input straight: the new name
        // waits until the proposed one has been rubbed out there.
        auto emptied = [] {
            // Looks for a line that holds only the title once trailing blanks are dropped. For a
            // line of blanks alone, npos + 1 wraps to 0 and the comparison is with an empty text,
            // which does not match.
            for (const auto& e : tiv::DeviceTranscript())
                if (e.kind == tiv::DeviceEvent::Braille
                    && std::u16string_view(e.text).substr(0, e.text.find_last_not_of(u' ') + 1)
                        == kChooserTitle)
                    return true;
            return false;
        };
        for (int i = 0; i < 5000 && !emptied(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        h.Shell().SendJapaneseText(u"\\flashdisk\\other\\got.bin");
        h.Shell().SendBrailleKey(tiv::brlkey::Enter);
    });
    EXPECT_TRUE(Has(lines, "speech: " + Msg(60)));
    EXPECT_TRUE(Has(lines, "speech: " + Msg(64)));
    // The folder is kept without a trailing backslash, and the file name separately.
    EXPECT_EQ(Frame().SaveDir, u"\\flashdisk\\other");
    EXPECT_EQ(Frame().DownloadFileName, u"got.bin");
    EXPECT_FALSE(DeviceText(u"\\flashdisk\\other\\got.bin").empty());
    EXPECT_EQ(Frame().InputLayer, LayerScreen); // no prompt for ".bin"
    // The settings file is checked only after closing, when the new folder has been saved.
    Frame().SendMessage(WM_CLOSE);
    h.Pump();
    EXPECT_NE(DeviceText(kSettingsPath).find("SAVE_DIR=\\flashdisk\\other"), std::string::npos);
}

TEST_F(Downloads, AZipIsUnpackedOnYes)
{
    // The extension is in capitals, so this also shows that the unzip prompt does not depend on
    // case.
    const Lines lines = Accept("/pagewalk/files/Report%20Final.ZIP");
    EXPECT_TRUE(Has(lines, "speech: " + Msg(62)));
    EXPECT_TRUE(Has(lines, "speech: 100%"));
    EXPECT_TRUE(Has(lines, "speech: " + Msg(64)));
    ASSERT_EQ(Frame().InputLayer, LayerPrompt);
    EXPECT_EQ(Frame().PromptKind, PromptUnzip);

    const Lines unzip = Answer(&CMainFrame::OnUnzipPromptAnswer);
    // The number of entries and the end are announced, while the progress of each file goes to
    // braille only.
    const Lines expected = Join({ Said("ファイルが5個あります"), Said(Msg(31)),
        { "braille: 1 / 5 : 0%", "braille: 1 / 5 : 100%", "sound: copy.wav", "braille: 2 / 5 : 0%",
            "braille: 2 / 5 : 43%", "braille: 2 / 5 : 87%", "braille: 2 / 5 : 100%", "sound: copy.wav",
            "braille: 3 / 5 : 0%", "braille: 3 / 5 : 100%", "sound: copy.wav" },
        Said(Msg(32)) });
    EXPECT_EQ(unzip, expected);
    EXPECT_EQ(DeviceText(u"\\flashdisk\\download\\名前.txt"), "UTF-8 name\n");
    EXPECT_EQ(DeviceText(u"\\flashdisk\\download\\フォルダ\\表.txt"), "表の中身\r\n");
}

TEST_F(Downloads, DamagedArchivesAreFailures)
{
    for (const char* path : { "/pagewalk/damaged.zip", "/pagewalk/truncated.zip" }) {
        SCOPED_TRACE(path);
        Accept(path);
        // The prompt comes even for a broken archive: the download itself succeeded, and the
        // damage shows only on unpacking.
        ASSERT_EQ(Frame().PromptKind, PromptUnzip);
        const Lines lines = Answer(&CMainFrame::OnUnzipPromptAnswer);
        EXPECT_FALSE(Has(lines, "speech: " + Msg(32)));
        // Said makes two lines for a message, so the failure has to be the last thing announced.
        EXPECT_EQ(Lines(lines.end() - 2, lines.end()), Said(Msg(33)));
        // Puts the prompt away by hand, so the next archive starts from the screen.
        Frame().InputLayer = LayerScreen;
    }
    // The file unpacked before the damage stays, even after the second archive has failed.
    EXPECT_EQ(DeviceText(u"\\flashdisk\\download\\one.txt"), "first\n");
}

TEST_F(Downloads, MediaIsPlayedOnYesAndOtherFilesOnlyEnd)
{
    const Lines lines = Accept("/pagewalk/song.mp3");
    EXPECT_NE(lines.back().find(Msg(98)), std::string::npos) << lines.back();
    ASSERT_EQ(Frame().PromptKind, PromptPlayMedia);
    EXPECT_EQ(Answer(&CMainFrame::OnPlayMediaPromptAnswer),
        Lines { "run: TivMedia.exe \\flashdisk\\download\\song.mp3;;" });
    EXPECT_EQ(Frame().InputLayer, LayerScreen);

    // PromptKind keeps its value after the answer. Cleared here, it shows below that a text file
    // sets no prompt.
    Frame().PromptKind = 0;
    const Lines text = Accept("/pagewalk/notes.txt");
    EXPECT_TRUE(Has(text, "speech: " + Msg(64)));
    EXPECT_EQ(Frame().InputLayer, LayerScreen);
    EXPECT_EQ(Frame().PromptKind, 0);
}

TEST_F(Downloads, AFailedDownloadKeepsTheEarlierFile)
{
    LoopbackServer files(FileServer);
    ASSERT_TRUE(ReplaceDeviceFile(u"\\flashdisk\\download\\cut.bin", "old"));
    // The cut download ends only when the wait for more data runs out, so the wait is shortened to
    // half a second. The setting is static and is put back afterwards for the tests that follow.
    CHttpRequest::SetStepTimeout(500);
    Download(files.WideUrl("/cut.bin"),
        [this](const std::u16string&) { h.Shell().SendBrailleKey(tiv::brlkey::Enter); });
    CHttpRequest::SetStepTimeout(60000);
    // Neither the three bytes received nor an empty file may replace the earlier one.
    EXPECT_EQ(DeviceText(u"\\flashdisk\\download\\cut.bin"), "old");
}

} // namespace
