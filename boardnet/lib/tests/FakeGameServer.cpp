/*
 * Plays the server side of a connection for the tests: a background thread accepts one client at a
 * time, cuts its bytes into lines at each CR and stores them, while the test's thread sends lines
 * and waits for stored ones. Both threads share the peer socket, the line list and the flags under
 * one mutex, and the thread signals the condition variable after it has read or seen a close. The
 * destructor stops and joins the thread before it closes the last socket.
 */
#include "FakeGameServer.h"

#include <chrono>

namespace boardnet::testing {

FakeGameServer::FakeGameServer()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_thread = std::thread(&FakeGameServer::Run, this);
}

FakeGameServer::~FakeGameServer()
{
    {
        // The lock is released before the join, since Run needs the mutex to see the flag; joining
        // while holding it would deadlock.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_thread.join();
    if (m_peer != INVALID_SOCKET) closesocket(m_peer);
    WSACleanup();
}

// Accepts clients one after another and collects their lines until the test ends.
void FakeGameServer::Run()
{
    std::string partial;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) return;
        }
        SOCKET current;
        {
            std::lock_guard lock(m_mutex);
            current = m_peer;
        }
        if (current == INVALID_SOCKET) {
            const SOCKET accepted = m_listener.Accept(20);
            if (accepted == INVALID_SOCKET) continue;
            std::lock_guard lock(m_mutex);
            m_peer = accepted;
            m_closed = false;
            // An unfinished line of the previous client must not become the start of the new
            // client's first line.
            partial.clear();
            continue;
        }
        WSAPOLLFD fd { current, POLLRDNORM, 0 };
        if (WSAPoll(&fd, 1, 20) <= 0) continue;
        char buffer[4096];
        const int got = recv(current, buffer, static_cast<int>(sizeof buffer), 0);
        std::lock_guard lock(m_mutex);
        if (got <= 0) {
            closesocket(m_peer);
            m_peer = INVALID_SOCKET;
            m_closed = true;
        } else {
            partial.append(buffer, static_cast<std::size_t>(got));
            // One read may end several lines or none: after "A\rB\rC" two lines are stored and C
            // waits for its CR.
            for (std::size_t cr; (cr = partial.find('\r')) != std::string::npos;) {
                m_lines.push_back(partial.substr(0, cr));
                partial.erase(0, cr + 1);
            }
        }
        m_changed.notify_all();
    }
}

void FakeGameServer::Send(const std::string& line)
{
    SOCKET current;
    {
        std::lock_guard lock(m_mutex);
        current = m_peer;
    }
    if (current != INVALID_SOCKET) tiv::test::SendAll(current, line + "\r");
}

std::string FakeGameServer::WaitFor(const std::string& text)
{
    std::unique_lock lock(m_mutex);
    std::string found;
    m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
        // The position is kept between calls, so a line is matched once and lines that came before
        // the call still count.
        for (; m_nextToMatch < m_lines.size(); ++m_nextToMatch) {
            if (m_lines[m_nextToMatch].find(text) != std::string::npos) {
                found = m_lines[m_nextToMatch++];
                return true;
            }
        }
        return false;
    });
    return found;
}

bool FakeGameServer::NoLineWithin(const std::string& text, int ms)
{
    std::unique_lock lock(m_mutex);
    // m_nextToMatch is not advanced here, so a later WaitFor still sees these lines.
    const std::size_t from = m_nextToMatch;
    return !m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        for (std::size_t i = from; i < m_lines.size(); ++i) {
            if (m_lines[i].find(text) != std::string::npos) return true;
        }
        return false;
    });
}

std::vector<std::string> FakeGameServer::Received()
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool FakeGameServer::WaitForClose()
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_closed; });
}

} // namespace boardnet::testing
