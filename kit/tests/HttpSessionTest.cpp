// Downloads against servers this test starts on 127.0.0.1, plain and over TLS.
#include "HttpTestSupport.h"

#include <atomic>
#include <thread>

namespace {

using namespace tiv::test;

// With no options and a file-name message set, the Content-Type alone decides. Text types are
// delivered in memory without asking the owner; any other type, or none, makes the session ask
// once for a path and write there.
TEST_F(HttpSessionTest, ContentTypeDecidesBetweenMemoryAndFile)
{
    const std::string body = "<p>body</p>";
    LoopbackServer server([&](const LoopbackRequest& request, LoopbackReply& reply) {
        std::string type = request.target.substr(request.target.find("?t=") + 3);
        for (char& c : type)
            if (c == '+') c = ' ';
        // For the empty case the header is left out altogether, which is not the same as sending
        // it with an empty value.
        reply.Send(200, type.empty() ? "" : "Content-Type: " + type + "\r\n", body);
    });
    ASSERT_TRUE(server.Ok());
    // The type member is written as it goes into the target, with plus signs for spaces; kept is
    // what GetContentType must return, in lower case and with its parameters.
    struct Case {
        const char* type;
        bool text;
        const char16_t* kept;
    };
    // A type longer than any fixed buffer.
    static const std::string longType = "text/html;+charset=utf-8;+q=" + std::string(700, 'v');
    // The same 700-letter value with spaces in place of the plus signs. Both long strings are
    // static, so the pointers taken by c_str() stay valid for the whole table.
    static const std::u16string longKept = u"text/html; charset=utf-8; q=" + std::u16string(700, u'v');
    const Case cases[] = {
        { "text/html", true, u"text/html" },
        { longType.c_str(), true, longKept.c_str() },
        { "TEXT/HTML;+charset=Shift_JIS", true, u"text/html; charset=shift_jis" },
        { "text/x-server-parsed-html", true, u"text/x-server-parsed-html" },
        { "application/xml", true, u"application/xml" },
        { "application/xhtml", false, u"application/xhtml" },
        { "text/xml", true, u"text/xml" },
        { "text/plain", false, u"text/plain" },
        { "", false, u"" },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case gets its own file, typea, typeb and so on, so a body written by one case
        // cannot be mistaken for the output of the next.
        std::u16string target = u"\\flashdisk\\type" + std::u16string(1, static_cast<char16_t>(u'a' + n++));
        owner.target = CString(target);
        owner.fileNameAsks = 0;
        Outcome out = Download(owner, server.WideUrl(std::string("/t?t=") + c.type));
        EXPECT_EQ(out.error.stage, 0);
        EXPECT_EQ(out.ends, 1);
        EXPECT_EQ(out.status, 200u);
        EXPECT_EQ(out.contentType, CString(c.kept));
        // Memory and file exclude each other: a text body leaves the file unwritten, and a file
        // body leaves the data empty.
        EXPECT_EQ(out.data, c.text ? body : "");
        EXPECT_EQ(owner.fileNameAsks, c.text ? 0 : 1);
        EXPECT_EQ(ReadDeviceFile(target), c.text ? "" : body);
    }
}

TEST_F(HttpSessionTest, XhtmlPlusXmlIsText)
{
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        // The type is sent literally, plus sign included.
        reply.Send(200, "Content-Type: application/xhtml+xml\r\n", "<html/>");
    });
    Outcome out = Download(owner, server.WideUrl("/"));
    EXPECT_EQ(out.data, "<html/>");
    EXPECT_EQ(owner.fileNameAsks, 0);
}

