/*
 * Keeps waiting requests, each a kind and a URL, in a ring and hands them out oldest first.
 */
#include "RequestQueue.h"

CRequestQueue::CRequestQueue(int emptyKind)
    : m_emptyKind(emptyKind)
{
    for (int& kind : m_kinds)
        kind = emptyKind;
}

bool CRequestQueue::Push(int kind, const CString& url)
{
    // One slot stays free, so kSlots - 1 requests fit and the next is refused.
    if (Pending() == kSlots - 1) return false;
    m_urls[writeIndex] = url;
    m_kinds[writeIndex] = kind;
    ++writeIndex;
    return true;
}

void CRequestQueue::Pop(int& kind, CString& url)
{
    if (IsEmpty()) {
        url.Empty();
        kind = m_emptyKind;
        return;
    }
    url = m_urls[readIndex];
    kind = m_kinds[readIndex];
    m_urls[readIndex].Empty();
    m_kinds[readIndex] = m_emptyKind;
    ++readIndex;
}
