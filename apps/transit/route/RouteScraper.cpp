// Reading routes out of an answer page: the summary table and each route's detail table.
#include <string>
#include <vector>

#include "HtmlEntities.h"
#include "RouteAnswer.h"

namespace transit {

namespace {

using std::u16string;
using std::u16string_view;
constexpr std::size_t kNoPos = u16string::npos;
constexpr int kRouteCount = 3;
constexpr int kSummaryCells = 6;
constexpr int kRowCells = 8;
// From the start of " → " to the arrival part of a summary's second cell.
constexpr std::size_t kArrivalOffset = 13;

constexpr const char16_t* kCheckPage = u"出発地、到着地を確認してください。";
constexpr const char16_t* kRouteNames[kRouteCount] = { u"経路1", u"経路2", u"経路3" };

// Takes the range from "from" up to but not including "to"; callers check both positions against
// kNoPos first.
u16string Between(u16string_view text, std::size_t from, std::size_t to)
{
    return u16string(text.substr(from, to - from));
}

// The characters after a ">" and before the next "<", without line breaks.
u16string CellText(u16string_view cell)
{
    u16string out;
    // Starts outside the text because a cell begins within its own tag: "<td>12<b>3</b>" gives
    // "123".
    bool inText = false;
    for (char16_t c : cell) {
        if (c == u'>')
            inText = true;
        else if (c == u'<')
            inText = false;
        else if (inText && c != u'\r' && c != u'\n')
            out += c;
    }
    return out;
}

bool IsBlankCell(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Blanks are trimmed before the entities are decoded, so characters that come from entities are
// not trimmed.
u16string DetailCellText(u16string_view cell)
{
    u16string text = CellText(cell);
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlankCell(text[first]))
        ++first;
    while (last > first && IsBlankCell(text[last - 1]))
        --last;
    return DecodeHtmlEntities(CString(text.substr(first, last - first))).str();
}

// The earlier of two finds from the position.
std::size_t FindEither(u16string_view text, const char16_t* a, const char16_t* b, std::size_t from)
{
    // kNoPos is the largest value of its type, so the minimum is kNoPos only when neither text is
    // found.
    return std::min(text.find(a, from), text.find(b, from));
}

// ---- summaries ----

std::vector<u16string> SummaryCells(u16string_view row)
{
    std::vector<u16string> cells;
    std::size_t end = row.find(u"</td>");
    if (end == kNoPos) return cells;
    // The row starts at the route's name, inside the first cell, so there is no "<td" to look for;
    // what CellText keeps here is the text after the first ">".
    cells.push_back(CellText(row.substr(0, end)));
    // Stops at six cells, so a longer row still passes the count check in Summary, while a shorter
    // one fails it.
    while (cells.size() < kSummaryCells) {
        const std::size_t start = row.find(u"<td", end + 1);
        if (start == kNoPos) break;
        end = row.find(u"</td>", start + 1);
        if (end == kNoPos) break;
        cells.push_back(CellText(Between(row, start, end)));
    }
    return cells;
}

// Builds the one-line summary from the row that starts at the route's name. A missing row, cell or
// arrow gives an empty text.
CString Summary(u16string_view table, int route)
{
    const std::size_t start = table.find(kRouteNames[route]);
    const std::size_t end = start == kNoPos ? kNoPos : table.find(u"</tr>", start);
    if (end == kNoPos) return CString();
    const std::vector<u16string> cells = SummaryCells(Between(table, start, end));
    if (cells.size() != kSummaryCells) return CString();
    const u16string& times = cells[1];
    const std::size_t arrow = times.find(u" → ");
    if (arrow == kNoPos) return CString();
    // With the arrow at 5 the arrival starts at 18; a cell of 18 characters or fewer leaves it
    // empty instead of reading past the end.
    const u16string arrival
        = arrow + kArrivalOffset < times.size() ? times.substr(arrow + kArrivalOffset) : u"";
    CString summary;
    // Cell 4 comes before cell 3 here, and cells 0 and 5 are not used. Detail later searches this
    // text for "着 ", so changing the wording or the blanks affects the details too.
    summary.Format(u"第%d経路 %s %s 所要時間%s 合計金額%s %s", route + 1, times.substr(0, arrow).c_str(),
        arrival.c_str(), cells[2].c_str(), cells[4].c_str(), cells[3].c_str());
    return summary;
}

// ---- details ----

// The route's table from "<table" at start, with its inner tables taken out of the page
// copy; empty when it has no closing "</table>". The innermost table that closes first
// goes first, as repeated erasing would take them, but in one pass over the text.
u16string CutRouteTable(u16string& page, std::size_t start)
{
    struct Span {
        std::size_t begin, end;
    };
    // Starts of the inner tables still open, innermost last.
    std::vector<std::size_t> open;
    // Finished inner tables, kept apart from each other and in page order, which the copying below
    // needs.
    std::vector<Span> removed;
    // One past the start, so the route's own "<table" is not counted as an inner one.
    std::size_t at = start + 1, close = kNoPos;
    for (;;) {
        const std::size_t nextOpen = page.find(u"<table", at);
        const std::size_t nextClose = page.find(u"</table>", at);
        if (nextClose == kNoPos) break;
        if (nextOpen < nextClose) {
            open.push_back(nextOpen);
            at = nextOpen + 1;
            continue;
        }
        at = nextClose + 8;
        // With no inner table open, this closing tag is the route table's own.
        if (open.empty()) {
            close = nextClose;
            break;
        }
        const std::size_t begin = open.back();
        open.pop_back();
        // Tables within the one just closed are covered by its span. With inner tables at 10 to 40
        // and 20 to 30, the entry for 20 is dropped when 10 closes, and only 10 to 40 remains.
        while (!removed.empty() && removed.back().begin >= begin)
            removed.pop_back();
        removed.push_back({ begin, nextClose + 8 });
    }
    std::size_t cut = 0;
    if (!removed.empty()) {
        u16string kept = page.substr(0, removed.front().begin);
        for (std::size_t i = 0; i < removed.size(); ++i) {
            // Copies the text between one removed table and the next, or up to the end of the page
            // after the last.
            const std::size_t next = i + 1 < removed.size() ? removed[i + 1].begin : page.size();
            kept.append(page, removed[i].end, next - removed[i].end);
            cut += removed[i].end - removed[i].begin;
        }
        page.swap(kept);
    }
    // The removed tables all lie between start and close, so start is still right and close moves
    // back by their total length: a close at 60 with 30 characters cut becomes 30.
    return close == kNoPos ? u16string() : Between(page, start, close - cut);
}

// Every "<script" through its "</script>"; one without a closing tag and the rest stay.
u16string RemoveScripts(u16string_view table)
{
    u16string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = table.find(u"<script", from);
        const std::size_t close = open == kNoPos ? kNoPos : table.find(u"</script>", open);
        if (close == kNoPos) break;
        out.append(table.substr(from, open - from));
        from = close + 9;
    }
    out.append(table.substr(from));
    return out;
}

// The working texts of one route.
struct RouteReader {
    // Not cleared between rows: a row with fewer cells leaves the remaining ones as they were.
    u16string cells[kRowCells];
    u16string previous, current, departure, arrival, line, extra, rowText, fare, charge;
    u16string detail;

