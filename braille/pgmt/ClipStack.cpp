/*
 * Hands line texts back newest first, so copied lines return in reverse order.
 */
#include "ClipStack.h"

#include <utility>

void ClipStack::Push(const CString& text)
{
    m_entries.push_back(text);
}

CString ClipStack::Pop()
{
    if (m_entries.empty()) return CString(u' ', 32);
    CString text = std::move(m_entries.back());
    m_entries.pop_back();
    return text;
}
