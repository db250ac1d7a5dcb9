/*
 * Reads the library's pages by finding fixed markers and cutting out the text between them, and
 * returns the links, rows and ready-made POST bodies found there. Small helpers cut a page into
 * sections, rows, cells and forms, and the Parse functions combine them. Where a form is to be
 * sent, its text goes through ParseHtmlForm, SubmitHolding picks the button and EncodeHtmlForm
 * builds the body for it. No state is kept between calls: what one needs from another is passed
 * in, such as the pager address that ResultPageUrl completes.
 */
#include "LibraryPages.h"

#include "FormEncoding.h"
#include "PageText.h"
#include "StripTags.h"

namespace tomeport {

namespace {

constexpr const char16_t* kAnchorStart = u"<a href=\"";
// Must stay the length of kAnchorStart, which it is used to compare and to skip.
constexpr int kAnchorStartLength = 9;
constexpr int kMaxColumns = 16;
constexpr int kMaxPageNumber = 99999;
constexpr const char16_t* kPageNumberKey = u"S00222=";

int Length(const char16_t* text)
{
    return static_cast<int>(std::char_traits<char16_t>::length(text));
}

// Tags stripped, then entities replaced.
CString PlainText(const CString& html)
{
    // The order matters: with entities replaced first, an escaped "&lt;" would become a "<" that
    // could be taken for the start of a tag.
    return ReplaceEntities(StripTags(html));
}

// The absolute form of a link taken from a page; empty when there is none to make.
CString AbsoluteLink(const CString& pageUrl, const CString& link)
{
    // Entities go before combining, so "a?x=1&amp;y=2" is resolved as "a?x=1&y=2". The result is
    // also empty when CombineUrl fails.
    const CString url = ReplaceEntities(link);
    return url.IsEmpty() ? CString() : CombineUrl(pageUrl, url);
}

// The cells of one row: from each `open` ("<th" or "<td") to the next ">", then to `close`;
// at most `limit` of them.
std::vector<CString> RowCells(const CString& row, const char16_t* open, const char16_t* close, int limit)
{
    std::vector<CString> cells;
    int from = 0;
    while (static_cast<int>(cells.size()) < limit) {
        const int start = row.Find(open, from);
        if (start < 0) break;
        // The opening marker has no ">" of its own, so cells with attributes match too. A cell
        // that is not closed ends the row, keeping those before it.
        const int gt = row.Find(u'>', start);
        if (gt < 0) break;
        const int end = row.Find(close, gt + 1);
        if (end < 0) break;
        cells.push_back(StringFromRange(row, gt + 1, end));
        from = end + Length(close);
    }
    return cells;
}

// Each "<tr>" to "</tr>" of a section, in order.
std::vector<CString> Rows(const CString& section)
{
    std::vector<CString> rows;
    int from = 0;
    CString row;
    // from goes in by value and is moved past the "</tr>" only on a match, so each turn resumes
    // behind the last row.
    while (TextBetween(section, u"<tr>", u"</tr>", from, row, &from))
        rows.push_back(row);
    return rows;
}

// The section from `open` to the `close` after it; -1 when `open` is missing, -2 when
// `close` is.
int Section(const CString& page, const char16_t* open, const char16_t* close, CString& section)
{
    const int start = page.Find(open);
    if (start < 0) return -1;
    const int end = page.Find(close, start);
    if (end < 0) return -2;
    section = StringFromRange(page, start, end);
    return 0;
}

// Every form of a page ("<form" through the next "</form>"), in order.
std::vector<CString> Forms(const CString& page)
{
    std::vector<CString> forms;
    int from = 0;
    for (;;) {
        const int start = page.Find(u"<form", from);
        if (start < 0) break;
        const int end = page.Find(u"</form>", start);
        if (end < 0) break;
        from = end + Length(u"</form>");
        forms.push_back(StringFromRange(page, start, from));
    }
    return forms;
}

// The first submit field whose value holds the text (any submit for an empty text); -1 for none.
int SubmitHolding(const HtmlForm& form, const char16_t* text)
{
    // Reset fields are passed over. The result is an index into form.fields, as EncodeHtmlForm
    // takes it.
    for (int i = 0; i < static_cast<int>(form.fields.size()); ++i)
        if (form.fields[i].kind == KindSubmit && form.fields[i].value.Find(text) >= 0) return i;
    return -1;
}

// A number as the C library's %d reads it: blanks first, a sign, digits.
bool ScanNumber(const CString& text, int& at, int& value)
{
    while (at < text.GetLength() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    bool negative = false;
    if (text[at] == u'+' || text[at] == u'-') negative = text[at++] == u'-';
    long long number = 0;
    const int first = at;
    // Digits past the limit are consumed but not added, which keeps the value within int:
    // "1234567" stops at 123456, still above the limit, so ParseSearchResult turns it into 1.
    for (; text[at] >= u'0' && text[at] <= u'9'; ++at)
        if (number <= kMaxPageNumber) number = number * 10 + (text[at] - u'0');
    if (at == first) return false;
    value = static_cast<int>(negative ? -number : number);
    return true;
}

// "%dページ中%dページ目" at the start of the text.
void ReadPageNumbers(const CString& text, int& pageCount, int& currentPage)
{
    // For "12ページ中3ページ目", at is 2 after the first number and 6 after the four characters between,
    // giving 12 and 3. If those characters differ, the count is kept and currentPage stays
    // unchanged.
    int at = 0;
    if (!ScanNumber(text, at, pageCount)) return;
    if (text.Mid(at, 4) != u"ページ中") return;
    at += 4;
    ScanNumber(text, at, currentPage);
}

void ReadRowCells(const std::vector<CString>& columns, const std::vector<CString>& cells,
    const CString& pageUrl, const CString& requestUrl, ResultEntry& entry)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const CString& h = columns[i];
        const CString& html = cells[i];
        const CString t = PlainText(html);
        if (h == u"タイトル") {
            entry.title = t;
            CString link;
            if (TextBetween(html, kAnchorStart, u"\"", 0, link)) entry.detailUrl = AbsoluteLink(pageUrl, link);
        } else if (h == u"著者名") {
            entry.author = t;
        }
        // Not an else of the test above: title and author cells go into the summary as well.
        if (h == u"ダウン") {
            entry.tag = h;
            CString formHtml;
            const int start = html.Find(u"<form");
            const int end = start < 0 ? -1 : html.Find(u"</form>", start);
            // Address and body are filled only from a closed form that has a submit; otherwise
            // both stay empty, though the tag is already set.
            if (end >= 0) {
                HtmlForm form;
                ParseHtmlForm(form, StringFromRange(html, start, end), requestUrl);
                const int submit = SubmitHolding(form, u"");
                if (submit >= 0) {
                    CString unused;
                    entry.actionUrl = form.action;
                    entry.postBody = EncodeHtmlForm(form, submit, unused);
                }
            }
        } else if (h != u"連番") {
            entry.summary += h + u":" + t + u"  ";
        }
    }
}

void ReadPager(const CString& page, const CString& pageUrl, ResultPage& out)
{
    // Relies on pageCount being settled by the caller; a single page needs no pager address.
    const int pager = page.Find(u"<ul class=\"pager\">");
    CString link;
    if (out.pageCount <= 1 || pager < 0 || !TextBetween(page, u"a href=\"", u"\"", pager, link)) return;
    link = ReplaceEntities(link);
    link.Replace(u"\r\n", u"");
    const int key = link.Find(kPageNumberKey);
    if (key >= 0) {
        // The number is cut out so that another page can be put in: "S00222=2&x=1" becomes
        // "S00222=&x=1". Without a "&" after the key, the number runs to the end of the link.
        const int amp = link.Find(u'&', key);
        link.Replace(StringFromRange(link, key, amp < 0 ? link.GetLength() : amp), kPageNumberKey);
    }
    out.pagerUrl = CombineUrl(pageUrl, link);
}

void ReadPageInfo(const CString& page, ResultPage& out)
{
    const int start = page.Find(u"該当件数：");
    const int end = start < 0 ? -1 : page.Find(u"件を表示します", start);
    if (end < 0) return;
    CString text = StringFromRange(page, start, end + Length(u"件を表示します"));
    // Each tag leaves "中" in its place, so "20件", a tag and "1～10件" read as "20件中1～10件" instead of
    // running together.
    text.Replace(u"<", u"中<");
    out.pageInfoText = StripTags(text);
}

} // namespace

