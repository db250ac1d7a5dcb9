// The records of FeedView's lists: a feed (registered or found on a favorite page) and a row
// of a favorites folder.
#pragma once

#include "FeedDocument.h"

// A feed: its name, address, channel and items (FeedDocument), whether it was read, and its
// row in the found-feeds list.
struct FeedEntry : FeedDocument {
    enum State { Failed = -1, ToFetch = 0, Fetched = 1 };
    int state = ToFetch;
    int listRow = -1; // -1: not shown in the found-feeds list
};

struct FavoriteEntry {
    enum Kind { Shortcut = 0, Folder = 1 };
    CString title;
    CString url; // a shortcut's address, or a folder's full path
    int kind = Shortcut;
    int state = 0; // 0 not examined, 1 announced feeds, -1 announced none
};
