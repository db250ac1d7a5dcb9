/*
 * Reads the route tables once, when a SiteServer is made, and answers requests from them. Answer
 * records the request, takes the first route that matches, fills a Reply from a file or a handler,
 * renames addresses, applies a test's override, waits out the stall and sends. Handlers and
 * overrides are maps shared by all servers of the process, each behind its own mutex; recorded
 * requests and renames belong to one server and its m_mu. SampleSites makes the certificates
 * first, then one server for HTTP and one for HTTPS.
 */
#include "SampleSites.h"

#include "RouteSite.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "AirtunerSite.h"
#include "CompassSite.h"
#include "LibrarySite.h"
#include "LookupService.h"
#include "SkytunerSite.h"
#include "codepage.h"
#include "winfile.h"
#include "winreg.h"

namespace samplesites {

namespace {

namespace fs = std::filesystem;

struct EncodingPage {
    const char* name;
    UINT codePage;
};
constexpr EncodingPage kEncodings[] = {
    { "utf-8", CP_UTF8 },
    { "shift_jis", 932 },
    { "euc-jp", 51932 },
    { "iso-2022-jp", 50220 },
};

// 0 means "do not convert": "bytes" is not in the table and so ends up here, as does a misspelt
// name.
UINT CodePageOf(const std::string& encoding)
{
    for (const EncodingPage& e : kEncodings)
        if (encoding == e.name) return e.codePage;
    return 0;
}

// Empty cells are kept, which the cell count in ParseRoute relies on: "a", two tabs and "b" give
// three cells. An empty line gives one empty cell.
std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1)
        cells.push_back(line.substr(start, at - start));
    cells.push_back(line.substr(start));
    return cells;
}

// On failure bytes is left as it was, so a caller can try a second folder with the same string.
bool ReadFile(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    bytes = out.str();
    return true;
}

// Expects a fresh Route, because a "-" leaves the headers untouched. Cell 0 may be empty: for a
// site "shop" that gives the path "/shop/".
bool ParseRoute(const std::string& site, const fs::path& folder, const std::string& line, Route& route)
{
    const std::vector<std::string> cells = Split(line, '\t');
    if (cells.size() != 7) return false;
    route.path = "/" + site + "/" + cells[0];
    route.body = cells[1];
    route.encoding = cells[2];
    route.status = std::atoi(cells[3].c_str());
    route.contentType = cells[4] == "-" ? "" : cells[4];
    if (cells[5] != "-") route.headers = Split(cells[5], '|');
    route.stallMs = std::atoi(cells[6].c_str());
    route.folder = folder.string();
    route.generatedFolder = (fs::path(SAMPLESITES_GENERATED_DIR) / site).string();
    // atoi turns text into 0, so a status that is no number is refused here. A stall that is no
    // number passes and means no wait.
    return route.status >= 100 && route.status <= 599;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A form text in the charset the route names, as UTF-8; kept as sent when it has none.
std::string FormText(const std::string& encoded, const std::string& encoding)
{
    UINT codePage = CodePageOf(encoding);
    // Text for code page 50220 is shown still percent-encoded; RouteSite.cpp has its own
    // conversion for such values.
    if (codePage == 0 || codePage == 50220) return encoded;
    return WideToMb(MbToWide(PercentDecode(encoded), codePage), CP_UTF8);
}

// The page the echo answers with: how and what was sent, then each field on a line.
HandlerAnswer Echo(const Route& route, const tiv::test::LoopbackRequest& request)
{
    const std::size_t question = request.target.find('?');
    const std::string data = request.method == "POST"
        ? request.body
        : (question == std::string::npos ? std::string() : request.target.substr(question + 1));
    std::string page = "<html><head><title>送信の結果</title></head><body>\n<h1>送信の結果</h1>\n";
    page += "<p>方法 " + EscapeHtml(request.method) + "</p>\n";
    page += "<p>データ " + EscapeHtml(data) + "</p>\n";
    // Splitting comes before decoding, so an encoded "&" or "=" in a value does not break the pair
    // apart.
    for (const std::string& pair : Split(data, '&')) {
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        const std::string name = FormText(pair.substr(0, equals), route.encoding);
        const std::string value
            = equals == std::string::npos ? "" : FormText(pair.substr(equals + 1), route.encoding);
        page += "<p>" + EscapeHtml(name) + " は " + EscapeHtml(value) + "</p>\n";
    }
    page += "<p><a href=\"/pagewalk/\">最初のページへ</a></p>\n</body></html>\n";
    // The page is built in UTF-8 and goes out so, whatever encoding the route names; that one
    // applies to the form data.
    return { 200, "text/html; charset=UTF-8", page };
}

std::mutex& HandlersMutex()
{
    static std::mutex mu;
    return mu;
}

// Hands out the map itself, so callers must hold HandlersMutex for as long as they use it. The map
// is built on the first call, which lets RegisterHandler run at any time, even before main.
std::map<std::string, Handler>& Handlers()
{
    static std::map<std::string, Handler> handlers {
        { "echo", Echo },
        { "lookup-login", LookupLogin },
        { "lookup-query", LookupQuery },
        { "transit", RouteSiteAnswer },
        { "tomeport-member", LibraryMember },
        { "tomeport-library", LibraryPages },
        { "airtuner-auth1", AirtunerAuth1 },
        { "airtuner-auth2", AirtunerAuth2 },
        { "airtuner-stations", AirtunerStations },
        { "airtuner-programs", AirtunerPrograms },
        { "airtuner-login", AirtunerLogin },
        { "airtuner-refresh", AirtunerRefresh },
        { "airtuner-logout", AirtunerLogout },
        { "airtuner-streams", AirtunerStreams },
        { "airtuner-playlist", AirtunerPlaylist },
        { "airtuner-live", AirtunerLive },
        { "skytuner-config", SkytunerConfig },
        { "skytuner-live", SkytunerLive },
        { "skytuner-now", SkytunerNowOnAir },
        { "skytuner-list", SkytunerProgramLists },
        { "compass-genres", CompassGenres },
        { "compass-local", CompassLocalSearch },
        { "compass-places", CompassPlaces },
        { "compass-map", CompassMapFeatures },
    };
    return handlers;
}

// Returns a copy, so the handler runs after the lock is gone and may itself register handlers
// without a deadlock. An unknown name gives an empty Handler, which Answer turns into status 500.
Handler FindHandler(const std::string& name)
{
    std::lock_guard lock(HandlersMutex());
    auto it = Handlers().find(name);
    return it == Handlers().end() ? Handler() : it->second;
}

// What a server sends for one request.
struct Reply {
    int status = 200;
    std::string contentType;
    std::vector<std::string> headers;
    std::string body;
    int stallMs = 0;
    // From a handler: the body without a length, or held once holdAfter bytes have gone.
    bool withoutLength = false;
    std::size_t holdAfter = 0;
    std::function<void()> hold {};
};

std::mutex& OverridesMutex()
{
    static std::mutex mu;
    return mu;
}

// As with Handlers, the reference may be used only under OverridesMutex.
std::map<std::string, RouteOverride>& Overrides()
{
    static std::map<std::string, RouteOverride> overrides;
    return overrides;
}

// The colon must follow the name at once, so "Set-Cookie" does not match a "Set-Cookie2:" line.
// The casts are needed because tolower is undefined for negative char values.
bool IsHeader(const std::string& line, const std::string& name)
{
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i]))
            != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// The test's change of this path, counted down.