    // Goes through the rows in order. A leg is written only when its arrival station is read, from
    // the times, line and fares that LineRow stored after the station before it.
    void ReadRows(u16string_view table);
    void ReadCells(u16string_view row);
    void StationRow();
    void LineRow();
};

void RouteReader::ReadRows(u16string_view table)
{
    std::size_t at = 0;
    for (;;) {
        const std::size_t start = FindEither(table, u"<tr ", u"<tr>", at);
        const std::size_t end = start == kNoPos ? kNoPos : table.find(u"</tr>", start);
        if (end == kNoPos) return;
        ReadCells(Between(table, start, end));
        // The station goes first: if a row has both cells, the leg ending here must use the line
        // of an earlier row, not this one's.
        if (!cells[2].empty()) StationRow();
        if (!cells[3].empty()) LineRow();
        at = end;
    }
}

void RouteReader::ReadCells(u16string_view row)
{
    std::size_t at = 0;
    for (int k = 0; k < kRowCells; ++k) {
        const std::size_t start = FindEither(row, u"<td ", u"<td>", at);
        const std::size_t end = start == kNoPos ? kNoPos : row.find(u"</td>", start);
        if (end == kNoPos) return;
        cells[k] = DetailCellText(Between(row, start, end));
        at = end;
    }
}

void RouteReader::StationRow()
{
    previous = current;
    current = cells[2];
    rowText = cells[0];
    // The first station only becomes the starting point, as there is no leg to write yet.
    if (previous.empty() || current.empty()) return;
    detail += previous + u" " + departure + u"発\r\n" + line + u"(" + extra + u")\r\n" + current + u" "
        + arrival + u"着\r\n";
    if (!fare.empty()) {
        // The fare is written only when it starts with a digit, but it is cleared either way, so
        // that it does not turn up again under the next leg.
        if (fare[0] >= u'0' && fare[0] <= u'9') detail += u"運賃" + fare + u"\r\n";
        fare.clear();
    }
    if (!charge.empty()) {
        detail += charge + u"\r\n";
        charge.clear();
    }
    detail += rowText + u"\r\n";
}

// "hh:mm" around the first colon as "hh時mm分", when the colon has two characters before it.
bool ReadTime(u16string_view text, u16string& time)
{
    const std::size_t colon = text.find(u':');
    // "10:05" gives "10時05分"; "9:05" has only one character before the colon, so the time keeps
    // its earlier value.
    if (colon == kNoPos || colon < 2) return false;
    time = u16string(text.substr(colon - 2, 2)) + u"時" + u16string(text.substr(colon + 1, 2)) + u"分";
    return true;
}

// The text up to and including the first "円", without commas; empty without a "円".
u16string Money(const u16string& cell)
{
    const std::size_t yen = cell.find(u'円');
    if (yen == kNoPos) return u16string();
    u16string out;
    for (std::size_t i = 0; i <= yen; ++i)
        if (cell[i] != u',') out += cell[i];
    return out;
}

void RouteReader::LineRow()
{
    // Without the marker text, find gives kNoPos and the whole cell is taken.
    line = cells[3].substr(0, cells[3].find(u"ジョルダン"));
    const u16string& times = cells[0];
    const std::size_t dash = times.find(u'-');
    // "10:05-10:30 25分" gives 10時05分 as departure, 10時30分 as arrival and "25分" as extra. Without a
    // dash all three keep the values of an earlier row.
    if (dash != kNoPos) {
        ReadTime(u16string_view(times).substr(0, dash), departure);
        ReadTime(u16string_view(times).substr(dash + 1), arrival);
        const std::size_t blank = times.rfind(u' ');
        if (blank != kNoPos) extra = times.substr(blank + 1);
    }
    // Both are replaced on every line row, and become empty when the cell has no "円".
    fare = Money(cells[6]);
    charge = Money(cells[7]);
}

// The n-th (from 1) route block of the page copy, or kNoPos.
std::size_t RouteBlock(u16string_view page, int n)
{
    std::size_t at = kNoPos;
    for (int i = 0; i < n; ++i) {
        // Searching from at + 1 moves past the block found before; the tag must match exactly, in
        // lower case.
        at = page.find(u"<div class=\"route\">", at == kNoPos ? 0 : at + 1);
        if (at == kNoPos) return kNoPos;
    }
    return at;
}

// Reads one route's legs and adds the time and cost part of its summary. The page is changed: the
// inner tables of this route are gone when the next route is looked up.
u16string Detail(u16string& page, int route, const u16string& summary)
{
    RouteReader reader;
    const std::size_t block = RouteBlock(page, route + 1);
    if (block != kNoPos) {
        const std::size_t table = page.find(u"<table", block);
        const u16string text = table == kNoPos ? u16string() : RemoveScripts(CutRouteTable(page, table));
        if (!text.empty()) reader.ReadRows(text);
    }
    const std::size_t arrived = summary.find(u"着 ");
    // Skips only the "着", so the added part starts with its blank; an empty summary adds nothing.
    if (arrived != kNoPos) reader.detail += summary.substr(arrived + 1);
    return reader.detail;
}

} // namespace

