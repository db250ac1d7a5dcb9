// A program's variations of the one transaction: no accepted-types list, and only the four
// text types kept.
#include "HttpTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace tiv::test;

// The results are copied here because the session they come from ends with Fetch. The accept
// member is not filled by Fetch; the first test reads that header on the server side instead.
struct Received {
    std::string accept;
    std::string data;
    HttpError error {};
};

// Runs one transaction with the given options and returns its error and body. Flag, progress
// message and file-name message are all 0, so the owner is never asked for a name; only the
// options can send a body to a file.
Received Fetch(DownloadOwner& owner, const std::u16string& url, const HttpRequestOptions& options)
{
    owner.ends = 0;
    CHttpSession session(owner.m_hWnd, owner.endMsg, CString(url), 80, nullptr, 0, 0, 0, options);
    owner.session = &session;
    EXPECT_TRUE(PumpUntil([&] { return owner.ends > 0; }, 20000));
    // Error and data are read only after the thread has ended, so the worker can no longer change
    // them.
    session.WaitForThread();
    owner.session = nullptr;
    Received r;
    r.error = *session.GetError();
    CByteArray data;
    session.GetData(data);
    r.data.assign(reinterpret_cast<const char*>(data.GetData()), static_cast<std::size_t>(data.GetSize()));
    return r;
}

