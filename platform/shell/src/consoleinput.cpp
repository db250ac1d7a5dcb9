/*
 * Splits the bytes of a file descriptor into lines, and lets another thread break off a wait. Next
 * takes lines out of m_buffer and calls Fill for one more chunk while no line end is in it. Stop
 * sets m_stopped and writes to the pipe that Fill and Pause poll.
 */
#include "consoleinput.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tiv {

ConsoleInput::ConsoleInput(int fd, bool owned)
    : m_fd(fd)
    , m_owned(owned)
{
    if (::pipe2(m_wake, O_CLOEXEC) != 0) m_wake[0] = m_wake[1] = -1;
}

ConsoleInput::~ConsoleInput()
{
    for (int fd : m_wake)
        if (fd >= 0) ::close(fd);
    if (m_owned && m_fd >= 0) ::close(m_fd);
}

void ConsoleInput::Stop()
{
    // The flag is set before the byte is written, so a thread woken by the pipe finds it set. The
    // byte is never read, so later polls return at once too.
    m_stopped = true;
    if (m_wake[1] >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wake[1], &byte, 1);
    }
}

bool ConsoleInput::Pause(unsigned ms)
{
    if (m_stopped) return false;
    pollfd wake { m_wake[0], POLLIN, 0 };
    while (::poll(&wake, 1, static_cast<int>(ms)) < 0 && errno == EINTR) { }
    return !m_stopped;
}

bool ConsoleInput::Fill()
{
    if (m_fd < 0) return false;
    pollfd fds[2] = { { m_fd, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
    for (;;) {
        if (m_stopped) return false;
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // The poll also returns for the pipe; without this second check a stop would go on to a
        // read that may block.
        if (m_stopped) return false;
        char chunk[4096];
        ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        m_buffer.append(chunk, static_cast<size_t>(n));
        return true;
    }
}

bool ConsoleInput::Next(std::string& line)
{
    for (;;) {
        if (m_stopped) return false;
        size_t end = m_buffer.find('\n');
        if (end != std::string::npos) {
            line.assign(m_buffer, 0, end);
            m_buffer.erase(0, end + 1);
            return true;
        }
        if (!m_ended && !Fill()) m_ended = true;
        if (m_ended) {
            // A last line without a line end still counts.
            if (m_buffer.empty() || m_stopped) return false;
            line.swap(m_buffer);
            m_buffer.clear();
            return true;
        }
    }
}

} // namespace tiv