// The length is known here, so reports carry a real percentage: one after each full mebibyte and a
// last one at the end. The body of 3445728 bytes therefore gives three reports and a final fourth.
TEST_F(HttpSessionTest, FileOfKnownLengthReportsEachMebibyteAndTheEnd)
{
    const std::string body = Pattern(3 * 1048576 + 300000);
    LoopbackServer server([&](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Send(200, "Content-Type: application/octet-stream\r\n", body);
    });
    const std::u16string target = u"\\flashdisk\\known.bin";
    // An old file of that name is replaced, not appended to.
    if (FILE* f = DeviceFopen(std::u16string_view(target), "wb")) {
        std::fputs("old", f);
        std::fclose(f);
    }
    owner.target = CString(target);
    Outcome out = Download(owner, server.WideUrl("/big"));
    EXPECT_EQ(out.error.stage, 0);
    EXPECT_TRUE(out.data.empty());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of data.
    EXPECT_TRUE(ReadDeviceFile(target) == body) << "file differs";
    ASSERT_EQ(owner.progress.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        auto [percent, received] = owner.progress[i];
        EXPECT_GE(static_cast<std::size_t>(received), static_cast<std::size_t>(i + 1) * 1048576);
        // A report comes after the read that crosses the boundary, so the count may pass it, but
        // by less than one read of 4096 bytes.
        EXPECT_LT(static_cast<std::size_t>(received), static_cast<std::size_t>(i + 1) * 1048576 + 4096);
        // Integer division rounds down: 1048576 of 3445728 bytes is reported as 30.
        EXPECT_EQ(percent, static_cast<WPARAM>(static_cast<std::size_t>(received) * 100 / body.size()));
    }
    EXPECT_EQ(owner.progress[3], (std::pair<WPARAM, LPARAM>(100, static_cast<LPARAM>(body.size()))));
}

// 700000 bytes never reach the first mebibyte, so the closing report of 100 is the only one.
TEST_F(HttpSessionTest, SmallFileReportsOnlyTheEnd)
{
    const std::string body = Pattern(700000);
    LoopbackServer server([&](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Send(200, "Content-Type: audio/mpeg\r\n", body);
    });
    owner.target = u"\\flashdisk\\small.mp3";
    Outcome out = Download(owner, server.WideUrl("/small"));
    EXPECT_EQ(out.error.stage, 0);
    ASSERT_EQ(owner.progress.size(), 1u);
    EXPECT_EQ(owner.progress[0].first, 100u);
}

// Without a length no percentage can be worked out, so each report carries 0 and the byte count.
// The body of 2597152 bytes crosses two boundaries, and no closing report follows.
TEST_F(HttpSessionTest, FileOfUnknownLengthReportsZeroAtEachMebibyte)
{
    const std::string body = Pattern(2 * 1048576 + 500000);
    LoopbackServer server(
        [&](const LoopbackRequest&, LoopbackReply& reply) { SendUnknownLength(reply, body); });
    owner.target = u"\\flashdisk\\unknown.zip";
    // The request is not locked while the window handles the message.
    owner.onProgress = [&] {
        CByteArray none;
        // GetData is called from inside the handler; if the worker held the request's lock while
        // it waits for the window, this would hang. The result is empty because the body goes to
        // the file.
        owner.session->GetData(none);
        EXPECT_EQ(none.GetSize(), 0);
    };
    Outcome out = Download(owner, server.WideUrl("/stream"));
    EXPECT_EQ(out.error.stage, 0);
    EXPECT_TRUE(ReadDeviceFile(u"\\flashdisk\\unknown.zip") == body) << "file differs";
    ASSERT_EQ(owner.progress.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(owner.progress[i].first, 0u);
        EXPECT_GE(
            static_cast<std::size_t>(owner.progress[i].second), static_cast<std::size_t>(i + 1) * 1048576);
    }
}

