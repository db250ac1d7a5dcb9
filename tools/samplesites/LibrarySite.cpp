/*
 * Answers a small library web site from HTML files and tables in the route's folders, with the
 * logged-in sessions as the state shared between requests. LibraryMember checks an account, stores
 * a session under a new token and sends the token as a cookie; LibraryPages finds that token again
 * before it picks a page by the end of the path. Form data is turned into UTF-8 on entry, pages
 * are put together in UTF-8, and the conversion to Shift_JIS comes last. Requested books are kept
 * in the session, so the confirmation page depends on what was sent earlier in the same login.
 */
#include "LibrarySite.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>

#include "codepage.h"

namespace samplesites {

namespace {

namespace fs = std::filesystem;

// Used both to set the cookie and to find it again, so the two cannot drift apart.
constexpr const char* kCookieName = "TOMEPORT_SESSION";
constexpr const char* kPageType = "text/html; charset=Shift_JIS";
constexpr int kRowsPerPage = 10;

// Kept for each login, not for each user: a second login of the same user starts with nothing
// requested.
struct Session {
    std::string user;
    std::set<std::string> requested; // "<book id>/<media>"
};

// Guards the map that Sessions returns. Hold it for every access, but not across a call of
// SessionOf, which takes it itself; the mutex is not recursive.
std::mutex& SessionsMutex()
{
    static std::mutex mu;
    return mu;
}

std::map<std::string, Session>& Sessions()
{
    static std::map<std::string, Session> sessions;
    return sessions;
}

// Binary mode keeps archives byte for byte. A file that cannot be opened gives an empty string, so
// a missing page comes out as an empty one.
std::string ReadSiteFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Form data (a POST body or a query) as UTF-8, decoded in the route's charset.
std::map<std::string, std::string> FormData(const Route& route, const std::string& data)
{
    std::map<std::string, std::string> fields;
    std::istringstream in(data);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        const std::size_t equals = pair.find('=');
        // A part without "=" is dropped. Splitting comes before decoding, so an encoded "&" inside
        // a value stays in it.
        if (equals == std::string::npos) continue;
        auto decode = [&](const std::string& text) {
            // Percent decoding comes first because the escapes stand for bytes of the page's
            // charset; just the restored bytes can be converted as code page 932 or UTF-8.
            return WideToMb(MbToWide(PercentDecode(text), route.encoding == "shift_jis" ? 932 : CP_UTF8), CP_UTF8);
        };
        // When a name comes twice, the last value stays.
        fields[decode(pair.substr(0, equals))] = decode(pair.substr(equals + 1));
    }
    return fields;
}

std::map<std::string, std::string> RequestData(const Route& route, const tiv::test::LoopbackRequest& request)
{
    // A POST is read from its body alone; a query in its address is ignored.
    if (request.method == "POST") return FormData(route, request.body);
    const std::size_t question = request.target.find('?');
    return FormData(route, question == std::string::npos ? std::string() : request.target.substr(question + 1));
}

std::string Value(const std::map<std::string, std::string>& fields, const char* name)
{
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

// A value for a query of a pager link, in Shift_JIS.
std::string QueryValue(const std::string& utf8)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Escapes byte by byte after the conversion. The second byte of a Shift_JIS character may be a
    // plain letter and then stays as it is: ア is 83 41 and becomes "%83A". The unsigned type keeps
    // bytes above 127 valid for isalnum and for the shift.
    for (unsigned char c : WideToMb(MbToWide(utf8, CP_UTF8), 932)) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Takes UTF-8 and converts it once, so callers must not pass text that is already Shift_JIS.
HandlerAnswer ShiftJisPage(const std::string& utf8)
{
    return { 200, kPageType, EncodeText(utf8, "shift_jis") };
}

std::string Document(const std::string& title, const std::string& body)
{
    return "<html>\n<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"><title>" + title
        + "</title></head>\n<body>\n" + body + "</body>\n</html>\n";
}

HandlerAnswer LoginPage(const Route& route, const std::string& error)
{
    std::string page = ReadSiteFile(fs::path(route.folder) / "member" / "login.html");
    const std::string marker = "<!--ERROR-->";
    const std::size_t at = page.find(marker);
    // Without an error the marker is simply removed. A page that lacks the marker is sent
    // unchanged, and the error then does not show.
    if (at != std::string::npos) page.replace(at, marker.size(), error.empty() ? "" : "<p class=\"error\">" + error + "</p>");
    return ShiftJisPage(page);
}

// Hexadecimal digits alone, so the token needs no quoting in the cookie header and cannot hold the
// ";" at which SessionOf stops.
std::string NewToken()
{
    static std::mt19937_64 random { std::random_device {}() };
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i)
        token += kHex[random() % 16];
    return token;
}

// The session of the request's cookie, or "".
std::string SessionOf(const tiv::test::LoopbackRequest& request)
{
    const std::string cookies = request.Header("Cookie");
    const std::string key = std::string(kCookieName) + "=";
    std::lock_guard lock(SessionsMutex());
    // Goes on past a token that is not in the map, so a stale cookie of the same name ahead of the
    // live one does not shut the client out.
    for (std::size_t at = cookies.find(key); at != std::string::npos; at = cookies.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        // For the last cookie there is no ";", and the huge count that results makes substr run to
        // the end of the header.
        const std::string token = cookies.substr(start, cookies.find(';', start) - start);
        if (Sessions().count(token)) return token;
    }
    return {};
}

struct Book {
    // All text, as in the table; year too is compared as text when sorting, which gives the right
    // order for years of equal length.
    std::string id, title, author, publisher, kind, genre, year, volumes;
    bool content = false, request = false;
};

std::vector<Book> Catalogue(const Route& route)
{
    std::vector<Book> books;
    for (const auto& c : ReadRouteTable(route, "books.tsv"))
        if (c.size() == 10)
            books.push_back({ c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8] == "1", c[9] == "1" });
    return books;
}

