// The route site's answers: a page's bytes decoded into text, and the routes, or the
// station candidates, read out of that text.
#pragma once

#include <string>
#include <string_view>

#include "HtmlForm.h"

struct RouteTexts {
    CString Summary[3]; // one line a route, for the route list
    CString Detail[3]; // every leg of a route
};

namespace transit {

// Outcomes of reading an answer.
enum RouteOutcome {
    RoutesRead = 0,
    RouteCandidates = 0x10000, // a station check page with the form "fm_nori"
    RouteNoCandidates = 0x100000, // a station check page without it
    RouteEmptyPage = 0x1000000,
};

// The charset named by a content type ("charset=" in it, lower-cased), or empty.
CString CharsetOfContentType(const CString& contentType);
// The charset the page's meta tags declare ("utf-8", "euc-jp", "iso-2022-jp"), or empty.
CString CharsetOfMetaTags(std::string_view body);
// The page's bytes in the charset as text (Shift-JIS for an unknown or empty charset),
// with comments removed.
CString DecodePageText(std::string_view body, const CString& charset);
// Removes every "<!--" up to the first "-->" after it, in one pass.
std::u16string RemoveComments(std::u16string_view text);

// Reads the answer page's routes, or its candidate form (resolved against baseUrl).
int ParseRoutes(const CString& pageText, RouteTexts& routes, HtmlForm& candidates, const CString& baseUrl);

} // namespace transit
