// Downloads by keys against the sample feed site: the favorites searched for feeds, the chain
// of found feeds with its progress, network failures by stage, bodies that are no feed, and
// the keys while a download runs.
#include "FeedViewTestSupport.h"

#include <algorithm>

namespace {

using namespace feedviewtest;

class Fetch : public FeedViewTest {
protected:
    void SetUp() override
    {
        FeedViewTest::SetUp();
        Favorites({ { "a.url", "/feedview/feeds.html" }, { "b.url", "/feedview/moved.html" },
                      { "c.url", "/feedview/nofeeds.html" }, { "d.url", "/feedview/loop.html" } },
            { { "e/x.txt", "nothing" }, { "e/f/g.url", "[InternetShortcut]\r\nURL=/x\r\n" } });
    }
    // Opens the favorites and the row of the root folder.
    Lines OpenFavorite(int row)
    {
        After("sp+1-2-4");
        for (int i = 0; i < row; ++i)
            After("sp+4");
        return After("ent");
    }
    // Opens the registered feed in that row.
    Lines OpenFeed(int row)
    {
        for (int i = 0; i <= row; ++i)
            After("sp+4");
        return After("ent");
    }
    int Requests(const std::string& path)
    {
        int n = 0;
        for (const auto& r : s_sites->Http().Requests())
            n += r.target == path;
        return n;
    }
};

TEST_F(Fetch, APageWithFeedsListsThoseNotRegistered)
{
    Register({ { "見本", "/feedview/news.xml" } });
    Start();
    EXPECT_EQ(After("sp+1-2-4"), (Lines { "braille: a", "speech: a" }));
    // Root folder: key 1 says so and stays on the first row.
    EXPECT_EQ(After("sp+4 bs"),
        (Lines { "braille: b", "speech: b", "braille: お気に入りのルートフォルダ",
            "speech: お気に入りのルートフォルダ", "braille: a", "speech: a" }));
    const int before = Requests("/feedview/news.xml");
    // Three feed links: the registered one is downloaded but not listed, the page that is no
    // feed is not listed; progress at most every 2 s, and 100% at the end.
    EXPECT_EQ(After("ent"),
        (Lines { "braille: 33%", "speech: 33%", "braille: 100%", "speech: 100%",
            "braille: RSSフィード一覧 技術メモ", "speech: RSSフィード一覧 技術メモ" }));
    EXPECT_EQ(Requests("/feedview/news.xml"), before + 1);
    ASSERT_EQ(Frame().FoundFeeds.GetSize(), 3);
    EXPECT_EQ(Utf8(Frame().FoundFeeds[1].url), Url("/feedview/tech.xml")); // relative href
    EXPECT_EQ(Frame().FoundFeeds[2].state, -1);
    // Registering asks with the focus on yes.
    EXPECT_EQ(After("sp+2-3-4"),
        (Lines { "braille: 技術メモ を登録しますか？", "speech: 技術メモ を登録しますか？", "braille: はい",
            "speech: はい" }));
    EXPECT_EQ(After("ent"),
        (Lines { "braille: 技術メモを登録しました", "speech: 技術メモを登録しました",
            "braille: RSSフィード一覧", "speech: RSSフィード一覧" }));
    ASSERT_EQ(Frame().RegisteredFeeds.GetSize(), 2);
    EXPECT_EQ(Frame().RegisteredFeeds[1].items.size(), 1u);
    CloseProgram();
    const std::string list = ListText();
    EXPECT_NE(list.find("TITLE_1=技術メモ\nURL_1=" + Url("/feedview/tech.xml") + "\n"), std::string::npos);
    EXPECT_NE(
        list.find("[NON_RSS_URL_LIST]\nLIST_SIZE=1\nURL_0=" + Url("/feedview/page.xml")), std::string::npos);
}

TEST_F(Fetch, ARefreshIsFollowedToAPageWithABase)
{
    Register({});
    Start();
    EXPECT_EQ(OpenFavorite(1),
        (Lines { "braille: 100%", "speech: 100%", "braille: RSSフィード一覧 地域のお知らせ",
            "speech: RSSフィード一覧 地域のお知らせ" }));
    ASSERT_EQ(Frame().FoundFeeds.GetSize(), 1);
    EXPECT_EQ(Utf8(Frame().FoundFeeds[0].url), Url("/feedview/sub/local.xml"));
    EXPECT_EQ(Frame().PageCharset, u"euc-jp");
    // Back to the folder with key 1.
    EXPECT_EQ(After("bs"), (Lines { "braille: b", "speech: b" }));
}

TEST_F(Fetch, PagesWithoutFeeds)
{
    Register({});
    Start();
    for (int row : { 2, 3 }) {
        SCOPED_TRACE(row);
        const int before = Requests("/feedview/loop.html");
        const Lines lines = OpenFavorite(row);
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2),
            (Lines {
                "braille: RSSフィードが取得できませんでした", "speech: RSSフィードが取得できませんでした" }));
        EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenFavorites);
        // A page that refreshes to itself is read once and then five more times.
        if (row == 3) {
            EXPECT_EQ(Requests("/feedview/loop.html"), before + 6);
        }
        After("sp+1-5");
    }
}