// The name a server offers is cut down to a bare file name, so it cannot choose a directory.
TEST_F(HttpSessionTest, OfferedFileNameIsAPlainName)
{
    // The handler reads this string by reference, so it has to be set before each download starts.
    std::string disposition;
    LoopbackServer server([&](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Send(
            200, "Content-Type: application/zip\r\nContent-Disposition: " + disposition + "\r\n", "zip");
    });
    const std::pair<const char*, const char16_t*> cases[] = {
        { "attachment; filename=\"my book.zip\"", u"my book.zip" },
        { "attachment; filename=\"", u"" },
        { "attachment; filename=plain.zip", u"plain.zip" },
        { "attachment; filename=\"../../program/evil.exe\"", u"evil.exe" },
        { "attachment; filename=\"C:\\\\windows\\\\x.dll\"", u"x.dll" },
        { "attachment; filename=\"..profile\"", u"profile" },
        { "inline", u"" },
    };
    // The part after the last slash or backslash is kept, so "../../program/evil.exe" becomes
    // "evil.exe". Leading dots go as well, which turns "..profile" into "profile". A lone opening
    // quote, or no filename at all, gives an empty name.
    for (const auto& [header, expected] : cases) {
        SCOPED_TRACE(header);
        disposition = header;
        owner.target = u"\\flashdisk\\offered.zip";
        Outcome out = Download(owner, server.WideUrl("/f"));
        EXPECT_EQ(out.error.stage, 0);
        EXPECT_EQ(out.fileName, CString(expected));
        EXPECT_EQ(owner.offered, CString(expected)) << "known before the file-name message";
    }
}

// Follows two hops: a relative Location with a query on the same server, then an absolute one that
// changes port and scheme to https.
TEST_F(HttpSessionTest, RedirectsLeaveTheFinalUrl)
{
    // The secure server comes first because the plain one's handler needs its address to build the
    // second redirect.
    LoopbackServer tls(
        [](const LoopbackRequest&, LoopbackReply& reply) {
            reply.Send(200, "Content-Type: text/html\r\n", "secure end");
        },
        &s_certs->good);
    LoopbackServer plain([&](const LoopbackRequest& request, LoopbackReply& reply) {
        if (request.target == "/start")
            reply.Send(302, "Location: /middle?x=1\r\n", "");
        else if (request.target == "/middle?x=1")
            reply.Send(301, "Location: " + tls.Url("/final") + "\r\n", "");
        else
            reply.Send(404, "", "");
    });
    Outcome out = Download(owner, plain.WideUrl("/start"));
    EXPECT_EQ(out.error.stage, 0);
    EXPECT_EQ(out.data, "secure end");
    // The session reports the address that answered in the end, not the one it was given.
    EXPECT_EQ(out.url, CString(tls.WideUrl("/final")));
}

TEST_F(HttpSessionTest, AnyRedirectWithALocationIsFollowedWhole)
{
    // The codes include less usual ones, since it is the Location header that makes the session go
    // on.
    for (int code : { 300, 306, 307 }) {
        SCOPED_TRACE(code);
        LoopbackServer server([&](const LoopbackRequest& request, LoopbackReply& reply) {
            // The redirect reply has a body and a file type of its own. If it were treated as the
            // result, the owner would be asked for a file name; the checks below show that only
            // the second reply counts.
            if (request.target == "/start")
                reply.Send(code, "Content-Type: application/zip\r\nLocation: /end\r\n", "moved");
            else
                reply.Send(200, "Content-Type: text/html\r\n", "the end");
        });
        owner.target = u"\\flashdisk\\moved.zip";
        owner.fileNameAsks = 0;
        Outcome out = Download(owner, server.WideUrl("/start"));
        EXPECT_EQ(out.error.stage, 0);
        EXPECT_EQ(out.status, 200u);
        EXPECT_EQ(out.contentType, CString(u"text/html"));
        EXPECT_EQ(out.data, "the end");
        EXPECT_EQ(out.url, CString(server.WideUrl("/end")));
        EXPECT_EQ(owner.fileNameAsks, 0);
    }
}

// An HTTP error status is not a transport error: the stage stays 0, the page arrives as data, and
// callers must look at the status themselves.
TEST_F(HttpSessionTest, ErrorPageIsDeliveredWithItsStatus)
{
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Send(404, "Content-Type: text/html\r\n", "missing");
    });
    Outcome out = Download(owner, server.WideUrl("/none"));
    EXPECT_EQ(out.error.stage, 0);
    EXPECT_EQ(out.status, 404u);
    EXPECT_EQ(out.data, "missing");
}

