#include "SendQueue.h"

namespace boardnet {

int SendQueue::Push(std::string_view text)
{
    if (Count() == kMaxWaiting) return 0;
    slots_[write_].assign(text);
    ++write_;
    return 1;
}

int SendQueue::Pop(std::string& out)
{
    out.clear();
    if (Count() == 0) return 0;
    out.swap(slots_[read_]);
    std::string().swap(slots_[read_]);
    ++read_;
    return 1;
}

void SendQueue::Clear()
{
    for (auto& slot : slots_)
        std::string().swap(slot);
    write_ = read_ = 0;
}

} // namespace boardnet