void ApplyOverride(const std::string& path, Reply& reply)
{
    std::lock_guard lock(OverridesMutex());
    auto it = Overrides().find(path);
    if (it == Overrides().end()) return;
    const RouteOverride& change = it->second;
    if (change.status) reply.status = change.status;
    if (change.contentType) reply.contentType = *change.contentType;
    if (change.body) reply.body = *change.body;
    // Dropping comes before adding, so a test can replace a header by naming it in both lists.
    for (const std::string& name : change.dropHeaders)
        std::erase_if(reply.headers, [&](const std::string& line) { return IsHeader(line, name); });
    reply.headers.insert(reply.headers.end(), change.addHeaders.begin(), change.addHeaders.end());
    // The longer wait wins: an override can lengthen a route's stall but not shorten it.
    reply.stallMs = std::max(reply.stallMs, change.stallMs);
    // With times 2, the first answer leaves 1 and the second reaches 0 and removes the entry; 0 or
    // less at the start is not counted down. The erase has to come last, since change refers into
    // the entry.
    if (it->second.times > 0 && --it->second.times == 0) Overrides().erase(it);
}

bool RouteMatches(const std::string& routePath, const std::string& path)
{
    if (!routePath.empty() && routePath.back() == '*')
        return path.compare(0, routePath.size() - 1, routePath, 0, routePath.size() - 1) == 0;
    return routePath == path;
}

// Each line ends in CRLF but the blank line that closes the head is not added here. An empty
// content type leaves the header out altogether.
std::string HeaderLines(const std::string& contentType, const std::vector<std::string>& headers)
{
    std::string lines;
    if (!contentType.empty()) lines += "Content-Type: " + contentType + "\r\n";
    for (const std::string& header : headers)
        lines += header + "\r\n";
    return lines;
}