// The pointer leads into the vector passed in, so callers keep that vector in a variable for as
// long as they use the book. Null means no such id.
const Book* FindBook(const std::vector<Book>& books, const std::string& id)
{
    for (const Book& b : books)
        if (b.id == id) return &b;
    return nullptr;
}

std::string KindName(const std::string& kind)
{
    return kind == "1" ? "点字" : "デイジー";
}

bool Contains(const std::string& text, const std::string& part)
{
    return part.empty() || text.find(part) != std::string::npos;
}

// The books a search asks for, in its order.
std::vector<Book> Search(const std::vector<Book>& books, const std::map<std::string, std::string>& f)
{
    const std::string type = Value(f, "S00100");
    std::string kind = Value(f, "S00104");
    // These two search types override the kind chosen in S00104, with "1" for braille and "2" for
    // daisy, the codes of the kind column.
    if (type == "braille") kind = "1";
    if (type == "daisy") kind = "2";
    std::vector<Book> found;
    for (const Book& b : books) {
        // The conditions add up: a book must pass each one that is filled in, and an empty field
        // lets all books through.
        if (!Contains(b.title, Value(f, "S00101")) || !Contains(b.author, Value(f, "S00102"))
            || !Contains(b.publisher, Value(f, "S00103")))
            continue;
        if ((!kind.empty() && b.kind != kind) || (!Value(f, "S00109").empty() && b.genre != Value(f, "S00109")))
            continue;
        // The type "request" has the same effect as S00106 set to "1".
        if ((Value(f, "S00105") == "1" && !b.content) || ((Value(f, "S00106") == "1" || type == "request") && !b.request))
            continue;
        found.push_back(b);
    }
    const bool newest = type == "new" || Value(f, "S00107") == "new";
    if (newest) {
        // The stable sort keeps the catalogue's order among books of one year, so pages do not
        // change between requests.
        std::stable_sort(found.begin(), found.end(), [](const Book& a, const Book& b) { return a.year > b.year; });
        // The type "new" stops at the five newest; S00107 set to "new" just orders the full
        // result.
        if (type == "new" && found.size() > 5) found.resize(5);
    }
    return found;
}

// The cells must follow the six columns of kHeader. The addresses are relative, so they lead to
// the endpoints beside CN1MN1, in the library and the annex alike.
std::string ResultRow(int number, const Book& b)
{
    std::string row = "<tr><td>" + std::to_string(number) + "</td><td><a href=\"CN1DT1?id=" + b.id + "\">"
        + EscapeHtml(b.title) + "</a></td><td>" + EscapeHtml(b.author) + "</td><td>" + EscapeHtml(b.publisher) + "</td><td>"
        + KindName(b.kind) + "</td><td>";
    if (b.content)
        row += "<form action=\"CN1DL1\" method=\"post\"><input type=\"hidden\" name=\"id\" value=\"" + b.id
            + "\"><input type=\"submit\" value=\"ダウンロード\"></form>";
    else
        row += "－";
    return row + "</td></tr>\n";
}

