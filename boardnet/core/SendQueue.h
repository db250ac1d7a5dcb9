// Lines waiting to be sent: 256 slots and two 8-bit counters, so at most 255 lines wait.
// Not locked; TcpClient guards it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace boardnet {

class SendQueue {
public:
    static constexpr int kMaxWaiting = 255;

    // 1 with a copy of text queued, or 0 when 255 lines wait (the text is dropped).
    int Push(std::string_view text);
    // 1 with the oldest line moved into out, or 0 when none waits (out is then empty).
    int Pop(std::string& out);
    int Count() const { return static_cast<std::uint8_t>(m_write - m_read); }
    void Clear();

private:
    std::string m_slots[256];
    std::uint8_t m_write = 0;
    std::uint8_t m_read = 0;
};

} // namespace boardnet
