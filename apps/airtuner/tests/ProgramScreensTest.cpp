// The date screens and the programme table, the details and their links, the notices and the
// station feed with its beacons.
#include "AirtunerTestSupport.h"

namespace {

using namespace airtunertest;

// The line names a shortcut file and not the address, so the tests read the address with
// HandedOffUrl.
const std::string kBrowserRun = "run: \\flashdisk\\program\\Pagewalk.exe \\temp\\temp_web.url";

Lines RunLines(const Lines& lines)
{
    Lines runs;
    for (const std::string& line : lines)
        if (line.rfind("run: ", 0) == 0) runs.push_back(line);
    return runs;
}

// The tests walk from screen to screen with keys and check the frame's group and screen after each
// step. Links are checked at the point where they leave the program, by the run line on the
// console and the contents of the shortcut file.
class ProgramScreensTest : public AirtunerTest {
protected:
    // The run requests the keys sent.
    Lines RunsAfter(const std::string& keys)
    {
        // Cleared first, so that a run line from an earlier link cannot be taken for this one.
        h.ClearTranscript();
        EXPECT_TRUE(h.Keys(keys)) << keys;
        WaitIdle();
        return RunLines(h.ConsoleLines());
    }
    static std::string HandedOffUrl()
    {
        std::string bytes;
        ReadDeviceFile(u"\\temp\\temp_web.url", bytes);
        // Cuts the text at the first zero byte. Without one, find gives npos and the whole file is
        // returned.
        return bytes.substr(0, bytes.find('\0'));
    }
    // at() checks the index, so a page number outside the table ends the test with an exception
    // instead of reading past the end.
    CString PageLabel() { return Frame().m_programDays.at(Frame().m_nProgDay).name; }
};

TEST_F(ProgramScreensTest, ProgrammeTablePagesThroughTheStations)
{
    StartInTokyo();
    h.Keys("sp+1-2-3-4");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupDate);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListYear);
    const Lines said = SpokenAfter("ent");
    const auto sent = RequestsTo("/airtuner/v2/api/program/date");
    // One request brings the pages of all four stations; turning the pages sends no other.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].target.find("area_id=JP13&date=20260401"), std::string::npos) << sent[0].target;
    EXPECT_TRUE(Contains(said, "番組表を取得中"));
    ASSERT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupProgram);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListPrograms);
    ASSERT_EQ(Frame().m_programDays.size(), 4u);
    // The playing station's page first, the programme on air at 10:00 chosen.
    EXPECT_EQ(PageLabel(), u"東都ラジオ");
    EXPECT_EQ(Frame().m_selProgram.nIndex, 0);
    // The rows are one walk, each starting where the one before ended. It goes through the four
    // pages to the close button, back to the last page, to the button again and on to the first
    // page. The button has no page, so its label is null.
    const struct {
        const char* keys;
        int screen;
        const char16_t* label;
        int row;
    } pages[] = {
        { "sp+4-5", CMainFrame::ListPrograms, u"文化放送ネット", 1 }, // 文化の昼 starts at 10:00
        { "sp+4-5", CMainFrame::ListPrograms, u"関東エフエム", 0 },
        { "sp+4-5", CMainFrame::ListPrograms, u"日本放送ラジオ", 0 },
        { "sp+4-5", CMainFrame::ButtonClose, nullptr, 0 },
        { "sp+1-2", CMainFrame::ListPrograms, u"日本放送ラジオ", 0 }, // back from the button: the last
        { "sp+4-5", CMainFrame::ButtonClose, nullptr, 0 },
        { "sp+4-5", CMainFrame::ListPrograms, u"東都ラジオ", 0 }, // on from it: the first
    };
    for (const auto& p : pages) {
        h.Keys(p.keys);
        // An ASSERT, because after one wrong step the remaining rows would start from the wrong
        // screen.
        ASSERT_EQ(Frame().m_nScreen, p.screen) << p.keys;
        if (!p.label) continue;
        EXPECT_EQ(PageLabel(), CString(p.label));
        EXPECT_EQ(Frame().m_selProgram.nIndex, p.row) << Utf8(p.label);
    }
    // The programme's details and links; a link to the browser, a mail link to the mail program.
    h.Keys("ent");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupProgramDetail);
    // Nine characters and the carriage return that ends the first line.
    EXPECT_EQ(Frame().m_strDetail.Left(10), u"朝の情報番組です。\r");
    ASSERT_EQ(Frame().m_links.size(), 2u);
    EXPECT_EQ(Frame().m_links[0].text, u"サイト&ブログ");
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListLinks);
    EXPECT_EQ(RunsAfter("ent"), Lines { kBrowserRun });
    EXPECT_EQ(HandedOffUrl(), "[InternetShortcut]\r\nURL=http://127.0.0.1/airtuner/program/morning");
    // A mail address goes on the command line itself, with no shortcut file.
    EXPECT_EQ(RunsAfter("down ent"), Lines { "run: TivMail.exe morning@example.jp" });
    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupProgram);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListPrograms);
    // From the table the close key goes straight to the stations; the date screen is not shown
    // again.
    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
}

