// A news feed as the web programs keep it: the channel and its items, in document order.
#pragma once

#include <vector>

#include "afx.h"

// A channel or one item.
struct FeedItem {
    CString title;
    CString link;
    CString description;
};

struct FeedDocument {
    CString title; // the name the feed is registered under
    CString url; // the address it was fetched from
    FeedItem channel;
    std::vector<FeedItem> items;
};