SearchEntries ParseLibraryMenu(const CString& page, const CString& pageUrl)
{
    struct Entry {
        const char16_t* searchText;
        const char16_t* name;
    };
    // The order here is the order of the result, whatever the order on the page. Only "詳細検索" is
    // returned under another name.
    static constexpr Entry kEntries[] = {
        { u"点字データ検索", u"点字データ検索" },
        { u"デイジーデータ検索", u"デイジーデータ検索" },
        { u"オンラインリクエスト検索", u"オンラインリクエスト検索" },
        { u"ジャンル検索", u"ジャンル検索" },
        { u"詳細検索", kGeneralSearchName },
        { u"新着完成情報", u"新着完成情報" },
        { u"人気のある本", u"人気のある本" },
    };
    SearchEntries entries;
    for (const Entry& e : kEntries) {
        const int at = page.Find(e.searchText);
        if (at < 0) continue;
        const CString before = page.Left(at);
        // The last "<" before the text must open the anchor itself, so another tag in between
        // rules the entry out. Only the text's first occurrence is tried.
        const int lt = before.ReverseFind(u'<');
        if (lt < 0 || before.Mid(lt, kAnchorStartLength) != kAnchorStart) continue;
        const int end = before.Find(u"\">", lt + kAnchorStartLength);
        if (end < 0) continue;
        const CString url = AbsoluteLink(pageUrl, StringFromRange(before, lt + kAnchorStartLength, end));
        if (url.IsEmpty()) continue;
        entries.urls.push_back(url);
        entries.names.push_back(e.name);
    }
    return entries;
}