TEST_F(ProgramScreensTest, ProgrammeTableFailures)
{
    StartInTokyo();
    samplesites::SetRouteOverride(
        "/airtuner/v2/api/program/date", { .body = "<?xml version=\"1.0\"?><stations></stations>" });
    h.Keys("sp+1-2-3-4");
    EXPECT_TRUE(Contains(SpokenAfter("ent"), "番組表が取得できませんでした"));
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupDate) << "an empty table changes no screen";
    samplesites::SetRouteOverride("/airtuner/v2/api/program/date", { .status = 503 });
    // The empty table left the date screen open, so ent asks for the same date again.
    EXPECT_TRUE(Contains(SpokenAfter("ent"), "番組表が取得できませんでした"));
    // One request for the empty table, which counts as an answer and is not repeated, and three
    // attempts at the one refused with 503.
    EXPECT_EQ(RequestsTo("/airtuner/v2/api/program/date").size(), 4u) << "three attempts after the empty one";
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation) << "back where the dates were opened";
}

TEST_F(ProgramScreensTest, NoticesAndTheirLinks)
{
    StartInTokyo();
    const Lines said = SpokenAfter("sp+2-4");
    EXPECT_TRUE(Contains(said, "お知らせ情報を取得中"));
    ASSERT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupNoticeList);
    ASSERT_EQ(Frame().m_notices.size(), 2u) << "the notice without a title is left out";
    h.Keys("ent");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupNoticeDetail);
    EXPECT_EQ(
        Frame().m_strDetail, u"4月から配信時間が変わります。\r\n詳しくはお知らせページをご覧ください。");
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListLinks);
    EXPECT_EQ(RunsAfter("ent"), Lines { kBrowserRun });
    EXPECT_EQ(HandedOffUrl(), "[InternetShortcut]\r\nURL=http://127.0.0.1/airtuner/news/schedule");
    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListNotices);
    // The second notice's mail link.
    h.Keys("down ent sp+4-5");
    EXPECT_EQ(RunsAfter("ent"), Lines { "run: TivMail.exe support@example.jp" });
    // The first key closes the details, the second the list of notices.
    h.Keys("sp+1-3-5-6 sp+1-3-5-6");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    samplesites::SetRouteOverride("/airtuner/v2/information/JP13.xml", { .body = "<information/>" });
    EXPECT_TRUE(Contains(SpokenAfter("sp+2-4"), "お知らせが取得できませんでした"));
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
}

TEST_F(ProgramScreensTest, StationFeedBeaconsAndLinks)
{
    StartInTokyo();
    // The feed is opened with a button of the playing screen, so a station has to be playing
    // first.
    h.Keys("ent");
    WaitIdle();
    h.Keys("sp+4-5");
    ASSERT_EQ(Frame().m_nScreen, CMainFrame::ButtonStationInfo);
    h.Keys("ent");
    WaitIdle();
    ASSERT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupFeed);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListSongs);
    EXPECT_EQ(Frame().m_songs, (std::vector<CString> { u"春の歌 : 東都合唱団", u"朝の調べ" }));
    // One view beacon per item with a type.
    const auto views = RequestsTo("/airtuner/log/view.gif");
    ASSERT_EQ(views.size(), 4u);
    // The beacons are expected in this order, one after the other.
    const char* evids[] = { "ev101", "ev201", "ev301", "ev401" };
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(
            views[i].target.find("/airtuner/log/view.gif?ad_id=" + std::string(evids[i]) + "&station_id=TKR"),
            0u)
            << views[i].target;
        // The part of the uid after its prefix is left open, so only the beginning is compared.
        EXPECT_NE(views[i].target.find("&area_id=JP13&app_id=xKovalin&uid=KV-"), std::string::npos);
    }
    // A topic: the click and access beacons, then the page.
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListTopics);
    EXPECT_EQ(RunsAfter("ent"), Lines { kBrowserRun });
    EXPECT_EQ(HandedOffUrl(), "[InternetShortcut]\r\nURL=http://127.0.0.1/airtuner/topic/today");
    // The beacons wait behind other requests, so a tick and a wait are needed before they can be
    // counted.
    h.Advance(CMainFrame::kRefreshPeriodMs);
    WaitIdle();
    const auto clicks = RequestsTo("/airtuner/log/click.gif");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].target.find("/airtuner/log/click.gif?ad_id=ev101&station_id=TKR"), 0u);
    const auto access = RequestsTo("/airtuner/log/access.gif");
    ASSERT_EQ(access.size(), 1u);
    // The page's address is one value within the query, so its colons and slashes have to be
    // escaped as %3A and %2F.
    EXPECT_EQ(access[0].target.find(
                  "/airtuner/log/access.gif?uri=http%3A%2F%2F127.0.0.1%2Fairtuner%2Ftopic%2Ftoday&"),
        0u)
        << access[0].target;
    // A banner with a mail address: the click beacon and the mail program, no access beacon.
    h.Keys("sp+4-5 sp+4-5");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListBanners);
    EXPECT_EQ(RunsAfter("ent"), Lines { "run: TivMail.exe letters@example.jp" });
    // Parked until a request ends: while the stream loads, the next chunk list.
    for (int t = 0; t < 10000; t += CMainFrame::kRefreshPeriodMs) {
        h.Advance(CMainFrame::kRefreshPeriodMs);
        WaitIdle();
    }
    // One click for the topic and one for the banner; the access beacon is still the topic's.
    EXPECT_EQ(RequestsTo("/airtuner/log/click.gif").size(), 2u);
    EXPECT_EQ(RequestsTo("/airtuner/log/access.gif").size(), 1u);
    // The songs screen takes no ent; the close key goes back to the playing screen.
    h.ClearTranscript();
    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupPlaying);
    // The button that opened the feed is selected again.
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ButtonStationInfo);
}

} // namespace
