// The one TCP listener of the tests' servers (the HTTP test server, the game server, the
// socket tests): 127.0.0.1 only, so nothing reaches outside the machine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tiv::test {

class LoopbackListener {
public:
    // Listens at the port, or at a free one for 0; a fixed port is taken again at once after
    // a restart. Ok() is false when the port cannot be had.
    explicit LoopbackListener(int port = 0);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    bool Ok() const { return m_fd >= 0; }
    int Port() const { return m_port; }
    // A client's connection, which the caller closes; -1 when none came within waitMs (or
    // the listener is closed).
    int Accept(int waitMs);
    // Stops listening: clients that come later are refused.
    void Close();

private:
    int m_fd = -1;
    int m_port = 0;
};

// Writes all bytes to a connection; false once the peer has gone. Never raises SIGPIPE.
bool SendAll(int fd, std::string_view bytes);
// Reads until n bytes came, the peer closed or waitMs passed in all.
std::string ReceiveUpTo(int fd, std::size_t n, int waitMs);
// A port on 127.0.0.1 that nothing listens on (any more).
int ClosedLoopbackPort();

} // namespace tiv::test
