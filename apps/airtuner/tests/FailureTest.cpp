// Failed replies: the error log, retries with one failure count for every kind, giving up, and
// the wait the first authentication asks for.
#include "AirtunerTestSupport.h"

namespace {

using namespace airtunertest;

// Starts, waits until the program is idle or closed, and gives what it said.
Lines RunStart(tiv::ShellHarness& shell, CMainApp& program)
{
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void. After a
    // failed start the lines below still run.
    EXPECT_TRUE(shell.Start(program, u"Airtuner"));
    // The registered frame is tested first: once the program has closed, Frame() must not be
    // followed. A wait on the clock holds no session, so RunStart also returns in the middle of
    // one.
    EXPECT_TRUE(shell.WaitUntil(
        [&] { return shell.Shell().RegisteredFrame() == nullptr || !program.Frame()->m_pSession; }, 30000));
    shell.Pump();
    Lines said;
    // Speech alone, in the order spoken, so that said.back() is the last thing the user heard.
    for (const auto& text : shell.Texts(tiv::DeviceEvent::Speech))
        said.push_back(WideToMb(text, CP_UTF8));
    return said;
}

// One refusal, then a normal reply: the start must still reach the station list, with the failure
// told in the log and not to the user.
TEST_F(AirtunerTest, AFailureIsLoggedMaskedAndRetried)
{
    WriteArea(7, 128483516, 502890045);
    // times = 1 limits the override to the first request; the resend gets the sample service's own
    // reply.
    samplesites::SetRouteOverride("/airtuner/v2/api/auth2", { .status = 500, .times = 1 });
    Start();
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    EXPECT_EQ(Frame().m_nCount, 0);
    const auto sent = RequestsTo("/airtuner/v2/api/auth2");
    // Fatal, because sent[0] and sent[1] are read below.
    ASSERT_EQ(sent.size(), 2u);
    // The resend is the same request, partial key and all.
    EXPECT_EQ(sent[1].Header("X-Airtuner-PartialKey"), sent[0].Header("X-Airtuner-PartialKey"));
    const std::string log = DeviceText(kErrorLog);
    EXPECT_NE(log.find("=====S=====\r\nURL:URL:" + s_sites->Https().Url("/airtuner/v2/api/auth2")),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("ERR:01:\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("X-Airtuner-AuthToken: ****"), std::string::npos) << log;
    EXPECT_NE(log.find("X-Airtuner-PartialKey: ****"), std::string::npos) << log;
    EXPECT_NE(log.find("HTTP/1.1 500"), std::string::npos) << log;
    // The values are those the server received, so a copy left unmasked anywhere in the log is
    // found. An empty value would fail here too, as find("") gives 0 and not npos.
    EXPECT_EQ(log.find(sent[0].Header("X-Airtuner-AuthToken")), std::string::npos) << log;
    EXPECT_EQ(log.find(sent[0].Header("X-Airtuner-PartialKey")), std::string::npos) << log;
    EXPECT_FALSE(Contains(Spoken(), "エリア認証エラー"));
}

TEST_F(AirtunerTest, GivingUpClosesTheProgram)
{
    // A refused status is tried three times, while a reply that fails by its content ends the
    // start after one request. In the auth2 case the body would do, so the status alone has to
    // refuse it. Where a header is changed, the sample's own is dropped first, so that the program
    // sees one value and not two.
    const struct {
        const char* name;
        const char* path;
        samplesites::RouteOverride change;
        const char* said;
        std::size_t attempts;
    } cases[] = {
        { "exclusions", "/airtuner/v2/station/exclude_areafree/list.json", { .status = 503 },
            "初期データが取得できませんでした", 3 },
        { "exclusions without an area", "/airtuner/v2/station/exclude_areafree/list.json",
            { .body = "{\"JP1\":1}" }, "初期データが取得できませんでした", 1 },
        { "application information", "/airtuner/v2/appinfo/xKovalin.txt", { .status = 404 },
            "アプリケーション情報が取得できませんでした", 3 },
        { "auth1", "/airtuner/v2/api/auth1", { .status = 403 }, "アプリケーションキー認証エラー", 3 },
        { "no key length", "/airtuner/v2/api/auth1", { .dropHeaders = { "X-Airtuner-KeyLength" } },
            "アプリケーションキーが取得できませんでした", 1 },
        { "a stretch beyond the key image", "/airtuner/v2/api/auth1",
            { .dropHeaders = { "X-Airtuner-KeyOffset" }, .addHeaders = { "X-Airtuner-KeyOffset: 8180" } },
            "アプリケーションキーが取得できませんでした", 1 },
        { "auth2 with well-formed lines but status 404", "/airtuner/v2/api/auth2",
            { .status = 404, .body = "JP13,東京都,TOKYO JAPAN\r\n" }, "エリア認証エラー", 3 },
    };
    // SetUp runs once for the whole test, so each case puts back the routes, the site and
    // airtuner.ini itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        samplesites::ClearRouteOverrides();
        samplesites::ResetAirtunerSite();
        samplesites::SetRouteOverride(c.path, c.change);
        WriteArea(7, 128483516, 502890045);
        // Requests add up over the cases and some cases share a path, so the difference is what
        // counts: the first case leaves 3 for the exclusions, the second starts from 3 and ends at
        // 4, which gives 1.
        const std::size_t before = RequestsTo(c.path).size();
        CMainApp program;
        tiv::ShellHarness shell;
        const Lines said = RunStart(shell, program);
        // No key was pressed and Close was not called, so the frame is gone only if the program
        // closed itself.
        EXPECT_EQ(shell.Shell().RegisteredFrame(), nullptr) << "closed";
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), c.said);
        EXPECT_EQ(RequestsTo(c.path).size() - before, c.attempts);
    }
}

