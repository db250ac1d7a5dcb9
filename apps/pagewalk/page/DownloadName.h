// The file name a download is proposed under: the server's name or the URL's last part,
// percent-decoded in the page's charset and cut before the first character that no file
// name may hold.
#pragma once

#include "afx.h"

namespace pagewalk {

// Percent-decodes the name's Shift-JIS bytes ("%" and two hexadecimal digits; anything else
// stays, "+" included) and reads them in the charset ("utf-8", "euc-jp", "iso-2022-jp",
// else Shift-JIS).
CString DecodeFileName(const CString& name, const CString& charset);

// The name to propose: offered (the server's name) when not empty, else the text after the
// URL's last "/" when that lies at position 7 or later, else fallback; decoded in charset,
// cut before the first of \ / : * ? " < > | or a control character. A name that comes out
// empty, "." or ".." is fallback.
CString ProposedFileName(
    const CString& offered, const CString& url, const CString& charset, const CString& fallback);

} // namespace pagewalk
