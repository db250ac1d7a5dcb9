// Finding the feeds a favorite page announces: the shortcut files of the favorites, the
// page's charset and conversion, its feed links and its refresh instruction. Apart from the
// window so that they can be tested and fuzzed alone.
#pragma once

#include <string>
#include <string_view>

#include "FeedEntry.h"
#include "afx.h"

namespace feedview {

// The address of an internet shortcut from its first bytes: what follows the first "URL="
// (letter case counts) up to the first CR LF or the end, read in the system code page, CR
// and LF removed from its end. False when the bytes hold no "URL=".
bool ReadShortcutUrl(std::string_view bytes, CString& url);

// The page's charset: the response's ("charset=" of its content type), else the one its meta
// tags declare; empty when none.
CString PageCharsetOf(const CString& contentType, std::string_view body);

// The page as Shift-JIS for the HTML converter: UTF-8, EUC-JP and ISO-2022-JP converted
// (characters Shift-JIS lacks are lost), any other charset taken as it is.
std::string PageToShiftJis(std::string_view body, const CString& charset);

// The refresh instruction's target ("5; URL='next.html'"), already decoded and trimmed:
// the text after "URL=" (letter case aside, looked for from the first ";"), up to a closing
// quote when it opens with one. Empty without a ";" before it, with a delay that is not all
// digits, or without a target.
CString RefreshTarget(const CString& content);

// Combines a page address, the page's base (may be empty) and an address found on it into an
// absolute address; false when a combination fails (the address is then not used).
bool CombinePageUrl(const CString& pageUrl, const CString& base, const CString& address, CString& result);

// What a converted page announces.
struct PageFeeds {
    CString charset;
    CArray<FeedEntry> feeds; // in page order, state 0
    CString refreshUrl; // absolute; empty when the page asks for no refresh
};

// Converts the page (HtmlToText: the element list stays with the converter) and reads its
// feed links and its refresh instruction. Addresses are made absolute against pageUrl and
// the page's BASE; one that cannot be is left out.
PageFeeds ExaminePage(std::string_view body, const CString& contentType, const CString& pageUrl);

// "%XX" sequences made bytes, and the bytes read in the page's charset (UTF-8, EUC-JP,
// ISO-2022-JP, else the system code page).
CString DecodeUrlText(const CString& text, const CString& charset);

// Where a file download goes: the server's file name, else the address's last part (after a
// "/" beyond its scheme), else "new.txt"; percent-decoded, cut before a character a file name
// cannot hold, made a plain name (no leading dots, no control characters), under
// "\flashdisk\download\".
CString DownloadTarget(const CString& offered, const CString& url, const CString& charset);

} // namespace feedview