int ParseRoutes(const CString& pageText, RouteTexts& routes, HtmlForm& candidates, const CString& baseUrl)
{
    // Clears results of an earlier call first, so the early returns leave no old routes behind.
    // The candidates are set only for a station check page.
    routes = RouteTexts();
    if (pageText.IsEmpty()) return RouteEmptyPage;
    if (pageText.Find(kCheckPage) >= 0) {
        candidates = FindForm(pageText, CString(), u"fm_nori", baseUrl);
        return candidates.HasFields() ? RouteCandidates : RouteNoCandidates;
    }
    // Lower-casing lets the tag searches below match any case; Latin letters in the routes' texts
    // come out in lower case as well.
    u16string page = AsciiLower(pageText.str());
    const std::size_t start = page.find(u"=\"bk_list\"");
    const std::size_t end = start == kNoPos ? kNoPos : page.find(u"</table>", start);
    const u16string table = end == kNoPos ? u16string() : Between(page, start, end);
    for (int i = 0; i < kRouteCount; ++i)
        if (!table.empty()) routes.Summary[i] = Summary(table, i);
    // Runs after the summaries because each detail takes the end of its own. Without a summary
    // table the details are still read, and RoutesRead is returned even if every text is empty.
    for (int i = 0; i < kRouteCount; ++i)
        routes.Detail[i] = CString(Detail(page, i, routes.Summary[i].str()));
    return RoutesRead;
}

} // namespace transit