// Reads by host path and in binary, so bytes compare exactly. A file that cannot be opened gives
// an empty string.
std::string ReadHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(HttpSessionTest, OptionsLeaveOutTheAcceptedTypesAndKeepOnlyText)
{
    // Starts as a value no request sends, so the later check for an empty string proves that a
    // request came and carried no Accept header.
    std::string accept = "unset";
    LoopbackServer server([&](const LoopbackRequest& request, LoopbackReply& reply) {
        accept = request.Header("Accept");
        // The target itself says which type to answer with: in "/t?t=text/xml" the mark is found
        // at 2, and the type starts at 5.
        std::string type = request.target.substr(request.target.find("?t=") + 3);
        // A space cannot stand in a request target, so the cases write a plus sign for it and the
        // server turns it back.
        for (char& c : type)
            if (c == '+') c = ' ';
        reply.Send(200, "Content-Type: " + type + "\r\n", "<p>body</p>");
    });
    ASSERT_TRUE(server.Ok());
    HttpRequestOptions options;
    options.acceptAnyType = false;
    options.textTypesOnly = true;
    struct Case {
        const char* type;
        bool kept;
    };
    const Case cases[] = {
        { "text/html;+charset=EUC-JP", true },
        { "text/x-server-parsed-html", true },
        { "application/xml", true },
        { "text/xml", true },
        { "application/xhtml+xml", false },
        { "text/plain", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Received r = Fetch(owner, server.WideUrl(std::string("/t?t=") + c.type), options);
        EXPECT_EQ(r.error.stage, 0);
        // A body of an unwanted type is dropped without an error: the stage stays 0 and only the
        // data is empty.
        EXPECT_EQ(r.data, c.kept ? "<p>body</p>" : "");
        EXPECT_EQ(accept, "");
    }
    // The kit's own requests name every type.
    Fetch(owner, server.WideUrl("/t?t=text/html"), HttpRequestOptions());
    EXPECT_EQ(accept, "*/*");
}

// The kit follows a redirect from https to plain http; a program that sends a login or cookies
// asks for the request to fail there instead, before anything reaches the plain server.
TEST_F(HttpSessionTest, ARedirectToPlainHttpIsRefusedWhenAsked)
{
    LoopbackServer plain([](const LoopbackRequest&, LoopbackReply& reply) {
        reply.Send(200, "Content-Type: text/html\r\n", "in clear");
    });
    // Declared after the plain server because its handler captures that server to build the
    // Location; locals are destroyed in reverse order, so the target outlives it.
    LoopbackServer secure(
        [&](const LoopbackRequest&, LoopbackReply& reply) {
            reply.Send(302, "Location: " + plain.Url("/landed") + "\r\n", "");
        },
        &s_certs->good);
    const std::u16string start = secure.WideUrl("/login");
    HttpRequestOptions refusing;
    refusing.refuseRedirectToHttp = true;
    Received r = Fetch(owner, start, refusing);
    // The refusal ends the request at stage 7 with WinINet's own code for a step from https down
    // to http.
    EXPECT_EQ(r.error.stage, 7);
    EXPECT_EQ(r.error.code, ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR);
    EXPECT_EQ(r.data, "");
    // The count shows that the refusal comes before the redirect is followed, not after the plain
    // page was fetched.
    EXPECT_EQ(plain.RequestCount(), 0);

    // The same address with default options is followed, so the refusal above came from the option
    // and not from the servers.
    r = Fetch(owner, start, HttpRequestOptions());
    EXPECT_EQ(r.error.stage, 0);
    EXPECT_EQ(r.data, "in clear");
    EXPECT_EQ(plain.RequestCount(), 1);
}

// The navigator's client: its own memory types, every other body in one fixed file written
// through a new part file, and that file bounded.
TEST_F(HttpSessionTest, OwnMemoryTypesAndABoundedFixedFile)
{
    LoopbackServer server([](const LoopbackRequest& request, LoopbackReply& reply) {
        if (request.target == "/osm") reply.Send(200, "Content-Type: application/osm3s+xml\r\n", "<osm/>");
        else if (request.target == "/xhtml") reply.Send(200, "Content-Type: application/xhtml+xml\r\n", "<p/>");
        else if (request.target == "/big") reply.Send(200, "Content-Type: application/json\r\n", std::string(5000, 'x'));
        else reply.Send(200, "Content-Type: application/json\r\n", "{\"a\":1}");
    });
    ASSERT_TRUE(server.Ok());
    const std::u16string target = u"\\flashdisk\\webtemp.txt";
    const std::string host = DevicePathToHost(target);
    const std::string elsewhere = DevicePathToHost(u"\\flashdisk\\elsewhere.txt");
    // Clears what an earlier run may have left, since create_symlink throws when the name already
    // exists.
    std::remove(host.c_str());
    HttpRequestOptions options;
    // Only these two types stay in memory; the json and xhtml replies below go to bodyFile,
    // without asking the owner for a name.
    options.memoryTypes = { u"text/xml", u"application/osm3s+xml" };
    options.bodyFile = CString(target.c_str());
    options.maxFileBody = 4096;

    Received r = Fetch(owner, server.WideUrl("/osm"), options);
    EXPECT_EQ(r.error.stage, 0);
    EXPECT_EQ(r.data, "<osm/>");
    // A link left at the file's name is replaced, never written through.
    { std::ofstream(elsewhere, std::ios::binary | std::ios::trunc) << "keep"; }
    std::filesystem::create_symlink(elsewhere, host);
    // The first pass meets the link, the second the regular file left by the first. Both must be
    // replaced whole, so the last body, "<p/>", is what remains.
    for (const char* path : { "/json", "/xhtml" }) {
        SCOPED_TRACE(path);
        r = Fetch(owner, server.WideUrl(path), options);
        EXPECT_EQ(r.error.stage, 0);
        EXPECT_EQ(r.data, "");
        EXPECT_FALSE(std::filesystem::is_symlink(host));
    }
    EXPECT_EQ(ReadHostFile(host), "<p/>");
    // Writing through the link would have changed this file instead.
    EXPECT_EQ(ReadHostFile(elsewhere), "keep");
    // 5000 bytes exceed the limit of 4096, so the request fails at the file stage. The earlier
    // result must survive, which works because the new body goes to a part file first.
    r = Fetch(owner, server.WideUrl("/big"), options);
    EXPECT_EQ(r.error.stage, 6);
    EXPECT_EQ(r.error.code, ERROR_HTTP_INVALID_SERVER_RESPONSE);
    EXPECT_EQ(ReadHostFile(host), "<p/>");
    EXPECT_FALSE(std::filesystem::exists(host + ".part"));
}

} // namespace

// The text depends on the stage first: 0, 2 and 8 give nothing, 1 and 3 a message without the
// number, and 4, 6 and 7 a heading, the code and its explanation.
TEST(HttpErrorText, ByStage)
{
    const struct {
        HttpError error;
        const char16_t* text;
    } cases[] = {
        { { 0, 0 }, u"" },
        { { 1, 0 }, u"無効なURLが指定されました" },
        { { 2, 0 }, u"" },
        { { 3, 12002 }, u"タイムアウト サーバーに接続できませんでした" },
        { { 4, 12029 }, u"接続エラー エラーコード：12029\r\nエラー詳細：サーバーへの接続を確立できませんでした。" },
        { { 6, 29 }, u"受信エラー エラーコード：29\r\nエラー詳細：指定されたデバイスに書き込めません。" },
        { { 7, 12040 }, u"システムエラー エラーコード：12040\r\nエラー詳細：セキュリティで保護されたページから保護されていないページへのリダイレクトは拒否されました。" },
        { { 8, 1 }, u"" },
    };
    // The stage is printed on failure because the rows have no names of their own.
    for (const auto& c : cases)
        EXPECT_EQ(GetHttpErrorText(c.error), CString(c.text)) << c.error.stage;
}
