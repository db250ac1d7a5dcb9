// The favorites folder's listing order and the file names a page is saved under.
#pragma once

#include "ListItem.h"
#include "afx.h"

namespace pagewalk {

// Puts an entry into a favorites listing: folders first, then shortcut files, each group in
// ascending order of titles compared without regard to case; an equal title goes after the
// entries already there.
void InsertFavoriteEntry(CArray<ListItem>& entries, const ListItem& entry);

// A page's name made fit for a file name: each of ":<>\/*?|" and their full-width forms
// (and the yen sign) becomes a blank, blanks and line breaks are trimmed from both ends, and
// the extension is appended.
CString SaveFileName(CString name, const char16_t* extension);

} // namespace pagewalk
