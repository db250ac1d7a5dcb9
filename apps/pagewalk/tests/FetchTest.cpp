// Fetching: what a failure says, the HTTPS retry of an address typed without a scheme,
// content types, charsets of whole pages, and targets that are not fetched.
#include "PagewalkTestSupport.h"

#include <algorithm>

#include "HttpRequest.h"
#include "tivtest.h"

namespace {

using namespace pagewalktest;
using tiv::test::LoopbackReply;
using tiv::test::LoopbackRequest;
using tiv::test::LoopbackServer;

// Loads pages through the frame and checks the console lines, the address and the charset that
// each load leaves. SetUp starts the program on its home page, so a load that fails or comes back
// empty has a page to show again. FetchOf runs one load to its end and returns just its lines;
// loopback servers created inside a test give the replies the sample sites lack. The tests read
// those lines by position, two for each text: braille, then speech.
class Fetching : public PagewalkTest {
protected:
    void SetUp() override
    {
        PagewalkTest::SetUp();
        Start();
    }
    // The timeout is set through a static function and would outlast the test that shortened it;
    // here it is put back even when a failed ASSERT ends that test early.
    void TearDown() override { CHttpRequest::SetStepTimeout(60000); }
    // The transcript of a fetch of the URL, as a link would start it.
    Lines FetchOf(const std::u16string& url)
    {
        h.ClearTranscript();
        // With the flag left at 1, a failing http address would be tried again over HTTPS and add
        // a second loading message.
        Frame().SchemeAdded = 0;
        Frame().Fetch(CString(url), nullptr, FetchNewPage);
        WaitIdle();
        return ConsoleLines();
    }
    std::string Msg(UINT id) { return WideToMb(Frame().LoadMsgText(id).str(), CP_UTF8); }
};

// Answers that the sample sites do not give: a page cut short, an XML page, broken links.
void Special(const LoopbackRequest& request, LoopbackReply& reply)
{
    if (request.target == "/cut") {
        // The header promises 1000 bytes but six follow, so the body ends too soon.
        reply.Write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/xhtml+xml\r\nContent-Length: 1000\r\n\r\n<html>");
    } else if (request.target == "/feed") {
        reply.Send(200, "Content-Type: text/xml\r\n", "<rss version=\"2.0\"></rss>");
    } else if (request.target == "/broken") {
        const std::string longHref(1100, 'x');
        // The parser turns &#10; into a line feed, so the first link's target holds a control
        // character once it is read.
        reply.Send(200, "Content-Type: text/html\r\n",
            "<p><a href=\"a&#10;b.html\">ctrl</a></p><p><a href=\"" + longHref + "\">long</a></p>");
    } else if (request.target == "/badrefresh") {
        reply.Send(200, "Content-Type: text/html\r\n",
            "<meta http-equiv=\"refresh\" content=\"0; URL=a&#13;b\"><p>x</p>");
    }
}

TEST_F(Fetching, WhatEachFailureSays)
{
    LoopbackServer special(Special);
    LoopbackServer gone([](const LoopbackRequest&, LoopbackReply&) {});
    // The port is read while the server still runs; after Stop nothing listens there and a
    // connection is refused.
    const int closedPort = gone.Port();
    gone.Stop();
    // Keeps the wait for the stalled page short.
    CHttpRequest::SetStepTimeout(300);
    struct Row {
        std::u16string url;
        std::string said; // after the fetch's own message
        // Id of the message expected after the failure's own text.
        UINT then;
    };
    auto port = [](int p) { return std::u16string(CString(std::to_string(p).c_str()).str()); };
    const Row rows[] = {
        { WideUrl("/pagewalk/stall"), "応答がありません。", 83 },
        { u"http://127.0.0.1:" + port(closedPort) + u"/",
            "ページを読み込めませんでした。サーバーへの接続を確立できませんでした。（エラー 12029）", 83 },
        { u"http://bad host/", "URLが正しくありません。", 83 },
        { special.WideUrl("/cut"), "", 63 },
    };
    for (const Row& row : rows) {
        const Lines lines = FetchOf(row.url);
        SCOPED_TRACE(tiv::test::Utf8(row.url));
        // The slices below need all eight lines: loading 0-1, the failure 2-3, the follow-up
        // message 4-5, the page 6-7.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), Said("読み込んでいます"));
        // The cut page has no text to compare here, but its failure must still take up two lines.
        if (!row.said.empty()) {
            EXPECT_EQ(lines[2], "braille: " + row.said);
        }
        EXPECT_EQ(Lines(lines.begin() + 4, lines.begin() + 6), Said(Msg(row.then)));
        EXPECT_EQ(Lines(lines.begin() + 6, lines.end()), Said("ブラウザの練習ページ"))
            << "the page shown again";
        EXPECT_EQ(Frame().PageUrl, CString(WideUrl("/pagewalk/"))) << "the page before stays";
    }
}

TEST_F(Fetching, AnAddressTypedWithoutASchemeIsTriedOverHttpsOnce)
{
    const std::string https = Sites().Https().Url("/pagewalk/");
    const std::string hostAndPath = https.substr(std::string("https://").size());
    struct Row {
        std::string typed;
        std::string first;
    };
    const Row rows[] = { { hostAndPath, "http://" }, { "//" + hostAndPath, "http:" } };
    for (const Row& row : rows) {
        Frame().UrlText = CString(MbToWide(row.typed, CP_UTF8));
        Frame().SchemeAdded = 1;
        h.ClearTranscript();
        // This sends plain HTTP to the HTTPS server's port, so the first try fails and the retry
        // has to find the page.
        Frame().Fetch(CString(MbToWide(row.first + row.typed, CP_UTF8)), nullptr, FetchNewPage);
        WaitIdle();
        EXPECT_EQ(ConsoleLines(),
            Join({ Said("読み込んでいます"), Said("読み込んでいます"), Said("ブラウザの練習ページ") }))
            << "the first failure is not announced: " << row.typed;
        EXPECT_EQ(Frame().PageUrl, CString(MbToWide(https, CP_UTF8)));
        // The retry uses the flag up, which is what limits it to one.
        EXPECT_EQ(Frame().SchemeAdded, 0);
    }
    // Typed with its scheme: no retry.
    Frame().UrlText = CString(MbToWide("http://" + hostAndPath, CP_UTF8));
    const Lines lines = FetchOf(Frame().UrlText.str());
    ASSERT_GE(lines.size(), 4u);
    // rfind from position 0 matches at the start only, so the cause that follows this sentence is
    // left open.
    EXPECT_EQ(lines[2].rfind("braille: ページを読み込めませんでした。", 0), 0u) << lines[2];
}

TEST_F(Fetching, TheContentTypeChoosesWhatHappens)
{
    LoopbackServer special(Special);
    // A file download opens the chooser (see DownloadsTest.cpp).
    const Lines feed = FetchOf(special.WideUrl("/feed"));
    EXPECT_NE(std::find(feed.begin(), feed.end(), "speech: フィードが見つかりました"), feed.end())
        << "an XML page goes to the feed handling";
    EXPECT_EQ(Frame().InputLayer, LayerPrompt);
    // The feed left a prompt open; the layer is set back by hand so that the next loads end on the
    // page screen.
    Frame().InputLayer = LayerScreen;
    EXPECT_EQ(FetchOf(WideUrl("/pagewalk/empty")),
        Join({ Said("読み込んでいます"), Said("ブラウザの練習ページ") }));
    EXPECT_EQ(Frame().UrlText, CString(WideUrl("/pagewalk/empty")))
        << "an empty page changes only the address";
    EXPECT_EQ(FetchOf(WideUrl("/pagewalk/moved")),
        Join({ Said("読み込んでいます"), Said("ブラウザの練習ページ") }));
    EXPECT_EQ(Frame().PageUrl, CString(WideUrl("/pagewalk/"))) << "the address after the redirect";
}

TEST_F(Fetching, PagesInEveryCharset)
{
    struct Row {
        const char* path;
        // The charset the frame records, empty when neither the header nor the page names one.
        const char16_t* charset;
        const char* paragraph;
    };
    const Row rows[] = {
        { "/pagewalk/sjis.html", u"", "このページはシフトJISで書かれ、文字コードの指定がありません。" },
        { "/pagewalk/euc-header.html", u"euc-jp",
            "このページはEUC-JPで書かれ、ヘッダーで指定されています。" },
        { "/pagewalk/euc-meta.html", u"euc-jp", "このページはEUC-JPで書かれ、metaで指定されています。" },
        { "/pagewalk/jis-meta.html", u"iso-2022-jp", "このページはISO-2022-JPで書かれています。" },
        { "/pagewalk/utf8-meta.html", u"utf-8", "このページはUTF-8で書かれています。" },
        { "/pagewalk/anchors.html", u"euc-jp", "第1部の本文です。" },
    };
    for (const Row& row : rows) {
        Open(row.path);
        EXPECT_EQ(Frame().PageCharset, CString(row.charset)) << row.path;
        // The element texts are converted from the ANSI code page before comparing, so a match
        // shows that the page was decoded rightly as well as labelled.
        EXPECT_GE(IndexOf(row.paragraph), 0) << row.path;
    }
}

TEST_F(Fetching, TargetsThatCannotBeResolvedOrHoldControlCharactersAreNotFetched)
{
    LoopbackServer special(Special);
    FetchOf(special.WideUrl("/broken"));
    for (const char* link : { "ctrl", "long" }) {
        GoTo(link);
        // Counted after the page itself was loaded, so any increase would come from the link.
        const int requests = special.RequestCount();
        EXPECT_EQ(After("ent"), Join({ { "beep: 32" } })) << link;
        EXPECT_EQ(special.RequestCount(), requests);
    }
    FetchOf(special.WideUrl("/badrefresh"));
    h.ClearTranscript();
    // Goes well past the refresh's delay of 0, so a refresh tried repeatedly would beep more than
    // once.
    h.Advance(5);
    EXPECT_EQ(ConsoleLines(), Lines { "beep: 32" }) << "the refresh is dropped once";
    // The two requests are /broken and /badrefresh themselves.
    EXPECT_EQ(special.RequestCount(), 2);
}

} // namespace
