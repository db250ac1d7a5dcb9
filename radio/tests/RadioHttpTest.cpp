// The players' HTTP client against servers on 127.0.0.1, through the radio base's
// StartHttpRequest: exactly the caller's header lines, the raw headers of the final response,
// every body in memory, the reply's status, time-outs, certificates and cookies.
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "RadioHttp.h"
#include "RadioTestFrame.h"
#include "codepage.h"
#include "tivtest.h"
#include "tivtestserver.h"

namespace radiotest {

namespace {

using tiv::test::LoopbackReply;
using tiv::test::LoopbackRequest;
using tiv::test::LoopbackServer;

class RadioHttpTest : public RadioFrameTest {
protected:
    // Runs once before the first test of the suite, so all its tests share one set of
    // certificates.
    static void SetUpTestSuite()
    {
        s_certs = new tiv::test::TestCertificates(tiv::test::MakeTestCertificates(GetDeviceRoot()));
        InternetSetTrustedCaFile(s_certs->caFile);
    }
    static void TearDownTestSuite()
    {
        InternetSetTrustedCaFile("");
        delete s_certs;
        s_certs = nullptr;
    }
    // The step time-out is set through a static call and would outlast the test that shortened it.
    // TearDown also runs after a failed ASSERT, so the next test starts with 60000 again.
    void TearDown() override { CHttpRequest::SetStepTimeout(60000); }

    static inline tiv::test::TestCertificates* s_certs = nullptr;
};

// A server that keeps every request it was sent.
struct RecordingServer {
    // Guards `seen`, which the server's handler fills while the test may be reading it.
    std::mutex mu;
    std::vector<LoopbackRequest> seen;
    // Declared last, so it is built after `mu` and `seen` and destroyed before them; its handler
    // uses both.
    LoopbackServer server;

    explicit RecordingServer(std::function<void(const LoopbackRequest&, LoopbackReply&)> answer)
        : server([this, answer](const LoopbackRequest& request, LoopbackReply& reply) {
            {
                // The lock covers only the recording. A slow answer then does not hold up a test
                // that calls Last().
                std::lock_guard lock(mu);
                seen.push_back(request);
            }
            answer(request, reply);
        })
    {
    }
    // Returns a copy, made under the lock; before the first request it is an empty one.
    LoopbackRequest Last()
    {
        std::lock_guard lock(mu);
        return seen.empty() ? LoopbackRequest {} : seen.back();
    }
};

void SendText(const LoopbackRequest&, LoopbackReply& reply)
{
    reply.Send(200, "Content-Type: text/plain\r\n", "ok");
}

TEST_F(RadioHttpTest, SendsExactlyTheCallersHeaderLinesOnGetAndPost)
{
    RecordingServer s(SendText);
    const char16_t* block = u"X-Airtuner-App: xKovalin\r\nX-Airtuner-AuthToken: tok\r\n";
    Outcome out = Fetch(s.server.WideUrl("/v2/api/auth1"), nullptr, block);
    EXPECT_EQ(out.error.stage, 0);
    LoopbackRequest got = s.Last();
    EXPECT_EQ(got.method, "GET");
    EXPECT_EQ(got.Header("X-Airtuner-App"), "xKovalin");
    EXPECT_EQ(got.Header("X-Airtuner-AuthToken"), "tok");
    EXPECT_EQ(got.Header("Accept"), "") << "no accepted-types list";
    EXPECT_EQ(Frame().m_strRequestLog,
        CString(u"URL:") + s.server.WideUrl("/v2/api/auth1") + u"\r\nHeader:\r\n" + block
            + u"\r\nPost:\r\n\r\n");

    // A POST: the body in UTF-8, whole, and no Content-Type the caller did not give.
    std::u16string body = u"mail=a&name=";
    // 12 ASCII characters and 600 pairs of three-byte characters make 1212 UTF-16 units but 3612
    // bytes, so a length counted in units would cut the body short.
    for (int i = 0; i < 600; ++i)
        body += u"点字";
    out = Fetch(s.server.WideUrl("/post"), body.c_str(), nullptr);
    got = s.Last();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.Header("Content-Type"), "");
    EXPECT_TRUE(got.body == WideToMb(body, CP_UTF8)) << got.body.size() << " bytes";
    out = Fetch(s.server.WideUrl("/post"), u"{}", u"Content-Type: application/json\r\n");
    EXPECT_EQ(s.Last().Header("Content-Type"), "application/json");