// The pager: the query of the search with each page's number.
std::string Pager(const std::map<std::string, std::string>& f, int page, int pages)
{
    std::string query;
    // Repeats the filled-in search fields, since the server keeps no search between pages. S00222
    // is left out because link adds it with its own page number; a search field missing from this
    // list would be lost on page 2.
    for (const char* name : { "S00100", "S00101", "S00102", "S00103", "S00104", "S00105", "S00106", "S00107", "S00109" })
        if (!Value(f, name).empty()) query += std::string(name) + "=" + QueryValue(Value(f, name)) + "&amp;";
    auto link = [&](int n, const std::string& text) {
        return "<li><a href=\"CN1MN1?" + query + "S00222=" + std::to_string(n) + "\">" + text + "</a></li>";
    };
    std::string pager = "<ul class=\"pager\">";
    if (page > 1) pager += link(page - 1, "前へ");
    // The current page is plain text, the others links. On page 2 of 3 the list is 前へ, 1, 2
    // without a link, 3, 次へ.
    for (int n = 1; n <= pages; ++n)
        pager += n == page ? "<li>" + std::to_string(n) + "</li>" : link(n, std::to_string(n));
    if (page < pages) pager += link(page + 1, "次へ");
    return pager + "</ul>\n";
}

const char* kResultTitle = "トームポート図書館　検索結果一覧";
const char* kHeader
    = "<thead>\n<tr><th>連番</th><th>タイトル</th><th>著者名</th><th>出版者</th><th>種別</th><th>ダウン</th></tr>\n</thead>\n";

HandlerAnswer ResultPage(const Route& route, const std::map<std::string, std::string>& f)
{
    const std::vector<Book> books = Catalogue(route);
    const std::string title = Value(f, "S00101");
    // Two pages of an older catalogue: a row short of its header, and no header at all.
    if (title == "旧目録" || title == "簡易一覧") {
        std::string body = "<h1>検索結果一覧</h1>\n<table summary=\"検索結果一覧\">\n";
        if (title == "旧目録")
            body += "<thead>\n<tr><th>連番</th><th>タイトル</th><th>著者名</th><th>ダウン</th></tr>\n</thead>\n<tbody>\n"
                    "<tr><td>1</td><td>欠けた行</td><td>不明</td></tr>\n"
                    "<tr><td>2</td><td><a href=\"CN1DT1?id=B0014\">徒然草</a></td><td>吉田兼好</td><td>－</td></tr>\n";
        else
            body += "<tbody>\n<tr><td>1</td><td>見出しのない行</td></tr>\n<tr><td>2</td><td>もう一行</td></tr>\n";
        return ShiftJisPage(Document(kResultTitle, body + "</tbody>\n</table>\n"));
    }
    const std::vector<Book> found = Search(books, f);
    const int total = static_cast<int>(found.size());
    // Rounds up: 23 books give (23 + 9) / 10 = 3 pages. An empty result still counts as one page,
    // so the page number below has a valid range.
    const int pages = std::max(1, (total + kRowsPerPage - 1) / kRowsPerPage);
    // A missing or non-numeric S00222 reads as 0 and, like a number past the last page, falls back
    // to page 1.
    int page = std::atoi(Value(f, "S00222").c_str());
    if (page < 1 || page > pages) page = 1;
    const int first = (page - 1) * kRowsPerPage;
    // On page 3 of 23 books first is 20 and last is 23, so the loop writes rows 21 to 23. An empty
    // result shows 0件～0件.
    const int last = std::min(total, first + kRowsPerPage);
    std::string body = "<h1>検索結果一覧</h1>\n<p class=\"supplement\">" + std::to_string(pages) + "ページ中"
        + std::to_string(page) + "ページ目</p>\n";
    body += "<p class=\"count\">該当件数：" + std::to_string(total) + "件<br>" + std::to_string(total ? first + 1 : 0)
        + "件～" + std::to_string(last) + "件を表示します</p>\n";
    body += "<table summary=\"検索結果一覧\">\n" + std::string(kHeader) + "<tbody>\n";
    for (int i = first; i < last; ++i)
        body += ResultRow(i + 1, found[i]);
    body += "</tbody>\n</table>\n";
    if (pages > 1) body += Pager(f, page, pages);
    return ShiftJisPage(Document(kResultTitle, body));
}

// Sends the book's own kind as "media", which becomes the second half of the key that the session
// remembers.
std::string RequestForm(const Book& b)
{
    return "<form action=\"CN1RQ1\" method=\"post\"><input type=\"hidden\" name=\"id\" value=\"" + b.id
        + "\"><input type=\"hidden\" name=\"media\" value=\"" + b.kind
        + "\"><input type=\"submit\" value=\"オンラインリクエスト（" + KindName(b.kind) + "）\"></form>\n";
}

