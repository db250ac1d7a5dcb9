// The feed list file that the feed reader keeps ("RSSList.dat" in the program folder):
// section RSS_LIST with LIST_SIZE and, for each feed n from 0, TITLE_n and URL_n.
#pragma once

#include "FeedDocument.h"

// The text made fit for one line of the file: CR, LF and other control characters become
// blanks.
CString FeedListLineText(CString text);

// The feed list in the program folder.
CString FeedListPath();

// True when the document's url equals (letter case included) one of URL_0 to
// URL_(LIST_SIZE - 1). A missing file is an empty list.
bool IsFeedRegistered(const FeedDocument& document, const CString& listPath);

// Appends the document under number LIST_SIZE and counts it, saving the file at each
// write. Only these three lines change: every other line is written back as read. CR, LF
// and other control characters of the title and the url become blanks. False when the
// file cannot be opened or written.
bool RegisterFeed(const FeedDocument& document, const CString& listPath);
