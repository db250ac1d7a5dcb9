// The back and forward list of visited pages.
#include "PageHistory.h"

#include "HtmlString.h"
#include "HtmlView.h"

#include <cstring>

namespace {

// The list keeps no head or tail pointer: both ends are reached from this node through back and
// forward, and null means an empty list.
PageHistoryNode* g_current = nullptr;

void FreeNode(PageHistoryNode* node)
{
    HtmlFreeMem(node->url);
    HtmlFreeMem(node);
}

void FreeForwardOf(PageHistoryNode* node)
{
    for (PageHistoryNode* next = node->forward; next;) {
        // The link is read before FreeNode releases the node that holds it.
        PageHistoryNode* after = next->forward;
        FreeNode(next);
        next = after;
    }
    node->forward = nullptr;
}

} // namespace

int HistoryPush(const char* url)
{
    auto* node = static_cast<PageHistoryNode*>(HtmlMalloc(sizeof(PageHistoryNode)));
    if (!node) return 0;
    std::memset(node, 0, sizeof *node);
    // The URL is copied before any link changes, so a failure here frees the lone node and leaves
    // the list as it was.
    if (url && !(node->url = htmltext::CopyText(url))) {
        HtmlFreeMem(node);
        return 0;
    }
    if (g_current) {
        FreeForwardOf(g_current);
        g_current->forward = node;
        node->back = g_current;
    }
    g_current = node;
    return 1;
}

PageHistoryNode* HistoryCurrent()
{
    return g_current;
}

PageHistoryNode* HistoryBack()
{
    if (!g_current || !g_current->back) return nullptr;
    return g_current = g_current->back;
}

PageHistoryNode* HistoryForward()
{
    if (!g_current || !g_current->forward) return nullptr;
    return g_current = g_current->forward;
}

void HtmlFreeHistory()
{
    if (!g_current) return;
    FreeForwardOf(g_current);
    // With the forward nodes gone the current node is the last one, so walking back reaches every
    // remaining node.
    for (PageHistoryNode* node = g_current; node;) {
        PageHistoryNode* back = node->back;
        FreeNode(node);
        node = back;
    }
    g_current = nullptr;
}
