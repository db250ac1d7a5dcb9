// The character set of a fetched page and its conversion to Shift-JIS, the text the
// HTML-to-text converter reads.
//
// Charset names are taken in lower case: "utf-8", "euc-jp" and "iso-2022-jp" are read as
// such; any other name, the empty one included, means Shift-JIS.
#pragma once

#include <string>
#include <string_view>

#include "afx.h"

namespace pagewalk {

// The charset of a Content-Type header: the header lower-cased, everything after its first
// "charset=" (so a quoted value or a further parameter stays in it and matches no name);
// empty without one.
CString CharsetFromContentType(const CString& contentType);

// The charset that the page's meta tags name, from up to three passes over the body, each
// run only while the earlier ones found nothing; empty when none does. The body is read up
// to its first zero byte. A tag is "<meta" in lower case; comparisons are byte-exact and
// never reach past the end.
//   pass 1: http-equiv="content-type" (exactly) and content="text/html; charset=NAME";
//   pass 2: any http-equiv= and charset=NAME";
//   pass 3: charset=NAME or charset="NAME.
// Within a pass a later tag's value replaces an earlier one's.
std::string FindMetaCharset(std::string_view body);
std::string MetaCharsetPass(std::string_view body, int pass);

// The charset that the body's "<?xml" declarations name: within a declaration (up to its
// ">"), "encoding=" followed, directly or after one quote character, by "utf-8", "euc-jp" or
// "iso-2022-jp" (byte-exact, lower case). A later declaration's name replaces an earlier
// one's; empty when none names one.
CString XmlDeclaredCharset(std::string_view body);

// The page's charset: the header's when it names one, else the meta tags'.
CString PageCharsetOf(const CString& contentType, std::string_view body);

// The body, read up to its first zero byte, as Shift-JIS: UTF-8 (a leading byte-order mark
// dropped) and EUC-JP through UTF-16, characters that Shift-JIS lacks becoming "?"
// (undecodable EUC-JP bytes dropped); ISO-2022-JP by its escape sequences; anything else as
// it is.
std::string BodyToShiftJis(std::string_view body, const CString& charset);

} // namespace pagewalk