bool IsResultPage(const CString& page)
{
    return page.Find(u"summary=\"検索結果一覧\"") >= 0 || page.Find(u"<title>トームポート図書館　検索結果一覧</title>") >= 0;
}

bool ReadFirstForm(const CString& page, const CString& requestUrl, HtmlForm& form)
{
    form = HtmlForm();
    const std::vector<CString> forms = Forms(page);
    if (forms.empty()) return false;
    ParseHtmlForm(form, forms.front(), requestUrl);
    return true;
}

void MarkGeneralSearchStops(HtmlForm& form)
{
    struct Stop {
        int kind;
        const char16_t* label;
        bool taken;
    };
    // Kinds and labels are those the scanner gives: KindText is a text field with IMEON, so a
    // plain one labelled "著者" does not match. The close entry is the one Scan appends.
    Stop stops[] = {
        { KindText, u"タイトル", false },
        { KindText, u"著者", false },
        { KindCheckbox, u"コンテンツの存在する資料のみ検索", false },
        { KindCheckbox, u"オンラインリクエスト可能な資料のみ検索", false },
        { KindSelect, u"資料種別", false },
        { KindSubmit, u"検索開始", false },
        { KindSubmit, u"取り消し", false },
        { KindClose, u"閉じる", false },
    };
    // Runs backwards so that the last field with a kind and label takes the stop; taken then keeps
    // earlier ones with the same pair unmarked.
    for (auto field = form.fields.rbegin(); field != form.fields.rend(); ++field) {
        field->shown = 0;
        for (Stop& stop : stops)
            if (!stop.taken && stop.kind == field->kind && field->label == stop.label) {
                stop.taken = true;
                field->shown = 1;
                break;
            }
    }
}

LinkList ParseLinkList(const CString& page, const CString& pageUrl)
{
    LinkList links;
    CString list;
    if (!TextBetween(page, u"<ul class=\"LINK\">", u"</ul>", 0, list)) return links;
    int from = 0;
    for (;;) {
        const int start = list.Find(kAnchorStart, from);
        if (start < 0) break;
        const int urlEnd = list.Find(u"\">", start + kAnchorStartLength);
        if (urlEnd < 0) break;
        const int textEnd = list.Find(u"</a>", urlEnd + 2);
        if (textEnd < 0) break;
        // An address that cannot be combined is still pushed, as empty text, to keep urls in step
        // with texts.
        links.urls.push_back(
            CombineUrl(pageUrl, ReplaceEntities(StringFromRange(list, start + kAnchorStartLength, urlEnd))));
        links.texts.push_back(StringFromRange(list, urlEnd + 2, textEnd));
        from = textEnd;
    }
    return links;
}

ResultPage ParseSearchResult(const CString& page, const CString& pageUrl, const CString& requestUrl)
{
    ResultPage out;
    std::vector<CString> columns;
    CString section;
    const int head = Section(page, u"<thead>", u"</thead>", section);
    // Only an unclosed header is an error here; a page with no header goes on, whereas the body
    // has to be there and closed.
    if (head == -2) {
        out.result = -1;
        return out;
    }
    if (head == 0) {
        const std::vector<CString> rows = Rows(section);
        if (!rows.empty())
            for (const CString& cell : RowCells(rows.front(), u"<th", u"</th>", kMaxColumns))
                columns.push_back(PlainText(cell));
    }
    if (Section(page, u"<tbody>", u"</tbody>", section) != 0) {
        out.result = -1;
        return out;
    }
    for (const CString& row : Rows(section)) {
        // Cells are cut off at the column count, so a longer row passes with its extra cells
        // ignored, while a shorter one, such as a single cell across the table, is skipped.
        const std::vector<CString> cells = RowCells(row, u"<td", u"</td>", static_cast<int>(columns.size()));
        if (cells.size() != columns.size()) continue;
        ResultEntry entry;
        ReadRowCells(columns, cells, pageUrl, requestUrl, entry);
        out.results.push_back(entry);
    }
    const CString supplement = u"<p class=\"supplement\">";
    const int at = page.Find(supplement);
    if (at >= 0) ReadPageNumbers(page.Mid(at + supplement.GetLength()), out.pageCount, out.currentPage);
    // The count is settled first because the current page is checked against it, and ReadPager
    // looks at it too: "3ページ中5ページ目" gives page 1 of 3.
    if (out.pageCount < 1 || out.pageCount > kMaxPageNumber) out.pageCount = 1;
    if (out.currentPage < 1 || out.currentPage > out.pageCount) out.currentPage = 1;
    ReadPager(page, pageUrl, out);
    ReadPageInfo(page, out);
    return out;
}

