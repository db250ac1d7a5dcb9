// HTML character references in page and feed text.
#pragma once

#include "afx.h"

struct HtmlEntity {
    const char16_t* name; // "&", the name, ";"
    char16_t code;
};

inline constexpr int kHtmlEntityCount = 250;
// Scanned in order; ended by a row with an empty name.
extern const HtmlEntity g_HtmlEntities[kHtmlEntityCount + 1];

// Replaces named references of the table (names match with case) and numeric ones
// ("&#" decimal, "&#x"/"&#X" hexadecimal, each ended by the next ";"); everything else is
// copied. One pass: the result is not decoded again. A number above U+FFFF gives its
// surrogate pair, 0 gives nothing, and a value that is no character gives U+FFFD.
CString DecodeHtmlEntities(const CString& text);