HandlerAnswer DetailsPage(const Route& route, const std::map<std::string, std::string>& f)
{
    const std::vector<Book> books = Catalogue(route);
    const Book* b = FindBook(books, Value(f, "id"));
    // An unknown id is answered with an ordinary page of status 200, not with a 404.
    if (!b) return ShiftJisPage(Document("トームポート図書館　資料詳細", "<p>資料が見つかりません。</p>\n"));
    std::string body = "<h1>資料詳細</h1>\n<div class=\"PART\"><h2>書誌事項</h2>\n<table>\n";
    body += "<tr><th>タイトル</th><td>" + EscapeHtml(b->title) + "</td></tr>\n";
    body += "<tr><th>著者名</th><td>" + EscapeHtml(b->author) + "</td></tr>\n";
    body += "<tr><th>出版者</th><td>" + EscapeHtml(b->publisher) + "</td></tr>\n</table>\n</div>\n";
    body += "<div class=\"PART\"><h2>所蔵情報</h2>\n<table>\n<tr><th>種別</th><td>" + KindName(b->kind)
        + "</td></tr>\n<tr><th>巻数</th><td>" + b->volumes + "巻</td></tr>\n<tr><th>完成年</th><td>" + b->year
        + "年</td></tr>\n</table>\n</div>\n";
    if (b->request) body += RequestForm(*b);
    return ShiftJisPage(Document("トームポート図書館　資料詳細", body));
}

HandlerAnswer ConfirmRequest(const Route& route, const std::string& session, const std::map<std::string, std::string>& f)
{
    const std::vector<Book> books = Catalogue(route);
    const Book* b = FindBook(books, Value(f, "id"));
    const std::string media = Value(f, "media");
    bool requested;
    {
        // The lock covers just the look into the session; the page is built after it is released.
        std::lock_guard lock(SessionsMutex());
        // The key must be put together just as SendRequest does it. Media is part of it, so
        // B0014/1 and B0014/2 would be separate requests.
        requested = Sessions()[session].requested.count(Value(f, "id") + "/" + media) != 0;
    }
    std::string body = "<h1>オンラインリクエスト確認</h1>\n";
    if (!b || !b->request) {
        body += "<p>この資料はリクエストできません。</p>\n";
    } else if (requested) {
        // No form here, so this page offers no way to send the same request again.
        body += "<p>" + EscapeHtml(b->title) + "は、すでにリクエスト済みです。</p>\n";
    } else {
        body += "<p>次の資料をリクエストします。</p>\n<p>" + EscapeHtml(b->title) + "（" + KindName(media) + "）</p>\n";
        body += "<form action=\"CN1RQ2\" method=\"post\"><input type=\"hidden\" name=\"id\" value=\"" + b->id
            + "\"><input type=\"hidden\" name=\"media\" value=\"" + media
            + "\"><input type=\"submit\" name=\"send\" value=\"リクエストする\"></form>\n";
    }
    body += "<form action=\"CN1DT1\" method=\"get\"><input type=\"hidden\" name=\"id\" value=\"" + Value(f, "id")
        + "\"><input type=\"submit\" value=\"戻る\"></form>\n";
    return ShiftJisPage(Document("トームポート図書館　オンラインリクエスト", body));
}

HandlerAnswer SendRequest(const Route& route, const std::string& session, const std::map<std::string, std::string>& f)
{
    const std::vector<Book> books = Catalogue(route);
    const Book* b = FindBook(books, Value(f, "id"));
    // The button's own text must arrive, so the request goes through just when its form was
    // submitted with that button. FormData has already made it UTF-8, so it compares with the
    // literal.
    if (!b || !b->request || Value(f, "send") != "リクエストする")
        return ShiftJisPage(Document("トームポート図書館　オンラインリクエスト", "<p>リクエストを受け付けられませんでした。</p>\n"));
    {
        std::lock_guard lock(SessionsMutex());
        // A set, so sending the same request twice leaves one entry and answers completion both
        // times.
        Sessions()[session].requested.insert(b->id + "/" + Value(f, "media"));
    }
    return ShiftJisPage(Document("トームポート図書館　オンラインリクエスト",
        "<h1>オンラインリクエスト</h1>\n<p>オンラインリクエストが完了しました。</p>\n<p>" + EscapeHtml(b->title)
            + "をお届けします。</p>\n"));
}

