// Programs that a program under the console started (the shell's run-program request) run
// in processes of their own, and the console's key lines go to the one started last until
// it ends, then to the one before it, as the device shell sends keys to the program in
// front. Each started program reads its lines from a socket and answers 'd' once a line and
// what it caused are handled; a program that ends without that answer has not handled the
// line, which then goes to the program before it.
#pragma once

#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tiv {

class ConsoleInput;

class StartedPrograms {
public:
    StartedPrograms() = default;
    ~StartedPrograms();
    StartedPrograms(const StartedPrograms&) = delete;
    StartedPrograms& operator=(const StartedPrograms&) = delete;

    // Starts the program file with one argument, its key lines from here; false when it
    // could not be started.
    bool Start(const std::string& path, const std::string& argument, pid_t& pid);
    // Hands the line to the front program and waits until it has handled it; false when no
    // started program is running (the line is then for the console's own program).
    bool Forward(const std::string& line, const ConsoleInput& in);
    // Ends the input of every started program, front first, and waits for each to end.
    void EndAll(const ConsoleInput* in = nullptr);

    // In a started program: the console's answers to the program that started it.
    static bool IsStarted();
    static void Answer(char what);

private:
    struct Program {
        pid_t pid;
        int keys; // our end of its socket
    };
    // Waits for the next answer of the front program: the byte, or 0 once it has ended.
    static char NextAnswer(const Program& program, const ConsoleInput* in);
    static void Reap(const Program& program);

    std::mutex m_mutex;
    std::vector<Program> m_programs;
};

} // namespace tiv
