// The charset a page names for itself, as the web programs' page readers look for it: in the
// response's Content-Type, else in the page's meta tags.
#pragma once

#include <string>
#include <string_view>

// Everything after the first "charset=" of the Content-Type, lower-cased (so a quoted value
// or a further parameter stays in it); empty without one.
std::u16string ContentTypeCharset(std::u16string_view contentType);

// "utf-8", "euc-jp" or "iso-2022-jp" when a meta tag ("<meta", letter case aside, up to its
// ">" or the end) names one, else empty. Two passes, the second only when the first found
// nothing; within a pass a later tag's name replaces an earlier one's. Letter case is
// ignored throughout.
//   pass 1: http-equiv="content-type" and content="text/html; charset=NAME"; an
//           http-equiv= of anything else ends the look at that tag;
//   pass 2: any http-equiv= and charset=NAME".
std::string MetaTagCharset(std::string_view body);
