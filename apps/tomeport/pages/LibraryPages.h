// The library's pages as the client reads them: fixed markers searched in the page text,
// no document tree. Every function takes the decoded page (ReplyText) and the addresses
// that relative links are resolved against: the reply's address after redirects for links,
// the request's address for form actions.
#pragma once

#include <vector>

#include "HtmlForm.h"
#include "afx.h"

namespace tomeport {

// A row of a result page, or an online-request button of a details page.
struct ResultEntry {
    CString title;
    CString author;
    CString summary; // "column:text  " for every other column
    CString detailUrl;
    CString actionUrl;
    CString postBody;
    CString tag;
};

// The library menu's search entries: at most seven, in a fixed order, each listed only when
// its text stands directly inside an anchor.
struct SearchEntries {
    std::vector<CString> urls;
    std::vector<CString> names;
};
SearchEntries ParseLibraryMenu(const CString& page, const CString& pageUrl);

// A search page that is already a result page.
bool IsResultPage(const CString& page);
// The page's first form ("<form" through its "</form>") into form; false (form empty) when
// the page has none.
bool ReadFirstForm(const CString& page, const CString& requestUrl, HtmlForm& form);
// The general search's eight focus stops: each pair of kind and label marks the last field
// that has it; every other field stops being one.
void MarkGeneralSearchStops(HtmlForm& form);
inline constexpr const char16_t* kGeneralSearchName = u"総合検索";

// The links of a page's LINK list: absolute addresses and their texts as they stand.
struct LinkList {
    std::vector<CString> urls;
    std::vector<CString> texts;
};
LinkList ParseLinkList(const CString& page, const CString& pageUrl);

// A result page. result is -1 when its header or body section is not closed (or the body is
// missing). Page numbers outside 1 to 99999, or a current page above the count, read as 1.
struct ResultPage {
    int result = 0;
    std::vector<ResultEntry> results;
    int pageCount = 1;
    int currentPage = 1;
    CString pagerUrl; // the pager's address with an empty page number ("S00222=")
    CString pageInfoText;
};
ResultPage ParseSearchResult(const CString& page, const CString& pageUrl, const CString& requestUrl);
// The pager's address for page n.
CString ResultPageUrl(const CString& pagerUrl, int page);

// A details page: its PART sections as text, and its online-request buttons.
struct DetailsPage {
    CString text;
    std::vector<ResultEntry> requestItems;
};
DetailsPage ParseDetails(const CString& page, const CString& requestUrl);

// The confirmation form of an online request: the last form whose first submit says
// "リクエストする". Both empty when there is none.
struct RequestForm {
    CString url;
    CString body;
};
RequestForm ParseRequestForm(const CString& page, const CString& requestUrl);

// The member site's login body; the two values form-encoded in Shift_JIS.
CString LoginBody(const CString& userId, const CString& password);

// The inspection listings: the fields of a form, the rows of a result page, the buttons of a
// details page ("error" when there are none), the confirmation form.
CString FormListing(const HtmlForm& form);
CString ResultListing(const std::vector<ResultEntry>& results);
CString RequestItemListing(const std::vector<ResultEntry>& items);
CString RequestFormListing(const RequestForm& form);

} // namespace tomeport
