// The radio base under the test shell: output off silences everything, the text view's
// announcement, the AAC buffer file, the work file and the player, parked requests and the
// download file name.
#include <string>
#include <vector>

#include "Adts.h"
#include "FolderPath.h"
#include "RadioTestFrame.h"
#include "codepage.h"
#include "tivloopback.h"
#include "tivshellmsg.h"
#include "tivtest.h"
#include "tivtestserver.h"
#include "winfile.h"

namespace radiotest {

// Messages without an entry here go on to the map of CRadioFrame.
BEGIN_MESSAGE_MAP(CTestFrame, CRadioFrame)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_REGISTERED_MESSAGE(CRadioFrame::s_endThreadMessage, OnEnd)
END_MESSAGE_MAP()

namespace {

std::string DeviceBytes(const std::u16string& path)
{
    // The result of the read is not checked, so an empty string alone does not tell an empty file
    // from an unreadable one. Tests that need to know ask PathExists.
    std::string bytes;
    ReadDeviceFile(path, bytes);
    return bytes;
}

TEST_F(RadioFrameTest, OutputOffSilencesEveryOutputUntilItIsOnAgain)
{
    CTestFrame& f = Frame();
    h.ClearTranscript();
    // A wParam of 1 switches output off and 0 switches it on again.
    SendMessageW(f.m_hWnd, WM_TIV_OUTPUT_OFF, 1, 0);
    f.Announce(u"待つ", -1, -1, TRUE);
    EXPECT_FALSE(f.m_pEdit->IsSync()) << "a waiting announcement returns at once";
    f.AnnounceSpeechOnly(u"声だけ", TRUE);
    f.PlayBrlDsp(u"点字だけ", -1, -1);
    f.ShowTextView(u"詳細:", u"本文");
    SendMessageW(f.m_hWnd, f.s_recvProgressMessage, 37, 0);
    // Other kinds of event may still be recorded while output is off; only speech and braille must
    // be missing.
    for (const tiv::DeviceEvent& e : h.Transcript())
        EXPECT_TRUE(e.kind != tiv::DeviceEvent::Speech && e.kind != tiv::DeviceEvent::Braille)
            << tiv::test::Utf8(e.text);

    SendMessageW(f.m_hWnd, WM_TIV_OUTPUT_OFF, 0, 0);
    f.Announce(u"戻った", -1, -1, TRUE);
    f.PlayBrlDsp(u"12mb", -1, -1);
    // The transcript was not cleared when output came back, so these full lists also show that
    // nothing from the silent stretch was kept and played late.
    EXPECT_EQ(h.Texts(tiv::DeviceEvent::Speech), std::vector<std::u16string> { u"戻った" });
    EXPECT_EQ(h.Texts(tiv::DeviceEvent::Braille), (std::vector<std::u16string> { u"戻った", u"12mb" }));
    EXPECT_EQ(f.m_pEdit->GetDisplayText(), CString(u"12mb"));
}

TEST_F(RadioFrameTest, TextViewIsAnnouncedWithTheBrailleCursorAtItsEnd)
{
    CTestFrame& f = Frame();
    h.ClearTranscript();
    f.ShowTextView(u"詳細:", u"一行目\r\n二行目");
    // The announcement joins label and lines with blanks, while the view itself keeps its line
    // break, as the last check shows.
    const CString spoken = u"詳細: 一行目 二行目";
    EXPECT_EQ(h.Texts(tiv::DeviceEvent::Speech), std::vector<std::u16string> { spoken.str() });
    const auto events = h.Transcript();
    ASSERT_FALSE(events.empty());
    bool shown = false;
    for (const tiv::DeviceEvent& e : events)
        if (e.kind == tiv::DeviceEvent::Braille && e.text == spoken.str()) {
            shown = true;
            // The event's value is the cursor position; the text's length puts it just behind the
            // last character.
            EXPECT_EQ(e.value, spoken.GetLength());
        }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(f.m_pEdit->IsReadOnly());
    EXPECT_TRUE(f.m_pEdit->IsMultiLine());
    EXPECT_EQ(f.m_pEdit->GetText(), CString(u"一行目\r\n二行目"));
}

// The numbered frames of radiogen show which audio reached the file, in order.
TEST_F(RadioFrameTest, AppendAacInPiecesAndWhole)
{
    CTestFrame& f = Frame();
    const std::u16string path = kProgram.aacFile;
    f.AppendAac(reinterpret_cast<const BYTE*>("x"), 1, TRUE);
    EXPECT_FALSE(PathExists(path)) << "no file open: nothing written";

    ASSERT_TRUE(f.CreateAacFile());
    const std::string first = radiogen::AdtsFrames(48000, 2, 0, 40); // more than 256 bytes, not a multiple
    // Checks the test data itself: with a multiple of kAacPiece no short last piece would be left
    // to test.
    ASSERT_NE(first.size() % CRadioFrame::kAacPiece, 0u);
    f.AppendAac(reinterpret_cast<const BYTE*>(first.data()), first.size(), FALSE);
    EXPECT_EQ(DeviceBytes(path), first) << "every piece flushed while the file stays open";
    // Numbering goes on at 40, so the two calls together must give the frames 0 to 44 without a
    // gap or a repeat.
    const std::string second = radiogen::AdtsFrames(48000, 2, 40, 5);
    f.AppendAac(reinterpret_cast<const BYTE*>(second.data()), second.size(), TRUE);
    const std::vector<std::uint32_t> numbers = radiogen::FrameNumbers(DeviceBytes(path));
    ASSERT_EQ(numbers.size(), 45u);
    for (std::uint32_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], i);

