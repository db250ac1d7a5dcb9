// The browser's back and forward list of visited pages: a doubly linked list with a current
// node; nodes before it are the back list, nodes after it the forward list. Module-level
// state, used from one thread, alive for the whole run of the program.
#pragma once

#include <cstdint>

struct PageHistoryNode {
    char* url; // Shift-JIS, may be null
    PageHistoryNode* forward; // next node
    PageHistoryNode* back; // previous node
    std::int32_t position; // element index the user was reading; 0 when made. The page
                           // code stores it before leaving a page and reads it back after
                           // going back or forward.
};

// Makes a node for `url` (copied; may be null) after the current node, freeing every node
// after the current one first, and makes it current. The list has no length limit.
// Returns 1, or 0 when out of memory (the list is then unchanged).
int HistoryPush(const char* url);

// The current node; null when the list is empty.
PageHistoryNode* HistoryCurrent();

// Move the current node one step and return the new current node; at the start (back) or
// the end (forward) of the list return null and change nothing. Positions are not touched.
PageHistoryNode* HistoryBack();
PageHistoryNode* HistoryForward();

// Frees every node with its URL; the list becomes empty.
void HtmlFreeHistory();
