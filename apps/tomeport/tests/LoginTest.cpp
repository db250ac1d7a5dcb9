// The login screen: the chain of three requests to the library menu, a wrong password,
// failures by stage and kind, and the keys while a request runs.
#include "TomeportTestSupport.h"

#include "tivtestserver.h"

namespace {

using namespace tomeporttest;

class Login : public TomeportTest { };

TEST_F(Login, StartsOnTheStoredIdAndEnterRunsTheChainToTheLibraryMenu)
{
    // The settings go in before Start, so that the login screen opens with the stored id already
    // in its field.
    WriteSettings("[SETTING]\nUSER_ID=reader\nPASSWORD=\n");
    h.ClearTranscript();
    Start();
    EXPECT_EQ(Frame().Screen, CMainFrame::LoginScreen);
    EXPECT_EQ(Frame().Focus, CMainFrame::ItemUserId);
    EXPECT_EQ(Frame().Edit().GetText(), CString(u"reader"));
    EXPECT_TRUE(Contains(Spoken(), "トームポートID"));

    // Moves from the id to the password field, which Fill then types into.
    h.Keys("sp+4-5");
    Fill(u"braille");
    const Lines spoken = SpokenAfter("ent");
    EXPECT_EQ(spoken.front(), "ログインします");
    // The whole list is compared, so an extra, missing or reordered request fails here.
    EXPECT_EQ(NewRequests(),
        (std::vector<std::string> { "GET /tomeport/member/login/endpoint", "POST /tomeport/member/login/endpoint",
            "GET /tomeport/library/" }));
    EXPECT_EQ(Frame().Screen, CMainFrame::LibraryMenuScreen);
    EXPECT_EQ(Frame().Focus, CMainFrame::ItemSearchTypes);
    EXPECT_TRUE(Frame().RememberLogin);
    EXPECT_EQ(Utf8(Frame().ListBox().GetLabel()), "検索種別");
    std::vector<std::string> names;
    for (const CString& name : Frame().SearchNames)
        names.push_back(Utf8(name));
    EXPECT_EQ(names,
        (std::vector<std::string> { "点字データ検索", "デイジーデータ検索", "オンラインリクエスト検索", "ジャンル検索",
            "総合検索", "新着完成情報", "人気のある本" }));
    // Index 4 is the fifth search, "総合検索" in the names above: the two arrays run in parallel, and
    // the address is kept in full, host included.
    EXPECT_EQ(Frame().SearchUrls[4], CString(s_sites->Https().WideUrl("/tomeport/library/search/general.html")));
    // The copies of the replies, never the login's body.
    EXPECT_NE(DeviceText(u"\\flashdisk\\program\\tomeport_login.txt").find("ログアウト"), std::string::npos);
    EXPECT_NE(DeviceText(u"\\flashdisk\\program\\tomeport_lib_menu.txt").find("点字データ検索"), std::string::npos);
}

TEST_F(Login, ValuesAreFormEncodedAndAWrongPasswordReturnsSilently)
{
    LogIn(u"symbols", u"p&ss=+1%");
    EXPECT_EQ(Frame().Screen, CMainFrame::LibraryMenuScreen);
    // The full request records are needed here for the body; the lines from NewRequests hold only
    // method and path.
    const auto requests = s_sites->Https().Requests();
    ASSERT_GE(requests.size(), 2u);
    // The chain ends POST, GET, so the login's POST is second from the end. In the password &
    // becomes %26, = %3D, + %2B and % %25; a bare & would end the field early and a bare + would
    // be read as a space.
    EXPECT_EQ(requests[requests.size() - 2].body,
        "uid=symbols&password=p%26ss%3D%2B1%25&tomeport_token=1&commit=%E3%83%AD%E3%82%B0%E3%82%A4%E3%83%B3");
    Close();

    LogIn(u"reader", u"wrong");
    // The page's GET and the POST of the password; the chain stops there.
    EXPECT_EQ(NewRequests().size(), 2u) << "no library top";
    EXPECT_EQ(Frame().Screen, CMainFrame::LoginScreen);
    EXPECT_FALSE(Frame().RememberLogin);
    const Lines spoken = Spoken();
    EXPECT_EQ(spoken.front(), "ログインします");
    // Both failure messages of the login chain contain this text, so its absence rules out either
    // one.
    EXPECT_FALSE(Contains(spoken, "できません"));
    EXPECT_EQ(Utf8(Frame().Edit().GetLabel()), "パスワード") << "the focused field again";
}

TEST_F(Login, FailuresAreToldByStageAndKind)
{
    // Started only to be given an address, then stopped, so that nothing listens there when the
    // last case connects.
    tiv::test::LoopbackServer closed([](const tiv::test::LoopbackRequest&, tiv::test::LoopbackReply&) { });
    const std::string closedSite = closed.Url("/tomeport/library");
    closed.Stop();
    struct Case {
        const char* why;
        std::string member, library;
        bool stalls;
        std::vector<std::string> spoken; // the texts after "ログインします", each the start of a line
    };
    // The second text names the stage: the first three cases fail at the member site, the last one
    // logs in there and fails on the library menu.
    const Case cases[] = {
        { "an address that does not parse", "nonsense", Site("library"), false,
            { "無効なURLが指定されました", "ログインできませんでした" } },
        { "a site that does not answer", Site("stall"), Site("library"), true,
            { "タイムアウト サーバーに接続できませんでした", "ログインできませんでした" } },
        { "a redirect to plain http", Site("tohttp"), Site("library"), false,
            { "システムエラー エラーコード：12040", "ログインできませんでした" } },
        { "a library that cannot be reached", Site("member"), closedSite, false,
            { "システムエラー エラーコード：12029", "トームポート図書館のメニューを取得できませんでした" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Set for each case, so the short limit that makes the stalled site time out soon does not
        // carry over to the next one.
        CHttpRequest::SetStepTimeout(c.stalls ? 500 : 60000);
        WriteSettings("[SETTING]\nUSER_ID=\nPASSWORD=\n", c.member, c.library);
        LogIn();
        Lines spoken = Spoken();
        ASSERT_GE(spoken.size(), 3u);
        EXPECT_EQ(spoken[0], "ログインします");
        // Only the start of the line has to match; the stage message after it must match whole.
        EXPECT_EQ(spoken[1].rfind(c.spoken[0], 0), 0u) << spoken[1];
        EXPECT_EQ(spoken[2], c.spoken[1]);
        EXPECT_EQ(Frame().Screen, CMainFrame::LoginScreen);
        EXPECT_TRUE(Frame().Ready);
        Close();
    }
    // The redirect case would have left a request on the plain server had it been followed.
    EXPECT_TRUE(s_sites->Http().Requests().empty()) << "nothing went out in clear";
}

TEST_F(Login, DuringARequestOnlyTheExitKeysActAndClosingWaitsForTheWorker)
{
    for (const char* exitKey : { "sp+1-3-5-6", "ent+1-3-5-6" }) {
        SCOPED_TRACE(exitKey);
        // The stalled member site keeps the first request unanswered while the keys below are
        // pressed.
        WriteSettings("[SETTING]\nUSER_ID=reader\nPASSWORD=\n", Site("stall"));
        Start();
        h.Keys("ent");
        ASSERT_FALSE(Frame().Ready);
        // Cleared once the request is running, so that the login's own announcement does not count
        // as a reaction to the keys.
        h.ClearTranscript();
        h.Keys("sp+4-5 sp+1-3-4 sp+1-5 ent 1-2");
        EXPECT_EQ(Frame().Focus, CMainFrame::ItemUserId);
        EXPECT_EQ(Frame().InputLayer, CMainFrame::LayerScreen);
        EXPECT_TRUE(h.Transcript().empty()) << "no key acted, none beeped";
        h.Keys(exitKey);
        h.Pump();
        EXPECT_FALSE(Running());
    }
}

} // namespace
