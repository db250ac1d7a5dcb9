// The browser's record of a title, a URL and a folder flag: history entries, favorites
// entries and the page's feed links.
#pragma once

#include "afx.h"

struct ListItem {
    CString title;
    CString url;
    int isFolder = 0; // 1 for a favorites sub-folder
};
