// The text of a feed field: markup that a description carries escaped is dropped and
// character references are replaced.
#pragma once

#include "afx.h"

// Appends text to field, cleaned: characters from "<" to the next ">" are dropped (and a
// stray ">" with them); "&#NNN;", "&#xHHH;" and the named references of g_HtmlEntities
// (names match with case) become their character; a reference that names nothing is
// removed. An "&" that starts no reference ("AT&T", a "&" with no ";" after it) stays.
void StoreFeedText(CString& field, const CString& text);