    // With the file open, a reset empties it. The same call after CloseAacFile must leave
    // m_pAacFile null, so the order of these calls matters.
    f.ResetAacFile();
    EXPECT_TRUE(DeviceBytes(path).empty());
    f.CloseAacFile();
    f.ResetAacFile();
    EXPECT_EQ(f.m_pAacFile, nullptr) << "a closed file is not made again";
    f.DeleteAacFile();
    EXPECT_FALSE(PathExists(path));
}

TEST_F(RadioFrameTest, WorkFileComesBeforeThePlayer)
{
    CTestFrame& f = Frame();
    ASSERT_NE(f.m_pPlayer, nullptr);
    EXPECT_EQ(f.m_pPlayer->GetTaskWnd(), f.m_hShellWnd);
    EXPECT_EQ(f.m_pPlayer->GetLocalWnd(), f.m_hWnd);
    // Reading back through CP_ACP checks the code page of the file as well as its words.
    EXPECT_EQ(MbToWide(DeviceBytes(kProgram.workFile), CP_ACP),
        u"メディアプレーヤー作成直前に何か書かないとなぜかハングするので対症療法的に書き出します\n");
    EXPECT_TRUE(f.m_pPlayer->boIsStopped());
}

TEST_F(RadioFrameTest, ListsAndStatusTexts)
{
    CTestFrame& f = Frame();
    f.m_nYearNow = 2024;
    // Indexes count from 0 and the year list starts one year before m_nYearNow, so index 1 is
    // 2024. That is a leap year: February has 29 rows, and day index 30 falls back to 28.
    f.m_selYear.nIndex = 1;
    f.m_selMonth.nIndex = 1; // February 2024
    f.m_selDay.nIndex = 30;
    f.ShowDayList();
    EXPECT_EQ(f.m_pList->GetCount(), 29);
    EXPECT_EQ(f.m_pList->GetCurSel(), 28) << "a day beyond the month's end becomes its last";
    EXPECT_EQ(f.m_pList->GetLabel(), CString(u"日"));
    f.ShowYearList();
    EXPECT_EQ(f.m_pList->GetText(0), CString(u"2023"));
    EXPECT_EQ(f.m_pList->GetCurSel(), 1);
    // With no current year set, the list stays empty instead of offering years around 0.
    f.m_nYearNow = 0;
    f.ShowYearList();
    EXPECT_EQ(f.m_pList->GetCount(), 0);
    EXPECT_EQ(f.GetStatusText(3), CString(u"放送局を取得中"));
    EXPECT_TRUE(f.GetStatusText(4).IsEmpty());
    EXPECT_EQ(CRadioFrame::PlayerVolume(10), 0);
    EXPECT_EQ(CRadioFrame::PlayerVolume(0), -700);
    // A level above 10 gives the same as 10, not a value above 0.
    EXPECT_EQ(CRadioFrame::PlayerVolume(42), 0);
}

TEST_F(RadioFrameTest, FullRingRefusesAndLogsAndRingsAreTakenInOrder)
{
    CTestFrame& f = Frame();
    // The ring holds 255 requests; the 256th, parked below, is the one refused.
    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(f.ParkRequest(f.m_ring2, 9, u"https://h/p"));
    EXPECT_FALSE(f.ParkRequest(f.m_ring2, 19, u"https://h/login?mail=a&pass=secret"));
    // The refused request is logged with its kind and address, but the mail and pass values must
    // already be masked there.
    const std::string log = DeviceBytes(kProgram.errorLog);
    EXPECT_NE(log.find("QUEUE FULL:19:https://h/login?mail=****&pass=****"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos);

    // Ring 3 is filled before ring 1, yet ring 1 must be served first: the ring's number decides,
    // not the time of parking.
    ASSERT_TRUE(f.ParkRequest(f.m_ring3, 16, u"http://log/view.gif"));
    ASSERT_TRUE(f.ParkRequest(f.m_ring1, 3, u"http://h/list"));
    int kind = 0, ring = 0;
    CString url;
    ASSERT_TRUE(f.TakeParkedRequest(kind, url, ring));
    EXPECT_EQ(ring, 1);
    EXPECT_EQ(kind, 3);
    // Empties ring 2. The call that ends the loop has already taken the request from ring 3, so
    // `ring` and `url` describe that one and nothing is left for the final call.
    while (f.TakeParkedRequest(kind, url, ring) && ring == 2) { }
    EXPECT_EQ(ring, 3);
    EXPECT_EQ(url, CString(u"http://log/view.gif"));
    EXPECT_FALSE(f.TakeParkedRequest(kind, url, ring));
}

// No radio session sends the file-name message; a download that did would get a plain name.
TEST_F(RadioFrameTest, OfferedDownloadNameIsReducedToAPlainName)
{
    // The reply is held back, so the session is still running when the file-name message is sent
    // by hand.
    tiv::test::LoopbackServer stall(
        [](const tiv::test::LoopbackRequest&, tiv::test::LoopbackReply& reply) { reply.WaitForClose(5000); });
    CTestFrame& f = Frame();
    struct Case {
        const char* path;
        const char16_t* name;
    };
    // The escapes are decoded before the name is checked. "%2F" becomes a slash and leads to the
    // default name, "a%3Ab.txt" becomes "a:b.txt" and is cut at the colon, and a leading dot is
    // dropped.
    for (const Case& c : std::initializer_list<Case> {
             { "/d/report.aac", u"report.aac" },
             { "/d/..%2F..%2Fevil.txt", u"新規ファイル.txt" },
             { "/d/a%3Ab.txt", u"a" },
             { "/d/.hidden", u"hidden" },
             { "/d/%E6%97%A5.txt", u"日.txt" },
         }) {
        // Set again for each case, so that no case depends on what the one before left behind.
        f.m_strCharset = u"utf-8";
        f.m_strSaveDir = u"\\flashdisk\\download";
        ASSERT_EQ(f.StartHttpRequest(CString(stall.WideUrl(c.path)), nullptr, nullptr), 0);
        EXPECT_EQ(SendMessageW(f.m_hWnd, f.s_fileNameMessage, 1, 0), 0);
        EXPECT_EQ(f.m_strFileName, CString(c.name)) << c.path;
        // The offered name must not move the download to another folder.
        EXPECT_EQ(f.m_strSaveDir, CString(u"\\flashdisk\\download"));
        f.CancelSession();
    }
}

} // namespace

} // namespace radiotest
