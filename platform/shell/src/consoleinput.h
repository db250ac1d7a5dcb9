// The console's key lines, read from the terminal, a pipe or a script file on a thread of
// their own. Stop() ends a read or a script's pause at once, so the program can end and
// join the reader even while the terminal stays open.
#pragma once

#include <atomic>
#include <string>

namespace tiv {

class ConsoleInput {
public:
    // Reads the file descriptor and closes it at the end when owned.
    ConsoleInput(int fd, bool owned);
    ~ConsoleInput();
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

    // The next line without its line end; false at the end of input or once stopped.
    bool Next(std::string& line);
    // Pauses ms milliseconds; false when stopped meanwhile.
    bool Pause(unsigned ms);
    // From any thread.
    void Stop();
    bool Stopped() const { return m_stopped; }

private:
    // Waits for input or the stop; false at the end of input or once stopped.
    bool Fill();

    int m_fd;
    bool m_owned;
    int m_wake[2] = { -1, -1 };
    std::atomic<bool> m_stopped { false };
    bool m_ended = false;
    std::string m_buffer;
};

} // namespace tiv