TEST_F(Fetch, TheFolderTree)
{
    Register({});
    Start();
    After("sp+1-2-4");
    for (int i = 0; i < 4; ++i)
        After("sp+4");
    EXPECT_EQ(
        After("ent"), (Lines { "braille: f フォルダ", "speech: f フォルダ" })); // x.txt holds no address
    EXPECT_EQ(After("ent"), (Lines { "braille: g", "speech: g" }));
    EXPECT_EQ(Frame().FolderLevel, 2);
    EXPECT_EQ(After("bs"), (Lines { "braille: f フォルダ", "speech: f フォルダ" }));
    EXPECT_EQ(Frame().FolderLevel, 1);
}

TEST_F(Fetch, BodiesThatAreNoFeed)
{
    Register({ { "空", "/feedview/empty.xml" }, { "ページ", "/feedview/page.xml" } });
    Start();
    for (int row : { 0, 1 }) {
        SCOPED_TRACE(row);
        const Lines lines = OpenFeed(row);
        // Said once and back on the feed list: no second download.
        EXPECT_EQ(Lines(lines.end() - 4, lines.end() - 2),
            (Lines { "braille: 更新が取得できませんでした", "speech: 更新が取得できませんでした" }));
        EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenFeeds);
        EXPECT_EQ(Frame().RegisteredFeeds[row].state, -1);
    }
    EXPECT_EQ(Frame().NonFeedUrls.GetSize(), 2);
}

TEST_F(Fetch, AFeedThatFailsLaterKeepsItsItems)
{
    Register({ { "見本", "/feedview/news.xml" } });
    Start();
    OpenFeed(0);
    ASSERT_EQ(Frame().RegisteredFeeds[0].items.size(), 3u);
    After("sp+1-5");
    Frame().RegisteredFeeds[0].url = Wide(Url("/feedview/page.xml"));
    const Lines lines = After("ent");
    EXPECT_EQ(Frame().RegisteredFeeds[0].state, -1);
    EXPECT_EQ(Frame().RegisteredFeeds[0].items.size(), 3u);
    EXPECT_TRUE(Has(lines, "speech: 見出し一覧 未読：駅前に点字ブロック"));
}

struct FailureCase {
    const char* name;
    std::string url;
    const char* said; // the start of what is said
};

TEST_F(Fetch, NetworkFailuresByStage)
{
    const FailureCase cases[] = {
        { "no address", "nonsense", "無効なURLが指定されました" },
        { "nobody listening", "http://127.0.0.1:1/feedview/news.xml",
            "システムエラー エラーコード：12029\r\nエラー詳細：サーバーへの接続を確立できませんでした。" },
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteList("[RSS_LIST]\nLIST_SIZE=1\nTITLE_0=x\nURL_0=" + c.url + "\n"));
        CMainApp fresh;
        h.ClearTranscript();
        ASSERT_TRUE(h.Start(fresh, u"FeedView"));
        h.Keys("sp+4 ent");
        ASSERT_TRUE(h.WaitUntil([&] { return !fresh.Frame()->DownloadRunning(); }, 20000));
        h.Pump();
        const Lines lines = ConsoleLines();
        ASSERT_GE(lines.size(), 8u);
        // Each line of the message is spoken with its kind.
        std::vector<std::string> said;
        for (std::string rest = c.said;;) {
            const auto end = rest.find("\r\n");
            said.push_back("speech: " + rest.substr(0, end));
            if (end == std::string::npos) break;
            rest.erase(0, end + 2);
        }
        const auto spoken = std::search(lines.begin(), lines.end(), said.begin(), said.end(),
            [](const std::string& line, const std::string& start) { return line.rfind(start, 0) == 0; });
        EXPECT_NE(spoken, lines.end()) << testing::PrintToString(lines);
        EXPECT_EQ(lines.back(), "speech: 登録リスト x"); // back on the feed list
        CloseProgram();
    }
}

TEST_F(Fetch, EveryKeyIsDroppedWhileADownloadRuns)
{
    Register({ { "待ち", "/feedview/stall.xml" } });
    Start();
    After("sp+4");
    h.Keys("ent");
    ASSERT_TRUE(Frame().DownloadRunning());
    h.ClearTranscript();
    ASSERT_TRUE(h.Keys("sp+4-5 sp+1-2 ent sp+1-3-5-6 ent+1-3-5-6 sp+1-3-4"));
    h.Pump();
    EXPECT_EQ(ConsoleLines(), Lines {});
    EXPECT_TRUE(Running());
    // Closing cancels the download and waits for it; the list is saved.
    CloseProgram();
    EXPECT_NE(ListText().find("TITLE_0=待ち"), std::string::npos);
}

} // namespace