CString ResultPageUrl(const CString& pagerUrl, int page)
{
    CString number;
    number.Format(u"S00222=%d", page);
    CString url = pagerUrl;
    // For page 3, "S00222=&x=1" becomes "S00222=3&x=1"; an address without the key gets
    // "&S00222=3" at its end.
    if (url.Find(kPageNumberKey) >= 0)
        url.Replace(kPageNumberKey, number);
    else
        url += u"&" + number;
    return url;
}

DetailsPage ParseDetails(const CString& page, const CString& requestUrl)
{
    DetailsPage out;
    const CString partStart = u"<div class=\"PART\">";
    for (int from = 0;;) {
        const int start = page.Find(partStart, from);
        if (start < 0) break;
        int end = page.Find(u"</div>", start);
        // A part that is not closed runs to the end of the page and is the last one read.
        if (end < 0) end = page.GetLength();
        const CString part = StringFromRange(page, start, end);
        from = end;
        CString heading;
        int rowsFrom = 0;
        if (TextBetween(part, u"<h2>", u"</h2>", 0, heading)) {
            out.text += PlainText(heading) + u"\r\n";
            rowsFrom = part.Find(u"<h2>") + Length(u"<h2>");
        }
        for (CString row : Rows(part.Mid(rowsFrom))) {
            // Done before PlainText strips the tags, or label and value would run together: a
            // header cell "著者" followed by "X" reads "著者 : X".
            row.Replace(u"</th>", u" : ");
            out.text += PlainText(row) + u"\r\n";
        }
        out.text += u"\r\n";
    }
    for (const CString& html : Forms(page)) {
        HtmlForm form;
        ParseHtmlForm(form, html, requestUrl);
        const int submit = SubmitHolding(form, u"オンラインリクエスト");
        // Other forms on the page give no item. A matching form gives one, titled with the
        // button's own text.
        if (submit < 0) continue;
        ResultEntry item;
        CString unused;
        item.title = form.fields[submit].value;
        item.actionUrl = form.action;
        item.postBody = EncodeHtmlForm(form, submit, unused);
        item.tag = u"オンラインリクエスト";
        out.requestItems.push_back(item);
    }
    return out;
}

RequestForm ParseRequestForm(const CString& page, const CString& requestUrl)
{
    RequestForm out;
    for (const CString& html : Forms(page)) {
        HtmlForm form;
        ParseHtmlForm(form, html, requestUrl);
        const int submit = SubmitHolding(form, u"リクエストする");
        if (submit < 0) continue;
        CString unused;
        out.url = form.action;
        out.body = EncodeHtmlForm(form, submit, unused);
    }
    return out;
}

CString LoginBody(const CString& userId, const CString& password)
{
    CString body;
    // Format turns each "%%" into one "%", so commit goes out already percent-encoded. The two
    // encoded values come in through %s, where their own "%" signs are not read as format codes.
    body.Format(u"uid=%s&password=%s&tomeport_token=1&commit=%%E3%%83%%AD%%E3%%82%%B0%%E3%%82%%A4%%E3%%83%%B3",
        FormEncode(userId).GetString(), FormEncode(password).GetString());
    return body;
}

CString FormListing(const HtmlForm& form)
{
    CString text = u"test\r\n";
    for (const FormField& f : form.fields)
        text.AppendFormat(u"%s, %s, %s, %s, %d\r\n", FieldKindName(f.kind), f.label.GetString(), f.name.GetString(),
            f.value.GetString(), f.checked);
    return text;
}

CString ResultListing(const std::vector<ResultEntry>& results)
{
    if (results.empty()) return u"error";
    CString text;
    for (const ResultEntry& r : results)
        text.AppendFormat(u"%s, %s, %s, %s, %s, %s\r\n", r.title.GetString(), r.author.GetString(),
            r.detailUrl.GetString(), r.actionUrl.GetString(), r.postBody.GetString(), r.summary.GetString());
    return text;
}

CString RequestItemListing(const std::vector<ResultEntry>& items)
{
    if (items.empty()) return u"error";
    CString text;
    for (const ResultEntry& r : items)
        text.AppendFormat(u"%s, %s, %s\r\n", r.title.GetString(), r.actionUrl.GetString(), r.postBody.GetString());
    return text;
}

CString RequestFormListing(const RequestForm& form)
{
    CString text;
    // Gives one line in either case: with no form found it reads ", " and not "error" as the
    // listings above do.
    text.Format(u"%s, %s\r\n", form.url.GetString(), form.body.GetString());
    return text;
}

} // namespace tomeport
