/*
 * Starts programs as child processes and hands them console lines over a socket pair whose far end
 * is their standard input. The newest program gets a line first and answers 'd' once it has
 * handled it; if it ends instead, it is removed and the line goes to the next newest. The child
 * sends its answers back through the same socket. The mutex guards the list and is released during
 * waits, so a program can be started meanwhile.
 */
#include "consoleforward.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "consoleinput.h"

extern char** environ;

namespace tiv {

namespace {

// Set in the environment of a started program: its standard input is the socket.
constexpr const char* kStartedVariable = "TIV_CONSOLE_STARTED";

} // namespace

StartedPrograms::~StartedPrograms()
{
    EndAll();
}

bool StartedPrograms::Start(const std::string& path, const std::string& argument, pid_t& pid)
{
    int pair[2];
    // Close-on-exec keeps these descriptors out of other children, where a stray copy would hold
    // the connection open. The copy made by dup2 as standard input does not inherit the flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    std::vector<std::string> variables;
    // An inherited setting is dropped first, so a program that was itself started this way does
    // not pass on two.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, kStartedVariable, std::strlen(kStartedVariable)) != 0) variables.emplace_back(*e);
    variables.push_back(std::string(kStartedVariable) + "=1");
    std::vector<char*> env;
    // The pointers are taken only after the last push_back, because a growing vector may move its
    // strings.
    for (std::string& v : variables)
        env.push_back(v.data());
    env.push_back(nullptr);
    std::string program = path, arg = argument;
    char* argv[] = { program.data(), arg.data(), nullptr };
    const bool started = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, env.data()) == 0;
    // The parent must also give up the child's end, or it would never see the connection close
    // when the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (!started) {
        ::close(pair[0]);
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_programs.push_back({ pid, pair[0] });
    return true;
}

// Returns the next byte, or 0 when the program closed its end, the socket failed or the input was
// stopped. Without an input only the first two end the wait.
char StartedPrograms::NextAnswer(const Program& program, const ConsoleInput* in)
{
    pollfd fd { program.keys, POLLIN, 0 };
    for (;;) {
        if (in && in->Stopped()) return 0;
        // The short timeout lets the loop look at Stopped about every 50 ms.
        int ready = ::poll(&fd, 1, 50);
        if (ready < 0 && errno != EINTR) return 0;
        if (ready <= 0) continue;
        char byte = 0;
        ssize_t n = ::recv(program.keys, &byte, 1, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return n == 1 ? byte : 0;
    }
}

void StartedPrograms::Reap(const Program& program)
{
    ::close(program.keys);
    // Blocks until the child has exited; the socket is closed first, so the child sees its input
    // end.
    while (::waitpid(program.pid, nullptr, 0) < 0 && errno == EINTR) { }
}

bool StartedPrograms::Forward(const std::string& line, const ConsoleInput& in)
{
    std::unique_lock lock(m_mutex);
    while (!m_programs.empty()) {
        // A copy, since the list may change while the lock is released.
        const Program front = m_programs.back();
        lock.unlock();
        const std::string sent = line + "\n";
        // MSG_NOSIGNAL makes a send to an ended program fail instead of raising SIGPIPE. A partial
        // send counts as a failure too.
        const bool written
            = ::send(front.keys, sent.data(), sent.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(sent.size());
        const char answer = written ? NextAnswer(front, &in) : 0;
        if (in.Stopped() || answer == 'd') return true;
        // It ended without handling the line, which goes to the program before it.
        lock.lock();
        // Removed by pid and not with pop_back, as a newer program may have been added during the
        // wait.
        std::erase_if(m_programs, [&](const Program& p) { return p.pid == front.pid; });
        lock.unlock();
        Reap(front);
        lock.lock();
    }
    return false;
}

void StartedPrograms::EndAll(const ConsoleInput* in)
{
    for (;;) {
        std::unique_lock lock(m_mutex);
        if (m_programs.empty()) return;
        const Program front = m_programs.back();
        m_programs.pop_back();
        lock.unlock();
        ::shutdown(front.keys, SHUT_WR);
        // Only the sending side is shut down, so the child sees the end of its input while its
        // remaining answers are still read and dropped.
        while (NextAnswer(front, in) != 0) { }
        Reap(front);
    }
}

bool StartedPrograms::IsStarted()
{
    static const bool started = [] {
        const char* value = std::getenv(kStartedVariable);
        return value && std::strcmp(value, "1") == 0;
    }();
    return started;
}

void StartedPrograms::Answer(char what)
{
    if (!IsStarted()) return;
    // Standard input is a two-way socket here, so it can be written to. A failed send is ignored.
    [[maybe_unused]] ssize_t n = ::send(STDIN_FILENO, &what, 1, MSG_NOSIGNAL);
}

} // namespace tiv