TEST_F(AirtunerTest, TransportFailuresAreToldAtTheThirdOnly)
{
    // Nothing listens on the API's port.
    WriteSettings("[GPS_SETTINGS]\nLAST_LATITUDE=128483516\nLAST_LONGITUDE=502890045\nINIT_AREA=7\n");
    std::string ini = DeviceText(kSettingsPath);
    const std::string api = s_sites->Https().Url("/airtuner");
    // Only the first match is replaced, the API_BASE line. STATIC_BASE and LOG_BASE are HTTP
    // addresses and stay as they are, so the connection fails at the API alone.
    ini.replace(ini.find(api), api.size(), "https://127.0.0.1:1/airtuner");
    ReplaceDeviceFile(kSettingsPath, WideToMb(MbToWide(ini, CP_UTF8), CP_ACP));
    const Lines said = RunStart(h, app);
    ASSERT_GE(said.size(), 3u);
    EXPECT_NE(said[said.size() - 3].find("エラーコード：12029"), std::string::npos) << said[said.size() - 3];
    EXPECT_EQ(said[said.size() - 2], "ネットワークに接続できません");
    EXPECT_EQ(said.back(), "アプリケーションキー認証エラー");
    // Three attempts fail but the code is spoken once; telling each of them would give 3 here.
    EXPECT_EQ(std::count_if(
                  said.begin(), said.end(), [](const std::string& s) { return s.find("12029") != s.npos; }),
        1);
    EXPECT_NE(DeviceText(kErrorLog).find("ERR:03:"), std::string::npos);
}

TEST_F(AirtunerTest, OneFailureCountServesEveryKind)
{
    // A refused login counts once and is not retried; auth2 then has two attempts left.
    WriteArea(7, 128483516, 502890045,
        "[SETTING]\nSOUND_DEVICE="
            + Utf8(CRadioFrame::EncodeWideBase64(CRadioFrame::EncodeWideBase64(u"taro@example.jp")))
            + "\nDISPLAY_DEVICE="
            + Utf8(CRadioFrame::EncodeWideBase64(CRadioFrame::EncodeWideBase64(u"wrong"))) + "\n");
    // Without times the refusal holds for each request, so the number of requests shows where the
    // program gives up.
    samplesites::SetRouteOverride("/airtuner/v2/api/auth2", { .status = 500 });
    const Lines said = RunStart(h, app);
    EXPECT_TRUE(Contains(said, "ログインできませんでした"));
    EXPECT_EQ(said.back(), "エリア認証エラー");
    // With no failure before it auth2 gets three requests, as in GivingUpClosesTheProgram; the
    // refused login has used up one.
    EXPECT_EQ(RequestsTo("/airtuner/v2/api/auth2").size(), 2u);
    EXPECT_EQ(RequestsTo("/airtuner/v4/api/member/login").size(), 1u);
}