// The cookie store outlives a single download, so what the first reply sets is sent by the second
// request.
TEST_F(HttpSessionTest, CookiesCarryOverToTheNextSession)
{
    std::string seen;
    LoopbackServer server([&](const LoopbackRequest& request, LoopbackReply& reply) {
        if (request.target == "/set") {
            reply.Send(200, "Content-Type: text/html\r\nSet-Cookie: visit=42; Path=/\r\n", "set");
        } else {
            // Recorded only for requests other than "/set", so the check sees what the second
            // download sent.
            seen = request.Header("Cookie");
            reply.Send(200, "Content-Type: text/html\r\n", "ok");
        }
    });
    Download(owner, server.WideUrl("/set"));
    Download(owner, server.WideUrl("/check"));
    EXPECT_EQ(seen, "visit=42");
}

// The User-Agent is taken from a registry value at request time, and a body argument turns the
// request into a POST. The second half removes the value and sends no body, which must give a GET
// without that header.
TEST_F(HttpSessionTest, PostSendsTheWholeBodyAsFormDataWithTheUserAgent)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(
                  HKEY_CURRENT_USER, kUserAgentKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const std::u16string agent = u"TivBrowser/1.0";
    // The size is in bytes and includes the closing null: (14 + 1) * 2 = 30.
    RegSetValueExW(key, kUserAgentValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(agent.c_str()),
        static_cast<DWORD>((agent.size() + 1) * 2));
    LoopbackRequest got;
    LoopbackServer server([&](const LoopbackRequest& request, LoopbackReply& reply) {
        got = request;
        reply.Send(200, "Content-Type: text/html\r\n", "thanks");
    });
    // 3002 characters, long enough to show that the body is not cut to a small buffer.
    std::u16string body = u"q=";
    for (int i = 0; i < 1500; ++i)
        body += u"点字";
    Outcome out = Download(owner, server.WideUrl("/form"), body.c_str());
    EXPECT_EQ(out.error.stage, 0);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got.Header("User-Agent"), "TivBrowser/1.0");
    // The wide text goes out in the ANSI code page, so the expected bytes are made by the same
    // conversion.
    EXPECT_TRUE(got.body == WideToMb(body, CP_ACP)) << "body of " << got.body.size() << " bytes";

    // The value is stored in the user's registry hive and would otherwise affect later tests too,
    // so it is deleted before the second download.
    RegDeleteValueW(key, kUserAgentValue);
    RegCloseKey(key);
    Download(owner, server.WideUrl("/again"));
    EXPECT_EQ(got.method, "GET");
    EXPECT_EQ(got.Header("User-Agent"), "") << "no registry value: no agent";
}

// Shows that a certificate issued by the test authority for this host is accepted, so the failures
// in the next test come from the certificates themselves.
TEST_F(HttpSessionTest, HttpsWithTheTestCa)
{
    LoopbackServer server(
        [](const LoopbackRequest&, LoopbackReply& reply) {
            reply.Send(200, "Content-Type: text/html\r\n", "over tls");
        },
        &s_certs->good);
    Outcome out = Download(owner, server.WideUrl("/"));
    EXPECT_EQ(out.error.stage, 0);
    EXPECT_EQ(out.data, "over tls");
}

TEST_F(HttpSessionTest, CertificateFailuresEndAtStageSevenWithTheirCode)
{
    // The codes are WinINet's own: 12038 for a host name that does not match, 12037 for a date out
    // of range and 12045 for an unknown issuer.
    const std::pair<const tiv::test::TlsIdentity*, int> cases[] = {
        { &s_certs->wrongName, 12038 },
        { &s_certs->expired, 12037 },
        { &s_certs->unknownIssuer, 12045 },
    };
    for (const auto& [identity, code] : cases) {
        SCOPED_TRACE(code);
        LoopbackServer server(
            [](const LoopbackRequest&, LoopbackReply& reply) { reply.Send(200, "", "must not arrive"); },
            identity);
        Outcome out = Download(owner, server.WideUrl("/"));
        EXPECT_EQ(out.error.stage, 7);
        EXPECT_EQ(out.error.code, code);
        EXPECT_EQ(out.ends, 1);
        EXPECT_TRUE(out.data.empty());
        // The certificate is judged during the handshake, so no request, and with it no cookie or
        // form data, may reach the server.
        EXPECT_EQ(server.RequestCount(), 0);
        EXPECT_FALSE(GetWinInetErrorText(out.error).IsEmpty());
    }
}