// A book's archive, by the site's table of downloads; book.zip for a book not in it.
HandlerAnswer Download(const Route& route, const std::map<std::string, std::string>& f)
{
    const std::string id = Value(f, "id");
    const std::vector<Book> books = Catalogue(route);
    const Book* book = FindBook(books, id);
    if (!book || !book->content)
        return { 404, kPageType, EncodeText(Document("トームポート図書館", "<p>この資料はダウンロードできません。</p>\n"), "shift_jis") };
    std::string archive = "book.zip";
    bool withoutLength = false;
    for (const auto& row : ReadRouteTable(route, "downloads.tsv"))
        if (row.size() == 3 && row[0] == id) {
            archive = row[1];
            withoutLength = row[2] == "none";
        }
    // Archives come from the generated folder, pages from the site's own. The bytes bypass
    // ShiftJisPage, as a charset conversion would ruin them.
    HandlerAnswer answer { 200, "application/zip", ReadSiteFile(fs::path(route.generatedFolder) / archive) };
    answer.headers.push_back("Content-Disposition: attachment; filename=\"" + id + ".zip\"");
    answer.withoutLength = withoutLength;
    return answer;
}

// A page of the site folder under the request's path; a folder's index.html.
HandlerAnswer SiteFile(const Route& route, const std::string& path)
{
    // The path has to start with this prefix, since its length is cut off without a comparison:
    // "/tomeport/library/" becomes "library/" and then "library/index.html".
    std::string relative = path.substr(std::string("/tomeport/").size());
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    return ShiftJisPage(ReadSiteFile(fs::path(route.folder) / relative));
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size test comes first because the subtraction would wrap round for a text shorter than
    // the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

HandlerAnswer LibraryMember(const Route& route, const tiv::test::LoopbackRequest& request)
{
    if (request.method != "POST") return LoginPage(route, "");
    const auto fields = FormData(route, request.body);
    for (const auto& account : ReadRouteTable(route, "accounts.tsv")) {
        // The row must have exactly two columns, and the form's hidden tomeport_token must be "1";
        // otherwise even a correct password ends at the error page.
        if (account.size() != 2 || account[0] != Value(fields, "uid") || account[1] != Value(fields, "password")
            || Value(fields, "tomeport_token") != "1")
            continue;
        const std::string token = NewToken();
        {
            // Stored before the answer is built, so the token is already known when the client
            // first sends the cookie back.
            std::lock_guard lock(SessionsMutex());
            Sessions()[token] = Session { account[0], {} };
        }
        std::string page = ReadSiteFile(fs::path(route.folder) / "member" / "welcome.html");
        const std::size_t at = page.find("<!--USER-->");
        // 11 is the length of the marker <!--USER-->; the two must change together.
        if (at != std::string::npos) page.replace(at, 11, EscapeHtml(account[0]));
        HandlerAnswer answer = ShiftJisPage(page);
        // "Path=/" makes the client send the cookie to the library pages too, not just below the
        // member address where it was set.
        answer.headers.push_back(std::string("Set-Cookie: ") + kCookieName + "=" + token + "; Path=/; Secure; HttpOnly");
        return answer;
    }
    return LoginPage(route, "IDまたはパスワードが正しくありません。");
}

HandlerAnswer LibraryPages(const Route& route, const tiv::test::LoopbackRequest& request)
{
    const std::string session = SessionOf(request);
    // Comes before any routing, so a request without a live session gets the login page whatever
    // its path, with status 200 and no redirect.
    if (session.empty()) return LoginPage(route, "");
    const std::string path = request.target.substr(0, request.target.find('?'));
    const auto fields = RequestData(route, request);
    // Just the end of the path is compared, so the endpoints work under both the library and the
    // annex.
    if (EndsWith(path, "/cgi-bin/CN1MN1")) {
        // The cancel button submits the same search form, so it has to be caught before the fields
        // are taken as a search. The address is fixed: a cancel in the annex also shows the
        // library's form.
        if (Value(fields, "action") == "取り消し") return SiteFile(route, "/tomeport/library/search/general.html");
        return ResultPage(route, fields);
    }
    if (EndsWith(path, "/cgi-bin/CN1DT1")) return DetailsPage(route, fields);
    if (EndsWith(path, "/cgi-bin/CN1RQ1")) return ConfirmRequest(route, session, fields);
    if (EndsWith(path, "/cgi-bin/CN1RQ2")) return SendRequest(route, session, fields);
    if (EndsWith(path, "/cgi-bin/CN1DL1")) return Download(route, fields);
    // Any path that is no endpoint is read as a file of the site.
    return SiteFile(route, path);
}

void ResetLibrarySessions()
{
    std::lock_guard lock(SessionsMutex());
    // The requests recorded in the sessions go as well, so after a new login each requestable book
    // can be confirmed again.
    Sessions().clear();
}

} // namespace samplesites
