/*
 * Runs the page scrapers on small pieces of HTML written out in the tests and compares the parsed
 * structures. Three kinds of rule are checked: which part of a page counts, how its addresses
 * become absolute, and what comes back when a part is missing or left open. The tests go from the
 * menu through search forms and result lists to the details and the request form, then to the
 * login body and the text listings. They share only constants and small helpers, so each can run
 * alone.
 */
#include "LibraryPages.h"

#include <gtest/gtest.h>

#include "codepage.h"

namespace {

using namespace tomeport;

// The final slash matters: a relative address is put after it, while against kResults it takes the
// place of CN1MN1.
const CString kLibrary = u"https://lib.example/tomeport/library/";
const CString kResults = u"https://lib.example/tomeport/library/cgi-bin/CN1MN1";

// Lets a whole list of texts be compared with plain string literals in one expectation.
std::vector<std::string> Utf8(const std::vector<CString>& texts)
{
    std::vector<std::string> out;
    for (const CString& t : texts)
        out.push_back(WideToMb(t.str(), CP_UTF8));
    return out;
}

TEST(ParseLibraryMenu, EntriesInsideAnchorsInTheirOrder)
{
    const CString page = u"<html><body><ul>"
                         u"<li><a href=\"search/general.html\">詳細検索</a></li>"
                         u"<li><a href=\"search/braille.html\">点字データ検索</a></li>"
                         u"<li><a href=\"../cgi-bin/CN1MN1?S00100=new&amp;S00222=1\">新着完成情報</a></li>"
                         u"<li><a class=\"x\" href=\"search/daisy.html\">デイジーデータ検索</a></li>"
                         u"<li><a href=\"\">人気のある本</a></li>"
                         u"<li><a href=\"search/genre.html\"><b>ジャンル検索</b></a></li>"
                         u"</ul></body></html>";
    // The entries come in the scraper's order, not the page's: the braille search is first
    // although the general search leads the list, and the link text 詳細検索 is returned as 総合検索. Left
    // out are the anchor with a class before its href, the one with an empty address and the one
    // with a tag around its text.
    const SearchEntries e = ParseLibraryMenu(page, kLibrary);
    EXPECT_EQ(Utf8(e.names), (std::vector<std::string> { "点字データ検索", "総合検索", "新着完成情報" }));
    // The third address shows both steps: ../ climbs from library/ to tomeport/, and &amp; becomes
    // &.
    EXPECT_EQ(Utf8(e.urls),
        (std::vector<std::string> { "https://lib.example/tomeport/library/search/braille.html",
            "https://lib.example/tomeport/library/search/general.html",
            "https://lib.example/tomeport/cgi-bin/CN1MN1?S00100=new&S00222=1" }));

    // The first 詳細検索 of the page counts: outside an anchor there is no general search.
    const SearchEntries notice
        = ParseLibraryMenu(u"<p>詳細検索は準備中です</p><a href=\"g.html\">詳細検索</a>", kLibrary);
    // The second 詳細検索, though it stands in a proper link, is not tried once the first has failed.
    EXPECT_TRUE(notice.names.empty());
}

TEST(SearchPages, ResultMarkersFormsAndLinkLists)
{
    // Either mark is enough by itself: the table's summary or the words in the title.
    EXPECT_TRUE(IsResultPage(u"<table summary=\"検索結果一覧\">"));
    EXPECT_TRUE(IsResultPage(u"<title>トームポート図書館　検索結果一覧</title>"));
    EXPECT_FALSE(IsResultPage(u"<title>トームポート図書館 検索結果一覧</title>")) << "the blank is an ideographic one";

    HtmlForm form;
    EXPECT_FALSE(ReadFirstForm(u"<form action=\"a\"><input type=\"text\" name=\"x\">", kLibrary, form))
        << "a form without its end";
    // A failed read leaves no half-filled form behind, not even the input x that stands before the
    // missing end.
    EXPECT_TRUE(form.fields.empty());
    EXPECT_TRUE(ReadFirstForm(u"<form action=\"a\"></form><form action=\"b\"></form>", kLibrary, form));
    // Of two complete forms the first is read, so the address ends in a and not in b.
    EXPECT_EQ(form.action, CString(u"https://lib.example/tomeport/library/a"));

    // The list is picked by its class LINK, and links are taken up to its end. The third entry has
    // no closing anchor tag inside the list, so it is dropped instead of running on to the end tag
    // of the link 外.
    const LinkList links = ParseLinkList(u"<ul class=\"other\"><a href=\"no.html\">no</a></ul>"
                                         u"<ul class=\"LINK\"><li><a href=\"genre/novel.html\">小説</a></li>"
                                         u"<li><a href=\"genre/poem.html?a=1&amp;b=2\">詩歌 &amp; <b>俳句</b></a></li>"
                                         u"<li><a href=\"genre/broken.html\">切れた</li></ul><a href=\"x\">外</a>",
        u"https://lib.example/tomeport/library/search/genre.html");
    // The texts come back raw, with entities and tags, while the addresses below have &amp;
    // replaced. Whoever shows the texts has to convert them.
    EXPECT_EQ(Utf8(links.texts), (std::vector<std::string> { "小説", "詩歌 &amp; <b>俳句</b>" }));
    EXPECT_EQ(Utf8(links.urls),
        (std::vector<std::string> { "https://lib.example/tomeport/library/search/genre/novel.html",
            "https://lib.example/tomeport/library/search/genre/poem.html?a=1&b=2" }));
    EXPECT_TRUE(ParseLinkList(u"<p>準備中</p>", kLibrary).urls.empty());
}

TEST(SearchPages, TheGeneralSearchKeepsEightStops)
{
    HtmlForm form;
    ReadFirstForm(u"<form action=\"x\">"
                  u"<label>タイトル</label><input type=\"text\" class=\"IMEON\" name=\"t1\">"
                  u"<label>タイトル</label><input type=\"text\" class=\"IMEON\" name=\"t2\">"
                  u"<label>著者</label><input type=\"text\" class=\"IMEON\" name=\"au\">"
                  u"<label>出版者</label><input type=\"text\" class=\"IMEON\" name=\"pub\">"
                  u"<label>ISBN</label><input type=\"text\" name=\"isbn\">"
                  u"資料種別<select name=\"kind\"><option value=\"\">すべて</option></select>"
                  u"<input type=\"checkbox\" name=\"c\" value=\"1\">コンテンツの存在する資料のみ検索<br>"
                  u"<input type=\"checkbox\" name=\"r\" value=\"1\">オンラインリクエスト可能な資料のみ検索<br>"
                  u"<input type=\"submit\" value=\"検索開始\"><input type=\"submit\" value=\"取り消し\">"
                  u"</form>",
        kLibrary, form);
    // Eight of the form's twelve fields end up as stops. The first タイトル field, the publisher, the
    // ISBN and the select's option do not.
    MarkGeneralSearchStops(form);
    std::vector<std::string> stops;
    // The nameless stops, that is the two submits and the closing field, are listed by their
    // labels.
    for (const FormField& f : form.fields)
        if (f.shown) stops.push_back(WideToMb((f.name.IsEmpty() ? f.label : f.name).str(), CP_UTF8));
    // The later of two fields with one label; the check boxes' labels end at the next tag.
    EXPECT_EQ(stops, (std::vector<std::string> { "t2", "au", "kind", "c", "r", "検索開始", "取り消し", "閉じる" }));
}

// The title has the ideographic blank that IsResultPage looks for. head, body and tail take the
// table header, the rows and the text after them, so a test can leave out or break one of them
// alone.
CString ResultPageHtml(const CString& head, const CString& body, const CString& tail)
{
    return u"<html><head><title>トームポート図書館　検索結果一覧</title></head><body>" + head + body + tail
        + u"</body></html>";
}

// Five columns, which is the number of cells a row needs to become an entry. The header texts also
// serve as the names in an entry's summary.
const CString kHead = u"<table summary=\"検索結果一覧\"><thead><tr><th>連番</th><th class=\"t\">タイトル</th>"
                      u"<th>著者名</th><th>出版者</th><th>ダウン</th></tr></thead>";

TEST(ParseSearchResult, RowsColumnsAndTheirFields)
{
    const CString rows
        = u"<tbody><tr><td>1</td><td><a href=\"../detail/B0001.html?a=1&amp;b=2\">吾輩は<b>猫</b>である</a></td>"
          u"<td>夏目漱石</td><td>点字&amp;出版</td><td><form action=\"CN1DL1\" method=\"post\">"
          u"<input type=\"hidden\" name=\"id\" value=\"B0001\"><input type=\"submit\" value=\"ダウンロード\">"
          u"</form></td></tr>"
          u"<tr><td>2</td><td>草枕</td><td>夏目漱石</td><td>出版会</td><td>なし</td></tr>"
          u"<tr><td>3</td><td>短い行</td><td>作者</td><td>出版会</td></tr>" // four cells of five
          u"</tbody></table>";
    const ResultPage page = ParseSearchResult(ResultPageHtml(kHead, rows, u""), kResults, kResults);
    EXPECT_EQ(page.result, 0);
    // Rows 1 and 2 have five cells and become entries; row 3 has four and is dropped without
    // failing the page. The test stops here on a wrong size, since the lines below index into the
    // results.
    ASSERT_EQ(page.results.size(), 2u);
    const ResultEntry& first = page.results[0];
    EXPECT_EQ(first.title, CString(u"吾輩は猫である"));
    EXPECT_EQ(first.author, CString(u"夏目漱石"));
    // ../ leads from cgi-bin/ up to library/, whereas the form's plain CN1DL1 below stays in
    // cgi-bin/.
    EXPECT_EQ(first.detailUrl, CString(u"https://lib.example/tomeport/library/detail/B0001.html?a=1&b=2"));
    EXPECT_EQ(first.actionUrl, CString(u"https://lib.example/tomeport/library/cgi-bin/CN1DL1"));
    // The download button has no name, so the hidden id is all that is sent.
    EXPECT_EQ(first.postBody, CString(u"id=B0001"));
    EXPECT_EQ(first.tag, CString(u"ダウン"));
    // Title, author and publisher are joined as name:value with two blanks after each, the last
    // one too. The number and download columns are left out, tags are removed and &amp; is
    // replaced.
    EXPECT_EQ(first.summary, CString(u"タイトル:吾輩は猫である  著者名:夏目漱石  出版者:点字&出版  "));
    // A row without link and form is still an entry; its empty detailUrl and postBody tell that
    // there is nothing to open or send.
    EXPECT_TRUE(page.results[1].detailUrl.IsEmpty());
    EXPECT_TRUE(page.results[1].postBody.IsEmpty());
    // With no supplement paragraph on the page both numbers read as 1.
    EXPECT_EQ(page.pageCount, 1);
    EXPECT_EQ(page.currentPage, 1);
}

TEST(ParseSearchResult, SectionsThatAreMissingOrNotClosed)
{
    const CString body = u"<tbody><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td></tr></tbody>";
    // A four-column header and a row of three cells: no entry for it.
    const CString four = u"<thead><tr><th>連番</th><th>タイトル</th><th>著者名</th><th>ダウン</th></tr></thead>";
    // Both rows, of three cells and of one, fall short of the four columns.
    EXPECT_EQ(ParseSearchResult(ResultPageHtml(four, body, u""), kResults, kResults).results.size(), 0u);
    // No header: no columns, one empty entry for every row.
    const ResultPage bare = ParseSearchResult(ResultPageHtml(u"", body, u""), kResults, kResults);
    EXPECT_EQ(bare.result, 0);
    // With no columns no row can be too short, so both count, but there is no header name to fill
    // a field from.
    ASSERT_EQ(bare.results.size(), 2u);
    EXPECT_TRUE(bare.results[0].title.IsEmpty());
    EXPECT_TRUE(bare.results[0].summary.IsEmpty());
    // A section that is not closed, or no body.
    EXPECT_EQ(ParseSearchResult(ResultPageHtml(u"<thead><tr><th>a</th></tr>", body, u""), kResults, kResults).result, -1);
    EXPECT_EQ(ParseSearchResult(ResultPageHtml(four, u"<tbody><tr><td>1</td></tr>", u""), kResults, kResults).result,
        -1);
    // An open or absent section fails the page as a whole with -1, unlike a short row, which costs
    // only itself.
    EXPECT_EQ(ParseSearchResult(ResultPageHtml(four, u"", u""), kResults, kResults).result, -1);
    EXPECT_EQ(ParseSearchResult(u"", kResults, kResults).result, -1);
}

TEST(ParseSearchResult, PagesPagerAndCount)
{
    const CString tail = u"<p class=\"supplement\">3ページ中2ページ目</p>"
                         u"<p>該当件数：25件<br>11件～20件を表示します</p>"
                         u"<ul class=\"pager\"><li><a href=\"CN1MN1?S00101=%94%4C&amp;S00222=1\r\n&amp;a=1\">前へ</a>"
                         u"</li></ul>";
    // The ?x on the address leaves no trace in the results: resolving a relative address with a
    // path drops the query of its base.
    const ResultPage page
        = ParseSearchResult(ResultPageHtml(kHead, u"<tbody></tbody>", tail), kResults + u"?x", kResults);
    EXPECT_EQ(page.pageCount, 3);
    EXPECT_EQ(page.currentPage, 2);
    // The <br> between the two halves of the count becomes 中, which joins them into one sentence.
    EXPECT_EQ(page.pageInfoText, CString(u"該当件数：25件中11件～20件を表示します"));
    // The page number after S00222= is cut out together with the line break behind it, which
    // leaves a gap for ResultPageUrl to fill. The escaped bytes %94%4C stay as they were, and
    // &amp;a=1 becomes &a=1.
    EXPECT_EQ(page.pagerUrl, CString(u"https://lib.example/tomeport/library/cgi-bin/CN1MN1?S00101=%94%4C&S00222=&a=1"));
    EXPECT_EQ(ResultPageUrl(page.pagerUrl, 5),
        CString(u"https://lib.example/tomeport/library/cgi-bin/CN1MN1?S00101=%94%4C&S00222=5&a=1"));
    // An address without S00222 gets it added at the end.
    EXPECT_EQ(ResultPageUrl(u"https://x/CN1MN1?a=1", 3), CString(u"https://x/CN1MN1?a=1&S00222=3"));

    // One page: no pager address. Numbers out of range read as 1.
    const struct {
        // A leading blank or plus is accepted, so " 7" and "+7" both give 7. The current page must
        // lie within the count: 9 of 5 becomes 1. When the count itself falls back to 1, as for
        // 100000 or a missing number, a current page of 2 is too high and becomes 1 as well.
        const char16_t* supplement;
        int count, current;
    } numbers[] = {
        { u"1ページ中1ページ目", 1, 1 },
        { u" 7ページ中+7ページ目", 7, 7 },
        { u"5ページ中9ページ目", 5, 1 },
        { u"0ページ中0ページ目", 1, 1 },
        { u"100000ページ中2ページ目", 1, 1 },
        { u"-3ページ中-1ページ目", 1, 1 },
        { u"4ページ", 4, 1 },
        { u"ページ中2ページ目", 1, 1 },
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(CString(n.supplement));
        // The pager link is there in each case, so when pagerUrl is empty the page count of 1 is
        // the cause, not a missing link.
        const ResultPage p = ParseSearchResult(
            ResultPageHtml(kHead, u"<tbody></tbody>",
                CString(u"<p class=\"supplement\">") + n.supplement + u"</p><ul class=\"pager\"><a href=\"p?S00222=1\">"),
            kResults, kResults);
        EXPECT_EQ(p.pageCount, n.count);
        EXPECT_EQ(p.currentPage, n.current);
        EXPECT_EQ(p.pagerUrl.IsEmpty(), n.count == 1);
    }
}

TEST(ParseDetails, PartsAndRequestButtons)
{
    const CString page
        = u"<div class=\"PART\"><h2>書誌<b>事項</b></h2><table><tr><th>タイトル</th><td>猫&amp;犬</td></tr>"
          u"<tr><th>著者名</th><td>夏目漱石</td></tr></table></div>"
          u"<div class=\"other\"><tr><th>外</th></tr></div>"
          u"<div class=\"PART\"><table><tr><th>巻数</th><td>3巻</td></tr></table></div>"
          u"<form action=\"../cgi-bin/CN1RQ1\" method=\"post\"><input type=\"hidden\" name=\"id\" value=\"B1\">"
          u"<input type=\"submit\" value=\"オンラインリクエスト（点字）\"></form>"
          u"<form action=\"x\"><input type=\"submit\" value=\"戻る\"></form>"
          u"<form action=\"../cgi-bin/CN1RQ1\"><input type=\"hidden\" name=\"id\" value=\"B1\">"
          u"<input type=\"hidden\" name=\"m\" value=\"2\"><input type=\"submit\" value=\"戻る\">"
          u"<input type=\"submit\" name=\"s\" value=\"オンラインリクエスト（デイジー）\"></form>";
    const DetailsPage d = ParseDetails(page, u"https://lib.example/tomeport/library/detail/B1.html");
    // The text comes from the div blocks of class PART. A heading stands on its own line without
    // its inner tags, each row reads "name : value", and a blank line ends each part. The second
    // part has no heading and so begins with its row.
    EXPECT_EQ(d.text, CString(u"書誌事項\r\nタイトル : 猫&犬\r\n著者名 : 夏目漱石\r\n\r\n巻数 : 3巻\r\n\r\n"));
    // Three forms give two items: the one with only 戻る is skipped. In the third form the request
    // button comes after 戻る and is still the one used, so the button is picked by its text and not
    // by its place.
    ASSERT_EQ(d.requestItems.size(), 2u);
    EXPECT_EQ(d.requestItems[0].title, CString(u"オンラインリクエスト（点字）"));
    EXPECT_EQ(d.requestItems[0].actionUrl, CString(u"https://lib.example/tomeport/library/cgi-bin/CN1RQ1"));
    EXPECT_EQ(d.requestItems[0].postBody, CString(u"id=B1"));
    EXPECT_EQ(d.requestItems[0].tag, CString(u"オンラインリクエスト"));
    // This request button has a name, so s and its value, percent-encoded as Shift_JIS bytes,
    // follow the hidden fields. In the first form the button has none and adds nothing.
    EXPECT_EQ(d.requestItems[1].postBody,
        CString(u"id=B1&m=2&s=%83%49%83%93%83%89%83%43%83%93%83%8A%83%4E%83%47%83%58%83%67%81%69%83%66%83%43%83%57%81%5B%81%6A"));
    // 22 characters cover the title (14), the comma and blank (2) and "https:" (6).
    EXPECT_EQ(RequestItemListing(d.requestItems).Left(22), CString(u"オンラインリクエスト（点字）, https:"));
    EXPECT_EQ(RequestItemListing({}), CString(u"error"));
}

TEST(ParseRequestForm, TheLastConfirmationFormCounts)
{
    const CString base = u"https://lib.example/tomeport/library/cgi-bin/CN1RQ1";
    RequestForm f = ParseRequestForm(u"<form action=\"CN1RQ2\"><input type=\"hidden\" name=\"id\" value=\"1\">"
                                     u"<input type=\"submit\" name=\"send\" value=\"リクエストする\"></form>"
                                     u"<form action=\"CN1RQ3\"><input type=\"hidden\" name=\"id\" value=\"2\">"
                                     u"<input type=\"submit\" value=\"この資料をリクエストする\"></form>"
                                     u"<form action=\"back\"><input type=\"submit\" value=\"戻る\"></form>",
        base);
    // Two forms have a button whose text holds リクエストする, and the later one wins. The 戻る form behind
    // it does not take its place.
    EXPECT_EQ(f.url, CString(u"https://lib.example/tomeport/library/cgi-bin/CN1RQ3"));
    EXPECT_EQ(f.body, CString(u"id=2"));
    EXPECT_EQ(RequestFormListing(f), CString(u"https://lib.example/tomeport/library/cgi-bin/CN1RQ3, id=2\r\n"));
    // The word リクエスト in running text does not count, and without a matching button both parts stay
    // empty.
    f = ParseRequestForm(u"<p>この資料はリクエスト済みです</p><form action=\"x\"><input type=\"submit\" value=\"戻る\"></form>", base);
    EXPECT_TRUE(f.url.IsEmpty());
    EXPECT_TRUE(f.body.IsEmpty());
}

TEST(LoginBody, ValuesAreFormEncoded)
{
    const CString commit = u"&tomeport_token=1&commit=%E3%83%AD%E3%82%B0%E3%82%A4%E3%83%B3";
    EXPECT_EQ(LoginBody(u"reader", u"braille2"), u"uid=reader&password=braille2" + commit);
    // Unencoded, the & would end the value early and the + would be read as a blank. So p&ss=+1%
    // is sent as p%26ss%3D%2B1%25.
    EXPECT_EQ(LoginBody(u"a&b", u"p&ss=+1%"), u"uid=a%26b&password=p%26ss%3D%2B1%25" + commit);
}

TEST(Listings, FieldsAndRows)
{
    HtmlForm form;
    // The form is never closed, yet both fields are read. The <i> at the end is the tag the check
    // box needs before it takes x as its label.
    ParseHtmlForm(form, u"<form>題<input type=\"text\" name=\"t\" value=\"v\"><input type=\"checkbox\" name=\"c\" checked>x<i>",
        kLibrary);
    // After a first line "test" each line holds kind, label, name, value and checked. The closing
    // field has no kind name, so its line starts with a comma.
    EXPECT_EQ(FormListing(form), CString(u"test\r\ntext_asc, 題, t, v, 0\r\ncheckbox, x, c, , 1\r\n, 閉じる, , , 0\r\n"));
    // The values follow the order of the members, with the summary third and the tag last. The
    // listing puts the summary at the end of its line and leaves the tag out.
    ResultEntry r { u"題", u"著", u"要約", u"d", u"a", u"b", u"ダウン" };
    EXPECT_EQ(ResultListing({ r }), CString(u"題, 著, d, a, b, 要約\r\n"));
    EXPECT_EQ(ResultListing({}), CString(u"error"));
}

} // namespace