TEST_F(HttpSessionTest, NetworkFailuresCarryTheirWinInetCode)
{
    int closedPort;
    {
        // The server is started only to learn a free port; when the block ends the port is closed
        // again, so a connection to it is refused.
        LoopbackServer gone([](const LoopbackRequest&, LoopbackReply&) {});
        closedPort = gone.Port();
    }
    Outcome refused = Download(owner, u"http://127.0.0.1:" + MbToWide(std::to_string(closedPort)) + u"/");
    EXPECT_EQ(refused.error.stage, 7);
    EXPECT_EQ(refused.error.code, 12029);

    // The .invalid domain is reserved and never resolves, which makes the name lookup fail with
    // 12007.
    Outcome unknown = Download(owner, u"http://no-such-host.invalid/");
    EXPECT_EQ(unknown.error.stage, 7);
    EXPECT_EQ(unknown.error.code, 12007);

    // The connection succeeds but the answer has no HTTP status line, which is 12152.
    LoopbackServer garbage(
        [](const LoopbackRequest&, LoopbackReply& reply) { reply.Write("no http here\r\n\r\n"); });
    Outcome bad = Download(owner, garbage.WideUrl("/"));
    EXPECT_EQ(bad.error.stage, 7);
    EXPECT_EQ(bad.error.code, 12152);
}

// The server accepts the request and stays silent. The timeout is the request's own, so the error
// is stage 3 with code 0 and not a WinINet code at stage 7.
TEST_F(HttpSessionTest, StalledServerTimesOutAtStageThree)
{
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) { reply.WaitForClose(10000); });
    // The timeout is static and applies to later requests as well, so it is put back right after
    // the download, before any check.
    CHttpRequest::SetStepTimeout(300);
    Outcome out = Download(owner, server.WideUrl("/slow"));
    CHttpRequest::SetStepTimeout(60000);
    EXPECT_EQ(out.error.stage, 3);
    EXPECT_EQ(out.error.code, 0);
    EXPECT_EQ(out.ends, 1);
}

TEST_F(HttpSessionTest, BodyThatStopsComingTimesOutAtStageThree)
{
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        // Promises 100000 bytes and sends 6, then holds the connection open, so only the timeout
        // can end the read.
        reply.Write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n<html>");
        reply.WaitForClose(10000);
    });
    CHttpRequest::SetStepTimeout(300);
    Outcome out = Download(owner, server.WideUrl("/half"));
    CHttpRequest::SetStepTimeout(60000);
    EXPECT_EQ(out.error.stage, 3);
    // What arrived before the timeout is still delivered; callers have to check the stage before
    // they take the data as complete.
    EXPECT_EQ(out.data, "<html>");
}

// The chunks hold 5 and 3 bytes, the first counting its newline. The size lines and the trailer
// after the zero chunk must not show up in the data.
TEST_F(HttpSessionTest, ChunkedBodyWithTrailers)
{
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\nTrailer: X-Sum\r\n"
            "Connection: close\r\n\r\n5\r\n<a/>\n\r\n3\r\n<b>\r\n0\r\nX-Sum: 8\r\n\r\n");
    });
    Outcome out = Download(owner, server.WideUrl("/chunks"));
    EXPECT_EQ(out.error.stage, 0);
    EXPECT_EQ(out.data, "<a/>\n<b>");
}

// Two kinds of address end here before any connection: those that do not parse, such as port
// 99999, which is above 65535, and those that do but whose scheme is neither http nor https. Even
// these send the end message once, so an owner can rely on it.
TEST_F(HttpSessionTest, UnparsableOrForeignUrlsFailAtStageOne)
{
    for (const char16_t* url : { u"not a url", u"http://", u"http://host:99999/", u"ftp://127.0.0.1/file",
             u"file:///etc/passwd", u"" }) {
        SCOPED_TRACE(CString(url));
        Outcome out = Download(owner, url);
        EXPECT_EQ(out.error.stage, 1);
        EXPECT_EQ(out.error.code, 0);
        EXPECT_EQ(out.ends, 1);
    }
}

