/*
 * Plays a route search site whose answer depends on the station names alone. RouteSiteAnswer has
 * RouteFormData turn the request into UTF-8 pairs, picks a page by the values of eki1 and eki2,
 * builds it in UTF-8 and converts it to the route's encoding as the last step. The timetable is
 * constant, so the same search gives the same page. The markup holds nested tables, a script and
 * comments on purpose for a page reader to cope with.
 */
#include "RouteSite.h"

#include "codepage.h"

namespace samplesites {

namespace {

constexpr UINT kIso2022Jp = 50220;

struct Charset {
    const char* encoding; // of the route table
    const char* name; // in the Content-Type
    UINT codePage;
};
// The first row doubles as the fallback of CharsetOf, so a new charset belongs below it.
constexpr Charset kCharsets[] = {
    { "shift_jis", "Shift_JIS", 932 },
    { "euc-jp", "EUC-JP", 51932 },
    { "iso-2022-jp", "ISO-2022-JP", kIso2022Jp },
    { "utf-8", "UTF-8", CP_UTF8 },
};

const Charset& CharsetOf(const std::string& encoding)
{
    for (const Charset& c : kCharsets)
        if (encoding == c.encoding) return c;
    return kCharsets[0];
}

// Station names are compared with UTF-8 literals later, so values must be converted before they
// reach RouteSiteAnswer.
std::string ToUtf8(const std::string& bytes, UINT codePage)
{
    if (codePage == CP_UTF8) return bytes;
    // The form sends JIS pairs bare: the site puts the escapes back around them.
    const std::string text = codePage == kIso2022Jp && !bytes.empty() ? "\x1b$B" + bytes + "\x1b(B" : bytes;
    return WideToMb(MbToWide(text, codePage), CP_UTF8);
}

// The last pair of that name wins; a missing name reads as empty, the same as a field sent blank.
std::string Value(const std::vector<std::pair<std::string, std::string>>& data, const std::string& name)
{
    std::string value;
    for (const auto& [n, v] : data)
        if (n == name) value = v;
    return value;
}

std::string Page(const std::string& title, const std::string& charset, const std::string& body)
{
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset
        + "\"><title>" + title + "</title></head><body>\n" + body + "</body></html>\n";
}

// The form posts back to the path it came from. Its candidates are full names such as 東京, which no
// longer equal 東, so sending it leads on to the routes page. The arrival it carries is always 大阪,
// whatever was searched.
std::string CheckPage(const std::string& charset, const std::string& action, bool withForm)
{
    std::string body = "<p>出発地、到着地を確認してください。</p>\n";
    if (withForm) {
        body += "<form name=\"fm_nori\" method=\"post\" action=\"" + action
            + "\">\n"
              "出発駅の候補 <select name=\"eki1\"><option value=\"東京\">東京</option>"
              "<option value=\"東神奈川\">東神奈川</option><option "
              "value=\"東中野\">東中野</option></select>\n"
              "<input type=\"hidden\" name=\"eki2\" value=\"大阪\">\n"
              "<input type=\"submit\" name=\"search\" value=\"この駅で検索\">\n</form>\n";
    }
    return Page("駅の確認", charset, body);
}

// One ride of a route; an empty fare or charge still takes up its cell.
struct Leg {
    const char* times; // "hh:mm-hh:mm platform"
    const char* line;
    const char* fare; // cell 6
    const char* charge; // cell 7
};

std::string Cells(std::initializer_list<std::string> cells)
{
    std::string row;
    for (const std::string& cell : cells)
        row += "<td>" + cell + "</td>";
    return row;
}

// Station and line rows both have eight cells, so a reader can use the same positions in each:
// counted from 0, the station is cell 2, the line name cell 3, the fare cell 6 and the charge cell
// 7.
std::string StationRow(const std::string& remark, const std::string& station)
{
    return "<tr class=\"station\">" + Cells({ remark, "", station, "", "", "", "", "" }) + "</tr>\n";
}

// A line row; a note table inside it is the kind the reader takes out.
std::string LineRow(const Leg& leg, bool withNote)
{
    // The note sits in cell 4, ahead of the fare. Its three inner cells would move fare and charge
    // by three if they were counted with the row's own.
    const std::string note
        = withNote ? "<table class=\"note\"><tr><td>混雑</td><td></td><td>お知らせ</td></tr></table>" : "";
    return "<tr class=\"line\">"
        + Cells(
            { leg.times, "", "", std::string(leg.line) + "ジョルダン時刻表", note, "", leg.fare, leg.charge })
        + "</tr>\n";
}

struct Route3 {
    const char* departs;
    const char* arrives;
    const char* takes;
    const char* changes;
    const char* fare;
    Leg first, second;
};

// Summary and legs are separate texts and must be kept in step by hand: the second route's 1,540円
// is its first leg's 1,040円 plus the 500円 charge, and its 55分 runs from 10:05 to 11:00.
constexpr Route3 kRoutes[] = {
    { "10:00", "10:45", "45分", "乗換1回", "1,230円", { "10:00-10:20 3番線", "山手線", "1,230円 IC利用", "" },
        { "10:25-10:45 5番線", "東海道線", "", "" } },
    { "10:05", "11:00", "55分", "乗換1回", "1,540円",
        { "10:05-10:30 1番線", "京浜東北線", "1,040円", "特急券500円 自由席" },
        { "10:35-11:00 2番線", "横須賀線", "", "" } },
    { "10:10", "11:20", "1時間10分", "乗換1回", "980円", { "10:10-10:50 4番線", "中央線", "980円", "" },
        { "10:55-11:20 6番線", "南武線", "", "" } },
};

std::string RoutesPage(
    const std::string& charset, const std::string& from, const std::string& to, const std::string& via)
{
    // The change station is the one asked for, or 品川 when the search names none.
    const std::string middle = via.empty() ? "品川" : via;
    std::string body = "<h1>" + from + "から" + to
        + "</h1>\n<!-- 経路の一覧 -->\n<table id=\"bk_list\">\n"
          "<tr><th>経路</th><th>時刻</th><th>所要時間</th><th>乗換</th><th>運賃</th><th>備考</th></tr>\n";
    // The count must match the rows of kRoutes; the detail tables below follow the array by
    // themselves.
    for (int i = 0; i < 3; ++i) {
        const Route3& r = kRoutes[i];
        body += "<tr><td>経路" + std::to_string(i + 1) + "</td>"
            + Cells({ std::string(r.departs) + "発 → (到着予定時刻)　　" + r.arrives + "着", r.takes,
                r.changes, r.fare, i == 0 ? "早" : "" })
            + "</tr>\n";
    }
    body += "</table>\n";
    for (const Route3& r : kRoutes) {
        body += "<div class=\"route\">\n<table class=\"detail\">\n";
        body += StationRow("出発", from);
        body += LineRow(r.first, false);
        // The row tags here are script text: a reader that took them for markup would see one row
        // too many between the legs.
        body += "<script type=\"text/javascript\">document.write('<tr><td>広告</td></tr>');</script>\n";
        body += StationRow("乗換 5分", middle);
        body += LineRow(r.second, true);
        body += StationRow("到着", to);
        body += "</table>\n</div>\n";
    }
    return Page("経路の検索結果", charset, body);
}

} // namespace

std::vector<std::pair<std::string, std::string>> RouteFormData(
    const Route& route, const tiv::test::LoopbackRequest& request)
{
    const std::size_t question = request.target.find('?');
    const std::string data = request.method == "POST"
        ? request.body
        : (question == std::string::npos ? std::string() : request.target.substr(question + 1));
    const UINT codePage = CharsetOf(route.encoding).codePage;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // The "<=" lets empty data through once, with an empty pair that is skipped below. After
    // "a=1&" the last round likewise starts at the size, finds nothing and ends the loop.
    while (start <= data.size()) {
        std::size_t end = data.find('&', start);
        if (end == std::string::npos) end = data.size();
        const std::string pair = data.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // Values are decoded, names are taken as sent. A name without "=" gets an empty value, and
        // repeated names stay in the order sent.
        if (!pair.empty())
            pairs.emplace_back(pair.substr(0, equals),
                equals == std::string::npos ? "" : ToUtf8(PercentDecode(pair.substr(equals + 1)), codePage));
        start = end + 1;
    }
    return pairs;
}

HandlerAnswer RouteSiteAnswer(const Route& route, const tiv::test::LoopbackRequest& request)
{
    const Charset& charset = CharsetOf(route.encoding);
    const auto data = RouteFormData(route, request);
    const std::string from = Value(data, "eki1"), to = Value(data, "eki2"), via = Value(data, "eki3");
    const std::string action = request.target.substr(0, request.target.find('?'));
    std::string page;
    // The order decides when two cases meet: a departure 空白 gives the empty answer even if the
    // arrival is 東, and 不明 comes before 離島.
    if (from == "空白")
        page.clear();
    else if (from == "東" || to == "東")
        page = CheckPage(charset.name, action, true);
    else if (from == "不明")
        page = CheckPage(charset.name, action, false);
    else if (to == "離島")
        page = Page("経路の検索結果", charset.name, "<p>経路が見つかりませんでした。</p>\n");
    else
        page = RoutesPage(charset.name, from, to, via);
    return { 200, std::string("text/html; charset=") + charset.name, EncodeText(page, route.encoding) };
}

} // namespace samplesites
