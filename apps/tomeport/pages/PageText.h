// The text tools of the library's page scrapers: replies as text, the entity table in the
// library's order, ranges and addresses made absolute.
#pragma once

#include <string_view>

#include "afx.h"

namespace tomeport {

// The code page of the library's pages and form data.
inline constexpr UINT kShiftJisCodePage = 932;

// A reply's bytes as text: Shift_JIS, up to the first NUL byte.
CString ReplyText(std::string_view bytes);

// Replaces, row by row in the table's order (quot, amp, lt, gt, nbsp, ..., lsaquo), every
// occurrence of "&name;" by its character; a replacement may make text that a later row
// replaces again (the amp entity followed by "lt;" ends as "<"). nbsp is a plain blank;
// rsaquo, euro and numeric references stay as they are.
CString ReplaceEntities(const CString& text);

// The characters from first up to, not including, end (both clamped to the text).
CString StringFromRange(const CString& text, int first, int end);

// relative resolved against base as InternetCombineUrl does (a result of at most 1023
// characters); empty when it cannot be.
CString CombineUrl(const CString& base, const CString& relative);

// The text between the first `open` at or after from and the next `close` after it; the
// position after `close` goes to next. False (and nothing changed) when either is missing.
bool TextBetween(const CString& text, const char16_t* open, const char16_t* close, int from, CString& found,
    int* next = nullptr);

} // namespace tomeport