// A nonzero reply from the owner cancels the download before a file is created. Cancelling is
// reported by IsCancelled while the stage stays 0, so the error alone does not tell a refusal from
// success.
TEST_F(HttpSessionTest, CancelFromTheFileNameHandler)
{
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Send(200, "Content-Type: application/zip\r\n", "zip");
    });
    owner.target = u"\\flashdisk\\refused.zip";
    owner.fileNameReply = 1;
    Outcome out = Download(owner, server.WideUrl("/z"));
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(out.error.stage, 0);
    EXPECT_EQ(out.ends, 1);
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\refused.zip"));
}

TEST_F(HttpSessionTest, WithoutAFileNameMessageEveryBodyStaysInMemory)
{
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Send(200, "Content-Type: application/rss+xml\r\n", "<rss/>");
    });
    owner.ends = 0;
    // With both the progress and the file-name message 0, nobody can be asked for a path, so even
    // a type outside the text list is kept in memory.
    CHttpSession session(owner.m_hWnd, owner.endMsg, CString(server.WideUrl("/feed")), 443, nullptr, 0, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return owner.ends > 0; }, 20000));
    session.WaitForThread();
    EXPECT_EQ(session.GetError()->stage, 0);
    EXPECT_EQ(session.GetContentType(), CString(u"application/rss+xml"));
    CByteArray data;
    session.GetData(data);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(data.GetData()), static_cast<std::size_t>(data.GetSize())),
        "<rss/>");
    EXPECT_EQ(owner.fileNameAsks, 0);
    EXPECT_TRUE(owner.progress.empty());
}

// The owner answers the file-name message without giving a path. The file cannot be opened, which
// is a stage 6 error with a system code and not a cancel.
TEST_F(HttpSessionTest, FileWithoutTargetEndsAtStageSix)
{
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Send(200, "Content-Type: application/zip\r\n", "zip");
    });
    owner.target.Empty();
    Outcome out = Download(owner, server.WideUrl("/z"));
    EXPECT_EQ(out.error.stage, 6);
    EXPECT_NE(out.error.code, 0);
    EXPECT_EQ(out.ends, 1);
}

// The handler runs on the owner's thread while the worker waits for its reply, so Cancel has to
// work without waiting for the worker.
TEST_F(HttpSessionTest, CancelInsideTheProgressHandlerEndsPromptly)
{
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) { SendEndless(reply); });
    owner.target = u"\\flashdisk\\endless1.mp4";
    owner.onProgress = [&] { owner.session->Cancel(); };
    Outcome out = Download(owner, server.WideUrl("/v"), nullptr, 10000);
    EXPECT_TRUE(out.cancelled);
    // Either stage is accepted, since it depends on where the worker notices the cancel.
    EXPECT_TRUE(out.error.stage == 0 || out.error.stage == 2) << out.error.stage;
    EXPECT_EQ(out.ends, 1);
    // A second report would mean that the worker had read another mebibyte after the cancel.
    EXPECT_EQ(owner.progress.size(), 1u);
}

// The owner's thread waits for a worker that may itself be waiting for the owner's window to
// answer. A wait that let no messages through would block both for good.
TEST_F(HttpSessionTest, CancelAndWaitFromTheOwnerWhileTheWorkerSends)
{
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) { SendEndless(reply); });
    owner.target = u"\\flashdisk\\endless2.mp4";
    CHttpSession session(owner.m_hWnd, owner.endMsg, CString(server.WideUrl("/v")), 443, nullptr, 0,
        owner.progressMsg, owner.fileMsg);
    owner.session = &session;
    owner.ends = 0;
    // The first progress report proves that the worker is already reading the body when the cancel
    // comes.
    ASSERT_TRUE(PumpUntil([&] { return !owner.progress.empty(); }, 10000));
    EXPECT_FALSE(session.WaitForThread(50)) << "an endless body is still being read";
    // The worker is likely inside its next synchronous send; the wait handles it.
    session.Cancel();
    EXPECT_TRUE(session.WaitForThread(10000));
    // The end message may still be in the queue when the thread has finished, so it is pumped for
    // separately, and it must come exactly once.
    EXPECT_TRUE(PumpUntil([&] { return owner.ends == 1; }, 5000));
    EXPECT_TRUE(session.IsCancelled());
    owner.session = nullptr;
}

