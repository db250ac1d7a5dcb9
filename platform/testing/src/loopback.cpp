/*
 * Opens a loopback TCP socket, waits for clients and moves bytes over their connections. The
 * constructor sets m_fd only after every setup step has worked, so -1 stands for both a failed and
 * a closed listener, and Accept checks it first. SendAll and ReceiveUpTo take a bare descriptor
 * and leave closing it to the caller.
 */
#include "tivloopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace tiv::test {

LoopbackListener::LoopbackListener(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (port != 0) {
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof addr;
    // For port 0 the kernel picks the port during bind, so getsockname writes the real one back
    // into addr.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_port = ntohs(addr.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    Close();
}

int LoopbackListener::Accept(int waitMs)
{
    if (m_fd < 0) return -1;
    pollfd p { m_fd, POLLIN, 0 };
    if (::poll(&p, 1, waitMs) <= 0) return -1;
    return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
}

void LoopbackListener::Close()
{
    if (m_fd >= 0) ::close(m_fd);
    // Keeps the destructor from closing the same number again after an explicit Close, when it may
    // already belong to another descriptor.
    m_fd = -1;
}

bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        // send may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string ReceiveUpTo(int fd, std::size_t n, int waitMs)
{
    std::string out;
    // One deadline covers all rounds: with waitMs 500 and first bytes after 200 ms, the next poll
    // waits at most 300.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    char buffer[65536];
    while (out.size() < n) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p { fd, POLLIN, 0 };
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        // The cap leaves bytes beyond n in the socket for a later read.
        ssize_t got = ::recv(fd, buffer, std::min(sizeof buffer, n - out.size()), 0);
        if (got <= 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
}

int ClosedLoopbackPort()
{
    const LoopbackListener gone;
    return gone.Port();
}

} // namespace tiv::test
