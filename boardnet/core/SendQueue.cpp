/*
 * A ring of lines whose 8-bit counters wrap from 255 to 0 by themselves; equal counters mean
 * empty, so one slot must stay free.
 */
#include "SendQueue.h"

namespace boardnet {

int SendQueue::Push(std::string_view text)
{
    if (Count() == kMaxWaiting) return 0;
    m_slots[m_write].assign(text);
    ++m_write;
    return 1;
}

int SendQueue::Pop(std::string& out)
{
    out.clear();
    if (Count() == 0) return 0;
    out.swap(m_slots[m_read]);
    // Frees the caller's old buffer, which the swap left in the slot.
    std::string().swap(m_slots[m_read]);
    ++m_read;
    return 1;
}

void SendQueue::Clear()
{
    for (auto& slot : m_slots)
        std::string().swap(slot);
    m_write = m_read = 0;
}

} // namespace boardnet
