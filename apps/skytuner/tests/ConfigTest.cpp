// The configuration update: asked by its key or the menu and confirmed, the new areas and
// templates with the saved copy that the next start reads, a reply in ISO-2022-JP, failures,
// a reply without an area, and the player stopped without a word on the area screen.
#include "SkytunerTestSupport.h"

#include <algorithm>

#include "tivloopback.h"
#include "tivtest.h"

namespace {

using namespace skytunertest;

// The configuration file of the site as the HTTP server sends it.
std::string SiteConfig(const std::string& name, const std::string& origin)
{
    std::string text = tiv::test::ReadHostFile(std::string(SAMPLESITES_DIR) + "/skytuner/" + name);
    const std::string host = origin.substr(origin.find("//") + 2);
    // The search starts from the beginning after each replacement, so the loop ends only because
    // the inserted origin does not contain the marker itself. The same holds for the host below.
    for (std::size_t at; (at = text.find("@ORIGIN@")) != std::string::npos;)
        text.replace(at, 8, origin);
    for (std::size_t at; (at = text.find("@HOST@")) != std::string::npos;)
        text.replace(at, 6, host);
    return text;
}

Lines AreaNames(CMainFrame& frame)
{
    Lines names;
    for (const AreaStreams& area : frame.m_config.m_areas)
        names.push_back(Utf8(area.areajp));
    return names;
}

// These names differ from those in the sample replies, so finding them after an update shows that
// the update changed nothing.
const Lines kBuiltInAreas { "札幌", "仙台", "東京", "名古屋", "大阪", "広島", "松山", "福岡" };

class Config : public SkytunerTest { };

// Goes through the ways to start and answer the update in one session, then restarts to prove that
// the saved copy is used. The dot numbers are braille letters: 1-3-6 is u, 1-3-4-5-6 is y and
// 1-3-4-5 is n.
TEST_F(Config, UpdatedByItsKeyOrTheMenuWhenConfirmedAndReadAgainAtTheNextStart)
{
    Start();
    h.ClearTranscript();
    Keys("ent+1-3-6");
    EXPECT_EQ(Frame().m_nInputLayer, CMainFrame::LayerPrompt);
    EXPECT_EQ(Utf8(Frame().m_pPrompt->GetPrompt()), "チャンネル情報を再取得しますか？");
    // Taking the requests made so far leaves only those of the update for the next call.
    NewRequests();
    Keys("1-3-4-5-6");
    EXPECT_EQ(NewRequests(), std::vector<std::string> { "/skytuner/web/radio/config/config_web.xml" });
    EXPECT_TRUE(Contains(Spoken(), "チャンネル情報を取得中"));
    // The chosen position outlives the update: the third place was 東京 in the built-in list and is
    // 関東 in the new one.
    EXPECT_EQ(Spoken().back(), "エリア: 関東");
    EXPECT_TRUE(Contains(Spoken(), "チャンネル情報を更新しました"));
    EXPECT_EQ(
        AreaNames(Frame()), (Lines { "北海道", "東北", "関東", "東海", "近畿", "中国", "四国", "九州" }));
    EXPECT_EQ(Utf8(Frame().m_config.m_areas[2].r1hls), Http("/skytuner/live/r1-130.m3u8")) << "CDATA gone";
    EXPECT_EQ(
        Utf8(Frame().m_config.m_strNowUrlTemplate), Http("/skytuner/guide/r2/pg/now/4/{area}/netradio.json"));
    // The copy is compared with the reply byte for byte, not as converted text, so the encoding it
    // declares still fits its content when it is read at the next start.
    EXPECT_EQ(DeviceBytes(kSavedConfigPath), SiteConfig("config_web.xml", Http("")))
        << "the reply's own bytes";

    // By the menu: its settings entry (s), then the update (u); no leaves it all as it was.
    h.ClearTranscript();
    Keys("sp+1-3-4 2-3-4 1-3-6");
    EXPECT_EQ(Frame().m_nInputLayer, CMainFrame::LayerPrompt);
    Keys("1-3-4-5");
    EXPECT_EQ(Frame().m_nInputLayer, CMainFrame::LayerScreen);
    EXPECT_EQ(Spoken().back(), "エリア: 関東");
    EXPECT_TRUE(NewRequests().empty());
    Keys("sp+1-3-4 2-3-4 1-3-6 sp+1-5");
    EXPECT_TRUE(NewRequests().empty()) << "the question closed without an answer";
    h.ClearTranscript();
    Keys("sp+1-3-4 2-3-4 1-3-6 ent"); // enter takes the choice offered first, yes
    EXPECT_EQ(NewRequests().size(), 1u);
    EXPECT_TRUE(Contains(Spoken(), "チャンネル情報を更新しました"));

    // The next start reads the saved copy in place of the built-in areas.
    Close();
    Start();
    EXPECT_EQ(AreaNames(Frame()).size(), 8u);
    EXPECT_EQ(AreaNames(Frame()).front(), "北海道");
    EXPECT_EQ(Utf8(Frame().m_config.m_strListUrlTemplate),
        Http("/skytuner/guide/r2/pg/list/4/{area}/{service}/[YYYY-MM-DD].json"));
}

// The reply has three areas only, so the third place now falls on 福岡. The names are checked again
// after a restart because the saved copy has to be decoded by its own declaration a second time.
TEST_F(Config, AReplyDeclaredIso2022JpIsReadByItsDeclarationNowAndLater)
{
    WriteSettings("CONFIG_XML=" + Http("/skytuner/web/radio/config/config_jis.xml") + "\n");
    Start();
    Keys("ent+1-3-6 1-3-4-5-6");
    const Lines names { "札幌（ＪＩＳ）", "東京（ＪＩＳ）", "福岡（ＪＩＳ）" };
    EXPECT_EQ(AreaNames(Frame()), names);
    EXPECT_EQ(Spoken().back(), "エリア: 福岡（ＪＩＳ）");
    Close();
    Start();
    EXPECT_EQ(AreaNames(Frame()), names);
}

TEST_F(Config, FailuresAreRetriedTwiceThenTold)
{
    // A server that is started and stopped again yields an address with a port on which nothing
    // listens any more, so the connection itself fails.
    tiv::test::LoopbackServer closed([](const tiv::test::LoopbackRequest&, tiv::test::LoopbackReply&) {});
    const std::string unreachable = closed.Url("/skytuner/web/radio/config/config_web.xml");
    closed.Stop();
    struct Case {
        const char* why;
        std::string url;
        int status; // the server's status, 0 for its own
        Lines spoken; // after "チャンネル情報を取得中", each the start of a line
        int logged; // error log records
    };
    // The two failures differ in what they leave behind. Status 500 is an answer, so the three
    // attempts write three log records and no network message is spoken. Without a server the
    // network error is spoken and nothing is logged.
    const Case cases[] = {
        { "a server error each time", Http("/skytuner/web/radio/config/config_web.xml"), 500,
            { "チャンネル情報が取得できませんでした", "エリア: 東京" }, 3 },
        { "no server", unreachable, 0,
            { "ERROR", "ネットワークに接続できません", "チャンネル情報が取得できませんでした",
                "エリア: 東京" },
            0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A status of 0 leaves the server's normal answer in place, so the case without a server
        // can share this line.
        samplesites::SetRouteOverride("/skytuner/web/radio/config/config_web.xml", { .status = c.status });
        WriteSettings("CONFIG_XML=" + c.url + "\n");
        Start();
        h.ClearTranscript();
        NewRequests();
        Keys("ent+1-3-6 1-3-4-5-6");
        Lines spoken = Spoken();
        const auto status = std::find(spoken.begin(), spoken.end(), "チャンネル情報を取得中");
        // Fatal, because the erase below steps one past this position and would be undefined at
        // the end of the list.
        ASSERT_NE(status, spoken.end());
        spoken.erase(spoken.begin(), status + 1);
        ASSERT_EQ(spoken.size(), c.spoken.size()) << testing::PrintToString(Spoken());
        for (std::size_t i = 0; i < spoken.size(); ++i) {
            // ERROR stands for a line of which only the error code is checked; 12029 is the
            // WinINet code for a failed connection.
            if (c.spoken[i] == "ERROR")
                EXPECT_NE(spoken[i].find("エラーコード：12029"), std::string::npos) << spoken[i];
            else
                EXPECT_EQ(spoken[i], c.spoken[i]);
        }
        // One attempt and two retries make three. The other case cannot be counted this way, as
        // its requests reach no server.
        if (c.logged) {
            EXPECT_EQ(CountWith(NewRequests(), "config_web.xml"), 3);
        }
        const std::string log = DeviceBytes(kErrorLogPath);
        int records = 0;
        // The search goes on one character after each match, so the count is one per record only
        // while the separator is exactly ten hyphens; eleven would count as two.
        for (std::size_t at = log.find("----------"); at != std::string::npos;
             at = log.find("----------", at + 1))
            ++records;
        EXPECT_EQ(records, c.logged);
        if (c.logged) {
            EXPECT_NE(log.find("URL:" + c.url + "\r\nERR:03:\r\n"), std::string::npos) << log;
        }
        EXPECT_EQ(AreaNames(Frame()), kBuiltInAreas);
        // Overrides belong to the shared sample site and would otherwise act on the next case.
        samplesites::ClearRouteOverrides();
    }
}

// A well-formed download is not enough: without an area the reply is refused as a whole, so the
// guide template stays too, and no copy is written that could displace the built-in areas at the
// next start.
TEST_F(Config, AReplyWithoutAnAreaKeepsTheAreasInUse)
{
    WriteSettings("CONFIG_XML=" + Http("/skytuner/web/radio/config/config_noarea.xml") + "\n");
    Start();
    const CString templateBefore = Frame().m_config.m_strNowUrlTemplate;
    h.ClearTranscript();
    Keys("ent+1-3-6 1-3-4-5-6");
    EXPECT_TRUE(Contains(Spoken(), "チャンネル情報が取得できませんでした"));
    EXPECT_EQ(AreaNames(Frame()), kBuiltInAreas);
    EXPECT_EQ(Frame().m_config.m_strNowUrlTemplate, templateBefore);
    EXPECT_EQ(GetFileAttributesW(kSavedConfigPath.c_str()), INVALID_FILE_ATTRIBUTES) << "no copy saved";
}

// The update moves to the area screen first, and the player is stopped by the following timer
// tick. The transcript is therefore cleared between the two, so that it holds only what the tick
// does.
TEST_F(Config, AnUpdateWhilePlayingStopsThePlayerWithoutAWord)
{
    Start();
    Play(2);
    ASSERT_TRUE(TickUntilPlaying());
    Keys("ent+1-3-6 1-3-4-5-6");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupArea);
    h.ClearTranscript();
    Tick();
    EXPECT_EQ(Media(), Lines { "media: stop" });
    EXPECT_TRUE(Spoken().empty());
    EXPECT_FALSE(Frame().m_bPlaying);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListAreas);
}

} // namespace
