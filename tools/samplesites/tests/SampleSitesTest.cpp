/*
 * Checks the raw HTTP replies of the sample sites, served within the test process, over loopback
 * sockets. The first test looks only at the route table; the others each start a SampleSites with
 * the fixture's folder for its certificates and ask it for its port. Get returns status line,
 * headers and body as one string, so the checks search it with find, and rfind(text, 0) == 0 means
 * that the reply begins with the text. Steps within a test build on one another, as a cookie or
 * token from one reply is sent with later requests.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "AirtunerSite.h"
#include "LibrarySite.h"
#include "SampleSites.h"
#include "codepage.h"

namespace {

// One plain HTTP exchange on a socket: the whole reply as sent.
std::string Get(int port, const std::string& target, const std::string& method = "GET", const std::string& body = "",
    const std::string& headers = "")
{
    // The caller's extra headers are pasted in as they are, so each must end with CR LF. A failed
    // connection gives an empty reply, which the callers' checks for expected text then report.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return {};
    }
    const std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers
        + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(fd, request.data(), request.size(), 0);
    std::string reply;
    char buffer[4096];
    // Reads until the server closes the connection, without looking at Content-Length. A server
    // that kept the connection open would leave the test waiting here.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return reply;
}

class Sites : public testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder. The destructor removes it after the test body, when the body's local server
    // is already gone.
    Sites()
        : folder(std::filesystem::temp_directory_path() / ("samplesites-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
    }
    ~Sites() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(Sites, EveryRouteReadsAndNamesAFileThatExists)
{
    std::vector<std::string> errors;
    const auto routes = samplesites::LoadRoutes(SAMPLESITES_DIR, &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Guards the loop below, which would pass without checking anything if no routes were read.
    ASSERT_GT(routes.size(), 10u);
    for (const auto& route : routes) {
        // A body of "-" or one that begins with "@" names no file. Any other must exist in the
        // site's folder or in the generated one.
        if (route.body == "-" || route.body[0] == '@') continue;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(route.folder) / route.body)
            || std::filesystem::exists(std::filesystem::path(route.generatedFolder) / route.body))
            << route.path;
    }
}

TEST_F(Sites, PagesInTheirEncodingsHandlersAndStatuses)
{
    samplesites::SampleSites sites(SAMPLESITES_DIR, folder.string());
    ASSERT_TRUE(sites.Ok());
    ASSERT_FALSE(sites.Certificates().caFile.empty());
    const int port = sites.Http().Port();

    std::string reply = Get(port, "/pagewalk/anchors.html");
    EXPECT_NE(reply.find("Content-Type: TEXT/HTML; Charset=EUC-JP\r\n"), std::string::npos);
    EXPECT_NE(reply.find(samplesites::EncodeText("第2部の本文です。", "euc-jp")), std::string::npos);
    // Compares with fixed bytes, because the check above takes its expected text from EncodeText
    // and could not notice a mistake there. The digit stays a single byte, 0x32, between two-byte
    // characters.
    EXPECT_EQ(samplesites::EncodeText("第2部", "euc-jp"), "\xC2\xE8\x32\xC9\xF4");

    // The name is Shift_JIS, in which the second byte of a character can be an ASCII letter: 8E 52
    // is sent as %8ER and 93 63 as %93c. The handler must join both forms before decoding, and
    // show the raw query with its ampersand escaped.
    reply = Get(port, "/pagewalk/echo?name=%8ER%93c&size=m");
    EXPECT_NE(reply.find("<p>name は 山田</p>"), std::string::npos) << reply;
    EXPECT_NE(reply.find("<p>データ name=%8ER%93c&amp;size=m</p>"), std::string::npos);
    reply = Get(port, "/pagewalk/echo", "POST", "note=%82%B1");
    EXPECT_NE(reply.find("<p>方法 POST</p>"), std::string::npos);
    EXPECT_NE(reply.find("<p>note は こ</p>"), std::string::npos);

    // Get does not follow redirects, so the 302 itself is seen here.
    EXPECT_EQ(Get(port, "/pagewalk/moved").rfind("HTTP/1.1 302 Found\r\nLocation: /pagewalk/\r\n", 0), 0u);
    EXPECT_EQ(Get(port, "/nothing-here").rfind("HTTP/1.1 404", 0), 0u);
    EXPECT_NE(Get(port, "/").find("/pagewalk/"), std::string::npos) << "the start page lists the sites";
    // One for each Get above, with the redirect and the 404 counted too. Another Get in this test
    // changes the number.
    EXPECT_EQ(sites.Http().Requests().size(), 6u);
}

// The sample library lets in only the session its login started.
TEST_F(Sites, TheLibraryAsksForTheSessionCookie)
{
    samplesites::SampleSites sites(SAMPLESITES_DIR, folder.string());
    ASSERT_TRUE(sites.Ok());
    const int port = sites.Http().Port();
    const std::string loginForm = samplesites::EncodeText("トームポートID", "shift_jis");
    const std::string top = samplesites::EncodeText("点字データ検索", "shift_jis");
    EXPECT_NE(Get(port, "/tomeport/library/").find(loginForm), std::string::npos);

    // A refused login must give neither a session cookie nor the page with the logout text.
    std::string reply = Get(port, "/tomeport/member/login/endpoint", "POST", "uid=reader&password=wrong&tomeport_token=1");
    EXPECT_EQ(reply.find("Set-Cookie"), std::string::npos);
    EXPECT_EQ(reply.find(samplesites::EncodeText("ログアウト", "shift_jis")), std::string::npos);
    // This password holds an escaped ampersand, equals sign, plus and percent sign, so the login
    // works only if the form is split into fields before the values are decoded.
    reply = Get(port, "/tomeport/member/login/endpoint", "POST", "uid=symbols&password=p%26ss%3D%2B1%25&tomeport_token=1");
    EXPECT_NE(reply.find(samplesites::EncodeText("ログアウト", "shift_jis")), std::string::npos);
    const std::size_t at = reply.find("Set-Cookie: TOMEPORT_SESSION=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(reply.find("; Path=/; Secure; HttpOnly\r\n", at), std::string::npos);
    // Skips the 12 characters of "Set-Cookie: " and stops at the first semicolon, which leaves the
    // name and value without the attributes. Get sends it over plain HTTP although it is marked
    // Secure, as no browser rules apply here.
    const std::string cookie = "Cookie: " + reply.substr(at + 12, reply.find(';', at) - at - 12) + "\r\n";

    EXPECT_NE(Get(port, "/tomeport/library/", "GET", "", cookie).find(top), std::string::npos);
    EXPECT_NE(Get(port, "/tomeport/library/", "GET", "", "Cookie: TOMEPORT_SESSION=forged\r\n").find(loginForm),
        std::string::npos);
    // The cookie that worked above must now lead back to the login form, which shows that its text
    // alone does not let a reader in.
    samplesites::ResetLibrarySessions();
    EXPECT_NE(Get(port, "/tomeport/library/", "GET", "", cookie).find(loginForm), std::string::npos);
}

// The radio service: the application headers, the key stretch on the token's first use, the
// area of a position, and what a test changes in a path's answers.
TEST_F(Sites, TheRadioServiceAuthenticatesAndPlacesTheListener)
{
    samplesites::SampleSites sites(SAMPLESITES_DIR, folder.string());
    ASSERT_TRUE(sites.Ok());
    samplesites::ResetAirtunerSite();
    const int port = sites.Http().Port();
    const std::string app
        = "X-Airtuner-App: xKovalin\r\nX-Airtuner-App-Version: 1.0.0\r\nX-Airtuner-User: KV-\r\n"
          "X-Airtuner-Device: TS_TS32_2.4.1\r\n";
    EXPECT_EQ(
        Get(port, "/airtuner/v2/api/auth1", "GET", "", "X-Airtuner-App: other\r\n").rfind("HTTP/1.1 403", 0),
        0u);
    const std::string auth1 = Get(port, "/airtuner/v2/api/auth1", "GET", "", app);
    // Gives a header's value up to the line end, or an empty string if it is absent. The name must
    // match in case.
    const auto header = [&](const std::string& reply, const std::string& name) {
        const std::size_t at = reply.find(name + ": ");
        return at == std::string::npos
            ? std::string()
            : reply.substr(at + name.size() + 2, reply.find("\r\n", at) - at - name.size() - 2);
    };
    const std::string token = header(auth1, "X-Airtuner-AuthToken");
    // std::stoi throws if the header is missing, which ends the test as a failure.
    const int offset = std::stoi(header(auth1, "X-Airtuner-KeyOffset"));
    const int length = std::stoi(header(auth1, "X-Airtuner-KeyLength"));
    ASSERT_FALSE(token.empty());
    std::ifstream image(
        std::string(SAMPLESITES_GENERATED_DIR) + "/airtuner/k20120323_110128_aKovalin.jpg", std::ios::binary);
    const std::string key((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
    // Must hold before the encoding below, which reads length bytes from offset on without a bound
    // of its own.
    ASSERT_GT(key.size(), static_cast<std::size_t>(offset + length));
    // Base64 takes four characters for every three bytes begun, and EVP_EncodeBlock adds a
    // terminating zero. For 16 bytes that is 24 + 1; the resize to the returned 24 drops the zero.
    std::string partial(4 * ((length + 2) / 3) + 1, '\0');
    partial.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(partial.data()),
        reinterpret_cast<const unsigned char*>(key.data() + offset), length)));

    // With no partial key the header is left out altogether, which differs from sending it empty.
    const auto auth2 = [&](const std::string& location, const std::string& partialKey = "") {
        return Get(port, "/airtuner/v2/api/auth2", "GET", "",
            (partialKey.empty() ? "" : "X-Airtuner-PartialKey: " + partialKey + "\r\n")
                + "X-Airtuner-App-Version: 1.0.0\r\nX-Airtuner-AuthToken: " + token
                + "\r\nX-Airtuner-Location: " + location + "\r\n");
    };
    // The wrong key comes first on purpose: the right one is accepted next with the same token, so
    // a failed try does not use the token up.
    EXPECT_EQ(auth2("35.689866,139.691679,gps", "AAAA").rfind("HTTP/1.1 403", 0), 0u) << "wrong key";
    EXPECT_NE(auth2("35.689866,139.691679,gps", partial).find("\r\n\r\nJP13,東京都,TOKYO JAPAN\r\n"),
        std::string::npos);
    EXPECT_EQ(auth2("35.689866,139.691679,gps", "AAAA").rfind("HTTP/1.1 403", 0), 0u) << "wrong later too";
    // From here on no key is sent. The token has passed once, so the answers depend on the
    // position alone.
    EXPECT_EQ(auth2("35.68,139.69,gps").rfind("HTTP/1.1 400", 0), 0u) << "six decimals";
    EXPECT_NE(
        auth2("35.568765,139.667071,gps").find("JP13,東京都,TOKYO JAPAN\r\nJP14,神奈川県,KANAGAWA JAPAN\r\n"),
        std::string::npos)
        << "half way: both";
    // The blank line in the expected text ties the match to the start of the body, so no area may
    // come before it.
    EXPECT_NE(auth2("10.000000,100.000000,gps").find("\r\n\r\nOUT\r\n"), std::string::npos);

    EXPECT_NE(Get(port, "/airtuner/v2/station/list/JP27.xml").find("<name>大阪ラジオ &amp; 音楽</name>"),
        std::string::npos);
    // An area without stations gives an empty list, not an error.
    EXPECT_NE(Get(port, "/airtuner/v2/station/list/JP5.xml").find("<stations area_id=\"JP5\">\n</stations>"),
        std::string::npos);
    const std::string refused = Get(port, "/airtuner/v4/api/member/login?mail=taro%40example.jp&pass=umi");
    EXPECT_EQ(refused.rfind("HTTP/1.1 401", 0), 0u);
    EXPECT_NE(refused.find("\"error_message\""), std::string::npos);
    const std::string member
        = Get(port, "/airtuner/v4/api/member/login?mail=hanako%40example.jp&pass=sakura+2012");
    EXPECT_NE(member.find("\"areafree\":1"), std::string::npos) << member;

    samplesites::RouteOverride change;
    change.status = 500;
    change.contentType = "text/xml";
    // Written in lower case while the service sends mixed case, so this also checks that header
    // names are matched without regard to case.
    change.dropHeaders = { "x-airtuner-authtoken" };
    change.times = 1;
    samplesites::SetRouteOverride("/airtuner/v2/api/auth1", change);
    const std::string changed = Get(port, "/airtuner/v2/api/auth1", "GET", "", app);
    EXPECT_EQ(changed.rfind("HTTP/1.1 500", 0), 0u);
    EXPECT_NE(changed.find("Content-Type: text/xml\r\n"), std::string::npos);
    EXPECT_EQ(changed.find("X-Airtuner-AuthToken"), std::string::npos);
    // Only the named header may go; the others of the normal answer stay.
    EXPECT_NE(changed.find("X-Airtuner-KeyOffset"), std::string::npos);
    EXPECT_NE(
        Get(port, "/airtuner/v2/api/auth1", "GET", "", app).find("X-Airtuner-AuthToken"), std::string::npos)
        << "once only";
    // Here only the body is set. After the clearing below, the same path must give its own text
    // again.
    samplesites::SetRouteOverride("/airtuner/v2/appinfo/xKovalin.txt", { .body = "other" });
    EXPECT_NE(Get(port, "/airtuner/v2/appinfo/xKovalin.txt").find("\r\n\r\nother"), std::string::npos);
    samplesites::ClearRouteOverrides();
    EXPECT_NE(Get(port, "/airtuner/v2/appinfo/xKovalin.txt").find("Airtuner 1.0.0"), std::string::npos);
}

// Chunk and segment numbers beyond any stream's are no chunk, not a fault of the server.
TEST_F(Sites, TheRadioServicesRefuseNumbersBeyondTheirStreams)
{
    samplesites::SampleSites sites(SAMPLESITES_DIR, folder.string());
    ASSERT_TRUE(sites.Ok());
    const int port = sites.Http().Port();
    // Twenty digits are more than a 64-bit integer holds, so converting them unchecked would throw
    // inside the handler.
    for (const char* target : { "/airtuner/v2/live/TKR/TKR_99999999999999999999.aac",
             "/skytuner/live/r1-130/99999999999999999999.ts" })
        EXPECT_EQ(Get(port, target).rfind("HTTP/1.1 404", 0), 0u) << target;
    // The same paths with an ordinary number succeed, which shows that the 404s above come from
    // the numbers and not from the addresses.
    EXPECT_EQ(Get(port, "/airtuner/v2/live/TKR/TKR_7.aac").rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(Get(port, "/skytuner/live/r1-130/7.ts").rfind("HTTP/1.1 200", 0), 0u);
}

} // namespace