// A handler's answer sent in two parts around its hold, or without a length.
void SendInParts(tiv::test::LoopbackReply& reply, const Reply& answer, const std::string& headerLines)
{
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + (answer.status == 200 ? " OK" : " Answer");
    head += "\r\n" + headerLines;
    if (!answer.withoutLength) head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    // When no length was sent, the closing of the connection is the client's only sign that the
    // body is complete.
    head += "Connection: close\r\n\r\n";
    // Kept within the body: with 100 bytes and a holdAfter of 300, all 100 go out first and the
    // part after the hold is empty. Without a hold everything goes in the first part.
    const std::size_t first = answer.hold ? std::min(answer.holdAfter, answer.body.size()) : answer.body.size();
    // If the client has gone by now, the hold is not called; a test waiting for it must allow for
    // that.
    if (!reply.Write(head) || !reply.Write(std::string_view(answer.body).substr(0, first))) return;
    if (answer.hold) answer.hold();
    reply.Write(std::string_view(answer.body).substr(first));
}

const char* kNotFound
    = "<html><head><title>見つかりません</title></head><body><p>このページはありません。</p></body></html>";

} // namespace

// The result is raw bytes in the sender's charset, so callers convert it afterwards. "%41" gives 4
// * 16 + 1 = 65, an "A"; a "%" without two hex digits after it, as in "%zz" or a final "%4", stays
// as written.
std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0
            && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Quotes are left alone, so the result suits text between tags, not attribute values.
std::string EscapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::vector<Route> LoadRoutes(const std::string& sitesFolder, std::vector<std::string>* errors)
{
    std::vector<Route> routes;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives no routes instead of an exception.
    for (const auto& entry : fs::directory_iterator(sitesFolder, ec)) {
        const fs::path table = entry.path() / "routes.tsv";
        std::ifstream in(table);
        if (!entry.is_directory() || !in) continue;
        const std::string site = entry.path().filename().string();
        std::string line;
        // Skipped lines are counted too, so the number reported is the line's place in the file.
        for (int number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            // Made anew for each line, so headers of one row cannot carry over to the next.
            Route route;
            if (ParseRoute(site, entry.path(), line, route))
                routes.push_back(route);
            else if (errors)
                errors->push_back(table.string() + ":" + std::to_string(number));
        }
    }
    return routes;
}

std::string ReadRouteFile(const Route& route, const std::string& name)
{
    std::string bytes;
    ReadFile(fs::path(route.folder) / name, bytes);
    return bytes;
}

std::vector<std::vector<std::string>> ReadRouteTable(const Route& route, const std::string& name)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(ReadRouteFile(route, name));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') rows.push_back(Split(line, '\t'));
    }
    return rows;
}

// Goes by way of wide text, from UTF-8 to wide and from there to the target code page.
std::string EncodeText(const std::string& utf8, const std::string& encoding)
{
    UINT codePage = CodePageOf(encoding);
    if (codePage == 0 || codePage == CP_UTF8) return utf8;
    return WideToMb(MbToWide(utf8, CP_UTF8), codePage);
}

void SetRouteOverride(const std::string& path, RouteOverride change)
{
    std::lock_guard lock(OverridesMutex());
    // Replaces an earlier change of this path as a whole, its count included; the two are not
    // merged. The key is compared with the requested path, so a "*" has no special meaning here.
    Overrides()[path] = std::move(change);
}

void ClearRouteOverrides()
{
    std::lock_guard lock(OverridesMutex());
    Overrides().clear();
}

void RegisterHandler(const std::string& name, Handler handler)
{
    std::lock_guard lock(HandlersMutex());
    // A name already in use is replaced, the built-in ones too.
    Handlers()[name] = std::move(handler);
}

SiteServer::SiteServer(const std::string& sitesFolder, const tiv::test::TlsIdentity* tls, int port)
    : m_folder(sitesFolder)
    , m_routes(LoadRoutes(sitesFolder))
{
    // The tables do not know which server reads them, so the scheme is filled in here, for
    // handlers to read.
    for (Route& route : m_routes)
        route.scheme = tls ? "https" : "http";
    // Started last, because a request may arrive as soon as the server listens and Answer needs
    // the routes complete. They do not change after this, which is why Answer reads them without a
    // lock.
    m_server = std::make_unique<tiv::test::LoopbackServer>(
        [this](const tiv::test::LoopbackRequest& request, tiv::test::LoopbackReply& reply) {
            Answer(request, reply);
        },
        tls, port);
}

void SiteServer::RenameAddresses(std::vector<std::pair<std::string, std::string>> renames)
{
    std::lock_guard lock(m_mu);
    // Replaces the whole list. A request already past its copy in Answer still uses the old one.
    m_renames = std::move(renames);
}

std::vector<tiv::test::LoopbackRequest> SiteServer::Requests() const
{
    // Returns a copy made under the lock, as further requests may be added while the caller looks
    // through it.
    std::lock_guard lock(m_mu);
    return m_requests;
}

