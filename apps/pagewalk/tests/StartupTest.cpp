// Start-up, the start argument and the start request, busy keys, the settings at close.
#include "PagewalkTestSupport.h"

#include <chrono>

#include "PageHistory.h"
#include "tivloopback.h"

namespace {

using namespace pagewalktest;

// Unlike a fixture that starts the program in SetUp, this one leaves Start to each test, because
// settings, home address and start argument have to be in place before it.
class Startup : public PagewalkTest {
protected:
    // Sends the shell's start request with a path, as the shell hands a file to a program.
    void SendPath(const std::u16string& path)
    {
        // The terminating null is part of the data, and the size is counted in bytes: a path of 18
        // characters is sent as 19 units, 38 bytes. The local buffer is enough because SendMessage
        // returns only when the message has been handled.
        std::u16string data = path + u'\0';
        COPYDATASTRUCT cds { 0, static_cast<DWORD>(data.size() * sizeof(char16_t)), data.data() };
        ::SendMessage(h.Shell().RegisteredFrame(), WM_COPYDATA, reinterpret_cast<WPARAM>(h.Shell().m_hWnd),
            reinterpret_cast<LPARAM>(&cds));
    }
    // The exit key, or "ent^^z", during a fetch that does not end.
    void CloseDuringFetch(const char* key)
    {
        Start();
        // The stall address keeps the fetch open, so the close key has to end the worker itself.
        // The transcript is cleared afterwards, which leaves only what closing says to be checked.
        Frame().Fetch(CString(WideUrl("/pagewalk/stall")), nullptr, FetchNewPage);
        h.ClearTranscript();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(h.Keys(key));
        EXPECT_FALSE(Running()) << key;
        // A close that waited for the fetch to end by itself would go past this limit.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
            << "the worker ends promptly";
        EXPECT_TRUE(ConsoleLines().empty()) << "no failure is announced";
        EXPECT_NE(DeviceText(kSettingsPath).find("[HISTORY]"), std::string::npos)
            << "settings written at close";
    }
    static void WriteShortcut(const std::u16string& path, const std::string& url)
    {
        ASSERT_TRUE(ReplaceDeviceFile(path, "[InternetShortcut]\r\nURL=" + url + "\r\n"));
    }
};

TEST_F(Startup, WithoutSettingsTheDefaultsAreWrittenAtClose)
{
    EXPECT_EQ(CString(CMainFrame::kDefaultHomeUrl), CString(u"http://127.0.0.1:47080/"))
        << "the sample sites' usual address";
    // The home page is fetched: at a port nothing serves, whatever runs on this machine.
    CString home;
    home.Format(u"http://127.0.0.1:%d/", tiv::test::ClosedLoopbackPort());
    // DefaultHomeUrl is static and shared by all tests, so it is put back by a destructor, which
    // also runs when an assertion leaves the test early.
    struct Restore {
        ~Restore() { CMainFrame::DefaultHomeUrl = CMainFrame::kDefaultHomeUrl; }
    } restore;
    CMainFrame::DefaultHomeUrl = home;
    // Both the address and the missing settings file must be arranged before Start, which reads
    // them.
    DeleteFileW(kSettingsPath.c_str());
    Start();
    EXPECT_EQ(Frame().HomeUrl, home);
    EXPECT_EQ(Frame().RequestUrl, home) << "the home page is fetched";
    EXPECT_EQ(Frame().SaveDir, CString(u"\\flashdisk\\download"));
    for (const ListItem& item : Frame().History)
        EXPECT_TRUE(item.url.IsEmpty());
    // The settings are written at close, so the file can be read only after it.
    h.Close();
    const std::string ini = DeviceText(kSettingsPath);
    EXPECT_NE(ini.find("[SETTING]\nSAVE_DIR=\\flashdisk\\download\nHOME=" + WideToMb(home.str(), CP_UTF8) + "\n"),
        std::string::npos)
        << ini;
    // Empty history entries are written as well, with title and address in pairs.
    EXPECT_NE(ini.find("[HISTORY]\nTITLE_0=\nURL_0=\nTITLE_1=\n"), std::string::npos) << ini;
}

TEST_F(Startup, WithSettingsTheHomePageIsReadAndRecorded)
{
    WriteSettings("[SETTING]\nSAVE_DIR=\\flashdisk\\mine\nHOME=" + Url("/pagewalk/")
        + "\n[HISTORY]\nTITLE_0=古い ページ\nURL_0=http://old.example.jp/\n");
    // Cleared just before Start, so the comparison covers exactly what start-up says.
    h.ClearTranscript();
    Start();
    EXPECT_EQ(ConsoleLines(), Join({ Said("読み込んでいます"), Said("ブラウザの練習ページ") }));
    EXPECT_EQ(Frame().SaveDir, CString(u"\\flashdisk\\mine"));
    ASSERT_EQ(Frame().MediaExtensions.GetSize(), 6)
        << "the media player's lines of the device's file-type table";
    EXPECT_EQ(Frame().MediaExtensions[0], CString(u"mp3"));
    EXPECT_EQ(Frame().PageUrl, CString(WideUrl("/pagewalk/")));
    EXPECT_EQ(Frame().UrlText, Frame().PageUrl);
    // The home page takes index 0 when it has been read and moves the entry from the settings file
    // to index 1.
    EXPECT_EQ(Frame().History[0].title, CString(u"ブラウザの練習ページ"));
    EXPECT_EQ(Frame().History[1].title, CString(u"古いページ")) << "the settings file keeps no blanks";
    EXPECT_EQ(Frame().History[1].url, CString(u"http://old.example.jp/"));
    EXPECT_EQ(Frame().FeedLinks.GetSize(), 1);
    EXPECT_EQ(Frame().FeedLinks[0].title, CString(u"練習ページのお知らせ"));
    // The link is kept as the page writes it; it isn't resolved against the page address at this
    // point.
    EXPECT_EQ(Frame().FeedLinks[0].url, CString(u"news.xml"));
    std::string copy;
    EXPECT_TRUE(ReadDeviceFile(u"\\windows\\Pagewalk_Html.txt", copy));
    EXPECT_NE(copy.find("<title>ブラウザの練習ページ</title>"), std::string::npos) << "the body as received";

    // A second page moves the stored entry on once more, from index 1 to 2, which the URL_2 line
    // below shows.
    Open("/pagewalk/anchors.html");
    h.Close();
    const std::string ini = DeviceText(kSettingsPath);
    EXPECT_NE(ini.find("TITLE_0=長いページ\nURL_0=" + Url("/pagewalk/anchors.html")
                  + "\nTITLE_1=ブラウザの練習ページ\n"),
        std::string::npos)
        << ini;
    EXPECT_NE(ini.find("URL_2=http://old.example.jp/\n"), std::string::npos);
    EXPECT_NE(ini.find("SAVE_DIR=\\flashdisk\\mine\n"), std::string::npos);
}

TEST_F(Startup, AShortcutAsStartArgumentOpensItsPage)
{
    WriteShortcut(u"\\temp\\start.url", Url("/pagewalk/forms.html"));
    Start(u"\\temp\\start.url");
    EXPECT_EQ(Frame().PageUrl, CString(WideUrl("/pagewalk/forms.html")));
    // The argument is emptied once it has been used.
    EXPECT_TRUE(TivGetApp()->m_strArgument.IsEmpty());
}

TEST_F(Startup, AStartArgumentThatIsNoShortcutOpensTheHomePage)
{
    // The text file holds a URL line that would lead to the forms page, so reaching the home page
    // proves that the line was not followed.
    ASSERT_TRUE(ReplaceDeviceFile(u"\\temp\\notes.txt", "URL=" + Url("/pagewalk/forms.html")));
    Start(u"\\temp\\notes.txt");
    EXPECT_EQ(Frame().PageUrl, CString(WideUrl("/pagewalk/")));
}

TEST_F(Startup, AStartRequestOpensItsShortcutUnlessAFetchRuns)
{
    Start();
    WriteShortcut(u"\\temp\\temp_web.url", Url("/pagewalk/anchors.html#part3"));
    SendPath(u"\\temp\\temp_web.url");
    // The request only starts the fetch; the page members are valid once the program is idle
    // again.
    WaitIdle();
    EXPECT_EQ(Frame().PageUrl, CString(WideUrl("/pagewalk/anchors.html")));
    EXPECT_EQ(Frame().CurrentElement, IndexOf("第3部")) << "the fragment of the shortcut's URL";

    // A fetch that does not end: the request is refused, and keys but the close keys are dropped.
    Frame().Fetch(CString(WideUrl("/pagewalk/stall")), nullptr, FetchNewPage);
    // Ready is 0 while a fetch runs. The request sent next names a different page, so an unchanged
    // RequestUrl shows that it was refused and not queued.
    ASSERT_EQ(Frame().Ready, 0);
    SendPath(u"\\temp\\temp_web.url");
    EXPECT_EQ(Frame().RequestUrl, CString(WideUrl("/pagewalk/stall")));
    h.ClearTranscript();
    EXPECT_TRUE(h.Keys("sp+1-5 sp+4 ent 1-2"));
    EXPECT_TRUE(ConsoleLines().empty());
    EXPECT_TRUE(Running());
}

TEST_F(Startup, TheExitKeyEndsAFetchAndTheProgram)
{
    CloseDuringFetch("sp+1-3-5-6");
}

TEST_F(Startup, TheCloseKeyEndsAFetchAndTheProgram)
{
    CloseDuringFetch("ent+1-3-5-6");
}

TEST_F(Startup, OutputSwitchedOffSaysNothing)
{
    Start();
    ::SendMessage(h.Shell().RegisteredFrame(), WM_TIV_OUTPUT_OFF, 1, 0);
    h.ClearTranscript();
    Frame().Announce(u"聞こえない", TRUE);
    EXPECT_TRUE(ConsoleLines().empty());
    ::SendMessage(h.Shell().RegisteredFrame(), WM_TIV_OUTPUT_OFF, 0, 0);
    // The spoken line proves that output is back on, and that the text refused before isn't made
    // up for later.
    Frame().Announce(u"聞こえる", FALSE);
    EXPECT_EQ(ConsoleLines(), Said("聞こえる"));
}

} // namespace
