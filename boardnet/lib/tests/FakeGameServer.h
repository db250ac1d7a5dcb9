// A game server on 127.0.0.1 (ephemeral port) for one client at a time: a thread collects
// the client's lines, the test sends server lines and waits for the client's.
#pragma once

#include <winsock2.h>

#include "tivloopback.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace boardnet::testing {

class FakeGameServer {
public:
    FakeGameServer();
    ~FakeGameServer();

    int Port() const { return m_listener.Port(); }
    // Sends one server line; a CR is appended.
    void Send(const std::string& line);
    // Waits (up to 10 s) for the next client line holding the text; lines before it are kept in
    // Received() but skipped. Empty when none came.
    std::string WaitFor(const std::string& text);
    // True when no further client line holding text arrives within ms.
    bool NoLineWithin(const std::string& text, int ms);
    // Every line the client sent so far, CR removed.
    std::vector<std::string> Received();
    // Waits (up to 10 s) for the client to close; true when it did.
    bool WaitForClose();

private:
    void Run();

    tiv::test::LoopbackListener m_listener;
    SOCKET m_peer = INVALID_SOCKET;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    std::size_t m_nextToMatch = 0;
    bool m_closed = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace boardnet::testing