void SiteServer::Answer(const tiv::test::LoopbackRequest& request, tiv::test::LoopbackReply& reply)
{
    std::vector<std::pair<std::string, std::string>> renames;
    {
        // The lock covers just the record and the copy. Handlers, stalls and holds run without it,
        // so a test can call Requests() while an answer is being held back.
        std::lock_guard lock(m_mu);
        m_requests.push_back(request);
        renames = m_renames;
    }
    const std::string path = request.target.substr(0, request.target.find('?'));
    std::string page;
    // Without a readable index.html, "/" goes on to the route search below like other paths.
    if (path == "/" && ReadFile(fs::path(m_folder) / "index.html", page)) {
        reply.Send(200, "Content-Type: text/html; charset=UTF-8\r\n", page);
        return;
    }
    // Stays as it is when no route matches, so overrides can also change the answer of a path that
    // is in no table.
    Reply answer { 404, "text/html; charset=UTF-8", {}, kNotFound };
    for (const Route& route : m_routes) {
        // The first match ends the search, so in a table a row ending in "*" must stand below the
        // exact rows it would also cover.
        if (!RouteMatches(route.path, path)) continue;
        answer = { route.status, route.contentType, route.headers, {}, route.stallMs };
        if (route.body.size() > 1 && route.body[0] == '@') {
            Handler handler = FindHandler(route.body.substr(1));
            HandlerAnswer made = handler ? handler(route, request) : HandlerAnswer { 500, "", "" };
            // Status and content type come from the handler and replace the route's; its headers
            // follow the route's, and the stall stays the route's. The body is not converted, so a
            // handler must encode it itself.
            answer.status = made.status;
            answer.contentType = made.contentType;
            answer.body = made.body;
            answer.headers.insert(answer.headers.end(), made.headers.begin(), made.headers.end());
            answer.withoutLength = made.withoutLength;
            answer.holdAfter = made.holdAfter;
            // The site's own file comes before the generated one. If neither can be read, the
            // route's status and headers go out with an empty body.
            answer.hold = std::move(made.hold);
        } else if (route.body != "-"
            && (ReadFile(fs::path(route.folder) / route.body, answer.body)
                || ReadFile(fs::path(route.generatedFolder) / route.body, answer.body))) {
            answer.body = EncodeText(answer.body, route.encoding);
        }
        break;
    }
    // Works on the encoded bytes, where the addresses are still plain ASCII. The search goes on
    // behind the inserted text, so it ends even when the new address contains the old one, as when
    // a port keeps its number.
    for (const auto& [from, to] : renames)
        for (std::size_t at = answer.body.find(from); at != std::string::npos; at = answer.body.find(from, at + to.size()))
            answer.body.replace(at, from.size(), to);
    // Comes after the renaming, so a body set by a test is sent exactly as given.
    ApplyOverride(path, answer);
    if (answer.stallMs > 0) reply.WaitForClose(answer.stallMs);
    if (answer.withoutLength || answer.hold)
        SendInParts(reply, answer, HeaderLines(answer.contentType, answer.headers));
    else
        reply.Send(answer.status, HeaderLines(answer.contentType, answer.headers), answer.body);
}

// The certificates are declared, and so made, before the servers, since the HTTPS one is given a
// pointer to them.
SampleSites::SampleSites(
    const std::string& sitesFolder, const std::string& certificateFolder, int httpPort, int httpsPort)
    : m_certificates(tiv::test::MakeTestCertificates(certificateFolder))
    , m_http(std::make_unique<SiteServer>(sitesFolder, nullptr, httpPort))
    , m_https(std::make_unique<SiteServer>(sitesFolder, &m_certificates.good, httpsPort))
{
}

void SampleSites::NameOwnPorts()
{
    // Both servers get both pairs, because a page served over HTTP may link to an HTTPS address
    // and the other way round.
    const std::vector<std::pair<std::string, std::string>> renames {
        { "127.0.0.1:47080", "127.0.0.1:" + std::to_string(m_http->Port()) },
        { "127.0.0.1:47443", "127.0.0.1:" + std::to_string(m_https->Port()) },
    };
    m_http->RenameAddresses(renames);
    m_https->RenameAddresses(renames);
}

bool TrustOnDevice(const tiv::test::TestCertificates& certificates)
{
    if (certificates.caFile.empty()) return false;
    const std::u16string devicePath = HostPathToDevice(certificates.caFile);
    // A CA file outside the device root has no path the device could open, so the registry is left
    // alone.
    if (!IsDevicePath(devicePath)) return false;
    return SetRegistryText(kUserAgentKey, kTrustedCaFileValue, devicePath);
}

bool SetRegistryText(const std::u16string& key, const std::u16string& name, const std::u16string& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(
            HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the closing null: "abc" takes (3 + 1) * 2 = 8.
    const LONG result
        = RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
            static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    // Closed before the result is looked at, so the key is not left open when the write fails.
    RegCloseKey(handle);
    return result == ERROR_SUCCESS;
}

} // namespace samplesites
