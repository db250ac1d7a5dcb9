/*
 * Drives the WinInet calls and AfxParseURL against HTTP and TLS servers that run inside the test
 * process on 127.0.0.1. A network test opens a session, a connection and a request in that order,
 * and the status callback finds its Recorder through the request's context value. The Recorder
 * stores what is reported and signals an event on completion, which the test thread waits for
 * before it looks at results. The TLS tests share FetchSecure, which turns one whole exchange into
 * a single error number. The added CA file outlives a single request, so the tests that set it
 * also take it away again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "afxinet.h"
#include "codepage.h"
#include "tivtest.h"
#include "tivtestserver.h"
#include "winfile.h"
#include "winreg.h"

namespace {

using tiv::test::LoopbackReply;
using tiv::test::LoopbackRequest;
using tiv::test::LoopbackServer;

// Every row checks the return value and all four outputs. The accepted rows show that the fragment
// and the user name are dropped, a missing path becomes "/", and a missing port takes the scheme's
// default. An unknown scheme still parses, with service AFX_INET_SERVICE_UNK and port 0.
TEST(AfxParseURL, Splits)
{
    struct Case {
        const char16_t* url;
        BOOL ok;
        DWORD service;
        const char16_t* server;
        const char16_t* object;
        INTERNET_PORT port;
    };
    const Case cases[] = {
        { u"http://example.jp/a/b.html?q=1#top", TRUE, AFX_INET_SERVICE_HTTP, u"example.jp", u"/a/b.html?q=1",
            80 },
        { u"HTTPS://Example.jp", TRUE, AFX_INET_SERVICE_HTTPS, u"Example.jp", u"/", 443 },
        { u"https://user:pw@127.0.0.1:8443?x", TRUE, AFX_INET_SERVICE_HTTPS, u"127.0.0.1", u"/?x", 8443 },
        { u"http://[::1]:81/v6", TRUE, AFX_INET_SERVICE_HTTP, u"::1", u"/v6", 81 },
        { u"ftp://files.jp/x", TRUE, AFX_INET_SERVICE_FTP, u"files.jp", u"/x", 21 },
        { u"gemini://x.jp/", TRUE, AFX_INET_SERVICE_UNK, u"x.jp", u"/", 0 },
        { u"example.jp/index.html", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0 },
        { u"http://", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0 },
        { u"http://:80/", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0 },
        { u"http://host:0/", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0 },
        { u"http://host:65536/", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0 },
        { u"http://host:8x/", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0 },
        { u"http://bad host/", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0 },
        { u"http://[::1/", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0 },
        { u"http://host/a\nb", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.url));
        // 99 and 1 are expected by no row, so a failed parse that left its outputs untouched would
        // be noticed: it has to reset them to AFX_INET_SERVICE_UNK and 0.
        DWORD service = 99;
        CString server, object;
        INTERNET_PORT port = 1;
        EXPECT_EQ(AfxParseURL(c.url, service, server, object, port), c.ok);
        EXPECT_EQ(service, c.service);
        EXPECT_EQ(server, CString(c.server));
        EXPECT_EQ(object, CString(c.object));
        EXPECT_EQ(port, c.port);
    }
}

TEST(WinInetErrors, EveryCodeTheStandInGivesHasAText)
{
    // The list is written out by hand, so a code added to the library is checked only once it is
    // added here too. 12999 is the opposite case, a code without a text.
    for (DWORD code : { 3u, 5u, 6u, 8u, 29u, 87u, 122u, 12002u, 12004u, 12005u, 12006u, 12007u, 12017u,
             12018u, 12019u, 12029u, 12030u, 12037u, 12038u, 12040u, 12045u, 12150u, 12152u, 12156u, 12157u })
        EXPECT_FALSE(InternetErrorMessage(code).empty()) << code;
    EXPECT_TRUE(InternetErrorMessage(12999).empty());
}

// Records what the stand-in reports, in order.
struct Recorder {
    // Callback holds it for its whole run and the tests hold it to read the lists, because reports
    // can arrive on another thread.
    std::mutex mu;
    std::vector<DWORD> statuses;
    std::vector<std::u16string> redirects;
    INTERNET_ASYNC_RESULT last {};
    // Auto-reset and not signalled at first: one wait uses up one completion, so a second wait
    // needs a second completion.
    HANDLE complete = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ~Recorder() { CloseKernelHandle(complete); }

    // Static because WinInet takes a plain function pointer. The object comes back as the context
    // number that was given to HttpOpenRequestW.
    static void Callback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD)
    {
        auto* self = reinterpret_cast<Recorder*>(context);
        // The connection handle is opened with context 0, so a report made for it would have no
        // Recorder to go to.
        if (!self) return;
        std::lock_guard lock(self->mu);
        self->statuses.push_back(status);
        // For this status info is a zero-terminated wide string. The text is copied, so nothing
        // depends on the pointer after the callback returns.
        if (status == INTERNET_STATUS_REDIRECT) self->redirects.emplace_back(static_cast<LPCWSTR>(info));
        if (status == INTERNET_STATUS_REQUEST_COMPLETE) {
            // The result is stored before the event is set; the other way round, a woken test
            // could read the old value.
            self->last = *static_cast<INTERNET_ASYNC_RESULT*>(info);
            SetEvent(self->complete);
        }
    }
};

class WinInetRequest : public testing::Test {
protected:
    // Opens the three handles for a GET of object. The session is asynchronous, so sending returns
    // before the reply is there.
    void Open(int port, const char16_t* object)
    {
        internet
            = InternetOpenW(u"Probe", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
        ASSERT_NE(internet, nullptr);
        connect = InternetConnectW(internet, u"127.0.0.1", static_cast<INTERNET_PORT>(port), nullptr, nullptr,
            INTERNET_SERVICE_HTTP, 0, 0);
        ASSERT_NE(connect, nullptr);
        // Set before the request is opened, so that the request takes the callback over from its
        // connection and even its first report is recorded.
        InternetSetStatusCallbackW(connect, &Recorder::Callback);
        request = HttpOpenRequestW(
            connect, u"GET", object, nullptr, nullptr, nullptr, 0, reinterpret_cast<DWORD_PTR>(&recorder));
        ASSERT_NE(request, nullptr);
    }
    // Runs after a failed ASSERT as well, so each handle may still be null. Handles are closed
    // child first, and the recorder, a member of the fixture, is still alive while they close.
    void TearDown() override
    {
        // Null also when the test closed the request itself and cleared the member.
        if (request) {
            EXPECT_TRUE(InternetCloseHandle(request));
        }
        if (connect) InternetCloseHandle(connect);
        if (internet) InternetCloseHandle(internet);
    }

    Recorder recorder;
    HINTERNET internet = nullptr, connect = nullptr, request = nullptr;
};

TEST_F(WinInetRequest, StepsHeadersAndBody)
{
    // "/old" answers with a relative Location, and any other target gives the final page, whose
    // 300-character header is there to overflow a small buffer.
    LoopbackServer server([](const LoopbackRequest& r, LoopbackReply& reply) {
        if (r.target == "/old")
            reply.Send(302, "Location: /new\r\n", "");
        else
            reply.Send(200, "Content-Type: text/plain\r\nX-Long: " + std::string(300, 'v') + "\r\n", "hello");
    });
    Open(server.Port(), u"/old");
    // FALSE with ERROR_IO_PENDING is the normal start of an asynchronous send. The real outcome
    // comes in the INTERNET_ASYNC_RESULT of the completion report.
    EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    ASSERT_EQ(WaitForSingleObject(recorder.complete, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(recorder.last.dwResult, static_cast<DWORD_PTR>(TRUE));
    {
        std::lock_guard lock(recorder.mu);
        // The whole list is compared, so an extra report fails the test just as a missing or
        // misplaced one does.
        EXPECT_EQ(recorder.statuses, (std::vector<DWORD> { 60, 110, 100 }));
        ASSERT_EQ(recorder.redirects.size(), 1u);
        // The report carries the absolute URL, made from the relative "/new" and the address of
        // the first request.
        EXPECT_EQ(recorder.redirects[0],
            u"http://127.0.0.1:" + std::u16string(CString(std::to_string(server.Port()).c_str()).str())
                + u"/new");
    }
    WCHAR small[8];
    DWORD size = sizeof small;
    EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_CUSTOM, small, &size, nullptr)) << "name not in buffer";
    // HTTP_QUERY_CUSTOM uses one buffer both ways: it holds the header name on entry and the value
    // on return.
    WCHAR text[400] = u"X-Long";
    // Sizes are in bytes. 16 is enough for "X-Long" and its terminator, 14 bytes, but not for the
    // value.
    size = 16;
    EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_CUSTOM, text, &size, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The size needed includes the terminator: (300 + 1) * 2 = 602 bytes.
    EXPECT_EQ(size, 602u);
    // The failed call left 602 in size, so it is set again, to 800 for the 400 characters.
    size = sizeof text;
    EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_CONTENT_DISPOSITION, text, &size, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND));
    DWORD status = 0;
    size = sizeof status;
    // With HTTP_QUERY_FLAG_NUMBER the value is written as a DWORD instead of text, so size is that
    // of the DWORD.
    ASSERT_TRUE(
        HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
    EXPECT_EQ(status, 200u);

    std::string body;
    // Smaller than the body on purpose: "hello" needs at least two reads. The end of the body is a
    // successful read of 0 bytes, which is why the loop tests both the result and read.
    char buffer[3];
    DWORD read = 0;
    while (InternetReadFile(request, buffer, sizeof buffer, &read) && read)
        body.append(buffer, read);
    EXPECT_EQ(body, "hello");
    // A request that has already been sent is not sent again; another fetch needs a new request
    // handle.
    EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
}

TEST_F(WinInetRequest, ClosingAPendingReadStopsAtOnceAndCallsNoMore)
{
    // Promises 100 bytes, sends none and holds the connection for up to 20 seconds, so a read has
    // nothing to finish it but the close.
    LoopbackServer server([](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
        reply.WaitForClose(20000);
    });
    Open(server.Port(), u"/");
    HttpSendRequestW(request, nullptr, 0, nullptr, 0);
    // This completion belongs to the send, which ends once the headers are in. It also uses up the
    // event.
    ASSERT_EQ(WaitForSingleObject(recorder.complete, 10000), WAIT_OBJECT_0);
    char buffer[64];
    INTERNET_BUFFERSA read {};
    read.dwStructSize = sizeof read;
    read.lpvBuffer = buffer;
    read.dwBufferLength = sizeof buffer;
    EXPECT_FALSE(InternetReadFileExA(request, &read, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    // Counted while the read is pending, so that any report made from the close onwards shows up
    // as a difference.
    std::size_t seen;
    {
        std::lock_guard lock(recorder.mu);
        seen = recorder.statuses.size();
    }
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(InternetCloseHandle(request));
    request = nullptr;
    // Two seconds is far below the 20 the server would hold on, so a close that waited for the
    // network would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Gives a late callback time to arrive before the count is compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard lock(recorder.mu);
    EXPECT_EQ(recorder.statuses.size(), seen);
}

TEST(WinInetHandles, StaleAndWrongHandlesAreRefused)
{
    HINTERNET internet = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(internet, nullptr);
    // A request can be opened only under a connection. A session handle is live but of the wrong
    // type, which has its own error, apart from that for a stale handle.
    EXPECT_EQ(HttpOpenRequestW(internet, u"GET", u"/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    EXPECT_TRUE(InternetCloseHandle(internet));
    EXPECT_FALSE(InternetCloseHandle(internet));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The closed value is refused by the other calls too, each with its own failure value. For the
    // callback setter that cannot be null, since null means that no callback was set before.
    EXPECT_EQ(InternetConnectW(internet, u"h", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
    EXPECT_EQ(InternetSetStatusCallbackW(internet, nullptr), INTERNET_INVALID_STATUS_CALLBACK);
}

} // namespace

// Each row holds a base, a reference and the expected URL, all in UTF-8. A third column that
// starts with "!" expects failure instead: "!87" would mean FALSE with last error 87.
TEST(CombineUrl, ResolvesAsTheRfcDoes)
{
    const auto rows = tiv::test::ReadCaseTable(std::string(WININET_TEST_DATA) + "/combine_url.tsv");
    // Without this a missing or cut-off table would pass, as the loop would have nothing to check.
    ASSERT_GT(rows.size(), 40u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        const std::u16string base = MbToWide(row[0], CP_UTF8), ref = MbToWide(row[1], CP_UTF8);
        SCOPED_TRACE(row[0] + " + " + row[1]);
        WCHAR buffer[1024];
        // Counted in characters. It goes in as the room in the buffer and comes back as the length
        // without the terminator.
        DWORD length = 1024;
        BOOL ok = InternetCombineUrlW(base.c_str(), ref.c_str(), buffer, &length, 0);
        if (row[2][0] == '!') {
            EXPECT_FALSE(ok);
            EXPECT_EQ(GetLastError(), std::stoul(row[2].substr(1)));
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(tiv::test::Utf8(std::u16string(buffer, length)), row[2]);
    }
}

TEST(CombineUrl, AResultThatDoesNotFitFails)
{
    const char16_t* base = u"http://a/b/";
    WCHAR buffer[16];
    DWORD length = 14; // "http://a/b/c.d" is 14 characters: no room for the terminator
    EXPECT_FALSE(InternetCombineUrlW(base, u"c.d", buffer, &length, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // On failure the length includes the terminator, 14 + 1 = 15, so the next call can use it as
    // it stands. On success it comes back as 14.
    EXPECT_EQ(length, 15u);
    EXPECT_TRUE(InternetCombineUrlW(base, u"c.d", buffer, &length, 0));
    EXPECT_EQ(std::u16string(buffer, length), u"http://a/b/c.d");
    // The last success left 14 here, too little for another 14-character result with its
    // terminator. ICU_NO_ENCODE keeps the space as it is instead of turning it into "%20".
    length = 16;
    EXPECT_TRUE(InternetCombineUrlW(base, u"a b", buffer, &length, ICU_NO_ENCODE));
    EXPECT_EQ(std::u16string(buffer, length), u"http://a/b/a b");
    EXPECT_FALSE(InternetCombineUrlW(nullptr, u"x", buffer, &length, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

namespace {

// One request over TLS to 127.0.0.1 at the port, opened with INTERNET_FLAG_SECURE and the
// flags: the WinInet error it ended with (0 for none, 1 when it did not end), and the
// redirects it reported.
DWORD FetchSecure(int port, DWORD flags, LPCWSTR verb = u"GET", std::string body = {},
    std::vector<std::u16string>* redirects = nullptr)
{
    Recorder recorder;
    HINTERNET internet = InternetOpenW(u"Probe", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    HINTERNET connect = InternetConnectW(internet, u"127.0.0.1", static_cast<INTERNET_PORT>(port), nullptr, nullptr,
        INTERNET_SERVICE_HTTP, 0, 0);
    InternetSetStatusCallbackW(connect, &Recorder::Callback);
    HINTERNET request = HttpOpenRequestW(connect, verb, u"/", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE | flags,
        reinterpret_cast<DWORD_PTR>(&recorder));
    // The send only starts here, so the body has to stay in place until the wait is over. It is a
    // by-value parameter and lives until the function returns.
    HttpSendRequestW(request, nullptr, 0, body.empty() ? nullptr : body.data(), static_cast<DWORD>(body.size()));
    // A completion with a non-zero dwResult gives 0, and one with dwResult 0 gives its dwError. 1
    // means that nothing completed within 10 seconds.
    DWORD error = WaitForSingleObject(recorder.complete, 10000) == WAIT_OBJECT_0
        ? (recorder.last.dwResult ? 0 : recorder.last.dwError)
        : 1;
    // Closed before the recorder goes out of scope, because the callback writes into it.
    InternetCloseHandle(request);
    InternetCloseHandle(connect);
    InternetCloseHandle(internet);
    std::lock_guard lock(recorder.mu);
    if (redirects) *redirects = recorder.redirects;
    return error;
}

} // namespace

// A request over TLS to a server whose CA the system does not know: the device setting of a
// further CA file lets it through, with verification still on.
TEST(WinInetTrust, TheDeviceCaFileIsTrustedBesideTheSystems)
{
    // The CA file goes into the device's windows folder, so that its host path can be turned back
    // into a device path for the registry.
    const std::string folder = ResolveDevicePath(u"\\windows");
    const tiv::test::TestCertificates certs = tiv::test::MakeTestCertificates(folder);
    ASSERT_FALSE(certs.caFile.empty());
    // Both servers have certificates from the same CA and differ only in the name, so the two
    // fetches further down test trust and name checking separately.
    LoopbackServer good(
        [](const LoopbackRequest&, LoopbackReply& reply) { reply.Send(200, "", "ok"); }, &certs.good);
    LoopbackServer wrongName(
        [](const LoopbackRequest&, LoopbackReply& reply) { reply.Send(200, "", "ok"); }, &certs.wrongName);
    auto fetch = [](int port) { return FetchSecure(port, 0); };
    InternetSetTrustedCaFile("");
    // The same server has to be refused first, or the later success would not prove that the
    // setting caused it.
    EXPECT_EQ(fetch(good.Port()), static_cast<DWORD>(ERROR_INTERNET_INVALID_CA));

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(
                  HKEY_CURRENT_USER, kUserAgentKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const std::u16string devicePath = HostPathToDevice(certs.caFile);
    // REG_SZ data is measured in bytes and includes the terminator: a path of 20 characters is
    // stored as 42 bytes.
    RegSetValueExW(key, kTrustedCaFileValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(devicePath.c_str()),
        static_cast<DWORD>((devicePath.size() + 1) * sizeof(char16_t)));
    EXPECT_EQ(fetch(good.Port()), 0u);
    EXPECT_EQ(fetch(wrongName.Port()), static_cast<DWORD>(ERROR_INTERNET_SEC_CERT_CN_INVALID))
        << "names are still checked";
    // With the value gone the server must be refused again, which shows that the setting is looked
    // up anew and not kept from the earlier success.
    RegDeleteValueW(key, kTrustedCaFileValue);
    RegCloseKey(key);
    EXPECT_EQ(fetch(good.Port()), static_cast<DWORD>(ERROR_INTERNET_INVALID_CA));
}

// A redirect from https to plain http goes out only when the request's flags let it: without
// INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP it fails before anything reaches the plain server.
TEST(WinInetRedirect, HttpsToHttpNeedsTheFlag)
{
    const tiv::test::TestCertificates certs = tiv::test::MakeTestCertificates(ResolveDevicePath(u"\\windows"));
    ASSERT_FALSE(certs.caFile.empty());
    // Makes the TLS step succeed, so that the redirect is the only thing left that can fail.
    InternetSetTrustedCaFile(certs.caFile);
    // Declared before the secure server, whose handler refers to it. Destruction runs in reverse,
    // so that handler has ended before this server goes.
    LoopbackServer plain([](const LoopbackRequest&, LoopbackReply& reply) { reply.Send(200, "", "plain"); });
    LoopbackServer secure(
        [&](const LoopbackRequest&, LoopbackReply& reply) {
            reply.Send(302, "Location: " + plain.Url("/landed") + "\r\n", "");
        },
        &certs.good);
    auto fetch = [&](DWORD flags, std::vector<std::u16string>& redirects) {
        return FetchSecure(secure.Port(), flags, u"POST", "password=secret", &redirects);
    };
    std::vector<std::u16string> redirects;
    EXPECT_EQ(fetch(0, redirects), static_cast<DWORD>(ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR));
    // A refused redirect is not reported either, and the request count shows that the POST body
    // never reached the plain server.
    EXPECT_TRUE(redirects.empty());
    EXPECT_EQ(plain.RequestCount(), 0);
    EXPECT_EQ(fetch(INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP, redirects), 0u);
    // FetchSecure replaces the list instead of adding to it, so this one entry is from the second
    // fetch.
    EXPECT_EQ(redirects.size(), 1u);
    EXPECT_EQ(plain.RequestCount(), 1);
    InternetSetTrustedCaFile("");
}
