// Every scraper of the library's pages on arbitrary Shift_JIS bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "LibraryPages.h"
#include "PageText.h"

// Decodes the input bytes once and hands that one page text to the page parsers in turn. What a
// parser returns goes straight into the function that lists or completes it, so odd parsed values
// reach those too. The stops are marked only when a first form was read, while the form listing
// runs on an empty form as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString page = tomeport::ReplyText(std::string_view(reinterpret_cast<const char*>(data), size));
    const CString url = u"https://lib.example/tomeport/library/cgi-bin/CN1MN1";
    tomeport::ParseLibraryMenu(page, url);
    tomeport::IsResultPage(page);
    tomeport::HtmlForm form;
    if (tomeport::ReadFirstForm(page, url, form)) tomeport::MarkGeneralSearchStops(form);
    tomeport::FormListing(form);
    tomeport::ParseLinkList(page, url);
    const tomeport::ResultPage results = tomeport::ParseSearchResult(page, url, url);
    tomeport::ResultListing(results.results);
    tomeport::ResultPageUrl(results.pagerUrl, 2);
    tomeport::RequestItemListing(tomeport::ParseDetails(page, url).requestItems);
    tomeport::RequestFormListing(tomeport::ParseRequestForm(page, url));
    tomeport::ReplaceEntities(page);
    return 0;
}