TEST_F(HttpSessionTest, CancelBeforeTheWorkerStartsIsKept)
{
    // The worker may or may not have sent its request when the cancel comes; the reply is held
    // back until the end, so the cancel always comes first.
    std::atomic<bool> released { false };
    LoopbackServer server([&](const LoopbackRequest&, LoopbackReply& reply) {
        // At most 500 waits of 10 ms, about five seconds, so the handler ends even if the flag is
        // never set.
        for (int i = 0; i < 500 && !released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        reply.Send(200, "", "x");
    });
    owner.ends = 0;
    CHttpSession session(owner.m_hWnd, owner.endMsg, CString(server.WideUrl("/")), 443, nullptr, 0,
        owner.progressMsg, owner.fileMsg);
    owner.session = &session;
    // Called right after construction, with no message pumped in between. A cancel that comes this
    // early must be remembered and not reset when the worker begins.
    session.Cancel();
    EXPECT_TRUE(PumpUntil([&] { return owner.ends == 1; }, 10000));
    session.WaitForThread();
    // Set only after the session has ended, so the end message cannot have been caused by the
    // reply.
    released = true;
    EXPECT_TRUE(session.IsCancelled());
    CByteArray data;
    session.GetData(data);
    EXPECT_EQ(data.GetSize(), 0);
    owner.session = nullptr;
}

// Even when WinINet cannot be opened at all, the owner gets its one end message, with stage 4 and
// the system's code.
TEST_F(HttpSessionTest, NoInternetHandleStillEndsOnce)
{
    InternetSetOpenFailure(ERROR_NOT_ENOUGH_MEMORY);
    Outcome out = Download(owner, u"http://127.0.0.1:9/");
    // Cleared before the checks, so that later sessions can open again even if a check fails.
    InternetSetOpenFailure(0);
    EXPECT_EQ(out.ends, 1);
    EXPECT_EQ(out.error.stage, 4);
    EXPECT_EQ(out.error.code, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_FALSE(out.cancelled);
    EXPECT_TRUE(out.data.empty());
}

// Unlike GetHttpErrorText, this gives the bare explanation without heading or number. Codes
// without a text, and a null pointer, give an empty string, so callers need no check of their own.
TEST(WinInetErrorText, JapaneseForKnownCodesEmptyOtherwise)
{
    EXPECT_EQ(GetWinInetErrorText(HttpError { 7, 12002 }), CString(u"操作がタイムアウトしました。"));
    EXPECT_FALSE(GetWinInetErrorText(HttpError { 7, 12029 }).IsEmpty());
    EXPECT_TRUE(GetWinInetErrorText(HttpError { 7, 12003 }).IsEmpty()) << "HTTP keeps no response text";
    EXPECT_TRUE(GetWinInetErrorText(HttpError { 6, 999999 }).IsEmpty());
    EXPECT_TRUE(GetWinInetErrorText(static_cast<const HttpError*>(nullptr)).IsEmpty());
}

// Tests the wait alone, on a request with no session behind it. The same event is used twice and
// is never signalled, so the time limit or the cancel must end each wait.
TEST(HttpRequestWait, ZeroTimeIsATimeOutAndCancelWins)
{
    CHttpRequest request(nullptr);
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // A time of 0 does not mean waiting without limit: it fails at once and records stage 3.
    EXPECT_FALSE(request.WaitForEvent(never, 0));
    EXPECT_EQ(request.GetError()->stage, 3);
    request.Cancel();
    EXPECT_FALSE(request.WaitForEvent(never, 5000));
    // The cancel replaces the earlier stage 3 and ends the wait whatever time is left.
    EXPECT_EQ(request.GetError()->stage, 2);
    EXPECT_TRUE(request.IsCancelled());
    CloseKernelHandle(never);
}

} // namespace
