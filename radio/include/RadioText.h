// Text helpers of the radio players' main windows: reading service answers, text encodings of
// the settings file, and the credential mask of their logs and reply copies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "afxstr.h"

namespace radio {

// The local standard time (daylight saving not in effect) of a date and a time of day, second
// 0, as mktime makes it (-1 when it cannot).
std::int64_t LocalStandardTime(int year, int month, int day, int hour, int minute);

// The text strictly between the first ">" and the last "<"; empty when either is missing or
// the ">" does not come first.
CString GetElementText(const CString& text);

// The value of a header in a header block: the name (passed with what precedes the value, such
// as "X-Airtuner-AuthWait: ") is found without regard to letter case; the value runs to the
// next "\n" (or the end) without trailing white space. Empty when the name is absent.
CString GetHeaderValue(const CString& headers, const CString& name);

// NUL-terminated UTF-8 bytes as text; malformed sequences become U+FFFD.
CString Utf8ToString(const char* utf8);

// Base64 of the text's UTF-16 bytes (low byte first), and back: the text is taken in the
// system code page, decoded, and the bytes read as UTF-16 (an odd last byte is dropped).
CString EncodeWideBase64(const CString& text);
CString DecodeBase64Text(const CString& text);

// Undoes "%" escapes ("%" and two hexadecimal digits of either case; "+" stays): the text is
// taken as bytes in the system code page, and the bytes after decoding are read as UTF-8
// when charset is "utf-8", else in the system code page.
CString UrlDecode(const CString& text, const CString& charset);

// The credentials in a log or reply text replaced by "****": the values of the query or form
// parameters "mail", "pass" and "airtuner_session" and of the JSON member "airtuner_session", and the
// rest of the line after the headers "X-Airtuner-AuthToken:" and "X-Airtuner-PartialKey:" (names in
// any letter case) with each line folded under them past its opening blanks. Line ends stay.
CString MaskCredentials(const CString& text);
std::string MaskCredentials(std::string_view bytes);

} // namespace radio