    // The last request goes out again as it was.
    const std::size_t before = s.seen.size();
    const int ends = Frame().ends;
    ASSERT_EQ(Frame().ResendRequest(), 0);
    // ResendRequest only starts the transfer. The end count, noted beforehand, tells when it is
    // over and the server's record can be checked.
    ASSERT_TRUE(h.WaitUntil([&] { return Frame().ends > ends; }, 20000));
    ASSERT_EQ(s.seen.size(), before + 1);
    EXPECT_EQ(s.Last().body, "{}");
    EXPECT_EQ(s.Last().Header("Content-Type"), "application/json");
}

TEST_F(RadioHttpTest, OneSessionAtATimeAndNoneForAnEmptyAddress)
{
    // Holds the first request open, so that the later calls meet a running session.
    LoopbackServer stall([](const LoopbackRequest&, LoopbackReply& reply) { reply.WaitForClose(10000); });
    CTestFrame& f = Frame();
    const int updates = f.busyUpdates;
    // An empty address also returns 0, so the result alone does not say that a session began;
    // m_pSession and the unchanged busy count do.
    EXPECT_EQ(f.StartHttpRequest(u"", nullptr, nullptr), 0);
    EXPECT_FALSE(f.m_pSession);
    EXPECT_EQ(f.busyUpdates, updates);
    ASSERT_EQ(f.StartHttpRequest(CString(stall.WideUrl("/slow")), nullptr, nullptr), 0);
    EXPECT_EQ(f.busyUpdates, updates + 1);
    EXPECT_EQ(f.StartHttpRequest(CString(stall.WideUrl("/other")), nullptr, nullptr), CRadioFrame::kBusy);
    EXPECT_EQ(f.ResendRequest(), CRadioFrame::kBusy);
    // The refused calls must leave the running session's address alone.
    EXPECT_EQ(f.m_strSessionUrl, CString(stall.WideUrl("/slow")));
}

TEST_F(RadioHttpTest, SuccessIsTheFinalStatusCodeAndRawHeadersAreTheFinalResponses)
{
    // /a leads over /b to /c by two redirects. /bare sends a status line without a reason phrase.
    // Any other path gets a 404 that carries "200 OK" in a header and in its body, which would
    // mislead a check that searched the text for success.
    LoopbackServer s([](const LoopbackRequest& request, LoopbackReply& reply) {
        if (request.target == "/a")
            reply.Send(302, "Location: /b\r\nX-Step: a\r\n", "");
        else if (request.target == "/b")
            reply.Send(301, "Location: /c\r\n", "");
        else if (request.target == "/c")
            reply.Send(200, "Content-Type: text/xml\r\nX-Final: yes\r\n", "<r/>");
        else if (request.target == "/bare")
            reply.Write("HTTP/1.1 200\r\nContent-Type: text/xml\r\nContent-Length: 4\r\nConnection: "
                        "close\r\n\r\n<r/>");
        else
            reply.Send(404, "X-Note: 200 OK\r\nContent-Type: text/html\r\n", "200 OK");
    });
    struct Case {
        const char* path;
        bool succeeded;
        DWORD status;
        const char* url;
    };
    for (const Case& c : std::initializer_list<Case> { { "/a", true, 200, "/c" },
             { "/bare", true, 200, "/bare" }, { "/missing", false, 404, "/missing" } }) {
        const Outcome out = Fetch(s.WideUrl(c.path));
        // A 404 is a completed exchange, so the error stage stays 0 even there; `succeeded` and
        // `status` carry the server's verdict.
        EXPECT_EQ(out.error.stage, 0) << c.path;
        EXPECT_EQ(out.succeeded, c.succeeded) << c.path;
        EXPECT_EQ(out.status, c.status) << c.path;
        // The reported address is the one that answered last, so /a must come back as /c.
        EXPECT_EQ(out.url, CString(s.WideUrl(c.url)));
    }
    const Outcome chain = Fetch(s.WideUrl("/a"));
    // Find returns the index of the match: 0 means the block opens with this status line, and
    // below 0 means the text is absent.
    EXPECT_EQ(chain.headers.Find(u"HTTP/1.1 200 OK\r\n"), 0) << tiv::test::Utf8(chain.headers.str());
    EXPECT_GE(chain.headers.Find(u"X-Final: yes\r\n"), 0);
    EXPECT_LT(chain.headers.Find(u"X-Step"), 0) << "only the final response's headers";
    EXPECT_LT(chain.headers.Find(u"Location"), 0);
}

TEST_F(RadioHttpTest, EveryBodyIsKeptInMemory)
{
    // The length is passed because the data holds zero bytes, at which the constructor would
    // otherwise stop.
    const std::string segment("G\x40\x11\x10\0\0\xB0\x0D\0\x01\xC1\0\0\0\x01\xF0\0", 17);
    LoopbackServer s([&](const LoopbackRequest& request, LoopbackReply& reply) {
        if (request.target == "/empty")
            reply.Send(200, "Content-Type: text/xml\r\n", "");
        else if (request.target == "/json")
            reply.Send(
                200, "Content-Type: application/json; charset=UTF-8\r\n", "{\"airtuner_session\":\"x\"}");
        else if (request.target == "/seg.ts")
            reply.Send(200, "Content-Type: video/mp2t\r\n", segment);
        else if (request.target == "/gz")
            reply.Send(200, "Content-Type: application/json\r\nContent-Encoding: GZIP\r\n",
                std::string("\x1f\x8b\x08\0", 4));
        else
            reply.Send(200, "", "no type");
    });
    struct Case {
        const char* path;
        std::string data;
        const char16_t* type;
        const char16_t* encoding;
    };
    // Content type and encoding are expected in lower case, whatever the server sent: UTF-8
    // becomes utf-8 and GZIP becomes gzip. The /gz body comes back packed, byte for byte, and a
    // reply without a type gives an empty type.
    for (const Case& c : std::initializer_list<Case> {
             { "/empty", "", u"text/xml", u"" },
             { "/json", "{\"airtuner_session\":\"x\"}", u"application/json; charset=utf-8", u"" },
             { "/seg.ts", segment, u"video/mp2t", u"" },
             { "/gz", std::string("\x1f\x8b\x08\0", 4), u"application/json", u"gzip" },
             { "/untyped", "no type", u"", u"" },
         }) {
        const Outcome out = Fetch(s.WideUrl(c.path));
        EXPECT_EQ(out.error.stage, 0) << c.path;
        // Compared inside EXPECT_TRUE, so a failure prints the path and not the raw bytes.
        EXPECT_TRUE(out.data == c.data) << c.path;
        EXPECT_EQ(out.contentType, CString(c.type)) << c.path;
        EXPECT_EQ(out.contentEncoding, CString(c.encoding)) << c.path;
    }
}

TEST_F(RadioHttpTest, AStallTimesOutAndABadCertificateIsNotTriedAgain)
{
    EXPECT_EQ(radio::HttpClientOptions(true, nullptr).stepTimeout, 10000u);
    LoopbackServer stall([](const LoopbackRequest&, LoopbackReply& reply) { reply.WaitForClose(10000); });
    // Here 300 is below the 10000 of the options, so the wait ends long before the server would
    // let go.
    CHttpRequest::SetStepTimeout(300); // the shorter of the two limits applies
    Outcome out = Fetch(stall.WideUrl("/slow"));
    // A time-out is told by its stage; the code beside it is 0.
    EXPECT_EQ(out.error.stage, 3);
    EXPECT_EQ(out.error.code, 0);
    EXPECT_EQ(out.errorText, CString(u"タイムアウト サーバーに接続できませんでした"));
    // Restored at once, since the requests further down in this test must not run under the short
    // limit.
    CHttpRequest::SetStepTimeout(60000);

    // This server's certificate comes from an issuer outside the trusted CA file set up for the
    // suite.
    LoopbackServer untrusted(
        [](const LoopbackRequest&, LoopbackReply& reply) { reply.Send(200, "", "must not arrive"); },
        &s_certs->unknownIssuer);
    const int ends = Frame().ends;
    out = Fetch(untrusted.WideUrl("/v2/api/auth1"));
    EXPECT_EQ(out.error.stage, 7);
    EXPECT_EQ(out.error.code, 12045);
    // One end message for one fetch: the failure is reported once.
    EXPECT_EQ(Frame().ends, ends + 1);
    // The connection fails during the handshake, so no request, and none of its headers, reaches
    // the server.
    EXPECT_EQ(untrusted.RequestCount(), 0);
    // An index of 1 or more means that some message text stands before the line with the code.
    EXPECT_GE(out.errorText.Find(u"\r\n：エラーコード：12045"), 1);

    // The scheme is refused at stage 1, before any connection is tried.
    out = Fetch(u"ftp://127.0.0.1/file");
    EXPECT_EQ(out.error.stage, 1);
    EXPECT_EQ(out.errorText, CString(u"無効なURLが指定されました"));
}

TEST_F(RadioHttpTest, SendsNoCookieThatTheProgramDidNotSend)
{
    RecordingServer s([](const LoopbackRequest& request, LoopbackReply& reply) {
        reply.Send(200, request.target == "/set" ? "Set-Cookie: chunk=42; Path=/\r\n" : "", "ok");
    });
    const Outcome set = Fetch(s.server.WideUrl("/set"));
    // The cookie can be read in the raw headers, but the next request must go out without it. Only
    // a Cookie line in the caller's own block is sent, as the last fetch shows.
    EXPECT_GE(set.headers.Find(u"Set-Cookie: chunk=42"), 0);
    Fetch(s.server.WideUrl("/list.m3u8"));
    EXPECT_EQ(s.Last().Header("Cookie"), "");
    Fetch(s.server.WideUrl("/list.m3u8"), nullptr, u"Cookie: chunk=42\r\n");
    EXPECT_EQ(s.Last().Header("Cookie"), "chunk=42");
}

TEST_F(RadioHttpTest, ClosingDuringATransferCancelsItAndWaitsForTheWorker)
{
    LoopbackServer stall([](const LoopbackRequest&, LoopbackReply& reply) { reply.WaitForClose(10000); });
    ASSERT_EQ(Frame().StartHttpRequest(CString(stall.WideUrl("/slow")), nullptr, nullptr), 0);
    // Waits until the request has reached the server, so that the close meets a transfer under way
    // and not one still starting.
    ASSERT_TRUE(h.WaitUntil([&] { return stall.RequestCount() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    h.Close();
    // The server holds its reply for up to 10 seconds, so a close that waited for it instead of
    // cancelling would break the 5-second limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(app.Frame(), nullptr);
}

} // namespace

} // namespace radiotest
