// The browser's ten most recent pages, newest first.
#pragma once

#include "ListItem.h"

namespace pagewalk {

inline constexpr int kHistorySize = 10;

// Moves the page to the top: the first of items 0 to 8 with this URL (exactly) is taken out,
// or item 9 drops off, and the items before it move one place down. A page is never listed
// twice. The title is made fit for the settings file first (TitleForSettings).
void RecordVisit(ListItem (&history)[kHistorySize], const CString& url, const CString& title);

// The title with carriage returns, line feeds and other control characters as blanks, so
// that a page's title cannot add lines to the settings file.
CString TitleForSettings(const CString& title);

} // namespace pagewalk