TEST_F(AirtunerTest, TheAuthWaitRunsOnTheClockAndTheCloseKeysWorkMeanwhile)
{
    WriteArea(7, 128483516, 502890045);
    const samplesites::RouteOverride wait
        = { .dropHeaders = { "X-Airtuner-AuthWait" }, .addHeaders = { "X-Airtuner-AuthWait: 5" } };
    samplesites::SetRouteOverride("/airtuner/v2/api/auth1", wait);
    // WaitIdle takes the pending wait for idle, so Start returns with auth2 still unsent.
    Start();
    EXPECT_EQ(Frame().m_bAuthWaiting, 1);
    EXPECT_TRUE(RequestsTo("/airtuner/v2/api/auth2").empty());
    // Keys are taken during the wait and do not cut it short.
    h.Keys("sp+4-5 down");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListAreas);
    // 4900 ms and then 100 ms make up the header's five seconds: just before the end nothing may
    // be sent, at the end the request goes out.
    h.Advance(4900);
    EXPECT_TRUE(RequestsTo("/airtuner/v2/api/auth2").empty());
    h.Advance(100);
    WaitIdle();
    EXPECT_EQ(RequestsTo("/airtuner/v2/api/auth2").size(), 1u);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    // Closed here, so that the next two programs run in shells of their own and TearDown finds
    // nothing running.
    h.Close();

    // Closed while waiting.
    CMainApp waiting;
    tiv::ShellHarness shell;
    RunStart(shell, waiting);
    ASSERT_EQ(waiting.Frame()->m_bAuthWaiting, 1);
    shell.Keys("sp+1-3-5-6");
    // The clock is not advanced, so the close key has to work without the wait running out.
    shell.Pump();
    EXPECT_EQ(shell.Shell().RegisteredFrame(), nullptr);

    // A negative wait is none.
    samplesites::SetRouteOverride("/airtuner/v2/api/auth1",
        { .dropHeaders = { "X-Airtuner-AuthWait" }, .addHeaders = { "X-Airtuner-AuthWait: -3" } });
    CMainApp negative;
    tiv::ShellHarness third;
    RunStart(third, negative);
    // No Advance came before this check: the station list is reached only if the program does not
    // wait at all.
    EXPECT_EQ(negative.Frame()->m_nScreen, CMainFrame::ListStations);
    third.Close();
}

TEST_F(AirtunerTest, AStationListThatFailsOrIsEmpty)
{
    StartInTokyo();
    // Osaka's list refused three times (its well-formed body notwithstanding), then empty.
    Frame().m_member.areaFree = 1;
    samplesites::SetRouteOverride("/airtuner/v2/station/list/JP27.xml", { .status = 404 });
    h.Keys("sp+4-5 sp+4-5 ent"); // area-free
    ASSERT_EQ(Frame().m_nScreen, CMainFrame::ListFreeRegions);
    // The region list opens on the home area's region. Four downs reach Osaka's, the first ent
    // opens its prefectures and the second takes JP27.
    const Lines failed = SpokenAfter("down down down down ent ent");
    EXPECT_TRUE(Contains(failed, "放送局が取得できませんでした"));
    EXPECT_EQ(RequestsTo("/airtuner/v2/station/list/JP27.xml").size(), 3u);
    // Three refusals close the program during the start, but not here: the user is left on the
    // station list.
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    EXPECT_EQ(Frame().m_bStopPlaying, 1);

    samplesites::SetRouteOverride("/airtuner/v2/station/list/JP27.xml", { .body = "<stations></stations>" });
    h.Keys("sp+4-5 sp+4-5 ent");
    const Lines empty = SpokenAfter("down down down down ent ent");
    EXPECT_TRUE(Contains(empty, "放送局が取得できませんでした"));
    // The station data and the list on the screen must both be empty, so that no station of the
    // earlier area can still be chosen.
    EXPECT_TRUE(Frame().m_stationList.empty());
    EXPECT_EQ(Frame().m_pList->GetCount(), 0);
}

} // namespace
